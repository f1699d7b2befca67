#include <cstdio>

#include "Commands.h"

namespace vadrel::tool {

int RunMerge(const Args&) {
    std::fputs("vadrel-tool merge: not available yet\n", stderr);
    return kUsage;
}

}  // namespace vadrel::tool
