#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DrawingKit.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace drawing_test;

namespace {

// Points along x, `spacing` apart (powers of two keep every distance exact).
std::vector<Vector2> Row(int count, float spacing = 0.125f) {
    std::vector<Vector2> out;
    for (int i = 0; i < count; ++i)
        out.push_back({spacing * static_cast<float>(i), 0.0f});
    return out;
}

std::vector<Vector2> Slice(const std::vector<Vector2>& v, std::size_t from, std::size_t to) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from),
            v.begin() + static_cast<std::ptrdiff_t>(to)};
}

Line* NewLine(DrawScene& d, std::vector<Vector2> points) {
    d.factory->CreateNewLine();
    Line* line = d.factory->currentLine.get();
    d.factory->RelaseCurrentLine(false);
    if (line)
        line->AddPoint(std::move(points));
    return line;
}

}  // namespace

// One cut removes the point nearest to the eraser, with its neighbours within the cut's radius;
// the points before become a new line and the line keeps the points after, each only when at
// least two points and 0.05 long.
TEST(Line, EraseLineCutsAtTheNearestPoint) {
    const std::vector<Vector2> ten = Row(10);
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        Vector2 eraser;
        std::optional<std::vector<Vector2>> head;  // the new line, if any
        std::optional<std::vector<Vector2>> tail;  // what this line keeps; none: destroyed
        float radius = 0.0f;
    };
    const std::vector<Vector2> exact{{0.0f, 0.0f}, {0.05f, 0.0f}, {0.5f, 0.0f}};
    const std::vector<Vector2> shortHead{{0.0f, 0.0f}, {0.049f, 0.0f}, {0.5f, 0.0f}};
    const std::vector<Vector2> exactTail{{0.0f, 0.0f}, {0.5f, 0.0f}, {0.55f, 0.0f}};
    const Case cases[] = {
        {"first point", ten, {-0.2f, 0.1f}, std::nullopt, Slice(ten, 1, 10)},
        {"last point", ten, {2.0f, 0.0f}, Slice(ten, 0, 9), std::nullopt},
        {"tie: the lower index goes", ten, {0.5625f, 0.0f}, Slice(ten, 0, 4), Slice(ten, 5, 10)},
        {"middle", ten, {0.625f, 0.3f}, Slice(ten, 0, 5), Slice(ten, 6, 10)},
        {"two-point head of exactly 0.05 survives",
         exact,
         {0.5f, 0.0f},
         Slice(exact, 0, 2),
         std::nullopt},
        {"two-point head of 0.049 is dropped", shortHead, {0.5f, 0.0f}, std::nullopt, std::nullopt},
        {"two-point tail of exactly 0.05 survives",
         Slice(exactTail, 0, 3),
         {0.0f, 0.0f},
         std::nullopt,
         Slice(exactTail, 1, 3)},
        {"a one-point tail is dropped", Row(4), {0.25f, 0.0f}, Slice(Row(4), 0, 2), std::nullopt},
        {"an empty line goes", {}, {0.0f, 0.0f}, std::nullopt, std::nullopt},
        // The eraser's own radius: a gap a runner passes, the neighbours at exactly the radius
        // going too; one point just beyond stays.
        {"a cut as wide as its radius", ten, {0.625f, 0.0f}, Slice(ten, 0, 3), Slice(ten, 8, 10),
         0.25f},
        {"a cut off the line reaches less far",
         ten,
         {0.625f, 0.125f},
         Slice(ten, 0, 4),
         Slice(ten, 7, 10),
         0.25f},
        {"a cut wider than the line takes it all", ten, {0.5f, 0.0f}, std::nullopt, std::nullopt,
         2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawScene d;
        Line* line = NewLine(d, c.points);
        ASSERT_NE(line, nullptr);
        line->EraseLine(c.eraser, c.radius);
        std::vector<Line*> lines = d.Lines();
        Line* kept = nullptr;
        Line* made = nullptr;
        for (Line* l : lines)
            (l == line ? kept : made) = l;
        if (c.tail) {
            ASSERT_NE(kept, nullptr) << "the line should keep its tail";
            EXPECT_EQ(kept->pointList, *c.tail);
            ExpectInSync(*kept);
        } else {
            EXPECT_EQ(kept, nullptr) << "the line should be gone";
            EXPECT_FALSE(line->object().activeSelf());
        }
        if (c.head) {
            ASSERT_NE(made, nullptr) << "a head line should be made";
            EXPECT_EQ(made->pointList, *c.head);
            EXPECT_EQ(made->object().name, line->object().name);
            EXPECT_EQ(made->object().parent(), &d.factory->object());
            ExpectInSync(*made);
        } else {
            EXPECT_EQ(made, nullptr) << "no head line should be made";
        }
        d.runner.RunFrames(1);
    }
}

