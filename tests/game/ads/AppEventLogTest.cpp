/*
 * Runs AppEventLog and InstallAttribution against local services that record each call in memory
 * and in events.jsonl, then checks both records and the captured log. A test installs its service
 * first, starts the code under test and, for analytics, runs frames, because the answer to InitFB
 * arrives in a later frame and decides whether events pass. Attribution is checked without running
 * a frame. Services and settings are process-wide, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "game/ads/AppEventLog.h"

namespace fs = std::filesystem;
using engine::LocalAnalytics;
using nlohmann::json;

namespace {

// A scene with a local analytics service of its own writing into a fresh folder.
class AppEventLogTest : public ::testing::Test {
  protected:
    // The process id and test name keep parallel runs apart, and removing the folder first drops
    // leftovers from an earlier process with the same id. The runner is built on the scene, so the
    // scene comes first.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ll-events-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        scene = std::make_unique<engine::Scene>();
        runner = std::make_unique<engine::HeadlessRunner>(*scene);
    }
    // Undoes SetUp in reverse: the runner refers to the scene and has to go before it. The folder
    // is removed last, once the services writing into it have been replaced.
    void TearDown() override {
        runner.reset();
        scene.reset();
        engine::Analytics::SetCurrent(nullptr);
        engine::Attribution::SetCurrent(nullptr);
        engine::Settings::Clear();
        fs::remove_all(dir);
    }

    // The reference is taken before the move because made is null afterwards. The service itself
    // stays at the same address, so tests can inspect it while it remains the current one.
    LocalAnalytics& UseAnalytics(bool succeeds = true) {
        LocalAnalytics::Options o;
        o.initSucceeds = succeeds;
        o.folder = dir;
        auto made = std::make_unique<LocalAnalytics>(o);
        LocalAnalytics& ref = *made;
        engine::Analytics::SetCurrent(std::move(made));
        return ref;
    }
    engine::LocalAttribution& UseAttribution() {
        auto made = std::make_unique<engine::LocalAttribution>(dir);
        engine::LocalAttribution& ref = *made;
        engine::Attribution::SetCurrent(std::move(made));
        return ref;
    }
    // Expects one JSON object per line; a malformed line throws and fails the test. If the file
    // does not exist the loop never runs and the result is empty, so an empty result does not
    // prove that a file was written.
    std::vector<json> FileLines(const char* kind) const {
        std::vector<json> lines;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line);
            if (j["kind"] == kind)
                lines.push_back(j);
        }
        return lines;
    }
    // Returns the raw text, so a search for the key covers the whole file whatever field it might
    // sit in.
    std::string FileText() const {
        std::ifstream in(dir / "events.jsonl", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Only the step varies, which lets a test tell a dropped "Start" from a delivered "Clear".
    static std::map<std::string, std::string> StageRecord(const char* step) {
        return {{"StageType", "0"},
                {"StageNo", "5"},
                {"StageStep", step},
                {"StagePrefabName", "Stage_05"}};
    }

    fs::path dir;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::HeadlessRunner> runner;
};

}  // namespace

// Follows one start through its three states: asked, answered, asked again. The early event is
// lost, not queued, so only "Clear" may turn up later.
TEST_F(AppEventLogTest, EventsBeforeTheAnswerAreDroppedSilentlyAndLaterOnesReachTheLog) {
    LocalAnalytics& analytics = UseAnalytics();
    AppEventLog* events = AppEventLog::instance();
    ASSERT_NE(events, nullptr);

    engine::log::Capture capture;
    events->InitFB();
    events->LogEvent("StageRecord", std::nullopt, StageRecord("Start"));
    // Still 0 right after InitFB: the answer needs a frame, even from a local service.
    EXPECT_EQ(analytics.activations(), 0);
    runner->RunFrames(1);
    // The message calls front() on the lines, which is fine because it is evaluated only when the
    // check fails, and then there is at least one line.
    EXPECT_TRUE(capture.lines().empty())
        << "the early event is dropped without a word: " << capture.lines().front().text;
    EXPECT_EQ(analytics.activations(), 1) << "the answer reports the activation";

    events->LogEvent("StageRecord", std::nullopt, StageRecord("Clear"));
    ASSERT_EQ(analytics.events().size(), 1u);
    const engine::ServiceRecord clear = analytics.events()[0];
    EXPECT_EQ(clear.name, "StageRecord");
    EXPECT_FALSE(clear.value);
    EXPECT_EQ(clear.parameters, StageRecord("Clear"));
    // One frame has run by now, so the event carries frame 1 here and in the file below.
    EXPECT_EQ(clear.frame, 1u);

    std::vector<json> lines = FileLines("event");
    ASSERT_EQ(lines.size(), 1u) << FileText();
    EXPECT_EQ(lines[0]["name"], "StageRecord");
    EXPECT_EQ(lines[0]["parameters"], json({{"StageType", "0"},
                                            {"StageNo", "5"},
                                            {"StageStep", "Clear"},
                                            {"StagePrefabName", "Stage_05"}}));
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_FALSE(lines[0].contains("value")) << "the game sends no value";

    // Started again (the app comes back): activation at once, no second start.
    events->InitFB();
    // The second InitFB takes effect without running a frame, since the service is already up. The
    // file then holds one init and two activations; a repeated init would make it four calls.
    EXPECT_EQ(analytics.activations(), 2);
    EXPECT_EQ(FileLines("call").size(), 3u) << "init and two activations";
}

// Three frames are run so that an error repeated per frame would show up in the count. The total
// of one line also proves that the event logged afterwards is dropped without a message of its
// own.
TEST_F(AppEventLogTest, AFailedStartLogsOneLineAndDropsEveryEvent) {
    LocalAnalytics& analytics = UseAnalytics(false);
    AppEventLog* events = AppEventLog::instance();
    engine::log::Capture capture;
    events->InitFB();
    runner->RunFrames(3);
    events->LogEvent("StageRecord", std::nullopt, StageRecord("Fail"));
    EXPECT_EQ(capture.Count("Failed to initialise the social SDK"), 1);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(analytics.activations(), 0);
    EXPECT_TRUE(analytics.events().empty());
    EXPECT_TRUE(FileLines("event").empty());
}

// The manager is destroyed between the request and its answer. The service still finishes
// starting, but the activation must not follow, because the object that would report it is gone.
TEST_F(AppEventLogTest, AnAnswerAfterTheManagerIsGoneIsIgnored) {
    LocalAnalytics& analytics = UseAnalytics();
    AppEventLog::instance()->InitFB();
    scene->DestroyImmediate(&AppEventLog::instance()->object());
    runner->RunFrames(2);
    EXPECT_TRUE(analytics.IsInitialized());
    EXPECT_EQ(analytics.activations(), 0);
}

// Uses the packaged build settings, not made-up ones, so it also fails when the shipped key has
// the wrong length. The calls are recorded by the time Start returns.
TEST_F(AppEventLogTest, AttributionStartsWithTheBuildSettingsAndNeverShowsTheKey) {
    ASSERT_TRUE(engine::Settings::Load(fs::path(LL_ASSETS_DIR) / "Settings/build.json"));
    const std::string key = engine::Settings::Get(InstallAttribution::DEV_KEY_SETTING).value();
    const std::string appId = engine::Settings::Get(InstallAttribution::APP_ID_SETTING).value();
    EXPECT_EQ(key.size(), InstallAttribution::DEV_KEY_LENGTH) << "the shipped key is well formed";

    engine::LocalAttribution& attribution = UseAttribution();
    engine::log::Capture capture;
    ASSERT_TRUE(InstallAttribution::Start("GameManager"));
    ASSERT_EQ(attribution.records().size(), 3u);
    EXPECT_EQ(attribution.records()[0].name, "setDevKey");
    EXPECT_EQ(attribution.records()[1].parameters.at("appId"), appId);
    EXPECT_EQ(attribution.records()[2].name, "init");
    // The init record describes the key by its length and whether it matched, which lets the test
    // confirm the right key was passed without the key being written anywhere.
    EXPECT_EQ(attribution.records()[2].parameters,
              (engine::ServiceRecord::Parameters{
                  {"keyLength", "22"}, {"keyMatches", "true"}, {"receiver", "GameManager"}}));
    EXPECT_EQ(FileLines("call").size(), 3u);
    EXPECT_EQ(FileText().find(key), std::string::npos);
    EXPECT_TRUE(capture.lines().empty());
}

// Each case spoils one input and leaves the others it supplies valid, so the expected message can
// only come from that fault. Start must check everything before its first call, or records would
// remain.
TEST_F(AppEventLogTest, AttributionWithBadSettingsSaysSoOnceAndCallsNothing) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> settings;
        const char* receiver;
        const char* error;
    };
    // 22 letters and digits, the base for the broken keys. Dropping the first character leaves 21
    // and trips the length check; the key with a dash keeps all 22, so only its character set is
    // wrong.
    const std::string good = "Ab3De5Gh7Jk9Mn1Pq3St5V";
    const Case cases[] = {
        {"no key",
         {{"AppIdentifier", "com.lifelines.game"}},
         "GameManager",
         "\"AttributionDevKey\" is missing"},
        {"no app id", {{"AttributionDevKey", good}}, "GameManager", "\"AppIdentifier\" is missing"},
        {"short key",
         {{"AttributionDevKey", good.substr(1)}, {"AppIdentifier", "com.lifelines.game"}},
         "GameManager",
         "it has 21 characters"},
        {"key with a dash",
         {{"AttributionDevKey", "Ab3De5Gh7Jk9-n1Pq3St5V"}, {"AppIdentifier", "com.lifelines.game"}},
         "GameManager",
         "must be 22 letters and digits"},
        {"empty app id",
         {{"AttributionDevKey", good}, {"AppIdentifier", ""}},
         "GameManager",
         "\"AppIdentifier\" is empty"},
        {"no receiver",
         {{"AttributionDevKey", good}, {"AppIdentifier", "com.lifelines.game"}},
         "",
         "receiver has no name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, "no app id" would still find the identifier set by the case before it and
        // would not fail.
        engine::Settings::Clear();
        for (const auto& [k, v] : c.settings)
            engine::Settings::Set(k, v);
        // A new service per case keeps the record check below about this case alone; the reference
        // from the previous round is no longer used.
        engine::LocalAttribution& attribution = UseAttribution();
        engine::log::Capture capture;
        EXPECT_FALSE(InstallAttribution::Start(c.receiver));
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].text.find(c.error), std::string::npos)
            << capture.lines()[0].text;
        // Even a malformed key must not be echoed in the error. The case without a key has nothing
        // to search for.
        if (auto key = c.settings.find("AttributionDevKey"); key != c.settings.end()) {
            EXPECT_EQ(capture.lines()[0].text.find(key->second), std::string::npos);
        }
        EXPECT_TRUE(attribution.records().empty());
    }
    // All the cases share one folder, so a single check at the end shows that none of them wrote a
    // call.
    EXPECT_FALSE(fs::exists(dir / "events.jsonl"));
}
