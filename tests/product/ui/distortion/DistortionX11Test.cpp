// The distortion panel in an editor window embedded in a wrapper's X11
// window under a virtual X server: a user's double-click on the waveshaper
// display, through XTest, adds a point with one undo step; a slider pressed
// while its tool-tip shows and released outside the editor.
#include "../editor/ProductX11Test.h"

#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/WaveshaperController.h"
#include "product/ui/distortion/DistortionPanel.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneToolTip.h"
#include "ui/widgets/Slider.h"

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 726;
constexpr int kHeight = 453;

class DistortionX11Test : public ProductX11Test {
protected:
    DistortionX11Test() : ProductX11Test("product-ui-distortion-x11", kWidth, kHeight) {}
};

TEST_F(DistortionX11Test, ADoubleClickOnTheDisplayAddsAPointWithOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    UI::DSPFrame* pFrame = OpenFrame("Distortion Window");
    UI::Panel::Distortion* pPanel = new UI::Panel::Distortion(pFrame, nullptr, nullptr, m_pHistory, nullptr);
    pPanel->SetRect(0, 0, kWidth, kHeight);
    UI::WaveshaperDisplay* pDisplay = pPanel->GetWaveshaperPanel()->GetDisplay();
    ShowHost(Wrapper(), "Distortion");
    ASSERT_NE(View(), 0u);
    // The first picture is up once the display's curve shows.
    const UI::Rect display = pDisplay->GetFrameRect();
    const size_t uCurve = size_t(display.top + 5) * kWidth + size_t(display.left + 184);
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<uint32_t> v = ReadBack();
        return v.size() > uCurve && v[uCurve] != 0u;
    }));
    Settle();
    const size_t uSteps = m_pHistory->GetModel().entries.size();
    const unsigned uPoints = pDisplay->GetController()->GetCurve().GetNumPoints();
    // Half-way along x, near the bottom of the plot: a new point in segment 1.
    MoveTo(UI::Point(display.left + 139, display.top + 150));
    Settle();
    for (int n = 0; n < 2; ++n) {
        m_user.Button(1, true);
        m_user.Button(1, false);
    }
    ASSERT_TRUE(PumpUntil([&] { return pDisplay->GetController()->GetCurve().GetNumPoints() == uPoints + 1; }));
    Settle();
    const auto& entries = m_pHistory->GetModel().entries;
    ASSERT_EQ(entries.size(), uSteps + 1);
    EXPECT_EQ(std::string(entries.back().description.CString()).rfind("Scrall: ", 0), 0u)
        << entries.back().description.CString();
    EXPECT_NE(std::string(entries.back().description.CString()).find("Add point 2 at ("), std::string::npos)
        << entries.back().description.CString();
    // The frame's windows, the history among them, go with the host.
    m_pHost.reset();
}

// The "Pre" slider's tool-tip shows below the pointer. It takes no input:
// another program's window gets its click and may grab the pointer. A press
// on the slider drags it, and its release outside the editor ends the drag
// there: moves back into the editor with no button held leave the value and
// the capture alone.
TEST_F(DistortionX11Test, APressWhileATooltipShowsEndsWithItsReleaseOutsideTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    UI::DSPFrame* pFrame = OpenFrame("Distortion Window");
    UI::Panel::Distortion* pPanel = new UI::Panel::Distortion(pFrame, nullptr, nullptr, m_pHistory, nullptr);
    pPanel->SetRect(0, 0, kWidth, kHeight);
    // The tool-tip as the main window makes it.
    std::unique_ptr<UI::OrvaneToolTip> pTip(new UI::OrvaneToolTip(m_canvas.GetToolTipFrame()));
    pTip->m_nWrapWidth = 400;
    pTip->m_bWrap = true;
    m_canvas.SetToolTipWindow(pTip.get());
    ASSERT_NO_FATAL_FAILURE(ShowFrame("Distortion"));
    // The idle tick that times tool-tips, as the editor's main window runs it.
    m_pHost->StartUpdateTimer(30);
    XOtherProgram other;
    std::string sError;
    ASSERT_TRUE(other.Open(s_pServer->GetDisplayName(), 1000, 600, 200, 150, sError)) << sError;

    UI::OrvaneProperSliderGroup* pGroup = pPanel->GetSlider(UI::Panel::Distortion::kInputGain);
    UI::Slider* pSlider = pGroup->GetSlider();
    const UI::Rect slider = pSlider->GetFrameRect();
    const UI::Point pre((slider.left + slider.right) / 2, (slider.top + slider.bottom) / 2);
    auto restForTip = [&] {
        MoveTo(pre);
        return PumpUntil([&] { return m_canvas.GetToolTipOwner() == pGroup; });
    };

    // Clicked and grabbed from the other program while the tip shows (no
    // pump between: it stays up).
    ASSERT_TRUE(restForTip());
    EXPECT_TRUE(other.GrabPointer());
    m_user.MoveTo(1100, 675);
    m_user.Button(1, true);
    m_user.Button(1, false);
    EXPECT_EQ(other.CountPresses(), 1);
    ASSERT_EQ(m_canvas.GetToolTipOwner(), pGroup);

    // The tip goes once the idle tick finds the pointer away, and shows
    // again on the slider.
    ASSERT_TRUE(PumpUntil([&] { return m_canvas.GetToolTipOwner() == nullptr; }));
    ASSERT_TRUE(restForTip());
    const uint32_t uBefore = pSlider->GetPosition();
    m_user.Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return pFrame->GetCaptureWindow() == pSlider; }));
    m_user.MoveTo(1300, 850);
    m_user.Button(1, false);
    EXPECT_TRUE(PumpUntil([&] { return pFrame->GetCaptureWindow() == nullptr; }));
    const uint32_t uDragged = pSlider->GetPosition();
    EXPECT_NE(uDragged, uBefore);
    for (const UI::Point& at : {UI::Point(slider.left, slider.top), UI::Point(slider.right, slider.bottom),
                                UI::Point(pre.x - 10, pre.y + 10)}) {
        MoveTo(at);
        Settle();
        EXPECT_EQ(pSlider->GetPosition(), uDragged);
        EXPECT_EQ(pFrame->GetCaptureWindow(), nullptr);
    }
    m_canvas.SetToolTipWindow(nullptr);
    pTip.reset();
    m_pHost.reset();
}

} // namespace
