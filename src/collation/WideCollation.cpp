// The wide list's order on ICU: the collator for the dictionary's language,
// the alphabet turned into tailoring rules, and the skipped characters taken
// out before the collator sees a text.

#include "collation/WideCollation.h"

#include <algorithm>
#include <cstring>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/stringpiece.h>
#include <unicode/tblcoll.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/utf8.h>

namespace vadrel {

namespace {

// Windows-1252 0x80..0x9F; the five bytes it leaves undefined stand for the
// C1 code points of the same value, as everywhere in the program.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// An empty text counts as well formed. U8_NEXT moves i past the whole sequence itself, which is
// why the loop has no step of its own, and gives a negative c for a broken or cut-off one.
bool WellFormedUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

// A rule's character, quoted so that no rule syntax can read it as more
// (an apostrophe is two of them).
void AppendRuleChar(std::u16string& rules, char32_t c) {
    // Outside quotes, two apostrophes stand for one literal apostrophe, so this character gets no
    // quotes around it.
    if (c == U'\'') {
        rules += u"''";
        return;
    }
    rules += u'\'';
    // Rules are UTF-16, so a character above U+FFFF goes in as a surrogate pair inside one pair of
    // quotes: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
    // DE00.
    if (c > 0xFFFF) {
        rules += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        rules += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        rules += static_cast<char16_t>(c);
    }
    rules += u'\'';
}

// Joins the stage that failed with ICU's name for the code, such as "language:
// U_ILLEGAL_ARGUMENT_ERROR".
std::string ErrorText(const char* what, UErrorCode status) { return std::string(what) + ": " + u_errorName(status); }

}  // namespace

// The reading is chosen once for the whole text: a single byte sequence that is not UTF-8 turns
// all of it into Windows-1252. The bytes C3 A9 give one U+00E9, and so does a lone E9, by way of
// the second loop.
std::u32string AlphabetCharacters(std::string_view text) {
    std::u32string out;
    if (WellFormedUtf8(text)) {
        const auto* p = reinterpret_cast<const uint8_t*>(text.data());
        const auto n = static_cast<int32_t>(text.size());
        for (int32_t i = 0; i < n;) {
            UChar32 c;
            U8_NEXT(p, i, n, c);
            out += static_cast<char32_t>(c);
        }
        return out;
    }
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        // Only 0x80 to 0x9F need the table; every other byte already equals its code point, so
        // 0x80 becomes U+20AC and 0xE9 stays U+00E9.
        out += b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : static_cast<char32_t>(b);
    }
    return out;
}

// Gives empty rules when the language or its collator cannot be had, which the constructor takes
// as nothing to lay over. With the alphabet "abdc" all marked 1 in English, a, b and d each follow
// the anchor and are reset on themselves, while c does not come after d, so the result is " &'a'
// &'b' &'d' <'c'".
std::u16string AlphabetTailoring(const std::u32string& letters, std::string_view sortkey,
                                 const std::string& language) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(language, status);
    if (U_FAILURE(status)) return {};
    std::unique_ptr<icu::Collator> primary(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) return {};
    // At first level an accented letter equals its base in many languages, so before() is false
    // for the pair, and an accented letter marked 1 gets its own " <" place instead of a reset.
    primary->setStrength(icu::Collator::PRIMARY);
    auto before = [&](char32_t x, char32_t y) {
        const icu::UnicodeString a(static_cast<UChar32>(x)), b(static_cast<UChar32>(y));
        UErrorCode st = U_ZERO_ERROR;
        return primary->compare(a, b, st) == UCOL_LESS;
    };
    // Letter by letter: a first-level letter whose place in the language's
    // order lies after the last one left in its place stays where it is
    // (a reset on itself); one the alphabet puts elsewhere goes right after
    // the letter before it. Variants and forms follow their letter.
    std::u16string rules;
    bool anchored = false;
    char32_t anchor = 0;
    bool started = false;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char32_t c = letters[i];
        // A zero character adds no rule, but i still moves on, so later letters keep their own
        // digits.
        if (c == 0) continue;
        // Letters beyond the end of sortkey count as first-level ones.
        const char digit = i < sortkey.size() ? sortkey[i] : '1';
        // The first letter is treated as first-level whatever its digit, since a variant needs a
        // letter before it to follow.
        if (digit == '1' || !started) {
            if (!anchored || before(anchor, c)) {
                rules += u" &";
                AppendRuleChar(rules, c);
                anchor = c;
                anchored = true;
            } else {
                // The anchor stays as it was: the moved letter's place in the language's own order
                // says nothing about its new one. After "abdc", an e is still compared with d and
                // so keeps its place.
                rules += u" <";
                AppendRuleChar(rules, c);
            }
            started = true;
            continue;
        }
        // Anything but 1 or 2 counts as third level, so "aA" with "13" gives " &'a' <<<'A'".
        rules += digit == '2' ? u" <<" : u" <<<";
        AppendRuleChar(rules, c);
    }
    return rules;
}

