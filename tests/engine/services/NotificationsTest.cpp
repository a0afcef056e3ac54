#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"
#include "engine/services/Clock.h"
#include "engine/services/Notifications.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/engine/services/ClockKit.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using clock_test::At;
using engine::AppIdentity;
using engine::LocalNotifications;
using engine::LocalTime;
using engine::Notification;

namespace {

// The same text as the game's second reminder, written out byte by byte.
const std::string EMOJI_TEXT =
    "\xF0\x9F\x90\xB6Master. I'm ready! Where! Where shall we go?\xF0\x9F\x98\x8D";

// Gives each test an empty store in a folder of its own and a clock that stands at 21:00 on 23
// December 2026.
class NotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's folders.
        dir = fs::temp_directory_path() /
              ("ll-notify-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by a run that crashed could hold old records, and process ids are reused.
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = std::make_unique<engine::PreferenceStore>(dir / "preferences.sqlite3");
    }
    void TearDown() override {
        // The store is destroyed before the folder that holds its file is deleted.
        store.reset();
        fs::remove_all(dir);
    }

    // The service is handed the fixture's own store and clock, so it must not outlive them; a
    // service local to a test body is gone before TearDown resets the store.
    LocalNotifications::Options Options(bool desktop = false, std::string bus = {}) {
        LocalNotifications::Options o;
        o.store = store.get();
        o.clock = &clock;
        o.desktop = desktop;
        o.busAddress = std::move(bus);
        return o;
    }
    static void Channels(LocalNotifications& n) {
        for (const char* id : {"Channel_0", "Channel_1"})
            n.RegisterChannel({id, "push", 4, "Generic notifications"});
    }
    // The id is not filled in here: Schedule hands it out and returns it.
    static Notification Note(const char* channel, LocalTime at, const char* data,
                             std::string text = "text") {
        Notification n;
        n.channel = channel;
        n.title = "This way!!";
        n.text = std::move(text);
        n.data = data;
        n.fireTime = at;
        n.color = engine::Color{0.0f, 0.6f, 1.0f, 1.0f};
        return n;
    }

    fs::path dir;
    std::unique_ptr<engine::PreferenceStore> store;
    // Standing still until Set is called, it makes a notification due exactly when a test says so.
    engine::FixedClock clock{At(2026, 12, 23, 21, 0, 0)};
};

}  // namespace

TEST_F(NotificationsTest, ScheduledListOutlivesTheServiceByteForByte) {
    {
        // The inner block ends this service, so the next one can learn of the list only from the
        // store.
        LocalNotifications first(Options());
        Channels(first);
        // Scheduled out of order, and with a fraction of a second that is not kept.
        EXPECT_EQ(first.Schedule(Note("Channel_1", At(2026, 12, 25, 12, 5, 0), "Day2", EMOJI_TEXT)),
                  1);
        EXPECT_EQ(first.Schedule(
                      Note("Channel_0", At(2026, 12, 24, 12, 5, 0) + milliseconds(400), "Day1")),
                  2);
    }
    // A later start (a new service over the same store) sees both, by fire time.
    LocalNotifications later(Options());
    // Day2 was scheduled first and has id 1, yet Day1 leads because it fires a day earlier. Its
    // 12:05:00.400 comes back as 12:05:00.
    std::vector<Notification> list = later.Scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].data, "Day1");
    EXPECT_EQ(list[0].fireTime, At(2026, 12, 24, 12, 5, 0));
    EXPECT_EQ(list[0].channel, "Channel_0");
    EXPECT_EQ(list[1].data, "Day2");
    EXPECT_EQ(list[1].text, EMOJI_TEXT);
    EXPECT_EQ(list[1].title, "This way!!");
    EXPECT_EQ(list[1].color, (engine::Color{0.0f, 0.6f, 1.0f, 1.0f}));
    // The record holds the UTF-8 bytes themselves, not escapes.
    EXPECT_NE(store->Get(LocalNotifications::STORE_KEY)->find(EMOJI_TEXT), std::string::npos);

    // Ids go on after the stored ones; cancelling empties the stored list too.
    later.RegisterChannel({"Channel_0", "push_01", 4, ""});
    // The stored entries were listed with no channel registered; a new one needs its channel
    // first. Ids 1 and 2 are taken, so this gets 3.
    EXPECT_EQ(later.Schedule(Note("Channel_0", At(2026, 12, 26, 12, 5, 0), "Day3")), 3);
    later.CancelAll();
    EXPECT_TRUE(later.Scheduled().empty());
    // A fresh service and a direct read both look past the memory of the service that cancelled.
    EXPECT_TRUE(LocalNotifications(Options()).Scheduled().empty());
    EXPECT_TRUE(LocalNotifications::ReadStored(*store)->empty());
}

