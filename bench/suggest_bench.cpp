// Suggestions for words a dictionary of a million entries lacks, against a
// full search pass that finds nothing over the same dictionary, in the same
// run. The dictionary is read from $VADREL_BENCH_WB when that names a .wb
// file, else generated. The typed words are sources of the dictionary with
// one or two letters added, dropped, changed or swapped (and so are not in
// it), and English inflected forms of its sources.
//
// Counters: suggest_ms is the mean time of one word's suggestions,
// pass_ms the best of five no-hit passes (source pattern "*qzx_*" and target
// pattern "q_zx", the faster of the two), ratio the first over the second;
// index_bytes is the memory the suggestions keep between words (none).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "DataGen.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "dictionary/MainState.h"
#include "dictionary/Search.h"
#include "dictionary/Suggest.h"

using namespace vadrel;
using namespace vadrel::bench;

namespace {

constexpr std::size_t kEntries = 1000000;

struct World {
    MainState s;
    std::vector<std::string> misspelt;   // not in the dictionary
    std::vector<std::string> inflected;  // English endings on its sources
    double passMs = 0;

    World() {
        if (const char* wb = std::getenv("VADREL_BENCH_WB"); wb && *wb) {
            ReadBinaryDictionary(s, wb);
        } else {
            const Dataset data = MakeDataset(kEntries);
            for (const auto& e : data.entries) s.entries.Add(e);
        }
        s.LastIndex = s.entries.Count() - 1;
        s.TopIndex = 0;
        s.SourceLangName = "English";
        Rng r(4242);
        const char* letters = "abcdefghijklmnopqrstuvwxyz";
        while (misspelt.size() < 400) {
            std::string w = GetRecord(s, static_cast<int32_t>(r.Below(static_cast<uint32_t>(s.entries.Count())))).Source;
            if (w.size() < 5 || w.find(' ') != std::string::npos) continue;
            const int edits = 1 + static_cast<int>(r.Below(2));
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = r.Below(static_cast<uint32_t>(w.size()));
                switch (r.Below(4)) {
                case 0: w.insert(at, 1, letters[r.Below(26)]); break;
                case 1: w.erase(at, 1); break;
                case 2: w[at] = letters[r.Below(26)]; break;
                default:
                    if (at + 1 < w.size()) std::swap(w[at], w[at + 1]);
                }
            }
            int32_t less = 0, notAfter = 0;
            if (s.entries.CountBefore(w, less, notAfter) && notAfter > less) continue;  // a word after all
            misspelt.push_back(w);
        }
        const char* endings[] = {"s", "es", "ed", "ing", "er", "est", "ies"};
        while (inflected.size() < 400) {
            const std::string w = GetRecord(s, static_cast<int32_t>(r.Below(static_cast<uint32_t>(s.entries.Count())))).Source;
            if (w.size() < 3 || w.find(' ') != std::string::npos) continue;
            inflected.push_back(w + endings[r.Below(7)]);
        }
        // The reference: full passes that find nothing, best of five each.
        double best = 1e300;
        for (const bool source : {true, false}) {
            for (int run = 0; run < 5; ++run) {
                s.TopIndex = 0;
                s.ExactWords = false;
                const double t0 = NowMs();
                const bool hit = source ? SearchSource(s, "*qzx_*") : SearchTarget(s, "q_zx");
                const double t = NowMs() - t0;
                if (!hit) best = std::min(best, t);
            }
        }
        passMs = best;
        s.TopIndex = 0;
    }
};

World& TheWorld() {
    static World w;
    return w;
}

void Run(benchmark::State& state, const std::vector<std::string>& words) {
    World& w = TheWorld();
    std::size_t i = 0, found = 0;
    const double t0 = NowMs();
    for (auto _ : state) {
        const auto got = Suggest(w.s, words[i++ % words.size()]);
        found += got.size();
        benchmark::DoNotOptimize(got.data());
    }
    const double each = (NowMs() - t0) / static_cast<double>(std::max<std::size_t>(i, 1));
    state.counters["suggest_ms"] = each;
    state.counters["pass_ms"] = w.passMs;
    state.counters["ratio"] = each / w.passMs;
    state.counters["found_per_word"] = static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(i, 1));
    state.counters["index_bytes"] = 0;
    state.counters["entries"] = w.s.entries.Count();
}

void BM_SuggestMisspelt(benchmark::State& state) { Run(state, TheWorld().misspelt); }
BENCHMARK(BM_SuggestMisspelt)->Unit(benchmark::kMillisecond);

void BM_SuggestInflected(benchmark::State& state) { Run(state, TheWorld().inflected); }
BENCHMARK(BM_SuggestInflected)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
