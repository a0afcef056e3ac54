/*
 * Checks the simulated device screen: its defaults, the parsers that turn option texts into sizes,
 * densities and safe areas, and the setters that guard its state. Texts are tested as tables
 * against static functions, with good and bad input side by side. The setter tests work on one
 * shared screen object, which has to be reset around each of them. Refused values must leave that
 * object as it was and log one line per call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Screen.h"

using namespace engine;

namespace {

struct ScreenFixture : ::testing::Test {
    ScreenFixture() { Screen::ResetCurrent(); }
    ~ScreenFixture() override { Screen::ResetCurrent(); }
    // Bound before the constructor body runs, so the reset there happens after this reference is
    // taken. The fixture relies on the reset restoring values in the same object; replacing the
    // object would leave the reference dangling.
    Screen& screen = Screen::Current();
};

TEST_F(ScreenFixture, DefaultsAreTheReferencePhone) {
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.height(), 2340);
    EXPECT_FLOAT_EQ(screen.dpi(), 440.0f);
    EXPECT_EQ(screen.safeArea(), (ScreenRect{0, 0, 1080, 2340}));
    EXPECT_FALSE(screen.isTablet());
    EXPECT_EQ(screen.targetFrameRate(), 60);
}

TEST(ScreenOptionValues, SizeTable) {
    struct Case {
        const char* text;
        bool good;
        int w, h;
    };
    // The bad texts cover a zero on either side, missing parts, a sign, an upper-case X, a third
    // number, a leading space and a fraction. 99999999999 does not fit in 32 bits, so it must be
    // refused rather than wrap to a small number.
    const Case cases[] = {
        {"1080x2340", true, 1080, 2340},
        {"720x1280", true, 720, 1280},
        {"1x1", true, 1, 1},
        {"0x5", false, 0, 0},
        {"5x0", false, 0, 0},
        {"abc", false, 0, 0},
        {"1080", false, 0, 0},
        {"1080x", false, 0, 0},
        {"x2340", false, 0, 0},
        {"-720x1280", false, 0, 0},
        {"720X1280", false, 0, 0},
        {"720x1280x3", false, 0, 0},
        {" 720x1280", false, 0, 0},
        {"720.5x1280", false, 0, 0},
        {"99999x100", false, 0, 0},
        {"99999999999x1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        auto r = Screen::ParseSize(c.text);
        // Fatal on purpose: the lines below read the value or the error according to c.good, which
        // must match the result.
        ASSERT_EQ(r.ok(), c.good) << '"' << c.text << '"';
        if (c.good) {
            EXPECT_EQ(r->width, c.w);
            EXPECT_EQ(r->height, c.h);
        } else {
            EXPECT_FALSE(r.error().empty());
        }
    }
    EXPECT_NE(Screen::ParseSize("abc").error().find("WIDTHxHEIGHT"), std::string::npos);
    EXPECT_NE(Screen::ParseSize("0x5").error().find("0x5"), std::string::npos);
}

TEST(ScreenOptionValues, DpiAndSafeAreaTables) {
    for (const char* good : {"440", "320", "160.5"})
        EXPECT_TRUE(Screen::ParseDpi(good)) << good;
    // "nan" compares false with everything, so a range check written as "refuse if not above zero"
    // catches it while "refuse if zero or below" does not.
    for (const char* bad : {"0", "-3", "abc", "", "440dpi", "nan", "1e9"})
        EXPECT_FALSE(Screen::ParseDpi(bad)) << bad;

    struct Case {
        const char* text;
        bool parses;
        bool insidePhone;  // inside 1080x2340
    };
    // Parsing and fitting are separate steps. "0,100,1080,2300" is well formed, but 100 + 2300 =
    // 2400 passes the height of 2340, while "0,80,1080,2180" ends at 2260 and fits.
    const Case cases[] = {
        {"0,0,1080,2340", true, true},    {"0,80,1080,2180", true, true},
        {"10,10,1,1", true, true},        {"0,0,1081,2340", true, false},
        {"0,100,1080,2300", true, false}, {"-1,0,100,100", false, false},
        {"0,0,0,100", false, false},      {"0,0,100", false, false},
        {"0,0,100,100,5", false, false},  {"a,b,c,d", false, false},
        {"0;0;100;100", false, false},    {"", false, false},
    };
    for (const Case& c : cases) {
        auto r = Screen::ParseSafeArea(c.text);
        ASSERT_EQ(r.ok(), c.parses) << c.text;
        if (r) {
            EXPECT_EQ(Screen::CheckSafeArea(*r, 1080, 2340).ok(), c.insidePhone) << c.text;
        }
    }
}

TEST_F(ScreenFixture, SettersRefuseBadValuesWithOneErrorAndChangeNothing) {
    // Starts from values that differ from the defaults, so a setter that fell back to the defaults
    // on bad input would be noticed.
    ASSERT_TRUE(screen.SetSize(720, 1280));
    ASSERT_TRUE(screen.SetSafeArea({0, 40, 720, 1200}));
    log::Capture capture;
    EXPECT_FALSE(screen.SetSize(0, 5));
    EXPECT_FALSE(screen.SetDpi(-1.0f));
    // 100 + 1200 = 1300 exceeds the height of 1280, though the width fits.
    EXPECT_FALSE(screen.SetSafeArea({0, 100, 720, 1200}));
    EXPECT_FALSE(screen.SetTargetFrameRate(0));
    EXPECT_FALSE(screen.SetSleepTimeout(-7));
    EXPECT_EQ(capture.lines().size(), 5u);
    EXPECT_EQ(screen.width(), 720);
    EXPECT_EQ(screen.safeArea(), (ScreenRect{0, 40, 720, 1200}));
    EXPECT_FLOAT_EQ(screen.dpi(), 440.0f);
    EXPECT_EQ(screen.targetFrameRate(), 60);

    // A new size makes the whole screen safe again.
    ASSERT_TRUE(screen.SetSize(1536, 2048));
    EXPECT_EQ(screen.safeArea(), (ScreenRect{0, 0, 1536, 2048}));

    EXPECT_TRUE(screen.SetTargetFrameRate(30));
    EXPECT_EQ(screen.targetFrameRate(), 30);
    EXPECT_TRUE(screen.SetSleepTimeout(Screen::NEVER_SLEEP));
    EXPECT_EQ(screen.sleepTimeout(), Screen::NEVER_SLEEP);
    EXPECT_TRUE(screen.SetSleepTimeout(120));
    EXPECT_EQ(screen.sleepTimeout(), 120);
}

}  // namespace
