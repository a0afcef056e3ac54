#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/SpriteAtlas.h"
#include "game/obstacles/WaitHuman.h"
#include "game/obstacles/WaitZombie.h"
#include "game/save/UserDataManager.h"
#include "game/stage/ObjectManager.h"
#include "tests/game/obstacles/HazardKit.h"

// Waiting groups from their shipped templates, woken by runners through the physics engine.

using namespace hazard_test;
using runner_test::Clip;

namespace {

const engine::Color RED{1, 0, 0, 1};

// The sheet a runner's pictures come from: the skin's own, not only its clip names.
std::shared_ptr<engine::SpriteAtlas> SheetOf(CharacterType skin) {
    return engine::SpriteAtlas::Get("Image/Characters/" + std::string(EnumName(skin)) + ".json");
}

bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
           std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

// A stage root with its registry and one waiting group at the origin; the player wears `skin`.
struct GroupScene : HazardScene {
    WaitHuman* group = nullptr;
    ObjectManager* registry = nullptr;
    explicit GroupScene(CharacterType skin = CharacterType::human) {
        if (UserDataManager* save = UserDataManager::instance()) {
            save->AddNewCharacter(ToInt(skin));
            save->SetSelectCharacter(ToInt(skin));
        }
        auto parsed = engine::Template::TryParse(R"({"name": "Stage",
            "components": [{"type": "ObjectManager"}],
            "children": [{"template": "Prefabs/Obstacle/WaitHuman", "name": "Group"}]})",
                                                 "Stage.json");
        EXPECT_TRUE(parsed) << parsed.error();
        engine::Object* stage = engine::Instantiate(*parsed.value());
        registry = stage->GetComponent<ObjectManager>();
        group = stage->GetChild(0)->GetComponent<WaitHuman>();
    }
};

}  // namespace

// The group wears the player's character; every reset stands it back in place, facing every
// which way, and counts its humans as created and waiting.
TEST(WaitHumans, CreationAndResetCountTheGroup) {
    GroupScene s(CharacterType::corgi);
    ASSERT_EQ(s.group->AIs().size(), 5u);
    EXPECT_EQ(s.group->AIs()[0]->object().name, "Member1");
    EXPECT_EQ(s.group->AIs()[4]->object().name, "Member5");
    for (AI* m : s.group->AIs()) {
        EXPECT_EQ(m->animator->clipLibrary(),
                  s.catalogue->GetSpriteAnimation(CharacterType::corgi));
        EXPECT_EQ(m->sprite->atlas(), SheetOf(CharacterType::corgi)) << "the corgi's pictures";
        EXPECT_EQ(m->characterType, CharacterType::corgi);
        EXPECT_EQ(Clip(*m), "Stand_180");
    }
    const int created = s.game->m_createCount;
    s.registry->Reset();
    s.registry->Reset();
    EXPECT_EQ(s.game->m_createCount, created + 10);
    EXPECT_EQ(s.game->m_waitHumanCount, 10);
    EXPECT_FALSE(s.group->Touch());
    EXPECT_TRUE(s.registry->GetWaitHumanList().empty());
    std::set<std::string> facings;
    for (AI* m : s.group->AIs()) {
        EXPECT_EQ(m->currentState, AI::State::idle);
        EXPECT_FALSE(m->GetComponent<engine::Collider2D>()->enabled());
        EXPECT_TRUE(Clip(*m).starts_with("Stand_")) << Clip(*m);
        facings.insert(Clip(*m) + (m->sprite->flipX ? "+flip" : ""));
    }
    EXPECT_GT(facings.size(), 1u) << "members face random ways";
}

