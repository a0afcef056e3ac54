#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Haptics.h"

namespace fs = std::filesystem;
using engine::LocalAnalytics;
using nlohmann::json;

namespace {

class PlatformServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ll-services-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same process id may have left; the event file is
        // appended to, so old lines would upset the line counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    LocalAnalytics::Options In(int answerFrames = 1, bool succeeds = true) const {
        LocalAnalytics::Options o;
        o.answerFrames = answerFrames;
        o.initSucceeds = succeeds;
        o.folder = dir;
        return o;
    }
    std::string FileText() const {
        std::ifstream in(dir / "events.jsonl", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every line of events.jsonl, each parsed on its own.
    std::vector<json> FileLines() const {
        std::vector<json> lines;
        std::ifstream in(dir / "events.jsonl");
        // json::parse throws on a line that is not one whole JSON value, which fails the test. A
        // missing file yields no lines, so callers assert the size before indexing.
        for (std::string line; std::getline(in, line);)
            lines.push_back(json::parse(line));
        return lines;
    }

    fs::path dir;
};

}  // namespace

TEST_F(PlatformServicesTest, AnalyticsAnswersOnALaterFrameAndRecordsOnlyAfterIt) {
    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    // The frame counter stands at 2 when Init is called, so with three answer frames the answer
    // falls on frame 5.
    runner.RunFrames(2);
    LocalAnalytics analytics(In(3));
    int answers = 0;
    bool initialisedInAnswer = false;
    analytics.Init(
        [&] {
            ++answers;
            initialisedInAnswer = analytics.IsInitialized();
        },
        nullptr);
    EXPECT_EQ(answers, 0) << "never answered inside Init";

    engine::log::Capture capture;
    analytics.LogAppEvent("Early", std::nullopt, {});
    analytics.ActivateApp();
    // One warning from each of the two calls, whose data is dropped and not queued until the
    // answer.
    EXPECT_EQ(capture.Count("before the service is initialised", engine::log::Level::Warn), 2);

    runner.RunFrames(2);
    EXPECT_EQ(answers, 0) << "three frames after the call, not two";
    runner.RunFrames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(initialisedInAnswer);
    // These three frames would expose a repeated answer; they also bring the counter to 8, the
    // frame stamped on the two records made next.
    runner.RunFrames(3);
    EXPECT_EQ(answers, 1) << "answered once";

    analytics.ActivateApp();
    // The quotes, newline, tab and control character must be escaped in the file, or this record
    // would spread over two lines; the empty value must survive as well.
    analytics.LogAppEvent("Tap", 2.5f, {{"Where", "say \"hi\"\n\ttab\x01"}, {"A", ""}});

    ASSERT_EQ(analytics.events().size(), 1u) << "the early event was not kept";
    EXPECT_EQ(analytics.activations(), 1);
    const engine::ServiceRecord tap = analytics.events()[0];
    EXPECT_EQ(tap.frame, 8u);
    EXPECT_DOUBLE_EQ(tap.time, 8 * engine::HeadlessRunner::FRAME_DELTA);

    // The file holds one line per record, in order, each a JSON object of its own.
    std::vector<json> lines = FileLines();
    ASSERT_EQ(lines.size(), 4u) << FileText();
    // Calls made before the answer leave no line, so four remain: Init on frame 2, its answer on 5
    // and both later calls on 8.
    const char* names[] = {"init", "initialised", "activateApp", "Tap"};
    const char* kinds[] = {"call", "answer", "call", "event"};
    const std::uint64_t frames[] = {2, 5, 8, 8};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["source"], "analytics");
        EXPECT_EQ(lines[i]["name"], names[i]);
        EXPECT_EQ(lines[i]["kind"], kinds[i]);
        EXPECT_EQ(lines[i]["frame"], frames[i]);
        EXPECT_EQ(lines[i].contains("value"), i == 3);
    }
    EXPECT_EQ(lines[1]["parameters"], json({{"success", "true"}}));
    EXPECT_EQ(lines[3]["value"], 2.5);
    EXPECT_EQ(lines[3]["parameters"], json({{"Where", "say \"hi\"\n\ttab\x01"}, {"A", ""}}));
    EXPECT_DOUBLE_EQ(lines[3]["time"].get<double>(), tap.time);
}

