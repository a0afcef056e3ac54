/*
 * Takes runners out of play when they touch a hole or a river drop. Fall hands the runner to
 * FallIn and keeps nothing. FallRiver also remembers it in three lists that share an index, and
 * Update measures its drop until Carry takes over.
 */
#include "game/obstacles/Fall.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/characters/AI.h"
#include "game/core/GameSounds.h"
#include "game/obstacles/StageObjectCheck.h"

void Fall::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Fall;
}

void Fall::ProcessHuman(engine::Collider2D& other) {
    Drop(other);
}

void Fall::ProcessZombie(engine::Collider2D& other) {
    Drop(other);
}

void Fall::Drop(engine::Collider2D& other) {
    if (AI* runner = other.object().GetComponent<AI>()) {
        // The state is read before FallIn, so the sound goes by what the runner was when it
        // touched.
        GameSounds::PitFall(runner->SoundState());
        runner->FallIn(layer);
    }
}

void FallRiver::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::FallRiver;
}

void FallRiver::Reset() {
    // The three lists are emptied together to keep their indexes matched; runners still dropping
    // are forgotten without a Carry.
    humans.clear();
    humanInitPositions.clear();
    widths.clear();
}

void FallRiver::ProcessHuman(engine::Collider2D& other) {
    StartDropping(other);
}

void FallRiver::ProcessZombie(engine::Collider2D& other) {
    StartDropping(other);
}

void FallRiver::StartDropping(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    if (!runner)
        return;
    // A runner still dropping is not added twice, which would measure it from a second starting
    // point.
    if (std::find(humans.begin(), humans.end(), runner) != humans.end())
        return;
    humans.emplace_back(runner);
    humanInitPositions.push_back(runner->transform().position().XY());
    widths.push_back(engine::Random::Global().Range(-width, width));
    runner->FallIn(layer);
}

void FallRiver::Update() {
    for (std::size_t i = 0; i < humans.size();) {
        AI* runner = humans[i].get();
        // With fallHeight 3 and a spread of -0.2 the runner lands once it is more than 2.8 from
        // its start.
        const float drop = fallHeight + widths[i];
        // A drop of nothing (or less) lands on the first frame, moved or not.
        const bool landed =
            runner &&
            (drop <= 0.0f ||
             (runner->transform().position().XY() - humanInitPositions[i]).Magnitude() > drop);
        if (runner && !landed) {
            ++i;
            continue;
        }
        // Landed, or the runner is gone: either way it leaves the list.
        if (runner)
            runner->Carry(flowDirection);
        // Erasing moves the next runner into slot i, so i stays as it is.
        const auto at = static_cast<std::ptrdiff_t>(i);
        humans.erase(humans.begin() + at);
        humanInitPositions.erase(humanInitPositions.begin() + at);
        widths.erase(widths.begin() + at);
    }
}

void Fall::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "Fall");
}

void FallRiver::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "FallRiver");
}
