#include "engine/render/TriangleFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/PixelLevel.h"

namespace engine::pixel::LL_PIXEL_LEVEL {

namespace {

inline int ToByte(float v) {
    return std::clamp(static_cast<int>(v + 0.5f), 0, 255);
}

struct RasterVertex {
    float x, y;
    float r, g, b, a;  // 0–255
    float u, v;        // texels
};

// std::round, std::floor and std::ceil without a library call (the baseline x86-64 target has no
// rounding instruction, and a triangle's set-up asks for a dozen of them): the same results.
inline float Round(float v) {
    if (!(std::fabs(v) < 4194304.0f))  // 2^22: from there on floats are whole (or NaN)
        return std::round(v);
    const float t = static_cast<float>(static_cast<int>(v));  // towards zero, exact
    const float f = v - t;                                    // exact
    return t + static_cast<float>(f >= 0.5f) - static_cast<float>(f <= -0.5f);
}
inline int FloorInt(float v) {
    if (!(std::fabs(v) < 536870912.0f))
        return mathf::SaturatedInt(std::floor(v));
    const int i = static_cast<int>(v);
    return i - static_cast<int>(static_cast<float>(i) > v);
}
inline int CeilInt(float v) {
    if (!(std::fabs(v) < 536870912.0f))
        return mathf::SaturatedInt(std::ceil(v));
    const int i = static_cast<int>(v);
    return i + static_cast<int>(static_cast<float>(i) < v);
}

RasterVertex MakeVertex(const Vertex& v, int tw, int th) {
    // Corners snap to a 1/16-pixel grid (see FillTriangles).
    return RasterVertex{Round(v.position.x * 16.0f) / 16.0f,
                        Round(v.position.y * 16.0f) / 16.0f,
                        std::clamp(v.color.r, 0.0f, 1.0f) * 255.0f,
                        std::clamp(v.color.g, 0.0f, 1.0f) * 255.0f,
                        std::clamp(v.color.b, 0.0f, 1.0f) * 255.0f,
                        std::clamp(v.color.a, 0.0f, 1.0f) * 255.0f,
                        v.uv.x * static_cast<float>(tw),
                        v.uv.y * static_cast<float>(th)};
}

// Every attribute is a plane over the triangle: value = ax * x + ay * y + a0.
struct Plane {
    float ax, ay, a0;
    float At(float px, float py) const { return ax * px + ay * py + a0; }
};

// Edge functions of the reference filler, positive inside (y grows downwards, so this is the
// clockwise side).
struct Edge {
    double dx, dy, c;
    bool tie;  // a left or top edge: owns the pixels exactly on it
};

Edge MakeEdge(const RasterVertex& p, const RasterVertex& q) {
    // w(x, y) = (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)
    Edge e{-(static_cast<double>(q.y) - p.y), static_cast<double>(q.x) - p.x, 0.0, false};
    e.c = -(e.dx * p.x + e.dy * p.y);
    e.tie = (q.y < p.y) || (q.y == p.y && q.x < p.x);
    return e;
}

// The triangle's set-up shared by both fillers: orientation, bounds and attribute planes.
struct Setup {
    RasterVertex a, b, c;
    int minX, maxX, minY, maxY;
    Edge e0, e1, e2;
    Plane pr, pg, pb, pa, pu, pv;
    bool sameColor;
};

bool Prepare(const FillTarget& t, bool textured, RasterVertex a, RasterVertex b, RasterVertex c,
             Setup& s) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(area) > 1e-12f))
        return false;
    if (area < 0.0f) {
        std::swap(b, c);
        area = -area;
    }
    s.a = a;
    s.b = b;
    s.c = c;
    s.minX = std::max(t.x0, FloorInt(std::min({a.x, b.x, c.x})));
    s.maxX = std::min(t.x1 - 1, CeilInt(std::max({a.x, b.x, c.x})));
    s.minY = std::max(t.y0, FloorInt(std::min({a.y, b.y, c.y})));
    s.maxY = std::min(t.y1 - 1, CeilInt(std::max({a.y, b.y, c.y})));
    if (s.minX > s.maxX || s.minY > s.maxY)
        return false;
    s.e0 = MakeEdge(b, c);  // weight of a
    s.e1 = MakeEdge(c, a);  // weight of b
    s.e2 = MakeEdge(a, b);  // weight of c
    const float inv = 1.0f / area;
    auto plane = [&](float fa, float fb, float fc) {
        return Plane{static_cast<float>((fa * s.e0.dx + fb * s.e1.dx + fc * s.e2.dx) * inv),
                     static_cast<float>((fa * s.e0.dy + fb * s.e1.dy + fc * s.e2.dy) * inv),
                     static_cast<float>((fa * s.e0.c + fb * s.e1.c + fc * s.e2.c) * inv)};
    };
    s.sameColor = a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b &&
                  a.b == c.b && a.a == b.a && a.a == c.a;
    // Only the planes the fillers read: one colour needs none, no texture no coordinates.
    const Plane none{0.0f, 0.0f, 0.0f};
    s.pr = s.sameColor ? none : plane(a.r, b.r, c.r);
    s.pg = s.sameColor ? none : plane(a.g, b.g, c.g);
    s.pb = s.sameColor ? none : plane(a.b, b.b, c.b);
    s.pa = s.sameColor ? none : plane(a.a, b.a, c.a);
    s.pu = textured ? plane(a.u, b.u, c.u) : none;
    s.pv = textured ? plane(a.v, b.v, c.v) : none;
    return true;
}

