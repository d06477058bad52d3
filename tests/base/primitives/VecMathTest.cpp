/*
 * Checks the array maths routines, in single and double precision, against scalar formulas or
 * results worked out by hand. The elementwise routines share one table of cases, while complex
 * products, logarithms, interleaving, reductions, clamping and reciprocals have tests of their
 * own. Much of the weight lies on the edges: zero counts, null inputs, NaN, the sign of zero and
 * output that overlaps input. Most comparisons are exact, so the order and precision of the
 * arithmetic count as part of the behaviour.
 */
#include "base/primitives/VecMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Odd lengths so that a vectorised body and its scalar tail are both run.
std::vector<float> Ramp(size_t n, float start, float step)
{
    // Each element is computed from its index instead of from its predecessor, so no rounding
    // error builds up along the ramp.
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = start + step * float(i);
    return v;
}

TEST(VecMathElementwise, MatchScalarFormulas)
{
    // 37 is 9 * 4 + 1 and 4 * 8 + 5, so a tail remains for vectors of four floats as well as
    // eight.
    const uint32_t n = 37;
    // The inputs are small multiples of 1/8 or coarser, so every product and sum in the table is
    // exact in single precision. That is why exact comparison works even if a multiply and an add
    // are fused into one step.
    const std::vector<float> a = Ramp(n, -3.5f, 0.25f);
    const std::vector<float> b = Ramp(n, 2.0f, -0.125f);
    const float c = 1.75f;

    // Gives all routines one signature: run passes on just the arguments its routine takes, and
    // expect computes a single element. The out given to expect is the element's value before the
    // call, which the accumulating and in-place forms need.
    struct Case {
        const char* name;
        void (*run)(uint32_t, const float*, const float*, float, float*);
        float (*expect)(float a, float b, float c, float out);
    };
    const Case cases[] = {
        {"AddScalar", [](uint32_t n, const float*, const float*, float c, float* o) { VecMath::AddScalar(n, o, c); },
         [](float, float, float c, float o) { return o + c; }},
        {"Add in place", [](uint32_t n, const float* a, const float*, float, float* o) { VecMath::Add(n, a, o); },
         [](float a, float, float, float o) { return a + o; }},
        {"Add", [](uint32_t n, const float* a, const float* b, float, float* o) { VecMath::Add(n, a, b, o); },
         [](float a, float b, float, float) { return a + b; }},
        {"MultiplyAdd", [](uint32_t n, const float* a, const float* b, float, float* o) { VecMath::MultiplyAdd(n, a, b, o); },
         [](float a, float b, float, float o) { return a * b + o; }},
        {"ScaleAdd", [](uint32_t n, const float* a, const float*, float c, float* o) { VecMath::ScaleAdd(n, a, c, o); },
         [](float a, float, float c, float o) { return a * c + o; }},
        {"Scale in place", [](uint32_t n, const float*, const float*, float c, float* o) { VecMath::Scale(n, o, c); },
         [](float, float, float c, float o) { return o * c; }},
        {"Scale", [](uint32_t n, const float* a, const float*, float c, float* o) { VecMath::Scale(n, a, c, o); },
         [](float a, float, float c, float) { return a * c; }},
        {"Multiply in place", [](uint32_t n, const float* a, const float*, float, float* o) { VecMath::Multiply(n, a, o); },
         [](float a, float, float, float o) { return a * o; }},
        {"Multiply", [](uint32_t n, const float* a, const float* b, float, float* o) { VecMath::Multiply(n, a, b, o); },
         [](float a, float b, float, float) { return a * b; }},
        {"Abs", [](uint32_t n, const float* a, const float*, float, float* o) { VecMath::Abs(n, a, o); },
         [](float a, float, float, float) { return std::fabs(a); }},
        {"Abs in place", [](uint32_t n, const float*, const float*, float, float* o) { VecMath::Abs(n, o); },
         [](float, float, float, float o) { return std::fabs(o); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<float> out = Ramp(n, 0.5f, 0.5f);
        // Kept because the call overwrites out, while expect still needs the old values.
        const std::vector<float> before = out;
        tc.run(n, a.data(), b.data(), c, out.data());
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(out[i], tc.expect(a[i], b[i], c, before[i])) << "at " << i;
    }
}

TEST(VecMathElementwise, ZeroCountTouchesNothing)
{
    float x[1] = {7.0f};
    VecMath::Scale(0, x, 2.0f);
    VecMath::Add(0, x, x);
    // The square root of 7 would differ from 7, as would the results of the two calls above, so
    // one unchanged element covers all three.
    VecMath::Sqrt(0, x);
    EXPECT_EQ(x[0], 7.0f);
}

TEST(VecMathElementwise, InPlaceOverIdenticalArrays)
{
    float x[3] = {1.0f, 2.0f, 3.0f};
    VecMath::Add(3, x, x);
    EXPECT_EQ(x[2], 6.0f);
    // Works on the sums just stored: 3 became 6, and 6 * 6 is 36.
    VecMath::Multiply(3, x, x);
    EXPECT_EQ(x[2], 36.0f);
}

TEST(VecMathDoubleScale, InPlace)
{
    double x[3] = {1.0, -2.0, 0.5};
    VecMath::Scale(3, x, -4.0);
    EXPECT_EQ(x[0], -4.0);
    EXPECT_EQ(x[1], 8.0);
    EXPECT_EQ(x[2], -2.0);
}

TEST(VecMathComplex, MultiplyWithoutConjugation)
{
    // (1 + 2i)(3 + 4i) = -5 + 10i; (0 + 1i)(0 + 1i) = -1; (2 - 1i)(-1 + 0.5i) = -1.5 + 2i
    const float a[6] = {1, 2, 0, 1, 2, -1};
    const float b[6] = {3, 4, 0, 1, -1, 0.5f};
    const float expected[6] = {-5, 10, -1, 0, -1.5f, 2};

    // The same product is computed out of place, in place in single precision and in place in
    // double precision, and all three must agree. The in-place forms overwrite the second operand,
    // hence the copies of b.
    float out[6];
    VecMath::ComplexMultiply(3, a, b, out);
    float inPlace[6];
    std::copy(b, b + 6, inPlace);
    VecMath::ComplexMultiply(3, a, inPlace);
    double da[6], db[6];
    std::copy(a, a + 6, da);
    std::copy(b, b + 6, db);
    VecMath::ComplexMultiply(3, da, db);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i], expected[i]);
        EXPECT_EQ(inPlace[i], expected[i]);
        EXPECT_EQ(db[i], double(expected[i]));
    }

    // Squaring in place: a and b are the same array.
    float sq[2] = {1, 2};
    // The real part is 1 - 4 = -3 and the imaginary part 2 + 2 = 4. Storing the -3 before the
    // imaginary part is computed would turn that into -3 * 2 + 2 * -3 = -12, so both parts of an
    // element must be read first.
    VecMath::ComplexMultiply(1, sq, sq);
    EXPECT_EQ(sq[0], -3.0f);
    EXPECT_EQ(sq[1], 4.0f);
}

