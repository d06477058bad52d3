/*
 * Turns sample rate, frequency and Q, or gain and slope, into the coefficients of one second-order
 * filter section. Each setter derives the angle w and its sine and cosine, divides through by the
 * leading denominator term and writes six values by way of Store. A frequency above half the rate
 * or a non-finite result ends as a pass-through, except in the high-pass, which falls silent. No
 * setter reads earlier coefficients, so calls may come in any order.
 */
#include "dsp/toolkit/BiquadCoefficients.h"

#include <cmath>

namespace DSP {

namespace {

constexpr double kTwoPi = 6.28318530717959;

// The order is b0, b1, b2, a0, a1, a2 with a0 already divided out to 1. a1 and a2 carry the signs
// of the denominator 1 + a1 z^-1 + a2 z^-2, so a recursion subtracts them.
void Store(double* c, double b0, double b1, double b2, double a1, double a2)
{
    c[0] = b0;
    c[1] = b1;
    c[2] = b2;
    c[3] = 1.0;
    c[4] = a1;
    c[5] = a2;
}

void SetIdentity(double* c)
{
    Store(c, 1.0, 0.0, 0.0, 0.0, 0.0);
}

// Out-of-range arguments (Q <= 0, NaN, ...) would leave Inf or NaN in the
// set, which would poison a filter's state for good; such a design falls
// back to the same result as a frequency above fs/2.
bool AllFinite(const double* c)
{
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(c[i]))
            return false;
    return true;
}

bool AboveNyquist(double dSampleRate, double dFrequency)
{
    // Exactly half the rate is still designed. A NaN compares false and goes on to be caught by
    // AllFinite.
    return dFrequency > 0.5 * dSampleRate;
}

// Shelf slope kept where sqrt((A^2 + 1)/S - (A - 1)^2) is real.
double ClampSlope(double A, double dSlope)
{
    // The negated test also catches a NaN slope.
    if (!(dSlope > 0.0))
        dSlope = 0.001;
    const double dDiff = (A - 1.0) * (A - 1.0);
    // A = 10 and slope 2 give 101 / 2 - 81 = -30.5, so the slope drops to 101 / 81, about 1.25. At
    // A = 1 the difference is 0, but the left side is then not negative and the division is not
    // reached.
    if ((A * A + 1.0) / dSlope - dDiff < 0.0)
        dSlope = (A * A + 1.0) / dDiff;
    return dSlope;
}

double Radicand(double A, double dSlope)
{
    // Rounding at the clamped slope may leave a tiny negative value.
    return std::fmax((A * A + 1.0) / dSlope - (A - 1.0) * (A - 1.0), 0.0);
}

} // namespace

void BiquadCoefficients::SetLowPass(double fs, double f, double Q)
{
    double* c = m_dCoefficients;
    if (AboveNyquist(fs, f))
        return SetIdentity(c);
    const double w = f * kTwoPi / fs, cs = std::cos(w), sn = std::sin(w);
    const double alpha = sn / (2.0 * Q), n = 1.0 + alpha;
    // b0 + b1 + b2 equals 1 + a1 + a2, so DC passes at gain 1. For f = fs / 4 and Q = 0.5, alpha
    // is 1 and n is 2, giving b = 0.25, 0.5, 0.25.
    const double b0 = (1.0 - cs) / 2.0 / n;
    Store(c, b0, (1.0 - cs) / n, b0, -2.0 * cs / n, (1.0 - alpha) / n);
    if (!AllFinite(c))
        SetIdentity(c);
}

void BiquadCoefficients::SetHighPass(double fs, double f, double Q)
{
    double* c = m_dCoefficients;
    if (!AboveNyquist(fs, f))
    {
        const double w = f * kTwoPi / fs, cs = std::cos(w), sn = std::sin(w);
        const double alpha = sn / (2.0 * Q), n = 1.0 + alpha;
        const double b0 = (1.0 + cs) / 2.0 / n;
        Store(c, b0, -(1.0 + cs) / n, b0, -2.0 * cs / n, (1.0 - alpha) / n);
        if (AllFinite(c))
            return;
    }
    // Both failures land here: with the cutoff above the band nothing should pass, so the output
    // is zero instead of the input.
    Store(c, 0.0, 0.0, 0.0, 0.0, 0.0);
}

