// The order of a wide dictionary's list: ICU's collator for the dictionary's
// language, with the list's three-level alphabet laid over it as tailoring
// rules, so that the letters the alphabet names keep its order and every
// other character sorts as CLDR has it for that language. Used by
// CollatedList for a list in the wide mode; nothing else needs ICU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vadrel {

class WideCollation {
public:
    // language: a BCP 47 code ("en", "ru", "de-AT"). alphabet and sortkey
    // as the list holds them (UTF-8, or Windows-1252 bytes as the classic
    // profiles are, read as such when the text is not UTF-8); each digit of
    // sortkey belongs to one character of the alphabet. skipchars: the
    // characters the comparison passes over (the same two readings).
    // level: 1 first level only, 2 the first two, anything else all three.
    WideCollation(const std::string& language, std::string_view alphabet, std::string_view sortkey,
                  std::string_view skipchars, int level, bool reverse);
    ~WideCollation();
    WideCollation(const WideCollation&) = delete;
    WideCollation& operator=(const WideCollation&) = delete;

    // Negative, 0 or positive as a sorts before, with or after b (UTF-8).
    int Compare(std::string_view a, std::string_view b) const;
    // The same at the first level only (letters, not their accents or
    // case).
    int ComparePrimary(std::string_view a, std::string_view b) const;
    // The text's characters as near spellings compare them: skipped ones
    // left out, accents taken off and case folded.
    std::u32string Letters(std::string_view s) const;
    // The first `bits` (at most 64) bits of the text's ICU sort key, zero
    // padded: a smaller key means a text that sorts before, equal keys
    // decide nothing.
    uint64_t KeyPrefix(std::string_view s, unsigned bits) const;
    // The whole sort key (for tests and bulk sorting).
    std::string SortKey(std::string_view s) const;

    // The tailoring rules made from the alphabet, and ICU's complaint when
    // it refused them (the language's own order is used then).
    const std::u16string& Rules() const { return rules_; }
    const std::string& RulesError() const { return rulesError_; }

private:
    // The text as the collator sees it: skipped characters left out and,
    // for a reversed comparison, its characters backwards. Returns s itself
    // when nothing changes, else a view of buffer.
    std::string_view Prepared(std::string_view s, std::string& buffer) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<char32_t> skip_;  // sorted
    bool reverse_ = false;
    std::u16string rules_;
    std::string rulesError_;
};

// The alphabet's characters as code points: UTF-8 when the bytes are, else
// one Windows-1252 byte each.
std::u32string AlphabetCharacters(std::string_view text);

// The tailoring rules that give the alphabet's letters their order on top
// of a collator's: a letter marked 1 in sortkey starts a new first-level
// letter, 2 a variant of the one before (second level), 3 a form of it
// (third level). Letters already in the collator's order keep their places;
// only the ones the alphabet puts elsewhere are moved.
std::u16string AlphabetTailoring(const std::u32string& letters, std::string_view sortkey,
                                 const std::string& language);

}  // namespace vadrel
