#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The player's progress, stored encrypted under "GameData". A record made by its constructor is
// "empty" (all zero, no lists); the new-player values come from UserDataManager::Load.
struct UserData {
    int currentStageType = 0;
    int currentStageNo = 0;
    int gold = 0;
    int star = 0;
    int offlineEarningSave = 0;
    int loginoutTime = 0;
    int drawLengthLv = 0;
    int eraserLengthLv = 0;
    int offlineEarningLv = 0;
    int selectCharacter = 0;
    int selectPen = 0;
    bool firstCharacter = false;
    bool firstPen = false;
    bool tutorial = false;
    std::vector<int> penList;
    std::vector<int> characterList;
    std::vector<int> stageStarList;
    // Added after the first release: a record without them reads them as 0 and empty.
    int videoCount = 0;                   // rewarded videos watched to the end
    std::vector<int> objectiveClaimList;  // objectives claimed (their numbers), each once
    std::vector<int> objectiveSkipList;   // objectives put back behind the others
    // Keys this build does not know (written by a newer one), kept as they were read and written
    // back after the known fields, so an older build never drops them.
    nlohmann::ordered_json unknownKeys = nlohmann::ordered_json::object();

    bool operator==(const UserData&) const = default;
};

// Device settings, stored as plain JSON under "EtcUserInfo". soundState, musicState and
// vibrateState: 0 on (every new record), -1 off; notificationState: 0 undecided, 1 reminders on,
// -1 off. A record written before music and vibration had switches reads them as on.
struct UserEtcInfo {
    int soundState = 0;
    int notificationState = 0;
    int languageType = 0;
    int reviewState = 0;
    int lastLoginDay = 0;
    int loginDay = 0;
    int musicState = 0;
    int vibrateState = 0;
    nlohmann::ordered_json unknownKeys = nlohmann::ordered_json::object();  // as in UserData

    bool operator==(const UserEtcInfo&) const = default;
};

// Records as JSON objects with the field names as keys, in field order, then the unknown keys
// the record was read with. The texts are compact (no white space). Parsing starts from an empty
// record, so keys missing from the text keep their empty values; unknown keys are kept in
// `unknownKeys`; a text that is not an object, or a field of
// the wrong type (an integer must be a whole number in int range, a flag true/false, a list an
// array of such integers), is a damaged record: none, with the reason in `error`.
nlohmann::ordered_json ToJson(const UserData& data);
nlohmann::ordered_json ToJson(const UserEtcInfo& info);
std::string ToJsonText(const UserData& data);
std::string ToJsonText(const UserEtcInfo& info);
std::optional<UserData> ParseUserData(std::string_view text, std::string* error = nullptr);
std::optional<UserEtcInfo> ParseUserEtcInfo(std::string_view text, std::string* error = nullptr);
