/*
 * Checks how a preference number turns into a logging threshold and which PerfLog scopes print
 * under it. A scope prints one line to stderr when it is destroyed, with the time since it was
 * built, provided logging is on and its level is no higher than the threshold. The output tests
 * drive the clock by hand, so the printed duration is known in advance.
 */
#include "base/TimingLog.h"

#include "base/ConfigFile.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TimingLog, ThresholdFromThePreference)
{
    struct Case {
        int32_t iPreference;
        bool bOn;
        int32_t iThreshold;
    };
    // Zero turns logging off, and 1 to 3 give a threshold one below the number, so 2 gives 1. The
    // larger and negative numbers here give 2, like 3 does.
    const Case cases[] = {
        {0, false, 0}, {1, true, 0}, {2, true, 1}, {3, true, 2}, {-1, true, 2}, {1000, true, 2},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.iPreference);
        const PerfLog::Threshold threshold = PerfLog::ThresholdForPreference(tc.iPreference);
        EXPECT_EQ(threshold.m_bValid, tc.bOn);
        if (tc.bOn) {
            EXPECT_EQ(threshold.m_val, tc.iThreshold);
        }
    }
}

TEST(TimingLog, LevelIsReadOnceAndShared)
{
    const PerfLog::Threshold& level = PerfLog::GetLevel();
    // Comparing addresses, not values, shows that both calls return one shared object.
    EXPECT_EQ(&level, &PerfLog::GetLevel());
    Util::ConfigFile prefs(String("com.halvorn"));
    EXPECT_EQ(level, PerfLog::ThresholdForPreference(prefs.GetInt(String("PerfLogLevel"), 0)));
}

struct TimingLogOutput : testing::Test {
    ~TimingLogOutput() override { Platform::Clock::UseSystem(); }

    // What one scope of the given level prints under the preference value,
    // timed over 2.5 ms of driven clock.
    static std::string ScopeOutput(int32_t iPreference, int32_t iLevel)
    {
        const PerfLog::Threshold threshold = PerfLog::ThresholdForPreference(iPreference);
        Platform::Clock::SetManual(7000000000u);
        // The order matters: the capture begins before the scope exists, and the inner block
        // destroys the scope, which prints its line, before the captured text is fetched.
        testing::internal::CaptureStderr();
        {
            PerfLog scope(threshold, iLevel, "virtual void Plugin::onSettle()");
            Platform::Clock::Advance(2500000u);
        }
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(TimingLogOutput, PrintsOnlyLevelsTheThresholdAllows)
{
    const std::string kLine = "[PerfLog] virtual void Plugin::onSettle(): 2.500000 ms\n";
    struct Case {
        int32_t iPreference;
        bool bPrints[3]; // scope levels 0, 1, 2
    };
    const Case cases[] = {
        {0, {false, false, false}},
        {1, {true, false, false}},
        {2, {true, true, false}},
        {3, {true, true, true}},
        {-1, {true, true, true}},
    };
    for (const Case& tc : cases) {
        for (int32_t iLevel = 0; iLevel < 3; ++iLevel) {
            SCOPED_TRACE(testing::Message() << "preference " << tc.iPreference << ", level " << iLevel);
            EXPECT_EQ(ScopeOutput(tc.iPreference, iLevel), tc.bPrints[iLevel] ? kLine : std::string());
        }
    }
}

} // namespace
