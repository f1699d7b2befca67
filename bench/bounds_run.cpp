// Times inputs whose cost once grew faster than their size, at a size N
// and a fraction of it, so that the figures show how the time grows:
//   journal   journal apply of N edits of one row, none of which continues
//             the one before it, into a master of 1,000 entries
//   settings  reading "Updatepolicy" from a settings file of N sections, as
//             a merge does
//   line      merging an update file of one line of N bytes into a
//             dictionary of 1,000 entries
//   wbtline   reading a text dictionary (.wbt) whose middle line is N bytes
//             long, as opening or looking up in it does
// The files are written a megabyte at a time, so that peak_kb is what the
// work itself held.
// Prints one line per size: "KIND n=<N> ms=<time> peak_kb=<VmHWM>"; the time
// is the best of VADREL_BENCH_RUNS runs (default 3).
// Usage: bench_bounds FOLDER KIND N...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "storage/IniFile.h"
#include "exchange/JournalReplay.h"
#include "dictionary/MainState.h"
#include "merge/Merge.h"

using namespace vadrel;
using namespace vadrel::bench;

namespace {

void LoadSmallMaster(MainState& s) {
    for (int i = 0; i < 1000; ++i) {
        const std::string k = std::to_string(100000 + i);
        s.entries.Add("w" + k + "\tt" + k);
    }
    s.LastIndex = s.entries.Count() - 1;
}

// The setup for one kind at one size: writes its file and returns the work.
struct Work {
    std::string file;
    void (*run)(const std::string& file);
};

void ApplyJournal(const std::string& file) {
    MainState s;
    LoadSmallMaster(s);
    std::vector<JournalChange> changes;
    std::vector<JournalProblem> problems;
    ReadJournal(file, changes, problems);
    for (const JournalChange& c : NetChanges(changes)) ReplayChange(s, c);
}

void ReadSettings(const std::string& file) {
    const IniFile ini(file);
    if (ini.ReadInteger("Global", "Updatepolicy", 1) != 0) std::abort();
}

void MergeLongLine(const std::string& file) {
    MainState s;
    LoadSmallMaster(s);
    s.UpdatePolicy = 1;
    ImportFile(s, file);
}

void ReadLongLineDictionary(const std::string& file) {
    MainState s;
    ReadTextDictionary(s, file);
    if (s.entries.Count() != 3) std::abort();
}

// head, then n bytes of one line (its TAB at byte 10), then tail.
void WriteLongLine(const std::string& path, const std::string& head, long long n, const std::string& tail) {
    AtomicFile out(path);
    out.Write(head);
    std::string chunk(std::size_t{1} << 20, 'x');
    for (long long at = 0; at < n; at += static_cast<long long>(chunk.size())) {
        const std::size_t len = static_cast<std::size_t>(std::min<long long>(n - at, static_cast<long long>(chunk.size())));
        std::string piece = chunk.substr(0, len);
        if (at <= 10 && 10 < at + static_cast<long long>(len)) piece[static_cast<std::size_t>(10 - at)] = '\t';
        out.Write(piece);
    }
    out.Write(tail);
    out.Commit();
}

Work Prepare(const std::string& dir, const std::string& kind, long long n) {
    std::string bytes;
    if (kind == "journal") {
        // Row 5 edited n times; no edit's old text is the one the edit
        // before it left, so none continues another.
        for (long long k = 0; k < n; ++k) {
            bytes += "O\t5\tw100005\tt" + std::to_string(k) + "\r\n";
            bytes += "C\t5\tw100005\tu" + std::to_string(k) + "\r\n";
            if (k % 50 == 49) bytes += "\r\n";
        }
        WriteFileAtomically(dir + "/bounds.usr", bytes);
        return {dir + "/bounds.usr", ApplyJournal};
    }
    if (kind == "settings") {
        for (long long k = 0; k < n; ++k) bytes += "[Section" + std::to_string(k) + "]\r\nKey=value\r\n";
        bytes += "[Global]\r\nUpdatepolicy=0\r\n";
        WriteFileAtomically(dir + "/bounds.ini", bytes);
        return {dir + "/bounds.ini", ReadSettings};
    }
    if (kind == "line") {
        WriteLongLine(dir + "/bounds.txt", {}, n, "\r\n");
        return {dir + "/bounds.txt", MergeLongLine};
    }
    if (kind == "wbtline") {
        WriteLongLine(dir + "/bounds.wbt", "aaa\tfirst\r\n", n, "\r\nzzz\tlast\r\n");
        return {dir + "/bounds.wbt", ReadLongLineDictionary};
    }
    std::fprintf(stderr, "bench_bounds: unknown kind %s\n", kind.c_str());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER journal|settings|line|wbtline N...\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1], kind = argv[2];
    const int runs = std::max(1, std::getenv("VADREL_BENCH_RUNS") ? std::atoi(std::getenv("VADREL_BENCH_RUNS")) : 3);
    try {
        for (int a = 3; a < argc; ++a) {
            const long long n = std::atoll(argv[a]);
            const Work w = Prepare(dir, kind, n);
            double best = 1e100;
            for (int run = 0; run < runs; ++run) {
                const double t0 = NowMs();
                w.run(w.file);
                best = std::min(best, NowMs() - t0);
            }
            RemoveFile(w.file);
            std::printf("%s n=%lld ms=%.1f peak_kb=%ld\n", kind.c_str(), n, best, PeakRssKb());
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_bounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
