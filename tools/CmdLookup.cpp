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
    "Opens the dictionary DICT (.wb, .wbt or a wide .wdt), moves the view to\n"
    "KEY as the search box does and prints the key's position, the first row's\n"
    "index, the index of the entry the window marks (the first that sorts at\n"
    "or after KEY; followed by \"(no entry for KEY)\" when it does not begin\n"
    "with KEY) and the ten rows (row TAB source TAB destination; the marked\n"
    "row's number followed by \"*\"). KEY is taken, and the rows are printed,\n"
    "in the terminal's encoding. With KEY \"-\" the keys are read from\n"
    "standard input, one a line, and each is answered in turn as a single KEY\n"
    "is, from one load of the dictionary.\n"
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
        const auto answer = [&](const std::string& key) {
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
        };
        const std::string& operand = p.positional[1];
        if (operand != "-") {
            answer(raw ? operand : FromTerminalFor(s, operand));
            return kOk;
        }
        std::string line;
        // Each answer goes out whole before the next key is read, so that a
        // program on the other end of a pipe may ask one word at a time.
        while (ReadInputLine(stdin, line)) {
            answer(raw ? line : FromTerminalFor(s, line));
            std::fflush(stdout);
        }
        return kOk;
    });
}

}  // namespace vadrel::tool
