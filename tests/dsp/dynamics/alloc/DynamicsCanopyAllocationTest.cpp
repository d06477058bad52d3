/*
 * Checks that a DynamicsCanopy allocates nothing while its band sets are processed and its
 * switches change. A run hands over the sidechain buffers, selects a band set with its bypass
 * state and then processes the block, in that order. Setup, a warm-up block and a pump of the UI
 * commands come before counting; the sweep, a bypassed block and a reset follow under the counter.
 */
#include "dsp/dynamics/DynamicsCanopy.h"

#include "dsp/dynamics/Dynamics.h"
#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/GainReductionMonitor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
class EditorOpenHost : public FakeElementHost {
public:
    bool IsEditorOpen() override { return true; }
};
} // namespace

using DSP::DynamicsCanopy::DynamicsCanopy;

// Four bands and the single band, some bypassed, with the monitor fed and
// the processing side switching lookahead, zero latency, knee, mode and the
// module switches between blocks of realistic sizes: nothing allocates once
// the element is built and its monitor width was requested.
TEST(DynamicsCanopyAllocation, ProcessingAndSwitchesNeverAllocate)
{
    EditorOpenHost host;
    host.m_bProcessingActive = true;
    DynamicsCanopy canopy(&host, 1, nullptr, false, "1", 48000.0f, nullptr);
    canopy.SetMeterFlags(true, true, true, true);
    canopy.AddBlockGainReader();
    canopy.GetGainReductionMonitor().RequestWidth(300);
    std::vector<float> l(4096), r(4096);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = 0.9f * std::sin(0.03f * float(i));
        r[i] = 0.5f * std::sin(0.011f * float(i));
    }
    float* ch[2] = {l.data(), r.data()};
    auto run = [&](uint32_t uBandSet, bool bBypassed, uint32_t n) {
        canopy.SetSidechainBuffers(uBandSet, n, ch, 2, false);
        canopy.SetSidechainBuffers(uBandSet, n, ch, 2, true);
        canopy.SetCurrentBand(uBandSet, bBypassed);
        canopy.Process(n, ch);
    };
    run(DynamicsCanopy::kSingleBand, false, 512);
    // Pumped ahead of the counter, so whatever this call allocates is not held against the
    // processing calls.
    canopy.PumpUICommands();

    AllocationCounter counting;
    const uint32_t blocks[] = {1, 64, 512, 4096, 37};
    uint32_t k = 0;
    for (bool bMultiband : {true, false}) {
        canopy.SetBoolParam(0, DynamicsCanopy::kMultiband, bMultiband);
        for (bool bZero : {false, true}) {
            canopy.SetBoolParam(0, DynamicsCanopy::kZeroLatency, bZero);
            canopy.SetBoolParam(0, DynamicsCanopy::kSoftKnee, !bZero);
            canopy.SetFloatParam(0, DynamicsCanopy::kLookahead, float(k % 11));
            canopy.SetEnumParam(0, DynamicsCanopy::kMode, k % 2);
            for (uint32_t b = 0; b < DynamicsCanopy::kBandSetCount; ++b) {
                canopy.SetFloatParam(0, canopy.GetParamIndex(b, DynamicsCanopy::kCompThreshold), -30.0f);
                canopy.SetFloatParam(0, canopy.GetParamIndex(b, DynamicsCanopy::kCompRatio), 1.0f + float(k));
                // k advances together with b, so b + k grows by 2 per band set: in the first pass
                // sets 0 and 3 are bypassed (sums 0 and 6), while 1 and 2 are not (sums 2 and 4).
                run(b, (b + k) % 3 == 0, blocks[k % 5]);
                ++k;
            }
        }
    }
    canopy.SetBoolParam(0, DynamicsCanopy::kBypass, true);
    run(0, false, 64);
    canopy.SetBoolParam(0, DynamicsCanopy::kBypass, false);
    canopy.ForceReset();
    run(0, true, 64);
    EXPECT_EQ(counting.Stop(), 0u);
    // Lowered after Stop has delivered the count, so this last pump lies outside the measurement.
    host.m_bProcessingActive = false;
    canopy.PumpUICommands();
}
