/*
 * Simulates an ad service inside the running scene: calls are recorded at once, and their answers
 * arrive in later frames as recorded events followed by listener calls. A load moves the slot of
 * its format and ad unit from empty through loading to ready, a show empties the slot and occupies
 * the single showing place, and End frees that place again. Delayed steps go through Core::After,
 * which needs a current scene and holds the core weakly, so they lapse when the service is
 * destroyed. Each load that starts has its own ad number, by which a late step can tell whether
 * its ad is still the one concerned.
 */
#include "engine/services/AdMediation.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <utility>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/services/Network.h"
#include "engine/services/Screen.h"
#include "engine/services/ServiceWork.h"

namespace engine {

namespace {

// Also the first half of the failure event names built in Failed, so changing a word here changes
// recorded names.
const char* FormatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

// These spellings go into the records of load calls. ParseScript reads hyphenated ones instead,
// such as closed-early for closedEarly.
const char* OutcomeName(LocalAdMediation::Outcome outcome) {
    switch (outcome) {
        case LocalAdMediation::Outcome::Shown:
            return "shown";
        case LocalAdMediation::Outcome::ClosedEarly:
            return "closedEarly";
        case LocalAdMediation::Outcome::FailsToLoad:
            return "failsToLoad";
        case LocalAdMediation::Outcome::FailsToDisplay:
            return "failsToDisplay";
    }
    return "";
}

}  // namespace

// ---- The state of the local service, shared with the work it has pending in a scene.

struct LocalAdMediation::Core : std::enable_shared_from_this<LocalAdMediation::Core> {
    // Load moves Empty to Loading, FinishLoad moves Loading to Ready or back to Empty, and Show
    // moves Ready to Empty.
    enum class SlotState { Empty, Loading, Ready };
    struct Slot {
        SlotState state = SlotState::Empty;
        int ad = 0;
        // Chosen when the load starts and kept until Show, because two of the outcomes take effect
        // only once the ad is shown.
        Outcome outcome = Outcome::Shown;
    };
    // The ad that holds the screen. Close sets length to 0, which marks an ad that has left the
    // screen but whose hidden event is still to come.
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        int ad = 0;
        double start = 0.0;
        double length = 0.0;
    };

    // The service that owns this core; its events table is read at the moment of each answer, so
    // listeners set after a call still hear its answer.
    AdMediation& owner;
    Options options;
    ServiceEventFile file;
    ServiceRecordTail records;
    Random random;
    bool keySet = false;
    bool initializing = false;
    bool initialized = false;
    std::map<std::string, Banner> banners;
    std::map<std::pair<AdFormat, std::string>, Slot> slots;
    // Queued by format, not by ad unit: two rewarded units take their outcomes from the same
    // queue, in the order of their loads.
    std::map<AdFormat, std::deque<Outcome>> script;
    // One place for both formats, so a rewarded ad cannot start while an interstitial is showing.
    std::optional<Showing> showing;
    // Counts up before use, so real ads start at 1 and 0 in a record means the slot has had no ad.
    int lastAd = 0;

    // opts is moved into options, so file and random must read the member. That works because
    // options is declared before them.
    Core(AdMediation& o, Options opts)
        : owner(o), options(std::move(opts)), file(options.folder), random(options.seed) {}

    // The record is logged and written to the file before it is moved into the tail, as the move
    // leaves r without its contents. Events are recorded before their listener runs, so calls made
    // by the listener follow them in the file.
    void Record(std::string kind, std::string name, ServiceRecord::Parameters parameters = {}) {
        ServiceRecord r;
        r.source = SOURCE;
        r.kind = std::move(kind);
        r.name = std::move(name);
        r.parameters = std::move(parameters);
        r.Stamp();
        log::Debug("ads: {}", r.ToJsonLine());
        file.Append(r);
        records.Add(std::move(r));
    }
    void Call(std::string name, ServiceRecord::Parameters parameters = {}) {
        Record("call", std::move(name), std::move(parameters));
    }
    void Event(std::string name, ServiceRecord::Parameters parameters = {}) {
        Record("event", std::move(name), std::move(parameters));
    }

    // Real time, so pausing or slowing the game's own clock does not stretch a load or an ad.
    // Without a scene the clock reads 0.
    static double Now() {
        const Scene* scene = Scene::Current();
        return scene ? scene->time.realtimeSinceStartup : 0.0;
    }

