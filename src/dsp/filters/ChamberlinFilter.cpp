/*
 * Runs a two-integrator recursion whose low, high or band output is picked by the type number. The
 * smoothed frequency and resonance are turned into a tuning and a damping value, which hold for a
 * whole block. For display or analysis the same design is also given as an exact transfer
 * function, beside a plainer biquad of the same kind.
 */
#include "dsp/filters/ChamberlinFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

constexpr double kPi = 3.14159265358979323846;

void Design(double r, double f, double res, double& F, double& q)
{
    const double a = f / r;
    // Ratios outside 0 to 0.5 are pinned; 1000 Hz at 48000 Hz gives F of about 0.131.
    const double angle = a < 0.0 ? 0.0 : a > 0.5 ? kPi / 2.0 : a * kPi;
    F = std::clamp(2.0 * std::sin(angle), 0.0, ChamberlinFilter::kMaxF);
    // Resonance 0 gives 0.49 and 1 gives 0.08, so the inverse taken later stays finite over that
    // range.
    q = 0.49 - 0.41 * res;
}

} // namespace

void ChamberlinFilter::UpdateCoefficients()
{
    if (m_uType < 14 || m_uType > 16 || !m_pFrequencySmoother || !m_pResonanceSmoother)
        return;
    Design(m_fSampleRate, m_pFrequencySmoother->m_current, m_pResonanceSmoother->m_current, m_F, m_q);
    m_InvQ = 1.0 / m_q;
}

void ChamberlinFilter::Process(uint32_t uFrames, float* pSamples)
{
    const double F = m_F, q = m_q, s = m_InvQ;
    double low = m_low, band = m_band;
    const uint32_t uType = m_uType;
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        // The order matters: low and high use the previous band value, and GetTransferFunction's
        // a1 and a2 follow from exactly this order.
        low = F * band + low;
        const double h = double(pSamples[i]) * q - low - q * band;
        band = F * h + band;
        const double y = uType == 14 ? low : uType == 15 ? h : band;
        pSamples[i] = float(FlushOutput(y * s));
    }
    m_low = low;
    m_band = band;
    AdvanceSmoothers(uFrames);
}

void ChamberlinFilter::Reset()
{
    FilterState::Reset();
    m_low = m_band = 0.0;
}

void ChamberlinFilter::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float, float, float) const
{
    BiquadCoefficients c;
    if (m_uType == 15)
        c.SetHighPass(fSampleRate, fFrequency, 0.63);
    else if (m_uType == 16)
        c.SetBandPass(fSampleRate, fFrequency, 0.63);
    else
        c.SetLowPass(fSampleRate, fFrequency, 0.63);
    std::copy(c.GetData(), c.GetData() + 6, pOut);
}

TransferFunction ChamberlinFilter::GetTransferFunction(float fSampleRate, float fFrequency, float, float,
                                                       float fResonance) const
{
    double g, q;
    Design(fSampleRate, fFrequency, fResonance, g, q);
    // The input and output scalings cancel, so damping appears in the denominator and not in the
    // numerators.
    const double a1 = g * g + q * g - 2.0, a2 = 1.0 - q * g;
    TransferFunction result;
    if (m_uType == 15)
        result.m_Coefficients = {1.0, -2.0, 1.0, 1.0, a1, a2};
    else if (m_uType == 16)
        result.m_Coefficients = {g, -g, 0.0, 1.0, a1, a2};
    else
        result.m_Coefficients = {0.0, g * g, 0.0, 1.0, a1, a2};
    result.m_bSections = true;
    return result;
}

checked_value<float> ChamberlinFilter::GetMaxFrequency(float fSampleRate) const
{
    // At 48000 Hz this is about 13550 Hz; above it Design's clamp stops the tuning from rising.
    return float(double(fSampleRate) * 0.2823);
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
