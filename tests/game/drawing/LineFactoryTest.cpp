#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingKit.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/drawing/PenManager.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"

using namespace drawing_test;

// A tap leaves no line; a tap on a UI button draws nothing even when the finger moves on.
TEST(LineFactory, TapsAndTouchesOnTheUiLeaveNoLine) {
    DrawScene d;
    d.At(Kind::PointerDown, {0.0f, 0.0f});
    EXPECT_EQ(d.Lines().size(), 1u) << "the touch begins a line";
    EXPECT_EQ(d.Lines()[0]->LineCount(), 0) << "the touch-down point is never a point";
    d.At(Kind::PointerUp, {0.0f, 0.0f});
    d.runner.RunFrames(2);
    EXPECT_TRUE(d.Lines().empty());
    EXPECT_EQ(d.scene.FindObjectOfType<Line>(), nullptr) << "the empty line is destroyed";

    auto* canvasObject = d.scene.CreateObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    auto* button = d.scene.CreateObject("Pencil", canvasObject);
    auto* rect = button->AddComponent<engine::ui::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->anchoredPosition = {450.0f, 800.0f};
    rect->sizeDelta = {200.0f, 200.0f};
    button->AddComponent<engine::ui::Image>();
    button->AddComponent<engine::ui::Button>();
    d.runner.RunFrames(1);
    Vector2 onButton = canvas->CanvasToScreen(Vector2{450.0f, 800.0f});
    ASSERT_TRUE(engine::Input::IsPointerOverUI(onButton));
    d.Pixel(Kind::PointerDown, onButton);
    for (int i = 1; i <= 10; ++i)
        d.Pixel(Kind::PointerMove, onButton + Vector2{30.0f * static_cast<float>(i), 0.0f});
    EXPECT_TRUE(d.Lines().empty());
    d.Pixel(Kind::PointerUp, onButton);
    EXPECT_TRUE(d.Lines().empty());
}

// 120 points added one a frame chain into lines of 50, 50 and 22; each later line begins with
// a copy of the previous one's last point, so the stroke has no gap at its joints.
TEST(LineFactory, ASlowStrokeChainsIntoLinesOfFiftyWithSharedJoints) {
    DrawScene d;
    Vector2 start = d.ScreenOf({-4.0f, 0.0f});
    d.Pixel(Kind::PointerDown, start);
    for (int i = 1; i <= 120; ++i)
        d.Pixel(Kind::PointerMove, start + Vector2{6.0f * static_cast<float>(i), 0.0f});
    std::vector<Line*> lines = d.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->LineCount(), 50);
    EXPECT_EQ(lines[1]->LineCount(), 50);
    EXPECT_EQ(lines[2]->LineCount(), 22);
    EXPECT_EQ(lines[1]->pointList.front(), lines[0]->pointList.back());
    EXPECT_EQ(lines[2]->pointList.front(), lines[1]->pointList.back());
    EXPECT_EQ(lines[2]->pointList.back(), d.WorldOf(start + Vector2{720.0f, 0.0f}));
    for (Line* line : lines)
        ExpectInSync(*line);
    EXPECT_EQ(d.factory->currentLine.get(), lines[2]);
    d.Pixel(Kind::PointerUp, start + Vector2{720.0f, 0.0f});
    EXPECT_EQ(d.factory->currentLine.get(), nullptr);
    EXPECT_EQ(d.Lines().size(), 3u) << "finished lines stay";
}

// One fast move of 1.0 fills 14 points 0.07 apart, then the pointer's own point.
TEST(LineFactory, FastMovesAreFilledInAndCloseSamplesSkipped) {
    DrawScene d;
    Vector2 start = d.ScreenOf({0.0f, 0.0f});
    d.Pixel(Kind::PointerDown, start);
    d.Pixel(Kind::PointerMove, start + Vector2{100.0f, 0.0f});
    Line* line = d.Lines().at(0);
    ASSERT_EQ(line->LineCount(), 15);
    Vector2 from = d.WorldOf(start);
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(line->pointList[static_cast<std::size_t>(i)].x - from.x,
                    0.07f * static_cast<float>(i + 1), 1e-4f)
            << i;
    EXPECT_EQ(line->pointList.back(), d.WorldOf(start + Vector2{100.0f, 0.0f}));
    ExpectInSync(*line);
    d.Pixel(Kind::PointerUp, start);
}

