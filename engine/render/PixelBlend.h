#pragma once

#include <algorithm>
#include <cstdint>

// The off-screen drawers' one blend (the triangle filler and the quad drawer): a source over a
// target, both 0xAARRGGBB words with straight alpha, each colour (s * a + d * (255 - a) + 127) /
// 255 and the alpha a + (d_a * (255 - a) + 127) / 255, the divisions rounded down. With alpha 255
// and 0 the sums give the source and the target exactly, so no pixel needs a branch.
//
// The pixel code is compiled once for every instruction-set level the program carries (see
// PixelLevel.h); each copy's functions live in a namespace of that level, so that the copies
// never stand in for one another at link time.
#ifndef LL_PIXEL_LEVEL
#define LL_PIXEL_LEVEL base
#endif

namespace engine::pixel {
namespace LL_PIXEL_LEVEL {

// x / 255 for 0 <= x < 65535, without a division, in 16-bit words so that the loops below run
// eight channels at a time.
inline std::uint16_t Div255(std::uint16_t x) {
    return static_cast<std::uint16_t>((x + 1 + (x >> 8)) >> 8);
}

inline std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source pixels over target pixels, a byte at a time, so that the compiler blends sixteen bytes
// per step in 16-bit lanes: `src` holds the source words with their alpha byte 255 (0xFFRRGGBB),
// `alpha` each pixel's alpha in all four bytes. Every byte becomes (s * a + d * (255 - a) + 127)
// / 255, the blend above for the colours and, its source byte being 255, for the alpha.
inline void BlendBytes(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src,
                       const std::uint32_t* __restrict alpha, int n) {
    auto* d = reinterpret_cast<std::uint8_t*>(dst);
    const auto* s = reinterpret_cast<const std::uint8_t*>(src);
    const auto* a = reinterpret_cast<const std::uint8_t*>(alpha);
    for (int i = 0; i < 4 * n; ++i) {
        const auto x = static_cast<std::uint16_t>(s[i] * a[i] + d[i] * (255 - a[i]) + 127);
        d[i] = static_cast<std::uint8_t>((x + 1 + (x >> 8)) >> 8);
    }
}

// Source words (0xAARRGGBB) over a run of target words, through BlendBytes 64 at a time.
inline void BlendRun(std::uint32_t* dst, const std::uint32_t* src, int n) {
    constexpr int CHUNK = 64;
    std::uint32_t opaque[CHUNK];
    std::uint32_t alpha[CHUNK];
    for (int x = 0; x < n; x += CHUNK) {
        const int m = std::min(CHUNK, n - x);
        for (int i = 0; i < m; ++i) {
            opaque[i] = src[x + i] | 0xFF000000u;
            alpha[i] = (src[x + i] >> 24) * 0x01010101u;
        }
        BlendBytes(dst + x, opaque, alpha, m);
    }
}

// One colour over a run of target words.
inline void BlendConstant(std::uint32_t* dst, int n, std::uint32_t color) {
    const auto a = static_cast<std::uint16_t>(color >> 24);
    if (a == 0)
        return;
    if (a == 255) {
        std::fill(dst, dst + n, color);
        return;
    }
    const auto inv = static_cast<std::uint16_t>(255 - a);
    const auto ra = static_cast<std::uint16_t>(((color >> 16) & 0xFFu) * a + 127);
    const auto ga = static_cast<std::uint16_t>(((color >> 8) & 0xFFu) * a + 127);
    const auto ba = static_cast<std::uint16_t>((color & 0xFFu) * a + 127);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t d = dst[i];
        const std::uint32_t r = Div255(
            static_cast<std::uint16_t>(ra + static_cast<std::uint16_t>((d >> 16) & 0xFFu) * inv));
        const std::uint32_t g = Div255(
            static_cast<std::uint16_t>(ga + static_cast<std::uint16_t>((d >> 8) & 0xFFu) * inv));
        const std::uint32_t b =
            Div255(static_cast<std::uint16_t>(ba + static_cast<std::uint16_t>(d & 0xFFu) * inv));
        const std::uint32_t oa =
            a + Div255(static_cast<std::uint16_t>(static_cast<std::uint16_t>(d >> 24) * inv + 127));
        dst[i] = Pack(r, g, b, oa);
    }
}

}  // namespace LL_PIXEL_LEVEL
using namespace LL_PIXEL_LEVEL;
}  // namespace engine::pixel
