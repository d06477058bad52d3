/*
 * Checks the functions that turn a pixel position into a value and back, for each shape of scale.
 * Fixed figures pin the curves, a round trip over whole axes checks that the two directions agree,
 * and the last two tests use ranges without width, inverted axes, NaN and infinity. The rule
 * behind them is that a position lies on the axis whatever the input, except that the two-sided
 * logarithmic map answers 0 when its value range does not contain 0.
 */
#include "ui/widgets/ValueScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using namespace UI::ScaleMap;

// With this axis a pixel number is also a percentage of the way along, so a centre of 50 percent
// is pixel 50.
const PixelRange kAxis(0, 100);

TEST(ValueScaleTest, Figures)
{
    // Linear.
    EXPECT_FLOAT_EQ(0.0f, PixelToValue(Linear, 50, kAxis, ValueRange(-1.0f, 1.0f), 50.0f));
    // 0.5 lies 1.5 along a range 2 wide, which is 75 percent.
    EXPECT_EQ(75, ValueToPixel(Linear, kAxis, ValueRange(-1.0f, 1.0f), 0.5f, 50.0f));
    // A value beyond the range is held at the end of the axis.
    EXPECT_EQ(100, ValueToPixel(Linear, kAxis, ValueRange(-1.0f, 1.0f), 2.0f, 50.0f));
    // Log over 20 to 20000.
    const ValueRange audio(20.0f, 20000.0f);
    EXPECT_NEAR(20.0f, PixelToValue(Log, 0, kAxis, audio, 50.0f), 1e-3f);
    EXPECT_NEAR(20000.0f, PixelToValue(Log, 100, kAxis, audio, 50.0f), 0.1f);
    // Halfway along a logarithmic scale lies the geometric mean: the square root of 20 * 20000 is
    // about 632.5.
    EXPECT_NEAR(632.5f, PixelToValue(Log, 50, kAxis, audio, 50.0f), 0.1f);
    // 2000 is two of the three decades above 20, so 66.7 is rounded to 67.
    EXPECT_EQ(67, ValueToPixel(Log, kAxis, audio, 2000.0f, 50.0f));
    // A range from 0 is shifted by a tenth of its width.
    EXPECT_NEAR(0.0f, PixelToLogValue(0, kAxis, ValueRange(0.0f, 10.0f)), 1e-5f);
    // The shift here is 1, so the logarithm runs over 1 to 11, and taking the shift off again
    // brings the ends back to 0 and 10.
    EXPECT_NEAR(10.0f, PixelToLogValue(100, kAxis, ValueRange(0.0f, 10.0f)), 1e-5f);
    // Ratio with 1 in the middle.
    const ValueRange ratio(0.05f, 20.0f);
    EXPECT_FLOAT_EQ(1.0f, PixelToValue(Ratio, 50, kAxis, ratio, 50.0f));
    EXPECT_FLOAT_EQ(20.0f, PixelToValue(Ratio, 100, kAxis, ratio, 50.0f));
    EXPECT_FLOAT_EQ(0.05f, PixelToValue(Ratio, 0, kAxis, ratio, 50.0f));
    // The figures below the centre fit a scale that is even in 1/value, from 20 at pixel 0 to 1 at
    // pixel 50. For 0.5 the reciprocal is 2, and (20 - 2) / 19 * 50 = 47.4, rounded to 47. The way
    // back from pixel 47 gives 1 / 2.14 = 0.467, not 0.5, because of that rounding.
    EXPECT_EQ(47, ValueToPixel(Ratio, kAxis, ratio, 0.5f, 50.0f));
    EXPECT_NEAR(0.467f, PixelToValue(Ratio, 47, kAxis, ratio, 50.0f), 1e-3f);
    // The zero position of the two-sided logarithmic map.
    EXPECT_EQ(50, SignedLogValueToPixel(kAxis, ValueRange(-100.0f, 100.0f), 0.0f));
    // The zero divides the axis by the decades on each side: 1000 has three and 10 has one, so it
    // stands at 3/4 of the way.
    EXPECT_EQ(75, SignedLogValueToPixel(kAxis, ValueRange(-1000.0f, 10.0f), 0.0f));
    EXPECT_FLOAT_EQ(0.0f, PixelToSignedLogValue(75, kAxis, ValueRange(-1000.0f, 10.0f)));
    EXPECT_FLOAT_EQ(-1000.0f, PixelToSignedLogValue(0, kAxis, ValueRange(-1000.0f, 10.0f)));
    // Without 0 in the range: value 0 everywhere, position 0 for any value.
    EXPECT_FLOAT_EQ(0.0f, PixelToValue(SignedLog, 30, PixelRange(10, 90), ValueRange(1.0f, 10.0f), 50.0f));
    // This 0 is not a place on the axis, which starts at 10, so a caller cannot count on a
    // position inside the range here.
    EXPECT_EQ(0, ValueToPixel(SignedLog, PixelRange(10, 90), ValueRange(1.0f, 10.0f), 5.0f, 50.0f));
    // Every type past the last is the two-sided map.
    EXPECT_EQ(75, ValueToPixel(42, kAxis, ValueRange(-1000.0f, 10.0f), 0.0f, 50.0f));
}

