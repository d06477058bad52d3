/*
 * Checks the two kernels against plain scalar loops kept here as references, comparing results by
 * bit pattern. The biquad test draws coefficients and inputs once from a seeded generator, then on
 * each target runs Section::Run beside the kernel, block after block, with the filter registers
 * carried from call to call. The smoother test does the same with PlainStep over a table of
 * awkward lanes, for several lane and step counts. A separate test feeds section counts outside
 * the accepted range and looks for untouched buffers.
 */
#include "dsp/simd/FilterNodeKernels.h"

#include "dsp/simd/EachTarget.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Both kernels promise the plain loops' results bit for bit on every target
// this machine runs (the scalar fallback included).
// One channel's sections one after the other over a float buffer, as the
// standard IIR filter runs them.
struct Section
{
    double b0, b1, b2, a1, a2, s0 = 0.0, s1 = 0.0;
    // The arithmetic is in double but each output is rounded to float before the next section
    // reads it, so that rounding is part of the expected result. s0 must be updated before s1,
    // because it needs the previous sample's s1.
    void Run(std::vector<float>& x)
    {
        for (float& v : x)
        {
            const double in = v;
            const double y = b0 * in + s0;
            s0 = b1 * in + s1 - a1 * y;
            s1 = b2 * in - a2 * y;
            v = float(y);
        }
    }
};

std::vector<Section> RandomSections(uint32_t uCount, std::mt19937& rng, double dGain)
{
    std::uniform_real_distribution<double> u(-0.9, 0.9);
    std::vector<Section> sections;
    for (uint32_t k = 0; k < uCount; ++k)
    {
        // Stable poles: a2 in (-0.9, 0.9), |a1| < 1 + a2.
        const double a2 = u(rng);
        // With a2 = -0.5, for example, |a1| stays within 0.9 * 0.5 = 0.45.
        const double a1 = u(rng) * (1.0 + a2);
        // Only b0 takes the gain. Braces evaluate left to right, so the order of the random draws
        // is fixed; s0 and s1 keep their zero defaults.
        sections.push_back({dGain * (1.0 + u(rng)), u(rng), u(rng), a1, a2});
    }
    return sections;
}

