// A themed frequency ruler in an editor window embedded in a wrapper's X11
// window, under a virtual X server: the user's drag arrives through XTest,
// and what the server shows is read back with XGetImage and compared with
// the same drag injected headless.

#include "../widgets/XTestUser.h"

#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Palette.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqRuler.h"
#include "ui/curves/FreqScale.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include "../../platform/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;

constexpr uint32_t kBackground = 0xFF203040u;
constexpr int kWidth = 320;
constexpr int kHeight = 40;
constexpr int kRulerLeft = 10;
constexpr int kRulerTop = 10;
constexpr int kRulerWidth = 300;
constexpr int kWrapperX = 100;
constexpr int kWrapperY = 80;

const Point kPress(kRulerLeft + 100, kRulerTop + 9);
const Point kMoves[] = {Point(kRulerLeft + 160, kRulerTop + 9), Point(kRulerLeft + 130, kRulerTop + 12),
                        Point(kRulerLeft + 190, kRulerTop + 9)};

class FreqRulerX11Test : public ::testing::Test {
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

    FreqRulerX11Test()
        : m_pPreviousPlatform(UI::Native::SetPlatformSupport(nullptr)),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        m_canvas.SetPalette(new UI::Palette);
        m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0xffe0e0e0u);
        m_canvas.SetPaletteColor("RulerLabelShadowColor", 0xff131313u);
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 9.0f;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));
    }

    ~FreqRulerX11Test() override
    {
        Close();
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

    // The editor window as a child of pParent: a fresh axis from 20 Hz to
    // 20 kHz showing 100 Hz to 5 kHz, and the ruler along it.
    void OpenWindow(void* pParent)
    {
        m_pScale.reset(new UI::FreqScale(String("Freq"), false));
        m_pScale->m_nSections = 1;
        m_pScale->SetRangeLimits({20.0f, 20000.0f});
        m_pScale->SetRange({100.0f, 5000.0f}, false);
        m_pScale->SetScaleType(3);
        m_pHost.reset(static_cast<UI::Native::HostWindowBackend*>(
            UI::Native::CreateHostWindow(&m_canvas, "Ruler Window", nullptr, nullptr)));
        UI::Frame* pFrame = m_pHost->GetFrame();
        pFrame->SetBackgroundColor(checked_value<uint32_t>(kBackground));
        m_pRuler = new UI::OrvaneFreqRuler(&m_audio, pFrame, nullptr, "Freq Ruler", 0, m_pScale.get(), 19, true,
                                           false);
        m_pRuler->m_bEdgeLine = true;
        m_pRuler->SetRect(kRulerLeft, kRulerTop, kRulerWidth, 19);
        m_pHost->Create(nullptr, pParent, "Ruler", Rect(0, kWidth - 1, 0, kHeight - 1), false, true,
                        UI::Native::HostWindowStyle(), false);
        pFrame->SetPaintingEnabled(true);
        pFrame->Invalidate(pFrame->GetRect(), false);
    }

    void Close()
    {
        m_pHost.reset();
        m_pRuler = nullptr;
        m_pScale.reset();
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

    void MoveTo(const Point& point) { m_user.MoveTo(kWrapperX + point.x, kWrapperY + point.y); }

    static XvfbServer* s_pServer;
    static std::string s_sSkipReason;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    UI::AudioCanvas m_audio{44100.0f};
    std::unique_ptr<UI::FreqScale> m_pScale;
    std::unique_ptr<UI::Native::HostWindowBackend> m_pHost;
    UI::OrvaneFreqRuler* m_pRuler = nullptr;
    XTestUser m_user;
};

XvfbServer* FreqRulerX11Test::s_pServer = nullptr;
std::string FreqRulerX11Test::s_sSkipReason;

TEST_F(FreqRulerX11Test, DragScrollsTheAxisAndShowsWhatHeadlessPaints)
{
    std::string sError;
    std::unique_ptr<UI::Native::Backend> pBackend = OpenX11Backend(s_pServer->GetDisplayName(), sError);
    ASSERT_TRUE(pBackend) << sError;
    UI::Native::SetBackend(std::move(pBackend));
    OpenWindow(reinterpret_cast<void*>(uintptr_t(m_user.GetWrapper())));
    ASSERT_NE(View(), 0u);
    // The first picture is up once the edge line shows.
    const size_t uEdge = size_t(kRulerTop) * kWidth + size_t(kRulerLeft + 5);
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<uint32_t> v = m_user.ReadBack(View(), kWidth, kHeight);
        return v.size() > uEdge && v[uEdge] == 0xe0e0e0u;
    }));

    Settle();
    const std::vector<uint32_t> vBefore = m_user.ReadBack(View(), kWidth, kHeight);
    MoveTo(kPress);
    m_user.Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == m_pRuler; }));
    for (const Point& move : kMoves) {
        MoveTo(move);
        EXPECT_TRUE(PumpUntil([&] {
            return m_pRuler->m_dragLastPos.IsValid() && m_pRuler->m_dragLastPos.Get() == move.x - kRulerLeft;
        })) << "move to " << move.x;
    }
    m_user.Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == nullptr; }));
    const value_range<float> x11Range = m_pScale->GetRange();
    // Dragged towards higher pixels in all: lower frequencies came into view.
    EXPECT_LT(x11Range.m_min, 100.0f);
    Settle();
    std::vector<uint32_t> vX11;
    ASSERT_TRUE(PumpUntil([&] {
        vX11 = m_user.ReadBack(View(), kWidth, kHeight);
        return vX11.size() == size_t(kWidth) * kHeight;
    }));
    Settle();
    vX11 = m_user.ReadBack(View(), kWidth, kHeight);
    EXPECT_NE(vBefore, vX11);
    Close();

    // The same window and gesture headless, through the same translator.
    UI::Native::HeadlessBackend* pHeadless = new UI::Native::HeadlessBackend();
    UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(pHeadless));
    OpenWindow(reinterpret_cast<void*>(uintptr_t(0x4200017)));
    Settle();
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
    release.x = kMoves[2].x;
    release.y = kMoves[2].y;
    release.uState = UI::Native::kModButton1;
    pHeadless->InjectButton(release);
    Settle();
    EXPECT_EQ(m_pScale->GetRange(), x11Range);
    const std::vector<uint32_t> vHeadless = pHeadless->Snapshot(View());
    ASSERT_EQ(vX11.size(), vHeadless.size());
    // The server's copy of anti-aliased text may round a channel one step
    // the other way; anything more is a different picture.
    auto Channel = [](uint32_t c, int nShift) { return int((c >> nShift) & 0xFFu); };
    size_t uDiffering = 0;
    for (size_t u = 0; u < vHeadless.size(); ++u) {
        for (int nShift : {0, 8, 16}) {
            if (std::abs(Channel(vHeadless[u], nShift) - Channel(vX11[u], nShift)) > 1) {
                ++uDiffering;
                break;
            }
        }
    }
    EXPECT_EQ(0u, uDiffering);
}

} // namespace
