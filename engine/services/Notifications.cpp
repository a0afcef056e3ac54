/*
 * Keeps a list of timed notifications in memory and in the preference store, and hands those whose
 * time has come to the desktop's daemon. Changes load the stored list first, because Save writes
 * the whole record anew and would otherwise drop what an earlier run left there. Poll marks what
 * has fallen due, posts it, then matches the daemon's activated ids back to entries to record the
 * opened data and run the handler. The entries stay sorted by fire time and then id, which the
 * renumbering of ids relies on. Channels live in memory alone, so each run has to register them
 * before Schedule accepts their notifications.
 */
#include "engine/services/Notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"
#include "engine/services/NotificationDesktop.h"
#include "engine/services/Preferences.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A function-local static is built on first use, so code that runs during static initialisation
// can reach it too.
std::unique_ptr<Notifications>& Slot() {
    static std::unique_ptr<Notifications> current;
    return current;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; 4 marks a byte that cannot lead,
        // such as a stray continuation byte 0x80.
        std::size_t extra = c < 0x80           ? 0
                            : (c >> 5) == 0x6  ? 1
                            : (c >> 4) == 0xE  ? 2
                            : (c >> 3) == 0x1E ? 3
                                               : 4;
        // Also refuses a sequence cut off by the end of the text, which keeps text[i + k] below in
        // bounds.
        if (extra == 4 || i + extra >= text.size())
            return false;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
        // For C3 A9 that is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        std::uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        static constexpr std::uint32_t LEAST[] = {0, 0x80, 0x800, 0x10000};
        // A code below the least for its length is an overlong form: C0 80 decodes to 0, under
        // 0x80.
        if (code < LEAST[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Ids break ties, so notifications for the same second keep the order in which they were
// scheduled.
bool Earlier(const Notification& a, const Notification& b) {
    return a.fireTime != b.fireTime ? a.fireTime < b.fireTime : a.id < b.id;
}

// One stored notification, or why it cannot be read.
Result<Notification> FromJson(const Json& j) {
    auto fail = [](const std::string& why) { return Result<Notification>::Fail(why); };
    if (!j.is_object())
        return fail("an entry is not an object");
    Notification n;
    const Json* id = j.contains("id") ? &j["id"] : nullptr;
    // An unsigned value too big for long long turns negative in get and fails the lower bound; a
    // float such as 5.0 is refused too.
    if (!id || !id->is_number_integer() || id->get<long long>() < 1 ||
        id->get<long long>() > LocalNotifications::MAX_ID)
        return fail(
            fmt::format("an entry has no whole \"id\" from 1 to {}", LocalNotifications::MAX_ID));
    n.id = id->get<int>();
    // Each of these must be present, though it may be empty. A field added here has to be written
    // by ToRecord, and records stored without it become unreadable.
    for (auto [key, field] : {std::pair{"channel", &n.channel}, std::pair{"title", &n.title},
                              std::pair{"text", &n.text}, std::pair{"smallIcon", &n.smallIcon},
                              std::pair{"largeIcon", &n.largeIcon}, std::pair{"data", &n.data}}) {
        if (!j.contains(key) || !j[key].is_string())
            return fail(fmt::format("entry {} has no text \"{}\"", n.id, key));
        *field = j[key].get<std::string>();
    }
    if (!j.contains("fireTime") || !j["fireTime"].is_string())
        return fail(fmt::format("entry {} has no text \"fireTime\"", n.id));
    auto time = Clock::Parse(j["fireTime"].get<std::string>(), true);
    if (!time)
        return fail(fmt::format("entry {}: fire time {}", n.id, time.error()));
    n.fireTime = *time;
    const Json* color = j.contains("color") ? &j["color"] : nullptr;
    if (!color || !color->is_array() || color->size() != 4)
        return fail(fmt::format("entry {} has no \"color\" of four numbers from 0 to 1", n.id));
    float parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& c = (*color)[i];
        if (!c.is_number() || !(c.get<double>() >= 0.0 && c.get<double>() <= 1.0))
            return fail(fmt::format("entry {} has no \"color\" of four numbers from 0 to 1", n.id));
        parts[i] = c.get<float>();
    }
    n.color = Color{parts[0], parts[1], parts[2], parts[3]};
    return Result<Notification>::Ok(std::move(n));
}

}  // namespace

// The reference lasts until the next SetCurrent, which destroys the service it replaces.
Notifications& Notifications::Current() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<LocalNotifications>();
    return *slot;
}

