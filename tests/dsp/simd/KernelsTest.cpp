/*
 * Runs the DSP kernels over fixed-seed noise and hand-picked samples and checks their output
 * against references computed in scalar loops. The filter and product tests gather a reference in
 * Sum, whose magnitude sets the tolerance that ExpectNear allows; the shaping tests feed
 * ShaperInputs to a kernel and mostly judge through ExpectSameOrNear. The call-size test instead
 * compares one kernel with itself, block against single inputs. Inputs and tables are built
 * outside the ForEachTarget lambda and only read there, while buffers a kernel writes are made
 * inside it, so no target sees the results of the one before.
 */
#include "dsp/simd/Kernels.h"

#include "dsp/simd/EachTarget.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Every kernel against a plain double-precision loop, on every instruction
// set this machine runs and the library was built for (the scalar fallback
// included). A kernel may sum in any order and fuse its multiply-adds, so a
// result may differ from the exact sum by a few float roundings of the sum
// of the products' magnitudes: 1e-6 of it.
constexpr double kRelativeTolerance = 1e-6;

// The generator is seeded by the caller, so a failure repeats with the same values and all targets
// see the same input. Operands of one test take different seeds to keep them unrelated.
std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

// Keeps the signed total beside the total of absolute products, because the error of a float sum
// follows the latter. The products 1 and -1 give a value of 0 but a magnitude of 2, so the
// tolerance is 2e-6 and not zero.
struct Sum {
    double dValue = 0.0;
    double dMagnitude = 0.0;
    void Add(double a, double b)
    {
        // The callers pass floats widened to double, whose product fits a double's 53 bits
        // exactly; only the additions round here.
        dValue += a * b;
        dMagnitude += std::fabs(a * b);
    }
};

void ExpectNear(float fActual, const Sum& expected)
{
    // An empty sum has magnitude 0, so the bound shrinks to 1e-30 and the kernel must return
    // practically zero for it.
    EXPECT_NEAR(fActual, expected.dValue, kRelativeTolerance * expected.dMagnitude + 1e-30);
}

// Lengths around every vector width and the four-accumulator steps; an
// offset of one float makes the arrays unaligned.
const uint32_t kLengths[] = {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 63, 64, 65, 260, 261, 1000};

