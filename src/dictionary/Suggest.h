// Suggestions for a word the dictionary lacks: English base forms (WordNet's
// exception lists and detachment rules) and near spellings among the sources;
// also the match of the search box's text to an entry as the user types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collation/CollatedList.h"
#include "dictionary/EntrySequence.h"
#include "dictionary/MainState.h"

namespace vadrel {

// Where WordNet's exception lists live on Debian (package wordnet-base).
inline constexpr const char* kWordNetDir = "/usr/share/wordnet";

// The base forms that English inflection can have made a word from:
// irregular forms from WordNet's exception lists (noun.exc, verb.exc,
// adj.exc, adv.exc: "mice mouse", "went go", "bigger big") and then its
// detachment rules for regular forms (-s, -es, -ies, -ed, -ing, -er, -est
// and their variants), each with a doubled final consonant undone as well
// ("stopped", "running"). The forms are only candidates: a dictionary says
// which of them are words.
class EnglishForms {
public:
    // The rules alone, without exception lists.
    EnglishForms() = default;
    // The rules and the exception lists found in dir (a list that is
    // missing or unreadable is left out).
    explicit EnglishForms(const std::string& dir);
    // The rules and the exception lists of kWordNetDir, read once.
    static const EnglishForms& Installed();

    // Exception pairs read (inflected form, base form).
    std::size_t ExceptionCount() const { return exceptionCount_; }
    // The candidates for word (Windows-1252), lower case, best first, each
    // once, never word itself.
    std::vector<std::string> BaseCandidates(std::string_view word) const;

private:
    void ReadExceptions(const std::string& path);
    std::unordered_map<std::string, std::vector<std::string>> exceptions_;
    std::size_t exceptionCount_ = 0;
};

// Whether a source language name (SourceLangName) names English: "English"
// in any case, also with more after it ("English (US)"), or the codes "en"
// and "eng".
bool IsEnglishLanguageName(std::string_view name);

struct SuggestOptions {
    // The inflection rules of the source language; none: near spellings only.
    const EnglishForms* english = nullptr;
    std::size_t max = 8;
};

// Up to options.max entries for a word that the user typed, best first:
// the base forms of the word that the dictionary has (in the order the
// rules give them), then near spellings among the dictionary's sources, by
// distance and then in list order: one character inserted, deleted, changed
// or two neighbours swapped, and for words of five letters or more two such
// edits among the sources that begin with the word's first two letters (with
// its first three where more than 4096 sources begin with those two).
// Letters are compared as the collation's first level does: case and
// accents alike, skipped characters left out. Each suggested source once
// (the first of the entries that share it); an entry whose source equals the
// word itself is no suggestion. On a sorted list the texts one edit away
// are looked up where they would stand, except those that begin as the
// sources walked for two edits do, and that walk finds every source within
// two edits among them, skipping every run of sources whose beginning is
// already too far from the word; otherwise every source is looked at.
std::vector<int32_t> Suggest(const CollatedList& entries, std::string_view word, const SuggestOptions& options);

// The same with the rules that the dictionary's source language takes.
std::vector<int32_t> Suggest(const MainState& s, std::string_view word);

// Whether source begins with typed as the collation's first level compares
// them ("appl" and "Apple", "cafe" and "café"); the empty text begins
// every source.
bool BeginsWithAsCollated(const CollatedList& entries, std::string_view source, std::string_view typed);

// The entry that the search box's text matches: the first whose source
// sorts at or after key, or Count() when every entry sorts before it; but
// when entries just before that one begin with key as the collation's first
// level compares (they differ from it in case or accents only), the first
// of them that the rows GoToWord shows still hold.
int32_t MatchingIndex(const MainState& s, std::string_view key);
// The same over any entries, with the view's LastIndex and RowCount.
int32_t MatchingIndex(const EntrySequence& entries, int32_t lastIndex, int32_t rowCount, std::string_view key);

}  // namespace vadrel
