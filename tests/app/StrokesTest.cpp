#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Strokes.h"
#include "engine/input/InputReplay.h"

using namespace app;
using engine::InputEvent;
using engine::InputReplayer;
using engine::Vector2;

namespace {

std::unique_ptr<InputReplayer> Parsed(const std::string& text) {
    auto replay = std::make_unique<InputReplayer>();
    EXPECT_TRUE(replay->Parse(text, "test")) << replay->lastError();
    return replay;
}

float Distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

engine::ReplayHeader Header(int width, int height) {
    engine::ReplayHeader h;
    h.seed = 11;
    h.screenWidth = width;
    h.screenHeight = height;
    h.level = 3;
    h.stage = "Stage_003";
    return h;
}

}  // namespace

TEST(Strokes, WrittenStrokesReadBackAsTheSameStrokes) {
    const std::vector<Stroke> strokes = {{{{100.5f, 900.25f}, {400, 1000}, {700, 1200}}},
                                         {{{800, 600}, {300, 650}}}};
    const auto replay = Parsed(StrokesReplay(strokes, Header(1080, 2340)));
    EXPECT_EQ(replay->header().level, 3);
    EXPECT_EQ(replay->header().stage, "Stage_003");
    EXPECT_EQ(replay->events().front().frame, FIRST_STROKE_FRAME);
    const std::vector<Stroke> back = StrokesOf(*replay);
    ASSERT_EQ(back.size(), strokes.size());
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        ASSERT_EQ(back[s].points.size(), strokes[s].points.size()) << s;
        for (std::size_t i = 0; i < strokes[s].points.size(); ++i) {
            EXPECT_EQ(back[s].points[i].x, strokes[s].points[i].x);
            EXPECT_EQ(back[s].points[i].y, strokes[s].points[i].y);
        }
    }
}

// Jitter moves each stroke as a whole (ends by up to the radius, the points between along the
// line between the ends' moves), scales with the screen's width, changes the seed and nothing
// else: keys, pauses and frames stay as they were.
TEST(Strokes, JitterMovesWholeStrokesWithinTheRadius) {
    struct Case {
        int width, height;
        float pixels;
        float radius;  // on that screen
    };
    const Case cases[] = {
        {1080, 2340, 12.0f, 12.0f}, {540, 1170, 12.0f, 6.0f}, {1080, 2340, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        const std::string original =
            StrokesReplay(
                {{{{100, 900}, {300, 1000}, {500, 1100}, {700, 1200}}}, {{{800, 600}, {300, 650}}}},
                Header(c.width, c.height)) +
            "{\"frame\":90,\"kind\":\"key\",\"key\":\"e\"}\n{\"frame\":95,\"kind\":\"pause\"}\n";
        const auto before = Parsed(original);
        float largest = 0.0f;
        for (std::uint32_t draw = 0; draw < 40; ++draw) {
            std::mt19937 random(draw);
            const auto after = Parsed(Replayed(*before, 77, c.pixels, random));
            EXPECT_EQ(after->header().seed, 77u);
            EXPECT_EQ(after->header().level, 3);
            ASSERT_EQ(after->events().size(), before->events().size());
            for (std::size_t i = 0; i < before->events().size(); ++i) {
                const InputEvent& a = before->events()[i].event;
                const InputEvent& b = after->events()[i].event;
                EXPECT_EQ(after->events()[i].frame, before->events()[i].frame);
                EXPECT_EQ(a.kind, b.kind);
                EXPECT_EQ(a.fingerId, b.fingerId);
                const float moved = Distance({a.x, a.y}, {b.x, b.y});
                EXPECT_LE(moved, c.radius + 0.01f) << c.width << " " << i;
                largest = std::max(largest, moved);
            }
            // Along the first stroke (down, three moves, up) the move is a straight blend of
            // its ends' moves: the stroke is shifted and turned, not made ragged.
            const std::vector<Stroke> was = StrokesOf(*before), is = StrokesOf(*after);
            ASSERT_EQ(is.size(), 2u);
            ASSERT_EQ(is[0].points.size(), 4u);
            auto offset = [&](std::size_t k) {
                return Vector2{is[0].points[k].x - was[0].points[k].x,
                               is[0].points[k].y - was[0].points[k].y};
            };
            for (std::size_t k : {1u, 2u}) {
                const float t = static_cast<float>(k) / 3.0f;
                EXPECT_NEAR(offset(k).x, offset(0).x + (offset(3).x - offset(0).x) * t, 0.05f);
                EXPECT_NEAR(offset(k).y, offset(0).y + (offset(3).y - offset(0).y) * t, 0.05f);
            }
        }
        // Over forty draws some stroke end comes near the edge of the disc.
        if (c.radius > 0.0f)
            EXPECT_GT(largest, c.radius * 0.6f) << c.width;
        else
            EXPECT_EQ(largest, 0.0f);
    }
}

// Points given in world units are moved by the same few pixels, turned into world units (a unit
// is about 190 pixels at 1080 wide), not by as many units; an event in other units than its
// header's keeps them.
TEST(Strokes, JitterMovesWorldUnitPointsByPixelsWorthOfUnits) {
    engine::ReplayHeader header = Header(1080, 2340);
    header.worldUnits = true;
    const std::string original =
        engine::InputRecorder::HeaderLine(header) + "\n" +
        "{\"frame\":20,\"kind\":\"down\",\"finger\":0,\"x\":-1.5,\"y\":2.5}\n"
        "{\"frame\":21,\"kind\":\"move\",\"finger\":0,\"x\":0.5,\"y\":-1.0}\n"
        "{\"frame\":22,\"kind\":\"up\",\"finger\":0,\"x\":0.5,\"y\":-1.0}\n"
        "{\"frame\":30,\"kind\":\"down\",\"finger\":0,\"x\":800,\"y\":600,"
        "\"units\":\"pixels\"}\n"
        "{\"frame\":31,\"kind\":\"up\",\"finger\":0,\"x\":300,\"y\":650,"
        "\"units\":\"pixels\"}\n";
    const auto before = Parsed(original);
    float largestWorld = 0.0f, largestPixels = 0.0f;
    for (std::uint32_t draw = 0; draw < 40; ++draw) {
        std::mt19937 random(draw);
        const auto after = Parsed(Replayed(*before, 5, 12.0f, random));
        EXPECT_TRUE(after->header().worldUnits);
        ASSERT_EQ(after->events().size(), before->events().size());
        for (std::size_t i = 0; i < before->events().size(); ++i) {
            const auto& a = before->events()[i];
            const auto& b = after->events()[i];
            ASSERT_EQ(b.world, a.world) << i;
            const float moved = Distance({a.event.x, a.event.y}, {b.event.x, b.event.y});
            if (a.world) {
                EXPECT_LE(moved, 12.0f / 189.98f + 1e-4f) << i;
                largestWorld = std::max(largestWorld, moved);
            } else {
                EXPECT_LE(moved, 12.01f) << i;
                largestPixels = std::max(largestPixels, moved);
            }
        }
    }
    EXPECT_GT(largestWorld, 0.6f * 12.0f / 189.98f);
    EXPECT_GT(largestPixels, 0.6f * 12.0f);
}
