// The distortion panel in an editor window embedded in a wrapper's X11
// window under a virtual X server: a user's double-click on the waveshaper
// display, through XTest, adds a point with one undo step; a slider pressed
// while its tool-tip shows and released outside the editor; a value field
// opened by a held press that rested on another control meanwhile.
#include "../editor/ProductX11Test.h"

#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/WaveshaperController.h"
#include "product/ui/distortion/DistortionPanel.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneToolTip.h"
#include "ui/core/Text.h"
#include "ui/native/DrawnInlineEditor.h"
#include "ui/widgets/Slider.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 726;
constexpr int kHeight = 453;

class DistortionX11Test : public ProductX11Test {
protected:
    DistortionX11Test() : ProductX11Test("product-ui-distortion-x11", kWidth, kHeight) {}
    ~DistortionX11Test() override
    {
        if (m_pTip) {
            m_canvas.SetToolTipWindow(nullptr);
            m_pTip.reset();
        }
        m_pHost.reset();
    }

    // The panel in a shown editor window, with the tool-tip the main window
    // makes and the idle tick that times it as the main window runs it, and
    // another program's window beside the editor.
    void ShowPanelWithToolTips()
    {
        ASSERT_NO_FATAL_FAILURE(InstallX11());
        m_pFrame = OpenFrame("Distortion Window");
        m_pPanel = new UI::Panel::Distortion(m_pFrame, nullptr, nullptr, m_pHistory, nullptr);
        m_pPanel->SetRect(0, 0, kWidth, kHeight);
        m_pTip.reset(new UI::OrvaneToolTip(m_canvas.GetToolTipFrame()));
        m_pTip->m_nWrapWidth = 400;
        m_pTip->m_bWrap = true;
        m_canvas.SetToolTipWindow(m_pTip.get());
        ASSERT_NO_FATAL_FAILURE(ShowFrame("Distortion"));
        m_pHost->StartUpdateTimer(30);
        std::string sError;
        ASSERT_TRUE(m_other.Open(s_pServer->GetDisplayName(), 1000, 600, 200, 150, sError)) << sError;
    }

    UI::DSPFrame* m_pFrame = nullptr;
    UI::Panel::Distortion* m_pPanel = nullptr;
    std::unique_ptr<UI::OrvaneToolTip> m_pTip;
    XOtherProgram m_other;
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
    ASSERT_NO_FATAL_FAILURE(ShowPanelWithToolTips());
    UI::OrvaneProperSliderGroup* pGroup = m_pPanel->GetSlider(UI::Panel::Distortion::kInputGain);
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
    EXPECT_TRUE(m_other.GrabPointer());
    m_user.MoveTo(1100, 675);
    m_user.Button(1, true);
    m_user.Button(1, false);
    EXPECT_EQ(m_other.CountPresses(), 1);
    ASSERT_EQ(m_canvas.GetToolTipOwner(), pGroup);

    // The tip goes once the idle tick finds the pointer away, and shows
    // again on the slider.
    ASSERT_TRUE(PumpUntil([&] { return m_canvas.GetToolTipOwner() == nullptr; }));
    ASSERT_TRUE(restForTip());
    const uint32_t uBefore = pSlider->GetPosition();
    m_user.Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return m_pFrame->GetCaptureWindow() == pSlider; }));
    m_user.MoveTo(1300, 850);
    m_user.Button(1, false);
    EXPECT_TRUE(PumpUntil([&] { return m_pFrame->GetCaptureWindow() == nullptr; }));
    const uint32_t uDragged = pSlider->GetPosition();
    EXPECT_NE(uDragged, uBefore);
    for (const UI::Point& at : {UI::Point(slider.left, slider.top), UI::Point(slider.right, slider.bottom),
                                UI::Point(pre.x - 10, pre.y + 10)}) {
        MoveTo(at);
        Settle();
        EXPECT_EQ(pSlider->GetPosition(), uDragged);
        EXPECT_EQ(m_pFrame->GetCaptureWindow(), nullptr);
    }
}

