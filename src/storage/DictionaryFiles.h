// The dictionary's two file formats: reading and writing the binary (.wb,
// fixed 84-byte records) and text (.wbt, one entry a line) dictionaries, and
// telling beforehand which entries a format would not give back as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/MainState.h"

namespace vadrel {

inline constexpr std::size_t kBinaryRecordSize = 84;
inline constexpr std::size_t kBinarySourceWidth = 31;
inline constexpr std::size_t kBinaryDestinationWidth = 53;
inline constexpr std::size_t kTextSourceWidth = 32;
inline constexpr std::size_t kTextDestinationWidth = 52;

// Adds every 84-byte record of a .wb file to entries (without emptying it first)
// and sets DefinedCount, and TrailingBytes to the bytes after the last whole
// record; a binary file has no TextHeader. Throws IoError.
void ReadBinaryDictionary(MainState& s, const std::string& path);

// The entry text of one 84-byte record as ReadBinaryDictionary adds it:
// each field up to its first NUL, joined by a TAB. The record is read up to
// 16 bytes past its end.
void BinaryRecordEntry(const char* record, std::string& entry);

// Writes entries as a .wb file, atomically, and clears Modified. Returns false,
// writing nothing, when another file operation is running (Busy). Throws
// IoError; Busy is clear again and Modified unchanged after a failure.
bool WriteBinaryDictionary(MainState& s, const std::string& path);

// Adds every entry line of a .wbt file to entries and sets DefinedCount and
// TextHeader: the comment lines before the first entry line as they stand
// (a line's end becomes CR LF, as every line the writer writes), with the
// blank lines between them. Comment lines after the first entry are skipped.
// A file of more than kMaxTextDictionaryBytes is refused (InputTooLarge).
void ReadTextDictionary(MainState& s, const std::string& path);

// An entry that a text dictionary does not give back as it was written: its
// index in entries, its text and why.
struct TextLoss {
    enum Kind : uint8_t { kOther, kSourceCut, kDestinationCut, kNotInCodePage };
    int32_t index = 0;
    std::string entry;
    std::string reason;
    Kind kind = kOther;
    bool utf8 = false;  // entry holds a wide dictionary's UTF-8, not Windows-1252
};

// Why an entry written to a binary dictionary would not read back as the
// same entry (a field longer than its 31 or 53 bytes is cut); empty when it
// reads back the same.
std::string BinaryRoundTripProblem(std::string_view entry, TextLoss::Kind& kind);

// The entries that a binary dictionary written now would cut (see
// BinaryRoundTripProblem); withEmpty counts the entries without a
// destination too, as a save writes them (an export may leave them out).
std::vector<TextLoss> BinaryLosses(const MainState& s, bool withEmpty);

// Why an entry, written as a line of a text dictionary, would not read back
// as the same entry (byte 26 ends the file, a CR splits the line, a "#"
// start makes it a comment, blanks and control characters at either end
// are trimmed, a field longer than the reader keeps is cut); empty when it
// reads back the same. The kind of loss is set in kind (kOther when none).
std::string TextRoundTripProblem(std::string_view entry, TextLoss::Kind& kind);
std::string TextRoundTripProblem(std::string_view entry);

// The message for entries that will not read back the same: how many, and
// the first few with their reasons.
std::string TextLossMessage(const std::vector<TextLoss>& losses, std::size_t shown = 5);

// Writes TextHeader and then entries as a .wbt file (CR LF lines),
// atomically. Returns false when
// Busy. Does not touch Modified. The text format cannot hold every entry as
// it is: the entries written that will read back differently go to losses,
// or, when losses is null, are named in one message (ShowMessage) after the
// file is written.
bool WriteTextDictionary(MainState& s, const std::string& path, std::vector<TextLoss>* losses);
inline bool WriteTextDictionary(MainState& s, const std::string& path) { return WriteTextDictionary(s, path, nullptr); }

// Splits one trimmed text-dictionary line into the entry text
// "source TAB destination" with the text file's widths. Returns false for an
// empty or comment line.
bool ParseTextLine(std::string_view line, std::string& source, std::string& destination);

// The entry that a trimmed, non-empty, non-comment line of a text
// dictionary gives, as ReadTextDictionary adds it: the line's own beginning
// where it can be (then scratch is untouched), else the cut fields joined
// in scratch.
std::string_view TextLineEntry(std::string_view trimmedLine, std::string& scratch);

// Reads a dictionary by its extension (.wb or .wbt, any case); returns the
// file kind, or kNoFile (reading nothing) for any other extension.
uint8_t ReadDictionaryByExtension(MainState& s, const std::string& path);

// Writes by the extension: .wb binary, anything else text (losses as for
// WriteTextDictionary; for a binary file, the entries whose fields are cut).
bool WriteDictionaryByExtension(MainState& s, const std::string& path, std::vector<TextLoss>* losses);
inline bool WriteDictionaryByExtension(MainState& s, const std::string& path) {
    return WriteDictionaryByExtension(s, path, nullptr);
}

}  // namespace vadrel
