// vadrel-tool lookup: the rows the window would show at a word.

#include <cstdio>

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/Entries.h"
#include "dictionary/Suggest.h"
#include "storage/WideFiles.h"

namespace vadrel::tool {

namespace {

const char* const kUsageText = MsgText(
    "vadrel-tool lookup DICT KEY [--raw]\n"
    "Opens the dictionary DICT (.wb, .wbt or a wide .wdt), moves the view to KEY as the\n"
    "search box does and prints the key's position, the first row's index,\n"
    "the index of the entry the window marks (the first that sorts at or after\n"
    "KEY; followed by \"(no entry for KEY)\" when it does not begin with KEY)\n"
    "and the ten rows (row TAB source TAB destination; the marked row's\n"
    "number followed by \"*\"). KEY is taken, and the rows are printed, in the\n"
    "terminal's encoding.\n"
    "  --raw    KEY and the rows byte for byte in the dictionary's code page\n"
    "           (Windows-1252; UTF-8 for a wide dictionary), for scripts");

}  // namespace

int RunLookup(const Args& args) {
    return RunGuarded("lookup", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {}, {"--raw"});
        RequireOperands(p, 2, 2);
        const bool raw = p.Has("--raw");
        MainState s;
        LoadDictionary(s, p.positional[0]);
        // A wide dictionary's field may hold lines: shown as the .wdt form
        // writes them, one row a line.
        auto shown = [&](std::string_view text) {
            const std::string one = s.IsWide() ? EscapeWideField(text) : std::string(text);
            return raw ? one : ForTerminalFor(s, one);
        };
        const std::string key = raw ? p.positional[1] : FromTerminalFor(s, p.positional[1]);
        std::printf("position %d\n", FindPosition(s, key));
        GoToWord(s, key);
        std::printf("top %d\n", s.TopIndex);
        const int32_t match = MatchingIndex(s, key);
        std::printf("match %d", match);
        if (match > s.LastIndex || !BeginsWithAsCollated(s.entries, s.entries.View(match), key)) {
            WriteOut(" (no entry for ");
            WriteOut(shown(key.substr(0, key.find('\t'))));
            WriteOut(")");
        }
        WriteOut("\n");
        for (int r = 1; r <= 10; ++r) {
            const EntryRecord rec = GetRecord(s, s.TopIndex + r - 1);
            std::printf(match <= s.LastIndex && s.TopIndex + r - 1 == match ? "%d*\t" : "%d\t", r);
            WriteOut(shown(rec.Source));
            WriteOut("\t");
            WriteOut(shown(rec.Destination));
            WriteOut("\n");
        }
        return kOk;
    });
}

}  // namespace vadrel::tool
