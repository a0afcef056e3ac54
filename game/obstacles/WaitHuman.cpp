/*
 * Runs a group of runners through one attempt: Awake collects them and their places, Reset puts
 * them back standing and enters them in the StageBooks, and the first runner contact sends them
 * all off through Wake. The touch flag ties these together: Reset clears it, Wake sets it, and
 * StageFailCheck reads it. Awake has to come first, since the other steps work on the lists it
 * fills.
 */
#include "game/obstacles/WaitHuman.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/characters/AI.h"
#include "game/characters/StageBooks.h"
#include "game/core/Seam.h"
#include "game/obstacles/StageObjectCheck.h"
#include "game/save/UserDataManager.h"

void WaitHuman::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::WaitHuman;
    engine::Object* members = root.get();
    // Leaving here keeps aIs and positionList empty, so the loops in Reset and Wake have nothing
    // to do.
    if (!members) {
        engine::log::Error("WaitHuman '{}': no root set; the group has no members", object().name);
        return;
    }
    aIs = members->GetComponentsInChildren<AI>(true);
    const UserDataManager* save = UserDataManager::instance();
    const auto skin = static_cast<CharacterType>(save ? save->GetSelectCharacter() : 0);
    for (AI* member : aIs) {
        // Filled in step with aIs: entry i is the home of member i, which Reset relies on when it
        // indexes both lists together.
        positionList.push_back(member->transform().localPosition());
        member->WaitHumanSetting(skin);  // the group wears the player's character
        member->fate.spawner = object().name;
        member->Initialize(skin);
        member->SetAnimation(AI::Angle::angle_270, "Stand");
    }
}

void WaitHuman::Reset() {
    touch = false;
    const auto n = static_cast<int>(aIs.size());
    if (StageBooks* game = Seam<StageBooks>::Get()) {
        game->SetAddCreateCount(n);
        game->SetAddWaitHumanCount(n);
    }
    for (std::size_t i = 0; i < aIs.size(); ++i) {
        AI* member = aIs[i];
        member->object().SetActive(true);
        member->transform().SetLocalPosition(positionList[i]);
        member->Reset();
        member->fate.Reset();
        // Each member faces its own way while it waits.
        member->SetAnimation(static_cast<AI::Angle>(engine::Random::Global().Range(0, 8)), "Stand");
    }
}

void WaitHuman::ProcessHuman(engine::Collider2D& other) {
    Wake(other, false);
}

void WaitHuman::ProcessZombie(engine::Collider2D& other) {
    Wake(other, true);
}

void WaitHuman::Wake(engine::Collider2D& other, bool byZombie) {
    if (touch)
        return;
    AI* toucher = other.object().GetComponent<AI>();
    if (!toucher)
        return;
    // Set only once the other object proves to have an AI, so a contact with anything else does
    // not use up the group's single wake.
    touch = true;
    // The toucher's tint as it shows it: a zombie passes on the colour it had before it turned.
    const engine::Color tint = toucher->Color();
    const engine::Vector2 launch = toucher->Direction() * 0.1f;
    for (AI* member : aIs) {
        // Members start as humans even when a zombie woke them; Infect follows after they are set
        // running.
        member->Initialize(CharacterType::human, toucher->LimitSpeed(), toucher->AccelSpeed());
        member->Wake(launch, tint);
        if (byZombie)
            member->Infect(tint);
    }
    // Takes back the waiting count Reset added, and only that one: a group of 5 adds 5 created and
    // 5 waiting, and after waking the 5 created remain.
    if (StageBooks* game = Seam<StageBooks>::Get())
        game->SetAddWaitHumanCount(-static_cast<int>(aIs.size()));
}

bool WaitHuman::StageFailCheck() {
    if (touch)
        return false;
    const StageBooks* game = Seam<StageBooks>::Get();
    return game && game->RemainHuman() == static_cast<int>(aIs.size());
}

void WaitHuman::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "WaitHuman");
    check.Needs(object(), root, "WaitHuman.root", "the object holding the group");
}
