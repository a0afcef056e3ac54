// The game controller's pause handling: the reminders scheduled while the game is away.
#include <chrono>

#include "game/ads/AppEventLog.h"
#include "game/flow/GameManager.h"
#include "game/core/GameSounds.h"
#include "game/flow/NotificationManager.h"
#include "game/flow/TimeManager.h"
#include "game/save/UserDataManager.h"

namespace {

void LogNotificationEvent(const std::string& day) {
    if (AppEventLog* events = AppEventLog::instance())
        events->LogEvent("Notification", std::nullopt, {{"Day", day}});
}

}  // namespace

void GameManager::OnApplicationPause(bool paused) {
    GameSounds::Background(paused);
    // Until start-up is done the save record and the analytics service are not ready; the start
    // itself (LoadComplete) checks the notification the game was opened from.
    if (!loaded_)
        return;
    if (paused)
        ReserveNotificationMessage();
    else
        CheckNotificationTab();
}

void GameManager::CheckNotificationTab() {
    NotificationManager* notifications = NotificationManager::instance();
    if (!notifications)
        return;
    std::optional<std::string> day = notifications->AppWasOpenFromNotification();
    if (day && !day->empty())
        LogNotificationEvent(*day);
    notifications->CancelAllNotification();
}

void GameManager::ReserveNotificationMessage() {
    NotificationManager* notifications = NotificationManager::instance();
    if (!notifications)
        return;
    notifications->CancelAllNotification();
    UserDataManager* save = UserDataManager::instance();
    if (!save || save->GetNotificationState() != 1)
        return;
    LogNotificationEvent("Day0");
    TimeManager* time = TimeManager::instance();
    if (!time)
        return;
    for (const Reminder& reminder : REMINDERS)
        notifications->SendNotification(
            reminder.type, REMINDER_TITLE, reminder.text,
            std::chrono::seconds(time->GetNextDayRemainTime() + reminder.delayAfterMidnight),
            reminder.data, REMINDER_COLOR);
}
