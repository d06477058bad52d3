// The palette editor in a window embedded in a wrapper's X11 window, under
// a virtual X server: the screen pick reads another program's pixels.

#include "ui/widgets/XTestUser.h"
#include "XColourWindow.h"

#include "ui/palette/OrvanePaletteEditor.h"
#include "ui/palette/SCRALLPALETTE.h"

#include "platform/RunLoop.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include "../../platform/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using UI::Point;
using UI::Rect;

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kWrapperX = 100;
constexpr int kWrapperY = 60;
constexpr int kSpotX = 700;
constexpr int kSpotY = 500;
constexpr uint32_t kSpotColour = 0x2A7BC4u;

class PaletteEditorX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pServer = new XvfbServer();
        if (!s_pServer->Start()) {
            s_sSkipReason = s_pServer->GetError();
            delete s_pServer;
            s_pServer = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = nullptr;
    }

    PaletteEditorX11Test()
        : m_pPreviousPlatform(UI::Native::SetPlatformSupport(nullptr)),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        m_canvas.SetPalette(new UI::SCRALLPALETTE());
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 13.0f;
        m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));
    }
    ~PaletteEditorX11Test() override
    {
        m_pHost.reset();
        UI::Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        UI::Native::SetPlatformSupport(m_pPreviousPlatform);
    }

    void SetUp() override
    {
        if (!s_pServer)
            GTEST_SKIP() << "no virtual X server: " << s_sSkipReason;
        std::string sError;
        ASSERT_TRUE(m_user.Open(s_pServer->GetDisplayName(), kWrapperX, kWrapperY, kWidth, kHeight, sError)) << sError;
        ASSERT_TRUE(m_spot.Open(s_pServer->GetDisplayName(), kSpotX - 2, kSpotY - 2, 5, 5, kSpotColour, sError))
            << sError;
        std::unique_ptr<UI::Native::Backend> pBackend = OpenX11Backend(s_pServer->GetDisplayName(), sError);
        ASSERT_TRUE(pBackend) << sError;
        UI::Native::SetBackend(std::move(pBackend));
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            m_user.Sync();
            Platform::RunLoop::Main().Pump(10);
            if (done())
                return true;
        }
        return false;
    }

    static XvfbServer* s_pServer;
    static std::string s_sSkipReason;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    std::unique_ptr<UI::Native::HostWindowBackend> m_pHost;
    XTestUser m_user;
    XColourWindow m_spot;
};

XvfbServer* PaletteEditorX11Test::s_pServer = nullptr;
std::string PaletteEditorX11Test::s_sSkipReason;

TEST_F(PaletteEditorX11Test, ScreenPixelColourReadsTheRootWindow)
{
    ASSERT_EQ(kSpotColour, m_spot.ReadScreenPixel(kSpotX, kSpotY));
    EXPECT_EQ(0xFF000000u | kSpotColour, UI::Native::GetScreenPixelColor(Point(kSpotX, kSpotY)));
    for (const Point& off : {Point(-1, 10), Point(10, -1), Point(1440, 10), Point(10, 900), Point(-100000, 100000)})
        EXPECT_EQ(0xFF000000u, UI::Native::GetScreenPixelColor(off)) << off.x << "," << off.y;
}

TEST_F(PaletteEditorX11Test, GrabDraggedOverAnotherWindowsPixel)
{
    m_pHost.reset(static_cast<UI::Native::HostWindowBackend*>(
        UI::Native::CreateHostWindow(&m_canvas, "PaletteEditor Host Window", nullptr, nullptr)));
    UI::Frame* pFrame = m_pHost->GetFrame();
    auto* pEditor = new UI::OrvanePaletteEditor(pFrame, nullptr, nullptr, "Palette/CustomPaletteEnable", "Palette");
    m_pHost->Create(nullptr, reinterpret_cast<void*>(uintptr_t(m_user.GetWrapper())), "Palette Editor",
                    Rect(0, kWidth - 1, 0, kHeight - 1), false, true, UI::Native::HostWindowStyle(), false);
    pFrame->SetClientWindow(pEditor);
    pFrame->SetPaintingEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return !m_user.ReadBack(m_pHost->GetViewId(), kWidth, kHeight).empty(); }));

    m_canvas.SetPaletteColor("MeterColor", 0x59102030u);
    pEditor->RebuildList();
    UI::ListBox* pList = pEditor->GetListBox();
    pList->SetItemSelected(pList->FindItem("MeterColor").m_val, true);

    const Rect grab = pEditor->FindChild("Color Grab PushButton")->GetFrameRect();
    m_user.MoveTo(kWrapperX + (grab.left + grab.right) / 2, kWrapperY + (grab.top + grab.bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return true; }));
    m_user.Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return pEditor->GetScreenPickMode() == UI::OrvanePaletteEditor::kPickGrab; }));
    // Over the spot with the button held, by way of a point between.
    m_user.MoveTo(500, 400);
    m_user.MoveTo(kSpotX, kSpotY);
    ASSERT_TRUE(PumpUntil([&] { return m_canvas.GetPaletteColor("MeterColor").m_val == (0x59000000u | kSpotColour); }))
        << std::hex << m_canvas.GetPaletteColor("MeterColor").m_val;
    m_user.Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return pEditor->GetScreenPickMode() == UI::OrvanePaletteEditor::kPickNone; }));
    EXPECT_EQ(nullptr, pFrame->GetCaptureWindow());
    // After the release the pointer no longer picks.
    m_user.MoveTo(kWrapperX + 5, kWrapperY + 5);
    for (int i = 0; i < 20; ++i) {
        m_user.Sync();
        Platform::RunLoop::Main().Pump(10);
    }
    EXPECT_EQ(0x59000000u | kSpotColour, m_canvas.GetPaletteColor("MeterColor").m_val);
}

} // namespace
