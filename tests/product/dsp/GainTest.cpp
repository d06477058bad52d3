#include "product/dsp/Gain.h"

#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using DSP::Gain::Gain;

namespace {

constexpr uint32_t kMono = 0, kStereo = 1, kThreeChannels = 2;

float Lin(float fDb) { return std::exp(fDb * 0.115129255f); }
float Table(uint32_t i) { return float(0.5 * (1.0 - std::cos(M_PI * double(float(i) + 0.5f) / 32.0))); }

// Per channel, the factor each frame of one call received (the input is 1).
std::vector<std::vector<float>> RunStage(Gain& gain, int32_t nStage, uint32_t uFrames, uint32_t uChannels = 2)
{
    std::vector<std::vector<float>> x(uChannels, std::vector<float>(uFrames, 1.0f));
    std::vector<float*> ch;
    for (auto& c : x)
        ch.push_back(c.data());
    gain.SetStage(nStage);
    gain.Process(uFrames, ch.data());
    return x;
}

class GainTest : public ::testing::Test {
protected:
    FakeElementHost m_host;
    Gain m_gain{&m_host, kStereo, "", 44100.0f};

    void SetLockedInput(float fDb, float fOffset)
    {
        m_gain.SetFloatParam(0, Gain::kInputLocked, fDb);
        m_gain.SetFloatParam(0, Gain::kInputLockedOffset, fOffset);
    }
};

TEST_F(GainTest, ParametersAndName)
{
    EXPECT_EQ(m_gain.GetName(), String("Gain"));
    EXPECT_EQ(Gain(&m_host, kStereo, "Side", 44100.0f).GetName(), String("SideGain"));
    ASSERT_EQ(m_gain.GetParamCount(), 12u);
    const struct {
        uint32_t uIndex;
        const char* pName;
        uint32_t uHostNumber;
        int nPersistence;
    } table[] = {{0, "Gain Input Locked", 7, 0},   {1, "Gain Input Locked Offset", 25, 0},
                 {2, "Gain Input Left", 25, 0},    {3, "Gain Input Right", 7, 0},
                 {4, "Gain Output Locked", 7, 0},  {5, "Gain Output Locked Offset", 25, 0},
                 {6, "Gain Output Left", 7, 0},    {7, "Gain Output Right", 7, 0},
                 {8, "Bypass Gain", 25, 0},        {9, "Input Lock", 25, 0},
                 {10, "Output Lock", 25, 0},       {11, "Auto Bypass Gain", 25, 2}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.pName);
        EXPECT_EQ(std::string(m_gain.GetParamName(t.uIndex).CString()), t.pName);
        EXPECT_EQ(m_gain.GetParamInfo(t.pName).GetHostNumber(), t.uHostNumber);
        EXPECT_EQ(m_gain.GetParamInfo(t.pName).GetPersistence(), t.nPersistence);
    }
    EXPECT_EQ(m_gain.GetParamInfo("Bypass Gain").GetUnits(), String("dB"));
    EXPECT_EQ(m_gain.GetFloatParamImpl("Bypass Gain")->GetRange().m_min, -20.0f);
    EXPECT_EQ(m_gain.GetFloatParamImpl("Gain Input Left")->GetRange().m_min, -144.0f);
    EXPECT_EQ(m_gain.GetFloatParamImpl("Gain Output Locked Offset")->GetRange().m_max, 30.0f);
    EXPECT_TRUE(m_gain.GetBoolParam(0, Gain::kInputLock));
    EXPECT_EQ(m_gain.GetStage(), int32_t(Gain::kStageNone));
}

// Nothing changes in stage none, in an unknown stage or with three channels.
TEST_F(GainTest, UntouchedOutsideItsStagesAndChannelCounts)
{
    SetLockedInput(-6.0f, 0.0f);
    for (int32_t nStage : {int32_t(Gain::kStageNone), 7, -1}) {
        const auto x = RunStage(m_gain, nStage, 64);
        for (float f : x[0])
            ASSERT_EQ(f, 1.0f) << nStage;
    }
    Gain three(&m_host, kThreeChannels, "", 44100.0f);
    three.SetFloatParam(0, Gain::kInputLocked, -6.0f);
    for (const auto& channel : RunStage(three, Gain::kStageInput, 64, 3))
        for (float f : channel)
            ASSERT_EQ(f, 1.0f);
}

// Locked: left follows the locked gain, right adds the offset; the first call
// applies the factors at once. Unlocking glides to the separate gains.
TEST_F(GainTest, LockedAndSeparateGains)
{
    SetLockedInput(-6.0f, 2.0f);
    m_gain.SetFloatParam(0, Gain::kInputLeft, -12.0f);
    m_gain.SetFloatParam(0, Gain::kInputRight, 3.0f);
    auto x = RunStage(m_gain, Gain::kStageInput, 64);
    for (uint32_t i = 0; i < 64; ++i) {
        ASSERT_FLOAT_EQ(x[0][i], Lin(-6.0f)) << i;
        ASSERT_FLOAT_EQ(x[1][i], Lin(-4.0f)) << i;
    }

    // A separate gain changed while locked changes nothing applied.
    m_gain.SetFloatParam(0, Gain::kInputLeft, -20.0f);
    x = RunStage(m_gain, Gain::kStageInput, 64);
    EXPECT_FLOAT_EQ(x[0][0], Lin(-6.0f));

    m_gain.SetBoolParam(0, Gain::kInputLock, false);
    x = RunStage(m_gain, Gain::kStageInput, 64);
    for (uint32_t i = 0; i < 64; ++i) {
        const float fLeft = i < 32 ? Lin(-6.0f) + Table(i) * (Lin(-20.0f) - Lin(-6.0f)) : Lin(-20.0f);
        const float fRight = i < 32 ? Lin(-4.0f) + Table(i) * (Lin(3.0f) - Lin(-4.0f)) : Lin(3.0f);
        ASSERT_FLOAT_EQ(x[0][i], fLeft) << i;
        ASSERT_FLOAT_EQ(x[1][i], fRight) << i;
    }
    // The other stages keep their own factors.
    EXPECT_FLOAT_EQ(RunStage(m_gain, Gain::kStageOutput, 8)[1][0], 1.0f);
}

