// The waveshaper page on a real instance: the display's edits and their
// descriptions, edits whose point went away in between, the legend, the
// zoom control, the remove button and the display's painting.
#include "DistortionTestSupport.h"

#include "base/ByteStream.h"
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "product/ui/distortion/WaveshaperZoomControl.h"
#include "platform/ui/Backend.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/core/Text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using DistortionTest::PanelFixture;
using UI::Point;

// Drives the display with mouse calls and checks the curve and the history texts that result. The
// tests count on a new instance starting with a curve of two points, (0, 0) and (1, 1).
class WaveshaperTest : public PanelFixture {
protected:
    void SetUp() override
    {
        m_pPage = MakePanel().GetWaveshaperPanel();
        m_pDisplay = m_pPage->GetDisplay();
        m_texts.clear();
        // Collects the display's texts only. The page has a signal of its own, which the tests
        // that need it connect to a local list.
        m_pDisplay->m_sigHistoryText.connect([this](const String& text) { m_texts.push_back(text.CString()); });
    }
    // The method shares its name with the namespace. This compiles because a name before :: is
    // looked up without regard to functions. It asks the display anew on each call and keeps no
    // pointer.
    Controller::WaveshaperController& Controller() { return *m_pDisplay->GetController(); }
    const DSP::Waveshaper::PiecewiseCurve& Curve() { return Controller().GetCurve(); }
    // The pixel of a curve value in the shown quadrant.
    Point At(float x, float y)
    {
        // Adding 0.5 and cutting off rounds to the nearest pixel: in the whole view value 0 lies
        // at 94.5 and becomes pixel 95.
        return Point(int(m_pDisplay->ValueToPixelX(x) + 0.5f), int(m_pDisplay->ValueToPixelY(y) + 0.5f));
    }

    UI::WaveshaperPanel* m_pPage = nullptr;
    UI::WaveshaperDisplay* m_pDisplay = nullptr;
    std::vector<std::string> m_texts;
};

TEST_F(WaveshaperTest, ThePixelMappingSpansTheQuadrantFromFiveToOneEightyFour)
{
    // Quadrant 0 shows -1 to 1 over 179 pixels, 89.5 per unit; the others show one unit over the
    // same 179. Pixel y grows downwards, so the smallest value is at 184.
    const struct {
        int nQuadrant;
        float x, y;
        float px, py;
    } cases[] = {{0, -1.0f, -1.0f, 5.0f, 184.0f}, {0, 0.0f, 0.0f, 94.5f, 94.5f}, {0, 1.0f, 1.0f, 184.0f, 5.0f},
                 {1, 0.0f, 0.0f, 5.0f, 184.0f},   {3, -1.0f, -1.0f, 5.0f, 184.0f}, {4, 1.0f, -1.0f, 184.0f, 184.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nQuadrant);
        m_pDisplay->SetZoomQuadrant(c.nQuadrant);
        EXPECT_FLOAT_EQ(m_pDisplay->ValueToPixelX(c.x), c.px);
        EXPECT_FLOAT_EQ(m_pDisplay->ValueToPixelY(c.y), c.py);
    }
    // The mouse clamps to the quadrant: in quadrant 1 nothing goes below 0.
    m_pDisplay->SetZoomQuadrant(1);
    // Pixel 400 is below the picture and -50 left of it; both stop at the quadrant's edge value,
    // exactly 0.
    EXPECT_EQ(m_pDisplay->PixelToValueY(400), 0.0f);
    EXPECT_EQ(m_pDisplay->PixelToValueX(-50), 0.0f);
}

