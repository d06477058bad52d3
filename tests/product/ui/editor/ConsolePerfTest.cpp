// The console's "perf" command on settings and profilers of the test's own.

#include "product/ui/editor/ConsolePerf.h"

#include "base/Clipboard.h"
#include "base/ConfigFile.h"
#include "platform/Clock.h"
#include "support/TemporaryPreferences.h"
#include "ui/native/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using DSP::BufferProfiler;

// Runs perf lines against settings and profilers it creates itself, with a hand-driven clock and
// scripted message boxes, so that times and texts can be compared exactly. No editor is opened.
class ConsolePerfTest : public ::testing::Test {
protected:
    ConsolePerfTest() : m_preferences("console-perf")
    {
        Platform::Clock::SetManual(1000000000ull);
        // Written before the settings object is made, since a change to logging only takes effect
        // when that object is created anew. The temporary preferences are the first member, so
        // they are already in place.
        Util::ConfigFile("com.halvorn").SetBool("EnablePerfLogging", true);
        m_pSettings.reset(new BufferProfiler::Settings());
        UI::Native::AlertScript::Get().Reset();
        m_pPreviousAlerts = UI::Native::SetAlertRunner(&UI::Native::AlertScript::Get());
    }
    ~ConsolePerfTest() override
    {
        // The profilers were built with a reference to the settings, so they go first. After that
        // the runner and the clock, both global, are given back for other tests.
        m_vProfilers.clear();
        m_pSettings.reset();
        UI::Native::SetAlertRunner(m_pPreviousAlerts);
        Platform::Clock::UseSystem();
    }

    BufferProfiler& Add(const char* pName, checked_value<int> group, checked_value<float> rate,
                        checked_value<String> parent = checked_value<String>())
    {
        m_vProfilers.emplace_back(new BufferProfiler(*m_pSettings, pName, group, rate, parent));
        // The vector holds pointers, so a reference returned here stays valid when a later Add
        // makes the vector grow.
        return *m_vProfilers.back();
    }
    static void TimeBuffer(BufferProfiler& profiler, uint32_t uFrames, double dSeconds)
    {
        profiler.BeginBuffer(uFrames, true);
        // The clock counts whole nanoseconds. 0.00123 s becomes 1230000, and rounding keeps a
        // product that lands just below a whole number from losing one.
        Platform::Clock::Advance(uint64_t(std::llround(dSeconds * 1e9)));
        profiler.EndBuffer();
    }
    // The messages the line shows, and forgets them.
    std::vector<std::string> Run(const char* pLine)
    {
        ConsoleCommand::RunPerf(*m_pSettings, nullptr, pLine);
        std::vector<std::string> vMessages;
        for (const auto& call : UI::Native::AlertScript::Get().GetCalls())
            vMessages.push_back(call.sMessage.CString());
        UI::Native::AlertScript::Get().Reset();
        return vMessages;
    }
    static std::string Clipboard() { return Util::Clipboard::GetText(nullptr, 1000000).CString(); }

    TemporaryPreferences m_preferences;
    std::unique_ptr<BufferProfiler::Settings> m_pSettings;
    std::vector<std::unique_ptr<BufferProfiler>> m_vProfilers;
    UI::Native::AlertRunner* m_pPreviousAlerts = nullptr;
};

TEST_F(ConsolePerfTest, WithoutProfilersEveryLineSaysSo)
{
    // The same text is expected for the bare command and for a subcommand, so the check for
    // profilers comes before the words are looked at.
    const std::string sNone = "There are no profilers registered at this time. You must instrument at least one "
                              "function with a BufferProfiler in order to use the inline profiling tools.";
    EXPECT_EQ(Run("perf"), std::vector<std::string>{sNone});
    EXPECT_EQ(Run("perf status"), std::vector<std::string>{sNone});
}

