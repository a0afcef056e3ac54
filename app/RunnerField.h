#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Random;
class Scene;
class Rigidbody2D;
}  // namespace engine

namespace app {

// A walled, top-down field (no gravity) of runners and drawn lines: the headless demo and the
// physics benchmark, which also drives the same field through bare Box2D.
struct RunnerFieldSettings {
    int runners = 200;
    int lines = 20;
    float halfWidth = 2.0f;
    float halfHeight = 3.8f;
    float runnerRadius = 0.05f;
    float runnerMass = 1.0f;
    float runnerDrag = 1.0f;
    float runnerBounciness = 0.8f;
    float friction = 0.0f;
    float speedLimit = 1.0f;
    float pushForce = 3.0f;
    float minLineLength = 0.5f;
    float maxLineLength = 1.2f;
};

struct RunnerSpawn {
    engine::Vector2 position;
    engine::Vector2 heading;  // unit vector
};

struct LineSegment {
    engine::Vector2 a;
    engine::Vector2 b;
};

struct RunnerFieldLayout {
    RunnerFieldSettings settings;
    std::vector<engine::Vector2> walls;  // closed outline of the field
    std::vector<LineSegment> lines;
    std::vector<RunnerSpawn> runners;
};

// Draws the lines, then the runners, from the random source.
RunnerFieldLayout MakeRunnerFieldLayout(const RunnerFieldSettings& settings,
                                        engine::Random& random);

// The push a runner gives itself this frame: along its heading (its direction of travel, or its
// starting heading while standing) as long as it is below its speed limit.
engine::Vector2 RunnerPush(engine::Vector2 velocity, engine::Vector2 startHeading,
                           const RunnerFieldSettings& settings);

bool InsideField(engine::Vector2 p, const RunnerFieldSettings& settings, float tolerance);

class Runner : public engine::Component {
  public:
    Runner(const RunnerFieldSettings& settings, engine::Vector2 heading);

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision2D& collision) override;

    engine::Rigidbody2D& body() const { return *body_; }

    int lineHits = 0;
    int runnerHits = 0;

  private:
    RunnerFieldSettings settings_;
    engine::Vector2 heading_;
    engine::Rigidbody2D* body_ = nullptr;
};

// Creates the walls, the lines and the runners (in the layout's order); returns the runners.
std::vector<Runner*> BuildRunnerField(engine::Scene& scene, const RunnerFieldLayout& layout);

}  // namespace app