    // Runs `work` `seconds` of real time from now, and never in this frame.
    bool After(double seconds, std::function<void(Core&)> work);

    void FinishLoad(AdFormat format, const std::string& unit, int ad) {
        // The answer counts only if the slot is still waiting for this very load.
        Slot& slot = slots[{format, unit}];
        if (slot.state != SlotState::Loading || slot.ad != ad)
            return;
        int error = 0;
        // The connection is checked first, and it fails even an ad scripted to be shown.
        // Unscripted loads draw a number: with fillRate 0.8, a draw of 0.79 fills and 0.8 does
        // not. No number is drawn when offline or scripted, so those loads leave the random
        // sequence where it was.
        if (!Network::IsReachable())
            error = ERROR_NO_CONNECTION;
        else if (options.scripted ? slot.outcome == Outcome::FailsToLoad
                                  : random.NextDouble() >= options.fillRate)
            error = ERROR_NO_FILL;
        if (error != 0) {
            // The slot is freed before the listener runs, so the listener may start the next load
            // straight away.
            slot.state = SlotState::Empty;
            Failed(format, true, unit, ad, error);
            return;
        }
        slot.state = SlotState::Ready;
        Loaded(format, unit, ad);
    }

    void Loaded(AdFormat format, const std::string& unit, int ad) {
        const std::string adText = std::to_string(ad);
        if (format == AdFormat::Interstitial) {
            Event("interstitialLoaded", {{"adUnitId", unit}, {"ad", adText}});
            if (owner.events.interstitialLoaded)
                owner.events.interstitialLoaded(unit);
        } else {
            Event("rewardedLoaded", {{"adUnitId", unit}, {"ad", adText}});
            if (owner.events.rewardedLoaded)
                owner.events.rewardedLoaded(unit);
        }
    }

    // Serves both kinds of failure: `load` selects the name and the listener. A rewarded ad that
    // fails to show is recorded as rewardedDisplayFailed. It leaves the slots alone; callers have
    // already settled them.
    void Failed(AdFormat format, bool load, const std::string& unit, int ad, int error) {
        std::string name =
            std::string(FormatName(format)) + (load ? "LoadFailed" : "DisplayFailed");
        Event(
            name,
            {{"adUnitId", unit}, {"ad", std::to_string(ad)}, {"errorCode", std::to_string(error)}});
        const ErrorEvent& listener =
            format == AdFormat::Interstitial
                ? (load ? owner.events.interstitialLoadFailed
                        : owner.events.interstitialDisplayFailed)
                : (load ? owner.events.rewardedLoadFailed : owner.events.rewardedDisplayFailed);
        if (listener)
            listener(unit, error);
    }

    // What happens depends on the slot: a loading or ready one starts no new load and uses up no
    // scripted outcome. An empty one gets a new ad number, then either fails in a later frame or
    // starts loading.
    void Load(AdFormat format, const std::string& unit) {
        Slot& slot = slots[{format, unit}];
        const std::string call =
            format == AdFormat::Interstitial ? "loadInterstitial" : "loadRewarded";
        if (slot.state == SlotState::Loading) {
            // The load under way answers this one too.
            Call(call,
                 {{"adUnitId", unit}, {"ad", std::to_string(slot.ad)}, {"ignored", "loading"}});
            return;
        }
        if (slot.state == SlotState::Ready) {
            // Already loaded: said again, as a load that completed at once.
            const int ad = slot.ad;
            Call(call, {{"adUnitId", unit}, {"ad", std::to_string(ad)}, {"ignored", "ready"}});
            // The ad may be shown before this answer comes, so the slot is checked again for the
            // same ad; if it is gone, nothing is said.
            After(0.0, [format, unit, ad](Core& core) {
                Slot& s = core.slots[{format, unit}];
                if (s.state == SlotState::Ready && s.ad == ad)
                    core.Loaded(format, unit, ad);
            });
            return;
        }
        const int ad = ++lastAd;
        ServiceRecord::Parameters parameters{{"adUnitId", unit}, {"ad", std::to_string(ad)}};
        // The slot stays empty here, so a load asked for after initialisation starts normally. No
        // scripted outcome is taken either.
        if (!initialized) {
            Call(call, parameters);
            After(0.0, [format, unit, ad](Core& core) {
                core.Failed(format, true, unit, ad, ERROR_NOT_INITIALIZED);
            });
            return;
        }
        // Unscripted ads keep Shown, so chance decides only whether they load; once ready they
        // display and run to their end unless closed.
        Outcome outcome = Outcome::Shown;
        if (options.scripted) {
            auto& queue = script[format];
            if (queue.empty()) {
                log::Warn("ads: no scripted outcome left for {} ad {}; its load fails",
                          FormatName(format), ad);
                Call(call, parameters);
                After(0.0, [format, unit, ad](Core& core) {
                    core.Failed(format, true, unit, ad, ERROR_SCRIPT_EMPTY);
                });
                return;
            }
            // The outcome is used up when the load starts, even if the ad is never shown.
            outcome = queue.front();
            queue.pop_front();
            parameters["outcome"] = OutcomeName(outcome);
        }
        Call(call, parameters);
        slot = Slot{SlotState::Loading, ad, outcome};
        // Without a scene to answer in, the load never started: the slot stays free for the
        // next one.
        if (!After(options.loadSeconds,
                   [format, unit, ad](Core& core) { core.FinishLoad(format, unit, ad); }))
            slot = Slot{};
    }

