// The scheduled notifications: the input is the stored "Notifications" record. Reading it must
// never crash; an accepted list, written back, reads as the same list; and a service that starts
// over a damaged record reports it and schedules anew.
#include "engine/services/Clock.h"
#include "engine/services/Notifications.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::MemoryPreferences store;
    store.values[engine::LocalNotifications::STORE_KEY] = std::string(fuzz::Text(data, size));

    auto read = engine::LocalNotifications::ReadStored(store);
    if (read) {
        fuzz::MemoryPreferences again;
        again.values[engine::LocalNotifications::STORE_KEY] =
            engine::LocalNotifications::ToRecord(*read);
        auto reread = engine::LocalNotifications::ReadStored(again);
        fuzz::Require(reread && *reread == *read, "stored list round trip");
    } else {
        fuzz::Require(!read.error().empty(), "a refusal says why");
    }

    // The service over the same store: it lists what reads, schedules after it, and cancels.
    engine::FixedClock clock(engine::Clock::Earliest());
    engine::LocalNotifications::Options options;
    options.store = &store;
    options.clock = &clock;
    options.desktop = false;
    engine::LocalNotifications service(options);
    service.RegisterChannel({"Channel_0", "push_01", 4, "Generic notifications"});
    const std::size_t before = service.Scheduled().size();
    fuzz::Require(before == (read ? read->size() : 0), "the service lists what reads");
    engine::Notification n;
    n.channel = "Channel_0";
    n.fireTime = clock.Now();
    const int id = service.Schedule(n);
    fuzz::Require(id > 0 || before > 0, "a new notification is scheduled");
    service.Poll();
    service.CancelAll();
    fuzz::Require(service.Scheduled().empty(), "cancelled");
    auto after = engine::LocalNotifications::ReadStored(store);
    fuzz::Require(after && after->empty(), "the cancel is stored");
    return 0;
}
