#include "dictionary/Merge.h"

#include "dictionary/ChangeLog.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "dictionary/FileIo.h"

namespace vadrel {

namespace {

// The source part of an entry text; empty when it has no TAB.
std::string_view SourceOf(std::string_view entry) {
    const auto tab = entry.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : entry.substr(0, tab);
}

void MergeFile(MainState& s, const std::string& path, bool definitionsOnly) {
    s.ReadCount = s.NewCount = s.CoveredCount = s.ChangedCount = 0;
    LineReader reader(path);
    std::string line;
    while (reader.Next(line)) {
        MergeLine(s, line, definitionsOnly);
        // Skipped lines while the count stands on a multiple of 100 (0
        // included) also let the window breathe.
        if (s.ReadCount % 100 == 0) {
            s.Counters();
            s.LetMessagesRun();
        }
    }
}

// What follows a completed file merge. The window clears its search box
// and disables "undo" once ImportFile has returned.
void FinishMerge(MainState& s, bool flushJournal) {
    s.TopIndex = 0;
    s.LastIndex = s.srt1.Count() - 1;
    if (flushJournal) FlushJournal(s);
    s.UndoLog.clear();
    s.Refresh();
    s.Message(MergeStatistics(s));
}

}  // namespace

void MergeLine(MainState& s, std::string_view line, bool definitionsOnly) {
    std::string source, destination;
    if (!ParseTextLine(line, source, destination)) return;
    std::string entry = source;
    entry += '\t';
    const std::string undefined = entry;  // the same source, no destination
    entry += destination;

    ++s.ReadCount;

    int32_t i = FindPosition(s, undefined);
    if (i > 0) --i;
    bool handled = false;
    for (;;) {
        const std::string_view e = s.srt1.View(i);
        if (e == entry) {
            handled = true;
            ++s.CoveredCount;
            break;
        }
        if (e == undefined) {
            s.srt1.Put(i, entry);
            ++s.NewCount;
            ++s.DefinedCount;
            handled = true;
            s.Modified = true;
            break;
        }
        const std::string_view eSource = SourceOf(e);
        if (eSource == source) {
            handled = true;
            if (s.UpdatePolicy == 1) {
                s.srt1.Put(i, entry);
                ++s.ChangedCount;
                s.Modified = true;
                break;
            }
            if (s.UpdatePolicy == 2) {
                std::string variant = source;
                variant += "!!!\t";
                variant += destination;
                s.srt1.Add(variant);
                ++s.ChangedCount;
                ++s.LastIndex;
                ++s.DefinedCount;
                s.Modified = true;
                break;
            }
            // Any other policy keeps the entry and looks on.
        }
        ++i;
        if (i > s.LastIndex || s.srt1.Compare(eSource, source) > 0) break;
    }

    if (!handled && !definitionsOnly) {
        s.srt1.Add(entry);
        ++s.NewCount;
        ++s.LastIndex;
        ++s.DefinedCount;
        s.Modified = true;
    }
}

std::string MergeStatistics(const MainState& s) {
    return "Statistika: \r\nloetud : " + std::to_string(s.ReadCount) + "\r\np\xE4ris uusi : " +
           std::to_string(s.NewCount) + "\r\nkattus : " + std::to_string(s.CoveredCount) + "\r\nmuutus : " +
           std::to_string(s.ChangedCount);
}

void ImportFile(MainState& s, const std::string& path) {
    MergeFile(s, path, false);
    FinishMerge(s, true);
}

void ImportDefinitionsFile(MainState& s, const std::string& path) {
    MergeFile(s, path, true);
    FinishMerge(s, false);
}

}  // namespace vadrel