// One source pixel over one target pixel; the arithmetic of every blend below.
inline std::uint32_t BlendArgb(std::uint32_t dst, int r, int g, int b, int a) {
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    if (a <= 0)
        return dst;
    if (a >= 255)
        return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    int inv = 255 - a;
    int dr = (dst >> 16) & 0xFF;
    int dg = (dst >> 8) & 0xFF;
    int db = dst & 0xFF;
    int da = dst >> 24;
    int orr = (r * a + dr * inv + 127) / 255;
    int og = (g * a + dg * inv + 127) / 255;
    int ob = (b * a + db * inv + 127) / 255;
    int oa = a + (da * inv + 127) / 255;
    return (std::uint32_t(oa) << 24) | (std::uint32_t(orr) << 16) | (std::uint32_t(og) << 8) |
           std::uint32_t(ob);
}

void FillOneReference(const FillTarget& t, const Image* image, const Setup& s) {
    const int tw = image ? image->width : 0;
    const int th = image ? image->height : 0;
    const bool flat = !image && s.sameColor;
    const Edge& e0 = s.e0;
    const Edge& e1 = s.e1;
    const Edge& e2 = s.e2;
    for (int y = s.minY; y <= s.maxY; ++y) {
        float py = static_cast<float>(y) + 0.5f;
        // The span of this row inside all three edges (one pixel of slack each side for
        // rounding; the exact test below decides).
        float lo = static_cast<float>(s.minX);
        float hi = static_cast<float>(s.maxX);
        bool empty = false;
        for (const Edge* e : {&e0, &e1, &e2}) {
            double rest = e->dy * py + e->c;
            if (e->dx > 0.0)
                lo = std::max(lo, static_cast<float>(-rest / e->dx) - 1.5f);
            else if (e->dx < 0.0)
                hi = std::min(hi, static_cast<float>(-rest / e->dx) + 0.5f);
            else if (rest < 0.0f)
                empty = true;
        }
        if (empty || lo > hi)
            continue;
        int sx = std::max(s.minX, mathf::SaturatedInt(std::floor(lo)));
        int ex = std::min(s.maxX, mathf::SaturatedInt(std::ceil(hi)));
        float px = static_cast<float>(sx) + 0.5f;
        double w0 = e0.dx * px + e0.dy * py + e0.c;
        double w1 = e1.dx * px + e1.dy * py + e1.c;
        double w2 = e2.dx * px + e2.dy * py + e2.c;
        float r = s.pr.At(px, py), g = s.pg.At(px, py), bl = s.pb.At(px, py), al = s.pa.At(px, py);
        float u = s.pu.At(px, py), v = s.pv.At(px, py);
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
        for (int x = sx; x <= ex; ++x, w0 += e0.dx, w1 += e1.dx, w2 += e2.dx, r += s.pr.ax,
                 g += s.pg.ax, bl += s.pb.ax, al += s.pa.ax, u += s.pu.ax, v += s.pv.ax) {
            bool in = (w0 > 0.0f || (w0 == 0.0f && e0.tie)) &&
                      (w1 > 0.0f || (w1 == 0.0f && e1.tie)) &&
                      (w2 > 0.0f || (w2 == 0.0f && e2.tie));
            if (!in)
                continue;
            if (flat) {
                row[x] = BlendArgb(row[x], static_cast<int>(s.a.r + 0.5f),
                                   static_cast<int>(s.a.g + 0.5f), static_cast<int>(s.a.b + 0.5f),
                                   static_cast<int>(s.a.a + 0.5f));
                continue;
            }
            float sr = r, sg = g, sb = bl, sa = al;
            if (s.sameColor) {
                sr = s.a.r;
                sg = s.a.g;
                sb = s.a.b;
                sa = s.a.a;
            }
            if (image) {
                int tx = std::clamp(static_cast<int>(u), 0, tw - 1);
                int ty = std::clamp(static_cast<int>(v), 0, th - 1);
                const std::uint8_t* p =
                    &image->pixels[(static_cast<std::size_t>(ty) * tw + tx) * 4];
                if (p[3] == 0)
                    continue;
                constexpr float K = 1.0f / 255.0f;
                sr *= p[0] * K;
                sg *= p[1] * K;
                sb *= p[2] * K;
                sa *= p[3] * K;
            }
            row[x] = BlendArgb(row[x], static_cast<int>(sr + 0.5f), static_cast<int>(sg + 0.5f),
                               static_cast<int>(sb + 0.5f), static_cast<int>(sa + 0.5f));
        }
    }
}

