// The palette editor in a window embedded in a wrapper's X11 window, under
// a virtual X server: the screen pick reads another program's pixels.

#include "ui/widgets/XEditorTest.h"
#include "XColourWindow.h"

#include "ui/palette/OrvanePaletteEditor.h"
#include "ui/palette/SCRALLPALETTE.h"

#include "platform/RunLoop.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using UI::Point;
using UI::Rect;

// The editor covers 100 to 499 by 60 to 359 on the screen, so the spot at (700, 500) lies well
// outside and can be read only from another window.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kWrapperX = 100;
constexpr int kWrapperY = 60;
constexpr int kSpotX = 700;
constexpr int kSpotY = 500;
constexpr uint32_t kSpotColour = 0x2A7BC4u;

// Adds a second window of a known colour to the X editor fixture, as the target of the screen
// pick.
class PaletteEditorX11Test : public XEditorTest {
protected:
    PaletteEditorX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight)
    {
        m_canvas.SetPalette(new UI::SCRALLPALETTE());
        InstallFont(13.0f, false);
    }

    void SetUp() override
    {
        XEditorTest::SetUp();
        // A skip or a fatal failure in the base does not stop this function by itself, and the
        // lines below need the server to be running.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string sError;
        // A 5 x 5 window from 698 to 702 and 498 to 502, with the spot in its middle.
        ASSERT_TRUE(m_spot.Open(s_pServer->GetDisplayName(), kSpotX - 2, kSpotY - 2, 5, 5, kSpotColour, sError))
            << sError;
        ASSERT_NO_FATAL_FAILURE(InstallX11());
    }

    XColourWindow m_spot;
};

TEST_F(PaletteEditorX11Test, ScreenPixelColourReadsTheRootWindow)
{
    // Reads the pixel by the helper window's own means first, so that a spot that is not showing
    // is not taken for an error in the call under test.
    ASSERT_EQ(kSpotColour, m_spot.ReadScreenPixel(kSpotX, kSpotY));
    EXPECT_EQ(0xFF000000u | kSpotColour, UI::Native::GetScreenPixelColor(Point(kSpotX, kSpotY)));
    // Points outside the screen, just past each edge and far away, are expected to give opaque
    // black.
    for (const Point& off : {Point(-1, 10), Point(10, -1), Point(1440, 10), Point(10, 900), Point(-100000, 100000)})
        EXPECT_EQ(0xFF000000u, UI::Native::GetScreenPixelColor(off)) << off.x << "," << off.y;
}

TEST_F(PaletteEditorX11Test, GrabDraggedOverAnotherWindowsPixel)
{
    UI::Frame* pFrame = NewHost("PaletteEditor Host Window");
    // No store is passed, as this test neither loads nor saves.
    auto* pEditor = new UI::OrvanePaletteEditor(pFrame, nullptr, nullptr, "Palette/CustomPaletteEnable", "Palette");
    CreateHost(Wrapper(), "Palette Editor");
    pFrame->SetClientWindow(pEditor);
    pFrame->SetPaintingEnabled(true);
    // Input is sent only after the window has something on the screen.
    ASSERT_TRUE(PumpUntil([&] { return !m_user.ReadBack(m_pHost->GetViewId(), kWidth, kHeight).empty(); }));

    m_canvas.SetPaletteColor("MeterColor", 0x59102030u);
    pEditor->RebuildList();
    UI::ListBox* pList = pEditor->GetListBox();
    pList->SetItemSelected(pList->FindItem("MeterColor").m_val, true);

    const Rect grab = pEditor->FindChild("Color Grab PushButton")->GetFrameRect();
    // Frame coordinates become screen coordinates by adding the wrapper's origin: a button centre
    // of (237, 212) is at (337, 272).
    m_user.MoveTo(kWrapperX + (grab.left + grab.right) / 2, kWrapperY + (grab.top + grab.bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return true; }));
    m_user.Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return pEditor->GetScreenPickMode() == UI::OrvanePaletteEditor::kPickGrab; }));
    // Over the spot with the button held, by way of a point between.
    m_user.MoveTo(500, 400);
    m_user.MoveTo(kSpotX, kSpotY);
    // The spot's RGB arrives with the entry's own alpha 0x59.
    ASSERT_TRUE(PumpUntil([&] { return m_canvas.GetPaletteColor("MeterColor").m_val == (0x59000000u | kSpotColour); }))
        << std::hex << m_canvas.GetPaletteColor("MeterColor").m_val;
    m_user.Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return pEditor->GetScreenPickMode() == UI::OrvanePaletteEditor::kPickNone; }));
    EXPECT_EQ(nullptr, pFrame->GetCaptureWindow());
    // After the release the pointer no longer picks.
    m_user.MoveTo(kWrapperX + 5, kWrapperY + 5);
    // That nothing happens cannot be waited for, so the loop gets a fixed number of turns in which
    // a wrong pick would show.
    for (int i = 0; i < 20; ++i) {
        m_user.Sync();
        Platform::RunLoop::Main().Pump(10);
    }
    EXPECT_EQ(0x59000000u | kSpotColour, m_canvas.GetPaletteColor("MeterColor").m_val);
}

} // namespace
