// Editing the dictionary in memory: changing, inserting and deleting entries,
// keeping them in order, undo, and bookmarks that follow their entries. The
// window's edit commands and the tool both come here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/MainState.h"

namespace vadrel {

// Stores record at entry i (Source TAB Destination) as it is, uncut, logs
// the change and moves DefinedCount by what the entry's definedness did. The entry keeps
// its index: SettleEntry moves it to its place once the edit is done.
void SetRecord(MainState& s, int32_t i, const EntryRecord& record);

// The entry index of the selected row (TopIndex + SelectedRow - 1), or -1
// when no row holds an entry or no row has been selected yet.
int32_t SelectedEntry(const MainState& s);

// The confirmation text for deleting entry i.
std::string DeleteQuestion(const MainState& s, int32_t i);

// Deletes entry i (logged as "D"), moves LastIndex and DefinedCount, sets
// Modified, refreshes.
void DeleteEntry(MainState& s, int32_t i);

// Inserts a new undefined entry for the row after entry i: the longest
// common beginning of the sources of i and i + 1 (or "???" after the last
// entry) with "???" as destination, at its place in the collation order.
// Logged as "I"; sets Modified; refreshes. Returns the new entry's index,
// or -1 when i holds no entry. In an empty list, i = -1 gives the first
// entry ("???" with "???").
int32_t InsertAfter(MainState& s, int32_t i);

// Inserts text (Source TAB Destination) at its place in the collation
// order, logged as "I" and counted; sets Modified; does not refresh.
// Returns its index.
int32_t InsertEntry(MainState& s, std::string_view text);

// Where text (the exact bytes) stands in the list, or -1.
int32_t FindEntryText(const MainState& s, std::string_view text);

// Inserts text at its place in the collation order (before the entries
// that compare equal to it), moves LastIndex, and returns its index.
int32_t InsertSorted(MainState& s, std::string_view text);

// Inserts text at its place in the collation order after the entries that
// compare equal to it, so that entries added one by one keep the order
// they came in when the collation cannot tell them apart (the senses of
// one word). Moves LastIndex and DefinedCount; returns its index.
int32_t InsertAfterEqual(MainState& s, std::string_view text);

// Moves entry i to its place in the collation order when an edit of its
// source took it out of order. Returns its index afterwards.
int32_t SettleEntry(MainState& s, int32_t i);

// Reverses the newest logged change, or first moves the view to it when it
// lies outside the ten rows. The change is found by its text, not by the
// index logged with it, so merges and moved entries do not mislead it; a
// change whose entry is gone is dropped with a message. An undone change
// that was in the journal already is journaled reversed at the next save.
// Sets Modified. Returns false when the log was empty.
bool Undo(MainState& s);

// A bookmark on the first row shown now (TopIndex).
Bookmark MarkTopRow(const MainState& s);

// Ties a bookmark that knows only its row to the entry in that row, as the
// list stands now (a bookmark read from the settings once its dictionary is
// read); one on no entry stays a row.
void AnchorBookmark(const MainState& s, Bookmark& mark);

// The row a bookmark points at now: where its entry stands, or, when that
// entry is gone, where it would stand (the entry after it); its row when it
// knows no entry.
int32_t BookmarkRow(const MainState& s, const Bookmark& mark);

}  // namespace vadrel
