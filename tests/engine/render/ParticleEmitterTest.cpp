#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace render_test;

namespace {
struct Field {
    Scene scene;
    RenderSystem system;  // no target: simulation only
    ParticleEmitter* emitter;
    Field() {
        scene.AddSystem(&system);
        Object* o = scene.CreateObject("Emitter");
        o->transform().SetPosition({1.0f, 2.0f, 0.0f});
        emitter = o->AddComponent<ParticleEmitter>();
        emitter->rateOverTime = 0.0f;
    }
    void Frames(int n) { HeadlessRunner(scene).RunFrames(n); }
};
}  // namespace

TEST(ParticleEmitterSim, RateBurstsAndLifetime) {
    {
        Field f;  // 30 a second for one second
        f.emitter->rateOverTime = 30.0f;
        f.emitter->lifetime = 10.0f;
        f.Frames(60);
        EXPECT_NEAR(f.emitter->particleCount(), 30, 1);
        f.emitter->Stop();
        f.Frames(10);
        EXPECT_NEAR(f.emitter->particleCount(), 30, 1);  // stopped: the living ones go on
    }
    {
        Field f;  // a burst of 12 at the start, then every 0.5 s
        f.emitter->burstCount = 12;
        f.emitter->burstInterval = 0.5f;
        f.emitter->lifetime = 10.0f;
        f.Frames(1);
        EXPECT_EQ(f.emitter->particleCount(), 12);
        f.Frames(60);  // one second more: two more bursts
        EXPECT_EQ(f.emitter->particleCount(), 36);
    }
    {
        Field f;  // one burst only; all gone after their lifetime
        f.emitter->burstCount = 5;
        f.emitter->lifetime = 0.25f;
        f.Frames(1);
        EXPECT_EQ(f.emitter->particleCount(), 5);
        f.Frames(20);
        EXPECT_EQ(f.emitter->particleCount(), 0);
    }
    {
        Field f;  // capped
        f.emitter->burstCount = 50;
        f.emitter->maxParticles = 20;
        f.Frames(1);
        EXPECT_EQ(f.emitter->particleCount(), 20);
    }
}

// Straight up at 2 units/s with gravity -4: after t seconds y = 2 + 2t - 2t^2 (a fixed-step
// integration, so approximately); x stays.
TEST(ParticleEmitterSim, SpeedSpreadAndGravity) {
    Field f;
    f.emitter->burstCount = 1;
    f.emitter->spreadAngle = 0.0f;
    f.emitter->startSpeed = 2.0f;
    f.emitter->gravity = {0.0f, -4.0f};
    f.emitter->lifetime = 5.0f;
    f.Frames(1);
    f.Frames(30);
    ASSERT_EQ(f.emitter->particleCount(), 1);
    auto p = f.emitter->particles()[0];
    float t = p.age;
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, 2.0f + 2.0f * t - 2.0f * t * t, 0.05f);

    // A 90 degree cone around +x: every particle leaves within 45 degrees of it.
    Field g;
    g.emitter->burstCount = 200;
    g.emitter->direction = {1.0f, 0.0f};
    g.emitter->spreadAngle = 90.0f;
    g.Frames(1);
    for (auto& q : g.emitter->particles()) {
        float angle = std::atan2(q.velocity.y, q.velocity.x) * mathf::RAD2DEG;
        EXPECT_LE(std::fabs(angle), 45.001f);
        EXPECT_NEAR(q.velocity.Magnitude(), 2.0f, 1e-4f);
    }
}

// The same seed gives the same particles.
TEST(ParticleEmitterSim, SeededRunsRepeat) {
    auto run = [] {
        Random::Global().Seed(99);
        Field f;
        f.emitter->rateOverTime = 50.0f;
        f.emitter->spreadAngle = 120.0f;
        f.Frames(30);
        return f.emitter->particles();
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].velocity, b[i].velocity);
}

// Drawn off-screen as dots whose colour follows colorOverLifetime.
TEST(ParticleEmitterSim, DrawsColouredDots) {
    Field f;
    Camera* cam = AddCamera(f.scene, 4.0f);
    f.emitter->transform().SetPosition({0, 0, 0});
    f.emitter->burstCount = 1;
    f.emitter->startSpeed = 0.0f;
    f.emitter->startSize = 4.0f;
    f.emitter->lifetime = 100.0f;
    f.emitter->colorOverLifetime = Gradient({{Color::Green(), 0.0f}}, {{1.0f, 0.0f}});
    f.Frames(1);
    Image image = cam->RenderToImage(32, 32);
    Color centre = Color::FromRGBA8(image.GetPixel(16, 16));
    EXPECT_GT(centre.g, 0.9f);
    EXPECT_LT(centre.r, 0.1f);
    EXPECT_EQ(image.GetPixel(2, 2), 0x000000FFu);
}

// With an atlas and a sprite, particles are that sprite (tinted) instead of the dot; a sprite
// the atlas lacks draws nothing.
TEST(ParticleEmitterSim, DrawsAnAtlasSpriteWhenGivenOne) {
    Image pixels(2, 1, Color::Red());
    pixels.SetPixel(1, 0, Color::Blue());
    auto texture = Texture::FromPixels(std::move(pixels));
    texture->linearFilter = false;
    auto atlas = std::make_shared<SpriteAtlas>(texture, 1.0f);
    atlas->Add(Sprite{"right", RectF{1, 0, 1, 1}});
    SpriteAtlas::Provide("Test/ParticleSprites.json", atlas);
    for (const std::string sprite : {"right", "missing"}) {
        SCOPED_TRACE(sprite);
        Field f;
        Camera* cam = AddCamera(f.scene, 4.0f);
        f.emitter->transform().SetPosition({0, 0, 0});
        f.emitter->atlasPath = "Test/ParticleSprites.json";
        f.emitter->sprite = sprite;
        f.emitter->burstCount = 1;
        f.emitter->startSpeed = 0.0f;
        f.emitter->startSize = 4.0f;
        f.emitter->lifetime = 100.0f;
        f.emitter->colorOverLifetime = Gradient({{Color::White(), 0.0f}}, {{1.0f, 0.0f}});
        f.Frames(1);
        Image image = cam->RenderToImage(32, 32);
        Color centre = Color::FromRGBA8(image.GetPixel(16, 16));
        Color corner = Color::FromRGBA8(image.GetPixel(9, 9));  // outside the round dot
        if (sprite == "right") {
            EXPECT_GT(centre.b, 0.9f);
            EXPECT_LT(centre.r, 0.1f) << "the sprite's texels, not the whole texture";
            EXPECT_GT(corner.b, 0.9f) << "a square sprite, not a round dot";
        } else {
            EXPECT_EQ(image.GetPixel(16, 16), 0x000000FFu);
        }
    }
}