void Notifications::SetCurrent(std::unique_ptr<Notifications> service) {
    Slot() = std::move(service);
}

LocalNotifications::LocalNotifications() : LocalNotifications(Options{}) {}
LocalNotifications::LocalNotifications(Options options) : options_(std::move(options)) {}
// Defined here because the header only forward-declares DesktopNotifier, and unique_ptr needs the
// complete type to delete it.
LocalNotifications::~LocalNotifications() = default;

// Asks for the default store on every call, so no reference to one that has since been replaced is
// kept.
Preferences& LocalNotifications::Store() {
    return options_.store ? *options_.store : Preferences::Current();
}

std::string LocalNotifications::ToRecord(const std::vector<Notification>& list) {
    // An explicit array makes an empty list come out as [] instead of null, which ReadStored would
    // refuse.
    Json entries = Json::array();
    for (const Notification& n : list)
        entries.push_back(Json{{"id", n.id},
                               {"channel", n.channel},
                               {"fireTime", Clock::Format(n.fireTime)},
                               {"title", n.title},
                               {"text", n.text},
                               {"data", n.data},
                               {"smallIcon", n.smallIcon},
                               {"largeIcon", n.largeIcon},
                               {"color", {n.color.r, n.color.g, n.color.b, n.color.a}}});
    // Texts are written as they are (UTF-8), not as \u escapes.
    return Json{{"scheduled", entries}}.dump();
}

// All or nothing: one unreadable entry fails the whole list, so a caller never gets part of it.
Result<std::vector<Notification>> LocalNotifications::ReadStored(Preferences& store) {
    using R = Result<std::vector<Notification>>;
    Preferences::Read read = store.Lookup(STORE_KEY);
    if (read.status == Preferences::Status::Missing)
        return R::Ok({});
    if (read.status == Preferences::Status::Failed)
        return R::Fail("the preference store cannot be read");
    // The false turns exceptions off: malformed text gives a discarded value, which is tested
    // next.
    Json j = Json::parse(read.value, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scheduled") ||
        !j["scheduled"].is_array())
        return R::Fail(fmt::format("the stored \"{}\" is not a list of notifications", STORE_KEY));
    std::vector<Notification> out;
    for (const Json& entry : j["scheduled"]) {
        auto n = FromJson(entry);
        if (!n)
            return R::Fail(
                fmt::format("the stored \"{}\" cannot be read: {}", STORE_KEY, n.error()));
        out.push_back(*n);
    }
    std::stable_sort(out.begin(), out.end(), Earlier);
    return R::Ok(std::move(out));
}

void LocalNotifications::Load() {
    if (loaded_)
        return;
    // Set before reading, so a failed read is not tried again; the list then starts empty, with
    // ids from 1.
    loaded_ = true;
    auto stored = ReadStored(Store());
    if (!stored) {
        log::Error("notifications: {}; it is replaced by the next change", stored.error());
        return;
    }
    for (const Notification& n : *stored) {
        // The record does not say whether an entry was posted, so one whose time has passed counts
        // as newly due in this run.
        entries_.push_back({n, false, 0});
        // One past the largest id seen: stored ids 3 and 8 make the next one 9.
        nextId_ = std::max(nextId_, n.id + 1);
    }
}

// A failed write is only logged: entries_ stays as it is, and Schedule still returns its id.
void LocalNotifications::Save() {
    std::vector<Notification> list;
    for (const Entry& e : entries_)
        list.push_back(e.notification);
    if (!Store().Set(STORE_KEY, ToRecord(list)))
        log::Error(
            "notifications: the scheduled notifications could not be stored; they are kept "
            "until the program ends");
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    auto same = std::find_if(channels_.begin(), channels_.end(),
                             [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (same != channels_.end())
        *same = channel;
    else
        channels_.push_back(channel);
}

// Checks everything before touching the list, so a refused notification changes neither the list,
// the store nor the next id. The id in the argument is ignored.
int LocalNotifications::Schedule(const Notification& notification) {
    const bool known =
        std::any_of(channels_.begin(), channels_.end(),
                    [&](const NotificationChannel& c) { return c.id == notification.channel; });
    if (!known) {
        log::Error("notifications: channel \"{}\" is not registered; \"{}\" is not scheduled",
                   notification.channel, notification.title);
        return 0;
    }
    // Json::dump throws on text that is not UTF-8, so one such field would stop the whole list
    // from being saved.
    for (const std::string* field :
         {&notification.channel, &notification.title, &notification.text, &notification.smallIcon,
          &notification.largeIcon, &notification.data})
        if (!IsUtf8(*field)) {
            log::Error(
                "notifications: a notification on \"{}\" holds text that is not UTF-8; it "
                "is not scheduled",
                IsUtf8(notification.channel) ? notification.channel : "?");
            return 0;
        }
    Load();
    if (nextId_ > MAX_ID) {  // ids start again from 1, in fire-time order
        // entries_ is sorted, so the new ids keep its order: two entries with ids 7 and 999999999
        // become 1 and 2, and the new one gets 3. desktopId is left alone, so posted entries still
        // match the daemon's ids, but ids returned earlier no longer hold.
        nextId_ = 1;
        for (Entry& kept : entries_)
            kept.notification.id = nextId_++;
    }
    Entry e{notification, false, 0};
    e.notification.id = nextId_++;
    // Rounds down: 10.9 s becomes 10 s.
    e.notification.fireTime = std::chrono::floor<std::chrono::seconds>(notification.fireTime);
    entries_.push_back(e);
    // The new id is the highest, so the entry lands behind others with the same fire time.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return Earlier(a.notification, b.notification);
    });
    Save();
    log::Debug("notifications: \"{}\" on {} at {}", e.notification.data, e.notification.channel,
               Clock::Format(e.notification.fireTime));
    return e.notification.id;
}

