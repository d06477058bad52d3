/*
 * Holds the limiter kernels to the exact bits of scalar loops written out in each test, accepting
 * any NaN for a NaN where samples are multiplied by gains. With no tolerance, the grouping and
 * order of the reference expressions are part of what is tested: rearranging one changes its
 * rounding. Input pointers are mostly one float into their buffers to make them unaligned, and
 * guard values next to the output show writes outside the requested range.
 */
#include "dsp/simd/LimiterKernels.h"

#include "dsp/simd/EachTarget.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Both kernels do per lane exactly what the plain loops below do, so every
// instruction set must give the same bits.

// Noise with the values a peak must leave out or keep in the mix.
std::vector<float> Samples(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.5f, 1.5f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    const float special[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::max(),    std::numeric_limits<float>::denorm_min(),
                             -0.0f,                                 1e30f};
    // The step of 37 is 5 modulo 8, so the eight values fall in eight different lanes of an
    // 8-float vector. With n = 300 and the small seeds used here no two share an index.
    // Neighbouring seeds shift the positions by one, so one channel's NaN meets ordinary noise in
    // the others.
    for (size_t i = 0; i < sizeof(special) / sizeof(special[0]); ++i)
        v[(i * 37 + seed) % n] = special[i];
    return v;
}

// The longest length, 256, plus an offset and a guard float fits the 300-float sources, and
// matches the 257 entries of the rises table below.
const uint32_t kLengths[] = {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 64, 255, 256};

TEST(LimiterKernels, PeaksAreTheLargestFiniteMagnitudeOverChannels)
{
    std::vector<std::vector<float>> channels;
    for (unsigned c = 0; c < 3; ++c)
        channels.push_back(Samples(300, 11 + c));
    ForEachTarget([&] {
        for (uint32_t uChannels : {1u, 2u, 3u}) {
            for (uint32_t n : kLengths) {
                SCOPED_TRACE(testing::Message() << uChannels << " channels, " << n << " frames");
                // One float in: unaligned.
                std::vector<const float*> pointers;
                for (uint32_t c = 0; c < uChannels; ++c)
                    pointers.push_back(channels[c].data() + 1);
                std::vector<float> peaks(n + 1, -1.0f);
                const float fBlock = Simd::LimiterPeaks(pointers.data(), uChannels, n, peaks.data() + 1);
                float fExpectedBlock = 0.0f;
                for (uint32_t k = 0; k < n; ++k) {
                    float p = 0.0f;
                    for (uint32_t c = 0; c < uChannels; ++c) {
                        const float a = std::fabs(pointers[c][k]);
                        // NaN fails the first comparison and infinity the second, so neither
                        // replaces the peak so far, while -max counts with its full magnitude. A
                        // frame with nothing finite above zero has peak 0.
                        if (a > p && a <= std::numeric_limits<float>::max())
                            p = a;
                    }
                    ASSERT_TRUE(SameBits(peaks[k + 1], p)) << k << ": " << peaks[k + 1] << " " << p;
                    fExpectedBlock = std::max(fExpectedBlock, p);
                }
                EXPECT_EQ(peaks[0], -1.0f);
                EXPECT_EQ(fBlock, fExpectedBlock);
            }
        }
    });
}

TEST(LimiterKernels, ApplyGainsScalesEachSampleByItsGain)
{
    const std::vector<float> source = Samples(300, 3);
    std::vector<float> gains = Samples(300, 4);
    // The special values stay among the gains, so NaN and infinite gains are multiplied as well.
    for (float& g : gains)
        g = std::fabs(g) * 0.6f;
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            std::vector<float> out(n + 2, 7.0f), inPlace(source.begin(), source.begin() + n + 1);
            Simd::ApplyGains(source.data() + 1, gains.data(), 0.8912509f, n, out.data() + 1);
            Simd::ApplyGains(inPlace.data() + 1, gains.data(), 0.8912509f, n, inPlace.data() + 1);
            for (uint32_t k = 0; k < n; ++k) {
                // The common factor multiplies the gain first, then the sample. Another grouping
                // could round differently, or overflow where this one does not.
                const float fExpected = (0.8912509f * gains[k]) * source[k + 1];
                ASSERT_TRUE(SameBits(out[k + 1], fExpected) || (std::isnan(fExpected) && std::isnan(out[k + 1])))
                    << k;
                ASSERT_TRUE(SameBits(inPlace[k + 1], out[k + 1]) || std::isnan(fExpected)) << k;
            }
            EXPECT_EQ(out[0], 7.0f);
            EXPECT_EQ(out[n + 1], 7.0f);
        }
    });
}

TEST(LimiterKernels, TargetsBringTheEnvelopeDownToTheThreshold)
{
    std::vector<float> levels = Samples(300, 5);
    for (float& x : levels)
        x = std::fabs(x);
    levels[7] = 0.5f; // exactly at the threshold: asks for 1
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            std::vector<float> x(levels.begin(), levels.begin() + n + 2);
            Simd::LimiterTargets(x.data() + 1, n, 0.5f);
            for (uint32_t k = 0; k < n; ++k) {
                const float v = levels[k + 1];
                // An infinite level asks for a gain of 0, while NaN fails the comparison and gets
                // 1. Zero also gets 1 and never reaches the division. A level of 1.25 gives 0.4.
                const float fExpected = v >= 0.5f ? 0.5f / v : 1.0f;
                ASSERT_TRUE(SameBits(x[k + 1], fExpected)) << k << ": " << x[k + 1] << " " << fExpected;
            }
            EXPECT_TRUE(SameBits(x[0], levels[0]));
            EXPECT_TRUE(SameBits(x[n + 1], levels[n + 1]));
        }
    });
}