TEST_F(ConsolePerfTest, StatusThresholdAndUsage)
{
    Add("X", checked_value<int>(), 44100.0f);
    EXPECT_EQ(Run("perf STATUS"),
              std::vector<std::string>{"Performance logging: on\nDropout threshold: 85%\nDropout alerts: off"});
    // The threshold is rounded to a whole percent: 87.6 becomes 88.
    EXPECT_EQ(Run("perf threshold 87.6"),
              std::vector<std::string>{"Performance logging: on\nDropout threshold: 88%\nDropout alerts: off"});
    // With the value attached the line does not set the threshold. It shows the status, still at
    // 88, whereas "pause1" just below does work without a space.
    EXPECT_EQ(Run("perf threshold90%"),
              std::vector<std::string>{"Performance logging: on\nDropout threshold: 88%\nDropout alerts: off"});
    EXPECT_EQ(Run("perf pause1"),
              std::vector<std::string>{"Performance logging: paused\nDropout threshold: 88%\nDropout alerts: off"});
    const std::vector<std::string> vUsage = Run("perf enablelogging");
    ASSERT_EQ(vUsage.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // text begins. An unknown word such as "enablelogging" brings up this usage text.
    EXPECT_EQ(vUsage[0].rfind("Halvorn inline profiler supported commands\n\nperf status | Shows", 0), 0u);
    EXPECT_NE(vUsage[0].find("\nperf log <0 or 1>| Enables"), std::string::npos);
    EXPECT_EQ(Run("perf log"),
              std::vector<std::string>{"You must reinstantiate for logging enable/disable to take effect."});
}

TEST_F(ConsolePerfTest, ASingleProfilersLogIsATableOnTheClipboard)
{
    BufferProfiler& x = Add("Delay Section", checked_value<int>(), 44100.0f);
    TimeBuffer(x, 512, 0.00123);
    // The name is matched without regard to case or to the spaces around it, while the reply uses
    // the name as registered.
    EXPECT_EQ(Run("perf copylog  delay SECTION "),
              std::vector<std::string>{"Profiler Delay Section results are on the clipboard."});
    // 512 samples at 44100 Hz last 11.61 ms, and 1.23 ms of work is 10.6 % of that.
    EXPECT_EQ(Clipboard(), "Profiler Delay Section\nSampling rate 44100 Hz\n\n"
                           "Samples\tElapsed (ms)\tBuffer Time (ms)\t% CPU\n512\t1.23\t11.61\t10.6\n");
    EXPECT_EQ(Run("perf copylog"), std::vector<std::string>{"You must give a profiler name or index to copy results"});
    // The reply quotes the argument in lower case, as it was made ready for the lookup.
    EXPECT_EQ(Run("perf copylog Nothing"),
              std::vector<std::string>{"'nothing' is not a valid profiler name or group index."});
}

TEST_F(ConsolePerfTest, GroupsAreListedAndReportedAgainstTheirParent)
{
    // Left without a group, a profiler is listed as global. B and C share group 0, which is a real
    // group and not the same as having none.
    Add("A", checked_value<int>(), 48000.0f);
    Add("B", 0, checked_value<float>());
    Add("C", 0, checked_value<float>());
    EXPECT_EQ(Run("perf list"),
              std::vector<std::string>{"These are all of the registered profilers.\n\nGlobal: A\nGroup 0: B, C"});

    // The parent is given as "a" and found as "A", so this lookup ignores case as well.
    BufferProfiler& child = Add("Child", 1, 48000.0f, String("a"));
    TimeBuffer(*m_vProfilers[0], 480, 0.005);
    TimeBuffer(child, 480, 0.0025);
    EXPECT_EQ(Run("perf copylog 1"), std::vector<std::string>{"Profiler group 1 results are on the clipboard."});
    // 480 samples at 48000 Hz are a 10 ms buffer. The parent's 5 ms make 50 % and the child's 2.5
    // ms make 25 %, both measured against the buffer and not against each other.
    EXPECT_EQ(Clipboard(), "Profiler group 1: Child\nParent profiler: A\nSampling rate 48000 Hz\n\n"
                           "A\t\t\t\t\tChild\t\n"
                           "Samples\tBuffer Time (ms)\tElapsed (ms)\t% CPU\t\tElapsed (ms)\t% CPU\n"
                           "480\t10.00\t5.00\t50.0\t\t2.50\t25.0\n");

    Add("Orphan", 2, checked_value<float>(), String("missing"));
    // Orphan has not timed a buffer either, but the unknown parent is reported first, ahead of the
    // message about having no results.
    EXPECT_EQ(Run("perf copylog 2"),
              std::vector<std::string>{"Profiler 'Orphan' gave 'missing' as a parent, but 'missing' cannot be found."});
    // Nothing logged in group 0.
    EXPECT_EQ(Run("perf copylog 0"), std::vector<std::string>{"None of the profilers in group 0 (or its parent, if "
                                                              "any) have results to report. Logging is enabled, so "
                                                              "the DSP must not have processed any buffers yet."});
}

} // namespace
