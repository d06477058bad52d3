/*
 * Tests the canopy as a container around an inner dynamics element: its parameters must reach the
 * matching band set inside, and its latency, bypass and meters must agree with that element. The
 * fixture owns the host and builds a new canopy on request. Audio tests generate a stereo signal,
 * push it through Run in uneven blocks and compare the result with a saved copy of the input. In
 * thread arguments, 0 reads or writes the processing side and 1 the UI side, and several tests
 * check that a change made on one arrives on the other.
 */
#include "dsp/dynamics/DynamicsCanopy.h"

#include "dsp/dynamics/Dynamics.h"
#include "dsp/dynamics/DynamicsCanopyControllerSet.h"
#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/GainReductionMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using DSP::DynamicsCanopy::DynamicsCanopy;
using Inner = DSP::Dynamics::Dynamics;

constexpr DSP::ChannelConfig kStereo = 1;

// Counts latency reports and lets a test decide whether an editor counts as open. The fixture is
// built anew for each test, so the count starts at 0 and the editor starts closed.
class CanopyHost : public FakeElementHost {
public:
    void LatencyChanged(DSP::ElementThreadID) override { ++m_uLatencyReports; }
    bool IsEditorOpen() override { return m_bEditorOpen; }
    uint32_t m_uLatencyReports = 0;
    bool m_bEditorOpen = false;
};

class DynamicsCanopyTest : public ::testing::Test {
protected:
    // The canopy keeps working with m_host, which is a fixture member and therefore outlives a
    // canopy held in a test body.
    std::unique_ptr<DynamicsCanopy> Make(float fRate = 48000.0f, bool bBypass = false)
    {
        return std::unique_ptr<DynamicsCanopy>(
            new DynamicsCanopy(&m_host, kStereo, nullptr, bBypass, "1", fRate, nullptr));
    }

    // Turns a band set and a template index into a parameter index. The five band sets of one
    // parameter lie next to each other, so one template step is five indices. With a first band
    // parameter of 23, Band(1, 25) is 1 + 23 + 2 * 5 = 34, and Band(4, 36) is 92, the last of the
    // 93 parameters.
    static uint32_t Band(uint32_t uBandSet, uint32_t uTemplate)
    {
        return uBandSet + DynamicsCanopy::kFirstBandParam + (uTemplate - DynamicsCanopy::kFirstBandParam) * 5;
    }

    // Runs the stereo signal through one band set in blocks of the given
    // sizes (cycled), feeding both sidechains from the input.
    static void Run(DynamicsCanopy& canopy, std::vector<std::vector<float>>& x, uint32_t uBandSet, bool bBypassed,
                    const std::vector<uint32_t>& blocks)
    {
        // blocks must not be empty, because its size is the divisor below, and needs a non-zero
        // entry, or start would not advance.
        size_t start = 0;
        for (size_t k = 0; start < x[0].size(); ++k) {
            // The last block is cut to what is left. With sizes 1, 64, 512, 4096, 333 and 9000
            // frames, the second 4096 becomes 3417.
            const uint32_t n = uint32_t(std::min<size_t>(blocks[k % blocks.size()], x[0].size() - start));
            float* ptrs[2] = {x[0].data() + start, x[1].data() + start};
            // Both sidechains are filled before Process, since Process overwrites the same buffers
            // with its output.
            canopy.SetSidechainBuffers(uBandSet, n, ptrs, 2, false);
            canopy.SetSidechainBuffers(uBandSet, n, ptrs, 2, true);
            canopy.SetCurrentBand(uBandSet, bBypassed);
            canopy.Process(n, ptrs);
            start += n;
        }
    }

    // The channels differ in frequency and shape, so swapped or merged channels would show up in a
    // comparison. The right one changes level every 700 frames, from a quarter of the amplitude to
    // all of it and back, which gives the detectors something to follow.
    static std::vector<std::vector<float>> Signal(size_t n, float fAmplitude)
    {
        std::vector<std::vector<float>> x(2, std::vector<float>(n));
        for (size_t i = 0; i < n; ++i) {
            x[0][i] = fAmplitude * float(std::sin(0.013 * double(i)));
            x[1][i] = fAmplitude * float(std::cos(0.031 * double(i)) * ((i / 700) % 2 ? 1.0 : 0.25));
        }
        return x;
    }