TEST(VecMathComplex, MagnitudesAndParts)
{
    // Interleaved real and imaginary parts forming the triples 3, 4, 5 and 5, 12, 13, so the
    // magnitudes are whole numbers.
    const float z[4] = {3, 4, -5, 12};
    float mag[2];
    VecMath::ComplexMagnitude(2, z, mag);
    EXPECT_EQ(mag[0], 5.0f);
    EXPECT_EQ(mag[1], 13.0f);

    const double re[2] = {3, -8}, im[2] = {-4, 15};
    double dmag[2];
    // Takes the parts from two separate arrays instead of interleaved pairs.
    VecMath::Magnitude(2, re, im, dmag);
    EXPECT_EQ(dmag[0], 5.0);
    EXPECT_EQ(dmag[1], 17.0);

    float imag[2];
    VecMath::ImagPart(2, z, imag);
    EXPECT_EQ(imag[0], 4.0f);
    EXPECT_EQ(imag[1], 12.0f);
}

TEST(VecMathComplex, MakeComplexWithMissingParts)
{
    const float re[2] = {1, 2}, im[2] = {5, 6};
    float out[4] = {9, 9, 9, 9};
    // A null part stands for zeros: the real slot changes from 9 to 0 while the imaginary one
    // takes its value.
    VecMath::MakeComplex(1, nullptr, im, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 5.0f);

    VecMath::MakeComplex(2, re, nullptr, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 2.0f);
    EXPECT_EQ(out[3], 0.0f);

    VecMath::MakeComplex(2, re, im, out);
    const float both[4] = {1, 5, 2, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], both[i]);

    float untouched[2] = {9, 9};
    // With both parts null the output is left as it was, not filled with zeros.
    VecMath::MakeComplex(1, nullptr, nullptr, untouched);
    EXPECT_EQ(untouched[0], 9.0f);
    EXPECT_EQ(untouched[1], 9.0f);
}

