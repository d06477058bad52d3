/*
 * Tests the distortion bank, which holds stages addressed by band and slot, each with its own
 * algorithm, gains and memory. A stage applies its input and drive gains, shapes the sample, then
 * mixes wet and dry in place. Stateless algorithms are compared with closed formulas or curve
 * tables through the helper Shape, which sends one sample through a new bank. Algorithms with
 * memory get whole blocks, because their output depends on earlier samples; for these the tests
 * also cover Reset and the display mode set by EnableStatefulAlgorithms. The last test sweeps
 * every algorithm over drive and the second control and looks for non-finite output.
 */
#include "dsp/distortion/AlgorithmInfo.h"
#include "dsp/distortion/AveragingDecimator.h"
#include "dsp/distortion/CurveTables.h"
#include "dsp/distortion/Distortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using DSP::ScrallShared::Distortion::AveragingDecimator;
using DSP::ScrallShared::Distortion::kAlgorithms;
using DSP::ScrallShared::Distortion::kNumAlgorithms;
using Bank = DSP::ScrallShared::Distortion::Distortion;

// Converts the table's decibels to a factor: -8 dB becomes about 0.398.
float WetGain(uint32_t uAlgorithm) { return std::pow(10.0f, kAlgorithms[uAlgorithm].m_fGainDB / 20.0f); }

// One sample through band 0, slot 0 with drive gain 1 (drive 0), so the
// output is the algorithm's shape times its wet gain.
float Shape(uint32_t uAlgorithm, float s, float d)
{
    // A new bank for each call means that no averaging memory carries over from an earlier sample.
    Bank bank(48000.0f);
    bank.SetAlgorithm(0, uAlgorithm, 0);
    bank.SetParam(0, Bank::kDrive, 0, 0.0f);
    bank.SetParam(0, Bank::kScrall, 0, s);
    bank.Process(0, 0, 1, &d);
    // Taking the table gain out again lets expected values be written as the bare shape. This
    // relies on the default mix, where the dry part is zero.
    return d / WetGain(uAlgorithm);
}

} // namespace

TEST(DistortionBank, AmpDrainerAtDefaultDrive)
{
    // No parameter is set, so the expected value also pins down the default drive and mix.
    Bank bank(44100.0f);
    bank.SetAlgorithm(0, 1, 0);
    float x = 0.5f;
    bank.Process(0, 0, 1, &x);
    EXPECT_NEAR(x, 0.53137f, 1e-5f);
}

TEST(DistortionBank, NoneLeavesTheBlockBitIdentical)
{
    Bank bank(44100.0f);
    // No algorithm is selected, so the stage stays at 0 while all its parameters change. A gain or
    // mix applied on this path would show in the output.
    for (uint32_t kind = 0; kind < 5; ++kind)
        bank.SetParam(1, kind, 1, kind == 3 ? 50.0f : 7.0f);
    std::vector<float> x = {0.1f, -0.7f, 3.0f, 1e-30f, -0.0f};
    const std::vector<float> before = x;
    bank.Process(1, 1, uint32_t(x.size()), x.data());
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Equality alone cannot tell -0.0 from 0.0, so the sign bit is compared as well.
        EXPECT_EQ(std::signbit(x[i]), std::signbit(before[i]));
        EXPECT_EQ(x[i], before[i]);
    }
}

