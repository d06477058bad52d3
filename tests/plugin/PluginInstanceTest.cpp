// The plug-in instance driven directly: element-host services, processing,
// host parameters, the state chunk and the configuration selector.
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/ParamSetImpl.h"
#include "base/Atomic.h"
#include "base/ConfigFile.h"
#include "base/ResourceManager.h"
#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "dsp/framework/BufferProfiler.h"
#include "plugin/DrawingDiagnostics.h"
#include "plugin/Plugin.h"
#include "plugin/ReinstantiationWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the preference files of these tests out of the user's folder.
class PreferenceFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/plugin-instance-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            ::setenv("XDG_CONFIG_HOME", pattern, 1);
    }
};

// Initializing this constant registers the folder before main runs, so the environment is set
// before the first test constructs a plug-in. GoogleTest owns the object and deletes it.
const ::testing::Environment* const s_pPreferenceFolder =
    ::testing::AddGlobalTestEnvironment(new PreferenceFolder());

// Stands in for the host side. It records each callback in order, so that tests can check what the
// plug-in reported, on which thread and how often.
struct Wrapper {
    struct Call {
        uint32_t m_uOperation;
        uint32_t m_uThread;
        int32_t m_iKind;
        uint32_t m_uIndex;
        float m_fValue;
    };
    std::vector<Call> m_vCalls;

    static int32_t Callback(int32_t, uint32_t uOperation, uint32_t uThread, void* pUserData, void* pRecord)
    {
        Call call{uOperation, uThread, 0, 0, 0.0f};
        // The layout of the record depends on the operation. A value gesture has kind, index and
        // value at bytes 0, 4 and 8, while a latency report has one integer, which is kept in
        // m_iKind. For other operations the record is not read.
        if (uOperation == 1) {
            std::memcpy(&call.m_iKind, pRecord, 4);
            std::memcpy(&call.m_uIndex, static_cast<char*>(pRecord) + 4, 4);
            std::memcpy(&call.m_fValue, static_cast<char*>(pRecord) + 8, 4);
        } else if (uOperation == 2) {
            std::memcpy(&call.m_iKind, pRecord, 4);
        }
        // The user data is the address of the Wrapper given to the plug-in's constructor, which is
        // how a static function finds the right log.
        static_cast<Wrapper*>(pUserData)->m_vCalls.push_back(call);
        return uOperation == 14 ? 1 : 0;
    }

    std::vector<Call> Operations(uint32_t uOperation) const
    {
        std::vector<Call> v;
        for (const Call& call : m_vCalls)
            if (call.m_uOperation == uOperation)
                v.push_back(call);
        return v;
    }
};

class PluginInstance : public ::testing::Test {
protected:
    PluginInstance() : m_plugin(&Wrapper::Callback, &m_wrapper, String(""), String("Scrall"), 2, 48000.0f, 1) {}

    // The handle is returned by value but refers to the plug-in's own parameter, so setting a
    // value through it changes the instance. Argument 0 of its accessors is the processing side
    // and 1 the UI side.
    DSP::ElementParam<float> Gain() { return std::get<0>(m_plugin.GetParamSet().GetParams().at(0).m_param); }

    // One block of stereo, in place.
    void Process(std::vector<float>& left, std::vector<float>& right, void* pContext = nullptr)
    {
        float* channels[2] = {left.data(), right.data()};
        // The frame count comes from the left channel, so the right one must be at least as long.
        m_plugin.onProcessInPlace(static_cast<uint32_t>(left.size()), channels, pContext, false, false, 0, nullptr,
                                  nullptr);
    }

    std::vector<uint8_t> Save()
    {
        // The size is asked for first because SaveState refuses a buffer that is too short.
        std::vector<uint8_t> chunk(m_plugin.GetStateSize());
        EXPECT_TRUE(m_plugin.SaveState(static_cast<uint32_t>(chunk.size()), chunk.data()));
        return chunk;
    }

    // The wrapper is declared before the plug-in, so it is constructed first and destroyed last.
    // Callbacks made while the plug-in is built or torn down then still find a live log.
    Wrapper m_wrapper;
    Plugin m_plugin;
};

// Replaces the system clock for the length of a scope. The destructor puts it back even when a
// test ends early, so later tests do not run on a clock that stands still. The platform clock
// counts in nanoseconds, hence the factor.
class ManualClock {
public:
    explicit ManualClock(uint64_t uMs) { Platform::Clock::SetManual(uMs * 1000000u); }
    ~ManualClock() { Platform::Clock::UseSystem(); }
    void AdvanceMs(uint64_t uMs) { Platform::Clock::Advance(uMs * 1000000u); }
};

