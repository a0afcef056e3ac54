/*
 * Tests the stage check: a stage is loaded or built from JSON, its root object goes to CheckStage
 * with a file label, and the problems that come back are turned into text with Line() and compared
 * with the wanted lines. The order of the lines counts as much as their wording. Two broken stages
 * and one that holds many kinds of object pin the messages, while a sound stage must give none.
 * Bouncer, a kind made only for these tests, shows that a component takes part through its own
 * Check method once the component registry knows it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/assets/Template.h"
#include "game/obstacles/ObjectRoot.h"
#include "game/obstacles/StageObjectCheck.h"
#include "game/stage/StageCheck.h"

using namespace stage_test;

namespace {

// A kind of stage object the game does not have, made only here: registered like any kind, it
// is checked by its own rules, which the stage check knows nothing of.
class Bouncer : public ObjectRoot {
  public:
    // The default passes the check, so an object whose data leaves the field out, like Good in the
    // last test, gives no line for it.
    float lift = 1.0f;

    // Both rules run on every call, so one object can give two lines. The trigger rule comes
    // first, and the test that uses this kind expects its line before the one for lift.
    void Check(StageObjectCheck& check) const override {
        check.NeedsTrigger(*this, "Bouncer");
        // Zero itself is a fault: a lift of 0 is reported, while the default of 1 is not.
        if (lift <= 0.0f)
            check.Report(object(), "Bouncer.lift", "must be above 0: it would not lift anyone");
    }
};

}  // namespace

using StageCheckTest = StageTest;

// Each fault is one line naming the object and the field; objects made inactive are checked.
TEST_F(StageCheckTest, EveryFaultIsOneLineNamingObjectAndField) {
    // The stage must load in spite of its faults: the check works on the built objects, so an
    // unset reference shows up as a line and not as a failed load.
    StageManager* stage = Load("Stage_Broken");
    ASSERT_NE(stage, nullptr);
    std::vector<std::string> lines;
    for (const AssetProblem& p : CheckStage(stage->object(), "Stage_Broken.json"))
        lines.push_back(p.Line());
    // The order is part of what is expected: the stage's own fields, then the ranges and rules of
    // the objects, then the spawners' runners and steps, and the art last. Late appears twice for
    // that reason. Its HumanSize of 0 is wrong by itself, while its start at step 3 can only be
    // judged against the step markers of the whole stage.
    const std::vector<std::string> expected = {
        "Stage_Broken.json: Stage_Broken: StageManager.erasableLine: is not set on an eraser map "
        "(EraserMap is true)",
        "Stage_Broken.json: Stage_Broken: StageManager.BorderLine01: the border [2, -3.8] to [-2, "
        "3.8] is empty: BorderLine01 must lie below and left of BorderLine02",
        "Stage_Broken.json: Stage_Broken/Late: SpawnManager.SpawnData[0].HumanSize: must be above "
        "0, at most 10 (is 0)",
        "Stage_Broken.json: Stage_Broken/Marker: Step: has no collider: runners can never reach it",
        "Stage_Broken.json: Stage_Broken/Call: SpawnerCall.SpawnManager: is not set (needs a "
        "SpawnManager)",
        "Stage_Broken.json: Stage_Broken/Solid: CameraMoveEnd: its collider is solid (set "
        "\"isTrigger\": true on it), so runners bounce off it instead of entering",
        "Stage_Broken.json: Stage_Broken/Empty: SpawnManager.SpawnData: the spawner has no runners",
        "Stage_Broken.json: Stage_Broken/Late: SpawnManager.step: the spawner starts at step 3, "
        "but "
        "no step marker (Step) ends step 2",
        "Stage_Broken.json: Stage_Broken/Art/Sheet: SpriteRenderer.atlas: no atlas "
        "\"Image/Nope/Nope.json\"",
    };
    // Nine lines are spelled out and one more is matched by its start, so at least ten are needed.
    // Stopping here when there are fewer keeps lines[i] and lines.back() within bounds.
    ASSERT_GE(lines.size(), expected.size() + 1) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]);
    // Only the start is matched, which leaves the wording after the field name open. The index in
    // clips[0] counts from zero.
    EXPECT_TRUE(lines.back().starts_with(
        "Stage_Broken.json: Stage_Broken/Art/Clip: AnimationPlayer.clips[0]: "))
        << lines.back();
    // Tested last and without stopping, so that with extra lines the known ones are still compared
    // first. It also makes the line matched above the tenth and final one.
    EXPECT_EQ(lines.size(), expected.size() + 1) << ::testing::PrintToString(lines);
}

// The hazards' own fields: a press needs its block and a stroke time, a counting obstacle a count,
// a river a current, a waiting group its members and a trigger.
TEST_F(StageCheckTest, HazardFieldsAreChecked) {
    StageManager* stage = Load("Stage_BrokenHazards");
    ASSERT_NE(stage, nullptr);
    std::vector<std::string> lines;
    // The label opens every line and need not match the name of the loaded stage.
    for (const AssetProblem& p : CheckStage(stage->object(), "H.json"))
        lines.push_back(p.Line());
    // Press reports its range fault, a time of 0, before its unset block. Group has no range fault
    // and reports its solid collider before its unset root. The river gives two lines, as a fault
    // in one range does not end the check of the next. Its flowDirection is judged by length, so a
    // zero vector is reported as 0.
    const std::vector<std::string> expected = {
        "H.json: Stage_BrokenHazards/Press: Press.pressTime: must be above 0, at most 60 seconds "
        "(is 0)",
        "H.json: Stage_BrokenHazards/Press: Press.pressObject: is not set (needs the moving block)",
        "H.json: Stage_BrokenHazards/River: FallRiver_Zombie.PassCount: must be from 1 to 1000 "
        "zombies (is 0)",
        "H.json: Stage_BrokenHazards/River: FallRiver_Zombie.flowDirection: must have a length "
        "above 0, at most 100 units per second (is 0)",
        "H.json: Stage_BrokenHazards/Group: WaitHuman: its collider is solid (set \"isTrigger\": "
        "true "
        "on it), so runners bounce off it instead of entering",
        "H.json: Stage_BrokenHazards/Group: WaitHuman.root: is not set (needs the object holding "
        "the "
        "group)",
    };
    // Comparing the whole vectors fails on a missing, extra or misplaced line alike.
    EXPECT_EQ(lines, expected);
}

// A sound stage gives no line at all.
TEST_F(StageCheckTest, ASoundStageHasNoProblems) {
    StageManager* stage = Load("Stage_Follow");
    ASSERT_NE(stage, nullptr);
    // Each problem becomes a failure of its own with the full line as its message, so a fixture
    // that goes bad says which object and field to mend.
    for (const AssetProblem& p : CheckStage(stage->object(), "Stage_Follow.json"))
        ADD_FAILURE() << p.Line();
}

// Every kind of stage object checks its own fields; the lines come in hierarchy order, each
// object's ranges before its own rules, then the spawners, then the stage as a whole.
TEST_F(StageCheckTest, EveryKindChecksItsOwnFields) {
    StageManager* stage = Load("Stage_EveryKind");
    ASSERT_NE(stage, nullptr);
    std::vector<std::string> lines;
    // The lines are collected whole and then cut by length: "K.json: " is 8 characters and the
    // root's name 15, so the first 23 go. The label and the root's name must stay in step with the
    // text measured below, and a line shorter than that would make substr throw.
    for (const AssetProblem& p : CheckStage(stage->object(), "K.json"))
        lines.push_back(p.Line());
    // Each line after the file and the stage's root.
    for (std::string& l : lines)
        l = l.substr(std::string("K.json: Stage_EveryKind").size());
    // After the cut a line starts with the object's path below the root. The final entry starts
    // with a colon because it is about the root: a marker that needs a mover somewhere in the
    // stage is no fault of a single object. The kind named can change within one object:
    // ZombieThorn reports its count as Thorn_Zombie but its collider as Thorn.
    const std::vector<std::string> expected = {
        "/Marker: Step: has no collider: runners can never reach it",
        "/StairMarker: Step: its collider is solid (set \"isTrigger\": true on it), so runners "
        "bounce off it instead of entering",
        "/StairMarker: Step_Stair.floorInOut: is not set (needs a FloorInOut)",
        "/StairMarker: Step_Stair.outStair: is not set (needs a Stair_Portal_Out)",
        "/Call: SpawnerCall: has no collider: runners can never reach it",
        "/Goal: Goal.PassCount: must be from 1 to 1000 runners (is 0)",
        "/Goal: Goal: has no collider: runners can never reach it",
        "/Goal: Goal.label: is not set (needs a TextLabel)",
        "/Pass: Goal_Pass: its collider is solid (set \"isTrigger\": true on it), so runners "
        "bounce off it instead of entering",
        "/Pass: Goal_Pass.label: is not set (needs a TextLabel)",
        "/Top: Goal_Stair.label: is not set (needs a TextLabel)",
        "/Top: Goal_Stair.floorInOut: is not set (needs a FloorInOut)",
        "/Maw: Goal_Zombie: has no collider: runners can never reach it",
        "/Maw: Goal_Zombie.label: is not set (needs a TextLabel)",
        "/OddMaw: Goal_Zombie.label: is not set (needs a TextLabel)",
        "/OddMaw: Goal_Zombie.setting: must be \"SandMonster\" or \"Thorn\" (is 9): its zombies "
        "would pass unharmed",
        "/Loop: Portal.Exit: is the portal itself: its runners would never move",
        "/Nowhere: Portal.Exit: is not set (needs an exit object)",
        "/Foot: Stair_Portal_In: has no collider: runners can never reach it",
        "/Foot: Stair_Portal_In.portal_Out: is not set (needs a Stair_Portal_Out)",
        "/Head: Stair_Portal_Out.floorInOut: is not set (needs a FloorInOut)",
        "/Thorn: Thorn: has no collider: runners can never reach it",
        "/ZombieThorn: Thorn_Zombie.PassCount: must be from 1 to 1000 zombies (is 0)",
        "/ZombieThorn: Thorn: its collider is solid (set \"isTrigger\": true on it), so runners "
        "bounce off it instead of entering",
        "/Sand: SandMonster: has no collider: runners can never reach it",
        "/ZombieSand: SandMonster: has no collider: runners can never reach it",
        "/Press: Press: has no collider: runners can never reach it",
        "/Press: Press.pressObject: is not set (needs the moving block)",
        "/Pit: Fall: has no collider: runners can never reach it",
        "/ZombiePit: Fall: its collider is solid (set \"isTrigger\": true on it), so runners "
        "bounce off it instead of entering",
        "/River: FallRiver: has no collider: runners can never reach it",
        "/Charm: Charm: has no collider: runners can never reach it",
        "/Rough: Stumble: its collider is solid (set \"isTrigger\": true on it), so runners bounce "
        "off it instead of entering",
        "/Group: WaitHuman: has no collider: runners can never reach it",
        "/Group: WaitHuman.root: is not set (needs the object holding the group)",
        "/Pack: WaitZombie.root: is not set (needs the object holding the group)",
        "/Follow: CameraMoveWithHuman: has no collider: runners can never reach it",
        "/Stop: CameraMoveEnd: has no collider: runners can never reach it",
        "/Mover: CameraMove: its collider is solid (set \"isTrigger\": true on it), so runners "
        "bounce off it instead of entering",
        "/OnStair: SpawnManager.SpawnData: the spawner has no runners",
        "/OnStair: StairSpawnerManager.FloorInOut: is not set (needs a FloorInOut)",
        "/OnStair: SpawnManager.step: the spawner starts at step 3, but no step marker (Step) ends "
        "step 2",
        ": a stair step marker (Step_Stair) needs a camera step mover (CameraMoveStep)",
    };
    EXPECT_EQ(lines, expected);
}

// A new kind needs only its own check and its registration to be checked with the stage.
TEST_F(StageCheckTest, ANewKindIsCheckedByItsOwnRules) {
    auto& registry = engine::ComponentRegistry::Global();
    // The registry is global and keeps Bouncer after the test, so the lookup avoids registering it
    // twice when the test is repeated in one process. The name given here is the "type" used in
    // the JSON below, and adding lift as a field is what lets the JSON set it.
    if (!registry.Find<Bouncer>())
        registry.Register<Bouncer>(
            "Bouncer", [](engine::FieldList<Bouncer>& f) { f.Add("lift", &Bouncer::lift); });
    // The stage is sound apart from Pad; its spawner has one runner, so the spawner rules stay
    // quiet. Pad breaks both of Bouncer's rules, with no collider and a lift of 0, and Good keeps
    // both.
    auto stage = engine::Template::Parse(R"({
      "name": "Stage",
      "components": [{"type": "StageManager"}, {"type": "ObjectManager"}],
      "children": [
        {"name": "Spawner", "components": [{"type": "SpawnManager", "SpawnData": [{"CreateCount": 1}]}]},
        {"name": "Pad", "components": [{"type": "Bouncer", "lift": 0}]},
        {"name": "Good", "components": [{"type": "Bouncer"}, {"type": "BoxCollider2D", "isTrigger": true}]}
      ]
    })",
                                         "B.json");
    // A parse error is printed and ends the test, since value() is used right after.
    ASSERT_TRUE(stage) << stage.error();
    engine::Object* root = engine::Instantiate(*stage.value());
    ASSERT_NE(root, nullptr);
    std::vector<std::string> lines;
    for (const AssetProblem& p : CheckStage(*root, "B.json"))
        lines.push_back(p.Line());
    // Both lines are for Pad, in the order of the rules in Bouncer::Check. The first names the
    // kind alone, from the string passed to NeedsTrigger; the second names the field, from the
    // string passed to Report.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "B.json: Stage/Pad: Bouncer: has no collider: runners can never reach it",
                         "B.json: Stage/Pad: Bouncer.lift: must be above 0: it would not lift "
                         "anyone",
                     }));
}
