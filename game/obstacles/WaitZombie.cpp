#include "game/obstacles/WaitZombie.h"

#include "engine/core/Log.h"
#include "game/characters/AI.h"
#include "game/characters/StageBooks.h"
#include "game/core/Seam.h"
#include "game/obstacles/StageObjectCheck.h"

void WaitZombie::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::WaitZombie;
    engine::Object* members = root.get();
    if (!members) {
        engine::log::Error("WaitZombie '{}': no root set; the group has no members", object().name);
        return;
    }
    aIs = members->GetComponentsInChildren<AI>(true);
    for (AI* member : aIs) {
        positionList.push_back(member->transform().position());
        // The members wake after the group: their clips are given here, so that they can be
        // played at once.
        member->WaitHumanSetting(CharacterType::zombie);
        member->Initialize(CharacterType::zombie);
        member->SetAnimation(AI::Angle::angle_270, "Stand");
    }
}

// The pack is in play from the start of every attempt: its members count as made zombies, as a
// waiting group's humans count as made humans, or their deaths would take the zombies still to
// come off the books.
void WaitZombie::Reset() {
    if (StageBooks* game = Seam<StageBooks>::Get())
        game->SetAddCreateZombieCount(static_cast<int>(aIs.size()));
    for (std::size_t i = 0; i < aIs.size(); ++i) {
        AI* member = aIs[i];
        member->Reset();
        member->transform().SetPosition(positionList[i]);
        member->SetAnimation(AI::Angle::angle_270, "Stand");
        member->object().SetActive(true);
    }
}

void WaitZombie::StageStart() {
    for (AI* member : aIs) {
        member->Initialize(CharacterType::zombie, limitSpeed, accelSpeed);
        member->Setting(direction);
    }
}

void WaitZombie::Check(StageObjectCheck& check) const {
    // The pack sets off with the stage: nobody has to touch it.
    check.Needs(object(), root, "WaitZombie.root", "the object holding the group");
}
