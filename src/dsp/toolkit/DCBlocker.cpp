/*
 * Runs one first-order high-pass per channel, with the same pole and a single double of state in
 * each. The sample rate gives the pole, the pole gives four taps, and these go to the filter
 * object at construction and on a rate change. Block processing reads taps and state from that
 * object and hands them to a SIMD kernel. State can also be advanced without output or summed with
 * another blocker's, which holds only while both have the same pole.
 */
#include "dsp/toolkit/DCBlocker.h"

#include "dsp/simd/DoubleBiquadKernels.h"
#include "dsp/toolkit/IIRFilter.h"
#include "dsp/toolkit/IIRState.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

// Order b0, b1, a0, a1; b0 + b1 = 0 puts the zero at DC.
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
    // p solves den p^2 - 2 (K c + 1 - c) p + den = 0. The equal outer terms make the two roots
    // reciprocal, so at most one lies inside the unit circle, where the recursion decays. At 48
    // kHz they are about 1.00196 and 0.99804: the first fails the range test, the second is
    // returned.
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
    // Over the floats directly, several outputs at a time.
    ForEachSection(uFrames, ppSamples, Simd::FirstOrderInPlace);
}

void DCBlocker::Advance(uint32_t uFrames, const float* const* ppSamples)
{
    ForEachSection(uFrames, ppSamples, Simd::FirstOrderStateAfter);
}

template <class Samples, class Kernel>
void DCBlocker::ForEachSection(uint32_t uFrames, Samples ppSamples, Kernel kernel)
{
    // Each channel's section with the filter's own taps and state.
    for (uint32_t c = 0; c < m_pFilter->GetChannelCount(); ++c) {
        IPP::IIRState_Double* pState = m_pFilter->GetChannelState(c);
        // A null state ends the whole loop, so later channels are left alone too.
        if (!pState)
            return;
        const double* t = pState->m_Taps.data();
        kernel(uFrames, ppSamples[c], t[0], t[1], t[3], pState->m_DelayLine.data());
    }
}

void DCBlocker::AdvanceBySums(uint32_t uFrames, const double* pSums)
{
    for (uint32_t c = 0; c < m_pFilter->GetChannelCount(); ++c) {
        IPP::IIRState_Double* pState = m_pFilter->GetChannelState(c);
        if (!pState)
            return;
        const double* t = pState->m_Taps.data();
        // As the recursion leaves it: s' = a^n s + (b1 - a1 b0) sum.
        double& dState = pState->m_DelayLine[0];
        // With p = 0.5 the factor on the sum is -0.75 + 0.5 * 0.75 = -0.375; inputs 1, 1 from a
        // zero state give the sum 1.5 and the state -0.5625, as two single steps would.
        dState = std::pow(-t[3], double(uFrames)) * dState + (t[1] - t[3] * t[0]) * pSums[c];
    }
}

double DCBlocker::GetPole() const
{
    const IPP::IIRState_Double* pState = m_pFilter->GetChannelCount() > 0 ? m_pFilter->GetChannelState(0) : nullptr;
    // The tap holds a1 = -p, hence the sign; channel 0 stands for all.
    return pState ? -pState->m_Taps[3] : 0.0;
}

void DCBlocker::AddState(const DCBlocker& from, bool bReplace)
{
    const uint32_t uChannels = std::min(m_pFilter->GetChannelCount(), from.m_pFilter->GetChannelCount());
    for (uint32_t c = 0; c < uChannels; ++c) {
        IPP::IIRState_Double* pState = m_pFilter->GetChannelState(c);
        const IPP::IIRState_Double* pFrom = from.m_pFilter->GetChannelState(c);
        if (!pState || !pFrom)
            return;
        // Adding works because the section is linear and this one value is its whole state.
        pState->m_DelayLine[0] = bReplace ? pFrom->m_DelayLine[0] : pState->m_DelayLine[0] + pFrom->m_DelayLine[0];
    }
}

} // namespace DSP