TEST(DistortionBank, StageGains)
{
    Bank bank(44100.0f);
    bank.SetAlgorithm(2, 2, 1);
    // Drive runs from 0 to 10 and is scaled by the algorithm's maximum in decibels. Algorithm 2
    // allows 4 dB, so the 0.8 dB expected here is a default drive of 2.
    EXPECT_FLOAT_EQ(bank.GetStage(2, 1).m_fGDrive, std::pow(10.0f, 0.8f / 20.0f));
    EXPECT_FLOAT_EQ(bank.GetStage(2, 1).m_fGWet, std::pow(10.0f, -8.0f / 20.0f));
    // The algorithm's own drive range applies at once.
    bank.SetParam(3, Bank::kDrive, 0, 5.0f);
    bank.SetAlgorithm(3, 24, 0);
    // The drive of 5 was set before the algorithm was chosen. It is kept and scaled again with the
    // new maximum, where half the range is 6 dB.
    EXPECT_FLOAT_EQ(bank.GetStage(3, 0).m_fGDrive, std::pow(10.0f, 6.0f / 20.0f));
    bank.SetParam(3, Bank::kMix, 0, 25.0f);
    // Mix is a percentage that splits the signal: 25 leaves 0.75 dry and 0.25 wet.
    EXPECT_FLOAT_EQ(bank.GetStage(3, 0).m_fGDry, 0.75f);
    EXPECT_FLOAT_EQ(bank.GetStage(3, 0).m_fGWet, 0.25f);
    bank.SetParam(3, Bank::kInputGain, 0, -500.0f);
    // Plain conversion would give 1e-25, which a float can still hold, so an exact zero shows that
    // very low gains are cut to silence.
    EXPECT_EQ(bank.GetStage(3, 0).m_fGIn, 0.0f);
    // Out-of-range stages and algorithms are refused, not written past.
    bank.SetParam(4, Bank::kDrive, 0, 9.0f);
    bank.SetAlgorithm(0, 52, 2);
    bank.SetAlgorithm(1, 99, 0);
    // Of the three refused calls, only the last one names an existing stage, so this is where a
    // stored bad algorithm number would be seen.
    EXPECT_EQ(bank.GetStage(1, 0).m_uAlgorithm, 0u);
}

