/*
 * Drives the frequency and magnitude rulers against real scales and checks both directions of
 * their link. A range change on the scale makes the ruler lay out its ticks and labels again,
 * while drags, wheel turns and clicks on the ruler change the range of the scale. The scales
 * belong to the fixtures or the tests and are passed to the rulers by address, so several rulers
 * can share one. Modifier keys and the mouse position come from m_keys, which a test sets before
 * it sends the event that reads them.
 */
#include "CurveTestSupport.h"

#include "ui/core/Text.h"
#include "ui/curves/FreqRuler.h"
#include "ui/curves/MagRuler.h"

#include <cmath>

namespace {

using UI::Point;

class FreqRulerTest : public CurveTest::CurveFixture {
protected:
    FreqRulerTest() : CurveTest::CurveFixture(false) {}

    UI::OrvaneFreqRuler& MakeRuler(int nWidth, bool bBackground = false)
    {
        m_pRuler = new UI::OrvaneFreqRuler(&m_audio, &GetFrame(), nullptr, "Freq Ruler", 0, &m_axes.freq, 19, true,
                                           bBackground);
        m_pRuler->SetRect(0, 0, nWidth, 19);
        return *m_pRuler;
    }

    // The range a scale of this length shows after scrolling d pixels from
    // the given range.
    value_range<float> Scrolled(value_range<float> from, int nLength, float d)
    {
        // A separate scale does the arithmetic, so the axis under test stays untouched. Its
        // sections, limits and type have to match those of m_axes.freq, or the comparison would be
        // between two different axes. Length, limits and type are set before the range, and the
        // range before the scroll that starts from it.
        UI::FreqScale probe(String("Probe"), false);
        probe.m_nSections = 1;
        probe.SetPixelLength(nLength);
        probe.SetRangeLimits({20.0f, 20000.0f});
        probe.SetScaleType(3);
        probe.SetRange(from, false);
        probe.Scroll(d);
        return probe.GetRange();
    }

