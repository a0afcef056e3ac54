#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/Network.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdNetwork.h"
#include "game/save/UserDataManager.h"
#include "tests/game/core/GameTestKit.h"

using namespace game_test;
using engine::AdFormat;
using engine::LocalAdMediation;
using Outcome = engine::LocalAdMediation::Outcome;

namespace {

const fs::path FIXTURES = fs::path(LL_TEST_FIXTURES) / "game/core/fixtures";

std::vector<Outcome> Repeat(Outcome o, int n) {
    return std::vector<Outcome>(static_cast<std::size_t>(n), o);
}

// The game started over a scripted local ad service: loads take 0.5 s, an ad lasts 2 s and one
// closed early closes 0.5 s in. Every answer a request gets is written down.
class AdsTest : public GameTest {
  protected:
    void Start(const std::vector<Outcome>& interstitials, const std::vector<Outcome>& rewarded) {
        LocalAdMediation::Options o;
        o.initSeconds = 0.0;
        o.loadSeconds = 0.5;
        o.showSeconds = 2.0;
        o.closeEarlySeconds = 0.5;
        o.scripted = true;
        auto made = std::make_unique<LocalAdMediation>(o);
        ads = made.get();
        ads->Script(AdFormat::Interstitial, interstitials);
        ads->Script(AdFormat::Rewarded, rewarded);
        engine::AdMediation::SetCurrent(std::move(made));
        StartGame(FIXTURES);
        manager = AdManager::instance();
        RunSeconds(1.0);  // the first ads are loaded (or their first load failed)
    }
    // Start-up's own loads fail four times and give up.
    void StartWithNothingLoaded() {
        Start(Repeat(Outcome::FailsToLoad, 4), Repeat(Outcome::FailsToLoad, 4));
        RunSeconds(11.0);
        ASSERT_EQ(ads->scriptLeft(AdFormat::Rewarded), 0);
        ASSERT_EQ(ads->Count("loadRewarded"), 4);
    }

