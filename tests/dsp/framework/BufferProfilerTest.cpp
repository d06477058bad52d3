/*
 * Times buffers against a hand-driven clock and a throwaway preference store, so that elapsed
 * times, dropout decisions and log contents are exact and repeatable. Tests that need a profiler
 * first call MakeSettings, then MakeProfiler, which builds on the settings just made, and mostly
 * feed it through TimeBuffer. The settings are the shared state: pausing, alerts, threshold and
 * clearing are changed there and observed through the profilers. The last test returns to the
 * system clock and runs a second thread against the same objects.
 */
#include "dsp/framework/BufferProfiler.h"

#include "base/ConfigFile.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using DSP::BufferProfiler;

namespace {

// Must be the domain that Settings itself reads, or the values stored by the tests would never
// reach it.
const char kDomain[] = "com.halvorn";

// Points the preferences at a fresh folder, drives the clock by hand and
// makes settings as a new process would, from what the test stored.
class BufferProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any Settings is made, so that the settings of a test read the temporary
        // store.
        m_prefs.emplace("profiler-test");
        // The clock counts nanoseconds, as the factor in TimeBuffer shows, so each test starts at
        // one second and not at zero.
        Platform::Clock::SetManual(1000000000ull);
    }

    void TearDown() override
    {
        // The settings go first, while the manual clock and the temporary preferences are still in
        // place. Profilers held by a test body are already gone, since its locals end before
        // TearDown runs.
        m_pSettings.reset();
        Platform::Clock::UseSystem();
        m_prefs.reset();
    }

    // Stores both switches, then replaces the current settings. Profilers built on the previous
    // settings must be gone by then; the table loops keep to this because their profiler ends with
    // each pass.
    BufferProfiler::Settings& MakeSettings(bool bLogging, bool bAlerts = false)
    {
        {
            // The inner scope destroys this writer before the new Settings is constructed and
            // reads the values.
            Util::ConfigFile preferences(kDomain);
            preferences.SetBool("EnablePerfLogging", bLogging);
            preferences.SetBool("DropoutAlerts", bAlerts);
        }
        m_pSettings.reset(new BufferProfiler::Settings());
        return *m_pSettings;
    }

    // Requires an earlier MakeSettings, because m_pSettings is dereferenced. The default group is
    // an empty checked_value, which means no group; an empty rate means that the sample rate is
    // unknown.
    std::unique_ptr<BufferProfiler> MakeProfiler(const char* pName, checked_value<int> group = checked_value<int>(),
                                                 checked_value<float> rate = checked_value<float>(44100.0f))
    {
        return std::unique_ptr<BufferProfiler>(
            new BufferProfiler(*m_pSettings, pName, group, rate, checked_value<String>()));
    }

    // One timed buffer that takes dSeconds on the clock.
    static void TimeBuffer(BufferProfiler& profiler, uint32_t uFrames, double dSeconds)
    {
        profiler.BeginBuffer(uFrames, true);
        // Rounds to the nearest nanosecond, so a product that lands just below a whole number does
        // not lose one: 0.0099 s advances the clock by 9900000.
        Platform::Clock::Advance(uint64_t(std::llround(dSeconds * 1e9)));
        profiler.EndBuffer();
    }

    // Ignores what GetLog returns, since that tells whether the log has room left and not whether
    // it has entries.
    static size_t LogSize(const BufferProfiler& profiler)
    {
        std::vector<BufferProfiler::Result> log;
        profiler.GetLog(log);
        return log.size();
    }

    // Declared before the settings, so that even without TearDown the settings would be destroyed
    // first.
    std::optional<TemporaryPreferences> m_prefs;
    std::unique_ptr<BufferProfiler::Settings> m_pSettings;
};

} // namespace

TEST_F(BufferProfilerTest, SettingsComeFromTheSharedDomain)
{
    {
        // Nothing has been stored yet, so these are the values used when the keys are absent.
        BufferProfiler::Settings settings;
        EXPECT_FALSE(settings.IsLoggingEnabled());
        EXPECT_EQ(settings.GetDropoutThreshold(), 85.0f);
        EXPECT_FALSE(settings.GetDropoutAlerts());
        EXPECT_FALSE(settings.IsPaused());
    }
    {
        Util::ConfigFile preferences(kDomain);
        preferences.SetBool("EnablePerfLogging", true);
        preferences.SetFloat("DropoutThreshold", 50.0f);
        preferences.SetBool("DropoutAlerts", true);
    }
    Platform::Preferences::ResetSharedForTesting();
    BufferProfiler::Settings settings;
    EXPECT_TRUE(settings.IsLoggingEnabled());
    EXPECT_EQ(settings.GetDropoutThreshold(), 50.0f);
    EXPECT_TRUE(settings.GetDropoutAlerts());
}