    UI::AudioCanvas m_audio{44100.0f};
    CurveTest::Axes m_axes;
    UI::OrvaneFreqRuler* m_pRuler = nullptr;
};

TEST_F(FreqRulerTest, LabelsFitTheSectionOrGoAndHideAtTheUnitLabel)
{
    UI::OrvaneFreqRuler& ruler = MakeRuler(400);
    ASSERT_FALSE(ruler.GetLabels().empty());
    int nHidden = 0;
    // Lowering the top frequency pushes the labels towards the right end, where the unit label
    // sits. The count of hidden labels must end above zero, which proves that the loop did reach
    // an overlap and did not pass on visible labels alone.
    for (float fMax : {20000.0f, 16000.0f, 13000.0f, 12000.0f, 11500.0f, 11000.0f, 10800.0f, 2200.0f}) {
        SCOPED_TRACE(fMax);
        m_axes.freq.SetRange({20.0f, fMax}, false);
        const UI::Rect unit = ruler.GetUnitLabel()->GetRect();
        // Rect edges are inclusive: 400 columns end at 399, and the unit label keeps 2 columns
        // free behind it.
        EXPECT_EQ(unit.right, 399 - 2);
        bool bMaxTick = false;
        for (int k : ruler.m_majorTicks) bMaxTick = bMaxTick || k == 399;
        for (const auto& r : ruler.GetLabels()) {
            const UI::Rect lr = r.m_pLabel->GetRect();
            const int w = lr.GetWidth();
            // A label is centred on its pixel and needs 2 more columns on each side. With a width
            // of 21 the half is 10, so the first pixel that can carry it is 12.
            EXPECT_GE(r.m_nPixel - w / 2 - 2, 0) << r.m_strText.CString();
            EXPECT_LE(r.m_nPixel + w / 2 + 2, 399) << r.m_strText.CString();
            // Both edges are inclusive, so sharing a single column already counts as an overlap.
            // The shadow has to follow its label, or it would stay behind alone.
            const bool bShouldHide = lr.right >= unit.left;
            EXPECT_EQ(r.m_pLabel->IsVisible(), !bShouldHide) << r.m_strText.CString();
            EXPECT_EQ(r.m_pShadow->IsVisible(), !bShouldHide) << r.m_strText.CString();
            nHidden += bShouldHide ? 1 : 0;
        }
        // A candidate at the very end is refused as a label but keeps its tick.
        if (fMax == 20000.0f) {
            EXPECT_TRUE(bMaxTick);
        }
    }
    EXPECT_GT(nHidden, 0);
}

TEST_F(FreqRulerTest, NarrowOrEmptyAxesPlaceNoLabels)
{
    UI::OrvaneFreqRuler& ruler = MakeRuler(50);
    // 1 kHz and 10 kHz under 40 px apart: no labels, the decade and minor ticks stay.
    EXPECT_TRUE(ruler.GetLabels().empty());
    EXPECT_FALSE(ruler.m_majorTicks.empty());
    EXPECT_FALSE(ruler.m_minorTicks.empty());
    int nLayouts = 0;
    ScopedConnection c = ruler.m_sigLayoutChanged.connect([&] { ++nLayouts; });
    ruler.SetRect(0, 0, 3, 19);
    EXPECT_TRUE(ruler.m_majorTicks.empty());
    // In 3 columns the usual right edge would be 2 - 2 = 0 and push the label out on the left, so
    // its left edge is held at 2.
    EXPECT_EQ(ruler.GetUnitLabel()->GetRect().left, 2);
    EXPECT_EQ(ruler.GetUnitLabel()->GetRect().top, 2);
    ruler.SetRect(0, 0, 300, 19);
    // Two resizes but one signal: the 3-column layout has nothing to place and stays silent.
    EXPECT_EQ(nLayouts, 1);
    EXPECT_EQ(ruler.GetCursor(), UI::Cursor(2, 0));
    // A scale without a range: no labels, no ticks, no layout signal, no hand.
    UI::FreqScale unset(String("Unset"), false);
    // The scale is declared before the ruler that gets its address, so it is destroyed after it.
    unset.m_nSections = 1;
    UI::OrvaneFreqRuler empty(&m_audio, &GetFrame(), nullptr, "Empty", 0, &unset, 19, true, false);
    ScopedConnection e = empty.m_sigLayoutChanged.connect([&] { ++nLayouts; });
    empty.SetRect(0, 0, 300, 19);
    EXPECT_EQ(nLayouts, 1);
    EXPECT_TRUE(empty.GetLabels().empty());
    EXPECT_TRUE(empty.m_majorTicks.empty());
    EXPECT_EQ(empty.GetCursor(), UI::Cursor());
}

TEST_F(FreqRulerTest, DragPastTheEndAutoScrollsByDistance)
{
    UI::OrvaneFreqRuler& ruler = MakeRuler(300);
    m_axes.freq.SetRange({200.0f, 2000.0f}, false);
    ASSERT_TRUE(ruler.LeftDown(Point(150, 5), 0x02));
    EXPECT_EQ(GetFrame().GetCaptureWindow(), &ruler);
    EXPECT_TRUE(ruler.Move(Point(360, 5), 0x02));
    EXPECT_TRUE(ruler.m_bPointerOutside);
    const value_range<float> before = m_axes.freq.GetRange();
    // A timer tick carries no position, so the mouse state is set to the same 360 as the last
    // Move. Being 60 pixels beyond the width of 300 gives a scroll of 9 pixels for this tick.
    m_keys.m_mouse = Point(300 + 60, 5);
    ruler.OnTimer(1);
    const value_range<float> expected = Scrolled(before, 300, 9.0f);
    EXPECT_FLOAT_EQ(m_axes.freq.GetRange().m_min, expected.m_min);
    EXPECT_FLOAT_EQ(m_axes.freq.GetRange().m_max, expected.m_max);
    // Back inside, the drag goes on from where the pointer re-enters.
    const value_range<float> beforeDrag = m_axes.freq.GetRange();
    // Re-entering only sets a new starting point. Measured from 360 instead, the range would jump
    // by 110 pixels; the next move to 240 then counts as 250 to 240, which is -10.
    ruler.Move(Point(250, 5), 0x02);
    EXPECT_EQ(m_axes.freq.GetRange(), beforeDrag);
    ruler.Move(Point(240, 5), 0x02);
    const value_range<float> dragged = Scrolled(beforeDrag, 300, -10.0f);
    EXPECT_FLOAT_EQ(m_axes.freq.GetRange().m_min, dragged.m_min);
    ruler.LeftUp(Point(240, 5), 0);
    EXPECT_FALSE(ruler.Move(Point(100, 5), 0));
}

TEST_F(FreqRulerTest, WheelZoomsAboutThePointerWithinTheLimits)
{
    UI::OrvaneFreqRuler& ruler = MakeRuler(300);
    m_axes.freq.SetRange({100.0f, 5000.0f}, false);
    // The probe keeps the range from before the zoom, so it can tell which frequencies stood at
    // the pixels that become the new ends.
    UI::FreqScale probe(String("Probe"), false);
    probe.m_nSections = 1;
    probe.SetPixelLength(300);
    probe.SetScaleType(3);
    probe.SetRange({100.0f, 5000.0f}, false);
    ASSERT_TRUE(ruler.Wheel(Point(90, 5), 240, 0));
    // A delta of 240 is two wheel steps of 120, each zooming by 1.1, so 1.21 together. The
    // frequency under pixel 90 stays put: the new low end is what stood at 90 - 74.38 = 15.62, the
    // new high end what stood at 90 + 173.55 = 263.55.
    EXPECT_FLOAT_EQ(m_axes.freq.GetRange().m_min, float(probe.SectionPositionToFreq(false, 90 - 90 / 1.21)));
    EXPECT_FLOAT_EQ(m_axes.freq.GetRange().m_max, float(probe.SectionPositionToFreq(false, 90 + 210 / 1.21)));
    m_axes.freq.SetRange({20.0f, 20000.0f}, false);
    // The range already fills its limits, so zooming out must leave it exactly as it was.
    ruler.Wheel(Point(150, 5), -120, 0);
    EXPECT_EQ(m_axes.freq.GetRange(), value_range<float>(20.0f, 20000.0f));
}

TEST_F(FreqRulerTest, OptionClickAndDoubleClickGoHome)
{
    UI::OrvaneFreqRuler& ruler = MakeRuler(300);
    m_axes.freq.m_rangeHome = {50.0f, 5000.0f};
    m_axes.freq.m_bHasHomeRange = true;
    m_keys.m_bAlt = true;
    ruler.LeftDown(Point(100, 5), 0x02);
    EXPECT_EQ(m_axes.freq.GetRange(), value_range<float>(50.0f, 5000.0f));
    // The click with Alt held is finished at once; a capture here would turn the following moves
    // into a drag.
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    m_keys.m_bAlt = false;
    // The range is moved off its home first, or the check after the double click would pass
    // without the click doing anything.
    m_axes.freq.SetRange({300.0f, 600.0f}, false);
    ruler.LeftDblClk(Point(100, 5), 0x02);
    EXPECT_EQ(m_axes.freq.GetRange(), value_range<float>(50.0f, 5000.0f));
}

TEST_F(FreqRulerTest, ThemedRulerAsksForTheMenuOnPressAndReleaseAndTakesItsColours)
{
    m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0x24ffffffu);
    m_canvas.SetPaletteColor("RulerLabelShadowColor", 0xff131313u);
    UI::OrvaneFreqRuler& ruler = MakeRuler(400);
    int nMenus = 0;
    ScopedConnection c = ruler.m_sigContextMenu.connect([&] { ++nMenus; });
    EXPECT_TRUE(ruler.RightDown(Point(10, 5), 0x04));
    EXPECT_TRUE(ruler.RightUp(Point(10, 5), 0));
    EXPECT_EQ(nMenus, 2);
    ASSERT_FALSE(ruler.GetLabels().empty());
    // The palette value carries alpha 0x24, but the label takes only its RGB part and is drawn
    // opaque.
    EXPECT_EQ(ruler.GetLabels()[0].m_pLabel->GetColor(), 0xffffffffu);
    EXPECT_EQ(ruler.GetLabels()[0].m_pShadow->GetColor(), 0xff131313u);
    ruler.SetShowLabelShadows(false);
    // The switch is followed by an explicit layout, after which label shadows must be hidden even
    // where their labels are visible.
    ruler.Layout();
    for (const auto& r : ruler.GetLabels()) EXPECT_FALSE(r.m_pShadow->IsVisible());
    // Without the primary colour the labels turn black; no background key,
    // no background even when asked for.
    UI::OrvaneFreqRuler plain(&m_audio, &GetFrame(), nullptr, "Plain", 0, &m_axes.freq, 19, false, true);
    m_canvas.SetPalette(new UI::Palette);
    // The ruler was built under the earlier palette, so it is told of the new, empty one before
    // its colours are checked.
    plain.NotifyPaletteChanged(true);
    plain.SetRect(0, 0, 400, 19);
    EXPECT_EQ(plain.GetUnitLabel()->GetColor(), 0xff000000u);
    const UI::DIBits::Ptr pBits = Snapshot(plain);
    // Row 18 is the last of the 19 rows. A value of 0 covers the alpha byte too, so nothing at all
    // may be drawn there.
    for (int x : {5, 100, 200, 300}) EXPECT_EQ(CurveTest::PixelAt(*pBits, x, 18), 0u) << x;
}

