#include <cstdio>
#include <cstring>

#include "Commands.h"

int main(int argc, char** argv) {
    using namespace vadrel::tool;
    if (argc < 2) {
        std::fputs("usage: vadrel-tool COMMAND [ARGS...]; see vadrel-tool --help\n", stderr);
        return kUsage;
    }
    const std::string cmd = argv[1];
    Args args(argv + 2, argv + argc);
    if (cmd == "compare") return RunCompare(args);
    if (cmd == "sort") return RunSort(args);
    if (cmd == "convert") return RunConvert(args);
    if (cmd == "lookup") return RunLookup(args);
    if (cmd == "search") return RunSearch(args);
    if (cmd == "merge") return RunMerge(args);
    if (cmd == "sync") return RunSync(args);
    std::fprintf(stderr, "vadrel-tool: unknown command '%s'\n", cmd.c_str());
    return kUsage;
}
