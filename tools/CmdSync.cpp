#include <cstdio>

#include "Commands.h"

namespace vadrel::tool {

int RunSync(const Args&) {
    std::fputs("vadrel-tool sync: not available yet\n", stderr);
    return kUsage;
}

}  // namespace vadrel::tool
