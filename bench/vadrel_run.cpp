// Times one dictionary operation of the core on the benchmark data and
// prints the result line of BenchUtil.h.
// Usage:
//   bench_vadrel readwb  FILE.wb            read into entries
//   bench_vadrel readwbt FILE.wbt           read into entries (in the order Add gives)
//   bench_vadrel writewb FILE.wb OUT.wb     read, then time writing OUT.wb
//   bench_vadrel merge   FILE.wb UPDATE.wbt read, then time importing the update
//   bench_vadrel import  FILE.wb UPDATE.wbt the same as the window's File > Import does
//                                           it: the window told every hundred lines
//   bench_vadrel sortwb  FILE.wbt OUT.wb    read through Add, write OUT.wb in order
//   bench_vadrel search  FILE.wb source|target|exact TEXT [RUNS]
//                                           read, then time full passes of a search
//                                           button from the first entry (best of RUNS)
//   bench_vadrel fields  FILE.wb SOURCES DESTINATIONS
//                                           write the fields the search sees, one a line

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "dictionary/MainState.h"
#include "dictionary/Search.h"
#ifdef VADREL_BENCH_MERGE
#include "merge/Merge.h"
#endif

using namespace vadrel;
using vadrel::bench::NowMs;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s readwb|readwbt|writewb|merge|import|sortwb|search|fields FILE [OTHER]\n", argv[0]);
        return 2;
    }
    const std::string op = argv[1], file = argv[2];
    const std::string other = argc > 3 ? argv[3] : "";
    try {
        MainState s;
        if (op == "readwb" || op == "readwbt") {
            const double t0 = NowMs();
            if (op == "readwb")
                ReadBinaryDictionary(s, file);
            else
                ReadTextDictionary(s, file);
            const double t1 = NowMs();
            vadrel::bench::Report(t1 - t0, s.entries.Count());
            return 0;
        }
        if (op == "sortwb" && !other.empty()) {
            ReadTextDictionary(s, file);
            WriteBinaryDictionary(s, other);
            vadrel::bench::Report(0, s.entries.Count());
            return 0;
        }
        ReadBinaryDictionary(s, file);
        s.CurrentFile = file;
        s.FileKind = kBinaryFile;
        s.LastIndex = s.entries.Count() - 1;
        s.TopIndex = 0;
        if (op == "search" && argc > 4) {
            // A pass that finds nothing goes once round the whole list.
            const std::string mode = other, text = argv[4];
            const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 3;
            s.ExactWords = mode == "exact";
            double best = 1e300;
            bool hit = false;
            for (int r = 0; r < runs; ++r) {
                s.TopIndex = 0;
                const double t0 = NowMs();
                hit = mode == "source" ? SearchSource(s, text) : SearchTarget(s, text);
                best = std::min(best, NowMs() - t0);
            }
            vadrel::bench::Report(best, hit ? s.TopIndex : -1);
            return 0;
        }
        if (op == "fields" && argc > 4) {
            std::ofstream sources(other, std::ios::binary), destinations(argv[4], std::ios::binary);
            for (int32_t i = 0; i < s.entries.Count(); ++i) {
                const EntryRecord r = GetRecord(s, i);
                sources << r.Source << '\n';
                destinations << r.Destination << '\n';
            }
            if (!sources.flush() || !destinations.flush()) {
                std::fprintf(stderr, "bench_vadrel: cannot write the field files\n");
                return 1;
            }
            vadrel::bench::Report(0, s.entries.Count());
            return 0;
        }
        if (op == "writewb" && !other.empty()) {
            const double t0 = NowMs();
            WriteBinaryDictionary(s, other);
            const double t1 = NowMs();
            vadrel::bench::Report(t1 - t0, s.entries.Count());
            return 0;
        }
#ifdef VADREL_BENCH_MERGE
        if (op == "merge" && !other.empty()) {
            const double t0 = NowMs();
            ImportFile(s, other);
            const double t1 = NowMs();
            vadrel::bench::Report(t1 - t0, s.entries.Count());
            return 0;
        }
        if (op == "import" && !other.empty()) {
            s.ShowCounters = [] {};
            s.ProcessMessages = [] {};
            const double t0 = NowMs();
            ImportChosenFile(s, other, false);
            const double t1 = NowMs();
            vadrel::bench::Report(t1 - t0, s.entries.Count());
            return 0;
        }
#else
        if (op == "merge" || op == "import") {
            std::fprintf(stderr, "bench_vadrel: built without the merge\n");
            return 3;
        }
#endif
        std::fprintf(stderr, "bench_vadrel: unknown operation %s\n", op.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vadrel: %s\n", e.what());
        return 1;
    }
}
