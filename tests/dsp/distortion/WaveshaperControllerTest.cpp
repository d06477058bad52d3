/*
 * Edits a waveshaper's curve through its controller and checks the resulting points, segment
 * shapes, tensions, selected index and number of posts to the host. The fixture builds the element
 * on a counting host and counts two controller signals. Tests edit through Edit(), read the result
 * back through Curve(), and often compare the displayed output with a transfer table built afresh
 * from that curve. Setup edits move the same counters, so most checks take a snapshot first and
 * compare differences.
 */
#include "dsp/distortion/WaveshaperController.h"

#include "CountingHost.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/TransferTable.h"
#include "dsp/distortion/Waveshaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::Waveshaper::PiecewiseCurve;
using DSP::Waveshaper::TransferTable;
using DSP::Waveshaper::Waveshaper;

namespace {

struct P {
    float x;
    float y;
};

// Member order matters here. The element receives the host's address, so the host is declared
// first and outlives it. The connections come last, so reverse destruction drops them before the
// counters their lambdas write to and before the element.
class WaveshaperControllerTest : public ::testing::Test {
protected:
    WaveshaperControllerTest()
    {
        m_changed = Edit().m_sigChanged.connect([this] { ++m_uChanged; });
        m_selection = Edit().m_sigSelectionChanged.connect([this] { ++m_uSelection; });
    }
    // The destructor body runs while the members are still alive, so commands pumped here can
    // still reach the element, the host and the counting lambdas.
    ~WaveshaperControllerTest() override { m_element.PumpUICommands(); }

    Controller::WaveshaperController& Edit() { return m_element.GetController(); }
    const PiecewiseCurve& Curve() { return Edit().GetCurve(); }
    Controller::FloatParam& Tension() { return *m_element.GetFloatController("Tension Scale"); }
    Controller::FloatParam& Smoothing() { return *m_element.GetFloatController("Smoothing"); }

    // Four points (0, 0), (0.25, 0.5), (0.5, 0.6), (1, 1).
    void MakeFourPoints()
    {
        Edit().AddPoint(0.5f, 0.6f);
        // This point lands left of the one added just before and pushes it from index 1 to index
        // 2. Tests that use this setup rely on the final order by x, not on the order of
        // insertion.
        Edit().AddPoint(0.25f, 0.5f);
        ASSERT_EQ(Curve().GetNumPoints(), 4u);
    }
    void ExpectPoints(const std::vector<P>& points)
    {
        // A fatal assertion returns from this helper only. That keeps the loop from reading
        // missing points, but the calling test carries on.
        ASSERT_EQ(Curve().GetNumPoints(), points.size());
        for (uint32_t i = 0; i < points.size(); ++i) {
            // The comparison is exact, except that -0.0 equals 0.0. A test that cares about the
            // sign of zero has to check it separately.
            EXPECT_EQ(Curve().GetPoint(i).x, points[i].x) << i;
            EXPECT_EQ(Curve().GetPoint(i).y, points[i].y) << i;
        }
    }
    void ExpectTableMatchesCurve()
    {
        TransferTable table(Curve(), Edit().GetBipolarParam().GetValue());
        for (float x : {-0.7f, -0.2f, 0.1f, 0.6f}) {
            // A unipolar curve describes magnitudes only, so the expected value is looked up at
            // |x| and takes the sign of x: -0.7 gives -Lookup(0.7). A bipolar curve has its own
            // negative half and is read at x directly.
            const float fExpected = Edit().GetBipolarParam().GetValue()
                                        ? table.Lookup(x)
                                        : (x < 0 ? -1.0f : 1.0f) * table.Lookup(std::fabs(x));
            EXPECT_FLOAT_EQ(Edit().GetDisplayValue(x), fExpected) << x;
        }
    }

    CountingHost m_host;
    Waveshaper m_element{&m_host, 0, 48000.0f};
    uint32_t m_uChanged = 0;
    uint32_t m_uSelection = 0;
    ScopedConnection m_changed;
    ScopedConnection m_selection;
};

} // namespace