// Both collators carry the same rules and differ in strength alone, so Compare and ComparePrimary
// cannot disagree about the order of first-level letters.
struct WideCollation::Impl {
    std::unique_ptr<icu::Collator> collator;
    std::unique_ptr<icu::Collator> primary;  // the same at the first level
};

WideCollation::WideCollation(const std::string& language, std::string_view alphabet, std::string_view sortkey,
                             std::string_view skipchars, int level, bool reverse)
    : impl_(std::make_unique<Impl>()), reverse_(reverse) {
    for (const char32_t c : AlphabetCharacters(skipchars)) skip_.push_back(c);
    // Every lookup in skip_ is a binary search, so it has to be sorted before the alphabet is
    // filtered below and before Prepared runs.
    std::sort(skip_.begin(), skip_.end());
    skip_.erase(std::unique(skip_.begin(), skip_.end()), skip_.end());

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(language, status);
    if (U_FAILURE(status)) {
        // AlphabetTailoring parses the same tag and gives no rules when that fails, so the
        // alphabet step below is passed over and this message stays.
        rulesError_ = ErrorText("language", status);
        locale = icu::Locale::getRoot();
        status = U_ZERO_ERROR;
    }
    std::unique_ptr<icu::Collator> base(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        base.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    // Letters the alphabet names but the text would skip are left out of it.
    std::u32string letters = AlphabetCharacters(alphabet);
    std::string digits(sortkey);
    {
        std::u32string kept;
        std::string keptDigits;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // Letter and digit are dropped together to keep the two strings in step: "a-b" with
            // "121" and a skipped hyphen becomes "ab" with "11". Dropping the letter alone would
            // hand b the hyphen's 2.
            if (std::binary_search(skip_.begin(), skip_.end(), letters[i])) continue;
            kept += letters[i];
            keptDigits += i < digits.size() ? digits[i] : '1';
        }
        letters = std::move(kept);
        digits = std::move(keptDigits);
    }
    rules_ = AlphabetTailoring(letters, digits, language);
    const auto* based = dynamic_cast<const icu::RuleBasedCollator*>(base.get());
    if (based != nullptr && !rules_.empty()) {
        // getRules gives the language's own tailoring. The alphabet's rules are appended after it
        // because in ICU a later rule overrides an earlier one for the same character.
        icu::UnicodeString all = based->getRules();
        all.append(icu::UnicodeString(rules_.data(), static_cast<int32_t>(rules_.size())));
        status = U_ZERO_ERROR;
        auto tailored = std::make_unique<icu::RuleBasedCollator>(all, status);
        if (U_SUCCESS(status))
            base = std::move(tailored);
        else
            rulesError_ = ErrorText("alphabet", status);
    }
    status = U_ZERO_ERROR;
    // Strength is set only now because a tailored collator is a new object and would not have
    // taken it over from the one it replaces.
    base->setStrength(level == 1   ? icu::Collator::PRIMARY
                      : level == 2 ? icu::Collator::SECONDARY
                                   : icu::Collator::TERTIARY);
    // Cloned before base is moved away, since base is null afterwards.
    impl_->primary.reset(base->clone());
    impl_->primary->setStrength(icu::Collator::PRIMARY);
    impl_->collator = std::move(base);
}

// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
WideCollation::~WideCollation() = default;

