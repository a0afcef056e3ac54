/*
 * Drives the local ad service by simulated time and checks which events it raises, in what order
 * and with what codes. A test builds the service from Options, attaches listeners, starts it, asks
 * for loads and shows, then runs frames of the scene so that delayed answers arrive. The listeners
 * write each event into one list, which is compared with the expected text. Other tests read the
 * service's own record, in memory or in events.jsonl, and check the parsing of options and
 * scripts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Network.h"

namespace fs = std::filesystem;
using engine::AdFormat;
using engine::AdMediation;
using engine::LocalAdMediation;
using Outcome = engine::LocalAdMediation::Outcome;
using nlohmann::json;

namespace {

const std::string UNIT = "0123456789abcdef";

// A local ad service in a scene of its own, writing into a fresh folder, with every event it
// raises written down as "name unit [code]" in the order it came.
class AdMediationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps tests within one run
        // apart.
        dir = fs::temp_directory_path() /
              ("ll-ads-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left files here, and old lines in
        // events.jsonl would mix with new ones.
        fs::remove_all(dir);
        fs::create_directories(dir);
        runner = std::make_unique<engine::HeadlessRunner>(scene);
    }
    void TearDown() override {
        // Reachability is static and outlives the fixture, so it is put back for the next test
        // even when this one stopped early.
        engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        fs::remove_all(dir);
    }

    // Times the tests count on: a load answers after 0.5 s, so they wait 0.6; a full show lasts
    // 2.0 s, so they wait 2.2. With scripted set, outcomes come from Script; without it, fillRate
    // decides.
    LocalAdMediation::Options Opts(bool scripted = true) const {
        LocalAdMediation::Options o;
        o.initSeconds = 0.0;
        o.loadSeconds = 0.5;
        o.showSeconds = 2.0;
        o.closeEarlySeconds = 0.5;
        o.scripted = scripted;
        o.folder = dir;
        return o;
    }

    // Replaces the service's callbacks with ones that append to heard. They hold this fixture, so
    // the service must not raise events after the fixture is gone.
    void Listen(AdMediation& ads) {
        auto unit = [this](std::string name) {
            // The name is copied into the inner function, because the outer call has returned by
            // the time the event fires.
            return [this, name](const std::string& id) { heard.push_back(name + " " + id); };
        };
        auto error = [this](std::string name) {
            return [this, name](const std::string& id, int code) {
                heard.push_back(name + " " + id + " " + std::to_string(code));
            };
        };
        ads.events.initialized = [this] { heard.push_back("initialized"); };
        ads.events.interstitialLoaded = unit("interstitialLoaded");
        ads.events.interstitialLoadFailed = error("interstitialLoadFailed");
        ads.events.interstitialDisplayFailed = error("interstitialDisplayFailed");
        ads.events.interstitialHidden = unit("interstitialHidden");
        ads.events.rewardedLoaded = unit("rewardedLoaded");
        ads.events.rewardedLoadFailed = error("rewardedLoadFailed");
        ads.events.rewardedDisplayFailed = error("rewardedDisplayFailed");
        ads.events.rewardedDisplayed = unit("rewardedDisplayed");
        ads.events.rewardedClicked = unit("rewardedClicked");
        ads.events.rewardedHidden = unit("rewardedHidden");
        ads.events.rewardReceived = [this](const std::string& id, const std::string& label,
                                           int amount) {
            heard.push_back("rewardReceived " + id + " " + label + " " + std::to_string(amount));
        };
    }

    // Started and listened to.
    void Start(LocalAdMediation& ads) {
        // Listeners go in before the start so that "initialized" is not missed.
        Listen(ads);
        ads.SetSdkKey("secret-key-that-must-never-show");
        ads.InitializeSdk();
        // With initSeconds at 0 the answer still waits for the next frame, so one frame is enough.
        runner->RunFrames(1);
        // A failing ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(ads.IsInitialized());
        // Drops "initialized" so that tests see only what their own calls cause.
        heard.clear();
    }

    // Converts to frames at 60 a second, and adding 0.5 rounds to the nearest: 0.45 s gives 27
    // frames, 0.1 s gives 6.
    void RunSeconds(double s) { runner->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

    // Reads the file as raw bytes, while the service may still be alive. A file that cannot be
    // opened gives an empty string.
    std::string FileText() const {
        std::ifstream in(dir / "events.jsonl", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    // Declared before the runner, which refers to it: members are destroyed in reverse order, so
    // the runner goes first.
    engine::Scene scene;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::vector<std::string> heard;
};

}  // namespace

// Loads take their real-time delay and never answer inside the call; what fails says why.
TEST_F(AdMediationTest, LoadsAnswerAfterTheirDelayWithTheReason) {
    struct Case {
        std::string name;
        double fillRate;
        bool offline;
        // When false, only the listeners are attached and InitializeSdk is not called.
        bool started;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"filled", 1.0, false, true, "rewardedLoaded " + UNIT},
        {"no fill", 0.0, false, true, "rewardedLoadFailed " + UNIT + " 204"},
        {"offline", 1.0, true, true, "rewardedLoadFailed " + UNIT + " -1009"},
        {"not started", 1.0, false, false, "rewardedLoadFailed " + UNIT + " -5601"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = Opts(false);
        o.fillRate = c.fillRate;
        LocalAdMediation ads(o);
        heard.clear();
        if (c.started)
            Start(ads);
        else
            Listen(ads);
        // Set after the start and before the load, so that only the load meets the missing
        // network.
        engine::Network::SetReachability(
            c.offline ? engine::NetworkReachability::NotReachable
                      : engine::NetworkReachability::ReachableViaCarrierDataNetwork);
        ads.LoadRewardedAd(UNIT);
        EXPECT_TRUE(heard.empty()) << "never inside the call";
        if (c.started) {
            // 27 frames, just short of the 30 that half a second takes. The 6 frames run below
            // carry the total to 33, past the delay. The case that was not started gets those 6
            // alone, so its refusal does not wait for the load time.
            RunSeconds(0.45);
            EXPECT_TRUE(heard.empty()) << "a load takes half a second";
        }
        RunSeconds(0.1);
        EXPECT_EQ(heard, std::vector<std::string>{c.expected});
        // rfind with position 0 tests for a prefix. "rewardedLoadFailed" does not begin with
        // "rewardedLoaded", so readiness is expected for the filled case alone.
        EXPECT_EQ(ads.IsRewardedAdReady(UNIT), c.expected.rfind("rewardedLoaded", 0) == 0);
        engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
}

// A seeded fill rate fills about its share of loads, the same ones for the same seed.
TEST_F(AdMediationTest, FillRateIsASeededShare) {
    // Plays 200 loads against a new service and returns one character for each, '1' for filled. A
    // new service restarts the random sequence from the seed.
    auto fills = [&](std::uint32_t seed) {
        auto o = Opts(false);
        o.fillRate = 0.3;
        o.loadSeconds = 0.0;
        o.showSeconds = 0.1;
        o.seed = seed;
        LocalAdMediation ads(o);
        Start(ads);
        std::string pattern;
        for (int i = 0; i < 200; ++i) {
            ads.LoadInterstitial(UNIT);
            // With loadSeconds at 0 the answer comes in the next frame.
            runner->RunFrames(1);
            const bool filled = ads.IsInterstitialReady(UNIT);
            pattern += filled ? '1' : '0';
            if (filled) {
                ads.ShowInterstitial(UNIT);  // use it up
                // 12 frames outlast the show time of 0.1 s, so the ad is over before the next load
                // is asked for.
                RunSeconds(0.2);
            }
        }
        return pattern;
    };
    const std::string a = fills(5);
    const auto filled = std::count(a.begin(), a.end(), '1');
    // The expected number is 200 x 0.3 = 60. The bounds leave 25 on either side, nearly four
    // standard deviations of about 6.5.
    EXPECT_GT(filled, 35);
    EXPECT_LT(filled, 85);
    // Compares the whole pattern, so the same loads must be filled and not just equally many.
    EXPECT_EQ(a, fills(5));
}

// Each scripted outcome plays out as the SDK would tell it, in order.
TEST_F(AdMediationTest, ScriptedOutcomesOfRewardedAds) {
    struct Case {
        Outcome outcome;
        std::vector<std::string> afterShow;  // everything heard from the show on
    };
    const std::string u = " " + UNIT;
    const std::vector<Case> cases = {
        {Outcome::Shown,
         {"rewardedDisplayed" + u, "rewardReceived" + u + " reward 1", "rewardedHidden" + u}},
        {Outcome::ClosedEarly, {"rewardedDisplayed" + u, "rewardedHidden" + u}},
        {Outcome::FailsToDisplay, {"rewardedDisplayFailed" + u + " -23"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        LocalAdMediation ads(Opts());
        Start(ads);
        // The outcome is queued before the load, because a load that finds the script empty fails.
        // FailsToDisplay still loads normally and shows its effect only once the ad is shown.
        ads.Script(AdFormat::Rewarded, {c.outcome});
        ads.LoadRewardedAd(UNIT);
        RunSeconds(0.6);
        ASSERT_EQ(heard, std::vector<std::string>{"rewardedLoaded" + u});
        heard.clear();
        ads.ShowRewardedAd(UNIT);
        // Checked before any frame runs: the show call itself uses the ad up, even when displaying
        // it will fail.
        EXPECT_FALSE(ads.IsRewardedAdReady(UNIT)) << "a shown ad is used up";
        RunSeconds(2.2);
        EXPECT_EQ(heard, c.afterShow);
        EXPECT_FALSE(ads.showing());
    }
}

// The script says Shown, which would pay the reward at the end of 2 s. Closing by hand at 1 s
// overrides that, so no rewardReceived may appear.
TEST_F(AdMediationTest, ClosingARewardedAdEarlyGivesNoReward) {
    LocalAdMediation ads(Opts());
    Start(ads);
    ads.Script(AdFormat::Rewarded, {Outcome::Shown});
    ads.LoadRewardedAd(UNIT);
    RunSeconds(0.6);
    ads.ShowRewardedAd(UNIT);
    RunSeconds(1.0);
    ASSERT_TRUE(ads.showing());
    EXPECT_EQ(ads.showing()->format, AdFormat::Rewarded);
    // 60 frames have run since the show began; the tolerance of 0.05 s allows for three frames
    // either way.
    EXPECT_NEAR(ads.showing()->elapsed, 1.0, 0.05);
    EXPECT_TRUE(ads.ClickAd());
    EXPECT_TRUE(ads.CloseAd());
    EXPECT_FALSE(ads.showing()) << "gone from the screen at once";
    // Runs on to 3 s after the show began, past the planned end at 2 s, to prove that no late
    // reward or second "hidden" follows.
    RunSeconds(2.0);
    const std::string u = " " + UNIT;
    EXPECT_EQ(heard, (std::vector<std::string>{"rewardedLoaded" + u, "rewardedDisplayed" + u,
                                               "rewardedClicked" + u, "rewardedHidden" + u}));
    EXPECT_FALSE(ads.CloseAd()) << "nothing left to close";
}

// Two refusals with different codes: -24 for showing an ad that was not loaded, -2 for a load with
// no outcome scripted. Their events arrive in the order of the calls.
TEST_F(AdMediationTest, ShowingWhatIsNotReadyFailsToDisplayAndAnEmptyScriptFailsLoads) {
    LocalAdMediation ads(Opts());
    Start(ads);
    ads.ShowInterstitial(UNIT);
    engine::log::Capture capture;
    ads.LoadInterstitial(UNIT);
    // The warning is logged inside the call, while the failure event itself waits for a frame.
    EXPECT_EQ(capture.Count("no scripted outcome left", engine::log::Level::Warn), 1);
    // Shorter than the 0.5 s load time, so this failure must come without the usual delay.
    RunSeconds(0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"interstitialDisplayFailed " + UNIT + " -24",
                                               "interstitialLoadFailed " + UNIT + " -2"}));
}

// The service's log follows every ad from its load to its end; the key is never written.
TEST_F(AdMediationTest, EventFileFollowsEachAdAndNeverHoldsTheKey) {
    // A banner and an interstitial run side by side here, so the file holds records of both and
    // the ad's own have to be picked out.
    LocalAdMediation ads(Opts());
    Start(ads);
    ads.CreateBanner(UNIT, engine::BannerPosition::BottomCenter);
    ads.ShowBanner(UNIT);
    ASSERT_TRUE(ads.visibleBanner());
    ads.Script(AdFormat::Interstitial, {Outcome::Shown});
    ads.LoadInterstitial(UNIT);
    RunSeconds(0.6);
    ads.ShowInterstitial(UNIT);
    RunSeconds(2.2);
    ads.HideBanner(UNIT);
    EXPECT_FALSE(ads.visibleBanner());

    // The service is still alive at this point, so its lines must have reached the file without
    // waiting for it to be destroyed.
    const std::string text = FileText();
    EXPECT_EQ(text.find("secret-key"), std::string::npos);
    std::vector<std::string> lifeOfAd;
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        // Each line is a JSON document of its own; a line cut short would make parse throw and
        // fail the test.
        json j = json::parse(line);
        EXPECT_EQ(j["source"], "ads");
        if (j["name"] == "setSdkKey") {
            // The length is logged in place of the key. The key set in Start has 31 characters,
            // and parameters are stored as strings, hence "31".
            EXPECT_EQ(j["parameters"]["keyLength"], "31");
        }
        // Ad "1" is the interstitial, the first one loaded. Records without an "ad" parameter fall
        // back to the empty string and are passed over.
        if (j["parameters"].value("ad", "") == "1")
            lifeOfAd.push_back(j["name"].get<std::string>());
    }
    EXPECT_EQ(lifeOfAd, (std::vector<std::string>{"loadInterstitial", "interstitialLoaded",
                                                  "showInterstitial", "interstitialDisplayed",
                                                  "interstitialHidden"}));
    EXPECT_EQ(ads.Count("showBanner"), 1);
}

// Showing or hiding a banner that was never created changes nothing and says so in the log.
TEST_F(AdMediationTest, ABannerNeverCreatedIsLeftAlone) {
    LocalAdMediation ads(Opts());
    Start(ads);
    ads.ShowBanner(UNIT);
    EXPECT_FALSE(ads.visibleBanner());
    ads.CreateBanner(UNIT, engine::BannerPosition::TopCenter);
    ads.ShowBanner(UNIT);
    // Naming a banner that does not exist must not hide the one on screen.
    ads.HideBanner("other-banner");
    ASSERT_TRUE(ads.visibleBanner());
    EXPECT_EQ(ads.visibleBanner()->adUnitId, UNIT);
    std::vector<std::string> banners;
    for (const engine::ServiceRecord& r : ads.records())
        if (r.name == "showBanner" || r.name == "hideBanner") {
            // A call that had no effect is still recorded, with the reason under "ignored". The
            // first ShowBanner thus becomes "showBanner", the unit, then "(no such banner)", while
            // the second has no such addition.
            auto ignored = r.parameters.find("ignored");
            banners.push_back(r.name + " " + r.parameters.at("adUnitId") +
                              (ignored == r.parameters.end() ? "" : " (" + ignored->second + ")"));
        }
    EXPECT_EQ(banners, (std::vector<std::string>{"showBanner " + UNIT + " (no such banner)",
                                                 "showBanner " + UNIT,
                                                 "hideBanner other-banner (no such banner)"}));
}

// A second InitializeSdk on a running service raises "initialized" once more, again in the next
// frame and not inside the call.
TEST_F(AdMediationTest, StartingAgainIsAnsweredAgain) {
    LocalAdMediation ads(Opts());
    Start(ads);
    ads.InitializeSdk();
    EXPECT_TRUE(heard.empty());
    runner->RunFrames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"initialized"});
}

// Destroys the service while its start is still pending. The answer must go with it, since the
// callback it would call lives inside the destroyed object.
TEST_F(AdMediationTest, WorkIsLostWithItsSceneOrItsService) {
    auto o = Opts();
    int answers = 0;
    {
        LocalAdMediation ads(o);
        ads.events.initialized = [&] { ++answers; };
        ads.SetSdkKey("k");
        ads.InitializeSdk();
    }
    // One frame would have delivered the answer had the service lived, so two leave room to see a
    // stray one.
    runner->RunFrames(2);
    EXPECT_EQ(answers, 0) << "the service ended first";
}

// One bad entry refuses the file, and the error names the key or the problem. Keys are matched
// with their case, so "fillrate" is unknown although "fillRate" is valid, and a number written as
// the string "5" is not converted.
TEST_F(AdMediationTest, OptionsFileIsCheckedWhole) {
    struct Case {
        std::string text;
        std::string error;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {R"({"loadSeconds": 2, "fillRate": 0.25})", ""},
        {R"({"fillRate": 1.5})", "fillRate must be a share from 0 to 1"},
        {R"({"fillrate": 0.5})", "unknown key \"fillrate\""},
        {R"({"showSeconds": "5"})", "\"showSeconds\" must be a number"},
        {R"([1, 2])", "is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path file = dir / "LocalAds.json";
        // Opening truncates what the previous case wrote, and the temporary stream closes here,
        // before Load reads the file.
        std::ofstream(file) << c.text;
        auto loaded = LocalAdMediation::Options::Load(file);
        if (c.error.empty()) {
            ASSERT_TRUE(loaded) << loaded.error();
            EXPECT_DOUBLE_EQ(loaded->loadSeconds, 2.0);
            EXPECT_DOUBLE_EQ(loaded->fillRate, 0.25);
            // A key that the file leaves out keeps its default value.
            EXPECT_DOUBLE_EQ(loaded->showSeconds, LocalAdMediation::Options{}.showSeconds);
        } else {
            ASSERT_FALSE(loaded);
            EXPECT_NE(loaded.error().find(c.error), std::string::npos) << loaded.error();
        }
    }
    EXPECT_FALSE(LocalAdMediation::Options::Load(dir / "none.json"));
}

// Asked to start or to load while no scene runs, the service answers nothing (and says so); once
// a scene runs, asking again starts it, and loads.
TEST(AdMediationWithoutAScene, StartAndLoadCanBeAskedAgainOnceASceneRuns) {
    // The rest depends on there being no current scene; one left over from another test would make
    // the first InitializeSdk succeed.
    ASSERT_EQ(engine::Scene::Current(), nullptr);
    LocalAdMediation::Options o;
    o.initSeconds = 0.0;
    o.loadSeconds = 0.1;
    o.fillRate = 1.0;
    o.scripted = false;
    o.folder = fs::temp_directory_path() / ("ll-ads-no-scene-" + std::to_string(getpid()));
    fs::create_directories(o.folder);
    int started = 0;
    {
        // Declared outside both scenes, so it outlives the first and is still there, already
        // started, when the second begins. The enclosing block ends it before its folder is
        // removed.
        LocalAdMediation ads(o);
        ads.events.initialized = [&] { ++started; };
        ads.SetSdkKey("k");
        ads.InitializeSdk();
        {
            engine::Scene scene;
            engine::HeadlessRunner runner(scene);
            runner.RunFrames(2);
            // The request made before the scene existed was dropped, not queued: two frames bring
            // no answer.
            EXPECT_EQ(started, 0);
            ads.InitializeSdk();
            runner.RunFrames(1);
            EXPECT_EQ(started, 1);
        }
        ads.LoadInterstitial(UNIT);  // between scenes
        engine::Scene scene;
        engine::HeadlessRunner runner(scene);
        // Asked again without another InitializeSdk, so being started must survive the change of
        // scene.
        ads.LoadInterstitial(UNIT);
        // 12 frames are 0.2 s, twice the load time of 0.1 s.
        runner.RunFrames(12);
        EXPECT_TRUE(ads.IsInterstitialReady(UNIT));
    }
    fs::remove_all(o.folder);
}

// A script line is a format, an equals sign and a comma-separated list of outcomes, kept in the
// order written. Text is split without dropping empty pieces, so "shown,,shown" is refused for its
// middle one, and so is an empty list. Matching heeds case: "Shown" is not "shown".
TEST(AdMediationScript, ScriptLinesAreReadWhole) {
    auto good = LocalAdMediation::ParseScript("rewarded=fails-to-load,shown,closed-early");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->format, AdFormat::Rewarded);
    EXPECT_EQ(good->outcomes,
              (std::vector<Outcome>{Outcome::FailsToLoad, Outcome::Shown, Outcome::ClosedEarly}));
    auto one = LocalAdMediation::ParseScript("interstitial=fails-to-display");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->format, AdFormat::Interstitial);
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"rewarded", "expected FORMAT=OUTCOME"},
        {"banner=shown", "'banner' is not an ad format"},
        {"rewarded=", "'' is not an outcome"},
        {"rewarded=shown,,shown", "'' is not an outcome"},
        {"rewarded=shown,Shown", "'Shown' is not an outcome"},
    };
    for (const auto& [text, why] : bad) {
        auto parsed = LocalAdMediation::ParseScript(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_NE(parsed.error().find(why), std::string::npos) << parsed.error();
    }
}