TEST_F(BufferProfilerTest, WhatIsTimedAndWhatIsLogged)
{
    struct Case {
        const char* pName;
        bool bLogging;
        bool bPaused;
        bool bAlerts;
        bool bTimed;
        bool bLogged;
    };
    // A buffer is timed when logging is on and not paused, or when alerts are on. It is logged
    // when it is timed and the settings were made with logging on, so a pause does not keep
    // buffers out of the log while alerts are on.
    const Case cases[] = {
        {"logging off, alerts off", false, false, false, false, false},
        {"logging on", true, false, false, true, true},
        {"logging on but paused", true, true, false, false, false},
        {"logging paused, alerts on", true, true, true, true, true},
        {"alerts only: no room for a log", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        BufferProfiler::Settings& settings = MakeSettings(c.bLogging, c.bAlerts);
        settings.SetPaused(c.bPaused);
        auto pProfiler = MakeProfiler("Section");
        EXPECT_EQ(pProfiler->IsActive(), c.bTimed);
        TimeBuffer(*pProfiler, 256, 0.001);
        // An untimed buffer leaves no trace: the frame count stays 0 and the elapsed time stays at
        // -1, the value from before any timed buffer.
        EXPECT_EQ(pProfiler->GetLastFrames(), c.bTimed ? 256u : 0u);
        if (c.bTimed)
            EXPECT_NEAR(pProfiler->GetElapsed(), 0.001f, 1e-6f);
        else
            EXPECT_EQ(pProfiler->GetElapsed(), -1.0f);
        EXPECT_EQ(LogSize(*pProfiler), c.bLogged ? 1u : 0u);
    }
}

TEST_F(BufferProfilerTest, ADropoutIsTheFirstBufferAtOrAboveTheThreshold)
{
    // 512 frames at 44100 Hz last 11.61 ms; 85 % of that is 9.868 ms.
    struct Case {
        double dSeconds;
        uint32_t uFrames;
        bool bKnownRate;
        bool bDropout;
    };
    // The first two rows lie on either side of the limit, at about 84.4 and 85.3 percent of the
    // buffer's length. The third has no frames and the fourth no sample rate; with no length to
    // compare against, even half a second is not a dropout.
    const Case cases[] = {
        {0.0098, 512, true, false}, {0.0099, 512, true, true}, {0.5, 0, true, false}, {0.5, 512, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dSeconds);
        SCOPED_TRACE(c.uFrames);
        MakeSettings(false, true);
        auto pProfiler = MakeProfiler("Plugin", checked_value<int>(),
                                      c.bKnownRate ? checked_value<float>(44100.0f) : checked_value<float>());
        TimeBuffer(*pProfiler, c.uFrames, c.dSeconds);
        EXPECT_EQ(pProfiler->IsDropoutPending(), c.bDropout);
        EXPECT_EQ(pProfiler->GetDropoutFrames().IsValid(), c.bDropout);
    }
}

TEST_F(BufferProfilerTest, OnlyTheFirstDropoutIsKeptUntilTheAlertsChange)
{
    BufferProfiler::Settings& settings = MakeSettings(false, true);
    auto pProfiler = MakeProfiler("Plugin");
    // 11 ms of the 11.61 ms that 512 frames last is about 95 percent, so this is already a dropout
    // at the default 85.
    TimeBuffer(*pProfiler, 512, 0.011);
    // 1024 frames last 23.2 ms, so this one is far worse at over 200 percent, yet it must not
    // displace the first.
    TimeBuffer(*pProfiler, 1024, 0.05);
    ASSERT_TRUE(pProfiler->IsDropoutPending());
    EXPECT_EQ(pProfiler->GetDropoutFrames().m_val, 512u);
    EXPECT_NEAR(pProfiler->GetDropoutElapsed().m_val, 0.011, 1e-6);

    // Switching the alerts off discards the pending dropout, and with logging off too the profiler
    // goes idle. Switching them on again lets the next dropout be captured.
    settings.SetDropoutAlerts(false);
    EXPECT_FALSE(pProfiler->IsDropoutPending());
    EXPECT_FALSE(pProfiler->IsActive());
    settings.SetDropoutAlerts(true);
    TimeBuffer(*pProfiler, 1024, 0.05);
    EXPECT_EQ(pProfiler->GetDropoutFrames().m_val, 1024u);
}

TEST_F(BufferProfilerTest, TheLogHoldsTenThousandBuffersUntilCleared)
{
    BufferProfiler::Settings& settings = MakeSettings(true);
    auto pProfiler = MakeProfiler("Plugin");
    std::vector<BufferProfiler::Result> log;
    // Leaves exactly one free entry, so the next two buffers test the last place and the first one
    // beyond it.
    for (uint32_t i = 0; i < BufferProfiler::kLogRoom - 1; ++i)
        TimeBuffer(*pProfiler, i, 0.0);
    EXPECT_TRUE(pProfiler->GetLog(log));
    TimeBuffer(*pProfiler, 7, 0.002);
    // False means full. The vector is refilled and not appended to: it held one entry less than
    // kLogRoom before this call and holds exactly kLogRoom after it.
    EXPECT_FALSE(pProfiler->GetLog(log));
    ASSERT_EQ(log.size(), size_t(BufferProfiler::kLogRoom));
    EXPECT_EQ(log.back().m_uFrames, 7u);
    EXPECT_NEAR(log.back().m_fElapsed, 0.002f, 1e-6f);
    TimeBuffer(*pProfiler, 8, 0.0);
    pProfiler->GetLog(log);
    EXPECT_EQ(log.back().m_uFrames, 7u) << "the 10001st buffer was logged";

    // The clear is carried out by the next end of a buffer, which is logged.
    settings.ClearLogs();
    // No buffer has ended since the request, so the old entries are still readable.
    EXPECT_EQ(LogSize(*pProfiler), size_t(BufferProfiler::kLogRoom));
    TimeBuffer(*pProfiler, 9, 0.0);
    EXPECT_TRUE(pProfiler->GetLog(log));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].m_uFrames, 9u);
}

