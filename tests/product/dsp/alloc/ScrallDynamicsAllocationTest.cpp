/*
 * Drives a dynamics element through band changes, parameter changes, bypass switches and a reset,
 * and expects no heap allocation. Meters are requested and one block is run before counting
 * starts. A sidechain filter change is then made on the UI side, so that only its execution falls
 * into the counted blocks, and the parameter is read back afterwards to show that it arrived.
 */
#include "product/dsp/ScrallDynamics.h"

#include "dsp/framework/ElementDispatcherParam.h"
#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/GainReductionMonitor.h"
#include "support/AllocationCounter.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
class EditorOpenHost : public FakeElementHost {
public:
    bool IsEditorOpen() override { return true; }
};
} // namespace

using DSP::ScrallDynamics::ScrallDynamics;

// The transform's per-band calls, processing-side changes of the mirrors and
// a queued sidechain-filter change, between blocks of realistic sizes:
// nothing allocates on the processing side once the element is built.
TEST(ScrallDynamicsAllocation, BandRoutingMirrorsAndFilterCommandNeverAllocate)
{
    TemporaryPreferences preferences{"scrall-dynamics-alloc-test"};
    EditorOpenHost host;
    host.m_bProcessingActive = true;
    ScrallDynamics element(&host, 1, nullptr, 48000.0f);
    // The meter requests, the reader and the display width are all in place before the count, so
    // the counted blocks run with metering requested.
    element.SetMeterRequests(true, true, true, true);
    element.AddGainMeterReader();
    element.GetGainReductionMonitor().RequestWidth(300);
    const uint32_t uBypass = element.GetBoolParamImpl("Bypass")->GetIndex();
    const uint32_t uMultiband = element.GetBoolParamImpl("Enable Multiband")->GetIndex();
    const uint32_t uThreshold = element.GetFloatParamImpl("Band 2 Comp Threshold")->GetIndex();
    const uint32_t uRatio = element.GetFloatParamImpl("Band 2 Comp Ratio")->GetIndex();
    element.SetBoolParam(0, uBypass, false);

    std::vector<float> l(4096), r(4096);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = 0.9f * std::sin(0.03f * float(i));
        r[i] = 0.5f * std::sin(0.011f * float(i));
    }
    float* ch[2] = {l.data(), r.data()};
    // One band's turn: both detector signals are set and the band is selected before Process,
    // which takes no band argument of its own and so relies on the selection.
    auto run = [&](uint32_t uBand, bool bBypassed, uint32_t n) {
        element.SetDetectorSignal(checked_value<unsigned>(uBand), n, ch, 2, false);
        element.SetDetectorSignal(checked_value<unsigned>(uBand), n, ch, 2, true);
        element.SetCurrentBand(uBand, bBypassed);
        element.Process(n, ch);
    };
    run(4, false, 512);
    element.PumpUICommands();
    // Made on the UI side; only its processing step is counted.
    element.SetSidechainFilterParamsUI(checked_value<float>(200.0f), checked_value<float>(1.2f),
                                       checked_value<float>(9000.0f), checked_value<float>());

    AllocationCounter counting;
    const uint32_t blocks[] = {1, 64, 512, 4096, 37};
    // Runs on across both passes, 0 to 9, so the threshold goes from -30 to -39 and the ratio from
    // 1 to 10. Band b gets blocks[b] in both passes, since k is b and then b + 5.
    uint32_t k = 0;
    for (bool bMultiband : {true, false}) {
        element.SetBoolParam(0, uMultiband, bMultiband);
        for (uint32_t b = 0; b < 5; ++b) {
            element.SetFloatParam(0, uThreshold, -30.0f - float(k));
            element.SetFloatParam(0, uRatio, 1.0f + float(k));
            run(b, (b + k) % 3 == 0, blocks[k % 5]);
            ++k;
        }
    }
    // Entering and leaving bypass, with a block in between, and a forced reset are part of the
    // count too.
    element.SetBoolParam(0, uBypass, true);
    run(0, false, 64);
    element.SetBoolParam(0, uBypass, false);
    element.ForceReset();
    run(0, true, 64);
    EXPECT_EQ(counting.Stop(), 0u);
    // Shows that the filter change really ran during the counted blocks; without it a command left
    // waiting would also give a count of zero.
    EXPECT_EQ(element.GetFloatParam(0, element.GetSidechainHPFIndex().m_val), 200.0f);
    host.m_bProcessingActive = false;
    element.PumpUICommands();
}
