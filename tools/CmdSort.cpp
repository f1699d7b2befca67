#include <cstdio>

#include "Commands.h"

namespace vadrel::tool {

int RunSort(const Args&) {
    std::fputs("vadrel-tool sort: not available yet\n", stderr);
    return kUsage;
}

}  // namespace vadrel::tool
