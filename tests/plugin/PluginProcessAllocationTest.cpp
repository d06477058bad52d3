// The processing call of an instance made in this executable, counted by the
// replaced operator new: no block size, side-chain layout or musical context
// makes it allocate, also while it drains a parameter command. The only file
// of plugin_tests that replaces operator new.
#include "support/AllocationCounter.h"

#include "dsp/framework/ParamSetImpl.h"
#include "plugin/Plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// What escapes through here cannot be optimised away with its delete.
void* volatile s_pSink = nullptr;

// A counter that missed a form of operator new would pass a path that allocates.
TEST(AllocationCounter, CountsThePlainArrayAndAlignedForms)
{
    struct alignas(64) Wide {
        float f[16];
    };
    AllocationCounter counter;
    s_pSink = new int(1);
    delete static_cast<int*>(s_pSink);
    s_pSink = new int[3];
    delete[] static_cast<int*>(s_pSink);
    s_pSink = new Wide();
    const bool bAligned = reinterpret_cast<std::uintptr_t>(s_pSink) % 64 == 0;
    delete static_cast<Wide*>(s_pSink);
    s_pSink = new Wide[2];
    delete[] static_cast<Wide*>(s_pSink);
    EXPECT_EQ(counter.Stop(), 4u);
    EXPECT_TRUE(bAligned);
}

TEST(PluginProcessAllocation, ProcessingCallsNeverAllocate)
{
    Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1);
    DSP::ElementParam<float> gain = std::get<0>(plugin.GetParamSet().GetParams().at(0).m_param);

    const uint32_t kLongest = 9000;
    std::vector<float> left(kLongest, 1.0f), right(kLongest, 1.0f), side(kLongest, 0.5f);
    float* channels[2] = {left.data(), right.data()};
    float* sideChannels[2] = {side.data(), nullptr};
    float** buses[2] = {sideChannels, nullptr};
    const uint32_t busChannels[2] = {2, 1};
    std::vector<uint8_t> context(HookMusicalContext::kSize, 0);
    const double dTempo = 120.0, dPosition = 48000.0;
    const int32_t iGiven = 1;
    std::memcpy(context.data() + HookMusicalContext::kTempo, &dTempo, 8);
    std::memcpy(context.data() + HookMusicalContext::kPosition, &dPosition, 8);
    std::memcpy(context.data() + HookMusicalContext::kPositionGiven, &iGiven, 4);

    // The first block starts the processing period, so the UI-side change
    // below waits in the queue for the next call to drain.
    plugin.onProcessInPlace(64, channels, nullptr, false, false, 0, nullptr, nullptr);
    gain.SetValue(1, -6.0f);
    ASSERT_FLOAT_EQ(gain.GetValue(0), 0.0f);

    const struct {
        uint32_t uFrames;
        bool bContext;
        uint32_t uBuses;
    } cases[] = {{64, true, 1}, {1, false, 0}, {512, true, 2}, {4096, false, 2}, {333, true, 0}, {kLongest, true, 2}};
    // Capturing block sizes and publishing the context for the UI are part
    // of every call.
    plugin.SetBlockSizeLogOn(true);
    AllocationCounter counter;
    for (const auto& c : cases)
        plugin.onProcessInPlace(c.uFrames, channels, c.bContext ? context.data() : nullptr, false, false, c.uBuses,
                                buses, busChannels);
    const size_t uAllocations = counter.Stop();
    EXPECT_EQ(uAllocations, 0u);

    EXPECT_FLOAT_EQ(gain.GetValue(0), -6.0f);
    // Only the longest block reached its last frame, at the settled gain.
    EXPECT_NEAR(left[kLongest - 1], std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
}

} // namespace