class MagRulerTest : public CurveTest::CurveFixture {
protected:
    MagRulerTest() : CurveTest::CurveFixture(false) {}

    UI::OrvaneMagRuler& MakeRuler(int nRows, bool bDimmed = false)
    {
        // The scale gets as many pixels as the ruler has rows, so that a row of the ruler and a
        // pixel of the scale mean the same level.
        m_mag.SetPixelLength(nRows);
        m_pRuler = new UI::OrvaneMagRuler(&m_audio, &GetFrame(), nullptr, "Mag Ruler", &m_mag, false, 36, true, false,
                                          false, bDimmed, false);
        m_pRuler->SetRect(0, 0, 36, nRows);
        return *m_pRuler;
    }

    UI::AudioCanvas m_audio{44100.0f};
    UI::MagScale m_mag{String("Mag")};
    UI::OrvaneMagRuler* m_pRuler = nullptr;
};

TEST_F(MagRulerTest, StepsDecimalsAndEdgeRows)
{
    const struct {
        value_range<float> range;
        float fStep;
        int nDecimals;
        // Both ends of the range carry a tick: -120 to 0 in steps of 10 has 12 gaps and 13 major
        // ticks. Each gap holds 4 minor ticks, so 48 in this case and 40 in the last one.
        size_t uMajors;
    } cases[] = {
        {{-120.0f, 0.0f}, 10.0f, 0, 13},
        {{-12.0f, 0.0f}, 1.0f, 0, 13},
        {{-1.0f, 0.0f}, 0.1f, 1, 11},
    };
    UI::OrvaneMagRuler& ruler = MakeRuler(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fStep);
        m_mag.SetRange(c.range, false, true);
        EXPECT_EQ(ruler.m_majorTicks.size(), c.uMajors);
        EXPECT_EQ(ruler.m_majorTicks.front(), 0);
        EXPECT_EQ(ruler.m_majorTicks.back(), 199);
        EXPECT_EQ(ruler.m_minorTicks.size(), (c.uMajors - 1) * 4);
        ASSERT_FALSE(ruler.GetLabels().empty());
        // Far enough above the first row for the first label to pass the distance check.
        int nPrevious = -1000;
        for (const auto& r : ruler.GetLabels()) {
            // Kept labels are inside the rows, apart by their height, and
            // read the level without its sign.
            const UI::Rect lr = r.m_pLabel->GetRect();
            EXPECT_GT(lr.top, 0);
            EXPECT_LT(lr.bottom, 199);
            EXPECT_GE(r.m_nPixel - nPrevious, lr.GetHeight());
            nPrevious = r.m_nPixel;
            const float fLevel = float(m_mag.PixelToDb(false, r.m_nPixel));
            // Rounding to the step undoes the rounding to whole rows. For -40 dB on the first
            // range the position is 66.17; row 66 reads back as about -39.9, which rounds to -40
            // and gives the text 40.
            const float fValue = std::round(fLevel / c.fStep) * c.fStep;
            EXPECT_EQ(r.m_strText, String("%1").Arg(std::fabs(fValue), c.nDecimals));
        }
    }
}

