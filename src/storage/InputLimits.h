// The size caps on what the programs read in, and the error for an input that
// goes over one: a guard against damaged or hostile files.
#pragma once

#include <cstddef>
#include <string>

#include "storage/IoError.h"
#include "messages/MessageLanguage.h"

namespace vadrel {

// How much of an input the programs take in. Each cap lies far above what
// real dictionaries need (a million entries make a text dictionary of some
// 40 MB; FreeDict's English-German definitions are some tens of MB), so that
// only a damaged or hostile file meets it.

// A text dictionary (.wbt) is read into memory entry by entry: a larger file
// is refused before it is read.
inline constexpr long long kMaxTextDictionaryBytes = 1ll << 30;

// An import's input (a dictd or StarDict file, a TSV list) is held whole,
// after gzip: one that is, or inflates to, more is refused.
inline constexpr long long kMaxImportBytes = 1ll << 30;

// A settings file (.ini) is a few kilobytes; a larger one is refused before
// it is read. A megabyte holds some 80,000 sections, whose reading takes
// tens of megabytes and a fraction of a second.
inline constexpr long long kMaxSettingsBytes = 1ll << 20;

// A text line longer than this is not held whole: the readers keep what its
// fields can show (see LineReader).
inline constexpr std::size_t kLongLineBytes = std::size_t{1} << 16;

// A wide dictionary's word or translation (UTF-8, after its escapes are
// read): the longest dictd article of FreeDict's packages is some 20 KB.
// A longer field is refused where it is read, named by file and line.
inline constexpr std::size_t kMaxWideFieldBytes = std::size_t{1} << 16;

// An input larger than its cap. The message names the file and the cap;
// what ("holds", "inflates to") is marked by MsgText where it is given.
class InputTooLarge : public IoError {
public:
    InputTooLarge(const std::string& file, const char* what, long long cap)
        : IoError(file,
                  Msg("%1 more than %2 bytes, more than any dictionary holds; it is not read", Translated(what), cap)) {
    }
};

}  // namespace vadrel
