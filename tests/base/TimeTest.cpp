/*
 * Checks Util::Time and Util::Stopwatch against a clock that the tests set and advance by hand, so
 * no test has to sleep. The clock is shared by the process, and the fixture's destructor hands it
 * back to the system even when a test fails. Calendar time is checked against std::time instead.
 */
#include "base/Time.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct TimeFixture : testing::Test {
    ~TimeFixture() override { Platform::Clock::UseSystem(); }
};

TEST_F(TimeFixture, MillisecondsRoundToNearest)
{
    struct Case {
        uint64_t uNanoseconds;
        uint64_t uMilliseconds;
    };
    // Halves round up: 499999 ns gives 0, 500000 ns gives 1 and 1000500000 ns gives 1001.
    const Case cases[] = {
        {0, 0},
        {499999, 0},
        {500000, 1},
        {1000400000, 1000},
        {1000600000, 1001},
        {1000500000, 1001},
        // Far beyond what a double product would hold exactly.
        {uint64_t(1) << 62, ((uint64_t(1) << 62) + 500000) / 1000000},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.uNanoseconds);
        Platform::Clock::SetManual(tc.uNanoseconds);
        EXPECT_EQ(Util::Time::GetMilliseconds(), tc.uMilliseconds);
    }
}

TEST_F(TimeFixture, SecondsFollowTheSameClock)
{
    Platform::Clock::SetManual(2500000000u);
    EXPECT_DOUBLE_EQ(Util::Time::GetSeconds(), 2.5);
}

TEST_F(TimeFixture, NowIsCalendarTime)
{
    // Driving the monotonic clock does not move the calendar.
    Platform::Clock::SetManual(0);
    const int64_t iBefore = int64_t(std::time(nullptr));
    const int64_t iNow = Util::Time::Now();
    EXPECT_GE(iNow, iBefore);
    EXPECT_LE(iNow, iBefore + 5);
}

TEST_F(TimeFixture, StopwatchMeasuresFromTheFirstStart)
{
    Platform::Clock::SetManual(1000000000u);
    Util::Stopwatch idle;
    EXPECT_EQ(idle.Stop(), 0.0);

    // The watch starts at 1.0 s, ignores the Start() at 1.25 s and stops at 1.5 s, giving 0.5; a
    // restart would give 0.25. Stopping ends the measurement, so a second Stop() gives 0.
    Util::Stopwatch watch(true);
    Platform::Clock::Advance(250000000u);
    watch.Start(); // already running: the first start time stays
    Platform::Clock::Advance(250000000u);
    EXPECT_DOUBLE_EQ(watch.Stop(), 0.5);
    EXPECT_EQ(watch.Stop(), 0.0);

    watch.Start();
    Platform::Clock::Advance(100000000u);
    EXPECT_NEAR(watch.Stop(), 0.1, 1e-12);
}

} // namespace
