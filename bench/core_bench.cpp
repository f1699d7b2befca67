// Single operations on a dictionary of a million entries. The dictionary is
// read from $VADREL_BENCH_WB when that names a .wb file, else generated.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DataGen.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "dictionary/MainState.h"

using namespace vadrel;
using namespace vadrel::bench;

namespace {

// One World, loaded on first use, is shared by the Google Benchmark timings of lookup, adding,
// record reading, comparison and insertion. It is built before a timing loop starts, so loading is
// not measured. Benchmarks run in registration order and change the same dictionary, so those
// after BM_AddRandom find it larger.
constexpr std::size_t kEntries = 1000000;

struct World {
    MainState s;
    Dataset data;
    std::vector<std::string> keys;        // half present, half new, with TAB
    std::vector<std::string> newEntries;  // sources not in the dictionary

    World() {
        // Generated even when a file is loaded, since the keys are drawn from it: half of them are
        // present only if the file holds the same entries, as bench_gen's dict.wb does at its
        // default N.
        data = MakeDataset(kEntries);
        if (const char* wb = std::getenv("VADREL_BENCH_WB"); wb && *wb) {
            ReadBinaryDictionary(s, wb);
        } else {
            for (const auto& e : data.entries) s.entries.Add(e);
        }
        s.LastIndex = s.entries.Count() - 1;
        s.TopIndex = 0;
        Rng r(99);
        for (int i = 0; i < 4096; ++i) {
            if (i % 2 == 0) {
                const std::string& e = data.entries[r.Below(static_cast<uint32_t>(data.entries.size()))];
                keys.push_back(e.substr(0, e.find('\t') + 1));
            } else {
                keys.push_back(FreshSource(r, data) + '\t');
            }
        }
        // FreshSource reserves what it returns, so no new entry has the source of an absent key.
        for (int i = 0; i < 1 << 18; ++i) newEntries.push_back(FreshSource(r, data) + '\t' + EstonianDestination(r));
    }
};

World& TheWorld() {
    static World w;
    return w;
}

void BM_FindPosition(benchmark::State& state) {
    World& w = TheWorld();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPosition(w.s, w.keys[i++ % w.keys.size()]));
    }
}
BENCHMARK(BM_FindPosition);

void BM_AddRandom(benchmark::State& state) {
    World& w = TheWorld();
    std::size_t i = 0;
    for (auto _ : state) {
        // After 262,144 additions the index wraps and the same entries are added again.
        w.s.entries.Add(w.newEntries[i++ % w.newEntries.size()]);
    }
    state.counters["entries"] = w.s.entries.Count();
    w.s.LastIndex = w.s.entries.Count() - 1;
}
BENCHMARK(BM_AddRandom);

void BM_GetRecordTenRows(benchmark::State& state) {
    World& w = TheWorld();
    Rng r(5);
    for (auto _ : state) {
        const int32_t top = static_cast<int32_t>(r.Below(static_cast<uint32_t>(w.s.entries.Count() - 10)));
        for (int32_t row = 0; row < 10; ++row) benchmark::DoNotOptimize(GetRecord(w.s, top + row));
    }
}
BENCHMARK(BM_GetRecordTenRows);

void BM_Compare(benchmark::State& state) {
    World& w = TheWorld();
    const auto& e = w.data.entries;
    std::size_t i = 0;
    for (auto _ : state) {
        // The indices differ by 6i + 1, which is odd, while the size is even, so no entry is
        // compared with itself.
        benchmark::DoNotOptimize(w.s.entries.Compare(e[i % e.size()], e[(i * 7 + 1) % e.size()]));
        ++i;
    }
}
BENCHMARK(BM_Compare);

void BM_InsertDeleteMiddle(benchmark::State& state) {
    World& w = TheWorld();
    Rng r(11);
    for (auto _ : state) {
        const int32_t at = static_cast<int32_t>(r.Below(static_cast<uint32_t>(w.s.entries.Count())));
        w.s.entries.Insert(at, "inserted\t???");
        // Deleting at the same index restores the row count, so LastIndex needs no update.
        w.s.entries.Delete(at);
    }
}
BENCHMARK(BM_InsertDeleteMiddle);

}  // namespace

BENCHMARK_MAIN();