TEST(PluginInstanceSetup, ChannelCountsAndVersionTextFollowTheCreationArguments)
{
    const struct {
        uint32_t m_uConfig;
        uint32_t m_uChannels;
    } configs[] = {{0, 1}, {1, 2}, {6, 8}, {7, 3}, {28, 24}, {29, 0}};
    // Configuration numbers are not channel counts: 6 means 8 channels and 7 means 3. 29 is no
    // known configuration and gives 0 channels, not a failed construction.
    for (const auto& c : configs) {
        SCOPED_TRACE(c.m_uConfig);
        Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 11, 44100.0f, c.m_uConfig);
        EXPECT_EQ(plugin.GetChannelCount(), c.m_uChannels);
    }
    Plugin vst3(nullptr, nullptr, String(""), String("Scrall"), 11);
    EXPECT_EQ(vst3.GetVersionString(false), "v2.05.322.Linux64.x86_64.VST3");
    EXPECT_EQ(vst3.GetVersionString(true), "v2.05.322\nLinux64.x86_64.VST3");
    // A host format without a name still gives a complete version text, with a question mark in
    // its place.
    Plugin unknown(nullptr, nullptr, String(""), String("Scrall"), 12);
    EXPECT_EQ(unknown.GetVersionString(false), "v2.05.322.Linux64.x86_64.?");
}

TEST_F(PluginInstance, ProcessingCountsAsActiveFor2500MsAfterABlockSafeAcrossTheClockWrap)
{
    // Starts just before the 32-bit millisecond clock wraps.
    ManualClock clock(0xFFFFFFFFull - 1000);
    EXPECT_FALSE(m_plugin.IsProcessingActive());
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    Process(left, right);
    // The block ran at 4294966295 ms, and 2499 ms later the 32-bit clock shows 1498. Only an
    // unsigned difference, which wraps as well, gives 2499 again. Comparing the two times directly
    // would go wrong here.
    clock.AdvanceMs(2499);
    EXPECT_TRUE(m_plugin.IsProcessingActive());
    EXPECT_TRUE(m_plugin.WasProcessingRecently());
    // This reaches exactly 2500 ms, which is already outside the active period.
    clock.AdvanceMs(1);
    EXPECT_FALSE(m_plugin.IsProcessingActive());
    EXPECT_TRUE(m_plugin.MayRunProcessingWork());

    // A new block starts the period again, so the last check sees SetActive end it after 10 ms and
    // not the time running out.
    Process(left, right);
    clock.AdvanceMs(10);
    EXPECT_TRUE(m_plugin.IsProcessingActive());
    // The request thread is cleared at the end of every call.
    EXPECT_EQ(m_plugin.GetCurrentThreadID(), 1u);
    m_plugin.SetActive(0, false, false);
    EXPECT_FALSE(m_plugin.IsProcessingActive());
}

TEST_F(PluginInstance, AProcessingStartAtClockZeroStillCounts)
{
    ManualClock clock(0);
    std::vector<float> left(16, 0.0f), right(16, 0.0f);
    Process(left, right);
    // 0 means "no block yet", so the start is kept as 1 ms.
    clock.AdvanceMs(1);
    EXPECT_TRUE(m_plugin.IsProcessingActive());
    // The clock is now at 2501 ms. Counted from the stored start of 1 ms that is 2500, the first
    // moment that no longer counts as active.
    clock.AdvanceMs(2500);
    EXPECT_FALSE(m_plugin.IsProcessingActive());
}

TEST_F(PluginInstance, LongBlocksRunInChunksWithTheGainAppliedThroughout)
{
    EXPECT_EQ(m_plugin.GetMaxBlockSize(), 4096u);
    ASSERT_EQ(m_plugin.SetAutomatableParamValue(1, 0, -6.0f), 0);
    // The value was set from thread 1. With no block processed yet it reaches the processing side
    // at once instead of waiting in a queue.
    EXPECT_FLOAT_EQ(Gain().GetValue(0), -6.0f);
    // The first block ramps to the new gain; later ones hold it.
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    Process(left, right);
    // A gain of -6 dB is the factor 10^(-0.3), about 0.501.
    const float fGain = std::pow(10.0f, -6.0f / 20.0f);
    // Only the last sample is compared, because the earlier ones may still be on the ramp.
    EXPECT_NEAR(left.back(), fGain, 1e-6f);

    std::vector<uint8_t> context(HookMusicalContext::kSize, 0);
    double dPosition = 1000.0;
    int32_t iGiven = 1;
    // The context is a plain byte buffer, so its fields are copied in by offset and not through a
    // cast pointer. The flag that follows marks the position as given.
    std::memcpy(context.data() + HookMusicalContext::kPosition, &dPosition, 8);
    std::memcpy(context.data() + HookMusicalContext::kPositionGiven, &iGiven, 4);
    left.assign(10000, 1.0f);
    right.assign(10000, -1.0f);
    Process(left, right, context.data());
    // 10000 frames run as 4096, 4096 and 1808. The indices are the first and last sample of each
    // chunk, where a wrong offset or a restarted ramp would show.
    for (size_t i : {size_t(0), size_t(4095), size_t(4096), size_t(8191), size_t(8192), size_t(9999)}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(left[i], fGain, 1e-6f);
        EXPECT_NEAR(right[i], -fGain, 1e-6f);
    }
    // Outside a call there is no context: every answer is none or 0.
    EXPECT_FALSE(m_plugin.GetSamplePosition().m_bValid);
    EXPECT_FALSE(m_plugin.GetTempo().m_bValid);
    EXPECT_EQ(m_plugin.GetTransportState(), 0u);
}

