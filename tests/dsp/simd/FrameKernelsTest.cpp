#include "dsp/simd/FrameKernels.h"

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

// These kernels promise the plain loops' bits on every instruction set this
// machine runs and the library was built for (the scalar fallback included):
// the same multiplies and adds in the same order, lane by lane.
// Noise with the awkward values sprinkled in: NaN, both infinities, the
// largest finite value, a denormal and negative zero.
std::vector<float> Samples(size_t n, unsigned seed, bool bSpecials)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    if (bSpecials) {
        const float kSpecials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::denorm_min(), -0.0f};
        for (size_t i = 0; i < n; i += 7)
            v[i] = kSpecials[(i / 7) % std::size(kSpecials)];
    }
    return v;
}

// Equal bits, or both NaN.
void ExpectSame(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        if (std::isnan(actual[i]) && std::isnan(expected[i]))
            continue;
        uint32_t a, e;
        std::memcpy(&a, &actual[i], 4);
        std::memcpy(&e, &expected[i], 4);
        ASSERT_EQ(a, e) << "sample " << i << ": " << actual[i] << " instead of " << expected[i];
    }
}

// Lengths around every vector width and unrolled step; an offset of one
// float makes the arrays unaligned.
const uint32_t kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 333, 512, 1000};

TEST(FrameKernels, CountNonFiniteCountsNaNAndInfinitiesOnly)
{
    const std::vector<float> samples = Samples(1001, 1, true);
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            uint32_t uExpected = 0;
            for (uint32_t i = 0; i < n; ++i)
                uExpected += std::isfinite(samples[i + 1]) ? 0u : 1u;
            EXPECT_EQ(Simd::CountNonFinite(samples.data() + 1, n), uExpected);
            // The copying pass: the same count and the source's bits.
            std::vector<float> copy(n + 2, 7.0f);
            EXPECT_EQ(Simd::CopyCountingNonFinite(samples.data() + 1, copy.data() + 1, n), uExpected);
            EXPECT_EQ(std::memcmp(copy.data() + 1, samples.data() + 1, n * sizeof(float)), 0);
            EXPECT_EQ(copy[n + 1], 7.0f);
        }
    });
    const std::vector<float> finite = Samples(64, 2, false);
    EXPECT_EQ(Simd::CountNonFinite(finite.data(), 64), 0u);
    std::vector<float> copy(65);
    EXPECT_EQ(Simd::CopyCountingNonFinite(finite.data(), copy.data(), 64), 0u);
}

TEST(FrameKernels, MixAndScaleGiveThePlainLoopsBits)
{
    const std::vector<float> x0 = Samples(1001, 3, true), y = Samples(1001, 4, true);
    const float kShares[] = {0.0f, 1.0f, 0.3f, 0.99791f};
    ForEachTarget([&] {
        for (uint32_t n : kLengths)
            for (float fShare : kShares) {
                SCOPED_TRACE(testing::Message() << n << " samples, share " << fShare);
                std::vector<float> expected = x0, actual = x0;
                for (uint32_t i = 0; i < n; ++i)
                    expected[i + 1] = expected[i + 1] * (1.0f - fShare) + y[i] * fShare;
                Simd::MixInto(actual.data() + 1, y.data(), n, fShare);
                ExpectSame(actual, expected);

                expected = x0;
                actual = x0;
                for (uint32_t i = 0; i < n; ++i)
                    expected[i + 1] *= fShare;
                Simd::ScaleInPlace(actual.data() + 1, n, fShare);
                ExpectSame(actual, expected);

                // The scaled mix: the two passes' bits, y left as it is.
                for (float fGain : {1.0f, 0.70794576f, 3.1622777f}) {
                    std::vector<float> scaled(y.begin(), y.begin() + n);
                    expected = x0;
                    actual = x0;
                    Simd::ScaleInPlace(scaled.data(), n, fGain);
                    Simd::MixInto(expected.data() + 1, scaled.data(), n, fShare);
                    Simd::MixScaledInto(actual.data() + 1, y.data(), n, fGain, fShare);
                    ExpectSame(actual, expected);

                    // Scaled in place and copied: ScaleInPlace's bits in both.
                    expected = x0;
                    actual = x0;
                    std::vector<float> copy(x0.size(), 5.0f), expectedCopy(x0.size(), 5.0f);
                    Simd::ScaleInPlace(expected.data() + 1, n, fGain);
                    std::copy(expected.begin() + 1, expected.begin() + 1 + n, expectedCopy.begin());
                    Simd::ScaleInPlaceAndCopy(actual.data() + 1, copy.data(), n, fGain);
                    ExpectSame(actual, expected);
                    ExpectSame(copy, expectedCopy);
                }
            }
        // Mixed with itself, in place.
        std::vector<float> expected = x0, actual = x0;
        for (float& f : expected)
            f = f * (1.0f - 0.3f) + f * 0.3f;
        Simd::MixInto(actual.data(), actual.data(), uint32_t(actual.size()), 0.3f);
        ExpectSame(actual, expected);
    });
}

} // namespace
