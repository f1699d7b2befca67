// Suggestions for missing words and the search box's matching entry.

#include "dictionary/Suggest.h"

#include <algorithm>
#include <set>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>

#include "collation/WideCollation.h"
#include "dictionary/DictionaryKind.h"
#include "dictionary/Entries.h"

namespace vadrel {

namespace {

// Windows-1252 lower case: ASCII, the Latin-1 capitals and the four
// capitals the code page adds (S-caron, OE, Z-caron, Y-diaeresis).
char LowerCp1252(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 16);
    if (c == 0x9F) return static_cast<char>(0xFF);
    return ch;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerCp1252(c);
    return out;
}

bool IsVowel(char c) { return std::strchr("aeiouy", c) != nullptr; }

// WordNet's detachment rules for nouns, verbs and adjectives in that order
// (ending, replacement), with -ves, -ied and -ier/-iest added. The rules
// whose stem may end in a doubled consonant that the ending brought
// ("stopp-ed", "bigg-er") are marked.
struct Detachment {
    const char* ending;
    const char* replacement;
    bool mayDouble;
};
constexpr Detachment kDetachments[] = {
    {"s", "", false},    {"ses", "s", false},  {"xes", "x", false}, {"zes", "z", false},   {"ches", "ch", false},
    {"shes", "sh", false}, {"men", "man", false}, {"ies", "y", false}, {"ves", "f", false},  {"ves", "fe", false},
    {"es", "e", false},  {"es", "", false},    {"ied", "y", false}, {"ed", "e", false},    {"ed", "", true},
    {"ing", "e", false}, {"ing", "", true},    {"ier", "y", false}, {"iest", "y", false},  {"er", "", true},
    {"est", "", true},   {"er", "e", false},   {"est", "e", false},
};

// A text's first-level collation symbols: a weighted character counts as
// 256 plus its weight, any other character as its byte, so that symbols
// order as the comparison orders characters; skipped characters give none.
// The comparison reads a text that has ended as if spaces followed.
class Symbols {
public:
    static constexpr int kCap = 64;

    explicit Symbols(const CollatedList& list) {
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<uint8_t>(c);
            sym_[c] = list.InSkipSet(b) ? uint16_t{0} : list.PrimaryWeight(b) ? static_cast<uint16_t>(256 + list.PrimaryWeight(b)) : static_cast<uint16_t>(c);
        }
        // Byte 0 is a symbol of its own that cannot be told from "skipped"
        // here; it is kept apart as one past every other symbol.
        if (!list.InSkipSet(0) && list.PrimaryWeight(0) == 0) sym_[0] = kNul;
        pad_ = sym_[' '] != 0 ? sym_[' '] : static_cast<uint16_t>(' ');
    }

    uint16_t Pad() const { return pad_; }

    // The symbols of text up to its first TAB, at most cap; the count. A
    // text whose symbols were all taken has its trailing pad symbols
    // dropped (the comparison reads them as its end anyway).
    int Of(std::string_view text, uint16_t* out, int cap, bool* whole = nullptr) const {
        int n = 0;
        std::size_t k = 0;
        for (; k < text.size() && n < cap; ++k) {
            const auto c = static_cast<unsigned char>(text[k]);
            if (c == '\t') {
                k = text.size();
                break;
            }
            if (const uint16_t s = sym_[c]) out[n++] = s == kNul ? uint16_t{0} : s;
        }
        bool all = true;
        for (; k < text.size(); ++k) {
            const auto c = static_cast<unsigned char>(text[k]);
            if (c == '\t') break;
            if (sym_[c] != 0) {
                all = false;
                break;
            }
        }
        if (all)
            while (n > 0 && out[n - 1] == pad_) --n;
        if (whole) *whole = all;
        return n;
    }

private:
    static constexpr uint16_t kNul = 0xFFFF;
    std::array<uint16_t, 256> sym_{};
    uint16_t pad_ = ' ';
};