    // showBanner and hideBanner: a banner never created is left alone.
    void SetBannerVisible(const char* call, const std::string& unit, bool visible) {
        auto it = banners.find(unit);
        if (it == banners.end()) {
            Call(call, {{"adUnitId", unit}, {"ignored", "no such banner"}});
            return;
        }
        Call(call, {{"adUnitId", unit}});
        it->second.visible = visible;
    }

    // Looks the slot up with find, so asking about an unknown unit does not create one. The
    // question is recorded with its answer.
    bool IsReady(AdFormat format, const std::string& unit) {
        auto it = slots.find({format, unit});
        const bool ready = it != slots.end() && it->second.state == SlotState::Ready;
        Call(format == AdFormat::Interstitial ? "isInterstitialReady" : "isRewardedReady",
             {{"adUnitId", unit}, {"ready", ready ? "true" : "false"}});
        return ready;
    }

    // Refusals are answered through the display-failed event, not by a return value, and leave a
    // ready ad in its slot for a later try.
    void Show(AdFormat format, const std::string& unit) {
        Slot& slot = slots[{format, unit}];
        const std::string call =
            format == AdFormat::Interstitial ? "showInterstitial" : "showRewarded";
        const int ad = slot.ad;
        if (slot.state != SlotState::Ready || showing) {
            // An ad that is not ready takes precedence: if another ad is showing as well, the
            // error is still ERROR_NOT_READY.
            const int error =
                slot.state != SlotState::Ready ? ERROR_NOT_READY : ERROR_DISPLAY_FAILED;
            Call(call, {{"adUnitId", unit},
                        {"refused",
                         slot.state != SlotState::Ready ? "not ready" : "another ad is showing"}});
            After(0.0, [format, unit, ad, error](Core& core) {
                core.Failed(format, false, unit, ad, error);
            });
            return;
        }
        // Copied out first, since resetting the slot puts its outcome back to Shown.
        const Outcome outcome = slot.outcome;
        slot = Slot{};  // the ad is used up, whatever happens next
        Call(call, {{"adUnitId", unit}, {"ad", std::to_string(ad)}});
        if (outcome == Outcome::FailsToDisplay) {
            After(0.0, [format, unit, ad](Core& core) {
                core.Failed(format, false, unit, ad, ERROR_DISPLAY_FAILED);
            });
            return;
        }
        // Occupied at once, before the displayed event, so a second Show in the same frame is
        // refused. The ad's time also counts from here.
        showing = Showing{format, unit, ad, Now(), options.showSeconds};
        // Interstitials only get a record of being displayed; rewarded ads have a listener for it
        // too.
        After(0.0, [ad](Core& core) {
            if (!core.showing || core.showing->ad != ad)
                return;
            const std::string u = core.showing->adUnitId;
            if (core.showing->format == AdFormat::Interstitial) {
                core.Event("interstitialDisplayed", {{"adUnitId", u}, {"ad", std::to_string(ad)}});
            } else {
                core.Event("rewardedDisplayed", {{"adUnitId", u}, {"ad", std::to_string(ad)}});
                if (core.owner.events.rewardedDisplayed)
                    core.owner.events.rewardedDisplayed(u);
            }
        });
        // Half the length caps the early close so that it comes before the natural end. With
        // showSeconds 30 and closeEarlySeconds 5 the ad closes after 5 s; with showSeconds 4 it
        // closes after 2 s.
        if (outcome == Outcome::ClosedEarly)
            After(std::min(options.closeEarlySeconds, options.showSeconds * 0.5), [ad](Core& core) {
                if (core.showing && core.showing->ad == ad)
                    core.Close("scripted");
            });
        // Posted even for ads that close early. By then the place is empty or holds another ad
        // number, so the step does nothing.
        After(options.showSeconds, [ad](Core& core) {
            if (core.showing && core.showing->ad == ad)
                core.End(true);
        });
    }

