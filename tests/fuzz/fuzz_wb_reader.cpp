// The .wb reader on any bytes: one entry per whole record, in collation
// order; writing and reading again keeps the count.
#include <cstdio>

#include "FuzzUtil.h"
#include "storage/DictionaryFiles.h"

using namespace vadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string in = fuzz::ScratchPath("in.wb"), out = fuzz::ScratchPath("out.wb");
    fuzz::WriteBytes(in, {reinterpret_cast<const char*>(data), size});
    MainState s;
    ReadBinaryDictionary(s, in);
    // Integer division drops an incomplete record at the end: input two and a half records long
    // must give 2 entries, and empty input 0. Blank and repeated records count too.
    FUZZ_CHECK(s.entries.Count() == static_cast<int32_t>(size / kBinaryRecordSize));
    FUZZ_CHECK(s.DefinedCount >= 0 && s.DefinedCount <= s.entries.Count());
    for (int32_t i = 0; i + 1 < s.entries.Count(); ++i) FUZZ_CHECK(s.entries.Compare(s.entries.View(i), s.entries.View(i + 1)) <= 0);
    for (int32_t i = 0; i < s.entries.Count(); ++i) {
        const std::string_view e = s.entries.View(i);
        FUZZ_CHECK(e.find('\t') != std::string_view::npos);
        // The 1 is the tab between the two fields, so an entry with both fields full just reaches
        // the limit.
        FUZZ_CHECK(e.size() <= kBinarySourceWidth + 1 + kBinaryDestinationWidth);
    }
    FUZZ_CHECK(WriteBinaryDictionary(s, out));
    MainState back;
    ReadBinaryDictionary(back, out);
    // Only the number of entries is compared, so a text altered by the round trip would not stop
    // the run here.
    FUZZ_CHECK(back.entries.Count() == s.entries.Count());
    std::remove(in.c_str());
    std::remove(out.c_str());
    return 0;
}