TEST(DistortionBank, ClosedFormShapes)
{
    struct Case {
        uint32_t alg;
        float s, d, y;
    };
    // Break points of algorithms 5 and 13. Their curves jump at t and at 2t, so the cases below
    // sample just under a break and exactly on it. Algorithm 5, for example, falls from about
    // 0.5767 to 0.5708 at t5, which is about 0.288.
    const float t5 = std::exp(-1.24339592f), t13 = std::exp(-0.207232654f);
    // In the rows for algorithm 6, s = 0.5 stands for 15 dB, a factor g of about 5.623. The shape
    // g * d / (1 + g * |d|) then turns 0.2 into 1.1247 / 2.1247, about 0.529, and keeps the sign
    // of d.
    const Case cases[] = {
        {6, 0.0f, 3.0f, 3.0f},               // s = 0 is a plain gain
        {6, 0.5f, 0.2f, 0.2f * std::pow(10.0f, 0.75f) / (1 + 0.2f * std::pow(10.0f, 0.75f))},
        {6, 0.5f, -0.2f, -0.2f * std::pow(10.0f, 0.75f) / (1 + 0.2f * std::pow(10.0f, 0.75f))},
        {7, 0.0f, 5.0f, 1.0f},               {7, 0.0f, -5.0f, -1.0f},
        {7, 1.0f, 1.0f, std::pow(10.0f, -13.0f / 20.0f)},
        {14, 0.0f, 5.0f, 1.0f},              {14, 0.0f, -5.0f, -5.0f},
        {14, 1.0f, 1.0f, std::pow(10.0f, -57.0f / 20.0f)},
        {15, 0.0f, -5.0f, -1.0f},            {15, 1.0f, 5.0f, 5.0f * std::pow(10.0f, 3.0f / 20.0f)},
        {12, 0.5f, -0.7f, 0.0f},             {12, 1.0f, -0.7f, 0.7f},   {12, 0.0f, -0.7f, -0.7f},
        {5, 0.0f, 0.9999f * t5, 2 * 0.9999f * t5},
        {5, 0.0f, t5, 0.5708f},              {5, 0.0f, 2 * t5, 1.0f},  {5, 0.0f, -2 * t5, -1.0f},
        {13, 0.0f, 0.99999f * t13, 1.6257f}, {13, 0.0f, t13, 0.9359f}, {13, 0.0f, 2 * t13, 1.0f},
        {13, 0.0f, 1.2440f, 0.0f},           {13, 0.0f, 0.99999f * 2 * t13, -1.7590f}, {13, 0.0f, -t13, -0.9359f},
        {5, 0.0f, 0.99999f * 2 * t5, 0.9758f},
        {8, 0.0f, 0.5f, 0.75f},              {8, 0.0f, -0.5f, -0.75f}, {8, 0.0f, 3.0f, 1.0f},
        {9, 0.0f, 0.1f, 3.9375f * 0.1f - 6.152f * 0.01f},
        {9, 0.0f, 0.5f, 0.60035f},            // kept as the table gives it
        {16, 0.0f, 1.0f, 0.5f * std::atan(1.0f)},
        {20, 0.0f, 0.8325f / 0.03f * 0.03f, 15.9252815f * std::sin(62.8946877f * 0.024975f)},
        {20, 0.0f, 1.7f, 1.0f},
        {21, 0.0f, 0.5f, 1.0f},
        {22, 0.0f, 2.0f, 2.0f * 3.0f / 5.0f},
        {23, 0.0f, 0.0f, 0.0f},
        {27, 0.0f, -0.5f, -0.75f},          {28, 0.0f, -0.5f, -0.2f},
        {30, 0.0f, 1.0f, 1.0f},
        {31, 0.0f, 0.5f, 0.5f},              {31, 0.0f, -5.0f, -(0.99f + 0.00999999046f)},
        {32, 0.0f, -5.0f, -5.0f},            {32, 0.0f, 5.0f, 0.99f + 0.00999999046f},
        {33, 0.0f, 0.0f, 0.0f},              {33, 1.0f, 100.0f, 1.0f}, {33, 1.0f, -100.0f, -1.0f},
        {48, 0.0f, 0.0f, 1.0f},              {49, 0.0f, 0.0f, -1.0f},  {49, 0.0f, 0.6f, 1.0f},
        {51, 0.0f, 2.75f, 0.75f},            {51, 0.0f, -2.75f, -0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "algorithm " << c.alg << " s " << c.s << " d " << c.d);
        // The tolerance is absolute up to a magnitude of 1 and relative above it: an expected -5
        // may be off by 0.001.
        EXPECT_NEAR(Shape(c.alg, c.s, c.d), c.y, 2e-4f * std::max(1.0f, std::fabs(c.y)));
    }
    // Squealer peaks near 0.5 after its level correction.
    EXPECT_NEAR(Shape(20, 0, 0.8325f) * WetGain(20), 0.5036f, 0.001f);
}

TEST(DistortionBank, HarmonicControlMatchesItsFormulaWithoutOverflow)
{
    for (float d : {-500.0f, -3.0f, -0.4f, 0.0f, 0.3f, 2.5f, 500.0f})
    {
        SCOPED_TRACE(d);
        // The reference is computed in double because at d = 500 the exponent is about 343, far
        // beyond the e^88 that a float can hold.
        const double a = 0.686306 * d;
        const double e = std::exp(-0.75 * std::sqrt(std::fabs(a)));
        const double y = (std::exp(a) - std::exp(-(1 + e) * a)) / (std::exp(-a) + std::exp(a));
        EXPECT_NEAR(Shape(4, 0, d), y, 1e-5);
    }
    // Where the quotient as written is Inf/Inf in single precision.
    EXPECT_NEAR(Shape(4, 0, 1e5f), 1.0f, 1e-6f);
    // Here the exponent is near 68631, too large for double as well, so the limit value is written
    // out instead of being computed.
    EXPECT_NEAR(Shape(4, 0, -1e5f), -1.0f, 1e-3f);
}

