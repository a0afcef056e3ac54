/*
 * Keeps a running count of zombies destroyed at an obstacle and mirrors it to the StageBooks and
 * the label. CountReset opens an attempt, each CountZombie call then adds at most one, and
 * CountOutOfReach weighs the count against the zombies left.
 */
#include "game/obstacles/ZombieCount.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Object.h"
#include "game/characters/AI.h"
#include "game/characters/StageBooks.h"
#include "game/core/Seam.h"

void ZombieCount::CountReset() {
    currentPassCount = 0;
    if (StageBooks* game = Seam<StageBooks>::Get())
        game->SetAddPassCount(PassCount);
    WriteLabel();
    if (engine::TextLabel* text = label.get())
        if (auto* pulse = text->object().GetComponent<engine::AnimationPlayer>())
            pulse->Stop();
}

void ZombieCount::CountZombie(engine::Collider2D& other) {
    CountZombie(other.object().GetComponent<AI>());
}

void ZombieCount::CountZombie(AI* runner) {
    if (!runner || !runner->IsZombie())
        return;
    StageBooks* game = Seam<StageBooks>::Get();
    // Must be asked before ZombieDie below, so a zombie already on the books is not counted twice.
    if (game && game->IsPassZombie(runner))
        return;
    currentPassCount += 1;
    if (game)
        game->ZombieDie(runner);
    WriteLabel();
    if (engine::TextLabel* text = label.get())
        if (auto* pulse = text->object().GetComponent<engine::AnimationPlayer>())
            pulse->Play(PULSE_CLIP);
}

bool ZombieCount::CountOutOfReach() const {
    const StageBooks* game = Seam<StageBooks>::Get();
    const int remain = game ? game->RemainZombie() : 0;
    // With PassCount 5 and 2 counted, 2 remaining zombies give 4 and the demand is lost, while 3
    // give 5 and it still stands. Without books the remainder is 0, so an unmet demand is lost.
    return currentPassCount < PassCount && currentPassCount + remain < PassCount;
}

void ZombieCount::WriteLabel() {
    if (engine::TextLabel* text = label.get())
        text->text = GoalLabel::Text(currentPassCount, PassCount);
}
