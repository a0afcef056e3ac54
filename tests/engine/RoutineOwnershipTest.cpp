#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// The routine frames still alive: a local of each routine holds one.
int g_alive = 0;
struct Alive {
    Alive() { ++g_alive; }
    ~Alive() { --g_alive; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

class Ticker : public Component {
  public:
    int ticks = 0;
    RoutineHandle first;
    void OnEnable() override {
        first = StartRoutine(Tick(0.05f));
        StartRoutine(Tick(0.1f));
    }
    Routine Tick(float every) {
        Alive mine;
        for (;;) {
            ++ticks;
            co_await WaitSeconds(every);
        }
    }
};

}  // namespace

// Routines belong to their component: destroying some objects, at once or at the end of the
// frame, ends exactly their routines and frees their frames before their memory goes, while
// the others keep running; a routine stopped by its handle is freed at once too.
TEST(RoutineOwnership, DestroysEndOnlyTheDestroyedComponentsRoutines) {
    g_alive = 0;
    const int& alive = g_alive;
    Scene scene;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 200; ++i) {
        Object* o = scene.CreateObject("Ticker" + std::to_string(i));
        tickers.push_back(o->AddComponent<Ticker>());
    }
    ASSERT_EQ(scene.routines().count(), 400u);
    ASSERT_EQ(alive, 400);

    HeadlessRunner run(scene);
    run.RunFrames(6);
    // Every third one destroyed at once, every third plus one at the end of the frame.
    for (int i = 0; i < 200; i += 3)
        scene.DestroyImmediate(&tickers[static_cast<std::size_t>(i)]->object());
    EXPECT_EQ(alive, 400 - 67 * 2) << "frames of objects destroyed at once are freed at once";
    for (int i = 1; i < 200; i += 3)
        scene.Destroy(&tickers[static_cast<std::size_t>(i)]->object());
    run.RunFrames(1);
    const int kept = 200 - 67 - 67;
    EXPECT_EQ(alive, kept * 2);
    EXPECT_EQ(scene.routines().count(), static_cast<std::size_t>(kept * 2));

    Ticker* survivor = tickers[2];
    int before = survivor->ticks;
    survivor->StopRoutine(survivor->first);
    EXPECT_EQ(alive, kept * 2 - 1) << "a stopped routine's frame goes at once";
    EXPECT_FALSE(survivor->first);
    run.RunFrames(12);  // 0.2 s: the 0.1 s routine ticks twice
    EXPECT_EQ(survivor->ticks - before, 2);
    for (int i = 5; i < 200; i += 3)
        EXPECT_GT(tickers[static_cast<std::size_t>(i)]->ticks, 3) << "the others kept running";
}

// A routine's frame whose destructor stops a sibling routine while its owner is destroyed with a
// hundred others: the scheduler must not free entries it is still walking.
TEST(RoutineOwnership, AFrameDestructorThatStopsASiblingDuringADestroy) {
    struct Guarded : Component {
        RoutineHandle other;
        struct Guard {
            Guarded* owner;
            ~Guard() { owner->StopRoutine(owner->other); }
        };
        void OnEnable() override {
            StartRoutine(First());
            other = StartRoutine(Second());
        }
        Routine First() {
            Guard g{this};
            for (;;)
                co_await WaitSeconds(1.0f);
        }
        Routine Second() {
            for (;;)
                co_await WaitSeconds(1.0f);
        }
    };
    Scene scene;
    std::vector<Object*> objects;
    for (int i = 0; i < 100; ++i) {
        Object* o = scene.CreateObject("G" + std::to_string(i));
        o->AddComponent<Guarded>();
        objects.push_back(o);
    }
    HeadlessRunner run(scene);
    run.RunFrames(2);
    ASSERT_EQ(scene.routines().count(), 200u);
    for (Object* o : objects)
        scene.Destroy(o);
    run.RunFrames(1);
    EXPECT_EQ(scene.routines().count(), 0u);
}
