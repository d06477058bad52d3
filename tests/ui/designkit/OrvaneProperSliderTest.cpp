/*
 * Drives a real slider through its public calls and mouse events, then checks positions, signals
 * and single pixels of a snapshot. The tests share one layout: a 25 pixel handle cell leaves a
 * range of length minus 25, and the handle centre lies 12 pixels past the position. Most of them
 * build the slider through the fixture, change flags or send input, and probe colours in the
 * slider's own coordinates. Later cases cover the readout, a separate text window beside the
 * slider, and presses sent through the frame instead of straight to the control.
 */
#include "ui/designkit/OrvaneProperSlider.h"

#include "ValueControlTestSupport.h"

#include "ui/core/Text.h"

#include <gtest/gtest.h>

using namespace ValueControlTest;

namespace {

class SliderTest : public DesignKitTest {
protected:
    // The rect is set before the position because the range comes from the length, and a resize
    // rescales a position already set. Each call overwrites m_pSlider without deleting the earlier
    // slider, so tests that loop delete it themselves before the next call.
    UI::OrvaneProperSlider& Make(int nOrientation, int nWidth, int nHeight, uint32_t uPosition)
    {
        m_pSlider = new UI::OrvaneProperSlider(&GetFrame(), &Root(), "Drive Slider", nOrientation);
        m_pSlider->SetRect(40, 20, nWidth, nHeight);
        m_pSlider->SetPosition(uPosition);
        return *m_pSlider;
    }

    struct Probe {
        int x, y;
        uint32_t uColor;
    };
    // Takes one snapshot and reads every probe from it, so all probes in a call see the same
    // paint. Changes to the slider's flags need another call to be seen. A mismatch is reported
    // with its coordinates and does not stop the remaining probes.
    void ExpectPixels(const std::vector<Probe>& vProbes)
    {
        const UI::DIBits::Ptr pBits = Snapshot(*m_pSlider);
        for (const Probe& probe : vProbes)
            EXPECT_EQ(PixelAt(*pBits, probe.x, probe.y), probe.uColor) << "at " << probe.x << "," << probe.y;
    }

    UI::OrvaneProperSlider* m_pSlider = nullptr;
};

TEST_F(SliderTest, HorizontalGrooveHandleAndEndsSitWhereThePositionSays)
{
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 50);
    EXPECT_EQ(slider.GetMaximum(), 175u);
    // Position 50 puts the centre line at 62 and the black frame at 51 and 73, so the active rails
    // stop at 50 and the passive ones start at 74. The ends take 2 to 11 and 188 to 197, with
    // column 1 and column 198 left as background.
    ExpectPixels({
        {2, 2, kActive},    {11, 17, kActive},                        // left end
        {1, 5, kBackground}, {2, 1, kBackground}, {2, 18, kBackground},
        {12, 8, kActive},   {50, 2, kActive},    {50, 11, kActive},  // active rails
        {30, 9, kBackground}, {30, 10, kBackground},                // the gap
        {74, 8, kPassive},  {187, 17, kPassive}, {150, 9, kBackground},
        {188, 2, kPassive}, {197, 17, kPassive}, {198, 10, kBackground}, // right end
        {51, 1, kBlack},    {73, 18, kBlack},    {51, 10, kBlack},   {73, 10, kBlack}, // handle frame
        {62, 5, kBlack},    {62, 18, kBlack},                        // centre line
        {52, 2, kHandle},   {61, 17, kHandle},   {63, 9, kHandle},   {72, 17, kHandle}, // halves
    });
}