    // The showing ad ends: at its end (`watched`) or closed early.
    void End(bool watched) {
        // There must be a showing ad. It is copied and the place cleared before any listener runs,
        // so a listener for the hidden event can show the next ad immediately.
        Showing s = *showing;
        showing.reset();
        const std::string adText = std::to_string(s.ad);
        if (s.format == AdFormat::Interstitial) {
            Event("interstitialHidden", {{"adUnitId", s.adUnitId},
                                         {"ad", adText},
                                         {"watched", watched ? "true" : "false"}});
            if (owner.events.interstitialHidden)
                owner.events.interstitialHidden(s.adUnitId);
            return;
        }
        // The reward comes before the hidden event, so a game that resumes on hidden already has
        // it. A rewarded ad closed early sends hidden alone.
        if (watched) {
            Event("rewardReceived", {{"adUnitId", s.adUnitId},
                                     {"ad", adText},
                                     {"label", options.rewardLabel},
                                     {"amount", std::to_string(options.rewardAmount)}});
            if (owner.events.rewardReceived)
                owner.events.rewardReceived(s.adUnitId, options.rewardLabel, options.rewardAmount);
        }
        Event("rewardedHidden",
              {{"adUnitId", s.adUnitId}, {"ad", adText}, {"watched", watched ? "true" : "false"}});
        if (owner.events.rewardedHidden)
            owner.events.rewardedHidden(s.adUnitId);
    }

    void Close(const char* by) {
        // Needs a showing ad. The place stays occupied until End runs in a later frame, so a Show
        // in between is refused although showing() already reports nothing.
        const int ad = showing->ad;
        Call("closeAd", {{"adUnitId", showing->adUnitId}, {"ad", std::to_string(ad)}, {"by", by}});
        // The ad leaves the screen now; its hidden event comes on the next frame.
        showing->length = 0.0;
        After(0.0, [ad](Core& core) {
            if (core.showing && core.showing->ad == ad)
                core.End(false);
        });
    }
};

namespace {

// Held in a function so that it is created on first use, whatever order the program's globals
// start in.
std::unique_ptr<AdMediation>& Slot() {
    static std::unique_ptr<AdMediation> current;
    return current;
}

}  // namespace

// Returns false when nothing was posted, so a caller that has marked something as under way can
// take the mark back.
bool LocalAdMediation::Core::After(double seconds, std::function<void(Core&)> work) {
    Scene* scene = Scene::Current();
    if (!scene) {
        log::Error("ads: the local ad service needs a running scene to answer in; not answered");
        return false;
    }
    // Called in frame 120 at 3.0 s with 0.5 s, this posts for frame 121 and 3.5 s. With 0 s the
    // time is already reached, and the frame number alone holds the answer back.
    ServiceWork<LocalAdMediation>::Of(*scene).Post(
        scene->time.frameCount + 1, scene->time.realtimeSinceStartup + std::max(0.0, seconds),
        [self = weak_from_this(), work = std::move(work)] {
            if (auto core = self.lock())
                work(*core);
        });
    return true;
}

// ---- Options

