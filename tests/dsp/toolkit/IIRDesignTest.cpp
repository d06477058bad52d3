/*
 * Checks second-order low-pass and high-pass sections from DSP::IIRDesign against analog
 * prototypes, and checks that their poles and zeros stay within the unit circle. A section is six
 * doubles, the numerator b0, b1, b2 followed by the denominator with its leading 1, and GainDb and
 * MaxRootRadius read it in that order. Further tests cover degenerate targets, the reflection of
 * outside roots by StabiliseSection, and the sharing of designs by IIRDesignSet.
 */
#include "dsp/toolkit/IIRDesign.h"
#include "dsp/toolkit/IIRDesignSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using DSP::IIRDesign;
using Complex = std::complex<double>;

namespace {

const double kPi = 3.14159265358979323846;

// Evaluates the section on the unit circle with z1 = z^-1. It needs no stable poles, so it can
// also measure sections that would blow up when run as a filter.
double GainDb(const double* c, double f, double fs)
{
    const Complex z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    return 20.0 * std::log10(std::abs((c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1)));
}

// Largest root magnitude of x^2 + p x + q scaled by a (a x^2 + p x + q).
double MaxRootRadius(double a, double p, double q)
{
    // A leading coefficient of 0 leaves the single root -q / p: (0, 1, -2) gives 2 and (0, 2, -1)
    // gives 0.5. Dividing by 2a would fail here.
    if (a == 0.0)
        return p == 0.0 ? 0.0 : std::abs(q / p);
    // The complex square root covers real and conjugate roots alike. For (1, -1.2, 1.44) the
    // discriminant is -4.32 and both roots have magnitude 1.2.
    const Complex d = std::sqrt(Complex(p * p - 4.0 * a * q));
    return std::max(std::abs((-p + d) / (2.0 * a)), std::abs((-p - d) / (2.0 * a)));
}

double AnalogLowPassDb(double f, double fc, double Q)
{
    // The prototype is 1 / (1 - r^2 + i r / Q). At the corner r is 1 and the gain is Q itself, so
    // Q = 0.707 gives about -3 dB.
    const double r = f / fc;
    return -10.0 * std::log10((1.0 - r * r) * (1.0 - r * r) + (r / Q) * (r / Q));
}

} // namespace

TEST(IIRDesign, LowPassFigures)
{
    struct Case
    {
        double fs, fc, Q;
        double fAt, dExpectedDb;
    } cases[] = {
        {44100, 18000, 0.707, 18000, -3.1},
        {44100, 18000, 0.707, 22050, -5.0},
        {44100, 1000, 0.707, 1000, -3.0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.fc << " Hz at " << k.fAt);
        IIRDesign design(float(k.fs));
        double c[6];
        design.DesignLowPass(c, k.fc, k.Q);
        EXPECT_EQ(c[3], 1.0);
        // At DC z^-1 is 1, so the gain is the ratio of the coefficient sums. It must be 1 almost
        // to double precision, not merely close to the prototype.
        EXPECT_NEAR((c[0] + c[1] + c[2]) / (1.0 + c[4] + c[5]), 1.0, 1e-12);
        EXPECT_NEAR(GainDb(c, k.fAt, k.fs), k.dExpectedDb, 0.25);
    }
}

TEST(IIRDesign, FollowsTheAnalogPrototypeWithoutCramping)
{
    IIRDesign design(48000.0f);
    for (double fc : {200.0, 2000.0, 8000.0, 15000.0})
    {
        SCOPED_TRACE(fc);
        double c[6];
        design.DesignLowPass(c, fc, 0.707);
        // Twice the corner is capped at 23000 Hz because a corner of 15000 Hz would otherwise be
        // probed at 30000 Hz, above Nyquist.
        for (double f : {fc / 4, fc / 2, fc, std::min(2 * fc, 23000.0), 24000.0})
        {
            SCOPED_TRACE(f);
            const double ref = AnalogLowPassDb(f, fc, 0.707);
            // A single section fits the prototype within about a decibel
            // up to Nyquist; a bilinear design is off by tens there.
            if (ref > -40.0)
            {
                EXPECT_NEAR(GainDb(c, f, 48000.0), ref, 1.0);
            }
        }
    }
}

TEST(IIRDesign, HighPassFigures)
{
    IIRDesign design(48000.0f);
    double c[6];
    design.DesignHighPass(c, 50.0, 0.707);
    EXPECT_EQ(c[3], 1.0);
    EXPECT_NEAR(GainDb(c, 50.0, 48000.0), -3.0, 0.25);
    for (double f : {1000.0, 5000.0, 12000.0, 20000.0, 24000.0})
        EXPECT_NEAR(GainDb(c, f, 48000.0), 0.0, 0.1) << f;
    // One decade below the corner a second-order high-pass is down by about 40 dB, so -30 leaves
    // room for the fit.
    EXPECT_LT(GainDb(c, 5.0, 48000.0), -30.0);
}