TEST_F(WaveshaperTest, APointDragLeavesOneMoveStepOnRelease)
{
    ASSERT_EQ(Curve().GetNumPoints(), 2u);
    EXPECT_TRUE(m_pDisplay->LeftDown(At(1.0f, 1.0f), 0x02));
    // The press only takes hold of the point; the text waits for the release.
    EXPECT_TRUE(m_texts.empty());
    m_pDisplay->Move(Point(160, 30), 0x02);
    EXPECT_TRUE(m_pDisplay->LeftUp(Point(160, 30), 0));
    // The last point keeps its x.
    ASSERT_EQ(m_texts.size(), 1u);
    // Pixel y 30 is (94.5 - 30) / 89.5 = 0.72. Pixel x 160 would be 0.73, but the end point stays
    // at 1.00.
    EXPECT_EQ(m_texts[0], "Move point 2 to (1.00,0.72)");
    // Far from every point and handle nothing happens.
    m_pDisplay->LeftDown(Point(10, 180), 0x02);
    m_pDisplay->LeftUp(Point(10, 180), 0);
    EXPECT_EQ(m_texts.size(), 1u);
}

TEST_F(WaveshaperTest, ADoubleClickAddsAPointWithOneStepAndADragAfterItOneMore)
{
    m_pDisplay->LeftDblClk(Point(139, 94), 0x02);
    m_pDisplay->LeftUp(Point(139, 94), 0);
    ASSERT_EQ(m_texts.size(), 1u);
    // Pixel 139 is (139 - 94.5) / 89.5 = 0.497, shown as 0.50, and pixel 94 is 0.5 / 89.5 = 0.006,
    // shown as 0.01.
    EXPECT_EQ(m_texts[0], "Add point 2 at (0.50,0.01)");
    EXPECT_EQ(Curve().GetNumPoints(), 3u);
    // Texts count points from 1 and the controller from 0, so "point 2" is index 1.
    EXPECT_EQ(Controller().GetSelectedPoint(), 1u);
    m_pDisplay->LeftDblClk(Point(170, 60), 0x02);
    // Moving before the release turns the double click into a drag of the new point. Adding and
    // moving are two separate steps, hence three texts in all.
    m_pDisplay->Move(Point(172, 60), 0x02);
    m_pDisplay->LeftUp(Point(172, 60), 0);
    ASSERT_EQ(m_texts.size(), 3u);
    EXPECT_EQ(m_texts[1].rfind("Add point 3 at (", 0), 0u) << m_texts[1];
    EXPECT_EQ(m_texts[2].rfind("Move point 3 to (", 0), 0u) << m_texts[2];
    // Left of 0 on a unipolar curve adds nothing.
    m_pDisplay->LeftDblClk(Point(30, 94), 0x02);
    // Pixel 30 stands for x = -0.72, where the curve has no points.
    m_pDisplay->LeftUp(Point(30, 94), 0);
    EXPECT_EQ(m_texts.size(), 3u);
    EXPECT_EQ(Curve().GetNumPoints(), 4u);
}

TEST_F(WaveshaperTest, OptionClicksResetTensionsEndsAndRemoveInteriorPoints)
{
    m_pDisplay->LeftDblClk(Point(139, 94), 0x02);
    m_pDisplay->LeftUp(Point(139, 94), 0);
    // The modifier is backend state, not an argument of the mouse calls, so it holds for all
    // clicks until it is set back to 0.
    m_pBackend->SetModifierState(UI::Native::kModAlt);
    // The handle of segment 2, dragged off its middle first.
    Controller().SetSegmentTension(1, 0.9f);
    // Read after the tension is set, because the handle's place depends on it.
    const std::pair<float, float> handle = Controller().GetSegmentHandle(1);
    m_pDisplay->LeftDown(At(handle.first, handle.second), 0x02);
    m_pDisplay->LeftUp(At(handle.first, handle.second), 0);
    // The tension returns to 0.5, the middle, from the 0.9 set above.
    EXPECT_FLOAT_EQ(Controller().GetSegmentTension(1), 0.5f);
    // Point 1 is an end point, so the click resets it and the curve keeps it.
    m_pDisplay->LeftDown(At(0.0f, 0.0f), 0x02);
    m_pDisplay->LeftUp(At(0.0f, 0.0f), 0);
    // Copied rather than held by reference, because the second click removes this point from the
    // curve and the coordinates are used in both calls.
    const DSP::Waveshaper::PiecewiseCurve::Point middle = Curve().GetPoint(1);
    m_pDisplay->LeftDown(At(middle.x, middle.y), 0x02);
    m_pDisplay->LeftUp(At(middle.x, middle.y), 0);
    m_pBackend->SetModifierState(0);
    // The first text comes from adding the point; the three clicks follow in order.
    ASSERT_EQ(m_texts.size(), 4u);
    EXPECT_EQ(m_texts[1], "Reset curve 2");
    EXPECT_EQ(m_texts[2], "Reset point 1");
    EXPECT_EQ(m_texts[3], "Remove point 2 at (0.50,0.01)");
    EXPECT_EQ(Curve().GetNumPoints(), 2u);
}

