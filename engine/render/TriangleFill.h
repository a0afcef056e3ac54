#pragma once

#include <cstdint>
#include <span>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

// Where the off-screen filler draws: 0xAARRGGBB words, `stride` words a row, and the rectangle
// [x0, x1) x [y0, y1) it may touch (the target clipped by the clip rectangle).
struct FillTarget {
    std::uint32_t* pixels = nullptr;
    int stride = 0;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// Fills triangles (three indices each; empty indices: consecutive triples) straight into the
// target, alpha-blended. Pixel centres inside a triangle are filled (ties go to left and top
// edges), colours and texture coordinates interpolate linearly, textures (null: plain colour)
// are sampled at the nearest texel.
//
// Corners snap to a 1/16-pixel grid and the inside test is exact integer arithmetic on it, so two
// triangles sharing an edge agree on every pixel centre on it. Each row's span comes from the
// edges stepped from row to row (no division per row or pixel); spans are then blended several
// pixels at a time.
void FillTriangles(const FillTarget& target, const Image* texture, std::span<const Vertex> vertices,
                   std::span<const int> indices);

// The first filler, pixel by pixel with an inside test at each: kept to check the one above
// against (their pictures agree to a step of rounding in the interpolated colours).
void FillTrianglesReference(const FillTarget& target, const Image* texture,
                            std::span<const Vertex> vertices, std::span<const int> indices);

// The filler's copies per instruction-set level (PixelLevel.h); FillTriangles picks the active
// one.
namespace pixel::base {
void FillTriangles(const FillTarget& target, const Image* texture, std::span<const Vertex> vertices,
                   std::span<const int> indices);
void FillTrianglesReference(const FillTarget& target, const Image* texture,
                            std::span<const Vertex> vertices, std::span<const int> indices);
}  // namespace pixel::base
namespace pixel::v3 {
void FillTriangles(const FillTarget& target, const Image* texture, std::span<const Vertex> vertices,
                   std::span<const int> indices);
}

}  // namespace engine