// The instance's own "Plugin" profiler (no group) times the whole call; the
// transform's (group 0) times each chunk.
TEST_F(PluginInstance, TheInstanceProfilerTimesTheWholeCallAndFollowsTheRate)
{
    DSP::BufferProfiler::Settings& settings = DSP::BufferProfiler::GetSettings();
    DSP::BufferProfiler* pInstance = nullptr;
    for (uint32_t i = 0; i < settings.GetProfilerCount(); ++i) {
        DSP::BufferProfiler* pProfiler = settings.GetProfiler(i);
        // The name alone is not enough, as it is the missing group that marks the profiler of the
        // instance. The search runs to the end, so the last match is kept.
        if (pProfiler->GetName() == "Plugin" && !pProfiler->GetGroup().IsValid())
            pInstance = pProfiler;
    }
    ASSERT_NE(pInstance, nullptr);
    // The profiler gives its rate as a checked value, so an unset rate would not pass as a number.
    EXPECT_EQ(pInstance->GetSampleRate(), checked_value<float>(48000.0f));

    // Alerts make a profiler without a group time its buffers.
    const bool bAlerts = settings.GetDropoutAlerts();
    settings.SetDropoutAlerts(true);
    std::vector<float> left(10000, 0.0f), right(10000, 0.0f);
    Process(left, right);
    // The settings are shared by all instances in the process, so the old value is put back for
    // the tests that follow.
    settings.SetDropoutAlerts(bAlerts);
    // The length of the whole call is expected, not 1808, the length of the last chunk.
    EXPECT_EQ(pInstance->GetLastFrames(), 10000u);

    // The pointer found earlier is used again after the rebuild, so the profiler object has to
    // survive a change of rate.
    m_plugin.SetSampleRateAndChannelConfig(1, 1, 96000.0f);
    EXPECT_EQ(pInstance->GetSampleRate(), checked_value<float>(96000.0f));
}

TEST_F(PluginInstance, BlockSizeLogKeepsTheFirst19Blocks)
{
    m_plugin.SetBlockSizeLogOn(true);
    for (uint32_t i = 1; i <= 25; ++i) {
        // Each block is as long as its number, so entry 0 must hold 1 and entry 18 must hold 19.
        // Blocks 20 to 25 neither extend the log nor overwrite its start.
        std::vector<float> left(i, 0.0f), right(i, 0.0f);
        Process(left, right);
    }
    for (uint32_t i = 0; i < 19; ++i)
        EXPECT_EQ(m_plugin.GetBlockSizeLog(i), static_cast<int32_t>(i + 1));
    // -1 means that no block is recorded there, both past the end and after clearing.
    EXPECT_EQ(m_plugin.GetBlockSizeLog(19), -1);
    m_plugin.ClearBlockSizeLog();
    EXPECT_EQ(m_plugin.GetBlockSizeLog(0), -1);
}

TEST_F(PluginInstance, HostValuesAreRefusedWhenNotFiniteAndNeverEchoed)
{
    const float values[] = {std::nanf(""), INFINITY, -INFINITY};
    for (float fValue : values) {
        // Automatable and element parameters are set through separate methods, so each needs its
        // own check against such values.
        EXPECT_EQ(m_plugin.SetAutomatableParamValue(1, 0, fValue), 6);
        EXPECT_EQ(m_plugin.SetElementParamValue(0, 0, fValue), 6);
    }
    // The refusals must come before anything is stored, so the gain is still at its default.
    EXPECT_FLOAT_EQ(Gain().GetValue(1), 0.0f);
    // There is one automatable parameter, so index 1 is out of range and fails even with a finite
    // value.
    EXPECT_EQ(m_plugin.SetAutomatableParamValue(1, 1, 1.0f), 6);

    ASSERT_EQ(m_plugin.SetAutomatableParamValue(1, 0, 3.0f), 0);
    float fValue = 0.0f;
    ASSERT_EQ(m_plugin.GetAutomatableParamValue(1, 0, fValue), 0);
    EXPECT_FLOAT_EQ(fValue, 3.0f);
    // The host already knows a value it has set. Reporting it back through operation 1 would look
    // like an edit made by the user.
    EXPECT_TRUE(m_wrapper.Operations(1).empty());

    // The editor's change reaches the wrapper as a value gesture.
    Gain().SetValue(1, 5.0f);
    std::vector<Wrapper::Call> gestures = m_wrapper.Operations(1);
    ASSERT_EQ(gestures.size(), 1u);
    EXPECT_EQ(gestures[0].m_iKind, 1);
    EXPECT_EQ(gestures[0].m_uIndex, 0u);
    EXPECT_FLOAT_EQ(gestures[0].m_fValue, 5.0f);
}