// A log-amplitude axis that shows silence at row 150 instead of the last row.
class RaisedSilenceScale : public UI::MagScale {
public:
    RaisedSilenceScale() : UI::MagScale(String("Raised")) {}
    double AmplitudeToPixel(bool bClamp, double dAmplitude) const override
    {
        // Only an amplitude of exactly zero is diverted. Every other level keeps its place, so a
        // label at row 150 can only come from asking the scale where silence lies.
        return dAmplitude == 0.0 ? 150.0 : UI::MagScale::AmplitudeToPixel(bClamp, dAmplitude);
    }
};

TEST_F(MagRulerTest, MinusInfinityLabelSitsWhereSilenceIs)
{
    RaisedSilenceScale scale;
    scale.SetPixelLength(200);
    // The limits have to reach -400 before the type changes. Under the default limits a log type
    // stops at -200 dB, which is not deep enough for the -Inf. label.
    scale.SetRangeLimits({-400.0f, 100.0f});
    scale.SetScaleType(2);
    UI::OrvaneMagRuler ruler(&m_audio, &GetFrame(), nullptr, "Raised", &scale, false, 36, true, false, false, false,
                             false);
    ruler.SetRect(0, 0, 36, 200);
    ASSERT_FALSE(ruler.GetLabels().empty());
    EXPECT_EQ(ruler.GetLabels().back().m_strText, String("-Inf."));
    EXPECT_EQ(ruler.GetLabels().back().m_nPixel, 150);
    // Above -300 dB the last label is a number again.
    scale.SetRange({-250.0f, 0.0f}, false, true);
    ASSERT_FALSE(ruler.GetLabels().empty());
    for (const auto& r : ruler.GetLabels()) EXPECT_NE(r.m_strText, String("-Inf."));
}

