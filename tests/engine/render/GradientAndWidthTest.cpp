#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace {
void ExpectColor(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}
}  // namespace

TEST(RenderGradient, EvaluatesColourAndAlphaKeysSeparately) {
    // Keys given out of order: they are sorted. Alpha keys sit at other times than colour keys.
    Gradient g({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}, {Color::Green(), 0.5f}},
               {{1.0f, 0.2f}, {0.0f, 0.8f}});
    struct Case {
        float t;
        Color want;
    };
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},  // before the first keys: their values
        {0.0f, {1, 0, 0, 1}},    {0.25f, {0.5f, 0.5f, 0, 0.9166667f}},
        {0.5f, {0, 1, 0, 0.5f}}, {0.8f, {0, 0.4f, 0.6f, 0}},
        {2.0f, {0, 0, 1, 0}},  // after the last keys
    };
    for (const Case& c : cases)
        ExpectColor(g.Evaluate(c.t), c.want, "t=" + std::to_string(c.t));

    g.mode = Gradient::Mode::Fixed;  // holds the next key's value
    ExpectColor(g.Evaluate(0.25f), {0, 1, 0, 0.0f}, "fixed 0.25");

    ExpectColor(Gradient().Evaluate(0.3f), Color::White(), "no keys");
    ExpectColor(Gradient({{Color::Red(), 0.3f}}, {}).Evaluate(0.9f), Color::Red(), "one key");
}

// Width follows the curve along 0–1 times the multiplier; setting end widths makes a ramp; the
// colour is the gradient times the material tint.
TEST(LineRendererValues, WidthCurveEndWidthsAndTint) {
    Scene scene;
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->widthCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
    line->widthMultiplier = 0.5f;
    EXPECT_FLOAT_EQ(line->WidthAt(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line->endWidth(), 1.5f);

    line->SetWidth(0.2f, 0.6f);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.2f);
    EXPECT_FLOAT_EQ(line->WidthAt(0.25f), 0.3f);
    line->SetEndWidth(1.0f);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.2f);
    EXPECT_FLOAT_EQ(line->endWidth(), 1.0f);

    line->colorGradient = Gradient::Between(Color::White(), Color{0, 0, 0, 0});
    line->SetColor(Color{1.0f, 0.5f, 0.0f, 0.5f});
    ExpectColor(line->ColorAt(0.5f), Color{0.5f, 0.25f, 0.0f, 0.25f}, "tinted middle");
}
