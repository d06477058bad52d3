/*
 * Checks a curve made of points joined by one shape per segment, through editing, evaluation,
 * moving and streaming. Segment s runs from point s - 1 to point s, so n points carry n - 1 curves
 * and curve indices start at 1. Most cases start from the default two-point line or from
 * FourPoints, edit it, then read back points, curve tags or values.
 */
#include "dsp/distortion/PiecewiseCurve.h"

#include "base/ByteStream.h"
#include "base/Exception.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace DSP::Waveshaper;
using Point = PiecewiseCurve::Point;

// The default ends (0, 0) and (1, 1) stay in place, so the x values are 0, 0.3, 0.6, 1 with
// segments 1 to 3.
PiecewiseCurve FourPoints()
{
    PiecewiseCurve c;
    c.AddPoint({0.3f, 0.5f});
    c.AddPoint({0.6f, 0.7f});
    return c;
}

// Reads in the stream's default byte order, so the caller must write in that order too. Only
// DataStreamIO is caught; another exception type escapes and fails the test.
std::string StreamError(Util::ByteStream& out)
{
    Util::ByteStream in(out.GetData());
    try
    {
        PiecewiseCurve c(in);
    }
    catch (const Util::Exception::DataStreamIO& e)
    {
        return e.GetMessage().CString();
    }
    return "";
}

} // namespace

TEST(PiecewiseCurve, NewCurveIsTheIdentityEverywhere)
{
    const PiecewiseCurve c;
    // -2 and 3 lie outside the end points, so this also covers extrapolation at slope 1.
    for (float x : {-2.0f, 0.0f, 0.25f, 1.0f, 3.0f})
        EXPECT_FLOAT_EQ(c.Evaluate(x), x);
}

TEST(PiecewiseCurve, Extrapolation)
{
    PiecewiseCurve c;
    c.SetPoint(1, {0.01f, 1.0f});
    c.AddPoint({1.0f, 1.0f});
    // Chord slope 100, held to 10, times the segment's slope at 0.
    EXPECT_NEAR(c.Evaluate(-0.1f), -0.1f * 10.0f * LinearCurve().Slope(0.0f), 1e-5f);
    c.SetCurve(2, SquareWave());
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 1.0f);  // flat beyond a square end
}

TEST(PiecewiseCurve, AddSetAndRemovePoints)
{
    PiecewiseCurve c;
    c.SetCurve(1, SineWave());
    // Splitting a segment gives the new left part a linear curve and moves the old sine to the
    // right part, now segment 2.
    EXPECT_EQ(c.AddPoint({0.5f, 0.2f}), 1u);
    EXPECT_EQ(c.GetCurve(1).GetTag(), uint32_t(kLinearCurve));
    EXPECT_EQ(c.GetCurve(2).GetTag(), uint32_t(kSineWave));
    EXPECT_EQ(c.AddPoint({-1.0f, -1.0f}), 0u);
    EXPECT_EQ(c.GetNumPoints(), 4u);
    EXPECT_EQ(c.GetCurve(1).GetTag(), uint32_t(kLinearCurve));

    struct Case {
        float x;
        float xs[4];
    };
    // A moved point keeps its index and pushes the neighbours it passes: x = 0.8 drags point 2 up
    // from 0.6, and x = -0.2 drags point 0 down from 0.
    for (const Case& k : {Case{0.8f, {0, 0.8f, 0.8f, 1}}, Case{-0.2f, {-0.2f, -0.2f, 0.6f, 1}}})
    {
        SCOPED_TRACE(k.x);
        PiecewiseCurve f = FourPoints();
        f.SetPoint(1, {k.x, 0.4f});
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(f.GetPoint(i).x, k.xs[i]);
        EXPECT_FLOAT_EQ(f.GetPoint(1).y, 0.4f);
    }

    PiecewiseCurve two;
    try
    {
        two.RemovePoint(0);
        ADD_FAILURE();
    }
    catch (const std::length_error& e)
    {
        EXPECT_STREQ(e.what(), "There can be no fewer than two points, so no more points can be removed.");
    }
    PiecewiseCurve three;
    three.AddPoint({0.5f, 0.5f});
    three.SetCurve(2, StairCurve());
    // The two segments merge into one, which keeps the right one's stair curve.
    three.RemovePoint(1);
    EXPECT_EQ(three.GetNumPoints(), 2u);
    EXPECT_EQ(three.GetCurve(1).GetTag(), uint32_t(kStairCurve));
    EXPECT_THROW(three.SetCurve(0, LinearCurve()), std::invalid_argument);
    EXPECT_THROW(three.GetCurve(0), std::invalid_argument);
}