TEST_F(PlatformServicesTest, FailedAnalyticsStartIsAnsweredButRecordsNothing) {
    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    LocalAnalytics analytics(In(1, false));
    int answers = 0;
    analytics.Init([&] { ++answers; }, nullptr);
    runner.RunFrames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(analytics.IsInitialized());
    analytics.LogAppEvent("Lost", std::nullopt, {});
    EXPECT_TRUE(analytics.events().empty());
    // A failed start still writes its call and its answer; the Lost event adds no third line.
    std::vector<json> lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["parameters"]["success"], "false");
}

// The platform covering and uncovering the game runs the hide-game callback given to Init, at
// once, with whether the game is shown; before Init, or without a callback, nothing runs.
TEST_F(PlatformServicesTest, HidingTheGameRunsTheCallbackGivenToInit) {
    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    LocalAnalytics analytics(In(1));
    analytics.HideGame(false);  // not started: nobody to tell
    std::vector<bool> shown;
    analytics.Init(nullptr, [&](bool isGameShown) { shown.push_back(isGameShown); });
    analytics.HideGame(false);
    analytics.HideGame(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true})) << "before the start is answered too";
    runner.RunFrames(2);
    analytics.HideGame(false);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));

    // Started without a callback: calling an empty one would throw.
    LocalAnalytics quiet(In(1));
    quiet.Init(nullptr, nullptr);
    EXPECT_NO_THROW(quiet.HideGame(true));
}

TEST_F(PlatformServicesTest, AnalyticsAnswerOutlivedByNeitherSideIsDroppedSafely) {
    {  // The service goes first: the scene's pump must not reach it.
        engine::Scene scene;
        engine::HeadlessRunner runner{scene};
        int answers = 0;
        auto analytics = std::make_unique<LocalAnalytics>(In());
        analytics->Init([&] { ++answers; }, nullptr);
        // Destroyed while its answer is still pending: the callback must not fire, although two
        // frames pass where one would do.
        analytics.reset();
        runner.RunFrames(2);
        EXPECT_EQ(answers, 0);
    }
    // The scene goes first: the service is never answered and can start again in a new one.
    LocalAnalytics analytics(In());
    // Counts over the three Init calls below: the first loses its scene, the second has none, so
    // only the third may raise it to 1.
    int answers = 0;
    {
        engine::Scene scene;
        analytics.Init([&] { ++answers; }, nullptr);
    }
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(analytics.IsInitialized());
    {
        engine::log::Capture capture;
        analytics.Init([&] { ++answers; }, nullptr);
        EXPECT_EQ(capture.Count("needs a running scene"), 1);
    }
    engine::Scene next;
    engine::HeadlessRunner runner{next};
    analytics.Init([&] { ++answers; }, nullptr);
    runner.RunFrames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(analytics.IsInitialized());
}

TEST_F(PlatformServicesTest, AnUnwritableEventFileIsReportedOnceAndRecordsStayInMemory) {
    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    LocalAnalytics::Options o = In();
    o.folder = dir / "missing" / "folder";
    LocalAnalytics analytics(o);
    engine::log::Capture capture;
    analytics.Init(nullptr, nullptr);
    runner.RunFrames(1);
    analytics.LogAppEvent("Kept", std::nullopt, {});
    EXPECT_EQ(capture.Count("cannot append to"), 1) << "once for three failed writes";
    // The three records are the Init call, its answer and the Kept event; events() holds only the
    // last of them.
    EXPECT_EQ(analytics.records().size(), 3u);
    EXPECT_EQ(analytics.events().size(), 1u);
}

