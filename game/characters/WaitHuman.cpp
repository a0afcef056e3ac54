/*
 * Marks the object as a waiting group after the base class has woken.
 */
#include "game/characters/WaitHuman.h"

void WaitHuman::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::WaitHuman;
}
