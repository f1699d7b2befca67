// Writes the benchmark data into a folder:
//   dict.wb     N entries in collation order (sorted by loading them into entries)
//   dict.wbt    the same entries in a pseudo-random order, CR LF lines
//   update.wbt  100,000 lines of which about half hit existing sources
// Usage: bench_gen FOLDER [N]

#include <cstdio>
#include <cstdlib>
#include <string>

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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
