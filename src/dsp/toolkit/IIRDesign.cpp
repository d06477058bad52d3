/*
 * Designs second-order low-pass and high-pass sections by fitting the magnitude of an analog
 * prototype. Both designs sample the prototype at the frequencies a section will show after
 * mapping; Fit then finds coefficients at a helper rate derived from the cut-off, MapRate carries
 * them to the sample rate and StabiliseSection moves poles and zeros inside. When Fit returns
 * false the section is a constant gain and skips those two steps. Target, spectrum and equations
 * are members overwritten by each design, so one object serves one design at a time.
 */
#include "dsp/toolkit/IIRDesign.h"

#include "base/primitives/Statistics.h"
#include "base/primitives/VecMath.h"

#include <Eigen/Cholesky>

#include <cmath>
#include <complex>

namespace DSP {

namespace {

constexpr int kSize = 256;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPiFloat = 6.2831854820251465; // 2 pi in single precision
constexpr double kMaxPoleRadius = 0.999999;

void SetSection(double* c, double b0, double b1, double b2, double a1, double a2)
{
    c[0] = b0;
    c[1] = b1;
    c[2] = b2;
    c[3] = 1.0;
    c[4] = a1;
    c[5] = a2;
}

// Analog frequency (rad/s) that bin i of a section designed at fRate and
// mapped to the real rate shows.
double WarpedFrequency(int i, float fRate, double dSampleRate)
{
    const double c = fRate;
    // The rate cancels out, leaving pi * i / 256. At a rate of 24000 mapped to 48000, bin 64 has a
    // tangent of 1 and shows 96000 * atan(0.5) rad/s, about 7084 Hz instead of 6000.
    const double dArg = (i * c * (1.0 / kSize)) * kPi / c;
    return 2.0 * dSampleRate * std::atan(std::tan(dArg) * c / dSampleRate);
}

template <typename Vector>
bool AllFinite(const Vector& x)
{
    for (int i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}

// Denominator z^2 + a1 z + a2: poles reflected inside the unit circle and
// pulled in to kMaxPoleRadius; returns the gain that keeps the magnitude.
double StabilisePoles(double* c)
{
    double& a1 = c[4];
    double& a2 = c[5];
    const double d = a1 * a1 - 4.0 * a2;
    double g = 1.0;
    if (d < 0.0)
    {
        // Only the upper pole of the conjugate pair is tracked; a1 and a2 are rebuilt from its
        // real part and radius.
        std::complex<double> p(-a1 / 2.0, std::sqrt(-d) / 2.0);
        double r = std::abs(p);
        if (r > 1.0)
        {
            // Dividing by r squared keeps the angle and inverts the radius. A radius of 1.25
            // becomes 0.8, and the pair's gain is 0.64.
            p /= r * r;
            r = 1.0 / r;
            g = r * r;
        }
        if (r > kMaxPoleRadius)
        {
            const double k = kMaxPoleRadius / r;
            p *= k;
            r = kMaxPoleRadius;
            g *= k;
        }
        a1 = -2.0 * p.real();
        a2 = r * r;
    }
    else
    {
        double p[2] = {(std::sqrt(d) - a1) / 2.0, (-a1 - std::sqrt(d)) / 2.0};
        for (double& q : p)
        {
            if (std::abs(q) > 1.0)
            {
                // A real pole at 2 becomes 0.5 with a gain of 0.5. The factor keeps the pole's
                // sign, so a negative pole also flips the polarity.
                q = 1.0 / q;
                g *= q;
            }
            if (q > kMaxPoleRadius)
            {
                g *= kMaxPoleRadius / q;
                q = kMaxPoleRadius;
            }
            else if (q < -kMaxPoleRadius)
            {
                g *= -kMaxPoleRadius / q;
                q = -kMaxPoleRadius;
            }
        }
        a1 = -(p[0] + p[1]);
        a2 = p[0] * p[1];
    }
    return g;
}

// Numerator b0 z^2 + b1 z + b2: zeros outside the unit circle reflected
// inside (those on or inside stay); returns the divisor that keeps the
// magnitude.
double ReflectZeros(double* c)
{
    double& b0 = c[0];
    double& b1 = c[1];
    double& b2 = c[2];
    double e = 1.0;
    if (b0 == 0.0)
    {
        // b1 z + b2: one zero, at -b2 / b1.
        if (b1 == 0.0)
            return e;
        const double z = -b2 / b1;
        if (std::abs(z) > 1.0)
        {
            e = 1.0 / z;
            b2 = -b1 * e;
        }
        return e;
    }
    const double d = b1 * b1 - 4.0 * b0 * b2;
    if (d < 0.0)
    {
        double re = -b1 / (2.0 * b0);
        const double im = std::sqrt(-d) / (2.0 * b0);
        double r = std::hypot(re, im);
        if (r > 1.0)
        {
            re /= r * r;
            r = 1.0 / r;
            e = r * r;
        }
        b1 = -2.0 * b0 * re;
        b2 = b0 * r * r;
    }
    else
    {
        double z[2] = {(std::sqrt(d) - b1) / (2.0 * b0), (-b1 - std::sqrt(d)) / (2.0 * b0)};
        for (double& q : z)
            if (std::abs(q) > 1.0)
            {
                // For b = 1, -2, 0 the zero at 2 moves to 0.5 and e is 0.5. Once the caller
                // divides by e the numerator is 2, -1, 0, whose magnitude at 0 Hz is still 1.
                q = 1.0 / q;
                e *= q;
            }
        b1 = -(z[0] + z[1]) * b0;
        b2 = b0 * z[0] * z[1];
    }
    return e;
}

// A degenerate rate or cut-off must never hand Inf or NaN to a filter.
void IdentityUnlessFinite(double* c)
{
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(c[i]))
        {
            SetSection(c, 1.0, 0.0, 0.0, 0.0, 0.0);
            return;
        }
}

} // namespace

void IIRDesign::StabiliseSection(double* c)
{
    // The poles' gain goes into the numerator first; scaling all three coefficients alike doesn't
    // move the zeros that ReflectZeros works on.
    const double g = StabilisePoles(c);
    for (int i = 0; i < 3; ++i)
        c[i] *= g;
    const double e = ReflectZeros(c);
    for (int i = 0; i < 3; ++i)
        c[i] /= e;
}

IIRDesign::IIRDesign(float fSampleRate)
    : m_fSampleRate(fSampleRate), m_dSampleRate(fSampleRate), m_Target(kBins), m_LogMagnitude(kBins),
      m_Spectrum(kSize + 2), m_Phase(kBins)
{
    m_FFT.SetSize(kSize);
}

bool IIRDesign::Fit(double* pCoefficients, float fRate)
{
    const float fMean = IPP::Mean_Float(kBins, m_Target.data());
    const float fStdDev = IPP::StdDev_Float(kBins, m_Target.data());
    // A cut-off of 0 ends up here: the helper rate is 0 and WarpedFrequency yields NaN.
    if (!std::isfinite(fMean))
    {
        SetSection(pCoefficients, 1.0, 0.0, 0.0, 0.0, 0.0);
        return false;
    }
    // A flat target has no shape to fit, and its regressors would be nearly dependent, so a plain
    // gain is returned.
    if (fStdDev / std::abs(fMean) < 1e-9f)
    {
        SetSection(pCoefficients, fMean, 0.0, 0.0, 0.0, 0.0);
        return false;
    }

    // Minimum phase from the real cepstrum of the log magnitude.
    VecMath::Log(kBins, m_Target.data(), m_LogMagnitude.data());
    // A high-pass target is 0 at bin 0, where the logarithm is minus infinity; one such value
    // would spoil the whole cepstrum.
    VecMath::ClampMin(kBins, m_LogMagnitude.data(), -50.0f);
    for (int i = 0; i < kBins; ++i)
    {
        m_Spectrum[2 * i] = m_LogMagnitude[i];
        m_Spectrum[2 * i + 1] = 0.0f;
    }
    float* pCepstrum = m_Spectrum.data();
    m_FFT.Inverse(pCepstrum, pCepstrum);
    // Folds the even cepstrum onto its causal half: elements 0 and 128 count once, 1 to 127
    // double, the rest vanish. The imaginary part of the forward transform is then the minimum
    // phase. Both transforms run in place, so the spectrum buffer holds the cepstrum in between.
    for (int k = 1; k < kSize / 2; ++k)
        pCepstrum[k] *= 2.0f;
    for (int k = kSize / 2 + 1; k < kSize; ++k)
        pCepstrum[k] = 0.0f;
    m_FFT.Forward(pCepstrum, pCepstrum);
    for (int i = 0; i < kBins; ++i)
        m_Phase[i] = m_Spectrum[2 * i + 1];

    // Real part of B = H A, one equation per bin in a1, a2, b0, b1, b2.
    const float fTwoPi = float(kTwoPiFloat);
    for (int i = 0; i < kBins; ++i)
    {
        const float w = (float(i) * fRate / float(kSize)) * fTwoPi / fRate;
        const float M = m_Target[i], phi = m_Phase[i];
        // With H = M e^(j phi), the terms in a1 and a2 move to the left with a minus sign and M
        // cos(phi) stays on the right. The problem is linear in the five unknowns, so one solve is
        // enough.
        m_Regressors(i, 0) = -M * std::cos(phi - w);
        m_Regressors(i, 1) = -M * std::cos(phi - 2.0f * w);
        m_Regressors(i, 2) = 1.0;
        m_Regressors(i, 3) = std::cos(w);
        m_Regressors(i, 4) = std::cos(2.0f * w);
        m_Observations(i) = M * std::cos(phi);
    }
    const Eigen::Matrix<double, 5, 5> normal = m_Regressors.transpose() * m_Regressors;
    const Eigen::Matrix<double, 5, 1> rhs = m_Regressors.transpose() * m_Observations;
    const Eigen::Matrix<double, 5, 1> x = normal.ldlt().solve(rhs);
    if (AllFinite(x))
    {
        SetSection(pCoefficients, x[2], x[3], x[4], x[0], x[1]);
        return true;
    }

    // First order: a1, b0, b1 (columns 0, 2, 3).
    const int cols[3] = {0, 2, 3};
    Eigen::Matrix<double, 3, 3> normal1;
    Eigen::Matrix<double, 3, 1> rhs1;
    for (int r = 0; r < 3; ++r)
    {
        rhs1[r] = rhs[cols[r]];
        for (int c = 0; c < 3; ++c)
            normal1(r, c) = normal(cols[r], cols[c]);
    }
    const Eigen::Matrix<double, 3, 1> x1 = normal1.ldlt().solve(rhs1);
    if (AllFinite(x1))
    {
        SetSection(pCoefficients, x1[1], x1[2], 0.0, x1[0], 0.0);
        return true;
    }
    SetSection(pCoefficients, fMean, 0.0, 0.0, 0.0, 0.0);
    return false;
}

void IIRDesign::MapRate(double* c, float fRate) const
{
    // To the analog domain with s = 2c (z - 1) / (z + 1) ...
    const double dRate = fRate;
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[4], a2 = c[5];
    const double N2 = b0 - b1 + b2, N1 = 4.0 * dRate * (b0 - b2), N0 = 4.0 * dRate * dRate * (b0 + b1 + b2);
    const double D2 = 1.0 - a1 + a2, D1 = 4.0 * dRate * (1.0 - a2), D0 = 4.0 * dRate * dRate * (1.0 + a1 + a2);
    // ... and back with the bilinear transform at the real rate.
    const double o = 2.0 * double(m_fSampleRate), t = o * o;
    // G makes the leading denominator coefficient 1 again. The gain at 0 Hz stays N0 / D0 through
    // both steps, and a helper rate equal to the sample rate would give back the same section.
    const double G = 1.0 / (D0 + D2 * t + D1 * o);
    SetSection(c, (N0 + N2 * t + N1 * o) * G, (2.0 * N0 - 2.0 * N2 * t) * G, (N0 + N2 * t - N1 * o) * G,
               (2.0 * D0 - 2.0 * D2 * t) * G, (D0 + D2 * t - D1 * o) * G);
}

void IIRDesign::DesignLowPass(double* c, double dCutoff, double dQ)
{
    // The helper rate sets where the bins fall: a 1000 Hz cut-off at a sample rate of 48000 lands
    // between bins 30 and 31, leaving most bins for the roll-off.
    const float fRate = float(8.0 * dCutoff);
    const double w0 = kTwoPiFloat * dCutoff;
    for (int i = 0; i < kBins; ++i)
    {
        const double W = WarpedFrequency(i, fRate, m_dSampleRate);
        const double re = 1.0 - W * W / (w0 * w0), im = W / (w0 * dQ);
        m_Target[i] = float(1.0 / std::sqrt(re * re + im * im));
    }
    if (Fit(c, fRate))
    {
        MapRate(c, fRate);
        StabiliseSection(c);
    }
    // Exactly 1 at 0 Hz.
    const double dNum = c[0] + c[1] + c[2];
    // This also evens out a constant gain from Fit and turns a polarity flipped by
    // StabiliseSection positive again.
    const double dScale = (1.0 + c[4] + c[5]) / dNum;
    if (dNum != 0.0 && std::isfinite(dScale))
        for (int i = 0; i < 3; ++i)
            c[i] *= dScale;
    IdentityUnlessFinite(c);
}

void IIRDesign::DesignHighPass(double* c, double dCutoff, double dQ)
{
    // The low helper rate pushes the cut-off towards the upper bins: 3000 Hz at 48000 falls
    // between bins 119 and 120, so the rising slope gets most of them.
    const float fRate = float(dCutoff / 3.0);
    const double w0 = kTwoPiFloat * dCutoff;
    for (int i = 0; i < kBins; ++i)
    {
        const double W = WarpedFrequency(i, fRate, m_dSampleRate);
        const std::complex<double> h = -W * W / std::complex<double>(w0 * w0 - W * W, W * w0 / dQ);
        m_Target[i] = float(std::abs(h));
    }
    if (Fit(c, fRate))
    {
        MapRate(c, fRate);
        StabiliseSection(c);
    }
    // Comes last, so that it also catches values that overflowed in the mapping or the
    // reflections.
    IdentityUnlessFinite(c);
}

} // namespace DSP