TEST_F(NotificationsTest, RefusesAnUnknownChannelAndReadsNoDamagedList) {
    LocalNotifications service(Options());
    engine::log::Capture log;
    // Ids start at 1, which leaves 0 free to mean refused.
    EXPECT_EQ(service.Schedule(Note("Channel_9", At(2026, 12, 24, 12, 5, 0), "Day1")), 0);
    EXPECT_TRUE(service.Scheduled().empty());
    EXPECT_FALSE(store->Has(LocalNotifications::STORE_KEY));
    EXPECT_EQ(log.Count("channel \"Channel_9\" is not registered"), 1);
    // Text that is not UTF-8 (a lone continuation byte, a cut sequence, an overlong slash, a
    // surrogate) cannot be kept byte for byte in the record: refused, nothing stored.
    Channels(service);
    // The channels are registered by now, so only the text can be the cause. F0 announces four
    // bytes and only three follow in all; C0 AF spells a slash in two bytes; ED A0 80 would be
    // U+D800.
    for (const char* bad : {"\x80", "ok \xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80"}) {
        EXPECT_EQ(service.Schedule(Note("Channel_0", At(2026, 12, 24, 12, 5, 0), "Day1", bad)), 0);
        EXPECT_FALSE(store->Has(LocalNotifications::STORE_KEY));
    }
    EXPECT_EQ(log.Count("holds text that is not UTF-8"), 4);

    // A damaged record is reported with the entry and field at fault.
    struct Case {
        const char* record;
        const char* says;
    };
    // The faults run from the whole record down to single fields. The large id is the highest
    // unsigned 64-bit number, which would turn into -1 if squeezed into a signed one. The last
    // row's only entry has id 2 and is reported as entry 2, so the message goes by id and not by
    // place in the list.
    const Case cases[] = {
        {"not json", "is not a list of notifications"},
        {R"({"scheduled":{}})", "is not a list of notifications"},
        {R"({"scheduled":[{"id":0}]})", "no whole \"id\" from 1 to 999999999"},
        {R"({"scheduled":[{"id":18446744073709551615}]})", "no whole \"id\" from 1"},
        {R"({"scheduled":[{"id":1,"channel":"Channel_0","title":"t","text":"x","data":"Day1",)"
         R"("smallIcon":"","largeIcon":"","fireTime":"2026-02-30T12:05:00","color":[0,0,0,1]}]})",
         "entry 1: fire time \"2026-02-30T12:05:00\": 2026-02-30 is not a day of the calendar"},
        {R"({"scheduled":[{"id":2,"channel":"Channel_0","title":"t","text":7}]})",
         "entry 2 has no text \"text\""},
    };
    for (const Case& c : cases) {
        // Writing the record straight to the store gets round the checks in Schedule, which would
        // not produce such a list.
        ASSERT_TRUE(store->Set(LocalNotifications::STORE_KEY, c.record));
        auto read = LocalNotifications::ReadStored(*store);
        EXPECT_FALSE(read) << c.record;
        EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
    }
}

TEST_F(NotificationsTest, OpenedFromAnswersOnce) {
    LocalNotifications service(Options());
    // Before anything is set there is no value at all, which differs from an empty text. Taking
    // the value clears it, so the same click cannot be acted on twice.
    EXPECT_EQ(service.TakeOpenedFrom(), std::nullopt);
    service.SetOpenedFrom("Day2");
    EXPECT_EQ(service.TakeOpenedFrom(), "Day2");
    EXPECT_EQ(service.TakeOpenedFrom(), std::nullopt);
}

// ---- The desktop's notification daemon, played by a small fake on a private bus.

