// Placeholder bodies so that the game links while the runner agent is being built; the runner
// agent's own change replaces this file.
#include "game/characters/AI.h"

bool AI::IsZombie() const {
    return false;
}
engine::Vector2 AI::Velocity() const {
    return {};
}
void AI::Initialize(CharacterType, float, float, engine::Color) {}
void AI::Initialize(CharacterType, float, float) {}
void AI::Initialize(CharacterType) {}
void AI::Reset() {}
void AI::Setting(engine::Vector2) {}
void AI::SetAnimation(Angle, std::string_view) {}
void AI::SetAnimation(std::string_view) {}
void AI::OnObstacle(ObstacleType, const ObstacleParams&, std::function<void()>) {}
void AI::StageClear() {}
void AI::WaitHumanSetting(CharacterType) {}
float AI::GetAngle(engine::Vector2, bool) {
    return 0.0f;
}
engine::Vector2 AI::GetDirection(float) {
    return {};
}
void AI::Awake() {}
void AI::Update() {}