TEST(SimdKernels, DotMatchesSerialSum)
{
    // 1001 samples are the longest length plus the offset. Only a is offset, so the two pointers
    // differ in alignment and no shared lead-in could align both.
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
    // The cases mix tap counts below and above a vector's width, strides that are and are not
    // powers of two, and a final case of no outputs, where just the guard value is checked.
    struct Case {
        uint32_t uTaps, uStride, uOutputs;
    } cases[] = {{1, 1, 5},  {5, 1, 37},   {33, 1, 64}, {260, 8, 64}, {260, 8, 3}, {259, 8, 333},
                 {54, 4, 9}, {40, 2, 13}, {7, 3, 11}, {19, 5, 25}, {16, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uTaps << " taps, stride " << c.uStride << ", " << c.uOutputs);
        const auto h = Noise(c.uTaps, c.uTaps);
        // Covers the last window with a stride to spare. For 260 taps, stride 8 and 3 outputs, the
        // last window starts at 1 + 2 * 8 = 17 and ends at 276, within 285 samples.
        const auto x = Noise(size_t(c.uOutputs) * c.uStride + c.uTaps + 1, 7);
        ForEachTarget([&] {
            std::vector<float> out(c.uOutputs + 1, 123.0f);
            Simd::StridedFir(h.data(), c.uTaps, x.data() + 1, c.uStride, c.uOutputs, out.data());
            for (uint32_t m = 0; m < c.uOutputs; ++m) {
                // Tap j meets sample j of the window, counting forward: the coefficients are not
                // reversed, so a caller with a convolution's impulse response has to store it
                // backwards.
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
    // Includes a single phase, which is a plain filter, a phase count that is no power of two, and
    // a call without inputs.
    struct Case {
        uint32_t uPhases, uTaps, uInputs;
    } cases[] = {{8, 32, 64}, {8, 32, 5}, {4, 54, 13}, {16, 3, 9}, {2, 2, 7}, {3, 9, 10}, {1, 4, 6}, {8, 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uPhases << " phases of " << c.uTaps << ", " << c.uInputs);
        // Coefficients are stored tap by tap, with all phases of one tap side by side. With 4
        // phases, tap 2 of phase 1 is hT[2 * 4 + 1] = hT[9].
        const auto hT = Noise(size_t(c.uPhases) * c.uTaps, c.uPhases + c.uTaps);
        // No slack here: with 9 inputs and 3 taps the last window reads samples 9 to 11 of 12, so
        // the kernel has no samples to read beyond its last window.
        const auto x = Noise(c.uInputs + c.uTaps, 11);
        ForEachTarget([&] {
            const size_t uOutputs = size_t(c.uInputs) * c.uPhases;
            std::vector<float> out(uOutputs + 1, 123.0f);
            Simd::PolyphaseInterpolate(hT.data(), c.uPhases, c.uTaps, x.data() + 1, c.uInputs, out.data());
            // Each input yields uPhases neighbouring outputs. With 8 phases, phase 5 of input 2
            // lands in out[21].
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

// However many inputs a call takes, each output sums its taps in the same
// order: a block gives the bits of its inputs filtered one call each, and a
// NaN input reaches only the outputs whose taps read it.
TEST(SimdKernels, PolyphaseInterpolateKeepsItsBitsAcrossCallSizes)
{
    struct Case {
        uint32_t uPhases, uTaps;
    } cases[] = {{8, 32}, {4, 64}, {8, 14}, {8, 13}, {2, 128}};
    for (const Case& c : cases) {
        const auto hT = Noise(size_t(c.uPhases) * c.uTaps, 3);
        for (uint32_t uInputs : {1u, 7u, 13u, 64u, 333u}) {
            SCOPED_TRACE(testing::Message() << c.uPhases << " phases of " << c.uTaps << ", " << uInputs);
            auto x = Noise(uInputs + c.uTaps, 13);
            // Placed so that the windows of the first half of the inputs miss it. With 13 inputs
            // and 14 taps it sits at 19: windows 0 to 5 end before it, windows 6 to 12 read it.
            // With one input it is the window's last tap.
            const uint32_t uNaN = uInputs / 2 + c.uTaps - 1;
            x[uNaN] = std::numeric_limits<float>::quiet_NaN();
            ForEachTarget([&] {
                const size_t uOutputs = size_t(uInputs) * c.uPhases;
                std::vector<float> whole(uOutputs), single(uOutputs);
                Simd::PolyphaseInterpolate(hT.data(), c.uPhases, c.uTaps, x.data(), uInputs, whole.data());
                // The same filter, one input per call: the source moves on by one sample and the
                // destination by uPhases outputs.
                for (uint32_t n = 0; n < uInputs; ++n)
                    Simd::PolyphaseInterpolate(hT.data(), c.uPhases, c.uTaps, x.data() + n, 1,
                                               single.data() + size_t(n) * c.uPhases);
                for (size_t i = 0; i < uOutputs; ++i) {
                    ASSERT_TRUE(SameBits(whole[i], single[i])) << i;
                    const uint32_t n = uint32_t(i / c.uPhases);
                    // Input n reads samples n to n + uTaps - 1. A NaN times any coefficient, even
                    // zero, is NaN, so all phases of a window holding it must be NaN and no other
                    // output may be.
                    ASSERT_EQ(std::isnan(whole[i]), n <= uNaN && uNaN < n + c.uTaps) << i;
                }
            });
        }
    }
}

TEST(SimdKernels, ComplexMultiplyAccumulateMatchesComplexProducts)
{
    // n counts complex values, stored as real and imaginary floats in turn, so each takes two
    // floats. The spare float in a is for the offset.
    const auto a = Noise(2 * 1001 + 1, 3), b = Noise(2 * 1001, 4), acc0 = Noise(2 * 1001 + 2, 5);
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            std::vector<float> acc(acc0);
            Simd::ComplexMultiplyAccumulate(n, a.data() + 1, b.data(), acc.data());
            for (uint32_t k = 0; k < n; ++k) {
                const double ar = a[1 + 2 * k], ai = a[2 + 2 * k], br = b[2 * k], bi = b[2 * k + 1];
                Sum re, im;
                // The starting value goes in as a product with 1, so that its magnitude widens the
                // tolerance too. The terms are those of a plain product, (ar*br - ai*bi) and
                // (ar*bi + ai*br), with neither factor conjugated.
                re.Add(1.0, acc0[2 * k]);
                re.Add(ar, br);
                re.Add(-ai, bi);
                im.Add(1.0, acc0[2 * k + 1]);
                im.Add(ar, bi);
                im.Add(ai, br);
                ExpectNear(acc[2 * k], re);
                ExpectNear(acc[2 * k + 1], im);
            }
            // Floats past the n pairs must keep their values; for n = 0 that is the whole
            // accumulator.
            for (size_t i = 2 * size_t(n); i < acc.size(); ++i)
                ASSERT_EQ(acc[i], acc0[i]) << i;
        }
    });
}

// Samples around the fade to the input (1e-7 ... 1e-6), both signs and
// zeros, beyond the table's range, and the non-finite values.
std::vector<float> ShaperInputs()
{
    const float fInf = std::numeric_limits<float>::infinity();
    // The tests drop a few leading values through uOffset, which moves the remaining ones to other
    // lanes. The 20 values here and 101 of noise make 121, so a remainder is left after whole
    // vectors.
    std::vector<float> v = {0.0f,  -0.0f, 5e-8f, 1e-7f, -3e-7f, 5.5e-7f, 1e-6f, -1e-6f, 2e-6f, 0.5f,
                            -0.5f, 1.0f,  -1.0f, 3.0f,  -7.0f,  1e30f,   -1e30f, fInf,  -fInf, std::nanf("")};
    const auto noise = Noise(101, 9);
    // Scaled to -2.5 ... 2.5, the noise fills the bipolar table's range and also falls below its
    // start at -1.5.
    for (float x : noise)
        v.push_back(2.5f * x);
    return v;
}

// NaN equals nothing, itself included, and a tolerance scaled from an infinite value is infinite
// and would accept anything, so both are judged apart from the finite results.
void ExpectSameOrNear(float fActual, float fExpected, float fTolerance)
{
    if (std::isnan(fExpected))
        EXPECT_TRUE(std::isnan(fActual)) << fActual;
    else if (std::isinf(fExpected))
        EXPECT_EQ(fActual, fExpected);
    else
        EXPECT_NEAR(fActual, fExpected, fTolerance);
}

// Zeros of both signs and NaN give 0. In the log mapping a NaN still survives, as 0 times the
// logarithm of NaN is NaN.
double SignOf(double v)
{
    return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0;
}

TEST(SimdKernels, ShapeThroughTableMatchesTheInterpolatedReading)
{
    // Tables of 2048 points over [-1.5, 2.5] (bipolar) or [0, 2.5]: noise for
    // the linear reading, a smooth curve for the log domain (whose rounding
    // moves the position, so that only a smooth table gives a tight bound).
    const auto noise = Noise(2048, 12);
    std::vector<float> smooth(2048);
    for (size_t i = 0; i < smooth.size(); ++i)
        smooth[i] = float(0.9 * std::sin(double(i) / 400.0));
    // The highest position at which a segment starts: reading k and k + 1 from 2046 ends at 2047,
    // the table's last point.
    const float fTop = 2046.0f;
    const double dLn50 = std::log(50.0);
    for (bool bLog : {false, true})
        for (bool bSymmetric : {false, true}) {
            SCOPED_TRACE(testing::Message() << (bSymmetric ? "symmetric" : "bipolar") << (bLog ? ", log" : ""));
            const std::vector<float>& table = bLog ? smooth : noise;
            const float fLo = bSymmetric ? 0.0f : -1.5f;
            // Points per unit of input. The bipolar table has 2046 / 4 = 511.5, so an input of 0
            // reads position 1.5 * 511.5 = 767.25, a quarter of the way from point 767 to 768.
            const float fScale = fTop / (2.5f - fLo);
            const auto input = ShaperInputs();
            ForEachTarget([&] {
                for (size_t uOffset : {size_t(0), size_t(3)}) {
                    std::vector<float> x(input.begin() + long(uOffset), input.end());
                    Simd::ShapeThroughTable(x.data(), uint32_t(x.size()), table.data(), fLo, fScale, fTop,
                                            bSymmetric, bLog);
                    for (size_t i = 0; i < x.size(); ++i) {
                        const float v = input[i + uOffset];
                        SCOPED_TRACE(v);
                        float m = bSymmetric ? std::fabs(v) : v;
                        // Maps 0 to 0 and 1 to 1, as log(50) / log(50), and spreads the small
                        // values: 0.5 becomes about 0.83.
                        if (bLog)
                            m = float(SignOf(m) * std::log(49.0 * std::fabs(double(m)) + 1.0) / dLn50);
                        const float pos = (m - fLo) * fScale;
                        // Only the index is limited; the fraction below uses the unlimited
                        // position, so values outside the range continue the outer segment's line.
                        // An input of 3 in the bipolar table has position 2301.75 and reads 255.75
                        // steps along the segment at 2046. NaN must become 0 first, since
                        // converting it to an index is undefined.
                        const float c = std::isnan(pos) ? 0.0f : std::min(std::max(pos, 0.0f), fTop);
                        const size_t k = size_t(c);
                        float f = table[k] + (pos - float(k)) * (table[k + 1] - table[k]);
                        if (bLog) {
                            // A failed comparison (NaN) reads the limit.
                            const double a = std::fabs(double(f)) * dLn50;
                            // The limit keeps the exponential near 2.4e38, still a finite float. A
                            // NaN leaves this step as 0, because SignOf gives 0 for it.
                            f = float(SignOf(f) * (std::exp(a < 88.37626 ? a : 88.37626) - 1.0) * 0.02);
                        }
                        if (bSymmetric && !(v >= 0.0f))
                            f = -f;
                        const float a = std::fabs(v);
                        // Weight of the shaped value, rising linearly from 0 at 1e-7 to 1 at 1e-6;
                        // 5.5e-7 gives 0.5.
                        const float w =
                            a >= 1e-6f || std::isnan(a) ? 1.0f : a < 1e-7f ? 0.0f : (a - 1e-7f) / 9e-7f;
                        // At full weight the second term is 0 * v, which is NaN for an infinite or
                        // NaN sample, so both are expected as NaN whatever the table gave.
                        const float expected = f * w + (1.0f - w) * v;
                        ExpectSameOrNear(x[i], expected,
                                         bLog ? 1e-5f * (1.0f + std::fabs(expected)) : 1e-6f * (1.0f + std::fabs(pos)));
                    }
                }
            });
        }
}

TEST(SimdKernels, ArctangentShapeMatchesTheLibraryArctangent)
{
    const Simd::ShapeGains gains = {0.8f, 3.0f, 0.75f, 0.25f, 1.25f};
    // Finite samples whose arctangent argument overflows to an infinity.
    auto input = ShaperInputs();
    // 3e38 * 0.8 * 3 exceeds the largest float, so the arctangent gets an infinity and returns
    // pi/2, while the dry path, 2.4e38 * 0.25, keeps the result finite. Inserted at 7, the pair
    // stays in the input for both offsets.
    input.insert(input.begin() + 7, {3e38f, -3e38f});
    ForEachTarget([&] {
        for (size_t uOffset : {size_t(0), size_t(5)}) {
            std::vector<float> x(input.begin() + long(uOffset), input.end());
            Simd::ArctangentShape(x.data(), uint32_t(x.size()), gains, 3.31f);
            for (size_t i = 0; i < x.size(); ++i) {
                const float v = input[i + uOffset];
                SCOPED_TRACE(v);
                const float u = v * gains.fIn;
                const float y = std::atan(3.31f * (u * gains.fDrive));
                // The dry part is taken after the input gain but before the drive, so an infinite
                // sample stays infinite through it.
                const float expected = (y * gains.fWet + u * gains.fDry) * gains.fOut;
                // 3 ULP of the arctangent, a few of the gains' products.
                ExpectSameOrNear(x[i], expected, 1e-6f * (std::fabs(y) + std::fabs(u)));
            }
        }
    });
}

// Unit gains leave the arctangent alone: within 3 ULP of the exact value on
// both sides of 1, where the argument is folded, and out to the largest floats.
TEST(SimdKernels, ArctangentShapeStaysWithinThreeUlpAcrossTheFold)
{
    std::vector<float> input;
    // Each magnitude comes with its neighbouring floats on both sides and in both signs. Doubling
    // 3e38 overflows to infinity, which still only points nextafter upwards.
    for (float a : {1e-30f, 0.25f, 0.999f, 1.0f, 1.001f, 4.0f, 1e20f, 3e38f})
        for (float v : {std::nextafter(a, 0.0f), a, std::nextafter(a, 2.0f * a)})
            input.insert(input.end(), {v, -v});
    ForEachTarget([&] {
        std::vector<float> x = input;
        Simd::ArctangentShape(x.data(), uint32_t(x.size()), {1.0f, 1.0f, 1.0f, 0.0f, 1.0f}, 1.0f);
        for (size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(input[i]);
            const float fExact = float(std::atan(double(input[i])));
            // The step to the next float up is one ULP of the exact value; 2 lies above every
            // arctangent, so the direction is right. At an input of 1 the step is about 6e-8 and
            // the bound 1.8e-7.
            EXPECT_NEAR(x[i], fExact, 3.0f * (std::nextafter(std::fabs(fExact), 2.0f) - std::fabs(fExact)));
        }
    });
}

TEST(SimdKernels, CurveTableShapeMatchesTheInterpolatedSides)
{
    // Interleaved sides of 861 points each, integers as the curve tables hold.
    const uint32_t uHalf = 860;
    const auto noise = Noise(2 * (uHalf + 1), 21);
    std::vector<float> curve(noise.size());
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::round(32767.0f * noise[i]);
    const Simd::ShapeGains gains = {0.9f, 2.0f, 0.8f, 0.2f, 1.1f};
    const float fScale = 0.5f;
    const auto input = ShaperInputs();
    ForEachTarget([&] {
        for (size_t uOffset : {size_t(0), size_t(1)}) {
            std::vector<float> x(input.begin() + long(uOffset), input.end());
            Simd::CurveTableShape(x.data(), uint32_t(x.size()), gains, fScale, curve.data(), uHalf);
            for (size_t i = 0; i < x.size(); ++i) {
                const float v = input[i + uOffset];
                SCOPED_TRACE(v);
                const float u = v * gains.fIn;
                const float d = u * gains.fDrive * fScale;
                // Even entries serve zero and positive drive, odd entries negative drive; NaN
                // fails the comparison and takes the odd side.
                const size_t uSide = d >= 0.0f ? 0 : 1;
                const float p = std::fabs(d) * float(uHalf);
                double y;
                // Negated so that NaN takes this branch along with full scale and beyond. At p =
                // 860 the interpolation would read curve[1722], one past the end.
                if (!(p < float(uHalf)))
                    y = curve[2 * uHalf + uSide] / 32767.0;
                else {
                    // For v = 0.3, d is 0.27 and p is 232.2, so the result is 0.8 * curve[464] +
                    // 0.2 * curve[466], before the division by 32767.
                    const size_t k = size_t(p);
                    const double f = double(p) - double(k);
                    y = ((1.0 - f) * curve[2 * k + uSide] + f * curve[2 * k + 2 + uSide]) / 32767.0;
                }
                const double expected = (y * gains.fWet + double(u) * gains.fDry) * gains.fOut;
                ExpectSameOrNear(x[i], float(expected), 2e-6f * (1.0f + std::fabs(u)));
            }
        }
    });
}

} // namespace
