// Reference for reading a shuffled .wbt in order: ICU's collator for "et"
// makes a sort key of every source (converted from Windows-1252), and the
// entries are sorted by those keys. The entries stay in the file's buffer,
// the keys in one arena, so the figure is mostly ICU's own work.
// Usage: bench_icu FILE.wbt

#include <unicode/ucnv.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "BenchUtil.h"

namespace {

// The file is read whole and cut into trimmed lines, each source gets an ICU sort key, and the
// items are sorted by comparing keys as bytes. Items refer to the text and the key arena, so both
// must outlive them. The time includes opening ICU and reading the file.
std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

// Keys are held as offsets because the arena can move when it grows; being 32-bit, they need it to
// stay below 4 GiB.
struct Item {
    uint32_t keyOff, keyLen;
    std::string_view entry;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const double t0 = vadrel::bench::NowMs();

    // ICU calls given an err that already holds a failure do nothing, so one check covers both
    // opens and another, after the sort, covers the conversions.
    UErrorCode err = U_ZERO_ERROR;
    UCollator* coll = ucol_open("et", &err);
    UConverter* conv = ucnv_open("windows-1252", &err);
    if (U_FAILURE(err)) {
        std::fprintf(stderr, "ICU: %s\n", u_errorName(err));
        return 1;
    }

    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::vector<Item> items;
    items.reserve(text.size() / 40);
    std::vector<uint8_t> keys;
    keys.reserve(text.size());
    UChar u16[64];
    uint8_t key[256];
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t cr = text.find('\r', pos);
        if (cr == std::string::npos) cr = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        // Trim takes the TAB off an entry with an empty destination; tab is then npos and the line
        // itself, up to 32 bytes, is the source.
        const std::string_view source = line.substr(0, std::min<std::size_t>(tab, 32));
        // Each byte gives at most one UTF-16 unit, so 32 bytes fit in u16.
        const int32_t n16 = ucnv_toUChars(conv, u16, 64, source.data(), static_cast<int32_t>(source.size()), &err);
        const int32_t klen = ucol_getSortKey(coll, u16, n16, key, sizeof key);
        const auto off = static_cast<uint32_t>(keys.size());
        // ucol_getSortKey returns the length needed even when that exceeds the buffer, so the copy
        // stops at the 256 bytes there are.
        keys.insert(keys.end(), key, key + std::min<int32_t>(klen, sizeof key));
        items.push_back({off, static_cast<uint32_t>(std::min<int32_t>(klen, sizeof key)), line});
    }
    const uint8_t* k = keys.data();
    std::sort(items.begin(), items.end(), [k](const Item& a, const Item& b) {
        const int c = std::memcmp(k + a.keyOff, k + b.keyOff, std::min(a.keyLen, b.keyLen));
        // When one key begins another, the shorter sorts first; items with equal keys come in no
        // fixed order.
        return c != 0 ? c < 0 : a.keyLen < b.keyLen;
    });
    const double t1 = vadrel::bench::NowMs();
    if (U_FAILURE(err)) {
        std::fprintf(stderr, "ICU: %s\n", u_errorName(err));
        return 1;
    }
    ucnv_close(conv);
    ucol_close(coll);
    vadrel::bench::Report(t1 - t0, static_cast<long>(items.size()));
    return 0;
}
