// The tweens' clocks, ends and loops on scaled time, and the small widgets (the safe-area fitter,
// the hint, the relay, the gauge mask, the upgrade button).
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/Tweens.h"
#include "game/ui/Widgets.h"

namespace {

using engine::Color;
using engine::Vector2;

// Frames of 1/8 s: exact in binary, so a 0.5 s tween ends on its fourth frame.
constexpr double STEP = 0.125;

// Fixture with one canvas and one element whose picture, rectangle and transform the tweens write
// to. Tweens added in the same test share that element, so two running on the same property would
// overwrite each other.
struct TweenTest : ::testing::Test {
    engine::Scene scene;
    engine::Object* element = nullptr;
    engine::ui::Image* image = nullptr;
    engine::ui::RectTransform* rect = nullptr;

    TweenTest() {
        // The current screen is shared by the whole process, so it is reset before the canvas is
        // built and again in the destructor; a size or safe area set in one test must not reach
        // the next.
        engine::Screen::ResetCurrent();
        engine::Object* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        element = scene.CreateObject("Element", canvas);
        rect = element->AddComponent<engine::ui::RectTransform>();
        image = element->AddComponent<engine::ui::Image>();
    }
    ~TweenTest() override { engine::Screen::ResetCurrent(); }

    // Adds a tween of the given length in seconds and disables it, so that no frame can advance it
    // while the test fills in its end values. Play or one of the reverse calls enables it again.
    // Fields not set here, such as the loop type and the curve, keep their defaults.
    template <typename T>
    T* Add(float time) {
        auto* t = element->AddComponent<T>();
        t->time = time;
        t->SetEnabled(false);
        return t;
    }
    // Advances the scene by n frames of 0.125 s, so at time scale 1 four frames make up one 0.5 s
    // run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(STEP);
    }
    // Scale tweens write the transform's local scale, not the rectangle's size, so it is read from
    // there.
    float ScaleX() const { return element->transform().localScale().x; }
};

TEST_F(TweenTest, APingPongScaleTurnsAtEachEndAndItsActionFiresOnce) {
    auto* t = Add<TweenScale>(0.5f);
    t->type = TweenLoop::pingpong;
    t->startScale = {1, 1};
    t->endScale = {2, 3};
    int fired = 0;
    t->completeAction = [&] { ++fired; };
    t->Play();
    Frames(1);  // the frame the run begins in
    // The first frame after Play already counts: 0.125 s of 0.5 s is a quarter, and a quarter of
    // the way from 1 to 2 is 1.25.
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    Frames(3);  // 0.5 s
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(element->transform().localScale().y, 3.0f);
    // The end values name only x and y, and z comes out as 0 instead of keeping the transform's
    // usual 1.
    EXPECT_EQ(element->transform().localScale().z, 0.0f);
    EXPECT_TRUE(t->enabled());
    EXPECT_TRUE(t->reverse) << "it runs back";
    EXPECT_EQ(fired, 1);
    // The way back takes a full 0.5 s as well, so two frames are half of it: from 2 down to 1.5.
    Frames(2);
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
    Frames(2);  // 1.0 s
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    EXPECT_FALSE(t->reverse) << "and forward again";
    // Reaches the end a second time, at 1.5 s, which is what shows that the action is not called
    // on later turns.
    Frames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
    EXPECT_EQ(fired, 1) << "a completion action fires once";
}

TEST_F(TweenTest, ALoopingColourRestartsFromItsStartColour) {
    auto* t = Add<TweenColor>(0.5f);
    t->type = TweenLoop::loop;
    t->startColor = Color{0, 0, 0, 1};
    t->endColor = Color{1, 1, 1, 1};
    t->Play();
    EXPECT_EQ(image->color, t->startColor) << "Play shows the start colour at once";
    // The run ends and wraps within the fourth frame, so after that frame the picture shows the
    // start colour and not the end colour.
    Frames(4);
    EXPECT_FALSE(t->reverse);
    EXPECT_TRUE(t->enabled());
    EXPECT_FLOAT_EQ(image->color.r, 0.0f) << "the next forward run starts from the start colour";
    Frames(2);
    EXPECT_FLOAT_EQ(image->color.r, 0.5f);
}