// Whatever feeds the pointer, a frame's fill is bounded by distance: a jump no finger makes is not
// drawn (the stroke goes on once the pointer is back), and far from the origin, where a float
// step of 0.07 no longer advances, the fill stops at its count.
TEST(LineFactory, TheFillIsBoundedWhateverFeedsThePointer) {
    constexpr int MOST =
        static_cast<int>(LineFactory::MAX_FILL_DISTANCE / LineFactory::POINT_MAX_OFFSET) + 2;
    {
        SCOPED_TRACE("a jump of a billion units");
        DrawScene d;
        d.At(Kind::PointerDown, {0.0f, 0.0f});
        d.At(Kind::PointerMove, {0.0f, 1e9f});
        ASSERT_EQ(d.Lines().size(), 1u);
        EXPECT_EQ(d.Lines()[0]->LineCount(), 0) << "nothing drawn towards it";
        d.At(Kind::PointerMove, {0.0f, 0.3f});
        EXPECT_EQ(d.Lines()[0]->LineCount(), 5) << "drawn again once back within reach";
        d.At(Kind::PointerUp, {0.0f, 0.3f});
    }
    {
        SCOPED_TRACE("a stroke ten million units out");
        DrawScene d;
        d.At(Kind::PointerDown, {0.0f, 1e7f});
        d.At(Kind::PointerMove, {0.0f, 1e7f + 30.0f});
        std::size_t points = 0;
        for (const Line* line : d.Lines())
            points += line->pointList.size();
        EXPECT_GT(points, 1u);
        EXPECT_LE(points, static_cast<std::size_t>(MOST) * 2);
        d.At(Kind::PointerUp, {0.0f, 1e7f});
    }
}

// A sample at 0.05 from the last point adds nothing, and the next one measures from that same
// last point. (Pointer pixels seldom land on exactly 0.05 world units; the pair below is the
// nearest float pixel to it from below, a hair under 0.05.)
TEST(LineFactory, ASampleExactlyTheMinimumAwayAddsNothing) {
    DrawScene e;
    Vector2 a{500.0f, 500.0f};
    Vector2 b = e.ScreenOf(e.WorldOf(a) + Vector2{0.0f, LineFactory::POINT_MIN_OFFSET});
    while (Vector2::Distance(e.WorldOf(a), e.WorldOf(b)) > LineFactory::POINT_MIN_OFFSET)
        b.y = std::nextafter(b.y, 1000.0f);
    ASSERT_NEAR(Vector2::Distance(e.WorldOf(a), e.WorldOf(b)), LineFactory::POINT_MIN_OFFSET,
                1e-6f);
    Vector2 step = b - a;
    e.Pixel(Kind::PointerDown, a);
    e.Pixel(Kind::PointerMove, b);
    Line* close = e.Lines().at(0);
    EXPECT_EQ(close->LineCount(), 0) << "exactly 0.05 away adds nothing";
    e.Pixel(Kind::PointerMove, a + step * 1.2f);
    EXPECT_EQ(close->LineCount(), 1) << "0.06 from the touch-down point, not 0.01 from b";
    EXPECT_EQ(close->pointList[0], e.WorldOf(a + step * 1.2f));
}

// The pencil and eraser modes: pressing the button of the mode in use changes nothing; a change
// ends the stroke; GameStop ends drawing but keeps the lines.
TEST(LineFactory, ModesAndStopping) {
    DrawScene d;
    EXPECT_FALSE(d.factory->SetPencil());
    EXPECT_TRUE(d.factory->IsPencil());
    d.At(Kind::PointerDown, {0.0f, 0.0f});
    d.At(Kind::PointerMove, {0.5f, 0.0f});
    ASSERT_NE(d.factory->currentLine.get(), nullptr);
    EXPECT_TRUE(d.factory->SetEraser());
    EXPECT_FALSE(d.factory->SetEraser());
    EXPECT_EQ(d.factory->currentLine.get(), nullptr);
    d.At(Kind::PointerMove, {1.5f, 0.0f});
    EXPECT_EQ(d.Lines().at(0)->LineCount(), 8) << "the ended stroke takes no more points";
    d.At(Kind::PointerUp, {1.5f, 0.0f});
    EXPECT_TRUE(d.factory->SetPencil());

    d.factory->GameStop();
    d.At(Kind::PointerDown, {0.0f, 1.0f});
    d.At(Kind::PointerMove, {1.0f, 1.0f});
    d.At(Kind::PointerUp, {1.0f, 1.0f});
    EXPECT_EQ(d.Lines().size(), 1u) << "nothing drawn while stopped, the old line kept";
}

