#include <gtest/gtest.h>

#include "engine/services/Screen.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace render_test;

// A 200 x 400 target; the camera shows its right half's lower half (x 100..200, y 200..400 in
// pixels), 2 * 5 world units high, from (3, 1).
TEST(CameraMapping, ScreenAndWorldWithAPartialViewport) {
    Scene scene;
    Camera* cam = AddCamera(scene, 5.0f);
    cam->transform().SetPosition({3.0f, 1.0f, -100.0f});
    cam->viewportPosition = {0.5f, 0.0f};
    cam->viewportSize = {0.5f, 0.5f};
    cam->SetTargetSize(200, 400);

    EXPECT_EQ(cam->PixelRect(), (RectF{100, 200, 100, 200}));
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 20.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);

    struct Case {
        Vector3 world;
        Vector2 screen;
    };
    const Case cases[] = {
        {{3.0f, 1.0f, 0.0f}, {150.0f, 300.0f}},   // the camera's position: viewport centre
        {{0.5f, 6.0f, 7.0f}, {100.0f, 200.0f}},   // top left of the viewport; z does not matter
        {{5.5f, -4.0f, 0.0f}, {200.0f, 400.0f}},  // bottom right
        {{4.0f, 2.0f, 0.0f}, {170.0f, 280.0f}},   // world y up is screen y down
        {{-2.0f, 1.0f, 0.0f}, {50.0f, 300.0f}},   // outside the viewport still maps
    };
    for (const Case& c : cases) {
        Vector2 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.world.x << "," << c.world.y;
        Vector3 back = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-3f);
        EXPECT_NEAR(back.y, c.world.y, 1e-3f);
        EXPECT_EQ(back.z, 0.0f);
    }
    Vector2 v = cam->WorldToViewportPoint({3.0f, 6.0f, 0.0f});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
}

// Until a renderer says otherwise, the camera maps onto the simulated screen.
TEST(CameraMapping, DefaultsToTheSimulatedScreen) {
    Screen::ResetCurrent();
    Scene scene;
    Camera* cam = AddCamera(scene, 10.0f);
    EXPECT_EQ(cam->targetWidth(), Screen::DEFAULT_WIDTH);
    EXPECT_EQ(cam->targetHeight(), Screen::DEFAULT_HEIGHT);
    Vector2 top = cam->WorldToScreenPoint({0.0f, 10.0f, 0.0f});
    EXPECT_NEAR(top.x, Screen::DEFAULT_WIDTH / 2.0f, 1e-2f);
    EXPECT_NEAR(top.y, 0.0f, 1e-2f);
}
