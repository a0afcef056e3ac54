#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DBusConnection;

namespace engine {

struct Notification;

// The desktop's notification daemon (the freedesktop notification interface on a D-Bus bus), as
// LocalNotifications uses it: post a notification with an action that opens the app, close it,
// and hear which ones the player activated. All calls run on the caller's thread; a call waits
// at most CALL_TIMEOUT_MS for the daemon's answer.
class DesktopNotifier {
  public:
    static constexpr const char* SERVICE = "org.freedesktop.Notifications";
    static constexpr int CALL_TIMEOUT_MS = 2000;

    // Connects to the bus at `address` (empty: DBUS_SESSION_BUS_ADDRESS) and returns a notifier
    // when a notification daemon runs there or can be started by the bus; none otherwise, with
    // the reason in `why` (no bus, no daemon, a refused connection).
    static std::unique_ptr<DesktopNotifier> Connect(const std::string& address, std::string& why);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // The daemon's id for the posted notification, or none after one logged error.
    std::optional<std::uint32_t> Post(const Notification& notification, const std::string& appName);
    void Close(std::uint32_t id);
    // Ids of the notifications the player activated since the last call, in order. Reads what
    // the bus has delivered without waiting.
    std::vector<std::uint32_t> TakeActivated();
    bool connected() const;

  private:
    explicit DesktopNotifier(DBusConnection* connection) : connection_(connection) {}

    DBusConnection* connection_ = nullptr;
    bool bodyMarkup_ = false;  // the daemon reads <b>, &amp; ... in bodies: texts are escaped
};

}  // namespace engine