// After a change: 32 frames or more take the table, shorter calls a linear
// ramp that stops one step short; a second call is constant.
TEST_F(GainTest, RampShapesByChunkLength)
{
    for (uint32_t uFrames : {1u, 10u, 31u, 32u, 64u, 333u, 512u, 4096u}) {
        SCOPED_TRACE(uFrames);
        Gain gain(&m_host, kStereo, "", 48000.0f);
        RunStage(gain, Gain::kStageOutput, 16);
        gain.SetFloatParam(0, Gain::kOutputLocked, -10.0f);
        const float fStart = 1.0f, fTarget = Lin(-10.0f);
        auto x = RunStage(gain, Gain::kStageOutput, uFrames);
        for (uint32_t i = 0; i < uFrames; ++i) {
            float fExpected = fTarget;
            if (uFrames < 32)
                fExpected = fStart + (fTarget - fStart) / float(uFrames) * float(i);
            else if (i < 32)
                fExpected = fStart + Table(i) * (fTarget - fStart);
            ASSERT_FLOAT_EQ(x[0][i], fExpected) << i;
            ASSERT_FLOAT_EQ(x[1][i], fExpected) << i;
        }
        x = RunStage(gain, Gain::kStageOutput, uFrames);
        for (float f : x[0])
            ASSERT_FLOAT_EQ(f, fTarget);
    }
}

// A deferred call leaves a steady block as it is and hands its
// factors over once; a glide, another block or another stage applies itself.
TEST_F(GainTest, DeferredSteadyOutput)
{
    m_gain.SetBoolParam(0, Gain::kOutputLock, false);
    m_gain.SetFloatParam(0, Gain::kOutputLeft, -6.0f);
    m_gain.SetFloatParam(0, Gain::kOutputRight, 3.0f);
    RunStage(m_gain, Gain::kStageOutput, 64);
    const auto run = [&](uint32_t uFrames, bool bOwnBlock, int32_t nStage) {
        std::vector<std::vector<float>> x(2, std::vector<float>(uFrames, 1.0f));
        float* ch[2] = {x[0].data(), x[1].data()};
        m_gain.SetDeferSteady(bOwnBlock ? ch[0] : ch[1], uFrames);
        m_gain.SetStage(nStage);
        m_gain.Process(uFrames, ch);
        m_gain.SetDeferSteady(nullptr, 0);
        return x;
    };
    float fFactors[2] = {};
    auto x = run(100, true, Gain::kStageOutput);
    EXPECT_EQ(x[0][99], 1.0f);
    EXPECT_EQ(x[1][0], 1.0f);
    EXPECT_EQ(m_gain.TakeSteadyFactors(fFactors), 2u);
    EXPECT_EQ(fFactors[0], Lin(-6.0f));
    EXPECT_EQ(fFactors[1], Lin(3.0f));
    EXPECT_EQ(m_gain.TakeSteadyFactors(fFactors), 0u);

    // Not the block it was told of.
    x = run(100, false, Gain::kStageOutput);
    EXPECT_EQ(x[0][50], Lin(-6.0f));
    EXPECT_EQ(m_gain.TakeSteadyFactors(fFactors), 0u);
    // The bypass stage never defers; the input stage does.
    x = run(100, true, Gain::kStageBypass);
    EXPECT_EQ(m_gain.TakeSteadyFactors(fFactors), 0u);
    x = run(100, true, Gain::kStageInput);
    EXPECT_EQ(x[0][0], 1.0f);
    EXPECT_EQ(m_gain.TakeSteadyFactors(fFactors), 2u);
    // A changed factor glides in place.
    m_gain.SetFloatParam(0, Gain::kOutputLeft, 0.0f);
    x = run(100, true, Gain::kStageOutput);
    EXPECT_EQ(m_gain.TakeSteadyFactors(fFactors), 0u);
    EXPECT_FLOAT_EQ(x[0][0], Lin(-6.0f) + Table(0) * (1.0f - Lin(-6.0f)));
    EXPECT_EQ(x[0][99], 1.0f);
    EXPECT_EQ(x[1][99], Lin(3.0f));
}

// Mono takes the left factor; the bypass stage applies "Bypass Gain" to every
// channel; after a reset a change applies at once.
TEST_F(GainTest, MonoBypassAndReset)
{
    Gain mono(&m_host, kMono, "", 44100.0f);
    mono.SetFloatParam(0, Gain::kInputLocked, -6.0f);
    mono.SetFloatParam(0, Gain::kInputLockedOffset, 6.0f);
    EXPECT_FLOAT_EQ(RunStage(mono, Gain::kStageInput, 64, 1)[0][5], Lin(-6.0f));
    mono.SetFloatParam(0, Gain::kBypassGain, 6.0f);
    EXPECT_FLOAT_EQ(RunStage(mono, Gain::kStageBypass, 64, 1)[0][0], Lin(6.0f));

    RunStage(m_gain, Gain::kStageBypass, 64);
    m_gain.SetFloatParam(0, Gain::kBypassGain, -20.0f);
    m_gain.Reset();
    const auto x = RunStage(m_gain, Gain::kStageBypass, 64);
    for (const auto& channel : x)
        for (float f : channel)
            ASSERT_FLOAT_EQ(f, Lin(-20.0f));
}

} // namespace
