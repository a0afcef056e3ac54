// Per-frame cost of a field of runners through the engine (components, colliders, the scene's
// frame loop with its pose sync and event dispatch) against the same world driven by bare Box2D.
// The bare side repeats the engine's Box2D calls in the same order, so both simulate the very
// same world; the program checks that their final states agree.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/RunnerField.h"
#include "bench/BestRunReporter.h"
#include "bench/SceneCostBench.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using app::RunnerFieldLayout;
using engine::Vector2;

// Both sides seed a fresh generator with this value, so a given runner count yields one and the
// same layout for the engine and the bare world, in each round.
constexpr std::uint32_t SEED = 20240611;
constexpr double FRAME = 1.0 / 60.0;
constexpr int WARMUP_FRAMES = 60;
constexpr int TIMED_FRAMES = 300;
const int SIZES[] = {100, 500, 1000, 2000};

RunnerFieldLayout Layout(int runners) {
    engine::Random random(SEED);
    app::RunnerFieldSettings settings;
    settings.runners = runners;
    return app::MakeRunnerFieldLayout(settings, random);
}

// Sum of the runners' coordinates: equal on both sides when they simulated the same world.
std::map<int, double> g_engineChecksum;
// Keyed by runner count. A later round overwrites the entry of an earlier one with the sum of its
// own final state.
std::map<int, double> g_bareChecksum;

void EngineFrames(benchmark::State& state, int runners) {
    RunnerFieldLayout layout = Layout(runners);
    engine::Scene scene;
    std::vector<app::Runner*> field = app::BuildRunnerField(scene, layout);
    for (int i = 0; i < WARMUP_FRAMES; ++i)
        scene.RunFrame(FRAME);
    // The registration in main fixes the iteration count at TIMED_FRAMES, so the world has run 60
    // + 300 = 360 frames when the loop ends. The bare side stops at the same frame; with a count
    // chosen by the library the two sums could not be compared.
    for (auto _ : state)
        scene.RunFrame(FRAME);

    double sum = 0.0;
    long hits = 0;
    for (app::Runner* r : field) {
        Vector2 p = r->body().position();
        sum += p.x + p.y;
        hits += r->lineHits + r->runnerHits;
    }
    g_engineChecksum[runners] = sum;
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["contacts"] = engine::PhysicsWorld::Of(scene).contactCount();
}

// Box2D lengths per game unit, as the engine converts them at its boundary.
constexpr float S = engine::PhysicsWorld::LENGTH_SCALE;
// Converts positions, gravity and forces alike. A runner's mass is 1 on this side whatever the
// scale, so a force multiplied by S gives an acceleration multiplied by S.
b2Vec2 ToBox(Vector2 v) {
    return {v.x * S, v.y * S};
}

