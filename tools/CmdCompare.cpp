// vadrel-tool compare: two texts compared by the collation.

#include <cstdio>

#include "Commands.h"
#include "ToolCommon.h"
#include "collation/Profiles.h"

namespace vadrel::tool {

namespace {

// Runs one comparison without loading a dictionary: the options set up the collation of an empty
// MainState, whose entries then compare the two operands as given.
const char* const kUsageText = MsgText(
    "vadrel-tool compare [--profile N] [--level L] A B\n"
    "Prints the collation result of A against B: negative when A sorts first,\n"
    "0 when they are equal, positive when A sorts after B.\n"
    "  --profile N  collation profile 1 (default) or 2\n"
    "  --level L    1: letters only, 2: letters and accents, other: all levels");

}  // namespace

int RunCompare(const Args& args) {
    return RunGuarded("compare", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--profile", "--level"});
        RequireOperands(p, 2, 2);
        const int profile = p.Has("--profile") ? ParseProfile(p.Value("--profile")) : 1;
        MainState s;
        InstallProfile(s.entries, Profile(profile));
        // Without --level the entries keep the level they already have; "x" or 99999999999 ends as
        // a usage error, status 2.
        if (p.Has("--level")) s.entries.SetLevel(ParseInt(p.Value("--level"), "--level"));
        // The order goes to standard output, not the exit status: "z" against "t" prints 10, or -2
        // under profile 2, and both runs exit with 0.
        std::printf("%d\n", s.entries.Compare(p.positional[0], p.positional[1]));
        return kOk;
    });
}

}  // namespace vadrel::tool
