/*
 * Checks the biquad designs in the frequency domain: against analog prototypes, against fixed
 * coefficient sets for unusable arguments, and against known gains in dB. Designs builds the table
 * of cases, each pairing a design call with its prototype, and Response turns a set of six
 * coefficients into the complex gain at one frequency. Numerator comes first and denominator
 * second, the latter with a leading coefficient of 1.
 */
#include "dsp/toolkit/BiquadCoefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>

using DSP::BiquadCoefficients;
using Complex = std::complex<double>;

namespace {

const double kPi = 3.14159265358979323846;

// z1 is z^-1 on the unit circle. At f = 0 it is 1, so the result is the ratio of the two
// coefficient sums; at fs/2 it is -1 up to rounding.
Complex Response(const BiquadCoefficients& c, double f, double fs)
{
    const Complex z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    return (c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1);
}

// Analog prototypes with the corner normalised to 1; the digital designs are
// their bilinear transforms prewarped at the corner.
struct Design
{
    std::string sName;
    std::function<void(BiquadCoefficients&)> design;
    std::function<Complex(Complex)> prototype;
    double f0;
};

// Four corners with 13 designs each: three plain filters, and for both gains one peak and two
// shelves at two slopes. The lambdas capture by value because they run after this function has
// returned.
std::vector<Design> Designs(double fs)
{
    std::vector<Design> designs;
    for (double f0 : {20.0, 1000.0, 9000.0, 20000.0})
    {
        const double Q = 0.70710678;
        designs.push_back({"LowPass", [=](BiquadCoefficients& c) { c.SetLowPass(fs, f0, Q); },
                           [=](Complex s) { return 1.0 / (s * s + s / Q + 1.0); }, f0});
        designs.push_back({"HighPass", [=](BiquadCoefficients& c) { c.SetHighPass(fs, f0, 2.5); },
                           [=](Complex s) { return s * s / (s * s + s / 2.5 + 1.0); }, f0});
        designs.push_back({"BandPass", [=](BiquadCoefficients& c) { c.SetBandPass(fs, f0, 4.0); },
                           [=](Complex s) { return (s / 4.0) / (s * s + s / 4.0 + 1.0); }, f0});
        for (double g : {-18.0, 6.0})
        {
            // At the corner s = j the peak prototype reduces to (Ap / 1.5) * (Ap * 1.5) = Ap^2,
            // hence the 40: for 6 dB Ap is 1.413 and its square 1.995, which is 6 dB.
            const double Ap = std::pow(10.0, g / 40.0);
            designs.push_back({"Peak" + std::to_string(g), [=](BiquadCoefficients& c) { c.SetPeak(fs, f0, g, 1.5); },
                               [=](Complex s) { return (s * s + s * (Ap / 1.5) + 1.0) / (s * s + s / (Ap * 1.5) + 1.0); },
                               f0});
            for (double S : {1.0, 0.4})
            {
                // The shelves use A = 10^(gain/20) where the common form
                // would take 10^(gain/40).
                const double A = std::pow(10.0, g / 20.0);
                // With S = 1 the first term vanishes and invQ is sqrt(2) at any gain. With S = 0.4
                // and 6 dB, A is 1.995 and the radicand 2.497 * 1.5 + 2 = 5.74, so invQ is 2.40.
                const double invQ = std::sqrt((A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
                const double k = std::sqrt(A) * invQ;
                // At s = 0 this gives A * A / 1 = A^2 and towards infinity A / A = 1, so a gain
                // argument of 6 dB lifts the low end by 12 dB. The high shelf swaps the two ends.
                designs.push_back({"LowShelf" + std::to_string(g) + "/" + std::to_string(S),
                                   [=](BiquadCoefficients& c) { c.SetLowShelf(fs, f0, g, S); },
                                   [=](Complex s) { return A * (s * s + k * s + A) / (A * s * s + k * s + 1.0); }, f0});
                designs.push_back({"HighShelf" + std::to_string(g) + "/" + std::to_string(S),
                                   [=](BiquadCoefficients& c) { c.SetHighShelf(fs, f0, g, S); },
                                   [=](Complex s) { return A * (A * s * s + k * s + 1.0) / (s * s + k * s + A); }, f0});
            }
        }
    }
    return designs;
}

} // namespace

TEST(BiquadCoefficients, MatchesPrewarpedAnalogPrototypes)
{
    const double fs = 48000.0;
    for (const Design& d : Designs(fs))
    {
        SCOPED_TRACE(d.sName + " at " + std::to_string(d.f0));
        BiquadCoefficients c;
        d.design(c);
        // Response divides by the whole denominator, so a common factor on all six values would go
        // unnoticed below; this pins the scale.
        EXPECT_EQ(c[3], 1.0);
        for (double f : {0.0, 10.0, 20.0, 100.0, 440.0, 999.0, 1000.0, 5000.0, 9000.0, 15000.0, 20000.0, 23000.0,
                         23999.0, 24000.0})
        {
            SCOPED_TRACE(f);
            const Complex h = Response(c, f, fs);
            Complex ref;
            // Other frequencies map to s = j tan(pi f / fs) / tan(pi f0 / fs), which puts the
            // corner at s = j. The tangent has its pole at fs/2, so a large s takes its place;
            // 1e30 squared is still well within double range.
            if (f == fs / 2)
                ref = d.prototype(Complex(0.0, 1e30)); // s -> infinity
            else
                ref = d.prototype(Complex(0.0, std::tan(kPi * f / fs) / std::tan(kPi * d.f0 / fs)));
            // Relative for gains above 1 and absolute below, so zeros of a response can be
            // compared too.
            const double tol = 1e-9 * std::max(1.0, std::abs(ref));
            EXPECT_NEAR(std::abs(h), std::abs(ref), tol);
            // Close to a zero, such as the high-pass at DC, the phase is only rounding noise.
            // Taking the argument of the quotient avoids a false difference of 2 pi between phases
            // on either side of the wrap.
            if (std::abs(ref) > 1e-6 && std::abs(h) > 1e-6)
            {
                EXPECT_NEAR(std::abs(std::arg(h / ref)), 0.0, 1e-9);
            }
        }
    }
}

TEST(BiquadCoefficients, NyquistGuards)
{
    BiquadCoefficients c;
    c.SetLowPass(48000.0, 24000.0, 0.7);
    // The pass-through set also has unity gain at DC, so only c[0] tells a real design from the
    // fallback.
    EXPECT_NE(c[0], 1.0); // designed normally at exactly fs/2
    EXPECT_NEAR(std::abs(Response(c, 0.0, 48000.0)), 1.0, 1e-12);

    const double identity[6] = {1, 0, 0, 1, 0, 0};
    const double silence[6] = {0, 0, 0, 1, 0, 0};
    // Above fs/2 a low-pass has nothing left to cut and becomes identity, while a high-pass has
    // nothing left to pass and becomes silence. The band-pass falls back to identity as well.
    struct Case
    {
        const char* sName;
        std::function<void(BiquadCoefficients&)> design;
        const double* expected;
    } cases[] = {
        {"LowPass", [](BiquadCoefficients& b) { b.SetLowPass(48000.0, 24001.0, 0.7); }, identity},
        {"HighPass", [](BiquadCoefficients& b) { b.SetHighPass(48000.0, 30000.0, 0.7); }, silence},
        {"BandPass", [](BiquadCoefficients& b) { b.SetBandPass(48000.0, 24001.0, 0.7); }, identity},
        {"LowShelf", [](BiquadCoefficients& b) { b.SetLowShelf(48000.0, 24001.0, 6.0, 1.0); }, identity},
        {"HighShelf", [](BiquadCoefficients& b) { b.SetHighShelf(48000.0, 24001.0, 6.0, 1.0); }, identity},
        {"Peak", [](BiquadCoefficients& b) { b.SetPeak(48000.0, 24001.0, 6.0, 1.0); }, identity},
        {"Peak0dB", [](BiquadCoefficients& b) { b.SetPeak(48000.0, 1000.0, 0.0, 1.0); }, identity},
        // Out-of-range arguments give a safe set instead of NaN.
        {"LowPassQ0", [](BiquadCoefficients& b) { b.SetLowPass(48000.0, 1000.0, 0.0); }, identity},
        {"HighPassNaN", [](BiquadCoefficients& b) { b.SetHighPass(48000.0, NAN, 0.7); }, silence},
        {"PeakQ0", [](BiquadCoefficients& b) { b.SetPeak(48000.0, 1000.0, 6.0, 0.0); }, identity},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.sName);
        BiquadCoefficients b;
        b.m_dCoefficients[1] = 0.25; // stale value that must be overwritten
        k.design(b);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(b[i], k.expected[i]) << i;
    }
}

TEST(BiquadCoefficients, GainFigures)
{
    const double fs = 48000.0;
    BiquadCoefficients c;
    c.SetPeak(fs, 1000.0, 6.0, 1.0);
    EXPECT_NEAR(20.0 * std::log10(std::abs(Response(c, 1000.0, fs))), 6.0, 1e-9);

    c.SetLowShelf(fs, 1000.0, 6.0, 1.0);
    EXPECT_NEAR(20.0 * std::log10(std::abs(Response(c, 0.0, fs))), 12.0, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(std::abs(Response(c, fs / 2, fs))), 0.0, 1e-9);

    c.SetHighShelf(fs, 1000.0, -6.0, 1.0);
    EXPECT_NEAR(20.0 * std::log10(std::abs(Response(c, fs / 2, fs))), -12.0, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(std::abs(Response(c, 0.0, fs))), 0.0, 1e-9);

    c.SetLowPass(fs, 1000.0, 0.70710678);
    // The DC gain directly from the coefficients, the 1.0 standing for c[3].
    EXPECT_NEAR((c[0] + c[1] + c[2]) / (1.0 + c[4] + c[5]), 1.0, 1e-12);

    c.SetBandPass(fs, 3000.0, 2.0);
    EXPECT_NEAR(std::abs(Response(c, 3000.0, fs)), 1.0, 1e-12);
}

TEST(BiquadCoefficients, ShelfSlopeIsClampedToARealResponse)
{
    const double fs = 48000.0;
    // With +24 dB (A = 15.85) a slope of 1.5 makes the radicand negative.
    for (double S : {1.5, 10.0, 0.0, -1.0})
    {
        SCOPED_TRACE(S);
        // For S = 1.5 the radicand would be 15.91 * (1 / 1.5 - 1) + 2 = -3.30, whose root is NaN.
        // The end gains are independent of the slope, so a clamped one still reaches 2 * 24 = 48
        // dB.
        BiquadCoefficients low, high;
        low.SetLowShelf(fs, 1000.0, 24.0, S);
        high.SetHighShelf(fs, 1000.0, 24.0, S);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_TRUE(std::isfinite(low[i]));
            EXPECT_TRUE(std::isfinite(high[i]));
        }
        // Still the shelf: A^2 at DC (low) and at Nyquist (high).
        EXPECT_NEAR(20.0 * std::log10(std::abs(Response(low, 0.0, fs))), 48.0, 1e-6);
        EXPECT_NEAR(20.0 * std::log10(std::abs(Response(high, fs / 2, fs))), 48.0, 1e-6);
    }
    // A slope at or below 0 behaves as 0.001.
    BiquadCoefficients a, b;
    a.SetLowShelf(fs, 1000.0, 3.0, 0.0);
    b.SetLowShelf(fs, 1000.0, 3.0, 0.001);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a[i], b[i]);
}
