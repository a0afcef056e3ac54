#include "engine/render/QuadBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/Vector.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/PixelLevel.h"

namespace engine::pixel::LL_PIXEL_LEVEL {

namespace {

// Texel words times the tint, rounded.
void TintRun(std::uint32_t* words, int n, const std::uint8_t tint[4]) {
    const std::uint16_t mr = tint[0], mg = tint[1], mb = tint[2], ma = tint[3];
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = words[i];
        const std::uint32_t r = Div255(
            static_cast<std::uint16_t>(static_cast<std::uint16_t>((s >> 16) & 0xFFu) * mr + 127));
        const std::uint32_t g = Div255(
            static_cast<std::uint16_t>(static_cast<std::uint16_t>((s >> 8) & 0xFFu) * mg + 127));
        const std::uint32_t b =
            Div255(static_cast<std::uint16_t>(static_cast<std::uint16_t>(s & 0xFFu) * mb + 127));
        const std::uint32_t a =
            Div255(static_cast<std::uint16_t>(static_cast<std::uint16_t>(s >> 24) * ma + 127));
        words[i] = Pack(r, g, b, a);
    }
}

inline std::uint32_t Texel(const std::uint8_t* p) {
    return Pack(p[0], p[1], p[2], p[3]);
}

// One axis of a quad once placed: the destination span in pixels and the source span in texels.
struct Span {
    int dst = 0;
    int dstSize = 0;
    int src = 0;
    int srcSize = 0;
};

// A clip rectangle that cuts the span of a picture lying wholly on the target re-fits its source
// to the part left, in texels rounded to whole ones (not past the image's end).
bool RefitSpan(Span& s, int clip0, int clip1, int imageSize) {
    const int end = s.dst + s.dstSize;
    const int c0 = std::max(s.dst, clip0);
    const int c1 = std::min(end, clip1);
    if (c0 >= c1)
        return false;
    if (c0 == s.dst && c1 == end)
        return true;
    const double scale = static_cast<double>(s.dstSize) / static_cast<double>(s.srcSize);
    double x0 = s.src;
    double x1 = s.src + s.srcSize;
    if (s.dst < clip0)
        x0 += (clip0 - s.dst) / scale;
    if (end > clip1)
        x1 -= (end - clip1) / scale;
    const int start = static_cast<int>(std::floor(x0 + 0.5));
    const int size = std::min(static_cast<int>(std::floor(x1 - x0 + 0.5)), imageSize - start);
    if (size <= 0)
        return false;
    s = Span{c0, c1 - c0, start, size};
    return true;
}

// Texels per pixel along a span, 16.16.
inline std::int64_t Step(const Span& s) {
    return (static_cast<std::int64_t>(s.srcSize) << 16) / s.dstSize;
}

// Where pixel i of the span takes its texels: the texel (nearest), or the first of two texels
// and the weight of the second in 1/128ths (smooth); texels relative to the span's source start.
inline void Sample(const Span& s, std::int64_t step, bool linear, std::int64_t i, int& t0, int& t1,
                   int& f) {
    if (!linear) {
        t0 = t1 =
            static_cast<int>(std::min<std::int64_t>((step * i + step / 2) >> 16, s.srcSize - 1));
        f = 0;
        return;
    }
    const std::int64_t pos = step * i + (step + 1) / 2 - 0x8000;
    if (pos < 0) {
        t0 = 0;
        f = 0;
    } else {
        t0 = static_cast<int>(pos >> 16);
        f = static_cast<int>((pos & 0xFFFF) >> 9);
    }
    if (t0 >= s.srcSize - 1) {
        t0 = s.srcSize - 1;
        f = 0;
    }
    t1 = std::min(t0 + 1, s.srcSize - 1);
}

// Whether every texel a span pair reads is the same (and which).
bool OneColor(const Image& image, const Span& sx, const Span& sy, bool flipX, bool flipY,
              std::uint32_t& color) {
    int x0 = flipX ? image.width - (sx.src + sx.srcSize) : sx.src;
    int y0 = flipY ? image.height - (sy.src + sy.srcSize) : sy.src;
    const int x1 = std::min(x0 + sx.srcSize, image.width);
    const int y1 = std::min(y0 + sy.srcSize, image.height);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    if (x0 >= x1 || y0 >= y1)
        return false;
    const std::uint8_t* pixels = image.pixels.data();
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    const std::uint8_t* p = pixels + static_cast<std::size_t>(y0) * rowBytes + 4 * x0;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
        for (int x = x0; x < x1; ++x)
            if (std::memcmp(row + 4 * x, p, 4) != 0)
                return false;
    }
    color = Texel(p);
    return true;
}

}  // namespace

