/*
 * Runs each sample through a series of resonators, where a band's output is the sum of its
 * band-pass and low-pass signals. SetBand turns a centre and a bandwidth into four coefficients,
 * which Process combines with two state values per band. ComputeBandSection goes through the same
 * Design, so its section describes the band that Process runs. Coefficients start at zero, so a
 * band that was never tuned outputs 0 and silences the whole chain.
 */
#include "dsp/filters/FormantFilterBank.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

constexpr double kPi = 3.14159265358979323846;

// g = tan(pi f / r) and the damping k of a bandwidth in Hz (the bandwidth's
// octaves through the standard bandwidth-to-Q relation, prewarped).
void Design(double dSampleRate, double f, double B, double& g, double& k)
{
    f = std::min(f, FormantFilterBank::MaxBandFrequency(dSampleRate));
    g = std::tan(kPi * f / dSampleRate);
    const double w0 = 2.0 * kPi * f / dSampleRate;
    const double warp = w0 == 0.0 ? 1.0 : w0 / std::sin(w0);
    // fLow solves fLow (fLow + B) = f^2, which makes f the geometric centre of the band. With f =
    // 1000 and B = 1500, fLow is 500 and ratio is 4, so without the warp k would be 2 - 0.5 = 1.5,
    // or B / f.
    const double fLow = (std::sqrt(4.0 * f * f + B * B) - B) / 2.0;
    const double ratio = (B + fLow) / fLow;
    const double L = std::fabs(ratio) < 1e-36 ? -5e34 : 0.5 * std::log(ratio);
    k = 2.0 * std::sinh(L * warp);
}

} // namespace

FormantFilterBank::FormantFilterBank(double dSampleRate, uint32_t uBands)
    : m_dSampleRate(dSampleRate), m_uBands(uBands), m_Coefficients(4 * size_t(uBands), 0.0), m_State(2 * size_t(uBands), 0.0)
{
}

void FormantFilterBank::SetBand(uint32_t uIndex, double dFrequency, double dBandwidth)
{
    if (uIndex >= m_uBands)
        return;
    double g, k;
    Design(m_dSampleRate, dFrequency, dBandwidth, g, k);
    double* c = m_Coefficients.data() + 4 * size_t(uIndex);
    c[0] = g;
    c[1] = 2.0 * g;
    c[2] = k + g;
    c[3] = 1.0 / (g * g + k * g + 1.0);
}

double FormantFilterBank::Process(double x)
{
    const double* c = m_Coefficients.data();
    double* s = m_State.data();
    for (uint32_t b = 0; b < m_uBands; ++b, c += 4, s += 2)
    {
        // Solves hp = x - k bp - lp in closed form, with bp and lp written in terms of the old
        // states, so the loop needs no extra delay. Each state may change only after the output
        // that reads it is computed.
        const double hp = (x - (c[2] * s[0] + s[1])) * c[3];
        const double bp = c[0] * hp + s[0];
        s[0] += c[1] * hp;
        const double lp = c[0] * bp + s[1];
        s[1] += c[1] * bp;
        x = bp + lp;
    }
    return x;
}

void FormantFilterBank::Reset()
{
    std::fill(m_State.begin(), m_State.end(), 0.0);
}

void FormantFilterBank::ComputeBandSection(double* pOut, double dSampleRate, double dFrequency, double dBandwidth)
{
    double g, k;
    Design(dSampleRate, dFrequency, dBandwidth, g, k);
    const double g2 = g * g;
    // Both coefficient triples sum to 4 g2, so the gain at DC is 1. The section is not normalised:
    // a0 is pOut[3], not 1.
    pOut[0] = g + g2;
    pOut[1] = 2.0 * g2;
    pOut[2] = g2 - g;
    pOut[3] = 1.0 + g2 + k * g;
    pOut[4] = 2.0 * g2 - 2.0;
    pOut[5] = 1.0 + g2 - k * g;
}

} // namespace DSP
