// Switching a dictionary in memory between the classic and the wide kind,
// the check of a language code, and stepping through UTF-8 text by
// character, which the wide kind's search and suggestions share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dictionary/MainState.h"

namespace vadrel {

// Whether code looks like a BCP 47 language tag: a language of 2, 3 or 5
// to 8 letters, then subtags of 1 to 8 letters or digits, joined by "-"
// ("ru", "de-AT", "sr-Latn", "zh-Hant-TW"). Only the shape is checked.
bool PlausibleLanguageTag(std::string_view code);

// Makes s the given kind; for wide, with the source language given (the
// default when empty). The entries list orders by the kind's collation
// from then on, the texts it holds put in that order. Does not convert the
// texts' encoding: see storage/WideFiles.h.
void SetDictionaryKind(MainState& s, DictionaryKind kind, const std::string& sourceLanguage = {});

// The length in bytes of the UTF-8 character at text[pos] (1 for a byte
// that starts no well-formed character, so that every byte is passed).
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);

// The number of characters of a UTF-8 text, as Utf8CharLength steps.
std::size_t Utf8CharCount(std::string_view text);

}  // namespace vadrel
