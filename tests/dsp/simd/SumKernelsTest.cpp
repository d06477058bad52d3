#include "dsp/simd/SumKernels.h"

#include "dsp/simd/EachTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The running sum from zero, one input after the other: the bits the kernel
// promises on every target.
TEST(SumKernels, SumInOrderMatchesRunningSum)
{
    const uint32_t kLengths[] = {1, 7, 64, 333, 512, 4096};
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    ForEachTarget([&] {
        for (uint32_t n : kLengths)
            for (uint32_t uIn = 0; uIn <= 9; ++uIn) {
                SCOPED_TRACE(testing::Message() << n << " samples, " << uIn << " inputs");
                std::mt19937 rng(n * 16 + uIn);
                std::uniform_real_distribution<float> u(-1.0f, 1.0f);
                // One float past alignment; negative zeros everywhere at the
                // start (their sum from zero is a positive zero), a NaN and
                // an infinity further on.
                std::vector<std::vector<float>> ins(uIn, std::vector<float>(n + 1));
                std::vector<const float*> pointers;
                for (uint32_t k = 0; k < uIn; ++k) {
                    for (float& f : ins[k])
                        f = u(rng);
                    ins[k][1] = -0.0f;
                    if (n > 5) {
                        ins[k][1 + (3 * k + 2) % n] = kNaN;
                        ins[k][1 + (5 * k + 4) % n] = k % 2 ? -kInf : kInf;
                    }
                    pointers.push_back(ins[k].data() + 1);
                }
                std::vector<float> out(n, 7.0f);
                Simd::SumInOrder(n, pointers.data(), uIn, out.data());
                for (uint32_t i = 0; i < n; ++i) {
                    float s = 0.0f;
                    for (uint32_t k = 0; k < uIn; ++k)
                        s += pointers[k][i];
                    ASSERT_TRUE(SameBits(out[i], s) || (std::isnan(out[i]) && std::isnan(s))) << i;
                }
            }
    });
}

// The output may be the first input, with inputs enough for a second pass.
TEST(SumKernels, OutputMayBeAnInput)
{
    ForEachTarget([&] {
        const uint32_t n = 333;
        std::vector<std::vector<float>> ins(6, std::vector<float>(n));
        std::vector<float> expected(n, 0.0f);
        for (uint32_t k = 0; k < 6; ++k)
            for (uint32_t i = 0; i < n; ++i) {
                ins[k][i] = float(k + 1) * 0.25f + float(i);
                expected[i] += ins[k][i];
            }
        const float* pointers[6];
        for (uint32_t k = 0; k < 6; ++k)
            pointers[k] = ins[k].data();
        Simd::SumInOrder(n, pointers, 6, ins[0].data());
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(ins[0][i], expected[i]) << i;
    });
}

} // namespace
