/*
 * Records input while a scene runs, plays the file back and checks that the second run matches the
 * first, and checks which files a replayer refuses. RunSession builds a fresh scene with the input
 * system and a Painter, whose text trace depends on touches, mouse releases, pauses, random draws
 * and the object count, so two runs compare as lists of strings. The recorder must be started, or
 * the replayer attached, before a session runs, since neither is handed to it. Input, the random
 * source and the current screen are shared by the whole process and outlive each scene.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputReplay.h"
#include "engine/services/Screen.h"

using namespace engine;

namespace {

using Kind = InputEvent::Kind;
namespace fs = std::filesystem;

// Spawns a dot where the finger goes, jittered by the random source, and writes down every
// frame what a player would see.
struct Painter : Component {
    // Borrowed, not owned. Update writes through it unchecked, so it must be set before the first
    // frame and stay valid as long as the scene runs.
    std::vector<std::string>* trace = nullptr;
    void Update() override {
        const auto frame = scene().time.frameCount;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
                Object* dot = scene().CreateObject("Dot");
                // Each dot takes one number from the shared random stream, so a touch lost, added
                // or reordered in the replay also shifts the jitter of the dots after it and shows
                // up in the trace.
                float jitter = Random::Global().Range(-1.0f, 1.0f);
                dot->transform().SetLocalPosition({t.position.x + jitter, t.position.y});
                trace->push_back(fmt::format("{} dot {} {:.6f} {:.6f}", frame, t.fingerId,
                                             dot->transform().localPosition().x, t.position.y));
            }
        }
        // A second draw from the same stream: a release that is missed or seen twice changes the
        // numbers that follow, not just this line.
        if (Input::GetMouseButtonUp(0))
            trace->push_back(fmt::format("{} up {}", frame, Random::Global().Range(0, 1000)));
        // A periodic count of the scene's roots, among them the Painter itself, so that a
        // difference in what was created shows even on frames without input.
        if (frame % 10 == 0)
            trace->push_back(fmt::format("{} objects {}", frame, scene().roots().size()));
    }
    void OnApplicationPause(bool paused) override {
        trace->push_back(fmt::format("{} pause {}", scene().time.frameCount, paused));
    }
};

// Must stay above the last frame Script uses, which is 50; the frames after it show that nothing
// more happens once the events have run out.
constexpr int SESSION_FRAMES = 90;

// One session; the script queues events before some frames.
std::vector<std::string> RunSession(const std::function<void(int frame)>& script) {
    // Declared before the scene so that it is destroyed after it; the Painter inside the scene
    // holds its address.
    std::vector<std::string> trace;
    Scene scene;
    scene.AddSystem(&Input::Instance());
    scene.CreateObject("Painter")->AddComponent<Painter>()->trace = &trace;
    // Frames count from 1 and the script runs before its frame, so an event queued in script(2)
    // belongs to frame 2, the number the recording carries.
    for (int f = 1; f <= SESSION_FRAMES; ++f) {
        // An empty function is allowed: a replay passes nullptr, and the input then comes from the
        // attached replayer alone.
        if (script)
            script(f);
        scene.RunFrame(HeadlessRunner::FRAME_DELTA);
    }
    return trace;
}

// Queues 35 events in all: a long drag with a second finger joining and leaving during it, a pause
// and resume, and a tap that begins and ends within one frame.
void Script(int frame) {
    auto send = [](Kind k, int finger, float x, float y) { Input::QueueEvent({k, finger, x, y}); };
    if (frame == 3)
        send(Kind::PointerDown, 0, 100.25f, 2000.5f);
    // At frame 10 this gives x = 100.25 + 73 = 173.25 and y = 2000.5 - 111 = 1889.5. Most steps
    // have fractions, so the file has to keep more than whole pixels.
    if (frame > 3 && frame < 30)
        send(Kind::PointerMove, 0, 100.25f + frame * 7.3f, 2000.5f - frame * 11.1f);
    if (frame == 12)
        send(Kind::PointerDown, 1, 700.0f, 900.0f);
    // Two events for one finger in one frame: their order within the frame has to survive
    // recording, or the finger would move after it was lifted.
    if (frame == 20) {
        send(Kind::PointerMove, 1, 710.0f, 905.0f);
        send(Kind::PointerUp, 1, 710.0f, 905.0f);
    }
    if (frame == 30)
        send(Kind::PointerUp, 0, 320.0f, 1660.0f);
    // Finger and position are fillers here; a pause is written to the file without them.
    if (frame == 40)
        send(Kind::Pause, 0, 0, 0);
    if (frame == 45)
        send(Kind::Resume, 0, 0, 0);
    if (frame == 50) {
        // Neither 1/3 nor 0.1 has an exact binary form, so these coordinates test the way through
        // decimal text and back.
        send(Kind::PointerDown, 0, 1.0f / 3.0f, 0.1f);
        send(Kind::PointerUp, 0, 1.0f / 3.0f, 0.1f);
    }
}

struct ReplayFixture : ::testing::Test {
    // The process id keeps test processes running side by side from writing to the same file.
    // Tests within one process share the name, one after another.
    fs::path file = fs::temp_directory_path() / fmt::format("ll-replay-{}.jsonl", ::getpid());
    ~ReplayFixture() override {
        std::error_code ec;
        // The overload with an error code does not throw, which a destructor must not do; a file
        // that was never created is no error either.
        fs::remove(file, ec);
        // ApplyHeader changes the current screen, and that would otherwise carry over into the
        // tests that follow.
        Screen::ResetCurrent();
    }
};

TEST_F(ReplayFixture, ARecordedSessionReplaysFrameForFrame) {
    // Has to be the same seed as the header below, since the header is what the replay starts
    // from.
    Random::Global().Seed(42);
    std::vector<std::string> recorded;
    {
        InputRecorder recorder;
        // The script's y of 2000.5 lies below this 1280 pixel screen but within one further screen
        // height (2560), which the replayer still accepts as a pointer.
        ASSERT_TRUE(recorder.Start(file, {ReplayHeader::FORMAT_VERSION, 42, 720, 1280}));
        recorded = RunSession(Script);
        // Stopped before the file is loaded further down, so that the whole recording is there to
        // read.
        recorder.Stop();
        EXPECT_GT(recorder.eventCount(), 30);
    }
    // Guards the comparison at the end: two empty traces would be equal and prove nothing.
    ASSERT_GT(recorded.size(), 40u);

    Random::Global().Seed(9999);  // whatever ran in between
    InputReplayer replayer;
    ASSERT_TRUE(replayer.Load(file)) << replayer.lastError();
    EXPECT_EQ(replayer.header().seed, 42u);
    // The traces can match only if this puts seed 42 back in place of 9999, so it must come before
    // the session draws its first number.
    replayer.ApplyHeader();
    EXPECT_EQ(Screen::Current().width(), 720);
    EXPECT_EQ(Screen::Current().height(), 1280);
    replayer.Attach();
    std::vector<std::string> replayed = RunSession(nullptr);
    // The last event is at frame 50 of 90, so the replayer must have run out by now.
    EXPECT_TRUE(replayer.finished());
    replayer.Detach();

    EXPECT_EQ(replayed, recorded);
}

TEST_F(ReplayFixture, TheFileIsOneHeaderThenOneEventPerLine) {
    {
        // There is no call to Stop here: the recorder's destructor, at the end of this block, has
        // to complete the file before it is read.
        InputRecorder recorder;
        ASSERT_TRUE(recorder.Start(file, {ReplayHeader::FORMAT_VERSION, 7, 1080, 2340}));
        RunSession([](int frame) {
            if (frame == 2)
                Input::QueueEvent({Kind::PointerDown, 0, 0.1f, 2.5f});
            if (frame == 4)
                Input::QueueEvent({Kind::Pause, 0, 0, 0});
            if (frame == 5) {
                // For key events the second field holds the key code instead of a finger.
                Input::QueueEvent({Kind::Key, 'e', 0, 0});
                Input::QueueEvent({Kind::Key, InputEvent::KEY_SPACE, 0, 0});
            }
            if (frame == 8)
                Input::QueueEvent({Kind::KeyUp, InputEvent::KEY_SPACE, 0, 0});
        });
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The whole text is compared, so field order and number format count too: 0.1f must be written
    // as 0.1, not as the longer digits it gets when widened to a double.
    EXPECT_EQ(text.str(),
              "{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":7,\"screen\":[1080,2340]}\n"
              "{\"frame\":2,\"kind\":\"down\",\"finger\":0,\"x\":0.1,\"y\":2.5}\n"
              "{\"frame\":4,\"kind\":\"pause\"}\n"
              "{\"frame\":5,\"kind\":\"key\",\"key\":\"e\"}\n"
              "{\"frame\":5,\"kind\":\"key\",\"key\":\"space\"}\n"
              "{\"frame\":8,\"kind\":\"keyup\",\"key\":\"space\"}\n");

    // Played back, the keys are down in their frame only; space is held from its key line to
    // its keyup (the fast-forward key), 'e', never let go, until the scene ends.
    InputReplayer replayer;
    ASSERT_TRUE(replayer.Load(file)) << replayer.lastError();
    replayer.Attach();
    std::vector<int> keyFrames, heldFrames;
    // The callback runs before its frame and so sees the state the previous frame left. Keys
    // pressed in frame 5 are seen at 6; space, released in frame 8, still counts as held at 8 and
    // is gone at 9.
    RunSession([&](int frame) {
        if (Input::GetKeyDown('e') && Input::GetKeyDown(InputEvent::KEY_SPACE))
            keyFrames.push_back(frame);
        if (Input::GetKey(InputEvent::KEY_SPACE) && Input::GetKey('e'))
            heldFrames.push_back(frame);
    });
    replayer.Detach();
    EXPECT_EQ(keyFrames, std::vector<int>{6});
    EXPECT_EQ(heldFrames, (std::vector<int>{6, 7, 8}));
}

TEST(ReplayFile, BadFilesAreRefusedWholeWithTheLineNumber) {
    const std::string header =
        "{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[100,200]}\n";
    // One refused text, with the line number expected right after the file name in the log and a
    // part of the expected message.
    struct Case {
        std::string text;
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {"", ":1:", "empty"},
        {"{\"frame\":1,\"kind\":\"down\"}\n", ":1:", "header"},
        {"{\"format\":\"lifelines-replay\",\"version\":2,\"seed\":1,\"screen\":[1,1]}\n",
         ":1:", "version 2"},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":-1,\"screen\":[1,1]}\n",
         ":1:", "\"seed\""},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[0,5]}\n",
         ":1:", "0x5"},
        {header + "{\"frame\":1,\"kind\":\"down\",\"finger\":0,\"x\":1,\"y\":2}\nnot json\n",
         ":3:", "not a JSON object"},
        {header + "\n{\"frame\":0,\"kind\":\"move\",\"finger\":0,\"x\":1,\"y\":2}\n",
         ":3:", "\"frame\""},
        {header + "{\"frame\":5,\"kind\":\"pause\"}\n{\"frame\":4,\"kind\":\"resume\"}\n",
         ":3:", "must not go back"},
        {header + "{\"frame\":1,\"kind\":\"tap\"}\n", ":2:", "\"kind\""},
        {header + "{\"frame\":1,\"kind\":\"up\",\"finger\":0,\"x\":\"1\",\"y\":2}\n",
         ":2:", "\"x\""},
        {header + "{\"frame\":1,\"kind\":\"up\",\"x\":1,\"y\":2}\n", ":2:", "\"finger\""},
        // Fields of the wrong type or beyond what their value can hold.
        {"{\"format\":3}\n", ":1:", "\"format\": \"lifelines-replay\""},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[4294968376,2340]}"
         "\n",
         ":1:", "\"screen\" must be [width, height]"},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[-4294966216,2340]}"
         "\n",
         ":1:", "\"screen\" must be [width, height]"},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[1080.5,2340]}\n",
         ":1:", "\"screen\" must be [width, height]"},
        {"{\"format\":\"lifelines-replay\",\"version\":\"1\",\"seed\":1,\"screen\":[1,1]}\n",
         ":1:", "\"version\""},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":4294967296,\"screen\":[1,1]}\n",
         ":1:", "\"seed\""},
        {header + "{\"frame\":1,\"kind\":\"down\",\"finger\":0,\"x\":1e300,\"y\":2}\n",
         ":2:", "\"x\" must be a number within the float range"},
        {header + "{\"frame\":1,\"kind\":\"down\",\"finger\":0,\"x\":1,\"y\":-4e38}\n",
         ":2:", "\"y\""},
        // A pointer far off the recorded screen (a fill towards it would never end), and a
        // screen too large to draw; one screen beyond an edge is still a pointer.
        {header + "{\"frame\":1,\"kind\":\"move\",\"finger\":0,\"x\":50,\"y\":1e9}\n",
         ":2:", "far outside the 100x200 screen"},
        {header + "{\"frame\":1,\"kind\":\"down\",\"finger\":0,\"x\":-100,\"y\":400}\n"
                  "{\"frame\":2,\"kind\":\"up\",\"finger\":0,\"x\":-100.5,\"y\":0}\n",
         ":3:", "far outside"},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[16384,16384]}\n",
         ":1:", "too large"},
        {header + "{\"frame\":1,\"kind\":5}\n", ":2:", "\"kind\""},
        {header + "{\"frame\":1,\"kind\":\"key\",\"key\":\"E\"}\n", ":2:", "\"key\""},
        {header + "{\"frame\":1,\"kind\":\"key\"}\n", ":2:", "\"key\""},
        {header + "{\"frame\":\"1\",\"kind\":\"pause\"}\n", ":2:", "\"frame\""},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[1,1],"
         "\"units\":\"metres\"}\n",
         ":1:", "\"units\" must be \"pixels\" or \"world\""},
        {header + "{\"frame\":1,\"kind\":\"down\",\"finger\":0,\"x\":1,\"y\":2,\"units\":1}\n",
         ":2:", "\"units\""},
        // The refusals name every kind and key name a recording may hold.
        {header + "{\"frame\":1,\"kind\":\"tap\"}\n",
         ":2:", "\"kind\" must be one of down, move, up, pause, resume, quit, key"},
        {header + "{\"frame\":1,\"kind\":\"key\",\"key\":\"tab\"}\n", ":2:",
         "\"key\" must be a lower-case letter, a digit, ., - or +, or one of space, enter, escape, "
         "f1, backspace"},
        // The stage a recording was made on, when it says so, must be one a play can reach.
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[1,1],\"level\":0}"
         "\n",
         ":1:", "\"level\" is out of range"},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[1,1],\"level\":"
         "\"4\"}"
         "\n",
         ":1:", "\"level\" must be a whole number"},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[1,1],\"stage\":7}"
         "\n",
         ":1:", "\"stage\" must be the name of a stage template"},
        {"{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[1,1],\"stage\":"
         "\"\"}\n",
         ":1:", "\"stage\""},
    };
    InputReplayer replayer;
    // Loads one good event first, at frame 3, so that each refusal below can be checked to leave
    // it alone.
    ASSERT_TRUE(replayer.Parse(header + "{\"frame\":3,\"kind\":\"pause\"}\n", "good.jsonl"));
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one covers this refusal alone.
        log::Capture capture;
        EXPECT_FALSE(replayer.Parse(c.text, "bad.jsonl")) << c.text;
        // An assertion rather than an expectation, because the next line reads the first entry.
        ASSERT_EQ(capture.lines().size(), 1u) << c.text;
        const std::string& line = capture.lines()[0].text;
        EXPECT_NE(line.find(std::string("bad.jsonl") + c.where), std::string::npos) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        // What was loaded before stays, untouched.
        ASSERT_EQ(replayer.events().size(), 1u);
        EXPECT_EQ(replayer.events()[0].frame, 3u);
    }

    log::Capture capture;
    // A fresh replayer, as the one above still holds its good recording and would count as loaded.
    InputReplayer missing;
    EXPECT_FALSE(missing.Load("/no/such/dir/replay.jsonl"));
    EXPECT_EQ(capture.Count("cannot open"), 1);
    EXPECT_FALSE(missing.loaded());
    // A folder is not a recording: one line, no exception.
    EXPECT_FALSE(missing.Load(std::filesystem::temp_directory_path()));
    EXPECT_EQ(capture.Count("folder"), 1);
    EXPECT_FALSE(missing.loaded());
    // A file too large to be a recording is refused before it is read (a sparse file: no disk).
    const auto huge =
        std::filesystem::temp_directory_path() / fmt::format("ll-replay-huge-{}.jsonl", ::getpid());
    std::ofstream(huge).close();
    // One byte past the limit, reached by stretching an empty file instead of writing the data.
    std::filesystem::resize_file(huge, InputReplayer::MAX_FILE_BYTES + 1);
    EXPECT_FALSE(missing.Load(huge));
    EXPECT_EQ(capture.Count("a recording is at most 128 MB"), 1);
    std::filesystem::remove(huge);
}

// World points go through the converter as they are fed, pixel points do not; an event's own
// "units" wins over the header's, and a header that says world is written back so.
TEST(ReplayFile, WorldPointsAreTurnedIntoPixelsAsTheyAreFed) {
    InputReplayer replayer;
    ASSERT_TRUE(replayer.Parse(
        "{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[100,200],"
        "\"units\":\"world\"}\n"
        "{\"frame\":1,\"kind\":\"down\",\"finger\":0,\"x\":1,\"y\":2}\n"
        "{\"frame\":1,\"kind\":\"move\",\"finger\":0,\"x\":30,\"y\":40,\"units\":\"pixels\"}\n"
        "{\"frame\":2,\"kind\":\"pause\"}\n",
        "world.jsonl"))
        << replayer.lastError();
    EXPECT_TRUE(replayer.header().worldUnits);
    EXPECT_NE(InputRecorder::HeaderLine(replayer.header()).find("\"units\":\"world\""),
              std::string::npos);
    // Stands in for a camera on the 100x200 screen: the centre (50, 100) is the world origin, a
    // unit is 10 pixels and y is flipped. World (1, 2) becomes (50 + 10, 100 - 20) = (60, 80).
    replayer.SetWorldToScreen([](Vector2 w) {
        return Vector2{50.0f + 10.0f * w.x, 100.0f - 10.0f * w.y};
    });
    std::vector<InputEvent> fed;
    // Asks for frame 1 alone, so the pause of frame 2 must not be among the two events.
    replayer.EventsForFrame(1, fed);
    ASSERT_EQ(fed.size(), 2u);
    EXPECT_EQ(fed[0].x, 60.0f);
    EXPECT_EQ(fed[0].y, 80.0f);
    EXPECT_EQ(fed[1].x, 30.0f) << "a pixel event is fed as it is";
    EXPECT_EQ(fed[1].y, 40.0f);
    EXPECT_EQ(replayer.events()[0].event.x, 1.0f) << "the loaded events keep their world points";
}

TEST_F(ReplayFixture, TheHeaderCarriesTheLevelAndStageAndOldHeadersStillRead) {
    // Recorded before the game had settled on its level: the events wait for the header.
    {
        InputRecorder recorder;
        // The header given here is provisional: SetHeader replaces it in frame 5, and it is
        // written as it stands if that call never comes.
        ASSERT_TRUE(recorder.StartDeferred(file, {ReplayHeader::FORMAT_VERSION, 7, 1080, 2340}));
        RunSession([&](int frame) {
            // Queued three frames before the header is settled, yet the file must still begin with
            // the header and keep this event at frame 2.
            if (frame == 2)
                Input::QueueEvent({Kind::PointerDown, 0, 1.0f, 2.0f});
            if (frame == 5) {
                ReplayHeader header{ReplayHeader::FORMAT_VERSION, 7, 1080, 2340};
                header.level = 4;
                header.stage = "Stage_004";
                recorder.SetHeader(header);
            }
            if (frame == 6)
                Input::QueueEvent({Kind::PointerUp, 0, 1.0f, 2.0f});
        });
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":7,\"screen\":[1080,2340],"
              "\"level\":4,\"stage\":\"Stage_004\"}\n"
              "{\"frame\":2,\"kind\":\"down\",\"finger\":0,\"x\":1.0,\"y\":2.0}\n"
              "{\"frame\":6,\"kind\":\"up\",\"finger\":0,\"x\":1.0,\"y\":2.0}\n");
    InputReplayer replayer;
    ASSERT_TRUE(replayer.Load(file)) << replayer.lastError();
    EXPECT_EQ(replayer.header().level, 4);
    EXPECT_EQ(replayer.header().stage, "Stage_004");
    EXPECT_EQ(replayer.events().size(), 2u);

    // A recording made before the fields existed reads as one that does not say.
    ASSERT_TRUE(replayer.Parse(
        "{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":3,\"screen\":[10,10]}\n", "old"));
    // Level 0 and an empty stage mean "not stated". A file may not spell them out: both values are
    // refused when written in a header.
    EXPECT_EQ(replayer.header().level, 0);
    EXPECT_EQ(replayer.header().stage, "");

    // A run that ends before the level is known still leaves a header and its events.
    {
        InputRecorder recorder;
        // Reuses the file of the first recording, which must be replaced, not added to: seed 9 and
        // a single event are expected below.
        ASSERT_TRUE(recorder.StartDeferred(file, {ReplayHeader::FORMAT_VERSION, 9, 100, 200}));
        RunSession([](int frame) {
            if (frame == 3)
                Input::QueueEvent({Kind::Pause, 0, 0, 0});
        });
    }
    ASSERT_TRUE(replayer.Load(file)) << replayer.lastError();
    EXPECT_EQ(replayer.header().seed, 9u);
    EXPECT_EQ(replayer.header().level, 0);
    EXPECT_EQ(replayer.events().size(), 1u);
}

// A recording whose lines cannot all be written (a full disk) says so when it ends, rather than
// leaving a cut-short file that passes for a whole one.
TEST(ReplayFile, ARecordingThatCannotBeWrittenIsReportedWhenItStops) {
    // On Linux this device can be opened, but writes to it fail as if the disk were full.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    log::Capture capture;
    InputRecorder recorder;
    // Starting succeeds because opening does; the failure can show only once lines are written.
    ASSERT_TRUE(recorder.StartDeferred("/dev/full", {ReplayHeader::FORMAT_VERSION, 1, 100, 200}));
    RunSession([](int frame) {
        if (frame == 2)
            Input::QueueEvent({Kind::Pause, 0, 0, 0});
    });
    // Writes may be buffered, so stopping is the point where a failure has to be known: it returns
    // false and the path is logged once, not once per lost line.
    EXPECT_FALSE(recorder.Stop());
    EXPECT_EQ(capture.Count("/dev/full"), 1);
    EXPECT_TRUE(recorder.Stop()) << "a stopped recorder has nothing more to report";
}

TEST(ReplayFile, ARefusedFilePlaysNothing) {
    InputReplayer replayer;
    log::Capture capture;
    // The last line has no x and y. The press before it is valid, but the file is refused as a
    // whole, so that press must not be played either.
    ASSERT_FALSE(replayer.Parse(
        "{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":1,\"screen\":[10,10]}\n"
        "{\"frame\":1,\"kind\":\"down\",\"finger\":0,\"x\":1,\"y\":1}\n"
        "{\"frame\":2,\"kind\":\"up\",\"finger\":0}\n",
        "half.jsonl"));
    Scene scene;
    scene.AddSystem(&Input::Instance());
    replayer.Attach();
    // Three frames go past both frames named in the file; had the press been fed without its
    // release, the finger would still be down afterwards.
    HeadlessRunner(scene).RunFrames(3);
    replayer.Detach();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