TEST_F(WaveshaperTest, EditsWhosePointWentAwayInBetweenDoNothing)
{
    m_pDisplay->LeftDblClk(Point(139, 94), 0x02);
    m_pDisplay->LeftUp(Point(139, 94), 0);
    m_pDisplay->LeftDblClk(Point(160, 40), 0x02);
    m_pDisplay->LeftUp(Point(160, 40), 0);
    ASSERT_EQ(Curve().GetNumPoints(), 4u);
    // A drag of point 3 while a reset (as an undo would) replaces the curve.
    const DSP::Waveshaper::PiecewiseCurve::Point third = Curve().GetPoint(2);
    // The drag takes hold of index 2, which the reset below removes while the button is still
    // down.
    m_pDisplay->LeftDown(At(third.x, third.y), 0x02);
    m_pPage->Reset();
    ASSERT_EQ(Curve().GetNumPoints(), 2u);
    // Drops the texts so far, so what the move and the release might send stands alone.
    m_texts.clear();
    m_pDisplay->Move(Point(100, 100), 0x02);
    m_pDisplay->LeftUp(Point(100, 100), 0);
    EXPECT_TRUE(m_texts.empty());
    EXPECT_EQ(Curve().GetNumPoints(), 2u);
    // A menu opened over point 3 of a longer curve.
    m_pDisplay->OnMenuAction(7);
    // Menu choices reach the display later than the click that opened the menu, so the curve may
    // be shorter by then. Neither call may change the number of points.
    m_pDisplay->OnMenuAction(3);
    EXPECT_EQ(Curve().GetNumPoints(), 2u);
}

TEST_F(WaveshaperTest, TheContextMenuOffersShapesAndWhatTheTargetAllows)
{
    UI::Menu* pMenu = new UI::OrvaneProperMenu(m_pFrame, nullptr, String("Shared Context Menu"));
    m_pFrame->SetContextMenu(pMenu);
    // Reads the captions from the shared menu on each call, since every right click is expected to
    // fill it anew.
    auto items = [&] {
        std::vector<std::string> v;
        for (const auto& item : pMenu->GetItems())
            v.push_back(item.m_pText->GetText().CString());
        return v;
    };
    const std::vector<std::string> kShapes = {"Linear", "Tension", "Square", "Triangle", "Sine", "Stairs"};
    // Over point 0: the shapes, "Reset Point" and "Reset Curve".
    m_pDisplay->Move(At(0.0f, 0.0f), 0);
    m_pDisplay->RightDown(At(0.0f, 0.0f), 0);
    std::vector<std::string> expected = kShapes;
    // Point 0 is an end point, so the menu offers to reset it but not to remove it.
    expected.insert(expected.end(), {"Reset Point", "Reset Curve"});
    EXPECT_EQ(items(), expected);
    // Over the last segment's handle: the shapes and "Reset Curve" only.
    const std::pair<float, float> handle = Controller().GetSegmentHandle(0);
    m_pDisplay->Move(At(handle.first, handle.second), 0);
    m_pDisplay->RightDown(At(handle.first, handle.second), 0);
    expected = kShapes;
    expected.push_back("Reset Curve");
    EXPECT_EQ(items(), expected);
    // Action 4 is the entry at index 4 of the shapes, counted from 0: Sine.
    m_pDisplay->OnMenuAction(4);
    ASSERT_FALSE(m_texts.empty());
    EXPECT_EQ(m_texts.back(), "Set curve shape 2: Sine");
}

