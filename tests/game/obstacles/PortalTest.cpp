#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/obstacles/Goal.h"
#include "game/obstacles/Portal.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/Step.h"
#include "tests/game/obstacles/ObstacleKit.h"

using namespace obstacle_test;

namespace {

engine::Object& SpriteOf(AI* runner) {
    return *runner->object().GetChild(0);
}

int SortingOf(AI* runner) {
    return SpriteOf(runner).GetComponent<engine::SpriteRenderer>()->sortingOrder;
}

float LiftOf(AI* runner) {
    return SpriteOf(runner).transform().localPosition().y;
}

engine::Vector2 At(AI* runner) {
    engine::Vector3 p = runner->transform().position();
    return {p.x, p.y};
}

// A floor with a square trigger of the given half size round its position.
FloorInOut* MakeFloor(ObstacleScene& s, engine::Vector2 at, float half, float depth,
                      std::vector<engine::Vector2> highPoints, float maxDistance = 1.0f) {
    engine::Object* o = s.scene.CreateObject("Floor");
    o->transform().SetPosition({at.x, at.y, 0.0f});
    o->SetActive(false);
    auto* floor = o->AddComponent<FloorInOut>();
    floor->depth = depth;
    floor->maxDistance = maxDistance;
    floor->pos = std::move(highPoints);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {2.0f * half, 2.0f * half};
    o->SetActive(true);
    return floor;
}

struct StairParts {
    Stair_Portal_In* foot = nullptr;
    Stair_Portal_Out* head = nullptr;
    FloorInOut* landing = nullptr;
};

StairParts PlaceStair(ObstacleScene& s, engine::Vector2 at) {
    engine::Object* root = engine::Instantiate(engine::TemplateRef("Prefabs/Obstacle/Stair"),
                                               engine::Vector3{at.x, at.y, 0.0f}, 0.0f);
    EXPECT_NE(root, nullptr);
    StairParts parts;
    if (!root)
        return parts;
    parts.foot = root->FindPath("Foot")->GetComponent<Stair_Portal_In>();
    parts.head = root->FindPath("Head")->GetComponent<Stair_Portal_Out>();
    parts.landing = root->FindPath("Landing")->GetComponent<FloorInOut>();
    EXPECT_EQ(parts.foot->portal_Out.get(), parts.head);
    EXPECT_EQ(parts.head->FloorInOut(), parts.landing);
    (void)s;
    return parts;
}

}  // namespace

// The lift is `depth` on a high point and falls linearly to 0 at maxDistance from the nearest
// one; the high points are offsets from the floor, which may stand anywhere.
TEST(FloorTest, DepthFallsLinearlyFromTheNearestHighPoint) {
    ObstacleScene s;
    FloorInOut* floor = MakeFloor(s, {1.0f, 2.0f}, 3.0f, 0.3f, {{0.0f, 0.0f}, {2.0f, 0.0f}});
    struct Case {
        const char* what;
        engine::Vector2 p;
        float lift;
    };
    for (Case c : {Case{"on a high point", {1.0f, 2.0f}, 0.3f},
                   Case{"on the other high point", {3.0f, 2.0f}, 0.3f},
                   Case{"half way to maxDistance", {1.5f, 2.0f}, 0.15f},
                   Case{"a quarter of maxDistance from the nearer point", {3.0f, 2.25f}, 0.225f},
                   Case{"at maxDistance from both", {2.0f, 2.0f}, 0.0f},
                   Case{"beyond maxDistance", {1.0f, 4.0f}, 0.0f},
                   Case{"far away", {-20.0f, -20.0f}, 0.0f}}) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(floor->GetDepth(c.p), c.lift, 1e-5f);
    }
    floor->pos.clear();
    EXPECT_EQ(floor->GetDepth({1.0f, 2.0f}), 0.0f) << "no high points, no lift";
    floor->pos = {{0.0f, 0.0f}};
    floor->maxDistance = 0.0f;
    EXPECT_EQ(floor->GetDepth({1.0f, 2.0f}), 0.0f) << "a floor without reach lifts nobody";
}

