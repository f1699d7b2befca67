// vadrel-tool search: the hits of a search, stepped through as the search buttons do.

#include <cstdio>
#include <set>

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/Search.h"

namespace vadrel::tool {

namespace {

// Steps one search through a loaded dictionary, with MainState as the cursor: the options are
// stored in it, a hit is read back from TopIndex, and the next call starts from the state the last
// one left. Indexes are printed as they are found, until a search misses or stops on an index seen
// before. Finding nothing still ends with kOk.
const char* const kUsageText = MsgText(
    "vadrel-tool search DICT PATTERN (--source|--target) [--exact] [--from N]\n"
    "                   [--raw]\n"
    "Presses a search button again and again, as the window does, and prints\n"
    "the index of every entry it stops on, once each, in the order found;\n"
    "prints 'none' when the first search finds nothing.\n"
    "  --source    the source-language button (needs \"*\" or \"_\" in PATTERN)\n"
    "  --target    the target-language button\n"
    "  --exact     \"Exact words\" ticked: whole-word search\n"
    "  --from N    index of the entry in row 1 before the first search (0)\n"
    "  --raw       PATTERN byte for byte in the dictionary's code page\n"
    "              (Windows-1252), for scripts; without it, PATTERN is taken in\n"
    "              the terminal's encoding\n"
    "A PATTERN that begins with \"-\" goes after \"--\".");

}  // namespace

int RunSearch(const Args& args) {
    return RunGuarded("search", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--from"}, {"--source", "--target", "--exact", "--raw"});
        RequireOperands(p, 2, 2);
        const bool source = p.Has("--source"), target = p.Has("--target");
        // Being equal covers both bad cases, neither option given and both given.
        if (source == target) throw UsageError{Msg("give exactly one of --source and --target")};
        const int32_t from = p.Has("--from") ? ParseInt(p.Value("--from"), "--from") : 0;
        if (from < 0) throw UsageError{Msg("--from must not be negative")};

        MainState s;
        LoadDictionary(s, p.positional[0]);
        // Has to follow LoadDictionary, which sets TopIndex to 0; set earlier, --from would be
        // lost.
        s.TopIndex = from;
        s.ExactWords = p.Has("--exact");
        const std::string pattern = p.Has("--raw") ? p.positional[1] : FromTerminalFor(s, p.positional[1]);

        std::set<int32_t> seen;
        for (;;) {
            const bool hit = source ? SearchSource(s, pattern) : SearchTarget(s, pattern);
            if (!hit) {
                if (seen.empty()) std::fputs("none\n", stdout);
                break;
            }
            // Ends a search that comes round again and so never misses: hits 4, 9, 4 print 4 and 9
            // and stop at the second 4.
            if (!seen.insert(s.TopIndex).second) break;
            std::printf("%d\n", s.TopIndex);
        }
        return kOk;
    });
}

}  // namespace vadrel::tool