// Compares a (na symbols) with b (nb) as the comparison reads them: the
// shorter as if pad symbols followed, over the first len symbols.
int ComparePadded(const uint16_t* a, int na, const uint16_t* b, int nb, int len, uint16_t pad) {
    for (int k = 0; k < len; ++k) {
        const uint16_t x = k < na ? a[k] : pad, y = k < nb ? b[k] : pad;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string_view SourceOf(std::string_view entry) {
    const std::size_t tab = entry.find('\t');
    return tab == std::string_view::npos ? entry : entry.substr(0, tab);
}

// Whether the list's order is that of its first-level symbols (a plain
// profile on a list known to be sorted), so that a run of sources with the
// same first symbols stands together.
bool OrderedBySymbols(const CollatedList& list) {
    if (list.Reverse() || list.Decreasing() || list.PosBeg() > 1 || list.PosEnd() > 0 || !list.StrBeg().empty() ||
        list.StrEnd() != "\t")
        return false;
    int32_t less = 0, notAfter = 0;
    return list.CountBefore({}, less, notAfter);
}

class Suggester {
public:
    Suggester(const CollatedList& list, std::string_view word)
        : list_(list), symbols_(list), word_(SourceOf(word)), sorted_(OrderedBySymbols(list)) {
        wordLen_ = symbols_.Of(word_, wordSym_.data(), Symbols::kCap, &wordWhole_);
        std::array<bool, 256> seen{};
        for (const char ch : list.Alphabet()) {
            const auto c = static_cast<uint8_t>(ch);
            const uint8_t p = list.PrimaryWeight(c);
            if (p == 0 || list.InSkipSet(c) || seen[p]) continue;
            seen[p] = true;
            firstOf_[p] = c;
            letters_.push_back(static_cast<uint16_t>(256 + p));
            if (p > list.PrimaryWeight(maxLetter_)) maxLetter_ = c;
        }
    }

    // The first entry whose source has the symbols of text, preferring one
    // whose bytes are text itself; -1 when there is none.
    int32_t FindSource(std::string_view text) const {
        std::array<uint16_t, Symbols::kCap> key{};
        bool whole = false;
        const int n = symbols_.Of(text, key.data(), Symbols::kCap, &whole);
        if (!whole || n == 0) return -1;
        const int32_t count = list_.Count();
        std::array<uint16_t, Symbols::kCap> other{};
        auto cmp = [&](int32_t i) {
            bool w = false;
            const int m = symbols_.Of(list_.View(i), other.data(), Symbols::kCap, &w);
            if (!w) return 1;
            return ComparePadded(other.data(), m, key.data(), n, std::max(m, n), symbols_.Pad());
        };
        int32_t first = -1;
        int32_t less = 0, notAfter = 0;
        if (sorted_ && list_.CountBefore(BytesOf(key.data(), n), less, notAfter)) {
            // Where the text with the first form of each letter stands:
            // before the others alike at the first level, as a rule.
            while (less > 0 && cmp(less - 1) == 0) --less;
            if (less < count && cmp(less) == 0) first = less;
        } else {
            for (int32_t i = 0; i < count && first < 0; ++i)
                if (cmp(i) == 0) first = i;
        }
        if (first < 0) return -1;
        // Among a few entries alike at the first level, the one spelt so.
        for (int32_t i = first; i < count && i < first + 16; ++i) {
            if (cmp(i) != 0) break;
            if (SourceOf(list_.View(i)) == text) return FirstOfSource(i);
            if (!sorted_) break;
        }
        return first;
    }

    // The first of the entries around i that share i's source.
    int32_t FirstOfSource(int32_t i) const {
        const std::string_view source = SourceOf(list_.View(i));
        while (i > 0 && SourceOf(list_.View(i - 1)) == source) --i;
        return i;
    }

    // Whether entry i's source is the typed word itself.
    bool IsTheWord(int32_t i) const { return list_.Compare(list_.View(i), word_) == 0; }

    // Near spellings: the sources one edit from the word (an insertion, a
    // deletion, a change or a swap of two neighbours) or none but case and
    // accents, and, for words of five letters or more, the sources two edits
    // from it that begin with its first two letters (three where very many
    // begin with those two); the best `need` of them by
    // distance and list order, none of them in `taken`.
    std::vector<int32_t> Near(std::size_t need, const std::vector<int32_t>& taken) const {
        std::vector<int32_t> out;
        if (need == 0 || wordLen_ == 0 || !wordWhole_ || wordLen_ > kMaxWord) return out;
        const int limit = wordLen_ <= 4 ? 1 : 2;
        Found found;
        auto keep = [&](int32_t i, int dist) {
            if ((i > 0 && SourceOf(list_.View(i - 1)) == SourceOf(list_.View(i))) || IsTheWord(i) ||
                std::find(taken.begin(), taken.end(), i) != taken.end())
                return;
            auto& at = found[static_cast<std::size_t>(dist)];
            if (std::find(at.begin(), at.end(), i) == at.end()) at.push_back(i);
        };
        if (sorted_) {
            // For two edits the sources that begin with the word's first
            // two letters are walked (they stand together); where there are
            // very many of them, only those that begin with its first three.
            int32_t lo = 0, hi = 0;
            int shared = 0;
            if (limit == 2) {
                shared = kSharedForTwo;
                bool placed = RunOfBeginning(shared, lo, hi);
                if (placed && hi - lo > kLongRun && wordLen_ > shared) placed = RunOfBeginning(++shared, lo, hi);
                // Where the list's search cannot place the beginning, every
                // text one edit away is looked up and nothing is walked.
                if (!placed) {
                    shared = 0;
                    lo = hi = 0;
                }
            }
            // Each text one edit away is looked up where it would stand;
            // those that begin as the walked sources do are left to the walk.
            ForEachVariant([&](const uint16_t* v, int n, int dist) {
                if (shared > 0 && n >= shared && std::equal(v, v + shared, wordSym_.begin())) return;
                const std::string bytes = BytesOf(v, n);
                int32_t less = 0, notAfter = 0;
                if (!list_.CountBefore(bytes, less, notAfter)) return;
                std::array<uint16_t, kMaxKey> other{};
                // bytes sorts first among the texts with its symbols when
                // the alphabet lists each letter's plain form first; where
                // it does not, the texts before it are looked at too.
                while (less > 0) {
                    bool whole = false;
                    const int m = symbols_.Of(list_.View(less - 1), other.data(), kMaxKey, &whole);
                    if (!whole || ComparePadded(other.data(), m, v, n, std::max(m, n), symbols_.Pad()) != 0) break;
                    --less;
                }
                for (int32_t k = less; k < list_.Count(); ++k) {
                    bool whole = false;
                    const int m = symbols_.Of(list_.View(k), other.data(), kMaxKey, &whole);
                    if (!whole || ComparePadded(other.data(), m, v, n, std::max(m, n), symbols_.Pad()) != 0) break;
                    keep(k, dist);
                }
            });
            if (hi > lo) Walk(lo, hi, limit, [&](int32_t i, int dist) { keep(i, dist); });
            for (auto& at : found) std::sort(at.begin(), at.end());
        } else {
            Walk(0, list_.Count(), limit, [&](int32_t i, int dist) {
                if (dist < 2 || SharesBeginning(i)) keep(i, dist);
            });
        }
        // A source whose entries do not stand together (other sources the
        // collation takes for equal lie between them) is named once, by its
        // first entry found, also when a base form named it already.
        std::set<std::string_view> named;
        for (const int32_t i : taken) named.insert(SourceOf(list_.View(i)));
        for (const auto& at : found)
            for (const int32_t i : at)
                if (out.size() < need && named.insert(SourceOf(list_.View(i))).second) out.push_back(i);
        return out;
    }

private:
    static constexpr int kMaxWord = 48;
    static constexpr int kMaxKey = kMaxWord + 3;
    using Found = std::array<std::vector<int32_t>, 3>;  // by distance
    // Sources two edits away are suggested only when they begin with as
    // many of the word's letters as this: misspellings seldom start there,
    // and the run of sources that do is short to walk.
    static constexpr int kSharedForTwo = 2;
    // More sources than this that begin with the word's first two letters:
    // two edits are looked for only among those that begin with its first
    // three, so that the walk stays short on a big list.
    static constexpr int32_t kLongRun = 4096;
    // Runs whose end a gallop looks for before the list's search is asked.
    static constexpr int32_t kShortRun = 16;

    bool SharesBeginning(int32_t i, int shared = kSharedForTwo) const {
        std::array<uint16_t, kSharedForTwo + 1> first{};
        return symbols_.Of(list_.View(i), first.data(), shared) == shared &&
               std::equal(first.begin(), first.begin() + shared, wordSym_.begin());
    }

    // The entries lo..hi-1 whose sources begin with the word's first
    // `shared` letters, which stand together on a sorted list; none: lo == hi.
    // False when the list's search could not place that beginning.
    bool RunOfBeginning(int shared, int32_t& lo, int32_t& hi) const {
        int32_t less = 0, notAfter = 0;
        lo = hi = 0;
        if (!list_.CountBefore(BytesOf(wordSym_.data(), shared), less, notAfter)) return false;
        while (less > 0 && SharesBeginning(less - 1, shared)) --less;
        if (less < list_.Count() && SharesBeginning(less, shared)) {
            lo = less;
            hi = EndOfRun(less, wordSym_.data(), shared);
        }
        return true;
    }

    // Bytes whose symbols are v: each weighted symbol as the first
    // character of the alphabet with its weight (the one that sorts first
    // among them), any other as its byte.
    std::string BytesOf(const uint16_t* v, int n) const {
        std::string out;
        for (int k = 0; k < n; ++k) out += v[k] >= 256 ? static_cast<char>(firstOf_[v[k] - 256]) : static_cast<char>(v[k]);
        return out;
    }

    // Calls f(symbols, count, distance) for the word itself (distance 0)
    // and every text one edit from it over the alphabet's letters.
    template <class F> void ForEachVariant(F f) const {
        const int n = wordLen_;
        std::array<uint16_t, kMaxKey> v{};
        const uint16_t* w = wordSym_.data();
        f(w, n, 0);
        auto copy = [&](int from, int to, int at) {
            for (int k = from; k < to; ++k) v[static_cast<std::size_t>(at++)] = w[k];
        };
        for (int k = 0; k < n; ++k) {  // deletions
            copy(0, k, 0);
            copy(k + 1, n, k);
            f(v.data(), n - 1, 1);
        }
        for (int k = 0; k + 1 < n; ++k) {  // swaps
            if (w[k] == w[k + 1]) continue;
            copy(0, n, 0);
            std::swap(v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k) + 1]);
            f(v.data(), n, 1);
        }
        for (const uint16_t c : letters_) {
            for (int k = 0; k < n; ++k) {  // changes
                if (w[k] == c) continue;
                copy(0, n, 0);
                v[static_cast<std::size_t>(k)] = c;
                f(v.data(), n, 1);
            }
            for (int k = 0; k <= n; ++k) {  // insertions, once per result
                if (k > 0 && w[k - 1] == c) continue;
                copy(0, k, 0);
                v[static_cast<std::size_t>(k)] = c;
                copy(k, n, k + 1);
                f(v.data(), n + 1, 1);
            }
        }
    }

    // The walk over entries lo..hi-1: calls f(i, distance) for each source
    // within limit edits. Sources that share a beginning share the rows of
    // the distance table made for it; on a sorted list a beginning already
    // too far skips the whole run of sources that share it.
    template <class F> void Walk(int32_t lo, int32_t hi, int limit, F f) const {
        const int n = wordLen_;
        const uint16_t* w = wordSym_.data();
        // rows[d][j]: the distance between the first d symbols of the
        // source and the first j of the word.
        std::array<std::array<uint8_t, kMaxWord + 1>, kMaxKey + 1> rows{};
        for (int j = 0; j <= n; ++j) rows[0][j] = static_cast<uint8_t>(j);
        std::array<uint16_t, kMaxKey> key{}, prev{};
        int prevValid = 0;  // rows[0..prevValid] hold for prev's symbols
        const int cap = std::min(kMaxKey, n + limit + 1);
        for (int32_t i = lo; i < hi;) {
            bool whole = false;
            const int len = symbols_.Of(list_.View(i), key.data(), cap, &whole);
            int d = 0;
            while (d < prevValid && d < len && key[d] == prev[d]) ++d;
            bool far = false;
            while (d < len) {
                const auto& up = rows[d];
                auto& row = rows[d + 1];
                const uint16_t c = key[d];
                row[0] = static_cast<uint8_t>(d + 1);
                uint8_t low = row[0];
                for (int j = 1; j <= n; ++j) {
                    int v = std::min({up[j] + 1, row[j - 1] + 1, up[j - 1] + (c == w[j - 1] ? 0 : 1)});
                    if (d >= 1 && j >= 2 && c == w[j - 2] && key[d - 1] == w[j - 1]) v = std::min(v, rows[d - 1][j - 2] + 1);
                    row[j] = static_cast<uint8_t>(std::min(v, 250));
                    low = std::min(low, row[j]);
                }
                prev[d] = c;
                ++d;
                // No source that begins so comes within the limit.
                if (low > limit) {
                    far = true;
                    break;
                }
            }
            prevValid = d;
            if (far || !whole) {
                i = sorted_ && far ? std::min(hi, EndOfRun(i, key.data(), d)) : i + 1;
                continue;
            }
            if (rows[len][n] <= limit) f(i, rows[len][n]);
            ++i;
        }
    }

    // The first entry after i whose source does not begin with the d
    // symbols p (entry i's beginning): a gallop, then halving.
    int32_t EndOfRun(int32_t i, const uint16_t* p, int d) const {
        const int32_t count = list_.Count();
        std::array<uint16_t, kMaxKey> other{};
        auto same = [&](int32_t k) {
            const int m = symbols_.Of(list_.View(k), other.data(), d);
            return ComparePadded(other.data(), m, p, d, d, symbols_.Pad()) == 0;
        };
        // Most runs that the walk skips are short: a gallop from i finds
        // their end in a few looks at entries that stand next to i.
        int32_t lo = i, step = 1;  // lo begins with p
        int32_t hi = count;
        auto gallop = [&](int32_t maxStep) {
            while (step <= maxStep) {
                const int64_t probe = int64_t{lo} + step;
                if (probe >= count) return true;
                if (!same(static_cast<int32_t>(probe))) {
                    hi = static_cast<int32_t>(probe);
                    return true;
                }
                lo = static_cast<int32_t>(probe);
                step *= 2;
            }
            return false;
        };
        if (!gallop(kShortRun)) {
            // The list's own search finds the end at once where a text made
            // of p and then the alphabet's last letter over and over sorts
            // after every source that begins with p (it does unless one runs
            // on with dozens of that letter); checked, and galloped on
            // otherwise.
            if (maxLetter_ != 0) {
                const std::string upper = BytesOf(p, d) + std::string(40, static_cast<char>(maxLetter_));
                int32_t less = 0, notAfter = 0;
                if (list_.CountBefore(upper, less, notAfter) && less > lo && same(less - 1) &&
                    (less >= count || !same(less)))
                    return less;
            }
            gallop(INT32_MAX / 2);
        }
        while (hi - lo > 1) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (same(mid))
                lo = mid;
            else
                hi = mid;
        }
        return hi;
    }

    const CollatedList& list_;
    Symbols symbols_;
    std::string_view word_;
    bool sorted_;
    std::array<uint16_t, Symbols::kCap> wordSym_{};
    int wordLen_ = 0;
    bool wordWhole_ = false;
    std::array<uint8_t, 256> firstOf_{};  // by first-level weight
    std::vector<uint16_t> letters_;       // the alphabet's symbols, each once
    uint8_t maxLetter_ = 0;               // a letter of the highest weight
};

}  // namespace

