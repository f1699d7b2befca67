#include <cstdio>

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/Entries.h"

namespace vadrel::tool {

namespace {

const char* const kUsageText =
    "vadrel-tool lookup DICT KEY\n"
    "Opens the dictionary DICT (.wb or .wbt), moves the view to KEY as the\n"
    "search box does and prints the key's position, the first row's index\n"
    "and the ten rows (row TAB source TAB destination).";

}  // namespace

int RunLookup(const Args& args) {
    return RunGuarded("lookup", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {});
        RequireOperands(p, 2, 2);
        MainState s;
        LoadDictionary(s, p.positional[0]);
        const std::string& key = p.positional[1];
        std::printf("position %d\n", FindPosition(s, key));
        GoToWord(s, key);
        std::printf("top %d\n", s.TopIndex);
        for (int r = 1; r <= 10; ++r) {
            const EntryRecord rec = GetRecord(s, s.TopIndex + r - 1);
            std::printf("%d\t", r);
            WriteOut(rec.Source);
            WriteOut("\t");
            WriteOut(rec.Destination);
            WriteOut("\n");
        }
        return kOk;
    });
}

}  // namespace vadrel::tool