TEST(FilterNodeKernels, BiquadCascadeEqualsSectionsOneAfterTheOther)
{
    struct Case
    {
        uint32_t uSections;
        // The empty block checks that a call with no samples leaves the registers alone.
        std::vector<uint32_t> blocks; // consecutive calls, the registers carried on
        double dGain;                 // b0 scale: 1e30 drives the floats to infinity
    } cases[] = {{1, {0, 1, 64}, 1.0},  {1, {50, 7, 129}, 1.0}, {1, {13, 40}, 1e30},  {2, {3, 63, 65}, 1.0},
                 {3, {50, 50, 14}, 1.0}, {4, {129, 1}, 1.0},     {5, {7, 200}, 1.0},    {6, {64, 64, 64}, 1.0},
                 {6, {40, 40}, 1e30},    {2, {33}, 1e-30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.uSections << " sections, gain " << c.dGain);
        // Seeding with the section count makes a failure repeatable. All draws happen before
        // ForEachTarget, so every target sees the same data.
        std::mt19937 rng(c.uSections);
        const std::vector<Section> a = RandomSections(c.uSections, rng, c.dGain);
        const std::vector<Section> b = RandomSections(c.uSections, rng, c.dGain);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        std::vector<std::vector<float>> inA, inB;
        for (uint32_t n : c.blocks)
        {
            inA.emplace_back(n);
            inB.emplace_back(n);
            for (uint32_t i = 0; i < n; ++i)
            {
                inA.back()[i] = noise(rng);
                inB.back()[i] = noise(rng);
            }
        }
        ForEachTarget([&] {
            // Fresh copies and a zeroed state for each target; registers left by the previous
            // target would spoil the comparison.
            std::vector<Section> refA = a, refB = b;
            double taps[10 * Simd::kMaxCascadeSections], state[4 * Simd::kMaxCascadeSections] = {};
            for (uint32_t k = 0; k < c.uSections; ++k)
            {
                const Section* s[2] = {&a[k], &b[k]};
                for (uint32_t ch = 0; ch < 2; ++ch)
                {
                    // The channels are interleaved per coefficient: section k owns ten taps, b0 of
                    // A, b0 of B, b1 of A and so on. Section 1's a1 for channel B is therefore
                    // taps[10 + 6 + 1] = taps[17].
                    taps[10 * k + ch] = s[ch]->b0;
                    taps[10 * k + 2 + ch] = s[ch]->b1;
                    taps[10 * k + 4 + ch] = s[ch]->b2;
                    taps[10 * k + 6 + ch] = s[ch]->a1;
                    taps[10 * k + 8 + ch] = s[ch]->a2;
                }
            }
            for (size_t blk = 0; blk < c.blocks.size(); ++blk)
            {
                std::vector<float> xA = inA[blk], xB = inB[blk], yA = inA[blk], yB = inB[blk];
                // The reference finishes a whole block in one section before starting the next.
                // Each section depends only on its own past input, so the order of work does not
                // alter the values.
                for (uint32_t k = 0; k < c.uSections; ++k)
                {
                    refA[k].Run(yA);
                    refB[k].Run(yB);
                }
                Simd::BiquadCascadePair(c.uSections, taps, state, xA.data(), xB.data(), uint32_t(xA.size()));
                for (size_t i = 0; i < xA.size(); ++i)
                {
                    // A failed ASSERT leaves only this lambda, so the remaining targets still run.
                    ASSERT_TRUE(SameBits(xA[i], yA[i]) && SameBits(xB[i], yB[i]))
                        << "block " << blk << " sample " << i << ": " << xA[i] << " " << yA[i] << ", " << xB[i]
                        << " " << yB[i];
                }
            }
            // The registers are doubles, so this catches small differences that rounding the
            // outputs to float would hide. They lie as s0 of A, s0 of B, s1 of A, s1 of B.
            for (uint32_t k = 0; k < c.uSections; ++k)
            {
                EXPECT_TRUE(SameBits(state[4 * k], refA[k].s0) && SameBits(state[4 * k + 1], refB[k].s0));
                EXPECT_TRUE(SameBits(state[4 * k + 2], refA[k].s1) && SameBits(state[4 * k + 3], refB[k].s1));
            }
        });
    }
}

TEST(FilterNodeKernels, BiquadCascadeRefusesSectionCountsOutsideItsRange)
{
    // Sized for one section too many, so the oversized count stays within the arrays. Section 0
    // passes its input through and the later ones have zero taps, so running them all would turn
    // a[3] from 4 into 0.
    double taps[10 * (Simd::kMaxCascadeSections + 1)] = {1.0, 1.0};
    double state[4 * (Simd::kMaxCascadeSections + 1)] = {};
    float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    for (uint32_t uSections : {0u, Simd::kMaxCascadeSections + 1})
    {
        Simd::BiquadCascadePair(uSections, taps, state, a, b, 4);
        EXPECT_EQ(a[3], 4.0f);
        EXPECT_EQ(b[0], 5.0f);
    }
}

// The smoothers' own step, as their Advance runs it.
float PlainStep(float c, float t, float k, bool bSigned)
{
    // From 1000 towards 50 with k = 0.00208, one step gives 1000 - 950 * 0.00208 = 998.024.
    const float v = c + (t - c) * k;
    if (bSigned)
        return std::fabs(v) < std::numeric_limits<float>::min() ? 0.0f : v;
    // Negative results are kept, however small, but -0 passes v >= 0 and becomes +0.
    return (v >= 0.0f && v < std::numeric_limits<float>::min()) ? 0.0f : v;
}

