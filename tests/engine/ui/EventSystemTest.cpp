#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestKit.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace ui_test;
using Kind = InputEvent::Kind;

namespace {

struct HitFixture : UiFixture {};

}  // namespace

// Later siblings lie over earlier ones; elements that let the pointer through, inactive ones
// and disabled graphics are skipped; masks cut what lies outside them, also through two levels.
TEST_F(HitFixture, TheTopElementUnderThePointerHonoursOrderMasksAndPassThrough) {
    Box("Back", {300, 800}, {400, 400});
    Box("Front", {400, 800}, {200, 200});
    RectTransform* label = Box("Label", {400, 800}, {50, 50});
    label->GetComponent<ui::Image>()->raycastTarget = false;
    RectTransform* hidden = Box("Hidden", {150, 800}, {60, 60});
    hidden->object().SetActive(false);
    RectTransform* off = Box("Off", {200, 700}, {40, 40});
    off->GetComponent<ui::Image>()->SetEnabled(false);

    // Outer mask 600..800 x 100..500, inner mask inside it 650..900 x 150..450 (sticking out to
    // the right), a picture covering both.
    RectTransform* outer = Rect("Outer", {0, 0}, {0, 0}, {700, 300}, {200, 400});
    outer->object().AddComponent<Mask>();
    RectTransform* inner =
        Rect("Inner", {0, 0}, {0, 0}, {775 - 600, 300 - 100}, {250, 300}, &outer->object());
    inner->object().AddComponent<Mask>();
    Box("Picture", {775 - 650, 300 - 150}, {800, 800}, &inner->object());

    struct Case {
        Vector2 canvasPoint;
        std::string want;
    };
    const std::vector<Case> cases = {
        {{150, 800}, "Back"},     // the inactive box does not count
        {{350, 800}, "Front"},    // overlapping panels: the later one
        {{400, 800}, "Front"},    // the label lets the pointer through
        {{200, 700}, "Back"},     // a disabled graphic does not catch it
        {{50, 1500}, "-"},        // the play field
        {{700, 300}, "Picture"},  // inside both masks
        {{620, 300}, "-"},        // inside the outer mask only
        {{850, 300}, "-"},        // inside the inner mask only
        {{700, 120}, "-"},        // inside the outer, below the inner
        {{700, 460}, "-"},        // inside the outer, above the inner
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitName(Screen(c.canvasPoint)), c.want)
            << c.canvasPoint.x << "," << c.canvasPoint.y;
}

TEST_F(HitFixture, ACanvasDrawnLaterIsHitFirst) {
    Object* popupObject = scene.CreateObject("Popup");
    auto* popup = popupObject->AddComponent<Canvas>();
    popup->sortingOrder = 5;
    Box("Game", {450, 800}, {300, 300});
    Box("Dialog", {450, 800}, {100, 100}, popupObject);
    EXPECT_EQ(HitName(Screen({450, 800})), "Dialog");
    EXPECT_EQ(HitName(Screen({350, 800})), "Game");
    popup->sortingOrder = -5;
    EXPECT_EQ(HitName(Screen({450, 800})), "Game");
}

TEST_F(HitFixture, PointerOverUIIsTrueOnAButtonAndFalseOnThePlayField) {
    AddButton("Pencil", {100, 100}, {120, 120});
    RectTransform* caption = Rect("Caption", {0, 0}, {0, 0}, {450, 1000}, {400, 80});
    caption->object().AddComponent<Text>()->text = "Level 3";
    EXPECT_TRUE(Input::IsPointerOverUI(Screen({100, 100})));
    EXPECT_FALSE(Input::IsPointerOverUI(Screen({450, 800})));
    // Labels let the pointer through: drawing may start under a caption.
    EXPECT_FALSE(Input::IsPointerOverUI(Screen({450, 1000})));
    // The primary pointer's own position.
    Send(Kind::PointerDown, Screen({100, 100}));
    Frame();
    EXPECT_TRUE(Input::IsPointerOverUI());
}

namespace {

struct ClickFixture : UiFixture {
    Button* a = nullptr;
    Button* b = nullptr;
    int clicksA = 0;
    int clicksB = 0;
    ClickFixture() {
        a = AddButton("A", {200, 800}, {200, 100});
        b = AddButton("B", {600, 800}, {200, 100});
        a->onClick.AddListener([this] { ++clicksA; });
        b->onClick.AddListener([this] { ++clicksB; });
    }
    Vector2 A() const { return Screen({200, 800}); }
    Vector2 B() const { return Screen({600, 800}); }
    Vector2 Field() const { return Screen({450, 1400}); }
};

}  // namespace