TEST_F(MagRulerTest, DeepLogScaleEndsOnMinusInfinity)
{
    m_mag.SetRangeLimits({-400.0f, 100.0f});
    m_mag.SetScaleType(1);
    ASSERT_EQ(m_mag.GetRange(), value_range<float>(-400.0f, 0.0f));
    UI::OrvaneMagRuler& ruler = MakeRuler(200);
    ASSERT_FALSE(ruler.m_majorTicks.empty());
    EXPECT_EQ(ruler.m_majorTicks.back(), 199);
    // Here silence falls on the last row, 199. A label centred there would leave the ruler, so the
    // tick stays and the text is dropped.
    for (const auto& r : ruler.GetLabels()) EXPECT_NE(r.m_strText, String("-Inf."));
}

TEST_F(MagRulerTest, EndLocksAndTickAlphas)
{
    m_mag.SetRangeLimits({-150.0f, 24.0f});
    UI::OrvaneMagRuler& ruler = MakeRuler(120);
    m_mag.SetRange({-60.0f, 0.0f}, false, true);
    ruler.SetTopLocked(true);
    // A locked top also locks scrolling on the scale itself, which is why the drag of 30 rows
    // further down leaves the range alone. Zooming still works, but moves the low end only.
    EXPECT_TRUE(m_mag.m_bScrollLocked);
    ruler.Wheel(Point(10, 100), 120, 0);
    EXPECT_EQ(m_mag.GetRange().m_max, 0.0f);
    EXPECT_GT(m_mag.GetRange().m_min, -60.0f);
    const value_range<float> locked = m_mag.GetRange();
    ruler.LeftDown(Point(10, 50), 0x02);
    ruler.Move(Point(10, 80), 0x02);
    ruler.LeftUp(Point(10, 80), 0);
    EXPECT_EQ(m_mag.GetRange(), locked);
    // Symmetric zoom and a locked top exclude each other: one moves both ends, the other holds one
    // still.
    ruler.SetSymmetricZoom(true);
    EXPECT_FALSE(ruler.m_bTopLocked);
    m_mag.SetRange({-60.0f, 0.0f}, false, true);
    ruler.Wheel(Point(10, 10), 120, 0);
    // Both ends move inwards by the same amount. Row 10 is near the top, so a zoom about the
    // pointer would move the low end much further than the high one.
    EXPECT_NEAR(m_mag.GetRange().m_min + 60.0f, -m_mag.GetRange().m_max, 1e-4);
    EXPECT_LT(m_mag.GetRange().m_max, 0.0f);

    EXPECT_EQ(ruler.GetTickAlpha(), 216);
    UI::OrvaneMagRuler dimmed(&m_audio, &GetFrame(), nullptr, "Dimmed", &m_mag, false, 36, true, false, false, true,
                              false);
    EXPECT_EQ(dimmed.GetTickAlpha(), 120);
    m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0x24ffffffu);
    ruler.NotifyPaletteChanged(true);
    ASSERT_FALSE(ruler.m_majorTicks.empty());
    const int y = ruler.m_majorTicks[ruler.m_majorTicks.size() / 2];
    // White at alpha 216 over an empty pixel leaves 216 in the low byte. A tick from the middle of
    // the list keeps clear of the edge rows.
    EXPECT_EQ(CurveTest::PixelAt(*Snapshot(ruler), 2, y) & 0xffu, 216u);
}