TEST_F(WaveshaperTest, TheRemoveButtonKeepsTheEndPointsAndItsTextItsLeadingBlank)
{
    // The button starts disabled, since the new curve has nothing but end points.
    EXPECT_FALSE(m_pPage->GetRemoveButton()->IsEnabled());
    std::vector<std::string> vPage;
    m_pPage->m_sigHistoryText.connect([&](const String& text) { vPage.push_back(text.CString()); });
    m_pDisplay->LeftDblClk(Point(139, 94), 0x02);
    m_pDisplay->LeftUp(Point(139, 94), 0);
    Controller().SelectPoint(1);
    EXPECT_TRUE(m_pPage->GetRemoveButton()->IsEnabled());
    // With three points index 2 is the last one, so the button goes grey again; index 1 is the one
    // that may go.
    Controller().SelectPoint(2);
    EXPECT_FALSE(m_pPage->GetRemoveButton()->IsEnabled());
    Controller().SelectPoint(1);
    m_pPage->GetRemoveButton()->PerformClick();
    // The first entry is the display's own text for the added point, which the page passes on; the
    // second comes from the button.
    ASSERT_EQ(vPage.size(), 2u);
    // The blank at the front sets the button's text apart from the display's "Remove point 2 at
    // (0.50,0.01)" and is part of what is checked.
    EXPECT_EQ(vPage[1], " Remove point 2 at (0.50,0.01)");
    m_pPage->GetClearButton()->PerformClick();
    EXPECT_EQ(vPage.back(), "Waveshaper Clear All");
}

TEST_F(WaveshaperTest, TheSwitchesSendTheirHistoryNames)
{
    std::vector<std::string> vPage;
    m_pPage->m_sigHistoryText.connect([&](const String& text) { vPage.push_back(text.CString()); });
    EXPECT_EQ(m_pPage->GetLogButton()->GetCaption(), "Log mode");
    // Read before the click, so the test holds whichever way the mode starts.
    const bool bWasOn = m_pPage->GetLogButton()->IsOn();
    m_pPage->GetLogButton()->PerformClick();
    ASSERT_EQ(vPage.size(), 1u);
    // The text names the state after the click, so a mode that was on gives "Off".
    EXPECT_EQ(vPage[0], std::string("Log Mode: ") + (bWasOn ? "Off" : "On"));
}

TEST_F(WaveshaperTest, TheLegendVeilsHiddenCurvesAndAClickFlipsThem)
{
    UI::WaveshaperLegendBox* pBase = m_pPage->GetLegend()->GetBox(UI::WaveshaperDisplay::kAlgorithmCurve);
    ASSERT_NE(pBase, nullptr);
    EXPECT_TRUE(pBase->IsHiddenCurve());
    EXPECT_FALSE(m_pDisplay->IsCurveVisible(UI::WaveshaperDisplay::kAlgorithmCurve));
    pBase->LeftDown(Point(5, 5), 0x02);
    // The box and the display are checked together: the veil and the curve's visibility must
    // change in the same click.
    EXPECT_FALSE(pBase->IsHiddenCurve());
    EXPECT_TRUE(m_pDisplay->IsCurveVisible(UI::WaveshaperDisplay::kAlgorithmCurve));
    pBase->LeftDown(Point(5, 5), 0x02);
    EXPECT_FALSE(m_pDisplay->IsCurveVisible(UI::WaveshaperDisplay::kAlgorithmCurve));
    // The curve box: two stripes, segment colour then selected colour.
    UI::WaveshaperLegendBox* pCurve = m_pPage->GetLegend()->GetBox(UI::WaveshaperDisplay::kUserCurve);
    // The second colour is the one the painting tests below look for on the selected segment.
    EXPECT_EQ(pCurve->m_colors, (std::vector<uint32_t>{0xFF18191Au, 0xFFA16D0Du}));
}

