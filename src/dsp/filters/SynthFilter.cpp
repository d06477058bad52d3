/*
 * Filters through chains of one kind of two-state section, all stepped with the same g and d.
 * Coefficients derives the pair for both the audio path and GetTransferFunction, so the reported
 * response follows the sound. Process holds the pair fixed for a whole call and advances the
 * smoothers afterwards; UpdateCoefficients brings their new values into g and d.
 */
#include "dsp/filters/SynthFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <algorithm>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

void Coefficients(double r, double f, double res, double& g, double& d)
{
    // At 48000, 1000 Hz gives g = 0.132. At g = 0 a section holds its last output.
    g = std::clamp(f * SynthFilter::kFrequencyScale / r, 0.0, 0.5);
    // Resonance 1 still leaves d = 0.01, so some damping remains.
    d = 1.0 - 0.99 * res;
}

// The transfer function of one section: [g^2, 0, 0, 1, g^2 + d g - 2, 1 - d g].
void SectionCoefficients(double* c, double g, double d)
{
    c[0] = g * g;
    c[1] = 0.0;
    c[2] = 0.0;
    c[3] = 1.0;
    c[4] = g * g + d * g - 2.0;
    c[5] = 1.0 - d * g;
}

} // namespace

void SynthFilter::UpdateCoefficients()
{
    if (m_uType < 6 || m_uType > 8 || !m_pFrequencySmoother || !m_pResonanceSmoother)
        return;
    Coefficients(m_fSampleRate, m_pFrequencySmoother->m_current, m_pResonanceSmoother->m_current, m_g, m_d);
}

void SynthFilter::Process(uint32_t uFrames, float* pSamples)
{
    const double g = m_g, d = m_d;
    switch (m_uType)
    {
    case 6:
        for (uint32_t i = 0; i < uFrames; ++i)
            pSamples[i] = float(FlushOutput(m_Single.Step(pSamples[i], g, d)));
        break;
    case 7:
        for (uint32_t i = 0; i < uFrames; ++i)
        {
            const double x = pSamples[i];
            // B2 takes B1's output of the same sample, without a delay between them. Each section
            // steps once per sample, as a second call would advance its memory again.
            const double y = 0.5 * (m_A.Step(x, g, d) + m_B2.Step(m_B1.Step(x, g, d), g, d));
            pSamples[i] = float(FlushOutput(y));
        }
        break;
    case 8:
        for (uint32_t i = 0; i < uFrames; ++i)
            pSamples[i] = float(FlushOutput(m_C2.Step(m_C1.Step(pSamples[i], g, d), g, d)));
        break;
    default:
        break;
    }
    AdvanceSmoothers(uFrames);
}

void SynthFilter::Reset()
{
    FilterState::Reset();
    // Clears the variants that are not running too; otherwise a later switch of type would bring
    // back their old tail.
    m_Single = m_A = m_B1 = m_B2 = m_C1 = m_C2 = Section();
}

void SynthFilter::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float, float, float) const
{
    // The editor's single-section view: a plain low-pass at the section's
    // corner, width by type.
    const double q = m_uType == 8 ? 0.30 : m_uType == 7 ? 0.27 : 0.24;
    BiquadCoefficients c;
    c.SetLowPass(fSampleRate, double(fFrequency) * kFrequencyScale, q);
    std::copy(c.GetData(), c.GetData() + 6, pOut);
}

TransferFunction SynthFilter::GetTransferFunction(float fSampleRate, float fFrequency, float, float,
                                                  float fResonance) const
{
    double g, d;
    Coefficients(fSampleRate, fFrequency, fResonance, g, d);
    TransferFunction result;
    if (m_uType == 7)
    {
        // With A = [1, a1, -h] as one section's denominator, the mean of the two paths is 0.5 * g2
        // * (A + g2) / A^2. It is written out as five numerator and five denominator values, not
        // as sections. At 0 Hz A is g2, so the gain is 1.
        const double a1 = g * g + d * g - 2.0, h = d * g - 1.0, g2 = g * g;
        result.m_Coefficients = {0.5 * (g2 * g2 + g2), 0.5 * g2 * a1, -0.5 * g2 * h, 0.0, 0.0,
                                 1.0, 2.0 * a1, a1 * a1 - 2.0 * h, -2.0 * a1 * h, h * h};
        result.m_bSections = false;
        return result;
    }
    result.m_Coefficients.assign(m_uType == 8 ? 12 : 6, 0.0);
    SectionCoefficients(result.m_Coefficients.data(), g, d);
    if (m_uType == 8)
        SectionCoefficients(result.m_Coefficients.data() + 6, g, d);
    result.m_bSections = true;
    return result;
}

checked_value<float> SynthFilter::GetMaxFrequency(float fSampleRate) const
{
    // Coefficients solved for g = 0.5: 48000 gives about 3791 Hz. Above that the clamp holds g and
    // the cutoff no longer moves.
    return float(double(fSampleRate) * 0.5 / kFrequencyScale);
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
