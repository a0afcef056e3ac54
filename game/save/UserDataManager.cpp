/*
 * Keeps two player records in memory, the progress and the device settings, and mirrors them to
 * the preference store. Load fills both and sets a writable flag for each. The mutators then
 * change a record and call Save or SaveEtcInfo, which write nothing unless Load has run and that
 * record's flag is set. Progress is encrypted on the way out, and decrypted, parsed and repaired
 * on the way in, while settings stay plain JSON. An open ClearBatch turns Save into a pending mark
 * that is settled by one write when the outermost batch ends.
 */
#include "game/save/UserDataManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/services/Preferences.h"
#include "game/save/AES256Cipher.h"
#include "game/tables/DataManager.h"

namespace {

using engine::Preferences;

// Counters saturate rather than wrap: a wrapped gold count would be a lost fortune.
int Plus(int a, int b) {
    // The sum is formed in 64 bits because overflowing an int is undefined, while two ints always
    // fit here. 2147483647 + 1 gives 2147483647. Only the int limits are enforced, not a floor of
    // zero: 5 + -8 gives -3.
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The progress record from an encrypted text; none with the reason when it is damaged.
std::optional<UserData> Decode(const std::string& text, const std::string& passPhrase,
                               std::string& why) {
    // A text that fails here never reaches the parser, so the reason tells which of the two stages
    // failed. The reason is written only on failure, so a caller should read it only when no
    // record comes back.
    auto json = AES256Cipher::AES_decrypt(text, passPhrase);
    if (!json) {
        why = "it cannot be decrypted";
        return std::nullopt;
    }
    std::string parseError;
    auto data = ParseUserData(*json, &parseError);
    if (!data)
        why = "its record is damaged: " + parseError;
    return data;
}

// Builds a record that RepairRecord would leave unchanged with the same tables: levels of 1, and
// the initial character and pen both owned and selected. Without tables the gold and the
// selections keep the defaults of UserData.
UserData NewPlayerRecord(const DataManager* tables) {
    UserData d;
    if (tables) {
        d.gold = tables->InitGold();
        d.selectCharacter = tables->InitCharacter();
        d.selectPen = tables->InitPen();
    }
    d.currentStageNo = 1;
    d.drawLengthLv = 1;
    d.eraserLengthLv = 1;
    d.offlineEarningLv = 1;
    d.currentStageType = 0;
    // Must follow the selections above, since the owned lists are seeded from them.
    d.characterList.push_back(d.selectCharacter);
    d.penList.push_back(d.selectPen);
    return d;
}

}  // namespace

// Replaces the record in memory only; nothing is stored until a later Save.
void UserDataManager::NewPlayer() {
    userData = NewPlayerRecord(DataManager::instance());
}

// Works in place and stores nothing, which lets Inspect use the same rules as Load. A second run
// on the same record with the same tables finds nothing left to change.
std::vector<std::string> UserDataManager::RepairRecord(UserData& d, const DataManager* tables) {
    std::vector<std::string> changes;
    auto atLeastOne = [&](const char* name, int& value) {
        if (value > 0)
            return;
        // Formatted before the value is overwritten, so the line shows the old one: a level of -2
        // gives "drawLengthLv -2 -> 1".
        changes.push_back(fmt::format("{} {} -> 1", name, value));
        value = 1;
    };
    atLeastOne("currentStageNo", d.currentStageNo);
    atLeastOne("drawLengthLv", d.drawLengthLv);
    atLeastOne("eraserLengthLv", d.eraserLengthLv);
    atLeastOne("offlineEarningLv", d.offlineEarningLv);
    // The initial character and pen come from the tables, so without them ownership cannot be
    // judged and is left alone.
    if (!tables)
        return changes;
    // The initial one is always owned, and a selection must be owned.
    auto owned = [&](const char* kind, const char* listName, const char* selectName,
                     std::vector<int>& list, int& selected, int initial) {
        // The initial one is added first so that the fallback below is sure to be owned. With a
        // list of {4}, 7 selected and 0 initial, the list becomes {4, 0}, then the selection goes
        // from 7 to 0, and two lines are reported.
        if (!Contains(list, initial)) {
            list.push_back(initial);
            changes.push_back(fmt::format("{} gains {} (the initial {})", listName, initial, kind));
        }
        if (!Contains(list, selected)) {
            changes.push_back(fmt::format("{} {} -> {} ({} {} is not owned)", selectName, selected,
                                          initial, kind, selected));
            selected = initial;
        }
    };
    owned("character", "characterList", "selectCharacter", d.characterList, d.selectCharacter,
          tables->InitCharacter());
    owned("pen", "penList", "selectPen", d.penList, d.selectPen, tables->InitPen());
    return changes;
}

void UserDataManager::Repair() {
    // The lines describing the changes are dropped here. Both callers are followed by a Save,
    // which is what stores the repaired record.
    RepairRecord(userData, DataManager::instance());
}

std::string UserDataManager::ImportProblem(const UserData& data, const DataManager* tables) {
    // Without tables the stage count is 0, so a record with any stars is refused and one with an
    // empty star list passes.
    const int stages = tables ? tables->MaxStageCount() : 0;
    // Only a longer list is refused. A shorter one is normal, because the list reaches no further
    // than the highest level recorded.
    if (data.stageStarList.size() > static_cast<std::size_t>(stages))
        return fmt::format("its star list has {} levels, the tables {}", data.stageStarList.size(),
                           stages);
    // Entry i belongs to level i + 1, and the first bad entry ends the check.
    for (std::size_t i = 0; i < data.stageStarList.size(); ++i)
        if (data.stageStarList[i] < 0 || data.stageStarList[i] > 3)
            return fmt::format("level {} has {} stars (0 to 3)", i + 1, data.stageStarList[i]);
    return {};
}

// Follows the same decisions as LoadGameData and LoadEtcInfo but only looks things up. The two
// records are judged independently, so a failure in one does not hide the state of the other.
UserDataManager::Inspection UserDataManager::Inspect(Preferences& store) {
    Inspection out;
    const DataManager* tables = DataManager::instance();
    // Set first so that every outcome except Read leaves the new player that Load would start
    // with.
    out.userData = NewPlayerRecord(tables);
    Preferences::Read stored = store.Lookup(GAME_DATA_KEY);
    if (stored.status == Preferences::Status::Failed) {
        out.gameData = Inspection::State::Unreadable;
        out.gameDataProblem = !store.IsOpen() ? "the preference store is not open"
                                              : "it cannot be read from the store";
    } else if (stored.status == Preferences::Status::Found && !stored.value.empty()) {
        // Asked for only when there is a text to decrypt, so a missing pass phrase with no stored
        // record still reports None.
        auto pass = engine::Settings::Get(SAVE_PASS_PHRASE);
        if (!pass) {
            out.gameData = Inspection::State::Unreadable;
            out.gameDataProblem = "there is no save pass phrase in the build settings";
        } else if (auto data = Decode(stored.value, *pass, out.gameDataProblem)) {
            out.gameData = Inspection::State::Read;
            out.userData = std::move(*data);
            out.repairs = RepairRecord(out.userData, tables);
        } else {
            // Decode has already put its reason into gameDataProblem, so only the state is left to
            // set.
            out.gameData = Inspection::State::Damaged;
        }
    }
    Preferences::Read etc = store.Lookup(ETC_USER_INFO_KEY);
    if (etc.status == Preferences::Status::Failed) {
        out.etcInfo = Inspection::State::Unreadable;
        out.etcInfoProblem = "it cannot be read from the store";
    } else if (etc.status == Preferences::Status::Found && !etc.value.empty()) {
        if (auto info = ParseUserEtcInfo(etc.value, &out.etcInfoProblem)) {
            out.etcInfo = Inspection::State::Read;
            out.userEtcInfo = std::move(*info);
        } else {
            out.etcInfo = Inspection::State::Damaged;
        }
    }
    return out;
}

std::vector<std::string> UserDataManager::DamagedKeys(Preferences& store) {
    std::vector<std::string> keys;
    // Every number is tried instead of stopping at the first gap, because RestoreDamaged deletes
    // the copy it restores. If copy 2 of three was restored, 1 and 3 are still found. This costs 2
    // x 1000 lookups.
    for (const char* key : {ETC_USER_INFO_KEY, GAME_DATA_KEY})
        for (int n = 1; n <= MAX_DAMAGED; ++n) {
            std::string backup = std::string(key) + DAMAGED_SUFFIX + std::to_string(n);
            if (store.Lookup(backup).status == Preferences::Status::Found)
                keys.push_back(std::move(backup));
        }
    return keys;
}

// All checks come before the first write. Then the current text is copied aside, the kept text is
// written under its key, and the kept copy is deleted last, so each text exists in at least one
// place at every step.
bool UserDataManager::RestoreDamaged(Preferences& store, const std::string& damagedKey,
                                     std::string* why, std::string* keptAs) {
    auto fail = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    std::string key;
    // The suffix is part of the prefix tested, so "GameData.damaged.2" maps to "GameData" while
    // plain "GameData" is refused. The number itself is not examined; the lookup below decides
    // whether that copy exists.
    for (const char* k : {GAME_DATA_KEY, ETC_USER_INFO_KEY})
        if (damagedKey.starts_with(std::string(k) + DAMAGED_SUFFIX))
            key = k;
    if (key.empty())
        return fail("\"" + damagedKey + "\" is not a damaged record's key");
    Preferences::Read kept = store.Lookup(damagedKey);
    if (kept.status != Preferences::Status::Found)
        return fail("there is no \"" + damagedKey + "\"");
    std::string problem;
    if (key == GAME_DATA_KEY) {
        auto pass = engine::Settings::Get(SAVE_PASS_PHRASE);
        if (!pass)
            return fail("there is no save pass phrase in the build settings");
        // The decoded record is thrown away, as only its readability matters. The text goes back
        // exactly as kept, and any repair waits for the next Load.
        if (!Decode(kept.value, *pass, problem))
            return fail("it still does not read: " + problem);
    } else if (!ParseUserEtcInfo(kept.value, &problem)) {
        return fail("it still does not read: its record is damaged: " + problem);
    }
    // A failed read must stop the restore: there may be a record under the key that could not be
    // seen, and writing would destroy it.
    Preferences::Read current = store.Lookup(key);
    if (current.status == Preferences::Status::Failed)
        return fail("\"" + key + "\" cannot be read");
    if (current.status == Preferences::Status::Found && !current.value.empty()) {
        // Here KeepDamaged also takes a healthy record. The copy being restored still occupies its
        // number, so the current text cannot land on it: restoring copy 1 when it is the only one
        // puts the current record under 2.
        auto backup = KeepDamaged(store, key, current.value);
        if (!backup)
            return fail("the current \"" + key + "\" cannot be kept aside");
        if (keptAs)
            *keptAs = *backup;
    }
    if (!store.Set(key, kept.value))
        return fail("\"" + key + "\" cannot be written");
    store.Delete(damagedKey);
    return true;
}

// Existing copies are never overwritten. Numbers freed by a restore are used again, so with copies
// 1 and 3 present the next is 2, and the numbers do not tell age. None is returned when all 1000
// are taken.
std::optional<std::string> UserDataManager::KeepDamaged(Preferences& store, std::string_view key,
                                                        const std::string& text) {
    for (int n = 1; n <= MAX_DAMAGED; ++n) {
        std::string backup = std::string(key) + DAMAGED_SUFFIX + std::to_string(n);
        Preferences::Read r = store.Lookup(backup);
        // A slot that cannot be read may be occupied, so the search gives up instead of writing
        // there or moving on.
        if (r.status == Preferences::Status::Failed)
            return std::nullopt;
        if (r.status == Preferences::Status::Found)
            continue;
        if (!store.Set(backup, text))
            return std::nullopt;
        return backup;
    }
    return std::nullopt;
}

void UserDataManager::LoadGameData(Preferences& store) {
    // Cleared first so that each early return below leaves a playable new player whose changes
    // Save refuses to write. Only the last line turns writing on.
    gameDataWritable_ = false;
    savePassPhrase_.clear();
    NewPlayer();
    auto pass = engine::Settings::Get(SAVE_PASS_PHRASE);
    if (!store.IsOpen() || !pass) {
        engine::log::Error(
            "UserDataManager: the saved progress cannot be used ({}); playing a new player whose "
            "progress is not kept",
            !store.IsOpen() ? "the preference store is not open" : "no save pass phrase");
        return;
    }
    // Kept for the session, so Save encrypts with the same phrase that the record was read with.
    savePassPhrase_ = *pass;
    Preferences::Read stored = store.Lookup(GAME_DATA_KEY);
    if (stored.status == Preferences::Status::Failed) {
        engine::log::Error(
            "UserDataManager: \"{}\" cannot be read; playing a new player whose progress is not "
            "kept",
            GAME_DATA_KEY);
        return;
    }
    if (stored.status == Preferences::Status::Found && !stored.value.empty()) {
        std::string why;
        if (auto data = Decode(stored.value, savePassPhrase_, why)) {
            userData = std::move(*data);
            Repair();
        } else if (auto backup = KeepDamaged(store, GAME_DATA_KEY, stored.value)) {
            // Control still reaches the writable flag from here. The damaged text now exists under
            // another key, so the new player made at the top may replace it.
            engine::log::Error(
                "UserDataManager: the stored \"{}\" is damaged ({}); it is kept under \"{}\" and "
                "a new player starts",
                GAME_DATA_KEY, why, *backup);
        } else {
            engine::log::Error(
                "UserDataManager: the stored \"{}\" is damaged ({}) and cannot be copied aside; "
                "it is left as it is and this session's progress is not kept",
                GAME_DATA_KEY, why);
            // Leaves before the writable flag is set, because the stored text is the sole copy.
            return;
        }
    }
    gameDataWritable_ = true;
}

// The result tells Load whether to write the settings, not whether reading worked: it is false
// both for a record that read well and for one that must be left alone. etcInfoWritable_ separates
// those two.
bool UserDataManager::LoadEtcInfo(Preferences& store) {
    etcInfoWritable_ = false;
    userEtcInfo = UserEtcInfo{};
    Preferences::Read stored = store.Lookup(ETC_USER_INFO_KEY);
    // A closed or unreadable store has logged its own error.
    if (stored.status == Preferences::Status::Failed)
        return false;
    if (stored.status == Preferences::Status::Found && !stored.value.empty()) {
        std::string why;
        if (auto info = ParseUserEtcInfo(stored.value, &why)) {
            userEtcInfo = *info;
            etcInfoWritable_ = true;
            return false;  // stored as it is, keys of later versions included
        } else if (auto backup = KeepDamaged(store, ETC_USER_INFO_KEY, stored.value)) {
            engine::log::Error(
                "UserDataManager: the stored \"{}\" is damaged ({}); it is kept under \"{}\" and "
                "the settings start anew",
                ETC_USER_INFO_KEY, why, *backup);
        } else {
            engine::log::Error(
                "UserDataManager: the stored \"{}\" is damaged ({}) and cannot be copied aside; "
                "it is left as it is and this session's settings are not kept",
                ETC_USER_INFO_KEY, why);
            return false;
        }
    }
    // Reached when there was no record, or when a damaged one was copied aside. The default
    // settings are then stored by Load.
    etcInfoWritable_ = true;
    return true;
}

void UserDataManager::Load(std::function<void()> complete) {
    Preferences& store = Preferences::Current();
    // Set before the records are read because Save and SaveEtcInfo, called below, refuse to work
    // without it.
    loaded_ = true;
    LoadGameData(store);
    // Written back in every case, so the store always holds the current format.
    Save();
    if (LoadEtcInfo(store))
        SaveEtcInfo();
    // Runs before Load returns, and also when a record could not be used, so the caller is not
    // left waiting.
    if (complete)
        complete();
}

// True means the record was written or is held by an open batch.
bool UserDataManager::Save() {
    if (!loaded_) {
        engine::log::Error("UserDataManager: Save before Load is ignored");
        return false;
    }
    // Tested before the batch, so a session that may not write never leaves a save pending.
    if (!gameDataWritable_)
        return false;  // reported by Load
    if (batchDepth_ > 0) {
        batchPending_ = true;  // written whole when the batch ends
        return true;
    }
    std::string text = AES256Cipher::AES_encrypt(ToJsonText(userData), savePassPhrase_);
    // An empty result must not be stored: empty text under the key counts as no record, and the
    // next Load would start a new player.
    if (text.empty())
        return false;
    return Preferences::Current().Set(GAME_DATA_KEY, text);
}

// A null owner is accepted and makes the batch do nothing.
UserDataManager::ClearBatch::ClearBatch(UserDataManager* owner) : owner_(owner) {
    if (owner)
        ++owner->batchDepth_;
}

UserDataManager::ClearBatch::~ClearBatch() {
    UserDataManager* owner = owner_.get();
    // The order of the tests matters: the depth drops for every batch with an owner, even when
    // nothing is pending. With two nested batches the inner one takes it from 2 to 1 and returns,
    // keeping the pending mark; the outer one reaches 0 and writes.
    if (!owner || --owner->batchDepth_ > 0 || !owner->batchPending_)
        return;
    owner->batchPending_ = false;
    owner->Save();
}

// Settings ignore ClearBatch, so they are written at once even while progress is being held.
bool UserDataManager::SaveEtcInfo() {
    if (!loaded_) {
        engine::log::Error("UserDataManager: SaveEtcInfo before Load is ignored");
        return false;
    }
    if (!etcInfoWritable_)
        return false;
    return Preferences::Current().Set(ETC_USER_INFO_KEY, ToJsonText(userEtcInfo));
}

bool UserDataManager::ResetData() {
    Preferences& store = Preferences::Current();
    // Two separate statements, so the settings are still cleared when the progress write fails.
    bool progress = store.Set(GAME_DATA_KEY, "");
    bool settings = store.Set(ETC_USER_INFO_KEY, "");
    return progress && settings;
}

// Exports the record in memory, so changes still held by an open batch are included.
std::string UserDataManager::GetUserInfoSaveData() {
    auto pass = engine::Settings::Get(EXPORT_PASS_PHRASE);
    if (!pass)
        return {};
    return AES256Cipher::AES_encrypt(ToJsonText(userData), *pass);
}

std::optional<UserData> UserDataManager::DecodeUserInfoSaveData(const std::string& data,
                                                                std::string* why) {
    auto pass = engine::Settings::Get(EXPORT_PASS_PHRASE);
    if (!pass) {
        if (why)
            *why = "no export pass phrase";
        return std::nullopt;
    }
    std::string reason;
    auto imported = Decode(data, *pass, reason);
    if (!imported && why)
        *why = std::move(reason);
    return imported;
}

bool UserDataManager::SetUserInfoSaveData(const std::string& data) {
    std::string why;
    auto imported = DecodeUserInfoSaveData(data, &why);
    if (!imported) {
        engine::log::Error(
            "UserDataManager: the progress text is refused ({}); the current progress is "
            "unchanged",
            why);
        return false;
    }
    // Star counts are checked here because the repair does not look at them. Up to this point only
    // the imported copy is touched, so a refusal has nothing to undo.
    if (std::string problem = ImportProblem(*imported, DataManager::instance()); !problem.empty()) {
        engine::log::Error(
            "UserDataManager: the progress text is refused ({}); the current progress is "
            "unchanged",
            problem);
        return false;
    }
    // Kept for going back when Save fails. That includes a session whose progress may not be
    // written, where an import is undone too.
    UserData previous = std::move(userData);
    userData = std::move(*imported);
    Repair();
    if (Save())
        return true;
    userData = std::move(previous);
    engine::log::Error(
        "UserDataManager: the imported progress cannot be stored; the current progress is "
        "unchanged");
    return false;
}

// The alarms run after the gold is updated, so they see the new amount. Each listener is tested
// first because calling an empty std::function throws. RefreshGold is called by UseGold but not
// here.
void UserDataManager::AddGold(int amount) {
    userData.gold = Plus(userData.gold, amount);
    Save();
    if (ui.CheckCharacterAlarm)
        ui.CheckCharacterAlarm();
    if (ui.CheckPenAlarm)
        ui.CheckPenAlarm();
}

bool UserDataManager::UseGold(int amount) {
    // Without this test, -50 would pass the balance check below and the subtraction would add 50
    // gold.
    if (amount < 0) {
        engine::log::Error("UserDataManager: UseGold({}) refused: the amount is negative", amount);
        return false;
    }
    // Spending everything is allowed: 100 from 100 leaves 0. After both tests the subtraction can
    // neither overflow nor go below zero.
    if (userData.gold < amount)
        return false;
    userData.gold -= amount;
    Save();
    if (ui.RefreshGold)
        ui.RefreshGold(true);
    if (ui.CheckCharacterAlarm)
        ui.CheckCharacterAlarm();
    if (ui.CheckPenAlarm)
        ui.CheckPenAlarm();
    return true;
}

void UserDataManager::AddStar(int amount) {
    userData.star = Plus(userData.star, amount);
    Save();
}

bool UserDataManager::ClaimObjective(int no, int reward) {
    // A negative reward is refused as well as a repeated claim. A reward of 0 is accepted and
    // still marks the objective as claimed.
    if (Contains(userData.objectiveClaimList, no) || reward < 0)
        return false;
    // The lists change before AddGold, so that its save holds the claim, the removed skip and the
    // gold together.
    userData.objectiveClaimList.push_back(no);
    std::erase(userData.objectiveSkipList, no);
    AddGold(reward);  // the one save of the claim
    return true;
}

void UserDataManager::SkipObjective(int no) {
    // Erasing first keeps each number in the list once: skipping 2 in {2, 5} gives {5, 2}.
    std::erase(userData.objectiveSkipList, no);
    userData.objectiveSkipList.push_back(no);
    Save();
}

void UserDataManager::AddVideoWatched() {
    userData.videoCount = Plus(userData.videoCount, 1);
    Save();
}

int UserDataManager::GetStageStar(int stageNo) const {
    // Testing for less than 1 first keeps the cast from turning a negative number into a huge one.
    // With three entries, level 3 reads index 2 and level 4 gives 0.
    if (stageNo < 1 || userData.stageStarList.size() < static_cast<size_t>(stageNo))
        return 0;
    return userData.stageStarList[static_cast<size_t>(stageNo - 1)];
}

int UserDataManager::AddStageStar(int stageNo, int count) {
    const DataManager* tables = DataManager::instance();
    const int stages = tables ? tables->MaxStageCount() : 0;
    // The upper bound also limits how far the list can grow below, and together with the star
    // range it keeps the record acceptable to ImportProblem. Without tables the stage count is 0
    // and every level is refused.
    if (stageNo < 1 || stageNo > stages || count < 0 || count > 3) {
        engine::log::Error(
            "UserDataManager: AddStageStar({}, {}) refused: levels are 1 to {}, stars 0 to 3",
            stageNo, count, stages);
        return 0;
    }
    auto& list = userData.stageStarList;
    auto index = static_cast<size_t>(stageNo - 1);
    if (list.size() <= index) {
        // Levels skipped on the way are filled with 0. Recording level 5 in a list of two makes
        // levels 3 and 4 zero, and the whole count is returned because an unrecorded level had no
        // stars.
        list.resize(index + 1, 0);
        list[index] = count;
        Save();
        return count;
    }
    // Taken before the entry changes, so the difference is the gain: going from 2 to 3 returns 1,
    // while 1 after 3 returns 0 and saves nothing.
    int previous = list[index];
    if (previous < count) {
        list[index] = count;
        Save();
    }
    return list[index] - previous;
}

// The tutorial flag is only ever turned on here: stage 4 sets it, and going back to stage 2 leaves
// it set. Both values go out in one save.
void UserDataManager::SetCurrentStageNo(int stageNo) {
    userData.currentStageNo = stageNo;
    if (stageNo > 3)
        userData.tutorial = true;
    Save();
}

// Tests and sets in one call, so merely asking uses up the first time. Use IsOpenCharacterShop to
// look without changing the flag.
bool UserDataManager::FirstCharacterShop() {
    if (userData.firstCharacter)
        return false;
    userData.firstCharacter = true;
    Save();
    return true;
}

bool UserDataManager::FirstPenShop() {
    if (userData.firstPen)
        return false;
    userData.firstPen = true;
    Save();
    return true;
}

// The ownership test keeps repeats out of the list. The index is not compared with the tables.
void UserDataManager::AddNewCharacter(int characterIndex) {
    if (IsGetCharacter(characterIndex))
        return;
    userData.characterList.push_back(characterIndex);
    Save();
}

bool UserDataManager::IsGetCharacter(int characterIndex) const {
    return Contains(userData.characterList, characterIndex);
}

// Keeps the rule that the selected character is owned, so a new one must be added before it is
// selected.
void UserDataManager::SetSelectCharacter(int characterIndex) {
    if (!IsGetCharacter(characterIndex))
        return;
    userData.selectCharacter = characterIndex;
    Save();
}

void UserDataManager::AddNewPen(int penIndex) {
    if (IsGetPen(penIndex))
        return;
    userData.penList.push_back(penIndex);
    Save();
}

bool UserDataManager::IsGetPen(int penIndex) const {
    return Contains(userData.penList, penIndex);
}

// The same rule as for characters: AddNewPen has to come first, or the call changes nothing.
void UserDataManager::SetSelectPen(int penIndex) {
    if (!IsGetPen(penIndex))
        return;
    userData.selectPen = penIndex;
    Save();
}

// Only raises the level, by one and up to the int limit; no gold is taken here or in the two
// upgrades below.
void UserDataManager::UpgradePencilLv() {
    userData.drawLengthLv = Plus(userData.drawLengthLv, 1);
    Save();
}

void UserDataManager::UpgradeEraserLv() {
    userData.eraserLengthLv = Plus(userData.eraserLengthLv, 1);
    Save();
}

void UserDataManager::UpgradeEraningLv() {
    userData.offlineEarningLv = Plus(userData.offlineEarningLv, 1);
    Save();
}

// Takes a plain int, so a value that matches no case falls through to 0. Loaded levels are at
// least 1, so 0 cannot be mistaken for one.
int UserDataManager::GetUpgradeLv(int upgradeType) const {
    switch (static_cast<UpgradeType>(upgradeType)) {
        case UpgradeType::Pencil:
            return userData.drawLengthLv;
        case UpgradeType::Eraser:
            return userData.eraserLengthLv;
        case UpgradeType::Earning:
            return userData.offlineEarningLv;
    }
    return 0;
}

// Replaces the saved amount instead of adding to it, and leaves the gold itself alone.
void UserDataManager::SetOfflineEarning(int gold) {
    userData.offlineEarningSave = gold;
    Save();
}

void UserDataManager::SetLogoutTime(int time) {
    userData.loginoutTime = time;
    Save();
}

// This and the four setters below store the state unchecked and rewrite the whole settings record.
// In a session that may not write settings, the change still holds in memory.
void UserDataManager::SetSoundState(int state) {
    userEtcInfo.soundState = state;
    SaveEtcInfo();
}

void UserDataManager::SetMusicState(int state) {
    userEtcInfo.musicState = state;
    SaveEtcInfo();
}

void UserDataManager::SetVibrateState(int state) {
    userEtcInfo.vibrateState = state;
    SaveEtcInfo();
}

void UserDataManager::SetNotificationState(int state) {
    userEtcInfo.notificationState = state;
    SaveEtcInfo();
}

void UserDataManager::SetReviewState(int state) {
    userEtcInfo.reviewState = state;
    SaveEtcInfo();
}
