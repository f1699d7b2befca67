// Computing and checking the update file between two dictionaries.

#include "exchange/DictionaryDiff.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "storage/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "storage/FileIo.h"
#include "merge/Merge.h"

namespace vadrel {

namespace {

using Counts = std::unordered_map<std::string, int32_t>;

Counts CountEntries(const CollatedList& list) {
    Counts counts;
    counts.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) ++counts[list.Get(i)];
    return counts;
}

std::string_view SourceOf(std::string_view entry) { return entry.substr(0, entry.find('\t')); }

// The source that the merge gives a line: trimmed and cut as it reads it.
std::string MergedSource(std::string_view line) {
    std::string source, destination;
    ParseTextLine(line, source, destination);
    return source;
}

// The entries of a list whose source is one of sources, by source, in the
// list's order.
using BySource = std::map<std::string, std::vector<std::string>, std::less<>>;

BySource EntriesOf(const CollatedList& list, const BySource& sources) {
    BySource out;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string_view e = list.View(i);
        const auto it = sources.find(SourceOf(e));
        if (it != sources.end()) out[it->first].emplace_back(e);
    }
    return out;
}

// The entries of a that b lacks, as many times as a holds them more often.
std::vector<std::string> Missing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::unordered_map<std::string, int32_t> have;
    for (const std::string& e : b) ++have[e];
    std::vector<std::string> out;
    for (const std::string& e : a) {
        auto it = have.find(e);
        if (it != have.end() && it->second > 0)
            --it->second;
        else
            out.push_back(e);
    }
    return out;
}

}  // namespace

DictionaryDiff DiffDictionaries(MainState& oldDict, const MainState& newDict, bool appendOnly) {
    DictionaryDiff d;
    Counts have = CountEntries(oldDict.entries);
    for (int32_t i = 0; i < newDict.entries.Count(); ++i) {
        std::string e = newDict.entries.Get(i);
        const auto it = have.find(e);
        if (it != have.end() && it->second > 0) {
            --it->second;
        } else if (std::string why = ControlByteProblem(e); !why.empty()) {
            d.refused.emplace_back(std::move(e), std::move(why));
        } else {
            d.lines.push_back(std::move(e));
        }
    }

    // A line changes only entries of its own source: the words the lines
    // touch, with OLD's and NEW's entries of them.
    BySource lineSources;
    for (const std::string& line : d.lines) lineSources[MergedSource(line)].push_back(line);
    const BySource oldOfWord = EntriesOf(oldDict.entries, lineSources);
    const BySource newOfWord = EntriesOf(newDict.entries, lineSources);

    // The check reads the update as a merge of its file does: lines end at
    // CR LF, CR or LF, and byte 26 ends the file.
    std::string update;
    for (const std::string& line : d.lines) update += line + "\r\n";
    oldDict.UpdatePolicy = 1;
    {
        std::string_view bytes = update;
        bytes = bytes.substr(0, bytes.find('\x1A'));
        LineReader::EachLine(bytes, [&](std::string_view line) { MergeLine(oldDict, line, false); });
    }

    // An entry of a touched word that OLD and NEW both hold and the merge
    // took away was overwritten.
    const BySource mergedOfWord = EntriesOf(oldDict.entries, lineSources);
    std::unordered_set<std::string> leftOutWords;
    static const std::vector<std::string> kNone;
    const auto of = [](const BySource& m, const std::string& word) -> const std::vector<std::string>& {
        const auto it = m.find(word);
        return it == m.end() ? kNone : it->second;
    };
    for (const auto& [word, lines] : lineSources) {
        const std::vector<std::string>& before = of(oldOfWord, word);
        // OLD's entries that NEW kept: before less what NEW lacks of them.
        std::vector<std::string> kept = Missing(before, Missing(before, of(newOfWord, word)));
        const std::vector<std::string> lost = Missing(kept, of(mergedOfWord, word));
        if (lost.empty()) continue;
        if (appendOnly) {
            leftOutWords.insert(word);
        } else {
            for (const std::string& e : lost) d.overwritten.push_back({e, lines});
        }
    }
    if (!leftOutWords.empty()) {
        std::vector<std::string> sent;
        for (std::string& line : d.lines)
            (leftOutWords.count(MergedSource(line)) ? d.leftOut : sent).push_back(std::move(line));
        d.lines = std::move(sent);
    }
    for (const std::string& line : d.lines) {
        d.update += line;
        d.update += "\r\n";
    }

    // What the update leaves: the merge, and for the words left out what
    // OLD has of them.
    Counts want = CountEntries(newDict.entries);
    const auto result = [&](auto&& each) {
        for (int32_t i = 0; i < oldDict.entries.Count(); ++i) {
            std::string e = oldDict.entries.Get(i);
            if (leftOutWords.empty() || !leftOutWords.count(std::string(SourceOf(e)))) each(std::move(e));
        }
        for (const std::string& word : leftOutWords)
            for (const std::string& e : of(oldOfWord, word)) each(std::string(e));
    };
    result([&](std::string e) {
        const auto it = want.find(e);
        if (it != want.end() && it->second > 0)
            --it->second;
        else
            d.leftOver.push_back(std::move(e));
    });
    for (int32_t i = 0; i < newDict.entries.Count(); ++i) {
        const std::string e = newDict.entries.Get(i);
        auto it = want.find(e);
        if (it->second > 0) {
            --it->second;
            if (!leftOutWords.count(std::string(SourceOf(e)))) d.notCarried.push_back(e);
        }
    }
    return d;
}

}  // namespace vadrel