// With gradientChange the pieces continue the old colours: a cut at index 5 of 10 splits the
// gradient at t = 0.5. Without it both pieces keep the old gradient.
TEST(Line, ACutSplitsTheGradientWhenAsked) {
    const engine::Gradient redToBlue = engine::Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 1});
    for (bool change : {true, false}) {
        SCOPED_TRACE(change ? "gradientChange" : "kept");
        DrawScene d;
        Line* line = NewLine(d, Row(10));
        line->gradientChange = change;
        line->SetColor(redToBlue);
        line->EraseLine(Row(10)[5]);
        ASSERT_EQ(d.Lines().size(), 2u);
        Line* head = d.Lines()[1];
        EXPECT_EQ(head->LineCount(), 5);
        EXPECT_EQ(line->LineCount(), 4);
        const engine::Gradient& h = head->lineRenderer->colorGradient;
        const engine::Gradient& t = line->lineRenderer->colorGradient;
        engine::Color mid{0.5f, 0.0f, 0.5f, 1.0f};
        if (change) {
            EXPECT_EQ(h.Evaluate(0.0f), (engine::Color{1, 0, 0, 1}));
            EXPECT_EQ(h.Evaluate(1.0f), mid);
            EXPECT_EQ(t.Evaluate(0.0f), mid);
            EXPECT_EQ(t.Evaluate(1.0f), (engine::Color{0, 0, 1, 1}));
            for (const engine::Gradient* g : {&h, &t}) {
                ASSERT_EQ(g->alphaKeys().size(), 2u);
                EXPECT_EQ(g->alphaKeys()[0].alpha, 1.0f);
                EXPECT_EQ(g->alphaKeys()[1].alpha, 1.0f);
            }
        } else {
            EXPECT_EQ(h, redToBlue);
            EXPECT_EQ(t, redToBlue);
        }
    }
}

// A stage's own line is not the factory's: Reset destroys the pieces cut from it, never the
// stage's line itself. On creation a line's edge radius is half its drawn width.
TEST(Line, ResetDestroysTheCopiesOfAStagesLineButNotTheLine) {
    DrawScene d;
    engine::Object* stageLine = engine::Instantiate(*d.factory->lineTemplate);
    ASSERT_NE(stageLine, nullptr);
    Line* own = stageLine->GetComponent<Line>();
    EXPECT_FLOAT_EQ(own->halfWidth, own->lineRenderer->endWidth() * 0.5f);
    EXPECT_FLOAT_EQ(own->edgeCollider->edgeRadius, own->halfWidth);
    own->AddPoint(Row(10));
    own->EraseLine(Row(10)[4]);
    ASSERT_EQ(d.Lines().size(), 1u) << "the head is the factory's";
    EXPECT_EQ(d.Lines()[0]->LineCount(), 4);
    d.factory->Reset();
    d.runner.RunFrames(1);
    EXPECT_TRUE(d.factory->lineList.empty());
    EXPECT_EQ(d.factory->object().childCount(), 0);
    ASSERT_FALSE(stageLine->destroyed());
    EXPECT_EQ(own->LineCount(), 5);
    EXPECT_TRUE(stageLine->activeSelf());
}

// The eraser object follows the finger in eraser mode and its trigger cuts the drawn line it
// meets, point by point while it stays on it; lifting the finger hides it.
TEST(Line, TheEraserCutsADrawnLineUnderTheFinger) {
    DrawScene d;
    engine::Object* eraser = d.scene.CreateObject("Eraser", &d.factory->object());
    auto* body = eraser->AddComponent<engine::Rigidbody2D>();
    body->gravityScale = 0.0f;
    eraser->AddComponent<engine::CircleCollider2D>()->radius = 0.1f;
    eraser->GetComponent<engine::CircleCollider2D>()->isTrigger = true;
    eraser->AddComponent<Eraser>();
    eraser->SetActive(false);
    d.factory->eraser = eraser;

    d.At(Kind::PointerDown, {-1.0f, 0.0f});
    d.At(Kind::PointerMove, {1.0f, 0.0f});
    d.At(Kind::PointerUp, {1.0f, 0.0f});
    ASSERT_EQ(d.Lines().size(), 1u);
    const int before = d.Lines()[0]->LineCount();
    EXPECT_EQ(before, 29);  // 28 filled in 0.07 apart, then the pointer's

    d.factory->SetEraser();
    d.At(Kind::PointerDown, {0.0f, 0.02f});
    EXPECT_TRUE(eraser->activeSelf());
    d.runner.RunFrames(6);
    EXPECT_NEAR(eraser->transform().position().x, 0.0f, 1e-5f);
    std::vector<Line*> pieces = d.Lines();
    ASSERT_EQ(pieces.size(), 2u) << "cut in two";
    int left = 0;
    for (Line* piece : pieces) {
        ExpectInSync(*piece);
        left += piece->LineCount();
        for (Vector2 p : piece->pointList)
            EXPECT_GT(std::abs(p.x), 0.05f) << "a point under the eraser survived";
    }
    EXPECT_LT(left, before - 1);
    d.At(Kind::PointerUp, {0.0f, 0.02f});
    EXPECT_FALSE(eraser->activeSelf());
}
