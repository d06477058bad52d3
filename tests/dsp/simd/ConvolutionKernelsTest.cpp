/*
 * Compares the convolution kernels with plain scalar loops, bit for bit, on each target that
 * ForEachTarget runs. Every test makes its noise once, computes the expected result with simple
 * code, runs the kernel on fresh copies and compares the whole buffer. The buffers are longer than
 * the kernel is asked to process, so a write past the end shows up as a changed tail. The grouped
 * tests reach single bins through Re and Im, which hold the layout in one place.
 */
#include "dsp/simd/ConvolutionKernels.h"

#include "dsp/simd/EachTarget.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The seed is fixed per call, so a failure repeats with the same data and different seeds give
// unrelated buffers.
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
        // All four parts are read before anything is written, so the loop would also hold with out
        // equal to a or b. For example (1 + 2i)(3 + 4i) gives 3 - 8 = -5 and 4 + 6 = 10.
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = b[2 * k + 1];
        out[2 * k] = ar * br - ai * bi;
        out[2 * k + 1] = ar * bi + ai * br;
    }
}

// Lengths around every vector width, and the spectra the convolution uses
// (a power of two plus one).
const uint32_t kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 65, 1025};

// Where the product goes: a separate buffer, or over one of the two inputs, which the kernel must
// allow.
enum class Output { Apart, IntoA, IntoB };

TEST(ConvolutionKernels, ComplexMultiplyGivesThePlainLoopsBits)
{
    // Two floats more than the longest length needs, so even n = 1025 leaves a tail to check.
    const auto a0 = Noise(2 * 1025 + 2, 1), b0 = Noise(2 * 1025 + 2, 2), guard = Noise(2 * 1025 + 2, 3);
    ForEachTarget([&] {
        for (Output where : {Output::Apart, Output::IntoA, Output::IntoB})
            for (uint32_t n : kLengths) {
                SCOPED_TRACE(testing::Message() << "n " << n << " output " << int(where));
                std::vector<float> expected(guard);
                // Computed from the untouched a0 and b0, because the kernel may overwrite its own
                // copies.
                PlainComplexMultiply(n, a0.data(), b0.data(), expected.data());
                std::vector<float> a(a0), b(b0), out(guard);
                float* pOut = where == Output::IntoA ? a.data() : where == Output::IntoB ? b.data() : out.data();
                // What the output buffer held before the call; everything from 2n on must still
                // match it.
                const std::vector<float>& tail = where == Output::IntoA ? a0 : where == Output::IntoB ? b0 : guard;
                Simd::ComplexMultiply(n, a.data(), b.data(), pOut);
                for (size_t i = 0; i < 2 * size_t(n); ++i)
                    ASSERT_TRUE(SameBits(pOut[i], expected[i])) << i;
                for (size_t i = 2 * size_t(n); i < tail.size(); ++i)
                    ASSERT_TRUE(SameBits(pOut[i], tail[i])) << "beyond the end: " << i;
            }
    });
}

// Grouped: bin k of group g at g * 2 kGroupBins + k (real) and + kGroupBins
// (imaginary).
float& Re(std::vector<float>& v, size_t k)
{
    // The division has to come first, as it drops the remainder to give the group number. If a
    // group had 4 bins, bin 5 would be in group 1 at offset 1: real part at 8 + 1 = 9, imaginary
    // part at 8 + 4 + 1 = 13.
    return v[k / Simd::kGroupBins * 2 * Simd::kGroupBins + k % Simd::kGroupBins];
}
float& Im(std::vector<float>& v, size_t k)
{
    return v[k / Simd::kGroupBins * 2 * Simd::kGroupBins + Simd::kGroupBins + k % Simd::kGroupBins];
}

TEST(ConvolutionKernels, GroupingMovesEveryBinAndBack)
{
    const uint32_t kGroups = 65;
    // The three extra floats belong to no group and must stay as they are in both directions.
    const auto interleaved = Noise(2 * Simd::kGroupBins * kGroups + 3, 4);
    ForEachTarget([&] {
        std::vector<float> v(interleaved);
        Simd::InterleavedToGrouped(kGroups, v.data());
        for (size_t k = 0; k < size_t(Simd::kGroupBins) * kGroups; ++k) {
            ASSERT_TRUE(SameBits(Re(v, k), interleaved[2 * k])) << k;
            ASSERT_TRUE(SameBits(Im(v, k), interleaved[2 * k + 1])) << k;
        }
        for (size_t i = 2 * Simd::kGroupBins * kGroups; i < v.size(); ++i)
            ASSERT_TRUE(SameBits(v[i], interleaved[i])) << "beyond the groups: " << i;
        Simd::GroupedToInterleaved(kGroups, v.data());
        // The way back must restore every float exactly, tail included, since the conversion only
        // moves values.
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_TRUE(SameBits(v[i], interleaved[i])) << i;
    });
}