TEST_F(SliderTest, RailsFollowTheGapFlagAndTheHeight)
{
    struct Case {
        int nHeight;
        bool bGap;
        int nUpperLast, nLowerFirst;
    };
    // The rails fill rows 2 to height minus 3. At height 20 the gap is rows 9 and 10, and without
    // the flag the rails meet between 9 and 10. At the odd height 21 one row, 10, is left over as
    // the gap.
    const Case cases[] = {{20, true, 8, 11}, {20, false, 9, 10}, {21, true, 9, 11}};
    for (const Case& c : cases) {
        // Height and flag are folded into one number for the failure trace: 201, 200 and 211 for
        // the three cases.
        SCOPED_TRACE(c.nHeight * 10 + c.bGap);
        UI::OrvaneProperSlider& slider = Make(0, 200, c.nHeight, 50);
        slider.m_bGrooveGap = c.bGap;
        std::vector<Probe> probes = {{100, 2, kPassive},
                                     {100, c.nUpperLast, kPassive},
                                     {100, c.nLowerFirst, kPassive},
                                     {100, c.nHeight - 3, kPassive},
                                     {100, c.nHeight - 2, kBackground}};
        // Each row between the rails must be background. With the gap off the two bounds are
        // neighbours and the loop adds nothing.
        for (int y = c.nUpperLast + 1; y < c.nLowerFirst; ++y)
            probes.push_back({100, y, kBackground});
        ExpectPixels(probes);
        delete m_pSlider;
    }
}

TEST_F(SliderTest, ResizingKeepsTheHandleAtTheSameShareOfTheTrack)
{
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 50);
    slider.SetRect(40, 20, 300, 20);
    EXPECT_EQ(slider.GetMaximum(), 275u);
    // The share is kept with rounding: 50 * 275 / 175 is 78.57, which becomes 79.
    EXPECT_EQ(slider.GetPosition(), 79u);
    // A track shorter than the handle keeps its range.
    slider.SetRect(40, 20, 24, 20);
    EXPECT_EQ(slider.GetMaximum(), 275u);
    EXPECT_EQ(slider.GetPosition(), 79u);
    // Points map to positions from the handle's centre, clamped on request.
    EXPECT_EQ(slider.GetPositionFromPoint(UI::Point(5, 3), false), -7);
    EXPECT_EQ(slider.GetPositionFromPoint(UI::Point(5, 3), true), 0);
}

