#include "engine/render/LineGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

Vector2 Perp(Vector2 d) {
    return {-d.y, d.x};
}

int SegmentsFor(float sweep, int perHalfCircle) {
    float n = std::ceil(std::fabs(sweep) / mathf::PI * static_cast<float>(perHalfCircle));
    return std::max(1, static_cast<int>(n));
}

// Builds the mesh; every edge two triangles share uses the same two vertices, so the
// rasteriser leaves no cracks between them.
class Builder {
  public:
    explicit Builder(LineGeometry& g) : g_(g) {}

    int Add(const LinePoint& p, Vector2 offset, float v) {
        g_.vertices.push_back(Vertex{p.position + offset, p.color, {p.t, v}});
        return static_cast<int>(g_.vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) { g_.indices.insert(g_.indices.end(), {a, b, c}); }

    // Rim points on the circle of the point's width about its centre, from rim vertex `first`
    // (direction from) turning by sweep to rim vertex `last`, joined to `pivot` as a fan. A
    // pivot on the rim (a cap's edge, a hairpin's inner edge) shares its edge with the
    // neighbouring quad exactly, so the rasteriser leaves no cracks there.
    void Fan(const LinePoint& p, int pivot, int first, int last, Vector2 from, float sweep,
             int segments) {
        float half = p.width * 0.5f;
        float start = std::atan2(from.y, from.x);
        int previous = first;
        for (int i = 1; i <= segments; ++i) {
            int rim = last;
            if (i < segments) {
                float a = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
                Vector2 dir{std::cos(a), std::sin(a)};
                rim = Add(p, dir * half, 0.5f - 0.5f * Vector2::Dot(dir, from));
            }
            if (previous != pivot && rim != pivot)
                Triangle(pivot, previous, rim);
            previous = rim;
        }
    }

  private:
    LineGeometry& g_;
};

// The vertices a segment ends or starts with at one point: its left and right edge.
struct Rim {
    int left;
    int right;
};

}  // namespace

void LineGeometry::Build(std::span<const LinePoint> points, int segmentsPerHalfCircle) {
    Clear();
    const int perHalf = std::max(1, segmentsPerHalfCircle);
    std::vector<LinePoint> kept;
    kept.reserve(points.size());
    for (const LinePoint& p : points) {
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.width))
            continue;
        if (!kept.empty() &&
            Vector2::Distance(kept.back().position, p.position) < DUPLICATE_DISTANCE)
            continue;
        kept.push_back(p);
    }
    Builder b(*this);
    if (kept.empty())
        return;
    if (kept.size() == 1) {
        const LinePoint& p = kept[0];
        int c = b.Add(p, {}, 0.5f);
        int first = b.Add(p, {p.width * 0.5f, 0.0f}, 0.0f);
        b.Fan(p, c, first, first, {1.0f, 0.0f}, 2.0f * mathf::PI, 2 * perHalf);  // a dot
        return;
    }
    const std::size_t n = kept.size();
    std::vector<Vector2> dirs(n - 1);
    std::vector<float> lengths(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vector2 d = kept[i + 1].position - kept[i].position;
        lengths[i] = d.Magnitude();
        dirs[i] = d / lengths[i];
    }
    vertices.reserve(n * 6);
    indices.reserve(n * 18);

    std::vector<Rim> ins(n);
    std::vector<Rim> outs(n);
    for (std::size_t i = 0; i < n; ++i) {
        const LinePoint& p = kept[i];
        float half = p.width * 0.5f;
        if (i == 0 || i + 1 == n) {
            Vector2 nrm = Perp(i == 0 ? dirs.front() : dirs.back());
            Rim r{b.Add(p, nrm * half, 0.0f), b.Add(p, -nrm * half, 1.0f)};
            ins[i] = outs[i] = r;
            // Caps: half circles from one edge through the outward direction to the other.
            if (i == 0)
                b.Fan(p, r.left, r.left, r.right, nrm, mathf::PI, perHalf);
            else
                b.Fan(p, r.right, r.right, r.left, -nrm, mathf::PI, perHalf);
            continue;
        }
        Vector2 d0 = dirs[i - 1];
        Vector2 d1 = dirs[i];
        Vector2 n0 = Perp(d0);
        Vector2 n1 = Perp(d1);
        float cross = Cross(d0, d1);
        float dot = Vector2::Dot(d0, d1);
        Vector2 bisector = (n0 + n1).Normalized();
        float cosHalf = Vector2::Dot(bisector, n0);
        if (std::fabs(cross) < 1e-4f && dot > 0.0f) {
            // Straight on: one shared pair.
            Rim r{b.Add(p, n0 * half, 0.0f), b.Add(p, -n0 * half, 1.0f)};
            ins[i] = outs[i] = r;
            continue;
        }
        // The inner edges meet at a shared miter point when it stays within both segments;
        // otherwise (a hairpin, short segments) the segments overlap on the inner side.
        bool miter = false;
        if (cosHalf > 0.1f) {
            float sinHalf = std::sqrt(std::max(0.0f, 1.0f - cosHalf * cosHalf));
            float back = half * sinHalf / cosHalf;
            miter = back <= std::min(lengths[i - 1], lengths[i]);
        }
        bool leftTurn = cross > 0.0f;
        Vector2 from = leftTurn ? -n0 : n0;  // outer side, end of the incoming segment
        Vector2 to = leftTurn ? -n1 : n1;    // outer side, start of the outgoing one
        int outerIn = b.Add(p, from * half, leftTurn ? 1.0f : 0.0f);
        int outerOut = b.Add(p, to * half, leftTurn ? 1.0f : 0.0f);
        int innerIn = -1;
        int innerOut = -1;
        if (miter) {
            Vector2 side = leftTurn ? bisector : -bisector;
            innerIn = innerOut = b.Add(p, side * (half / cosHalf), leftTurn ? 0.0f : 1.0f);
        } else {
            innerIn = b.Add(p, -from * half, leftTurn ? 0.0f : 1.0f);
            innerOut = b.Add(p, -to * half, leftTurn ? 0.0f : 1.0f);
        }
        ins[i] = leftTurn ? Rim{innerIn, outerIn} : Rim{outerIn, innerIn};
        outs[i] = leftTurn ? Rim{innerOut, outerOut} : Rim{outerOut, innerOut};
        float sweep = std::atan2(Cross(from, to), Vector2::Dot(from, to));
        // Near a hairpin the short way round is ambiguous: the outer arc bulges forward.
        Vector2 mid = mathf::Rotate(from, sweep * 0.5f * mathf::RAD2DEG);
        if (Vector2::Dot(mid, d0) < 0.0f)
            sweep = sweep > 0.0f ? sweep - 2.0f * mathf::PI : sweep + 2.0f * mathf::PI;
        // The wedge on the outer side, fanned from the inner vertex the incoming segment ends
        // with: the shared miter point, or the inner edge point across from outerIn.
        b.Fan(p, innerIn, outerIn, outerOut, from, sweep, SegmentsFor(sweep, perHalf));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Rim& s = outs[i];
        const Rim& e = ins[i + 1];
        b.Triangle(s.left, s.right, e.left);
        b.Triangle(s.right, e.right, e.left);
    }
}

}  // namespace engine
