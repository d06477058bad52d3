/*
 * Tests the crossover design functions as plain numbers, without an element or a host. Small
 * helpers build the settings and evaluate second-order sections on the unit circle, giving the
 * tests a response of their own to hold against what the designs return. Settings go into a design
 * first, and its result then goes into a response function. The digital functions also take an
 * Fir, which has its transform size added beforehand.
 */
#include "dsp/filters/CrossOverDesign.h"

#include "dsp/toolkit/Fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace DSP::CrossOver;

namespace {

using Complex = std::complex<double>;

// A count of n bands uses the first n - 1 cutoffs, so some callers pass 0 for the rest.
CrossOverSettings Settings(uint32_t uBands, float c1, float c2, float c3, float fRate, float fQ = 5.0f)
{
    CrossOverSettings s;
    s.uBandCount = uBands;
    s.cutoffs = {{c1, c2, c3}};
    s.fSampleRate = fRate;
    s.fQ = fQ;
    return s;
}

// Complex response of the sections of a band (z^-1 convention).
Complex Section(const double* c, double w)
{
    // w is in radians per sample: 0 is DC and pi is half the sample rate. c holds three numerator
    // and then three denominator coefficients, in rising powers of z^-1.
    const Complex z1 = std::polar(1.0, -w);
    return (c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1);
}

// uCount counts coefficients, six per section, so 12 means two sections in cascade and 0 gives a
// response of 1. The band's gain is not included; callers multiply it in.
Complex Band(const AnalogBandDesign& d, double w)
{
    Complex h = 1.0;
    for (uint32_t i = 0; i < d.uCount; i += 6)
        h *= Section(d.c.data() + i, w);
    return h;
}

double Db(double v) { return 20.0 * std::log10(v); }

} // namespace

TEST(CrossOverDesign, ButterworthReferenceGains)
{
    const double f = 1000.0 / 48000.0;
    const ButterworthDesign lp = DesignButterworth(kLowPass, f);
    const ButterworthDesign hp = DesignButterworth(kHighPass, f);
    // The design stores its coefficients backwards: x[2] belongs to z^0 and x[0] to z^-2. The y
    // values are feedback terms to be added, so they change sign when used as denominator
    // coefficients.
    const double lpSec[6] = {lp.x[2], lp.x[1], lp.x[0], 1.0, -lp.y[1], -lp.y[0]};
    const double hpSec[6] = {hp.x[2], hp.x[1], hp.x[0], 1.0, -hp.y[1], -hp.y[0]};
    EXPECT_EQ(lp.np, 2);
    EXPECT_EQ(lp.nz, 2);
    // sqrt(G) restores unity at the reference frequency (DC, Nyquist).
    EXPECT_NEAR(std::abs(Section(lpSec, 0.0)) * std::sqrt(lp.G), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(Section(hpSec, M_PI)) * std::sqrt(hp.G), 1.0, 1e-12);
    // A Butterworth section is 3 dB down at its cutoff.
    const double w = 2.0 * M_PI * f;
    // Half power is 10 * log10(0.5) = -3.0103 dB. One section takes the square root of G, so G
    // itself fits two equal sections in cascade.
    EXPECT_NEAR(Db(std::abs(Section(lpSec, w)) * std::sqrt(lp.G)), -3.0103, 1e-3);
    EXPECT_NEAR(Db(std::abs(Section(hpSec, w)) * std::sqrt(hp.G)), -3.0103, 1e-3);
}

TEST(CrossOverDesign, EffectiveBandCount)
{
    struct Case { uint32_t n; float c1, c2, c3, fRate; bool bValid; uint32_t E; };
    // A set of cutoffs that fails validation falls back to one band. A cutoff above half the
    // sample rate stays valid but costs a band: at 32 kHz the limit is 16 kHz, so 18 kHz turns
    // four bands into three.
    const Case cases[] = {
        {1, 500, 200, 8000, 44100, true, 1},     // one band is always valid
        {3, 500, 200, 8000, 44100, false, 1},    // not ascending
        {2, 500, 200, 8000, 44100, true, 2},     // only the first cutoff is in use
        {4, 120, 2000, 18000, 32000, true, 3},   // 18 kHz is above half of 32 kHz
        {4, 120, 2000, 10000, 44100, true, 4},
        {3, 0, 2000, 10000, 44100, false, 1},
        {3, 1000, 1000, 10000, 44100, true, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " bands " << k.c1 << " " << k.c2 << " " << k.c3);
        const CrossOverSettings s = Settings(k.n, k.c1, k.c2, k.c3, k.fRate);
        EXPECT_EQ(s.CutoffsValid(), k.bValid);
        EXPECT_EQ(s.EffectiveBandCount(), k.E);
    }
}

