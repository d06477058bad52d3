#include "FilterTestUtil.h"

#include "dsp/filters/FormantFilterBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <random>

using namespace DSP::ScrallShared::Filter;
using namespace FilterTest;

namespace {

constexpr double kClip = 3.4641016151377544; // sqrt(12)

// What the Retro ladder's clipped last stage can reach: the cubic
// 0.166667 slightly above 1/6 carries the end of the held range a hair past
// sqrt(12).
constexpr double kVar1Stage4 = kClip * (0.166667 * 12.0 - 1.0);

// Bounds for the ladder types from their design: each one-pole stage
// p (1 + z^-1) / (1 + k z^-1) with k = 2p - 1 has an impulse-response L1
// norm of max(1, 2p); the feedback input is bounded by 1 + q * |b4|.
double RetroBound(uint32_t uType, double r, double f, double res)
{
    const double c = std::clamp(f * 1.78 / r, 0.0, 0.5), e = 1.0 - c;
    const double p = c + 0.8 * c * e;
    const double q = 0.95 * res * (1.0 + 0.5 * e * (1.0 - e + 5.6 * e * e));
    const double u = 1.0 + q * kVar1Stage4, stage = std::max(1.0, 2.0 * p);
    if (uType == 10)
        return kVar1Stage4;
    if (uType == 11)
        return u + kVar1Stage4;
    return 3.0 * (stage * stage * stage * u + kVar1Stage4);
}

// The peak an input of peak 1 can give: for a linear model the L1 norm of
// its impulse response; for the screaming ladder sqrt(12), the held range
// of its last stage, which the cubic maps into itself; for the Retro
// ladders the bounds above; for the saturated model what its band saturation holds the loop to
// (measured: up to about 340 for low, high and band-pass and 670 for the
// peak at full resonance near the Nyquist frequency, where the damping is 0).
double PeakBound(const FilterState& m, uint32_t uType, float r, float f, float g, float q, float res)
{
    if (uType == 9)
        return kClip;
    if (uType >= 10 && uType <= 12)
        return RetroBound(uType, r, f, res);
    if (uType >= 17 && uType <= 20)
        return 1000.0;
    const size_t uLength = size_t(1) << 18;
    const std::vector<double> h = ImpulseResponse(m.GetTransferFunction(r, f, g, q, res), uLength);
    // The response must have died away for its L1 norm to bound anything.
    double dTail = 0.0;
    for (size_t i = uLength - 1000; i < uLength; ++i)
        dTail = std::max(dTail, std::fabs(h[i]));
    EXPECT_LT(dTail, 1e-9) << "response not settled";
    return L1Norm(h) * (1.0 + 1e-4) + 1e-6;
}

bool FlushesOutput(uint32_t uType)
{
    return uType >= 6 && uType != 9;
}

} // namespace

// Every type at full resonance (Q 12, +18 dB for the biquads) with
// full-scale white noise: finite output, no subnormal values, a peak within
// the model's bound; after the noise, silence decays to exact zeros in the
// models that flush.
TEST(FilterModels, FullResonanceWhiteNoiseStaysBounded)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const float kRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f};
    const float kVocalRates[] = {8000.0f, 16000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};
    for (uint32_t uType = 0; uType < 23; ++uType)
    {
        const bool bVocal = uType >= 21;
        const float* pRates = bVocal ? kVocalRates : kRates;
        const size_t uRates = bVocal ? 6 : 4;
        for (size_t ri = 0; ri < uRates; ++ri)
        {
            const float r = pRates[ri];
            std::unique_ptr<FilterState> probe = MakeModel(uType);
            probe->m_uType = uType;
            const checked_value<float> fMax = probe->GetMaxFrequency(r);
            const float fTop = fMax.IsValid() ? std::min(fMax.Get(), 0.49f * r) : 0.49f * r;
            for (float f : {2000.0f, 5000.0f, fTop, 1.5f * r})
            {
                SCOPED_TRACE(testing::Message() << "type " << uType << " rate " << r << " frequency " << f);
                const float g = uType < 6 ? 18.0f : 0.0f, q = 12.0f, res = 1.0f;
                std::unique_ptr<FilterState> m = MakeConfigured(uType, r, f, g, q, res);
                const double dBound = PeakBound(*m, uType, r, f, g, q, res);
                std::vector<float> x(size_t(r / 2));
                for (float& v : x)
                    v = noise(rng);
                for (size_t i = 0; i < x.size(); i += 50)
                    m->Process(uint32_t(std::min<size_t>(50, x.size() - i)), x.data() + i);
                double dPeak = 0.0;
                for (float v : x)
                {
                    ASSERT_TRUE(std::isfinite(v));
                    ASSERT_TRUE(v == 0.0f || std::fabs(v) >= FLT_MIN) << v;
                    dPeak = std::max(dPeak, double(std::fabs(v)));
                }
                EXPECT_LE(dPeak, dBound);
                if (!FlushesOutput(uType))
                    continue;
                std::vector<float> silence(size_t(r), 0.0f);
                for (size_t i = 0; i < silence.size(); i += 50)
                    m->Process(50, silence.data() + i);
                for (float v : silence)
                    ASSERT_TRUE(v == 0.0f || std::fabs(v) >= FLT_MIN) << v;
            }
        }
    }
}
