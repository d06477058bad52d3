/*
 * Checks that a Dynamics element can be driven from the processing side without touching the heap.
 * Two sine buffers serve as both sidechain input and audio. Construction, reader registration, the
 * test's own vectors and a first block come before the AllocationCounter starts. Then 18 passes
 * change parameters, run a block and read gain back, and two resets and a last block follow before
 * the count is compared with zero.
 */
#include "dsp/dynamics/Dynamics.h"

#include "dsp/framework/FakeElementHost.h"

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

using DSP::Dynamics::Dynamics;

// Every mode and detector, with the meters on and the processing side
// changing times, lookahead, ratios and modes between blocks of realistic
// sizes: nothing allocates once the element is built.
TEST(DynamicsAllocation, ProcessingAndParameterChangesNeverAllocate)
{
    EditorOpenHost host;
    Dynamics dyn(&host, 1, nullptr, nullptr, 48000.0f);
    dyn.SetMeterFlags(true, true, true, true);
    const uint32_t uReader = dyn.AddBlockGainReader();
    dyn.AddLevelReader();
    dyn.AddPeakHoldReader();
    dyn.SetBoolParam(0, Dynamics::kSidechainFilter, true);
    // curve gets the host's largest block size here, ahead of counting, because TakeGainCurve is
    // later handed this same vector.
    std::vector<float> l(4096), r(4096), curve(host.GetMaxBlockSize());
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = 0.9f * std::sin(0.03f * float(i));
        r[i] = 0.5f * std::sin(0.011f * float(i));
    }
    float* ch[2] = {l.data(), r.data()};
    const uint32_t uBand = Dynamics::kSingleBand;
    // Both sidechain copies come before Process, so they take the block before Process has had
    // access to it.
    auto run = [&](uint32_t n) {
        dyn.CopyCompSidechain(uBand, n, ch, 2);
        dyn.CopyGateSidechain(uBand, n, ch, 2);
        dyn.Process(n, ch);
    };
    run(512);

    AllocationCounter counting;
    const uint32_t blocks[] = {1, 64, 512, 4096, 37};
    int k = 0;
    for (unsigned int uMode : {0u, 1u}) {
        dyn.SetEnumParam(0, Dynamics::kMode, uMode);
        for (unsigned int uVintage : {0u, 1u, 2u}) {
            dyn.SetEnumParam(0, Dynamics::kVintageMode, uVintage);
            for (unsigned int uDetect : {0u, 1u, 2u}) {
                dyn.SetEnumParam(0, Dynamics::kDetection, uDetect);
                // k runs from 0 to 17, so the settings move on between passes: lookahead goes from
                // 0 to 10 and then from 0 to 6, while release falls from 5000 to about 278.
                dyn.SetFloatParam(0, Dynamics::kLookahead, float(k % 11));
                dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompRelease), 5000.0f / float(k + 1));
                dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompAttack), 500.0f / float(k + 1));
                dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompRatio), 1.0f + float(k));
                dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kGateRelease), 5000.0f / float(k + 1));
                dyn.SetFloatParam(0, Dynamics::kSidechainHPF, 50.0f + 10.0f * float(k));
                run(blocks[k % 5]);
                float f = 0.0f;
                dyn.TakeBlockGain(f, uBand, uReader);
                dyn.TakeGainCurve(curve, uBand);
                ++k;
            }
        }
    }
    dyn.ForceReset();
    dyn.Reset();
    run(64);
    EXPECT_EQ(counting.Stop(), 0u);
}
