/*
 * Checks when routines start, resume and stop, and how scene time advances frame by frame. A
 * Runner component supplies sample routines that write each step with its frame number to a log,
 * and the tests run a set number of frames and compare that log with the expected one.
 * HeadlessRunner steps 1/60 s per frame, so a wait in seconds turns into an exact frame number.
 * The last two tests leave routines aside and check fixed steps, time scale and the limit on long
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Runs routines on demand and records the frame at which each step happened.
class Runner : public Component {
  public:
    std::vector<std::string> log;
    // Where the steps go; a test that destroys the runner points it at a log of its own.
    std::vector<std::string>* out = &log;

    // Entries read like "tick@4", the step and then the frame count, so comparing one string
    // checks both what happened and when.
    void Mark(const std::string& what) {
        out->push_back(what + "@" + std::to_string(scene().time.frameCount));
    }

    Routine Scaled(float seconds) {
        Mark("scaled.start");
        co_await WaitSeconds(seconds);
        Mark("scaled.end");
    }
    Routine Real(float seconds) {
        Mark("real.start");
        co_await WaitRealSeconds(seconds);
        Mark("real.end");
    }
    // Waits before it marks, so nothing is logged on the starting frame and n frames give n ticks.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            Mark("tick");
        }
    }
    Routine Inner() {
        Mark("inner.start");
        co_await WaitSeconds(0.1f);
        Mark("inner.end");
    }
    // Awaiting Inner holds this routine until Inner has finished; it then goes on in the same
    // frame, without a frame in between.
    Routine Outer() {
        Mark("outer.start");
        co_await Inner();
        Mark("outer.after");
        co_await NextFrame();
        Mark("outer.end");
    }
    // Has to be set by the test from the result of StartRoutine, as the routine cannot learn its
    // own handle otherwise.
    RoutineHandle selfHandle;
    Routine StopsItself() {
        Mark("self.start");
        // StartRoutine runs the body up to its first wait before it returns the handle. Without
        // this wait, selfHandle would still be none at the stop below.
        co_await NextFrame();
        StopRoutine(selfHandle);
        Mark("self.after-stop");  // the current resume finishes; the next one never comes
        co_await NextFrame();
        Mark("self.never");
    }
};

// The scene is declared first because the runner and the host object are built from it; members
// are built in this order and destroyed in reverse.
struct RoutineFixture : ::testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};
    Object* obj = scene.CreateObject("Host");
    Runner* host = obj->AddComponent<Runner>();

    // Needs the whole entry, frame number included.
    bool Has(const std::string& entry) const {
        for (auto& l : host->log)
            if (l == entry)
                return true;
        return false;
    }
    // Matches a step at whatever frame, so a false result shows that the step has not happened at
    // all. The rfind call with position 0 tests only the start of the string.
    bool HasPrefix(const std::string& prefix) const {
        for (auto& l : host->log)
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

}  // namespace

TEST_F(RoutineFixture, RunsAtOnceUpToItsFirstWaitThenResumesWhenDue) {
    RoutineHandle h = host->StartRoutine(host->Scaled(0.5f));
    EXPECT_TRUE(Has("scaled.start@0"));
    EXPECT_TRUE(host->IsRoutineRunning(h));
    // 0.5 s at 1/60 s per frame: due on frame 30.
    runner.RunFrames(29);
    EXPECT_FALSE(HasPrefix("scaled.end"));
    runner.RunFrames(1);
    EXPECT_TRUE(Has("scaled.end@30"));
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(RoutineFixture, WaitsShorterThanAFrameLastOneFrame) {
    // Moves off frame 0, so the expected frame 4 is the one right after the start on frame 3.
    runner.RunFrames(3);
    host->StartRoutine(host->Scaled(0.0f));
    host->StartRoutine(host->Real(0.001f));
    EXPECT_FALSE(HasPrefix("scaled.end"));
    runner.RunFrames(1);
    EXPECT_TRUE(Has("scaled.end@4"));
    EXPECT_TRUE(Has("real.end@4"));
}

// Started from Update, in the middle of a frame: the first wait still lasts until the next frame.
TEST(Routine, AWaitBegunInsideAFrameEndsInALaterFrame) {
    struct StartsInUpdate : Runner {
        std::uint64_t startAt = 0;
        void Update() override {
            // Starts the routines in one frame only; otherwise each Update would add three more.
            if (scene().time.frameCount != startAt)
                return;
            StartRoutine(Frames(1));
            StartRoutine(Scaled(0.0f));
            StartRoutine(Real(0.001f));
        }
    };
    Scene scene;
    HeadlessRunner run(scene);
    auto* r = scene.CreateObject("Host")->AddComponent<StartsInUpdate>();
    r->startAt = 3;
    run.RunFrames(3);
    // Frames(1) has started as well, but it logs nothing before its first wait.
    EXPECT_EQ(r->log, (std::vector<std::string>{"scaled.start@3", "real.start@3"}));
    run.RunFrames(1);
    // Routines due in the same frame resume in the order they were started.
    EXPECT_EQ(r->log, (std::vector<std::string>{"scaled.start@3", "real.start@3", "tick@4",
                                                "scaled.end@4", "real.end@4"}));
}

TEST_F(RoutineFixture, ScaledWaitsStandStillAtTimeScaleZeroWhileRealWaitsRun) {
    host->StartRoutine(host->Scaled(0.5f));
    host->StartRoutine(host->Real(0.5f));
    // Set after both routines have begun waiting, so it also shows that a wait under way follows a
    // later change of scale.
    scene.time.timeScale = 0.0f;
    runner.RunFrames(120);
    EXPECT_TRUE(Has("real.end@30"));
    EXPECT_FALSE(HasPrefix("scaled.end"));
    EXPECT_EQ(scene.time.time, 0.0);
    scene.time.timeScale = 1.0f;
    runner.RunFrames(30);
    // The scaled wait made no progress in the first 120 frames, so its full 30 frames follow: 120
    // + 30 = 150.
    EXPECT_TRUE(Has("scaled.end@150"));
}

TEST(Routine, StopsWhenItsObjectIsDeactivatedOrItsComponentDisabledOrDestroyed) {
    // One way to stop a routine; the lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case {
        const char* name;
        void (*stop)(Scene&, Object*, Runner*);
    };
    const Case cases[] = {
        {"deactivate object", [](Scene&, Object* o, Runner*) { o->SetActive(false); }},
        {"deactivate parent",
         [](Scene& s, Object* o, Runner*) {
             // The object's own active flag is not touched here, so the stop has to come down from
             // the parent.
             Object* p = s.CreateObject("Parent");
             o->SetParent(p);
             p->SetActive(false);
         }},
        {"disable component", [](Scene&, Object*, Runner* r) { r->SetEnabled(false); }},
        {"destroy component", [](Scene& s, Object*, Runner* r) { s.DestroyImmediate(r); }},
        {"destroy object", [](Scene& s, Object* o, Runner*) { s.DestroyImmediate(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        HeadlessRunner run(scene);
        Object* o = scene.CreateObject("Host");
        Runner* r = o->AddComponent<Runner>();
        std::vector<std::string> log;  // outlives the runner
        r->out = &log;
        RoutineHandle h = r->StartRoutine(r->Frames(100));
        run.RunFrames(2);
        ASSERT_EQ(log.size(), 2u);
        c.stop(scene, o, r);
        EXPECT_EQ(scene.routines().count(), 0u);
        // Asks the scene by id rather than the component, because two of the cases have destroyed
        // r by now.
        EXPECT_FALSE(scene.routines().IsRunning(h.id));
        run.RunFrames(5);
        EXPECT_EQ(log.size(), 2u) << "no tick after the stop";
    }
}

TEST_F(RoutineFixture, ReactivationDoesNotRestartStoppedRoutines) {
    host->StartRoutine(host->Frames(100));
    runner.RunFrames(1);
    obj->SetActive(false);
    obj->SetActive(true);
    runner.RunFrames(3);
    // The single entry is the tick of frame 1; the three frames after reactivation add none.
    EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(RoutineFixture, StopRoutineByHandleSetsTheHandleToNone) {
    RoutineHandle a = host->StartRoutine(host->Frames(10));
    RoutineHandle b = host->StartRoutine(host->Scaled(1.0f));
    host->StopRoutine(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(host->IsRoutineRunning(b)) << "only the named routine stops";
    runner.RunFrames(60);
    EXPECT_TRUE(Has("scaled.end@60"));
    EXPECT_FALSE(HasPrefix("tick"));
    host->StopRoutine(a);  // stopping a stopped (none) handle is harmless
}

TEST_F(RoutineFixture, ARoutineMayStopItselfAndAwaitAnother) {
    host->selfHandle = host->StartRoutine(host->StopsItself());
    host->StartRoutine(host->Outer());
    runner.RunFrames(10);
    // The 0.1 s wait is 6 frames, so Inner ends at 6, Outer goes on at 6 and its NextFrame ends at
    // 7. The stopped routine still logs at 1, as the stop lets the current resume finish.
    EXPECT_EQ(host->log, (std::vector<std::string>{"self.start@0", "outer.start@0", "inner.start@0",
                                                   "self.after-stop@1", "inner.end@6",
                                                   "outer.after@6", "outer.end@7"}));
    EXPECT_FALSE(host->selfHandle);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineFixture, StartingOnAnInactiveComponentIsRefused) {
    // Collects log output from here on, so the refusal can be checked by its one line that
    // mentions StartRoutine.
    log::Capture capture;
    obj->SetActive(false);
    RoutineHandle h = host->StartRoutine(host->Frames(1));
    EXPECT_FALSE(h);
    EXPECT_EQ(capture.Count("StartRoutine"), 1);
}

TEST(Time, FixedStepsFollowTheAccumulatorAndTimeScale) {
    Scene scene;
    struct Counter : Component {
        int fixed = 0;
        float fixedDelta = 0;
        void FixedUpdate() override {
            ++fixed;
            // Reads the ordinary deltaTime, which holds the fixed step while FixedUpdate runs and
            // the frame's delta again afterwards.
            fixedDelta = scene().time.deltaTime;
        }
    };
    Counter* c = scene.CreateObject("C")->AddComponent<Counter>();
    HeadlessRunner run(scene);
    run.RunFrames(60);  // one second
    // One second in steps of 0.02 s gives 50.
    EXPECT_EQ(c->fixed, 50);
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f) << "FixedUpdate reads the fixed step as its delta";
    EXPECT_NEAR(scene.time.deltaTime, 1.0f / 60.0f, 1e-6) << "and the frame delta afterwards";

    scene.time.timeScale = 0.0f;
    run.RunFrames(60);
    EXPECT_EQ(c->fixed, 50) << "time scale 0 runs no fixed step";
    EXPECT_NEAR(scene.time.unscaledTime, 2.0, 1e-4);

    scene.time.timeScale = 0.5f;
    run.RunFrames(60);
    // At half speed, 60 frames are 0.5 s of scaled time, which adds 25 steps to the 50.
    EXPECT_EQ(c->fixed, 75);
}

TEST(Time, LongFramesAreCappedButRealTimeIsNot) {
    Scene scene;
    // The 2 s frame counts as 1/3 s in both deltas, while realtimeSinceStartup takes the full 2 s.
    scene.RunFrame(2.0);
    EXPECT_FLOAT_EQ(scene.time.unscaledDeltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(scene.time.deltaTime, 1.0f / 3.0f);
    EXPECT_DOUBLE_EQ(scene.time.realtimeSinceStartup, 2.0);
    scene.RunFrame(-1.0);  // a clock going backwards counts as no time
    EXPECT_EQ(scene.time.unscaledDeltaTime, 0.0f);
    // The frame with negative time still counts as a frame.
    EXPECT_EQ(scene.time.frameCount, 2u);
}
