// The collating list under a fuzzed collation: Compare is a consistent
// ordering (antisymmetric, reflexive, transitive on the texts given) and
// Add keeps every text in that order (increasing, or decreasing when set).
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "collation/Profiles.h"
#include "collation/CollatedList.h"

using namespace vadrel;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const uint8_t flags = input.Byte();
    CollatedList t;
    InstallProfile(t, Profile(flags & 1 ? 2 : 1));
    if (flags & 2) {
        t.SetAlphabet(input.UpToNul().substr(0, CollatedList::kMaxPropertyLength));
        t.SetSortkey(input.UpToNul().substr(0, CollatedList::kMaxPropertyLength));
        t.SetSkipchars(input.UpToNul().substr(0, CollatedList::kMaxPropertyLength));
    }
    if (flags & 4) ApplyDesignedProperties(t);
    if (flags & 8) t.SetLevel(input.Byte() % 5);
    if (flags & 16) t.SetReverse(true);
    if (flags & 32) t.SetDecreasing(true);
    if (flags & 64) {
        t.SetPosBeg(input.Byte() % 8);
        t.SetPosEnd(input.Byte() % 8);
    }
    if (flags & 128) {
        t.SetStrBeg(input.UpToNul().substr(0, 4));
        t.SetStrEnd(input.UpToNul().substr(0, 4));
    }

    std::vector<std::string> texts;
    while (!input.Rest().empty() && texts.size() < 200) texts.emplace_back(input.UpToNul());
    for (const std::string& a : texts) {
        FUZZ_CHECK(t.Compare(a, a) == 0);
        for (const std::string& b : texts) {
            FUZZ_CHECK(Sign(t.Compare(a, b)) == -Sign(t.Compare(b, a)));
            FUZZ_CHECK(t.AtOrAfter(a, b) == (t.Decreasing() ? t.Compare(a, b) <= 0 : t.Compare(a, b) >= 0));
        }
    }
    if (texts.size() <= 40) {
        for (const std::string& a : texts)
            for (const std::string& b : texts)
                for (const std::string& c : texts)
                    if (t.Compare(a, b) <= 0 && t.Compare(b, c) <= 0) FUZZ_CHECK(t.Compare(a, c) <= 0);
    }
    for (const std::string& x : texts) t.Add(x);
    FUZZ_CHECK(t.Count() == static_cast<int32_t>(texts.size()));
    // Each text stands at or after the one before it, in the list's own
    // direction.
    for (int32_t i = 0; i + 1 < t.Count(); ++i) FUZZ_CHECK(t.AtOrAfter(t.View(i + 1), t.View(i)));
    return 0;
}