TEST(IIRDesign, PolesAndZerosStayInside)
{
    for (float fs : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        IIRDesign design(fs);
        // The grid deliberately includes corners above Nyquist, such as 40000 Hz at a rate of
        // 22050, where the design must still give a usable section.
        for (double fc : {5.0, 20.0, 100.0, 1000.0, 5000.0, 15000.0, 20000.0, 40000.0})
            for (double Q : {0.3, 0.707, 2.0, 10.0})
                for (bool bLowPass : {true, false})
                {
                    SCOPED_TRACE(testing::Message() << fs << " " << fc << " Q " << Q << (bLowPass ? " LP" : " HP"));
                    double c[6];
                    if (bLowPass)
                        design.DesignLowPass(c, fc, Q);
                    else
                        design.DesignHighPass(c, fc, Q);
                    for (double v : c)
                        ASSERT_TRUE(std::isfinite(v));
                    // Poles must keep a small distance from the unit circle, whereas zeros may lie
                    // on it. The added margins cover the rounding of the root formula.
                    EXPECT_LE(MaxRootRadius(1.0, c[4], c[5]), 0.999999 + 1e-12);
                    EXPECT_LE(MaxRootRadius(c[0], c[1], c[2]), 1.0 + 1e-9);
                    // The DC gain of 1 is a property of the low-pass alone, since a high-pass
                    // blocks DC.
                    if (bLowPass)
                    {
                        EXPECT_NEAR((c[0] + c[1] + c[2]) / (1.0 + c[4] + c[5]), 1.0, 1e-9);
                    }
                }
    }
}

TEST(IIRDesign, FlatAndInvalidTargets)
{
    IIRDesign design(48000.0f);
    double c[6];
    // A corner far above the band: the target is flat, the fit gives a
    // plain gain and the DC scaling makes it the identity.
    design.DesignLowPass(c, 1e9, 0.707);
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
    // Q = 0 gives a non-finite target: identity, never NaN.
    design.DesignLowPass(c, 1000.0, 0.0);
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
    design.DesignHighPass(c, 1000.0, 0.0);
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
    // Degenerate rates and cut-offs give finite sections.
    for (float fs : {0.0f, -44100.0f, float(NAN)})
        for (double fc : {0.0, 1000.0, -5.0, double(NAN)})
        {
            SCOPED_TRACE(testing::Message() << fs << " " << fc);
            // For these rates and cut-offs no particular response is required, just six finite
            // coefficients from both design calls.
            IIRDesign odd(fs);
            odd.DesignLowPass(c, fc, 0.707);
            for (double v : c)
                EXPECT_TRUE(std::isfinite(v));
            odd.DesignHighPass(c, fc, 0.707);
            for (double v : c)
                EXPECT_TRUE(std::isfinite(v));
        }
}

TEST(IIRDesignSet, CachesPerRateAndPerCache)
{
    DSP::IIRDesignSet set;
    auto a = set.GetPrimary(44100.0f);
    EXPECT_EQ(set.GetPrimary(44100.0f), a);
    auto b = set.GetPrimary(48000.0f);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetSampleRate(), 48000.0f);
    // The primary and secondary caches are separate: the same rate gives one object in each, and
    // repeated calls return the object already made.
    auto s = set.GetSecondary(44100.0f);
    EXPECT_NE(s, a);
    EXPECT_EQ(set.GetSecondary(44100.0f), s);
    // Gives weak its type from the cached pointer; the block below points it at another design.
    std::weak_ptr<IIRDesign> weak = s;
    {
        DSP::IIRDesignSet other;
        auto kept = other.GetPrimary(96000.0f);
        weak = kept;
    }
    // Once the second set and the local pointer are gone the design must be destroyed, so nothing
    // outside the set keeps it alive.
    EXPECT_TRUE(weak.expired());
}

TEST(IIRDesign, StabiliseSectionKeepsTheMagnitude)
{
    struct Case
    {
        const char* sName;
        double c[6];
    } cases[] = {
        {"complex poles outside", {0.3, 0.1, 0.2, 1, -1.2, 1.44}},
        {"real poles outside", {1, 0.5, 0.1, 1, -1.7, -0.6}},
        {"complex zeros outside", {0.2, -0.4, 2.0, 1, -0.5, 0.25}},
        {"real zeros outside", {1, -2.5, 1.0, 1, 0.3, 0.1}},
        {"b0 = 0, zero outside", {0, 1, -2, 1, -0.5, 0.1}},
        {"b0 = 0, zero inside", {0, 2, -1, 1, -0.5, 0.1}},
        {"already fine", {0.5, 0.2, 0.1, 1, -0.9, 0.2}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.sName);
        double c[6];
        // Works on a copy because the original coefficients are the reference for the gain
        // comparison below.
        std::copy(k.c, k.c + 6, c);
        IIRDesign::StabiliseSection(c);
        for (double v : c)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_LE(MaxRootRadius(1.0, c[4], c[5]), 0.999999);
        EXPECT_LE(MaxRootRadius(c[0], c[1], c[2]), 1.0 + 1e-12);
        // Probes from DC to Nyquist at 48000 Hz. Agreement within 1e-9 dB also proves that the
        // gain was corrected for each reflected root.
        for (double f : {0.0, 100.0, 1000.0, 7000.0, 16000.0, 24000.0})
            EXPECT_NEAR(GainDb(c, f, 48000.0), GainDb(k.c, f, 48000.0), 1e-9) << f;
    }
}