// A runner that walks across a floor is drawn at the floor's sorting order and lifted while on
// it, and walks off at sorting order 5 with no lift; humans and zombies alike.
TEST(FloorTest, WalkingOffAFloorPutsTheSpriteBack) {
    for (CharacterType type : {CharacterType::human, CharacterType::zombie}) {
        SCOPED_TRACE(EnumName(type));
        ObstacleScene s;
        FloorInOut* floor = MakeFloor(s, {0.0f, 0.0f}, 0.5f, 0.2f, {{0.0f, 0.0f}});
        AI* runner = s.Launch(type, {0.0f, -1.0f}, {0.0f, 1.0f});
        ASSERT_GT(s.RunUntil([&] { return At(runner).y > 0.0f; }, 3.0), 0);
        EXPECT_TRUE(floor->Has(runner->object()));
        EXPECT_EQ(SortingOf(runner), -5);
        EXPECT_NEAR(LiftOf(runner), floor->GetDepth(At(runner)), 0.02f);
        EXPECT_GT(LiftOf(runner), 0.15f);
        ASSERT_GT(s.RunUntil([&] { return At(runner).y > 0.8f; }, 3.0), 0);
        EXPECT_FALSE(floor->Has(runner->object()));
        EXPECT_EQ(SortingOf(runner), 5);
        engine::Vector3 sprite = SpriteOf(runner).transform().localPosition();
        EXPECT_EQ(sprite.x, 0.0f);
        EXPECT_EQ(sprite.y, 0.0f);
        EXPECT_EQ(sprite.z, 0.0f);
    }
}

// Registering from code lifts at once; twice changes nothing; releasing drops the lift but keeps
// the sorting order; releasing a runner not on the floor changes nothing; Reset forgets all.
TEST(FloorTest, RegisterAndReleaseFromCode) {
    ObstacleScene s;
    FloorInOut* floor = MakeFloor(s, {5.0f, 5.0f}, 0.5f, 0.2f, {{0.0f, 0.0f}});
    floor->in_Layer = -7;
    AI* runner = s.Make(CharacterType::human, {5.0f, 5.5f});
    floor->RegisterHuman(*runner);
    floor->RegisterHuman(*runner);
    EXPECT_EQ(floor->humans.size(), 1u);
    EXPECT_EQ(SortingOf(runner), -7);
    EXPECT_NEAR(LiftOf(runner), 0.1f, 1e-5f);

    floor->ReleaseHuman(*runner);
    EXPECT_TRUE(floor->humans.empty());
    EXPECT_EQ(LiftOf(runner), 0.0f);
    EXPECT_EQ(SortingOf(runner), -7) << "the caller puts it on another floor";

    SpriteOf(runner).transform().SetLocalPosition({0.0f, 0.05f, 0.0f});
    floor->ReleaseHuman(*runner);
    EXPECT_FLOAT_EQ(LiftOf(runner), 0.05f) << "not on the floor: untouched";

    floor->RegisterHuman(*runner);
    floor->Reset();
    EXPECT_TRUE(floor->humans.empty());
}

