/*
 * Runs vector kernels for a delay line and compares their output with scalar references: loops
 * written out in the tests, the standard math functions, or the same kernel called on a single
 * value. The tests build their inputs from fixed seeds, then hand a lambda to ForEachTarget, which
 * repeats the checks on the dispatch targets. Kernels that work in place get fresh copies, so the
 * shared inputs stay intact as references. Approximated functions are held to a tolerance, while
 * plain arithmetic must agree exactly or bit for bit, with one NaN accepted for another. Several
 * outputs carry one extra element that shows a write past the end.
 */
#include "dsp/simd/DelayKernels.h"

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

TEST(SimdDelayKernels, SineShapeMatchesTheLibrarySine)
{
    // The tape shape's scales; inputs around the range where the polynomial
    // hands over to the library, the extremes and noise of the loop's level.
    const float fDrive = 0.385f, fAngle = 1.5707964f, fNorm = 0.5726f;
    const float fInf = std::numeric_limits<float>::infinity();
    // The sine sees these values times about 0.6048, so 64494 arrives as roughly 39003. The
    // infinities become NaN there, while 1e30 is still finite and must give a real sine.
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
            // x[i] holds input[i + uOffset]. The 219 inputs shrink to 218 and 212 at offsets 1 and
            // 7, which changes both the lane of a given value and the length of the tail.
            std::vector<float> x(input.begin() + long(uOffset), input.end());
            Simd::SineShape(x.data(), uint32_t(x.size()), fDrive, fAngle, fNorm);
            for (size_t i = 0; i < x.size(); ++i) {
                const float v = input[i + uOffset];
                SCOPED_TRACE(v);
                // The scales multiply in this order on purpose. Near an argument of 39003
                // neighbouring floats lie about 0.004 apart, so a product rounded differently
                // would move the sine far beyond the tolerance of about 9e-7.
                const float fExpected = std::sin(v * fDrive * fAngle) / fNorm;
                float fSingle = v; // the same value alone, in the one-lane tail
                Simd::SineShape(&fSingle, 1, fDrive, fAngle, fNorm);
                // NaN never equals itself, so EXPECT_EQ would fail on a correct NaN; that case is
                // left to the check on fExpected below. For other values a lane and the tail must
                // agree exactly, not just closely.
                if (!std::isnan(fSingle)) {
                    EXPECT_EQ(x[i], fSingle);
                }
                // EXPECT_NEAR fails on NaN whatever the tolerance, hence the separate branch. The
                // tolerance is divided by fNorm because the error of the sine is scaled up by the
                // same division.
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
        // With all three scales at 1 the kernel is a bare sine. The 9 is a guard: its sine is
        // about 0.41, so shaping one element too many would show.
        float x[3] = {0.25f, -0.75f, 9.0f};
        // A count of zero must leave the array alone, and the next call relies on that, since it
        // takes the same 0.25 as its input.
        Simd::SineShape(x, 0, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(x[0], 0.25f);
        Simd::SineShape(x, 2, 1.0f, 1.0f, 1.0f);
        EXPECT_NEAR(x[0], std::sin(0.25f), 3e-7f);
        EXPECT_NEAR(x[1], std::sin(-0.75f), 3e-7f);
        EXPECT_EQ(x[2], 9.0f); // past the end: untouched
    });
}