TEST_F(ClickFixture, AClickIsAPressAndAReleaseOnTheSameButton) {
    struct Case {
        std::string name;
        std::vector<std::pair<Kind, Vector2>> steps;  // one frame each
        int wantA;
        int wantB;
    };
    const Case cases[] = {
        {"tap on A", {{Kind::PointerDown, A()}, {Kind::PointerUp, A()}}, 1, 0},
        {"press A, release on B",
         {{Kind::PointerDown, A()}, {Kind::PointerMove, B()}, {Kind::PointerUp, B()}},
         0,
         0},
        {"press A, release on the field",
         {{Kind::PointerDown, A()}, {Kind::PointerMove, Field()}, {Kind::PointerUp, Field()}},
         0,
         0},
        {"press A, lift the finger over the field",
         {{Kind::PointerDown, A()}, {Kind::PointerUp, Field()}},
         0,
         0},
        {"press on the field, release on A",
         {{Kind::PointerDown, Field()}, {Kind::PointerMove, A()}, {Kind::PointerUp, A()}},
         0,
         0},
        {"press A, wander off and come back",
         {{Kind::PointerDown, A()},
          {Kind::PointerMove, Field()},
          {Kind::PointerMove, A()},
          {Kind::PointerUp, A()}},
         1,
         0},
        {"press and release within one frame", {}, 1, 0},
    };
    for (const Case& c : cases) {
        clicksA = clicksB = 0;
        if (c.steps.empty()) {
            Send(Kind::PointerDown, A());
            Send(Kind::PointerUp, A());
            Frame(3);
        }
        for (auto& [kind, at] : c.steps) {
            Send(kind, at);
            Frame();
        }
        Frame();
        EXPECT_EQ(clicksA, c.wantA) << c.name;
        EXPECT_EQ(clicksB, c.wantB) << c.name;
        EXPECT_FALSE(a->isPressed()) << c.name;
    }
}

TEST_F(ClickFixture, APressedButtonShowsItsPressedLookOnlyWhileTheFingerIsOverIt) {
    auto* image = a->GetComponent<ui::Image>();
    image->sprite = "Button_Primary";
    a->pressedSprite = "Button_Primary_Pressed";
    a->pressedColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
    Frame();
    EXPECT_EQ(image->stateTint, Color::White());

    Send(Kind::PointerDown, A());
    Frame();
    EXPECT_TRUE(a->isPressed());
    EXPECT_EQ(image->sprite, "Button_Primary_Pressed");
    EXPECT_EQ(image->stateTint, a->pressedColor);

    Send(Kind::PointerMove, Field());
    Frame();
    EXPECT_FALSE(a->isPressed());
    EXPECT_EQ(image->sprite, "Button_Primary");

    Send(Kind::PointerMove, A());
    Frame();
    EXPECT_TRUE(a->isPressed());
    Send(Kind::PointerUp, A());
    Frame();
    EXPECT_FALSE(a->isPressed());
    EXPECT_EQ(image->sprite, "Button_Primary");
    EXPECT_EQ(image->stateTint, Color::White());
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ClickFixture, ANonInteractableButtonTakesNoClickAndShieldsWhatLiesUnderIt) {
    a->interactable = false;
    Tap(A());
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(a->GetComponent<ui::Image>()->stateTint, a->disabledColor);

    // A disabled button on top of B: the press stops at it.
    Button* cover = AddButton("Cover", {600, 800}, {220, 120});
    cover->interactable = false;
    Tap(B());
    EXPECT_EQ(clicksB, 0);
    cover->object().SetActive(false);
    Tap(B());
    EXPECT_EQ(clicksB, 1);

    // A press on a button's label reaches the button.
    RectTransform* label =
        Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, &b->object());
    label->object().AddComponent<Text>()->text = "Go";
    Tap(B());
    EXPECT_EQ(clicksB, 2);
}

TEST_F(ClickFixture, ListenersCanBeRemovedOneByOneOrAllAtOnce) {
    std::vector<std::string> calls;
    int first = a->onClick.AddListener([&] { calls.push_back("first"); });
    a->onClick.AddListener([&] {
        calls.push_back("second");
        // Removing everything while being called: the rest of this call still runs.
        a->onClick.RemoveAllListeners();
    });
    a->onClick.AddListener([&] { calls.push_back("third"); });
    EXPECT_TRUE(a->onClick.RemoveListener(first));
    EXPECT_FALSE(a->onClick.RemoveListener(first));
    Tap(A());
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(a->onClick.listenerCount(), 0);

    calls.clear();
    Tap(A());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ClickFixture, TogglesInAGroupKeepOneOn) {
    Object* groupObject = scene.CreateObject("Tabs", &canvas->object());
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<Object*> marks;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        RectTransform* r = Box("Tab" + std::to_string(i), {150.0f + 300 * i, 300}, {200, 80});
        Object* mark = scene.CreateObject("On", &r->object());
        auto* t = r->object().AddComponent<Toggle>();
        t->group = group;
        t->onObject = mark;
        t->SetIsOn(i == 0, false);
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(t);
        marks.push_back(mark);
    }
    Tap(Screen({450, 300}));
    EXPECT_EQ(group->ActiveToggle(), tabs[1]);
    EXPECT_FALSE(tabs[0]->isOn);
    EXPECT_FALSE(marks[0]->activeSelf());
    EXPECT_TRUE(marks[1]->activeSelf());
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    // Tapping the tab that is on keeps it on.
    Tap(Screen({450, 300}));
    EXPECT_TRUE(tabs[1]->isOn);
    group->allowSwitchOff = true;
    Tap(Screen({450, 300}));
    EXPECT_EQ(group->ActiveToggle(), nullptr);
}

