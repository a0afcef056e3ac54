#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Drawable.h"
#include "engine/render/Gradient.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

namespace engine {

// Little quads thrown from the object's position: a steady rate and/or bursts, each particle
// living `lifetime` seconds, leaving at startSpeed within spreadAngle degrees around direction,
// falling with gravity, its colour and size following colorOverLifetime and sizeOverLifetime
// (both over 0–1 of its life). Particles live in world space: moving the emitter leaves the old
// ones where they are. Simulated in the Animate step with the scaled delta and the global random
// source.
class ParticleEmitter : public Drawable {
  public:
    ParticleEmitter();

    bool emitting = true;
    float rateOverTime = 10.0f;  // particles per second
    int burstCount = 0;          // particles per burst; 0: no bursts
    float burstInterval = 0.0f;  // seconds between bursts; 0: one burst when emission starts
    float lifetime = 1.0f;
    float startSpeed = 2.0f;
    float spreadAngle = 30.0f;  // full cone, degrees
    Vector2 direction{0.0f, 1.0f};
    float startSize = 0.2f;           // world units
    AnimationCurve sizeOverLifetime;  // multiplies startSize; no keys: 1
    Gradient colorOverLifetime;
    Vector2 gravity{0.0f, 0.0f};
    int maxParticles = 1000;
    // Draws its spreads from a source of its own (seeded with this) instead of the global one,
    // so that a feedback effect (a pop at a goal, confetti) never changes what the game's random
    // source gives the play: a replay plays the same with the effect or without it. 0: the
    // global source.
    int ownSeed = 0;

    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Play();
    // Stops emitting; living particles finish their lives.
    void Stop() { emitting = false; }
    void Clear() { particles_.clear(); }
    void Emit(int count);
    void Simulate(float deltaTime);

    // Serialised: each particle drawn as this sprite of this atlas (docs/render-format.md),
    // tinted by colorOverLifetime; no atlas: the texture below. A sprite the atlas lacks draws
    // nothing, as with a SpriteRenderer.
    std::string atlasPath;
    std::string sprite;
    // Without an atlas; null: a soft round dot.
    std::shared_ptr<Texture> texture;

    void Draw(DrawContext& context) override;

  protected:
    void OnLive(bool live) override;

  private:
    AtlasSource atlasSource_;
    Random ownRandom_;
    bool ownSeeded_ = false;
    std::vector<Particle> particles_;
    float rateCarry_ = 0.0f;
    float burstClock_ = 0.0f;
    bool burstDone_ = false;
    bool wasEmitting_ = false;
};

}  // namespace engine
