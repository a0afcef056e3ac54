// A stage played through the game's own code — the controller and its books, the stage
// controller, spawners, the runners' agents (velocity limiter, animation, border), their
// physics and contacts — against the same bodies stepped by bare Box2D with the limiter's push,
// at the same length scale. Prints the per-frame cost and "game/bare N=...: X.XX".
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BestRunReporter.h"
#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/services/Preferences.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/AI.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/drawing/Line.h"
#include "game/drawing/LineFactory.h"
#include "game/stage/ObjectManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector2;

// Seconds that BareWorld::Frame adds to its accumulator per call, so 600 timed frames stand for
// ten seconds of play.
constexpr double FRAME = 1.0 / 60.0;
constexpr int TIMED_FRAMES = 600;
constexpr int LINES = 40;
constexpr int LINE_POINTS = 50;
// Runners are shared out by integer division: 300 gives 15 a spawner and 1000 gives 50. A size
// that is not a multiple of 20 would lose the remainder.
constexpr int SPAWNERS = 20;
constexpr float HALF_W = 2.0f;
constexpr float HALF_H = 3.8f;
const int SIZES[] = {300, 1000};

// The 40 static lines: gentle waves across the field, 50 points each.
std::vector<std::vector<Vector2>> LinePoints() {
    std::vector<std::vector<Vector2>> lines;
    for (int l = 0; l < LINES; ++l) {
        // Heights rise in steps of 0.17, from -3.4 for the first line to 3.23 for the last, which
        // keeps the lines inside the walls.
        float y = -HALF_H + 0.4f + 6.8f * static_cast<float>(l) / LINES;
        // Even lines span x from -1.9 to -0.5 and odd ones from -0.5 to 0.9, so the two columns
        // meet but do not overlap, and the right side stays open.
        float x0 = (l % 2 == 0) ? -1.9f : -0.5f;
        std::vector<Vector2> pts;
        for (int i = 0; i < LINE_POINTS; ++i) {
            // Dividing by one less than the number of points makes t reach exactly 1 at the last
            // point.
            float t = static_cast<float>(i) / (LINE_POINTS - 1);
            pts.push_back({x0 + 1.4f * t, y + 0.05f * std::sin(t * 12.0f)});
        }
        lines.push_back(pts);
    }
    return lines;
}

// The first corner is repeated at the end because the points form an open chain; without it the
// left wall would be missing.
const std::vector<Vector2> WALLS = {
    {-HALF_W, -HALF_H}, {HALF_W, -HALF_H}, {HALF_W, HALF_H}, {-HALF_W, HALF_H}, {-HALF_W, -HALF_H}};

// What the runners are made of, read off the first spawned runner, for the bare side.
struct RunnerShape {
    // These values stay in force where the first runner lacks the component they are read from.
    float radius = 0.05f;
    float friction = 0.0f;
    float bounciness = 0.0f;
    float limitSpeed = 1.0f;
    float accelSpeed = 0.85f;
    float drag = 1.0f;
};

// Owns a temporary folder and the scene in it, and sets process-wide state: paths, settings,
// preferences and the random seed. Two of these must not be alive at once, since they would share
// the folder named after the process id. The runners are plain pointers to components of the
// scene's objects and are valid only as long as those are.
struct GameWorld {
    fs::path dir;
    std::unique_ptr<engine::Scene> scene;
    std::vector<AI*> runners;
    RunnerShape shape;

