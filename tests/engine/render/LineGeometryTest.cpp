/*
 * Checks the mesh that a stroke is turned into, and then the drawn line. The shape tests send
 * points through the local Build and probe the triangles with Covered just inside and just outside
 * the stroke, so they do not depend on how the mesh is cut up. The drawing tests put a
 * LineRenderer before a camera and look at draw calls, or at single pixels of a 16 x 16 image in
 * which one pixel is one world unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/LineGeometry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace render_test;

namespace {

// Takes the side of p against the three edges in turn; p is inside unless the signs are mixed.
// This works for both windings, and a point on an edge (a zero) counts as inside. For (0,0),
// (4,0), (0,4): (1,1) gives 4, 8, 4 and is inside, (3,3) gives 12, -8, 12 and is outside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    auto side = [](Vector2 p0, Vector2 p1, Vector2 q) {
        return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
    };
    float d1 = side(a, b, p);
    float d2 = side(b, c, p);
    float d3 = side(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

bool Covered(const LineGeometry& g, Vector2 p) {
    // Testing i + 2 keeps an empty list out of the loop, where an unsigned size() - 2 would wrap
    // round.
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3)
        if (InTriangle(p, g.vertices[g.indices[i]].position, g.vertices[g.indices[i + 1]].position,
                       g.vertices[g.indices[i + 2]].position))
            return true;
    return false;
}

// The default width of 2 reaches 1 to either side, which is why the cases probe at 0.95 and 1.05.
// The last value of each point runs from 0 to 1 by index, not by length; a lone point gets 0 to
// avoid 0 / 0.
LineGeometry Build(const std::vector<Vector2>& points, float width = 2.0f) {
    std::vector<LinePoint> line;
    for (std::size_t i = 0; i < points.size(); ++i)
        line.push_back(LinePoint{points[i], width, Color::White(),
                                 points.size() > 1 ? float(i) / float(points.size() - 1) : 0.0f});
    LineGeometry g;
    g.Build(line, 8);
    return g;
}

void ExpectSane(const LineGeometry& g, const std::string& what) {
    for (const Vertex& v : g.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << what;
        EXPECT_TRUE(v.uv.y >= -1e-4f && v.uv.y <= 1.0001f) << what;
    }
    for (int i : g.indices)
        EXPECT_TRUE(i >= 0 && i < static_cast<int>(g.vertices.size())) << what;
    EXPECT_EQ(g.indices.size() % 3, 0u) << what;
}

}  // namespace

// Each shape with points that must lie inside (within half the width of the polyline, allowing
// for the rim's polygon) and outside it.
TEST(LineGeometry, CornerCasesCoverTheStrokeAndNothingElse) {
    struct Case {
        std::string name;
        std::vector<Vector2> points;
        std::vector<Vector2> inside;
        std::vector<Vector2> outside;
    };
    // Ends and outer corners are round: past the corner at (5, 0), (5.6, -0.6) is 0.85 away and
    // covered, while (5.8, -0.8) is 1.13 away and must stay clear, though a mitred corner would
    // cover it. In the near hairpin the way back is at y 0.15 for x 5, so the stroke ends near
    // 1.15, between the probes 1.1 and 1.3.
    const std::vector<Case> cases = {
        {"two points",
         {{0, 0}, {10, 0}},
         {{5, 0.95f}, {5, -0.95f}, {-0.9f, 0}, {10.9f, 0}, {10.6f, 0.6f}},
         {{5, 1.05f}, {-1.05f, 0}, {11.05f, 0}, {10.8f, 0.8f}}},
        {"right angle",
         {{0, 0}, {5, 0}, {5, 5}},
         {{5.6f, -0.6f}, {4.1f, 0.9f}, {5.95f, 2.0f}},
         {{5.8f, -0.8f}, {3.0f, 1.1f}, {6.05f, 2.0f}}},
        {"hairpin",
         {{0, 0}, {10, 0}, {0, 0}},
         {{10.9f, 0}, {5, 0.95f}, {5, -0.95f}, {10.6f, -0.6f}},
         {{11.05f, 0}, {5, 1.05f}, {10.8f, 0.8f}}},
        {"almost a hairpin",
         {{0, 0}, {10, 0}, {0, 0.3f}},
         {{10.9f, 0.1f}, {5, -0.95f}, {5, 1.1f}},
         {{11.1f, 0.1f}, {5, -1.05f}, {5, 1.3f}}},
        {"duplicate points",
         {{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 5}, {5, 5}},
         {{5.6f, -0.6f}, {2.5f, 0.9f}, {5, 5.9f}},
         {{5.8f, -0.8f}, {2.5f, 1.1f}, {5, 6.1f}}},
        {"all one point: a dot",
         {{3, 3}, {3, 3}, {3, 3}},
         {{3.9f, 3}, {3, 2.1f}},
         {{4.1f, 3}, {3.8f, 3.8f}}},
        {"sharp zigzag with short segments",
         {{0, 0}, {0.5f, 3}, {1, 0}, {1.5f, 3}},
         {{0.5f, 3.9f}, {0.75f, 1.5f}},
         {{0.5f, 4.1f}, {-1.1f, 0}}},
    };
    for (const Case& c : cases) {
        LineGeometry g = Build(c.points);
        ExpectSane(g, c.name);
        for (Vector2 p : c.inside)
            EXPECT_TRUE(Covered(g, p)) << c.name << ": " << p.x << "," << p.y << " uncovered";
        for (Vector2 p : c.outside)
            EXPECT_FALSE(Covered(g, p)) << c.name << ": " << p.x << "," << p.y << " covered";
    }
}

// Duplicates are dropped before building: the mesh is the one of the line without them.
TEST(LineGeometry, DuplicatesChangeNothingAndEmptyDrawsNothing) {
    LineGeometry with = Build({{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}});
    LineGeometry without = Build({{0, 0}, {5, 0}, {5, 5}});
    ASSERT_EQ(with.vertices.size(), without.vertices.size());
    // Texture coordinates are left out because Build hands out u by index: among five points the
    // two at (5, 0) get 0.5 and 0.75, among three the single one gets 0.5.
    for (std::size_t i = 0; i < with.vertices.size(); ++i)
        EXPECT_EQ(with.vertices[i].position, without.vertices[i].position) << i;
    EXPECT_EQ(with.indices, without.indices);

    EXPECT_TRUE(Build({}).indices.empty());
    // One good point remains, which still draws as a dot.
    EXPECT_TRUE(Build({{0, 0}, {NAN, 1}}).indices.size() > 0);  // the bad point is skipped
}

// The colour and texture u of a vertex come from its point; v runs 0 on the left edge to 1 on
// the right.
TEST(LineGeometry, VerticesCarryColourAndTextureCoordinates) {
    std::vector<LinePoint> line = {{{0, 0}, 2.0f, Color::Red(), 0.0f},
                                   {{10, 0}, 4.0f, Color::Blue(), 1.0f}};
    LineGeometry g;
    g.Build(line, 4);
    // Without this flag the check of v would pass even if no vertex met its condition.
    bool sawLeftEnd = false;
    for (const Vertex& v : g.vertices) {
        // With just two points no vertex lies between them: the start's cap reaches back from x 0
        // and the end's goes on from x 10, so x tells which point a vertex belongs to.
        bool atStart = v.position.x <= 1e-3f;
        EXPECT_EQ(v.color, atStart ? Color::Red() : Color::Blue());
        EXPECT_FLOAT_EQ(v.uv.x, atStart ? 0.0f : 1.0f);
        if (std::fabs(v.position.x - 10.0f) < 1e-4f && std::fabs(v.position.y - 2.0f) < 1e-4f) {
            sawLeftEnd = true;  // the end is 4 wide: its left edge point
            EXPECT_FLOAT_EQ(v.uv.y, 0.0f);
        }
    }
    EXPECT_TRUE(sawLeftEnd);
}

// A 200-point line is one draw call, whatever the width and gradient.
TEST(LineRendererDraw, TwoHundredPointsInOneDrawCall) {
    Scene scene;
    AddCamera(scene, 5.0f);
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    for (int i = 0; i < 200; ++i)
        line->positions.push_back({-4.0f + 8.0f * i / 199.0f, 2.0f * std::sin(i * 0.3f), 0.0f});
    line->widthCurve = AnimationCurve::Linear(0.0f, 0.05f, 1.0f, 0.4f);
    line->colorGradient = Gradient::Between(Color::Red(), Color::Blue());
    NullRenderer target(400, 400);
    RenderSystem system(&target);
    system.DrawFrame(scene);
    EXPECT_EQ(target.drawCalls(), 1);
    // The 199 segments take two triangles each; the joints and ends must add more.
    EXPECT_GT(line->geometry().triangleCount(), 199 * 2);
}

// Drawn off-screen: the line's pixels carry the gradient from one end to the other.
TEST(LineRendererDraw, GradientShowsAlongTheLine) {
    Scene scene;
    Camera* cam = AddCamera(scene, 8.0f);
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->positions = {{-6, 0}, {6, 0}};
    line->SetWidth(2.0f, 2.0f);
    line->colorGradient = Gradient::Between(Color::Red(), Color::Blue());
    Image image = cam->RenderToImage(16, 16);
    Color left = Color::FromRGBA8(image.GetPixel(2, 8));
    Color right = Color::FromRGBA8(image.GetPixel(13, 8));
    EXPECT_GT(left.r, 0.8f);
    EXPECT_LT(left.b, 0.2f);
    EXPECT_GT(right.b, 0.8f);
    EXPECT_LT(right.r, 0.2f);
    EXPECT_EQ(image.GetPixel(8, 2), 0x000000FFu);  // above the line: background
}

// A line textured with a sprite of an atlas shows that sprite's pixels only, whatever else the
// sheet holds; a sprite the atlas lacks gives one error and a plain line.
TEST(LineRendererDraw, AnAtlasSpriteIsTheLinesTexture) {
    Image pixels(2, 1, Color::Red());
    pixels.SetPixel(1, 0, Color::Blue());
    auto texture = Texture::FromPixels(std::move(pixels));
    // Blending between texels would let the red neighbour bleed into the blue sprite.
    texture->linearFilter = false;
    auto atlas = std::make_shared<SpriteAtlas>(texture, 1.0f);
    atlas->Add(Sprite{"blue", RectF{1, 0, 1, 1}});
    SpriteAtlas::Provide("Test/LineStrips.json", atlas);
    for (const std::string sprite : {"blue", "missing"}) {
        SCOPED_TRACE(sprite);
        Scene scene;
        Camera* cam = AddCamera(scene, 8.0f);
        auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
        line->positions = {{-6, 0}, {6, 0}};
        line->SetWidth(2.0f, 2.0f);
        line->texturePath = "Test/LineStrips.json";
        line->textureSprite = sprite;
        // Must be in place before the render that logs the error; it is made anew per sprite, so
        // the count starts at zero.
        log::Capture logs;
        Image image = cam->RenderToImage(16, 16);
        for (int x : {2, 8, 13}) {
            Color c = Color::FromRGBA8(image.GetPixel(x, 8));
            if (sprite == "blue") {
                EXPECT_GT(c.b, 0.9f) << x;
                EXPECT_LT(c.r, 0.1f) << x;
            } else {
                // White needs both channels high, so neither the red nor the blue texel of the
                // sheet could pass for the plain line.
                EXPECT_GT(c.r, 0.9f) << x << ": plain white";
                EXPECT_GT(c.b, 0.9f) << x;
            }
        }
        EXPECT_EQ(logs.Count("no sprite 'missing'"), sprite == "blue" ? 0 : 1);
    }
}