// While the host processes, a UI-side change waits in a queue; blocks with
// nothing queued skip the drains, the block after the change runs it.
TEST_F(PluginInstance, AUISideChangeWhileProcessingReachesTheNextBlock)
{
    // The clock stands still, so the 2500 ms of activity cannot run out between the blocks and the
    // change, however slow the machine is.
    ManualClock clock(1000);
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    for (int i = 0; i < 3; ++i)
        Process(left, right);
    ASSERT_TRUE(m_plugin.IsProcessingActive());
    // The instance counts as processing, so the processing side's copy may change only inside a
    // block.
    Gain().SetValue(1, -6.0f);
    EXPECT_FLOAT_EQ(Gain().GetValue(0), 0.0f) << "queued, not run on this thread";
    left.assign(64, 1.0f);
    right.assign(64, 1.0f);
    Process(left, right);
    EXPECT_FLOAT_EQ(Gain().GetValue(0), -6.0f);
    EXPECT_NEAR(left.back(), std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
}

TEST_F(PluginInstance, AProcessingSideHostValueReachesTheUISideAtTheNextIdleStep)
{
    m_plugin.Initialize();
    // Thread 0 sets the value, so the processing side has it at once and the UI side only after
    // the idle step.
    ASSERT_EQ(m_plugin.SetElementParamValue(0, 0, 7.0f), 0);
    EXPECT_FLOAT_EQ(Gain().GetValue(0), 7.0f);
    EXPECT_FLOAT_EQ(Gain().GetValue(1), 0.0f);
    m_plugin.IdleStep();
    EXPECT_FLOAT_EQ(Gain().GetValue(1), 7.0f);
}

TEST_F(PluginInstance, InfoRecordsDescribeTheGain)
{
    uint32_t uCount = 0;
    ASSERT_EQ(m_plugin.GetAutomatableParamCount(uCount), 0);
    ASSERT_EQ(uCount, 1u);
    // 4372 bytes come before the limits, then three floats and two integers add 20, which makes
    // 4392. The element record has its limits at 4376 and so needs 4396.
    std::vector<unsigned char> records(4392, 0);
    // Info records are numbered from 1 and 0 is refused, whereas the calls that get and set a
    // value number the same parameter from 0.
    EXPECT_EQ(m_plugin.GetAutomatableParamInfo(0, records.data()), 6);
    ASSERT_EQ(m_plugin.GetAutomatableParamInfo(1, records.data()), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(records.data() + 256), "Gain");
    EXPECT_STREQ(reinterpret_cast<char*>(records.data() + 1280), "dB");

    ASSERT_EQ(m_plugin.GetElementParamCount(uCount), 0);
    ASSERT_EQ(uCount, 1u);
    std::vector<unsigned char> element(4396, 0);
    ASSERT_EQ(m_plugin.GetElementParamInfo(1, element.data()), 0);
    // An element parameter's name is the element's name followed by the parameter's own name, and
    // here both are "Gain".
    EXPECT_STREQ(reinterpret_cast<char*>(element.data() + 256), "Gain Gain");
    uint32_t uInList, uIndex;
    std::memcpy(&uInList, element.data() + 4360, 4);
    std::memcpy(&uIndex, element.data() + 4372, 4);
    EXPECT_EQ(uInList, 1u);
    EXPECT_EQ(uIndex, 0u);

    // Both records end with minimum, maximum, default, the minus-infinity
    // flag and the host number; the element record four bytes later.
    const struct {
        const std::vector<unsigned char>* pRecord;
        size_t uOffset;
    } limits[] = {{&records, 4372}, {&element, 4376}};
    for (const auto& entry : limits) {
        SCOPED_TRACE(entry.uOffset);
        float fLimits[3];
        uint32_t uFlags[2];
        // The three floats take 12 bytes, so the two integers are read 12 bytes after the limits
        // begin.
        std::memcpy(fLimits, entry.pRecord->data() + entry.uOffset, 12);
        std::memcpy(uFlags, entry.pRecord->data() + entry.uOffset + 12, 8);
        EXPECT_FLOAT_EQ(fLimits[0], -24.0f);
        EXPECT_FLOAT_EQ(fLimits[1], 24.0f);
        EXPECT_FLOAT_EQ(fLimits[2], 0.0f);
        EXPECT_EQ(uFlags[0], 0u);
        EXPECT_EQ(uFlags[1], 25u);
    }
}

TEST_F(PluginInstance, StateChunkRoundTripsAndABadChunkLoadsNothing)
{
    // This chunk is taken before any change, so it holds the default state. The last check of the
    // test depends on that.
    std::vector<uint8_t> saved = Save();
    ASSERT_EQ(saved.size(), m_plugin.GetStateSize());
    std::vector<uint8_t> shortBuffer(saved.size() - 1);
    EXPECT_FALSE(m_plugin.SaveState(static_cast<uint32_t>(shortBuffer.size()), shortBuffer.data()));

    // The bad chunks below all derive from the state at 0 dB. With the gain at 12 dB, a load that
    // got part of the way would show.
    Gain().SetValue(1, 12.0f);
    std::vector<uint8_t> changed = Save();

    std::vector<uint8_t> longer = saved;
    longer.push_back(0);
    std::vector<uint8_t> badPrefix = saved;
    // The length is close to the top of the 32-bit range. A reader that adds it to a position in
    // 32 bits could wrap round: 0xFFFFFFF0 + 16 is 0, which would look as if it lay inside the
    // chunk.
    uint32_t uHuge = 0xFFFFFFF0u;
    std::memcpy(badPrefix.data(), &uHuge, 4);
    const struct {
        const char* m_pName;
        std::vector<uint8_t> m_chunk;
    } bad[] = {{"one byte short", std::vector<uint8_t>(saved.begin(), saved.end() - 1)},
               {"one byte long", longer},
               {"length prefix beyond the end", badPrefix},
               {"empty", {}}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.m_pName);
        EXPECT_FALSE(m_plugin.LoadState(static_cast<uint32_t>(c.m_chunk.size()), c.m_chunk.data()));
        EXPECT_FLOAT_EQ(Gain().GetValue(1), 12.0f);
        // The return value says whether the chunk could be compared at all, and bEqual holds the
        // answer only when it could. That keeps a malformed chunk apart from one that merely
        // differs.
        bool bEqual = true;
        EXPECT_FALSE(m_plugin.CompareState(static_cast<uint32_t>(c.m_chunk.size()), c.m_chunk.data(), bEqual, 0.0f));
    }

    ASSERT_TRUE(m_plugin.LoadState(static_cast<uint32_t>(saved.size()), saved.data()));
    EXPECT_FLOAT_EQ(Gain().GetValue(1), 0.0f);
    EXPECT_EQ(Save(), saved);
    // The flag starts as the opposite of the expected answer, so the call has to write it. For the
    // second comparison it is still true from the first.
    bool bEqual = false;
    ASSERT_TRUE(m_plugin.CompareState(static_cast<uint32_t>(saved.size()), saved.data(), bEqual, 0.0f));
    EXPECT_TRUE(bEqual);
    ASSERT_TRUE(m_plugin.CompareState(static_cast<uint32_t>(changed.size()), changed.data(), bEqual, 0.0f));
    EXPECT_FALSE(bEqual);

    std::vector<uint8_t> defaults(saved.size());
    ASSERT_TRUE(m_plugin.SaveDefaultState(static_cast<uint32_t>(defaults.size()), defaults.data()));
    EXPECT_EQ(defaults, saved);
}