// The returned view points into s or into buffer, so it holds only while both stay unchanged. The
// first scan looks for a skipped character without copying, so an ordinary text costs no
// allocation.
std::string_view WideCollation::Prepared(std::string_view s, std::string& buffer) const {
    if (skip_.empty() && !reverse_) return s;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    bool skips = false;
    for (int32_t i = 0; i < n && !skips;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // A broken sequence gives a negative c, which becomes a value no code point has, so it is
        // never found in skip_ and its bytes are kept.
        skips = std::binary_search(skip_.begin(), skip_.end(), static_cast<char32_t>(c));
    }
    if (!skips && !reverse_) return s;
    buffer.clear();
    if (!reverse_) {
        for (int32_t i = 0; i < n;) {
            const int32_t start = i;
            UChar32 c;
            U8_NEXT(p, i, n, c);
            if (!std::binary_search(skip_.begin(), skip_.end(), static_cast<char32_t>(c)))
                buffer.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
        return buffer;
    }
    // Walks back one character at a time but copies each character's bytes in their own order, so
    // the result is still UTF-8: "añb" becomes "bña", not a string of reversed bytes.
    for (int32_t i = n; i > 0;) {
        const int32_t end = i;
        UChar32 c;
        U8_PREV(p, 0, i, c);
        if (!std::binary_search(skip_.begin(), skip_.end(), static_cast<char32_t>(c)))
            buffer.append(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(end - i)));
    }
    return buffer;
}

int WideCollation::Compare(std::string_view a, std::string_view b) const {
    // Two buffers are needed because the view of a must outlive the preparing of b. Being
    // thread_local, they keep their capacity between calls and are not shared among threads. Texts
    // that differ only in skipped characters compare as 0.
    thread_local std::string bufferA, bufferB;
    a = Prepared(a, bufferA);
    b = Prepared(b, bufferB);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = impl_->collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int WideCollation::ComparePrimary(std::string_view a, std::string_view b) const {
    thread_local std::string bufferA, bufferB;
    a = Prepared(a, bufferA);
    b = Prepared(b, bufferB);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = impl_->primary->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::u32string WideCollation::Letters(std::string_view s) const {
    std::string buffer;
    s = Prepared(s, buffer);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // Decomposing splits an accented letter into its base and a combining mark, so the loop can
    // drop the mark: "É" becomes E and U+0301, then e. If the normalizer cannot be had,
    // precomposed letters keep their accents.
    if (nfd != nullptr && U_SUCCESS(status)) text = nfd->normalize(text, status);
    std::u32string out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK) continue;
        out += static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
    return out;
}

// bits must lie in 1 to 64: the byte array holds eight, and shifting a 64-bit value by 64 is
// undefined.
uint64_t WideCollation::KeyPrefix(std::string_view s, unsigned bits) const {
    thread_local std::string buffer;
    s = Prepared(s, buffer);
    UCharIterator iter;
    // The iterator reads the bytes of s in place, so s and the buffer behind it must stay
    // untouched until the key part is made.
    uiter_setUTF8(&iter, s.data(), static_cast<int32_t>(s.size()));
    uint32_t state[2] = {0, 0};
    uint8_t bytes[8] = {};
    UErrorCode status = U_ZERO_ERROR;
    // Rounded up to whole bytes, with the surplus bits shifted out at the end: 12 bits ask for 2
    // bytes, and 2B 4D gives 0x2B4.
    const auto want = static_cast<int32_t>((bits + 7) / 8);
    ucol_nextSortKeyPart(impl_->collator->toUCollator(), &iter, state, bytes, want, &status);
    uint64_t key = 0;
    // The first key byte becomes the highest, so comparing the numbers gives the same order as
    // comparing the bytes.
    for (int k = 0; k < 8; ++k) key = key << 8 | bytes[k];
    return bits >= 64 ? key : key >> (64 - bits);
}

std::string WideCollation::SortKey(std::string_view s) const {
    std::string buffer;
    s = Prepared(s, buffer);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // The first call only measures; the size it gives includes the closing zero byte, which is
    // removed below. Two keys compared as strings, byte by byte and unsigned, give the order of
    // the strength the collator was set to.
    const int32_t size = impl_->collator->getSortKey(text, nullptr, 0);
    std::string key(static_cast<std::size_t>(size), '\0');
    impl_->collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), size);
    if (!key.empty() && key.back() == '\0') key.pop_back();
    return key;
}

}  // namespace vadrel