TEST_F(MagRulerTest, HiddenRulerLaysOutWhenShownAndMenusOnPressAndRelease)
{
    UI::OrvaneMagRuler& ruler = MakeRuler(200);
    ruler.Hide();
    m_mag.SetRange({-30.0f, 0.0f}, false, true);
    // A hidden ruler only notes that a layout is due and keeps its old ticks; Show does the work.
    // The tick count has to differ afterwards, which shows that the new range was used.
    EXPECT_TRUE(ruler.m_bLayoutPending);
    const size_t uBefore = ruler.m_majorTicks.size();
    ruler.Show();
    EXPECT_FALSE(ruler.m_bLayoutPending);
    EXPECT_NE(ruler.m_majorTicks.size(), uBefore);
    int nMenus = 0;
    ScopedConnection c = ruler.m_sigContextMenu.connect([&] { ++nMenus; });
    ruler.RightDown(Point(5, 5), 0x04);
    ruler.RightUp(Point(5, 5), 0);
    EXPECT_EQ(nMenus, 2);
    // Option-click goes home without a drag.
    m_mag.m_rangeHome = {-90.0f, 6.0f};
    m_keys.m_bAlt = true;
    ruler.LeftDown(Point(5, 50), 0x02);
    EXPECT_EQ(m_mag.GetRange(), value_range<float>(-90.0f, 6.0f));
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
}


TEST_F(FreqRulerTest, LinearStepThatIsNoPositiveNumberPlacesNoLabels)
{
    // On a vertical linear axis that grows downwards the 12-row span is
    // negative: no step, no labels, no endless count.
    m_axes.freq.SetScaleType(0);
    UI::OrvaneFreqRuler ruler(&m_audio, &GetFrame(), nullptr, "Vertical", 1, &m_axes.freq, 40, true, false);
    ruler.SetRect(0, 0, 40, 200);
    EXPECT_TRUE(ruler.GetLabels().empty());
    EXPECT_TRUE(ruler.m_majorTicks.empty());
    EXPECT_EQ(ruler.GetUnitLabel()->GetRect().left, 6);
    // The same axis reversed labels itself.
    UI::FreqScale reversed(String("Reversed"), true);
    reversed.m_nSections = 1;
    // Limits go first, so that a range starting at 0 lies within them.
    reversed.SetRangeLimits({0.0f, 20000.0f});
    reversed.SetRange({0.0f, 1000.0f}, false);
    reversed.SetScaleType(0);
    UI::OrvaneFreqRuler upright(&m_audio, &GetFrame(), nullptr, "Upright", 1, &reversed, 40, true, false);
    upright.SetRect(0, 0, 40, 200);
    EXPECT_FALSE(upright.GetLabels().empty());
}

} // namespace
