/*
 * Tests the six segment shapes, through their own classes and through CurveValue, which holds any
 * one of them. A shape is built from a tension and an offset and maps 0..1 to 0..1, starting at 0
 * and ending at 1. The tests cover these end points, the way tension selects step counts, periods
 * or a middle height, and the stream records. WriteCurve and ReadCurve are checked as a pair
 * first, then hand-built records exercise discarded fields, refused values and truncated data.
 */
#include "dsp/distortion/Curve.h"

#include "base/ByteStream.h"
#include "base/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using namespace DSP::Waveshaper;

// Reads one curve from a fresh stream over the written bytes and returns the error text, or an
// empty string on success. Only std::runtime_error and its subclasses are caught.
std::string ReadError(const Util::ByteStream& stream)
{
    Util::ByteStream in(stream.GetData());
    try
    {
        ReadCurve(in);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "";
}

} // namespace

TEST(SegmentCurve, IdentitiesAndEnds)
{
    const CurveValue shapes[] = {LinearCurve(), SineWave(0.3f, 0), SquareWave(0.2f, 0), StairCurve(0.7f, 0),
                                 TensionSpline(0.9f, 0), TriangleWave(0.6f, 0)};
    for (const CurveValue& c : shapes)
    {
        SCOPED_TRACE(c.GetTag());
        EXPECT_NEAR(c.Evaluate(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, 1e-5f);
        EXPECT_EQ(c.MirrorsTension(), c.GetTag() == kLinearCurve || c.GetTag() == kTensionSpline);
    }
    for (float x : {0.1f, 0.37f, 0.5f, 0.9f})
    {
        EXPECT_FLOAT_EQ(LinearCurve().Evaluate(x), x);
        EXPECT_NEAR(TensionSpline().Evaluate(x), x, 1e-6f);
    }
    // With tension 0 and offset 0 the line stays at 0 until x = 0.5 and then climbs with slope 2,
    // so 0.75 gives 0.5.
    const LinearCurve flat(0.0f, 0.0f);
    EXPECT_EQ(flat.Evaluate(0.4f), 0.0f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(flat.Slope(0.75f), 2.0f);
}

TEST(SegmentCurve, TensionAndOffsetAreStoredUnclamped)
{
    // The getters return the two inputs unchanged, and only their sum is limited: 0.8 + 0.5 acts
    // as 1, and 0.2 - 0.5 below acts as 0.
    LinearCurve a(0.8f, 0.5f);
    EXPECT_EQ(a.GetTension(), 0.8f);
    EXPECT_EQ(a.GetTensionOffset(), 0.5f);
    EXPECT_FLOAT_EQ(a.Evaluate(0.5f), 1.0f);  // t = 1
    LinearCurve b(0.2f, -0.5f);
    EXPECT_EQ(b.GetTensionOffset(), -0.5f);
    EXPECT_FLOAT_EQ(b.Evaluate(0.5f), 0.0f);  // t = 0
    // NaN counts as tension 0 rather than reaching an integer conversion.
    SineWave s(std::nanf(""), 0.0f);
    // Half a cycle in radians, the same value that tension 0 gives below.
    EXPECT_FLOAT_EQ(s.GetOmega(), 0.5f * 6.2831855f);
}

TEST(SegmentCurve, PeriodicShapes)
{
    const SquareWave sq0(0, 0), sq1(1, 0);
    EXPECT_EQ(sq0.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(sq0.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(sq0.Evaluate(0.9f), 1.0f);
    EXPECT_EQ(sq1.Evaluate(0.3f), 1.0f);
    EXPECT_EQ(sq1.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(sq1.Evaluate(1.0f), 1.0f);
    EXPECT_EQ(sq1.Slope(0.3f), 0.0f);

    const StairCurve st0(0, 0), st1(1, 0);
    for (float x : {0.01f, 0.5f, 0.99f})
        EXPECT_FLOAT_EQ(st0.Evaluate(x), 0.5f);
    // At tension 1 there are three columns of heights 0, 0.5 and 1, with edges at 1/3 and 2/3. So
    // 0.3 is still in the first column and 0.34 already in the second.
    EXPECT_EQ(st1.Evaluate(0.3f), 0.0f);
    EXPECT_FLOAT_EQ(st1.Evaluate(0.34f), 0.5f);
    EXPECT_FLOAT_EQ(st1.Evaluate(0.7f), 1.0f);
    // Twelve columns of height 1/11 by default.
    EXPECT_FLOAT_EQ(StairCurve().Evaluate(0.5f), 6.0f / 11.0f);

    // The tension range runs from 0.5 to 15.5 cycles. The extra half cycle matters: it makes the
    // cosine -1 at x = 1, so that 0.5 - 0.5 * cos ends at 1.
    EXPECT_FLOAT_EQ(SineWave(0, 0).GetOmega(), 0.5f * 6.2831855f);
    EXPECT_FLOAT_EQ(SineWave(1, 0).GetOmega(), 15.5f * 6.2831855f);
    EXPECT_NEAR(SineWave(0, 0).Evaluate(0.5f), 0.5f - 0.5f * std::cos(3.14159265f * 0.5f), 1e-6f);

    const TriangleWave tr(0, 0);
    // With a period of 2 only the rising half lies in 0..1, which makes the wave equal to x. The
    // default fits 9.5 periods, so x = 1 again falls on a peak.
    EXPECT_FLOAT_EQ(tr.GetPeriod(), 2.0f);
    EXPECT_FLOAT_EQ(tr.GetHalfPeriod(), 1.0f);
    EXPECT_FLOAT_EQ(tr.Evaluate(0.6f), 0.6f);
    EXPECT_FLOAT_EQ(tr.Slope(0.6f), 1.0f);
    EXPECT_FLOAT_EQ(TriangleWave().GetPeriod(), 1.0f / 9.5f);
}

TEST(SegmentCurve, TensionSplineHoldsItsMiddlePoint)
{
    // The middle height follows the tension but stops 0.005 short of either end.
    EXPECT_NEAR(TensionSpline(1, 0).Evaluate(0.5f), 0.995f, 1e-5f);
    EXPECT_NEAR(TensionSpline(0, 0).Evaluate(0.5f), 0.005f, 1e-5f);
    for (float t : {0.2f, 0.7f, 0.9f})
    {
        SCOPED_TRACE(t);
        const TensionSpline s(t, 0);
        EXPECT_NEAR(s.Evaluate(0.5f), t, 1e-4f);
        // The slope matches the values' differences.
        EXPECT_NEAR(s.Slope(0.3f), (s.Evaluate(0.301f) - s.Evaluate(0.299f)) / 0.002f, 0.05f);
    }
    // Sharp tensions need k above 1 to keep the far-end slope from going negative.
    EXPECT_EQ(TensionSpline(0.8f, 0).GetSharpness(), 1.0f);
    EXPECT_GT(TensionSpline(0.99f, 0).GetSharpness(), 1.0f);
    EXPECT_GE(TensionSpline(0.99f, 0).Slope(1.0f), -1e-3f);
}

TEST(SegmentCurve, StreamRecords)
{
    const CurveValue curves[] = {LinearCurve(0.3f, 0.1f), SineWave(0.4f, -0.2f), SquareWave(0.9f, 0),
                                 StairCurve(0.1f, 0.3f), TensionSpline(0.85f, 0.05f), TriangleWave(0.2f, 0.6f)};
    for (const CurveValue& c : curves)
    {
        SCOPED_TRACE(c.GetTag());
        Util::ByteStream out(64);
        WriteCurve(c, out);
        Util::ByteStream in(out.GetData());
        const CurveValue r = ReadCurve(in);
        EXPECT_EQ(r.GetTag(), c.GetTag());
        EXPECT_TRUE(r.GetType() == c.GetType());
        EXPECT_EQ(r.GetTension(), c.GetTension());
        EXPECT_EQ(r.GetTensionOffset(), c.GetTensionOffset());
        EXPECT_EQ(r.Evaluate(0.37f), c.Evaluate(0.37f));
        // The reader must consume the whole record, including the extra fields that a spline
        // stores.
        EXPECT_TRUE(in.IsAtEnd());
    }
    // A spline's stored derived fields are read and discarded.
    Util::ByteStream spline(32);
    // The tension and offset are the second and third floats here; 9, -3 and 7 are deliberately
    // wrong derived values that must not affect the result.
    spline << uint32_t(kTensionSpline) << 9.0f << 0.85f << 0.05f << -3.0f << 7.0f << true;
    Util::ByteStream in(spline.GetData());
    EXPECT_EQ(ReadCurve(in).Evaluate(0.3f), TensionSpline(0.85f, 0.05f).Evaluate(0.3f));

    Util::ByteStream badTag(8);
    badTag << uint32_t(6) << 0.5f << 0.0f;
    EXPECT_EQ(ReadError(badTag), "Unrecognized curve type");
    Util::ByteStream badTension(12);
    badTension << uint32_t(kLinearCurve) << 1.5f << 0.0f;
    EXPECT_EQ(ReadError(badTension), "The tension value is out of range");
    Util::ByteStream sine(12);
    sine << uint32_t(kSineWave) << 1.5f << 0.0f;
    // The tension that a linear record refuses is accepted in a sine record.
    EXPECT_EQ(ReadError(sine), "");
    Util::ByteStream cut(6);
    // A whole tag followed by two of the four bytes of the tension.
    cut << uint32_t(kSineWave) << uint16_t(0);
    Util::ByteStream cutIn(cut.GetData());
    EXPECT_THROW(ReadCurve(cutIn), Util::Exception::DataStreamIO);
}