TEST_F(BufferProfilerTest, UnmatchedCallsChangeNothing)
{
    MakeSettings(true);
    auto pProfiler = MakeProfiler("Plugin");
    pProfiler->EndBuffer();
    EXPECT_EQ(pProfiler->GetElapsed(), -1.0f);
    EXPECT_EQ(LogSize(*pProfiler), 0u);
    // A second begin keeps the first buffer's frames and start.
    pProfiler->BeginBuffer(100, true);
    Platform::Clock::Advance(1000000);
    // The clock stands 1 ms after the first begin here and 2 ms after it at the end, so an elapsed
    // time of 2 ms proves that the first start was kept.
    pProfiler->BeginBuffer(200, true);
    Platform::Clock::Advance(1000000);
    pProfiler->EndBuffer();
    EXPECT_EQ(pProfiler->GetLastFrames(), 100u);
    EXPECT_NEAR(pProfiler->GetElapsed(), 0.002f, 1e-6f);
    // Without the timer a buffer is counted but takes no time.
    pProfiler->BeginBuffer(300, false);
    Platform::Clock::Advance(1000000);
    pProfiler->EndBuffer();
    EXPECT_EQ(pProfiler->GetElapsed(), 0.0f);
}

TEST_F(BufferProfilerTest, ProfilersAreListedWhileTheyLiveAndFoundByLooseName)
{
    BufferProfiler::Settings& settings = MakeSettings(false);
    auto pFirst = MakeProfiler("Plugin");
    auto pSecond = MakeProfiler("Filter Section");
    EXPECT_EQ(settings.GetProfilerCount(), 2u);
    EXPECT_EQ(settings.GetProfiler(0), pFirst.get());
    EXPECT_EQ(settings.GetProfiler(1), pSecond.get());
    EXPECT_EQ(settings.GetProfiler(2), nullptr);
    // Case and surrounding blanks or tabs are ignored, but the whole name has to match: "Plug"
    // does not find "Plugin".
    EXPECT_EQ(settings.FindProfiler("\tPLUGIN\t"), pFirst.get());
    EXPECT_EQ(settings.FindProfiler(" filter section"), pSecond.get());
    EXPECT_EQ(settings.FindProfiler("Plug"), nullptr);
    // Destroying a profiler takes it off the list and moves later ones down, here from index 1 to
    // 0, so an index is no lasting handle.
    pFirst.reset();
    EXPECT_EQ(settings.GetProfiler(0), pSecond.get());
    EXPECT_EQ(settings.FindProfiler("Plugin"), nullptr);
}

