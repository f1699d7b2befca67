// Helpers shared by the benchmark programs: a wall clock and the process's
// peak resident size, printed in one line that scripts/bench.sh reads.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace vadrel::bench {

inline double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// VmHWM of this process in KiB (0 when /proc is not there).
inline long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// One result line: "ms=<wall time> peak_kb=<VmHWM> count=<items>".
inline void Report(double ms, long count) {
    std::printf("ms=%.1f peak_kb=%ld count=%ld\n", ms, PeakRssKb(), count);
}

}  // namespace vadrel::bench