TEST_F(PluginInstance, ARateChangeRebuildsOnceAndKeepsTheState)
{
    // The gain is moved off its default, since a rebuild that lost the state would otherwise look
    // the same.
    Gain().SetValue(1, -3.0f);
    // Rate and channel configuration change in one call, from two channels at 48 kHz to one at 96
    // kHz.
    m_plugin.SetSampleRateAndChannelConfig(1, 0, 96000.0f);
    EXPECT_EQ(m_plugin.GetSampleRate(), 96000.0f);
    EXPECT_EQ(m_plugin.GetChannelCount(), 1u);
    // The element is looked up again after the change, so the check sees what the rebuilt set
    // contains.
    EXPECT_EQ(m_plugin.GetDSPSet().FindElement(String("Gain"))->GetSampleRate(), 96000.0f);
    EXPECT_FLOAT_EQ(Gain().GetValue(1), -3.0f);
    // Both flags have to be cleared by the time the call returns, as a later call could otherwise
    // take the rebuild to be still going on.
    EXPECT_FALSE(m_plugin.IsSettingUp());
    EXPECT_FALSE(m_plugin.IsRebuilding());
    // A NaN rate is a change, but leaves a usable instance.
    m_plugin.SetSampleRateAndChannelConfig(1, 0, std::nanf(""));
    // NaN is unequal to everything, itself included, so comparing the new rate with the old one
    // finds a change. The parameter values must come through that rebuild too.
    EXPECT_FLOAT_EQ(Gain().GetValue(1), -3.0f);
}

TEST_F(PluginInstance, LatencyFollowsCompensationAndTheFrozenValue)
{
    m_plugin.SetFrozenSystemDelay(checked_value<uint32_t>(512));
    // The UI side takes the new delay within the setter, which also sends one report to the host
    // with thread 1.
    EXPECT_EQ(m_plugin.GetReportedLatency(1), 512);
    std::vector<Wrapper::Call> reports = m_wrapper.Operations(2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].m_uThread, 1u);
    EXPECT_EQ(reports[0].m_iKind, 512);
    // The processing side follows at the end of the next processing call.
    std::vector<float> left(8, 0.0f), right(8, 0.0f);
    Process(left, right);
    EXPECT_EQ(m_plugin.GetReportedLatency(0), 512);

    // The frozen delay of 512 is still set, but without compensation the reported latency is 0 on
    // both sides.
    m_plugin.SetDelayCompensationEnable(false);
    EXPECT_EQ(m_plugin.GetReportedLatency(1), 0);
    EXPECT_EQ(m_plugin.UpdateLatency(0), 0);
    // A thread number other than 0 and 1 gets an answer too.
    EXPECT_EQ(m_plugin.GetReportedLatency(7), 0);
    m_plugin.SetDelayCompensationEnable(true);
    // A default checked value holds no number, so nothing is frozen any more and the plug-in's own
    // latency of 0 is reported.
    m_plugin.SetFrozenSystemDelay(checked_value<uint32_t>());
    EXPECT_EQ(m_plugin.UpdateLatency(1), 0);
}

