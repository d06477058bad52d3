#include "dsp/simd/Kernels.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Every kernel against a plain double-precision loop, on every instruction
// set this machine runs and the library was built for (the scalar fallback
// included). A kernel may sum in any order and fuse its multiply-adds, so a
// result may differ from the exact sum by a few float roundings of the sum
// of the products' magnitudes: 1e-6 of it.
constexpr double kRelativeTolerance = 1e-6;

std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

// Runs fn once per dispatch target, then restores the normal choice.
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

struct Sum {
    double dValue = 0.0;
    double dMagnitude = 0.0;
    void Add(double a, double b)
    {
        dValue += a * b;
        dMagnitude += std::fabs(a * b);
    }
};

void ExpectNear(float fActual, const Sum& expected)
{
    EXPECT_NEAR(fActual, expected.dValue, kRelativeTolerance * expected.dMagnitude + 1e-30);
}

// Lengths around every vector width and the four-accumulator steps; an
// offset of one float makes the arrays unaligned.
const uint32_t kLengths[] = {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 63, 64, 65, 260, 261, 1000};

TEST(SimdKernels, DotMatchesSerialSum)
{
    const auto a = Noise(1001, 1), b = Noise(1001, 2);
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            Sum ref;
            for (uint32_t i = 0; i < n; ++i)
                ref.Add(a[i + 1], b[i]);
            ExpectNear(Simd::Dot(a.data() + 1, b.data(), n), ref);
        }
    });
}

TEST(SimdKernels, StridedFirMatchesDirectForm)
{
    struct Case {
        uint32_t uTaps, uStride, uOutputs;
    } cases[] = {{1, 1, 5}, {5, 1, 37}, {33, 1, 64}, {260, 8, 64}, {260, 8, 3}, {54, 4, 9}, {7, 3, 11}, {16, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uTaps << " taps, stride " << c.uStride << ", " << c.uOutputs);
        const auto h = Noise(c.uTaps, c.uTaps);
        const auto x = Noise(size_t(c.uOutputs) * c.uStride + c.uTaps + 1, 7);
        ForEachTarget([&] {
            std::vector<float> out(c.uOutputs + 1, 123.0f);
            Simd::StridedFir(h.data(), c.uTaps, x.data() + 1, c.uStride, c.uOutputs, out.data());
            for (uint32_t m = 0; m < c.uOutputs; ++m) {
                Sum ref;
                for (uint32_t j = 0; j < c.uTaps; ++j)
                    ref.Add(h[j], x[1 + size_t(m) * c.uStride + j]);
                ExpectNear(out[m], ref);
            }
            EXPECT_EQ(out[c.uOutputs], 123.0f); // nothing written past the outputs
        });
    }
}

TEST(SimdKernels, PolyphaseInterpolateMatchesEachPhaseFilter)
{
    struct Case {
        uint32_t uPhases, uTaps, uInputs;
    } cases[] = {{8, 32, 64}, {8, 32, 5}, {4, 54, 13}, {16, 3, 9}, {2, 2, 7}, {3, 9, 10}, {1, 4, 6}, {8, 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uPhases << " phases of " << c.uTaps << ", " << c.uInputs);
        const auto hT = Noise(size_t(c.uPhases) * c.uTaps, c.uPhases + c.uTaps);
        const auto x = Noise(c.uInputs + c.uTaps, 11);
        ForEachTarget([&] {
            const size_t uOutputs = size_t(c.uInputs) * c.uPhases;
            std::vector<float> out(uOutputs + 1, 123.0f);
            Simd::PolyphaseInterpolate(hT.data(), c.uPhases, c.uTaps, x.data() + 1, c.uInputs, out.data());
            for (uint32_t n = 0; n < c.uInputs; ++n)
                for (uint32_t p = 0; p < c.uPhases; ++p) {
                    Sum ref;
                    for (uint32_t j = 0; j < c.uTaps; ++j)
                        ref.Add(hT[size_t(j) * c.uPhases + p], x[1 + n + j]);
                    ExpectNear(out[size_t(n) * c.uPhases + p], ref);
                }
            EXPECT_EQ(out[uOutputs], 123.0f);
        });
    }
}

TEST(SimdKernels, ComplexMultiplyAccumulateMatchesComplexProducts)
{
    const auto a = Noise(2 * 1001 + 1, 3), b = Noise(2 * 1001, 4), acc0 = Noise(2 * 1001 + 2, 5);
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            std::vector<float> acc(acc0);
            Simd::ComplexMultiplyAccumulate(n, a.data() + 1, b.data(), acc.data());
            for (uint32_t k = 0; k < n; ++k) {
                const double ar = a[1 + 2 * k], ai = a[2 + 2 * k], br = b[2 * k], bi = b[2 * k + 1];
                Sum re, im;
                re.Add(1.0, acc0[2 * k]);
                re.Add(ar, br);
                re.Add(-ai, bi);
                im.Add(1.0, acc0[2 * k + 1]);
                im.Add(ar, bi);
                im.Add(ai, br);
                ExpectNear(acc[2 * k], re);
                ExpectNear(acc[2 * k + 1], im);
            }
            for (size_t i = 2 * size_t(n); i < acc.size(); ++i)
                ASSERT_EQ(acc[i], acc0[i]) << i;
        }
    });
}

} // namespace