TEST(CrossOverDesign, AnalogThreeBandLayoutAndGains)
{
    const CrossOverSettings s = Settings(3, 120, 2000, 10000, 44100);
    AnalogDesign d;
    DesignAnalog(s, d);
    // A band edge takes two sections of six coefficients: 12 for an outer band, 24 for the middle
    // band with its two edges. There the low-pass pair comes first, so the high-pass pair starts
    // at index 12.
    EXPECT_EQ(d.bands[0].uCount, 12u);
    EXPECT_EQ(d.bands[1].uCount, 24u);
    EXPECT_EQ(d.bands[2].uCount, 12u);
    EXPECT_EQ(d.bands[3].uCount, 0u);
    const ButterworthDesign lp120 = DesignButterworth(kLowPass, 120.0 / 44100.0);
    const ButterworthDesign lp2k = DesignButterworth(kLowPass, 2000.0 / 44100.0);
    const ButterworthDesign hp120 = DesignButterworth(kHighPass, 120.0 / 44100.0);
    const ButterworthDesign hp2k = DesignButterworth(kHighPass, 2000.0 / 44100.0);
    EXPECT_DOUBLE_EQ(d.bands[0].c[0], lp120.x[2]);
    EXPECT_DOUBLE_EQ(d.bands[1].c[0], lp2k.x[2]);
    EXPECT_DOUBLE_EQ(d.bands[1].c[12], hp120.x[2]);
    EXPECT_DOUBLE_EQ(d.bands[2].c[0], hp2k.x[2]);
    const float fDisplay = float(lp2k.G * hp120.G);
    EXPECT_FLOAT_EQ(d.displayGain[1], fDisplay);
    // The middle band's applied gain carries a small correction that its display gain leaves out.
    // The cutoff ratio 2000 / 120 = 16.67 cubed is about 4630, so the factor is 1 + 6 / 4630 =
    // 1.0013, about 0.011 dB.
    EXPECT_FLOAT_EQ(d.appliedGain[1], fDisplay * (1.0f + 6.0f / std::pow(2000.0f / 120.0f, 3.0f)));
    EXPECT_FLOAT_EQ(d.appliedGain[0], float(lp120.G));
    EXPECT_FLOAT_EQ(d.appliedGain[2], float(hp2k.G));

    // The display curve is the band magnitude times the display gain.
    const std::vector<float> vFreqs = {50.0f, 120.0f, 500.0f, 2000.0f, 15000.0f};
    std::vector<float> vCurve(vFreqs.size(), 1.0f);
    ComputeAnalogResponse(d.bands[1], d.displayGain[1], 44100.0f, vFreqs.data(), uint32_t(vFreqs.size()),
                          vCurve.data());
    for (size_t i = 0; i < vFreqs.size(); ++i) {
        const double w = double(float(2.0 * M_PI * vFreqs[i] / 44100.0));
        EXPECT_NEAR(vCurve[i], Db(std::abs(Band(d.bands[1], w)) * d.displayGain[1]), 1e-3);
    }
}

// Two Analog bands (fourth-order Linkwitz-Riley) add up to a flat magnitude.
TEST(CrossOverDesign, TwoAnalogBandsSumFlat)
{
    for (float fRate : {44100.0f, 48000.0f, 96000.0f})
        for (float fCut : {80.0f, 1000.0f, 9000.0f}) {
            SCOPED_TRACE(testing::Message() << fRate << " Hz, cutoff " << fCut);
            AnalogDesign d;
            DesignAnalog(Settings(2, fCut, 0, 0, fRate), d);
            // Steps of 5 percent spread the points evenly over the octaves; at 48 kHz that makes
            // 160 of them.
            for (double f = 10.0; f < fRate / 2.0; f *= 1.05) {
                const double w = 2.0 * M_PI * f / fRate;
                // The bands are added as complex values, so phase counts: equal magnitudes in
                // opposite phase would cancel at the cutoff. The plain sum also shows that neither
                // band has to be inverted.
                const Complex sum = Band(d.bands[0], w) * double(d.appliedGain[0]) +
                                    Band(d.bands[1], w) * double(d.appliedGain[1]);
                ASSERT_NEAR(Db(std::abs(sum)), 0.0, 0.01) << f << " Hz";
            }
        }
}