TEST(WaveshaperEnsurePointAtZero, FindsOrInsertsThePoint)
{
    PiecewiseCurve curve;
    EXPECT_EQ(DSP::Waveshaper::EnsurePointAtZero(curve), 0u);
    EXPECT_EQ(curve.GetNumPoints(), 2u);
    // Moving the first point off zero leaves the curve without a point there, so the next call has
    // to insert one. On the line from (-1, -0.5) to (1, 1), zero is half way, which gives y =
    // (-0.5 + 1) / 2 = 0.25.
    curve.SetPoint(0, {-1.0f, -0.5f});
    EXPECT_EQ(DSP::Waveshaper::EnsurePointAtZero(curve), 1u);
    ASSERT_EQ(curve.GetNumPoints(), 3u);
    EXPECT_EQ(curve.GetPoint(1).x, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetPoint(1).y, 0.25f);
    // Negative zero compares equal to zero, so the point at index 1 must be accepted as it is.
    // Mirroring a curve produces exactly such a point.
    curve.SetPoint(1, {-0.0f, 0.25f});
    EXPECT_EQ(DSP::Waveshaper::EnsurePointAtZero(curve), 1u);
}

TEST_F(WaveshaperControllerTest, SelectPointIsHeldWithinTheInnerAndLastPoints)
{
    MakeFourPoints();
    const struct {
        uint32_t uAsk;
        // With four points the selectable indices are 1 to 3: 0 is raised to 1 and 100 is lowered
        // to 3. The selection signal fires once per call, also when the index had to be adjusted.
        uint32_t uGot;
    } cases[] = {{0, 1}, {100, 3}, {2, 2}};
    for (const auto& c : cases) {
        const uint32_t uBefore = m_uSelection;
        Edit().SelectPoint(c.uAsk);
        EXPECT_EQ(Edit().GetSelectedPoint(), c.uGot) << c.uAsk;
        EXPECT_EQ(m_uSelection, uBefore + 1) << c.uAsk;
    }
}

