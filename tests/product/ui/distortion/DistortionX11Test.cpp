// The distortion panel in an editor window embedded in a wrapper's X11
// window under a virtual X server: a user's double-click on the waveshaper
// display, through XTest, adds a point with one undo step.
#include "../editor/ProductX11Test.h"

#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/WaveshaperController.h"
#include "product/ui/distortion/DistortionPanel.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/distortion/WaveshaperPanel.h"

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

} // namespace