TEST(FilterNodeKernels, SmootherStepsEqualEachSmoothersOwnSteps)
{
    constexpr float kTiny = std::numeric_limits<float>::min();
    constexpr float kDenorm = std::numeric_limits<float>::denorm_min();
    // Exclusive lower ends of the flush range. No float lies between -kDenorm and zero, so v >
    // -kDenorm means the same as v >= 0, while v > -kTiny with v < kTiny matches the fabs test.
    const float kUnsignedLow = -kDenorm, kSignedLow = -kTiny;
    struct Lane
    {
        float c, t, k;
        bool bSigned;
    };
    // Glides both ways, an immediate jump, one stuck an ulp short of its
    // target, glides into and through the flush range of either policy, a
    // negative value the unsigned policy keeps, -0, and a settled lane.
    const std::vector<Lane> lanes = {
        {1000.0f, 50.0f, 0.00208f, false},
        {50.0f, 11000.0f, 0.00208f, false},
        {-4.0f, 6.0f, 0.00208f, true},
        {0.3f, 0.7f, 1.0f, false},
        {std::nextafter(184.0f, 0.0f), 184.0f, 0.00208f, false},
        {1e-30f, 0.0f, 0.5f, false},
        {-1e-30f, 0.0f, 0.5f, true},
        {-1e-30f, 0.0f, 0.5f, false},
        {4.0f * kTiny, 0.5f * kTiny, 0.5f, true},
        {-0.0f, 1.0f, 0.01f, false},
        {0.2f, 0.2f, 0.01f, false},
        {2.0f, -3.0f, 0.1f, true},
        {1e-3f, 3.0f * kDenorm, 0.3f, false},
        {7.0f, 7.5f, 0.001f, false},
        {-1e-37f, -1e-39f, 0.25f, true},
        {1.0f, 0.0f, 0.05f, false},
    };
    // Up to sixty lanes: the cases repeated, each repetition a little
    // further from its target.
    constexpr uint32_t kMax = 64;
    ForEachTarget([&] {
        for (uint32_t uLanes : {1u, 3u, 4u, 5u, 8u, 10u, 13u, 16u, 17u, 30u, 60u})
            for (uint32_t uSteps : {0u, 1u, 50u, 5000u})
            {
                SCOPED_TRACE(testing::Message() << uLanes << " lanes, " << uSteps << " steps");
                float c[kMax], t[kMax], k[kMax], lo[kMax];
                std::vector<Lane> used(uLanes);
                for (uint32_t i = 0; i < kMax; ++i)
                {
                    // The table has 16 lanes, so lane 16 repeats lane 0 starting from 1000 * 1.25
                    // = 1250. Settled lanes are not scaled, which would unsettle them.
                    Lane lane = lanes[i % lanes.size()];
                    if (i >= lanes.size() && lane.c != lane.t)
                        lane.c *= 1.0f + 0.25f * float(i / lanes.size());
                    if (i < uLanes)
                        used[i] = lane;
                    // Unused lanes rest at c = t = 9, where a step yields 9 again. A kernel that
                    // works in whole vectors may step them, but storing any other value fails the
                    // last loop.
                    c[i] = i < uLanes ? lane.c : 9.0f;
                    t[i] = i < uLanes ? lane.t : 9.0f;
                    k[i] = lane.k;
                    lo[i] = lane.bSigned ? kSignedLow : kUnsignedLow;
                }
                Simd::SmootherSteps(c, t, k, lo, uLanes, uSteps);
                for (uint32_t i = 0; i < uLanes; ++i)
                {
                    // The reference stops once it equals its target, since another step could
                    // flush a tiny target to zero. The 1e-30 lane halves each step and drops below
                    // the smallest normal float on the 27th, so 50 steps reach the flush and one
                    // does not.
                    float ref = used[i].c;
                    for (uint32_t n = 0; n < uSteps && ref != used[i].t; ++n)
                        ref = PlainStep(ref, used[i].t, used[i].k, used[i].bSigned);
                    EXPECT_TRUE(SameBits(c[i], ref)) << "lane " << i << ": " << c[i] << " vs " << ref;
                }
                for (uint32_t i = uLanes; i < kMax; ++i)
                    EXPECT_EQ(c[i], 9.0f);
            }
    });
}

} // namespace
