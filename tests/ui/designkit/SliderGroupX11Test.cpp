// A slider group in an editor window embedded in a wrapper's X11 window,
// under a virtual X server: the user's drag arrives through XTest, and what
// the server shows is read back with XGetImage. The same drag injected into
// the headless backend gives the same value and the same pixels.

#include "../widgets/XEditorTest.h"

#include "ValueControlTestSupport.h"

#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/designkit/OrvaneProperSlider.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;
using namespace ValueControlTest;

constexpr int kWidth = 260;
constexpr int kHeight = 60;
// The group's track in the editor window: 100 pixels, positions 0 to 75.
constexpr int kGroupLeft = 70;
constexpr int kGroupTop = 20;
constexpr int kWrapperX = 100;
constexpr int kWrapperY = 80;

// Press on the handle at position 30 (its centre 12 pixels right of the
// track's left), drag past both ends and back.
const Point kPress(kGroupLeft + 12 + 30 + 4, kGroupTop + 10);
const Point kMoves[] = {Point(kGroupLeft + 90, kGroupTop + 10), Point(kGroupLeft + 300, kGroupTop + 3),
                        Point(kGroupLeft - 50, kGroupTop + 15), Point(kGroupLeft + 12 + 52 + 4, kGroupTop + 30)};
constexpr float kFinalValue = 52.0f;

class SliderGroupX11Test : public XEditorTest {
protected:
    SliderGroupX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight), m_param(10.0f, 0.0f, 75.0f)
    {
        UseBundleFonts();
        UI::MainWindowFontSet::Build(&m_canvas, 1);
        m_canvas.SetPalette(new UI::Palette);
        m_canvas.SetPaletteColor("SliderColor", kSliderColor);
        m_canvas.SetPaletteColor("SliderReadoutTextColor", kReadoutColor);
        m_canvas.SetPaletteColor("SliderGrooveActiveColor", kActive);
        m_canvas.SetPaletteColor("SliderGroovesPassiveColor", kPassive);
        m_canvas.SetPaletteColor("SliderHandleColor", kHandle);
        m_canvas.SetPaletteColor("LabelTextColor", kLabelColor);
    }
    // The group refers to m_param: closed while it lives.
    ~SliderGroupX11Test() override { m_pHost.reset(); }

    // The editor window as a child of pParent, with the group at value 30.
    void OpenWindow(void* pParent)
    {
        m_param.SetFromElsewhere(30.0f);
        UI::Frame* pFrame = NewHost("Slider Group Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(kBackground));
        UI::Window* pRoot = new UI::Window(pFrame, nullptr, "Root");
        pRoot->SetRect(0, 0, kWidth, kHeight);
        m_pGroup = new UI::OrvaneProperSliderGroup(pFrame, pRoot, "Drive", "Drive", 0, &m_param);
        m_pGroup->SetRect(kGroupLeft, kGroupTop, 100, 21);
        ShowHost(pParent, "Slider Group");
    }

    CountingParam m_param;
    UI::OrvaneProperSliderGroup* m_pGroup = nullptr;
};

TEST_F(SliderGroupX11Test, AnXTestDragSetsTheValueAndPixelsOfTheSameHeadlessDrag)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    ASSERT_EQ(UI::Native::GetWindowSystem(), UI::Native::kWindowSystemX11);
    OpenWindow(Wrapper());
    ASSERT_NE(View(), 0u);
    // Up once the handle's centre line shows at position 30.
    const size_t uCentre = size_t(kGroupTop + 5) * kWidth + size_t(kGroupLeft + 12 + 30);
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<uint32_t> v = ReadBack();
        return v.size() > uCentre && v[uCentre] == 0u;
    }));

    m_param.m_nBegins = m_param.m_nEnds = 0;
    MoveTo(kPress);
    m_user.Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == m_pGroup->GetSlider(); }));
    for (const Point& move : kMoves) {
        MoveTo(move);
        Settle();
    }
    m_user.Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == nullptr; }));
    EXPECT_FLOAT_EQ(m_param.GetValue(), kFinalValue);
    EXPECT_EQ(m_param.m_nBegins, 1);
    EXPECT_EQ(m_param.m_nEnds, 1);
    const size_t uFinalCentre = size_t(kGroupTop + 5) * kWidth + size_t(kGroupLeft + 12 + 52);
    std::vector<uint32_t> vX11;
    ASSERT_TRUE(PumpUntil([&] {
        vX11 = ReadBack();
        return vX11.size() == size_t(kWidth) * kHeight && vX11[uFinalCentre] == 0u;
    }));
    Settle();
    vX11 = ReadBack();
    EXPECT_EQ(vX11[size_t(kGroupTop + 5) * kWidth + size_t(kGroupLeft + 20)], kActive & 0xFFFFFFu);
    EXPECT_EQ(vX11[size_t(kGroupTop + 5) * kWidth + size_t(kGroupLeft + 90)], kPassive & 0xFFFFFFu);
    m_pHost.reset();
    m_pGroup = nullptr;

    // The same drag headless: the same value and the server's picture.
    UI::Native::HeadlessBackend* pHeadless = InstallHeadless();
    OpenWindow(HeadlessParent());
    Settle();
    m_param.m_nBegins = m_param.m_nEnds = 0;
    InjectDrag(*pHeadless, kPress, kMoves, std::size(kMoves));
    Settle();
    EXPECT_FLOAT_EQ(m_param.GetValue(), kFinalValue);
    EXPECT_EQ(m_param.m_nBegins, 1);
    const std::vector<uint32_t> vHeadless = pHeadless->Snapshot(View());
    ASSERT_EQ(vX11.size(), vHeadless.size());
    size_t uDiffering = 0;
    for (size_t u = 0; u < vHeadless.size(); ++u)
        if ((vHeadless[u] & 0xFFFFFFu) != vX11[u])
            ++uDiffering;
    EXPECT_EQ(0u, uDiffering);
}

} // namespace