TEST_F(WaveshaperTest, TheZoomControlPicksQuadrantsAndReturnsToTheWholeCurve)
{
    UI::WaveshaperZoomControl* pZoom = m_pPage->GetZoomControl();
    const struct {
        Point press;
        int nExpected;
    } presses[] = {{Point(40, 10), 1}, {Point(40, 10), 0}, {Point(25, 25), 1}, {Point(25, 25), 0},
                   {Point(10, 40), 3}, {Point(25, 40), 0}, {Point(40, 40), 4}};
    // The rows depend on their order. A press in the whole view picks a quadrant and the next
    // press returns to 0, wherever it lands: (25, 40) lies in quadrant 3 but gives 0, since the
    // view was zoomed.
    for (const auto& p : presses) {
        pZoom->LeftDown(p.press, 0x02);
        pZoom->LeftUp(p.press, 0);
        EXPECT_EQ(m_pDisplay->GetZoomQuadrant(), p.nExpected) << p.press.x << "," << p.press.y;
    }
    // dx = 0 counts as the left side, dy = 0 as the upper side.
    EXPECT_EQ(UI::WaveshaperZoomControl::RegionAt(Point(25, 40)), 3);
    EXPECT_EQ(UI::WaveshaperZoomControl::RegionAt(Point(40, 25)), 1);
}

TEST_F(WaveshaperTest, TheDefaultCurveIsDrawnInTheSelectedColourFromTheCentreUp)
{
    UI::MemoryDrawContext dc("Waveshaper");
    dc.Resize(Point(190, 190));
    dc.Clear();
    m_pDisplay->Paint(dc);
    const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
    unsigned uRun = 0;
    for (int i = 0; i < 100; ++i) {
        bool bHit = false;
        // Accepts the colour one pixel above or below the diagonal, since smoothed edges need not
        // hit the exact row.
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = 94 + i, y = 94 - i + dy;
            // The loop runs past the picture: i = 99 gives x = 193 and y = -5, which must not be
            // read.
            if (x < 190 && y >= 0)
                bHit = bHit || (pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xFFFFFFu) ==
                                   0xA16D0Du;
        }
        uRun += bHit;
    }
    // The line covers 89.5 pixels from the centre to (1, 1). The lower bound leaves some of them
    // free for the markers' outlines drawn over it.
    EXPECT_GE(uRun, 80u);
    EXPECT_LE(uRun, 100u);
}

// The user curve's pictures against one drawn the plain way: every
// segment stroked alone and every marker drawn, in order, over the display's
// own grid.
class WaveshaperPictureTest : public WaveshaperTest {
protected:
    // N points from (0, 0) to (1, 1) on the display's curve, loaded as a
    // preset's curve is; y(x) between them.
    template <typename Shape>
    void LoadCurve(uint32_t n, Shape y)
    {
        // The two end points are there from the start, so the loop adds the n - 2 between them.
        // With n = 7 they lie at 1/6 to 5/6. n must be at least 2.
        DSP::Waveshaper::PiecewiseCurve curve;
        for (uint32_t i = 1; i + 1 < n; ++i) {
            const float x = float(i) / float(n - 1);
            curve.AddPoint({x, y(i, x)});
        }
        Util::ByteStream stream(256);
        // The order is the saved state's layout: magic, version, curve, then one closing byte. A
        // change to that layout has to be made here too, or the load will not take.
        stream << static_cast<unsigned int>(DSP::Waveshaper::Waveshaper::kStateMagic)
               << static_cast<unsigned int>(DSP::Waveshaper::Waveshaper::kStateVersion);
        curve.Write(stream);
        stream << static_cast<unsigned char>(0);
        const std::vector<unsigned char>& vBlob = stream.GetData();
        for (auto* pElement : {Canopy().GetMultibandElement(), Canopy().GetSingleBandElement()}) {
            DSP::Waveshaper::Waveshaper& shaper = pElement->GetWaveshaper(0, 0);
            // The display shows the shaper of one of the two elements; comparing controller
            // addresses finds which, so the curve is loaded where it is seen.
            if (&shaper.GetController() == &Controller())
                shaper.LoadExtraState(vBlob.data(), uint32_t(vBlob.size()));
        }
        // Catches a state that was refused. An ASSERT leaves only this function, so the calling
        // test carries on after the failure.
        ASSERT_EQ(Curve().GetNumPoints(), n);
    }

