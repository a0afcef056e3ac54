#include "engine/render/PixelLevel.h"

#if LL_PIXEL_HAVE_V3
#include <cpuid.h>
#endif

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
    // The parts of x86-64-v3 the compiler may use in the wider copy. F16C, MOVBE and LZCNT are
    // read from CPUID itself: clang 14's __builtin_cpu_supports does not know their names.
    __builtin_cpu_init();
    unsigned a = 0, b = 0, c = 0, d = 0;
    const bool f16cMovbe = __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) && (c & bit_MOVBE);
    const bool lzcnt = __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & bit_LZCNT);
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && f16cMovbe && lzcnt;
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