// Every position maps to a value and back to within one step, on ranges
// that each shape serves.
TEST(ValueScaleTest, RoundTripsWithinOneStep)
{
    struct Case {
        unsigned uType;
        PixelRange pixels;
        ValueRange values;
        float fCentre;
    };
    const Case cases[] = {
        {Linear, PixelRange(0, 200), ValueRange(-24.0f, 24.0f), 50.0f},
        {Log, PixelRange(0, 200), ValueRange(20.0f, 20000.0f), 50.0f},
        {Log, PixelRange(3, 150), ValueRange(0.0f, 500.0f), 50.0f},
        {Ratio, PixelRange(0, 200), ValueRange(0.05f, 20.0f), 50.0f},
        {Ratio, PixelRange(0, 140), ValueRange(0.5f, 8.0f), 30.0f},
        {LogRatio, PixelRange(0, 200), ValueRange(0.05f, 20.0f), 50.0f},
        {LogRatio, PixelRange(5, 120), ValueRange(0.25f, 100.0f), 40.0f},
        {SquareRoot, PixelRange(0, 200), ValueRange(-4.0f, 16.0f), 50.0f},
        {CubeRoot, PixelRange(0, 200), ValueRange(-27.0f, 8.0f), 50.0f},
        {SignedLog, PixelRange(0, 200), ValueRange(-100.0f, 100.0f), 50.0f},
        {SignedLog, PixelRange(0, 200), ValueRange(-1000.0f, 10.0f), 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.uType << " values " << c.values.m_min << ".."
                                          << c.values.m_max);
        for (int32_t p = c.pixels.m_min; p <= c.pixels.m_max; ++p) {
            const float v = PixelToValue(c.uType, p, c.pixels, c.values, c.fCentre);
            // The allowance grows with the range, since float rounding does too: about 0.2 for 20
            // to 20000, but 0.0002 for 0.05 to 20.
            const float fSlack = (c.values.m_max - c.values.m_min) * 1e-5f;
            ASSERT_GE(v, c.values.m_min - fSlack) << "at " << p;
            ASSERT_LE(v, c.values.m_max + fSlack) << "at " << p;
            // One step of difference is allowed because the value passes through float arithmetic
            // before it is rounded to a pixel again.
            ASSERT_LE(std::abs(ValueToPixel(c.uType, c.pixels, c.values, v, c.fCentre) - p), 1) << "at " << p;
        }
    }
}

