// Property test: a saved dictionary is the journal replayed over what was merged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "TestUtil.h"
#include "dictionary/ChangeLog.h"
#include "storage/Journal.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/Editing.h"
#include "dictionary/Entries.h"
#include "storage/IoError.h"
#include "exchange/JournalReplay.h"
#include "merge/Merge.h"

namespace vadrel {
namespace {

// Random sessions as the window runs them: edits, inserts, deletes, undos,
// merges of files (whole, cut short by byte 26, unreadable), saves, and
// closes whose save is declined followed by a reopen. After every step the
// counters agree with the list; after every save the saved file is exactly
// the first dictionary, plus the merged lines that were saved, with the
// journal's changes replayed over it entry by entry.
class JournalProperty : public ::testing::TestWithParam<unsigned> {
protected:
    using Bag = std::vector<std::string>;

    // The journal's changes applied by text to a plain list of entries: the
    // reference the saved dictionary is compared with.
    static void Replay(Bag& bag, const std::string& journalPath) {
        std::vector<JournalChange> changes;
        std::vector<JournalProblem> problems;
        if (!std::filesystem::exists(journalPath)) return;  // nothing saved has changed yet
        ReadJournal(journalPath, changes, problems);
        ASSERT_TRUE(problems.empty()) << problems.front().reason;
        for (const JournalChange& c : changes) {
            if (c.kind != JournalChange::kInsert) {
                const auto at = std::find(bag.begin(), bag.end(), c.oldText);
                ASSERT_NE(at, bag.end()) << "the journal changes an entry the dictionary never held: " << c.oldText;
                bag.erase(at);
            }
            if (c.kind != JournalChange::kDelete) bag.push_back(c.newText);
        }
    }

    static Bag Sorted(Bag bag) {
        std::sort(bag.begin(), bag.end());
        return bag;
    }

    static Bag Held(const MainState& s) {
        Bag bag;
        for (int32_t k = 0; k <= s.LastIndex; ++k) bag.emplace_back(s.entries.View(k));
        return bag;
    }

    static void CheckCounters(const MainState& s) {
        ASSERT_EQ(s.LastIndex, s.entries.Count() - 1);
        int32_t defined = 0;
        for (int32_t k = 0; k <= s.LastIndex; ++k) defined += DefinedWeight(s.entries.View(k));
        ASSERT_EQ(s.DefinedCount, defined);
    }

    static void Open(MainState& s, const std::string& path) {
        s.entries.Clear();
        s.UndoLog.clear();
        s.JournalPending.clear();
        s.DefinedCount = 0;
        ReadBinaryDictionary(s, path);
        s.LastIndex = s.entries.Count() - 1;
        s.TopIndex = 0;
        s.CurrentFile = path;
        s.Modified = false;
    }
};

TEST_P(JournalProperty, SavedDictionaryIsTheJournalReplayedOverWhatWasMerged) {
    std::mt19937 rng(GetParam());
    test::TempDir dir;
    int fresh = 0;
    // Words of a small alphabet, so that edits meet equal and undefined
    // entries; merged words are new ones (upper case and numbered), so that
    // a merge only adds and the reference knows what it did.
    const auto word = [&rng] {
        std::string w;
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < n; ++k) w += "abcde\xE4"[rng() % 6];
        return w;
    };
    const auto mergedLine = [&] { return "Z" + std::to_string(++fresh) + "\t" + word(); };

    // A binary dictionary: it gives back every entry these words make.
    const std::string path = dir.File("d.wb");
    MainState s;
    s.entries.BeginLoad();
    for (int k = 0; k < 60; ++k) s.entries.LoadText(word() + "\t" + (rng() % 4 == 0 ? "???" : word()));
    s.entries.EndLoad();
    s.LastIndex = s.entries.Count() - 1;
    ASSERT_TRUE(WriteBinaryDictionary(s, path));
    Open(s, path);
    const Bag first = Held(s);
    Bag savedMerges, unsavedMerges;

    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        if (s.LastIndex < 2) break;
        const int32_t i = static_cast<int32_t>(rng() % static_cast<unsigned>(s.LastIndex + 1));
        s.TopIndex = std::max(0, i - 4);
        switch (rng() % 12) {
            case 0:
            case 1: {
                EntryRecord r = GetRecord(s, i);
                (rng() % 2 == 0 ? r.Source : r.Destination) = rng() % 5 == 0 ? std::string() : word();
                SetRecord(s, i, r);
                SettleEntry(s, i);
                break;
            }
            case 2:
                DeleteEntry(s, i);
                break;
            case 3:
                InsertAfter(s, i);
                break;
            case 4:
            case 5:
                Undo(s);
                break;
            case 6: {  // a merged file, sometimes cut short by byte 26
                const std::string mergeFile = dir.File("merge.txt");
                std::string text;
                const int lines = 1 + static_cast<int>(rng() % 3);
                for (int k = 0; k < lines; ++k) {
                    const std::string line = mergedLine();
                    text += line + "\r\n";
                    unsavedMerges.push_back(line);
                }
                if (rng() % 2 == 0) text += "\x1A" + mergedLine() + "\r\n";
                test::WriteFile(mergeFile, text);
                ImportFile(s, mergeFile);
                s.MergeRefusals.clear();
                break;
            }
            case 7:  // a file that cannot be read: nothing merged, nothing lost
                EXPECT_THROW(ImportFile(s, dir.File("missing.txt")), IoError);
                break;
            case 8:
            case 9: {  // a save: the journal first, then the dictionary
                FlushJournal(s);
                ASSERT_TRUE(WriteBinaryDictionary(s, path));
                savedMerges.insert(savedMerges.end(), unsavedMerges.begin(), unsavedMerges.end());
                unsavedMerges.clear();
                Bag expected = first;
                expected.insert(expected.end(), savedMerges.begin(), savedMerges.end());
                Replay(expected, JournalPath(path));
                if (HasFatalFailure()) return;
                ASSERT_EQ(Sorted(expected), Sorted(Held(s)));
                break;
            }
            default:  // closed with the save declined, then opened again
                DiscardChanges(s);
                unsavedMerges.clear();
                Open(s, path);
                break;
        }
        CheckCounters(s);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, JournalProperty, ::testing::Range(1u, 21u));

}  // namespace
}  // namespace vadrel
