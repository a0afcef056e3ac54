#pragma once

#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

// A point of a line to be drawn: where, how wide, its colour and how far along the line it lies
// (0–1, the texture's u).
struct LinePoint {
    Vector2 position;
    float width = 0.0f;
    Color color;
    float t = 0.0f;
};

// Triangles of a thick polyline: a quad per segment, a round fan on the outer side of every
// turn (a hairpin gets a half circle) and a half circle at each end. Points closer than
// DUPLICATE_DISTANCE to the previous kept one are dropped; a line that collapses to one point is
// a dot. Texture v runs 0 to 1 across the line.
struct LineGeometry {
    static constexpr float DUPLICATE_DISTANCE = 1e-4f;

    std::vector<Vertex> vertices;
    std::vector<int> indices;

    // segmentsPerHalfCircle: the roundness of the caps (and, in proportion, of the joins).
    void Build(std::span<const LinePoint> points, int segmentsPerHalfCircle);
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace engine