TEST_F(WaveshaperControllerTest, AddPointSplitsASegmentIntoTwoOfItsShape)
{
    const uint32_t uPosted = m_host.m_uPosted;
    EXPECT_EQ(Edit().AddPoint(0.5f, 0.5f), 1u);
    ExpectPoints({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    for (uint32_t k : {1u, 2u}) {
        EXPECT_EQ(Curve().GetCurve(k).GetTag(), uint32_t(DSP::Waveshaper::kTensionSpline)) << k;
        EXPECT_EQ(Curve().GetCurve(k).GetTension(), 0.5f) << k;
    }
    EXPECT_EQ(m_host.m_uPosted, uPosted + 1);
    // The fixture is new and this is its first edit, so the absolute count works without a
    // snapshot.
    EXPECT_EQ(m_uChanged, 1u);
    ExpectTableMatchesCurve();
    // A point before the first one still reports index 1.
    EXPECT_EQ(Edit().AddPoint(-0.5f, 0.0f), 1u);
}

TEST_F(WaveshaperControllerTest, MovePointKeepsPointsInOrderAndEndsInPlace)
{
    MakeFourPoints();
    // The end points keep their x and take only the new y, which may exceed 1, as with 1.5 for the
    // last point. Inner points stop at their neighbours: point 1 asks for 0.9 and is held at 0.5.
    // Point 2 then asks for 0.1 and is held at 0.5 as well, because point 1 already sits there.
    // The two may therefore share one x and form a vertical step.
    Edit().MovePoint(0, 0.3f, 0.2f);
    Edit().MovePoint(1, 0.9f, 0.4f);
    Edit().MovePoint(3, 2.0f, 1.5f);
    Edit().MovePoint(2, 0.1f, 0.7f);
    ExpectPoints({{0, 0.2f}, {0.5f, 0.4f}, {0.5f, 0.7f}, {1, 1.5f}});
    ExpectTableMatchesCurve();
}

TEST_F(WaveshaperControllerTest, RemovePoint)
{
    MakeFourPoints();
    const uint32_t uPosted = m_host.m_uPosted;
    const uint32_t uChanged = m_uChanged;
    // The first point, the last one (index 3 of four) and an index past the end are refused
    // without a post or a change signal.
    Edit().RemovePoint(0);
    Edit().RemovePoint(3);
    Edit().RemovePoint(7);
    EXPECT_EQ(Curve().GetNumPoints(), 4u);
    EXPECT_EQ(m_host.m_uPosted, uPosted);
    EXPECT_EQ(m_uChanged, uChanged);

    // The selection is on the last point. Removing point 2 shifts that point from index 3 to 2,
    // and the selected index has to follow it and be announced once.
    Edit().SelectPoint(3);
    const uint32_t uSelection = m_uSelection;
    Edit().RemovePoint(2);
    ExpectPoints({{0, 0}, {0.25f, 0.5f}, {1, 1}});
    EXPECT_EQ(Edit().GetSelectedPoint(), 2u);
    EXPECT_EQ(m_uSelection, uSelection + 1);
    ExpectTableMatchesCurve();
}

TEST_F(WaveshaperControllerTest, RemovePointReannouncesTheShapesThatMoved)
{
    MakeFourPoints();
    // A shape parameter belongs to a segment index, not to the segment's contents. The object for
    // index 2 must stay usable across the removal and report the shape of the segment that ends up
    // there.
    Controller::EnumParam* pShape2 = Edit().GetSegmentShapeParam(2);
    Controller::EnumParam* pShape3 = Edit().GetSegmentShapeParam(3);
    pShape3->SetValue(4);
    std::vector<unsigned int> vSeen;
    ScopedConnection c = pShape2->m_sigValueChanged.connect([&](const unsigned int& u) { vSeen.push_back(u); });
    Edit().RemovePoint(2);
    // Segment 2 now holds the former segment 3, a sine.
    EXPECT_EQ(vSeen, std::vector<unsigned int>{4});
    EXPECT_EQ(pShape2->GetValue(), 4u);
}

TEST_F(WaveshaperControllerTest, ShapeParameters)
{
    // Shape parameters are numbered from 1, by the point that ends the segment. Two points make
    // one segment, so both 0 and 2 give null.
    EXPECT_EQ(Edit().GetSegmentShapeParam(0), nullptr);
    EXPECT_EQ(Edit().GetSegmentShapeParam(2), nullptr);
    Controller::EnumParam* pShape = Edit().GetSegmentShapeParam(1);
    ASSERT_NE(pShape, nullptr);
    EXPECT_EQ(pShape, Edit().GetSegmentShapeParam(1));
    for (int i = 0; i < 5; ++i)
        Edit().GetSegmentShapeParam(1);
    EXPECT_EQ(pShape->GetValue(), 1u);
    EXPECT_EQ(pShape->GetDefault(), 1u);
    EXPECT_EQ(pShape->GetRange().m_max, 5u);
    const char* const names[] = {"Linear", "Tension", "Square", "Triangle", "Sine", "Stairs", "Unknown"};
    // Index 6 lies one past the range maximum of 5 and still yields a name, "Unknown".
    for (uint32_t u = 0; u < 7; ++u)
        EXPECT_EQ(pShape->GetValueName(u), String(names[u]));

    const uint32_t tags[] = {DSP::Waveshaper::kLinearCurve, DSP::Waveshaper::kTensionSpline,
                             DSP::Waveshaper::kSquareWave, DSP::Waveshaper::kTriangleWave,
                             DSP::Waveshaper::kSineWave, DSP::Waveshaper::kStairCurve};
    // Tension calls count segments from 0, whereas GetCurve and the shape parameters count from 1,
    // so this is the segment read below as GetCurve(1). A value of 0.3 differs from the default
    // 0.5, so a shape change that lost the tension would show.
    Edit().SetSegmentTension(0, 0.3f);
    // The parameter starts at 1, so leading with 0 makes each step a real change worth one post.
    // Ending on 1 sets up the unchanged-value check after the loop.
    for (unsigned int v : {0u, 2u, 3u, 4u, 5u, 1u}) {
        SCOPED_TRACE(v);
        const uint32_t uPosted = m_host.m_uPosted;
        pShape->SetValue(v);
        EXPECT_EQ(m_host.m_uPosted, uPosted + 1);
        EXPECT_EQ(pShape->GetValue(), v);
        EXPECT_EQ(Curve().GetCurve(1).GetTag(), tags[v]);
        EXPECT_EQ(Curve().GetCurve(1).GetTension(), 0.3f);
        ExpectTableMatchesCurve();
    }
    const uint32_t uPosted = m_host.m_uPosted;
    pShape->SetValue(1);
    pShape->SetValue(6);
    EXPECT_EQ(m_host.m_uPosted, uPosted);
}

TEST_F(WaveshaperControllerTest, SegmentTensionAndHandle)
{
    Edit().SetSegmentTension(0, 0.25f);
    EXPECT_EQ(Edit().GetSegmentTension(0), 0.25f);
    // On the segment from (0, 0) to (1, 1) the handle sits half way along x, and its height equals
    // the tension, 0.25.
    const std::pair<float, float> handle = Edit().GetSegmentHandle(0);
    EXPECT_EQ(handle.first, 0.5f);
    EXPECT_EQ(handle.second, 0.25f);
    Edit().SetSegmentTension(0, 3.0f);
    EXPECT_EQ(Edit().GetSegmentTension(0), 1.0f);
    Edit().SetSegmentTension(0, -1.0f);
    EXPECT_EQ(Edit().GetSegmentTension(0), 0.0f);
    ExpectTableMatchesCurve();
}

TEST_F(WaveshaperControllerTest, BipolarSwitchMirrorsTheCurveAndBack)
{
    Edit().SelectPoint(1);
    Edit().GetBipolarParam().SetValue(true);
    // The mirrored copy of (0, 0) is (-0.0, -0.0). Since both halves meet there, one centre point
    // remains, and the sign bit shows that it is the mirrored one. The selected end point (1, 1)
    // moves from index 1 to 2 and stays selected.
    ExpectPoints({{-1, -1}, {-0.0f, -0.0f}, {1, 1}});
    EXPECT_TRUE(std::signbit(Curve().GetPoint(1).x));
    for (uint32_t k : {1u, 2u}) {
        EXPECT_EQ(Curve().GetCurve(k).GetTag(), uint32_t(DSP::Waveshaper::kTensionSpline)) << k;
        EXPECT_EQ(Curve().GetCurve(k).GetTension(), 0.5f) << k;
    }
    EXPECT_EQ(Edit().GetSelectedPoint(), 2u);
    ExpectTableMatchesCurve();

    Edit().GetBipolarParam().SetValue(false);
    ExpectPoints({{-0.0f, -0.0f}, {1, 1}});
    EXPECT_EQ(Edit().GetSelectedPoint(), 1u);
    ExpectTableMatchesCurve();
}

TEST_F(WaveshaperControllerTest, BipolarSwitchMirrorsTensionsAndKeepsANonZeroCentre)
{
    // (0, 0.2) -- tension 0.2 --> (0.5, 0.6) -- tension 0.8 --> (1, 1)
    Edit().MovePoint(0, 0.0f, 0.2f);
    Edit().AddPoint(0.5f, 0.6f);
    Edit().SetSegmentTension(0, 0.2f);
    Edit().SetSegmentTension(1, 0.8f);
    Edit().GetBipolarParam().SetValue(true);
    // The centre height is not zero, so (0, 0.2) and its mirror image (-0.0, -0.2) both stay,
    // giving six points and a vertical step at x = 0.
    ExpectPoints({{-1, -1}, {-0.5f, -0.6f}, {-0.0f, -0.2f}, {0, 0.2f}, {0.5f, 0.6f}, {1, 1}});
    // The negative half runs in reverse order with each tension t turned into 1 - t, so 0.8 comes
    // first as 0.2. The segment joining the two centre points gets the default 0.5.
    const float tensions[] = {1.0f - 0.8f, 1.0f - 0.2f, 0.5f, 0.2f, 0.8f};
    for (uint32_t k = 1; k <= 5; ++k)
        EXPECT_FLOAT_EQ(Curve().GetCurve(k).GetTension(), tensions[k - 1]) << k;
    Edit().GetBipolarParam().SetValue(false);
    ExpectPoints({{0, 0.2f}, {0.5f, 0.6f}, {1, 1}});
}

TEST_F(WaveshaperControllerTest, ResetCurveLeavesTheDefaultSymmetricCurveWithTwoPosts)
{
    MakeFourPoints();
    Edit().AddPoint(0.75f, 0.1f);
    Edit().MovePoint(0, 0.0f, 0.3f);
    Edit().GetSegmentShapeParam(1)->SetValue(5);
    Edit().SelectPoint(4);
    const uint32_t uPosted = m_host.m_uPosted;
    Edit().ResetCurve(Tension(), Smoothing());
    ExpectPoints({{0, 0}, {1, 1}});
    EXPECT_EQ(Curve().GetCurve(1).GetTag(), uint32_t(DSP::Waveshaper::kTensionSpline));
    EXPECT_EQ(Curve().GetCurve(1).GetTension(), 0.5f);
    EXPECT_EQ(Edit().GetSelectedPoint(), 1u);
    // The whole reset costs two posts, however many points it drops; here five points shrink to
    // two.
    EXPECT_EQ(m_host.m_uPosted, uPosted + 2);
    ExpectTableMatchesCurve();
}

TEST_F(WaveshaperControllerTest, ResetCurveResetsTheTwoParameters)
{
    Tension().SetValue(70.0f);
    Smoothing().SetValue(20.0f);
    Edit().ResetCurve(Tension(), Smoothing());
    EXPECT_EQ(m_element.GetFloatParam(1, Waveshaper::kTensionScale), 0.0f);
    EXPECT_EQ(m_element.GetFloatParam(1, Waveshaper::kSmoothing), 0.0f);
    // The curve's segments carry a tension offset of their own, so it is checked in addition to
    // the parameter. The reset must also leave no edit open on the parameter.
    EXPECT_EQ(Curve().GetCurve(1).GetTensionOffset(), 0.0f);
    EXPECT_FALSE(Tension().m_bEditInProgress);
}

TEST_F(WaveshaperControllerTest, BipolarResetGivesThreePoints)
{
    Edit().GetBipolarParam().SetValue(true);
    Edit().AddPoint(0.5f, 0.2f);
    Edit().AddPoint(-0.5f, 0.2f);
    Edit().ResetCurve(Tension(), Smoothing());
    ExpectPoints({{-1, -1}, {0, 0}, {1, 1}});
    for (uint32_t k : {1u, 2u}) {
        EXPECT_EQ(Curve().GetCurve(k).GetTag(), uint32_t(DSP::Waveshaper::kTensionSpline)) << k;
        EXPECT_EQ(Curve().GetCurve(k).GetTension(), 0.5f) << k;
    }
    // The selection ends on the last point, which is index 2 here because a bipolar reset keeps a
    // centre point at (0, 0).
    EXPECT_EQ(Edit().GetSelectedPoint(), 2u);
    ExpectTableMatchesCurve();
}

TEST_F(WaveshaperControllerTest, SetUnipolarAndResetFromABipolarCurve)
{
    Edit().GetBipolarParam().SetValue(true);
    Edit().AddPoint(0.5f, 0.2f);
    const uint32_t uPosted = m_host.m_uPosted;
    Edit().SetUnipolarAndReset(Tension(), Smoothing());
    EXPECT_FALSE(Edit().GetBipolarParam().GetValue());
    ASSERT_EQ(Curve().GetNumPoints(), 2u);
    EXPECT_EQ(Curve().GetPoint(0).y, 0.0f);
    EXPECT_EQ(Curve().GetPoint(1).x, 1.0f);
    EXPECT_EQ(Curve().GetPoint(1).y, 1.0f);
    EXPECT_EQ(Edit().GetSelectedPoint(), 1u);
    // Leaving bipolar mode adds no post of its own: the total is two, as for a plain ResetCurve.
    EXPECT_EQ(m_host.m_uPosted, uPosted + 2);
    ExpectTableMatchesCurve();
}