// The same world through Box2D alone, at the same length scale and without continuous
// collision, as the engine sets it up.
class BareField {
  public:
    explicit BareField(const RunnerFieldLayout& layout)
        : layout_(layout), world_(ToBox({0.0f, engine::PhysicsWorld::GRAVITY})) {
        world_.SetContactListener(&listener_);
        // Box2D stops simulating bodies that have come to rest unless sleeping is off, which would
        // change the work per step.
        world_.SetAllowSleeping(false);
        world_.SetContinuousPhysics(false);
        const app::RunnerFieldSettings& s = layout.settings;
        // Bodies first, as the runners' Rigidbody2D components make them on enable.
        for (const app::RunnerSpawn& spawn : layout.runners) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = ToBox(spawn.position);
            def.linearDamping = s.runnerDrag;
            // Read from a default-constructed component, so a change of the engine's default
            // carries over to this side.
            def.angularDamping = engine::Rigidbody2D{}.angularDrag;
            // World gravity does not pull the runners; the push in Frame and their contacts move
            // them.
            def.gravityScale = 0.0f;
            // Index plus one, because 0 is Box2D's default and marks the static bodies. The first
            // runner stores 1, and Step credits hits_[1 - 1].
            def.userData.pointer = runners_.size() + 1;
            b2Body* b = world_.CreateBody(&def);
            ApplyMass(b);
            runners_.push_back(b);
            headings_.push_back(spawn.heading);
        }
        hits_.assign(runners_.size(), 0);
    }

    void Frame() {
        accumulator_ += static_cast<float>(FRAME);
        const float dt = engine::Time::DEFAULT_FIXED_DELTA_TIME;
        // The small tolerance lets a sum that rounding left just short of dt still count as a full
        // step. The subtraction can then leave a tiny negative rest, which is set to zero after
        // the loop. If dt were 0.02, a first frame of 0.0167 would take no step and a second, at
        // 0.0333, would take one and carry 0.0133 over.
        while (accumulator_ + 1e-9 >= dt) {
            accumulator_ -= dt;
            Step(dt);
        }
        if (accumulator_ < 0.0)
            accumulator_ = 0.0;
        const app::RunnerFieldSettings& s = layout_.settings;
        // The pushes come after the steps, so they act in the next step, whichever frame that
        // falls in. Box2D sums forces until a step clears them: a frame without a step adds its
        // push to the one before, and of two steps in a frame the first alone gets the push.
        // Moving this loop ahead of the steps would change the simulated world.
        for (std::size_t i = 0; i < runners_.size(); ++i) {
            const b2Vec2& v = runners_[i]->GetLinearVelocity();
            // RunnerPush works in game units, so the velocity is divided by S going in and the
            // force multiplied by S coming out.
            Vector2 f = app::RunnerPush({v.x / S, v.y / S}, headings_[i], s);
            runners_[i]->ApplyForceToCenter(ToBox(f), true);
        }
    }

    double Checksum() const {
        double sum = 0.0;
        for (const b2Body* b : runners_)
            sum += b->GetPosition().x / S + b->GetPosition().y / S;
        return sum;
    }
    long Hits() const {
        long n = 0;
        for (int h : hits_)
            n += h;
        return n;
    }

  private:
    // Box2D calls this from inside its step, while the world is locked, so contacts are just noted
    // here and credited once the step has returned. Pairs with a sensor are left out.
    struct Listener : b2ContactListener {
        std::vector<std::pair<b2Fixture*, b2Fixture*>> begins;
        void BeginContact(b2Contact* c) override {
            if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
                begins.emplace_back(c->GetFixtureA(), c->GetFixtureB());
        }
    };

    // Gives the body mass 1 while keeping the shape of its inertia: a mass of 0.25 with inertia
    // 0.02 becomes mass 1 with inertia 0.02 * 1 / 0.25 = 0.08. The test keeps a zero mass, as a
    // body without fixtures can have, out of the division.
    static void ApplyMass(b2Body* b) {
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        float m = 1.0f;
        if (md.mass > 0.0f)
            md.I *= m / md.mass;
        md.mass = m;
        b->SetMassData(&md);
    }

    // Fixtures are made before the first step, in the order the colliders were enabled.
    void MakeFixtures() {
        const app::RunnerFieldSettings& s = layout_.settings;
        b2FixtureDef def;
        def.friction = s.friction;
        def.restitution = 0.0f;
        def.restitutionThreshold = engine::Collider2D::RESTITUTION_THRESHOLD * S;
        def.density = 1.0f;
        // Makes one static body with an edge between neighbouring points, so n points give n - 1
        // edges. CreateFixture copies the shape, which is why a local edge will do.
        auto staticEdges = [&](const std::vector<Vector2>& points) {
            b2BodyDef bd;
            b2Body* body = world_.CreateBody(&bd);
            for (std::size_t i = 1; i < points.size(); ++i) {
                b2EdgeShape edge;
                edge.SetTwoSided(ToBox(points[i - 1]), ToBox(points[i]));
                def.shape = &edge;
                body->CreateFixture(&def);
            }
        };
        // Walls, then lines, then runners: creation order influences the order in which Box2D
        // handles contacts, and with it the rounding of the result.
        staticEdges(layout_.walls);
        for (const app::LineSegment& l : layout_.lines)
            staticEdges({l.a, l.b});
        // The definition is shared, so this must follow the static edges, which keep restitution
        // 0. Box2D takes the larger value of a pair, so a runner bounces off a line with its own
        // bounciness.
        def.restitution = s.runnerBounciness;
        for (b2Body* b : runners_) {
            b2CircleShape circle;
            circle.m_radius = s.runnerRadius * S;
            def.shape = &circle;
            b->CreateFixture(&def);
            // Adding a fixture with density makes Box2D recompute the mass from the circle's area,
            // so mass 1 has to be set again.
            ApplyMass(b);
        }
        fixturesMade_ = true;
    }

    void Step(float dt) {
        if (!fixturesMade_)
            MakeFixtures();
        world_.Step(dt, engine::PhysicsWorld::VELOCITY_ITERATIONS,
                    engine::PhysicsWorld::POSITION_ITERATIONS);
        // The minimal delivery a game would do: credit each runner involved.
        for (auto [a, b] : listener_.begins) {
            // Static bodies carry 0 and are skipped. A runner meeting a line therefore counts one
            // hit, and two runners meeting count two.
            if (auto id = a->GetBody()->GetUserData().pointer)
                ++hits_[id - 1];
            if (auto id = b->GetBody()->GetUserData().pointer)
                ++hits_[id - 1];
        }
        listener_.begins.clear();
    }

    // Held by reference: the layout must outlive this object, since Frame and MakeFixtures read it
    // after construction.
    const RunnerFieldLayout& layout_;
    b2World world_;
    Listener listener_;
    std::vector<b2Body*> runners_;
    std::vector<Vector2> headings_;
    std::vector<int> hits_;
    double accumulator_ = 0.0;
    bool fixturesMade_ = false;
};