TEST(ValueScaleTest, EqualEndsFallBack)
{
    // The loop relies on the types being numbered without gaps from Linear to SignedLog, with
    // SignedLog last.
    for (unsigned uType = Linear; uType <= SignedLog; ++uType) {
        SCOPED_TRACE(uType);
        // An axis of a single pixel has length 0, so a plain division by the length would give
        // infinity or NaN.
        const float fOneEnd = PixelToValue(uType, 7, PixelRange(7, 7), ValueRange(0.5f, 2.0f), 50.0f);
        EXPECT_FALSE(std::isinf(fOneEnd));
        const int32_t nPosition = ValueToPixel(uType, PixelRange(10, 90), ValueRange(3.0f, 3.0f), 3.0f, 50.0f);
        // The range 3 to 3 does not contain 0, so SignedLog gives its fixed answer of 0, which
        // lies outside 10 to 90.
        if (uType < SignedLog) {
            EXPECT_TRUE(nPosition >= 10 && nPosition <= 90) << nPosition;
        } else {
            EXPECT_EQ(0, nPosition);
        }
    }
    EXPECT_FLOAT_EQ(0.5f, PixelToValue(Linear, 7, PixelRange(7, 7), ValueRange(0.5f, 2.0f), 50.0f));
    EXPECT_EQ(10, ValueToPixel(Linear, PixelRange(10, 90), ValueRange(3.0f, 3.0f), 3.0f, 50.0f));
}

// A typed value may be NaN or infinite, a pixel range inverted, a centre
// percentage anything: positions stay inside the axis (this also runs
// under UBSan, which reports any float-to-integer conversion out of range).
TEST(ValueScaleTest, HostileInputsGivePositionsOnTheAxis)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const ValueRange ranges[] = {ValueRange(-100.0f, 100.0f), ValueRange(0.05f, 20.0f), ValueRange(20.0f, 20000.0f),
                                 ValueRange(0.0f, 1.0f), ValueRange(-inf, inf), ValueRange(nan, 1.0f),
                                 ValueRange(-1e38f, 1e38f), ValueRange(5.0f, -5.0f)};
    const float values[] = {nan, inf, -inf, 0.0f, 1.0f, -1.0f, 1e30f, -1e30f, 1e-40f};
    const float centres[] = {50.0f, nan, inf, -inf, 1e30f, -300.0f, 250.0f};
    for (unsigned uType = Linear; uType <= SignedLog; ++uType)
        for (const ValueRange& range : ranges)
            for (float v : values)
                for (float fCentre : centres) {
                    const int32_t p = ValueToPixel(uType, PixelRange(10, 90), range, v, fCentre);
                    // Comparisons with NaN are false, so the range that starts with NaN counts as
                    // containing 0 and must give a position on the axis. The reversed range 5 to
                    // -5 counts as lacking it, since its m_min is above 0.
                    const bool bSignedWithoutZero = uType == SignedLog && (range.m_min > 0.0f || range.m_max < 0.0f);
                    if (bSignedWithoutZero) {
                        ASSERT_EQ(0, p);
                    } else {
                        ASSERT_TRUE(p >= 10 && p <= 90) << uType << " " << v << " " << fCentre << " " << p;
                    }
                    if (std::isnan(v) && !bSignedWithoutZero) {
                        // A NaN value goes to the low end of the axis, whatever the range and
                        // centre are.
                        ASSERT_EQ(10, p) << uType;
                    }
                    (void)PixelToValue(uType, 50, PixelRange(10, 90), range, fCentre);
                }
    // The widest axis and inverted ones.
    EXPECT_EQ(std::numeric_limits<int32_t>::max(),
              ValueToPixel(Linear, PixelRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
                           ValueRange(0.0f, 1.0f), 1.0f, 50.0f));
    for (unsigned uType = Linear; uType <= SignedLog; ++uType) {
        // An inverted axis shrinks to its first end: 40 to 20 behaves as 40 to 40 in both
        // directions. The value range contains 0, so SignedLog gives 40 here as well.
        EXPECT_EQ(40, ValueToPixel(uType, PixelRange(40, 20), ValueRange(-10.0f, 10.0f), 7.0f, 50.0f)) << uType;
        EXPECT_EQ(PixelToValue(uType, 40, PixelRange(40, 40), ValueRange(-10.0f, 10.0f), 50.0f),
                  PixelToValue(uType, 30, PixelRange(40, 20), ValueRange(-10.0f, 10.0f), 50.0f))
            << uType;
    }
}

} // namespace
