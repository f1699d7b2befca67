// Deterministic pseudo-random dictionary data for the benchmarks: English-like
// Windows-1252 sources of at most 31 bytes and Estonian-like destinations of
// at most 53. The same seed gives the same bytes on every machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace vadrel::bench {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) * n >> 32); }
    bool Percent(uint32_t p) { return Below(100) < p; }

private:
    uint64_t state_;
};

template <std::size_t N>
const char* Pick(Rng& r, const char* const (&table)[N]) {
    return table[r.Below(N)];
}

inline std::string EnglishWord(Rng& r) {
    static const char* const kOnset[] = {"",   "",   "",   "b",  "c",  "d",  "f",   "g",  "h",  "j",  "k",  "l",
                                         "m",  "n",  "p",  "qu", "r",  "s",  "t",   "v",  "w",  "y",  "z",  "bl",
                                         "br", "ch", "cl", "cr", "dr", "fl", "fr",  "gl", "gr", "pl", "pr", "sc",
                                         "sh", "sk", "sl", "sm", "sn", "sp", "str", "st", "sw", "th", "tr", "wh"};
    static const char* const kVowel[] = {"a", "e", "i", "o", "u", "a", "e", "i", "o", "ai",
                                         "ea", "ee", "ie", "oo", "ou", "y", "oa", "au"};
    static const char* const kCoda[] = {"",   "",   "",   "",  "b", "ck", "d",  "ft", "g",  "ll", "m", "n", "nd",
                                        "ng", "nk", "nt", "p", "r", "rd", "rk", "rt", "s",  "ss", "st", "t", "th", "x"};
    static const char* const kSuffix[] = {"ing", "ed", "ness", "tion", "ly", "er", "able", "ment", "ity", "ous"};
    static const uint8_t kSyllables[] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 4};
    std::string w;
    const int n = kSyllables[r.Below(sizeof kSyllables)];
    for (int i = 0; i < n; ++i) {
        w += Pick(r, kOnset);
        w += Pick(r, kVowel);
        w += Pick(r, kCoda);
    }
    if (r.Percent(25)) w += Pick(r, kSuffix);
    return w;
}

// A source of at most 31 bytes: mostly one word, sometimes a phrase joined by
// spaces or hyphens, some capitalised, some with accented letters.
inline std::string EnglishSource(Rng& r) {
    static const char* const kLead[] = {"to ", "a ", "the ", "be ", "in ", "out of ", "on "};
    std::string s;
    const uint32_t shape = r.Below(100);
    if (shape < 6) s = Pick(r, kLead);
    s += EnglishWord(r);
    if (shape >= 72) {
        const int more = shape >= 94 ? 2 : 1;
        for (int i = 0; i < more; ++i) {
            s += r.Percent(30) ? '-' : ' ';
            s += EnglishWord(r);
        }
    }
    if (r.Percent(6)) s[0] = static_cast<char>(s[0] >= 'a' && s[0] <= 'z' ? s[0] - 32 : s[0]);
    if (r.Percent(4)) {
        // Loan words: one letter becomes accented.
        static const char kFrom[] = "eeaioucnu";
        static const char kTo[] = "\xE9\xE8\xE0\xEF\xF4\xFC\xE7\xF1\xFB";
        const std::size_t at = r.Below(static_cast<uint32_t>(s.size()));
        for (std::size_t k = at; k < s.size(); ++k) {
            const char* hit = static_cast<const char*>(std::memchr(kFrom, s[k], sizeof kFrom - 1));
            if (hit) {
                s[k] = kTo[hit - kFrom];
                break;
            }
        }
    }
    if (s.size() > 31) s.resize(31);
    while (!s.empty() && (s.back() == ' ' || s.back() == '-')) s.pop_back();
    return s;
}

inline std::string EstonianWord(Rng& r) {
    static const char* const kCons[] = {"k", "l", "m", "n", "p", "r", "s", "t", "v", "h", "j",
                                        "g", "d", "b", "kk", "ll", "tt", "pp", "ss", "\x9A"};
    static const char* const kVowel[] = {"a", "e", "i", "o", "u", "a", "e", "i", "\xF5", "\xE4",
                                         "\xF6", "\xFC", "aa", "ee", "ii", "uu", "ei", "ui", "\xE4\xE4"};
    static const char* const kEnd[] = {"", "", "", "ma", "mine", "ne", "us", "line", "ja", "tud", "da"};
    static const uint8_t kSyllables[] = {1, 2, 2, 2, 3, 3, 3, 4};
    std::string w;
    const int n = kSyllables[r.Below(sizeof kSyllables)];
    for (int i = 0; i < n; ++i) {
        w += Pick(r, kCons);
        w += Pick(r, kVowel);
    }
    w += Pick(r, kEnd);
    return w;
}

// A destination of at most 53 bytes; a few are empty or the undefined marker.
inline std::string EstonianDestination(Rng& r) {
    const uint32_t shape = r.Below(100);
    if (shape < 2) return {};
    if (shape < 3) return "???";
    std::string d = EstonianWord(r);
    const int more = shape < 45 ? 0 : shape < 75 ? 1 : shape < 92 ? 2 : 3;
    for (int i = 0; i < more; ++i) {
        d += r.Percent(60) ? ", " : " ";
        d += EstonianWord(r);
    }
    if (d.size() > 53) d.resize(53);
    while (!d.empty() && (d.back() == ' ' || d.back() == ',')) d.pop_back();
    return d;
}

struct Dataset {
    std::vector<std::string> entries;  // "source TAB destination", unique sources, shuffled
    std::unordered_set<std::string> sources;
};

// n entries with distinct sources, in a pseudo-random order.
inline Dataset MakeDataset(std::size_t n, uint64_t seed = 20240611) {
    Dataset d;
    Rng r(seed);
    d.entries.reserve(n);
    d.sources.reserve(n * 2);
    while (d.entries.size() < n) {
        std::string s = EnglishSource(r);
        if (s.empty() || !d.sources.insert(s).second) continue;
        d.entries.push_back(s + '\t' + EstonianDestination(r));
    }
    return d;
}

// A source that is not in the data set yet (and is then reserved).
inline std::string FreshSource(Rng& r, Dataset& d) {
    for (;;) {
        std::string s = EnglishSource(r);
        if (!s.empty() && d.sources.insert(s).second) return s;
    }
}

}  // namespace vadrel::bench
