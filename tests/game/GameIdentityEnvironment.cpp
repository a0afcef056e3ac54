// The game's tests run under the game's name, as the program does: the replays they read carry
// its header, and the folders they resolve its name.
#include <gtest/gtest.h>

#include "engine/core/AppIdentity.h"
#include "game/core/GameIdentity.h"

namespace {

struct GameIdentityEnvironment : ::testing::Environment {
    void SetUp() override { engine::AppIdentity::Set(GameIdentity()); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GameIdentityEnvironment);

}  // namespace