TEST(SimdDelayKernels, SineShapeWithOffsetsGivesTheShapeThenTheSum)
{
    // Lanes past the polynomial's range, a one-lane tail and tiny offsets
    // that round away on loud samples: the fused pass keeps the two passes'
    // bits.
    std::vector<float> input = {0.0f, -0.0f, 1e-30f, 6.6e4f, -1e30f, std::numeric_limits<float>::infinity()};
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    for (int i = 0; i < 37; ++i)
        input.push_back(dist(gen));
    std::vector<float> offsets(input.size());
    // The offsets alternate in sign and grow with the index: 1e-20, -2e-20, 3e-20. They vanish
    // when added to a sample near 0.5 but decide the result where the shape gives zero or about
    // 1e-30.
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = (i % 2 == 0 ? 1e-20f : -1e-20f) * float(i + 1);
    ForEachTarget([&] {
        // Of the 43 values, the first n are processed, yet the comparison below covers the full
        // array, so elements past n must also agree between the two copies.
        for (uint32_t n : {0u, 1u, 9u, uint32_t(input.size())}) {
            std::vector<float> fused(input), apart(input);
            Simd::SineShape(fused.data(), n, 0.385f, 1.5707964f, 0.5726f, offsets.data());
            Simd::SineShape(apart.data(), n, 0.385f, 1.5707964f, 0.5726f);
            // The offset is added after the division by the norm, as a separate rounding. That is
            // the order the single call with offsets has to reproduce.
            Simd::AddInPlace(n, apart.data(), offsets.data());
            for (size_t i = 0; i < input.size(); ++i) {
                SCOPED_TRACE(i);
                // Infinity turns into NaN in the sine, and the bits of a NaN may differ between
                // the two routes. Other values go through memcmp, which also tells 0.0 from -0.0
                // where EXPECT_EQ would not.
                if (std::isnan(apart[i]))
                    EXPECT_TRUE(std::isnan(fused[i]));
                else
                    EXPECT_EQ(std::memcmp(&fused[i], &apart[i], sizeof(float)), 0) << fused[i] << " " << apart[i];
            }
        }
    });
}

TEST(SimdDelayKernels, PowerArctangentShapeMatchesTheLibraryFunctions)
{
    // The analog shape at the amount's extremes and between; inputs at the
    // floor, far beyond full scale, the extremes and the loop's level.
    const float fInf = std::numeric_limits<float>::infinity();
    for (float fPower : {1.0f, 4.25f, 7.5f}) {
        SCOPED_TRACE(fPower);
        const float fInverse = 1.0f / fPower;
        // The floor is the input whose power is 1e-28: 1e-28 itself at power 1, about 2.6e-7 at
        // 4.25 and about 1.8e-4 at 7.5. Smaller magnitudes count as zero, so the inner power stays
        // well inside the range of normal floats.
        const float fFloor = static_cast<float>(std::pow(1e-28, 1.0 / fPower));
        // The nextafter value is the largest float below the floor and must flatten to zero, while
        // the floor itself must still be shaped, since the comparison is strict.
        std::vector<float> input = {0.0f,  -0.0f,   fFloor, -fFloor, std::nextafter(fFloor, 0.0f), 1e-30f, 0.3f,
                                    -1.0f, 1e5f,    -3e30f, fInf,    -fInf,  std::nanf(""),         3.4e38f};
        std::mt19937 gen(4);
        std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
        for (int i = 0; i < 200; ++i)
            input.push_back(dist(gen));
        // Covers the magnitudes from 1e-28 to 1e3 one decade at a time. The remainder of a
        // negative odd number is -1, which still counts as true, so odd exponents give negative
        // inputs and even ones positive: -1.7e-27, then 1.3e-26.
        for (int e = -28; e < 4; ++e)
            input.push_back(std::pow(10.0f, float(e)) * (e % 2 ? -1.7f : 1.3f));
        ForEachTarget([&] {
            for (size_t uOffset : {size_t(0), size_t(1), size_t(3)}) {
                std::vector<float> x(input.begin() + long(uOffset), input.end());
                Simd::PowerArctangentShape(x.data(), uint32_t(x.size()), fPower, fInverse, fFloor);
                for (size_t i = 0; i < x.size(); ++i) {
                    const float u = input[i + uOffset];
                    SCOPED_TRACE(u);
                    float a = std::fabs(u);
                    if (a < fFloor)
                        a = 0.0f;
                    // An overflow in the inner power is harmless: 3e30 to the power 4.25 becomes
                    // infinity, whose arctangent is half of pi, so the result stays finite. NaN
                    // fails the floor test above and passes through to the output.
                    const float fShaped = std::pow(std::atan(std::pow(a, fPower)), fInverse);
                    // -0.0 is not below zero, so it gives +0.0, whereas a negative input under the
                    // floor gives -0.0. The sign check further down holds the kernel to both.
                    const float fExpected = u < 0.0f ? -fShaped : fShaped;
                    float fSingle = u; // the same value alone, in the one-lane tail
                    Simd::PowerArctangentShape(&fSingle, 1, fPower, fInverse, fFloor);
                    if (!std::isnan(fSingle)) {
                        EXPECT_EQ(x[i], fSingle);
                    }
                    if (std::isnan(fExpected)) {
                        EXPECT_TRUE(std::isnan(x[i])) << x[i];
                    } else {
                        // The float functions round three times, the kernel once.
                        EXPECT_NEAR(x[i], fExpected, 4e-7f * std::fabs(fExpected));
                        EXPECT_EQ(std::signbit(x[i]), std::signbit(fExpected));
                    }
                }
            }
        });
    }
}