TEST_F(TweenTest, OnceStopsAtTheExactEndAndReverseRunsBack) {
    // The loop type is left at its default, which makes this a single run that disables the tween
    // when it ends.
    auto* t = Add<TweenPosition>(0.5f);
    t->startPosition = {0, 0};
    t->endPosition = {100, -40};
    t->animationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    t->Play();
    Frames(2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50.0f) << "ease in-out is half way at half time";
    Frames(1);
    // Ease in-out here is 3t² - 2t³. At t = 0.75 that is 1.6875 - 0.84375 = 0.84375, or 84.375 of
    // 100.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 84.375f) << "the curve, not a straight line (75)";
    Frames(1);
    // Compared exactly, not within a tolerance: the last frame has to land on the end value
    // itself, without rounding left over from the curve.
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, -40}));
    EXPECT_FALSE(t->enabled());
    // For the position tween this call starts the run from the end back to the start; the element
    // stays at the end until the next frame.
    t->ReservePlay();
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, -40}));
    Frames(4);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 0}));
    EXPECT_FALSE(t->enabled());
}

// ReversePlay runs a colour or a scale from its end value back to its start; at the start a
// single run stays, a loop runs back again, a ping-pong turns forward.
TEST_F(TweenTest, ReversePlayRunsColourAndScaleFromTheirEndBack) {
    auto* color = Add<TweenColor>(0.5f);
    color->startColor = Color{0, 0, 0, 1};
    color->endColor = Color{1, 1, 1, 1};
    color->ReversePlay();
    EXPECT_EQ(image->color, color->endColor) << "ReversePlay shows the end colour at once";
    EXPECT_TRUE(color->reverse);
    Frames(2);
    EXPECT_FLOAT_EQ(image->color.r, 0.5f);
    Frames(2);
    EXPECT_EQ(image->color, color->startColor);
    EXPECT_FALSE(color->enabled()) << "once: it stays at the start";

    // What differs between the two repeating types once a reversed run has come back to the start.
    // A loop jumps to the end scale 2 and runs down again, so a quarter on it is 1.75; a ping-pong
    // climbs from 1, so it is 1.25.
    struct Case {
        TweenLoop type;
        bool reverseAfter;  // the way the next run goes
        float quarterOn;    // the scale a quarter into the next run
    };
    const Case cases[] = {{TweenLoop::loop, true, 1.75f}, {TweenLoop::pingpong, false, 1.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* scale = Add<TweenScale>(0.5f);
        scale->type = c.type;
        scale->startScale = {1, 1};
        scale->endScale = {2, 2};
        scale->ReversePlay();
        EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
        Frames(2);
        EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
        Frames(2);
        EXPECT_TRUE(scale->enabled());
        EXPECT_EQ(scale->reverse, c.reverseAfter);
        Frames(1);
        EXPECT_FLOAT_EQ(ScaleX(), c.quarterOn);
        // Both cases use the same element, and a repeating tween never disables itself. Left in
        // place, the loop would go on writing the scale during the ping-pong case.
        scene.DestroyImmediate(scale);
    }
}

TEST_F(TweenTest, SetStartPositionStopsColourAndScaleButAPositionRunGoesOn) {
    auto* color = Add<TweenColor>(1.0f);
    color->startColor = Color{1, 0, 0, 1};
    color->endColor = Color{0, 0, 1, 1};
    color->Play();
    Frames(2);
    color->SetStartPosition();
    EXPECT_FALSE(color->enabled());
    EXPECT_EQ(image->color, color->startColor);
    // Two more frames show that the stopped tween no longer writes its colour over the one just
    // set.
    Frames(2);
    EXPECT_EQ(image->color, color->startColor);

    auto* scale = Add<TweenScale>(1.0f);
    scale->startScale = {1, 1};
    scale->endScale = {3, 3};
    scale->Play();
    Frames(2);
    scale->SetEndPosition();
    EXPECT_FALSE(scale->enabled());
    EXPECT_FLOAT_EQ(ScaleX(), 3.0f);

    auto* position = Add<TweenPosition>(1.0f);
    position->startPosition = {0, 0};
    position->endPosition = {80, 0};
    position->Play();
    // Half of the 1 s run. The jump to the start moves only the element and leaves the clock at
    // 0.5 s, so the next frame gives 0.625 × 80 = 50; a restarted clock would give 10.
    Frames(4);
    position->SetStartPosition();
    EXPECT_EQ(rect->anchoredPosition.x, 0.0f) << "it jumps to the start";
    EXPECT_TRUE(position->enabled());
    Frames(1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50.0f) << "and its clock runs on from 0.625 s";
}

TEST_F(TweenTest, AlphaEndsDisabledAtTheCurvesClampedEnd) {
    // Set before the tween is added, because the tween takes its copy of the colour at that
    // moment.
    image->color = Color{0.2f, 0.4f, 0.6f, 1.0f};
    auto* t = element->AddComponent<TweenAlpha>();
    t->time = 0.5f;
    // The curve falls from 1.5 to -0.5, leaving the 0 to 1 range at both ends. A quarter of the
    // way in it is 1.5 - 0.5 = 1.0.
    t->animationCurve = engine::AnimationCurve::Linear(0, 1.5f, 1, -0.5f);
    t->SetEnabled(false);
    EXPECT_EQ(t->color, image->color) << "the colour is captured on creation";
    t->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "1.0 clamped";
    Frames(3);
    EXPECT_FALSE(t->enabled());
    EXPECT_FLOAT_EQ(image->color.a, 0.0f) << "-0.5 clamped";
    // Only the alpha is animated; the other channels keep the captured values.
    EXPECT_FLOAT_EQ(image->color.g, 0.4f);
}

TEST_F(TweenTest, TweensStandStillAtTimeScaleZero) {
    auto* t = Add<TweenScale>(0.5f);
    t->startScale = {1, 1};
    t->endScale = {2, 2};
    t->Play();
    scene.time.timeScale = 0.0f;
    // Eight frames are twice the run's length, so any unscaled time reaching the clock would
    // already have finished the tween.
    Frames(8);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    EXPECT_TRUE(t->enabled());
    scene.time.timeScale = 1.0f;
    Frames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
}

// ---- Widgets

TEST(Notch, FitsItsAnchorsToTheSafeArea) {
    engine::Screen::ResetCurrent();
    ASSERT_TRUE(engine::Screen::Current().SetSize(1080, 2340));
    // 100 pixels clear at the bottom and 140 at the top: (0, 100, 1080, 2100) from the bottom.
    ASSERT_TRUE(engine::Screen::Current().SetSafeArea({0, 140, 1080, 2100}));
    engine::Scene scene;
    engine::Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    // The canvas is complete before the fitter is added below it, since the fitter does its work
    // on being added: no frame runs before the anchors are checked.
    engine::Object* safe = scene.CreateObject("Safe", canvas);
    auto* rect = safe->AddComponent<engine::ui::RectTransform>();
    rect->sizeDelta = {0, 0};
    safe->AddComponent<Notch>();
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.0f);
    // The bottom edge is 100 / 2340 = 0.042735 and the top edge (100 + 2100) / 2340 = 0.940171.
    // The safe area is given from the top of the screen, while anchors count from the bottom.
    EXPECT_NEAR(rect->anchorMin.y, 0.042735f, 1e-5);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 1.0f);
    EXPECT_NEAR(rect->anchorMax.y, 0.940171f, 1e-5);

    // Without a canvas above it: one error line, and the rectangle is left alone.
    engine::log::Capture log;
    engine::Object* loose = scene.CreateObject("Loose");
    auto* looseRect = loose->AddComponent<engine::ui::RectTransform>();
    loose->AddComponent<Notch>();
    EXPECT_EQ(log.Count("Loose no Canvas root found"), 1);
    // Half on both axes is the value a new rectangle starts with.
    EXPECT_EQ(looseRect->anchorMin, (Vector2{0.5f, 0.5f}));
    engine::Screen::ResetCurrent();
}

