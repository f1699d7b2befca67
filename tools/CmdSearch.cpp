#include <cstdio>

#include "Commands.h"

namespace vadrel::tool {

int RunSearch(const Args&) {
    std::fputs("vadrel-tool search: not available yet\n", stderr);
    return kUsage;
}

}  // namespace vadrel::tool
