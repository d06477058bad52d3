/*
 * Checks that Maximizer processing stays off the heap across two modes, both states of its
 * switches and five block sizes. Setup and one 4096-frame block run before the counter starts;
 * after that the test sets parameters, rewrites its existing buffers and calls Process on
 * consecutive slices of them.
 */
#include "dsp/dynamics/Maximizer.h"
#include "dsp/meters/GainReductionMonitor.h"

#include "dsp/framework/FakeElementHost.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::Shared::Maximizer::Maximizer;

namespace {

class EditorHost : public FakeElementHost {
public:
    bool IsEditorOpen() override { return true; }
};

} // namespace

// Processing at every block size, with the editor's meter recording and every
// parameter switched from the processing side, takes nothing from the heap.
TEST(MaximizerAllocation, ProcessingNeverAllocates)
{
    EditorHost host;
    host.m_bProcessingActive = true;
    Maximizer m(&host, 1, {false, false}, 48000.0f);
    m.GetGainReductionMonitor()->RequestWidth(500);
    std::vector<float> l(4096), r(4096);
    float* ch[2] = {l.data(), r.data()};
    auto fill = [&] {
        for (uint32_t i = 0; i < l.size(); ++i) {
            l[i] = std::sin(0.03f * float(i));
            r[i] = 0.5f * std::cos(0.07f * float(i));
        }
    };
    fill();
    m.Process(4096, ch);

    AllocationCounter counting;
    for (uint32_t uMode : {0u, 1u}) {
        m.SetEnumParam(0, Maximizer::kMode, uMode);
        // The sequence flips each switch in both directions within one mode.
        for (bool bFlag : {false, true, false}) {
            m.SetBoolParam(0, Maximizer::kStereoLink, bFlag);
            m.SetBoolParam(0, Maximizer::kZeroLatency, bFlag);
            m.SetBoolParam(0, Maximizer::kBypass, bFlag);
            m.SetFloatParam(0, Maximizer::kThreshold, bFlag ? -3.0f : -15.0f);
            m.SetFloatParam(0, Maximizer::kAttack, bFlag ? 20.0f : 300.0f);
            for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 777u}) {
                // Process is given these same buffers, so they are refilled to start each block
                // size from the same input.
                fill();
                // A remainder shorter than a block is dropped: size 777 runs five times, up to
                // frame 3885, and leaves the last 211 frames.
                for (uint32_t uDone = 0; uDone + uBlock <= l.size(); uDone += uBlock) {
                    float* block[2] = {l.data() + uDone, r.data() + uDone};
                    m.Process(uBlock, block);
                }
            }
        }
    }
    EXPECT_EQ(counting.Stop(), 0u);
}