TEST(LimiterKernels, ClampedGainStepsFollowTheTargets)
{
    // Targets falling, rising and level, as a limiter's are.
    std::vector<float> targets(300);
    // Every ninth target from index 4 repeats the one before it, giving the level steps; the sine
    // keeps the others between 0.15 and 0.95, so below 1.
    for (size_t k = 0; k < targets.size(); ++k)
        targets[k] = k % 9 == 4 ? targets[k - 1] : 0.55f + 0.4f * std::sin(0.3f * float(k));
    const float fAttack = 0.990868f, fRelease = 0.999583f;
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            // n targets have n - 1 steps between them, written to entries 1 to n - 1; entry 0 and
            // the one past the end must keep the guard value.
            std::vector<float> steps(n + 1, -1.0f);
            Simd::ClampedGainSteps(targets.data() + 1, n, fAttack, 1.0f - fAttack, fRelease, 1.0f - fRelease,
                                   steps.data());
            EXPECT_EQ(steps[0], -1.0f);
            for (uint32_t k = 1; k < n; ++k) {
                const float g = targets[k], t = targets[k + 1];
                // Release heads for 1, not for the target, so the minimum below has to stop it
                // there. From 0.5 to 0.8 it gives about 0.5002, which stands; at a level 0.8 it
                // gives 0.80008, cut back to 0.8. Equal values take the release side.
                float fExpected = g > t ? g * fAttack + (1.0f - fAttack) * t : g * fRelease + (1.0f - fRelease);
                fExpected = std::min(fExpected, t);
                ASSERT_TRUE(SameBits(steps[k], fExpected)) << k << ": " << steps[k] << " " << fExpected;
            }
            EXPECT_EQ(steps[n], -1.0f);
        }
    });
}

TEST(LimiterKernels, EnvelopeEndIsTheSerialEnvelopesLastValue)
{
    // Noise peaks, a lone peak in silence (its fall crosses the floor), values
    // around the floor itself, and peaks on the envelope's own fall, where
    // every term ties with the start's.
    const float decays[] = {0.99841f, 0.9f};
    std::vector<std::vector<float>> sources(3, std::vector<float>(300, 0.0f));
    const std::vector<float> noise = Samples(300, 6);
    for (size_t k = 0; k < noise.size(); ++k) {
        const float a = std::fabs(noise[k]);
        // Non-finite samples become 0 here, since the envelope is tested on finite peaks.
        sources[0][k] = a <= std::numeric_limits<float>::max() ? a : 0.0f;
        sources[2][k] = k % 3 == 0 ? 1e-9f * float(k % 5) * 0.5f : 0.0f;
    }
    // At decay 0.9 the fall from 0.7 takes about 194 frames to pass 1e-9, so only the lengths 255
    // and 256 reach the floor after this peak.
    sources[1][40] = 0.7f;
    const float starts[] = {0.0f, 1e-9f, 1.5e-9f, 0.25f, 0.6f, 0.98f, 3.0f};
    ForEachTarget([&] {
        for (float fDecay : decays) {
            std::vector<float> rises(257);
            // Entry j is the decay to the power -j, worked out in double and rounded once. Entries
            // 0 to 256 cover the longest length; the largest, for decay 0.9, is about 5e11 and
            // well within a float.
            for (size_t j = 0; j < rises.size(); ++j)
                rises[j] = float(std::pow(double(fDecay), -double(j)));
            std::vector<std::vector<float>> peakSets = sources;
            std::vector<float> onTheFall(300);
            float v = 0.6f;
            for (float& p : onTheFall)
                p = v = v * fDecay;
            peakSets.push_back(onTheFall);
            for (const std::vector<float>& peaks : peakSets)
                for (float e0 : starts)
                    for (uint32_t n : kLengths) {
                        SCOPED_TRACE(testing::Message() << "peaks " << &peaks - peakSets.data() << ", decay "
                                                        << fDecay << " from " << e0 << ", " << n << " frames");
                        // A value at or below 1e-9 drops to 0 instead of decaying further. From
                        // 1.5e-9 at decay 0.9 over silence, four steps lead to about 0.98e-9 and
                        // the fifth to 0. With n = 0 the start value itself is expected back.
                        float e = e0;
                        for (uint32_t k = 0; k < n; ++k)
                            e = std::max(peaks[k + 1], e > 1e-9f ? e * fDecay : 0.0f);
                        const float fEnd = Simd::LimiterEnvelopeEnd(peaks.data() + 1, n, e0, fDecay, rises.data());
                        ASSERT_TRUE(SameBits(fEnd, e)) << fEnd << " " << e;
                    }
        }
    });
}

} // namespace