    CanopyHost m_host;
};

TEST_F(DynamicsCanopyTest, ParametersNamesAndLinks)
{
    auto pCanopy = Make();
    DynamicsCanopy& canopy = *pCanopy;
    Inner& inner = canopy.GetDynamics();
    EXPECT_EQ(canopy.GetName(), "DynamicsCanopy 1");
    EXPECT_EQ(canopy.GetParamCount(), 93u);

    // Samples both numbering schemes: plain indices for the global parameters, Band() for those
    // repeated per band set. Band set 4 carries the prefix "Single-band" instead of a number.
    const struct {
        uint32_t uIndex;
        const char* pName;
    } names[] = {{0, "Global Gain"},
                 {7, "Bypass"},
                 {11, "Enable Multiband"},
                 {15, "Zero Latency"},
                 {22, "Meter View"},
                 {Band(0, 23), "Band 1 Gain"},
                 {Band(4, 23), "Single-band Gain"},
                 {Band(1, 25), "Band 2 Comp Threshold"},
                 {Band(3, 33), "Band 4 Comp Sidechain Enabled"},
                 {Band(4, 36), "Single-band Gate Sidechain Source"}};
    for (const auto& entry : names)
        EXPECT_EQ(std::string(canopy.GetParamName(entry.uIndex).CString()), entry.pName) << entry.uIndex;
    // The host number is separate from the parameter index: index 7 is "Bypass", while host number
    // 7 belongs to "Band 2 Gain".
    EXPECT_EQ(canopy.GetParamInfo("Band 2 Gain").GetHostNumber(), 7u);
    EXPECT_EQ(canopy.GetParamInfo("Band 2 Comp Ratio").GetHostNumber(), 19u);
    EXPECT_EQ(canopy.GetParamInfo("Zero Latency").GetPersistence(), 1);
    EXPECT_EQ(canopy.GetParamInfo("Gain Reduction Draw Mode").GetPersistence(), 1);

    // The inner element starts from the container's defaults.
    EXPECT_EQ(inner.GetEnumParam(0, Inner::kDetection), 0u);
    EXPECT_EQ(inner.GetFloatParam(0, Inner::kSidechainHPF), 20.0f);

    // Per-band parameters reach the inner element's same band set.
    const struct {
        uint32_t uTemplate;
        uint32_t uInnerTemplate;
        float fValue;
    } links[] = {{DynamicsCanopy::kBandGain, Inner::kBandGain, 6.0f},
                 {DynamicsCanopy::kCompThreshold, Inner::kCompThreshold, -33.0f},
                 {DynamicsCanopy::kCompRelease, Inner::kCompRelease, 250.0f},
                 {DynamicsCanopy::kGateThreshold, Inner::kGateThreshold, -50.0f},
                 {DynamicsCanopy::kGateRelease, Inner::kGateRelease, 40.0f}};
    // The order 4, 2, 0 matters. The neighbour checked below is (b + 1) % 5, so band 4 is compared
    // with band 0 while that still has its default. In ascending order band 0 would already hold
    // the value and the check would fail.
    for (uint32_t b : {4u, 2u, 0u}) {
        for (const auto& link : links) {
            SCOPED_TRACE(canopy.GetParamName(Band(b, link.uTemplate)).CString());
            canopy.SetFloatParam(0, Band(b, link.uTemplate), link.fValue);
            EXPECT_EQ(inner.GetFloatParam(0, inner.GetParamIndex(b, link.uInnerTemplate)), link.fValue);
            EXPECT_NE(inner.GetFloatParam(0, inner.GetParamIndex((b + 1) % 5, link.uInnerTemplate)), link.fValue);
        }
    }
    // Set on the UI side, then read from the inner element on the processing side.
    canopy.SetEnumParam(1, DynamicsCanopy::kDetection, 1);
    EXPECT_EQ(inner.GetEnumParam(0, Inner::kDetection), 1u);

    // A cast of a pointer gives null for a different type, so the assertion can stop the test
    // before pSet is used.
    auto* pSet = dynamic_cast<Controller::DynamicsCanopy::ControllerSet*>(&canopy.GetControllerSet());
    ASSERT_NE(pSet, nullptr);
    EXPECT_NE(pSet->GetSidechainFilterController(), nullptr);
}

