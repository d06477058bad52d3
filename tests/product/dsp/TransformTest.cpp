// The product transform's global mix, through a real plug-in instance with
// every module bypassed and the output gain at -6 dB, so that the processed
// path is the input times a constant and the mix shows directly in the
// output's ratio to the input.
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementImpl.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/HeavySetting.h"
#include "product/dsp/Transform.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

// [UI] Sets the named parameter on both sides, as a state load does.
void SetElementParam(DSP::DSPSetImpl& set, const char* pElement, const char* pName, float fValue)
{
    const std::shared_ptr<DSP::Element> pFound = set.FindElement(String(pElement));
    ASSERT_NE(pFound, nullptr) << pElement;
    SetElementParam(*pFound, pName, fValue);
}

class TransformMix : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTransformMaker(&MakeProductTransform);
        m_pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, kRate, 1);
        DSP::DSPSetImpl& set = m_pPlugin->GetDSPSet();
        SetElementParam(set, "Distortion", "Module Bypass", 1.0f);
        SetElementParam(set, "Limiter", "OnOff", 0.0f);
        SetElementParam(set, "Gain", "Gain Output Locked", -6.0f);
    }
    void TearDown() override
    {
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
    }

    // One host block of noise; answers the input, leaves the output in m_output.
    std::vector<std::vector<float>> Run(uint32_t uFrames)
    {
        std::vector<std::vector<float>> input(2, std::vector<float>(uFrames));
        for (auto& channel : input)
            for (float& f : channel) {
                m_uNoise = m_uNoise * 1664525u + 1013904223u;
                f = float(m_uNoise >> 8) / float(1u << 24) - 0.5f;
            }
        m_output = input;
        float* channels[2] = {m_output[0].data(), m_output[1].data()};
        m_pPlugin->onProcessInPlace(uFrames, channels, nullptr, false, false, 0, nullptr, nullptr);
        return input;
    }

    TemporaryPreferences m_preferences{"transform-mix"};
    std::unique_ptr<Plugin> m_pPlugin;
    std::vector<std::vector<float>> m_output;
    uint32_t m_uNoise = 1;
};

// The mix follows its one-pole smoother sample by sample after a change,
// also in blocks of one and of odd lengths, and keeps following it once the
// smoother has come as close to its target as its steps can.
TEST_F(TransformMix, GlidesSampleBySampleAndHoldsWhereTheSmootherStops)
{
    ASSERT_EQ(m_pPlugin->GetReportedLatency(0), 0);
    // Settled at full mix: the output is the processed path alone.
    for (int k = 0; k < 20; ++k)
        Run(64);
    const std::vector<std::vector<float>> settled = Run(64);
    const float fWetGain = m_output[0][10] / settled[0][10];
    ASSERT_NEAR(fWetGain, 0.5f, 0.01f);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 64; ++i)
            ASSERT_NEAR(m_output[c][i], settled[c][i] * fWetGain, 1e-6f) << "channel " << c << ", frame " << i;

    // 30 %: the float smoother stops short of it, a few steps' worth away.
    SetElementParam(m_pPlugin->GetDSPSet(), "Global", "Global Mix Percent", 30.0f);
    const float fTarget = 30.0f * 0.01f;
    const float fCoefficient = float(1.0 - std::exp(-1.0 / (0.0100000007 * double(kRate))));
    float fMix = 1.0f;
    uint64_t uFrame = 0;
    // Two seconds: 200 time constants, far past where the float smoother stops.
    const uint32_t kBlocks[] = {1, 37, 64, 512, 4096, 333};
    for (uint32_t b = 0; uFrame < uint64_t(2 * kRate); ++b) {
        const uint32_t uFrames = kBlocks[b % std::size(kBlocks)];
        const std::vector<std::vector<float>> input = Run(uFrames);
        for (uint32_t i = 0; i < uFrames; ++i, ++uFrame) {
            fMix += (fTarget - fMix) * fCoefficient;
            for (uint32_t c = 0; c < 2; ++c) {
                const float fExpected = input[c][i] * (1.0f - fMix) + input[c][i] * fWetGain * fMix;
                ASSERT_NEAR(m_output[c][i], fExpected, 2e-7f)
                    << "frame " << uFrame << " of the glide, channel " << c << ", mix " << fMix;
            }
        }
    }
    EXPECT_EQ(fMix + (fTarget - fMix) * fCoefficient, fMix) << "the smoother still moves";
    EXPECT_NEAR(fMix, fTarget, 1e-4f);
}


// Counts its processing steps; finished after the first.
class CountingCommand : public DSP::DSPCommand {
public:
    explicit CountingCommand(std::shared_ptr<int> pCount) : m_pCount(std::move(pCount)) {}
    bool ExecuteProcess() override
    {
        ++*m_pCount;
        return false;
    }

private:
    std::shared_ptr<int> m_pCount;
};