TEST_F(SliderTest, OriginFillRunsFromTheOriginToTheHandle)
{
    struct Case {
        int nOrigin;
        std::vector<Probe> probes;
    };
    // Position 50 (handle centre 62); P = 175.
    const std::vector<Case> cases = {
        {0, {{0, 2, kActive}, {11, 5, kActive}, {50, 2, kActive}, {74, 2, kPassive}}},
        {175, {{74, 2, kActive}, {198, 2, kActive}, {199, 2, kBackground}, {150, 17, kActive}}},
        {87,
         {{74, 2, kActive}, {98, 17, kActive}, {100, 2, kPassive}, {40, 2, kPassive}, {5, 5, kPassive},
          {99, 1, kBlack}, {99, 8, kBlack}, {99, 9, kBackground}, {99, 11, kBlack}, {99, 18, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nOrigin);
        UI::OrvaneProperSlider& slider = Make(0, 200, 20, 50);
        slider.m_bOriginFill = true;
        slider.m_nOriginPosition = c.nOrigin;
        // Marks are switched on just for the middle origin, where they are drawn in column 99,
        // rows 1 to 8 and 11 to 18, leaving the gap between the rails open.
        slider.m_bCenterMarks = c.nOrigin == 87;
        ExpectPixels(c.probes);
        delete m_pSlider;
    }
}

TEST_F(SliderTest, VerticalTrackRunsUpwardFromTheBottom)
{
    UI::OrvaneProperSlider& slider = Make(1, 20, 200, 50);
    EXPECT_EQ(slider.GetMaximum(), 175u);
    // Vertical positions count from the bottom: the centre is at 200 - 13 - 50 = 137, with the
    // frame at 126 and 148. Active rails therefore lie below the handle, at larger y values.
    ExpectPixels({
        {2, 126, kBlack},   {17, 148, kBlack},  {10, 137, kBlack},  // frame and centre line
        {5, 136, kHandle},  {5, 138, kHandle},
        {2, 149, kActive},  {17, 187, kActive}, {9, 160, kBackground}, // active rails, gap
        {2, 12, kPassive},  {17, 125, kPassive},
        {2, 2, kPassive},   {17, 11, kPassive},                       // top end
        {2, 188, kActive},  {17, 197, kActive}, {10, 198, kBackground}, // bottom end
    });
    // At 0 the handle covers the bottom end.
    slider.SetPosition(0);
    ExpectPixels({{5, 198, kBlack}, {5, 197, kHandle}, {5, 176, kBlack}, {5, 175, kPassive}});
    slider.SetPosition(170);
    // At 170 the centre is at 17 and the frame's top row is 6, so row 5 still shows the groove's
    // end.
    ExpectPixels({{5, 5, kPassive}, {5, 6, kBlack}, {5, 7, kHandle}});
}

TEST_F(SliderTest, VerticalOriginFillCoversTheSpanFromOriginToHandle)
{
    UI::OrvaneProperSlider& slider = Make(1, 20, 200, 100);
    slider.m_bOriginFill = true;
    slider.m_nOriginPosition = 50;
    // Position 100 has its centre at 87 and its frame at 76 to 98, while origin 50 lies at 137.
    // Active rows are 99 to 136; row 137 itself and everything probed below it are passive, even
    // the bottom end.
    ExpectPixels({{2, 99, kActive}, {17, 136, kActive}, {2, 75, kPassive}, {2, 12, kPassive}, {2, 137, kPassive},
                  {17, 187, kPassive}, {2, 188, kPassive}});
}

TEST_F(SliderTest, DisabledSliderDrawsActiveGrooveWithThePassiveAlphaAndDimsItsReadout)
{
    // The passive colour keeps its RGB but gets alpha 0. A disabled groove that borrows this alpha
    // must then vanish into the background, which tells it apart from one that keeps its own
    // alpha.
    m_canvas.SetPaletteColor("SliderGroovesPassiveColor", kPassive & 0x00ffffffu);
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 50);
    ExpectPixels({{30, 2, kActive}});
    slider.SetEnabled(false);
    ExpectPixels({{30, 2, kBackground}, {5, 5, kBackground}, {55, 5, kHandle}});
    EXPECT_EQ(slider.GetReadout()->GetOpacity(), 135);
    EXPECT_FALSE(slider.GetReadout()->IsEnabled());
    slider.SetEnabled(true);
    EXPECT_EQ(slider.GetReadout()->GetOpacity(), 255);
}

TEST_F(SliderTest, ReadoutLivesBesideTheSliderInItsParent)
{
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 50);
    UI::Text* pReadout = slider.GetReadout();
    EXPECT_EQ(pReadout->GetParent(), &Root());
    EXPECT_EQ(pReadout->GetWidth(), 32);
    slider.SetReadoutText("12.5");
    EXPECT_EQ(pReadout->GetWidth(), 32);
    // The horizontal readout starts at the slider's right edge, 40 + 200, and is centred on its
    // height. The offsets are added to that place, so an x offset of 5 gives 245.
    EXPECT_EQ(pReadout->GetRect().left, 40 + 200);
    EXPECT_EQ(pReadout->GetRect().top, 20 + 10 - pReadout->GetHeight() / 2);
    slider.SetReadoutXOffset(5);
    slider.SetReadoutYOffset(-3);
    EXPECT_EQ(pReadout->GetRect().left, 245);
    EXPECT_EQ(pReadout->GetRect().top, 20 + 10 - 3 - pReadout->GetHeight() / 2);
    slider.ShowReadout(false);
    EXPECT_FALSE(slider.IsReadoutVisible());

    UI::OrvaneProperSlider vertical(&GetFrame(), &Root(), "Vertical", 1);
    vertical.SetRect(10, 5, 20, 60);
    vertical.SetReadoutText("-3.0");
    UI::Text* pVReadout = vertical.GetReadout();
    // A vertical slider puts the readout under its bottom edge and centres it on the width, so the
    // left edge depends on how wide the text is.
    EXPECT_EQ(pVReadout->GetRect().top, 5 + 60);
    EXPECT_EQ(pVReadout->GetRect().left, 10 + 10 - pVReadout->GetWidth() / 2);
}

