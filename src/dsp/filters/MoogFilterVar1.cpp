/*
 * Runs one resonant four-stage ladder and derives a low-pass, high-pass or band-pass output from
 * its internal signals according to the type. UpdateCoefficients must have run before Process,
 * which holds k, p and q fixed for the block and advances the smoothers at its end. The type
 * changes only the output mix and the numerator of the transfer function; the ladder recursion and
 * the denominator are common to all three.
 */
#include "dsp/filters/MoogFilterVar1.h"

#include "dsp/filters/MoogFilter.h"
#include "dsp/toolkit/BiquadCoefficients.h"

#include <algorithm>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

void Design(double r, double f, double res, double& k, double& p, double& q)
{
    // The upper limit of 0.5 is reached at the frequency GetMaxFrequency returns, about 13483 Hz
    // at a rate of 48000, and higher settings change nothing further.
    const double c = std::clamp(f * MoogFilterVar1::kFrequencyScale / r, 0.0, 0.5);
    const double e = 1.0 - c;
    p = c + 0.8 * c * e;
    // Keeps 2p = 1 + k, which gives each stage a DC gain of 1. With c = 0.25, p = 0.25 + 0.15 =
    // 0.4 and k = -0.2.
    k = 2.0 * p - 1.0;
    q = 0.95 * res * (1.0 + 0.5 * e * (1.0 - e + 5.6 * e * e));
}

} // namespace

void MoogFilterVar1::UpdateCoefficients()
{
    if (m_uType < 10 || m_uType > 12 || !m_pFrequencySmoother || !m_pResonanceSmoother)
        return;
    Design(m_fSampleRate, m_pFrequencySmoother->m_current, m_pResonanceSmoother->m_current, m_k, m_p, m_q);
}

void MoogFilterVar1::Process(uint32_t uFrames, float* pSamples)
{
    const double k = m_k, p = m_p, q = m_q;
    double b0 = m_b0, b1 = m_b1, b2 = m_b2, b3 = m_b3, b4 = m_b4;
    const uint32_t uType = m_uType;
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        // b4 is the clipped output of the previous sample. The input itself is not clamped, unlike
        // in MoogFilter.
        const double u = double(pSamples[i]) - q * b4;
        // t1 and t2 take turns saving a stage's old output before it is overwritten, since the
        // next stage needs it as its previous input. t1 can be reused for b3 because b2 has
        // already consumed the old b1.
        double t1 = b1;
        b1 = (u + b0) * p - b1 * k;
        const double t2 = b2;
        b2 = (b1 + t1) * p - b2 * k;
        t1 = b3;
        b3 = (b2 + t2) * p - b3 * k;
        b4 = (b3 + t1) * p - b4 * k;
        b4 = std::clamp(b4, -kLadderClipLimit, kLadderClipLimit);
        b4 = b4 - 0.166667 * b4 * b4 * b4;
        b0 = u;
        // Type 10 takes the last stage, type 11 subtracts it from the ladder input, and type 12
        // takes three times the difference of the last two stages. Each uses b4 after clipping.
        const double y = uType == 10 ? b4 : uType == 11 ? u - b4 : 3.0 * (b3 - b4);
        pSamples[i] = float(FlushOutput(y));
    }
    m_b0 = b0;
    m_b1 = b1;
    m_b2 = b2;
    m_b3 = b3;
    m_b4 = b4;
    AdvanceSmoothers(uFrames);
}

void MoogFilterVar1::Reset()
{
    FilterState::Reset();
    m_b0 = m_b1 = m_b2 = m_b3 = m_b4 = 0.0;
}

void MoogFilterVar1::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float, float, float) const
{
    BiquadCoefficients c;
    // Low-pass and high-pass take the frequency scaled as in Design, the band-pass takes it as
    // given. A type other than 11 or 12 gets the low-pass.
    if (m_uType == 11)
        c.SetHighPass(fSampleRate, double(fFrequency) * kFrequencyScale, 0.25);
    else if (m_uType == 12)
        c.SetBandPass(fSampleRate, fFrequency, 1.0);
    else
        c.SetLowPass(fSampleRate, double(fFrequency) * kFrequencyScale, 0.25);
    std::copy(c.GetData(), c.GetData() + 6, pOut);
}

TransferFunction MoogFilterVar1::GetTransferFunction(float fSampleRate, float fFrequency, float, float,
                                                     float fResonance) const
{
    double k, p, q;
    Design(fSampleRate, fFrequency, fResonance, k, p, q);
    const double l = p * p * p * p, m = l * q;
    const double k2 = k * k, k3 = k2 * k, k4 = k3 * k;
    TransferFunction result;
    // The numerator of u - b4 is (1 + k z^-1)^4 - p^4 (1 + z^-1)^4. As 1 + k = 2p, its
    // coefficients sum to zero and DC is blocked.
    if (m_uType == 11)
        result.m_Coefficients = {1.0 - l, 4 * k - 4 * l, 6 * k2 - 6 * l, 4 * k3 - 4 * l, k4 - l, 0.0};
    else if (m_uType == 12)
    {
        // The numerator of 3 (b3 - b4) is 3 p^3 (1 + z^-1)^3 ((1 - p) + (k - p) z^-1). A carries
        // the minus sign, which is why the factors below appear negated.
        const double A = -3.0 * p * p * p;
        result.m_Coefficients = {(p - 1) * A,         (4 * p - k - 3) * A, (6 * p - 3 * k - 3) * A,
                                 (4 * p - 3 * k - 1) * A, (p - k) * A,      0.0};
    }
    else
        result.m_Coefficients = {l, 4 * l, 6 * l, 4 * l, l, 0.0};
    // The denominator is (1 + k z^-1)^4 + m z^-1 (1 + z^-1)^4. It is appended after the six
    // numerator values, so each numerator above must keep its trailing zero.
    result.m_Coefficients.insert(result.m_Coefficients.end(),
                                 {1.0, 4 * k + m, 6 * k2 + 4 * m, 4 * k3 + 6 * m, k4 + 4 * m, m});
    result.m_bSections = false;
    return result;
}

checked_value<float> MoogFilterVar1::GetMaxFrequency(float fSampleRate) const
{
    return float(double(fSampleRate) * 0.5 / kFrequencyScale);
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