TEST_F(DynamicsCanopyTest, LatencyFollowsLookaheadZeroLatencyAndTheSwitches)
{
    // The expected latency is one less than the whole frames in the lookahead, and not below 0. At
    // 44100 Hz, 1 ms is 44.1 frames, which gives 43; at 48000 Hz, 10 ms is 480, which gives 479;
    // 0.01 ms is under one frame and gives 0. Zero latency overrides the lookahead.
    const struct {
        float fRate;
        float fLookahead;
        bool bZero;
        uint32_t uLatency;
    } cases[] = {{44100.0f, 1.0f, false, 43},  {48000.0f, 10.0f, false, 479}, {48000.0f, 0.01f, false, 0},
                 {48000.0f, 1.0f, false, 47},  {48000.0f, 0.0f, false, 0},    {48000.0f, 10.0f, true, 0},
                 {192000.0f, 2.5f, false, 479}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fRate);
        SCOPED_TRACE(c.fLookahead);
        auto pCanopy = Make(c.fRate);
        pCanopy->SetFloatParam(0, DynamicsCanopy::kLookahead, c.fLookahead);
        pCanopy->SetBoolParam(0, DynamicsCanopy::kZeroLatency, c.bZero);
        EXPECT_EQ(pCanopy->GetLatency(0), c.uLatency);
        EXPECT_EQ(pCanopy->GetDynamics().GetLatency(0), c.uLatency);
        EXPECT_EQ(pCanopy->GetDynamics().GetFloatParam(0, Inner::kLookahead), c.bZero ? 0.0f : c.fLookahead);
    }

    auto pCanopy = Make();
    for (uint32_t uSwitch : {uint32_t(DynamicsCanopy::kBypass), uint32_t(DynamicsCanopy::kSoloMute)}) {
        SCOPED_TRACE(uSwitch);
        // Read again for each switch, because turning the previous one off may have added reports.
        const uint32_t uReports = m_host.m_uLatencyReports;
        pCanopy->SetBoolParam(0, uSwitch, true);
        EXPECT_EQ(m_host.m_uLatencyReports, uReports + 1);
        EXPECT_FALSE(pCanopy->IsEnabled(0));
        EXPECT_EQ(pCanopy->GetLatency(0), 0u);
        // Only the processing-side figure drops to 0. The UI side still reports 47, the latency of
        // the default lookahead at 48000 Hz.
        EXPECT_EQ(pCanopy->GetLatency(1), 47u);
        pCanopy->SetBoolParam(0, uSwitch, false);
        EXPECT_EQ(pCanopy->GetLatency(0), 47u);
    }
    EXPECT_TRUE(Make(48000.0f, true)->GetBoolParam(0, DynamicsCanopy::kBypass));
}

TEST_F(DynamicsCanopyTest, BypassedModulePassesAudioUntouched)
{
    auto pCanopy = Make(48000.0f, true);
    // Band set 4 is the one in force without multiband, so this 12 dB would be plainly audible if
    // the bypass let processing through.
    pCanopy->SetFloatParam(0, Band(4, DynamicsCanopy::kBandGain), 12.0f);
    auto x = Signal(9000, 0.5f);
    const auto input = x;
    Run(*pCanopy, x, 0, false, {1, 64, 512, 4096, 333});
    // Exact equality also excludes a delay: a bypassed module adds no latency.
    EXPECT_EQ(x, input);
}

