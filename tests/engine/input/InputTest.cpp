/*
 * Feeds queued events to Input and checks what game code can read back after each frame. An event
 * takes effect only when a frame runs, so a test queues, runs a frame and then reads the buttons,
 * touches and pointer position. Mouse and Phases turn that state into short strings, which lets
 * one comparison cover all flags or all fingers. The Input instance is shared by the scenes of all
 * tests, so the last test checks that a new scene does not inherit fingers or waiting events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

using Kind = InputEvent::Kind;

struct InputFixture : ::testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};

    InputFixture() { scene.AddSystem(&Input::Instance()); }
    // The hook is set through a static call and outlasts the fixture; left in place, it would
    // answer in later tests too.
    ~InputFixture() override { Input::SetPointerOverUIHook({}); }

    static void Send(Kind kind, int finger = 0, float x = 0.0f, float y = 0.0f) {
        Input::QueueEvent({kind, finger, x, y});
    }
    void Frame() { runner.RunFrames(1); }

    // "down held up" flags of mouse button 0 in the current frame.
    static std::string Mouse() {
        // A button pressed this frame gives "DH-", one still held "-H-", one just released "--U".
        return std::string(Input::GetMouseButtonDown(0) ? "D" : "-") +
               (Input::GetMouseButton(0) ? "H" : "-") + (Input::GetMouseButtonUp(0) ? "U" : "-");
    }
    static std::string Phases() {
        std::string out;
        // The loop counts positions in the touch list, which differ from finger ids: with fingers
        // 0 and 2 down, finger 2 sits at index 1.
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            // Indexed by the numeric value of the phase, so the order here must match the
            // enumerators of TouchPhase.
            const char* names[] = {"Began", "Moved", "Stationary", "Ended"};
            out += (out.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" +
                   names[static_cast<int>(t.phase)];
        }
        return out;
    }
};

TEST_F(InputFixture, PressHoldMoveReleaseFrameByFrame) {
    Send(Kind::PointerDown, 0, 100, 200);
    Frame();
    EXPECT_EQ(Mouse(), "DH-");
    EXPECT_EQ(Phases(), "0:Began");
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));

    Frame();
    EXPECT_EQ(Mouse(), "-H-");
    EXPECT_EQ(Phases(), "0:Stationary");

    Send(Kind::PointerMove, 0, 110, 190);
    Send(Kind::PointerMove, 0, 130, 180);
    Frame();
    EXPECT_EQ(Phases(), "0:Moved");
    // Both moves fall into one frame, so the delta spans them: from (100, 200) to (130, 180) is
    // (30, -20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20));
    EXPECT_EQ(Input::mousePosition(), Vector2(130, 180));

    Send(Kind::PointerUp, 0, 131, 181);
    Frame();
    EXPECT_EQ(Mouse(), "--U");
    EXPECT_EQ(Phases(), "0:Ended");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(131, 181));

    Frame();
    EXPECT_EQ(Mouse(), "---");
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector2(131, 181));  // the pointer stays where it lifted
}

TEST_F(InputFixture, TapWithinOneFrameIsDownThenUpNextFrame) {
    Send(Kind::PointerDown, 0, 5, 5);
    // Down and up are queued together, yet the up shows a frame later; otherwise code polling once
    // per frame would miss the press.
    Send(Kind::PointerUp, 0, 6, 6);
    Frame();
    EXPECT_EQ(Mouse(), "DH-");
    EXPECT_EQ(Phases(), "0:Began");
    Frame();
    EXPECT_EQ(Mouse(), "--U");
    EXPECT_EQ(Phases(), "0:Ended");
    Frame();
    EXPECT_EQ(Mouse(), "---");
}

TEST_F(InputFixture, SeveralFingersEachWithItsOwnPhase) {
    Send(Kind::PointerDown, 0, 10, 10);
    Frame();
    Send(Kind::PointerDown, 2, 50, 60);
    Send(Kind::PointerMove, 0, 12, 10);
    Frame();
    EXPECT_EQ(Phases(), "0:Moved 2:Began");
    // Index 1, not finger 1: this is the touch of finger 2.
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(50, 60));

    Send(Kind::PointerUp, 2, 50, 60);
    Frame();
    EXPECT_EQ(Phases(), "0:Stationary 2:Ended");
    EXPECT_EQ(Mouse(), "-H-");  // another finger lifting is not the primary pointer
    Frame();
    EXPECT_EQ(Phases(), "0:Stationary");

    // Events for fingers that are not down change nothing.
    Send(Kind::PointerUp, 3, 1, 1);
    Send(Kind::PointerMove, 4, 1, 1);
    Frame();
    EXPECT_EQ(Phases(), "0:Stationary");

    log::Capture capture;
    // One touch is left, so index 5 is out of range: the call returns a touch with finger id 0 and
    // logs one line.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_EQ(capture.Count("no touch 5"), 1);
}

TEST_F(InputFixture, MouseMovingWithoutAButtonOnlyMovesThePointer) {
    Send(Kind::PointerMove, 0, 40, 70);
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(40, 70));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Mouse(), "---");
    Send(Kind::PointerDown, 0, 41, 71);
    Frame();
    EXPECT_EQ(Mouse(), "DH-");
    // The press lands at (41, 71) while the pointer was at (40, 70), but a touch that has just
    // begun reports no movement.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
}

TEST_F(InputFixture, PointerOverUIAsksTheHookAtThePointer) {
    Send(Kind::PointerMove, 0, 10, 900);
    Frame();
    EXPECT_FALSE(Input::IsPointerOverUI());  // no UI answers yet
    Input::SetPointerOverUIHook([](Vector2 p) { return p.y > 800; });
    EXPECT_TRUE(Input::IsPointerOverUI());
    EXPECT_FALSE(Input::IsPointerOverUI({10, 100}));
}

struct PauseWatcher : Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override {
        seen.push_back(std::string(paused ? "pause" : "resume") + "@" +
                       std::to_string(scene().time.frameCount));
    }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST_F(InputFixture, PauseResumeAndQuitReachTheComponents) {
    auto* watcher = scene.CreateObject("Watcher")->AddComponent<PauseWatcher>();
    Frame();
    Send(Kind::Pause);
    Frame();
    Frame();
    Send(Kind::Resume);
    Frame();
    // Pause is queued after frame 1 and arrives in frame 2; frame 3 passes without events, and
    // resume arrives in frame 4.
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"pause@2", "resume@4"}));
    Send(Kind::Quit);
    Frame();
    EXPECT_TRUE(scene.quitting());
    EXPECT_EQ(watcher->seen.back(), "quit");
}

TEST(InputScenes, ANewSceneStartsWithNoFingersDown) {
    {
        Scene scene;
        scene.AddSystem(&Input::Instance());
        Input::QueueEvent({Kind::PointerDown, 0, 1, 1});
        scene.RunFrame(HeadlessRunner::FRAME_DELTA);
        ASSERT_EQ(Input::touchCount(), 1);
        // Queued after the scene's one frame, so it is still waiting when the scene is destroyed,
        // while finger 0 is still held.
        Input::QueueEvent({Kind::PointerDown, 1, 1, 1});  // never consumed by this scene
    }
    Scene scene;
    scene.AddSystem(&Input::Instance());
    scene.RunFrame(HeadlessRunner::FRAME_DELTA);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