TEST(Tutorial, TheFirstTapHidesTheHint) {
    engine::Screen::ResetCurrent();
    engine::Input::Instance().Reset();
    engine::Scene scene;
    // The input must be one of the scene's systems for RunFrame to process queued events.
    scene.AddSystem(&engine::Input::Instance());
    engine::Object* hint = scene.CreateObject("Hint");
    hint->AddComponent<Tutorial>();
    // A frame without a tap comes first, to show that the hint does not hide by itself.
    scene.RunFrame(STEP);
    EXPECT_TRUE(hint->activeSelf());
    // The event only waits in the queue here; the hint reacts in the next frame.
    engine::Input::QueueEvent({engine::InputEvent::Kind::PointerDown, 0, 10.0f, 10.0f});
    scene.RunFrame(STEP);
    EXPECT_FALSE(hint->activeSelf());
    // The input object outlives this scene, so the pressed pointer is cleared for later tests.
    engine::Input::Instance().Reset();
}

TEST(Widgets, TheRelayTheGaugeMaskAndTheUpgradeButton) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    engine::Scene scene;
    engine::Object* o = scene.CreateObject("Relay");
    auto* relay = o->AddComponent<UIAnimation>();
    relay->OnAnimationComplete();  // nothing stored: nothing happens
    int calls = 0;
    relay->SetCompleteAction([&] { ++calls; });
    relay->OnAnimationComplete();
    // The relay lets go of its action when it calls it, so the second completion finds nothing
    // stored and the count stays at 1.
    relay->OnAnimationComplete();
    EXPECT_EQ(calls, 1);

    engine::Object* bar = scene.CreateObject("Bar");
    auto* barRect = bar->AddComponent<engine::ui::RectTransform>();
    // The width is set before the mask is added, as the mask takes it for the full gauge.
    barRect->sizeDelta = {400, 30};
    auto* mask = bar->AddComponent<GaugeMask>();
    mask->SetGauge(0.25f);
    EXPECT_EQ(barRect->size(), (Vector2{100, 30}));
    // The fraction applies to the original width of 400, not the current 100, so a gauge can grow
    // again after shrinking.
    mask->SetGauge(1.0f);
    EXPECT_EQ(barRect->size(), (Vector2{400, 30}));

    engine::Object* up = scene.CreateObject("Upgrade");
    auto* button = up->AddComponent<engine::ui::Button>();
    button->onClick.AddListener([&] { ++calls; });
    auto* level = scene.CreateObject("Level", up)->AddComponent<engine::ui::Text>();
    auto* cost = scene.CreateObject("Cost", up)->AddComponent<engine::ui::Text>();
    // The object is inactive while the component gets its button and texts, so that they are in
    // place when it becomes active.
    up->SetActive(false);
    auto* upgrade = up->AddComponent<Button_Upgrade>();
    upgrade->buttonUpgrade = button;
    upgrade->textCurrentLv = level;
    upgrade->textCost = cost;
    up->SetActive(true);
    // The relay already brought the count to 1; had the listener added above survived the
    // activation, this click would make it 2.
    button->Click();
    EXPECT_EQ(calls, 1) << "the upgrade button's own actions are replaced by nothing";
    upgrade->SettingUpgrade(UpgradeType::Eraser, 3, 250);
    EXPECT_EQ(level->text, "LEVEL : 3");
    EXPECT_EQ(cost->text, "250");
    EXPECT_EQ(upgrade->upgradeType, UpgradeType::Eraser);

    auto* gauge = scene.CreateObject("Gauge")->AddComponent<Gauge>();
    EXPECT_EQ(gauge->minWidth, 0.0f);
}

}  // namespace
