/*
 * Generates a random walled field and simulates runners that push themselves around it.
 * MakeRunnerFieldLayout turns settings and random numbers into plain data, and BuildRunnerField
 * turns that data into colliders and bodies in a scene. From then on each Runner's Update asks
 * RunnerPush for a force from its current velocity, and collisions add to the hit counters it
 * carries.
 */
#include "app/RunnerField.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace app {

using engine::Vector2;

RunnerFieldLayout MakeRunnerFieldLayout(const RunnerFieldSettings& settings,
                                        engine::Random& random) {
    RunnerFieldLayout layout;
    layout.settings = settings;
    const float w = settings.halfWidth;
    const float h = settings.halfHeight;
    // Five points for four walls: the last repeats the first, and without it the left wall would
    // be open.
    layout.walls = {{-w, -h}, {w, -h}, {w, h}, {-w, h}, {-w, -h}};

    // The order of the draws is part of the result: swapping two of them, or the two loops, gives
    // another field for the same seed.
    for (int i = 0; i < settings.lines; ++i) {
        Vector2 c{random.Range(-w + 0.3f, w - 0.3f), random.Range(-h + 0.3f, h - 0.3f)};
        // Half the length goes to either side of the centre: a length of 1.2 turned by 90 degrees
        // puts the ends 0.6 above and below `c`. Half a turn covers every direction a line can
        // have.
        float half = 0.5f * random.Range(settings.minLineLength, settings.maxLineLength);
        float angle = random.Range(0.0f, 180.0f);
        Vector2 d = engine::mathf::Rotate({half, 0.0f}, angle);
        layout.lines.push_back({c - d, c + d});
    }
    // Keeps the whole circle off the walls at the start: with the defaults the margin is 0.07, so
    // x lies within 1.93 of the centre.
    const float margin = settings.runnerRadius + 0.02f;
    for (int i = 0; i < settings.runners; ++i) {
        Vector2 p{random.Range(-w + margin, w - margin), random.Range(-h + margin, h - margin)};
        Vector2 heading = engine::mathf::Rotate({1.0f, 0.0f}, random.Range(0.0f, 360.0f));
        layout.runners.push_back({p, heading});
    }
    return layout;
}

// The push is full or nothing, not scaled near the limit. With the defaults a velocity of (0.3,
// 0.4) has speed 0.5 and heading (0.6, 0.8), so the push is (1.8, 2.4).
Vector2 RunnerPush(Vector2 velocity, Vector2 startHeading, const RunnerFieldSettings& settings) {
    float speed = velocity.Magnitude();
    if (speed >= settings.speedLimit)
        return {};
    // The threshold avoids dividing by a speed of zero or close to it.
    Vector2 heading = speed > 1e-4f ? velocity / speed : startHeading;
    return heading * settings.pushForce;
}

bool InsideField(Vector2 p, const RunnerFieldSettings& settings, float tolerance) {
    return p.x >= -settings.halfWidth - tolerance && p.x <= settings.halfWidth + tolerance &&
           p.y >= -settings.halfHeight - tolerance && p.y <= settings.halfHeight + tolerance;
}

Runner::Runner(const RunnerFieldSettings& settings, Vector2 heading)
    : settings_(settings), heading_(heading) {}

// The body must already be on the object, since Update and body() dereference the pointer without
// a check.
void Runner::Awake() {
    body_ = GetComponent<engine::Rigidbody2D>();
}

void Runner::Update() {
    body_->AddForce(RunnerPush(body_->velocity(), heading_, settings_));
}

// Walls and drawn lines are built without a rigid body, so both count as line hits.
void Runner::OnCollisionEnter(const engine::Collision2D& collision) {
    if (collision.rigidbody)
        ++runnerHits;
    else
        ++lineHits;
}

std::vector<Runner*> BuildRunnerField(engine::Scene& scene, const RunnerFieldLayout& layout) {
    const RunnerFieldSettings& s = layout.settings;
    engine::Object* field = scene.CreateObject("Field");
    auto* walls = scene.CreateObject("Walls", field)->AddComponent<engine::EdgeCollider2D>();
    walls->points = layout.walls;
    walls->friction = s.friction;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        engine::Object* o = scene.CreateObject("Line" + std::to_string(i), field);
        auto* edge = o->AddComponent<engine::EdgeCollider2D>();
        edge->points = {layout.lines[i].a, layout.lines[i].b};
        edge->friction = s.friction;
    }

    std::vector<Runner*> runners;
    runners.reserve(layout.runners.size());
    for (std::size_t i = 0; i < layout.runners.size(); ++i) {
        // Set up detached, as a template would be, so the body is made with these settings.
        auto o = scene.CreateDetached("Runner" + std::to_string(i));
        o->transform().SetPosition(layout.runners[i].position);
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        rb->mass = s.runnerMass;
        rb->linearDrag = s.runnerDrag;
        rb->gravityScale = 0.0f;
        auto* circle = o->AddComponent<engine::CircleCollider2D>();
        circle->radius = s.runnerRadius;
        circle->bounciness = s.runnerBounciness;
        circle->friction = s.friction;
        // The pointer is taken before the object moves into the scene; the returned list owns
        // nothing.
        runners.push_back(o->AddComponent<Runner>(s, layout.runners[i].heading));
        scene.Attach(std::move(o));
    }
    return runners;
}

}  // namespace app
