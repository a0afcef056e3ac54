// The TriangleFill code again, compiled for x86-64-v3 (PixelLevel.h). Everything it includes
// besides the pixel kernels is included first, at the base level, so that no inline function of a
// shared header is compiled here for the wider level; then the kernels and the drawer are
// compiled under the wider target, in the namespace pixel::v3.
#include "engine/render/PixelLevel.h"

#if LL_PIXEL_HAVE_V3
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/math/Vector.h"
#include "engine/render/PixelLevel.h"
#include "engine/render/TriangleFill.h"

// The kernels must sit between the two markers, whatever the include order says.
// clang-format off
#include "engine/render/PixelV3Begin.inc"
#include "engine/render/TriangleFill.cpp"
#include "engine/render/PixelV3End.inc"
// clang-format on
#endif