// A game left running for days (restart after restart) keeps only the last records of its
// local services in memory; the counts and events.jsonl keep everything.
TEST_F(PlatformServicesTest, TheServicesKeepABoundedTailInMemory) {
    constexpr std::size_t CAPACITY = engine::ServiceRecordTail::CAPACITY;
    constexpr int ROUNDS = static_cast<int>(CAPACITY) * 2 + 5;
    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    LocalAnalytics analytics(In());
    analytics.Init(nullptr, nullptr);
    runner.RunFrames(1);
    engine::LocalAdMediation::Options o;
    o.folder = dir;
    engine::LocalAdMediation ads(o);
    for (int i = 0; i < ROUNDS; ++i) {
        analytics.ActivateApp();
        analytics.LogAppEvent("Restart", std::nullopt, {{"n", std::to_string(i)}});
        ads.IsRewardedAdReady("unit");
    }
    EXPECT_EQ(analytics.records().size(), CAPACITY);
    EXPECT_EQ(analytics.records().back().parameters.at("n"), std::to_string(ROUNDS - 1));
    EXPECT_EQ(analytics.activations(), ROUNDS);
    EXPECT_EQ(ads.records().size(), CAPACITY);
    EXPECT_EQ(ads.Count("isRewardedReady"), ROUNDS);
    // The start and its answer, then two lines a round from the analytics; one a round from ads.
    EXPECT_EQ(FileLines().size(), 2u + 3u * ROUNDS);
}

TEST_F(PlatformServicesTest, AttributionRecordsItsStartWithoutTheKey) {
    const std::string key = "Zq7Wm2Kx9Lp4Rt6Yv1Bn3C";
    engine::LocalAttribution attribution(dir);
    engine::log::Capture capture;
    attribution.SetDevKey(key);
    attribution.SetAppId("com.example.app");
    attribution.Init(key, "GameManager");
    EXPECT_TRUE(attribution.initialised());

    std::vector<json> lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "setDevKey");
    // Only the key's length is recorded, 22 characters here, so a missing or shortened key can be
    // noticed without showing it.
    EXPECT_EQ(lines[0]["parameters"], json({{"keyLength", "22"}}));
    EXPECT_EQ(lines[1]["parameters"], json({{"appId", "com.example.app"}}));
    EXPECT_EQ(lines[2]["parameters"],
              json({{"keyLength", "22"}, {"keyMatches", "true"}, {"receiver", "GameManager"}}));
    for (const json& line : lines) {
        EXPECT_EQ(line["source"], "attribution");
        EXPECT_EQ(line["kind"], "call");
    }
    ASSERT_EQ(attribution.records().size(), 3u);
    EXPECT_EQ(FileText().find(key), std::string::npos) << "the key is not in the file";
    for (const auto& line : capture.lines())
        EXPECT_EQ(line.text.find(key), std::string::npos) << "nor in the log";

    // keyMatches compares the key given to Init with the one from SetDevKey; a different key gives
    // "false" and the call is still recorded.
    attribution.Init("SomeOtherKey", "GameManager");
    EXPECT_EQ(attribution.records().back().parameters.at("keyMatches"), "false");
}

TEST_F(PlatformServicesTest, HapticsCountsPulsesAndLogsEachAtDebugLevel) {
    engine::LocalHaptics haptics;
    engine::log::Capture capture;
    haptics.Vibrate();
    haptics.Vibrate();
    EXPECT_EQ(haptics.pulses(), 2);
    EXPECT_EQ(capture.Count("default vibration", engine::log::Level::Debug), 2);

    // The game reaches the one it is given.
    auto scripted = std::make_unique<engine::LocalHaptics>();
    // The next line gives ownership away, so this pointer is kept to read the counter, which
    // starts at zero for each instance.
    engine::LocalHaptics* raw = scripted.get();
    engine::Haptics::SetCurrent(std::move(scripted));
    engine::Haptics::Current().Vibrate();
    EXPECT_EQ(raw->pulses(), 1);
    // Takes the scripted instance out of the static slot so that later tests do not reach it; raw
    // is not used after this.
    engine::Haptics::SetCurrent(nullptr);
}
