#include "dsp/meters/LeqWeighting.h"

#include "dsp/toolkit/IIRFilter.h"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>

#include <cmath>
#include <algorithm>
#include <complex>
#include <thread>
#include <vector>

using namespace DSP::Meter::Level;

namespace {

double ToDb(double v) { return 20.0 * std::log10(v); }

// The A-weighting of the sound level meter standard, from its analog poles
// (upper corner 12194 Hz), normalised to 0 dB at 1 kHz by its +2.00 dB.
double ReferenceA(double f)
{
    const double f2 = f * f;
    const double r = 12194.0 * 12194.0 * f2 * f2 /
                     ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                      (f2 + 12194.0 * 12194.0));
    return ToDb(r) + 2.0;
}

// The 468 noise weighting from the standard's analog network response, in dB
// at 1 kHz = 0.
double Reference468(double f)
{
    const double h1 = -4.737338981378384e-24 * std::pow(f, 6) + 2.043828333606125e-15 * std::pow(f, 4) -
                      1.363894795463638e-7 * f * f + 1.0;
    const double h2 = 1.306612257412824e-19 * std::pow(f, 5) - 2.118150887518656e-11 * std::pow(f, 3) +
                      5.559488023498642e-4 * f;
    return 18.2 + ToDb(1.246332637532143e-4 * f / std::sqrt(h1 * h1 + h2 * h2));
}

double CurveDb(LeqWeighting w, double f) { return ToDb(LeqWeightingMagnitude(w, float(f))); }

// |H(e^{i 2 pi f / fs})| of one section b0..bp, a0..ap.
double ResponseDb(const std::vector<double>& c, double f, double fs)
{
    const size_t p = c.size() / 2 - 1;
    const std::complex<double> zInv = std::polar(1.0, -2.0 * M_PI * f / fs);
    std::complex<double> num = 0.0, den = 0.0, zk = 1.0;
    for (size_t k = 0; k <= p; ++k) {
        num += c[k] * zk;
        den += c[p + 1 + k] * zk;
        zk *= zInv;
    }
    return ToDb(std::abs(num / den));
}

// The largest pole radius of the section's denominator.
double LargestPoleRadius(const std::vector<double>& c)
{
    const int p = int(c.size() / 2 - 1);
    Eigen::MatrixXd companion = Eigen::MatrixXd::Zero(p, p);
    for (int k = 0; k < p; ++k)
        companion(0, k) = -c[size_t(p + 2 + k)] / c[size_t(p + 1)];
    for (int k = 1; k < p; ++k)
        companion(k, k - 1) = 1.0;
    return companion.eigenvalues().cwiseAbs().maxCoeff();
}

const double kTableHz[] = {31.5,   63.0,   100.0,   200.0,   400.0,   800.0,   1000.0,  2000.0,  3150.0, 4000.0, 5000.0,
                           6300.0, 7100.0, 8000.0,  9000.0,  10000.0, 12500.0, 14000.0, 16000.0, 20000.0, 31500.0};
const double kTableDb[] = {-29.9, -23.9, -19.8, -13.8, -7.8, -1.9, 0.0,   5.6,   9.0,   10.5,  11.7,
                           12.2,  12.0,  11.4,  10.1,  8.1,  0.0,  -5.3, -11.7, -22.2, -42.7};

} // namespace

TEST(LeqWeightingCurve, AFollowsTheAnalogWeighting)
{
    // Its 12200 Hz corner instead of 12194 Hz moves it by under 0.01 dB.
    for (double f = 10.0; f <= 24000.0; f *= 1.01) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(CurveDb(kLeqWeightingA, f), ReferenceA(f), 0.01);
    }
    EXPECT_EQ(LeqWeightingMagnitude(kLeqWeightingA, 0.0f), 0.0f);
    EXPECT_NEAR(LeqWeightingMagnitude(kLeqWeightingA, 1000.0f), 1.00002, 5e-6);
    EXPECT_NEAR(CurveDb(kLeqWeightingA, 100.0), -19.14, 0.005);
}