TEST(VecMathLog, FloorWindowAndNaN)
{
    struct Case {
        double in;
        double expected; // NaN: expect NaN
    };
    // Inputs strictly between -1e-36 and 1e-36 give -1e35 in place of the minus infinity or NaN of
    // a plain logarithm. The window covers small negative values too, so -1e-37 gets the floor
    // while -1 still gives NaN.
    const Case cases[] = {
        {0.0, -1e35},
        {1e-37, -1e35},
        {-1e-37, -1e35},
        {1e-36, std::log(1e-36)}, // the window's ends are excluded
        {1.0, 0.0},
        {std::exp(2.0), 2.0},
        {-1.0, std::nan("")},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.in);
        float fIn = float(tc.in), fOut = 1.0f;
        VecMath::Log(1, &fIn, &fOut);
        double dIn = tc.in, dOut = 1.0;
        VecMath::Log(1, &dIn, &dOut);
        if (std::isnan(tc.expected)) {
            EXPECT_TRUE(std::isnan(fOut));
            EXPECT_TRUE(std::isnan(dOut));
        } else {
            // The float call sees 1e-36 rounded to single precision, so its expected value is the
            // logarithm of that rounded number.
            EXPECT_FLOAT_EQ(fOut, float(tc.in == 1e-36 ? std::log(1e-36f) : tc.expected));
            EXPECT_DOUBLE_EQ(dOut, tc.expected);
        }
    }
}

TEST(VecMathInterleave, RoundTripsForChannelCounts)
{
    const uint32_t frames = 19;
    for (uint32_t channels : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(channels);
        std::vector<std::vector<float>> in(channels);
        std::vector<const float*> inPtrs;
        for (uint32_t c = 0; c < channels; ++c) {
            // Channel c holds c * 100 plus the frame index. With 19 frames these ranges do not
            // overlap, so a sample taken from the wrong channel or frame gives itself away.
            in[c] = Ramp(frames, float(c * 100), 1.0f);
            // Taken after the assignment, which may replace the channel's buffer. The outer vector
            // has its final size already, so the pointers stay valid.
            inPtrs.push_back(in[c].data());
        }
        std::vector<float> inter(size_t(frames) * channels, -1.0f);
        VecMath::Interleave(channels, frames, inPtrs.data(), inter.data());
        // Frames lie one after another with their channels side by side: with 3 channels, channel
        // 1 of frame 2 is at index 2 * 3 + 1 = 7 and holds 102.
        for (uint32_t f = 0; f < frames; ++f)
            for (uint32_t c = 0; c < channels; ++c)
                ASSERT_EQ(inter[f * channels + c], in[c][f]);

        // Sized up front, because the routine writes through bare pointers and cannot grow the
        // vectors. The -1 does not occur in the input, so a skipped sample shows.
        std::vector<std::vector<float>> back(channels, std::vector<float>(frames, -1.0f));
        std::vector<float*> backPtrs;
        for (auto& v : back)
            backPtrs.push_back(v.data());
        VecMath::Deinterleave(channels, frames, inter.data(), backPtrs.data());
        EXPECT_EQ(back, in);

        std::vector<std::vector<double>> din(channels);
        std::vector<const double*> dinPtrs;
        for (uint32_t c = 0; c < channels; ++c) {
            din[c].assign(in[c].begin(), in[c].end());
            dinPtrs.push_back(din[c].data());
        }
        std::vector<double> dinter(size_t(frames) * channels);
        VecMath::Interleave(channels, frames, dinPtrs.data(), dinter.data());
        std::vector<std::vector<double>> dback(channels, std::vector<double>(frames));
        std::vector<double*> dbackPtrs;
        for (auto& v : dback)
            dbackPtrs.push_back(v.data());
        VecMath::Deinterleave(channels, frames, dinter.data(), dbackPtrs.data());
        EXPECT_EQ(dback, din);
        // The samples are small whole numbers, exact in both types, so the double layout must
        // match the float layout element for element.
        for (size_t i = 0; i < inter.size(); ++i)
            ASSERT_EQ(dinter[i], double(inter[i]));
    }
}

