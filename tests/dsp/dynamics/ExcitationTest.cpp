#include "dsp/dynamics/Excitation.h"
#include "dsp/dynamics/ExcitationLookupTable.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using DSP::Dynamics::Excitation;
using DSP::Dynamics::ExcitationLookupTable;

namespace {

double CurveA(double x) { return std::sin(0.8 * M_PI * (x * x / 16.0 + x / 4.0)) / (0.2 * M_PI); }
double CurveB(double x) { return x / (1.0 + std::fabs(x)); }

// The stage evaluated in double from the closed-form curves sampled on the
// table's grid, linearly interpolated (and extrapolated beyond the ends).
class ReferenceStage
{
public:
    ReferenceStage(int nMode, double dRate) : m_nMode(nMode)
    {
        const double h = 0.5 * dRate;
        m_dPower = 1.0 - std::exp(-1.0 / h);
        m_dEnvelope = 1.0 - std::exp(std::pow(0.005 * h, 0.7) * -40.0 / h);
    }

    double Step(double x)
    {
        m_dIn += (x * x - m_dIn) * m_dPower;
        m_dEnv += (std::fabs(x) - m_dEnv) * m_dEnvelope;
        const double d = 256.0 * (0.8 * x) + 2048.0;
        const int i = std::clamp(static_cast<int>(std::trunc(d)), 0, 4094);
        const double f = d - i;
        const double x0 = -8.0 + i / 256.0;
        const double x1 = -8.0 + (i + 1) / 256.0;
        const double a = CurveA(x0) + (CurveA(x1) - CurveA(x0)) * f;
        const double s2 = CurveB(x0) + (CurveB(x1) - CurveB(x0)) * f;
        const double p = 1.25 * a + x;
        const double q = 1.25 * s2 + x;
        const double s = std::fabs(0.8 * x) * 0.3 * m_dEnv + x;
        const double k = m_nMode == 1 ? 0.5625 : 0.0;
        const double y = p + k * (0.5 * (q - s) + s - p);
        m_dOut += (y * y - m_dOut) * m_dPower;
        const double g = std::clamp(std::sqrt((m_dIn + 1e-15) / (m_dOut + 1e-15)), 0.03, 10.0);
        return g * y;
    }

private:
    int m_nMode;
    double m_dPower, m_dEnvelope;
    double m_dIn = 0, m_dOut = 0, m_dEnv = 0;
};

std::vector<float> TestSignal(size_t n, unsigned seed)
{
    // Mostly moderate noise, with stretches far beyond the table's range.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        const float fScale = (i / 500) % 4 == 3 ? 16.0f : 1.0f;
        v[i] = dist(gen) * fScale;
    }
    return v;
}

void ProcessInBlocks(Excitation& stage, std::vector<std::vector<float>>& channels, uint32_t uBlock)
{
    const size_t n = channels[0].size();
    for (size_t pos = 0; pos < n; pos += uBlock) {
        std::vector<float*> ptrs;
        for (auto& c : channels)
            ptrs.push_back(c.data() + pos);
        stage.Process(static_cast<uint32_t>(std::min<size_t>(uBlock, n - pos)), ptrs.data());
    }
}

} // namespace

TEST(ExcitationLookupTable, HoldsBothCurvesOnItsGrid)
{
    const ExcitationLookupTable table;
    ASSERT_EQ(table.GetCount(), 4096);
    EXPECT_EQ(table.GetScale(), 256.0f);
    EXPECT_EQ(table.GetOffset(), 2048.0f);
    EXPECT_EQ(table.GetMaxIndex(), 4094);

    const ExcitationLookupTable::Entry* e = table.GetEntries();
    EXPECT_EQ(e[2048].m_fFirst, 0.0f);
    EXPECT_EQ(e[2048].m_fSecond, 0.0f);
    EXPECT_EQ(e[2304].m_fSecond, 0.5f);
    EXPECT_NEAR(e[2304].m_fFirst, 1.1254, 1e-4);
    for (int i = 0; i < 4096; ++i) {
        const double x = -8.0 + i / 256.0;
        ASSERT_NEAR(e[i].m_fFirst, CurveA(x), 2e-6) << i;
        ASSERT_NEAR(e[i].m_fSecond, CurveB(x), 1e-7) << i;
    }
    EXPECT_NEAR(e[4095].m_fSecond, CurveB(7.99609375), 1e-7); // 8 itself is not sampled
}

TEST(ExcitationLookupTable, BuilderRefusesBadArguments)
{
    ExcitationLookupTable table;
    const auto curve = [](float x) { return std::make_pair(x, -x); };
    EXPECT_THROW(table.Build(-1.0f, 1.0f, 16, ExcitationLookupTable::CurveFunction()), Exception::Base);
    EXPECT_THROW(table.Build(-1.0f, 1.0f, 1, curve), Exception::Base);
    EXPECT_THROW(table.Build(1.0f, 1.0f, 16, curve), Exception::Base);
    EXPECT_EQ(table.GetCount(), 4096); // unchanged
    EXPECT_EQ(table.GetMaxIndex(), 4094);

    table.Build(-1.0f, 1.0f, 16, curve);
    EXPECT_EQ(table.GetScale(), 8.0f);
    EXPECT_EQ(table.GetOffset(), 8.0f);
    EXPECT_EQ(table.GetMaxIndex(), 14);
    EXPECT_EQ(table.GetEntries()[12].m_fFirst, 0.5f);
    EXPECT_EQ(table.GetEntries()[12].m_fSecond, -0.5f);
}

TEST(Excitation, ModeZeroLeavesTheAudioUntouched)
{
    Excitation stage(2, nullptr, 44100.0f);
    std::vector<std::vector<float>> channels = {TestSignal(700, 1), TestSignal(700, 2)};
    const auto before = channels;
    ProcessInBlocks(stage, channels, 64);
    EXPECT_EQ(channels, before);
}