// A portal moves humans and zombies alike by the offset to its exit, keeping their velocity; a
// stair foot moves only humans, to the head; a portal without an exit lets everyone pass.
TEST(PortalTest, WhoIsMovedByPortalsAndStairFeet) {
    struct Case {
        const char* what;
        const char* obstacle;
        CharacterType type;
        bool moved;
    };
    for (Case c : {Case{"a human at a portal", "Portal", CharacterType::human, true},
                   Case{"a zombie at a portal", "Portal", CharacterType::zombie, true},
                   Case{"a portal without its exit", "PortalNoExit", CharacterType::human, false},
                   Case{"a human at a stair foot", "Stair", CharacterType::human, true},
                   Case{"a zombie at a stair foot", "Stair", CharacterType::zombie, false}}) {
        SCOPED_TRACE(c.what);
        ObstacleScene s;
        // Off the origin, so that the offset to the exit is measured between the two objects.
        const engine::Vector2 ORIGIN{1.0f, 0.5f};
        const bool stair = std::string(c.obstacle) == "Stair";
        engine::Vector2 target;  // where a moved runner comes out
        StairParts parts;
        if (stair) {
            parts = PlaceStair(s, ORIGIN);
            target = ORIGIN + engine::Vector2{0.0f, 1.15f};
        } else {
            auto* portal = s.Place<Portal>("Prefabs/Obstacle/Portal", ORIGIN);
            ASSERT_NE(portal, nullptr);
            if (std::string(c.obstacle) == "PortalNoExit")
                portal->Exit = nullptr;
            target = ORIGIN + engine::Vector2{0.0f, -1.5f};
        }
        AI* runner = s.Launch(c.type, ORIGIN + engine::Vector2{0.0f, -0.6f}, {0.0f, 1.0f});
        bool jumped = false;
        float speedBefore = 0.0f, speedAfter = 0.0f;
        engine::Vector2 last = At(runner);
        for (int frame = 0; frame < 90 && !jumped; ++frame) {
            speedBefore = runner->Velocity().Magnitude();
            s.Frames(1);
            engine::Vector2 now = At(runner);
            jumped = (now - last).Magnitude() > 0.5f;
            last = now;
            speedAfter = runner->Velocity().Magnitude();
        }
        EXPECT_EQ(jumped, c.moved);
        if (!c.moved)
            continue;
        if (stair) {
            EXPECT_NEAR(last.x, target.x, 0.011f);
            EXPECT_NEAR(last.y, target.y, 0.011f);
            EXPECT_TRUE(parts.landing->Has(runner->object()));
        } else {
            // It touched the portal's rim below the centre and keeps that offset at the exit.
            EXPECT_NEAR(last.x, target.x, 0.02f);
            EXPECT_NEAR(last.y, target.y - 0.37f, 0.05f);
        }
        EXPECT_GT(runner->Velocity().y, 0.0f) << "still heading up";
        EXPECT_NEAR(speedAfter, speedBefore, 0.1f) << "at its speed";
    }
}

// Two humans reaching a stair foot in the same frame come out near the head at two different
// points, both on the landing, both running on in the head's direction.
TEST(PortalTest, TwoHumansAtAStairFootInOneFrameComeOutApart) {
    ObstacleScene s;
    StairParts stair = PlaceStair(s, {0.0f, 0.0f});
    ASSERT_NE(stair.head, nullptr);
    stair.head->direction = {1.0f, 2.0f};  // up and to the right
    AI* a = s.Launch(CharacterType::human, {-0.2f, -0.5f}, {0.0f, 1.0f});
    AI* b = s.Launch(CharacterType::human, {0.2f, -0.5f}, {0.0f, 1.0f});
    auto onLanding = [&](AI* r) { return stair.landing->Has(r->object()); };
    ASSERT_GT(s.RunUntil([&] { return onLanding(a) || onLanding(b); }, 3.0), 0);
    ASSERT_TRUE(onLanding(a) && onLanding(b)) << "both in the same frame";
    const engine::Vector2 head{0.0f, 1.15f};
    for (AI* r : {a, b}) {
        EXPECT_LE((At(r) - head).Magnitude(), 0.0142f);
        EXPECT_EQ(SortingOf(r), -5);
        EXPECT_NEAR(LiftOf(r), stair.landing->GetDepth(At(r)), 1e-5f);
        engine::Vector2 d = r->Velocity().Normalized();
        EXPECT_NEAR(d.x, 1.0f / std::sqrt(5.0f), 1e-3f);
        EXPECT_NEAR(d.y, 2.0f / std::sqrt(5.0f), 1e-3f);
    }
    EXPECT_GT((At(a) - At(b)).Magnitude(), 1e-4f) << "not on top of each other";
}

// A human leaving a floor by a stair foot keeps that floor's sorting order when the head has no
// floor, and takes the head floor's order and lift when it has one.
TEST(PortalTest, TheHeadsFloorSetsTheSortingOrder) {
    for (bool headFloor : {false, true}) {
        SCOPED_TRACE(headFloor ? "the head has a floor" : "the head has none");
        ObstacleScene s;
        StairParts stair = PlaceStair(s, {0.0f, 0.0f});
        FloorInOut* lower = MakeFloor(s, {5.0f, 5.0f}, 0.5f, 0.1f, {{0.0f, 0.0f}});
        lower->in_Layer = -3;
        stair.foot->floorInOut = lower;
        if (!headFloor)
            stair.head->floorInOut = nullptr;
        AI* human = s.Make(CharacterType::human, {5.0f, 5.0f});
        lower->RegisterHuman(*human);
        ASSERT_GT(LiftOf(human), 0.0f);
        stair.foot->OnTriggerEnter(ColliderOf(human));
        EXPECT_FALSE(lower->Has(human->object()));
        EXPECT_EQ(stair.landing->Has(human->object()), headFloor);
        EXPECT_EQ(SortingOf(human), headFloor ? -5 : -3);
        EXPECT_FLOAT_EQ(LiftOf(human), headFloor ? stair.landing->GetDepth(At(human)) : 0.0f);
    }
}

