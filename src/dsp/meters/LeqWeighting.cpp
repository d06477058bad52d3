#include "dsp/meters/LeqWeighting.h"

#include "dsp/meters/DesignIIRFromMagnitude.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace DSP {
namespace Meter {
namespace Level {

namespace {

// The 468 weighting table: frequencies in Hz and levels in dB at 1 kHz = 0.
constexpr int kTablePoints = 21;
constexpr double kTableHz[kTablePoints] = {31.5,   63.0,   100.0,  200.0,   400.0,   800.0,   1000.0,
                                           2000.0, 3150.0, 4000.0, 5000.0,  6300.0,  7100.0,  8000.0,
                                           9000.0, 10000.0, 12500.0, 14000.0, 16000.0, 20000.0, 31500.0};
constexpr double kTableDb[kTablePoints] = {-29.9, -23.9, -19.8, -13.8, -7.8, -1.9,  0.0,  5.6,  9.0,  10.5, 11.7,
                                           12.2,  12.0,  11.4,  10.1,  8.1,  0.0,  -5.3, -11.7, -22.2, -42.7};
// Moves the curve so that 2 kHz, not 1 kHz, passes at 0 dB.
constexpr double kMOffsetDb = -5.6;

double WeightingA(double f)
{
    const double F = f * f;
    const double dNum = 148840000.0 * F * F;
    const double dDen = (F + 424.36) * std::sqrt((F + 11599.29) * (F + 544496.41)) * (F + 148840000.0);
    // +2 dB puts 1 kHz at 0 dB.
    return dNum / dDen * std::exp(0.23025850929940456);
}

double WeightingM(double f)
{
    f = std::fabs(f);
    // The first point above f; below 63 Hz the first segment, from 31.5 kHz
    // up the last one, both extended.
    int j = 1;
    while (j < kTablePoints - 1 && !(kTableHz[j] > f))
        ++j;
    const double dLow = std::log(kTableHz[j - 1] + 10.0);
    const double dHigh = std::log(kTableHz[j] + 10.0);
    const double dDb = kTableDb[j - 1] + (kTableDb[j] - kTableDb[j - 1]) * (std::log(f + 10.0) - dLow) / (dHigh - dLow) +
                       kMOffsetDb;
    if (dDb < -400.0)
        return 0.0;
    return std::exp(dDb * 0.11512925464970228);
}

} // namespace

float LeqWeightingMagnitude(LeqWeighting weighting, float fFrequency)
{
    const double f = double(fFrequency);
    return float(weighting == kLeqWeightingM ? WeightingM(f) : WeightingA(f));
}

void SampleLeqWeighting(LeqWeighting weighting, float fSampleRate, float* pMagnitude)
{
    const float fStep = fSampleRate / float(kLeqDesignLength);
    for (uint32_t k = 0; k < kLeqMagnitudeCount; ++k)
        pMagnitude[k] = LeqWeightingMagnitude(weighting, float(k) * fStep);
}

void DesignLeqWeightingFilter(LeqWeighting weighting, float fSampleRate, double* pCoefficients)
{
    std::vector<float> vMagnitude(kLeqMagnitudeCount);
    SampleLeqWeighting(weighting, fSampleRate, vMagnitude.data());
    DesignIIRFromMagnitude(vMagnitude.data(), kLeqFilterOrder, kLeqDesignLength, pCoefficients, kLeqKaiserBeta);
}

const double* GetLeqWeightingFilter(LeqWeighting weighting, float fSampleRate)
{
    using Coefficients = std::array<double, kLeqCoefficientCount>;
    // Entries are never removed, so a pointer into one stays valid.
    static std::mutex s_lock;
    static std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<Coefficients>> s_designs;
    uint32_t uRateBits = 0;
    std::memcpy(&uRateBits, &fSampleRate, sizeof uRateBits);
    std::lock_guard<std::mutex> lock(s_lock);
    std::unique_ptr<Coefficients>& pDesign = s_designs[{uint32_t(weighting), uRateBits}];
    if (pDesign == nullptr) {
        auto pMade = std::make_unique<Coefficients>();
        DesignLeqWeightingFilter(weighting, fSampleRate, pMade->data());
        pDesign = std::move(pMade);
    }
    return pDesign->data();
}

} // namespace Level
} // namespace Meter
} // namespace DSP
