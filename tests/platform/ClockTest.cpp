/*
 * Drives the process-wide clock through its manual and system modes; as the mode is shared state,
 * the fixture's destructor puts the system clock back after each test.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

struct ClockFixture : testing::Test {
    ~ClockFixture() override { Platform::Clock::UseSystem(); }
};

TEST_F(ClockFixture, ManualTimeIsHeldAndAdvanced)
{
    Platform::Clock::SetManual(5000);
    EXPECT_TRUE(Platform::Clock::IsManual());
    EXPECT_EQ(Platform::Clock::GetNanoseconds(), 5000u);
    EXPECT_EQ(Platform::Clock::GetNanoseconds(), 5000u);
    Platform::Clock::Advance(250);
    EXPECT_EQ(Platform::Clock::GetNanoseconds(), 5250u);

    // The system reading is untouched by the manual time.
    EXPECT_NE(Platform::Clock::GetSystemNanoseconds(), 5250u);
}

TEST_F(ClockFixture, SystemTimeNeverGoesBack)
{
    // Manual time 0 comes first, so that the reading above 0 further down shows that UseSystem
    // really dropped the manual value.
    Platform::Clock::SetManual(0);
    Platform::Clock::UseSystem();
    EXPECT_FALSE(Platform::Clock::IsManual());
    uint64_t uPrevious = Platform::Clock::GetNanoseconds();
    EXPECT_GT(uPrevious, 0u);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t uNow = Platform::Clock::GetNanoseconds();
        ASSERT_GE(uNow, uPrevious);
        uPrevious = uNow;
    }
}

} // namespace
