#include <cstdio>

#include "Commands.h"

namespace vadrel::tool {

int RunLookup(const Args&) {
    std::fputs("vadrel-tool lookup: not available yet\n", stderr);
    return kUsage;
}

}  // namespace vadrel::tool
