/*
 * Runs SpriteAnimator frame by frame without a window and checks which sprites it shows and which
 * events it raises, and when. The fixture puts a recording sprite and the animator on one object
 * and sends both callbacks to a single log, so the order of events and completions can be compared
 * as one list. Frame counts written as 1 + n mean one frame that starts the clip at time zero,
 * then n frames of 1/60 s. Later tests check which clips a ClipLibrary refuses, from code and from
 * JSON, and the last one loads a library by path through the shared Resources root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationTargets.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/SpriteAnimator.h"
#include "engine/assets/Resources.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Stands in for a sprite renderer: remembers every sprite it was asked to show.
class FakeSprite : public Component, public SpriteTarget {
  public:
    std::vector<std::string> shown;
    std::string atlas;
    std::string atlasOfLastShown;  // the atlas in use when the last frame was shown
    // Accepts any name, so no test here depends on real sprites being loaded.
    bool SetSpriteByName(std::string_view name) override {
        shown.emplace_back(name);
        // Taken at the moment of showing: if UseAtlas came after the frame, this would still hold
        // the previous atlas.
        atlasOfLastShown = atlas;
        return true;
    }
    void UseAtlas(std::string_view path) override { atlas = std::string(path); }
    std::string current() const { return shown.empty() ? "" : shown.back(); }
};

// Jump has three frames at 10 per second, so it ends after 0.3 s, and two events on frame 1 to
// show the order within a frame. Run loops every 0.2 s. The prefix changes the sprite names but
// not the clip names, so two libraries can be swapped and still be told apart by what is shown.
std::shared_ptr<ClipLibrary> MakeLibrary(const std::string& prefix = "") {
    auto lib = std::make_shared<ClipLibrary>();
    lib->Add({"Jump",
              {prefix + "j0", prefix + "j1", prefix + "j2"},
              10.0f,
              false,
              {{0, "lift"}, {1, "apex"}, {1, "apex2"}, {2, "land"}}});
    lib->Add({"Run", {prefix + "r0", prefix + "r1"}, 10.0f, true, {{0, "step"}}});
    return lib;
}

// The members build on each other in the order they are declared: the runner and the object need
// the scene, the components need the object. Moving one above what it uses would read an
// uninitialised member.
struct AnimatorFixture : ::testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};
    Object* obj = scene.CreateObject("Runner");
    FakeSprite* sprite = obj->AddComponent<FakeSprite>();
    SpriteAnimator* anim = obj->AddComponent<SpriteAnimator>();
    std::vector<std::string> log;

    AnimatorFixture() {
        anim->SetLibrary(MakeLibrary());
        // The clip name goes in front of the event, so a log entry also tells which clip raised
        // it.
        anim->onFrameEvent = [this](const std::string& clip, const std::string& e) {
            log.push_back(clip + ":" + e);
        };
        anim->onComplete = [this](const std::string& clip) { log.push_back(clip + ":done"); };
    }
};

TEST_F(AnimatorFixture, LongFrameRaisesEveryCrossedFrameInOrderThenCompletion) {
    ASSERT_TRUE(anim->Play("Jump"));
    runner.RunFrames(1);  // the clip starts: frame 0's events
    EXPECT_EQ(log, (std::vector<std::string>{"Jump:lift"}));
    EXPECT_EQ(sprite->current(), "j0");

    scene.RunFrame(1.0);  // capped to 1/3 s: crosses frames 1 and 2 and the end (0.3 s)
    EXPECT_EQ(log, (std::vector<std::string>{"Jump:lift", "Jump:apex", "Jump:apex2", "Jump:land",
                                             "Jump:done"}));
    EXPECT_EQ(sprite->current(), "j2");
    EXPECT_FALSE(anim->isPlaying());
    // The finished clip rests on its last valid index, 2, and not one past the end.
    EXPECT_EQ(anim->currentFrame(), 2);

    runner.RunFrames(30);  // a finished clip raises nothing more
    EXPECT_EQ(log.size(), 5u);
}

// Play is called from an Update, and the clip's first event must follow "played" within the same
// frame. If Play raised it directly, "Run:step" would stand first in the log.
TEST_F(AnimatorFixture, EventsAreRaisedInTheAnimateStepNotInPlay) {
    struct Probe : Component {
        SpriteAnimator* anim = nullptr;
        std::vector<std::string>* log = nullptr;
        void Update() override {
            // Waiting for the second frame leaves a first one in which no clip plays and the log
            // must stay empty.
            if (scene().time.frameCount == 2) {
                anim->Play("Run");
                log->push_back("played");
            }
        }
    };
    auto* probe = obj->AddComponent<Probe>();
    probe->anim = anim;
    probe->log = &log;
    runner.RunFrames(1);
    EXPECT_TRUE(log.empty());
    runner.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"played", "Run:step"}));
}

TEST_F(AnimatorFixture, PlayingTheCurrentClipGoesOnAnotherRestarts) {
    anim->Play("Run");
    runner.RunFrames(1 + 9);  // start, then 0.15 s: frame 1
    ASSERT_EQ(anim->currentFrame(), 1);
    // Asking for the clip that is already playing must not rewind it. Its time stays at 0.15 s,
    // and six more frames bring it to 0.25 s, which is 0.05 s into the second loop and so frame 0.
    anim->Play("Run");
    EXPECT_EQ(anim->currentFrame(), 1);
    runner.RunFrames(6);  // 0.25 s: looped back to frame 0
    EXPECT_EQ(anim->currentFrame(), 0);

    // Switching to another clip shows its first sprite within the call, before another frame runs;
    // just its events wait for the animate step.
    anim->Play("Jump");
    EXPECT_EQ(anim->currentFrame(), 0);
    EXPECT_EQ(sprite->current(), "j0");
    EXPECT_EQ(anim->currentClip(), "Jump");

    // A play-once clip that ended starts again when played again.
    runner.RunFrames(40);
    // After the starting frame, 39 frames make 0.65 s, well past Jump's 0.3 s.
    ASSERT_FALSE(anim->isPlaying());
    // Drops the entries of the first run, so the comparison below sees the restart alone.
    log.clear();
    anim->Play("Jump");
    EXPECT_TRUE(anim->isPlaying());
    runner.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Jump:lift"}));
}

TEST_F(AnimatorFixture, LoopRepeatsItsEventsOnceClipStopsOnItsLastFrame) {
    anim->Play("Run");
    runner.RunFrames(1 + 57);  // 0.95 s: four loops of 0.2 s
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Run:step"), 5);  // the start and four loops
    EXPECT_EQ(std::count(log.begin(), log.end(), "Run:done"), 0);

    log.clear();
    anim->Play("Jump");
    // One second is more than three times Jump's length, so a clip that looped or reported its end
    // repeatedly would be counted more than once.
    runner.RunFrames(1 + 60);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(sprite->current(), "j2");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Jump:done"), 1);
}

TEST_F(AnimatorFixture, SpeedScalesTheFrameRateAndZeroHolds) {
    anim->speed = 2.0f;
    anim->Play("Run");
    // Double speed turns 0.067 s into 0.133 s of clip time, past the 0.1 s border; at normal speed
    // the clip would still be on frame 0.
    runner.RunFrames(1 + 4);  // 0.067 s at double speed: frame 1
    EXPECT_EQ(anim->currentFrame(), 1);
    // Speed zero holds the frame without ending the clip. Had the 30 frames counted at normal
    // speed, 0.133 s would have become 0.633 s, which falls on frame 0.
    anim->speed = 0.0f;
    runner.RunFrames(30);
    EXPECT_EQ(anim->currentFrame(), 1);
    // Scaled time: a paused game holds the animation.
    anim->speed = 1.0f;
    // The speed is back to normal here, so it is the scene's time scale alone that holds the
    // frame.
    scene.time.timeScale = 0.0f;
    runner.RunFrames(30);
    EXPECT_EQ(anim->currentFrame(), 1);
}

TEST_F(AnimatorFixture, LibrarySwapKeepsTheClipGoingOrStops) {
    anim->Play("Run");
    runner.RunFrames(1 + 9);
    ASSERT_EQ(anim->currentFrame(), 1);

    // A library that names its atlas puts the drawable on it before the frame is shown.
    auto gold = MakeLibrary("gold_");
    gold->SetAtlas("Image/Gold.json");
    // The playing clip is looked up by name in the new library and goes on from the same frame.
    // Its sprite is shown during the call, with no frame run in between, so "gold_r1" replaces
    // "r1" at once.
    anim->SetLibrary(gold);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentFrame(), 1);
    EXPECT_EQ(sprite->current(), "gold_r1");
    EXPECT_EQ(sprite->atlasOfLastShown, "Image/Gold.json");
    // The time within the clip survives the swap as well: 0.15 s plus 0.1 s passes the end of the
    // 0.2 s loop and gives frame 0.
    runner.RunFrames(6);
    EXPECT_EQ(sprite->current(), "gold_r0");

    // One that names none leaves the drawable's atlas as it is.
    auto other = std::make_shared<ClipLibrary>();
    other->Add({"Idle", {"i0"}, 1.0f, true, {}});
    // This library has no "Run", so there is nothing to go on with: playing stops and the last
    // sprite stays in place.
    anim->SetLibrary(other);
    EXPECT_FALSE(anim->isPlaying());
    runner.RunFrames(30);
    EXPECT_EQ(sprite->current(), "gold_r0");
    EXPECT_TRUE(anim->Play("Idle"));
    EXPECT_EQ(sprite->current(), "i0");
    EXPECT_EQ(sprite->atlas, "Image/Gold.json");
}

TEST_F(AnimatorFixture, CallbackThatSwitchesClipsEndsTheOldClipsEvents) {
    // Replaces the fixture's callback with one that calls Play while the animator is still going
    // through the frames Jump has crossed. The animator has to notice the change after a callback
    // returns, before it raises the next event.
    anim->onFrameEvent = [this](const std::string& clip, const std::string& e) {
        log.push_back(clip + ":" + e);
        if (e == "apex")
            anim->Play("Run");
    };
    anim->Play("Jump");
    runner.RunFrames(1);
    // Long enough to cross the rest of Jump, so without the switch this one frame would log
    // "apex2", "land" and the completion too.
    scene.RunFrame(1.0);
    // "apex2", "land" and the completion belong to the clip that was replaced.
    EXPECT_EQ(log, (std::vector<std::string>{"Jump:lift", "Jump:apex"}));
    EXPECT_EQ(anim->currentClip(), "Run");
    // The new clip's first event comes with the next frame, not in the one that made the switch.
    runner.RunFrames(1);
    EXPECT_EQ(log.back(), "Run:step");
}

TEST_F(AnimatorFixture, UnknownClipIsRefusedAndNothingChanges) {
    anim->Play("Run");
    runner.RunFrames(1 + 9);
    // Opened after the valid Play, so the count below covers the refused one.
    log::Capture capture;
    EXPECT_FALSE(anim->Play("Fly"));
    EXPECT_EQ(capture.Count("no clip \"Fly\""), 1);
    EXPECT_EQ(anim->currentClip(), "Run");
    EXPECT_EQ(anim->currentFrame(), 1);
    EXPECT_TRUE(anim->isPlaying());
}

// Add returns false and logs one message for a clip without frames, with a frame rate of zero, or
// with an event on a frame it does not have. The last case has one frame, index 0, and an event on
// frame 1.
TEST(ClipLibraryTest, CodeRefusesClipsThatCannotPlay) {
    ClipLibrary lib;
    log::Capture capture;
    EXPECT_FALSE(lib.Add({"Empty", {}, 10.0f, true, {}}));
    EXPECT_FALSE(lib.Add({"Still", {"a"}, 0.0f, true, {}}));
    EXPECT_FALSE(lib.Add({"Off", {"a"}, 10.0f, true, {{1, "past the end"}}}));
    EXPECT_EQ(capture.Count("ClipLibrary"), 3);
    EXPECT_TRUE(lib.clips().empty());
    EXPECT_TRUE(lib.Add({"A", {"a"}, 10.0f, true, {}}));
    // Adding a name that exists replaces the clip, and the two frames found below are the later
    // one's. A JSON document that names a clip twice is refused instead.
    EXPECT_TRUE(lib.Add({"A", {"b", "c"}, 5.0f, false, {}}));  // replaces
    ASSERT_EQ(lib.clips().size(), 1u);
    EXPECT_EQ(lib.Find("A")->frames.size(), 2u);
}

TEST(ClipLibraryTest, ParsesTheDocumentedFormat) {
    auto lib = ClipLibrary::Parse(R"({"atlas": "Image/Runner.json", "clips": [
        {"name": "Run", "frames": ["r0", "r1"], "frameRate": 8, "loop": true,
         "events": [{"frame": 1, "text": "Step"}]},
        {"name": "Die", "frames": ["d0"], "loop": false}
    ]})",
                                  "test");
    ASSERT_TRUE(lib) << lib.error();
    EXPECT_EQ(lib->atlas(), "Image/Runner.json");
    const SpriteClip* run = lib->Find("Run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->frames, (std::vector<std::string>{"r0", "r1"}));
    EXPECT_FLOAT_EQ(run->frameRate, 8.0f);
    ASSERT_EQ(run->events.size(), 1u);
    EXPECT_EQ(run->events[0].frame, 1);
    EXPECT_EQ(run->events[0].text, "Step");
    EXPECT_FALSE(lib->Find("Die")->loop);
    // "Die" gives no frameRate, so it gets the default of 12.
    EXPECT_FLOAT_EQ(lib->Find("Die")->frameRate, 12.0f);
}

TEST(ClipLibraryTest, RefusesBadDocumentsNamingTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each document is paired with a part of the message it must cause. Event frames count from 0,
    // so "on frame 4 of 1" is an event on index 4 of a clip with a single frame.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"clip": []})", "\"clips\" list"},
        {R"({"atlas": 3, "clips": []})", "path of an atlas"},
        {R"({"atlas": "", "clips": []})", "path of an atlas"},
        {R"({"clips": [], "sheet": "x"})", "unknown field \"sheet\""},
        {R"({"clips": [{"frames": ["a"]}]})", "no name"},
        {R"({"clips": [{"name": "A", "frames": []}]})", "no frames"},
        {R"({"clips": [{"name": "A", "frames": [3]}]})", "list of sprite names"},
        {R"({"clips": [{"name": "A", "frames": ["a"], "frameRate": -1}]})", "not positive"},
        {R"({"clips": [{"name": "A", "frames": ["a"], "loop": "yes"}]})", "wrong type"},
        {R"({"clips": [{"name": "A", "frames": ["a"], "speed": 2}]})", "unknown field \"speed\""},
        {R"({"clips": [{"name": "A", "frames": ["a"], "events": [{"frame": 4, "text": "x"}]}]})",
         "on frame 4 of 1"},
        {R"({"clips": [{"name": "A", "frames": ["a"], "events": [{"frame": 0}]}]})", "each event"},
        {R"({"clips": [{"name": "A", "frames": ["a"]}, {"name": "A", "frames": ["b"]}]})",
         "second clip named \"A\""},
    };
    for (const Case& c : cases) {
        // The second argument names the source, and the error must repeat it so that a reader can
        // tell which file to open.
        auto lib = ClipLibrary::Parse(c.json, "Animation/Bad.json");
        ASSERT_FALSE(lib) << c.json;
        EXPECT_NE(lib.error().find("Animation/Bad.json"), std::string::npos) << lib.error();
        EXPECT_NE(lib.error().find(c.message), std::string::npos) << lib.error();
    }
}

// A template-style setup: fields set before Awake, the library named by path.
TEST(SpriteAnimatorAssets, LoadsItsLibraryByPathAndPlaysItsClipWhenEnabled) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "ll-anim-assets";
    fs::create_directories(root / "Animation");
    std::ofstream(root / "Animation" / "Runner.json")
        << R"({"clips": [{"name": "Run", "frames": ["a", "b"], "frameRate": 10}]})";
    std::ofstream(root / "Animation" / "Broken.json") << R"({"clips": [{"name": "Run"}]})";
    // The root and the library cache are shared by the whole process. Clearing the cache makes
    // sure the library is read from this folder and not taken from an earlier load.
    Resources::SetRoot(root);
    ClipLibrary::ClearCache();
    {
        Scene scene;
        HeadlessRunner runner{scene};
        // A component added to a live object is enabled at once, before its fields could be set.
        // Building the object detached and attaching it last lets the animator find its library
        // and clip when it starts.
        auto detached = scene.CreateDetached("Runner");
        auto* sprite = detached->AddComponent<FakeSprite>();
        auto* anim = detached->AddComponent<SpriteAnimator>();
        anim->library = "Animation/Runner";
        anim->clip = "Run";
        scene.Attach(std::move(detached));
        EXPECT_TRUE(anim->isPlaying());
        runner.RunFrames(1 + 9);
        EXPECT_EQ(sprite->current(), "b");

        log::Capture capture;
        auto* other = scene.CreateObject("Other")->AddComponent<SpriteAnimator>();
        (void)other;
        // The clip in this file has no frames, so loading fails, and the log must name the file
        // exactly once.
        auto broken = ClipLibrary::Load("Animation/Broken");
        EXPECT_FALSE(broken);
        EXPECT_EQ(capture.Count("Animation/Broken.json"), 1);
    }
    // Runs after the scene above is gone. The cache is emptied as well, so the library read from
    // this folder does not outlive it.
    Resources::ResetRoot();
    ClipLibrary::ClearCache();
    fs::remove_all(root);
}

}  // namespace
