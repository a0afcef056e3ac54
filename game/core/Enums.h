/*
 * Declares the shared enumerations and the compile-time tables that pair their values with names.
 * A macro specialises EnumNames for each enumeration, and EnumCount, EnumName and EnumFromName
 * read that one table. A new member therefore needs both its enumerator and its table entry:
 * without the entry it is not counted and has no name. The explicit values matter, because
 * CharacterType indexes the character manager's lists and static checks compare several
 * enumerations with their table positions.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// The enumerations several parts of the game share. All are 32-bit integers. CharacterType,
// PenType, StageType and NotificationType are dense from 0, so loops over them run from 0 to
// EnumCount<E>().

enum class ObstacleType : std::int32_t {
    Goal = 0,
    Goal_Pass = 1,
    Obstacle = 2,
    Portal = 3,
    // WaitHuman takes this as its own type and also sends it to each member, with a launch vector
    // and a tint, to set it running.
    WaitHuman = 4,
    WaitZombie = 5,
    Stumble = 6,
    SandMonster = 7,
    Thorn = 8,
    Fall = 9,
    CameraMove = 10,
    CameraMoveEnd = 11,
    Step = 12,
    Charm = 13,
    Press = 14,
    FallRiver = 15,
    // Sent with a tint to a human that has to turn: by a zombie on contact, or by a waiting group
    // touched by a zombie.
    ChangeZombie = 16,
    Goal_Stair = 17,
    Stair_Portal_In = 18,
    Stair_Portal_Out = 19,
    Goal_Zombie = 20,
    Fall_Zombie = 21,
    Thorn_Zombie = 22,
    SandMonster_Zombie = 23,
};

// The value is an index into the character manager's lists, so reordering or inserting members
// needs the same change in those lists and alters what a saved character number means.
enum class CharacterType : std::int32_t {
    // Entry 0 is also the template used for a type beyond the list, and the skin of a waiting
    // group when there is no save.
    human = 0,
    penguin = 1,
    stickMan = 2,
    zombie = 3,
    businessMan = 4,
    pants = 5,
    skeleton = 6,
    corgi = 7,
    boxman = 8,
    testGreen = 9,
    testRed = 10,
};

enum class PenType : std::int32_t {
    pen_00 = 0,
    pen_01 = 1,
    pen_02 = 2,
    pen_03 = 3,
    pen_04 = 4,
    pen_05 = 5,
    pen_06 = 6,
    pen_07 = 7,
};

// The game controller passes this as a plain int and uses 0, TypeA, when there is no save.
enum class StageType : std::int32_t { TypeA = 0, TypeB = 1 };

// Starts at 1, so a loop from 0 to EnumCount would begin with a value that has no name and miss
// Earning.
enum class UpgradeType : std::int32_t { Pencil = 1, Eraser = 2, Earning = 3 };

enum class AdsType : std::int32_t {
    BonusStar = 0,
    BonusCoin = 1,
    TripleHuman = 2,
    Character = 3,
    StageRetry = 4,
};

enum class UIRoot : std::int32_t { lobby = 0, inGame = 1 };

enum class UIPopup : std::int32_t {
    // Shown when the cleared level ends its bundle; a cleared level inside a bundle gives
    // StageStepClear.
    StageComplete = 0,
    // Shown when the failed level is the first of its bundle; a later one gives StageFailAdRetry.
    StageFail = 1,
    Objective = 2,
    CharacterSkin = 3,
    CharacterGet = 4,
    InternetError = 5,
    ObjectiveComplete = 6,
    Earning = 7,
    TutorialFail = 8,
    Stage = 9,
    StageGroup = 10,
    Pen = 11,
    PenGet = 12,
    BookUnlockError = 13,
    Option = 14,
    Loading = 15,
    StagePause = 16,
    StageStepClear = 17,
    StageFailAdRetry = 18,
};

enum class NotificationType : std::int32_t { push_01 = 0, push_02 = 1, push_03 = 2 };

// Member names of each enumeration, in declaration order. The names of AdsType and
// NotificationType are used as text (analytics values, notification channels).
template <typename E>
struct EnumNames;

// The entries are variadic because the preprocessor splits arguments at commas even inside braces;
// __VA_ARGS__ puts the pairs back together as they were written.
#define LL_ENUM_NAMES(E, ...)                                                      \
    template <>                                                                    \
    struct EnumNames<E> {                                                          \
        static constexpr std::pair<E, std::string_view> entries[] = {__VA_ARGS__}; \
    }

LL_ENUM_NAMES(ObstacleType, {ObstacleType::Goal, "Goal"}, {ObstacleType::Goal_Pass, "Goal_Pass"},
              {ObstacleType::Obstacle, "Obstacle"}, {ObstacleType::Portal, "Portal"},
              {ObstacleType::WaitHuman, "WaitHuman"}, {ObstacleType::WaitZombie, "WaitZombie"},
              {ObstacleType::Stumble, "Stumble"}, {ObstacleType::SandMonster, "SandMonster"},
              {ObstacleType::Thorn, "Thorn"}, {ObstacleType::Fall, "Fall"},
              {ObstacleType::CameraMove, "CameraMove"},
              {ObstacleType::CameraMoveEnd, "CameraMoveEnd"}, {ObstacleType::Step, "Step"},
              {ObstacleType::Charm, "Charm"}, {ObstacleType::Press, "Press"},
              {ObstacleType::FallRiver, "FallRiver"}, {ObstacleType::ChangeZombie, "ChangeZombie"},
              {ObstacleType::Goal_Stair, "Goal_Stair"},
              {ObstacleType::Stair_Portal_In, "Stair_Portal_In"},
              {ObstacleType::Stair_Portal_Out, "Stair_Portal_Out"},
              {ObstacleType::Goal_Zombie, "Goal_Zombie"},
              {ObstacleType::Fall_Zombie, "Fall_Zombie"},
              {ObstacleType::Thorn_Zombie, "Thorn_Zombie"},
              {ObstacleType::SandMonster_Zombie, "SandMonster_Zombie"});
LL_ENUM_NAMES(CharacterType, {CharacterType::human, "human"}, {CharacterType::penguin, "penguin"},
              {CharacterType::stickMan, "stickMan"}, {CharacterType::zombie, "zombie"},
              {CharacterType::businessMan, "businessMan"}, {CharacterType::pants, "pants"},
              {CharacterType::skeleton, "skeleton"}, {CharacterType::corgi, "corgi"},
              {CharacterType::boxman, "boxman"}, {CharacterType::testGreen, "testGreen"},
              {CharacterType::testRed, "testRed"});
LL_ENUM_NAMES(PenType, {PenType::pen_00, "pen_00"}, {PenType::pen_01, "pen_01"},
              {PenType::pen_02, "pen_02"}, {PenType::pen_03, "pen_03"}, {PenType::pen_04, "pen_04"},
              {PenType::pen_05, "pen_05"}, {PenType::pen_06, "pen_06"},
              {PenType::pen_07, "pen_07"});
LL_ENUM_NAMES(StageType, {StageType::TypeA, "TypeA"}, {StageType::TypeB, "TypeB"});
LL_ENUM_NAMES(UpgradeType, {UpgradeType::Pencil, "Pencil"}, {UpgradeType::Eraser, "Eraser"},
              {UpgradeType::Earning, "Earning"});
LL_ENUM_NAMES(AdsType, {AdsType::BonusStar, "BonusStar"}, {AdsType::BonusCoin, "BonusCoin"},
              {AdsType::TripleHuman, "TripleHuman"}, {AdsType::Character, "Character"},
              {AdsType::StageRetry, "StageRetry"});
LL_ENUM_NAMES(UIRoot, {UIRoot::lobby, "lobby"}, {UIRoot::inGame, "inGame"});
LL_ENUM_NAMES(UIPopup, {UIPopup::StageComplete, "StageComplete"}, {UIPopup::StageFail, "StageFail"},
              {UIPopup::Objective, "Objective"}, {UIPopup::CharacterSkin, "CharacterSkin"},
              {UIPopup::CharacterGet, "CharacterGet"}, {UIPopup::InternetError, "InternetError"},
              {UIPopup::ObjectiveComplete, "ObjectiveComplete"}, {UIPopup::Earning, "Earning"},
              {UIPopup::TutorialFail, "TutorialFail"}, {UIPopup::Stage, "Stage"},
              {UIPopup::StageGroup, "StageGroup"}, {UIPopup::Pen, "Pen"},
              {UIPopup::PenGet, "PenGet"}, {UIPopup::BookUnlockError, "BookUnlockError"},
              {UIPopup::Option, "Option"}, {UIPopup::Loading, "Loading"},
              {UIPopup::StagePause, "StagePause"}, {UIPopup::StageStepClear, "StageStepClear"},
              {UIPopup::StageFailAdRetry, "StageFailAdRetry"});
LL_ENUM_NAMES(NotificationType, {NotificationType::push_01, "push_01"},
              {NotificationType::push_02, "push_02"}, {NotificationType::push_03, "push_03"});

#undef LL_ENUM_NAMES

// Number of named members.
template <typename E>
constexpr int EnumCount() {
    return static_cast<int>(std::size(EnumNames<E>::entries));
}

// The member's name; empty for a value that has no name.
template <typename E>
constexpr std::string_view EnumName(E value) {
    // The search compares values instead of using them as an index, so it also works for an
    // enumeration that does not start at 0: UpgradeType 3 gives "Earning".
    for (auto& [v, n] : EnumNames<E>::entries)
        if (v == value)
            return n;
    return {};
}

// Finds the value for a name by exact, case-sensitive comparison: "Zombie" is not found in
// CharacterType, whose entry is "zombie". An unknown name gives nullopt, so a member with the
// value 0 cannot be mistaken for a failure.
template <typename E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (auto& [v, n] : EnumNames<E>::entries)
        if (n == name)
            return v;
    return std::nullopt;
}

template <typename E>
constexpr std::int32_t ToInt(E value) {
    return static_cast<std::int32_t>(value);
}
