#include <cstdio>

#include "Commands.h"

namespace vadrel::tool {

int RunConvert(const Args&) {
    std::fputs("vadrel-tool convert: not available yet\n", stderr);
    return kUsage;
}

}  // namespace vadrel::tool
