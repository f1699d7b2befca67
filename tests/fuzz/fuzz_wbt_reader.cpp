// The .wbt reader on any bytes, and its writer's promise: when the writer
// reports no entry that will read back differently, reading its file gives
// exactly the entries it wrote.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "FuzzUtil.h"
#include "storage/DictionaryFiles.h"

using namespace vadrel;

namespace {

std::vector<std::string> Sorted(const MainState& s) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.entries.Count(); ++i) out.emplace_back(s.entries.View(i));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string in = fuzz::ScratchPath("in.wbt"), out = fuzz::ScratchPath("out.wbt");
    fuzz::WriteBytes(in, {reinterpret_cast<const char*>(data), size});
    MainState s;
    ReadTextDictionary(s, in);
    for (int32_t i = 0; i + 1 < s.entries.Count(); ++i) FUZZ_CHECK(s.entries.Compare(s.entries.View(i), s.entries.View(i + 1)) <= 0);
    for (int32_t i = 0; i < s.entries.Count(); ++i) {
        const std::string_view e = s.entries.View(i);
        const auto tab = e.find('\t');
        FUZZ_CHECK(tab != std::string_view::npos && tab > 0 && tab <= kTextSourceWidth);
        FUZZ_CHECK(e.size() - tab - 1 <= kTextDestinationWidth);
    }

    // Entries of any bytes, as merging or editing may leave them.
    MainState any;
    fuzz::Input input(data, size);
    while (!input.Rest().empty()) any.entries.Insert(any.entries.Count(), input.UpToNul());
    std::vector<TextLoss> losses;
    FUZZ_CHECK(WriteTextDictionary(any, out, &losses));
    MainState back;
    ReadTextDictionary(back, out);
    if (losses.empty()) {
        std::vector<std::string> want = Sorted(any);
        for (std::string& e : want)
            if (e.find('\t') == std::string::npos) e += '\t';
        std::sort(want.begin(), want.end());
        FUZZ_CHECK(Sorted(back) == want);
    }
    for (const TextLoss& loss : losses) FUZZ_CHECK(!TextRoundTripProblem(loss.entry).empty());
    std::remove(in.c_str());
    std::remove(out.c_str());
    return 0;
}
