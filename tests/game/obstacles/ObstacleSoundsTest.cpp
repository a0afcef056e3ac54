#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "game/core/GameSounds.h"
#include "game/obstacles/Fall.h"
#include "game/obstacles/Hazard.h"
#include "tests/game/obstacles/HazardKit.h"

// Each hazard from its shipped template, a runner walking into it: the death is heard once, by
// its kind, and nothing else is (a river's drop is its splash, not a pit's fall).

using namespace hazard_test;

TEST(ObstacleSounds, EachDeathIsHeardOnceByItsKind) {
    struct Case {
        const char* obstacle;
        CharacterType runner;
        std::string_view heard;
    };
    const Case cases[] = {
        {"Thorn", CharacterType::human, GameSounds::DEATH_THORN},
        {"Thorn", CharacterType::zombie, GameSounds::DEATH_THORN},
        {"SandMonster", CharacterType::human, GameSounds::DEATH_SAND_MONSTER},
        {"Pit", CharacterType::human, GameSounds::DEATH_FALL},
        {"Pit", CharacterType::zombie, GameSounds::DEATH_FALL},
        {"River", CharacterType::human, GameSounds::DEATH_RIVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.obstacle) + " " + std::string(EnumName(c.runner)));
        auto owned = std::make_unique<engine::RecordingAudio>();
        engine::RecordingAudio* audio = owned.get();
        engine::Audio::SetCurrent(std::move(owned));
        {
            HazardScene s;
            Global::BorderLine01 = {-2.0f, -1.5f};
            Global::BorderLine02 = {2.0f, 2.0f};
            auto* hazard = s.PlaceAs<ObjectRoot>(c.obstacle, {0, 0});
            ASSERT_NE(hazard, nullptr);
            hazard->Reset();
            ASSERT_NE(s.Launch(c.runner, {0.1f, 0.8f}, {0, -1}), nullptr);
            s.Seconds(3.0);
            std::map<std::string, int> heard;
            for (const auto& [name, tally] : audio->sounds())
                heard[name] = tally.count;
            EXPECT_EQ(heard, (std::map<std::string, int>{{std::string(c.heard), 1}}));
        }
        engine::Audio::SetCurrent(nullptr);
    }
}

// A zombie running into a human: the human's turning is heard once, and the new zombie's
// later bumps into the old one make no more.
TEST(ObstacleSounds, AnInfectionIsHeardOnce) {
    auto owned = std::make_unique<engine::RecordingAudio>();
    engine::RecordingAudio* audio = owned.get();
    engine::Audio::SetCurrent(std::move(owned));
    {
        HazardScene s;
        Global::BorderLine01 = {-2.0f, -2.0f};
        Global::BorderLine02 = {2.0f, 2.0f};
        AI* zombie = s.Launch(CharacterType::zombie, {0.0f, 0.5f}, {0, -1});
        AI* human = s.Launch(CharacterType::human, {0.0f, -0.5f}, {0, 1});
        ASSERT_NE(zombie, nullptr);
        ASSERT_NE(human, nullptr);
        s.Seconds(3.0);
        EXPECT_TRUE(human->IsZombie()) << "the human turned";
        ASSERT_EQ(audio->sounds().count(std::string(GameSounds::INFECTION)), 1u);
        EXPECT_EQ(audio->sounds().at(std::string(GameSounds::INFECTION)).count, 1);
    }
    engine::Audio::SetCurrent(nullptr);
}
