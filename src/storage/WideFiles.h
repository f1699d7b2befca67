// The wide dictionary's text form (.wdt: a signature line, then one UTF-8
// line per entry, word TAB translation, with \n \t \r \\ escapes), telling
// every dictionary file's kind by its content, and the conversions between
// the classic and the wide kind in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/MainState.h"
#include "storage/DictionaryFiles.h"

namespace vadrel {

// The first line of every wide text dictionary is this signature, a space
// and the file's source language, optionally another space and its target
// language: "VADREL-WIDE 1 ru en". It holds no TAB and does not begin with
// "#", so a classic writer never writes it (every line a classic writer
// writes has a TAB or is a "#" comment).
inline constexpr std::string_view kWideTextSignature = "VADREL-WIDE 1";
inline constexpr std::string_view kWideTextExtension = ".wdt";

// Whether a name's extension is a classic dictionary's (.wb, .wbt).
bool HasClassicExtension(const std::string& path);

// A field as the text form writes it: backslash, LF, CR and TAB as \\, \n,
// \r and \t, and a "#" at the start of a word as \# (a comment otherwise).
std::string EscapeWideField(std::string_view text);
// The reverse; false for an escape the form does not know or a lone
// backslash at the end (out then holds what came before it).
bool UnescapeWideField(std::string_view field, std::string& out);

// Reads a .wdt file into s (made wide, in the file's language), its comment
// lines before the first entry into TextHeader (each ending in LF). Lines
// that are broken (not UTF-8, a field over kMaxWideFieldBytes, an unknown
// escape, the file's end inside a line) are not read and are named in
// ReadRefusals as "FILE:LINE: reason". Throws IoError when the file cannot be
// read or lacks the signature, and InputTooLarge beyond
// kMaxTextDictionaryBytes.
void ReadWideTextDictionary(MainState& s, const std::string& path);

// Writes s (wide) as a .wdt file, atomically. Refuses (IoError) a classic
// extension and a classic dictionary. An entry with a field over
// kMaxWideFieldBytes is left out and goes to losses (or one message when
// losses is null). Returns false when Busy. Does not touch Modified.
bool WriteWideTextDictionary(MainState& s, const std::string& path, std::vector<TextLoss>* losses);

// The kind of dictionary file at path by its content: kWideTextFile for the
// signature; otherwise a classic one, binary for a .wb and text for a .wbt
// as always, and under any other name binary when a NUL stands among its
// first 4 KiB, else text. Throws IoError when it cannot be read.
uint8_t DetectDictionaryFile(const std::string& path);

// Reads whichever kind the file holds (DetectDictionaryFile), making s that
// kind; returns the file kind.
uint8_t ReadDictionaryByContent(MainState& s, const std::string& path);

// Classic to wide: every text from Windows-1252 to UTF-8 (the code page maps
// one to one, so nothing is lost), the header's CR LF ends as LF, and the
// list ordered by language's collation.
void ConvertToWide(MainState& s, const std::string& language);

// Wide to classic: what the code page holds is kept; an entry with a
// character it cannot hold is left out (kNotInCodePage), a translation of
// several lines is joined with "; " (kDestinationCut). Returns those
// entries (their index in the wide list). Fields longer than a classic
// file's widths are left to the writers, which report them as always.
std::vector<TextLoss> ConvertToClassic(MainState& s);

}  // namespace vadrel
