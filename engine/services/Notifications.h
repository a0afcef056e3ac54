#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/services/Clock.h"

namespace engine {

class Preferences;
class DesktopNotifier;

// A channel notifications are sent on; the platform shows its name and description in the app's
// notification settings. Importance as phones count it: 4 is high (sound and a banner).
struct NotificationChannel {
    std::string id;
    std::string name;
    int importance = 3;
    std::string description;
};

// One local notification: what it shows, when, and the data handed back to the app when the
// player opens the app from it. Texts are UTF-8 and kept byte for byte.
struct Notification {
    int id = 0;  // given by Schedule
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;  // icon resource names; empty: the app's own
    std::string largeIcon;
    std::string data;  // the intent data; empty: none
    LocalTime fireTime{};
    Color color;

    bool operator==(const Notification&) const = default;
};

// The device's local-notification service. The local implementation is LocalNotifications; a
// phone build puts the platform's own service behind the same interface, and tests may script
// one. Everything runs on the main thread: the program calls Poll once a frame, and the open
// handler runs inside it.
class Notifications {
  public:
    using OpenHandler = std::function<void(const std::string& data)>;

    virtual ~Notifications() = default;

    // Registering a channel id again replaces it.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification on its channel and returns its id (from 1), or 0 after one
    // logged error when its channel is not registered. The fire time is kept to the second.
    virtual int Schedule(const Notification& notification) = 0;
    // Cancels every notification of the app, scheduled or already shown.
    virtual void CancelAll() = 0;
    // The notifications scheduled and not cancelled, by fire time (then id).
    virtual std::vector<Notification> Scheduled() = 0;

    // The data of the notification the app was last opened from, once: the next call answers
    // none until the app is opened from a notification again. A notification without data
    // answers an empty text.
    virtual std::optional<std::string> TakeOpenedFrom() = 0;
    // The platform opened the app from a notification carrying this data (at launch: the
    // command line's --opened-from).
    virtual void SetOpenedFrom(std::string data) = 0;
    // Runs when the player opens the app from one of its notifications while it runs in the
    // background (after TakeOpenedFrom has been set): the program brings its window back.
    virtual void SetOpenHandler(OpenHandler handler) = 0;
    // The platform's turn: shows what has fallen due and hands on what the player did with it.
    virtual void Poll() {}

    // The service the game uses: the one set with SetCurrent, else a LocalNotifications made on
    // first use.
    static Notifications& Current();
    // Replaces the service (tests, tools); none makes the next Current() a fresh local one.
    static void SetCurrent(std::unique_ptr<Notifications> service);
};

// The desktop stand-in. It keeps the scheduled notifications in the preference store (under
// STORE_KEY, one JSON record rewritten on every change), so that a later start of the program,
// and a tool that lists the reminders, see what an earlier one scheduled. The store is read on
// first use.
//
// Where the desktop offers notifications (a freedesktop notification daemon on the session bus),
// Poll posts each scheduled notification there once it has fallen due on the clock, and a
// notification the player activates there opens the app from it: TakeOpenedFrom answers its
// data and the open handler runs. Without a daemon, notifications that fall due stay in the list
// until they are cancelled. CancelAll also closes what was posted.
class LocalNotifications : public Notifications {
  public:
    static constexpr const char* STORE_KEY = "Notifications";
    // Ids run from 1 to this, then start again (the list never holds that many).
    static constexpr int MAX_ID = 999999999;

    struct Options {
        // Where the list is kept; null: Preferences::Current() at first use.
        Preferences* store = nullptr;
        // The wall clock that decides what has fallen due; null: Clock::Current() at each Poll.
        Clock* clock = nullptr;
        // Post due notifications to the desktop's notification daemon.
        bool desktop = true;
        // The bus to look for the daemon on; empty: the session bus named by the environment
        // (DBUS_SESSION_BUS_ADDRESS). Tests name a private bus.
        std::string busAddress;
    };

    LocalNotifications();
    explicit LocalNotifications(Options options);
    ~LocalNotifications() override;
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& notification) override;
    void CancelAll() override;
    std::vector<Notification> Scheduled() override;
    std::optional<std::string> TakeOpenedFrom() override;
    void SetOpenedFrom(std::string data) override;
    void SetOpenHandler(OpenHandler handler) override;
    void Poll() override;

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    // Ids of the scheduled notifications that have been posted to the desktop.
    std::vector<int> posted() const;

    // The list as kept in a store, or why it cannot be read. A store without the record holds
    // an empty list.
    static Result<std::vector<Notification>> ReadStored(Preferences& store);
    // The record kept under STORE_KEY for that list.
    static std::string ToRecord(const std::vector<Notification>& list);

  private:
    struct Entry {
        Notification notification;
        bool due = false;             // its fire time has passed (posted or not)
        std::uint32_t desktopId = 0;  // the daemon's id once posted
    };

    Preferences& Store();
    void Load();
    void Save();
    void PostDue();

    Options options_;
    bool loaded_ = false;
    int nextId_ = 1;
    std::vector<NotificationChannel> channels_;
    std::vector<Entry> entries_;
    std::optional<std::string> openedFrom_;
    OpenHandler onOpen_;
    std::unique_ptr<DesktopNotifier> desktop_;
    bool desktopTried_ = false;
};

}  // namespace engine