    // Reports failure by leaving the runner list empty, so callers have to check that before they
    // use the world.
    explicit GameWorld(int count) {
        dir = fs::temp_directory_path() / ("lifelines-game-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::SetAssetsDir(LL_ASSETS_DIR);
        engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
        engine::Paths::SetDataDir(dir);
        engine::Settings::Clear();
        engine::Settings::Load(fs::path(LL_ASSETS_DIR) / "Settings/build.json");
        engine::Preferences::SetCurrent(
            std::make_unique<engine::PreferenceStore>(dir / "preferences.sqlite3"));
        // The same seed for each world gives the game side and the bare side the same random
        // sequence to spawn from.
        engine::Random::Global().Seed(20261223);
        scene = std::make_unique<engine::Scene>();
        auto scenery = engine::Resources::TryLoadTemplate("Scene/Main");
        if (!scenery || !engine::Instantiate(*scenery.value()))
            return;
        GameManager* game = GameManager::instance();
        engine::HeadlessRunner run(*scene);
        run.RunUntil([&] { return game->IsLoaded() && game->m_stage.get(); }, 120);
        run.RunFrames(2);
        // The bench stage replaces the one start-up loaded.
        if (StageManager* old = game->m_stageManager.get())
            old->Clear();
        if (engine::Object* old = game->m_stage.get())
            scene->DestroyImmediate(old);
        // The new stage and its manager have to be in the game's fields before the resets and
        // StageStart, which would otherwise work with the stage just destroyed.
        engine::Object* stage = BuildStage(count);
        game->m_stage = stage;
        game->m_stageManager = stage->GetComponent<StageManager>();
        game->Reset();
        game->m_stageManager->Reset();
        game->StageStart();
        // Every spawner shows one runner a frame.
        run.RunFrames(count / SPAWNERS + 60);
        for (SpawnManager* s : game->m_stageManager->spawnManagers)
            for (engine::Object* o : s->GetHumanList())
                if (auto* ai = o->GetComponent<AI>())
                    runners.push_back(ai);
        // One runner speaks for the whole crowd on the bare side. This is read after the spawning
        // frames, so the limit speed is the one in force at that moment.
        if (!runners.empty()) {
            AI* a = runners.front();
            if (auto* c = a->GetComponent<engine::CircleCollider2D>()) {
                // The collider's radius is in the object's own units, so the object's world scale
                // is applied to get the size in the field.
                shape.radius = c->radius * a->transform().lossyScale().x;
                shape.friction = c->friction;
                shape.bounciness = c->bounciness;
            }
            shape.limitSpeed = a->currentLimitSpeed;
            shape.accelSpeed = a->accelSpeed;
            if (engine::Rigidbody2D* rb = a->rb.get())
                shape.drag = rb->linearDrag;
        }
    }
    // Order matters: the scene goes first, while its components can still reach the preferences,
    // then the store is let go, and its folder is deleted last.
    ~GameWorld() {
        scene.reset();
        engine::Preferences::SetCurrent(nullptr);
        fs::remove_all(dir);
    }

    // Puts the stage together detached from the scene and hands it over at the end, when the
    // fields of its components are filled in. Walls and lines come from the same point lists as
    // BareWorld uses, so a change of edge radius here has to be made there too.
    engine::Object* BuildStage(int count) {
        auto root = scene->CreateDetached("BenchStage");
        auto* manager = root->AddComponent<StageManager>();
        // The border lies 0.1 outside the walls, at 2.1 by 3.9.
        manager->BorderLine01 = {-HALF_W - 0.1f, -HALF_H - 0.1f};
        manager->BorderLine02 = {HALF_W + 0.1f, HALF_H + 0.1f};
        root->AddComponent<ObjectManager>();
        engine::Object* walls = scene->CreateObject("Walls", root.get());
        walls->AddComponent<engine::EdgeCollider2D>()->points = WALLS;
        for (const auto& pts : LinePoints()) {
            engine::Object* line = scene->CreateObject("Line", root.get());
            auto* edge = line->AddComponent<engine::EdgeCollider2D>();
            edge->points = pts;
            edge->edgeRadius = 0.03f;
        }
        for (int s = 0; s < SPAWNERS; ++s) {
            engine::Object* o = scene->CreateObject("Spawner", root.get());
            // Ten spawners a row, 0.4 apart: spawner 3 and spawner 13 both stand at x = -0.6, one
            // in the top row at 3.3 and the other in the bottom row at -3.3, turned half round.
            float x = -1.8f + 3.6f * static_cast<float>(s % 10) / 9.0f;
            o->transform().SetPosition({x, s < 10 ? 3.3f : -3.3f, 0});
            o->transform().SetLocalRotation(s < 10 ? 0.0f : 180.0f);
            auto* spawner = o->AddComponent<SpawnManager>();
            SpawnData row;
            row.CreateCount = count / SPAWNERS;
            row.Color = engine::Color::White();
            spawner->spawnData = {row};
            spawner->Delay = 0.0f;
            spawner->CreateWide = 0.15f;
        }
        return scene->Attach(std::move(root));
    }
};

// The same bodies, the same walls and lines, the limiter's push, through Box2D alone.
class BareWorld {
  public:
    // Copies the runners' places and speeds as they are now, so the bare run starts from the state
    // the game reached after spawning. Nothing of the game is referenced afterwards.
    BareWorld(const GameWorld& game) : shape_(game.shape), world_(b2Vec2(0.0f, 0.0f)) {
        // With sleeping off, bodies at rest keep costing their share of each step.
        world_.SetAllowSleeping(false);
        world_.SetContinuousPhysics(false);
        b2FixtureDef def;
        def.friction = shape_.friction;
        // The threshold is a speed, so it takes the length scale like positions and radii do.
        def.restitutionThreshold = engine::Collider2D::RESTITUTION_THRESHOLD * S;
        def.density = 1.0f;
        // One static body per chain, with a two-sided edge between neighbouring points: 50 points
        // make 49 fixtures. Box2D clones the shape in CreateFixture, so the local one may go out
        // of scope.
        auto edges = [&](const std::vector<Vector2>& pts, float radius) {
            b2BodyDef bd;
            b2Body* body = world_.CreateBody(&bd);
            for (std::size_t i = 1; i < pts.size(); ++i) {
                b2EdgeShape e;
                e.SetTwoSided(ToBox(pts[i - 1]), ToBox(pts[i]));
                e.m_radius = radius > 0.0f ? radius * S : b2_polygonRadius;
                def.shape = &e;
                body->CreateFixture(&def);
            }
        };
        edges(WALLS, 0.0f);
        for (const auto& pts : LinePoints())
            edges(pts, 0.03f);
        // Set after the edges, which keep a restitution of zero. Box2D takes the larger of the two
        // in a contact, so the runner's bounciness decides.
        def.restitution = shape_.bounciness;
        for (AI* a : game.runners) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            Vector2 p = a->transform().position().XY();
            bd.position = ToBox(p);
            bd.linearVelocity = ToBox(a->Velocity());
            bd.linearDamping = shape_.drag;
            bd.angularDamping = 1.0f;
            bd.gravityScale = 0.0f;
            b2Body* b = world_.CreateBody(&bd);
            b2CircleShape c;
            c.m_radius = shape_.radius * S;
            def.shape = &c;
            b->CreateFixture(&def);
            b2MassData md;
            b->GetMassData(&md);
            // Gives the body mass 1, so that a force equals the acceleration it causes. The
            // inertia is divided by the old mass first, which keeps it right for the same circle;
            // swapping these two lines would divide by 1. The floor guards against a mass near
            // zero.
            md.I *= 1.0f / std::max(md.mass, 1e-6f);
            md.mass = 1.0f;
            b->SetMassData(&md);
            bodies_.push_back(b);
        }
    }