// The words pixel::BlendBytes takes for one pixel.
inline std::uint32_t SourceWord(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}
inline std::uint32_t AlphaWord(std::uint32_t a) {
    return a * 0x01010101u;
}

// Pixels are worked out a run at a time into these, then blended.
constexpr int CHUNK = 64;
struct Run {
    alignas(32) std::uint32_t src[CHUNK];
    alignas(32) std::uint32_t alpha[CHUNK];
    alignas(32) std::int32_t index[CHUNK];
    alignas(32) std::uint32_t texel[CHUNK];
};

// Interpolated colours are worked out four pixels at a time, in the vector types both compilers
// offer (the same lane arithmetic as the scalar code, on every target): a thin line's spans are a
// few pixels long, too short for an auto-vectorised loop, whose set-up and pixel-by-pixel tail
// cost more than the pixels. The last group of a run is padded past its end (the run's arrays
// have room; only the run's own pixels are blended). Textured rows, longer and fetching texels
// one by one, keep plain loops: four at a time measured slower there.
// The wider copy (x86-64-v3) works eight pixels at a time: a thin line's span of six or seven
// pixels is then one group, and its blend one pass of 32 bytes (see FillGradientRow).
#ifdef LL_PIXEL_VARIANT
constexpr int GROUP = 8;
using F4 = float __attribute__((vector_size(32)));
using I4 = std::int32_t __attribute__((vector_size(32)));
using U4 = std::uint32_t __attribute__((vector_size(32)));
constexpr F4 LANE{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
#else
constexpr int GROUP = 4;
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));
constexpr F4 LANE{0.0f, 1.0f, 2.0f, 3.0f};
#endif
static_assert(CHUNK % GROUP == 0, "a run holds whole groups");

// ToByte on every lane.
inline U4 ToBytes(F4 v) {
    I4 i = __builtin_convertvector(v + 0.5f, I4);
    i = i < 0 ? 0 : i;
    i = i > 255 ? 255 : i;
    return __builtin_convertvector(i, U4);
}
inline void StoreSource(Run& run, int i, U4 r, U4 g, U4 b, U4 a) {
    const U4 src = 0xFF000000u | (r << 16) | (g << 8) | b;
    const U4 alpha = a | (a << 8) | (a << 16) | (a << 24);
    std::memcpy(run.src + i, &src, sizeof src);
    std::memcpy(run.alpha + i, &alpha, sizeof alpha);
}

// Interpolated colours over a row from pixel x (its centre at px0) on. `room` is how many
// pixels from the row's start the target lets us touch (to its right edge or clip).
void FillGradientRow(std::uint32_t* row, int n, int room, float px0, float py, const Setup& s,
                     Run& run) {
    // Plane::At is ax * px + ay * py + a0, summed in that order; the row's part is the same
    // for every pixel.
    const float rr = s.pr.ay * py, rg = s.pg.ay * py, rb = s.pb.ay * py, ra = s.pa.ay * py;
    for (int x = 0; x < n; x += CHUNK) {
        const int m = std::min(CHUNK, n - x);
        const float x0 = px0 + static_cast<float>(x);
        for (int i = 0; i < m; i += GROUP) {
            const F4 px = (x0 + static_cast<float>(i)) + LANE;
            StoreSource(run, i, ToBytes(px * s.pr.ax + rr + s.pr.a0),
                        ToBytes(px * s.pg.ax + rg + s.pg.a0), ToBytes(px * s.pb.ax + rb + s.pb.a0),
                        ToBytes(px * s.pa.ax + ra + s.pa.a0));
        }
        // Blend whole groups where the target has room: the pixels past the span get alpha 0,
        // which leaves them exactly as they were, and the blend runs without a ragged tail.
        int blended = m;
        const int whole = (m + GROUP - 1) / GROUP * GROUP;
        if (whole != m && x + whole <= room) {
            for (int i = m; i < whole; ++i)
                run.alpha[i] = 0;
            blended = whole;
        }
        pixel::BlendBytes(row + x, run.src, run.alpha, blended);
    }
}

