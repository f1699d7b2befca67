// vadrel-tool lookup: the rows the window would show at a word.

#include <cstdio>
#include <memory>

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/Entries.h"
#include "dictionary/Suggest.h"
#include "storage/LookupCache.h"
#include "storage/Paths.h"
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
        // A dictionary looked up before is searched where it lies when the
        // lookup cache says its records or lines are the loaded entries;
        // otherwise it is loaded, and the cache learns that for next time.
        // Only classic files are searched in place.
        const std::string& path = p.positional[0];
        if (!IsDictionaryName(path)) throw UsageError{NotADictionaryName(path)};
        const std::string ext = LowerExt(path);
        MainState s;
        LookupCache cache(path, s.entries);
        const std::unique_ptr<InPlaceDictionary> inPlace =
            ext == ".wb" || ext == ".wbt" ? cache.OpenInPlace() : nullptr;
        std::unique_ptr<LoadedEntries> loaded;
        if (inPlace) {
            TellTrailingBytes(path, inPlace->TrailingBytes());
        } else {
            LoadDictionary(s, path);
            cache.Remember(s);
            loaded = std::make_unique<LoadedEntries>(s.entries);
        }
        const EntrySequence& entries = inPlace ? static_cast<const EntrySequence&>(*inPlace) : *loaded;
        const int32_t lastIndex = entries.Count() - 1;
        const int32_t rowCount = s.RowCount;
        // A wide dictionary's field may hold lines: shown as the .wdt form
        // writes them, one row a line; its rows show the whole of each field.
        auto shown = [&](std::string_view text) {
            const std::string one = s.IsWide() ? EscapeWideField(text) : std::string(text);
            return raw ? one : ForTerminalFor(s, one);
        };
        auto record = [&](int32_t i) { return s.IsWide() ? GetRecord(s, i) : GetRecord(entries, i); };
        const auto answer = [&](const std::string& key) {
            std::printf("position %d\n", FindPosition(entries, lastIndex, key));
            const int32_t top = TopIndexForWord(entries, lastIndex, rowCount, key);
            std::printf("top %d\n", top);
            const int32_t match = MatchingIndex(entries, lastIndex, rowCount, key);
            std::printf("match %d", match);
            if (match > lastIndex || !BeginsWithAsCollated(entries.Collation(), entries.View(match), key)) {
                WriteOut(" (no entry for ");
                WriteOut(shown(key.substr(0, key.find('\t'))));
                WriteOut(")");
            }
            WriteOut("\n");
            for (int r = 1; r <= 10; ++r) {
                const EntryRecord rec = record(top + r - 1);
                std::printf(match <= lastIndex && top + r - 1 == match ? "%d*\t" : "%d\t", r);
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