TEST(LeqWeightingCurve, MFollowsThe468Weighting)
{
    // The table's own points, 5.6 dB down.
    for (size_t i = 0; i < std::size(kTableHz); ++i) {
        SCOPED_TRACE(kTableHz[i]);
        EXPECT_NEAR(CurveDb(kLeqWeightingM, kTableHz[i]), kTableDb[i] - 5.6, 1e-4);
        EXPECT_NEAR(CurveDb(kLeqWeightingM, kTableHz[i]), Reference468(kTableHz[i]) - 5.6, 0.1);
    }
    // Between them the interpolation stays within 0.6 dB of the network.
    for (double f = 31.5; f <= 20000.0; f *= 1.005) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(CurveDb(kLeqWeightingM, f), Reference468(f) - 5.6, 0.6);
    }
    const struct {
        float fHz;
        double dDb;
        double dTolerance;
    } kFigures[] = {{2000.0f, 0.0, 1e-5}, {1000.0f, -5.6, 1e-4}, {6300.0f, 6.6, 1e-4},
                    {20000.0f, -27.8, 1e-4}, {0.0f, -50.62, 0.005}};
    for (const auto& c : kFigures) {
        SCOPED_TRACE(c.fHz);
        EXPECT_NEAR(CurveDb(kLeqWeightingM, c.fHz), c.dDb, c.dTolerance);
    }
    EXPECT_NEAR(LeqWeightingMagnitude(kLeqWeightingM, 1000.0f), 0.5248, 1e-4);
}