// The pen pictures come from the sheets the pen table names; the pencil under the finger shows the
// selected pen, and a pen whose picture is missing shows none.
TEST(PenManager, PenSpritesAndThePencilPicture) {
    DrawScene d;
    DataManager* tables = DataManager::instance();
    ASSERT_NE(tables, nullptr);
    for (int i = 0; i < 8; ++i) {
        std::string n = "0" + std::to_string(i);
        PenData& row = tables->penDictionary[static_cast<PenType>(i)];
        row = {i, "Pen", "Line_Pen_" + n, "Pens_InGame", "Pen_" + n, "Pens_UI", "UI_Pen_" + n};
    }
    tables->penDictionary[PenType::pen_07].penName = "Pen_99";
    PenManager* pens = PenManager::instance();
    ASSERT_NE(pens, nullptr);
    struct Case {
        PenType pen;
        bool ui;
        const char* want;  // null: none
    };
    const Case cases[] = {
        {PenType::pen_00, false, "Pen_00"},   {PenType::pen_03, false, "Pen_03"},
        {PenType::pen_03, true, "UI_Pen_03"}, {PenType::pen_07, false, nullptr},
        {PenType::pen_07, true, "UI_Pen_07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want ? c.want : "none");
        auto sprite = c.ui ? pens->GetPenUISprite(c.pen) : pens->GetPenSprite(c.pen);
        ASSERT_EQ(sprite.has_value(), c.want != nullptr);
        if (sprite) {
            EXPECT_EQ(sprite->name, c.want);
            EXPECT_NE(sprite->atlas->Find(c.want), nullptr);
        }
    }
    tables->penDictionary.erase(PenType::pen_05);
    EXPECT_FALSE(pens->GetPenSprite(PenType::pen_05)) << "no row";

    engine::Object* pencil = d.scene.CreateObject("Pencil", &d.factory->object());
    d.factory->pencil = pencil;
    d.factory->pencilSprite = pencil->AddComponent<engine::SpriteRenderer>();
    ASSERT_EQ(UserDataManager::instance()->GetSelectPen(), 0) << "a new player's pen";
    tables->penDictionary[PenType::pen_00].penName = "Pen_03";
    d.factory->RefreshPencil();
    EXPECT_EQ(d.factory->pencilSprite->sprite, "Pen_03");
    tables->penDictionary[PenType::pen_00].penName = "Pen_99";
    d.factory->RefreshPencil();
    EXPECT_EQ(d.factory->pencilSprite->sprite, "") << "the missing picture, not the old one";

    // The pencil shows at the finger while a stroke is drawn, and hides when it ends.
    pencil->SetActive(false);
    d.At(Kind::PointerDown, {0.0f, 0.0f});
    d.At(Kind::PointerMove, {0.5f, 0.5f});
    EXPECT_TRUE(pencil->activeSelf());
    EXPECT_NEAR(pencil->transform().position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(pencil->transform().position().y, 0.5f, 1e-4f);
    d.At(Kind::PointerUp, {0.5f, 0.5f});
    EXPECT_FALSE(pencil->activeSelf());
}

// The pencil's length: its drawn height follows the ratio, its drawn width stays, under a scaled
// factory too; without a picture nothing changes.
TEST(LineFactory, SetPencilLengthStretchesThePencilToItsRatio) {
    DrawScene d;
    DataManager* tables = DataManager::instance();
    ASSERT_NE(tables, nullptr);
    tables->penDictionary[PenType::pen_00] = {0,        "Pen",     "Line_Pen_00", "Pens_InGame",
                                              "Pen_03", "Pens_UI", "UI_Pen_00"};
    engine::Object* pencil = d.scene.CreateObject("Pencil", &d.factory->object());
    d.factory->pencil = pencil;
    auto* sprite = pencil->AddComponent<engine::SpriteRenderer>();
    d.factory->pencilSprite = sprite;
    d.factory->RefreshPencil();
    ASSERT_EQ(sprite->sprite, "Pen_03");

    for (float factoryScale : {1.0f, 2.0f}) {
        d.factory->transform().SetLocalScale({factoryScale, factoryScale, 1.0f});
        pencil->transform().SetLocalScale({0.8f, 1.3f, 1.0f});
        const float width = sprite->WorldSize().x;
        ASSERT_GT(width, 0.0f);
        for (float ratio : {0.0f, 0.5f, 1.0f, 0.25f}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", factory x" << factoryScale);
            d.factory->SetPencilLength(ratio);
            EXPECT_NEAR(sprite->WorldSize().y, 1.5f + 4.74f * ratio, 1e-4f);
            EXPECT_NEAR(sprite->WorldSize().x, width, 1e-5f);
        }
    }

    // No picture: no size to go by, and the scale stays.
    tables->penDictionary[PenType::pen_00].penName = "Pen_99";
    d.factory->RefreshPencil();
    const engine::Vector3 before = pencil->transform().localScale();
    d.factory->SetPencilLength(0.7f);
    EXPECT_EQ(pencil->transform().localScale(), before);
}
