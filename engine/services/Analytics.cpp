/*
 * Keeps a process-wide analytics service and a local implementation of it that sends each accepted
 * call to an event file and an in-memory tail. Init must come first and needs a running scene: it
 * posts an answer to a later frame, and that answer sets the initialised flag when the options let
 * it succeed. Until then activations and app events are dropped with a warning, not queued. The
 * state sits in a shared Core, so that posted work can tell whether the service still exists.
 */
#include "engine/services/Analytics.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/ServiceWork.h"

namespace engine {

struct LocalAnalytics::Core {
    Options options;
    ServiceEventFile file;
    ServiceRecordTail records;
    bool initialised = false;
    HideGameCallback onHideGame;

    // `file` reads the member `options`, not the moved-from `o`; this relies on `options` being
    // declared before `file`.
    explicit Core(Options o) : options(std::move(o)), file(options.folder) {}

    void Record(std::string kind, std::string name, std::optional<float> value = std::nullopt,
                Parameters parameters = {}) {
        ServiceRecord r;
        r.source = SOURCE;
        r.kind = std::move(kind);
        r.name = std::move(name);
        r.value = value;
        r.parameters = std::move(parameters);
        r.Stamp();
        // The file takes the record first, because the next line moves it away.
        file.Append(r);
        records.Add(std::move(r));
    }

    // The callback runs on failure too, so a caller has to ask IsInitialized() for the outcome.
    void Answer(const InitCallback& onInitialised) {
        if (options.initSucceeds)
            initialised = true;
        Record("answer", "initialised", std::nullopt,
               {{"success", options.initSucceeds ? "true" : "false"}});
        if (onInitialised)
            onInitialised();
    }
};

namespace {

std::unique_ptr<Analytics>& Slot() {
    static std::unique_ptr<Analytics> current;
    return current;
}

}  // namespace

Analytics& Analytics::Current() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<LocalAnalytics>();
    return *slot;
}

// Destroys the previous service, so references obtained from Current() end here; a null one makes
// the next Current() build a local service.
void Analytics::SetCurrent(std::unique_ptr<Analytics> service) {
    Slot() = std::move(service);
}

LocalAnalytics::LocalAnalytics() : LocalAnalytics(Options{}) {}

LocalAnalytics::LocalAnalytics(Options options)
    : core_(std::make_shared<Core>(std::move(options))) {
    // At least one frame, so an answer is never due in the frame of its call: with 0 configured,
    // Init on frame 40 is answered for frame 41.
    core_->options.answerFrames = std::max(1, core_->options.answerFrames);
}

LocalAnalytics::~LocalAnalytics() = default;

void LocalAnalytics::Init(InitCallback onInitialised, HideGameCallback onHideGame) {
    Scene* scene = Scene::Current();
    if (!scene) {
        log::Error("analytics: Init needs a running scene to answer in; it is not answered");
        return;
    }
    core_->onHideGame = std::move(onHideGame);
    core_->Record("call", "init");
    // The weak pointer lets the work do nothing once the service is gone; while answering, the
    // lock keeps Core alive even if the callback replaces the service.
    ServiceWork<LocalAnalytics>::Of(*scene).Post(
        scene->time.frameCount + static_cast<std::uint64_t>(core_->options.answerFrames), 0.0,
        [weak = std::weak_ptr<Core>(core_), done = std::move(onInitialised)] {
            if (auto core = weak.lock())
                core->Answer(done);
        });
}

bool LocalAnalytics::IsInitialized() const {
    return core_->initialised;
}

void LocalAnalytics::ActivateApp() {
    if (!core_->initialised) {
        log::Warn("analytics: app activation before the service is initialised; not recorded");
        return;
    }
    core_->Record("call", "activateApp");
}

void LocalAnalytics::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const Parameters& parameters) {
    if (!core_->initialised) {
        log::Warn("analytics: app event \"{}\" before the service is initialised; not recorded",
                  name);
        return;
    }
    core_->Record("event", name, valueToSum, parameters);
}

const std::deque<ServiceRecord>& LocalAnalytics::records() const {
    return core_->records.records();
}

// Copies, in order, only the events still held in the tail.
std::vector<ServiceRecord> LocalAnalytics::events() const {
    std::vector<ServiceRecord> out;
    for (const auto& r : core_->records.records())
        if (r.kind == "event")
            out.push_back(r);
    return out;
}

int LocalAnalytics::activations() const {
    return core_->records.Count("activateApp", "call");
}

std::filesystem::path LocalAnalytics::file() const {
    return core_->file.path();
}

// Does nothing until an Init made with a running scene has stored a callback.
void LocalAnalytics::HideGame(bool isGameShown) {
    if (core_->onHideGame)
        core_->onHideGame(isGameShown);
}

}  // namespace engine