// The stair goal takes the human it counts off its floor; resetting the stair's portals or the
// goal empties their floors.
TEST(PortalTest, TheStairGoalAndTheResetsEmptyTheFloors) {
    ObstacleScene s;
    StairParts stair = PlaceStair(s, {0.0f, 0.0f});
    auto* goal = s.Place<Goal_Stair>("Prefabs/Obstacle/Goal_Stair", {3.0f, 3.0f});
    ASSERT_NE(goal, nullptr);
    goal->floorInOut = stair.landing;
    goal->Reset();
    AI* human = s.Make(CharacterType::human, {0.0f, 1.5f});
    stair.landing->RegisterHuman(*human);
    ASSERT_GT(LiftOf(human), 0.0f);
    goal->OnTriggerEnter(ColliderOf(human));
    EXPECT_FALSE(stair.landing->Has(human->object()));
    EXPECT_EQ(LiftOf(human), 0.0f);
    EXPECT_FALSE(human->object().activeSelf());

    struct Resetter {
        const char* what;
        ObjectRoot* root;
    };
    FloorInOut* footFloor = MakeFloor(s, {5.0f, 5.0f}, 0.5f, 0.1f, {});
    stair.foot->floorInOut = footFloor;
    for (Resetter r : {Resetter{"the foot", stair.foot}, Resetter{"the head", stair.head},
                       Resetter{"the stair goal", goal}}) {
        SCOPED_TRACE(r.what);
        AI* runner = s.Make(CharacterType::human, {0.0f, 1.5f});
        stair.landing->RegisterHuman(*runner);
        footFloor->RegisterHuman(*runner);
        r.root->Reset();
        FloorInOut* own = r.root == stair.foot ? footFloor : stair.landing;
        EXPECT_TRUE(own->humans.empty());
        stair.landing->Reset();
        footFloor->Reset();
    }
}

// A stair spawner's runners appear standing on its floor, at its sorting order and lift, and the
// floor takes them on through its trigger; resetting the spawner empties the floor.
TEST(PortalTest, AStairSpawnerStandsItsRunnersOnTheFloor) {
    ObstacleScene s;
    FloorInOut* floor = MakeFloor(s, {0.0f, 0.0f}, 1.0f, 0.2f, {{0.0f, 0.5f}});
    floor->in_Layer = -6;
    engine::Object* at = s.scene.CreateObject("Spawner");
    at->transform().SetPosition({0.0f, 0.5f, 0.0f});
    at->SetActive(false);
    auto* spawner = at->AddComponent<StairSpawnerManager>();
    spawner->floorInOut = floor;
    spawner->CreateWide = 0.0f;
    spawner->LimitSpeed = 0.3f;
    spawner->spawnData = {SpawnData{2, runner_test::WHITE, 1.0f, false}};
    at->SetActive(true);
    ASSERT_EQ(spawner->GetHumanList().size(), 2u);
    spawner->Spawn(1);
    s.Frames(1);  // the first runner shows on the next frame
    AI* first = spawner->GetHumanList()[0]->GetComponent<AI>();
    EXPECT_EQ(SortingOf(first), -6);
    EXPECT_NEAR(LiftOf(first), 0.2f, 1e-5f) << "on the high point";
    EXPECT_FALSE(floor->Has(first->object())) << "not yet: its collider was off until now";
    s.Frames(3);
    EXPECT_TRUE(floor->Has(first->object()));
    EXPECT_LT(LiftOf(first), 0.2f) << "the floor follows it as it walks down";
    EXPECT_GT(LiftOf(first), 0.0f);
    spawner->Reset();
    EXPECT_TRUE(floor->humans.empty());
}