// A bypassed band leaves as its own input delayed by exactly the module
// latency, however hard the band is compressed; with zero latency it is
// the input itself.
TEST_F(DynamicsCanopyTest, BypassedBandIsItsInputDelayedByTheLatency)
{
    for (bool bZero : {false, true}) {
        SCOPED_TRACE(bZero ? "zero latency" : "1 ms lookahead");
        auto pCanopy = Make();
        // Without this the single-band settings would apply and the choice of band set 1 below
        // would have no effect.
        pCanopy->SetBoolParam(0, DynamicsCanopy::kMultiband, true);
        pCanopy->SetBoolParam(0, DynamicsCanopy::kZeroLatency, bZero);
        pCanopy->SetFloatParam(0, Band(1, DynamicsCanopy::kCompThreshold), -40.0f);
        pCanopy->SetFloatParam(0, Band(1, DynamicsCanopy::kCompRatio), 10.0f);
        pCanopy->SetFloatParam(0, Band(1, DynamicsCanopy::kBandGain), 9.0f);
        const uint32_t uLatency = pCanopy->GetLatency(0);
        EXPECT_EQ(uLatency, bZero ? 0u : 47u);

        auto x = Signal(12000, 0.8f);
        const auto input = x;
        Run(*pCanopy, x, 1, true, {1, 64, 512, 4096, 333});
        // With a latency of 47, frames 0 to 46 must be silent and frame 47 must equal input frame
        // 0. The comparison is exact because a bypassed band is delayed but not recalculated.
        for (uint32_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < x[c].size(); ++i)
                ASSERT_EQ(x[c][i], i < uLatency ? 0.0f : input[c][i - uLatency]) << "channel " << c << " frame " << i;

        // The same band processed is changed: the bypass really took effect.
        auto y = Signal(12000, 0.8f);
        Run(*pCanopy, y, 1, false, {512});
        EXPECT_NE(y, input);

        // A band at unity settings leaves with the same delay: the two line up.
        auto z = Signal(12000, 0.8f);
        // Band set 2 runs here for the first time, so its output must start with silence even
        // though band set 1 has already handled 24000 frames: the delayed audio is kept per band
        // set. The tolerance allows for rounding, as this band is processed.
        Run(*pCanopy, z, 2, false, {1, 64, 512, 4096, 333});
        for (uint32_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < z[c].size(); ++i)
                ASSERT_NEAR(z[c][i], i < uLatency ? 0.0f : input[c][i - uLatency], 1e-5f) << "frame " << i;
    }
}

// A chunk announced without sidechain copies passes as bypassed although the
// module is on (it must not detect on an earlier chunk's keys); the next
// chunk with copies is processed again.
TEST_F(DynamicsCanopyTest, AChunkWithoutSidechainCopiesPassesAsBypassed)
{
    auto pCanopy = Make();
    pCanopy->SetBoolParam(0, DynamicsCanopy::kZeroLatency, true);
    pCanopy->SetFloatParam(0, Band(4, DynamicsCanopy::kBandGain), 6.0f);
    // Even one frame is enough to tell the cases apart: the left channel starts at 0, but the
    // right one starts at 0.05 * 0.25 = 0.0125.
    for (const uint32_t n : {1u, 64u, 333u}) {
        auto x = Signal(n, 0.05f);
        const auto input = x;
        float* ptrs[2] = {x[0].data(), x[1].data()};
        pCanopy->SkipSidechainBuffers();
        // The band is announced as not bypassed, so the unchanged output can only come from the
        // skipped sidechains.
        pCanopy->SetCurrentBand(4, false);
        pCanopy->Process(n, ptrs);
        EXPECT_EQ(x, input) << n << " frames";
        // x still equals the input here, so the same samples are now processed with their
        // sidechain copies.
        Run(*pCanopy, x, 4, false, {n});
        EXPECT_NE(x, input) << n << " frames";
    }
}