TEST_F(BufferProfilerTest, ThresholdChangesReachProfilersWithoutAGroupAndThePreferences)
{
    BufferProfiler::Settings& settings = MakeSettings(false);
    auto pFree = MakeProfiler("Free");
    // Group 0 is a real group, distinct from the empty value that means none.
    auto pGrouped = MakeProfiler("Grouped", checked_value<int>(0));

    settings.SetDropoutThreshold(85.0f);
    // The fallback of -1 can't be mistaken for a stored threshold, so getting it back proves that
    // the key is absent.
    EXPECT_EQ(Util::ConfigFile(kDomain).GetFloat("DropoutThreshold", -1.0f), -1.0f) << "unchanged value was written";

    settings.SetDropoutThreshold(120.0f);
    EXPECT_EQ(pFree->GetThresholdPercent(), 120.0f);
    EXPECT_EQ(pGrouped->GetThresholdPercent(), 85.0f);
    EXPECT_EQ(Util::ConfigFile(kDomain).GetFloat("DropoutThreshold", -1.0f), 120.0f);

    // NaN compares unequal to every number, so a check for a changed value alone would let it
    // through. It has to be refused and the 120 kept.
    settings.SetDropoutThreshold(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(settings.GetDropoutThreshold(), 120.0f);
    EXPECT_EQ(pFree->GetThresholdPercent(), 120.0f);

    // A later profiler without a group starts from the settings' value.
    EXPECT_EQ(MakeProfiler("Later")->GetThresholdPercent(), 120.0f);
}

TEST_F(BufferProfilerTest, AlertsReachOnlyProfilersWithoutAGroup)
{
    BufferProfiler::Settings& settings = MakeSettings(false);
    auto pFree = MakeProfiler("Free");
    auto pGrouped = MakeProfiler("Grouped", checked_value<int>(3));
    settings.SetDropoutAlerts(true);
    // Logging is off, so IsActive depends on the alerts alone here.
    EXPECT_TRUE(pFree->IsActive());
    EXPECT_FALSE(pGrouped->IsActive());
    EXPECT_FALSE(pGrouped->GetAlerts());
    EXPECT_TRUE(Util::ConfigFile(kDomain).GetBool("DropoutAlerts", false));
}

TEST_F(BufferProfilerTest, LoggingChangesWaitForTheNextProcess)
{
    BufferProfiler::Settings& settings = MakeSettings(false);
    // Reaches only the stored preference; the live settings, and profilers made from them
    // afterwards, keep the value read at construction.
    settings.SetLoggingEnabled(true);
    EXPECT_FALSE(settings.IsLoggingEnabled());
    EXPECT_FALSE(MakeProfiler("Plugin")->IsActive());
    EXPECT_TRUE(Util::ConfigFile(kDomain).GetBool("EnablePerfLogging", false));
}

TEST_F(BufferProfilerTest, ASampleRateChangeTakesEffectForTheNextDropoutTest)
{
    MakeSettings(false, true);
    auto pProfiler = MakeProfiler("Plugin", checked_value<int>(), checked_value<float>());
    TimeBuffer(*pProfiler, 512, 1.0);
    EXPECT_FALSE(pProfiler->IsDropoutPending());
    pProfiler->SetSampleRate(48000.0f);
    EXPECT_EQ(pProfiler->GetSampleRate().m_val, 48000.0f);
    // At 48000 Hz, 512 frames last about 10.7 ms, so the same one-second buffer that could not be
    // judged before is now a dropout.
    TimeBuffer(*pProfiler, 512, 1.0);
    EXPECT_TRUE(pProfiler->IsDropoutPending());
}

// The processing thread times buffers while the UI thread changes the
// settings and reads the log, as the developer console does.
class ConcurrencyBufferProfiler : public BufferProfilerTest {};

TEST_F(ConcurrencyBufferProfiler, SettingsChangeWhileBuffersAreTimed)
{
    // SetUp left the clock in manual mode, where nothing in this test would advance it.
    Platform::Clock::UseSystem();
    BufferProfiler::Settings& settings = MakeSettings(true);
    auto pProfiler = MakeProfiler("Plugin");
    std::atomic<bool> bStop(false);
    std::thread processing([&] {
        while (!bStop.load()) {
            pProfiler->BeginBuffer(64, true);
            pProfiler->EndBuffer();
        }
    });
    std::vector<BufferProfiler::Result> log;
    // Periods of 2 and 3 bring up every mix of paused and alerting, and the threshold differs on
    // each pass, from 10 to 209.
    for (int i = 0; i < 200; ++i) {
        settings.SetPaused(i % 2 == 0);
        settings.SetDropoutThreshold(float(10 + i));
        settings.SetDropoutAlerts(i % 3 == 0);
        if (i % 10 == 0)
            settings.ClearLogs();
        pProfiler->GetLog(log);
        // 64 is the only frame count ever submitted, so any other value would be an entry read
        // half-written or never filled.
        for (const BufferProfiler::Result& result : log)
            ASSERT_EQ(result.m_uFrames, 64u);
        std::this_thread::yield();
    }
    // Must precede the join, which would otherwise wait for ever on the loop.
    bStop.store(true);
    processing.join();
}
