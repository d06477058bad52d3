// A themed frequency ruler in an editor window embedded in a wrapper's X11
// window, under a virtual X server: the user's drag arrives through XTest,
// and what the server shows is read back with XGetImage and compared with
// the same drag injected headless.

#include "../widgets/XEditorTest.h"

#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Palette.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqRuler.h"
#include "ui/curves/FreqScale.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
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

class FreqRulerX11Test : public XEditorTest {
protected:
    FreqRulerX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight)
    {
        m_canvas.SetPalette(new UI::Palette);
        m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0xffe0e0e0u);
        m_canvas.SetPaletteColor("RulerLabelShadowColor", 0xff131313u);
        InstallFont(9.0f, true);
    }
    ~FreqRulerX11Test() override { Close(); }

    // The editor window as a child of pParent: a fresh axis from 20 Hz to
    // 20 kHz showing 100 Hz to 5 kHz, and the ruler along it.
    void OpenWindow(void* pParent)
    {
        m_pScale.reset(new UI::FreqScale(String("Freq"), false));
        m_pScale->m_nSections = 1;
        m_pScale->SetRangeLimits({20.0f, 20000.0f});
        m_pScale->SetRange({100.0f, 5000.0f}, false);
        m_pScale->SetScaleType(3);
        UI::Frame* pFrame = NewHost("Ruler Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(kBackground));
        m_pRuler = new UI::OrvaneFreqRuler(&m_audio, pFrame, nullptr, "Freq Ruler", 0, m_pScale.get(), 19, true,
                                           false);
        m_pRuler->m_bEdgeLine = true;
        m_pRuler->SetRect(kRulerLeft, kRulerTop, kRulerWidth, 19);
        ShowHost(pParent, "Ruler");
    }

    void Close()
    {
        m_pHost.reset();
        m_pRuler = nullptr;
        m_pScale.reset();
    }

    UI::AudioCanvas m_audio{44100.0f};
    std::unique_ptr<UI::FreqScale> m_pScale;
    UI::OrvaneFreqRuler* m_pRuler = nullptr;
};

TEST_F(FreqRulerX11Test, DragScrollsTheAxisAndShowsWhatHeadlessPaints)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    OpenWindow(Wrapper());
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
    UI::Native::HeadlessBackend* pHeadless = InstallHeadless();
    OpenWindow(HeadlessParent());
    Settle();
    InjectDrag(*pHeadless, kPress, kMoves, std::size(kMoves));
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
