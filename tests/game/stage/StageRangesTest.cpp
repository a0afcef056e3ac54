/*
 * Checks the limits on the numbers of a stage at two moments: on components already made, through
 * CheckRanges and CheckStageRanges, and on a parsed template, through CheckStageLimits. Each test
 * makes one input per case, turns the answer into lines of text and compares the full list, so a
 * missing, extra or reordered line fails. The expected texts spell out the limits as numbers, so
 * changing a limit in the game means changing them here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "StageTestSupport.h"
#include "engine/assets/Template.h"
#include "game/obstacles/Goal.h"
#include "game/obstacles/Hazard.h"
#include "game/obstacles/Portal.h"
#include "game/stage/CameraMove.h"
#include "game/stage/StageRanges.h"

using namespace stage_test;

namespace {

using StageRangesTest = StageTest;

// Keeps the order in which the violations were found, since the tests compare order as well. Plain
// strings also make a failed comparison print readable text.
std::vector<std::string> Lines(const std::vector<RangeViolation>& found) {
    std::vector<std::string> out;
    for (const RangeViolation& v : found)
        out.push_back(v.field + ": " + v.message);
    return out;
}

}  // namespace

// Each number that would make a stage unplayable is one line naming the registered type and the
// field; the defaults and the edges of each range pass.
TEST_F(StageRangesTest, UnplayableNumbersAreNamedOneLineEach) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The function in make adds the component to the object it is given and returns it for
    // checking. An empty expected list means the numbers must pass.
    struct Case {
        const char* what;
        std::function<engine::Component*(engine::Object&)> make;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a spawner as made", [](engine::Object& o) { return o.AddComponent<SpawnManager>(); }, {}},
        {"a spawner at the edges of its ranges",
         [](engine::Object& o) {
             // The ends of a range belong to it: a start delay of exactly 600, a delay of exactly
             // 0 and a row of MAX_STAGE_RUNNERS runners of size 10 give no line.
             auto* s = o.AddComponent<SpawnManager>();
             s->StartDelay = 600.0f;
             s->Delay = 0.0f;
             s->step = 100;
             s->spawnData = {{MAX_STAGE_RUNNERS, {}, 10.0f, false}};
             return s;
         },
         {}},
        {"waits that never end",
         [](engine::Object& o) {
             // 1e38 is a finite float, so a test for infinity alone would let it through; only the
             // upper bound of 60 catches it. StartDelay is reported first although it is set
             // second: the order of lines is the checker's, not that of the assignments.
             auto* s = o.AddComponent<SpawnManager>();
             s->Delay = 1e38f;
             s->StartDelay = inf;
             return s;
         },
         {"SpawnManager.StartDelay: must be from 0 to 600 seconds (is inf)",
          "SpawnManager.Delay: must be from 0 to 60 seconds (is 1e+38)"}},
        {"a speed that is no number, rows below nothing",
         [](engine::Object& o) {
             auto* s = o.AddComponent<StairSpawnerManager>();
             // NaN compares false with everything, so a check asking whether the value is too
             // small or too large would miss it. It has to fail the question whether it lies
             // inside the range.
             s->LimitSpeed = std::nanf("");
             // Row 0 is valid and gives no line. Row 1 breaks two ranges and gives two, so
             // checking goes on after the first fault, and the index in SpawnData[1] counts from
             // 0.
             s->spawnData = {{3, {}, 1.0f, false}, {-1, {}, 0.0f, false}};
             return s;
         },
         {"StairSpawnerManager.LimitSpeed: must be above 0, at most 100 (is nan)",
          "StairSpawnerManager.SpawnData[1].CreateCount: must be from 0 to 1000 runners (is -1)",
          "StairSpawnerManager.SpawnData[1].HumanSize: must be above 0, at most 10 (is 0)"}},
        {"a goal for nobody",
         [](engine::Object& o) {
             auto* g = o.AddComponent<Goal_Pass>();
             // The lower end here is 1, while a spawner row may create 0 runners.
             g->PassCount = -1;
             return g;
         },
         {"Goal_Pass.PassCount: must be from 1 to 1000 runners (is -1)"}},
        {"a press that never strokes",
         [](engine::Object& o) {
             auto* p = o.AddComponent<Press>();
             // The two times differ at the bottom of their ranges: pressTime must be above 0,
             // releaseTime may be exactly 0.
             p->pressTime = 1e38f;
             p->releaseTime = -1.0f;
             return p;
         },
         {"Press.pressTime: must be above 0, at most 60 seconds (is 1e+38)",
          "Press.releaseTime: must be from 0 to 60 seconds (is -1)"}},
        {"a camera that never arrives",
         [](engine::Object& o) {
             auto* c = o.AddComponent<CameraMoveStep>();
             c->cameraSpeed = 0.0f;
             return c;
         },
         {"CameraMoveStep.cameraSpeed: must be above 0, at most 1000 (is 0)"}},
        {"a field beyond any screen",
         [](engine::Object& o) {
             auto* m = o.AddComponent<StageManager>();
             // x is within its range and y is not, so the one expected line shows that each
             // coordinate is judged by itself.
             m->BorderLine02 = {2.0f, 1e30f};
             return m;
         },
         {"StageManager.BorderLine02.y: must be from -1000 to 1000 world units (is 1e+30)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object* o = scene.CreateObject(c.what);
        // Comes before make adds the component, so the object is already inactive when it receives
        // its extreme numbers.
        o->SetActive(false);  // made, never started
        EXPECT_EQ(Lines(CheckRanges(*c.make(*o))), c.expected);
    }
}

// A portal whose exit is itself never moves its runners: refused with the stage's other faults.
TEST_F(StageRangesTest, APortalIntoItselfIsAProblemOfTheStage) {
    engine::Object* root = scene.CreateObject("Stage");
    root->SetActive(false);
    engine::Object* door = scene.CreateObject("Door", root);
    auto* portal = door->AddComponent<Portal>();
    // Exit takes the object that carries the portal, not the component, so pointing it at door
    // closes the loop.
    portal->Exit = door;
    std::vector<std::string> lines;
    for (const AssetProblem& p : CheckStageRanges(*root, "S.json"))
        lines.push_back(p.Line());
    EXPECT_EQ(lines, std::vector<std::string>{
                         "S.json: Stage/Door: Portal.Exit: is the portal itself: its runners "
                         "would never move"});
}

// The runners of all spawners together and the colliders are counted in the template, before
// anything is made: a stage over either limit is refused whole.
TEST_F(StageRangesTest, StageLimitsAreCountedBeforeAnythingIsMade) {
    // Doubled braces are fmt's way to write one brace; the single pair left is the place for the
    // count. The object gets no name, which is why a message about it says children[0].
    auto spawner = [](int count) {
        return fmt::format(R"({{"components": [{{"type": "SpawnManager", "SpawnData":
                              [{{"CreateCount": {}}}]}}]}})",
                           count);
    };
    // Joined without fmt, so braces are written once here. The caller puts the commas between the
    // children.
    auto stage = [](const std::string& children) {
        return R"({"name": "S", "children": [)" + children + "]}";
    };
    std::string colliders;
    // Counting up to and including the limit makes one collider too many: 2001 for a limit of
    // 2000. The comma goes before each entry but the first, because JSON allows none after the
    // last.
    for (int i = 0; i <= MAX_STAGE_COLLIDERS; ++i)
        colliders +=
            std::string(i ? "," : "") + R"({"components": [{"type": "CircleCollider2D"}]})";
    struct Case {
        const char* what;
        std::string json;
        std::string expected;  // empty: within the limits
    };
    // 600 + 400 is exactly 1000 and passes; 600 + 401 is 1001, though neither row is too large
    // alone, so the total is reported against the stage S. A single row over the limit is reported
    // at its own path instead, with no second line about the total.
    const std::vector<Case> cases = {
        {"at the runner limit", stage(spawner(600) + "," + spawner(MAX_STAGE_RUNNERS - 600)), ""},
        {"one runner too many in all", stage(spawner(600) + "," + spawner(MAX_STAGE_RUNNERS - 599)),
         "S.json: S: SpawnManager.SpawnData.CreateCount: the stage's spawners make 1001 runners in "
         "all; a stage makes at most 1000"},
        {"a billion in one row", stage(spawner(1000000000)),
         "S.json: S/children[0]: SpawnManager.SpawnData[0].CreateCount: must be at most 1000 "
         "runners (is "
         "1000000000)"},
        {"too many colliders", stage(colliders),
         "S.json: S: Collider2D: the stage makes 2001 colliders; a stage makes at most 2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = engine::Template::TryParse(c.json, "S.json");
        // ASSERT leaves the test here if the JSON does not parse, so value() is not reached
        // without a template.
        ASSERT_TRUE(parsed) << parsed.error();
        std::vector<std::string> lines;
        for (const AssetProblem& p : CheckStageLimits(*parsed.value(), "S.json"))
            lines.push_back(p.Line());
        // An empty text has to become an empty list: a list holding one empty string would not
        // equal it.
        EXPECT_EQ(lines, c.expected.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.expected});
    }
}
