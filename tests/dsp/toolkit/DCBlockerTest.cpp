/*
 * Checks a one-pole high-pass filter that removes a constant offset, from its pole formula down to
 * the state it carries between blocks. The corner test sets the gain computed from the transfer
 * function beside the gain measured on processed sines, so a right pole in a wrong loop still
 * fails. Later tests compare instances with each other: equal rate and equal state must give equal
 * output. Process overwrites its input, so tests that need the input again run it on copies.
 */
#include "dsp/toolkit/DCBlocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using DSP::DCBlocker;

namespace {

const double kPi = 3.14159265358979323846;

double Gain(double p, double f, double fs)
{
    // This is the one-sample delay evaluated on the unit circle. The factor 0.5 * (1 + p) brings
    // the gain to 1 at half the sample rate: there z1 is -1, giving 0.5 * (1 + p) * 2 / (1 + p) =
    // 1.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    return std::abs(0.5 * (1.0 + p) * (1.0 - z1) / (1.0 - p * z1));
}

// Steady-state peak of a sine after the blocker has settled.
float MeasuredGain(float fs, double f)
{
    DCBlocker blocker(1, fs);
    const size_t n = size_t(fs) * 4;
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = float(std::sin(2.0 * kPi * f * double(i) / fs));
    float* chans[1] = {x.data()};
    for (size_t done = 0; done < n; done += 4096)
    {
        float* piece[1] = {chans[0] + done};
        blocker.Process(uint32_t(std::min<size_t>(4096, n - done)), piece);
    }
    float fPeak = 0.0f;
    // Skipping the first two of four seconds keeps the onset transient out of the peak.
    for (size_t i = n / 2; i < n; ++i)
        fPeak = std::max(fPeak, std::abs(x[i]));
    return fPeak;
}

} // namespace

TEST(DCBlocker, CornerIsMinus3dBAt15Hz)
{
    struct Case
    {
        // A dPole of 0 means there is no reference value, so only the gain is checked at that
        // rate.
        double fs, dPole;
    } cases[] = {{44100, 0.99787}, {48000, 0.99804}, {22050, 0}, {96000, 0}, {192000, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fs);
        const double p = DCBlocker::ComputePole(c.fs);
        if (c.dPole != 0)
        {
            EXPECT_NEAR(p, c.dPole, 5e-6);
        }
        // The corner is exactly -3 dB, a ratio of 10^(-3/20) = 0.70795, not the half-power
        // 0.70711.
        EXPECT_NEAR(20.0 * std::log10(Gain(p, 15.0, c.fs)), -3.0, 1e-9);
        EXPECT_NEAR(Gain(p, c.fs / 2, c.fs), 1.0, 1e-12);
    }
    // The filter actually run: a 15 Hz sine comes out 3 dB down.
    EXPECT_NEAR(MeasuredGain(48000.0f, 15.0), 0.70795, 2e-3);
    EXPECT_NEAR(MeasuredGain(48000.0f, 1000.0), 1.0, 2e-3);
}

TEST(DCBlocker, LowOrInvalidRatesFallBack)
{
    // At 30 Hz the 15 Hz corner falls on half the sample rate, where the gain is 1 for every pole,
    // so no pole can meet it.
    for (double fs : {30.0, 10.0, 0.0, -48000.0, double(NAN)})
        EXPECT_EQ(DCBlocker::ComputePole(fs), 0.995) << fs;
}

TEST(DCBlocker, ConstantDecaysAndNyquistPasses)
{
    DCBlocker blocker(2, 48000.0f);
    std::vector<float> dc(48000, 0.5f), nyquist(48000);
    for (size_t i = 0; i < nyquist.size(); ++i)
        nyquist[i] = (i % 2) ? -1.0f : 1.0f;
    float* chans[2] = {dc.data(), nyquist.data()};
    blocker.Process(48000, chans);
    EXPECT_NEAR(dc.back(), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(nyquist.back()), 1.0f, 1e-6f);
}

TEST(DCBlocker, SampleRateChangeReplacesCoefficientsAndClearsState)
{
    const std::vector<float> x(1000, 1.0f);
    // The samples come in by value and the blocker by reference: x stays intact while the filter
    // state carries over to the next run.
    auto run = [&](DCBlocker& b, std::vector<float> v) {
        float* chans[1] = {v.data()};
        b.Process(uint32_t(v.size()), chans);
        return v;
    };
    DCBlocker a(1, 48000.0f), b(1, 48000.0f);
    run(a, x);
    run(b, x);
    a.SetSampleRate(48000.0f); // same rate: state kept
    DCBlocker continuous(1, 48000.0f);
    std::vector<float> twice(2000, 1.0f);
    const auto whole = run(continuous, twice);
    const auto second = run(a, x);
    // Exact equality also requires that splitting 2000 samples into two calls changes no rounding.
    EXPECT_EQ(second, std::vector<float>(whole.begin() + 1000, whole.end()));

    b.SetSampleRate(8000.0f); // new rate: new pole, cleared state
    DCBlocker fresh(1, 8000.0f);
    EXPECT_EQ(run(b, x), run(fresh, x));

    fresh.Reset();
    DCBlocker fresh2(1, 8000.0f);
    EXPECT_EQ(run(fresh, x), run(fresh2, x));
}

// Two blockers that only take their inputs (Advance) while a third, starting
// each block from the sum of their states, filters the sum of their inputs:
// its outputs are the sum of what theirs would have been.
TEST(DCBlocker, SummedStatesFilterTheSumOfTheInputs)
{
    const size_t n = 20000;
    std::vector<float> a(n), b(n), ab(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = 0.5f + 0.3f * float(std::sin(0.003 * double(i)));
        b[i] = -0.2f + 0.4f * float(std::sin(0.05 * double(i)));
        ab[i] = a[i] + b[i];
    }
    for (size_t uBlock : {1, 37, 4096}) {
        SCOPED_TRACE(uBlock);
        DSP::DCBlocker apartA(1, 384000.0f), apartB(1, 384000.0f), takenA(1, 384000.0f), takenB(1, 384000.0f),
            summed(1, 384000.0f);
        std::vector<float> yA = a, yB = b, ySum = ab;
        for (size_t pos = 0; pos < n; pos += uBlock) {
            const uint32_t uFrames = uint32_t(std::min(uBlock, n - pos));
            float* pA[] = {yA.data() + pos};
            float* pB[] = {yB.data() + pos};
            float* pSum[] = {ySum.data() + pos};
            const float* pInA[] = {a.data() + pos};
            const float* pInB[] = {b.data() + pos};
            apartA.Process(uFrames, pA);
            apartB.Process(uFrames, pB);
            // The true call has to replace what summed kept from the previous block, or that state
            // would count twice. Both calls come before Advance because the states must be those
            // at the start of the block.
            summed.AddState(takenA, true);
            summed.AddState(takenB, false);
            takenA.Advance(uFrames, pInA);
            takenB.Advance(uFrames, pInB);
            summed.Process(uFrames, pSum);
        }
        for (size_t i = 0; i < n; ++i)
            ASSERT_NEAR(ySum[i], yA[i] + yB[i], 1e-6f) << i;
    }
}