TEST_F(PluginInstance, ConfigurationSelectorNamesElementsAndOwnsTheTextObserver)
{
    // A zeroed record asks with sub-type 0 for the number of elements, which is returned at byte
    // 4.
    std::vector<unsigned char> record(328, 0);
    ASSERT_EQ(m_plugin.ConfigureCore(record.data()), 0);
    uint32_t uCount;
    std::memcpy(&uCount, record.data() + 4, 4);
    EXPECT_EQ(uCount, 1u);

    // Sub-type 1 asks for the name at a position, counted from 0. The caller has to repeat the
    // element count, and a count that does not match, here 2 instead of 1, is refused.
    uint32_t uSubType = 1, uWrongCount = 2, uPosition = 0;
    std::memcpy(record.data(), &uSubType, 4);
    std::memcpy(record.data() + 4, &uWrongCount, 4);
    std::memcpy(record.data() + 8, &uPosition, 4);
    EXPECT_EQ(m_plugin.ConfigureCore(record.data()), 6);
    std::memcpy(record.data() + 4, &uCount, 4);
    ASSERT_EQ(m_plugin.ConfigureCore(record.data()), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(record.data() + 12), "Gain");

    EXPECT_EQ(m_plugin.HostProperty(1, 0x8070A002, 0, 0), 0);
    EXPECT_EQ(m_plugin.HostProperty(1, 0x1234, 0, 0), 6);

    // The counter is static because only a lambda without captures converts to a plain function
    // pointer, and such a lambda can still reach static variables.
    static int s_iSeen = 0;
    DrawingDiagnostics::TextObserver pObserver = [](void*, uint32_t, uint32_t, const char*) { ++s_iSeen; };
    // Clears the name left at byte 12 and everything else from the earlier requests, so that only
    // the fields set below are in effect.
    std::memset(record.data(), 0, record.size());
    uSubType = 5;
    std::memcpy(record.data(), &uSubType, 4);
    std::memcpy(record.data() + 312, &pObserver, 8);
    {
        Plugin other(nullptr, nullptr, String(""), String("Scrall"), 2);
        // This instance installs the observer and so owns it. Only its destruction, at the end of
        // this scope, removes it.
        ASSERT_EQ(other.ConfigureCore(record.data()), 0);
        DrawingDiagnostics::ObserveText("a", 1);
        EXPECT_EQ(s_iSeen, 1);
        // Another instance going away leaves it installed.
        { Plugin third(nullptr, nullptr, String(""), String("Scrall"), 2); }
        DrawingDiagnostics::ObserveText("b", 1);
        EXPECT_EQ(s_iSeen, 2);
    }
    DrawingDiagnostics::ObserveText("c", 1);
    // The count stays at 2 because the owner is gone and the observer with it.
    EXPECT_EQ(s_iSeen, 2);
}

TEST_F(PluginInstance, TheEditorDoesNotOpenYet)
{
    std::vector<unsigned char> editor(80, 0);
    EXPECT_EQ(m_plugin.EditorRequest(editor.data()), 7);
    EXPECT_FALSE(m_plugin.IsEditorOpen());

    uint32_t uCounter = 9, uConstant = 9;
    // The bytes start as 0xEE, so the zero read from byte 40 must have been written by the call.
    std::vector<unsigned char> instrumentation(48, 0xEE);
    // The record starts with three addresses that the plug-in writes through. The third is null,
    // so the call has to work without it.
    uint32_t* pointers[3] = {&uCounter, &uConstant, nullptr};
    std::memcpy(instrumentation.data(), pointers, sizeof(pointers));
    m_plugin.TakeInstrumentationRecords(instrumentation.data());
    EXPECT_EQ(uCounter, 0u);
    EXPECT_EQ(uConstant, 200u);
    uint64_t uOpen;
    std::memcpy(&uOpen, instrumentation.data() + 40, 8);
    EXPECT_EQ(uOpen, 0u);
}

} // namespace