// Without "Enable Multiband" every block runs with the "Single-band"
// settings, whatever band the caller selected.
TEST_F(DynamicsCanopyTest, SingleBandModeIgnoresTheSelectedBand)
{
    auto pCanopy = Make();
    pCanopy->SetBoolParam(0, DynamicsCanopy::kZeroLatency, true);
    pCanopy->SetFloatParam(0, Band(4, DynamicsCanopy::kBandGain), 6.0f);
    pCanopy->SetFloatParam(0, Band(2, DynamicsCanopy::kBandGain), -12.0f);
    auto x = Signal(9600, 0.05f);
    const auto input = x;
    Run(*pCanopy, x, 2, false, {480});
    // A frame late in the run where the sine is well away from a zero crossing, at about -0.69 of
    // its amplitude. With zero latency, output and input frames have the same index.
    const size_t i = 9000;
    const double dRatio = std::fabs(x[0][i]) / std::max(1e-9, double(std::fabs(input[0][i])));
    // 6 dB is a factor of about 1.995. Had the selected band set 2 been used, its -12 dB would
    // have given about 0.25.
    EXPECT_NEAR(dRatio, std::pow(10.0, 6.0 / 20.0), 0.05);
}

TEST_F(DynamicsCanopyTest, SoftKneeSetsAllTenKnees)
{
    auto pCanopy = Make();
    Inner& inner = pCanopy->GetDynamics();
    // On comes first, so that the second pass proves the knees go back to 0 and were not just left
    // at their start value.
    for (bool bOn : {true, false}) {
        SCOPED_TRACE(bOn);
        pCanopy->SetBoolParam(0, DynamicsCanopy::kSoftKnee, bOn);
        for (uint32_t b = 0; b < 5; ++b) {
            EXPECT_EQ(inner.GetFloatParam(0, inner.GetParamIndex(b, Inner::kCompKnee)), bOn ? 10.0f : 0.0f) << b;
            EXPECT_EQ(inner.GetFloatParam(0, inner.GetParamIndex(b, Inner::kGateKnee)), bOn ? 10.0f : 0.0f) << b;
        }
    }
}

TEST_F(DynamicsCanopyTest, FilterCommandsDesignOnTheEditorSideAndInstallTheSection)
{
    auto pCanopy = Make();
    DynamicsCanopy& canopy = *pCanopy;
    Inner& inner = canopy.GetDynamics();
    // Holds no value, which tells the command to leave that parameter as it is.
    const checked_value<float> none;
    EXPECT_EQ(canopy.GetSidechainHighPassCoefficients(), inner.GetSidechainHighPassCoefficients());

    // Only the Q: the high-pass is still redesigned and installed.
    const std::vector<double> before = canopy.GetSidechainHighPassCoefficients();
    canopy.SetSidechainFilterParamsUI(none, checked_value<float>(2.0f), none, none);
    EXPECT_EQ(canopy.GetFloatParam(1, DynamicsCanopy::kSidechainHPFQ), 2.0f);
    EXPECT_EQ(canopy.GetFloatParam(0, DynamicsCanopy::kSidechainHPFQ), 2.0f);
    // The new value has reached the processing side without a call to Process, so nothing may be
    // left waiting.
    EXPECT_FALSE(canopy.HasPendingChange(DynamicsCanopy::kSidechainHPFQ));
    EXPECT_NE(canopy.GetSidechainHighPassCoefficients(), before);
    EXPECT_EQ(canopy.GetSidechainHighPassCoefficients(), inner.GetSidechainHighPassCoefficients());

    // A UI-side change of a filter parameter travels the same way.
    const std::vector<double> lowBefore = canopy.GetSidechainLowPassCoefficients();
    canopy.SetFloatParam(1, DynamicsCanopy::kSidechainLPF, 3000.0f);
    EXPECT_EQ(canopy.GetFloatParam(0, DynamicsCanopy::kSidechainLPF), 3000.0f);
    EXPECT_NE(canopy.GetSidechainLowPassCoefficients(), lowBefore);
    EXPECT_EQ(canopy.GetSidechainLowPassCoefficients(), inner.GetSidechainLowPassCoefficients());

    // NaN is not a value; out-of-range values are clamped.
    const std::vector<double> hpf = canopy.GetSidechainHighPassCoefficients();
    // One command mixes a NaN and a value that is too large. The high-pass must keep its 20 Hz and
    // its coefficients, while the low-pass still takes the limit of 20000 Hz.
    canopy.SetSidechainFilterParamsUI(checked_value<float>(std::numeric_limits<float>::quiet_NaN()), none,
                                      checked_value<float>(1e6f), none);
    EXPECT_EQ(canopy.GetSidechainHighPassCoefficients(), hpf);
    EXPECT_EQ(canopy.GetFloatParam(1, DynamicsCanopy::kSidechainHPF), 20.0f);
    EXPECT_EQ(canopy.GetFloatParam(0, DynamicsCanopy::kSidechainLPF), 20000.0f);
    EXPECT_EQ(canopy.GetFloatParam(1, DynamicsCanopy::kSidechainLPF), 20000.0f);
    canopy.PumpUICommands();
}

