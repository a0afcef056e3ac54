/*
 * Shows notifications on a Linux desktop by talking to its notification daemon over a private
 * D-Bus connection. Connect returns a notifier only once the bus has accepted the connection, a
 * daemon is running or can be started, and its action signals are subscribed to. Post then returns
 * the daemon's id for a notification, Close takes such an id back, and TakeActivated hands out the
 * ids the user activated. Calls that need an answer block for up to CALL_TIMEOUT_MS; Close and
 * TakeActivated wait for no reply.
 */
#include "engine/services/NotificationDesktop.h"

#include <dbus/dbus.h>

#include <cstdlib>

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"
#include "engine/services/Notifications.h"

namespace engine {

namespace {

constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr const char* INTERFACE = "org.freedesktop.Notifications";
// Post offers this key and TakeActivated looks for it in the signal, so both must use the same
// one.
constexpr const char* ACTION = "default";

// Frees a message (or a reply) when it goes out of scope.
struct MessageRef {
    // Holds one reference, or null when a message could not be made or no reply came; users test m
    // first.
    DBusMessage* m = nullptr;
    explicit MessageRef(DBusMessage* message) : m(message) {}
    ~MessageRef() {
        if (m)
            dbus_message_unref(m);
    }
    MessageRef(const MessageRef&) = delete;
    MessageRef& operator=(const MessageRef&) = delete;
};

// libdbus needs an error initialised before its first use and freed afterwards, since the message
// text belongs to it.
struct ErrorRef {
    DBusError e;
    ErrorRef() { dbus_error_init(&e); }
    ~ErrorRef() { dbus_error_free(&e); }
    ErrorRef(const ErrorRef&) = delete;
    ErrorRef& operator=(const ErrorRef&) = delete;
    bool set() const { return dbus_error_is_set(&e); }
    std::string text() const { return e.message ? e.message : "unknown D-Bus error"; }
};

// Sends a method call and waits for its reply; null (and the reason in `why`) on failure.
DBusMessage* Call(DBusConnection* c, DBusMessage* call, std::string& why) {
    // The caller keeps its reference to the call and gets a reference to the reply, so both belong
    // in a MessageRef. An error answer from the other side also arrives here as null, with its
    // text in the error.
    ErrorRef error;
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(
        c, call, DesktopNotifier::CALL_TIMEOUT_MS, &error.e);
    if (!reply)
        why = error.set() ? error.text() : "no reply";
    return reply;
}

// Whether a reply's array of strings (names on the bus, the daemon's capabilities) holds
// `wanted`; false for no reply or one of another shape.
bool ReplyListHas(DBusMessage* reply, const std::string& wanted) {
    char** items = nullptr;
    int count = 0;
    if (!reply || !dbus_message_get_args(reply, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &items,
                                         &count, DBUS_TYPE_INVALID))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || wanted == items[i];
    // The array and its strings were allocated by dbus_message_get_args and must be released
    // together, so the loop above runs to its end without returning.
    dbus_free_string_array(items);
    return found;
}

// A call to the bus itself, with a name for its argument (none: no argument); its reply, or null
// (and the reason in `why`).
DBusMessage* AskBus(DBusConnection* c, const char* method, const char* name, std::string& why) {
    MessageRef call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", method));
    if (!call.m)
        return nullptr;
    // libdbus takes the address of the value, for a string the address of the pointer, hence
    // &name.
    if (name)
        dbus_message_append_args(call.m, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    return Call(c, call.m, why);
}

// Whether a notification daemon runs on the bus, or the bus can start one.
bool DaemonOnBus(DBusConnection* c, std::string& why) {
    {
        // If this question fails, `why` keeps the reason even when the second question succeeds,
        // so text in `why` does not mean the result is false.
        MessageRef reply(AskBus(c, "NameHasOwner", DesktopNotifier::SERVICE, why));
        dbus_bool_t has = FALSE;
        if (reply.m &&
            dbus_message_get_args(reply.m, nullptr, DBUS_TYPE_BOOLEAN, &has, DBUS_TYPE_INVALID) &&
            has)
            return true;
    }
    // A daemon that is not running yet still counts, because the bus starts an activatable service
    // when the first message is sent to it.
    MessageRef reply(AskBus(c, "ListActivatableNames", nullptr, why));
    return ReplyListHas(reply.m, DesktopNotifier::SERVICE);
}

// Any failure counts as "does not have it"; the reason is dropped, since the connection is usable
// without the capability.
bool HasCapability(DBusConnection* c, const std::string& wanted) {
    MessageRef call(
        dbus_message_new_method_call(DesktopNotifier::SERVICE, PATH, INTERFACE, "GetCapabilities"));
    std::string why;
    MessageRef reply(call.m ? Call(c, call.m, why) : nullptr);
    return ReplyListHas(reply.m, wanted);
}

// One pass over the input, so the '&' of an inserted entity is not escaped again: "a<b & c"
// becomes "a&lt;b &amp; c". Bytes of multi-byte UTF-8 characters never equal these three signs and
// pass through unchanged.
std::string EscapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::Connect(const std::string& address,
                                                          std::string& why) {
    // A given address wins over the environment, which is read only when the address is empty.
    std::string bus = address;
    if (bus.empty()) {
        const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        bus = env ? env : "";
    }
    if (bus.empty()) {
        why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return nullptr;
    }
    ErrorRef error;
    // A private connection is shared with no other user of libdbus in the process, so this class
    // may close it and take every message off its queue.
    DBusConnection* c = dbus_connection_open_private(bus.c_str(), &error.e);
    if (!c) {
        why = "cannot connect to the session bus: " + error.text();
        return nullptr;
    }
    // From here the notifier owns the connection, and each early return below closes it through
    // the destructor.
    std::unique_ptr<DesktopNotifier> out(new DesktopNotifier(c));
    // A lost bus must not end the process; connected() turns false instead.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    // The bus requires this registration before it accepts other messages, so it precedes every
    // question to the bus or the daemon.
    if (!dbus_bus_register(c, &error.e)) {
        why = "the session bus refused the connection: " + error.text();
        return nullptr;
    }
    if (!DaemonOnBus(c, why)) {
        // Empty when both questions were answered and neither answer named the daemon, so the
        // reason is supplied here.
        if (why.empty())
            why = "no notification daemon on the session bus";
        return nullptr;
    }
    // The bus delivers broadcast signals only to connections that asked for them. Passing an error
    // makes the call wait for the bus's answer, so a refusal shows up right below.
    dbus_bus_add_match(c,
                       "type='signal',interface='org.freedesktop.Notifications',"
                       "member='ActionInvoked'",
                       &error.e);
    if (error.set()) {
        why = "cannot listen to the notification daemon: " + error.text();
        return nullptr;
    }
    // Asked once and kept, as it decides for each Post whether the body is escaped.
    out->bodyMarkup_ = HasCapability(c, "body-markup");
    // DaemonOnBus may have left the reason of a failed first question although a daemon was found.
    why.clear();
    return out;
}

DesktopNotifier::~DesktopNotifier() {
    if (connection_) {
        // libdbus wants a private connection closed before its last reference is released.
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
}

bool DesktopNotifier::connected() const {
    return connection_ && dbus_connection_get_is_connected(connection_);
}

std::optional<std::uint32_t> DesktopNotifier::Post(const Notification& n,
                                                   const std::string& appName) {
    MessageRef call(dbus_message_new_method_call(SERVICE, PATH, INTERFACE, "Notify"));
    if (!call.m)
        return std::nullopt;
    // A daemon that reads markup would take a '<' in the text for a tag, while one that does not
    // would show "&lt;" literally, so escaping depends on the capability. The title is sent
    // unescaped.
    const std::string body = bodyMarkup_ ? EscapeMarkup(n.text) : n.text;
    const char* app = appName.c_str();
    // Zero replaces no earlier notification, so each Post makes a new one.
    dbus_uint32_t replaces = 0;
    const char* icon = n.smallIcon.c_str();
    const char* summary = n.title.c_str();
    const char* text = body.c_str();
    // -1 leaves it to the daemon how long the notification stays.
    dbus_int32_t timeout = -1;

    DBusMessageIter args, actions, hints, entry, variant;
    dbus_message_iter_init_append(call.m, &args);
    // The order and types of the arguments are fixed by the Notify method: application, replaced
    // id, icon, title, body, actions, hints, timeout. The && chain stops at the first append that
    // fails and carries the failure in ok down to the single check below.
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    // One action, the default one (activating the notification itself): it opens the app.
    const char* actionKey = ACTION;
    // Actions travel as a flat list of pairs, key then label.
    const char* actionLabel = "Open";
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
         dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &actionKey) &&
         dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &actionLabel) &&
         dbus_message_iter_close_container(&args, &actions);
    // Hints: normal urgency, and the channel the notification was sent on.
    const char* urgencyKey = "urgency";
    unsigned char urgency = 1;
    // The application's own name keeps this hint apart from those of others: the name "demo" gives
    // "x-demo-channel".
    const std::string channelHint = "x-" + AppIdentity::Current().name + "-channel";
    const char* channelKey = channelHint.c_str();
    const char* channel = n.channel.c_str();
    // Each hint is a dictionary entry of a string key and a variant that states its own type, "y"
    // for the urgency byte and "s" for the channel. Containers must be closed from the inside out,
    // and only then can entry and variant serve the second hint.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
         dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
         dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &urgencyKey) &&
         dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &variant) &&
         dbus_message_iter_append_basic(&variant, DBUS_TYPE_BYTE, &urgency) &&
         dbus_message_iter_close_container(&entry, &variant) &&
         dbus_message_iter_close_container(&hints, &entry) &&
         dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
         dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &channelKey) &&
         dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant) &&
         dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &channel) &&
         dbus_message_iter_close_container(&entry, &variant) &&
         dbus_message_iter_close_container(&hints, &entry) &&
         dbus_message_iter_close_container(&args, &hints) &&
         dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    if (!ok) {
        log::Error("notifications: cannot build the desktop notification (out of memory)");
        return std::nullopt;
    }
    std::string why;
    MessageRef reply(Call(connection_, call.m, why));
    dbus_uint32_t id = 0;
    // An answer without an id counts as a failure too; `why` is empty in that case, and the log
    // line says so in other words.
    if (!reply.m ||
        !dbus_message_get_args(reply.m, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
        log::Error("notifications: the desktop's notification daemon did not take \"{}\": {}",
                   n.title, why.empty() ? "its answer is not an id" : why);
        return std::nullopt;
    }
    return id;
}