TEST(SimdDelayKernels, PeakOfProductsEqualsTheSerialMaximum)
{
    // Exactly the serial std::max: with two and three factors, NaN products
    // left out wherever they lie, infinities kept, every length around the
    // vector widths, unaligned arrays and a start above every product.
    const float fInf = std::numeric_limits<float>::infinity();
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    // Eighty values are just enough, because pX starts at element 1 and the longest run is 79.
    std::vector<float> a(80), b(80), c(80);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = dist(gen);
        b[i] = dist(gen);
        c[i] = dist(gen);
    }
    std::vector<float> withNaN = a, withInf = a;
    // Seen through pX these positions move down by one. The infinity at 17 becomes product 16, so
    // a length of 16 stops just short of it and a length of 17 includes it.
    withNaN[3] = std::nanf("");
    withNaN[40] = -std::nanf("");
    withInf[17] = -fInf;
    ForEachTarget([&] {
        for (const std::vector<float>* pA : {&a, &withNaN, &withInf})
            for (bool bThree : {false, true})
                for (float fStart : {0.0f, 0.5f, 100.0f})
                    for (uint32_t n : {0u, 1u, 3u, 4u, 7u, 8u, 9u, 16u, 17u, 33u, 64u, 79u}) {
                        SCOPED_TRACE(testing::Message() << "n " << n << (bThree ? ", three" : ", two") << ", start "
                                                        << fStart << ", array " << (pA - &a));
                        const float* pX = pA->data() + 1;
                        float fExpected = fStart;
                        // std::max returns its first argument when the comparison is false, so a
                        // NaN product leaves the running maximum as it was. With the arguments
                        // swapped a NaN would take its place. Finite products stay at or below 8,
                        // so a start of 100 yields only to the infinity.
                        for (uint32_t i = 0; i < n; ++i)
                            fExpected = std::max(fExpected,
                                                 std::fabs(bThree ? pX[i] * b[i] * c[i] : pX[i] * b[i]));
                        EXPECT_EQ(Simd::PeakOfProducts(n, pX, b.data(), bThree ? c.data() : nullptr, fStart),
                                  fExpected);
                    }
    });
}