// A stair step takes the human off its floor and hides it at the out-stair; launched into the
// next step it stands on the out-stair's floor.
TEST(PortalTest, AStairStepMovesTheHumanToTheOutStairsFloor) {
    ObstacleScene s;
    StairParts stair = PlaceStair(s, {0.0f, 0.0f});
    FloorInOut* below = MakeFloor(s, {5.0f, 5.0f}, 0.5f, 0.1f, {{0.0f, 0.0f}});
    engine::Object* m = s.scene.CreateObject("Step");
    m->transform().SetPosition({5.0f, 5.0f, 0.0f});
    auto* marker = m->AddComponent<Step_Stair>();
    marker->floorInOut = below;
    marker->outStair = stair.head;
    AI* human = s.Make(CharacterType::human, {5.0f, 5.0f});
    below->RegisterHuman(*human);
    marker->OnTriggerEnter(ColliderOf(human));
    EXPECT_FALSE(below->Has(human->object()));
    EXPECT_EQ(LiftOf(human), 0.0f);
    EXPECT_FALSE(human->object().activeSelf());
    EXPECT_LE((At(human) - engine::Vector2{0.0f, 1.15f}).Magnitude(), 0.0142f);

    human->object().SetActive(true);
    human->Setting(marker->NextDirection());
    marker->StepStart(*human);
    EXPECT_TRUE(stair.landing->Has(human->object()));
    EXPECT_EQ(SortingOf(human), -5);
    EXPECT_FLOAT_EQ(LiftOf(human), stair.landing->GetDepth(At(human)));
    EXPECT_GT(human->Velocity().y, 0.0f) << "the head's direction";
}

// What a stage can change on the nested stair and portal templates: a head's direction, a
// landing's lift, a second stair's foot standing on the first one's landing, a portal's exit at
// an object of the stage.
TEST(PortalTest, AStageRewiresTheNestedTemplates) {
    ObstacleScene s;
    auto stage = engine::Template::Parse(R"({
      "name": "Stage",
      "children": [{"name": "Objects", "children": [
        {"template": "Prefabs/Obstacle/Stair", "name": "Low", "position": [0, -2],
         "overrides": {"Head/Stair_Portal_Out": {"direction": [1, 1]},
                       "Landing/FloorInOut": {"depth": 0.2}}},
        {"template": "Prefabs/Obstacle/Stair", "name": "High", "position": [1, 0],
         "overrides": {"Foot/Stair_Portal_In": {"floorInOut": {"ref": "Objects/Low/Landing"}}}},
        {"template": "Prefabs/Obstacle/Portal", "name": "Portal", "position": [-1, 2],
         "overrides": {"Portal": {"Exit": {"ref": "Objects/FarExit"}}}},
        {"name": "FarExit", "position": [1.5, 3]}
      ]}]
    })",
                                         "Stage.json");
    ASSERT_TRUE(stage) << stage.error();
    engine::Object* root = engine::Instantiate(*stage.value());
    ASSERT_NE(root, nullptr);
    auto* lowHead = root->FindPath("Objects/Low/Head")->GetComponent<Stair_Portal_Out>();
    auto* lowLanding = root->FindPath("Objects/Low/Landing")->GetComponent<FloorInOut>();
    auto* highFoot = root->FindPath("Objects/High/Foot")->GetComponent<Stair_Portal_In>();
    auto* highHead = root->FindPath("Objects/High/Head")->GetComponent<Stair_Portal_Out>();
    auto* portal = root->FindPath("Objects/Portal")->GetComponent<Portal>();
    EXPECT_FLOAT_EQ(lowHead->direction.x, 1.0f);
    EXPECT_FLOAT_EQ(lowLanding->depth, 0.2f);
    EXPECT_EQ(highFoot->floorInOut.get(), lowLanding);
    EXPECT_EQ(highFoot->portal_Out.get(), highHead) << "its own head, not the other instance's";
    EXPECT_EQ(portal->Exit.get(), root->FindPath("Objects/FarExit"));

    AI* human = s.Make(CharacterType::human, {-1.0f, 1.7f});
    human->Setting({0.0f, 1.0f});
    portal->OnTriggerEnter(ColliderOf(human));
    EXPECT_NEAR(At(human).x, 1.5f, 1e-5f);
    EXPECT_NEAR(At(human).y, 2.7f, 1e-5f);
}