EnglishForms::EnglishForms(const std::string& dir) {
    for (const char* name : {"noun.exc", "verb.exc", "adj.exc", "adv.exc"}) ReadExceptions(dir + "/" + name);
}

const EnglishForms& EnglishForms::Installed() {
    static const EnglishForms forms{std::string(kWordNetDir)};
    return forms;
}

void EnglishForms::ReadExceptions(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // "inflected base [base...]", words of a phrase joined by "_".
        std::vector<std::string> words;
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && (line[k] == ' ' || line[k] == '\r')) ++k;
            std::size_t e = k;
            while (e < line.size() && line[e] != ' ' && line[e] != '\r') ++e;
            if (e > k) {
                std::string w = line.substr(k, e - k);
                std::replace(w.begin(), w.end(), '_', ' ');
                words.push_back(std::move(w));
            }
            k = e;
        }
        if (words.size() < 2) continue;
        auto& bases = exceptions_[words[0]];
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (std::find(bases.begin(), bases.end(), words[i]) == bases.end()) {
                bases.push_back(words[i]);
                ++exceptionCount_;
            }
        }
    }
}

std::vector<std::string> EnglishForms::BaseCandidates(std::string_view word) const {
    const std::string w = Lower(word);
    std::vector<std::string> out;
    auto add = [&](std::string c) {
        if (!c.empty() && c != w && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(std::move(c));
    };
    if (auto it = exceptions_.find(w); it != exceptions_.end())
        for (const auto& b : it->second) add(b);
    for (const Detachment& d : kDetachments) {
        const std::size_t n = std::strlen(d.ending);
        if (w.size() <= n || w.compare(w.size() - n, n, d.ending) != 0) continue;
        std::string stem = w.substr(0, w.size() - n);
        const bool doubled = d.mayDouble && stem.size() >= 3 && stem.back() == stem[stem.size() - 2] &&
                             !IsVowel(stem.back()) && stem.back() >= 'a' && stem.back() <= 'z';
        add(stem + d.replacement);
        if (doubled) add(stem.substr(0, stem.size() - 1));
    }
    return out;
}

bool IsEnglishLanguageName(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    const std::string n = Lower(name);
    if (n == "en" || n == "eng") return true;
    if (n.compare(0, 7, "english") != 0) return false;
    return n.size() == 7 || !std::isalpha(static_cast<unsigned char>(n[7]));
}

namespace {

// The edits (a character inserted, deleted, changed, or two neighbours
// swapped) between a and b, or limit + 1 when there are more than limit.
std::size_t CharacterEdits(const std::u32string& a, const std::u32string& b, std::size_t limit) {
    const std::size_t n = a.size(), m = b.size();
    if ((n > m ? n - m : m - n) > limit) return limit + 1;
    std::vector<std::size_t> before(m + 1), row(m + 1), now(m + 1);
    for (std::size_t j = 0; j <= m; ++j) row[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        now[0] = i;
        std::size_t best = now[0];
        for (std::size_t j = 1; j <= m; ++j) {
            std::size_t d = std::min({row[j] + 1, now[j - 1] + 1, row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
            now[j] = d;
            best = std::min(best, d);
        }
        if (best > limit) return limit + 1;
        before.swap(row);
        row.swap(now);
    }
    return std::min(row[m], limit + 1);
}

// Near spellings in a wide dictionary, by character: every source within
// one edit of the word (two for words of five letters or more), by
// distance and then in list order, each source once.
std::vector<int32_t> WideNearSpellings(const CollatedList& entries, const WideCollation& wide, std::string_view word,
                                       std::size_t max) {
    const std::u32string typed = wide.Letters(word);
    const std::size_t limit = typed.size() >= 5 ? 2 : 1;
    std::vector<std::pair<std::size_t, int32_t>> found;
    std::string_view last;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const std::string_view source = SourceOf(entries.View(i));
        if (source == last && i > 0) continue;
        last = source;
        if (source == word) continue;
        const std::size_t d = CharacterEdits(typed, wide.Letters(source), limit);
        if (d <= limit) found.emplace_back(d, i);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<int32_t> out;
    std::set<std::string_view> seen;
    for (const auto& [d, i] : found) {
        if (out.size() >= max) break;
        if (seen.insert(SourceOf(entries.View(i))).second) out.push_back(i);
    }
    return out;
}

}  // namespace

std::vector<int32_t> Suggest(const CollatedList& entries, std::string_view word, const SuggestOptions& options) {
    std::vector<int32_t> out;
    if (options.max == 0 || SourceOf(word).empty()) return out;
    // A wide dictionary: near spellings by character (base forms are for
    // the classic kind's English for now).
    if (const WideCollation* wide = entries.WideOrder()) return WideNearSpellings(entries, *wide, SourceOf(word), options.max);
    const Suggester suggester(entries, word);
    if (options.english) {
        for (const std::string& base : options.english->BaseCandidates(SourceOf(word))) {
            const int32_t i = suggester.FindSource(base);
            if (i >= 0 && !suggester.IsTheWord(i) && std::find(out.begin(), out.end(), i) == out.end())
                out.push_back(i);
            if (out.size() == options.max) return out;
        }
    }
    for (const int32_t i : suggester.Near(options.max - out.size(), out)) out.push_back(i);
    return out;
}

std::vector<int32_t> Suggest(const MainState& s, std::string_view word) {
    SuggestOptions options;
    if (IsEnglishLanguageName(s.SourceLangName)) options.english = &EnglishForms::Installed();
    return Suggest(s.entries, word, options);
}

bool BeginsWithAsCollated(const CollatedList& entries, std::string_view source, std::string_view typed) {
    if (const WideCollation* wide = entries.WideOrder()) {
        // As many characters of the source as typed has, alike at the
        // first level.
        const std::string_view word = SourceOf(typed), head = SourceOf(source);
        std::size_t end = 0;
        for (std::size_t n = Utf8CharCount(word); n > 0 && end < head.size(); --n) end += Utf8CharLength(head, end);
        return wide->ComparePrimary(head.substr(0, end), word) == 0;
    }
    const Symbols symbols(entries);
    std::array<uint16_t, Symbols::kCap> a{}, b{};
    const int nt = symbols.Of(SourceOf(typed), b.data(), Symbols::kCap);
    if (nt == Symbols::kCap) return SourceOf(source).substr(0, typed.size()) == SourceOf(typed);
    const int ns = symbols.Of(SourceOf(source), a.data(), nt);
    return ComparePadded(a.data(), ns, b.data(), nt, nt, symbols.Pad()) == 0;
}

int32_t MatchingIndex(const MainState& s, std::string_view key) {
    return MatchingIndex(LoadedEntries(s.entries), s.LastIndex, s.RowCount, key);
}

int32_t MatchingIndex(const EntrySequence& entries, int32_t lastIndex, int32_t rowCount, std::string_view key) {
    const int32_t count = std::min(lastIndex + 1, entries.Count());
    if (count <= 0) return 0;
    const CollatedList& order = entries.Collation();
    int32_t i = FindPosition(entries, lastIndex, key);
    while (i < count && order.Compare(entries.View(i), key) < 0) ++i;
    // An entry that differs from the key only in case or accents, sorting
    // just before it, is the one meant ("House" typed, "house" there), as
    // far as the rows that GoToWord shows reach.
    const int32_t top = TopIndexForWord(entries, lastIndex, rowCount, key);
    while (i > top && BeginsWithAsCollated(order, entries.View(i - 1), key)) --i;
    return i;
}

}  // namespace vadrel
