#include <cstdio>

#include "Commands.h"

namespace vadrel::tool {

int RunCompare(const Args&) {
    std::fputs("vadrel-tool compare: not available yet\n", stderr);
    return kUsage;
}

}  // namespace vadrel::tool
