#include "app/Demo.h"

#include <cstdio>

namespace app {

int RunDemo(const DemoOptions& options) {
    std::printf("{\"runners\":%d,\"frames\":%d}\n", options.runners, options.frames);
    return 0;
}

}  // namespace app