// "Pre"'s value readout double-clicked with the second press held opens
// its value field; the press carried onto "Bipolar" rests there past the
// tool-tip's delay, which shows nothing (the field holds the button off),
// and comes back to be released over the field. The field holds the
// pointer from then on: another program may not grab it, and a click on
// that program's window closes the field and reaches that program not at
// all.
TEST_F(DistortionX11Test, TheValueFieldHoldsThePointerThoughItsPressRestedOnAnotherControl)
{
    ASSERT_NO_FATAL_FAILURE(ShowPanelWithToolTips());
    UI::Slider* pSlider = m_pPanel->GetSlider(UI::Panel::Distortion::kInputGain)->GetSlider();
    const UI::Rect readout = pSlider->GetReadout()->GetFrameRect();
    const UI::Point value((readout.left + readout.right) / 2, (readout.top + readout.bottom) / 2);
    UI::OrvaneProperOnOffButton* pBipolar = m_pPanel->GetWaveshaperPanel()->GetBipolarButton();
    const UI::Rect bipolar = pBipolar->GetFrameRect();
    const UI::Native::DrawnInlineEditorRunner& field = UI::Native::DrawnInlineEditorRunner::Get();

    // The field's loop runs inside the double-click's dispatch: the rest of
    // the gesture comes from a timer, a step a tick; a field left open is
    // ended by Escape.
    int nStep = 0;
    int nTicks = 0;
    bool bHeld = false;
    bool bClosedByTheClick = false;
    bool bToolTipShowed = false;
    const auto start = std::chrono::steady_clock::now();
    auto resting = start;
    const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(20, true, [&] {
        ++nTicks;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(25)) {
            m_user.Key("Escape");
            return;
        }
        switch (nStep) {
        case 0:
            if (field.GetView() == 0)
                return;
            MoveTo(UI::Point((bipolar.left + bipolar.right) / 2, (bipolar.top + bipolar.bottom) / 2));
            resting = std::chrono::steady_clock::now();
            ++nStep;
            return;
        case 1:
            // Twice the tool-tip's delay, at least.
            bToolTipShowed = bToolTipShowed || m_canvas.GetToolTipOwner() != nullptr;
            if (std::chrono::steady_clock::now() - resting < std::chrono::milliseconds(1500))
                return;
            MoveTo(value);
            nTicks = 0;
            ++nStep;
            return;
        case 2:
            if (nTicks < 5)
                return;
            m_user.Button(1, false);
            nTicks = 0;
            ++nStep;
            return;
        case 3:
            if (nTicks < 5)
                return;
            bHeld = !m_other.GrabPointer();
            m_user.MoveTo(1100, 675);
            m_user.Button(1, true);
            m_user.Button(1, false);
            nTicks = 0;
            ++nStep;
            return;
        case 4:
            if (field.GetView() != 0 && nTicks < 250)
                return;
            bClosedByTheClick = field.GetView() == 0;
            ++nStep;
            return;
        default:
            return;
        }
    });
    MoveTo(value);
    Settle();
    m_user.Button(1, true);
    m_user.Button(1, false);
    m_user.Button(1, true);
    const bool bEnded = PumpUntil([&] { return nStep == 5; });
    Platform::RunLoop::Main().RemoveTimer(timer);
    ASSERT_TRUE(bEnded) << "step " << nStep;
    EXPECT_TRUE(bHeld);
    EXPECT_TRUE(bClosedByTheClick);
    EXPECT_FALSE(bToolTipShowed);
    EXPECT_EQ(m_other.CountPresses(), 0);
    EXPECT_EQ(m_other.CountReleases(), 0);
    // Nothing holds the pointer now.
    EXPECT_TRUE(m_other.GrabPointer());
}

} // namespace
