// The filter curve over a real product instance: its points follow the
// nodes, a drag is one host gesture per grabbed parameter and one undo step,
// the undo texts, the commands and the drawn response.
#include "FilterTestSupport.h"

#include "dsp/filters/FilterTypes.h"
#include "platform/ui/Backend.h"
#include "product/ui/filter/FilterShapeMenu.h"
#include "ui/core/Frame.h"
#include "ui/curves/OrvaneControlCurve.h"
#include "ui/lists/DrawnMenu.h"

#include <cmath>
#include <complex>

namespace {

using namespace FilterTest;

// Sends presses, moves, wheel turns and keys straight to the filter curve and compares the points,
// the parameters, the host gestures and the undo steps that result. Parameter changes rebuild the
// curve's points, so an index or a point taken earlier may be out of date; the tests therefore
// look points up by node again after a change. Nodes count from 0 in the parameters and from 1 in
// the step texts. Most expected positions are in pixels, converted by the curve's own scale
// functions.
class FilterCurveTest : public FilterFixture {
protected:
    FilterCurveTest() { Open(); }

    // Every node on one type, off the target, with Q and resonance set.
    void SetAllNodes(unsigned uType, bool bEnabled)
    {
        for (unsigned n = 0; n < 6; ++n) {
            Enum("Filter Type: Filter %1", n)->SetValue(uType);
            Bool("Enabled: Filter %1", n)->SetValue(bEnabled);
            Enum("Trigger Type: Filter %1", n)->SetValue(0);
        }
    }
    // For nodes that have a point only: a disabled node has none, and then there is no index to
    // get.
    unsigned Point(unsigned uNode) const { return Curve().FindNodePoint(uNode).Get(); }
    int Count(int32_t iKind) const
    {
        int n = 0;
        for (const Gesture& gesture : Gestures())
            n += gesture.iKind == iKind ? 1 : 0;
        return n;
    }
};

TEST(FilterShapeNames, TheTableNamesReadInTheProductsWords)
{
    // The two vocal names overlap, one being the beginning of the other, so the lookup must
    // compare whole names. A name without a replacement, such as Rez LP, comes back unchanged, and
    // an empty one stays empty.
    const struct {
        const char* pTable;
        const char* pShown;
    } cases[] = {{"Classic L Shelf", "Clean Low Shelf"}, {"Classic H Shelf", "Clean High Shelf"},
                 {"Classic Peak", "Clean Peak"},         {"TalkBox BP", "Vowel"},
                 {"Vocal Formant (More)", "Vocal 1"},    {"Vocal Formant", "Vocal 2"},
                 {"Rez LP", "Rez LP"},                   {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(UI::GetFilterShapeDisplayName(String(c.pTable)), String(c.pShown)) << c.pTable;
    EXPECT_EQ(UI::GetFilterTypeDisplayName(21), String("Vocal 1"));
    // The types end at 22, so 23 has no name and gives an empty text.
    EXPECT_EQ(UI::GetFilterTypeDisplayName(23), String());
}

TEST_F(FilterCurveTest, PointsFollowTheEnabledNodesWithEachTargetAfterItsNode)
{
    SetAllNodes(5, true);
    EXPECT_EQ(Curve().GetPointCount(), 6u);
    Enum("Trigger Type: Filter %1", 2)->SetValue(1);
    Bool("Enabled: Filter %1", 0)->SetValue(false);
    // Still six: node 0 has lost its point and node 2 has gained one for its target. The order is
    // now node 1, node 2, the target of node 2, then nodes 3 to 5, which puts node 2 at index 1.
    ASSERT_EQ(Curve().GetPointCount(), 6u);
    const unsigned uNode = Point(2);
    EXPECT_EQ(uNode, 1u);
    EXPECT_FALSE(Curve().GetPoint(uNode)->m_bAlternate);
    EXPECT_TRUE(Curve().GetPoint(uNode + 1)->m_bAlternate);
    EXPECT_EQ(Curve().GetPointNode(uNode + 1), checked_value<unsigned>(2u));
    EXPECT_FALSE(Curve().FindNodePoint(0).IsValid());

    // The selection stays with the node and kind through a rebuild.
    Curve().SetSelectedPoint(uNode + 1, true);
    // Removing node 1 moves the selected target from index 2 to index 1. Had the selection kept
    // its number, it would now mean node 3.
    Bool("Enabled: Filter %1", 1)->SetValue(false);
    ASSERT_TRUE(Curve().m_uSelected.IsValid());
    EXPECT_EQ(Curve().GetPointNode(Curve().m_uSelected.Get()), checked_value<unsigned>(2u));
    EXPECT_TRUE(Curve().GetPoint(Curve().m_uSelected.Get())->m_bAlternate);
}

TEST_F(FilterCurveTest, TheHandleStandsForQOrResonanceAndGainlessTypesSitOnTheZeroLine)
{
    // The handle runs from 50 pixels down to 10 as the value rises. The expected resonances fit 50
    // - 40 * r, so 0.5 gives 30. The expected Q values fit a square law, Q = 0.2 + 11.8 * t * t
    // with the handle at 50 - 40 * t: a Q of 0.707 gives t of about 0.207 and 41.7, cut to 41.
    const struct {
        unsigned uType;
        float fQ, fResonance;
        int nHandle;
        bool bLockY;
    } cases[] = {{9, 0.2f, 0.5f, 30, true}, {1, 0.707f, 0.2f, 41, true}, {5, 12.0f, 0.2f, 10, false},
                 {5, 0.2f, 0.2f, 50, false}, {21, 0.2f, 1.0f, 10, false}};
    SetAllNodes(5, false);
    Bool("Enabled: Filter %1", 0)->SetValue(true);
    // Set to 6 dB for all cases, so that a locked point sitting at 0 dB shows the stored gain
    // being passed over.
    Float("Filter Gain: Filter %1", 0)->SetValue(6.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uType);
        Enum("Filter Type: Filter %1", 0)->SetValue(c.uType);
        Float("Filter Q: Filter %1", 0)->SetValue(c.fQ);
        Float("Filter Resonance: Filter %1", 0)->SetValue(c.fResonance);
        ASSERT_EQ(Curve().GetPointCount(), 1u);
        const auto pPoint = Curve().GetPoint(0);
        EXPECT_EQ(pPoint->m_nXHandle, c.nHandle);
        EXPECT_EQ(pPoint->m_bLockY, c.bLockY);
        EXPECT_EQ(pPoint->m_ptPosition.y, Curve().MagToPixel(c.bLockY ? 0.0f : 6.0f, false));
    }
}

TEST_F(FilterCurveTest, APointDragIsOneGesturePerGrabbedParameterAndOneUndoStep)
{
    SetAllNodes(5, true);
    const unsigned uIndex = Point(2);
    const UI::Point at = Curve().GetPoint(uIndex)->m_ptPosition;
    const size_t uSteps = Steps().size();
    // Cleared after the setup, so that the counts below cover the drag alone.
    Gestures().clear();
    ASSERT_TRUE(Curve().LeftDown(at, 0));
    // Five moves ending where the button is released, 40 to the right and 20 up. A gesture or a
    // step made per move would show up as five.
    for (int i = 1; i <= 5; ++i)
        Curve().Move(UI::Point(at.x + 8 * i, at.y - 4 * i), 0);
    Curve().LeftUp(UI::Point(at.x + 40, at.y - 20), 0);
    // Two of each kind, because dragging a point grabs both frequency and gain.
    EXPECT_EQ(Count(0), 2);
    EXPECT_EQ(Count(2), 2);
    ASSERT_EQ(Steps().size(), uSteps + 1);
    const float fFreq = Float("Filter Freq: Filter %1", 2)->GetValue();
    const float fGain = Float("Filter Gain: Filter %1", 2)->GetValue();
    // The frequency is written without decimals and the gain with one, both from the values the
    // parameters ended up with.
    EXPECT_EQ(LastStep(), (String("Filter 1: Node 3: [%1 / %2 / 0.20 / Clean Peak]").Arg(fFreq, 0).Arg(fGain, 1))
                              .CString());
    EXPECT_NEAR(fGain, Curve().PixelToMag(at.y - 20, false), 0.01f);
}

TEST_F(FilterCurveTest, ADragChangesOnlyWhatThePointerMovedAndKeepsTheRestExactly)
{
    // Along one axis, or by a handle: the values the pointer did not move
    // keep their stored values, not the ones their pixels map back to.
    const struct {
        const char* pName;
        bool bHandle;
        int dx, dy;
        bool bFreq, bGain, bQ;
    } cases[] = {{"up", false, 0, -20, false, true, false},
                 {"right", false, 30, 0, true, false, false},
                 {"width handle", true, 10, 0, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        SetAllNodes(5, true);
        // Values unlikely to fall on a whole pixel, so that writing one back from its pixel
        // position would change it and be noticed.
        Float("Filter Freq: Filter %1", 2)->SetValue(503.0f);
        Float("Filter Gain: Filter %1", 2)->SetValue(1.3f);
        Float("Filter Q: Filter %1", 2)->SetValue(0.77f);
        // Read back and not taken from the constants, since the comparison below is exact and must
        // start from what the parameters really hold.
        const float fFreq = Float("Filter Freq: Filter %1", 2)->GetValue();
        const float fGain = Float("Filter Gain: Filter %1", 2)->GetValue();
        const float fQ = Float("Filter Q: Filter %1", 2)->GetValue();
        UI::Point at = Curve().GetPoint(Point(2))->m_ptPosition;
        // Selected first, so that its handles take presses.
        Curve().LeftDown(at, 0);
        Curve().LeftUp(at, 0);
        if (c.bHandle) {
            const auto pPoint = Curve().GetPoint(Point(2));
            // Two pixels beyond the end of the right handle. The assertion makes sure that the
            // press takes the handle, since otherwise the case would drag the point instead.
            at = UI::Point(at.x + pPoint->m_nXHandle + 2, at.y);
            ASSERT_EQ(Curve().HitTestSelectedPoint(at), UI::OrvaneControlCurve::DragRightHandle);
        }
        ASSERT_TRUE(Curve().LeftDown(at, 0));
        // Half the way first, so that the drag passes through an intermediate position before its
        // end.
        Curve().Move(UI::Point(at.x + c.dx / 2, at.y + c.dy / 2), 0);
        Curve().Move(UI::Point(at.x + c.dx, at.y + c.dy), 0);
        Curve().LeftUp(UI::Point(at.x + c.dx, at.y + c.dy), 0);
        EXPECT_EQ(Float("Filter Freq: Filter %1", 2)->GetValue() != fFreq, c.bFreq);
        EXPECT_EQ(Float("Filter Gain: Filter %1", 2)->GetValue() != fGain, c.bGain);
        EXPECT_EQ(Float("Filter Q: Filter %1", 2)->GetValue() != fQ, c.bQ);
    }
}

// Every change of a node rebuilds the points, so moving a co-selected node
// replaces the primary point in the middle of a gesture.
TEST_F(FilterCurveTest, GesturesWithSeveralNodesSelectedMoveEveryOneOfThem)
{
    struct State {
        UI::Point at;
        int nHandle;
    };
    // Each gesture gets the primary point's position and handle length, followed by the shift
    // expected of both selected nodes in x, y and handle length. The wheel's 360 is three notches
    // of 120, one handle pixel each. An arrow key moves by one pixel, or by ten with the Shift
    // flag 0x10, which explains 10 and -1 for the two arrow keys.
    const struct {
        const char* pName;
        void (*pGesture)(UI::FilterCurve& curve, const UI::Point& at, int nHandle);
        int dx, dy, dHandle;
    } cases[] = {
        {"wheel", [](UI::FilterCurve& c, const UI::Point& at, int) { c.Wheel(at, 360, 0); }, 0, 0, 3},
        {"point drag",
         [](UI::FilterCurve& c, const UI::Point& at, int) {
             c.LeftDown(at, 0);
             c.Move(UI::Point(at.x + 10, at.y - 5), 0);
             c.Move(UI::Point(at.x + 20, at.y - 10), 0);
             c.LeftUp(UI::Point(at.x + 20, at.y - 10), 0);
         },
         20, -10, 0},
        {"handle drag",
         [](UI::FilterCurve& c, const UI::Point& at, int nHandle) {
             // The right handle's area starts a pixel inside its end.
             const UI::Point handle(at.x + nHandle - 1, at.y);
             c.LeftDown(handle, 0);
             c.Move(UI::Point(handle.x + 5, at.y), 0);
             c.LeftUp(UI::Point(handle.x + 5, at.y), 0);
         },
         0, 0, 5},
        {"arrow keys",
         [](UI::FilterCurve& c, const UI::Point&, int) {
             c.KeyDown(39, 0x10, false);
             c.KeyDown(38, 0, false);
             c.KeyUp(38, 0);
         },
         10, -1, 0},
        {"handle keys",
         [](UI::FilterCurve& c, const UI::Point& at, int nHandle) {
             const UI::Point handle(at.x + nHandle - 1, at.y);
             // Pressing and releasing on the handle makes the following arrow key act on the
             // width; the point itself must stay where it is.
             c.LeftDown(handle, 0);
             c.LeftUp(handle, 0);
             c.KeyDown(39, 0x10, false);
             c.KeyUp(39, 0);
         },
         0, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        SetAllNodes(5, true);
        for (unsigned n = 0; n < 6; ++n) {
            // Nodes 2 and 3 stand apart from each other, and the other four are parked at 50 Hz,
            // out of the way of the presses. The Q of 2 leaves the handle, near 34 pixels, room to
            // grow by ten before its end at 50.
            Float("Filter Freq: Filter %1", n)->SetValue(n == 2 ? 500.0f : n == 3 ? 1500.0f : 50.0f);
            Float("Filter Gain: Filter %1", n)->SetValue(0.0f);
            Float("Filter Q: Filter %1", n)->SetValue(2.0f);
        }
        // Node 3 is the primary point, node 4 joins it with Shift.
        const UI::Point primary = Curve().GetPoint(Point(2))->m_ptPosition;
        Curve().LeftDown(primary, 0);
        Curve().LeftUp(primary, 0);
        const UI::Point other = Curve().GetPoint(Point(3))->m_ptPosition;
        Curve().LeftDown(other, 0x10);
        Curve().LeftUp(other, 0x10);
        // The Shift press adds node 3 to the selection but must not make it the primary point, for
        // the gestures start from node 2.
        ASSERT_EQ(Curve().GetPointNode(Curve().m_uSelected.Get()), checked_value<unsigned>(2u));
        ASSERT_TRUE(Curve().GetPoint(Point(3))->m_bSelected);

        State before[2], after[2];
        for (unsigned k = 0; k < 2; ++k) {
            const auto pPoint = Curve().GetPoint(Point(2 + k));
            before[k] = State{pPoint->m_ptPosition, pPoint->m_nXHandle};
        }
        c.pGesture(Curve(), before[0].at, before[0].nHandle);
        for (unsigned k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "primary" : "co-selected");
            // Fetched anew, because the gesture has changed the nodes and so replaced the points
            // seen before it.
            const auto pPoint = Curve().GetPoint(Point(2 + k));
            after[k] = State{pPoint->m_ptPosition, pPoint->m_nXHandle};
            // A pixel is lost at most on the way through the parameters.
            EXPECT_NEAR(after[k].at.x - before[k].at.x, c.dx, 1);
            EXPECT_NEAR(after[k].at.y - before[k].at.y, c.dy, 1);
            EXPECT_NEAR(after[k].nHandle - before[k].nHandle, c.dHandle, 1);
        }
        // Drops the selection, so that the next case does not begin with two nodes selected.
        Curve().SetSelectedPoint(checked_value<unsigned>(), true);
    }
}

TEST_F(FilterCurveTest, DraggingToTheEdgesWritesTheVisibleEndsWithinTheLimits)
{
    SetAllNodes(5, true);
    const unsigned uIndex = Point(1);
    const UI::Point at = Curve().GetPoint(uIndex)->m_ptPosition;
    Curve().LeftDown(at, 0);
    // Far outside the left edge; the frequency must stop at 20 Hz and not follow the pointer.
    Curve().Move(UI::Point(-100, at.y), 0);
    Curve().LeftUp(UI::Point(-100, at.y), 0);
    EXPECT_FLOAT_EQ(Float("Filter Freq: Filter %1", 1)->GetValue(), 20.0f);
    // The first drag moved the point to the left edge, so the second has to take hold of it there.
    const UI::Point now = Curve().GetPoint(Point(1))->m_ptPosition;
    Curve().LeftDown(now, 0);
    Curve().Move(UI::Point(Curve().GetWidth() + 100, at.y), 0);
    Curve().LeftUp(UI::Point(Curve().GetWidth() + 100, at.y), 0);
    EXPECT_FLOAT_EQ(Float("Filter Freq: Filter %1", 1)->GetValue(), 20000.0f);
}

TEST_F(FilterCurveTest, TheUndoTextOfATargetNamesItsFrequencyGainWidthAndShape)
{
    SetAllNodes(5, true);
    Enum("Trigger Type: Filter %1", 2)->SetValue(1);
    Float("Filter Target Freq: Filter %1", 2)->SetValue(440.0f);
    Float("Filter Target Gain: Filter %1", 2)->SetValue(2.0f);
    // A target's point comes directly after that of its node.
    const unsigned uTarget = Point(2) + 1;
    Curve().SetSelectedPoint(uTarget, true);
    // The handle is set on the point itself, and CommitEdit turns it into a parameter value. At
    // 30, halfway between 50 and 10, the square law gives 0.2 + 11.8 * 0.25 = 3.15.
    Curve().GetPoint(uTarget)->m_nXHandle = 30;
    Curve().CommitEdit();
    EXPECT_EQ(LastStep(), "Filter 1: Node 3 Target: [440 / 2.0 / 3.15 / Clean Peak]");
    Enum("Filter Type: Filter %1", 2)->SetValue(14);
    // Looked up and set again, since the change of type rebuilt the points. The same 30 pixels now
    // mean a resonance, which is linear, hence 0.50.
    Curve().GetPoint(Curve().m_uSelected.Get())->m_nXHandle = 30;
    Curve().CommitEdit();
    EXPECT_EQ(LastStep(), "Filter 1: Node 3 Target: [440 / 2.0 / 0.50 / Rez LP]");
}

TEST_F(FilterCurveTest, OptionWithUpOrDownStepsThroughThePlainTypes)
{
    SetAllNodes(5, true);
    // Key 38 goes up the list and 40 down. The list is not in the order of the type numbers: down
    // from 0 leads to 5, and down from 3 to 2.
    const struct {
        unsigned uFrom;
        int nKey;
        unsigned uTo;
    } cases[] = {{0, 40, 5}, {5, 38, 0}, {21, 38, 4}, {3, 40, 2}};
    // Option comes from the backend's modifier state; the flags passed with the key remain 0.
    m_pBackend->SetModifierState(UI::Native::kModAlt);
    for (const auto& c : cases) {
        Enum("Filter Type: Filter %1", 3)->SetValue(c.uFrom);
        Curve().SetSelectedPoint(Point(3), true);
        const size_t uSteps = Steps().size();
        EXPECT_TRUE(Curve().OnNudgeKey(c.nKey, 0));
        EXPECT_EQ(Enum("Filter Type: Filter %1", 3)->GetValue(), c.uTo) << c.uFrom;
        EXPECT_EQ(Steps().size(), uSteps + 1);
    }
    // Without a selection the key is spent on nothing.
    Curve().SetSelectedPoint(checked_value<unsigned>(), true);
    // Reported as handled all the same, so the key does not travel on to another control.
    EXPECT_TRUE(Curve().OnNudgeKey(38, 0));
    m_pBackend->SetModifierState(0);
}

TEST_F(FilterCurveTest, BackgroundPressesAndTheDeadZoneAreLeftToThePanel)
{
    SetAllNodes(5, true);
    // The middle of the curve near its top, away from the nodes. A result of false means that the
    // curve did not take the press.
    const UI::Point background(Curve().GetWidth() / 2, 5);
    EXPECT_FALSE(Curve().RightDown(background, 0));
    EXPECT_FALSE(Curve().LeftDblClk(UI::Point(10, 5), 0));
    EXPECT_FALSE(Curve().LeftDown(UI::Point(10, 5), 0));
}

TEST_F(FilterCurveTest, ADoubleClickOnTheBackgroundTakesTheNearestNode)
{
    // All nodes start disabled and on type 1, so being enabled and turned into type 5 with a Q of
    // 0.2 must both come from the double click.
    SetAllNodes(1, false);
    // In hertz, 1000 is equally far from 500 and 1500. By ratio it is not: 1.5 to the upper one
    // against 2 to the lower, and that decides for node 3.
    const checked_value<int> x = Curve().FreqToPixel(1000.0f, false);
    const int y = Curve().MagToPixel(3.0f, false);
    const size_t uSteps = Steps().size();
    ASSERT_TRUE(Curve().LeftDblClk(UI::Point(x.Get(), y), 0));
    Curve().LeftUp(UI::Point(x.Get(), y), 0);
    // Nodes sit at 50, 160, 500, 1500, 5000 and 11000 Hz: 1500 Hz is nearest.
    EXPECT_TRUE(Bool("Enabled: Filter %1", 3)->GetValue());
    EXPECT_EQ(Enum("Filter Type: Filter %1", 3)->GetValue(), 5u);
    EXPECT_FLOAT_EQ(Float("Filter Q: Filter %1", 3)->GetValue(), 0.2f);
    ASSERT_TRUE(Curve().m_uSelected.IsValid());
    EXPECT_EQ(Curve().GetPointNode(Curve().m_uSelected.Get()), checked_value<unsigned>(3u));
    // Enabling, type, Q and position are several parameter changes, yet they must come to a single
    // undo step.
    EXPECT_EQ(Steps().size(), uSteps + 1);
}

TEST_F(FilterCurveTest, ARightPressOnANodeOpensTheShapeMenuAndAChoiceIsOneStep)
{
    SetAllNodes(5, true);
    const UI::Point at = Curve().GetPoint(Point(4))->m_ptPosition;
    ASSERT_TRUE(Curve().RightDown(at, 0));
    UI::FilterShapeMenu* pMenu = Curve().GetShapeMenu();
    ASSERT_TRUE(pMenu->GetTopMenu()->IsShown());
    // Type 5 belongs to family 0, so the menu opens with that family highlighted.
    EXPECT_EQ(pMenu->GetTopMenu()->GetHighlighted(), checked_value<unsigned>(0u));
    const size_t uSteps = Steps().size();
    pMenu->m_sigShapeChosen(14);
    EXPECT_EQ(Enum("Filter Type: Filter %1", 4)->GetValue(), 14u);
    ASSERT_EQ(Steps().size(), uSteps + 1);
    // The bracket closes right after the shape's name, so the new type was already in place when
    // the step's text was made.
    EXPECT_NE(LastStep().find("Rez LP]"), std::string::npos);
}

TEST_F(FilterCurveTest, TheDrawnCompositeIsTheSumOfTheNodesResponses)
{
    SetAllNodes(5, true);
    // Boosts and cuts are mixed, so that a node left out or added with the wrong sign moves the
    // sum.
    const float kGains[6] = {6.0f, -4.0f, 3.0f, -8.0f, 5.0f, 2.0f};
    for (unsigned n = 0; n < 6; ++n) {
        Float("Filter Gain: Filter %1", n)->SetValue(kGains[n]);
        Float("Filter Q: Filter %1", n)->SetValue(1.0f);
    }
    // Cookbook peaks at the plug-in's rate, summed in dB.
    const double dRate = 48000.0;
    for (int x : {20, 150, 300, 450, 600}) {
        const double f = Curve().PixelToFreq(x, false);
        double dDb = 0.0;
        for (unsigned n = 0; n < 6; ++n) {
            const double f0 = Float("Filter Freq: Filter %1", n)->GetValue();
            // The gain is divided by 40 and not 20 because A enters the numerator and the
            // denominator of the peak. At the centre the response is A squared: 6 dB gives A of
            // about 1.413 and a factor of about 1.995, which is 6 dB again.
            const double A = std::pow(10.0, kGains[n] / 40.0), w0 = 2 * M_PI * f0 / dRate;
            // This is the sine over twice the Q, and the Q was set to 1 for all nodes.
            const double alpha = std::sin(w0) / 2.0;
            const double b[3] = {1 + alpha * A, -2 * std::cos(w0), 1 - alpha * A};
            const double a[3] = {1 + alpha / A, -2 * std::cos(w0), 1 - alpha / A};
            // The angle is negative, so z already stands for a delay of one sample and the
            // polynomials below use its rising powers.
            const std::complex<double> z = std::polar(1.0, -2 * M_PI * f / dRate);
            const std::complex<double> H = (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z);
            // Adding decibels is the same as multiplying the magnitudes, as for filters run one
            // after the other.
            dDb += 20.0 * std::log10(std::abs(H));
        }
        const float y = Curve().GetCompositePixelAt(unsigned(x), false);
        // The drawn height is rounded to a whole pixel before it is turned back into decibels, and
        // the tolerance has to cover that rounding.
        EXPECT_NEAR(Curve().PixelToMag(int(std::lround(y)), false), dDb, 0.2) << f;
    }
}

} // namespace
