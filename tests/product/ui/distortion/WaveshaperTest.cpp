// The waveshaper page on a real instance: the display's edits and their
// descriptions, edits whose point went away in between, the legend, the
// zoom control, the remove button and the display's painting.
#include "DistortionTestSupport.h"

#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/WaveshaperController.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "product/ui/distortion/WaveshaperZoomControl.h"
#include "platform/ui/Backend.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/graphics/DrawContext.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/core/Text.h"

#include <string>
#include <vector>

namespace {

using DistortionTest::PanelFixture;
using UI::Point;

class WaveshaperTest : public PanelFixture {
protected:
    void SetUp() override
    {
        m_pPage = MakePanel().GetWaveshaperPanel();
        m_pDisplay = m_pPage->GetDisplay();
        m_texts.clear();
        m_pDisplay->m_sigHistoryText.connect([this](const String& text) { m_texts.push_back(text.CString()); });
    }
    Controller::WaveshaperController& Controller() { return *m_pDisplay->GetController(); }
    const DSP::Waveshaper::PiecewiseCurve& Curve() { return Controller().GetCurve(); }
    // The pixel of a curve value in the shown quadrant.
    Point At(float x, float y)
    {
        return Point(int(m_pDisplay->ValueToPixelX(x) + 0.5f), int(m_pDisplay->ValueToPixelY(y) + 0.5f));
    }