TEST(SimdDelayKernels, CubicReadStereoMatchesTheFormulaWhereverTheFrameLies)
{
    // A memory of 100 stereo frames; reads in runs of consecutive frames
    // (whole vectors), broken runs, repeats, steps back and reads that wrap
    // around both ends, at lengths around the vector widths.
    const uint32_t uFrames = 100;
    std::mt19937 gen(6);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // The channels are interleaved: frame k lies at elements 2k and 2k + 1.
    std::vector<float> memory(2 * uFrames);
    for (float& v : memory)
        v = dist(gen);
    std::vector<uint32_t> frames;
    for (uint32_t k = 1; k < 40; ++k) // a run
        frames.push_back(k);
    // A read at k needs frames k - 1 to k + 2. Frame 0 therefore reaches back to 99, and frames 98
    // and 99 reach forward to 0 and 1, while 97 is the last that needs no wrap.
    for (uint32_t k : {50u, 50u, 51u, 49u, 70u, 71u, 73u, 0u, 99u, 98u, 97u, 0u, 1u, 2u})
        frames.push_back(k);
    for (uint32_t k = 80; k < uFrames; ++k) // a run up to the end
        frames.push_back(k);
    std::vector<float> fractions(frames.size());
    // Maps the range from -1 to 1 onto 0 to 1, the position between frame k and the one after it.
    for (float& x : fractions)
        x = 0.5f * (dist(gen) + 1.0f);
    ForEachTarget([&] {
        for (size_t uOffset : {size_t(0), size_t(1), size_t(5)}) {
            const uint32_t n = uint32_t(frames.size() - uOffset);
            std::vector<float> out0(n), out1(n);
            Simd::CubicReadStereo(memory.data(), uFrames, frames.data() + uOffset, fractions.data() + uOffset, n,
                                  out0.data(), out1.data());
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t k = frames[i + uOffset];
                const float x = fractions[i + uOffset];
                SCOPED_TRACE(testing::Message() << "frame " << k << ", position " << i);
                float single[2];
                // A single read can't use a run of consecutive frames, so equality here shows that
                // the grouping of reads has no influence on the result.
                Simd::CubicReadStereo(memory.data(), uFrames, &k, &x, 1, single, single + 1);
                EXPECT_EQ(out0[i], single[0]);
                EXPECT_EQ(out1[i], single[1]);
                // The memory size is added before 1 is subtracted because k is unsigned: for k = 0
                // this gives 99, where 0 - 1 would wrap to a huge number and end up at frame 95.
                // For k = 99 the four frames are 98, 99, 0 and 1.
                const uint32_t f[4] = {(k + uFrames - 1) % uFrames, k, (k + 1) % uFrames, (k + 2) % uFrames};
                for (int c = 0; c < 2; ++c) {
                    const double ym1 = memory[2 * f[0] + c], y0 = memory[2 * f[1] + c];
                    const double y1 = memory[2 * f[2] + c], y2 = memory[2 * f[3] + c];
                    // The cubic passes through y0 at x = 0 and y1 at x = 1. With samples 0, 0, 1,
                    // 0 the coefficients are -1, 1 and 1, and x = 0.5 gives 0.625. Doubles keep
                    // the reference's own rounding far below the tolerance.
                    const double a0 = y2 - y1 - ym1 + y0, a1 = ym1 - y0 - a0, a2 = y1 - ym1;
                    // A few float roundings of terms up to 4 in magnitude.
                    EXPECT_NEAR(c == 0 ? out0[i] : out1[i], ((a0 * x + a1) * x + a2) * x + y0, 4e-6);
                }
            }
        }
    });
}