TEST_F(SliderTest, PressesGrabTheHandleJumpOrPassShiftClicksOn)
{
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 50);
    int nDown = 0, nHandled = 0;
    slider.m_sigLeftDown.connect([&] { ++nDown; });
    slider.m_sigLeftDownHandled.connect([&] { ++nHandled; });

    // The declined press returns false, emits neither signal and leaves the position alone, so the
    // two counters at the end cover just the two accepted presses.
    EXPECT_FALSE(slider.LeftDown(UI::Point(100, 10), 0x02 | 0x10));
    EXPECT_EQ(nDown, 0);
    EXPECT_EQ(slider.GetPosition(), 50u);

    // On the handle, 8 pixels right of its centre: no jump, relative drag.
    EXPECT_TRUE(slider.LeftDown(UI::Point(70, 10), 0x02));
    EXPECT_EQ(slider.GetPosition(), 50u);
    slider.Move(UI::Point(90, 10), 0x02);
    EXPECT_EQ(slider.GetPosition(), 70u);
    // Command: a fine drag measured from the handle centre.
    std::vector<std::pair<uint32_t, int>> vFine;
    slider.m_sigFineDrag.connect([&](uint32_t uStart, int nOffset) { vFine.emplace_back(uStart, nOffset); });
    // The grab offset of 8 still applies: 93 - 8 = 85, which is 3 past the handle centre at 82.
    // The signal carries the start position and that offset, and the slider itself does not move;
    // applying the value is left to the listener.
    slider.Move(UI::Point(93, 10), 0x02 | 0x20);
    ASSERT_EQ(vFine.size(), 1u);
    EXPECT_EQ(vFine[0], std::make_pair(70u, 3));
    EXPECT_EQ(slider.GetPosition(), 70u);
    slider.LeftUp(UI::Point(93, 10), 0);

    // Off the handle: a jump to the pointer.
    EXPECT_TRUE(slider.LeftDown(UI::Point(150, 10), 0x02));
    // The pointer becomes the new handle centre: 150 - 12 = 138.
    EXPECT_EQ(slider.GetPosition(), 138u);
    slider.LeftUp(UI::Point(150, 10), 0);
    EXPECT_EQ(nDown, 2);
    EXPECT_EQ(nHandled, 2);
}

TEST_F(SliderTest, ReadoutClicksFocusAndDoubleClicksOpenTheEditor)
{
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 50);
    slider.SetReadoutText("1.0");
    int nReadout = 0;
    slider.m_sigReadoutClicked.connect([&] { ++nReadout; });
    UI::Text* pReadout = slider.GetReadout();
    EXPECT_TRUE(pReadout->LeftDown(UI::Point(2, 2), 0x02));
    EXPECT_EQ(nReadout, 1);
    EXPECT_TRUE(slider.IsFocused());

    std::vector<String> vTexts;
    slider.m_sigValueTextEntered.connect([&](const String& text) { vTexts.push_back(text); });
    // The scripted answer has to be queued before the double click, since the editor call and the
    // resulting text signal are both checked right after it returns.
    UI::Native::InlineEditorScript::Get().QueueAccept("2.5");
    EXPECT_TRUE(pReadout->LeftDblClk(UI::Point(2, 2), 0x02));
    ASSERT_EQ(UI::Native::InlineEditorScript::Get().GetCalls().size(), 1u);
    ASSERT_EQ(vTexts.size(), 1u);
    EXPECT_EQ(vTexts[0], String("2.5"));
    EXPECT_FALSE(slider.LeftDblClk(UI::Point(60, 10), 0x02 | 0x10));
}

