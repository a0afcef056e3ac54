/*
 * Converts the two save records to JSON and back. VisitFields names every known field once, and
 * both directions run through it: Write copies the fields out and then appends the unknown keys,
 * while Parse takes the known keys out of the parsed object and keeps the remainder as
 * unknownKeys. The overloads of Read and Kind are chosen by field type, so a field of a new type
 * needs one of each. Parse yields either a complete record or none.
 */
#include "game/save/UserData.h"

#include <cstdint>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// The one list of fields, in field order, for writing and reading alike.
template <typename Record, typename Visitor>
void VisitFields(Record& d, Visitor&& v) {
    // The const is stripped because Write passes a const record and Parse a mutable one; both must
    // land in the same branch. The strings are the stored keys: after renaming one, an old
    // record's value would be read as an unknown key and the field would stay at its default.
    if constexpr (std::is_same_v<std::remove_const_t<Record>, UserData>) {
        v("currentStageType", d.currentStageType);
        v("currentStageNo", d.currentStageNo);
        v("gold", d.gold);
        v("star", d.star);
        v("offlineEarningSave", d.offlineEarningSave);
        v("loginoutTime", d.loginoutTime);
        v("drawLengthLv", d.drawLengthLv);
        v("eraserLengthLv", d.eraserLengthLv);
        v("offlineEarningLv", d.offlineEarningLv);
        v("selectCharacter", d.selectCharacter);
        v("selectPen", d.selectPen);
        v("firstCharacter", d.firstCharacter);
        v("firstPen", d.firstPen);
        v("tutorial", d.tutorial);
        v("penList", d.penList);
        v("characterList", d.characterList);
        v("stageStarList", d.stageStarList);
        v("videoCount", d.videoCount);
        v("objectiveClaimList", d.objectiveClaimList);
        v("objectiveSkipList", d.objectiveSkipList);
    } else {
        v("soundState", d.soundState);
        v("notificationState", d.notificationState);
        v("languageType", d.languageType);
        v("reviewState", d.reviewState);
        v("lastLoginDay", d.lastLoginDay);
        v("loginDay", d.loginDay);
        v("musicState", d.musicState);
        v("vibrateState", d.vibrateState);
    }
}

bool Read(const Json& j, int& out) {
    // The parser stores non-negative whole numbers as unsigned, so they are checked first, in
    // their own type. 2147483647 passes and 2147483648 is refused instead of wrapping to a
    // negative.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(u);
        return true;
    }
    // Numbers written with a fraction or exponent are refused here, even 3.0; negative whole
    // numbers go on to the range check.
    if (!j.is_number_integer())
        return false;
    auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(i);
    return true;
}

bool Read(const Json& j, bool& out) {
    if (!j.is_boolean())
        return false;
    out = j.get<bool>();
    return true;
}

bool Read(const Json& j, std::vector<int>& out) {
    if (!j.is_array())
        return false;
    // Collected aside, so one bad element leaves `out` as it was.
    std::vector<int> list;
    list.reserve(j.size());
    for (const Json& e : j) {
        int v = 0;
        if (!Read(e, v))
            return false;
        list.push_back(v);
    }
    out = std::move(list);
    return true;
}

// The argument only selects the overload; its value is not used.
const char* Kind(const int&) {
    return "a whole number";
}
const char* Kind(const bool&) {
    return "true or false";
}
const char* Kind(const std::vector<int>&) {
    return "a list of whole numbers";
}

template <typename Record>
Json Write(const Record& record) {
    Json j = Json::object();
    VisitFields(record, [&](const char* name, const auto& field) { j[name] = field; });
    // A known field wins over an unknown key of the same name, so stale data cannot overwrite it.
    for (const auto& [key, value] : record.unknownKeys.items())
        if (!j.contains(key))
            j[key] = value;
    return j;
}

template <typename Record>
std::optional<Record> Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Record> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    // The last argument turns exceptions off: broken text comes back as a discarded value, tested
    // next.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
        return fail("not JSON");
    if (!j.is_object())
        return fail("not a JSON object");
    Record record;
    std::string bad;
    VisitFields(record, [&](const char* name, auto& field) {
        // The visit cannot be stopped midway, so later fields are passed over once one has failed.
        // The message therefore names the first bad field in field order: a text value under gold
        // gives "gold" is not a whole number.
        if (!bad.empty())
            return;
        auto it = j.find(name);
        if (it == j.end())
            return;
        if (!Read(*it, field))
            bad = std::string("\"") + name + "\" is not " + Kind(field);
        // Each known key is removed once read, so that only unknown ones are left for unknownKeys.
        j.erase(it);
    });
    if (!bad.empty())
        return fail(bad);
    record.unknownKeys = std::move(j);
    return record;
}

}  // namespace

nlohmann::ordered_json ToJson(const UserData& data) {
    return Write(data);
}
nlohmann::ordered_json ToJson(const UserEtcInfo& info) {
    return Write(info);
}
std::string ToJsonText(const UserData& data) {
    return Write(data).dump();
}
std::string ToJsonText(const UserEtcInfo& info) {
    return Write(info).dump();
}

std::optional<UserData> ParseUserData(std::string_view text, std::string* error) {
    return Parse<UserData>(text, error);
}

std::optional<UserEtcInfo> ParseUserEtcInfo(std::string_view text, std::string* error) {
    return Parse<UserEtcInfo>(text, error);
}