std::string LocalAdMediation::Options::Check() const {
    // NaN fails both comparisons, so without the isfinite test it would pass as in range. Both
    // ends of each range are allowed, and the first problem found is the one returned.
    auto bad = [](double v, double lo, double hi) { return !std::isfinite(v) || v < lo || v > hi; };
    if (bad(initSeconds, 0.0, 600.0))
        return "initSeconds must be a number of seconds from 0 to 600";
    if (bad(loadSeconds, 0.0, 600.0))
        return "loadSeconds must be a number of seconds from 0 to 600";
    if (bad(fillRate, 0.0, 1.0))
        return "fillRate must be a share from 0 to 1";
    if (bad(showSeconds, 0.1, 600.0))
        return "showSeconds must be a number of seconds from 0.1 to 600";
    if (bad(closeEarlySeconds, 0.0, 600.0))
        return "closeEarlySeconds must be a number of seconds from 0 to 600";
    return {};
}

Result<LocalAdMediation::Options> LocalAdMediation::Options::Load(
    const std::filesystem::path& path) {
    std::string text;
    std::string why;
    if (!ReadWholeFile(path, text, why))
        return Result<Options>::Fail(fmt::format("{} cannot be read: {}", path.string(), why));
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next test catches.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return Result<Options>::Fail(fmt::format("{} is not a JSON object", path.string()));
    Options o;
    // Maps each accepted key to the field it fills. Keys left out of the file keep their defaults;
    // the seed, script mode, folder and reward cannot be set here.
    const std::map<std::string, double*> fields = {{"initSeconds", &o.initSeconds},
                                                   {"loadSeconds", &o.loadSeconds},
                                                   {"fillRate", &o.fillRate},
                                                   {"showSeconds", &o.showSeconds},
                                                   {"closeEarlySeconds", &o.closeEarlySeconds}};
    // An unknown key fails the whole file, so a misspelt setting is reported and not silently
    // ignored.
    for (auto& [key, value] : json.items()) {
        auto it = fields.find(key);
        if (it == fields.end())
            return Result<Options>::Fail(fmt::format("{}: unknown key \"{}\"", path.string(), key));
        if (!value.is_number())
            return Result<Options>::Fail(
                fmt::format("{}: \"{}\" must be a number", path.string(), key));
        *it->second = value.get<double>();
    }
    if (std::string problem = o.Check(); !problem.empty())
        return Result<Options>::Fail(fmt::format("{}: {}", path.string(), problem));
    return Result<Options>::Ok(o);
}

// ---- The service

AdMediation& AdMediation::Current() {
    // Built on first use, and again after SetCurrent has been given null. The settings file is
    // read only then, so later edits to it do not reach a running service.
    auto& slot = Slot();
    if (!slot) {
        LocalAdMediation::Options options;
        const std::filesystem::path file = Paths::AssetsDir() / LocalAdMediation::SETTINGS_FILE;
        if (std::filesystem::exists(file)) {
            auto loaded = LocalAdMediation::Options::Load(file);
            if (loaded)
                options = *loaded;
            else
                log::Error("ads: {}; the local ad service keeps its defaults", loaded.error());
        }
        slot = std::make_unique<LocalAdMediation>(options);
    }
    return *slot;
}

void AdMediation::SetCurrent(std::unique_ptr<AdMediation> service) {
    // The previous service is destroyed here, and its pending answers lapse with it. References
    // obtained from Current before this call are no longer valid.
    Slot() = std::move(service);
}

LocalAdMediation::LocalAdMediation() : LocalAdMediation(Options{}) {}

LocalAdMediation::LocalAdMediation(Options options)
    : core_(std::make_shared<Core>(*this, std::move(options))) {
    // One bad value resets all the timings and the reward, not just itself. Script mode, seed and
    // folder are carried over because the caller's choice of them still holds, and the record file
    // and random generator were already built from the last two.
    if (std::string problem = core_->options.Check(); !problem.empty()) {
        log::Error("ads: {}; the local ad service uses its defaults", problem);
        Options defaults;
        defaults.scripted = core_->options.scripted;
        defaults.seed = core_->options.seed;
        defaults.folder = core_->options.folder;
        core_->options = defaults;
    }
}

LocalAdMediation::~LocalAdMediation() = default;

void LocalAdMediation::SetSdkKey(const std::string& key) {
    // Only whether there is a key is kept, and its length is recorded; the text of the key goes
    // into neither the state nor the records.
    core_->keySet = !key.empty();
    core_->Call("setSdkKey", {{"keyLength", std::to_string(key.size())}});
}