namespace {

// The path ends in a slash so that callers can append a file name directly. An empty result means
// the folder could not be made, and callers have to check for that.
std::string MakeFolder()
{
    char pattern[] = "/tmp/plugin-override-XXXXXX";
    const char* pFolder = ::mkdtemp(pattern);
    return pFolder != nullptr ? std::string(pFolder) + "/" : std::string();
}

void WriteFile(const std::string& sPath, const std::string& sText)
{
    // Mode "wb" replaces the old contents, so the same helper creates a file and later changes it.
    // The function returns void because ASSERT needs that.
    FILE* pFile = std::fopen(sPath.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fwrite(sText.data(), 1, sText.size(), pFile);
    std::fclose(pFile);
}

TEST(ReinstantiationWatcher, WatchesTheListedFilesThatExist)
{
    // The list mixes both kinds of line end, has a blank line and lacks a final newline. Two names
    // must come out, without a stray carriage return. The size leaves out the literal's closing
    // zero.
    const char kList[] = "a.png\r\n\nb.layout";
    std::vector<String> vNames = ReinstantiationWatcher::ParseList(kList, sizeof(kList) - 1);
    EXPECT_EQ(vNames, (std::vector<String>{String("a.png"), String("b.layout")}));

    std::string sFolder = MakeFolder();
    ASSERT_FALSE(sFolder.empty());
    int iChanges = 0;
    {
        // There is no list file in the folder yet, so the watcher has nothing to watch, and that
        // is not an error.
        ReinstantiationWatcher none(String(sFolder.c_str()), [&iChanges]() { ++iChanges; });
        EXPECT_TRUE(none.GetWatchedFiles().empty());
    }
    WriteFile(sFolder + "reinstantiate.txt", "a.png\r\n\nb.layout\nmissing.txt\n");
    WriteFile(sFolder + "a.png", "1");
    WriteFile(sFolder + "b.layout", "2");
    ReinstantiationWatcher watcher(String(sFolder.c_str()), [&iChanges]() { ++iChanges; });
    EXPECT_EQ(watcher.GetWatchedFiles(),
              (std::vector<String>{String((sFolder + "a.png").c_str()), String((sFolder + "b.layout").c_str())}));
    // The constructor has already noted how the files look, so a first check without a change
    // reports nothing.
    watcher.Check();
    EXPECT_EQ(iChanges, 0);
    WriteFile(sFolder + "b.layout", "changed");
    watcher.Check();
    EXPECT_EQ(iChanges, 1);

    // A list longer than any list of names is not read.
    ASSERT_EQ(truncate((sFolder + "reinstantiate.txt").c_str(), ReinstantiationWatcher::kMaxListSize + 1), 0);
    // The file was extended to one byte over the limit with zeros, and its first lines still name
    // files that exist. The empty result can therefore only come from the size.
    EXPECT_TRUE(ReinstantiationWatcher(String(sFolder.c_str()), [] {}).GetWatchedFiles().empty());
}

// A host answers the change by deleting the instance, and with it the
// watcher, from inside the watcher's own timer task.
TEST(ReinstantiationWatcher, ItsTimerCallsBackAndStopsWhenTheCallbackDeletesIt)
{
    const std::string sFolder = MakeFolder();
    ASSERT_FALSE(sFolder.empty());
    WriteFile(sFolder + "reinstantiate.txt", "a.png\n");
    WriteFile(sFolder + "a.png", "1");
    // The clock is set before the watcher is made, so that its timer is scheduled in manual time
    // and the steps below decide when it is due.
    ManualClock clock(1000);
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    int iChanges = 0;
    std::unique_ptr<ReinstantiationWatcher> pWatcher;
    // The count is raised before the reset because the reset destroys the watcher, and the
    // function running here may go with it. Nothing captured is used afterwards.
    pWatcher.reset(new ReinstantiationWatcher(String(sFolder.c_str()), [&]() {
        ++iChanges;
        pWatcher.reset();
    }));

    // One full period without a change: the timer is due and runs, but does not call back.
    clock.AdvanceMs(ReinstantiationWatcher::kPeriodMs);
    loop.Pump(0);
    EXPECT_EQ(iChanges, 0);
    WriteFile(sFolder + "a.png", "22");
    clock.AdvanceMs(ReinstantiationWatcher::kPeriodMs);
    loop.Pump(0);
    EXPECT_EQ(iChanges, 1);
    EXPECT_EQ(pWatcher, nullptr);
    // The file changes once more after the watcher is gone. A timer task left behind would run in
    // this pump and touch a deleted object or raise the count.
    WriteFile(sFolder + "a.png", "333");
    clock.AdvanceMs(ReinstantiationWatcher::kPeriodMs);
    loop.Pump(0);
    EXPECT_EQ(iChanges, 1);
}

TEST_F(PluginInstance, AResourceOverrideFolderGetsAWatcherAndAnEmptyOneNone)
{
    EXPECT_EQ(m_plugin.GetReinstantiationWatcher(), nullptr);
    std::string sFolder = MakeFolder();
    m_plugin.SetResourceOverrideFolder(String(sFolder.c_str()));
    EXPECT_NE(m_plugin.GetReinstantiationWatcher(), nullptr);
    // The override is kept by the process-wide resource manager and not by the instance, so both
    // places are checked, here and after it is switched off.
    EXPECT_TRUE(Util::ResourceManager::GetInstance().GetOverride().m_bEnabled);
    m_plugin.SetResourceOverrideFolder(String(""));
    EXPECT_EQ(m_plugin.GetReinstantiationWatcher(), nullptr);
    EXPECT_FALSE(Util::ResourceManager::GetInstance().GetOverride().m_bEnabled);
}

} // namespace

namespace {

TEST(PluginInstancePreferences, FrozenSystemDelayIsNoneWhenNegativeAsSigned)
{
    // The preference is stored unsigned but judged as signed: 0xFFFFFFFF is -1 and 0x80000000 is
    // the lowest 32-bit value, so both mean no frozen delay. 512 is taken as it is.
    const struct {
        uint32_t m_uStored;
        int32_t m_iLatency;
    } cases[] = {{0xFFFFFFFFu, 0}, {0x80000000u, 0}, {0, 0}, {512, 512}};
    const String sDomain("com.halvorn.zododaduz.Scrall2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_uStored);
        {
            Util::ConfigFile store(sDomain);
            store.SetUInt(String("FrozenSystemDelay"), c.m_uStored);
            // The value has to reach the file before the plug-in is created, because the test
            // reads the latency straight after construction.
            store.Synchronize();
        }
        Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 2);
        // Both sides must start with the same latency, with no processing call or idle step in
        // between.
        EXPECT_EQ(plugin.GetReportedLatency(0), c.m_iLatency);
        EXPECT_EQ(plugin.GetReportedLatency(1), c.m_iLatency);
    }
    Util::ConfigFile store(sDomain);
    store.SetUInt(String("FrozenSystemDelay"), 0xFFFFFFFFu);
}

// The processing thread runs blocks under the processing lock, as the entry
// does, while the UI thread changes the gain and runs idle steps.
TEST(ConcurrencyPluginInstance, UIChangesWhileProcessingKeepTheOutputSound)
{
    Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1);
    plugin.Initialize();
    DSP::ElementParam<float> gain = std::get<0>(plugin.GetParamSet().GetParams().at(0).m_param);
    std::atomic<bool> bStop{false};
    std::atomic<bool> bSound{true};
    std::thread processing([&]() {
        std::vector<float> left(256), right(256);
        float* channels[2] = {left.data(), right.data()};
        for (int i = 0; i < 300; ++i) {
            // Processing is in place, so the input is filled in again for each block. Otherwise
            // the gain would multiply up from block to block and exceed the bound.
            std::fill(left.begin(), left.end(), 0.5f);
            std::fill(right.begin(), right.end(), -0.5f);
            {
                // The lock is held for one block only, which lets the other thread in between
                // blocks.
                std::lock_guard<Atomic::CriticalSection> lock(plugin.GetThreadController().GetProcessingLock());
                plugin.onProcessInPlace(256, channels, nullptr, false, false, 0, nullptr, nullptr);
            }
            // The highest gain, 24 dB, is a factor of about 15.85, so 0.5 may grow to about 7.92.
            // The bound of 7.95 leaves a little room for rounding, while a torn or runaway gain
            // would exceed it.
            for (float f : left)
                if (!std::isfinite(f) || std::fabs(f) > 0.5f * 15.9f)
                    bSound = false;
        }
        // The UI loop runs until the 300 blocks are done, so changes keep coming for the whole of
        // the processing.
        bStop = true;
    });
    for (int i = 0; !bStop; ++i) {
        {
            // The entry holds the processing lock for thread 0's selectors.
            std::lock_guard<Atomic::CriticalSection> lock(plugin.GetThreadController().GetProcessingLock());
            plugin.SetAutomatableParamValue(0, 0, static_cast<float>(i % 13));
        }
        // The processing lock was released at the end of the block above, so this loop does not
        // hold both locks at once.
        std::lock_guard<Atomic::CriticalSection> lock(plugin.GetThreadController().GetUILock());
        // The values run from -24 to 23 dB and stay within the parameter's range of -24 to 24.
        gain.SetValue(1, static_cast<float>(i % 48) - 24.0f);
        plugin.IdleStep();
    }
    processing.join();
    {
        std::lock_guard<Atomic::CriticalSection> lock(plugin.GetThreadController().GetUILock());
        // The thread has ended, so this last step can deal with whatever its final blocks left for
        // the UI side.
        plugin.IdleStep();
    }
    EXPECT_TRUE(bSound);
}

} // namespace