TEST_F(DynamicsCanopyTest, MetersRefuseBandSetsBeyondTheSingleBand)
{
    auto pCanopy = Make();
    const uint32_t uReader = pCanopy->AddBlockGainReader();
    const uint32_t uLevels = pCanopy->AddLevelReader();
    const uint32_t uHold = pCanopy->AddPeakHoldReader();
    // A refused take must leave its output argument alone, and this value makes a write visible.
    // Valid band sets are 0 to 4, so 5 is the first one refused.
    float f = 123.0f;
    EXPECT_FALSE(pCanopy->TakeBlockGain(f, 5, uReader));
    EXPECT_FALSE(pCanopy->TakePeakHoldGain(f, 5, uHold));
    EXPECT_FALSE(pCanopy->TakeCompLevel(f, 7, uLevels));
    EXPECT_FALSE(pCanopy->TakeGateLevel(f, 5, uLevels));
    EXPECT_EQ(f, 123.0f);
}

// With the editor open and the gain curve wanted, the monitor's gain trace
// shows the reduction on every channel's row.
TEST_F(DynamicsCanopyTest, GainReductionMonitorReceivesTheGainForEveryChannel)
{
    // CanopyHost answers IsEditorOpen from this flag.
    m_host.m_bEditorOpen = true;
    auto pCanopy = Make();
    pCanopy->SetFloatParam(0, Band(4, DynamicsCanopy::kCompThreshold), -30.0f);
    pCanopy->SetFloatParam(0, Band(4, DynamicsCanopy::kCompRatio), 10.0f);
    pCanopy->SetMeterFlags(false, false, false, true);
    auto& monitor = pCanopy->GetGainReductionMonitor();
    monitor.RequestWidth(100);
    auto x = Signal(48000, 0.9f);
    Run(*pCanopy, x, DynamicsCanopy::kSingleBand, false, {512});

    using DSP::GainReductionMonitor::GainReductionMonitor;
    std::vector<unsigned int> in(2), out(2), gain(2);
    // The outer size is one entry per statistic, the inner one per channel, ready for CopyRow to
    // fill.
    DSP::GainReductionMonitor::Statistics stats(GainReductionMonitor::kStatisticCount,
                                                std::vector<std::vector<float>>(2));
    EXPECT_TRUE(monitor.IsSingleRow());
    monitor.CopyRow(DynamicsCanopy::kSingleBand, in, out, gain, stats);
    const auto& gains = stats[GainReductionMonitor::kGain];
    ASSERT_EQ(gains.size(), 2u);
    for (uint32_t c = 0; c < 2; ++c) {
        // min_element on an empty range returns the end, which must not be dereferenced, so an
        // empty trace ends the test here.
        ASSERT_FALSE(gains[c].empty()) << c;
        // By the usual compressor curve, a 0.9 peak lies about 29 dB above the threshold and 10:1
        // would take off about 26 dB. A limit of -6 leaves room for attack and release.
        EXPECT_LT(*std::min_element(gains[c].begin(), gains[c].end()), -6.0f) << c;
    }
}

} // namespace