    // Adds one frame of time, takes as many fixed steps as fit and carries the rest over. If the
    // step were 0.02 s, five frames in six would step. The push is applied once a frame after the
    // steps and acts in the next one, since Box2D holds forces until a step clears them.
    void Frame() {
        accumulator_ += FRAME;
        const float dt = engine::Time::DEFAULT_FIXED_DELTA_TIME;
        // The small tolerance keeps rounding in the running sum from putting a due step off by a
        // frame.
        while (accumulator_ + 1e-9 >= dt) {
            accumulator_ -= dt;
            world_.Step(dt, engine::PhysicsWorld::VELOCITY_ITERATIONS,
                        engine::PhysicsWorld::POSITION_ITERATIONS);
        }
        for (b2Body* b : bodies_) {
            b2Vec2 v = b->GetLinearVelocity();
            float s = v.Length() / S;
            // Speed is compared in game units. Runners at or above the limit get no push, and
            // nearly still ones have no direction to divide out. s * S is the length of v again,
            // so a v of (3, 4) gives the direction (0.6, 0.8).
            if (s > 1e-5f && s < shape_.limitSpeed)
                b->ApplyForceToCenter(shape_.accelSpeed * S * b2Vec2(v.x / (s * S), v.y / (s * S)),
                                      true);
        }
    }