namespace {

// A dbus-daemon of our own, listening on a socket in the test's folder (scripts/install-deps
// installs it, so a bus that does not start is a failure, not a reason to skip).
class PrivateBus {
  public:
    // Writes a configuration, starts the daemon as a child and waits for it to print its address
    // through a pipe. A failure on the way leaves the address empty, which is what the tests
    // check.
    explicit PrivateBus(const fs::path& dir) {
        // The fake and the service use libdbus from different threads, so its locking is set up
        // before either connects.
        dbus_threads_init_default();
        const fs::path config = dir / "bus.conf";
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the child can read it. The open policy lets the fake claim the
        // notification name.
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << dir.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                 "</busconfig>";
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // The daemon is told to print its address to descriptor 1, which is now the pipe.
            dup2(out[1], 1);
            close(out[0]);
            // Its complaints about limits it may not raise are not ours.
            if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0)
                dup2(quiet, 2);
            // With --nofork the daemon keeps the process id that fork returned, so the destructor
            // stops the right process.
            execlp("dbus-daemon", "dbus-daemon", ("--config-file=" + config.string()).c_str(),
                   "--nofork", "--nopidfile", "--print-address=1", static_cast<char*>(nullptr));
            // Reached only when the daemon cannot be run. _exit skips the exit handlers and
            // buffered output copied from the test process.
            _exit(127);
        }
        // If the parent kept its writing end open, a child that died early would never show up as
        // end of file and the read below would hang.
        close(out[1]);
        char buffer[512];
        std::string line;
        ssize_t n;
        // One read may bring only part of the line, so pieces are gathered until the newline, the
        // end of the pipe or an error.
        while (line.find('\n') == std::string::npos &&
               (n = read(out[0], buffer, sizeof buffer)) > 0)
            line.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        // Without a newline the address may be cut short, so it is not used.
        if (auto end = line.find('\n'); end != std::string::npos)
            address_ = line.substr(0, end);
    }
    ~PrivateBus() {
        // The guard matters: after a failed pipe or fork pid_ is -1, and kill with -1 signals
        // every process the user is allowed to signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waiting reaps the child and makes sure it has ended before TearDown removes the
            // folder with its socket.
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would stop and wait for the same process a second time.
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = -1;
    std::string address_;
};

// Answers the notification interface on its own thread: Notify gives ids from 1 and keeps what
// it was sent; Activate plays the player clicking a posted notification.
class FakeDaemon {
  public:
    struct Posted {
        std::uint32_t id;
        std::string app;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        std::vector<std::string> hints;  // their keys
    };

    // The thread starts only once the connection is open, registered and the sole owner of the
    // notification name. If a step fails it never starts, and running() tells the test so.
    explicit FakeDaemon(const std::string& address, bool bodyMarkup = false)
        : bodyMarkup_(bodyMarkup) {
        DBusError error;
        dbus_error_init(&error);
        // A private connection is not shared with other code in this process that opens the same
        // address, so the fake and the service stay two separate peers on the bus.
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        if (connection_ && dbus_bus_register(connection_, &error) &&
            dbus_bus_request_name(connection_, "org.freedesktop.Notifications",
                                  DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                  &error) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            thread_ = std::thread([this] { Run(); });
        dbus_error_free(&error);
    }
    ~FakeDaemon() {
        // Run uses the connection until it sees this flag, so the thread is joined before the
        // connection is closed. A private connection has to be closed before its last reference is
        // dropped.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (connection_) {
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
        }
    }
    FakeDaemon(const FakeDaemon&) = delete;
    FakeDaemon& operator=(const FakeDaemon&) = delete;