TEST(LeqWeightingCurve, MCarriesItsLastSegmentAbove31k5)
{
    // The slope of the 20 kHz to 31.5 kHz segment against ln(f + 10).
    const double dSlope = (-42.7 + 22.2) / (std::log(31510.0) - std::log(20010.0));
    double dPrevious = CurveDb(kLeqWeightingM, 31500.0);
    for (double f : {32000.0, 40000.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(f);
        const double dDb = CurveDb(kLeqWeightingM, f);
        EXPECT_NEAR(dDb, -42.7 - 5.6 + dSlope * (std::log(f + 10.0) - std::log(31510.0)), 1e-3);
        EXPECT_LT(dDb, dPrevious);
        dPrevious = dDb;
    }
}

TEST(LeqWeightingCurve, SampledOnTheDesignGrid)
{
    std::vector<float> v(kLeqMagnitudeCount + 1, -1.0f);
    for (LeqWeighting w : {kLeqWeightingA, kLeqWeightingM}) {
        SCOPED_TRACE(int(w));
        SampleLeqWeighting(w, 48000.0f, v.data());
        // 2.9297 Hz apart, the last at 24 kHz; the entry after is untouched.
        EXPECT_EQ(v[0], LeqWeightingMagnitude(w, 0.0f));
        EXPECT_EQ(v[1], LeqWeightingMagnitude(w, 48000.0f / 16384.0f));
        EXPECT_EQ(v[4096], LeqWeightingMagnitude(w, 12000.0f));
        EXPECT_EQ(v[kLeqMagnitudeCount - 1], LeqWeightingMagnitude(w, 24000.0f));
        EXPECT_EQ(v[kLeqMagnitudeCount], -1.0f);
    }
}

// The designed 12th-order filters against their targets up to 16 kHz: within
// 0.5 dB from 31.5 Hz at 44.1 and 48 kHz. At 96 kHz the fit, which weighs
// the whole band up to 48 kHz, holds 0.5 dB only from about 50 Hz (A) and
// 56 Hz (M) up, and rises to about 1.2 dB (A) and 1.5 dB (M) at 31.5 Hz.
struct DesignCase {
    LeqWeighting weighting;
    float fSampleRate;
    double dHalfDbFromHz; // 0.5 dB from here to 16 kHz
    double dLowTolerance; // from 31.5 Hz up to there
};

class LeqWeightingDesign : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P(LeqWeightingDesign, FollowsItsTargetAndIsStable)
{
    const DesignCase& t = GetParam();
    std::vector<double> c(kLeqCoefficientCount, -7.0);
    DesignLeqWeightingFilter(t.weighting, t.fSampleRate, c.data());
    EXPECT_EQ(c[kLeqFilterOrder + 1], 1.0);
    EXPECT_LT(LargestPoleRadius(c), 1.0);
    for (double f = 31.5; f <= 16000.0; f *= 1.005) {
        const double d = std::fabs(ResponseDb(c, f, t.fSampleRate) - CurveDb(t.weighting, f));
        EXPECT_LE(d, f >= t.dHalfDbFromHz ? 0.5 : t.dLowTolerance) << "at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LeqWeightingDesign,
                         ::testing::Values(DesignCase{kLeqWeightingA, 44100.0f, 31.5, 0.5},
                                           DesignCase{kLeqWeightingM, 44100.0f, 31.5, 0.5},
                                           DesignCase{kLeqWeightingA, 48000.0f, 31.5, 0.5},
                                           DesignCase{kLeqWeightingM, 48000.0f, 31.5, 0.5},
                                           DesignCase{kLeqWeightingA, 96000.0f, 50.0, 1.25},
                                           DesignCase{kLeqWeightingM, 96000.0f, 57.0, 1.6}));

TEST(LeqWeightingDesign, StableAtEveryCommonRate)
{
    // The level meter designs at whatever rate the host runs; the recursive
    // fit must never leave a pole on or outside the unit circle, and the
    // mid band stays on its target.
    for (float fs : {8000.0f, 22050.0f, 32000.0f, 88200.0f, 176400.0f, 192000.0f}) {
        for (LeqWeighting w : {kLeqWeightingA, kLeqWeightingM}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, curve " << int(w));
            std::vector<double> c(kLeqCoefficientCount);
            DesignLeqWeightingFilter(w, fs, c.data());
            EXPECT_LT(LargestPoleRadius(c), 0.9995);
            for (double f : {500.0, 1000.0, 2000.0})
                EXPECT_NEAR(ResponseDb(c, f, fs), CurveDb(w, f), 0.5) << f;
        }
    }
}

TEST(LeqWeightingDesign, RunsInTheIIRFilterLayout)
{
    // A 1 kHz sine through the A filter comes out at the curve's 1.00002,
    // whatever the block size.
    const float fs = 48000.0f;
    std::vector<double> c(kLeqCoefficientCount);
    DesignLeqWeightingFilter(kLeqWeightingA, fs, c.data());
    for (uint32_t uBlock : {1u, 64u, 511u, 4096u}) {
        SCOPED_TRACE(uBlock);
        DSP::IIRFilter filter(kLeqFilterOrder, c.data(), 1, 1);
        const uint32_t uFrames = 48000;
        std::vector<float> x(uFrames);
        for (uint32_t n = 0; n < uFrames; ++n)
            x[n] = float(std::sin(2.0 * M_PI * 1000.0 * n / fs));
        for (uint32_t n = 0; n < uFrames; n += uBlock)
            filter.ProcessInPlace(std::min(uBlock, uFrames - n), x.data() + n);
        double dPeak = 0.0;
        for (uint32_t n = uFrames / 2; n < uFrames; ++n)
            dPeak = std::max(dPeak, double(std::fabs(x[n])));
        EXPECT_NEAR(ToDb(dPeak), 0.0, 0.1);
    }
}

TEST(LeqWeightingDesign, SharedDesignIsMadeOncePerCurveAndRateFromAnyThread)
{
    // Instances on several threads ask at once; each gets the one design of
    // its curve and rate, equal to designing it afresh.
    const float rates[] = {44100.0f, 48000.0f};
    std::vector<const double*> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, &rates, t] {
            seen[t] = GetLeqWeightingFilter(t % 4 < 2 ? kLeqWeightingA : kLeqWeightingM, rates[t % 2]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < seen.size(); ++t) {
        SCOPED_TRACE(t);
        const LeqWeighting w = t % 4 < 2 ? kLeqWeightingA : kLeqWeightingM;
        EXPECT_EQ(seen[t], seen[t % 4]);
        EXPECT_EQ(seen[t], GetLeqWeightingFilter(w, rates[t % 2]));
        std::vector<double> c(kLeqCoefficientCount);
        DesignLeqWeightingFilter(w, rates[t % 2], c.data());
        EXPECT_TRUE(std::equal(c.begin(), c.end(), seen[t]));
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[0], seen[2]);
}