void LocalAdMediation::InitializeSdk() {
    // Each call is recorded, but a start already under way answers for repeated ones with its
    // single event. After it has finished, each further call gets an event of its own.
    Core& core = *core_;
    core.Call("initialize", {{"keySet", core.keySet ? "true" : "false"}});
    if (core.initializing)
        return;
    if (core.initialized) {
        // Started already: said again to whoever asks now.
        core.After(0.0, [](Core& c) {
            c.Event("initialized", {{"again", "true"}});
            if (c.owner.events.initialized)
                c.owner.events.initialized();
        });
        return;
    }
    if (!core.keySet) {
        log::Error("ads: the SDK is started without a key; it stays uninitialised");
        return;
    }
    // Without a scene to answer in, starting is not under way and may be asked again.
    core.initializing = core.After(core.options.initSeconds, [](Core& c) {
        // The flags change before the listener runs, so the listener can load ads at once without
        // getting ERROR_NOT_INITIALIZED.
        c.initializing = false;
        c.initialized = true;
        c.Event("initialized");
        if (c.owner.events.initialized)
            c.owner.events.initialized();
    });
}

bool LocalAdMediation::IsInitialized() const {
    return core_->initialized;
}

void LocalAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    core_->Call(
        "createBanner",
        {{"adUnitId", adUnitId},
         {"position", position == BannerPosition::BottomCenter ? "bottomCenter" : "topCenter"}});
    // Creating a banner again for the same unit updates its position but keeps its visibility and
    // background colour.
    Banner& banner = core_->banners[adUnitId];
    banner.adUnitId = adUnitId;
    banner.position = position;
}

void LocalAdMediation::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    core_->Call(
        "setBannerBackgroundColor",
        {{"adUnitId", adUnitId},
         {"color", fmt::format("{:g},{:g},{:g},{:g}", color.r, color.g, color.b, color.a)}});
    // A colour set before the banner is created is recorded but not kept.
    if (auto it = core_->banners.find(adUnitId); it != core_->banners.end())
        it->second.background = color;
}

void LocalAdMediation::ShowBanner(const std::string& adUnitId) {
    core_->SetBannerVisible("showBanner", adUnitId, true);
}

void LocalAdMediation::HideBanner(const std::string& adUnitId) {
    core_->SetBannerVisible("hideBanner", adUnitId, false);
}

void LocalAdMediation::LoadInterstitial(const std::string& adUnitId) {
    core_->Load(AdFormat::Interstitial, adUnitId);
}

bool LocalAdMediation::IsInterstitialReady(const std::string& adUnitId) {
    return core_->IsReady(AdFormat::Interstitial, adUnitId);
}

void LocalAdMediation::ShowInterstitial(const std::string& adUnitId) {
    core_->Show(AdFormat::Interstitial, adUnitId);
}

void LocalAdMediation::LoadRewardedAd(const std::string& adUnitId) {
    core_->Load(AdFormat::Rewarded, adUnitId);
}

bool LocalAdMediation::IsRewardedAdReady(const std::string& adUnitId) {
    return core_->IsReady(AdFormat::Rewarded, adUnitId);
}

void LocalAdMediation::ShowRewardedAd(const std::string& adUnitId) {
    core_->Show(AdFormat::Rewarded, adUnitId);
}

bool LocalAdMediation::IsTablet() const {
    return Screen::Current().isTablet();
}

void LocalAdMediation::Script(AdFormat format, const std::vector<Outcome>& outcomes) {
    // Outcomes are added behind those still waiting, so a script can be given in several parts.
    // Load takes them only when options.scripted is set.
    auto& queue = core_->script[format];
    queue.insert(queue.end(), outcomes.begin(), outcomes.end());
}