TEST(ConvolutionKernels, GroupedMultiplyAccumulateGivesThePlainLoopsBits)
{
    const uint32_t kGroups = 9, kFloats = 2 * Simd::kGroupBins * kGroups;
    std::vector<std::vector<float>> a, b;
    for (unsigned j = 0; j < 5; ++j) {
        a.push_back(Noise(kFloats, 10 + j));
        b.push_back(Noise(kFloats, 20 + j));
    }
    // One pointer per pair; the kernel reads the first uPairs of them.
    const float* ppA[5] = {a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data()};
    const float* ppB[5] = {b[0].data(), b[1].data(), b[2].data(), b[3].data(), b[4].data()};
    const auto acc0 = Noise(kFloats + 16, 30);
    ForEachTarget([&] {
        for (bool bAdd : {true, false})
            for (uint32_t uPairs : {0u, 1u, 5u})
                for (uint32_t uGroups : {0u, 1u, kGroups}) {
                    SCOPED_TRACE(testing::Message() << "add " << bAdd << " pairs " << uPairs << " groups " << uGroups);
                    std::vector<float> expected(acc0);
                    for (size_t k = 0; k < size_t(Simd::kGroupBins) * uGroups; ++k) {
                        // Without bAdd the sum starts at 0 and the old content is ignored, so
                        // noise left in the accumulator must not leak into the result.
                        float re = bAdd ? Re(expected, k) : 0.0f, im = bAdd ? Im(expected, k) : 0.0f;
                        // The pairs are added one after another in index order. Float addition
                        // rounds at each step, so another order could give different bits.
                        for (uint32_t j = 0; j < uPairs; ++j) {
                            const float ar = Re(a[j], k), ai = Im(a[j], k), br = Re(b[j], k), bi = Im(b[j], k);
                            re += ar * br - ai * bi;
                            im += ar * bi + ai * br;
                        }
                        Re(expected, k) = re;
                        Im(expected, k) = im;
                    }
                    std::vector<float> acc(acc0);
                    Simd::GroupedMultiplyAccumulate(uGroups, uPairs, ppA, ppB, acc.data(), bAdd);
                    // Runs over the whole accumulator: groups from uGroups on and the 16 floats
                    // after the last group must keep their noise.
                    for (size_t i = 0; i < acc.size(); ++i)
                        ASSERT_TRUE(SameBits(acc[i], expected[i])) << i;
                }
    });
}

TEST(ConvolutionKernels, OverlapAddGivesThePlainLoopsBits)
{
    // sum holds two halves of n values each, hence 2 * 1025. The other buffers have one float to
    // spare beyond the longest n.
    const auto sum = Noise(2 * 1025, 40), due0 = Noise(1026, 41), next0 = Noise(1026, 42);
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            // The fill of 7 marks the output that the kernel must not touch.
            std::vector<float> due(due0), next(next0), out(1026, 7.0f);
            std::vector<float> expectedDue(due0), expectedNext(next0), expectedOut(out);
            // The first half of sum completes the output now due, and the second half is added to
            // the next one. With n = 3, out[0] is due[0] + sum[0] and next[0] gains sum[3]. The
            // used part of due is cleared.
            for (uint32_t i = 0; i < n; ++i) {
                expectedOut[i] = due0[i] + sum[i];
                expectedDue[i] = 0.0f;
                expectedNext[i] = next0[i] + sum[n + i];
            }
            Simd::OverlapAdd(n, sum.data(), due.data(), next.data(), out.data());
            // Goes past n to the end, so all three buffers are also checked for writes beyond
            // their first n values.
            for (size_t i = 0; i < out.size(); ++i) {
                ASSERT_TRUE(SameBits(out[i], expectedOut[i])) << i;
                ASSERT_TRUE(SameBits(due[i], expectedDue[i])) << i;
                ASSERT_TRUE(SameBits(next[i], expectedNext[i])) << i;
            }
        }
    });
}

} // namespace
