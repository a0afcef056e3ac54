#include "engine/render/PixelLevel.h"

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
PixelLevel Detect() {
    const char* forced = std::getenv("LL_PIXEL_LEVEL");
    if (forced && std::strcmp(forced, "base") == 0)
        return PixelLevel::Base;
    return PixelLevelAvailable(PixelLevel::V3) ? PixelLevel::V3 : PixelLevel::Base;
}

PixelLevel& Active() {
    static PixelLevel level = Detect();
    return level;
}
}  // namespace

const char* PixelLevelName(PixelLevel level) {
    return level == PixelLevel::V3 ? "x86-64-v3" : "base";
}

bool PixelLevelAvailable(PixelLevel level) {
    if (level == PixelLevel::Base)
        return true;
#if LL_PIXEL_HAVE_V3
    // The parts of x86-64-v3 the compiler may use in the wider copy.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("f16c") && __builtin_cpu_supports("lzcnt") &&
           __builtin_cpu_supports("movbe");
#else
    return false;
#endif
}

PixelLevel ActivePixelLevel() {
    return Active();
}

bool UsePixelLevel(PixelLevel level) {
    if (!PixelLevelAvailable(level))
        return false;
    Active() = level;
    return true;
}

}  // namespace engine
