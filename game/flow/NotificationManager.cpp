/*
 * Hands the game's reminders to the engine's notification service and asks it which one opened the
 * game. Init registers the channels and SendNotification addresses them, both through
 * GetChannelID, so the two ids cannot drift apart. No schedule is kept here; the service holds it.
 */
#include "game/flow/NotificationManager.h"

#include "engine/services/Clock.h"
#include "engine/services/Notifications.h"

void NotificationManager::Init() {
    SceneSingleton<NotificationManager>::Init();
    // The base Init can leave this component destroyed; it then registers no channels.
    if (destroyed())
        return;
    // The cast needs the enum's values to run from 0 without gaps.
    for (int i = 0; i < EnumCount<NotificationType>(); ++i) {
        const auto type = static_cast<NotificationType>(i);
        engine::Notifications::Current().RegisterChannel({GetChannelID(type),
                                                          std::string(EnumName(type)),
                                                          CHANNEL_IMPORTANCE, CHANNEL_DESCRIPTION});
    }
}

std::string NotificationManager::GetChannelID(NotificationType type) {
    return "Channel_" + std::to_string(ToInt(type));
}

void NotificationManager::SendNotification(NotificationType type, const std::string& title,
                                           const std::string& text,
                                           std::chrono::seconds timeDelayFromNow,
                                           const std::string& customData, engine::Color color) {
    engine::Notification n;
    n.channel = GetChannelID(type);
    n.title = title;
    n.text = text;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    n.data = customData;
    // The delay becomes a point in local time. Paused at 23:00, the first reminder gets 3600 +
    // 43500 = 47100 seconds, which is 12:05 the next day.
    n.fireTime = engine::Clock::Current().Now() + timeDelayFromNow;
    n.color = color;
    engine::Notifications::Current().Schedule(n);
}

void NotificationManager::CancelAllNotification() {
    engine::Notifications::Current().CancelAll();
}

std::optional<std::string> NotificationManager::AppWasOpenFromNotification() {
    return engine::Notifications::Current().TakeOpenedFrom();
}

void NotificationManager::Update() {
    engine::Notifications::Current().Poll();
}