TEST(SimdDelayKernels, ReadPositionsAreThePlainLoopsBits)
{
    // The delay's per-frame loop: frames that wrap at the end of the
    // memory, offsets that carry the position across either end, a delay of
    // nearly the whole memory and non-finite offsets, at the block lengths
    // the delay runs.
    const uint32_t uFrames = 9000;
    const double dL = uFrames;
    const auto plain = [&](uint32_t uFirst, double dDelay, const double* pOffsets, uint32_t i, uint32_t& k,
                           float& x) {
        const uint32_t uFrame = uFirst + i >= uFrames ? uFirst + i - uFrames : uFirst + i;
        double r = double(uFrame) - dDelay;
        if (pOffsets)
            r += pOffsets[i];
        // One wrap is applied, not a full modulo. With a delay of 9600.4 and no offsets, frame 601
        // gives -8999.4 and then 0.6, but frame 600 gives -9000.4 and then -0.4, which ends at
        // zero through the last test.
        if (r < 0.0)
            r += dL;
        // This has to follow the addition above: a tiny negative position plus 9000 can round to
        // exactly 9000, which would lie one past the last frame.
        if (r >= dL)
            r -= dL;
        // Written as a negation so that NaN, for which both comparisons are false, is caught as
        // well. It also catches infinities, and it must come before the conversion to an integer,
        // which is undefined for such values.
        if (!(r >= 0.0 && r < dL))
            r = 0.0;
        k = static_cast<uint32_t>(r);
        // The subtraction is done in double and rounded once. A fraction very close to 1 may round
        // up to 1.0f while k stays put, and the kernel has to match that too.
        x = static_cast<float>(r - k);
    };
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-4.8, 4.8);
    std::vector<double> offsets(4096);
    for (double& v : offsets)
        v = dist(gen);
    offsets[5] = std::numeric_limits<double>::quiet_NaN();
    offsets[70] = std::numeric_limits<double>::infinity();
    offsets[300] = -std::numeric_limits<double>::infinity();
    struct Case { uint32_t uFirst; double dDelay; };
    // The largest start plus the longest block reaches 8990 + 4095 = 13085, less than twice the
    // memory, so a single subtraction is enough to wrap the frame.
    const Case cases[] = {{0, 0.0}, {0, 9600.4}, {8990, 9.25}, {8700, 8994.2}, {4500, 3.0}, {1, 8995.0}};
    const double* const offsetChoices[] = {nullptr, offsets.data()};
    ForEachTarget([&] {
        for (const Case& c : cases)
            for (uint32_t n : {1u, 7u, 64u, 333u, 512u, 4096u})
                for (const double* pOffsets : offsetChoices) {
                    // n frames from uFirst stay within one wrap, as the
                    // delay's chunks do.
                    const uint32_t uFirst = std::min(c.uFirst, uFrames - 1);
                    SCOPED_TRACE(testing::Message() << "first " << uFirst << ", delay " << c.dDelay << ", " << n
                                                    << " frames" << (pOffsets ? ", offsets" : ""));
                    std::vector<uint32_t> frames(n);
                    std::vector<float> fractions(n);
                    Simd::ReadPositions(uFirst, uFrames, c.dDelay, pOffsets, n, frames.data(), fractions.data());
                    for (uint32_t i = 0; i < n; ++i) {
                        uint32_t k;
                        float x;
                        plain(uFirst, c.dDelay, pOffsets, i, k, x);
                        // ASSERT leaves the lambda at the first mismatch, so a broken kernel
                        // doesn't report thousands of frames.
                        ASSERT_EQ(frames[i], k) << i;
                        ASSERT_TRUE(SameBits(fractions[i], x)) << i << ": " << fractions[i] << " " << x;
                    }
                }
    });
}

TEST(SimdDelayKernels, InterleaveStereoLaysTheFramesInTurn)
{
    ForEachTarget([&] {
        for (uint32_t n : {0u, 1u, 7u, 64u, 333u}) {
            SCOPED_TRACE(n);
            std::vector<float> a(n), b(n), out(2 * n + 1, -1.0f);
            for (uint32_t i = 0; i < n; ++i) {
                // The values of a are whole and not negative, those of b negative and ending in a
                // half, such as 3 and -3.5. No two outputs agree, and none equals the guard of -1,
                // so a misplaced sample can't pass.
                a[i] = float(i);
                b[i] = -float(i) - 0.5f;
            }
            Simd::InterleaveStereo(n, a.data(), b.data(), out.data());
            for (uint32_t i = 0; i < n; ++i) {
                ASSERT_EQ(out[2 * i], a[i]);
                ASSERT_EQ(out[2 * i + 1], b[i]);
            }
            EXPECT_EQ(out[2 * n], -1.0f); // past the end: untouched
        }
    });
}