// Through the frame, as a user presses: a press and moves that come back to
// the press point leave the position where it was, wherever the press lands.
// The vertical readout starts a relative drag; the horizontal one only
// takes the focus.
TEST_F(SliderTest, MovesBackToThePressPointLeaveThePosition)
{
    enum Target { ReadoutTopLeft, ReadoutBottomRight, Handle };
    const struct {
        const char* pName;
        int nOrientation;
        int nOffsetX, nOffsetY;
        Target target;
        bool bDrags;
    } cases[] = {
        {"vertical, readout below", 1, 0, 0, ReadoutTopLeft, true},
        {"vertical, readout below, far corner", 1, 0, 0, ReadoutBottomRight, true},
        {"vertical, readout below and aside", 1, 30, -2, ReadoutBottomRight, true},
        {"vertical, readout above", 1, 0, -76, ReadoutTopLeft, true},
        {"vertical, readout above, far corner", 1, -20, -76, ReadoutBottomRight, true},
        {"vertical, handle", 1, 0, 0, Handle, true},
        {"horizontal, readout", 0, 0, 0, ReadoutTopLeft, false},
        {"horizontal, readout aside", 0, -30, 20, ReadoutBottomRight, false},
        {"horizontal, handle", 0, 0, 0, Handle, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        const bool bVertical = c.nOrientation == 1;
        UI::OrvaneProperSlider& slider = bVertical ? Make(1, 20, 60, 10) : Make(0, 100, 20, 40);
        slider.SetReadoutText("20.0");
        slider.SetReadoutXOffset(c.nOffsetX);
        slider.SetReadoutYOffset(c.nOffsetY);
        // The frame rect is read after the text and offsets are set, because both decide where the
        // readout lies and the press points are taken from its corners.
        const UI::Rect readout = slider.GetReadout()->GetFrameRect();
        // Both points lie on the handle but off its centre, by 4 pixels upward or 5 to the right.
        // A press that wrongly jumped to the pointer would change the position and be caught.
        const UI::Point handle = bVertical ? UI::Point(40 + 10 + 3, 20 + 60 - 13 - 10 - 4) : UI::Point(40 + 12 + 40 + 5, 20 + 6);
        const UI::Point press = c.target == Handle           ? handle
                                : c.target == ReadoutTopLeft ? UI::Point(readout.left + 1, readout.top + 1)
                                                             : UI::Point(readout.right - 1, readout.bottom - 1);
        // The moves stay inside the frame.
        ASSERT_GE(press.y - 5, 0);
        ASSERT_LE(press.y + 6, 99);

        ASSERT_TRUE(GetFrame().DispatchMouseEvent(0, press, 0, 0));
        EXPECT_EQ(slider.GetPosition(), bVertical ? 10u : 40u);
        GetFrame().DispatchMouseEvent(6, press, 0, 0);
        EXPECT_EQ(slider.GetPosition(), bVertical ? 10u : 40u);
        // The step is larger than zero on both axes, so either orientation must react if a drag is
        // running: vertical goes from 10 down to 4, horizontal from 40 to 45. Both stay in range,
        // so clamping cannot hide an error in the way back.
        GetFrame().DispatchMouseEvent(6, UI::Point(press.x + 5, press.y + 6), 0, 0);
        EXPECT_EQ(slider.GetPosition() != (bVertical ? 10u : 40u), c.bDrags);
        GetFrame().DispatchMouseEvent(6, UI::Point(press.x - 4, press.y - 5), 0, 0);
        GetFrame().DispatchMouseEvent(6, press, 0, 0);
        GetFrame().DispatchMouseEvent(1, press, 0, 0);
        EXPECT_EQ(slider.GetPosition(), bVertical ? 10u : 40u);
        delete m_pSlider;
    }
}

TEST_F(SliderTest, DetentsCatchTheDraggedHandle)
{
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 0);
    slider.SetDetents({0, 50, 100});
    EXPECT_TRUE(slider.LeftDown(UI::Point(12, 10), 0x02));
    // The press was on the centre, so this asks for 70. Detent 50 is 20 away and 100 is 30 away,
    // hence 50. The next move asks for 80, which is nearer to 100.
    slider.Move(UI::Point(12 + 70, 10), 0x02);
    EXPECT_EQ(slider.GetPosition(), 50u);
    slider.Move(UI::Point(12 + 80, 10), 0x02);
    EXPECT_EQ(slider.GetPosition(), 100u);
    slider.LeftUp(UI::Point(92, 10), 0);
}

TEST_F(SliderTest, MarkerLineAndOutline)
{
    UI::OrvaneProperSlider& slider = Make(0, 200, 20, 100);
    slider.m_bMarkerShown = true;
    slider.m_nMarkerPosition = 20;
    slider.m_bOutline = true;
    ExpectPixels({{32, 1, kMarker}, {32, 18, kMarker}, {1, 1, kBlack}, {198, 10, kBlack}, {100, 18, kBlack}});
    // A marker at -40 would fall at x = -28. It is held at column 1 and painted over the outline,
    // which is still on and was black in that column before.
    slider.m_nMarkerPosition = -40;
    ExpectPixels({{1, 5, kMarker}});
}

} // namespace