    UI::WaveshaperPanel* m_pPage = nullptr;
    UI::WaveshaperDisplay* m_pDisplay = nullptr;
    std::vector<std::string> m_texts;
};

TEST_F(WaveshaperTest, ThePixelMappingSpansTheQuadrantFromFiveToOneEightyFour)
{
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
    EXPECT_EQ(m_pDisplay->PixelToValueY(400), 0.0f);
    EXPECT_EQ(m_pDisplay->PixelToValueX(-50), 0.0f);
}

TEST_F(WaveshaperTest, APointDragLeavesOneMoveStepOnRelease)
{
    ASSERT_EQ(Curve().GetNumPoints(), 2u);
    EXPECT_TRUE(m_pDisplay->LeftDown(At(1.0f, 1.0f), 0x02));
    EXPECT_TRUE(m_texts.empty());
    m_pDisplay->Move(Point(160, 30), 0x02);
    EXPECT_TRUE(m_pDisplay->LeftUp(Point(160, 30), 0));
    // The last point keeps its x.
    ASSERT_EQ(m_texts.size(), 1u);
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
    EXPECT_EQ(m_texts[0], "Add point 2 at (0.50,0.01)");
    EXPECT_EQ(Curve().GetNumPoints(), 3u);
    EXPECT_EQ(Controller().GetSelectedPoint(), 1u);
    m_pDisplay->LeftDblClk(Point(170, 60), 0x02);
    m_pDisplay->Move(Point(172, 60), 0x02);
    m_pDisplay->LeftUp(Point(172, 60), 0);
    ASSERT_EQ(m_texts.size(), 3u);
    EXPECT_EQ(m_texts[1].rfind("Add point 3 at (", 0), 0u) << m_texts[1];
    EXPECT_EQ(m_texts[2].rfind("Move point 3 to (", 0), 0u) << m_texts[2];
    // Left of 0 on a unipolar curve adds nothing.
    m_pDisplay->LeftDblClk(Point(30, 94), 0x02);
    m_pDisplay->LeftUp(Point(30, 94), 0);
    EXPECT_EQ(m_texts.size(), 3u);
    EXPECT_EQ(Curve().GetNumPoints(), 4u);
}

TEST_F(WaveshaperTest, OptionClicksResetTensionsEndsAndRemoveInteriorPoints)
{
    m_pDisplay->LeftDblClk(Point(139, 94), 0x02);
    m_pDisplay->LeftUp(Point(139, 94), 0);
    m_pBackend->SetModifierState(UI::Native::kModAlt);
    // The handle of segment 2, dragged off its middle first.
    Controller().SetSegmentTension(1, 0.9f);
    const std::pair<float, float> handle = Controller().GetSegmentHandle(1);
    m_pDisplay->LeftDown(At(handle.first, handle.second), 0x02);
    m_pDisplay->LeftUp(At(handle.first, handle.second), 0);
    EXPECT_FLOAT_EQ(Controller().GetSegmentTension(1), 0.5f);
    m_pDisplay->LeftDown(At(0.0f, 0.0f), 0x02);
    m_pDisplay->LeftUp(At(0.0f, 0.0f), 0);
    const DSP::Waveshaper::PiecewiseCurve::Point middle = Curve().GetPoint(1);
    m_pDisplay->LeftDown(At(middle.x, middle.y), 0x02);
    m_pDisplay->LeftUp(At(middle.x, middle.y), 0);
    m_pBackend->SetModifierState(0);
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
    m_pDisplay->LeftDown(At(third.x, third.y), 0x02);
    m_pPage->Reset();
    ASSERT_EQ(Curve().GetNumPoints(), 2u);
    m_texts.clear();
    m_pDisplay->Move(Point(100, 100), 0x02);
    m_pDisplay->LeftUp(Point(100, 100), 0);
    EXPECT_TRUE(m_texts.empty());
    EXPECT_EQ(Curve().GetNumPoints(), 2u);
    // A menu opened over point 3 of a longer curve.
    m_pDisplay->OnMenuAction(7);
    m_pDisplay->OnMenuAction(3);
    EXPECT_EQ(Curve().GetNumPoints(), 2u);
}

TEST_F(WaveshaperTest, TheContextMenuOffersShapesAndWhatTheTargetAllows)
{
    UI::Menu* pMenu = new UI::OrvaneProperMenu(m_pFrame, nullptr, String("Shared Context Menu"));
    m_pFrame->SetContextMenu(pMenu);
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
    expected.insert(expected.end(), {"Reset Point", "Reset Curve"});
    EXPECT_EQ(items(), expected);
    // Over the last segment's handle: the shapes and "Reset Curve" only.
    const std::pair<float, float> handle = Controller().GetSegmentHandle(0);
    m_pDisplay->Move(At(handle.first, handle.second), 0);
    m_pDisplay->RightDown(At(handle.first, handle.second), 0);
    expected = kShapes;
    expected.push_back("Reset Curve");
    EXPECT_EQ(items(), expected);
    m_pDisplay->OnMenuAction(4);
    ASSERT_FALSE(m_texts.empty());
    EXPECT_EQ(m_texts.back(), "Set curve shape 2: Sine");
}

TEST_F(WaveshaperTest, TheRemoveButtonKeepsTheEndPointsAndItsTextItsLeadingBlank)
{
    EXPECT_FALSE(m_pPage->GetRemoveButton()->IsEnabled());
    std::vector<std::string> vPage;
    m_pPage->m_sigHistoryText.connect([&](const String& text) { vPage.push_back(text.CString()); });
    m_pDisplay->LeftDblClk(Point(139, 94), 0x02);
    m_pDisplay->LeftUp(Point(139, 94), 0);
    Controller().SelectPoint(1);
    EXPECT_TRUE(m_pPage->GetRemoveButton()->IsEnabled());
    Controller().SelectPoint(2);
    EXPECT_FALSE(m_pPage->GetRemoveButton()->IsEnabled());
    Controller().SelectPoint(1);
    m_pPage->GetRemoveButton()->PerformClick();
    ASSERT_EQ(vPage.size(), 2u);
    EXPECT_EQ(vPage[1], " Remove point 2 at (0.50,0.01)");
    m_pPage->GetClearButton()->PerformClick();
    EXPECT_EQ(vPage.back(), "Waveshaper Clear All");
}

TEST_F(WaveshaperTest, TheSwitchesSendTheirHistoryNames)
{
    std::vector<std::string> vPage;
    m_pPage->m_sigHistoryText.connect([&](const String& text) { vPage.push_back(text.CString()); });
    EXPECT_EQ(m_pPage->GetLogButton()->GetCaption(), "Log mode");
    const bool bWasOn = m_pPage->GetLogButton()->IsOn();
    m_pPage->GetLogButton()->PerformClick();
    ASSERT_EQ(vPage.size(), 1u);
    EXPECT_EQ(vPage[0], std::string("Log Mode: ") + (bWasOn ? "Off" : "On"));
}

TEST_F(WaveshaperTest, TheLegendVeilsHiddenCurvesAndAClickFlipsThem)
{
    UI::WaveshaperLegendBox* pBase = m_pPage->GetLegend()->GetBox(UI::WaveshaperDisplay::kAlgorithmCurve);
    ASSERT_NE(pBase, nullptr);
    EXPECT_TRUE(pBase->IsHiddenCurve());
    EXPECT_FALSE(m_pDisplay->IsCurveVisible(UI::WaveshaperDisplay::kAlgorithmCurve));
    pBase->LeftDown(Point(5, 5), 0x02);
    EXPECT_FALSE(pBase->IsHiddenCurve());
    EXPECT_TRUE(m_pDisplay->IsCurveVisible(UI::WaveshaperDisplay::kAlgorithmCurve));
    pBase->LeftDown(Point(5, 5), 0x02);
    EXPECT_FALSE(m_pDisplay->IsCurveVisible(UI::WaveshaperDisplay::kAlgorithmCurve));
    // The curve box: two stripes, segment colour then selected colour.
    UI::WaveshaperLegendBox* pCurve = m_pPage->GetLegend()->GetBox(UI::WaveshaperDisplay::kUserCurve);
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
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = 94 + i, y = 94 - i + dy;
            if (x < 190 && y >= 0)
                bHit = bHit || (pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xFFFFFFu) ==
                                   0xA16D0Du;
        }
        uRun += bHit;
    }
    EXPECT_GE(uRun, 80u);
    EXPECT_LE(uRun, 100u);
}

} // namespace
