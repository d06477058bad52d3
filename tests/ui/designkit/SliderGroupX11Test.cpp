// A slider group in an editor window embedded in a wrapper's X11 window,
// under a virtual X server: the user's drag arrives through XTest, and what
// the server shows is read back with XGetImage. The same drag injected into
// the headless backend gives the same value and the same pixels.

#include "../widgets/XTestUser.h"

#include "ValueControlTestSupport.h"

#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/designkit/OrvaneProperSlider.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include "../../platform/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

class SliderGroupX11Test : public ::testing::Test {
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

    SliderGroupX11Test()
        : m_pPreviousPlatform(UI::Native::SetPlatformSupport(nullptr)),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings()),
          m_param(10.0f, 0.0f, 75.0f)
    {
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::MainWindowFontSet::Build(&m_canvas, 1);
        m_canvas.SetPalette(new UI::Palette);
        m_canvas.SetPaletteColor("SliderColor", kSliderColor);
        m_canvas.SetPaletteColor("SliderReadoutTextColor", kReadoutColor);
        m_canvas.SetPaletteColor("SliderGrooveActiveColor", kActive);
        m_canvas.SetPaletteColor("SliderGroovesPassiveColor", kPassive);
        m_canvas.SetPaletteColor("SliderHandleColor", kHandle);
        m_canvas.SetPaletteColor("LabelTextColor", kLabelColor);
    }

    ~SliderGroupX11Test() override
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
    }

    // The editor window as a child of pParent, with the group at value 30.
    void OpenWindow(void* pParent)
    {
        m_param.SetFromElsewhere(30.0f);
        m_pHost.reset(static_cast<UI::Native::HostWindowBackend*>(
            UI::Native::CreateHostWindow(&m_canvas, "Slider Group Window", nullptr, nullptr)));
        UI::Frame* pFrame = m_pHost->GetFrame();
        pFrame->SetBackgroundColor(checked_value<uint32_t>(kBackground));
        UI::Window* pRoot = new UI::Window(pFrame, nullptr, "Root");
        pRoot->SetRect(0, 0, kWidth, kHeight);
        m_pGroup = new UI::OrvaneProperSliderGroup(pFrame, pRoot, "Drive", "Drive", 0, &m_param);
        m_pGroup->SetRect(kGroupLeft, kGroupTop, 100, 21);
        m_pHost->Create(nullptr, pParent, "Slider Group", Rect(0, kWidth - 1, 0, kHeight - 1), false, true,
                        UI::Native::HostWindowStyle(), false);
        pFrame->SetPaintingEnabled(true);
        pFrame->Invalidate(pFrame->GetRect(), false);
    }

    UI::Native::ViewId View() const { return m_pHost->GetViewId(); }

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

    void Settle()
    {
        for (int i = 0; i < 10; ++i) {
            m_user.Sync();
            Platform::RunLoop::Main().Pump(5);
        }
    }

    std::vector<uint32_t> ReadBack() { return m_user.ReadBack(View(), kWidth, kHeight); }
    void MoveTo(const Point& point) { m_user.MoveTo(kWrapperX + point.x, kWrapperY + point.y); }

    static XvfbServer* s_pServer;
    static std::string s_sSkipReason;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    CountingParam m_param;
    std::unique_ptr<UI::Native::HostWindowBackend> m_pHost;
    UI::OrvaneProperSliderGroup* m_pGroup = nullptr;
    XTestUser m_user;
};

XvfbServer* SliderGroupX11Test::s_pServer = nullptr;
std::string SliderGroupX11Test::s_sSkipReason;

TEST_F(SliderGroupX11Test, AnXTestDragSetsTheValueAndPixelsOfTheSameHeadlessDrag)
{
    std::string sError;
    std::unique_ptr<UI::Native::Backend> pBackend = OpenX11Backend(s_pServer->GetDisplayName(), sError);
    ASSERT_TRUE(pBackend) << sError;
    UI::Native::SetBackend(std::move(pBackend));
    ASSERT_EQ(UI::Native::GetWindowSystem(), UI::Native::kWindowSystemX11);
    OpenWindow(reinterpret_cast<void*>(uintptr_t(m_user.GetWrapper())));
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
    UI::Native::HeadlessBackend* pHeadless = new UI::Native::HeadlessBackend();
    UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(pHeadless));
    OpenWindow(reinterpret_cast<void*>(uintptr_t(0x4200017)));
    Settle();
    m_param.m_nBegins = m_param.m_nEnds = 0;
    UI::Native::RawButton press;
    press.view = View();
    press.x = kPress.x;
    press.y = kPress.y;
    pHeadless->InjectButton(press);
    for (const Point& move : kMoves) {
        UI::Native::RawMotion motion;
        motion.view = View();
        motion.x = move.x;
        motion.y = move.y;
        motion.uState = UI::Native::kModButton1;
        pHeadless->InjectMotion(motion);
    }
    UI::Native::RawButton release = press;
    release.bPress = false;
    release.x = kMoves[3].x;
    release.y = kMoves[3].y;
    release.uState = UI::Native::kModButton1;
    pHeadless->InjectButton(release);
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