TEST(SimdDelayKernels, ElementwiseKernelsAreThePlainLoopsBits)
{
    // The loop's input, the offsets, the post filters' input and the mix,
    // against their plain loops at the block lengths the delay runs, with
    // non-finite samples among the values.
    const float fInf = std::numeric_limits<float>::infinity();
    std::mt19937 gen(8);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    const auto values = [&](size_t n) {
        std::vector<float> v(n);
        for (float& x : v)
            x = dist(gen);
        // The special values sit at the same index in all four arrays, so they meet within one
        // product or sum. With an offset of 3 the NaN becomes the very first element, which even a
        // length of 1 then covers.
        v[3] = std::nanf("");
        v[n / 2] = fInf;
        v[n - 1] = -fInf;
        return v;
    };
    const size_t uMax = 4096 + 8;
    const std::vector<float> a = values(uMax), b = values(uMax), c = values(uMax), e = values(uMax);
    std::vector<double> wet(uMax);
    for (size_t i = 0; i < uMax; ++i)
        wet[i] = double(dist(gen)) * 1e-3;
    wet[5] = std::numeric_limits<double>::quiet_NaN();
    wet[6] = 1e300; // beyond float: infinity
    // Bit equality, but any NaN for a NaN.
    const auto same = [](float x, float y) { return SameBits(x, y) || (std::isnan(x) && std::isnan(y)); };
    const auto sameD = [](double x, double y) { return SameBits(x, y) || (std::isnan(x) && std::isnan(y)); };
    ForEachTarget([&] {
        for (uint32_t n : {1u, 7u, 64u, 333u, 512u, 4096u})
            for (size_t uOffset : {size_t(0), size_t(3)}) {
                SCOPED_TRACE(testing::Message() << n << " values from " << uOffset);
                const float* pa = a.data() + uOffset;
                const float* pb = b.data() + uOffset;
                const float* pc = c.data() + uOffset;
                const float* pe = e.data() + uOffset;
                const double* pw = wet.data() + uOffset;

                std::vector<float> out(n + 1, 7.0f);
                Simd::SumOfProducts(n, pa, pb, pc, pe, out.data());
                for (uint32_t i = 0; i < n; ++i) {
                    // Both products are rounded to float before they are added. A fused
                    // multiply-add would skip one of those roundings and could change the last
                    // bit.
                    const float ab = pa[i] * pb[i], ce = pc[i] * pe[i];
                    ASSERT_TRUE(same(out[i], ab + ce)) << i;
                }
                EXPECT_EQ(out[n], 7.0f);

                std::vector<float> sum(pa, pa + n + 1);
                Simd::AddInPlace(n, sum.data(), pb);
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_TRUE(same(sum[i], pa[i] + pb[i])) << i;
                EXPECT_TRUE(SameBits(sum[n], pa[n]));

                std::vector<double> post(n);
                // Widening comes before the addition, so a small offset survives: 1 plus 1e-9
                // stays distinct from 1 in double but not in float.
                Simd::OffsetToDouble(n, pa, pb, post.data());
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_TRUE(sameD(post[i], double(pa[i]) + double(pb[i]))) << i;

                std::vector<float> mixed(pa, pa + n);
                Simd::MixDryWet(n, mixed.data(), pb, pw, pc, pe);
                for (uint32_t i = 0; i < n; ++i) {
                    const float fDry = pa[i] * pb[i];
                    // The wet sample is narrowed to float first and then multiplied from left to
                    // right. Multiplying in double and narrowing at the end would round
                    // differently.
                    const float fWet = static_cast<float>(pw[i]) * pc[i] * pe[i];
                    ASSERT_TRUE(same(mixed[i], fDry + fWet)) << i;
                }
            }
    });
}

