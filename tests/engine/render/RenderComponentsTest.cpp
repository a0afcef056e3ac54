/*
 * Checks that component fields written as JSON reach live components and survive cloning. One
 * stage is parsed and instantiated, then the live object is itself instantiated, and the same
 * assertions run on the original and the copy. A second template with an unreadable colour shows
 * that parsing fails with an error naming the field.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

using namespace engine;

// Every drawable and the camera come from a template with their fields, gradients included, and
// a clone of the live object carries them over.
TEST(RenderComponents, LoadFromTemplatesAndClone) {
    // Registered before the first parse, so the type names used in the JSON are already known.
    RegisterEngineComponents(ComponentRegistry::Global());
    auto parsed = Template::Parse(R"({
        "name": "Stage",
        "components": [
            {"type": "Camera", "orthographicSize": 7.5, "viewportSize": [1, 0.5],
             "backgroundColor": "#102030FF"},
            {"type": "SpriteRenderer", "atlas": "Atlas/Runner", "sprite": "run_0",
             "color": "#FF000080", "flipX": true, "sortingOrder": 3},
            {"type": "LineRenderer", "positions": [[0, 0], [1, 2, 3]], "widthMultiplier": 2,
             "colorGradient": {"mode": "Fixed",
                               "colorKeys": [{"color": "#FF0000", "time": 0},
                                             {"color": "#0000FF", "time": 1}],
                               "alphaKeys": [{"alpha": 0.5, "time": 0}]},
             "materialColor": "#00FF00FF", "sortingOrder": -2},
            {"type": "TextLabel", "text": "Goal", "fontSize": 0.4, "alignment": "Right"},
            {"type": "ParticleEmitter", "burstCount": 8, "gravity": [0, -3],
             "colorOverLifetime": {"colorKeys": [{"color": "#FFFF00", "time": 0.5}]}}
        ]})",
                                  "stage.json");
    ASSERT_TRUE(parsed) << parsed.error();
    Scene scene;
    Object* o = Instantiate(*parsed.value());
    ASSERT_NE(o, nullptr);
    // The list is built before the loop body runs, so the clone already exists when the original
    // is checked; both have to pass the same assertions.
    for (Object* obj : {o, Instantiate(*o)}) {
        auto* cam = obj->GetComponent<Camera>();
        auto* sprite = obj->GetComponent<SpriteRenderer>();
        auto* line = obj->GetComponent<LineRenderer>();
        auto* label = obj->GetComponent<TextLabel>();
        auto* particles = obj->GetComponent<ParticleEmitter>();
        ASSERT_TRUE(cam && sprite && line && label && particles);
        EXPECT_EQ(cam->orthographicSize, 7.5f);
        EXPECT_EQ(cam->viewportSize, (Vector2{1, 0.5f}));
        EXPECT_EQ(sprite->atlasPath, "Atlas/Runner");
        EXPECT_TRUE(sprite->flipX);
        EXPECT_EQ(sprite->sortingOrder, 3);
        // Alpha 80 in hex is 128 / 255, about 0.502, so an exact comparison with 0.5 would fail.
        EXPECT_NEAR(sprite->color.a, 0.5f, 0.01f);
        ASSERT_EQ(line->positionCount(), 2);
        EXPECT_EQ(line->positions[1], (Vector3{1, 2, 3}));
        EXPECT_EQ(line->colorGradient.mode, Gradient::Mode::Fixed);
        // Fixed mode does not mix: at 0.5, between red at 0 and blue at 1, it gives the later
        // key's blue. The lone alpha key at time 0 still holds after its time, hence 0.5.
        EXPECT_EQ(line->colorGradient.Evaluate(0.5f), (Color{0, 0, 1, 0.5f}));
        EXPECT_EQ(line->sortingOrder, -2);
        EXPECT_EQ(label->alignment, TextAlignment::Right);
        EXPECT_EQ(label->text, "Goal");
        EXPECT_EQ(particles->burstCount, 8);
        // The only key sits at 0.5, yet time 0 gets its colour too; with no alpha keys, alpha is
        // 1.
        EXPECT_EQ(particles->colorOverLifetime.Evaluate(0.0f), (Color{1, 1, 0, 1}));
    }

    auto bad = Template::Parse(R"({"name": "X", "components": [
        {"type": "LineRenderer", "colorGradient": {"colorKeys": [{"color": "red"}]}}]})",
                               "bad.json");
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error().find("colorGradient"), std::string::npos) << bad.error();
}
