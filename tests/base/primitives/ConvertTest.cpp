/*
 * Pins down the numeric edge behaviour of the conversions between integers, floats and doubles:
 * saturation, rounding, scaling by a power of two and overflow to infinity. The float-to-integer
 * cases sit in one table that a single test replays at several lengths, while the other tests use
 * short literal arrays. Nearly all results are compared exactly, so a change in rounding or
 * scaling shows up as a failure. One test alters the thread's SSE control register and has to put
 * it back before its checks run.
 */
#include "base/primitives/Convert.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <xmmintrin.h>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The input is divided by 2^iShift, so a negative shift multiplies: 0.75 with shift -2 becomes 3.
// The result is then rounded to the nearest integer if bNearest is set, or cut toward zero if not.
struct FloatToIntCase {
    float fIn;
    int iShift;
    bool bNearest;
    int32_t iExpected;
};

const FloatToIntCase kFloatToIntCases[] = {
    {2147483648.0f, 0, true, INT32_MAX},
    {2147483648.0f, 0, false, INT32_MAX},
    {1e30f, 0, true, INT32_MAX},
    {-2147483648.0f, 0, true, INT32_MIN},
    {-2147483648.0f, 0, false, INT32_MIN},
    {-1e30f, 0, false, INT32_MIN},
    {kNaN, 0, true, INT32_MIN},
    {kNaN, 0, false, INT32_MIN},
    {kNaN, 1, true, INT32_MIN},
    {kNaN, 3, false, INT32_MIN},
    {2.5f, 0, true, 2},
    {3.5f, 0, true, 4},
    {2.5f, 0, false, 2},
    {2.7f, 0, false, 2},
    {-2.5f, 0, true, -2},
    {-2.5f, 0, false, -2},
    {-2.7f, 0, true, -3},
    {2147483520.0f, 0, true, 2147483520},
    {5.0f, 1, true, 3},
    {-5.0f, 1, true, -3},
    {5.0f, 1, false, 2},
    {-5.0f, 1, false, -2},
    {4294967296.0f, 1, true, INT32_MAX},
    {-4294967296.0f, 1, false, INT32_MIN},
    {1.0f, -31, true, INT32_MAX},
    {0.75f, -2, true, 3},
    {std::numeric_limits<float>::infinity(), 0, false, INT32_MAX},
    {-std::numeric_limits<float>::infinity(), 2, true, INT32_MIN},
};

// Each value is tried at every lane of the vector loop and in the tail, from
// an unaligned array.
TEST(ConvertTest, FloatToInt32SaturatesAndRounds) {
    for (const FloatToIntCase& c : kFloatToIntCases) {
        SCOPED_TRACE(testing::Message() << c.fIn << " shift " << c.iShift << " nearest " << c.bNearest);
        // With four floats to an SSE register, 1 and 3 never fill one, 4 fills it exactly, and 7
        // and 9 leave tails of three and one.
        for (uint32_t uCount : {1u, 3u, 4u, 7u, 9u}) {
            std::vector<float> storage(uCount + 1, c.fIn);
            // The extra element in front keeps its 12345 unless the conversion writes before its
            // output.
            std::vector<int32_t> outStorage(uCount + 1, 12345);
            Util::ConvertFloatToInt32(uCount, storage.data() + 1, outStorage.data() + 1, c.iShift, c.bNearest);
            EXPECT_EQ(12345, outStorage[0]);
            for (uint32_t i = 0; i < uCount; ++i)
                ASSERT_EQ(c.iExpected, outStorage[i + 1]) << "count " << uCount << " index " << i;
        }
    }
}

