#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "game/drawing/DrawingComponents.h"
#include "game/drawing/Line.h"
#include "tests/game/characters/RunnerKit.h"

// The table of how runners leave lines and walls in docs/stage-format.md is measured here, on the
// shipped runner and pencil templates. When the physics or the materials change, regenerate it
// with scripts/bounce-table (which runs this test with LL_WRITE_BOUNCE_TABLE set); otherwise this
// test fails as soon as the doc and the game part.

using engine::Vector2;
using runner_test::RunnerScene;

namespace {

constexpr float DEG = 3.14159265f / 180.0f;
// How long after its first touch a runner's way out is read: long enough to have bounced off or
// settled into a slide, short enough that it has not yet reached the line's end.
constexpr int FRAMES_AFTER_TOUCH = 30;
const char* BEGIN = "<!-- bounce-table:begin -->";
const char* END = "<!-- bounce-table:end -->";

Vector2 Heading(float degrees) {
    return {std::cos(degrees * DEG), std::sin(degrees * DEG)};
}

struct Row {
    std::string what;  // "line" or "wall"
    int degrees = 0;
    float heading = 0.0f;  // degrees anticlockwise from right, in [0, 360)
    float speed = 0.0f;
    bool slides = false;  // still touching after FRAMES_AFTER_TOUCH
};

// "down-left" and the like, for the reader who does not think in degrees.
std::string Way(float heading) {
    static const char* names[] = {"right", "up-right",  "up",   "up-left",
                                  "left",  "down-left", "down", "down-right"};
    const int k = static_cast<int>(std::floor((heading + 22.5f) / 45.0f)) % 8;
    return names[k];
}

float HeadingOf(Vector2 v) {
    float a = std::atan2(v.y, v.x) / DEG;
    return a < 0.0f ? a + 360.0f : a;
}

// Runs the runner until FRAMES_AFTER_TOUCH after it first touches `against`.
Row Measure(RunnerScene& s, AI& ai, const engine::Collider2D& against, std::string what,
            int degrees) {
    auto* body = ai.GetComponent<engine::CircleCollider2D>();
    int touchedAt = -1;
    for (int f = 0; f < 600 && (touchedAt < 0 || f < touchedAt + FRAMES_AFTER_TOUCH); ++f) {
        s.Frames(1);
        if (touchedAt < 0 && body->IsTouching(against))
            touchedAt = f;
    }
    Row r;
    r.what = std::move(what);
    r.degrees = degrees;
    r.heading = HeadingOf(ai.Velocity());
    r.speed = ai.Velocity().Magnitude();
    r.slides = body->IsTouching(against);
    return r;
}

// A runner running straight down at its speed (limit 1, the human) onto a pencil line through
// the origin that rises to the right at `degrees`.
Row OntoALine(int degrees) {
    RunnerScene s;
    RegisterDrawingComponents(engine::ComponentRegistry::Global());
    auto pen = engine::Resources::TryLoadTemplate("Prefabs/Line/Line_Pen_00");
    EXPECT_TRUE(pen) << pen.error();
    if (!pen)
        return {};
    Line* line = engine::Instantiate(*pen.value())->GetComponent<Line>();
    const Vector2 half = Heading(static_cast<float>(degrees)) * 3.0f;
    line->AddPoint(std::vector<Vector2>{Vector2{0, 0} - half, half});
    AI* ai = s.Make(CharacterType::human, {0.0f, 0.8f});
    ai->Setting({0.0f, -1.0f});
    return Measure(s, *ai, *line->GetComponent<engine::EdgeCollider2D>(), "line", degrees);
}

// A runner running up and to the right at its speed onto an upright wall (a stage's wall: a thin
// edge), meeting it at `degrees`.
Row IntoAWall(int degrees) {
    RunnerScene s;
    engine::EdgeCollider2D* wall = s.Edge({{1, -6}, {1, 6}}, "Wall");
    AI* ai = s.Make(CharacterType::human, {0.6f, -1.0f});
    ai->Setting(Heading(90.0f - static_cast<float>(degrees)));
    return Measure(s, *ai, *wall, "wall", degrees);
}

std::vector<Row> MeasureAll() {
    std::vector<Row> rows;
    for (int d = 10; d <= 80; d += 10)
        rows.push_back(OntoALine(d));
    for (int d = 10; d <= 90; d += 10)
        rows.push_back(IntoAWall(d));
    return rows;
}

std::string TableText(const std::vector<Row>& rows) {
    std::string out = std::string(BEGIN) + "\n";
    out +=
        "| runner meets | at | leaves heading | that is | speed (units/s) | after 0.5 s |\n"
        "| --- | --- | --- | --- | --- | --- |\n";
    for (const Row& r : rows)
        out += fmt::format("| {} | {}° | {:.0f}° | {} | {:.2f} | {} |\n",
                           r.what == "line" ? "a line, coming straight down" : "a wall", r.degrees,
                           r.heading, Way(r.heading), r.speed,
                           r.slides ? "slides along it" : "has bounced off");
    return out + END;
}

std::string DocPath() {
    return std::string(LL_TEST_FIXTURES) + "/../docs/stage-format.md";
}

std::vector<Row> ParseTable(const std::string& doc) {
    std::vector<Row> rows;
    auto begin = doc.find(BEGIN), end = doc.find(END);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return rows;
    std::istringstream in(doc.substr(begin, end - begin));
    const std::regex row(
        R"(^\| (a line|a wall)[^|]* \| (\d+)° \| (\d+)° \| [a-z-]+ \| ([0-9.]+) \| (slides|has))");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, row))
            rows.push_back({m[1] == "a line" ? "line" : "wall", std::stoi(m[2]), std::stof(m[3]),
                            std::stof(m[4]), m[5] == "slides"});
    return rows;
}

