/*
 * Tests the stage manager on small stages: finding the leading human, filling the stage text,
 * going on to the next step, and looking after the lines of an eraser map. Stages are driven
 * through Load, Reset and StageStart, and frames are run where something has to spawn or be
 * removed. An eraser map has two groups of lines: a hidden one that is kept, and a working copy
 * that is replaced at a restart or pen change. The look of the lines comes from the shared
 * DataManager tables, which the eraser test fills before loading and edits between calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextLabel.h"
#include "game/obstacles/WaitHuman.h"
#include "game/drawing/Line.h"
#include "game/stage/CameraMove.h"
#include "game/stage/ObjectManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/Step.h"
#include "game/tables/DataManager.h"

using namespace stage_test;

using StageManagerTest = StageTest;

// The human furthest ahead: shown, non-zombie spawned runners, then the runners of woken waiting
// groups (shown or not); ties keep the earlier one.
TEST_F(StageManagerTest, GetFirstHumanPicksTheFirstOfTiesAndNeverZombiesOrHiddenRunners) {
    StageManager* stage = Load("Stage_Spawn");
    ASSERT_NE(stage, nullptr);
    stage->Reset();
    stage->StageStart();
    const auto& runners = stage->spawnManagers[0]->GetHumanList();
    // Hidden runners do not count, so all five must be out before they are placed. A negative
    // result from RunUntil ends the test here.
    ASSERT_GE(runner.RunUntil([&] { return Shown(runners) == 5; }, 120), 0);
    auto place = [](engine::Object* o, float x, float y) {
        o->transform().SetPosition({x, y, 0.0f});
    };
    // runners[1] and runners[2] share x = 0.5 to make a tie and differ in y. The outermost places,
    // 3 and -3, go to runners[3] and runners[4], which must not be chosen in any case below.
    place(runners[0], -1.0f, 0.0f);
    place(runners[1], 0.5f, 1.0f);
    place(runners[2], 0.5f, -2.0f);
    place(runners[3], 3.0f, 3.0f);  // a zombie, shown
    place(runners[4], -3.0f, -3.0f);
    engine::Object* hidden = stage->spawnManagers[1]->GetHumanList()[0];  // not spawned yet
    // At (2, 2) this runner would beat runners[1] in both upward cases if hidden runners counted.
    place(hidden, 2.0f, 2.0f);

    struct Case {
        bool axisX, increase;
        engine::Object* expected;
    };
    // Worked out over runners 0 to 2: x is -1, 0.5, 0.5, so upwards gives the tie, won by the
    // earlier runners[1], and downwards gives runners[0]. y is 0, 1, -2, so upwards gives
    // runners[1] and downwards runners[2].
    const Case cases[] = {
        {true, true, runners[1]},
        {true, false, runners[0]},
        {false, true, runners[1]},
        {false, false, runners[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axisX ? "x" : "y") + (c.increase ? " up" : " down"));
        EXPECT_EQ(stage->GetFirstHuman(c.axisX, c.increase), c.expected);
    }

    // A waiting group counts once it has been touched, its hidden members too, never a zombie.
    auto* group = stage->object().FindChild("Group")->GetComponent<WaitHuman>();
    engine::Object* waiting = stage->spawnManagers[2]->GetHumanList()[0];
    // 0.7 lies just past the tie at 0.5, so this runner wins as soon as its group counts.
    place(waiting, 0.7f, 0.0f);
    // The zombie at x = 3 is put in the group as well: a search that took zombies from groups
    // would return it and not the runner at 0.7.
    group->aIs = {Agent(runners[3]), Agent(waiting)};
    EXPECT_EQ(stage->GetFirstHuman(true, true), runners[1]) << "untouched";
    group->touch = true;
    EXPECT_EQ(stage->GetFirstHuman(true, true), waiting);
    // The two entries match the two members set above, the zombie among them.
    EXPECT_EQ(stage->objectManager->GetWaitHumanList().size(), 2u);

    // With no human to choose from the result is null, so a caller has to test it.
    StageManager* empty = Load("Stage_Movers");
    EXPECT_EQ(empty->GetFirstHuman(true, true), nullptr);
}

TEST_F(StageManagerTest, StageTextIsFilledAndLeftHidden) {
    StageManager* stage = Load("Stage_Spawn");
    ASSERT_NE(stage, nullptr);
    // Filling the text does not show it: the label's object is still inactive afterwards.
    stage->SetStageText(12);
    engine::TextLabel* label = stage->StageText.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "STAGE 12");
    EXPECT_FALSE(label->object().activeSelf());
}

// Without a camera step mover the step change's action runs at once; with two, only the first
// in registry order is told to move. The marker of the current step is found by its number.
TEST_F(StageManagerTest, MoveNextStepAndTheCurrentStepMarker) {
    StageManager* stage = Load("Stage_Spawn");
    ASSERT_NE(stage, nullptr);
    Step* marker = stage->GetCurrentStep();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->object().name, "StepOne");
    int ran = 0;
    // The action has already run when the call returns, and the step number has moved on as well.
    stage->MoveNextStep({0.0f, -8.0f}, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(stage->CurrentStep(), 2);
    EXPECT_EQ(stage->GetCurrentStep(), nullptr) << "no marker for step 2";

    StageManager* movers = Load("Stage_Movers");
    ASSERT_NE(movers, nullptr);
    auto* a = movers->object().FindChild("MoverA")->GetComponent<CameraMoveStep>();
    auto* b = movers->object().FindChild("MoverB")->GetComponent<CameraMoveStep>();
    ran = 0;
    movers->MoveNextStep({1.0f, -8.0f}, [&] { ++ran; });
    EXPECT_EQ(ran, 1) << "without a camera the move arrives at once";
    // The targets tell which mover was told: the first takes the y of -8 passed in, the second
    // keeps its 0.
    EXPECT_FLOAT_EQ(a->targetPosition.y, -8.0f);
    EXPECT_FLOAT_EQ(b->targetPosition.y, 0.0f);
    EXPECT_EQ(movers->GetCurrentStep(), nullptr);
}

namespace {

// A null group or a missing child gives null just like a missing renderer, so a test needs only
// one assertion on the result.
const engine::LineRenderer* LineOf(engine::Object* group, const char* name) {
    engine::Object* o = group ? group->FindChild(name) : nullptr;
    return o ? o->GetComponent<engine::LineRenderer>() : nullptr;
}

}  // namespace

// The erasable lines wear the selected pen's look; every attempt starts from a fresh copy of
// all of them, whatever was erased before.
TEST_F(StageManagerTest, EraserMapRestartBringsBackEveryLineInThePensLook) {
    DataManager* tables = DataManager::instance();
    ASSERT_NE(tables, nullptr);
    PenData pen;
    pen.prefabName = "Line_Test";
    // The pen is entered before the stage is loaded, because the lines must already wear its look
    // when Load returns.
    tables->penDictionary[PenType::pen_00] = pen;

    StageManager* stage = Load("Stage_Eraser");
    ASSERT_NE(stage, nullptr);
    engine::Object* lines = stage->erasableLine.get();
    engine::Object* copy = stage->copyErasableLine.get();
    ASSERT_TRUE(lines && copy);
    EXPECT_FALSE(lines->activeSelf());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->parent(), &stage->object());
    EXPECT_FALSE(stage->tutorial->activeSelf());
    for (const char* name : {"A", "B", "C"}) {
        SCOPED_TRACE(name);
        for (engine::Object* group : {lines, copy}) {
            const engine::LineRenderer* line = LineOf(group, name);
            ASSERT_NE(line, nullptr);
            EXPECT_FLOAT_EQ(line->endWidth(), 0.3f) << "hidden lines too";
            EXPECT_FLOAT_EQ(line->ColorAt(0.0f).r, 1.0f);
            EXPECT_FLOAT_EQ(line->ColorAt(1.0f).b, 1.0f);
            // The collider's radius is half the drawn width: 0.15 for 0.3 here, and 0.25 for 0.5
            // further down.
            EXPECT_FLOAT_EQ(line->object().GetComponent<engine::EdgeCollider2D>()->edgeRadius,
                            0.15f);
            EXPECT_TRUE(line->object().GetComponent<Line>()->GradientChange())
                << "the pen's gradientChange";
        }
    }
    EXPECT_FALSE(copy->FindChild("C")->activeSelf()) << "a hidden line stays hidden";

    // The player erases two lines; the restart brings them back.
    stage->StageStart();
    EXPECT_TRUE(stage->tutorial->activeSelf());
    // Only the working copy loses lines, so the hidden group still has A and B to copy from. The
    // frame run afterwards lets the removal happen before the restart.
    scene.Destroy(copy->FindChild("A"));
    scene.Destroy(copy->FindChild("B"));
    runner.RunFrames(1);
    stage->Reset();
    engine::Object* fresh = stage->copyErasableLine.get();
    ASSERT_NE(fresh, nullptr);
    // The old pointer is compared only as an address here, since the restart has replaced its
    // object.
    EXPECT_NE(fresh, copy);
    EXPECT_FALSE(stage->tutorial->activeSelf());
    ASSERT_NE(LineOf(fresh, "A"), nullptr);
    ASSERT_NE(LineOf(fresh, "B"), nullptr);
    EXPECT_FLOAT_EQ(LineOf(fresh, "A")->endWidth(), 0.3f);
    runner.RunFrames(1);
    EXPECT_TRUE(stage->copyErasableLine) << "the new copy survives the old one's removal";
    // Both groups bear the name Lines, so an old copy left behind would make the count 3.
    int copies = 0;
    for (int i = 0; i < stage->object().childCount(); ++i)
        copies += stage->object().GetChild(i)->name == "Lines" ? 1 : 0;
    EXPECT_EQ(copies, 2) << "the hidden group and one working copy";

    // A pen change in the lobby: the lines and a new working copy take the new pen's look.
    tables->penDictionary[PenType::pen_00].prefabName = "Line_Wide";
    // LineChange restyles the hidden group in place but replaces the working copy, so the copy's
    // pointer has to be fetched again while lines stays valid.
    stage->LineChange();
    ASSERT_NE(stage->copyErasableLine.get(), fresh);
    for (engine::Object* group : {lines, stage->copyErasableLine.get()}) {
        // C is the line that is hidden within its group, so this also shows that the new look
        // reaches inactive lines.
        const engine::LineRenderer* line = LineOf(group, "C");
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(line->endWidth(), 0.5f);
        EXPECT_FLOAT_EQ(line->ColorAt(0.5f).g, 1.0f);
        EXPECT_FLOAT_EQ(line->ColorAt(0.5f).r, 0.0f);
        EXPECT_FLOAT_EQ(line->object().GetComponent<engine::EdgeCollider2D>()->edgeRadius, 0.25f);
        EXPECT_FALSE(line->object().GetComponent<Line>()->GradientChange());
    }

    // A pen whose line template is missing: one warning, the look is kept, the copy replaced.
    tables->penDictionary[PenType::pen_00].prefabName = "Line_Missing";
    engine::log::Capture logs;
    engine::Object* before = stage->copyErasableLine.get();
    // Two calls with the same missing template must give one warning between them, not one each.
    stage->LineChange();
    stage->LineChange();
    EXPECT_EQ(logs.Count("Prefabs/Line/Line_Missing", engine::log::Level::Warn), 1);
    EXPECT_NE(stage->copyErasableLine.get(), before);
    // 0.5 is the width left by Line_Wide, so the new copy was made from lines that kept their last
    // good look.
    EXPECT_FLOAT_EQ(LineOf(stage->copyErasableLine.get(), "B")->endWidth(), 0.5f);
}

TEST_F(StageManagerTest, AnEraserMapWithoutItsLinesSaysSoAndPlaysWithoutThem) {
    // Capturing starts before Load, because the message is logged while the stage loads.
    engine::log::Capture logs;
    StageManager* stage = Load("Stage_Eraser_NoLines");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(logs.Count("Fatal error : ErasableLine is null."), 1);
    // Neither a restart nor a pen change may rely on the lines being there: with nothing to copy,
    // no working copy appears.
    stage->Reset();
    stage->LineChange();
    EXPECT_FALSE(stage->copyErasableLine);
    EXPECT_EQ(logs.Count(""), 1);
}
