/*
 * Runs a state-variable filter with a cubic term on its band state, in double precision and with
 * memory kept across calls. Design turns rate, frequency and resonance into the step F and the
 * damping D. UpdateCoefficients stores them from the smoothers' current values, and Process reads
 * them once per call before it advances the smoothers. GetTransferFunction goes through the same
 * Design, so a change there moves both the sound and the reported response.
 */
#include "dsp/filters/SaturatedFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

constexpr double kPi = 3.14159265358979323846;

void Design(double r, double f, double res, double& F, double& D)
{
    const double a = f / r;
    // Halved because the loop runs twice per sample: 12000 Hz at 48000 gives a = 0.25, a2 = 0.125
    // and F = 0.765. From half the rate upwards a2 stays at 0.25 and F at 1.414.
    const double a2 = a < 0.0 ? 0.0 : a > 0.5 ? 0.25 : a / 2.0;
    F = 2.0 * std::sin(kPi * a2);
    const double t = std::pow(0.8 * res + 0.2, 0.25);
    // Resonance 0 gives D = 0.66 and resonance 1 gives 0, no linear damping at all. At F = 0 the
    // quotient 2 / F is infinite and the 2.0 beside it keeps the bound finite.
    D = std::min(2.0 * (1.0 - t), std::min(2.0, 2.0 / F - F / 2.0));
}

} // namespace

void SaturatedFilter::UpdateCoefficients()
{
    if (m_uType < 17 || m_uType > 20 || !m_pFrequencySmoother || !m_pResonanceSmoother)
        return;
    m_s = 0.05;
    Design(m_fSampleRate, m_pFrequencySmoother->m_current, m_pResonanceSmoother->m_current, m_F, m_D);
}

void SaturatedFilter::Process(uint32_t uFrames, float* pSamples)
{
    const double s = m_s, F = m_F, D = m_D;
    double low = m_low, high = m_high, band = m_band;
    const uint32_t uType = m_uType;
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        const double x = pSamples[i];
        double sum = 0.0;
        for (int pass = 0; pass < 2; ++pass)
        {
            const double before = band;
            // The order matters: low takes the old band, high the new low, and band the new high.
            // The clamp limits the cubic term to 10000, so at s = 0.05 it moves band by at most
            // 500 per pass.
            low = band * F + low;
            high = x - band * D - low;
            band = high * F + band - s * std::clamp(before * before * before, -10000.0, 10000.0);
            sum += uType == 17 ? low : uType == 18 ? high : uType == 19 ? band : low - high;
        }
        pSamples[i] = float(FlushOutput(0.5 * sum));
    }
    m_low = low;
    m_high = high;
    m_band = band;
    AdvanceSmoothers(uFrames);
}

void SaturatedFilter::Reset()
{
    FilterState::Reset();
    m_low = m_high = m_band = 0.0;
}

void SaturatedFilter::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float, float, float) const
{
    BiquadCoefficients c;
    if (m_uType == 17)
        c.SetLowPass(fSampleRate, fFrequency, 0.5);
    else if (m_uType == 18)
        c.SetHighPass(fSampleRate, fFrequency, 0.5);
    else if (m_uType == 19)
        c.SetBandPass(fSampleRate, fFrequency, 0.5);
    std::copy(c.GetData(), c.GetData() + 6, pOut);
}

TransferFunction SaturatedFilter::GetTransferFunction(float fSampleRate, float fFrequency, float, float,
                                                      float fResonance) const
{
    double g, e;
    Design(fSampleRate, fFrequency, fResonance, g, e);
    const double h = g * g, m = e * g, o = m - 1.0, u = m - 2.0;
    TransferFunction result;
    switch (m_uType)
    {
    case 18: result.m_Coefficients = {2 - m - h, 2 * (u + h), -(u + h)}; break;
    case 19: result.m_Coefficients = {(3 - m - h) * g, (h - 2) * g, g * o}; break;
    case 20: result.m_Coefficients = {u + 2 * h, 4 + 4 * h - 2 * h * h - (3 * h + 2) * m, 2 * h - 2 - m * (h - 1)}; break;
    default: result.m_Coefficients = {h, (6 - 3 * e * g - 2 * h) * h, (1 - m) * h}; break;
    }
    // The denominator starts at 2, not 1, which carries the averaging of the two passes. For type
    // 17 numerator and denominator both sum to h * (8 - 4m - 2h), so the low-pass has unity gain
    // at 0 Hz.
    result.m_Coefficients.insert(result.m_Coefficients.end(),
                                 {2.0, 2 * (4 * h - 2 - e * e * h - h * h - 2 * e * g * (h - 1)), 2 * o * o});
    result.m_bSections = true;
    return result;
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
