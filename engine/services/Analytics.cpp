#include "engine/services/Analytics.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

struct LocalAnalytics::Core {
    Options options;
    ServiceEventFile file;
    std::vector<ServiceRecord> records;
    bool initialised = false;
    HideGameCallback onHideGame;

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
        file.Append(r);
        records.push_back(std::move(r));
    }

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

// The per-frame pump of the local service's answers, living in the scene that was current when
// the start was asked for.
class LocalAnalyticsAnswers final : public SceneModule, public FrameSystem {
  public:
    explicit LocalAnalyticsAnswers(Scene& scene) : scene_(scene) { scene_.AddSystem(this); }
    ~LocalAnalyticsAnswers() override { scene_.RemoveSystem(this); }
    LocalAnalyticsAnswers(const LocalAnalyticsAnswers&) = delete;
    LocalAnalyticsAnswers& operator=(const LocalAnalyticsAnswers&) = delete;

    void Post(std::uint64_t dueFrame, std::weak_ptr<LocalAnalytics::Core> core,
              Analytics::InitCallback done) {
        pending_.push_back({dueFrame, std::move(core), std::move(done)});
    }

    void BeginFrame(Scene& scene) override {
        // Take the due answers out first: a callback may start the service again.
        std::vector<Pending> due;
        auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.dueFrame > scene.time.frameCount;
        });
        std::move(split, pending_.end(), std::back_inserter(due));
        pending_.erase(split, pending_.end());
        for (auto& p : due)
            if (auto core = p.core.lock())
                core->Answer(p.done);
    }

  private:
    struct Pending {
        std::uint64_t dueFrame = 0;
        std::weak_ptr<LocalAnalytics::Core> core;
        Analytics::InitCallback done;
    };

    Scene& scene_;
    std::vector<Pending> pending_;
};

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

void Analytics::SetCurrent(std::unique_ptr<Analytics> service) {
    Slot() = std::move(service);
}

LocalAnalytics::LocalAnalytics() : LocalAnalytics(Options{}) {}

LocalAnalytics::LocalAnalytics(Options options)
    : core_(std::make_shared<Core>(std::move(options))) {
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
    scene->Module<LocalAnalyticsAnswers>().Post(
        scene->time.frameCount + static_cast<std::uint64_t>(core_->options.answerFrames), core_,
        std::move(onInitialised));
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

const std::vector<ServiceRecord>& LocalAnalytics::records() const {
    return core_->records;
}

std::vector<ServiceRecord> LocalAnalytics::events() const {
    std::vector<ServiceRecord> out;
    for (const auto& r : core_->records)
        if (r.kind == "event")
            out.push_back(r);
    return out;
}

int LocalAnalytics::activations() const {
    return static_cast<int>(std::count_if(
        core_->records.begin(), core_->records.end(),
        [](const ServiceRecord& r) { return r.kind == "call" && r.name == "activateApp"; }));
}

std::filesystem::path LocalAnalytics::file() const {
    return core_->file.path();
}

void LocalAnalytics::HideGame(bool isGameShown) {
    if (core_->onHideGame)
        core_->onHideGame(isGameShown);
}

}  // namespace engine
