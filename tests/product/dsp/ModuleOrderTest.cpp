// Every module order through the product transform with every module on:
// the order is the global element's extra state, which the bundle's host
// protocol cannot set directly, so the plug-in runs in process here.
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "dsp/filters/PreFilter.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/HeavySetting.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/Scrall.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/dsp/Transform.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

// The transform the plug-in made last.
DSP::Transform* s_pMadeTransform = nullptr;

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    auto pTransform = std::make_unique<DSP::Transform>(&plugin);
    s_pMadeTransform = pTransform.get();
    return pTransform;
}

// The first NaN, infinity or denormal as text, empty when there is none.
std::string FindBadSample(const std::vector<std::vector<float>>& audio)
{
    for (size_t c = 0; c < audio.size(); ++c)
        for (size_t i = 0; i < audio[c].size(); ++i) {
            const float f = audio[c][i];
            if (!std::isfinite(f) || (f != 0.0f && std::fabs(f) < FLT_MIN))
                return "sample " + std::to_string(f) + " at " + std::to_string(i) + " of channel " + std::to_string(c);
        }
    return "";
}

// The parameter: whether the box modeler convolves with a factory impulse.
class ProductModuleOrder : public ::testing::TestWithParam<bool> {
protected:
    ProductModuleOrder()
    {
        SetTransformMaker(&MakeProductTransform);
        m_pPlugin = MakePlugin();
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
        m_pTransform = s_pMadeTransform;
    }
    ~ProductModuleOrder() override
    {
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
    }

    static std::unique_ptr<Plugin> MakePlugin()
    {
        return std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, 48000.0f, 1);
    }

    void SetUpHeavy(DSP::DSPSet& set)
    {
        SetHeavyParams(set);
        m_impulse = FirstFactoryImpulse(set);
        ASSERT_FALSE(m_impulse.IsEmpty());
        if (GetParam())
            set.GetBoxModeler()->PostLoadImpulse(m_impulse);
    }

    static void Process(Plugin& plugin, std::vector<std::vector<float>>& audio)
    {
        float* channels[2] = {audio[0].data(), audio[1].data()};
        plugin.onProcessInPlace(uint32_t(audio[0].size()), channels, nullptr, false, false, 0, nullptr, nullptr);
    }

    TemporaryPreferences m_preferences{"module-order"};
    std::unique_ptr<Plugin> m_pPlugin;
    DSP::DSPSet* m_pSet = nullptr;
    DSP::Transform* m_pTransform = nullptr;
    FilePath m_impulse;
};

