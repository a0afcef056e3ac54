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

#define LL_PIXEL_LEVEL v3
#define LL_PIXEL_VARIANT 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("arch=x86-64-v3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v3")
#endif

#include "engine/render/TriangleFill.cpp"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
