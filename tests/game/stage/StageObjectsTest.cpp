#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/obstacles/Portal.h"
#include "game/stage/ObjectManager.h"
#include "game/obstacles/ObjectRoot.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/Step.h"

using namespace stage_test;

namespace {

// A stage object that writes down what reached it.
struct Probe : ObjectRoot {
    std::vector<std::string>* journal = nullptr;
    bool clear = true;
    bool fail = false;
    void Note(const std::string& what) {
        if (journal)
            journal->push_back(object().name + ":" + what);
    }
    void ProcessHuman(engine::Collider2D&) override { Note("human"); }
    void ProcessZombie(engine::Collider2D&) override { Note("zombie"); }
    void Reset() override { Note("reset"); }
    bool StageClearCheck() override {
        Note("clear?");
        return clear;
    }
    bool StageFailCheck() override {
        Note("fail?");
        return fail;
    }
};

}  // namespace

using StageObjectsTest = StageTest;

// Only the moment of entering counts, routed by the runner's tag; anything else is ignored.
TEST_F(StageObjectsTest, TriggerEntryIsRoutedByTag) {
    std::vector<std::string> journal;
    auto* probe = scene.CreateObject("Probe")->AddComponent<Probe>();
    probe->journal = &journal;
    for (const char* tag : {"Human", "Zombie", "Untagged", "Line"}) {
        engine::Object* o = scene.CreateObject(std::string("Runner") + tag);
        o->tag = tag;
        probe->OnTriggerEnter(*o->AddComponent<engine::CircleCollider2D>());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"Probe:human", "Probe:zombie"}));
}

