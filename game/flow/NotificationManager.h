#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"

// The three reminders the game schedules when it goes to the background: each fires a whole
// number of days after the next local midnight, at 12:05.
struct Reminder {
    NotificationType type;
    int delayAfterMidnight;  // seconds
    const char* data;        // the custom data handed back when the game is opened from it
    const char* text;
};

inline constexpr const char* REMINDER_TITLE = "This way!!";
inline constexpr engine::Color REMINDER_COLOR{0.0f, 0.6f, 1.0f, 1.0f};
inline constexpr std::array<Reminder, 3> REMINDERS{{
    {NotificationType::push_01, 43500, "Day1",
     "😱Captain! 👉This way? 👈This way? Where should we go?🙏"},
    {NotificationType::push_02, 129900, "Day2", "🐶Master. I'm ready! Where! Where shall we go?😍"},
    {NotificationType::push_03, 216300, "Day3",
     "😱Boss, boss! 🧟🧟 A zombie's here! Let me know the way out!"},
}};

// The game's side of the device's local notifications (engine::Notifications::Current()): the
// three channels, sending, cancelling, and the notification the game was opened from.
class NotificationManager : public SceneSingleton<NotificationManager> {
  public:
    static constexpr int CHANNEL_IMPORTANCE = 4;  // high
    static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";

    // Serialised (the scene template): icon resources of the notification service; empty: the
    // app's own.
    std::string smallIcon;
    std::string largeIcon;

    // Registers, then adds one channel per NotificationType, in member order.
    void Init() override;
    // "Channel_" followed by the type's number.
    static std::string GetChannelID(NotificationType type);
    // Schedules the notification on the type's channel, to fire timeDelayFromNow from the local
    // time now. Empty custom data sends none.
    void SendNotification(NotificationType type, const std::string& title, const std::string& text,
                          std::chrono::seconds timeDelayFromNow, const std::string& customData,
                          engine::Color color);
    // Every notification of the game, scheduled or shown.
    void CancelAllNotification();
    // The custom data of the notification the game was opened from, or none.
    std::optional<std::string> AppWasOpenFromNotification();

    // The notification service's turn, once a frame.
    void Update() override;
};