  private:
    static constexpr float S = engine::PhysicsWorld::LENGTH_SCALE;
    static b2Vec2 ToBox(Vector2 v) { return {v.x * S, v.y * S}; }

    RunnerShape shape_;
    b2World world_;
    // The bodies belong to world_ and are freed with it.
    std::vector<b2Body*> bodies_;
    double accumulator_ = 0.0;
};

// Runners really spawned, by the number asked for; GameFrames fills it and main prints it.
std::map<int, std::size_t> g_runners;

// Building the world and spawning happen before the state loop, so they are not in the measured
// time.
void GameFrames(benchmark::State& state, int count) {
    GameWorld world(count);
    if (world.runners.empty()) {
        state.SkipWithError("the game's scene or the runners could not be made");
        return;
    }
    g_runners[count] = world.runners.size();
    engine::HeadlessRunner run(*world.scene);
    for (auto _ : state)
        run.RunFrames(1);
}

// Needs a full game world just to copy its runners from; that world stays alive but is not stepped
// during the timing.
void BareFrames(benchmark::State& state, int count) {
    GameWorld game(count);
    if (game.runners.empty()) {
        state.SkipWithError("the game's scene or the runners could not be made");
        return;
    }
    BareWorld bare(game);
    for (auto _ : state)
        bare.Frame();
}

