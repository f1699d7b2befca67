// Merging lines of any bytes under every policy: the list stays in
// collation order and the counters add up.
#include "FuzzUtil.h"
#include "merge/Merge.h"

using namespace vadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    MainState s;
    s.UpdatePolicy = mode % 4 == 3 ? -1 : mode % 4;  // 0..2 and one the file may hold by mistake
    const bool definitionsOnly = (mode & 4) != 0;
    // The dictionary: lines up to the first NUL, added as the reader would.
    const std::string_view dictionary = input.UpToNul();
    std::size_t pos = 0;
    while (pos < dictionary.size()) {
        const auto cr = dictionary.find('\r', pos);
        const std::string_view line = dictionary.substr(pos, cr == std::string_view::npos ? std::string_view::npos : cr - pos);
        MergeLine(s, line, false);
        pos = cr == std::string_view::npos ? dictionary.size() : cr + 1;
    }
    s.ReadCount = s.NewCount = s.CoveredCount = s.ChangedCount = 0;
    std::string_view update = input.Rest();
    while (!update.empty()) {
        const auto cr = update.find('\r');
        const int32_t before = s.entries.Count();
        MergeLine(s, update.substr(0, cr), definitionsOnly);
        FUZZ_CHECK(s.entries.Count() >= before && s.entries.Count() <= before + 1);
        // Definitions only: no new word, though policy 2 may add a variant
        // of one that is there.
        if (definitionsOnly && s.UpdatePolicy != 2) FUZZ_CHECK(s.entries.Count() == before);
        update.remove_prefix(cr == std::string_view::npos ? update.size() : cr + 1);
    }
    for (int32_t i = 0; i + 1 < s.entries.Count(); ++i) FUZZ_CHECK(s.entries.Compare(s.entries.View(i), s.entries.View(i + 1)) <= 0);
    FUZZ_CHECK(s.NewCount >= 0 && s.CoveredCount >= 0 && s.ChangedCount >= 0);
    FUZZ_CHECK(s.NewCount + s.CoveredCount + s.ChangedCount <= s.ReadCount);
    (void)MergeStatistics(s);
    return 0;
}