// A command queued while the host processes runs at the start of the next
// host block, also for an element that the chain does not call (the
// single-band distortion leaves its crossover out) and also after a rate
// change has replaced that element with a new one.
TEST_F(TransformMix, EveryBlockDrainsTheCommandsOfTheCurrentElements)
{
    for (const float fRate : {kRate, 2.0f * kRate}) {
        if (fRate != m_pPlugin->GetSampleRate())
            m_pPlugin->SetSampleRateAndChannelConfig(1, m_pPlugin->GetChannelConfig(), fRate);
        Run(64);
        ASSERT_TRUE(m_pPlugin->IsProcessingActive());
        auto* pCrossover =
            dynamic_cast<DSP::ElementImpl*>(m_pPlugin->GetDSPSet().FindElement(String("Distortion Crossover")).get());
        ASSERT_NE(pCrossover, nullptr);
        EXPECT_EQ(pCrossover->GetSampleRate(), fRate);
        auto pCount = std::make_shared<int>(0);
        pCrossover->PostCommand(new CountingCommand(pCount));
        EXPECT_EQ(*pCount, 0) << "the command should wait for the processing side at " << fRate;
        Run(64);
        EXPECT_EQ(*pCount, 1) << "at " << fRate;
    }
}

// Four dynamics bands and their dry crossover. One instance stays all wet
// (where the dry crossover rests) for a stretch, the other a hair below it
// (where it runs); then both move to half. Neither the history the resting
// crossover runs through on its return nor, past that history, its start
// from zero may show: the two outputs stay alike from the first frame of
// the glide on, in blocks of every size.
TEST(TransformDryPath, ComesBackFromAllWetAsIfItHadRun)
{
    SetTransformMaker(&MakeProductTransform);
    TemporaryPreferences preferences{"transform-dry-path"};
    // With the limiter's lookahead the dry path runs through the mix delay.
    const auto make = [](float fMixPercent, bool bLookahead) {
        auto pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, kRate, 1);
        DSP::DSPSetImpl& set = pPlugin->GetDSPSet();
        SetElementParam(set, "Distortion", "Module Bypass", 1.0f);
        SetElementParam(set, "Limiter", "OnOff", bLookahead ? 1.0f : 0.0f);
        SetElementParam(set, "Limiter", "Zero Latency", 0.0f);
        SetElementParam(set, "Dynamics", "Bypass", 0.0f);
        SetElementParam(set, "Dynamics", "Enable Multiband", 1.0f);
        SetElementParam(set, "Dynamics Crossover", "Number of Bands", 4.0f);
        SetElementParam(set, "Dynamics", "Band 1 Comp Ratio", 4.0f);
        SetElementParam(set, "Global", "Global Mix Percent", fMixPercent);
        return pPlugin;
    };
    const uint32_t kBlocks[] = {1, 37, 64, 512, 4096, 333};
    for (const bool bLookahead : {false, true}) {
        // Within the kept history, and four times past it.
        for (const float fSeconds : {0.1f, 1.0f}) {
            std::unique_ptr<Plugin> pResting = make(100.0f, bLookahead), pRunning = make(99.9999f, bLookahead);
            ASSERT_EQ(pResting->GetReportedLatency(0) != 0, bLookahead);
            uint32_t uNoise = 1;
            uint64_t uFrame = 0;
            const uint64_t uSwitch = uint64_t(fSeconds * kRate), uEnd = uSwitch + uint64_t(0.5f * kRate);
            float fWorst = 0.0f;
            for (uint32_t b = 0; uFrame < uEnd; ++b) {
                // Blocks end at the switch, as the host's parameter changes do.
                const uint32_t uFrames = uint32_t(std::min<uint64_t>(
                    kBlocks[b % std::size(kBlocks)], uFrame < uSwitch ? uSwitch - uFrame : uEnd - uFrame));
                if (uFrame == uSwitch)
                    for (Plugin* pPlugin : {pResting.get(), pRunning.get()})
                        SetElementParam(pPlugin->GetDSPSet(), "Global", "Global Mix Percent", 50.0f);
                std::vector<std::vector<float>> outputs[2];
                for (auto& output : outputs)
                    output.assign(2, std::vector<float>(uFrames));
                for (uint32_t c = 0; c < 2; ++c)
                    for (uint32_t i = 0; i < uFrames; ++i) {
                        uNoise = uNoise * 1664525u + 1013904223u;
                        outputs[0][c][i] = outputs[1][c][i] = float(uNoise >> 8) / float(1u << 24) - 0.5f;
                    }
                for (uint32_t k = 0; k < 2; ++k) {
                    float* channels[2] = {outputs[k][0].data(), outputs[k][1].data()};
                    (k == 0 ? pResting : pRunning)->onProcessInPlace(uFrames, channels, nullptr, false, false, 0, nullptr,
                                                                       nullptr);
                }
                if (uFrame >= uSwitch)
                    for (uint32_t c = 0; c < 2; ++c)
                        for (uint32_t i = 0; i < uFrames; ++i)
                            fWorst = std::max(fWorst, std::fabs(outputs[0][c][i] - outputs[1][c][i]));
                uFrame += uFrames;
            }
            EXPECT_LT(fWorst, 1e-6f) << "after " << fSeconds << " s all wet" << (bLookahead ? ", lookahead" : "");
        }
    }
    SetTransformMaker(nullptr);
}

} // namespace
