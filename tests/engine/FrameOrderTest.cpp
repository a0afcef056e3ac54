// Frame systems run in the order FrameSystem.h declares, in every step of the frame, whatever
// order they joined the scene in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/RawFileSource.h"
#include "engine/services/ServiceWork.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr FrameOrder ALL[] = {FrameOrder::Input,         FrameOrder::Ui,       FrameOrder::RawFiles,
                              FrameOrder::AnalyticsWork, FrameOrder::AdWork,   FrameOrder::Physics,
                              FrameOrder::Render,        FrameOrder::Animation};

// Writes "<step> <name>" for every step it is called in.
class Probe : public FrameSystem {
  public:
    Probe(std::vector<std::string>& journal, std::string name, FrameOrder order)
        : journal_(journal), name_(std::move(name)), order_(order) {}
    FrameOrder frameOrder() const override { return order_; }
    void BeginFrame(Scene&) override {
        journal_.push_back("begin " + name_);
        if (onBegin)
            onBegin();
    }
    void FixedStep(Scene&, float) override { journal_.push_back("fixed " + name_); }
    void Animate(Scene&) override { journal_.push_back("animate " + name_); }
    void Render(Scene&) override { journal_.push_back("render " + name_); }

    std::function<void()> onBegin;

  private:
    std::vector<std::string>& journal_;
    std::string name_;
    FrameOrder order_;
};

std::vector<std::string> Step(const std::vector<std::string>& journal, const std::string& step) {
    std::vector<std::string> out;
    for (const std::string& line : journal)
        if (line.rfind(step + " ", 0) == 0)
            out.push_back(line.substr(step.size() + 1));
    return out;
}

TEST(FrameOrder, EveryStepCallsTheSystemsInTheDeclaredOrderWhateverOrderTheyJoinedIn) {
    // One probe per place, named by its place, and a second Physics probe that joins later than
    // the first: systems of one place keep the order they joined in.
    const std::vector<std::vector<int>> joinOrders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8},  // the declared order
        {8, 7, 6, 5, 4, 3, 2, 1, 0},  // reversed
        {5, 0, 7, 2, 8, 1, 6, 4, 3},  // as first use might bring them
    };
    std::vector<std::string> expected;
    for (FrameOrder o : ALL) {
        expected.push_back(std::to_string(static_cast<int>(o)));
        if (o == FrameOrder::Physics)
            expected.push_back("physics-later");
    }
    for (const auto& joins : joinOrders) {
        std::vector<std::string> journal;
        std::vector<std::unique_ptr<Probe>> probes;
        for (FrameOrder o : ALL)
            probes.push_back(
                std::make_unique<Probe>(journal, std::to_string(static_cast<int>(o)), o));
        probes.push_back(std::make_unique<Probe>(journal, "physics-later", FrameOrder::Physics));
        Scene scene;
        // The later Physics probe (index 8) must join after the first (index 5).
        std::vector<int> order = joins;
        auto first = std::find(order.begin(), order.end(), 5);
        auto later = std::find(order.begin(), order.end(), 8);
        if (later < first)
            std::iter_swap(first, later);
        for (int i : order)
            scene.AddSystem(probes[static_cast<std::size_t>(i)].get());
        scene.AddSystem(probes[0].get());  // a second join changes nothing

        HeadlessRunner runner(scene, 0.05);  // two fixed steps
        runner.RunFrames(1);
        for (const char* step : {"begin", "animate", "render"})
            EXPECT_EQ(Step(journal, step), expected) << step;
        std::vector<std::string> twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        EXPECT_EQ(Step(journal, "fixed"), twice);
    }
}

TEST(FrameOrder, ASystemJoiningOrLeavingDuringAStepSkipsNoneAndRepeatsNone) {
    std::vector<std::string> journal;
    Probe input(journal, "input", FrameOrder::Input);
    Probe ui(journal, "ui", FrameOrder::Ui);
    Probe ads(journal, "ads", FrameOrder::AdWork);
    Probe physics(journal, "physics", FrameOrder::Physics);
    Probe early(journal, "early", FrameOrder::Input);    // joins ahead of the caller
    Probe late(journal, "late", FrameOrder::Animation);  // joins after it
    Scene scene;
    scene.AddSystem(&ads);
    scene.AddSystem(&physics);
    scene.AddSystem(&ui);
    scene.AddSystem(&input);
    ui.onBegin = [&] {
        scene.AddSystem(&early);
        scene.AddSystem(&late);
        ui.onBegin = nullptr;
    };
    HeadlessRunner runner(scene, 0.0);
    runner.RunFrames(1);
    EXPECT_EQ(Step(journal, "begin"),
              (std::vector<std::string>{"input", "ui", "ads", "physics", "late"}));
    EXPECT_EQ(Step(journal, "animate"),
              (std::vector<std::string>{"input", "early", "ui", "ads", "physics", "late"}));

    // Leaving during its own call, and taking one ahead of it along: the rest run once each.
    journal.clear();
    ads.onBegin = [&] {
        scene.RemoveSystem(&ads);
        scene.RemoveSystem(&input);
    };
    runner.RunFrames(1);
    EXPECT_EQ(Step(journal, "begin"),
              (std::vector<std::string>{"input", "early", "ui", "ads", "physics", "late"}));
    EXPECT_EQ(Step(journal, "render"),
              (std::vector<std::string>{"early", "ui", "physics", "late"}));
    scene.RemoveSystem(&ads);  // not there any more: nothing happens
    EXPECT_EQ(scene.systems().size(), 4u);
}

struct Still : Animated {
    void Advance(Scene&) override {}
};

TEST(FrameOrder, TheEngineSystemsTakeTheirDeclaredPlaces) {
    // Joined in the reverse of the order the game's scene brings them in.
    Scene scene;
    Still animated;
    AnimationSystem::Register(&animated, scene);
    RenderSystem render;
    scene.AddSystem(&render);
    PhysicsWorld::Of(scene);
    ServiceWork<LocalAdMediation>::Of(scene);
    ServiceWork<LocalAnalytics>::Of(scene);
    {
        DeferredRawFileSource files(scene);
        ui::UiSystem ui;
        ui.Install(scene, &render);
        scene.AddSystem(&Input::Instance());

        std::vector<std::string> seen;
        for (const FrameSystem* s : scene.systems())
            seen.push_back(typeid(*s).name());
        const std::vector<std::string> declared = {
            typeid(Input).name(),
            typeid(ui::UiSystem).name(),
            typeid(DeferredRawFileSource).name(),
            typeid(ServiceWork<LocalAnalytics>).name(),
            typeid(ServiceWork<LocalAdMediation>).name(),
            typeid(PhysicsWorld).name(),
            typeid(RenderSystem).name(),
            typeid(AnimationSystem).name(),
        };
        EXPECT_EQ(seen, declared);
    }
    // Those that went left the scene's list.
    EXPECT_EQ(scene.systems().size(), 6u);
    scene.RemoveSystem(&Input::Instance());
    AnimationSystem::Unregister(&animated);
}

}  // namespace