void BareFrames(benchmark::State& state, int runners) {
    RunnerFieldLayout layout = Layout(runners);
    BareField field(layout);
    for (int i = 0; i < WARMUP_FRAMES; ++i)
        field.Frame();
    for (auto _ : state)
        field.Frame();
    g_bareChecksum[runners] = field.Checksum();
    state.counters["hits"] = static_cast<double>(field.Hits());
}

// Registration and the lookup of the best times both build their key here, such as "engine/N=500",
// so they must keep sharing it.
std::string Name(const char* side, int n) {
    return std::string(side) + "/N=" + std::to_string(n);
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetLevel(engine::log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Alternate the two sides so that a busy machine hurts both alike; keep the best of each.
    const int rounds = 5;
    // Five rounds for the smaller sizes, three for 2000, where a frame costs most.
    for (int n : SIZES)
        for (int round = 0; round < (n >= 2000 ? 3 : rounds); ++round) {
            benchmark::RegisterBenchmark(Name("engine", n).c_str(), EngineFrames, n)
                ->Iterations(TIMED_FRAMES)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(Name("bare", n).c_str(), BareFrames, n)
                ->Iterations(TIMED_FRAMES)
                ->Unit(benchmark::kMicrosecond);
        }

    bench::RegisterSceneCostBenchmarks();

    bench::BestRunReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    benchmark::Shutdown();

    std::printf("\nper frame (best run of %d frames after %d warm-up frames):\n", TIMED_FRAMES,
                WARMUP_FRAMES);
    std::vector<std::string> ratios;
    for (int n : SIZES) {
        auto e = collect.best.find(Name("engine", n));
        auto b = collect.best.find(Name("bare", n));
        // A benchmark filter on the command line can leave out one side; that size then gets no
        // result line and no ratio.
        if (e == collect.best.end() || b == collect.best.end())
            continue;
        // Compared exactly, without a tolerance, so a difference in the order of calls that shifts
        // the rounding can show up as "NO".
        bool same = g_engineChecksum[n] == g_bareChecksum[n];
        std::printf("N=%d: engine %.1f us, bare Box2D %.1f us, same world: %s\n", n,
                    e->second * 1e6, b->second * 1e6, same ? "yes" : "NO");
        char line[64];
        // The best times are in seconds per frame, and 1.25 here means the engine needs a quarter
        // more time than bare Box2D. The ratios are gathered to be printed together at the end.
        std::snprintf(line, sizeof line, "engine/bare N=%d: %.2f", n, e->second / b->second);
        ratios.emplace_back(line);
    }
    for (const std::string& r : ratios)
        std::printf("%s\n", r.c_str());
    return 0;
}
