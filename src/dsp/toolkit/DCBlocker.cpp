#include "dsp/toolkit/DCBlocker.h"

#include "dsp/toolkit/IIRFilter.h"

#include <cmath>

namespace DSP {

namespace {

void MakeCoefficients(double dSampleRate, double* pCoefficients)
{
    const double p = DCBlocker::ComputePole(dSampleRate);
    pCoefficients[0] = 0.5 * (1.0 + p);
    pCoefficients[1] = -0.5 * (1.0 + p);
    pCoefficients[2] = 1.0;
    pCoefficients[3] = -p;
}

} // namespace

double DCBlocker::ComputePole(double dSampleRate)
{
    constexpr double kFallback = 0.995;
    // Not above 30 Hz (or NaN) there is no 15 Hz corner to place.
    if (!(dSampleRate > 30.0))
        return kFallback;
    const double w = 94.24777960769379 / dSampleRate; // 2 pi 15 / fs
    const double K = 1.0023744672545445;
    const double c = std::cos(w);
    const double s = std::sin(w) * std::sin(w) * 0.9999943619052571; // 1 - (K - 1)^2
    const double den = K + c - 1.0;
    if (s < 0.0 || den == 0.0)
        return kFallback;
    double p = (K * c + (1.0 - c) + std::sqrt(s)) / den;
    if (p > 0.0 && p < 1.0)
        return p;
    p = (K * c + (1.0 - c) - std::sqrt(s)) / den;
    if (p > 0.0 && p < 1.0)
        return p;
    return kFallback;
}

DCBlocker::DCBlocker(uint32_t uChannels, float fSampleRate) : m_fSampleRate(fSampleRate)
{
    double coefficients[4];
    MakeCoefficients(fSampleRate, coefficients);
    m_pFilter = std::make_unique<IIRFilter>(1, coefficients, 1, uChannels);
}

DCBlocker::~DCBlocker() = default;

void DCBlocker::SetSampleRate(float fSampleRate)
{
    if (fSampleRate == m_fSampleRate)
        return;
    m_fSampleRate = fSampleRate;
    double coefficients[4];
    MakeCoefficients(fSampleRate, coefficients);
    m_pFilter->SetCoefficients(coefficients, false);
}

void DCBlocker::Reset()
{
    m_pFilter->Reset();
}

void DCBlocker::Process(uint32_t uFrames, float* const* ppSamples)
{
    m_pFilter->ProcessInPlace(uFrames, ppSamples);
}

} // namespace DSP