    // Paints the display as it is over the same ground that DrawnPlainly uses, so differences come
    // from the curve alone.
    UI::DIBits::Ptr Painted()
    {
        UI::MemoryDrawContext dc("Waveshaper");
        Background(dc);
        m_pDisplay->Paint(dc);
        return dc.GetBitsCopy();
    }

    // Builds the reference picture in layers: the display without its user curve, then the curve's
    // segments, then the markers. Later layers cover earlier ones, so the order has to stay as it
    // is.
    UI::DIBits::Ptr DrawnPlainly()
    {
        UI::MemoryDrawContext dc("Waveshaper");
        Background(dc);
        m_pDisplay->SetCurveVisible(false, UI::WaveshaperDisplay::kUserCurve);
        m_pDisplay->Paint(dc);
        // Made visible again, or the next Painted call would lack the curve.
        m_pDisplay->SetCurveVisible(true, UI::WaveshaperDisplay::kUserCurve);
        const unsigned N = Curve().GetNumPoints();
        // Segments count from 1 here: segment i runs from point i - 1 to point i, and segment N
        // runs from the last point to 1.1.
        const unsigned uSelected = m_pDisplay->GetSelectedSegment();
        const auto px = [this](float x) { return m_pDisplay->ValueToPixelX(x) + 0.5f; };
        const auto py = [this](float y) { return m_pDisplay->ValueToPixelY(y) + 0.5f; };
        UI::VectorRenderer curves("Plain Curves", &dc);
        std::vector<float> vX, vY;
        for (unsigned i = 1; i <= N; ++i) {
            const float x0 = Curve().GetPoint(i - 1).x, x1 = i == N ? 1.1f : Curve().GetPoint(i).x;
            const uint32_t uColor = i == uSelected ? 0xFFA16D0Du : 0xDD18191Au;
            // A segment without width cannot be sampled over x, so it becomes one straight line.
            // For i == N x1 is 1.1, beyond the last point's 1, so GetPoint(i) is never asked for a
            // point past the end.
            if (x1 <= x0) {
                const float fx[2] = {px(x0), px(x1)};
                const float fy[2] = {py(Curve().GetPoint(i - 1).y), py(Curve().GetPoint(i).y)};
                curves.DrawPolyline(fx, fy, 2, uColor, 2.0f, 0.9f);
                continue;
            }
            // 2.2 units of x take 189 pixels at 25 samples each. A segment from 0 to 1 gets 2149
            // samples; one of 1/7999 gets 2, its two ends, which is the least a line needs.
            const unsigned uCount = unsigned((x1 - x0) / 2.2f * 189.0f * 25.0f + 2.0f);
            m_pDisplay->SampleCurve(uCount, x0, x1, 1, i, vX, vY);
            curves.DrawPolyline(vX.data(), vY.data(), uCount, uColor, 1.5f, 0.9f);
        }
        // The part left of 0, which is segment 0, in a much fainter colour.
        m_pDisplay->SampleCurve(2352, -1.1f, 0.0f, 1, 0, vX, vY);
        curves.DrawPolyline(vX.data(), vY.data(), 2352, 0x4418191Au, 2.0f, 0.9f);
        UI::VectorRenderer markers("Plain Markers", &dc);
        for (unsigned i = 0; i < N; ++i) {
            const DSP::Waveshaper::PiecewiseCurve::Point& p = Curve().GetPoint(i);
            // A point touches segments i and i + 1, so both ends of the selected segment are
            // marked: for segment 1 these are points 0 and 1.
            const bool bSelected = i == uSelected || i + 1 == uSelected;
            markers.FillCircle(bSelected ? 0xFFA16D0Du : 0xFF38393Au, px(p.x), py(p.y), 3.5f);
            markers.DrawCircle(0xFF000000u, px(p.x), py(p.y), 1.0f, 3.5f, 1.0f);
            // Point 0 has no segment on its left and so no handle; the others draw the handle of
            // the segment that ends in them.
            if (i == 0)
                continue;
            const std::pair<float, float> h = Controller().GetSegmentHandle(i - 1);
            markers.DrawCircle(i == uSelected ? 0xFFA16D0Du : 0xFF38393Au, px(h.first), py(h.second), 1.0f, 5.0f,
                               1.0f);
        }
        return dc.GetBitsCopy();
    }

