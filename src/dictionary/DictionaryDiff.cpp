/*
 * Finds the entries one dictionary must gain to become another, then tests the answer by merging
 * it into the old one in place. Entries are compared as whole texts with counts, so duplicates
 * pair off one for one. The two passes after the merge share one count of the new list, so their
 * order matters.
 */
#include "dictionary/DictionaryDiff.h"

#include <unordered_map>

#include "dictionary/Entries.h"
#include "dictionary/FileIo.h"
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
        if (it != have.end() && it->second > 0) {
            // Uses up one copy: with one in the old list and two in the new, the second is treated
            // as lacking.
            --it->second;
        } else if (std::string why = ControlByteProblem(e); !why.empty()) {
            d.refused.emplace_back(std::move(e), std::move(why));
        } else {
            d.update += e;
            d.update += "\r\n";
            d.lines.push_back(std::move(e));
        }
    }

    // The check reads the update as a merge of its file does: lines end at
    // CR LF, CR or LF, and byte 26 ends the file.
    oldDict.UpdatePolicy = 1;
    std::string_view bytes = d.update;
    bytes = bytes.substr(0, bytes.find('\x1A'));
    LineReader::EachLine(bytes, [&](std::string_view line) { MergeLine(oldDict, line, false); });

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
        // The lookup cannot miss, since want was counted from this same list and nothing is erased
        // from it. A count still above zero is a copy the merged list did not match.
        if (it->second > 0) {
            --it->second;
            d.notCarried.push_back(e);
        }
    }
    return d;
}

}  // namespace vadrel