// The smaller angle between two headings.
float Apart(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

TEST(RunnerBounces, TheStageFormatTableIsWhatTheRunnersDo) {
    const std::vector<Row> measured = MeasureAll();
    std::ifstream in(DocPath());
    ASSERT_TRUE(in) << DocPath();
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();

    if (const char* write = std::getenv("LL_WRITE_BOUNCE_TABLE"); write && *write) {
        auto begin = doc.find(BEGIN), end = doc.find(END);
        ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end)
            << "docs/stage-format.md has lost its table markers";
        doc.replace(begin, end + std::string(END).size() - begin, TableText(measured));
        std::ofstream(DocPath(), std::ios::trunc) << doc;
        return;
    }

    const std::vector<Row> documented = ParseTable(doc);
    ASSERT_EQ(documented.size(), measured.size())
        << "the doc's table does not have a row per measurement; run scripts/bounce-table\n"
        << TableText(measured);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const Row& m = measured[i];
        const Row& d = documented[i];
        SCOPED_TRACE(fmt::format("{} at {}°", m.what, m.degrees));
        EXPECT_EQ(d.what, m.what);
        EXPECT_EQ(d.degrees, m.degrees);
        EXPECT_LE(Apart(d.heading, m.heading), 3.0f) << "measured " << m.heading;
        EXPECT_NEAR(d.speed, m.speed, 0.05f);
        EXPECT_EQ(d.slides, m.slides);
    }
    if (HasFailure())
        ADD_FAILURE() << "the runners no longer move as docs/stage-format.md says; if that is "
                         "meant, run scripts/bounce-table. Measured:\n"
                      << TableText(measured);
}

// What the table stands on: a path that meets a line or wall nearly head on turns back, one
// that grazes it runs on along it, and nobody comes out faster than its running speed allows.
TEST(RunnerBounces, HeadOnHitsTurnBackGrazingOnesRunOn) {
    const Row flatLine = OntoALine(10), steepLine = OntoALine(80), headOnWall = IntoAWall(90),
              grazingWall = IntoAWall(10);
    EXPECT_FALSE(flatLine.slides);
    EXPECT_GT(flatLine.heading, 90.0f) << "back up, to the left";
    EXPECT_LT(flatLine.heading, 180.0f);
    EXPECT_TRUE(steepLine.slides);
    EXPECT_LE(Apart(steepLine.heading, 260.0f), 5.0f) << "on down along the line";
    EXPECT_FALSE(headOnWall.slides);
    EXPECT_LE(Apart(headOnWall.heading, 180.0f), 5.0f) << "straight back";
    EXPECT_TRUE(grazingWall.slides);
    EXPECT_LE(Apart(grazingWall.heading, 90.0f), 3.0f) << "on up along the wall";
    for (const Row& r : {flatLine, steepLine, headOnWall, grazingWall})
        EXPECT_LT(r.speed, 1.3f);
}
