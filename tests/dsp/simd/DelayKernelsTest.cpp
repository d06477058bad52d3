#include "dsp/simd/DelayKernels.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

template <class Fn>
void ForEachTarget(Fn fn)
{
    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    for (int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        fn();
    }
    hwy::SetSupportedTargetsForTest(0);
}

TEST(SimdDelayKernels, SineShapeMatchesTheLibrarySine)
{
    // The tape shape's scales; inputs around the range where the polynomial
    // hands over to the library, the extremes and noise of the loop's level.
    const float fDrive = 0.385f, fAngle = 1.5707964f, fNorm = 0.5726f;
    const float fInf = std::numeric_limits<float>::infinity();
    std::vector<float> input = {0.0f,   -0.0f,   1e-30f, 1e-7f,  0.5f,    -1.0f,   1.0f,   3.0f,
                                -17.0f, 6.4e4f,  -6.5e4f, 6.6e4f, 1e30f, -1e30f, fInf,   -fInf,
                                std::nanf(""), 64494.0f, -64495.0f};
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> dist(-4.0f, 4.0f);
    for (int i = 0; i < 200; ++i)
        input.push_back(dist(gen));
    ForEachTarget([&] {
        // Offsets make the arrays unaligned and move each value to another
        // lane and into the one-lane tail.
        for (size_t uOffset : {size_t(0), size_t(1), size_t(7)}) {
            std::vector<float> x(input.begin() + long(uOffset), input.end());
            Simd::SineShape(x.data(), uint32_t(x.size()), fDrive, fAngle, fNorm);
            for (size_t i = 0; i < x.size(); ++i) {
                const float v = input[i + uOffset];
                SCOPED_TRACE(v);
                const float fExpected = std::sin(v * fDrive * fAngle) / fNorm;
                if (std::isnan(fExpected))
                    EXPECT_TRUE(std::isnan(x[i])) << x[i];
                else // 3 ULP of the sine, one of the division
                    EXPECT_NEAR(x[i], fExpected, 5e-7f / fNorm);
            }
        }
    });
}

TEST(SimdDelayKernels, SineShapeOfEmptyAndShortArrays)
{
    ForEachTarget([&] {
        float x[3] = {0.25f, -0.75f, 9.0f};
        Simd::SineShape(x, 0, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(x[0], 0.25f);
        Simd::SineShape(x, 2, 1.0f, 1.0f, 1.0f);
        EXPECT_NEAR(x[0], std::sin(0.25f), 3e-7f);
        EXPECT_NEAR(x[1], std::sin(-0.75f), 3e-7f);
        EXPECT_EQ(x[2], 9.0f); // past the end: untouched
    });
}

} // namespace
