// Times one dictionary operation of the core on the benchmark data and
// prints the result line of BenchUtil.h.
// Usage:
//   bench_vadrel readwb  FILE.wb            read into srt1
//   bench_vadrel readwbt FILE.wbt           read into srt1 (every entry through Add)
//   bench_vadrel writewb FILE.wb OUT.wb     read, then time writing OUT.wb
//   bench_vadrel merge   FILE.wb UPDATE.wbt read, then time importing the update
//   bench_vadrel sortwb  FILE.wbt OUT.wb    read through Add, write OUT.wb in order

#include <cstdio>
#include <string>

#include "BenchUtil.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/MainState.h"
#ifdef VADREL_BENCH_MERGE
#include "dictionary/Merge.h"
#endif

using namespace vadrel;
using vadrel::bench::NowMs;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s readwb|readwbt|writewb|merge|sortwb FILE [OTHER]\n", argv[0]);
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
            vadrel::bench::Report(t1 - t0, s.srt1.Count());
            return 0;
        }
        if (op == "sortwb" && !other.empty()) {
            ReadTextDictionary(s, file);
            WriteBinaryDictionary(s, other);
            vadrel::bench::Report(0, s.srt1.Count());
            return 0;
        }
        ReadBinaryDictionary(s, file);
        s.CurrentFile = file;
        s.FileKind = kBinaryFile;
        s.LastIndex = s.srt1.Count() - 1;
        s.TopIndex = 0;
        if (op == "writewb" && !other.empty()) {
            const double t0 = NowMs();
            WriteBinaryDictionary(s, other);
            const double t1 = NowMs();
            vadrel::bench::Report(t1 - t0, s.srt1.Count());
            return 0;
        }
#ifdef VADREL_BENCH_MERGE
        if (op == "merge" && !other.empty()) {
            const double t0 = NowMs();
            ImportFile(s, other);
            const double t1 = NowMs();
            vadrel::bench::Report(t1 - t0, s.srt1.Count());
            return 0;
        }
#else
        if (op == "merge") {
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
