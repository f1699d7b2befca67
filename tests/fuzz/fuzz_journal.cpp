// Change-log entries of any bytes: parsing keeps the fields, undo always
// ends and leaves the list whole, and a flush appends exactly one batch.
#include <cstdio>
#include <string>

#include "FuzzUtil.h"
#include "dictionary/ChangeLog.h"
#include "storage/Journal.h"
#include "dictionary/Editing.h"
#include "storage/FileIo.h"

using namespace vadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string dict = fuzz::ScratchPath("j.wb");
    fuzz::Input input(data, size);
    const int entries = input.Byte() % 40;
    MainState s;
    for (int i = 0; i < entries; ++i) s.entries.Insert(i, "w" + std::to_string(i) + "\td");
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;

    std::string journal;
    while (!input.Rest().empty()) {
        const std::string entry(input.UpToNul());
        const UndoEntry e = ParseUndoEntry(entry);
        const auto tab = entry.find('\t');
        FUZZ_CHECK(e.kind == entry.substr(0, tab));
        if (tab == std::string::npos) FUZZ_CHECK(e.index == -1 && e.rest.empty());
        FUZZ_CHECK(entry.ends_with(e.rest));
        if (entry.empty()) continue;
        s.UndoLog.push_back(entry);
        // A move only the journal takes is written as the D or I it is.
        std::string line = entry;
        if (IsJournalOnly(line)) line[0] = line[0] == kJournalOnlyDelete ? 'D' : 'I';
        journal += line + "\r\n";
    }

    s.CurrentFile = dict;
    const std::string usr = JournalPath(dict);
    std::remove(usr.c_str());
    FlushJournal(s);
    if (!s.UndoLog.empty()) {
        std::string written;
        FUZZ_CHECK(ReadWholeFile(usr, written));
        FUZZ_CHECK(written == journal + "\r\n");
    }
    std::remove(usr.c_str());

    // Every undo takes an entry or moves the view once, so twice the log's
    // length (plus the pairs) is always enough.
    const std::size_t bound = 3 * s.UndoLog.size() + 2;
    std::size_t calls = 0;
    while (Undo(s)) {
        FUZZ_CHECK(++calls <= bound);
        FUZZ_CHECK(s.LastIndex == s.entries.Count() - 1);
        FUZZ_CHECK(s.TopIndex >= 0);
    }
    FUZZ_CHECK(s.UndoLog.empty());
    return 0;
}