Result<LocalAdMediation::ScriptLine> LocalAdMediation::ParseScript(const std::string& text) {
    using R = Result<ScriptLine>;
    // Splits at the first equals sign: in "rewarded=shown,closed-early" that is position 8,
    // leaving the format before it and the list after it. Names must match exactly, with no spaces
    // around them.
    const auto eq = text.find('=');
    if (eq == std::string::npos)
        return R::Fail("expected FORMAT=OUTCOME,... (rewarded=shown,closed-early)");
    ScriptLine line;
    const std::string format = text.substr(0, eq);
    if (format == "interstitial")
        line.format = AdFormat::Interstitial;
    else if (format == "rewarded")
        line.format = AdFormat::Rewarded;
    else
        return R::Fail("'" + format + "' is not an ad format (interstitial, rewarded)");
    const std::map<std::string, Outcome> names = {{"shown", Outcome::Shown},
                                                  {"closed-early", Outcome::ClosedEarly},
                                                  {"fails-to-load", Outcome::FailsToLoad},
                                                  {"fails-to-display", Outcome::FailsToDisplay}};
    std::string rest = text.substr(eq + 1);
    // For "shown,closed-early", 18 characters long, the words start at 0 and 6, and the next
    // start, 19, ends the loop. Because start may equal the size, an empty list or a trailing
    // comma yields an empty word and is rejected.
    for (std::size_t start = 0; start <= rest.size();) {
        const auto comma = std::min(rest.find(',', start), rest.size());
        const std::string word = rest.substr(start, comma - start);
        auto it = names.find(word);
        if (it == names.end())
            return R::Fail("'" + word +
                           "' is not an outcome (shown, closed-early, fails-to-load, "
                           "fails-to-display)");
        line.outcomes.push_back(it->second);
        start = comma + 1;
    }
    return R::Ok(line);
}

int LocalAdMediation::scriptLeft(AdFormat format) const {
    // Counts outcomes not yet taken by a load; an ad that is loaded but not shown has already left
    // the queue.
    auto it = core_->script.find(format);
    return it == core_->script.end() ? 0 : static_cast<int>(it->second.size());
}

std::optional<LocalAdMediation::ShowingAd> LocalAdMediation::showing() const {
    // An ad closed this frame has length 0 and counts as gone, although its hidden event is
    // pending. The elapsed time is kept from going negative, since Now() reads 0 without a scene.
    const auto& s = core_->showing;
    if (!s || s->length <= 0.0)
        return std::nullopt;
    return ShowingAd{s->format, s->adUnitId, s->ad, std::max(0.0, Core::Now() - s->start),
                     s->length};
}

std::optional<LocalAdMediation::Banner> LocalAdMediation::visibleBanner() const {
    // The map is ordered by ad unit id, so with several visible banners the one with the lowest id
    // is returned, not the latest shown.
    for (const auto& [id, banner] : core_->banners)
        if (banner.visible)
            return banner;
    return std::nullopt;
}

bool LocalAdMediation::CloseAd() {
    // A second press before the hidden event finds length 0 and returns false, so the close is not
    // recorded twice.
    if (!showing())
        return false;
    core_->Close("closeButton");
    return true;
}

bool LocalAdMediation::ClickAd() {
    // A click leaves the ad on screen. For interstitials the call record is all that results;
    // rewarded ads also get an event in a later frame.
    auto s = showing();
    if (!s)
        return false;
    core_->Call("clickAd", {{"adUnitId", s->adUnitId}, {"ad", std::to_string(s->ad)}});
    // Copied for the posted work, which runs after `s` has gone and perhaps after the ad has
    // ended.
    const std::string unit = s->adUnitId;
    const int ad = s->ad;
    if (s->format == AdFormat::Rewarded)
        core_->After(0.0, [unit, ad](Core& core) {
            core.Event("rewardedClicked", {{"adUnitId", unit}, {"ad", std::to_string(ad)}});
            if (core.owner.events.rewardedClicked)
                core.owner.events.rewardedClicked(unit);
        });
    return true;
}

void LocalAdMediation::Reseed(std::uint32_t seed) {
    // The stored seed changes together with the generator, so options() reports the one in use.
    // Loads already under way draw from the new sequence when they finish.
    core_->options.seed = seed;
    core_->random.Seed(seed);
}

const LocalAdMediation::Options& LocalAdMediation::options() const {
    return core_->options;
}

const std::deque<ServiceRecord>& LocalAdMediation::records() const {
    return core_->records.records();
}

int LocalAdMediation::Count(const std::string& name) const {
    return core_->records.Count(name);
}

std::filesystem::path LocalAdMediation::file() const {
    return core_->file.path();
}

}  // namespace engine
