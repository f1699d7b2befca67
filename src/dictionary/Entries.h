// Reading entries in the dictionary in memory: splitting an entry into source
// and destination, finding where a word stands, moving the view to it, and the
// tests for undefined entries and bytes an entry may not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/EntrySequence.h"
#include "dictionary/MainState.h"

namespace vadrel {

// Entry i of entries split at its first TAB and cut to the record's widths;
// empty past the end. An entry without a TAB is all destination.
EntryRecord GetRecord(const MainState& s, int32_t i);
EntryRecord GetRecord(const EntrySequence& entries, int32_t i);

// Splits an entry text at its first TAB (no TAB: empty source, all text).
void SplitEntry(std::string_view entry, std::string_view& source, std::string_view& destination);

// Where key stands in the collation order: binary search up to LastIndex,
// then back over entries that compare equal.
int32_t FindPosition(const MainState& s, std::string_view key);
// The same over any entries, lastIndex and rowCount standing for the view's
// LastIndex and RowCount.
int32_t FindPosition(const EntrySequence& entries, int32_t lastIndex, std::string_view key);

// The TopIndex that puts key's position in row 1, as far as the end allows.
int32_t TopIndexForWord(const MainState& s, std::string_view key);
int32_t TopIndexForWord(const EntrySequence& entries, int32_t lastIndex, int32_t rowCount, std::string_view key);

// Moves TopIndex to key's position and refreshes the rows.
void GoToWord(MainState& s, std::string_view key);

// Where the first control byte of text stands (a byte below 32 other than
// TAB, or 127: NUL, byte 26, CR, LF among them), or npos. Such a byte in an
// entry does not come back from a text file as it went in.
// With lineEnds, CR and LF are let through too (text of whole lines).
std::size_t FindControlByte(std::string_view text, bool lineEnds = false);

// Why text may not be an entry or a line of one, or empty when it may:
// names the first control byte FindControlByte finds.
std::string ControlByteProblem(std::string_view text);

// True when the destination counts as undefined (empty or "???").
bool IsUndefined(std::string_view destination);
// 1 when entry text (source TAB destination) has a defined destination, else
// 0: what the entry adds to DefinedCount.
int32_t DefinedWeight(std::string_view entry);

}  // namespace vadrel
