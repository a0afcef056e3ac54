#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/services/Analytics.h"
#include "engine/services/Clock.h"
#include "engine/services/Notifications.h"
#include "game/ads/AdNetwork.h"
#include "game/flow/NotificationManager.h"
#include "game/flow/TimeManager.h"
#include "game/save/UserDataManager.h"
#include "tests/engine/services/ClockKit.h"
#include "tests/game/core/GameTestKit.h"

using namespace game_test;
using namespace std::chrono;
using engine::LocalTime;

namespace {

const fs::path FIXTURES = fs::path(LL_TEST_FIXTURES) / "game/core/fixtures";

using clock_test::At;

// The clock and the notification service are set before the game starts, as the command line
// sets them; the service keeps its list in the test's store and never looks for a desktop.
class RemindersTest : public GameTest {
  protected:
    void Start(LocalTime now, std::optional<std::string> openedFrom = std::nullopt) {
        auto c = std::make_unique<engine::FixedClock>(now);
        clock = c.get();
        engine::Clock::SetCurrent(std::move(c));
        engine::LocalNotifications::Options o;
        o.desktop = false;
        auto n = std::make_unique<engine::LocalNotifications>(o);
        notifications = n.get();
        if (openedFrom)
            notifications->SetOpenedFrom(*openedFrom);
        engine::Notifications::SetCurrent(std::move(n));
        StartGame(FIXTURES);
        Run(3);  // the analytics service has answered its start
        save = UserDataManager::instance();
        ASSERT_NE(save, nullptr);
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::Notifications::SetCurrent(nullptr);
        engine::Clock::SetCurrent(nullptr);
    }

    // The "Notification" events sent so far, as their "Day" values.
    std::vector<std::string> NotificationDays() {
        std::vector<std::string> out;
        auto& analytics = dynamic_cast<engine::LocalAnalytics&>(engine::Analytics::Current());
        for (const auto& e : analytics.events())
            if (e.name == "Notification") {
                EXPECT_EQ(e.parameters.size(), 1u);
                out.push_back(e.parameters.count("Day") ? e.parameters.at("Day") : "?");
            }
        return out;
    }

    engine::FixedClock* clock = nullptr;
    engine::LocalNotifications* notifications = nullptr;
    UserDataManager* save = nullptr;
};

}  // namespace

TEST(TimeManager, SecondsToTheNextMidnight) {
    engine::Scene scene;
    auto owned = std::make_unique<engine::FixedClock>(At(2026, 12, 23, 21, 0, 0));
    engine::FixedClock* clock = owned.get();
    engine::Clock::SetCurrent(std::move(owned));
    // The creation hook leaves it unregistered; the first lookup finds it.
    auto* placed = scene.CreateObject("TimeManager")->AddComponent<TimeManager>();
    EXPECT_FALSE(TimeManager::IsInstance());
    TimeManager* time = TimeManager::instance();
    EXPECT_EQ(time, placed);

    struct Case {
        LocalTime now;
        int remain;
    };
    const Case cases[] = {
        {At(2026, 12, 23, 23, 59, 59), 1},
        {At(2026, 12, 24, 0, 0, 0), 86400},
        {At(2026, 12, 24, 12, 0, 0), 43200},
        {At(2026, 12, 23, 21, 0, 0), 10800},
        {At(2026, 12, 23, 21, 0, 0) + milliseconds(999), 10800},  // whole seconds, truncated
        {At(2024, 2, 28, 23, 0, 0), 3600},                        // the day after is the 29th
        {At(2019, 1, 1, 0, 0, 0), 86400},
        {At(2018, 12, 31, 18, 0, 0), 21600},  // a clock set before the epoch still counts
    };
    for (const Case& c : cases) {
        clock->Set(c.now);
        EXPECT_EQ(time->GetNextDayRemainTime(), c.remain) << engine::Clock::Format(c.now);
    }
    clock->Set(At(2019, 1, 1, 0, 0, 0) + milliseconds(999));
    EXPECT_EQ(time->GetCurrentTime(), 0);
    clock->Set(At(2019, 1, 2, 0, 0, 1));
    EXPECT_EQ(time->GetCurrentTime(), 86401);
    clock->Set(At(2026, 12, 23, 21, 0, 0));
    EXPECT_EQ(time->GetCurrentTime(), 2913 * 86400 + 21 * 3600);  // 2913 days from the epoch
    engine::Clock::SetCurrent(nullptr);
}