void BiquadCoefficients::SetBandPass(double fs, double f, double Q)
{
    double* c = m_dCoefficients;
    if (AboveNyquist(fs, f))
        return SetIdentity(c);
    const double w = f * kTwoPi / fs, cs = std::cos(w), sn = std::sin(w);
    const double alpha = sn / (2.0 * Q), n = 1.0 + alpha;
    // The gain at f is 1 whatever Q is; Q only sets the width.
    Store(c, alpha / n, 0.0, -alpha / n, -2.0 * cs / n, (1.0 - alpha) / n);
    if (!AllFinite(c))
        SetIdentity(c);
}

void BiquadCoefficients::SetLowShelf(double fs, double f, double dGainDb, double dSlope)
{
    double* c = m_dCoefficients;
    if (AboveNyquist(fs, f))
        return SetIdentity(c);
    const double w = f * kTwoPi / fs, cs = std::cos(w), sn = std::sin(w);
    const double A = std::pow(10.0, dGainDb / 20.0);
    const double q = sn * std::sqrt(Radicand(A, ClampSlope(A, dSlope)));
    const double m = (A + 1.0) + (A - 1.0) * cs + q;
    Store(c, A * ((A + 1.0) - (A - 1.0) * cs + q) / m, 2.0 * A * ((A - 1.0) - (A + 1.0) * cs) / m,
          A * ((A + 1.0) - (A - 1.0) * cs - q) / m, -2.0 * ((A - 1.0) + (A + 1.0) * cs) / m,
          ((A + 1.0) + (A - 1.0) * cs - q) / m);
    if (!AllFinite(c))
        SetIdentity(c);
}

void BiquadCoefficients::SetHighShelf(double fs, double f, double dGainDb, double dSlope)
{
    double* c = m_dCoefficients;
    if (AboveNyquist(fs, f))
        return SetIdentity(c);
    const double w = f * kTwoPi / fs, cs = std::cos(w), sn = std::sin(w);
    const double A = std::pow(10.0, dGainDb / 20.0);
    const double q = sn * std::sqrt(Radicand(A, ClampSlope(A, dSlope)));
    const double m = (A + 1.0) - (A - 1.0) * cs + q;
    // The low shelf's formulas with the sign of cs turned round, which swaps the ends of the
    // spectrum: here DC keeps gain 1.
    Store(c, A * ((A + 1.0) + (A - 1.0) * cs + q) / m, -2.0 * A * ((A - 1.0) + (A + 1.0) * cs) / m,
          A * ((A + 1.0) + (A - 1.0) * cs - q) / m, 2.0 * ((A - 1.0) - (A + 1.0) * cs) / m,
          ((A + 1.0) - (A - 1.0) * cs - q) / m);
    if (!AllFinite(c))
        SetIdentity(c);
}

void BiquadCoefficients::SetPeak(double fs, double f, double dGainDb, double Q)
{
    double* c = m_dCoefficients;
    if (AboveNyquist(fs, f) || dGainDb == 0.0)
        return SetIdentity(c);
    const double w = f * kTwoPi / fs, cs = std::cos(w), sn = std::sin(w);
    // The gain at f is A squared, hence 40 and not 20: 20 dB gives A of about 3.16 and a gain of
    // 10.
    const double A = std::pow(10.0, dGainDb / 40.0);
    const double alpha = sn / (2.0 * Q), n = 1.0 + alpha / A;
    Store(c, (1.0 + alpha * A) / n, -2.0 * cs / n, (1.0 - alpha * A) / n, -2.0 * cs / n, (1.0 - alpha / A) / n);
    if (!AllFinite(c))
        SetIdentity(c);
}

} // namespace DSP