TEST(VecMathInterleave, TwoChannelLayout)
{
    const float l[2] = {1, 2}, r[2] = {3, 4};
    const float* in[2] = {l, r};
    float out[4];
    VecMath::Interleave(2, 2, in, out);
    const float expected[4] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], expected[i]);
}

TEST(VecMathInterleave, ZeroFramesOrChannelsWriteNothing)
{
    float sentinel[2] = {9, 9};
    const float l[1] = {1};
    const float* in[1] = {l};
    VecMath::Interleave(1, 0, in, sentinel);
    // No channels but five frames: the product of the two is zero, so nothing may be written here
    // either.
    VecMath::Interleave(0, 5, in, sentinel);
    float* out[1] = {sentinel};
    VecMath::Deinterleave(1, 0, l, out);
    EXPECT_EQ(sentinel[0], 9.0f);
    EXPECT_EQ(sentinel[1], 9.0f);
}

TEST(VecMathReductions, EmptyArrays)
{
    const float* none = nullptr;
    EXPECT_EQ(VecMath::Sum(0, none), 0.0f);
    // An empty maximum is 0, not minus infinity, so the result alone does not tell an empty array
    // from one whose largest value is 0.
    EXPECT_EQ(VecMath::Max(0, none), 0.0f);
    EXPECT_EQ(VecMath::Max(0, static_cast<const double*>(nullptr)), 0.0);
    EXPECT_EQ(Util::VectorNorm(0, none), 0.0f);
    float fMin = 42.0f, fMax = 43.0f;
    // The index 0 returned here is also a valid position, so a caller has to check the count
    // itself. The minimum is not written, and the 42 stays.
    EXPECT_EQ(VecMath::MinIndex(0, none, &fMin), 0u);
    EXPECT_EQ(fMin, 42.0f);
    Util::VectorMinMax(0, none, &fMin, &fMax);
    EXPECT_EQ(fMin, 42.0f);
    EXPECT_EQ(fMax, 43.0f);
}

TEST(VecMathReductions, ExtremesOfNegativeValues)
{
    // With only negative values, a maximum search that started from 0 would wrongly answer 0.
    const float x[5] = {-4, -1, -7, -1, -7};
    EXPECT_EQ(VecMath::Max(5, x), -1.0f);
    const double dx[3] = {-3, -2.5, -9};
    EXPECT_EQ(VecMath::Max(3, dx), -2.5);
    float fMin = 0;
    EXPECT_EQ(VecMath::MinIndex(5, x, &fMin), 2u); // the first of equal minima
    EXPECT_EQ(fMin, -7.0f);
    // The output for the minimum's value can be left out when only the index is wanted.
    EXPECT_EQ(VecMath::MinIndex(5, x), 2u);
    float fMax = 0;
    Util::VectorMinMax(5, x, &fMin, &fMax);
    EXPECT_EQ(fMin, -7.0f);
    EXPECT_EQ(fMax, -1.0f);
}

TEST(VecMathReductions, SumRunsFirstToLastInSinglePrecision)
{
    // 1e8 + 1 + 1 + ... loses every 1 in single precision when summed in
    // order; a pairwise or double sum would not.
    std::vector<float> x(101, 1.0f);
    // Neighbouring floats near 1e8 are 8 apart, so adding a single 1 rounds straight back.
    x[0] = 1e8f;
    float fExpected = 0.0f;
    for (float v : x)
        fExpected += v;
    EXPECT_EQ(fExpected, 1e8f);
    EXPECT_EQ(VecMath::Sum(uint32_t(x.size()), x.data()), fExpected);

    // Reordered, the ones add up before meeting the large value.
    std::vector<float> y(x.rbegin(), x.rend());
    // The ones reach 100 exactly before the large value arrives. The total then rounds to
    // 100000096, on both sides of the comparison alike.
    EXPECT_EQ(VecMath::Sum(uint32_t(y.size()), y.data()), 1e8f + 100.0f);
}

