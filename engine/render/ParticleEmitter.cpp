/*
 * Emits, moves and draws short-lived square particles. Simulate ages and moves the living ones,
 * removes the expired, then adds new ones through Emit by rate and by burst. Draw reads the
 * resulting list and derives size and colour from each particle's age.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/SceneList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
std::shared_ptr<Texture> SoftDot() {
    // Built on first use and shared by the emitters that have neither atlas nor texture.
    static std::shared_ptr<Texture> dot = [] {
        constexpr int SIZE = 32;
        Image image(SIZE, SIZE);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                // Maps pixel centres to -1..1, so the dot is symmetrical: column 0 gives -0.969
                // and column 31 gives 0.969.
                float dx = (static_cast<float>(x) + 0.5f) / SIZE * 2.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / SIZE * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Opaque up to two thirds of the radius, then fading to 0 at the rim; a distance
                // of 0.8 gives alpha 0.6.
                float a = mathf::Clamp01((1.0f - d) * 3.0f);
                image.SetPixel(x, y, Color{1, 1, 1, a});
            }
        return Texture::FromPixels(std::move(image));
    }();
    return dot;
}
}  // namespace

ParticleEmitter::ParticleEmitter() {
    colorOverLifetime = Gradient({{Color::White(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
}

// Rearms the burst even if the emitter is already emitting, a case Simulate's own start check does
// not see.
void ParticleEmitter::Play() {
    emitting = true;
    burstDone_ = false;
    burstClock_ = 0.0f;
}

// Works whether or not emitting is set. The cap cuts a request short: 50 asked with 980 of 1000
// alive adds 20.
void ParticleEmitter::Emit(int count) {
    Vector2 origin = transform().position().XY();
    Vector2 dir = direction.Normalized();
    if (dir == Vector2{})
        dir = {0.0f, 1.0f};
    // Seeded once, on the first emission; seeding per call would give every burst the same spread.
    if (ownSeed != 0 && !ownSeeded_) {
        ownRandom_.Seed(static_cast<std::uint32_t>(ownSeed));
        ownSeeded_ = true;
    }
    Random& random = ownSeed != 0 ? ownRandom_ : Random::Global();
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        float turn = random.Range(-0.5f, 0.5f) * spreadAngle;
        Vector2 v = mathf::Rotate(dir, turn) * startSpeed;
        // The minimum lifetime keeps Draw's division by it away from zero.
        particles_.push_back(Particle{origin, v, 0.0f, std::max(lifetime, 1e-3f)});
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt < 0.0f)
        dt = 0.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removing before emitting frees room under maxParticles and leaves only ages below the
    // lifetime for Draw. New particles stay at age 0 until the next call.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Catches emitting being set directly, without Play.
    if (emitting && !wasEmitting_) {
        burstDone_ = false;
        burstClock_ = 0.0f;
    }
    wasEmitting_ = emitting;
    if (!emitting)
        return;
    if (rateOverTime > 0.0f) {
        // Fractions carry over between calls: rate 10 with dt 0.016 adds 0.16 each time, so the
        // seventh call reaches 1.12, emits one and keeps 0.12.
        rateCarry_ += rateOverTime * dt;
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    if (burstCount > 0) {
        if (!burstDone_) {
            Emit(burstCount);
            burstDone_ = true;
            burstClock_ = 0.0f;
        } else if (burstInterval > 0.0f) {
            burstClock_ += dt;
            // One long step can owe several bursts: 1.2 seconds at an interval of 0.5 emits two
            // and keeps 0.2.
            while (burstClock_ >= burstInterval) {
                burstClock_ -= burstInterval;
                Emit(burstCount);
            }
        }
    }
}

void ParticleEmitter::Draw(DrawContext& context) {
    if (particles_.empty())
        return;
    std::shared_ptr<Texture> tex;
    RectF source;
    if (!atlasPath.empty()) {
        const auto& atlas = atlasSource_.Get(atlasPath);
        const Sprite* s = atlas ? atlas->Find(sprite) : nullptr;
        if (!s)
            return;
        tex = atlas->texture();
        source = s->rect;
    } else {
        tex = texture ? texture : SoftDot();
    }
    float ppu = context.camera.PixelsPerUnit();
    // Particles store only x and y; depth follows the emitter's current z.
    float z = transform().position().z;
    for (const Particle& p : particles_) {
        float life = p.age / p.lifetime;
        float size =
            startSize * (sizeOverLifetime.length() > 0 ? sizeOverLifetime.Evaluate(life) : 1.0f);
        float px = size * ppu;
        Color c = colorOverLifetime.Evaluate(life);
        if (px < 0.5f || c.a <= 0.0f)
            continue;
        Vector2 at = context.camera.WorldToScreenPoint(Vector3{p.position.x, p.position.y, z});
        Quad q;
        q.texture = tex.get();
        q.source = source;
        // Centred on the particle: 20 pixels at (100, 50) starts at (90, 40).
        q.destination = RectF{at.x - px * 0.5f, at.y - px * 0.5f, px, px};
        q.tint = c;
        context.renderer.DrawQuad(q);
    }
}

// The list holds a raw pointer, so the emitter must be taken out when it stops being live.
void ParticleEmitter::OnLive(bool live) {
    auto& list = SceneList<ParticleEmitter>::Of(scene());
    if (live)
        list.Add(this);
    else
        list.Remove(this);
}

}  // namespace engine