TEST(CrossOverDesign, OneBandGivesIdentityEverywhere)
{
    const CrossOverSettings s = Settings(1, 120, 2000, 10000, 48000);
    AnalogDesign d;
    DesignAnalog(s, d);
    const std::vector<float> vFreqs = {20.0f, 1000.0f, 20000.0f};
    std::vector<float> vCurve(3, 5.0f);
    ComputeAnalogResponse(d.bands[0], d.displayGain[0], 48000.0f, vFreqs.data(), 3, vCurve.data());
    for (float v : vCurve)
        EXPECT_NEAR(v, 0.0f, 1e-5f);

    // Passed on without a DesignHybrid call: one band has no split, so 0 dB is expected whatever
    // the design holds.
    HybridDesign h;
    float* curves[1] = {vCurve.data()};
    ComputeHybridResponse(1, h, 48000.0f, vFreqs.data(), 3, curves);
    for (float v : vCurve)
        EXPECT_NEAR(v, 0.0f, 1e-5f);

    Fir fir;
    fir.AddRealSizePair(kDigitalTaps);
    std::vector<float> vMask(kDigitalBins, -1.0f), vImpulse(kDigitalTaps, 3.0f);
    DesignDigitalBand(s, 0, fir, vMask.data(), vImpulse.data());
    // With one band the impulse sits at tap 0 and adds no delay, unlike the multiband impulses,
    // whose sum peaks at tap 511.
    EXPECT_EQ(vImpulse[0], 1.0f);
    for (uint32_t i = 1; i < kDigitalTaps; ++i)
        ASSERT_EQ(vImpulse[i], 0.0f);
}

TEST(CrossOverDesign, HybridDelays)
{
    for (float fRate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fRate);
        const CrossOverSettings s = Settings(4, 120, 2000, 10000, fRate);
        HybridDesign d;
        DesignHybrid(s, s.EffectiveBandCount(), d);
        EXPECT_EQ(d.downstream[2], 0);
        // A stage's downstream delay is the sum of the alignment delays of the stages after it,
        // which is why the last one has 0.
        EXPECT_EQ(d.downstream[1], d.alignment[2]);
        EXPECT_EQ(d.downstream[0], d.alignment[1] + d.alignment[2]);
        EXPECT_EQ(d.padding[1], 0);
        EXPECT_EQ(d.padding[2], 0);
        // Padding is left to the first stage, where it brings the total to at least 8 ms: 0.008 *
        // 44100 = 352.8 rounds to 353 samples, and 48 kHz gives 384.
        const int32_t iTotal = d.alignment[0] + d.padding[0] + d.downstream[0];
        EXPECT_GE(iTotal, int32_t(std::lround(0.008 * fRate)));
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(d.alignment[size_t(i)], 0);
        // Each split is a unity-gain low-pass.
        for (const auto& split : d.splits)
            EXPECT_NEAR(std::norm(Section(split.data(), 0.0)), 1.0, 1e-5);
    }
}

TEST(CrossOverDesign, DigitalMasksAreComplementary)
{
    Fir fir;
    fir.AddRealSizePair(kDigitalTaps);
    struct Case { uint32_t n; float c1, c2, c3, fQ; };
    // Bins are 44100 / 1024 = 43.07 Hz apart, so 60, 61 and 62 Hz, like the two equal cutoffs, lie
    // closer together than one bin, and the masks must still add up to 1.
    const Case cases[] = {{2, 1000, 0, 0, 5}, {3, 120, 2000, 0, 1}, {4, 120, 2000, 10000, 40},
                          {3, 1000, 1000, 0, 5}, {4, 60, 61, 62, 20}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " bands, Q " << k.fQ);
        const CrossOverSettings s = Settings(k.n, k.c1, k.c2, k.c3, 44100.0f, k.fQ);
        std::vector<float> vSum(kDigitalBins, 0.0f), vImpulseSum(kDigitalTaps, 0.0f);
        std::vector<std::vector<float>> vMasks(k.n, std::vector<float>(kDigitalBins));
        for (uint32_t b = 0; b < k.n; ++b) {
            std::vector<float> vImpulse(kDigitalTaps);
            DesignDigitalBand(s, b, fir, vMasks[b].data(), vImpulse.data());
            EXPECT_EQ(vImpulse[kDigitalTaps - 1], 0.0f);
            for (uint32_t i = 0; i < kDigitalBins; ++i)
                vSum[i] += vMasks[b][i];
            for (uint32_t i = 0; i < kDigitalTaps; ++i)
                vImpulseSum[i] += vImpulse[i];
        }
        // The lowest band has no edge towards DC and the highest has none towards half the rate,
        // so both pass their end bin in full.
        EXPECT_EQ(vMasks[0][0], 1.0f);
        EXPECT_EQ(vMasks[k.n - 1][kDigitalBins - 1], 1.0f);
        for (uint32_t i = 0; i < kDigitalBins; ++i)
            ASSERT_NEAR(vSum[i], 1.0f, 1e-6f) << "bin " << i;
        // The band impulses add up to one impulse at tap 511.
        for (uint32_t i = 0; i < kDigitalTaps; ++i)
            ASSERT_NEAR(vImpulseSum[i], i == 511 ? 1.0f : 0.0f, 1e-5f) << "tap " << i;
    }
}

