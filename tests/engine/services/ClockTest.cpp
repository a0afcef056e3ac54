/*
 * Pins down how text turns into a local wall time and back, and how the clocks behave. The parsing
 * tests compare results with times built by At, then walk a table of bad inputs and look for a
 * telling phrase in each error. The last test covers a clock moved by hand, one that runs on from
 * a given start, and the machine's own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/services/Clock.h"
#include "tests/engine/services/ClockKit.h"

using namespace std::chrono;
using clock_test::At;
using engine::Clock;
using engine::LocalTime;

TEST(ClockParse, TakesTheCommandLineForm) {
    auto t = Clock::Parse("2026-12-23T21:00:00");
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(*t, At(2026, 12, 23, 21, 0, 0));
    EXPECT_EQ(Clock::Format(*t), "2026-12-23T21:00:00");
    // 2024 is a leap year, so 29 February exists here; the table of refusals holds the same day in
    // 2026.
    EXPECT_EQ(*Clock::Parse("2024-02-29T23:59:59"), At(2024, 2, 29, 23, 59, 59));
    // Both ends of the range are themselves accepted.
    EXPECT_EQ(*Clock::Parse("2019-01-01T00:00:00"), Clock::Earliest());
    EXPECT_EQ(*Clock::Parse("2086-12-31T23:59:59"), Clock::Latest());
    // Formatting drops the fraction of a second rather than rounding it up.
    EXPECT_EQ(Clock::Format(At(2026, 12, 31, 23, 59, 59) + milliseconds(999)),
              "2026-12-31T23:59:59");
}

TEST(ClockParse, RefusesWhatIsNotADateAndTime) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The needles are fragments of the full message, so a row pins only the words that tell its
    // kind of refusal apart.
    const Case cases[] = {
        {"", "is not a local date and time of the form YYYY-MM-DDTHH:MM:SS"},
        {"2026-12-23 21:00:00", "of the form"},
        {"2026-12-23T21:00", "of the form"},
        {"2026-12-23T21:00:00Z", "of the form"},
        {"2026-1a-23T21:00:00", "of the form"},
        {"+026-12-23T21:00:00", "of the form"},
        {"2026-02-29T12:00:00", "2026-02-29 is not a day of the calendar"},
        {"2026-13-01T12:00:00", "is not a day of the calendar"},
        {"2026-04-31T12:00:00", "is not a day of the calendar"},
        {"2026-12-00T12:00:00", "is not a day of the calendar"},
        {"2026-12-23T24:00:00", "24:00:00 is not a time of day"},
        {"2026-12-23T21:60:00", "is not a time of day"},
        {"2026-12-23T21:00:60", "is not a time of day"},
        {"2018-12-31T23:59:59",
         "outside the clock's range, 2019-01-01T00:00:00 to "
         "2086-12-31T23:59:59"},
        {"2087-01-01T00:00:00", "outside the clock's range"},
    };
    for (const Case& c : cases) {
        auto t = Clock::Parse(c.text);
        EXPECT_FALSE(t) << c.text;
        EXPECT_NE(t.error().find(c.says), std::string::npos) << c.text << ": " << t.error();
    }
    // Stored fire times may lie past the range (a reminder three days after the last day).
    EXPECT_TRUE(Clock::Parse("2087-01-03T12:05:00", true));
}

TEST(Clocks, FixedAndRunningClocks) {
    engine::FixedClock fixed(At(2026, 12, 23, 21, 0, 0));
    // Three hours and a second from 21:00:00 crosses midnight, so the date must roll over to the
    // 24th as well.
    fixed.Advance(hours(3) + seconds(1));
    EXPECT_EQ(fixed.Now(), At(2026, 12, 24, 0, 0, 1));

    // A running clock starts where it is told and never runs backwards from there.
    engine::RunningClock running(At(2026, 12, 23, 21, 0, 0));
    LocalTime first = running.Now();
    LocalTime second = running.Now();
    EXPECT_GE(first, At(2026, 12, 23, 21, 0, 0));
    // The minute of slack allows for a slow machine.
    EXPECT_LT(first, At(2026, 12, 23, 21, 1, 0));
    EXPECT_GE(second, first);

    // The system clock is the machine's local time: within a day of UTC.
    LocalTime local = engine::SystemClock().Now();
    // A local time counts from the epoch as if the wall clock were UTC, so the difference is the
    // zone's offset, which reaches 14 hours at most.
    auto utc = time_point_cast<microseconds>(system_clock::now()).time_since_epoch();
    EXPECT_LT(abs(local.time_since_epoch() - utc), hours(15));
}