TEST_P(ProductModuleOrder, EveryOrderWithEveryModuleOnStaysClean)
{
    ASSERT_NE(m_pSet, nullptr);
    SetUpHeavy(*m_pSet);
    DSP::Scrall::Scrall& global = *m_pSet->GetGlobal();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const uint32_t kBlocks[] = {64, 1, 96, 33};

    std::vector<uint32_t> order(DSP::Scrall::Scrall::kModuleCount);
    std::iota(order.begin(), order.end(), 0u);
    size_t uRuns = 0;
    do {
        global.SetFilterGraphIndices(order);
        std::vector<std::vector<float>> audio(2, std::vector<float>(kBlocks[uRuns % 4]));
        // Every fourth pair of blocks is silence, so that tails decay too.
        if (uRuns / 2 % 4 != 3)
            for (auto& channel : audio)
                for (float& f : channel)
                    f = noise(random);
        Process(*m_pPlugin, audio);
        const std::string sBad = FindBadSample(audio);
        if (!sBad.empty()) {
            std::string sOrder;
            for (uint32_t u : order)
                sOrder += std::to_string(u) + " ";
            FAIL() << sBad << ", order " << sOrder;
        }
        if (uRuns == 0) {
            std::vector<uint32_t> running(DSP::Scrall::Scrall::kModuleCount);
            global.GetProcessingFilterGraphIndices(running);
            ASSERT_EQ(running, order) << "the order did not reach the processing side";
            if (GetParam()) {
                EXPECT_EQ(m_pSet->GetBoxModeler()->GetImpulsePath(), m_impulse);
            }
            EXPECT_GT(m_pPlugin->GetReportedLatency(0), 0);
        }
        ++uRuns;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(uRuns, 5040u);
}

// Every order again, on two instances: one gets a NaN, +Inf and -Inf at
// three places, the other the same input with those samples 0. A non-finite
// sample used to enter the filter and delay states for good; now the
// transform zeroes it on the way in, so the two renders agree to the bit.
TEST_P(ProductModuleOrder, NonFiniteInputRendersAsZeroedInput)
{
    ASSERT_NE(m_pSet, nullptr);
    ASSERT_NE(m_pTransform, nullptr);
    std::unique_ptr<Plugin> pZeroed = MakePlugin();
    DSP::Transform* pZeroedTransform = s_pMadeTransform;
    auto* pZeroedSet = dynamic_cast<DSP::DSPSet*>(&pZeroed->GetDSPSet());
    ASSERT_NE(pZeroedSet, nullptr);
    SetUpHeavy(*m_pSet);
    SetUpHeavy(*pZeroedSet);

    // Host blocks of every size, 4096 frames now and then.
    const uint32_t kBlocks[] = {64, 1, 512, 33, 97};
    auto blockOf = [&](size_t uRun) { return uRun % 252 == 251 ? 4096u : kBlocks[uRun % 5]; };
    struct Place { size_t uRun; size_t uChannel; size_t uFrame; float fValue; };
    const Place kPlaces[] = {{1002, 0, 300, NAN}, {2501, 1, 0, INFINITY}, {4031, 0, 4000, -INFINITY},
                             {4031, 1, 4000, -INFINITY}};
    for (const Place& place : kPlaces)
        ASSERT_LT(place.uFrame, blockOf(place.uRun));

    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<uint32_t> order(DSP::Scrall::Scrall::kModuleCount);
    std::iota(order.begin(), order.end(), 0u);
    size_t uRuns = 0;
    do {
        m_pSet->GetGlobal()->SetFilterGraphIndices(order);
        pZeroedSet->GetGlobal()->SetFilterGraphIndices(order);
        std::vector<std::vector<float>> audio(2, std::vector<float>(blockOf(uRuns)));
        if (uRuns / 2 % 4 != 3)
            for (auto& channel : audio)
                for (float& f : channel)
                    f = noise(random);
        std::vector<std::vector<float>> zeroed = audio;
        for (const Place& place : kPlaces)
            if (place.uRun == uRuns) {
                audio[place.uChannel][place.uFrame] = place.fValue;
                zeroed[place.uChannel][place.uFrame] = 0.0f;
            }
        Process(*m_pPlugin, audio);
        Process(*pZeroed, zeroed);
        const std::string sBad = FindBadSample(audio);
        ASSERT_TRUE(sBad.empty()) << sBad << ", run " << uRuns;
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < audio[c].size(); ++i)
                ASSERT_EQ(audio[c][i], zeroed[c][i]) << "run " << uRuns << ", channel " << c << ", frame " << i;
        ++uRuns;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(uRuns, 5040u);
    EXPECT_EQ(m_pTransform->GetNonFiniteInputCount(), 4u);
    EXPECT_EQ(pZeroedTransform->GetNonFiniteInputCount(), 0u);
    pZeroed.reset();
}

INSTANTIATE_TEST_SUITE_P(WithoutImpulse, ProductModuleOrder, ::testing::Values(false));
// The convolving box modeler ahead of the multiband dynamics once turned the
// output into NaN after some order changes (about 600 blocks in).
INSTANTIATE_TEST_SUITE_P(FactoryImpulse, ProductModuleOrder, ::testing::Values(true));

} // namespace