// A stroke of 2000 points drawn one a frame over 2000 frames, back and forth across the field,
// while 300 runners play. The line factory's own work (sampling the pointer, the renderer's
// positions, the collider's points) is timed apart from the rest of the frame: its Update is
// called by hand right after each frame, on that frame's input.
void DrawingStroke() {
    constexpr int RUNNERS = 300;
    constexpr int POINTS = 2000;
    // Comparing the means of the first and last 100 frames shows whether the cost grows as the
    // stroke gets longer.
    constexpr int WINDOW = 100;
    GameWorld world(RUNNERS);
    LineFactory* factory = LineFactory::IsInstance() ? LineFactory::instance() : nullptr;
    GameManager* game = GameManager::instance();
    engine::Camera* camera = game ? game->MainCamera() : nullptr;
    if (world.runners.empty() || !factory || !camera) {
        std::printf("drawing: the game's scene, its line factory or camera could not be made\n");
        return;
    }
    world.scene->AddSystem(&engine::Input::Instance());
    // Switched off so that the scene's frame does not run the factory's Update as well, which
    // would put its cost into the wrong timing.
    factory->SetEnabled(false);
    engine::HeadlessRunner run(*world.scene);
    // A serpentine 0.06 a step (one point each): rows 3.6 wide, 0.2 apart.
    auto pathPoint = [](int i) {
        const int perRow = 60;
        int row = i / perRow, along = i % perRow;
        // Odd rows run backwards, so the stroke turns at the row's end without crossing the field:
        // point 59 is (1.74, 3.3), point 60 is (1.8, 3.1) and point 61 is (1.74, 3.1). The last,
        // 2000, lands at (0.6, -3.3), still inside the walls.
        float x = -1.8f + 0.06f * static_cast<float>(row % 2 == 0 ? along : perRow - along);
        float y = 3.3f - 0.2f * static_cast<float>(row);
        return Vector2{x, y};
    };
    // Turns a place in the field into screen pixels, so the path stays the same in world units
    // whatever the camera shows.
    auto send = [&](engine::InputEvent::Kind kind, Vector2 w) {
        Vector2 p = camera->WorldToScreenPoint({w.x, w.y, 0.0f});
        engine::Input::QueueEvent({kind, 0, p.x, p.y});
    };
    using Clock = std::chrono::steady_clock;
    std::vector<double> drawing, frame;
    send(engine::InputEvent::Kind::PointerDown, pathPoint(0));
    // Starts at 1 because point 0 went out with the press; the first frame therefore gets both the
    // press and a move.
    for (int i = 1; i <= POINTS; ++i) {
        send(engine::InputEvent::Kind::PointerMove, pathPoint(i));
        auto t0 = Clock::now();
        run.RunFrames(1);
        auto t1 = Clock::now();
        factory->Update();
        auto t2 = Clock::now();
        frame.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        drawing.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // Summed over the whole list, as the stroke may end up in more than one line; empty entries
    // are skipped.
    std::size_t points = 0;
    for (const auto& l : factory->lineList)
        if (const Line* line = l.get())
            points += line->pointList.size();
    // The range must lie within the values and n must not be zero; the last window here covers
    // entries 1900 to 1999.
    auto mean = [](const std::vector<double>& v, std::size_t from, std::size_t n) {
        double sum = 0.0;
        for (std::size_t i = from; i < from + n; ++i)
            sum += v[i];
        return sum / static_cast<double>(n);
    };
    std::printf(
        "\ndrawing: a stroke of %d points over %d frames, %zu runners: %zu lines, %zu "
        "points\n",
        POINTS, POINTS, world.runners.size(), factory->lineList.size(), points);
    std::printf(
        "drawing per frame (sampling, renderer, collider), first %d frames: %.4f ms, last "
        "%d: %.4f ms\n",
        WINDOW, mean(drawing, 0, WINDOW), WINDOW, mean(drawing, drawing.size() - WINDOW, WINDOW));
    std::printf("whole frame without the drawing, first %d frames: %.3f ms, last %d: %.3f ms\n",
                WINDOW, mean(frame, 0, WINDOW), WINDOW, mean(frame, frame.size() - WINDOW, WINDOW));
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetLevel(engine::log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Both sets of components have to be registered before the first GameWorld instantiates the
    // scene template.
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    RegisterGameComponents(engine::ComponentRegistry::Global());
    // Registers five rounds of game then bare for each size under repeated names, which the
    // reporter folds into one best time per name.
    for (int n : SIZES)
        for (int round = 0; round < 5; ++round) {
            benchmark::RegisterBenchmark(("game/N=" + std::to_string(n)).c_str(), GameFrames, n)
                ->Iterations(TIMED_FRAMES)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("bare/N=" + std::to_string(n)).c_str(), BareFrames, n)
                ->Iterations(TIMED_FRAMES)
                ->Unit(benchmark::kMicrosecond);
        }
    bench::BestRunReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    benchmark::Shutdown();
    std::printf("\nper frame (best run of %d frames):\n", TIMED_FRAMES);
    for (int n : SIZES) {
        // The reporter's key is the plain function name, without the iteration count that the
        // console shows after it.
        auto g = collect.best.find("game/N=" + std::to_string(n));
        auto b = collect.best.find("bare/N=" + std::to_string(n));
        // A side that was filtered out or ended in an error has no entry, so that size is left out
        // of the summary.
        if (g == collect.best.end() || b == collect.best.end() || b->second <= 0.0)
            continue;
        std::printf("N=%d (%zu runners spawned): game %.2f ms, bare Box2D %.2f ms\n", n,
                    g_runners[n], g->second * 1e3, b->second * 1e3);
        // Above 1 means the game costs more: 3 ms against 1.5 ms prints 2.00.
        std::printf("game/bare N=%d: %.2f\n", n, g->second / b->second);
    }
    // Runs after the benchmarks whatever filter was given, with a world of its own; theirs are
    // gone by now.
    DrawingStroke();
    return 0;
}
