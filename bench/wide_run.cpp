// The wide dictionary's figures and their references, one per run:
//   bench_wide read FILE.wdt           open a wide dictionary (any order)
//   bench_wide write FILE.wdt OUT.wdt  open it and save it (sorted)
//   bench_wide icu FILE.wdt            reference: ICU sort keys of every word
//                                      (the file's language) and a sort by them
//   bench_wide strings FILE.wdt        reference: the file read into one
//                                      string per entry
// Prints "ms=... peak_kb=... count=..." (see BenchUtil.h).

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchUtil.h"
#include "dictionary/MainState.h"
#include "storage/WideFiles.h"

namespace {

// Measures one job on a wide dictionary per run, chosen by the first argument, and reports the
// elapsed time with an entry count. The read and write modes go through the dictionary code, while
// the two reference modes load the raw bytes, drop the signature line and walk the rest as a
// shrinking view. The clock starts before the mode is looked at, so loading the file counts in
// each of them.
std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    const double t0 = vadrel::bench::NowMs();
    if (mode == "read" || mode == "write") {
        vadrel::MainState s;
        vadrel::ReadWideTextDictionary(s, argv[2]);
        // Saving adds to the opening time and is not timed apart; without an output name only the
        // opening is measured.
        if (mode == "write" && argc > 3) vadrel::WriteWideTextDictionary(s, argv[3], nullptr);
        vadrel::bench::Report(vadrel::bench::NowMs() - t0, s.entries.Count());
        return 0;
    }
    const std::string text = ReadAll(argv[2]);
    std::string_view rest = text;
    const std::string_view signature = rest.substr(0, rest.find('\n'));
    // The clamp covers a file with no line break, where the signature is the whole text and
    // nothing is left to walk.
    rest.remove_prefix(std::min(rest.size(), signature.size() + 1));
    if (mode == "strings") {
        std::vector<std::string> entries;
        entries.reserve(rest.size() / 30);
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            entries.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(rest.size(), end + 1));
        }
        vadrel::bench::Report(vadrel::bench::NowMs() - t0, static_cast<long>(entries.size()));
        return 0;
    }
    if (mode == "icu") {
        // The language after the signature's version.
        std::string language = "en";
        // The search starts at offset 13, just past the version digit. For "VADREL-WIDE 1 de x" sp
        // is 13 and the next space is at 16, so 16 - 13 - 1 = 2 bytes give "de".
        if (const auto sp = signature.find(' ', std::strlen("VADREL-WIDE 1")); sp != std::string_view::npos)
            language = std::string(signature.substr(sp + 1, signature.find(' ', sp + 1) - sp - 1));
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(icu::Locale::forLanguageTag(language, status), status));
        struct Item {
            // Offsets, not pointers, because keys may move its buffer as it grows.
            uint32_t keyOff, keyLen;
            std::string_view entry;
        };
        std::vector<Item> items;
        std::vector<uint8_t> keys;
        keys.reserve(rest.size() * 2);
        uint8_t buf[1024];
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            const std::string_view line = rest.substr(0, end);
            const std::string_view word = line.substr(0, line.find('\t'));
            const icu::UnicodeString u =
                icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
            // ICU returns the full key length even when the buffer is too small, so the cap keeps
            // the copy below inside buf.
            const int32_t n = std::min<int32_t>(coll->getSortKey(u, buf, sizeof buf), sizeof buf);
            items.push_back({static_cast<uint32_t>(keys.size()), static_cast<uint32_t>(n), line});
            keys.insert(keys.end(), buf, buf + n);
            rest.remove_prefix(std::min(rest.size(), end + 1));
        }
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            const int r = std::memcmp(keys.data() + a.keyOff, keys.data() + b.keyOff, std::min(a.keyLen, b.keyLen));
            // If one key begins the other, the shorter goes first; equal keys stay in file order.
            return r != 0 ? r < 0 : a.keyLen < b.keyLen;
        });
        vadrel::bench::Report(vadrel::bench::NowMs() - t0, static_cast<long>(items.size()));
        return 0;
    }
    return 2;
}