TEST_F(RemindersTest, GoingToTheBackgroundSchedulesThreeReminders) {
    Start(At(2026, 12, 23, 21, 0, 0));
    save->SetNotificationState(1);
    clock->Advance(milliseconds(250));  // the fraction of a second is not kept
    scene->NotifyApplicationPause(true);

    const auto list = notifications->Scheduled();
    ASSERT_EQ(list.size(), 3u);
    const LocalTime fire[] = {At(2026, 12, 24, 12, 5, 0), At(2026, 12, 25, 12, 5, 0),
                              At(2026, 12, 26, 12, 5, 0)};
    const char* data[] = {"Day1", "Day2", "Day3"};
    // The texts byte for byte, emoji and all.
    const char* text[] = {
        "\xF0\x9F\x98\xB1"
        "Captain! \xF0\x9F\x91\x89This way? \xF0\x9F\x91\x88This way? Where should we "
        "go?\xF0\x9F\x99\x8F",
        "\xF0\x9F\x90\xB6Master. I'm ready! Where! Where shall we go?\xF0\x9F\x98\x8D",
        "\xF0\x9F\x98\xB1"
        "Boss, boss! \xF0\x9F\xA7\x9F\xF0\x9F\xA7\x9F A zombie's here! Let me know the way out!"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].fireTime, fire[i]) << engine::Clock::Format(list[i].fireTime);
        EXPECT_EQ(list[i].data, data[i]);
        EXPECT_EQ(list[i].channel, "Channel_" + std::to_string(i));
        EXPECT_EQ(list[i].title, "This way!!");
        EXPECT_EQ(list[i].text, text[i]);
        EXPECT_EQ(list[i].color, (engine::Color{0.0f, 0.6f, 1.0f, 1.0f}));
    }
    EXPECT_EQ(NotificationDays(), (std::vector<std::string>{"Day0"}));
    // The three channels, registered in member order.
    ASSERT_EQ(notifications->channels().size(), 3u);
    EXPECT_EQ(notifications->channels()[2].id, "Channel_2");
    EXPECT_EQ(notifications->channels()[2].name, "push_03");
    EXPECT_EQ(notifications->channels()[2].importance, 4);

    // Going away again replaces the set rather than adding to it; coming back cancels it.
    scene->NotifyApplicationPause(true);
    EXPECT_EQ(notifications->Scheduled().size(), 3u);
    scene->NotifyApplicationPause(false);
    EXPECT_TRUE(notifications->Scheduled().empty());
    EXPECT_EQ(NotificationDays(), (std::vector<std::string>{"Day0", "Day0"}));
}

TEST_F(RemindersTest, RemindersOffOnlyCancel) {
    Start(At(2026, 12, 23, 21, 0, 0));
    for (int state : {0, -1}) {
        SCOPED_TRACE(state);
        save->SetNotificationState(1);
        scene->NotifyApplicationPause(true);
        scene->NotifyApplicationPause(false);
        // Left over from an earlier departure, as if the return had not been seen.
        NotificationManager::instance()->SendNotification(NotificationType::push_01, "t", "x",
                                                          seconds(60), "Day1", engine::Color{});
        save->SetNotificationState(state);
        scene->NotifyApplicationPause(true);
        EXPECT_TRUE(notifications->Scheduled().empty());
    }
    EXPECT_EQ(NotificationDays(), (std::vector<std::string>{"Day0", "Day0"}));
}

TEST_F(RemindersTest, OpeningFromTheSecondReminderReportsItAndCancelsAll) {
    Start(At(2026, 12, 23, 21, 0, 0));
    save->SetNotificationState(1);
    scene->NotifyApplicationPause(true);
    ASSERT_EQ(notifications->Scheduled().size(), 3u);
    clock->Set(At(2026, 12, 25, 12, 6, 0));
    notifications->SetOpenedFrom("Day2");
    scene->NotifyApplicationPause(false);
    EXPECT_EQ(NotificationDays(), (std::vector<std::string>{"Day0", "Day2"}));
    EXPECT_TRUE(notifications->Scheduled().empty());
    // The next plain return reports nothing more.
    scene->NotifyApplicationPause(false);
    EXPECT_EQ(NotificationDays().size(), 2u);
}

TEST_F(RemindersTest, StartedFromAReminderReportsIt) {
    Start(At(2026, 12, 25, 12, 6, 0), "Day2");
    EXPECT_EQ(NotificationDays(), (std::vector<std::string>{"Day2"}));
}

TEST_F(RemindersTest, TheFirstLobbyEntryFromLevelTenTurnsUndecidedRemindersOn) {
    Start(At(2026, 12, 23, 21, 0, 0));
    ASSERT_EQ(save->GetNotificationState(), 0);
    game->SetStage(9);
    Run(2);
    EXPECT_EQ(save->GetNotificationState(), 0);
    game->SetStage(10);
    Run(2);
    EXPECT_EQ(save->GetNotificationState(), 1);
    // A decision the player made stays.
    save->SetNotificationState(-1);
    game->SetStage(12);
    Run(2);
    EXPECT_EQ(save->GetNotificationState(), -1);
}
