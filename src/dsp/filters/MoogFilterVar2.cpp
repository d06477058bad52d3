/*
 * Runs a purely linear four-stage low-pass with resonant feedback. UpdateCoefficients derives the
 * stage coefficient, its fourth power and the feedback from the smoothers, Process applies them
 * unchanged to a whole block in place, and GetTransferFunction expands the same recursion into
 * polynomials. Since nothing in the loop clips, the expansion matches Process exactly apart from
 * FlushOutput and rounding.
 */
#include "dsp/filters/MoogFilterVar2.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <algorithm>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

void Design(double r, double f, double res, double& F, double& feedback)
{
    const double v = f * MoogFilterVar2::kFrequencyScale / r;
    // The two upper branches meet: v = 0.5 gives 1.16 * 0.5 = 0.58. At a rate of 48000, 1000 Hz
    // gives v = 0.1075 and F = 0.1247.
    F = v < 0.0 ? 0.0 : v > 0.5 ? 0.58 : 1.16 * v;
    feedback = 4.0 * res * (1.0 - 0.15 * F * F);
}

} // namespace

void MoogFilterVar2::UpdateCoefficients()
{
    if (m_uType != 13 || !m_pFrequencySmoother || !m_pResonanceSmoother)
        return;
    Design(m_fSampleRate, m_pFrequencySmoother->m_current, m_pResonanceSmoother->m_current, m_F, m_dFeedback);
    // Process reads these derived values instead of m_F, so they must be refreshed whenever m_F
    // changes.
    m_F4 = m_F * m_F * m_F * m_F;
    m_OneMinusF = 1.0 - m_F;
}

void MoogFilterVar2::Process(uint32_t uFrames, float* pSamples)
{
    // Each stage has a DC gain of 1.3 / F, and four of them 2.8561 / F^4. The factor 0.35013 F^4
    // brings the product back to about 1 before feedback.
    const double g = m_F4 * 0.35013, a = m_OneMinusF, fb = m_dFeedback;
    double i1 = m_i1, i2 = m_i2, i3 = m_i3, i4 = m_i4;
    double o1 = m_o1, o2 = m_o2, o3 = m_o3, o4 = m_o4;
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        // o4 is the previous sample's output, so the feedback is delayed by one sample. Because
        // the input gain g also multiplies the feedback, it appears as G * m in the transfer
        // function.
        const double w = g * (double(pSamples[i]) - fb * o4);
        o1 = a * o1 + 0.3 * i1 + w;
        // Each i takes its stage's input only after the 0.3 term has used the old one.
        i1 = w;
        o2 = a * o2 + 0.3 * i2 + o1;
        i2 = o1;
        o3 = a * o3 + 0.3 * i3 + o2;
        i3 = o2;
        o4 = a * o4 + 0.3 * i4 + o3;
        i4 = o3;
        pSamples[i] = float(FlushOutput(o4));
    }
    m_i1 = i1;
    m_i2 = i2;
    m_i3 = i3;
    m_i4 = i4;
    m_o1 = o1;
    m_o2 = o2;
    m_o3 = o3;
    m_o4 = o4;
    AdvanceSmoothers(uFrames);
}

void MoogFilterVar2::Reset()
{
    FilterState::Reset();
    m_i1 = m_i2 = m_i3 = m_i4 = 0.0;
    m_o1 = m_o2 = m_o3 = m_o4 = 0.0;
}

void MoogFilterVar2::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float, float, float) const
{
    BiquadCoefficients c;
    c.SetLowPass(fSampleRate, double(fFrequency) * kFrequencyScale, 1.0);
    std::copy(c.GetData(), c.GetData() + 6, pOut);
}

TransferFunction MoogFilterVar2::GetTransferFunction(float fSampleRate, float fFrequency, float, float,
                                                     float fResonance) const
{
    double F, m;
    Design(fSampleRate, fFrequency, fResonance, F, m);
    const double G = 0.35013 * F * F * F * F, a = 1.0 - F;
    TransferFunction result;
    // The numerator is G (1 + 0.3 z^-1)^4, and the denominator is (1 - a z^-1)^4 + m z^-1 times
    // that numerator. The zero pads the numerator to the denominator's length.
    result.m_Coefficients = {G, 1.2 * G, 0.54 * G, 0.108 * G, 0.0081 * G, 0.0,
                             1.0, -4 * a + G * m, 6 * a * a + 1.2 * G * m, -4 * a * a * a + 0.54 * G * m,
                             a * a * a * a + 0.108 * G * m, 0.0081 * G * m};
    result.m_bSections = false;
    return result;
}

checked_value<float> MoogFilterVar2::GetMaxFrequency(float fSampleRate) const
{
    // Inverts the limit v = 0.5 in Design, above which F stays at 0.58. At a rate of 48000 this is
    // about 4651 Hz.
    return float(double(fSampleRate) * 0.5 / kFrequencyScale);
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
