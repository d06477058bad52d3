/*
 * Implements a resonant four-stage low-pass ladder that works in place on a block of samples.
 * UpdateCoefficients reads the smoothers and stores the result of Design, Process runs the ladder
 * with those values fixed for the whole block, and then advances the smoothers.
 * GetTransferFunction calls Design with its own arguments, so it describes the linear part of the
 * same ladder without touching the running state.
 */
#include "dsp/filters/MoogFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

struct Ladder
{
    double c, k, p, feedback;
};

Ladder Design(double r, double f, double res)
{
    Ladder l;
    l.c = std::clamp(2.0 * f / r, 0.0, 1.0);
    l.k = 3.6 * l.c - 1.6 * l.c * l.c - 1.0;
    // Each stage has a DC gain of 2p / (1 + k), and this choice of p makes it 1. With f at a
    // quarter of the rate, c = 0.5, k = 0.4 and p = 0.7.
    l.p = (l.k + 1.0) / 2.0;
    // The factor falls from about 4 at p = 0 to 1 at p = 1, so low cutoffs get more feedback for
    // the same resonance.
    const double scale = std::exp((1.0 - l.p) * 1.386249);
    l.feedback = 0.95 * res * scale;
    return l;
}

} // namespace

void MoogFilter::UpdateCoefficients()
{
    if (m_uType != 9 || !m_pFrequencySmoother || !m_pResonanceSmoother)
        return;
    const float res = m_pResonanceSmoother->m_current;
    const double c = std::clamp(2.0 * double(m_pFrequencySmoother->m_current) / m_fSampleRate, 0.0, 1.0);
    // Design depends on the rate and frequency only through c, so c and the resonance are a
    // complete key, and a change of sample rate is noticed too. The comparison is made in float,
    // so smaller changes of c are ignored.
    if (res == m_fCachedResonance && float(c) == m_fCachedC)
        return;
    m_fCachedResonance = res;
    m_fCachedC = float(c);
    const Ladder l = Design(m_fSampleRate, m_pFrequencySmoother->m_current, res);
    m_c = l.c;
    m_k = l.k;
    m_p = l.p;
    m_dFeedback = l.feedback;
}

void MoogFilter::Process(uint32_t uFrames, float* pSamples)
{
    const double p = m_p, k = m_k, fb = m_dFeedback;
    double x1 = m_x1, o1 = m_o1, o2 = m_o2, o3 = m_o3;
    double y1 = m_y1, y2 = m_y2, y3 = m_y3, y4 = m_y4;
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        // y4 still holds the previous sample's output here, which puts a delay of one sample into
        // the feedback path.
        const double u = std::clamp(double(pSamples[i]), -1.0, 1.0) - fb * y4;
        y1 = p * x1 + p * u - k * y1;
        y2 = p * o1 + p * y1 - k * y2;
        y3 = p * o2 + p * y2 - k * y3;
        y4 = p * o3 + p * y3 - k * y4;
        y4 = std::clamp(y4, -kLadderClipLimit, kLadderClipLimit);
        // The clipped value is kept as the state of the last stage, so both its recursion and the
        // feedback see it. For example, 1 becomes 0.8333.
        y4 = y4 - y4 * y4 * y4 / 6.0;
        // The inputs are stored only after all four stages have run, because each stage needs its
        // input from the previous sample as well as the current one.
        x1 = u;
        o1 = y1;
        o2 = y2;
        o3 = y3;
        pSamples[i] = float(y4);
    }
    m_x1 = x1;
    m_o1 = o1;
    m_o2 = o2;
    m_o3 = o3;
    m_y1 = y1;
    m_y2 = y2;
    m_y3 = y3;
    m_y4 = y4;
    AdvanceSmoothers(uFrames);
}

void MoogFilter::Reset()
{
    // Only the signal history is cleared here. The coefficients and their cache keys stay, so they
    // still agree with each other.
    FilterState::Reset();
    m_x1 = m_o1 = m_o2 = m_o3 = 0.0;
    m_y1 = m_y2 = m_y3 = m_y4 = 0.0;
}

void MoogFilter::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float, float, float) const
{
    // Gain, Q and resonance are unused, so the section depends on rate and frequency alone. pOut
    // must hold six values.
    BiquadCoefficients c;
    c.SetLowPass(fSampleRate, fFrequency, 0.4);
    std::copy(c.GetData(), c.GetData() + 6, pOut);
}

TransferFunction MoogFilter::GetTransferFunction(float fSampleRate, float fFrequency, float, float,
                                                 float fResonance) const
{
    const Ladder d = Design(fSampleRate, fFrequency, fResonance);
    const double k = d.k, l = d.p * d.p * d.p * d.p, fb = d.feedback;
    TransferFunction result;
    // Six numerator values, then six denominator values, in rising powers of the delay. The
    // numerator is l (1 + z^-1)^4 and the denominator (1 + k z^-1)^4 + fb z^-1 times that
    // numerator. The delayed feedback raises the degree to five, hence the padding zero in the
    // numerator. The input clamp and the clipper are not modelled.
    result.m_Coefficients = {l, 4 * l, 6 * l, 4 * l, l, 0.0,
                             1.0, 4 * k + l * fb, 6 * k * k + 4 * l * fb, 4 * k * k * k + 6 * l * fb,
                             k * k * k * k + 4 * l * fb, l * fb};
    result.m_bSections = false;
    return result;
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
