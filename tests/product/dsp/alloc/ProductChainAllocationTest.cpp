// The whole product chain as a host drives it: a real plug-in instance with
// the product transform, every module on and multiband where it can be.
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/filters/PreFilter.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/Analyser.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/Scrall.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/dsp/Transform.h"

#include "support/AllocationCounter.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <variant>
#include <vector>

namespace {

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

// [processing] Sets the named parameter on the processing side only.
void SetProcessingParam(DSP::Element& element, const char* pName, float fValue)
{
    const auto it = element.GetParams().find(String(pName));
    ASSERT_NE(it, element.GetParams().end()) << element.GetName().CString() << ": " << pName;
    std::visit(
        [&](const auto& param) {
            using Value = std::decay_t<decltype(param.GetValue(0))>;
            if constexpr (std::is_same_v<Value, bool>)
                param.SetValue(0, fValue >= 0.5f);
            else
                param.SetValue(0, Value(fValue));
        },
        it->second);
}

} // namespace

// Blocks of host sizes with the mix, the parallel filters, the module order
// and the global bypass (with its fades) changing between them: once the
// instance is prepared, nothing on the processing side touches the heap.
TEST(ProductChainAllocation, EveryModuleOnAndSwitchesBetweenBlocksNeverAllocate)
{
    TemporaryPreferences preferences{"product-chain-alloc-test"};
    SetTransformMaker(&MakeProductTransform);
    auto pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, 48000.0f, 1);
    auto* pSet = dynamic_cast<DSP::DSPSet*>(&pPlugin->GetDSPSet());
    ASSERT_NE(pSet, nullptr);
    DSP::DSPSet& set = *pSet;
    for (DSP::Element* pFilter : {static_cast<DSP::Element*>(set.GetPrimaryFilter().get()),
                                  static_cast<DSP::Element*>(set.GetSecondaryFilter().get())}) {
        SetProcessingParam(*pFilter, "Bypass", 0.0f);
        SetProcessingParam(*pFilter, "Trigger Type: Filter 2", 1.0f);
        SetProcessingParam(*pFilter, "Filter Gain: Filter 2", 6.0f);
    }
    SetProcessingParam(*set.GetDistortion(), "Module Bypass", 0.0f);
    SetProcessingParam(*set.GetDistortion(), "Enable Multiband", 1.0f);
    SetProcessingParam(*set.GetDistortionCrossover(), "Number of Bands", 4.0f);
    SetProcessingParam(*set.GetBoxModeler(), "Bypass", 0.0f);
    SetProcessingParam(*set.GetDynamics(), "Bypass", 0.0f);
    SetProcessingParam(*set.GetDynamics(), "Enable Multiband", 1.0f);
    SetProcessingParam(*set.GetDynamicsCrossover(), "Number of Bands", 4.0f);
    SetProcessingParam(*set.GetDelay(), "Bypass", 0.0f);
    SetProcessingParam(*set.GetDelay(), "Feedback", 60.0f);
    SetProcessingParam(*set.GetLimiter(), "OnOff", 1.0f);
    SetProcessingParam(*set.GetLimiter(), "Zero Latency", 0.0f);
    set.GetSpectrum()->SetActive(true);
    set.GetSpectrum()->Start();

    std::vector<float> left(4096), right(4096), key(4096);
    auto run = [&](uint32_t uFrames) {
        for (uint32_t i = 0; i < uFrames; ++i) {
            left[i] = 0.4f * std::sin(0.013f * float(i));
            right[i] = 0.3f * std::sin(0.029f * float(i));
            key[i] = 0.5f * std::sin(0.007f * float(i));
        }
        // Non-finite host samples are zeroed on the way in, the side chain's
        // in a copy made at prepare.
        right[uFrames / 2] = NAN;
        key[uFrames - 1] = INFINITY;
        float* channels[2] = {left.data(), right.data()};
        float* keyChannels[1] = {key.data()};
        float** const buses[1] = {keyChannels};
        const uint32_t uKeyChannels = 1;
        pPlugin->onProcessInPlace(uFrames, channels, nullptr, false, false, 1, buses, &uKeyChannels);
    };
    // The first blocks take the new latency and fill the pools.
    for (int k = 0; k < 8; ++k)
        run(4096);
    ASSERT_GT(pPlugin->GetReportedLatency(0), 0);

    using Global = DSP::Scrall::Scrall;
    Global& global = *set.GetGlobal();
    std::vector<uint32_t> order(Global::kModuleCount);
    std::iota(order.begin(), order.end(), 0u);
    const uint32_t kBlocks[] = {1, 64, 512, 4096, 37};
    bool bProcessed = false;
    AllocationCounter counting;
    for (uint32_t k = 0; k < 40; ++k) {
        counting.Pause();
        // The order is accepted on the UI side, which makes the command.
        std::rotate(order.begin(), order.begin() + 1, order.end());
        global.SetFilterGraphIndices(order);
        counting.Resume();
        global.SetFloatParam(0, Global::kMixPercent, float(k % 3) * 50.0f);
        global.SetBoolParam(0, Global::kProcessParallelFilters, k % 2 == 1);
        global.SetBoolParam(0, Global::kBypass, k / 8 % 2 == 1);
        const uint32_t uFrames = kBlocks[k % 5];
        run(uFrames);
        for (uint32_t i = 0; i < uFrames; ++i) {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << "block " << k << ", frame " << i;
            bProcessed = bProcessed || std::fabs(left[i] - 0.4f * std::sin(0.013f * float(i))) > 1e-3f;
        }
    }
    EXPECT_EQ(counting.Stop(), 0u);
    EXPECT_TRUE(bProcessed) << "the chain left the audio untouched";

    pPlugin.reset();
    SetTransformMaker(nullptr);
}
