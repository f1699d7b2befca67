// Times the maintainers' commands of vadrel-tool on their core code:
//   journal apply of 10,000 changes into the master FOLDER/dict.wb (written
//   by bench_gen), and import-dictd of Debian's FreeDict English-German
//   dictionary when it is installed.
// Each figure is the best of VADREL_BENCH_RUNS runs (default 3).
// Usage: bench_maintainer FOLDER

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchUtil.h"
#include "DataGen.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "exchange/JournalReplay.h"
#include "dictionary/MainState.h"
#include "formats/Dictd.h"

using namespace vadrel;
using namespace vadrel::bench;

namespace {

// A journal is drawn once from the master; each run then loads the master anew, replays the
// journal into it and writes the result, since replay alters the state. The dictd import is timed
// the same way when its two files exist. Times are the minimum over the runs, while counts come
// from the last one. The folder must already hold dict.wb with at least one entry.
constexpr int kChanges = 10000;

// A journal of users' edits, deletions and insertions of master entries, in
// batches of 50 changes, with row indices unrelated to the master's.
void WriteJournal(const MainState& master, const std::string& path) {
    Rng r(11);
    // Starts with no sources, so FreshSource keeps the invented sources distinct from each other
    // but does not compare them with the master's.
    Dataset fresh = MakeDataset(0);
    const auto count = static_cast<uint32_t>(master.entries.Count());
    std::string j;
    auto line = [&](const std::string& l) {
        j += l;
        j += "\r\n";
    };
    for (int k = 0; k < kChanges; ++k) {
        // A blank line ends a batch: one goes before changes 50, 100 and so on, and the one after
        // the loop closes the last, which gives 200 batches.
        if (k > 0 && k % 50 == 0) j += "\r\n";
        // Entries are drawn with replacement, so a later change can quote a text that an earlier
        // one has replaced or deleted.
        const std::string e = master.entries.Get(static_cast<int32_t>(r.Below(count)));
        const std::string source = e.substr(0, e.find('\t'));
        const std::string row = std::to_string(r.Below(count));
        // Of 100 values, 50 change the destination, 15 the source, 20 delete and 15 insert.
        const uint32_t kind = r.Below(100);
        if (kind < 50) {
            line("O\t" + row + "\t" + e);
            line("C\t" + row + "\t" + source + "\t" + EstonianDestination(r));
        } else if (kind < 65) {
            line("O\t" + row + "\t" + e);
            line("C\t" + row + "\t" + FreshSource(r, fresh) + "\t" + e.substr(e.find('\t') + 1));
        } else if (kind < 85) {
            line("D\t" + row + "\t" + e);
        } else {
            const std::string text = source.substr(0, 2) + "\t???";
            line("I\t" + row + "\t" + text);
            line("O\t" + row + "\t" + text);
            line("C\t" + row + "\t" + FreshSource(r, fresh) + "\t" + EstonianDestination(r));
        }
    }
    j += "\r\n";
    WriteFileAtomically(path, j);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // At least one run is made: atoi gives 0 for text that is no number, and without a run the
    // best times would stay at 1e100.
    const int runs = std::max(1, std::getenv("VADREL_BENCH_RUNS") ? std::atoi(std::getenv("VADREL_BENCH_RUNS")) : 3);
    try {
        const std::string journal = dir + "/bench.usr";
        {
            // The block frees this master before the timed runs load their own.
            MainState s;
            ReadBinaryDictionary(s, dir + "/dict.wb");
            WriteJournal(s, journal);
        }
        double bestApply = 1e100, bestTotal = 1e100;
        std::size_t applied = 0, entries = 0;
        for (int run = 0; run < runs; ++run) {
            const double t0 = NowMs();
            MainState s;
            ReadBinaryDictionary(s, dir + "/dict.wb");
            s.LastIndex = s.entries.Count() - 1;
            entries = static_cast<std::size_t>(s.entries.Count());
            const double t1 = NowMs();
            std::vector<JournalChange> changes;
            std::vector<JournalProblem> problems;
            ReadJournal(journal, changes, problems);
            applied = 0;
            for (const JournalChange& c : NetChanges(changes))
                applied += ReplayChange(s, c).result == ReplayResult::kApplied;
            const double t2 = NowMs();
            WriteBinaryDictionary(s, dir + "/master-out.wb");
            const double t3 = NowMs();
            // Replay time includes reading and netting the journal but not loading the master. The
            // two minima can come from different runs.
            bestApply = std::min(bestApply, t2 - t1);
            bestTotal = std::min(bestTotal, t3 - t0);
        }
        std::printf(
            "journal apply: %d changes (%zu applied) into %zu entries: replay %.0f ms, "
            "with reading and writing the master %.0f ms\n",
            kChanges, applied, entries, bestApply, bestTotal);
        RemoveFile(dir + "/master-out.wb");

        const std::string index = "/usr/share/dictd/freedict-eng-deu.index";
        const std::string dict = "/usr/share/dictd/freedict-eng-deu.dict.dz";
        // A missing dictionary is no failure: the journal figure is already printed, so the exit
        // code is 0.
        if (!FileExists(index) || !FileExists(dict)) {
            std::printf("import-dictd: skipped, dict-freedict-eng-deu is not installed\n");
            return 0;
        }
        double bestImport = 1e100, bestWrite = 1e100;
        ImportReport report;
        for (int run = 0; run < runs; ++run) {
            const double t0 = NowMs();
            MainState s;
            // A new report for each run, so no counts carry over from the one before.
            report = ImportReport{};
            ImportDictd(s, index, dict, report);
            const double t1 = NowMs();
            WriteBinaryDictionary(s, dir + "/eng-deu.wb");
            const double t2 = NowMs();
            bestImport = std::min(bestImport, t1 - t0);
            bestWrite = std::min(bestWrite, t2 - t0);
        }
        std::printf(
            "import-dictd freedict-eng-deu: %lld entries read, %lld added: %.0f ms, "
            "with writing the .wb %.0f ms\n",
            static_cast<long long>(report.read), static_cast<long long>(report.added), bestImport, bestWrite);
        RemoveFile(dir + "/eng-deu.wb");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_maintainer: %s\n", e.what());
        return 1;
    }
    return 0;
}