    void TearDown() override {
        GameTest::TearDown();
        engine::AdMediation::SetCurrent(nullptr);
        engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    static std::vector<engine::ServiceRecord> RewardEvents(const engine::LocalAnalytics& a) {
        std::vector<engine::ServiceRecord> out;
        for (const auto& e : a.events())
            if (e.name == "RewardVideo")
                out.push_back(e);
        return out;
    }

    std::function<void(int)> Into(std::vector<int>& answers) {
        return [&answers](int code) { answers.push_back(code); };
    }

    LocalAdMediation* ads = nullptr;
    AdManager* manager = nullptr;
};

}  // namespace

// Interstitials come only once the countdown is at 0, and only above level 3 or on a level the
// player has stars for; one that was seen starts the countdown again.
TEST_F(AdsTest, InterstitialsOnlyAboveTheFirstLevelsOrWithStars) {
    Start(Repeat(Outcome::Shown, 6), {});
    ASSERT_EQ(manager->firstShowADLevel, 3);
    struct Case {
        std::string name;
        int level;
        int stars;
        float countdown;
        bool requested;
        int answer;
    };
    const std::vector<Case> cases = {
        {"level 3, no stars", 3, 0, 0.0f, false, 0},
        {"level 4", 4, 0, 0.0f, true, 1},
        {"level 4 before the countdown ends", 4, 0, 5.0f, false, 0},
        {"level 3 with stars", 3, 2, 0.0f, true, 1},
        {"level 2 with stars", 2, 1, -1.0f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->m_currentStage = c.level;
        if (c.stars > 0)
            UserDataManager::instance()->AddStageStar(c.level, c.stars);
        manager->showInterstitialTime = c.countdown;
        const int asked = ads->Count("isInterstitialReady");
        std::vector<int> answers;
        manager->ShowInterstitial(false, Into(answers));
        EXPECT_EQ(ads->Count("isInterstitialReady") - asked, c.requested ? 1 : 0);
        RunSeconds(3.0);  // the ad, and the next one's load
        EXPECT_EQ(answers, std::vector<int>{c.answer});
        if (c.answer == 1) {
            EXPECT_GT(manager->showInterstitialTime, 29.0f) << "the countdown starts again";
            EXPECT_LE(manager->showInterstitialTime, 30.0f);
        }
    }
}

// Only foreground frames shorter than a second count, at their own length.
TEST_F(AdsTest, CountdownStandsStillInTheBackgroundAndOnLongFrames) {
    Start({}, {});
    EXPECT_NEAR(manager->showInterstitialTime, 40.0f - 1.0f, 0.1f)
        << "40 s from the mediation client's start";
    manager->SetInterstitialTime(3, 10.0f, 30.0f);
    Run(60);
    EXPECT_NEAR(manager->showInterstitialTime, 9.0f, 1e-3f);

    scene->NotifyApplicationPause(true);
    Run(120);
    EXPECT_NEAR(manager->showInterstitialTime, 9.0f, 1e-3f) << "paused";
    scene->NotifyApplicationPause(false);

    scene->RunFrame(1.0);
    EXPECT_NEAR(manager->showInterstitialTime, 9.0f, 1e-3f) << "a one-second frame";
    scene->RunFrame(0.5);
    EXPECT_NEAR(manager->showInterstitialTime, 8.5f, 1e-3f) << "half a second counts whole";

    scene->time.timeScale = 0.0f;
    Run(60);
    EXPECT_NEAR(manager->showInterstitialTime, 8.5f, 1e-3f) << "time scale 0";
    scene->time.timeScale = 1.0f;

    manager->SetInterstitialTime(3, 0.01f, 30.0f);
    Run(3);
    EXPECT_TRUE(manager->IsTimeShowInterstitial());
    const float reached = manager->showInterstitialTime;
    Run(3);
    EXPECT_EQ(manager->showInterstitialTime, reached) << "it stops at 0";
}

// Offline: a skipped interstitial is still 0 without the popup; every other request is -1 with
// the no-internet popup, and the SDK is never asked.
TEST_F(AdsTest, OfflineRequestsOpenTheNoInternetPopup) {
    Start({Outcome::Shown}, {Outcome::Shown});
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    manager->showInterstitialTime = 0.0f;
    game->m_currentStage = 5;
    const int calls = static_cast<int>(ads->records().size());

    std::vector<int> skipped;
    manager->ShowInterstitial(true, Into(skipped));
    EXPECT_EQ(skipped, std::vector<int>{0});
    EXPECT_EQ(ui->setPopupCount, 0);
    EXPECT_FALSE(ui->lastPopup);

    std::vector<int> answers;
    manager->ShowInterstitial(false, Into(answers));
    EXPECT_EQ(ui->setPopupCount, 1);
    for (AdsType type : {AdsType::TripleHuman, AdsType::BonusCoin, AdsType::StageRetry})
        manager->ShowRewardVideo(type, Into(answers));
    EXPECT_EQ(answers, (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(ui->setPopupCount, 4);
    EXPECT_EQ(ui->lastPopup, UIPopup::InternetError);
    RunSeconds(3.0);
    EXPECT_EQ(answers.size(), 4u) << "nothing more";
    EXPECT_EQ(static_cast<int>(ads->records().size()), calls) << "the SDK is not asked";
}

// A rewarded video closed before its end answers 0 and leaves the countdown; one watched to the
// end answers 1, starts the countdown again and logs "RewardVideo".
TEST_F(AdsTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Start({}, {Outcome::ClosedEarly, Outcome::Shown, Outcome::Shown});
    auto* analytics = dynamic_cast<engine::LocalAnalytics*>(&engine::Analytics::Current());
    ASSERT_NE(analytics, nullptr);
    ASSERT_TRUE(analytics->IsInitialized());
    manager->SetInterstitialTime(3, 12.0f, 30.0f);

    std::vector<int> answers, ready;
    manager->ShowRewardVideo(AdsType::TripleHuman, Into(answers), Into(ready));
    EXPECT_EQ(ready, std::vector<int>{1}) << "a video was loaded: it plays at once";
    RunSeconds(2.0);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_NEAR(manager->showInterstitialTime, 10.0f, 0.05f) << "left to run down";
    EXPECT_EQ(RewardEvents(*analytics).size(), 0u);

    answers.clear();
    ready.clear();
    manager->ShowRewardVideo(AdsType::TripleHuman, Into(answers), Into(ready));
    RunSeconds(1.9);
    EXPECT_TRUE(answers.empty()) << "still playing";
    RunSeconds(0.3);
    EXPECT_EQ(ready, std::vector<int>{1});
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_GT(manager->showInterstitialTime, 29.5f);
    const auto events = RewardEvents(*analytics);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "RewardVideo");
    EXPECT_EQ(events[0].parameters,
              (engine::ServiceRecord::Parameters{{"RewardType", "TripleHuman"}}));
}

// The other order: a video watched to its end must not leave its reward standing for the next
// one, which is closed early and so answers 0 and pays nothing.
TEST_F(AdsTest, AVideoClosedEarlyAfterAFullOnePaysNothing) {
    Start({}, {Outcome::Shown, Outcome::ClosedEarly, Outcome::Shown});
    auto* analytics = dynamic_cast<engine::LocalAnalytics*>(&engine::Analytics::Current());
    ASSERT_NE(analytics, nullptr);
    struct Video {
        const char* what;
        int answer;
        std::size_t paid;  // reward events so far
    };
    for (const Video& v : {Video{"watched to the end", 1, 1}, Video{"closed early", 0, 1}}) {
        SCOPED_TRACE(v.what);
        std::vector<int> answers;
        manager->ShowRewardVideo(AdsType::BonusCoin, Into(answers));
        RunSeconds(3.0);  // the ad, its answer and the next load
        EXPECT_EQ(answers, std::vector<int>{v.answer});
        EXPECT_EQ(RewardEvents(*analytics).size(), v.paid);
    }
}

// A load is tried four times per request, 3 s apart, and then the request is answered 0.
TEST_F(AdsTest, FourFailedLoadsAnswerZero) {
    StartWithNothingLoaded();
    ads->Script(AdFormat::Rewarded, Repeat(Outcome::FailsToLoad, 4));
    ads->Script(AdFormat::Rewarded, {Outcome::Shown});
    std::vector<int> answers, ready;
    const int loads = ads->Count("loadRewarded");
    manager->ShowRewardVideo(AdsType::BonusCoin, Into(answers), Into(ready));
    RunSeconds(10.9);  // failures at 0.5, 4, 7.5 and 11 s
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(ads->Count("loadRewarded") - loads, 4);
    RunSeconds(0.2);
    EXPECT_EQ(answers, std::vector<int>{0});
    RunSeconds(8.0);
    EXPECT_EQ(answers, std::vector<int>{0}) << "answered once";
    EXPECT_TRUE(ready.empty()) << "no video ever played";
    EXPECT_EQ(ads->Count("loadRewarded") - loads, 4) << "no fifth load";
    EXPECT_EQ(ads->scriptLeft(AdFormat::Rewarded), 1);
}

// A second video asked for while the first still waits for its load takes its place: the first
// is answered 0 at once, the second plays, and each is answered exactly once.
TEST_F(AdsTest, AVideoRequestReplacedWhileWaitingIsAnsweredZero) {
    StartWithNothingLoaded();
    ads->Script(AdFormat::Rewarded, {Outcome::Shown});
    std::vector<int> first, firstReady, second, secondReady;
    manager->ShowRewardVideo(AdsType::BonusCoin, Into(first), Into(firstReady));
    manager->ShowRewardVideo(AdsType::Character, Into(second), Into(secondReady));
    EXPECT_EQ(first, std::vector<int>{0}) << "the waiting request ends at once";
    EXPECT_TRUE(firstReady.empty()) << "never shown";
    RunSeconds(3.0);
    EXPECT_EQ(secondReady, std::vector<int>{1});
    EXPECT_EQ(second, std::vector<int>{1});
    EXPECT_EQ(first, std::vector<int>{0}) << "answered once";
    EXPECT_TRUE(firstReady.empty());
}

// A video asked for while none is loaded plays as soon as the load completes; ready hears 1 in
// that same frame, just before the show.
TEST_F(AdsTest, VideoRequestedWhileNoneIsLoadedPlaysWhenTheLoadCompletes) {
    StartWithNothingLoaded();
    ads->Script(AdFormat::Rewarded, {Outcome::Shown});
    std::vector<int> answers, ready;
    int showsAtReady = -1;
    std::uint64_t readyFrame = 0;
    manager->ShowRewardVideo(AdsType::Character, Into(answers), [&](int code) {
        ready.push_back(code);
        showsAtReady = ads->Count("showRewarded");
        readyFrame = scene->time.frameCount;
    });
    EXPECT_TRUE(ready.empty());
    RunSeconds(0.55);
    ASSERT_EQ(ready, std::vector<int>{1});
    EXPECT_EQ(showsAtReady, 0) << "before the show";
    ASSERT_EQ(ads->Count("showRewarded"), 1);
    const engine::ServiceRecord& show =
        *std::find_if(ads->records().begin(), ads->records().end(),
                      [](const engine::ServiceRecord& r) { return r.name == "showRewarded"; });
    EXPECT_EQ(show.frame, readyFrame) << "in the same frame";
    RunSeconds(2.2);
    EXPECT_EQ(answers, std::vector<int>{1});
}

// An ad that fails to display leaves its request open while it is reloaded: a reload that
// succeeds answers it 0; four reloads that fail answer it 0 after the fourth.
TEST_F(AdsTest, AdThatFailsToDisplayIsAnsweredOnceItsReloadEnds) {
    struct Case {
        std::string name;
        bool rewarded;
        std::vector<Outcome> script;
        double answeredBy;
    };
    std::vector<Outcome> failingReloads = {Outcome::FailsToDisplay};
    for (Outcome o : Repeat(Outcome::FailsToLoad, 4))
        failingReloads.push_back(o);
    const std::vector<Case> cases = {
        {"interstitial, reload fills", false, {Outcome::FailsToDisplay, Outcome::Shown}, 0.6},
        {"rewarded, reload fills", true, {Outcome::FailsToDisplay, Outcome::Shown}, 0.6},
        {"interstitial, reloads fail", false, failingReloads, 11.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rewarded)
            Start({}, c.script);
        else
            Start(c.script, {});
        game->m_currentStage = 5;
        manager->showInterstitialTime = 0.0f;
        std::vector<int> answers, ready;
        if (c.rewarded)
            manager->ShowRewardVideo(AdsType::BonusCoin, Into(answers), Into(ready));
        else
            manager->ShowInterstitial(false, Into(answers));
        RunSeconds(c.answeredBy - 0.2);
        EXPECT_TRUE(answers.empty()) << "the reload is still going";
        RunSeconds(0.3);
        EXPECT_EQ(answers, std::vector<int>{0});
        RunSeconds(10.0);
        EXPECT_EQ(answers, std::vector<int>{0}) << "once";
        if (c.rewarded) {
            EXPECT_EQ(ready, std::vector<int>{1}) << "the video had started";
        }
        EXPECT_LE(manager->showInterstitialTime, 0.0f) << "nothing was seen";
        TearDown();
    }
}

// A video asked for while an interstitial covers the screen cannot display; its ad stays loaded,
// and the reload that finds it so answers the request 0.
TEST_F(AdsTest, VideoAskedForDuringAnInterstitialIsAnsweredZero) {
    Start({Outcome::Shown}, {Outcome::Shown});
    game->m_currentStage = 5;
    manager->showInterstitialTime = 0.0f;
    std::vector<int> interstitial, answers, ready;
    manager->ShowInterstitial(false, Into(interstitial));
    RunSeconds(0.5);
    ASSERT_TRUE(ads->showing());
    manager->ShowRewardVideo(AdsType::BonusCoin, Into(answers), Into(ready));
    RunSeconds(0.2);
    EXPECT_EQ(ready, std::vector<int>{1});
    EXPECT_EQ(answers, std::vector<int>{0});
    RunSeconds(2.0);
    EXPECT_EQ(interstitial, std::vector<int>{1});
    EXPECT_EQ(answers, std::vector<int>{0}) << "once";
}

// Start-up: the SDK gets the key from the build settings and, once up, the banner at the bottom
// centre on black, shown a second after start-up. Nothing written holds the key.
TEST_F(AdsTest, StartUpMakesTheBannerAndNeverWritesTheKey) {
    Start({}, {});
    auto banner = ads->visibleBanner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adUnitId, *engine::Settings::Get(AdNetwork::BANNER_UNIT_SETTING));
    EXPECT_EQ(banner->position, engine::BannerPosition::BottomCenter);
    EXPECT_EQ(banner->background, (engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(AdNetwork::instance()->sdkReady());
    const std::string key = *engine::Settings::Get(AdNetwork::SDK_KEY_SETTING);
    ASSERT_EQ(key.size(), AdNetwork::SDK_KEY_LENGTH);
    std::ifstream in(dir / "events.jsonl", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("\"createBanner\""), std::string::npos);
    EXPECT_EQ(text.find(key), std::string::npos);
    EXPECT_EQ(text.find(key.substr(0, 20)), std::string::npos);
}

// Bad build settings: one error line each; without a good key the SDK is not started, and an ad
// unit without a good identifier is never asked for.
TEST(AdNetworkSettings, BadSettingsAreRefusedWithOneLine) {
    struct Case {
        std::string name;
        std::string key, interstitial;
        std::string error;
        bool started;
    };
    const std::string good(86, 'k');
    const fs::path folder =
        fs::temp_directory_path() / ("ll-ad-settings-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<Case> cases = {
        {"short key", std::string(85, 'k'), "0123456789abcdef", "must be 86 letters", false},
        {"key with a space", std::string(85, 'k') + " ", "0123456789abcdef", "must be 86 letters",
         false},
        {"upper-case unit", good, "0123456789ABCDEF", "\"AdInterstitialUnitId\" must be 16", true},
        {"short unit", good, "0123", "\"AdInterstitialUnitId\" must be 16", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Settings::Clear();
        engine::Settings::Set(AdNetwork::SDK_KEY_SETTING, c.key);
        engine::Settings::Set(AdNetwork::BANNER_UNIT_SETTING, "aaaaaaaaaaaaaaaa");
        engine::Settings::Set(AdNetwork::INTERSTITIAL_UNIT_SETTING, c.interstitial);
        engine::Settings::Set(AdNetwork::REWARDED_UNIT_SETTING, "bbbbbbbbbbbbbbbb");
        LocalAdMediation::Options o;
        o.initSeconds = 0.0;
        o.folder = folder;
        auto made = std::make_unique<LocalAdMediation>(o);
        LocalAdMediation* ads = made.get();
        engine::AdMediation::SetCurrent(std::move(made));
        {
            engine::Scene scene;
            engine::log::Capture capture;
            AdNetwork* network = scene.CreateObject("Ads")->AddComponent<AdNetwork>();
            network->Initialize();
            EXPECT_EQ(capture.Count(c.error), 1);
            const auto said = std::count_if(
                capture.lines().begin(), capture.lines().end(),
                [](const auto& line) { return line.level >= engine::log::Level::Warn; });
            EXPECT_EQ(said, 1);
            engine::HeadlessRunner(scene).RunFrames(2);
            EXPECT_EQ(ads->IsInitialized(), c.started);
            EXPECT_EQ(ads->Count("loadInterstitial"), 0);
            EXPECT_EQ(ads->Count("loadRewarded"), c.started ? 1 : 0);
            std::vector<int> answers;
            network->ShowInterstitial([&](int code) { answers.push_back(code); });
            EXPECT_EQ(answers, std::vector<int>{0}) << "answered at once";
        }
        engine::AdMediation::SetCurrent(nullptr);
    }
    engine::Settings::Clear();
    fs::remove_all(folder);
}