void DesktopNotifier::Close(std::uint32_t id) {
    MessageRef call(dbus_message_new_method_call(SERVICE, PATH, INTERFACE, "CloseNotification"));
    if (!call.m)
        return;
    dbus_uint32_t value = id;
    dbus_message_append_args(call.m, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID);
    // Tells the daemon not to answer, since nothing here would read the reply.
    dbus_message_set_no_reply(call.m, TRUE);
    dbus_connection_send(connection_, call.m, nullptr);
    // Sending only queues the message; the flush writes it out even if no later call uses the
    // connection.
    dbus_connection_flush(connection_);
}

std::vector<std::uint32_t> DesktopNotifier::TakeActivated() {
    std::vector<std::uint32_t> out;
    if (!connected())
        return out;
    // A timeout of 0 takes in what has already arrived and returns at once. Signals that came
    // while Call waited for a reply are still queued and are found by the loop below.
    dbus_connection_read_write(connection_, 0);
    while (DBusMessage* raw = dbus_connection_pop_message(connection_)) {
        MessageRef message(raw);
        // Popping removed the message for good, so other kinds are dropped here and freed by the
        // MessageRef.
        if (!dbus_message_is_signal(message.m, INTERFACE, "ActionInvoked"))
            continue;
        dbus_uint32_t id = 0;
        const char* key = nullptr;
        // Ids are passed on as the signal gives them, in order of arrival and without a comparison
        // with those Post returned.
        if (dbus_message_get_args(message.m, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &key,
                                  DBUS_TYPE_INVALID) &&
            key && std::string(key) == ACTION)
            out.push_back(id);
    }
    return out;
}

}  // namespace engine