TEST(SimdDelayKernels, StereoLoopAndPostInputsAreThePlainLoopsBits)
{
    // The stereo pass against its lines one at a time, with and without the
    // wet peak: the same loop inputs, post inputs and peaks, NaN and
    // infinities among the delayed samples, inputs and gains.
    const float fInf = std::numeric_limits<float>::infinity();
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> dist(-1.5f, 1.5f);
    const size_t uMax = 4096 + 8;
    // Rows 0 and 1 are the inputs, 2 and 3 the delayed samples, 4 and 5 the offsets, and 6 to 10
    // the gains. Row 4 also serves as the second factor of the wet peak.
    std::vector<std::vector<float>> v(11, std::vector<float>(uMax));
    for (auto& row : v)
        for (float& x : row)
            x = dist(gen);
    v[0][5] = std::nanf(""); // an input
    v[2][9] = fInf;          // a delayed sample
    v[3][uMax / 2] = -fInf;
    v[10][17] = std::nanf(""); // a wet gain
    const auto same = [](float x, float y) { return SameBits(x, y) || (std::isnan(x) && std::isnan(y)); };
    const auto sameD = [](double x, double y) { return SameBits(x, y) || (std::isnan(x) && std::isnan(y)); };
    ForEachTarget([&] {
        for (uint32_t n : {1u, 7u, 64u, 333u, 512u, 4096u})
            for (bool bWet : {true, false}) {
                SCOPED_TRACE(testing::Message() << n << " frames" << (bWet ? "" : ", no wet peak"));
                // Shifts the start by 0 to 2 elements depending on the length; the 8 spare
                // elements keep the longest block within its row.
                const auto at = [&](size_t k) { return v[k].data() + (n % 3); };
                std::vector<float> loop0(n + 1, 3.0f), loop1(n + 1, 3.0f);
                std::vector<double> x0(n + 1, 3.0), x1(n + 1, 3.0);
                // The peaks are read as starting values and written back, so 0.25 must survive if
                // no input exceeds it. Without a wet gain the wet peak stays at its initial zero.
                Simd::StereoFrontArgs a{{at(0), at(1)}, {at(2), at(3)}, {at(4), at(5)}, at(6), at(7), at(8), at(9),
                                        bWet ? at(10) : nullptr, at(4), {loop0.data(), loop1.data()},
                                        {x0.data(), x1.data()}, 0.25f, 0.0f, false, false};
                Simd::StereoLoopAndPostInputs(n, a);

                float fInputPeak = 0.25f, fWetPeak = 0.0f;
                const float* in[2] = {at(0), at(1)};
                const float* offsets[2] = {at(4), at(5)};
                for (uint32_t i = 0; i < n; ++i) {
                    const float e0 = at(2)[i], e1 = at(3)[i];
                    // The delayed pair is split into sum and difference, and the difference is
                    // scaled. For 1 and 0.5, a scale of 1 returns the same pair, while 0 gives
                    // 0.75 on both sides. The feedback below takes the unscaled samples.
                    const float m = e0 + e1, side = (e0 - e1) * at(8)[i];
                    const float wide[2] = {(m + side) * 0.5f, (m - side) * 0.5f};
                    const float e[2] = {e0, e1};
                    const float* loop[2] = {loop0.data(), loop1.data()};
                    const double* x[2] = {x0.data(), x1.data()};
                    for (int c = 0; c < 2; ++c) {
                        const float fDrive = at(6)[i] * in[c][i], fBack = at(7)[i] * e[c];
                        ASSERT_TRUE(same(loop[c][i], fDrive + fBack)) << i;
                        ASSERT_TRUE(sameD(x[c][i], double(wide[c]) + double(offsets[c][i]))) << i;
                        fInputPeak = std::max(fInputPeak, std::fabs(in[c][i] * at(9)[i]));
                        if (bWet)
                            fWetPeak = std::max(fWetPeak, std::fabs(wide[c] * at(10)[i] * at(4)[i]));
                    }
                }
                EXPECT_EQ(loop0[n], 3.0f);
                EXPECT_EQ(x1[n], 3.0);
                EXPECT_EQ(a.fInputPeak, fInputPeak);
                EXPECT_EQ(a.fWetPeak, fWetPeak);
                // For lengths 1, 7 and 64 the rows start at element 1, so the infinity stored at 9
                // is frame 8: the two shortest blocks miss it and the longer ones contain it.
                EXPECT_EQ(a.bEchoesFinite, n < 9);
                // By the same shift the NaN input stored at 5 is frame 4, which a block of 1
                // misses and a block of 7 includes.
                EXPECT_EQ(a.bInputsPlain, n < 5);
            }
    });
}