// A texture (nearest texel) times the colour over a row.
void FillTexturedRow(std::uint32_t* row, int n, float px0, float py, const Setup& s,
                     const Image& image, Run& run) {
    const int tw = image.width;
    const int th = image.height;
    const auto* texels = image.pixels.data();
    const float ru = s.pu.ay * py, rv = s.pv.ay * py;
    const float rr = s.pr.ay * py, rg = s.pg.ay * py, rb = s.pb.ay * py, ra = s.pa.ay * py;
    constexpr float K = 1.0f / 255.0f;
    for (int x = 0; x < n; x += CHUNK) {
        const int m = std::min(CHUNK, n - x);
        const float x0 = px0 + static_cast<float>(x);
        for (int i = 0; i < m; ++i) {
            const float px = x0 + static_cast<float>(i);
            const int tx = std::clamp(static_cast<int>(s.pu.ax * px + ru + s.pu.a0), 0, tw - 1);
            const int ty = std::clamp(static_cast<int>(s.pv.ax * px + rv + s.pv.a0), 0, th - 1);
            run.index[i] = ty * tw + tx;
        }
        // Texels are RGBA bytes: one little-endian word is A << 24 | B << 16 | G << 8 | R.
        for (int i = 0; i < m; ++i) {
            const std::uint8_t* p = texels + static_cast<std::size_t>(run.index[i]) * 4;
            run.texel[i] = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                           (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
        }
        if (s.sameColor) {
            const float cr = s.a.r, cg = s.a.g, cb = s.a.b, ca = s.a.a;
            for (int i = 0; i < m; ++i) {
                const std::uint32_t t = run.texel[i];
                const auto r =
                    static_cast<std::uint32_t>(ToByte(cr * (static_cast<float>(t & 0xFFu) * K)));
                const auto g = static_cast<std::uint32_t>(
                    ToByte(cg * (static_cast<float>((t >> 8) & 0xFFu) * K)));
                const auto b = static_cast<std::uint32_t>(
                    ToByte(cb * (static_cast<float>((t >> 16) & 0xFFu) * K)));
                const auto a =
                    static_cast<std::uint32_t>(ToByte(ca * (static_cast<float>(t >> 24) * K)));
                run.src[i] = SourceWord(r, g, b);
                run.alpha[i] = AlphaWord(a);
            }
        } else {
            for (int i = 0; i < m; ++i) {
                const float px = x0 + static_cast<float>(i);
                const std::uint32_t t = run.texel[i];
                const auto r = static_cast<std::uint32_t>(
                    ToByte((s.pr.ax * px + rr + s.pr.a0) * (static_cast<float>(t & 0xFFu) * K)));
                const auto g = static_cast<std::uint32_t>(ToByte(
                    (s.pg.ax * px + rg + s.pg.a0) * (static_cast<float>((t >> 8) & 0xFFu) * K)));
                const auto b = static_cast<std::uint32_t>(ToByte(
                    (s.pb.ax * px + rb + s.pb.a0) * (static_cast<float>((t >> 16) & 0xFFu) * K)));
                const auto a = static_cast<std::uint32_t>(
                    ToByte((s.pa.ax * px + ra + s.pa.a0) * (static_cast<float>(t >> 24) * K)));
                run.src[i] = SourceWord(r, g, b);
                run.alpha[i] = AlphaWord(a);
            }
        }
        pixel::BlendBytes(row + x, run.src, run.alpha, m);
    }
}

// floor(n / m) for m > 0 and |n| < 2^52, and the remainder: a double division (far cheaper than
// a 64-bit integer one) lands within one of it, and the remainder corrects that. Its floor is
// taken without a branch or a library call: a triangle's edges divide six times.
std::int64_t FloorDiv(std::int64_t n, std::int64_t m, std::int64_t& rest) {
    const double x = static_cast<double>(n) / static_cast<double>(m);
    auto f = static_cast<std::int64_t>(x);                       // towards zero
    f -= static_cast<std::int64_t>(x < static_cast<double>(f));  // down
    rest = n - f * m;
    while (rest < 0) {
        --f;
        rest += m;
    }
    while (rest >= m) {
        ++f;
        rest -= m;
    }
    return f;
}

// A slanted edge in 1/16 pixel units, stepped from row to row. A pixel x of the current row is on
// its inside when step * x + k >= 0, with k = A * (8 - px) + B * (Y - py) (less one off a tie
// edge) at the row's centre Y; the span's end is floor(k / |step|), kept as a quotient q and a
// remainder r that move by a whole quotient and a remainder each row, so no row divides.
struct EdgeWalk {
    std::int64_t q;   // floor(k / d)
    std::int64_t r;   // k - q * d, 0 <= r < d
    std::int64_t dq;  // floor(dk / d), dk = k's change a row
    std::int64_t dr;
    std::int64_t d;  // |step| = 16 * |A|

    static EdgeWalk Start(std::int64_t k, std::int64_t dk, std::int64_t d) {
        EdgeWalk e{};
        e.d = d;
        e.q = FloorDiv(k, d, e.r);
        e.dq = FloorDiv(dk, d, e.dr);
        return e;
    }
    // An edge that never bounds the span (a triangle has one or two on each side).
    static EdgeWalk Never(std::int64_t q) { return EdgeWalk{q, 0, 0, 0, 1}; }
    void NextRow() {
        r += dr;
        const std::int64_t carry = r >= d;
        q += dq + carry;
        r -= d & -carry;
    }
};

constexpr float GRID_LIMIT = 1 << 20;  // pixels; beyond it the integer edges could overflow

void FillOne(const FillTarget& t, const Image* image, const Setup& s) {
    for (const RasterVertex* v : {&s.a, &s.b, &s.c})
        if (!(std::fabs(v->x) < GRID_LIMIT && std::fabs(v->y) < GRID_LIMIT)) {
            FillOneReference(t, image, s);
            return;
        }
    // Corners in 1/16 pixels, exact (they lie on that grid).
    auto fixed = [](float f) { return static_cast<std::int64_t>(f * 16.0f); };
    const std::int64_t ax = fixed(s.a.x), ay = fixed(s.a.y);
    const std::int64_t bx = fixed(s.b.x), by = fixed(s.b.y);
    const std::int64_t cx = fixed(s.c.x), cy = fixed(s.c.y);
    // w(X, Y) = (qx - px) * (Y - py) - (qy - py) * (X - px) at the pixel centre X = 16x + 8,
    // Y = 16y + 8; inside when w > 0, or w == 0 on a left or top edge. An edge with A > 0 bounds
    // the row's span on the left (x >= -q), one with A < 0 on the right (x <= q); a level one
    // (A == 0) lets whole rows in or keeps them out, which narrows the rows once for the triangle.
    constexpr std::int64_t FAR = std::int64_t{1} << 40;
    EdgeWalk left[2] = {EdgeWalk::Never(FAR), EdgeWalk::Never(FAR)};
    EdgeWalk right[2] = {EdgeWalk::Never(FAR), EdgeWalk::Never(FAR)};
    int nLeft = 0, nRight = 0;
    int firstY = s.minY, lastY = s.maxY;
    auto edge = [&](std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy, bool tie) {
        const std::int64_t A = -(qy - py);
        const std::int64_t B = qx - px;
        const std::int64_t k0 =
            A * (8 - px) + B * (16 * std::int64_t{s.minY} + 8 - py) - (tie ? 0 : 1);
        std::int64_t rest = 0;
        if (A > 0) {
            left[nLeft++] = EdgeWalk::Start(k0, 16 * B, 16 * A);
        } else if (A < 0) {
            right[nRight++] = EdgeWalk::Start(k0, 16 * B, -16 * A);
        } else if (B > 0) {
            // Rows j = y - minY with k0 + 16 * B * j >= 0: from some row down.
            firstY = static_cast<int>(
                std::max<std::int64_t>(firstY, s.minY - FloorDiv(k0, 16 * B, rest)));
        } else if (B < 0) {
            // ... or up to some row. (A == B == 0 has no area and never gets here.)
            lastY = static_cast<int>(
                std::min<std::int64_t>(lastY, s.minY + FloorDiv(k0, -16 * B, rest)));
        }
    };
    edge(bx, by, cx, cy, s.e0.tie);
    edge(cx, cy, ax, ay, s.e1.tie);
    edge(ax, ay, bx, by, s.e2.tie);
    if (firstY > lastY)
        return;
    // Walk the edges down to the first row that can be filled.
    for (int y = s.minY; y < firstY; ++y)
        for (EdgeWalk* e : {&left[0], &left[1], &right[0], &right[1]})
            e->NextRow();

    const bool flat = !image && s.sameColor;
    Run run;
    const std::uint32_t flatWord = pixel::Pack(
        static_cast<std::uint32_t>(ToByte(s.a.r)), static_cast<std::uint32_t>(ToByte(s.a.g)),
        static_cast<std::uint32_t>(ToByte(s.a.b)), static_cast<std::uint32_t>(ToByte(s.a.a)));
    if (flat && (flatWord >> 24) == 0)
        return;
    for (int y = firstY; y <= lastY; ++y) {
        const std::int64_t lo = std::max({std::int64_t{s.minX}, -left[0].q, -left[1].q});
        const std::int64_t hi = std::min({std::int64_t{s.maxX}, right[0].q, right[1].q});
        left[0].NextRow();
        left[1].NextRow();
        right[0].NextRow();
        right[1].NextRow();
        if (lo > hi)
            continue;
        const int sx = static_cast<int>(lo);
        const int n = static_cast<int>(hi) - sx + 1;
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
        // The target is far larger than the caches and a row of a small triangle is a cache line
        // or two: ask for the next row's while this one is blended.
        if (y < lastY) {
            __builtin_prefetch(row + t.stride + sx, 1);
            __builtin_prefetch(row + t.stride + sx + n - 1, 1);
        }
        if (flat) {
            pixel::BlendConstant(row + sx, n, flatWord);
            continue;
        }
        const float px0 = static_cast<float>(sx) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        if (image)
            FillTexturedRow(row + sx, n, px0, py, s, *image, run);
        else
            FillGradientRow(row + sx, n, t.x1 - sx, px0, py, s, run);
    }
}

template <typename Fill>
void ForEachTriangle(const FillTarget& t, const Image* image, std::span<const Vertex> vertices,
                     std::span<const int> indices, Fill fill) {
    if (t.x0 >= t.x1 || t.y0 >= t.y1 || vertices.empty())
        return;
    const int tw = image ? image->width : 0;
    const int th = image ? image->height : 0;
    const std::size_t count = indices.empty() ? vertices.size() : indices.size();
    // Each corner is snapped and scaled once, however many triangles share it (a line's corners
    // belong to three or more). The buffer is kept from call to call.
    thread_local std::vector<RasterVertex> raster;
    raster.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        raster[i] = MakeVertex(vertices[i], tw, th);
    auto at = [&](std::size_t i) -> const RasterVertex& {
        std::size_t index = indices.empty() ? i : static_cast<std::size_t>(indices[i]);
        return raster[std::min(index, vertices.size() - 1)];
    };
    Setup s;
    for (std::size_t k = 0; k + 2 < count; k += 3)
        if (Prepare(t, image != nullptr, at(k), at(k + 1), at(k + 2), s))
            fill(t, image, s);
}

}  // namespace