TEST(DistortionBank, SilenceThroughClosedFormsAndCurves)
{
    for (uint32_t a = 1; a < kNumAlgorithms; ++a)
    {
        // These four have tests of their own below.
        if (a == 34 || a == 35 || a == 47 || a == 50)
            continue;
        SCOPED_TRACE(a);
        const float y = Shape(a, 0.5f, 0.0f);
        // Silence does not have to stay silent: 48 and 49 give full scale, and the table curves
        // give their shared value at zero, about -0.068.
        if (a == 48)
            EXPECT_EQ(y, 1.0f);
        else if (a == 49)
            EXPECT_EQ(y, -1.0f);
        else if (a >= 36 && a <= 46)
            EXPECT_NEAR(y, -0.0681f, 1e-4f);
        else
            EXPECT_EQ(y, 0.0f);
    }
}

TEST(DistortionBank, CurveTablesHoldTheirEndValues)
{
    using namespace DSP::ScrallShared::Distortion;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (uint32_t a = 36; a <= 46; ++a)
    {
        SCOPED_TRACE(a);
        // Algorithms 36 and 37 use curves 1 and 2, and 38 to 46 use curves 2 to 10, so 37 and 38
        // share curve 2.
        const uint32_t c = a <= 37 ? a - 35 : a - 36;
        const float* t = GetCurveTable(c);
        EXPECT_NEAR(Shape(a, 0, 1.0f), t[1720] / 32767.0f, 1e-6f);
        // Inputs beyond full scale hold the end value instead of extending the last slope.
        EXPECT_NEAR(Shape(a, 0, 7.0f), t[1720] / 32767.0f, 1e-6f);
        EXPECT_NEAR(Shape(a, 0, -1.0f), t[1721] / 32767.0f, 1e-6f);
        // Never read past the table, whatever comes in (the sanitizer
        // builds check the reads; NaN and infinity reach the output through
        // the dry term, which is 0 times the input).
        for (float x : {1e30f, -1e30f, std::numeric_limits<float>::max()})
            EXPECT_TRUE(std::isfinite(Shape(a, 0, x)));
        for (float x : {kNaN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
            Shape(a, 0, x);
    }
    EXPECT_NEAR(Shape(42, 0, 2.0f), 0.466f, 5e-4f);
    EXPECT_NEAR(Shape(42, 0, -2.0f), -0.068f, 5e-4f);
    // Halfway between two grid points the curve is interpolated.
    const float* t1 = GetCurveTable(1);
    // Position 10.5 lies between grid points 10 and 11, whose positive entries are 20 and 22.
    EXPECT_NEAR(Shape(36, 0, 10.5f / 860.0f), 0.5f * (t1[20] + t1[22]) / 32767.0f, 1e-6f);
}

TEST(DistortionBank, BitWrench)
{
    Bank bank(44100.0f);
    bank.SetAlgorithm(0, 34, 0);
    bank.SetParam(0, Bank::kDrive, 0, 0.0f);
    // At 1 the control leaves two bits: four levels in steps of 0.5, from -1 to 0.5. The input
    // swings to 1.5, so both limits are reached.
    bank.SetParam(0, Bank::kScrall, 0, 1.0f);
    std::vector<float> x(2000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 1.5f * std::sin(0.013f * float(i));
    // A tiny positive input has to land on the zero level.
    x[5] = 5e-7f;
    bank.Process(0, 0, uint32_t(x.size()), x.data());
    std::set<float> seen;
    for (float v : x)
    {
        // Output may differ from its level by a tiny amount, so values are rounded to the level
        // before they enter the set; otherwise it could hold more than four entries.
        const float r = std::round(v * 2.0f) / 2.0f;
        EXPECT_NEAR(v, r, 2e-10f);
        seen.insert(r);
    }
    EXPECT_EQ(seen, (std::set<float>{-1.0f, -0.5f, 0.0f, 0.5f}));
    EXPECT_NEAR(x[5], 0.0f, 2e-10f);

    // Sixteen bits: steps of 2^-15, truncated toward minus infinity.
    bank.SetParam(0, Bank::kScrall, 0, 0.0f);
    float y[2] = {0.30001f, -0.30001f};
    bank.Process(0, 0, 2, y);
    // 0.30001 * 32768 is about 9830.73, so the positive sample drops to 9830 steps, while the
    // negative one goes to -9831, away from zero.
    EXPECT_NEAR(y[0], std::floor(0.30001f * 32768.0f) / 32768.0f, 2e-10f);
    EXPECT_NEAR(y[1], std::floor(-0.30001f * 32768.0f) / 32768.0f, 2e-10f);
}

TEST(DistortionBank, CheapDigital)
{
    Bank bank(44100.0f);
    bank.SetAlgorithm(0, 35, 0);
    std::vector<float> ramp(40);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) * 0.01f;

    // s below 1/32: a pass-through plus the tiny offset.
    bank.SetParam(0, Bank::kScrall, 0, 0.02f);
    std::vector<float> x = ramp;
    bank.Process(0, 0, uint32_t(x.size()), x.data());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], ramp[i], 1e-9f);

    // s = 1: a 16-sample moving average from a cleared ring.
    bank.SetParam(0, Bank::kScrall, 0, 1.0f);
    // Process overwrote the block, so it is filled again before the next run.
    x = ramp;
    bank.Process(0, 0, uint32_t(x.size()), x.data());
    for (size_t i = 0; i < x.size(); ++i)
    {
        double sum = 0;
        // Early windows hold fewer samples, but the divisor stays 16, since the rest of the ring
        // counts as zeros. At i = 1 the expected value is 0.01 / 16.
        for (size_t j = (i >= 15 ? i - 15 : 0); j <= i; ++j)
            sum += ramp[j];
        EXPECT_NEAR(x[i], sum / 16.0, 1e-6);
    }

    // The display bank draws it as a straight line.
    bank.EnableStatefulAlgorithms(false);
    // The control is still at 1, so the averaging above would show here if it were not bypassed.
    x = ramp;
    bank.Process(0, 0, uint32_t(x.size()), x.data());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], ramp[i], 1e-9f);
}

