#pragma once

// The instruction-set level the off-screen pixel code runs at. The program is built for the
// base x86-64 level and runs everywhere; the pixel paths (the blend, the quad drawer, the
// triangle filler, the clear) are compiled a second time for x86-64-v3 (AVX2, FMA, BMI2), and
// the level is chosen once, from the CPU, when first asked. Pictures are the same at every
// level: the copies are the same source, only the instructions differ.
//
// LL_PIXEL_LEVEL=base in the environment keeps the base level on any CPU (to compare, or to rule
// the wider code out when a picture looks wrong).

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LL_PIXEL_HAVE_V3 1
#else
#define LL_PIXEL_HAVE_V3 0
#endif

namespace engine {

enum class PixelLevel { Base, V3 };

const char* PixelLevelName(PixelLevel level);
// Whether this program carries the level and this CPU can run it.
bool PixelLevelAvailable(PixelLevel level);
// The level in use: the best available one unless the environment or UsePixelLevel says other.
PixelLevel ActivePixelLevel();
// Switches the level (tests run the pixel code at each); false, and nothing changed, when the
// level is not available.
bool UsePixelLevel(PixelLevel level);

}  // namespace engine