    // The pixels where a channel differs by more than uBy.
    static size_t CountDifferences(const UI::DIBits& a, const UI::DIBits& b, unsigned uBy)
    {
        // Expects two pictures of the same size but goes by each one's own stride. A pixel counts
        // once however many of its four bytes differ, and uBy = 0 asks for exact equality.
        size_t uCount = 0;
        for (int y = 0; y < a.m_nHeight; ++y)
            for (int x = 0; x < a.m_nWidth; ++x) {
                const uint32_t p = a.m_pBits[size_t(y) * size_t(a.m_nStride) + size_t(x)];
                const uint32_t q = b.m_pBits[size_t(y) * size_t(b.m_nStride) + size_t(x)];
                bool bDiffers = false;
                for (int nShift = 0; nShift < 32; nShift += 8)
                    bDiffers = bDiffers || unsigned(std::abs(int((p >> nShift) & 0xFF) - int((q >> nShift) & 0xFF))) > uBy;
                uCount += bDiffers;
            }
        return uCount;
    }

private:
    static void Background(UI::MemoryDrawContext& dc)
    {
        // An opaque ground, the same for both pictures, so that translucent strokes blend with
        // equal colours.
        dc.Resize(Point(190, 190));
        dc.FillRect(UI::Rect(0, 189, 0, 189), 1, 0xFFB4B8BCu, 255);
    }
};

TEST_F(WaveshaperPictureTest, AFewPointsAreDrawnAsEverySegmentAndMarkerAlone)
{
    // Two points share an x: that segment is a straight line.
    LoadCurve(7, [](uint32_t i, float x) { return i == 3 ? 0.2f : (i % 2 ? x * x : std::sqrt(x)); });
    // Moves point 3 straight above or below point 2, which makes the segment between them
    // vertical.
    Controller().MovePoint(3, Curve().GetPoint(2).x, 0.2f);
    // The x values must be exactly equal, or the straight line branch of the plain drawing would
    // not be taken.
    ASSERT_EQ(Curve().GetPoint(3).x, Curve().GetPoint(2).x);
    const UI::DIBits::Ptr pPainted = Painted(), pPlain = DrawnPlainly();
    // With few points the display may take no shortcut that shows: not one byte may differ.
    EXPECT_EQ(CountDifferences(*pPainted, *pPlain, 0), 0u);
}

TEST_F(WaveshaperPictureTest, ThousandsOfPointsLookAsEveryPointDrawn)
{
    // The smooth curve meets the end points, as its wave fades to 0 at x = 1. The scattered one
    // multiplies modulo 2^32 and keeps the top 24 bits, giving repeatable values from 0 up to but
    // not including 1: i = 1 gives about 0.618.
    const struct {
        const char* pName;
        float (*y)(uint32_t, float);
    } cases[] = {
        {"smooth", [](uint32_t, float x) { return x + 0.2f * std::sin(x * 12.0f) * (1.0f - x); }},
        {"scattered", [](uint32_t i, float) { return float((i * 2654435761u) >> 8) / float(1u << 24); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        // 8000 points over 89.5 pixels are some 89 to a pixel column, so markers and segments lie
        // many deep.
        LoadCurve(8000, c.y);
        const UI::DIBits::Ptr pPainted = Painted(), pPlain = DrawnPlainly();
        // Of 36,100 pixels: edges of markers a fraction of a pixel apart.
        EXPECT_LE(CountDifferences(*pPainted, *pPlain, 16), 540u);
        // Two limits: up to 1.5 percent of the pixels may be off by more than 16, but only 0.5
        // percent by more than 64, so faint differences at edges pass while a missing marker or
        // stroke of any size would add to the stricter count.
        EXPECT_LE(CountDifferences(*pPainted, *pPlain, 64), 180u);
    }
}

} // namespace
