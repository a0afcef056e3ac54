// Placeholder bodies so that the game links while the runner agent is being built; the runner
// agent's own change replaces this file.
#include "game/characters/Zombie.h"

void Zombie::BloodEffect() {}
void Zombie::Awake() {}
void Zombie::OnDisable() {}
void Zombie::OnCollisionEnter(const engine::Collision2D&) {}