// Loads first, so that entries from an earlier run are found and removed from the store too.
void LocalNotifications::CancelAll() {
    Load();
    // The daemon's ids are held in the entries, so closing has to come before the clear.
    if (desktop_)
        for (const Entry& e : entries_)
            if (e.desktopId != 0)
                desktop_->Close(e.desktopId);
    const bool had = !entries_.empty();
    entries_.clear();
    // Writing an empty list once is enough; a store that never held one stays untouched.
    if (had || Store().Has(STORE_KEY))
        Save();
}

std::vector<Notification> LocalNotifications::Scheduled() {
    Load();
    std::vector<Notification> out;
    for (const Entry& e : entries_)
        out.push_back(e.notification);
    return out;
}

// Needs no Load: a daemon id is only ever set on entries already in memory.
std::vector<int> LocalNotifications::posted() const {
    std::vector<int> out;
    for (const Entry& e : entries_)
        if (e.desktopId != 0)
            out.push_back(e.notification.id);
    return out;
}

std::optional<std::string> LocalNotifications::TakeOpenedFrom() {
    return std::exchange(openedFrom_, std::nullopt);
}

void LocalNotifications::SetOpenedFrom(std::string data) {
    openedFrom_ = std::move(data);
}

void LocalNotifications::SetOpenHandler(OpenHandler handler) {
    onOpen_ = std::move(handler);
}

void LocalNotifications::PostDue() {
    Clock& clock = options_.clock ? *options_.clock : Clock::Current();
    // One reading of the clock serves the whole pass, so entries with the same fire time fall due
    // together.
    const LocalTime now = clock.Now();
    for (Entry& e : entries_) {
        if (e.due || e.notification.fireTime > now)
            continue;
        // Set before posting: an entry gets one attempt, and a failed one is not repeated every
        // frame.
        e.due = true;
        if (!options_.desktop)
            continue;
        if (!desktopTried_) {
            // One attempt per service object, made when something first falls due and not repeated
            // after a failure.
            desktopTried_ = true;
            std::string why;
            desktop_ = DesktopNotifier::Connect(options_.busAddress, why);
            if (!desktop_)
                log::Info("notifications: {}; notifications that fall due stay in the list", why);
        }
        // Without an id desktopId stays 0, which keeps the entry out of posted() and out of the
        // closing in CancelAll.
        if (desktop_)
            if (auto id = desktop_->Post(e.notification, AppIdentity::Current().displayName))
                e.desktopId = *id;
    }
}

void LocalNotifications::Poll() {
    if (!entries_.empty())
        PostDue();
    if (!desktop_)
        return;
    // With several activations in one call the handler runs for each, while openedFrom_ holds the
    // latest data. Opened entries stay in the list.
    for (std::uint32_t id : desktop_->TakeActivated()) {
        auto hit = std::find_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.desktopId == id; });
        if (hit == entries_.end())
            continue;  // another app's, or one already cancelled
        log::Info("notifications: opened from \"{}\"", hit->notification.title);
        // Set before the handler runs, so that the handler can already call TakeOpenedFrom.
        openedFrom_ = hit->notification.data;
        if (onOpen_)
            onOpen_(hit->notification.data);
    }
}

}  // namespace engine
