// vadrel-tool sort: the lines of standard input sorted by the collation.

#include <cstdio>
#include <string>

#include "Commands.h"
#include "ToolCommon.h"
#include "collation/Profiles.h"
#include "storage/IoError.h"

namespace vadrel::tool {

namespace {

// Cuts standard input into lines and adds each to the entry list of a fresh MainState, which keeps
// them in the order of the installed collation profile, then prints the list by index. The profile
// is installed before the first line is added. Printing starts only when the whole input was read
// without an error.
const char* const kUsageText = MsgText(
    "vadrel-tool sort [--profile N]\n"
    "Reads lines from standard input, adds them one by one to a sorted list\n"
    "and prints the list. Bytes are kept as they are; only the line ends\n"
    "(LF, or CR LF) are removed.\n"
    "  --profile N  collation profile 1 (default) or 2");

}  // namespace

int RunSort(const Args& args) {
    return RunGuarded("sort", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--profile"});
        RequireOperands(p, 0, 0);
        const int profile = p.Has("--profile") ? ParseProfile(p.Value("--profile")) : 1;
        MainState s;
        InstallProfile(s.entries, Profile(profile));

        // Outlives a block, since a line may begin in one fread and end in a later one.
        std::string pending;
        char buf[1 << 16];
        // A line ends at LF; a CR right before that LF belongs to the line
        // end, any other byte to the text.
        auto addLine = [&](std::string& line, bool endedByLf) {
            if (endedByLf && !line.empty() && line.back() == '\r') line.pop_back();
            s.entries.Add(line);
        };
        for (;;) {
            const std::size_t n = std::fread(buf, 1, sizeof buf, stdin);
            for (std::size_t i = 0; i < n; ++i) {
                if (buf[i] == '\n') {
                    addLine(pending, true);
                    pending.clear();
                } else {
                    pending += buf[i];
                }
            }
            // fread returns a short count only at the end of input or on an error; ferror below
            // tells the two apart.
            if (n < sizeof buf) break;
        }
        if (std::ferror(stdin)) throw IoError(Msg("standard input"), Msg("read error"));
        // A last line without LF still counts, while input that ends in LF adds no extra empty
        // entry.
        if (!pending.empty()) addLine(pending, false);

        const int32_t c = s.entries.Count();
        for (int32_t i = 0; i < c; ++i) {
            WriteOut(s.entries.View(i));
            WriteOut("\n");
        }
        return kOk;
    });
}

}  // namespace vadrel::tool