TEST(PiecewiseCurve, InteriorPointUsesTheLeftSegment)
{
    PiecewiseCurve c;
    c.AddPoint({0.5f, 0.5f});
    c.SetCurve(1, SquareWave(0, 0));  // 1 at u = 1
    c.SetCurve(2, StairCurve(0, 0));  // 0.5 inside
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.75f), 0.75f);
    // The second argument is x, not a position within the segment: halfway along would give 0.75,
    // as above.
    EXPECT_FLOAT_EQ(c.EvaluateSegment(2, 0.5f), 0.5f);
}

TEST(PiecewiseCurve, MovedFromAndSwap)
{
    PiecewiseCurve a = FourPoints();
    PiecewiseCurve b(std::move(a));
    // A moved-from curve has no points at all, unlike a new one, which has two.
    EXPECT_EQ(a.GetNumPoints(), 0u);
    EXPECT_EQ(b.GetNumPoints(), 4u);
    PiecewiseCurve c;
    c.Swap(b);
    EXPECT_EQ(c.GetNumPoints(), 4u);
    EXPECT_EQ(b.GetNumPoints(), 2u);
}

TEST(PiecewiseCurve, StreamRoundTripAndErrors)
{
    PiecewiseCurve c = FourPoints();
    // Non-default parameters let the Evaluate comparison below catch a lost parameter, which equal
    // tags would hide.
    c.SetCurve(2, TensionSpline(0.9f, 0.02f));
    c.SetCurve(3, TriangleWave(0.1f, 0));
    Util::ByteStream out(256);
    out.SetByteOrder(Util::DataStream::kLittleEndian);
    c.Write(out);
    Util::ByteStream in(out.GetData());
    in.SetByteOrder(Util::DataStream::kLittleEndian);
    const PiecewiseCurve r(in);
    ASSERT_EQ(r.GetNumPoints(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(r.GetPoint(i).x, c.GetPoint(i).x);
        EXPECT_EQ(r.GetPoint(i).y, c.GetPoint(i).y);
    }
    for (uint32_t s = 1; s < 4; ++s)
    {
        EXPECT_EQ(r.GetCurve(s).GetTag(), c.GetCurve(s).GetTag());
        EXPECT_EQ(r.GetCurve(s).Evaluate(0.4f), c.GetCurve(s).Evaluate(0.4f));
    }

    Util::ByteStream none(8);
    none << 0ull;
    EXPECT_EQ(StreamError(none), "PiecewiseCurve must have at least one curve.");
    Util::ByteStream mismatch(64);
    mismatch << 2ull;
    WriteCurve(LinearCurve(), mismatch);
    WriteCurve(LinearCurve(), mismatch);
    // Two curves need three points. No point data follows the 4, so the count must be checked
    // before points are read.
    mismatch << 4ull;
    EXPECT_EQ(StreamError(mismatch), "PiecewiseCurve must have exactly one more point than curves.");
    // A huge count fails at the stream's end, not by reserving for it.
    Util::ByteStream huge(16);
    huge << ~0ull;
    WriteCurve(LinearCurve(), huge);
    Util::ByteStream hugeIn(huge.GetData());
    EXPECT_THROW(PiecewiseCurve h(hugeIn), Util::Exception::DataStreamIO);
}