// The registry holds the stage objects of its object and its active children, in hierarchy
// order, and the aggregated checks stop at the first answer that decides them.
TEST_F(StageObjectsTest, RegistryOrderAndAggregatedChecks) {
    std::vector<std::string> journal;
    engine::Object* root = scene.CreateObject("Stage");
    auto add = [&](const char* name, engine::Object* parent) {
        auto* p = scene.CreateObject(name, parent)->AddComponent<Probe>();
        p->journal = &journal;
        return p;
    };
    Probe* a = add("A", root);
    Probe* a1 = add("A1", &a->object());
    Probe* b = add("B", root);
    Probe* off = add("Off", root);
    off->object().SetActive(false);
    auto* registry = root->AddComponent<ObjectManager>();
    EXPECT_EQ(registry->objects, (std::vector<ObjectRoot*>{a, a1, b}));

    registry->Reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:reset", "A1:reset", "B:reset"}));

    journal.clear();
    a1->clear = false;
    EXPECT_FALSE(registry->StageClearCheck());
    EXPECT_EQ(journal, (std::vector<std::string>{"A:clear?", "A1:clear?"}));
    journal.clear();
    a->fail = true;
    EXPECT_TRUE(registry->StageFailCheck());
    EXPECT_EQ(journal, (std::vector<std::string>{"A:fail?"}));

    auto* none = scene.CreateObject("Empty")->AddComponent<ObjectManager>();
    EXPECT_TRUE(none->StageClearCheck());
    EXPECT_FALSE(none->StageFailCheck());
    EXPECT_EQ(none->GetCurrentStep(1), nullptr);
    int ran = 0;
    none->MoveNextStep({0.0f, 0.0f}, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

// 0.1 × (sin angle, −cos angle): straight down for 0, right for 90.
TEST_F(StageObjectsTest, StepNextDirection) {
    struct Case {
        float angle;
        float x, y;
    };
    auto* marker = scene.CreateObject("Step")->AddComponent<Step>();
    for (Case c : {Case{0.0f, 0.0f, -0.1f}, Case{90.0f, 0.1f, 0.0f}, Case{180.0f, 0.0f, 0.1f},
                   Case{-90.0f, -0.1f, 0.0f}}) {
        SCOPED_TRACE(c.angle);
        marker->angle = c.angle;
        engine::Vector2 d = marker->NextDirection();
        EXPECT_NEAR(d.x, c.x, 1e-6f);
        EXPECT_NEAR(d.y, c.y, 1e-6f);
    }
}

// A marker stops each human once per attempt; zombies pass by; Reset lets it stop them again.
TEST_F(StageObjectsTest, StepStopsAHumanOncePerAttempt) {
    StageManager* stage = Load("Stage_Spawn");
    ASSERT_NE(stage, nullptr);
    Step* marker = stage->GetCurrentStep();
    ASSERT_NE(marker, nullptr);
    const auto& runners = stage->spawnManagers[0]->GetHumanList();
    auto* human = runners[0]->GetComponent<engine::Collider2D>();
    auto* other = runners[1]->GetComponent<engine::Collider2D>();
    auto* zombie = runners[3]->GetComponent<engine::Collider2D>();

    marker->OnTriggerEnter(*human);
    marker->OnTriggerEnter(*human);
    marker->OnTriggerEnter(*zombie);
    EXPECT_EQ(marker->touchList, (std::vector<AI*>{Agent(runners[0])}));
    marker->OnTriggerEnter(*other);
    EXPECT_EQ(marker->touchList.size(), 2u);
    stage->Reset();
    EXPECT_TRUE(marker->touchList.empty());
    marker->OnTriggerEnter(*human);
    EXPECT_EQ(marker->touchList.size(), 1u);
}

// The stair marker sends the next step out of the stair head's direction, and hides a stopped
// human at the head, with the head's small random offset.
TEST_F(StageObjectsTest, StairStepHidesTheHumanAtTheHead) {
    engine::Object* head = scene.CreateObject("Head");
    head->transform().SetPosition({1.0f, 2.0f, 0.0f});
    auto* out = head->AddComponent<Stair_Portal_Out>();
    out->direction = {1.0f, 1.0f};
    auto* marker = scene.CreateObject("Stair")->AddComponent<Step_Stair>();
    marker->outStair = out;
    EXPECT_FLOAT_EQ(marker->NextDirection().x, 1.0f);
    EXPECT_FLOAT_EQ(marker->NextDirection().y, 1.0f);

    engine::Object* human = engine::Instantiate(engine::TemplateRef("Prefabs/Human/Runner"));
    ASSERT_NE(human, nullptr);
    marker->OnTriggerEnter(*human->GetComponent<engine::Collider2D>());
    EXPECT_EQ(marker->touchList.size(), 1u);
    EXPECT_FALSE(human->activeSelf());
    engine::Vector3 p = human->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 0.01f + 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 0.01f + 1e-6f);
}

// The stair spawner puts its runner's sprite (the first child) on the floor's sorting order, at the
// floor's lift.
TEST_F(StageObjectsTest, StairSpawnerStandsItsRunnersOnTheFloor) {
    auto* floor = scene.CreateObject("Floor")->AddComponent<FloorInOut>();
    floor->in_Layer = -7;
    engine::Object* at = scene.CreateObject("Spawner");
    at->transform().SetPosition({0.5f, 1.0f, 0.0f});
    auto* spawner = at->AddComponent<StairSpawnerManager>();
    spawner->floorInOut = floor;
    spawner->CreateWide = 0.0f;
    engine::Object* human = scene.CreateObject("Human");
    auto* agent = human->AddComponent<AI>();
    engine::Object* body = scene.CreateObject("Body", human);
    auto* sprite = body->AddComponent<engine::SpriteRenderer>();
    body->transform().SetLocalPosition({0.0f, 0.3f, 0.0f});

    spawner->HumanSetting(*agent);
    EXPECT_EQ(sprite->sortingOrder, -7);
    EXPECT_FLOAT_EQ(body->transform().localPosition().y, floor->GetDepth({0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(human->transform().position().x, 0.5f);
    EXPECT_FLOAT_EQ(human->transform().position().y, 1.0f);
}