void DrawQuad(QuadBlitter::Scratch& scratch, const BlitTarget& target, const BlitQuad& quad) {
    const RectF& r = quad.destination;
    const Image* image = quad.image;
    // A picture narrower than a pixel shows nothing; a plain rectangle still fills one.
    const float least = image ? 1.0f : 0.0f;
    if (!(r.w >= least && r.h >= least && r.w > 0.0f && r.h > 0.0f) || target.width <= 0 ||
        target.height <= 0)
        return;
    Span sx{mathf::SaturatedInt(r.x), std::max(mathf::SaturatedInt(r.w), 1), 0, 0};
    Span sy{mathf::SaturatedInt(r.y), std::max(mathf::SaturatedInt(r.h), 1), 0, 0};
    if (image && image->empty())
        return;
    if (image) {
        RectI src = quad.source;
        if (src.w <= 0 || src.h <= 0)
            src = RectI{0, 0, image->width, image->height};
        const int x0 = std::max(src.x, 0);
        const int y0 = std::max(src.y, 0);
        const int x1 = std::min(src.x + src.w, image->width);
        const int y1 = std::min(src.y + src.h, image->height);
        if (x0 >= x1 || y0 >= y1)
            return;
        // Mirroring reads a mirrored image: its source rectangle is mirrored to match.
        sx.src = quad.flipX ? image->width - x1 : x0;
        sy.src = quad.flipY ? image->height - y1 : y0;
        sx.srcSize = x1 - x0;
        sy.srcSize = y1 - y0;
    }
    // What is seen: the target's edges (and the clip) cut the spans, which keep their sampling;
    // but a clip that cuts a picture lying wholly on the target re-fits its source first.
    int vx0 = std::max(sx.dst, 0);
    int vx1 = std::min(sx.dst + sx.dstSize, target.width);
    int vy0 = std::max(sy.dst, 0);
    int vy1 = std::min(sy.dst + sy.dstSize, target.height);
    if (target.clip) {
        const RectI& c = *target.clip;
        const bool onTarget = sx.dst >= 0 && sy.dst >= 0 && sx.dst + sx.dstSize <= target.width &&
                              sy.dst + sy.dstSize <= target.height;
        if (image && onTarget &&
            (!RefitSpan(sx, c.x, c.x + c.w, image->width) ||
             !RefitSpan(sy, c.y, c.y + c.h, image->height)))
            return;
        vx0 = std::max(vx0, c.x);
        vx1 = std::min(vx1, c.x + c.w);
        vy0 = std::max(vy0, c.y);
        vy1 = std::min(vy1, c.y + c.h);
    }
    if (vx0 >= vx1 || vy0 >= vy1)
        return;
    const int n = vx1 - vx0;
    if (!image) {
        const std::uint32_t color = Pack(quad.tint[0], quad.tint[1], quad.tint[2], quad.tint[3]);
        for (int y = vy0; y < vy1; ++y)
            BlendConstant(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + vx0, n,
                          color);
        return;
    }
    // Keep the texels inside the image even when a re-fitted source runs past it.
    auto column = [&](int t) {
        int m = std::clamp(sx.src + t, 0, image->width - 1);
        return quad.flipX ? image->width - 1 - m : m;
    };
    auto line = [&](int t) {
        int m = std::clamp(sy.src + t, 0, image->height - 1);
        return quad.flipY ? image->height - 1 - m : m;
    };
    const bool tinted =
        quad.tint[0] != 255 || quad.tint[1] != 255 || quad.tint[2] != 255 || quad.tint[3] != 255;
    const bool copy = quad.opaque && quad.tint[3] == 255;
    // A source of one colour scaled up (the middle of a panel) is a plain rectangle of it, with
    // either sampling.
    if (static_cast<std::int64_t>(sx.srcSize) * sy.srcSize * 4 <=
        static_cast<std::int64_t>(n) * (vy1 - vy0)) {
        std::uint32_t color = 0;
        if (OneColor(*image, sx, sy, quad.flipX, quad.flipY, color)) {
            if (tinted)
                TintRun(&color, 1, quad.tint);
            for (int y = vy0; y < vy1; ++y) {
                std::uint32_t* dst =
                    target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + vx0;
                if (copy)
                    std::fill(dst, dst + n, color);
                else
                    BlendConstant(dst, n, color);
            }
            return;
        }
    }
    const std::int64_t stepX = Step(sx);
    const std::int64_t stepY = Step(sy);
    // Along an axis drawn at its own size smooth sampling takes every texel whole: nearest.
    const bool smoothX = quad.linear && sx.srcSize != sx.dstSize;
    const bool smoothY = quad.linear && sy.srcSize != sy.dstSize;
    const bool smooth = smoothX || smoothY;
    scratch.columns.resize(static_cast<std::size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        int t0 = 0, t1 = 0, f = 0;
        Sample(sx, stepX, smoothX, vx0 - sx.dst + i, t0, t1, f);
        scratch.columns[static_cast<std::size_t>(i) * 3] = column(t0) * 4;
        scratch.columns[static_cast<std::size_t>(i) * 3 + 1] = column(t1) * 4;
        scratch.columns[static_cast<std::size_t>(i) * 3 + 2] = f;
    }
    // Texels one after another along the row (drawn at their own size, not mirrored).
    const bool contiguous = !quad.flipX && stepX == 0x10000;
    scratch.row.resize(static_cast<std::size_t>(n));
    const std::size_t rowBytes = static_cast<std::size_t>(image->width) * 4;
    const std::uint8_t* pixels = image->pixels.data();
    // Image lines weighed across (smooth scaling): per pixel the four channels in the target's
    // byte order (b, g, r, a), each first * (128 - fx) + second * fx. A line is worked out once
    // and serves every target row it is weighed into.
    const std::size_t channels = static_cast<std::size_t>(n) * 4;
    int lineKey[2] = {-1, -1};
    auto weighedLine = [&](int imageLine, int keep) -> const std::uint16_t* {
        for (int k = 0; k < 2; ++k)
            if (lineKey[k] == imageLine)
                return scratch.lines[k].data();
        // Replace the one the current row does not also use.
        const int k = lineKey[0] == keep ? 1 : 0;
        lineKey[k] = imageLine;
        std::vector<std::uint16_t>& h = scratch.lines[k];
        h.resize(channels);
        const std::uint8_t* src = pixels + static_cast<std::size_t>(imageLine) * rowBytes;
        for (int i = 0; i < n; ++i) {
            const std::int32_t* c = &scratch.columns[static_cast<std::size_t>(i) * 3];
            const std::uint8_t* p0 = src + c[0];
            const std::uint8_t* p1 = src + c[1];
            const int f = c[2];
            const int g = 128 - f;
            std::uint16_t* o = &h[static_cast<std::size_t>(i) * 4];
            o[0] = static_cast<std::uint16_t>(p0[2] * g + p1[2] * f);
            o[1] = static_cast<std::uint16_t>(p0[1] * g + p1[1] * f);
            o[2] = static_cast<std::uint16_t>(p0[0] * g + p1[0] * f);
            o[3] = static_cast<std::uint16_t>(p0[3] * g + p1[3] * f);
        }
        return h.data();
    };
    // Consecutive rows that sample the same lines with the same weight are the same row.
    int lastTop = -1, lastBottom = -1, lastWeight = -1;
    for (int y = vy0; y < vy1; ++y) {
        int t0 = 0, t1 = 0, fy = 0;
        Sample(sy, stepY, smoothY, y - sy.dst, t0, t1, fy);
        const int top = line(t0);
        const int bottom = line(t1);
        std::uint32_t* out = scratch.row.data();
        if (top != lastTop || bottom != lastBottom || fy != lastWeight) {
            lastTop = top;
            lastBottom = bottom;
            lastWeight = fy;
            if (!smooth) {
                const std::uint8_t* src = pixels + static_cast<std::size_t>(top) * rowBytes;
                if (contiguous) {
                    src += scratch.columns[0];
                    for (int i = 0; i < n; ++i)
                        out[i] = Texel(src + 4 * i);
                } else {
                    for (int i = 0; i < n; ++i)
                        out[i] = Texel(src + scratch.columns[static_cast<std::size_t>(i) * 3]);
                }
            } else {
                auto* bytes = reinterpret_cast<std::uint8_t*>(out);
                const std::uint16_t* h0 = weighedLine(top, bottom);
                if (fy == 0) {
                    for (std::size_t j = 0; j < channels; ++j)
                        bytes[j] = static_cast<std::uint8_t>(h0[j] >> 7);
                } else {
                    const std::uint16_t* h1 = weighedLine(bottom, top);
                    // Weighed lines stay below 2^15, so 16-bit products widen to 32 bits.
                    const auto* a = reinterpret_cast<const std::int16_t*>(h0);
                    const auto* b = reinterpret_cast<const std::int16_t*>(h1);
                    const auto w0 = static_cast<std::int16_t>(128 - fy);
                    const auto w1 = static_cast<std::int16_t>(fy);
                    for (std::size_t j = 0; j < channels; ++j)
                        bytes[j] =
                            static_cast<std::uint8_t>((static_cast<std::int32_t>(a[j]) * w0 +
                                                       static_cast<std::int32_t>(b[j]) * w1) >>
                                                      14);
                }
            }
            if (tinted)
                TintRun(out, n, quad.tint);
        }
        std::uint32_t* dst = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + vx0;
        if (copy)
            std::copy(out, out + n, dst);
        else
            BlendRun(dst, out, n);
    }
}

}  // namespace engine::pixel::LL_PIXEL_LEVEL

#ifndef LL_PIXEL_VARIANT
namespace engine {

void QuadBlitter::Draw(const BlitTarget& target, const BlitQuad& quad) {
#if LL_PIXEL_HAVE_V3
    if (ActivePixelLevel() == PixelLevel::V3) {
        pixel::v3::DrawQuad(scratch_, target, quad);
        return;
    }
#endif
    pixel::base::DrawQuad(scratch_, target, quad);
}

}  // namespace engine
#endif