// Two runners entering the trigger in the same physics step wake the group once.
TEST(WaitHumans, TwoRunnersInOneStepWakeTheGroupOnce) {
    GroupScene s;
    s.registry->Reset();
    s.game->m_waitHumanCount = 5;
    AI* left = s.Launch(CharacterType::human, {-1.0f, 0}, {1, 0});
    AI* right = s.Launch(CharacterType::human, {1.0f, 0}, {-1, 0});
    int frames = 0;
    while (!s.group->Touch() && frames < 120) {
        s.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(s.group->Touch());
    EXPECT_NEAR(left->transform().position().x, -right->transform().position().x, 1e-3f)
        << "both reached the trigger in the same step";
    EXPECT_EQ(s.game->m_waitHumanCount, 0) << "subtracted once";
    const float dx = s.group->AIs()[0]->Direction().x;
    EXPECT_NEAR(std::abs(dx), 1.0f, 1e-3f);
    for (AI* m : s.group->AIs()) {
        EXPECT_EQ(m->currentState, AI::State::run);
        EXPECT_FLOAT_EQ(m->Direction().x, dx) << "all in the first toucher's direction";
    }
    EXPECT_EQ(s.registry->GetWaitHumanList(), s.group->AIs());
    s.Seconds(1.0);
    EXPECT_EQ(s.game->m_waitHumanCount, 0) << "members inside the trigger do not wake it again";
    EXPECT_NE(left->currentState, AI::State::idle);
    EXPECT_NE(right->currentState, AI::State::idle);
}

// Woken humans run at the toucher's base speed times the human's ratio, whatever skin they wear,
// and fade to the toucher's tint while keeping their own base colour.
TEST(WaitHumans, WokenHumansTakeTheTouchersSpeedAndTint) {
    GroupScene s(CharacterType::corgi);
    s.registry->Reset();
    AI* toucher = s.Launch(CharacterType::corgi, {0, 1.0f}, {0, -1}, 1.2f, RED);
    ASSERT_FLOAT_EQ(toucher->currentLimitSpeed, 1.2f * 1.15f);
    while (!s.group->Touch() && s.scene.time.frameCount < 120)
        s.Frames(1);
    ASSERT_TRUE(s.group->Touch());
    for (AI* m : s.group->AIs()) {
        EXPECT_EQ(m->characterType, CharacterType::human);
        EXPECT_FLOAT_EQ(m->limitSpeed, 1.2f);
        EXPECT_FLOAT_EQ(m->currentLimitSpeed, 1.2f) << "the human's ratio, not the corgi's";
        EXPECT_EQ(m->Color(), RED);
        EXPECT_EQ(m->color, engine::Color(1, 1, 1, 1)) << "the base colour stays";
        EXPECT_LT(m->Direction().y, -0.99f);
    }
    s.Seconds(0.6);
    for (AI* m : s.group->AIs())
        EXPECT_TRUE(Near(m->sprite->color, RED));
}

// A group woken by a zombie turns 1 s later, taking the zombie's shown tint; a retry brings the
// members back as waiting humans.
TEST(WaitHumans, AGroupWokenByAZombieTurnsASecondLater) {
    GroupScene s;
    s.registry->Reset();
    const engine::Color green{0.4f, 0.8f, 0.3f, 1};
    AI* zombie = s.Launch(CharacterType::zombie, {0, 1.0f}, {0, -1}, 1.0f, green);
    while (!s.group->Touch() && s.scene.time.frameCount < 120)
        s.Frames(1);
    ASSERT_TRUE(s.group->Touch());
    // Out of the way, so that bumping into a member does not start its turning again.
    zombie->object().SetActive(false);
    s.Seconds(0.9);
    for (AI* m : s.group->AIs()) {
        EXPECT_FALSE(m->IsZombie());
        EXPECT_FALSE(s.Lost(m));
    }
    s.Seconds(0.25);
    for (AI* m : s.group->AIs()) {
        EXPECT_TRUE(m->IsZombie());
        EXPECT_TRUE(s.Lost(m));
        EXPECT_TRUE(Near(m->sprite->color, green));
        EXPECT_EQ(m->sprite->atlas(), SheetOf(CharacterType::zombie)) << "they look turned";
    }

    s.registry->Reset();
    for (AI* m : s.group->AIs()) {
        EXPECT_FALSE(m->IsZombie());
        EXPECT_EQ(m->GetComponent<Zombie>(), nullptr);
        EXPECT_EQ(m->animator->clipLibrary(),
                  s.catalogue->GetSpriteAnimation(CharacterType::human));
        EXPECT_EQ(m->sprite->atlas(), SheetOf(CharacterType::human));
        EXPECT_EQ(m->currentState, AI::State::idle);
    }
    EXPECT_FALSE(s.group->Touch());
}

// An untouched group fails the stage exactly when nobody else is left to wake it.
TEST(WaitHumans, StageFailCheckOfAnUntouchedGroup) {
    GroupScene s;
    s.registry->Reset();
    s.game->m_createCount = 5;
    EXPECT_TRUE(s.group->StageFailCheck());
    s.game->m_createCount = 6;
    EXPECT_FALSE(s.group->StageFailCheck()) << "one runner still in play";
    s.game->m_createCount = 5;
    s.group->ProcessHuman(
        *s.Make(CharacterType::human, {3, 3})->GetComponent<engine::Collider2D>());
    EXPECT_FALSE(s.group->StageFailCheck()) << "woken";
}

// A group without a root says so once and counts nobody.
TEST(WaitHumans, AGroupWithoutRootHasNoMembers) {
    HazardScene s;
    engine::log::Capture capture;
    auto parsed = engine::Template::TryParse(
        R"({"components": [{"type": "WaitHuman"}, {"type": "CircleCollider2D", "isTrigger": true}]})",
        "Lonely.json");
    ASSERT_TRUE(parsed) << parsed.error();
    auto* group = engine::Instantiate(*parsed.value())->GetComponent<WaitHuman>();
    EXPECT_EQ(capture.Count("no root set"), 1);
    const int created = s.game->m_createCount;
    group->Reset();
    EXPECT_EQ(s.game->m_createCount, created);
    EXPECT_EQ(s.game->m_waitHumanCount, 0);
}

// Waiting zombies stand until the stage starts, then run off in their direction, and again from
// where they are at every step change; a reset stands them back.
TEST(WaitZombies, StandThenRunOffAtEveryStart) {
    HazardScene s;
    auto* group = s.PlaceAs<WaitZombie>("WaitZombie", {0, 1});
    group->direction = {1, 0};
    group->limitSpeed = 0.5f;
    ASSERT_EQ(group->aIs.size(), 3u);
    std::vector<Vector3> homes;
    for (AI* z : group->aIs) {
        EXPECT_TRUE(z->IsZombie());
        EXPECT_TRUE(z->zombie && z->zombie->enableInfection);
        EXPECT_EQ(z->sprite->atlas(), SheetOf(CharacterType::zombie));
        EXPECT_EQ(Clip(*z), "Stand_180");
        homes.push_back(z->transform().position());
    }
    group->Reset();
    group->StageStart();
    s.Seconds(1.0);
    for (std::size_t i = 0; i < group->aIs.size(); ++i) {
        AI* z = group->aIs[i];
        EXPECT_EQ(z->currentState, AI::State::run);
        EXPECT_GT(z->transform().position().x, homes[i].x + 0.25f);
        EXPECT_NEAR(z->Velocity().Magnitude(), 0.5f * 0.8f, 0.05f) << "limit × the zombie's ratio";
    }
    AI* gone = group->aIs[0];
    gone->object().SetActive(false);
    group->direction = {0, -1};
    group->StageStart();  // a step change
    s.Seconds(0.5);
    EXPECT_FALSE(gone->object().activeSelf()) << "a hidden member stays hidden";
    EXPECT_LT(group->aIs[1]->Velocity().y, -0.3f);
    group->Reset();
    for (std::size_t i = 0; i < group->aIs.size(); ++i) {
        AI* z = group->aIs[i];
        EXPECT_TRUE(z->object().activeSelf());
        EXPECT_EQ(z->currentState, AI::State::idle);
        EXPECT_NEAR((z->transform().position() - homes[i]).XY().Magnitude(), 0.0f, 1e-5f);
        EXPECT_EQ(Clip(*z), "Stand_180");
    }
    EXPECT_TRUE(s.game->m_outZombieList.empty());
}

// A pack's zombies are made zombies from the reset on, so killing them leaves the zombies still
// to come on the books: with 5 spawned zombies to come, the pack's 3 kills leave 5 in play (not 2,
// which let a zombie stage fail while it could still be won).
TEST(WaitZombies, APacksMembersCountAsMadeAtEveryAttempt) {
    HazardScene s;
    auto* group = s.PlaceAs<WaitZombie>("WaitZombie", {0, 1});
    ASSERT_EQ(group->aIs.size(), 3u);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        s.game->Reset();  // the controller zeroes its books before the stage's reset
        group->Reset();
        EXPECT_EQ(s.game->m_createZombieCount, 3);
        s.game->SetAddCreateZombieCount(5);  // a spawner's zombies
        for (AI* z : group->aIs)
            s.game->ZombieDie(z);
        EXPECT_EQ(s.game->RemainZombie(), 5);
    }
}
