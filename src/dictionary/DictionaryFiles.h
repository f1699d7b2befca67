#pragma once

#include <string>

#include "dictionary/MainState.h"

namespace vadrel {

inline constexpr std::size_t kBinaryRecordSize = 84;
inline constexpr std::size_t kBinarySourceWidth = 31;
inline constexpr std::size_t kBinaryDestinationWidth = 53;
inline constexpr std::size_t kTextSourceWidth = 32;
inline constexpr std::size_t kTextDestinationWidth = 52;

// Adds every 84-byte record of a .wb file to srt1 (without emptying it first)
// and sets DefinedCount. Throws IoError.
void ReadBinaryDictionary(MainState& s, const std::string& path);

// Writes srt1 as a .wb file, atomically, and clears Modified. Returns false,
// writing nothing, when another file operation is running (Busy). Throws
// IoError; Busy is clear again and Modified unchanged after a failure.
bool WriteBinaryDictionary(MainState& s, const std::string& path);

// Adds every entry line of a .wbt file to srt1 and sets DefinedCount.
void ReadTextDictionary(MainState& s, const std::string& path);

// Writes srt1 as a .wbt file (CR LF lines), atomically. Returns false when
// Busy. Does not touch Modified.
bool WriteTextDictionary(MainState& s, const std::string& path);

// Splits one trimmed text-dictionary line into the entry text
// "source TAB destination" with the text file's widths. Returns false for an
// empty or comment line.
bool ParseTextLine(std::string_view line, std::string& source, std::string& destination);

// Reads a dictionary by its extension (.wb or .wbt, any case); returns the
// file kind, or kNoFile (reading nothing) for any other extension.
uint8_t ReadDictionaryByExtension(MainState& s, const std::string& path);

// Writes by the extension: .wb binary, anything else text.
bool WriteDictionaryByExtension(MainState& s, const std::string& path);

}  // namespace vadrel
