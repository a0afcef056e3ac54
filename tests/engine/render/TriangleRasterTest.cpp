#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/SdlRenderer.h"

using namespace engine;

// A fan of triangles round one centre, drawn half transparent: every pixel inside is covered by
// exactly one triangle. A pixel centre lying on a shared edge once was dropped by both of the
// triangles along that edge (a crack), which a radial fill showed as a missing pixel.
TEST(TriangleRaster, TrianglesSharingEdgesCoverEachPixelOnce) {
    auto target = SdlRenderer::CreateOffscreen(64, 64);
    ASSERT_TRUE(target);
    const Color half{1.0f, 1.0f, 1.0f, 0.5f};
    for (float offset : {0.0f, 0.3f, 0.5f, 1.0f / 3.0f}) {
        target->Clear(Color::Black());
        const float c = 32.0f + offset;
        // Points on a square around the centre at every 45 degrees, found with sine and cosine
        // as a radial fill finds them (so they are off the exact pixel grid by a hair): eight
        // triangles whose shared edges run along pixel-centre diagonals and rows.
        std::vector<Vector2> ring;
        for (int k = 0; k < 8; ++k) {
            float a = (90.0f + 45.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
            float t = 30.0f / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
            ring.push_back({c + std::cos(a) * t, c - std::sin(a) * t});
        }
        std::vector<Vertex> vertices{{{c, c}, half, {}}};
        for (Vector2 p : ring)
            vertices.push_back({p, half, {}});
        std::vector<int> indices;
        for (int i = 0; i < 8; ++i)
            indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % 8});
        target->DrawTriangles(nullptr, vertices, indices);
        Image img = target->ReadPixels();
        int gaps = 0;
        int doubles = 0;
        for (int y = static_cast<int>(std::ceil(c - 29)); y < c + 29; ++y)
            for (int x = static_cast<int>(std::ceil(c - 29)); x < c + 29; ++x) {
                std::uint32_t red = img.GetPixel(x, y) >> 24;
                gaps += red == 0;
                doubles += red > 0xA0;
            }
        EXPECT_EQ(gaps, 0) << "offset " << offset;
        EXPECT_EQ(doubles, 0) << "offset " << offset;
    }
}
