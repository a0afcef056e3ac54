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
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The progress record from an encrypted text; none with the reason when it is damaged.
std::optional<UserData> Decode(const std::string& text, const std::string& passPhrase,
                               std::string& why) {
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

}  // namespace

void UserDataManager::NewPlayer() {
    DataManager* tables = DataManager::instance();
    userData = UserData{};
    if (tables) {
        userData.gold = tables->InitGold();
        userData.selectCharacter = tables->InitCharacter();
        userData.selectPen = tables->InitPen();
    }
    userData.currentStageNo = 1;
    userData.drawLengthLv = 1;
    userData.eraserLengthLv = 1;
    userData.offlineEarningLv = 1;
    userData.currentStageType = 0;
    userData.characterList.push_back(userData.selectCharacter);
    userData.penList.push_back(userData.selectPen);
}

void UserDataManager::Repair() {
    if (userData.currentStageNo <= 0)
        userData.currentStageNo = 1;
    for (int* lv : {&userData.drawLengthLv, &userData.eraserLengthLv, &userData.offlineEarningLv})
        if (*lv <= 0)
            *lv = 1;
    DataManager* tables = DataManager::instance();
    if (!tables)
        return;
    if (!Contains(userData.characterList, tables->InitCharacter()))
        userData.characterList.push_back(tables->InitCharacter());
    if (!Contains(userData.penList, tables->InitPen()))
        userData.penList.push_back(tables->InitPen());
}

std::optional<std::string> UserDataManager::KeepDamaged(Preferences& store, std::string_view key,
                                                        const std::string& text) {
    for (int n = 1; n <= 1000; ++n) {
        std::string backup = std::string(key) + DAMAGED_SUFFIX + std::to_string(n);
        Preferences::Read r = store.Lookup(backup);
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
            engine::log::Error(
                "UserDataManager: the stored \"{}\" is damaged ({}); it is kept under \"{}\" and "
                "a new player starts",
                GAME_DATA_KEY, why, *backup);
        } else {
            engine::log::Error(
                "UserDataManager: the stored \"{}\" is damaged ({}) and cannot be copied aside; "
                "it is left as it is and this session's progress is not kept",
                GAME_DATA_KEY, why);
            return;
        }
    }
    gameDataWritable_ = true;
}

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
    etcInfoWritable_ = true;
    return true;
}

void UserDataManager::Load(std::function<void()> complete) {
    Preferences& store = Preferences::Current();
    loaded_ = true;
    LoadGameData(store);
    // Written back in every case, so the store always holds the current format.
    Save();
    if (LoadEtcInfo(store))
        SaveEtcInfo();
    if (complete)
        complete();
}

bool UserDataManager::Save() {
    if (!loaded_) {
        engine::log::Error("UserDataManager: Save before Load is ignored");
        return false;
    }
    if (!gameDataWritable_)
        return false;  // reported by Load
    std::string text = AES256Cipher::AES_encrypt(ToJsonText(userData), savePassPhrase_);
    if (text.empty())
        return false;
    return Preferences::Current().Set(GAME_DATA_KEY, text);
}

bool UserDataManager::SaveEtcInfo() {
    if (!loaded_) {
        engine::log::Error("UserDataManager: SaveEtcInfo before Load is ignored");
        return false;
    }
    if (!etcInfoWritable_)
        return false;
    return Preferences::Current().Set(ETC_USER_INFO_KEY, ToJsonText(userEtcInfo));
}

void UserDataManager::ResetData() {
    Preferences& store = Preferences::Current();
    store.Set(GAME_DATA_KEY, "");
    store.Set(ETC_USER_INFO_KEY, "");
}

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

void UserDataManager::AddGold(int amount) {
    userData.gold = Plus(userData.gold, amount);
    Save();
    if (ui.CheckCharacterAlarm)
        ui.CheckCharacterAlarm();
    if (ui.CheckPenAlarm)
        ui.CheckPenAlarm();
}

bool UserDataManager::UseGold(int amount) {
    if (amount < 0) {
        engine::log::Error("UserDataManager: UseGold({}) refused: the amount is negative", amount);
        return false;
    }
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

int UserDataManager::GetStageStar(int stageNo) const {
    if (stageNo < 1 || userData.stageStarList.size() < static_cast<size_t>(stageNo))
        return 0;
    return userData.stageStarList[static_cast<size_t>(stageNo - 1)];
}

int UserDataManager::AddStageStar(int stageNo, int count) {
    if (stageNo < 1) {
        engine::log::Error("UserDataManager: AddStageStar for level {} ignored", stageNo);
        return 0;
    }
    auto& list = userData.stageStarList;
    auto index = static_cast<size_t>(stageNo - 1);
    if (list.size() <= index) {
        list.resize(index + 1, 0);
        list[index] = count;
        Save();
        return count;
    }
    int previous = list[index];
    if (previous < count) {
        list[index] = count;
        Save();
    }
    return list[index] - previous;
}

void UserDataManager::SetCurrentStageNo(int stageNo) {
    userData.currentStageNo = stageNo;
    if (stageNo > 3)
        userData.tutorial = true;
    Save();
}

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

void UserDataManager::AddNewCharacter(int characterIndex) {
    if (IsGetCharacter(characterIndex))
        return;
    userData.characterList.push_back(characterIndex);
    Save();
}

bool UserDataManager::IsGetCharacter(int characterIndex) const {
    return Contains(userData.characterList, characterIndex);
}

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

void UserDataManager::SetSelectPen(int penIndex) {
    if (!IsGetPen(penIndex))
        return;
    userData.selectPen = penIndex;
    Save();
}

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

void UserDataManager::SetOfflineEarning(int gold) {
    userData.offlineEarningSave = gold;
    Save();
}

void UserDataManager::SetLogoutTime(int time) {
    userData.loginoutTime = time;
    Save();
}

void UserDataManager::SetSoundState(int state) {
    userEtcInfo.soundState = state;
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