TEST(ConvertTest, FloatToInt32KeepsTheCallersRoundingMode) {
    const unsigned uBefore = _mm_getcsr();
    // Round toward zero plus flush-to-zero, as a caller might have set.
    _mm_setcsr((uBefore & ~0x6000u) | 0x6000u | 0x8000u);
    // The comparison below covers the whole register, sticky exception flags included, not just
    // the rounding bits.
    const unsigned uSet = _mm_getcsr();
    const float in[5] = {2.5f, 3.5f, -2.5f, 0.6f, 1.5f};
    int32_t out[5];
    Util::ConvertFloatToInt32(5, in, out, 0, true);
    const unsigned uAfter = _mm_getcsr();
    // Restored before the first expectation, so neither a failure report nor a later test runs in
    // the altered mode.
    _mm_setcsr(uBefore);
    EXPECT_EQ(uSet, uAfter);
    EXPECT_EQ(2, out[0]);
    // Under the caller's truncation 3.5 would give 3 and 0.6 would give 0, so the 4 here and the 1
    // below show that nearest rounding was in force during the call.
    EXPECT_EQ(4, out[1]);
    EXPECT_EQ(-2, out[2]);
    EXPECT_EQ(1, out[3]);
    EXPECT_EQ(2, out[4]);
}

TEST(ConvertTest, IntegersToFloatingPoint) {
    const int16_t in16[] = {32767, -32768, 0, 16384};
    float f[4];
    // The last argument divides by 2^15, so -32768 maps to exactly -1 while 32767 stays just below
    // 1.
    Util::ConvertInt16ToFloat(4, in16, f, 15);
    EXPECT_EQ(0.9999695f, f[0]);
    EXPECT_EQ(-1.0f, f[1]);
    EXPECT_EQ(0.0f, f[2]);
    EXPECT_EQ(0.5f, f[3]);
    double d[4];
    Util::ConvertInt16ToDouble(4, in16, d, 15);
    EXPECT_EQ(32767.0 / 32768.0, d[0]);
    EXPECT_EQ(-1.0, d[1]);
    Util::ConvertInt16ToFloat(2, in16, f, 0);
    EXPECT_EQ(32767.0f, f[0]);

    const int32_t in32[] = {INT32_MAX, INT32_MIN, 1 << 30, -5};
    Util::ConvertInt32ToFloat(4, in32, f, 31);
    EXPECT_EQ(1.0f, f[0]); // 2^31 - 1 rounds to 2^31 in single precision
    EXPECT_EQ(-1.0f, f[1]);
    EXPECT_EQ(0.5f, f[2]);
    Util::ConvertInt32ToFloat(4, in32, f, 0);
    EXPECT_EQ(-5.0f, f[3]);
    Util::ConvertInt32ToDouble(4, in32, d, 31);
    // A double holds 2^31 - 1 exactly, so unlike the float result this one stays below 1.
    EXPECT_EQ(double(INT32_MAX) / 2147483648.0, d[0]);
    EXPECT_EQ(-1.0, d[1]);
    Util::ConvertInt32ToDouble(4, in32, d, 0);
    EXPECT_EQ(-5.0, d[3]);
}

TEST(ConvertTest, FloatDoubleRoundTripAndFiniteness) {
    const float in[] = {0.1f, -3.0f, 1e-30f};
    double d[3];
    float back[3];
    Util::ConvertFloatToDouble(3, in, d);
    EXPECT_EQ(double(0.1f), d[0]);
    Util::ConvertDoubleToFloat(3, d, back);
    // Widening is exact, so narrowing again must give back the same bits.
    EXPECT_EQ(0, std::memcmp(in, back, sizeof in));
    // Far above the largest float, about 3.4e38, so narrowing overflows to infinity.
    const double wide[] = {1e300};
    Util::ConvertDoubleToFloat(1, wide, back);
    EXPECT_TRUE(std::isinf(back[0]));

    EXPECT_TRUE(Util::IsFinite(0.0));
    EXPECT_TRUE(Util::IsFinite(-1e308));
    EXPECT_FALSE(Util::IsFinite(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Util::IsFinite(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Util::IsFinite(std::numeric_limits<double>::quiet_NaN()));
}

} // namespace