// Equal cutoffs: the second is raised by 1 Hz, so the middle band is a
// narrow, non-empty band between 1000 and 1001 Hz.
TEST(CrossOverDesign, DigitalRaisesEqualCutoffs)
{
    Fir fir;
    fir.AddRealSizePair(kDigitalTaps);
    const float fRate = 44100.0f;
    std::vector<float> vMaskA(kDigitalBins), vMaskB(kDigitalBins), vImpulse(kDigitalTaps);
    // Band 1 is the one enclosed by the two cutoffs. The impulse buffer is shared by both calls,
    // so the comparison rests on the masks.
    DesignDigitalBand(Settings(3, 1000, 1000, 0, fRate), 1, fir, vMaskA.data(), vImpulse.data());
    DesignDigitalBand(Settings(3, 1000, 1001, 0, fRate), 1, fir, vMaskB.data(), vImpulse.data());
    for (uint32_t i = 0; i < kDigitalBins; ++i)
        ASSERT_EQ(vMaskA[i], vMaskB[i]);
}

// Q 40: inner transitions have the minimum half-width of one bin around the
// cutoff, so a bin more than one bin-width away from every cutoff is 0 or 1.
TEST(CrossOverDesign, DigitalNarrowestTransitions)
{
    Fir fir;
    fir.AddRealSizePair(kDigitalTaps);
    const float fRate = 48000.0f;
    const double dBin = fRate / 1024.0;
    const CrossOverSettings s = Settings(3, 1000, 6000, 0, fRate, 40.0f);
    std::vector<float> vMask(kDigitalBins), vImpulse(kDigitalTaps);
    DesignDigitalBand(s, 1, fir, vMask.data(), vImpulse.data());
    for (uint32_t k = 1; k < kDigitalBins; ++k) {
        const double f = k * dBin;
        // A transition reaches one bin, 46.875 Hz, above the cutoff and to the geometric mirror of
        // that point below it: 1000 * 1000 / 1046.875 = 955.2 Hz. So bin 20 (937.5 Hz) must be 0
        // and bin 23 (1078.1 Hz) must be 1, while bins 21 and 22 lie inside the transition and are
        // not checked.
        if (f < 1000.0 * 1000.0 / (1000.0 + dBin) || (f > 1000.0 + dBin && f < 6000.0 * 6000.0 / (6000.0 + dBin))) {
            EXPECT_EQ(vMask[k], f < 1000.0 ? 0.0f : 1.0f) << k;
        } else if (f > 6000.0 + dBin) {
            EXPECT_EQ(vMask[k], 0.0f) << k;
        }
    }
}

TEST(CrossOverDesign, DigitalDisplayFollowsMask)
{
    Fir design, display;
    design.AddRealSizePair(kDigitalTaps);
    display.AddRealSize(kDisplayTransform);
    const float fRate = 48000.0f;
    const CrossOverSettings s = Settings(2, 1000, 0, 0, fRate);
    std::vector<float> vMask(kDigitalBins), vImpulse(kDigitalTaps), vScratch(kDisplayTransform / 2 + 1);
    DesignDigitalBand(s, 0, design, vMask.data(), vImpulse.data());
    const std::vector<float> vFreqs = {20.0f, 100.0f, 300.0f, 5000.0f, 15000.0f, 24000.0f, 30000.0f};
    std::vector<float> vCurve(vFreqs.size());
    // The curve is computed from the impulse, not from the mask, so the checks leave room for
    // ripple: within 0.05 dB of 0 well below the 1 kHz cutoff, and under -60 dB well above it.
    ComputeDigitalResponse(vImpulse.data(), display, fRate, vFreqs.data(), uint32_t(vFreqs.size()),
                           vScratch.data(), vCurve.data());
    EXPECT_NEAR(vCurve[0], 0.0f, 0.05f);
    EXPECT_NEAR(vCurve[1], 0.0f, 0.05f);
    EXPECT_NEAR(vCurve[2], 0.0f, 0.05f);
    EXPECT_LT(vCurve[3], -60.0f);
    EXPECT_LT(vCurve[4], -60.0f);
    EXPECT_EQ(vCurve[5], vCurve[6]); // at and above half the rate: the last bin
}
