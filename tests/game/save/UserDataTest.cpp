/*
 * Pins down the JSON form of the two save records, UserData and UserEtcInfo. Records are written
 * to text and compared character by character, then parsed back and compared as values. Partial
 * and extended texts must still load, with unknown keys carried through to the next write. Texts
 * with a wrong shape or type must give no record at all, plus a reason that names the offending
 * key.
 */
#include <gtest/gtest.h>

#include "game/save/UserData.h"

namespace {

// Nearly every whole-number field has its own value, so two swapped fields would change the
// expected text; only eraserLengthLv and videoCount share the value 2. The -1 in stageStarList
// checks that a negative list entry survives.
UserData Sample() {
    UserData d;
    d.currentStageType = 1;
    d.currentStageNo = 27;
    d.gold = 12345;
    d.star = 61;
    d.offlineEarningSave = 300;
    d.loginoutTime = 1700000000;
    d.drawLengthLv = 4;
    d.eraserLengthLv = 2;
    d.offlineEarningLv = 3;
    d.selectCharacter = 7;
    d.selectPen = 5;
    d.firstCharacter = true;
    d.firstPen = false;
    d.tutorial = true;
    d.penList = {0, 5};
    d.characterList = {0, 2, 7};
    d.stageStarList = {3, 0, -1};
    d.videoCount = 2;
    d.objectiveClaimList = {1, 4};
    d.objectiveSkipList = {2};
    return d;
}

}  // namespace

TEST(UserData, JsonIsCompactInFieldOrder) {
    // Adjacent raw strings join into one text, so the comparison also fixes the key order and the
    // absence of spaces.
    EXPECT_EQ(ToJsonText(Sample()),
              R"({"currentStageType":1,"currentStageNo":27,"gold":12345,"star":61,)"
              R"("offlineEarningSave":300,"loginoutTime":1700000000,"drawLengthLv":4,)"
              R"("eraserLengthLv":2,"offlineEarningLv":3,"selectCharacter":7,"selectPen":5,)"
              R"("firstCharacter":true,"firstPen":false,"tutorial":true,"penList":[0,5],)"
              R"("characterList":[0,2,7],"stageStarList":[3,0,-1],"videoCount":2,)"
              R"("objectiveClaimList":[1,4],"objectiveSkipList":[2]})");
    // Zeros, false values and empty lists are written out too; no key is dropped for holding its
    // default.
    EXPECT_EQ(
        ToJsonText(UserData{}),
        R"({"currentStageType":0,"currentStageNo":0,"gold":0,"star":0,)"
        R"("offlineEarningSave":0,"loginoutTime":0,"drawLengthLv":0,"eraserLengthLv":0,)"
        R"("offlineEarningLv":0,"selectCharacter":0,"selectPen":0,"firstCharacter":false,)"
        R"("firstPen":false,"tutorial":false,"penList":[],"characterList":[],)"
        R"("stageStarList":[],"videoCount":0,"objectiveClaimList":[],"objectiveSkipList":[]})");
    // Six values fill the first six fields; musicState and vibrateState keep their defaults, which
    // the text shows as 0.
    UserEtcInfo e{1, -1, 2, 1, 19000, 4};
    EXPECT_EQ(ToJsonText(e),
              R"({"soundState":1,"notificationState":-1,"languageType":2,"reviewState":1,)"
              R"("lastLoginDay":19000,"loginDay":4,"musicState":0,"vibrateState":0})");
    // The parser returns an optional, and an empty one never equals a record, so a refused parse
    // fails here as well.
    EXPECT_EQ(ParseUserData(ToJsonText(Sample())), Sample());
    EXPECT_EQ(ParseUserEtcInfo(ToJsonText(e)), e);
}

TEST(UserData, MissingKeysKeepEmptyValuesAndUnknownKeysAreKept) {
    auto d = ParseUserData(R"( { "gold" : 50, "futureField": {"x": [1]}, "penList": [2] } )");
    ASSERT_TRUE(d);
    UserData expected;
    expected.gold = 50;
    expected.penList = {2};
    expected.unknownKeys["futureField"] = nlohmann::ordered_json::parse(R"({"x":[1]})");
    EXPECT_EQ(*d, expected);
    // Written back after the known fields, as they were.
    std::string text = ToJsonText(*d);
    EXPECT_TRUE(text.ends_with(R"("stageStarList":[],"videoCount":0,"objectiveClaimList":[],)"
                               R"("objectiveSkipList":[],"futureField":{"x":[1]}})"))
        << text;
    EXPECT_EQ(ParseUserData(text), *d);
    EXPECT_EQ(ParseUserData("{}"), UserData{});
    auto e = ParseUserEtcInfo(R"({"loginDay":3,"theme":"dark"})");
    EXPECT_EQ(e->loginDay, 3);
    EXPECT_TRUE(ToJsonText(*e).ends_with(
        R"("loginDay":3,"musicState":0,"vibrateState":0,"theme":"dark"})"));
}

TEST(UserData, WrongTypesAreADamagedRecord) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // A present null is refused, unlike a missing key. 2147483648 and -2147483649 lie one step
    // outside the 32-bit range and get the same reason as a wrong type.
    const Case cases[] = {
        {"", "not JSON"},
        {R"({"gold":1)", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {"\"GameData\"", "not a JSON object"},
        {R"({"gold":"100"})", R"("gold" is not a whole number)"},
        {R"({"gold":1.5})", R"("gold" is not a whole number)"},
        {R"({"gold":null})", R"("gold" is not a whole number)"},
        {R"({"star":2147483648})", R"("star" is not a whole number)"},
        {R"({"star":-2147483649})", R"("star" is not a whole number)"},
        {R"({"tutorial":1})", R"("tutorial" is not true or false)"},
        {R"({"tutorial":"true"})", R"("tutorial" is not true or false)"},
        {R"({"penList":3})", R"("penList" is not a list of whole numbers)"},
        {R"({"characterList":[0,"1"]})", R"("characterList" is not a list of whole numbers)"},
        {R"({"stageStarList":[[1]]})", R"("stageStarList" is not a list of whole numbers)"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a reason left by an earlier case cannot satisfy a later
        // one.
        std::string why;
        EXPECT_EQ(ParseUserData(c.text, &why), std::nullopt) << c.text;
        EXPECT_EQ(why, c.reason) << c.text;
    }
    // Both 32-bit limits themselves are accepted.
    EXPECT_EQ(ParseUserData(R"({"star":2147483647,"gold":-2147483648})")->gold, INT32_MIN);
    std::string why;
    // No conversion from true to 1 here, just as tutorial above does not take 1 for true.
    EXPECT_EQ(ParseUserEtcInfo(R"({"soundState":true})", &why), std::nullopt);
    EXPECT_EQ(why, R"("soundState" is not a whole number)");
}