    bool running() const { return thread_.joinable(); }
    // Returns a copy made under the lock, since the fake's thread may add to the list while the
    // test looks at it.
    std::vector<Posted> posted() {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    std::vector<std::uint32_t> closed() {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    // Only queues the click. Run sends the signal, which leaves the connection to the fake's own
    // thread.
    void Activate(std::uint32_t id) {
        std::lock_guard lock(mutex_);
        activate_.push_back(id);
    }

  private:
    void Run() {
        while (!stop_) {
            // Waits at most 20 milliseconds for traffic, so a stop or a queued click is noticed
            // soon even on a silent bus.
            dbus_connection_read_write(connection_, 20);
            while (DBusMessage* m = dbus_connection_pop_message(connection_)) {
                Handle(m);
                dbus_message_unref(m);
            }
            // The queue is emptied under the lock and sent without it, so the test is not held up
            // by the bus. A click added meanwhile goes out in the next round.
            std::vector<std::uint32_t> ids;
            {
                std::lock_guard lock(mutex_);
                ids.swap(activate_);
            }
            for (dbus_uint32_t id : ids) {
                DBusMessage* s =
                    dbus_message_new_signal("/org/freedesktop/Notifications",
                                            "org.freedesktop.Notifications", "ActionInvoked");
                const char* key = "default";
                dbus_message_append_args(s, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &key,
                                         DBUS_TYPE_INVALID);
                dbus_connection_send(connection_, s, nullptr);
                dbus_message_unref(s);
            }
            // Sending only queues a message; the flush writes out this round's signals and
            // replies.
            dbus_connection_flush(connection_);
        }
    }

    void Handle(DBusMessage* m) {
        const char* iface = "org.freedesktop.Notifications";
        if (dbus_message_is_method_call(m, iface, "GetCapabilities")) {
            DBusMessage* reply = dbus_message_new_method_return(m);
            const char* caps[] = {"body", "actions", "body-markup"};
            const char** p = caps;
            dbus_message_append_args(reply, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &p,
                                     bodyMarkup_ ? 3 : 2, DBUS_TYPE_INVALID);
            dbus_connection_send(connection_, reply, nullptr);
            dbus_message_unref(reply);
        } else if (dbus_message_is_method_call(m, iface, "Notify")) {
            Posted p{};
            DBusMessageIter args, actions;
            dbus_message_iter_init(m, &args);
            const char* text = nullptr;
            for (int i = 0; i < 5; ++i, dbus_message_iter_next(&args))
                if (i == 0 || i >= 3) {
                    dbus_message_iter_get_basic(&args, &text);
                    (i == 0 ? p.app : i == 3 ? p.summary : p.body) = text;
                }
            dbus_message_iter_recurse(&args, &actions);
            while (dbus_message_iter_get_arg_type(&actions) == DBUS_TYPE_STRING) {
                dbus_message_iter_get_basic(&actions, &text);
                p.actions.push_back(text);
                dbus_message_iter_next(&actions);
            }
            DBusMessageIter hints, entry;
            dbus_message_iter_next(&args);
            dbus_message_iter_recurse(&args, &hints);
            while (dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY) {
                dbus_message_iter_recurse(&hints, &entry);
                dbus_message_iter_get_basic(&entry, &text);
                p.hints.push_back(text);
                dbus_message_iter_next(&hints);
            }
            {
                std::lock_guard lock(mutex_);
                p.id = static_cast<std::uint32_t>(posted_.size() + 1);
                posted_.push_back(p);
            }
            DBusMessage* reply = dbus_message_new_method_return(m);
            dbus_uint32_t id = p.id;
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            dbus_connection_send(connection_, reply, nullptr);
            dbus_message_unref(reply);
        } else if (dbus_message_is_method_call(m, iface, "CloseNotification")) {
            dbus_uint32_t id = 0;
            dbus_message_get_args(m, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            std::lock_guard lock(mutex_);
            closed_.push_back(id);
        }
    }

    // Set before the thread starts and not changed after, so it is read without the lock.
    bool bodyMarkup_ = false;
    DBusConnection* connection_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Guards the three lists below, which the test's thread and the fake's thread both use.
    std::mutex mutex_;
    std::vector<Posted> posted_;
    std::vector<std::uint32_t> closed_;
    std::vector<std::uint32_t> activate_;
};

// Polls until `done` holds or a second has passed.
template <typename Done>
bool PollUntil(LocalNotifications& service, Done done) {
    // The condition is checked before each Poll, so one that already holds costs no call. 200
    // rounds of 5 milliseconds make the second.
    for (int i = 0; i < 200 && !done(); ++i) {
        service.Poll();
        std::this_thread::sleep_for(milliseconds(5));
    }
    return done();
}

}  // namespace

TEST_F(NotificationsTest, DueNotificationsGoToTheDesktopAndOpenTheApp) {
    // Posted under the name the program handed the engine.
    struct Identity {
        AppIdentity before = AppIdentity::Current();
        Identity() { AppIdentity::Set({"puzzle", "Puzzle Game"}); }
        ~Identity() { AppIdentity::Set(before); }
    } identity;
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    FakeDaemon daemon(bus.address());
    ASSERT_TRUE(daemon.running());

    LocalNotifications service(Options(true, bus.address()));
    Channels(service);
    std::vector<std::string> opened;
    service.SetOpenHandler([&](const std::string& data) { opened.push_back(data); });
    service.Schedule(Note("Channel_0", At(2026, 12, 24, 12, 5, 0), "Day1", "a < b & c"));
    service.Schedule(Note("Channel_1", At(2026, 12, 25, 12, 5, 0), "Day2", EMOJI_TEXT));

    // Nothing is due at 21:00; at 12:05 the next day the first one is posted, once.
    service.Poll();
    clock.Set(At(2026, 12, 24, 12, 5, 0));
    ASSERT_TRUE(PollUntil(service, [&] { return !daemon.posted().empty(); }));
    service.Poll();
    ASSERT_EQ(daemon.posted().size(), 1u);
    EXPECT_EQ(daemon.posted()[0].summary, "This way!!");
    EXPECT_EQ(daemon.posted()[0].body, "a < b & c");  // no body markup offered: as it is
    EXPECT_EQ(daemon.posted()[0].actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_EQ(daemon.posted()[0].app, "Puzzle Game");
    EXPECT_EQ(daemon.posted()[0].hints, (std::vector<std::string>{"urgency", "x-puzzle-channel"}));

    clock.Set(At(2026, 12, 25, 13, 0, 0));
    ASSERT_TRUE(PollUntil(service, [&] { return daemon.posted().size() == 2; }));
    EXPECT_EQ(daemon.posted()[1].body, EMOJI_TEXT);
    EXPECT_EQ(service.posted(), (std::vector<int>{1, 2}));

    // Clicking the second opens the app from it, once; an id the app never posted does nothing.
    daemon.Activate(99);
    daemon.Activate(daemon.posted()[1].id);
    ASSERT_TRUE(PollUntil(service, [&] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<std::string>{"Day2"}));
    EXPECT_EQ(service.TakeOpenedFrom(), "Day2");

    // Cancelling closes both on the desktop.
    service.CancelAll();
    for (int i = 0; i < 200 && daemon.closed().size() < 2; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(daemon.closed(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(NotificationsTest, ADaemonThatReadsMarkupGetsTheTextEscaped) {
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    FakeDaemon daemon(bus.address(), true);
    ASSERT_TRUE(daemon.running());
    LocalNotifications service(Options(true, bus.address()));
    Channels(service);
    // The fire time equals the clock's time, so it is due at once: the moment itself counts, not
    // only what lies after it.
    service.Schedule(Note("Channel_0", At(2026, 12, 23, 21, 0, 0), "Day1", "a <b> & c"));
    ASSERT_TRUE(PollUntil(service, [&] { return !daemon.posted().empty(); }));
    EXPECT_EQ(daemon.posted()[0].body, "a &lt;b&gt; &amp; c");
}

TEST_F(NotificationsTest, WithoutADaemonDueNotificationsStayListed) {
    // The bus runs but no fake is started, so nobody owns the notification name.
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    engine::log::Capture log;
    LocalNotifications service(Options(true, bus.address()));
    Channels(service);
    service.Schedule(Note("Channel_0", At(2026, 12, 24, 12, 5, 0), "Day1"));
    clock.Set(At(2026, 12, 27, 0, 0, 0));
    service.Poll();
    // The second call shows that the missing daemon is logged once and not at each Poll.
    service.Poll();
    // Though more than two days overdue, the entry is neither dropped nor counted as posted.
    EXPECT_EQ(service.Scheduled().size(), 1u);
    EXPECT_TRUE(service.posted().empty());
    EXPECT_EQ(log.Count("no notification daemon on the session bus", engine::log::Level::Info), 1);
}