TEST(DistortionBank, DecimatorSequence)
{
    AveragingDecimator dec(1);
    dec.SetFactor(4);
    float x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float* p[1] = {x};
    dec.Process(8, p);
    // The average appears on the last sample of its period and is held until the next one is
    // ready: (1 + 2 + 3 + 4) / 4 = 2.5 from index 3, then 6.5 at index 7. Before the first period
    // ends there is nothing to hold, so the output is 0.
    const float expected[8] = {0, 0, 0, 2.5f, 2.5f, 2.5f, 2.5f, 6.5f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(x[i], expected[i]) << i;

    // A new period waits for the end of the current one.
    dec.SetFactor(2);
    float y[6] = {1, 1, 1, 1, 3, 3};
    p[0] = y;
    dec.Process(6, p);
    // The period that began after the eighth sample still has length 4, so 6.5 is held for three
    // samples and 1 appears at the fourth. Only then does length 2 apply, and the two threes
    // average to 3 at the end.
    const float expected2[6] = {6.5f, 6.5f, 6.5f, 1.0f, 1.0f, 3.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(y[i], expected2[i]) << i;
    EXPECT_EQ(dec.GetFactor(), 2u);
}

TEST(DistortionBank, PellixAliasingHoldLength)
{
    struct Case {
        float rate, drive;
        uint32_t n;
    };
    // A higher drive lengthens the period, from 11 to 39 samples at 44100 Hz, without scaling the
    // level: the same average formula is expected for every row. The longest period, 78, fits
    // twice into the 200 samples.
    const Case cases[] = {{44100, 0, 11}, {44100, 10, 39}, {48000, 0, 11}, {352800, 0, 78}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, drive " << c.drive);
        Bank bank(c.rate);
        bank.SetAlgorithm(0, 47, 0);
        bank.SetParam(0, Bank::kDrive, 0, c.drive);
        std::vector<float> x(200);
        // Each sample holds its own index, so an average tells which samples went into it. With n
        // = 11 the first is 5, the mean of 0 to 10, and the second is 16.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(i);
        bank.Process(0, 0, uint32_t(x.size()), x.data());
        // Zero until the first period completes, then the average of each period.
        EXPECT_EQ(x[c.n - 2], 0.0f);
        EXPECT_FLOAT_EQ(x[c.n - 1], float(c.n - 1) / 2.0f);
        EXPECT_FLOAT_EQ(x[2 * c.n - 2], float(c.n - 1) / 2.0f);
        EXPECT_FLOAT_EQ(x[2 * c.n - 1], float(c.n) + float(c.n - 1) / 2.0f);
    }
    Bank display(44100.0f);
    display.EnableStatefulAlgorithms(false);
    display.SetAlgorithm(0, 47, 0);
    float x[3] = {0.1f, 0.2f, 0.3f};
    display.Process(0, 0, 3, x);
    // With averaging active the output would still be 0 at the third sample.
    EXPECT_EQ(x[2], 0.3f);
}

TEST(DistortionBank, HardChipStaysNearItsInput)
{
    Bank bank(44100.0f);
    bank.SetAlgorithm(0, 50, 0);
    bank.SetParam(0, Bank::kDrive, 0, 0.0f);
    float x[4] = {0.4f, -0.4f, -0.7f, 0.0f};
    bank.Process(0, 0, 4, x);
    EXPECT_LE(x[0], 0.4f);
    // The shape may pull a sample toward zero by at most 0.25 percent, so 0.4 has to end between
    // 0.399 and 0.4.
    EXPECT_GE(x[0], 0.4f * (1 - 0.0025f));
    EXPECT_GE(x[1], -0.4f);
    EXPECT_LE(x[1], -0.4f * (1 - 0.0025f));
    // An input of -0.7 is expected close to full scale, not close to itself.
    EXPECT_LE(x[2], -1.0f * (1 - 0.0025f));
    EXPECT_EQ(x[3], 0.0f);
}

TEST(DistortionBank, ResetClearsMemory)
{
    Bank bank(44100.0f);
    bank.SetAlgorithm(1, 35, 1);
    bank.SetParam(1, Bank::kScrall, 1, 1.0f);
    // Twenty ones are enough to fill the 16-sample ring completely.
    float x[20];
    for (float& v : x)
        v = 1.0f;
    bank.Process(1, 1, 20, x);
    bank.Reset();
    EXPECT_EQ(bank.GetStage(1, 1).m_uAveragingLength, 0u);
    EXPECT_EQ(bank.GetStage(1, 1).m_fRunningSum, 0.0f);
    float y = 1.0f;
    bank.Process(1, 1, 1, &y);
    // From a cleared ring a single 1 averages to 1/16; if the old ones had survived, the result
    // would be 1.
    EXPECT_NEAR(y, 1.0f / 16.0f, 1e-6f);
}

TEST(DistortionBank, EveryAlgorithmStaysFiniteOverADriveSweep)
{
    std::vector<float> sine(512);
    // 441 Hz at 44100 Hz repeats every 100 samples, so the block covers about five full cycles.
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = std::sin(2.0f * 3.14159265f * 441.0f * float(i) / 44100.0f);
    for (uint32_t a = 0; a < kNumAlgorithms; ++a)
        for (float drive : {0.0f, 2.0f, 5.0f, 7.5f, 10.0f})
            for (float s : {0.0f, 0.5f, 1.0f})
            {
                // A new bank for each combination keeps a bad value in one algorithm's memory from
                // failing the next.
                Bank bank(44100.0f);
                bank.SetAlgorithm(2, a, 1);
                bank.SetParam(2, Bank::kDrive, 1, drive);
                bank.SetParam(2, Bank::kScrall, 1, s);
                std::vector<float> x = sine;
                bank.Process(2, 1, uint32_t(x.size()), x.data());
                for (float v : x)
                    if (!std::isfinite(v))
                    {
                        ADD_FAILURE() << "algorithm " << a << " drive " << drive << " s " << s;
                        // One report per combination is enough; a non-finite value in a running
                        // sum could otherwise repeat for the rest of the block.
                        break;
                    }
            }
}