namespace {

TEST(PluginInstanceRunLoop, ALatencyChangeOffTheMainThreadPostsTheUISideUpdate)
{
    // A frozen clock keeps the idle timer from firing during the pumps.
    ManualClock clock(1000);
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    // Runs whatever earlier tests left in the shared loop, so that the later pump shows the effect
    // of this test alone.
    loop.Pump(0);
    ASSERT_TRUE(loop.IsMainThread());

    Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 2);
    DSP::ElementParam<float> gain = std::get<0>(plugin.GetParamSet().GetParams().at(0).m_param);
    // The value now waits on the processing side. Its arrival on the UI side serves as the sign
    // that the update ran.
    ASSERT_EQ(plugin.SetElementParamValue(0, 0, 4.0f), 0);
    ASSERT_FLOAT_EQ(gain.GetValue(1), 0.0f);

    std::thread other([&plugin]() { plugin.LatencyChanged(0); });
    // After the join the request has been made for certain. That the UI side still reads 0 shows
    // the update was posted and not run on the other thread.
    other.join();
    EXPECT_FLOAT_EQ(gain.GetValue(1), 0.0f);
    loop.Pump(0);
    EXPECT_FLOAT_EQ(gain.GetValue(1), 4.0f);

    // On the main thread the update runs at once.
    ASSERT_EQ(plugin.SetElementParamValue(0, 0, 2.0f), 0);
    plugin.LatencyChanged(0);
    // The loop was not pumped in between, so the value must have arrived within the call itself.
    EXPECT_FLOAT_EQ(gain.GetValue(1), 2.0f);
}

} // namespace
