#include "dsp/simd/ConvolutionKernels.h"

#include "dsp/simd/EachTarget.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

// The plain loop the kernel promises, bit for bit.
void PlainComplexMultiply(uint32_t n, const float* a, const float* b, float* out)
{
    for (uint32_t k = 0; k < n; ++k) {
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = b[2 * k + 1];
        out[2 * k] = ar * br - ai * bi;
        out[2 * k + 1] = ar * bi + ai * br;
    }
}

// Lengths around every vector width, and the spectra the convolution uses
// (a power of two plus one).
const uint32_t kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 65, 1025};

enum class Output { Apart, IntoA, IntoB };

TEST(ConvolutionKernels, ComplexMultiplyGivesThePlainLoopsBits)
{
    const auto a0 = Noise(2 * 1025 + 2, 1), b0 = Noise(2 * 1025 + 2, 2), guard = Noise(2 * 1025 + 2, 3);
    ForEachTarget([&] {
        for (Output where : {Output::Apart, Output::IntoA, Output::IntoB})
            for (uint32_t n : kLengths) {
                SCOPED_TRACE(testing::Message() << "n " << n << " output " << int(where));
                std::vector<float> expected(guard);
                PlainComplexMultiply(n, a0.data(), b0.data(), expected.data());
                std::vector<float> a(a0), b(b0), out(guard);
                float* pOut = where == Output::IntoA ? a.data() : where == Output::IntoB ? b.data() : out.data();
                const std::vector<float>& tail = where == Output::IntoA ? a0 : where == Output::IntoB ? b0 : guard;
                Simd::ComplexMultiply(n, a.data(), b.data(), pOut);
                for (size_t i = 0; i < 2 * size_t(n); ++i)
                    ASSERT_TRUE(SameBits(pOut[i], expected[i])) << i;
                for (size_t i = 2 * size_t(n); i < tail.size(); ++i)
                    ASSERT_TRUE(SameBits(pOut[i], tail[i])) << "beyond the end: " << i;
            }
    });
}

} // namespace
