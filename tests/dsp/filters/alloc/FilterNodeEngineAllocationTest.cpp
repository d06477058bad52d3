/*
 * Runs the filter engine's setters, processing, modulation read-out and reset inside one
 * allocation count that must end at zero. The engine and all sample buffers are created before the
 * counter starts.
 */
#include "dsp/filters/FilterNodeEngine.h"
#include "dsp/filters/FilterTypes.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace DSP::FilterNode;

// The processing side of the engine never allocates: not in processing, not
// in type or trigger changes, not in parameter changes or resets.
TEST(FilterNodeEngine, ProcessingAndChangesNeverAllocate)
{
    FilterNodeEngine e(2, 48000.0f, checked_value<unsigned>(3u));
    std::vector<float> l(4096, 0.25f), r(4096, -0.25f), side(4096, 0.5f);
    float* ch[2] = {l.data(), r.data()};
    const float* sc[1] = {side.data()};

    AllocationCounter counting;
    for (uint32_t uType = 0; uType < kFilterTypeCount; ++uType)
        for (uint32_t n = 0; n < FilterNodeEngine::kNodeCount; ++n)
        {
            // Adding n gives neighbouring nodes different types, and over the outer loop each node
            // passes through every filter type.
            e.SetFilterType(n, (uType + n) % kFilterTypeCount);
            e.SetNodeParam(n, FilterNodeEngine::kFrequency, 300.0f + 100.0f * n);
            e.SetNodeParam(n, FilterNodeEngine::kResonance, 0.9f);
            e.SetNodeParam(n, FilterNodeEngine::kThreshold, -30.0f);
            e.SetTriggerType(n, (uType + n) % kTriggerTypeCount);
            e.SetLFOShape(n, (uType + n) % kLFOShapeCount);
            // The two low bits of uType switch sync and sidechain independently: 0 has both off, 1
            // sync only, 2 sidechain only, 3 both on.
            e.SetLFOSyncEnabled(n, (uType & 1) != 0);
            e.SetSidechainEnabled(n, (uType & 2) != 0);
            e.SetSidechainInput(n, 4096, sc, 1);
        }
    e.SetHostContext(128.0, 100.0, 4u, 4u, 17.0, {});
    e.Process(4096, ch);
    e.GetModulationValue(3);
    e.Reset();
    // A shorter block after the reset covers restarting from cleared state with another length.
    e.Process(333, ch);
    EXPECT_EQ(counting.Stop(), 0u);
}