TEST(Excitation, MatchesTheReferenceForEveryBlockSize)
{
    const auto pTable = std::make_shared<const ExcitationLookupTable>();
    const size_t kFrames = 9000;
    for (int nMode : {1, 2}) {
        for (float fRate : {44100.0f, 96000.0f}) {
            std::vector<std::vector<double>> expected(2, std::vector<double>(kFrames));
            const std::vector<std::vector<float>> input = {TestSignal(kFrames, 3), TestSignal(kFrames, 4)};
            for (size_t c = 0; c < 2; ++c) {
                ReferenceStage ref(nMode, fRate);
                for (size_t i = 0; i < kFrames; ++i)
                    expected[c][i] = ref.Step(input[c][i]);
            }
            for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 333u}) {
                SCOPED_TRACE(testing::Message() << "mode " << nMode << " rate " << fRate << " block " << uBlock);
                Excitation stage(2, pTable, fRate);
                stage.SetMode(nMode);
                auto channels = input;
                ProcessInBlocks(stage, channels, uBlock);
                for (size_t c = 0; c < 2; ++c)
                    for (size_t i = 0; i < kFrames; ++i)
                        ASSERT_NEAR(channels[c][i], expected[c][i], 2e-4 * std::max(1.0, std::fabs(expected[c][i])))
                            << "channel " << c << " frame " << i;
            }
        }
    }
}

TEST(Excitation, LoudnessFollowsTheInput)
{
    // A steady sine leaves at the input's power: the colouring is in the
    // harmonics, not the level.
    Excitation stage(1, nullptr, 48000.0f);
    stage.SetMode(2);
    std::vector<float> buffer(48000 * 4);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<float>(0.7 * std::sin(2.0 * M_PI * 220.0 * static_cast<double>(i) / 48000.0));
    const std::vector<float> input = buffer;
    float* p = buffer.data();
    stage.Process(static_cast<uint32_t>(buffer.size()), &p);
    double dIn = 0, dOut = 0;
    for (size_t i = buffer.size() - 48000; i < buffer.size(); ++i) {
        dIn += double(input[i]) * input[i];
        dOut += double(buffer[i]) * buffer[i];
    }
    EXPECT_NEAR(std::sqrt(dOut / dIn), 1.0, 0.02);
    EXPECT_GT(std::fabs(buffer.back() - input.back()) + std::fabs(buffer[buffer.size() - 50] - input[input.size() - 50]), 1e-3);
}

TEST(Excitation, SilenceStaysSilentWithUnityGain)
{
    Excitation stage(1, nullptr, 44100.0f);
    stage.SetMode(1);
    std::vector<float> buffer(512, 0.0f);
    float* p = buffer.data();
    stage.Process(512, &p);
    for (float x : buffer)
        ASSERT_EQ(x, 0.0f);
}

TEST(Excitation, SwitchingOffSettlesTheSmoothers)
{
    Excitation stage(2, nullptr, 44100.0f);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(stage.GetChannelState(c).m_Envelope.m_fState, 0.0f);
        EXPECT_EQ(stage.GetChannelState(c).m_InputPower.m_fState, 0.0f);
    }
    stage.SetMode(1);
    std::vector<std::vector<float>> channels = {TestSignal(300, 5), TestSignal(300, 6)};
    ProcessInBlocks(stage, channels, 300);
    const float fEnvelope = stage.GetChannelState(0).m_Envelope.m_fState;
    EXPECT_NE(fEnvelope, 0.0f);

    stage.SetMode(1); // unchanged: nothing happens
    EXPECT_EQ(stage.GetChannelState(0).m_Envelope.m_fState, fEnvelope);
    stage.SetMode(2); // a change between active modes keeps the state too
    EXPECT_EQ(stage.GetChannelState(0).m_Envelope.m_fState, fEnvelope);

    stage.SetMode(0);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(stage.GetChannelState(c).m_Envelope.m_fState, 1.0f);
        EXPECT_EQ(stage.GetChannelState(c).m_InputPower.m_fState, 0.0f);
        EXPECT_EQ(stage.GetChannelState(c).m_OutputPower.m_fState, 0.0f);
    }
}

TEST(Excitation, SmootherTimeConstants)
{
    struct Case { float fRate; double dEnvelopeSamples; };
    const Case cases[] = {{44100.0f, 20.5}, {48000.0f, 21.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fRate);
        Excitation stage(1, nullptr, c.fRate);
        const auto& state = stage.GetChannelState(0);
        EXPECT_NEAR(-1.0 / std::log(1.0 - state.m_Envelope.m_fCoeff), c.dEnvelopeSamples, 0.1);
        EXPECT_NEAR(-1.0 / std::log(1.0 - state.m_InputPower.m_fCoeff), 0.5 * c.fRate, 0.5 * c.fRate * 1e-3);
        EXPECT_EQ(state.m_InputPower.m_fCoeff, state.m_OutputPower.m_fCoeff);
    }
}

TEST(Excitation, NonFiniteInputStaysInsideTheTable)
{
    // The table position is clamped before the integer conversion; the
    // sanitizer builds catch a read outside the table.
    for (float fBad : {NAN, INFINITY, -INFINITY, 1e30f, -1e30f}) {
        SCOPED_TRACE(fBad);
        Excitation stage(1, nullptr, 44100.0f);
        stage.SetMode(1);
        std::vector<float> buffer = {0.5f, fBad, -0.25f};
        float* p = buffer.data();
        stage.Process(3, &p);
        EXPECT_TRUE(std::isfinite(buffer[0]));
    }
}
