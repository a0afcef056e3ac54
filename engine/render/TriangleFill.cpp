#include "engine/render/TriangleFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/math/Vector.h"

namespace engine {

namespace {

// x / 255 for 0 <= x < 65535, without a division.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline int ToByte(float v) {
    return std::clamp(static_cast<int>(v + 0.5f), 0, 255);
}

struct RasterVertex {
    float x, y;
    float r, g, b, a;  // 0–255
    float u, v;        // texels
};

RasterVertex MakeVertex(const Vertex& v, int tw, int th) {
    // Corners snap to a 1/16-pixel grid (see FillTriangles).
    return RasterVertex{std::round(v.position.x * 16.0f) / 16.0f,
                        std::round(v.position.y * 16.0f) / 16.0f,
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

bool Prepare(const FillTarget& t, RasterVertex a, RasterVertex b, RasterVertex c, Setup& s) {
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
    s.minX = std::max(t.x0, mathf::SaturatedInt(std::floor(std::min({a.x, b.x, c.x}))));
    s.maxX = std::min(t.x1 - 1, mathf::SaturatedInt(std::ceil(std::max({a.x, b.x, c.x}))));
    s.minY = std::max(t.y0, mathf::SaturatedInt(std::floor(std::min({a.y, b.y, c.y}))));
    s.maxY = std::min(t.y1 - 1, mathf::SaturatedInt(std::ceil(std::max({a.y, b.y, c.y}))));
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
    s.pr = plane(a.r, b.r, c.r);
    s.pg = plane(a.g, b.g, c.g);
    s.pb = plane(a.b, b.b, c.b);
    s.pa = plane(a.a, b.a, c.a);
    s.pu = plane(a.u, b.u, c.u);
    s.pv = plane(a.v, b.v, c.v);
    s.sameColor = a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b &&
                  a.b == c.b && a.a == b.a && a.a == c.a;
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

// One colour over a run of pixels. Written as one straight loop so that the compiler blends
// several pixels at a time.
void BlendConstant(std::uint32_t* dst, int n, int r, int g, int b, int a) {
    if (a <= 0 || n <= 0)
        return;
    if (a >= 255) {
        std::fill(
            dst, dst + n,
            0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b));
        return;
    }
    const std::uint32_t inv = 255u - static_cast<std::uint32_t>(a);
    const std::uint32_t ra = static_cast<std::uint32_t>(r * a + 127);
    const std::uint32_t ga = static_cast<std::uint32_t>(g * a + 127);
    const std::uint32_t ba = static_cast<std::uint32_t>(b * a + 127);
    const std::uint32_t aa = static_cast<std::uint32_t>(a);
    for (int i = 0; i < n; ++i) {
        std::uint32_t d = dst[i];
        std::uint32_t orr = Div255(ra + ((d >> 16) & 0xFFu) * inv);
        std::uint32_t og = Div255(ga + ((d >> 8) & 0xFFu) * inv);
        std::uint32_t ob = Div255(ba + (d & 0xFFu) * inv);
        std::uint32_t oa = aa + Div255((d >> 24) * inv + 127u);
        dst[i] = (oa << 24) | (orr << 16) | (og << 8) | ob;
    }
}

// Source pixels (channels 0–255) over a run of target pixels. With alpha 255 and 0 the sums give
// the source and the target exactly, so no pixel needs a branch.
void BlendRun(std::uint32_t* dst, int n, const std::uint32_t* sr, const std::uint32_t* sg,
              const std::uint32_t* sb, const std::uint32_t* sa) {
    for (int i = 0; i < n; ++i) {
        std::uint32_t d = dst[i];
        std::uint32_t a = sa[i];
        std::uint32_t inv = 255u - a;
        std::uint32_t orr = Div255(sr[i] * a + ((d >> 16) & 0xFFu) * inv + 127u);
        std::uint32_t og = Div255(sg[i] * a + ((d >> 8) & 0xFFu) * inv + 127u);
        std::uint32_t ob = Div255(sb[i] * a + (d & 0xFFu) * inv + 127u);
        std::uint32_t oa = a + Div255((d >> 24) * inv + 127u);
        dst[i] = (oa << 24) | (orr << 16) | (og << 8) | ob;
    }
}

inline std::uint32_t BlendPixel(std::uint32_t d, int r, int g, int b, int a) {
    if (a >= 255)
        return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    const std::uint32_t al = static_cast<std::uint32_t>(a);
    const std::uint32_t inv = 255u - al;
    std::uint32_t orr = Div255(std::uint32_t(r) * al + ((d >> 16) & 0xFFu) * inv + 127u);
    std::uint32_t og = Div255(std::uint32_t(g) * al + ((d >> 8) & 0xFFu) * inv + 127u);
    std::uint32_t ob = Div255(std::uint32_t(b) * al + (d & 0xFFu) * inv + 127u);
    std::uint32_t oa = al + Div255((d >> 24) * inv + 127u);
    return (oa << 24) | (orr << 16) | (og << 8) | ob;
}

// An edge in 1/16 pixel units, stepped from row to row: a pixel (x, y) is on its inside when
// step * x + k(y) >= 0, and floor(k(y) / |step|) moves by a whole quotient and a remainder each
// row.
struct EdgeWalk {
    std::int64_t step = 0;  // 16 * A
    std::int64_t k = 0;     // k(y) for the current row
    std::int64_t dk = 0;    // k(y + 1) - k(y)
    std::int64_t d = 0;     // |step|
    std::int64_t q = 0;     // floor(k / d)
    std::int64_t r = 0;     // k - q * d, 0 <= r < d
    std::int64_t dq = 0;
    std::int64_t dr = 0;

    // floor(n / m) for m > 0 and |n| < 2^52, and the remainder: a double division (far cheaper
    // than a 64-bit integer one) lands within one of it, and the remainder corrects that.
    static std::int64_t FloorDiv(std::int64_t n, std::int64_t m, std::int64_t& rest) {
        auto f =
            static_cast<std::int64_t>(std::floor(static_cast<double>(n) / static_cast<double>(m)));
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
    void Start() {
        if (step == 0)
            return;
        d = std::llabs(step);
        q = FloorDiv(k, d, r);
        dq = FloorDiv(dk, d, dr);
    }
    void NextRow() {
        k += dk;
        if (step == 0)
            return;
        q += dq;
        r += dr;
        if (r >= d) {
            r -= d;
            ++q;
        }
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
    // Y = 16y + 8; inside when w > 0, or w == 0 on a left or top edge.
    auto walk = [&](std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy, bool tie) {
        const std::int64_t A = -(qy - py);
        const std::int64_t B = qx - px;
        EdgeWalk e;
        e.step = 16 * A;
        e.k = A * (8 - px) + B * (16 * static_cast<std::int64_t>(s.minY) + 8 - py) - (tie ? 0 : 1);
        e.dk = 16 * B;
        e.Start();
        return e;
    };
    EdgeWalk w[3] = {walk(bx, by, cx, cy, s.e0.tie), walk(cx, cy, ax, ay, s.e1.tie),
                     walk(ax, ay, bx, by, s.e2.tie)};

    const int tw = image ? image->width : 0;
    const int th = image ? image->height : 0;
    const bool flat = !image && s.sameColor;
    const int fr = ToByte(s.a.r), fg = ToByte(s.a.g), fb = ToByte(s.a.b);
    const int fa = std::clamp(static_cast<int>(s.a.a + 0.5f), 0, 255);
    constexpr int CHUNK = 64;
    std::uint32_t sr[CHUNK], sg[CHUNK], sb[CHUNK], sa[CHUNK];
    for (int y = s.minY; y <= s.maxY; ++y) {
        std::int64_t lo = s.minX;
        std::int64_t hi = s.maxX;
        bool empty = false;
        for (EdgeWalk& e : w) {
            if (e.step > 0)
                lo = std::max(lo, -e.q);
            else if (e.step < 0)
                hi = std::min(hi, e.q);
            else if (e.k < 0)
                empty = true;
            e.NextRow();
        }
        if (empty || lo > hi)
            continue;
        const int sx = static_cast<int>(lo);
        const int ex = static_cast<int>(hi);
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
        // The target is far larger than the caches and a row of a small triangle is a cache line
        // or two: ask for the next row's while this one is blended.
        if (y < s.maxY) {
            __builtin_prefetch(row + t.stride + sx, 1);
            __builtin_prefetch(row + t.stride + ex, 1);
        }
        if (flat) {
            BlendConstant(row + sx, ex - sx + 1, fr, fg, fb, fa);
            continue;
        }
        const float py = static_cast<float>(y) + 0.5f;
        if (image) {
            // Texels are fetched one by one, so each pixel is blended as it is fetched.
            for (int x = sx; x <= ex; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                float cr = s.a.r, cg = s.a.g, cb = s.a.b, ca = s.a.a;
                if (!s.sameColor) {
                    cr = s.pr.At(px, py);
                    cg = s.pg.At(px, py);
                    cb = s.pb.At(px, py);
                    ca = s.pa.At(px, py);
                }
                int tx = std::clamp(static_cast<int>(s.pu.At(px, py)), 0, tw - 1);
                int ty = std::clamp(static_cast<int>(s.pv.At(px, py)), 0, th - 1);
                const std::uint8_t* p =
                    &image->pixels[(static_cast<std::size_t>(ty) * tw + tx) * 4];
                if (p[3] == 0)
                    continue;
                constexpr float K = 1.0f / 255.0f;
                row[x] = BlendPixel(row[x], ToByte(cr * (p[0] * K)), ToByte(cg * (p[1] * K)),
                                    ToByte(cb * (p[2] * K)), ToByte(ca * (p[3] * K)));
            }
            continue;
        }
        // Interpolated colours: worked out a run at a time, then blended.
        for (int x = sx; x <= ex; x += CHUNK) {
            const int n = std::min(CHUNK, ex - x + 1);
            const float x0 = static_cast<float>(x) + 0.5f;
            for (int i = 0; i < n; ++i) {
                const float px = x0 + static_cast<float>(i);
                sr[i] = static_cast<std::uint32_t>(ToByte(s.pr.At(px, py)));
                sg[i] = static_cast<std::uint32_t>(ToByte(s.pg.At(px, py)));
                sb[i] = static_cast<std::uint32_t>(ToByte(s.pb.At(px, py)));
                sa[i] = static_cast<std::uint32_t>(ToByte(s.pa.At(px, py)));
            }
            BlendRun(row + x, n, sr, sg, sb, sa);
        }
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
    auto at = [&](std::size_t i) -> const Vertex& {
        std::size_t index = indices.empty() ? i : static_cast<std::size_t>(indices[i]);
        return vertices[std::min(index, vertices.size() - 1)];
    };
    Setup s;
    for (std::size_t k = 0; k + 2 < count; k += 3)
        if (Prepare(t, MakeVertex(at(k), tw, th), MakeVertex(at(k + 1), tw, th),
                    MakeVertex(at(k + 2), tw, th), s))
            fill(t, image, s);
}

}  // namespace

void FillTriangles(const FillTarget& target, const Image* texture, std::span<const Vertex> vertices,
                   std::span<const int> indices) {
    ForEachTriangle(target, texture, vertices, indices, FillOne);
}

void FillTrianglesReference(const FillTarget& target, const Image* texture,
                            std::span<const Vertex> vertices, std::span<const int> indices) {
    ForEachTriangle(target, texture, vertices, indices, FillOneReference);
}

}  // namespace engine
