// Writes the benchmark data into a folder:
//   dict.wb     N entries in collation order (sorted by loading them into entries)
//   dict.wbt    the same entries in a pseudo-random order, CR LF lines
//   update.wbt  100,000 lines of which about half hit existing sources
// and the shapes that data can come in:
//   bytes.wb       the entries of dict.wb sorted by their bytes (as a byte
//                  sort of the lines leaves them)
//   near.wb        dict.wb with one entry in a thousand moved to a random place
//   spread.wbt     N new entries spread over the dictionary, shuffled
//   clustered.wbt  N new entries that fall together: m00000000,
//                  m00000001, ... shuffled
//   ascending.wbt  N new entries past the last one, ascending: zzzz0000000, ...
// Usage: bench_gen FOLDER [N]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "BenchUtil.h"
#include "DataGen.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "dictionary/MainState.h"

using namespace vadrel;
using namespace vadrel::bench;

namespace {

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    AtomicFile out(path);
    for (const auto& l : lines) {
        out.Write(l);
        out.Write("\r\n");
    }
    out.Commit();
}

// Writes entries as .wb records in the order given.
void WriteRecords(const std::string& path, const std::vector<std::string>& entries) {
    AtomicFile out(path);
    char rec[kBinaryRecordSize];
    for (const std::string& e : entries) {
        std::memset(rec, 0, sizeof rec);
        const std::size_t tab = std::min(e.find('\t'), e.size());
        std::memcpy(rec, e.data(), std::min(tab, kBinarySourceWidth));
        if (tab < e.size())
            std::memcpy(rec + kBinarySourceWidth, e.data() + tab + 1, std::min(e.size() - tab - 1, kBinaryDestinationWidth));
        out.Write({rec, sizeof rec});
    }
    out.Commit();
}

// n numbered entries prefix + number, in the order of numbers given.
std::vector<std::string> Numbered(const char* prefix, int digits, const std::vector<uint32_t>& numbers, Rng& r) {
    std::vector<std::string> lines;
    lines.reserve(numbers.size());
    char buf[32];
    for (const uint32_t i : numbers) {
        std::snprintf(buf, sizeof buf, "%s%0*u", prefix, digits, i);
        lines.push_back(std::string(buf) + '\t' + EstonianDestination(r));
    }
    return lines;
}

// The numbers 0 to n - 1 in a pseudo-random order.
std::vector<uint32_t> Shuffled(std::size_t n, Rng& r) {
    std::vector<uint32_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint32_t>(i);
    for (std::size_t i = n; i > 1; --i) std::swap(v[i - 1], v[r.Below(static_cast<uint32_t>(i))]);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [ENTRIES]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::size_t n = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    constexpr std::size_t kUpdateLines = 100000;

    try {
        Dataset data = MakeDataset(n);
        WriteLines(dir + "/dict.wbt", data.entries);

        MainState s;
        const double t0 = NowMs();
        for (const auto& e : data.entries) s.entries.Add(e);
        const double t1 = NowMs();
        WriteBinaryDictionary(s, dir + "/dict.wb");
        std::fprintf(stderr, "bench_gen: %zu entries, sorted in %.0f ms\n", n, t1 - t0);

        // The update: existing sources with a new or the same translation,
        // and new words.
        Rng r(7);
        std::vector<std::string> update;
        update.reserve(kUpdateLines + 1);
        update.push_back("# update for the benchmark");
        while (update.size() <= kUpdateLines) {
            if (r.Percent(50)) {
                const std::string& e = data.entries[r.Below(static_cast<uint32_t>(data.entries.size()))];
                const std::string source = e.substr(0, e.find('\t'));
                update.push_back(r.Percent(50) ? e : source + '\t' + EstonianDestination(r));
            } else {
                update.push_back(FreshSource(r, data) + '\t' + EstonianDestination(r));
            }
        }
        WriteLines(dir + "/update.wbt", update);

        // The shapes.
        std::vector<std::string> sorted;
        sorted.reserve(n);
        for (int32_t i = 0; i < s.entries.Count(); ++i) sorted.emplace_back(s.entries.View(i));
        // One in a thousand taken out and put back before a random entry.
        std::vector<std::string> near, moved;
        near.reserve(n);
        Rng shape(38);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            (shape.Below(1000) == 0 ? moved : near).push_back(sorted[i]);
        std::vector<std::pair<uint32_t, std::string*>> at;
        for (std::string& e : moved) at.emplace_back(shape.Below(static_cast<uint32_t>(near.size() + 1)), &e);
        std::sort(at.begin(), at.end());
        {
            std::vector<std::string> rest = std::move(near);
            near.clear();
            std::size_t k = 0;
            for (std::size_t i = 0; i <= rest.size(); ++i) {
                for (; k < at.size() && at[k].first == i; ++k) near.push_back(*at[k].second);
                if (i < rest.size()) near.push_back(std::move(rest[i]));
            }
        }
        WriteRecords(dir + "/near.wb", near);
        near.clear();
        std::sort(sorted.begin(), sorted.end());
        WriteRecords(dir + "/bytes.wb", sorted);
        sorted.clear();
        std::vector<std::string> spread;
        spread.reserve(n);
        while (spread.size() < n) spread.push_back(FreshSource(shape, data) + '\t' + EstonianDestination(shape));
        WriteLines(dir + "/spread.wbt", spread);
        spread.clear();
        WriteLines(dir + "/clustered.wbt", Numbered("m", 8, Shuffled(n, shape), shape));
        std::vector<uint32_t> rising(n);
        for (std::size_t i = 0; i < n; ++i) rising[i] = static_cast<uint32_t>(i);
        WriteLines(dir + "/ascending.wbt", Numbered("zzzz", 7, rising, shape));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
