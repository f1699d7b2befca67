#pragma once

#include <cstdint>
#include <string>

#include "dictionary/MainState.h"

namespace vadrel {

// Stores record at entry i (Source TAB Destination) and logs the change.
void SetRecord(MainState& s, int32_t i, const EntryRecord& record);

// The entry index of the selected row (TopIndex + SelectedRow - 1), or -1
// when no row holds an entry or no row has been selected yet.
int32_t SelectedEntry(const MainState& s);

// The confirmation text for deleting entry i.
std::string DeleteQuestion(const MainState& s, int32_t i);

// Deletes entry i (logged as "D"), moves LastIndex and DefinedCount, sets
// Modified, refreshes.
void DeleteEntry(MainState& s, int32_t i);

// Inserts after entry i the longest common beginning of the sources of i and
// i + 1 (or "???" after the last entry) with "???" as destination; logged
// as "I"; sets Modified; refreshes.
void InsertAfter(MainState& s, int32_t i);

// Reverses the newest logged change, or first moves the view to it when it
// lies outside the ten rows. Returns false when the log was empty.
bool Undo(MainState& s);

}  // namespace vadrel