TEST(SimdDelayKernels, StereoLoopAndPostInputsTellPlainInputsAndFiniteEchoes)
{
    // One odd sample among plain ones, in either channel, in a whole vector
    // or in the tail: echoes that overflow only once widened count too.
    const float fMax = std::numeric_limits<float>::max();
    // Negative zero, subnormals such as 1e-40 and NaN make the inputs not plain, but an infinity
    // does not. The two flags are independent: an odd input leaves the echoes finite, and an odd
    // echo leaves the inputs plain.
    struct Case {
        float fInput, fEcho;
        bool bPlain, bFinite;
    } cases[] = {
        {0.0f, 0.5f, true, true},
        {-0.0f, 0.5f, false, true},
        {1e-40f, 0.5f, false, true},
        {-1e-40f, 0.5f, false, true},
        {std::nanf(""), 0.5f, false, true},
        {std::numeric_limits<float>::infinity(), 0.5f, true, true},
        {0.5f, std::numeric_limits<float>::infinity(), true, false},
        {0.5f, std::nanf(""), true, false},
        {0.5f, fMax, true, false}, // beside fMax in the other channel: the sum overflows
    };
    ForEachTarget([&] {
        for (const Case& c : cases)
            for (uint32_t uAt : {2u, 19u})
                for (int channel : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << c.fInput << ", " << c.fEcho << " at " << uAt << " in "
                                                    << channel);
                    // With eight lanes, 16 frames fill two vectors, so frame 2 lies in a whole
                    // vector and frame 19 in the tail of four.
                    const uint32_t n = 20;
                    std::vector<float> in[2], e[2];
                    for (int k = 0; k < 2; ++k) {
                        in[k].assign(n, 0.25f);
                        // For the overflow case both channels are filled with the largest float.
                        // Each sample is finite by itself, but the sum of the two channels is
                        // infinite.
                        e[k].assign(n, c.fEcho == fMax ? fMax : 0.125f);
                    }
                    in[channel][uAt] = c.fInput;
                    e[channel][uAt] = c.fEcho;
                    const std::vector<float> ones(n, 1.0f);
                    std::vector<float> loop0(n), loop1(n);
                    std::vector<double> x0(n), x1(n);
                    // The two flags start as the opposite of the expected answers, so a kernel
                    // that fails to write one of them is caught. Gains and offsets of 1 add no odd
                    // values of their own.
                    Simd::StereoFrontArgs a{{in[0].data(), in[1].data()},
                                            {e[0].data(), e[1].data()},
                                            {ones.data(), ones.data()},
                                            ones.data(),
                                            ones.data(),
                                            ones.data(),
                                            ones.data(),
                                            nullptr,
                                            ones.data(),
                                            {loop0.data(), loop1.data()},
                                            {x0.data(), x1.data()},
                                            0.0f,
                                            0.0f,
                                            !c.bFinite,
                                            !c.bPlain};
                    Simd::StereoLoopAndPostInputs(n, a);
                    EXPECT_EQ(a.bInputsPlain, c.bPlain);
                    EXPECT_EQ(a.bEchoesFinite, c.bFinite);
                }
    });
}

} // namespace