TEST(VecMathReductions, NormSumsSinglePrecisionSquaresInDouble)
{
    const float x[2] = {3, 4};
    EXPECT_EQ(Util::VectorNorm(2, x), 5.0f);

    // 4096^2 + 1 rounds back to 4096^2 in single precision, so a float
    // accumulator would lose all the ones; the double one keeps them.
    std::vector<float> y(1 + 1000, 1.0f);
    y[0] = 4096.0f;
    double dSum = 0.0;
    // Each square is rounded to single precision first and widened only for the sum, the same
    // order the routine is held to.
    for (float v : y)
        dSum += double(v * v);
    EXPECT_EQ(Util::VectorNorm(uint32_t(y.size()), y.data()), float(std::sqrt(dSum)));
    // Guards the test's own data: the sum 16778216 has a root of about 4096.12, so the ones remain
    // visible after narrowing to float.
    EXPECT_NE(float(std::sqrt(dSum)), 4096.0f);
}

TEST(VecMathClamp, FloorsCeilingsAndNaN)
{
    float x[4] = {-2, 0.5f, 3, kNaN};
    // A NaN must pass through both clamps. Comparisons with NaN are false, so a clamp that keeps
    // the value only when a comparison succeeds would replace it with the limit.
    VecMath::ClampMin(4, x, 0.0f);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[1], 0.5f);
    EXPECT_TRUE(std::isnan(x[3]));
    // Runs on the output of the floor above, so 0.5 has to pass both limits unchanged while 3
    // comes down to 1.
    VecMath::ClampMax(4, x, 1.0f);
    EXPECT_EQ(x[1], 0.5f);
    EXPECT_EQ(x[2], 1.0f);
    EXPECT_TRUE(std::isnan(x[3]));

    double d[3] = {-1, 2, std::nan("")};
    VecMath::ClampMin(3, d, 1.5);
    EXPECT_EQ(d[0], 1.5);
    EXPECT_EQ(d[1], 2.0);
    EXPECT_TRUE(std::isnan(d[2]));
}

TEST(VecMathSqrt, OutOfPlaceAndInPlace)
{
    const float in[3] = {0, 2.25f, 16};
    float out[3];
    VecMath::Sqrt(3, in, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.5f);
    EXPECT_EQ(out[2], 4.0f);
    // Feeds the earlier results back in: 16 became 4 and now becomes 2.
    VecMath::Sqrt(3, out);
    EXPECT_EQ(out[2], 2.0f);
}

TEST(VecMathReciprocal, FloorAndSignOfZero)
{
    // The reciprocal of re + i*im is (re - i*im) / (re^2 + im^2), so 3 + 4i gives 3/25 and -4/25.
    // If the magnitude is below the floor, the result is the real number 1 / floor: 0.1 + 0.1i has
    // magnitude 0.14, and with floor 0.5 it becomes 2.
    struct Case {
        double re, im, floor;
        double expectRe, expectIm;
    };
    const Case cases[] = {
        {0, 0, 0.5, 2, 0},
        {0.1, 0.1, 0.5, 2, 0},
        {2, 0, 0.5, 0.5, -0.0},
        {0, 2, 0.5, 0, -0.5},
        {3, 4, 1, 3.0 / 25, -4.0 / 25},
        {0.5, 0, 0.5, 2, -0.0}, // exactly at the floor goes through the division
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.re << "," << tc.im << " floor " << tc.floor);
        double z[2] = {tc.re, tc.im};
        Util::VectorComplexReciprocal(1, z, tc.floor);
        EXPECT_DOUBLE_EQ(z[0], tc.expectRe);
        EXPECT_DOUBLE_EQ(z[1], tc.expectIm);
        // EXPECT_DOUBLE_EQ treats 0.0 and -0.0 as equal, so the sign needs its own check. It
        // separates the first case from the last: both give 2, but the floored one has +0.0 and
        // the divided one -0.0.
        EXPECT_EQ(std::signbit(z[1]), std::signbit(tc.expectIm));
    }
}

TEST(VecMathReciprocal, GuardsLeaveValuesAlone)
{
    // A floor that is zero, negative or NaN turns the whole call into a no-op: the values are not
    // even inverted.
    for (double floor : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(floor);
        double z[2] = {0.1, 0.2};
        Util::VectorComplexReciprocal(1, z, floor);
        EXPECT_EQ(z[0], 0.1);
        EXPECT_EQ(z[1], 0.2);
    }
    // A null array is accepted even with a count of 3 and a valid floor.
    Util::VectorComplexReciprocal(3, nullptr, 1.0);
    double z[2] = {4, 0};
    Util::VectorComplexReciprocal(0, z, 1.0);
    EXPECT_EQ(z[0], 4.0);
}

} // namespace
