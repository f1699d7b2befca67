#include "dictionary/DictionaryDiff.h"

#include <unordered_map>

#include "dictionary/Merge.h"

namespace vadrel {

namespace {

using Counts = std::unordered_map<std::string, int32_t>;

Counts CountEntries(const CollatedList& list) {
    Counts counts;
    counts.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) ++counts[list.Get(i)];
    return counts;
}

}  // namespace

DictionaryDiff DiffDictionaries(MainState& oldDict, const MainState& newDict) {
    DictionaryDiff d;
    Counts have = CountEntries(oldDict.entries);
    for (int32_t i = 0; i < newDict.entries.Count(); ++i) {
        std::string e = newDict.entries.Get(i);
        const auto it = have.find(e);
        if (it != have.end() && it->second > 0)
            --it->second;
        else
            d.lines.push_back(std::move(e));
    }

    oldDict.UpdatePolicy = 1;
    for (const std::string& line : d.lines) MergeLine(oldDict, line, false);

    Counts want = CountEntries(newDict.entries);
    for (int32_t i = 0; i < oldDict.entries.Count(); ++i) {
        std::string e = oldDict.entries.Get(i);
        const auto it = want.find(e);
        if (it != want.end() && it->second > 0)
            --it->second;
        else
            d.leftOver.push_back(std::move(e));
    }
    for (int32_t i = 0; i < newDict.entries.Count(); ++i) {
        const std::string e = newDict.entries.Get(i);
        auto it = want.find(e);
        if (it->second > 0) {
            --it->second;
            d.notCarried.push_back(e);
        }
    }
    return d;
}

}  // namespace vadrel
