/*
 * Checks that a popup described in JSON becomes working UI objects. One test parses POPUP,
 * instantiates it under the fixture's canvas and runs a frame, then reads back references, enum
 * fields and rectangles, taps a tab, and last clones the live tree to see where the copy's
 * references point. The other gives Template::Parse three broken layouts and counts matches in the
 * log each one leaves. Paths in the JSON refs and in FindPath both start below the root, so
 * "List/Content" leaves out "Popup".
 */
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace ui_test;

namespace {

// A small popup: a title, a tab pair in a group, and a list whose scroll rectangle names its
// content by path.
constexpr const char* POPUP = R"({
  "name": "Popup",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                  "sizeDelta": [-100, -400]},
                 {"type": "Image", "imageType": "Sliced", "color": "#F0E0C0FF"}],
  "children": [
    {"name": "Title",
     "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                     "pivot": [0.5, 1], "sizeDelta": [0, 120]},
                    {"type": "Text", "text": "Stages", "fontSize": 64,
                     "alignment": "MiddleCenter", "effect": "Outline"}]},
    {"name": "Tabs", "components": [{"type": "ToggleGroup"}],
     "children": [
       {"name": "A", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
           "anchoredPosition": [150, -100], "sizeDelta": [240, 100]},
          {"type": "Image"},
          {"type": "Toggle", "isOn": true, "group": {"ref": "Tabs"},
           "onObject": {"ref": "Tabs/A/On"}}],
        "children": [{"name": "On"}]},
       {"name": "B", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
           "anchoredPosition": [400, -100], "sizeDelta": [240, 100]},
          {"type": "Image"},
          {"type": "Toggle", "group": {"ref": "Tabs"}, "onObject": {"ref": "Tabs/B/On"}}],
        "children": [{"name": "On"}]}]},
    {"name": "List",
     "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                     "sizeDelta": [-40, -400]},
                    {"type": "Image"},
                    {"type": "Mask"},
                    {"type": "ScrollRect", "content": {"ref": "List/Content"},
                     "vertical": true}],
     "children": [
       {"name": "Content",
        "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                        "pivot": [0, 1], "sizeDelta": [0, 0]},
                       {"type": "VerticalLayoutGroup", "spacing": 10, "fitContent": true}],
        "children": [
          {"name": "Row1", "components": [{"type": "RectTransform", "sizeDelta": [0, 300]},
                                          {"type": "Image"}, {"type": "Button"}]},
          {"name": "Row2", "components": [{"type": "RectTransform", "sizeDelta": [0, 300]},
                                          {"type": "Image"}, {"type": "Button"}]}]}]}
  ]
})";

// Adds nothing to UiFixture, which registers the engine's components and sets the 900 x 1600
// screen that the expected rectangles rest on.
struct TemplateFixture : UiFixture {};

}  // namespace

TEST_F(TemplateFixture, ALayoutLoadsWithItsReferencesAndClonesWithThemRemapped) {
    auto popup = Template::Parse(POPUP, "Layout/Popup.json");
    ASSERT_TRUE(popup) << popup.error();
    Object* root = Instantiate(*popup.value(), &canvas->object());
    ASSERT_NE(root, nullptr);
    // Content is written with a height of 0, so the 610 checked below has to come from its layout
    // group, which gets its chance to run in this frame.
    Frame();

    auto* list = root->FindPath("List")->GetComponent<ScrollRect>();
    auto* content = root->FindPath("List/Content")->GetComponent<RectTransform>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->content.get(), content);
    // The column fitted the content: two rows of 300 and one gap.
    EXPECT_NEAR(content->size().y, 610, 1e-3f);
    EXPECT_EQ(root->GetComponent<ui::Image>()->type, ImageType::Sliced);
    EXPECT_EQ(root->FindPath("Title")->GetComponent<Text>()->effect, TextEffect::Outline);
    // Popup: 800 x 1200 centred; its title strip is its top 120 units.
    UiRect title = root->FindPath("Title")->GetComponent<RectTransform>()->CanvasRect();
    // 900 - 800 leaves 50 at each side and 1600 - 1200 leaves 200 above and below, so the top edge
    // is at 200 + 1200 = 1400, counted from the bottom left.
    EXPECT_NEAR(title.x, 50, 1e-3f);
    EXPECT_NEAR(title.yMax(), 1400, 1e-3f);
    EXPECT_NEAR(title.h, 120, 1e-3f);

    // The tab group from the layout works: tapping B turns A off.
    auto* a = root->FindPath("Tabs/A")->GetComponent<Toggle>();
    auto* b = root->FindPath("Tabs/B")->GetComponent<Toggle>();
    // Neither On object sets an active state in the JSON. The difference comes from the toggles: A
    // is written with isOn true, B without it.
    EXPECT_TRUE(root->FindPath("Tabs/A/On")->activeSelf());
    EXPECT_FALSE(root->FindPath("Tabs/B/On")->activeSelf());
    // The tap comes before the clone is made, because the copy is a later sibling at the same
    // place and would lie over these tabs.
    Tap(Screen(b->GetComponent<RectTransform>()->CanvasRect().center()));
    EXPECT_FALSE(a->isOn);
    EXPECT_TRUE(b->isOn);
    EXPECT_TRUE(root->FindPath("Tabs/B/On")->activeSelf());

    // A clone's references point into the clone.
    Object* copy = Instantiate(*root, &canvas->object());
    auto* copyList = copy->FindPath("List")->GetComponent<ScrollRect>();
    // A clone that copied the pointer as it stands would still name the first popup's content and
    // fail here.
    EXPECT_EQ(copyList->content.get(),
              copy->FindPath("List/Content")->GetComponent<RectTransform>());
    EXPECT_EQ(copy->FindPath("Tabs/B")->GetComponent<Toggle>()->group.get(),
              copy->FindPath("Tabs")->GetComponent<ToggleGroup>());
}

// Nothing is instantiated, so each refusal, even of a ref to a missing object, has to come from
// parsing alone.
TEST_F(TemplateFixture, ABadLayoutIsRefusedNamingTheObjectAndTheField) {
    struct Case {
        const char* json;
        const char* names;
    };
    const Case cases[] = {
        {R"({"name": "P", "children": [{"name": "Icon", "components": [
              {"type": "Image", "imageType": "Tiled"}]}]})",
         "imageType"},
        {R"({"name": "P", "children": [{"name": "List", "components": [
              {"type": "ScrollRect", "content": {"ref": "List/Nope"}}]}]})",
         "content"},
        {R"({"name": "P", "children": [{"name": "Label", "components": [
              {"type": "Text", "alignment": "Middle"}]}]})",
         "alignment"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, since the cases share one file name and a common capture
        // would count it twice by the second.
        log::Capture capture;
        auto t = Template::Parse(c.json, "Layout/Bad.json");
        EXPECT_FALSE(t) << c.names;
        // Exactly one match: a silent refusal fails, and so does one logged twice.
        EXPECT_EQ(capture.Count("Layout/Bad.json"), 1) << c.names;
        EXPECT_EQ(capture.Count(c.names), 1) << c.names;
    }
}