namespace {

// A list 400 units tall showing ten 100-unit entries (1000 units of content), each a button.
struct ScrollFixture : UiFixture {
    ScrollRect* list = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicks = std::vector<int>(10, 0);

    ScrollFixture() {
        RectTransform* view = Box("List", {450, 800}, {600, 400});
        view->object().AddComponent<Mask>();
        content = Rect("Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, &view->object());
        content->pivot = {0, 1};
        auto* column = content->object().AddComponent<VerticalLayoutGroup>();
        column->fitContent = true;
        for (int i = 0; i < 10; ++i) {
            Button* b =
                AddButton("Entry" + std::to_string(i), {0, 0}, {0, 100}, &content->object());
            b->onClick.AddListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
        }
        list = view->object().AddComponent<ScrollRect>();
        list->content = content;
        Frame();
    }
    // Drags from a canvas point by dy canvas units (up is positive) in steps of 20.
    void Drag(Vector2 from, float dy, bool release = true) {
        Send(Kind::PointerDown, Screen(from));
        Frame();
        int steps = static_cast<int>(std::abs(dy) / 20.0f);
        for (int i = 1; i <= steps; ++i) {
            Send(Kind::PointerMove, Screen({from.x, from.y + dy * i / steps}));
            Frame();
        }
        if (release) {
            Send(Kind::PointerUp, Screen({from.x, from.y + dy}));
            Frame();
        }
    }
};

}  // namespace

TEST_F(ScrollFixture, TheLayoutFillsTheContentAndTheListShowsItsStart) {
    EXPECT_NEAR(content->size().y, 1000, 1e-3f);
    UiRect first = canvas->object()
                       .FindPath("List/Content/Entry0")
                       ->GetComponent<RectTransform>()
                       ->CanvasRect();
    // The first entry fills the width at the top of the viewport (600 wide, top at 1000).
    EXPECT_NEAR(first.x, 150, 1e-3f);
    EXPECT_NEAR(first.w, 600, 1e-3f);
    EXPECT_NEAR(first.yMax(), 1000, 1e-3f);
    EXPECT_NEAR(list->normalizedPosition().y, 0, 1e-5f);
}

TEST_F(ScrollFixture, DraggingScrollsWithinTheLimitsAndCancelsTheButtonPress) {
    list->inertia = false;
    Drag({450, 700}, 300);
    EXPECT_NEAR(content->anchoredPosition.y, 300, 1e-3f);
    EXPECT_NEAR(list->normalizedPosition().y, 0.5f, 1e-4f);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 0), 10) << "a drag is not a click";

    // Past the end: the content's bottom stops at the viewport's bottom.
    Drag({450, 620}, 500);
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
    EXPECT_NEAR(list->normalizedPosition().y, 1, 1e-4f);
    // Back past the start.
    Drag({450, 900}, -800);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);

    // From code: clamped the same way; a normalized position maps onto the range.
    list->SetContentPosition({0, 1234});
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
    list->SetContentPosition({0, -50});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    list->SetNormalizedPosition({0, 0.25f});
    EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-3f);

    // A small wobble stays a tap: the entry under the finger is clicked.
    list->SetContentPosition({0, 0});
    Send(Kind::PointerDown, Screen({450, 950}));
    Frame();
    Send(Kind::PointerMove, Screen({452, 955}));
    Frame();
    Send(Kind::PointerUp, Screen({452, 955}));
    Frame();
    EXPECT_EQ(clicks[0], 1);
}

TEST_F(ScrollFixture, AFlickCarriesOnAfterReleaseAndStopsAtTheEnd) {
    Drag({450, 650}, 120);
    float released = content->anchoredPosition.y;
    // The release frame already carries it a little past where the finger let go.
    EXPECT_GE(released, 120 - 1e-3f);
    EXPECT_GT(list->velocity().y, 0.0f);
    Frame(10);
    float later = content->anchoredPosition.y;
    EXPECT_GT(later, released);
    Frame(600);
    EXPECT_LE(content->anchoredPosition.y, 600 + 1e-3f);
    EXPECT_EQ(list->velocity().y, 0.0f);
}

TEST_F(ScrollFixture, AContentShorterThanTheViewportStaysAtItsStart) {
    for (int i = 3; i < 10; ++i)
        content->object().FindChild("Entry" + std::to_string(i))->SetActive(false);
    Frame();
    EXPECT_NEAR(content->size().y, 300, 1e-3f);
    list->inertia = false;
    Drag({450, 700}, 200);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    list->SetContentPosition({0, 80});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    EXPECT_NEAR(list->normalizedPosition().y, 0, 1e-5f);
}

TEST_F(ScrollFixture, EntriesScrolledOutOfTheMaskCannotBeTapped) {
    list->inertia = false;
    Drag({450, 700}, 300);  // entry 0 now lies above the viewport
    Tap(Screen({450, 1050}));
    EXPECT_EQ(clicks[0], 0);
    Tap(Screen({450, 950}));  // 300 down the content: entry 3
    EXPECT_EQ(clicks[3], 1);
}