#ifndef LL_PIXEL_VARIANT
void FillTrianglesReference(const FillTarget& target, const Image* texture,
                            std::span<const Vertex> vertices, std::span<const int> indices) {
    ForEachTriangle(target, texture, vertices, indices, FillOneReference);
}
#endif

void FillTriangles(const FillTarget& target, const Image* texture, std::span<const Vertex> vertices,
                   std::span<const int> indices) {
    ForEachTriangle(target, texture, vertices, indices, FillOne);
}

}  // namespace engine::pixel::LL_PIXEL_LEVEL

// The entry points, once, in the base copy: the level is chosen when the program starts.
#ifndef LL_PIXEL_VARIANT
namespace engine {

void FillTriangles(const FillTarget& target, const Image* texture, std::span<const Vertex> vertices,
                   std::span<const int> indices) {
#if LL_PIXEL_HAVE_V3
    if (ActivePixelLevel() == PixelLevel::V3) {
        pixel::v3::FillTriangles(target, texture, vertices, indices);
        return;
    }
#endif
    pixel::base::FillTriangles(target, texture, vertices, indices);
}

// The reference filler is a check, not a speed path: one copy.
void FillTrianglesReference(const FillTarget& target, const Image* texture,
                            std::span<const Vertex> vertices, std::span<const int> indices) {
    pixel::base::FillTrianglesReference(target, texture, vertices, indices);
}

}  // namespace engine
#endif
