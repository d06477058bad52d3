// A slider in an editor window embedded in a wrapper's X11 window, under a
// virtual X server: the user's drag and typed value arrive through XTest,
// and what the server shows is read back with XGetImage.

#include "XEditorTest.h"

#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;

constexpr uint32_t kBackground = 0xFF203040u;
constexpr uint32_t kTrack = 0xFF808080u;
constexpr uint32_t kThumb = 0xFFF0C000u;

// The editor window in the wrapper's window, and the slider in it.
constexpr int kWidth = 260;
constexpr int kHeight = 60;
constexpr int kSliderLeft = 20;
constexpr int kSliderTop = 20;
constexpr int kSliderWidth = 102; // positions 0 to 100
constexpr int kSliderHeight = 20;
// Where the wrapper's window sits on the screen.
constexpr int kWrapperX = 100;
constexpr int kWrapperY = 80;

// Paints what the base leaves to its subclasses: the track, and a thumb
// five pixels wide centred on the position's column; grabs the thumb
// within 3 pixels of it. A readout rectangle can be given.
class PaintedSlider : public UI::Slider {
public:
    explicit PaintedSlider(UI::Frame* pFrame) : UI::Slider(pFrame, nullptr, "Gain", 0)
    {
        m_sigUserPositionChanged.connect([this](uint32_t u) { m_vUserPositions.push_back(u); });
        m_sigValueTextEntered.connect([this](const String& s) { m_vTyped.push_back(s.CString()); });
    }

    void Paint(UI::DrawContext& dc) override
    {
        const Rect track = GetTrackRect();
        dc.FillRect(track, 1, kTrack, 255);
        const int x = track.left + static_cast<int>(GetPosition());
        dc.FillRect(Rect(std::max(track.left, x - 2), std::min(track.right, x + 2), track.top, track.bottom), 1,
                    kThumb, 255);
        UI::Window::Paint(dc); // the readout
    }
    void GetThumbGrabMargins(int& nBefore, int& nAfter) override
    {
        nBefore = 3;
        nAfter = 3;
    }
    Rect GetHorizontalReadoutRect() override { return m_readout; }

    Rect m_readout;
    std::vector<uint32_t> m_vUserPositions;
    std::vector<std::string> m_vTyped;
};

class SliderX11Test : public XEditorTest {
protected:
    SliderX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight) {}

    // The editor window as a child of pParent, the slider at position 20.
    void OpenWindow(void* pParent)
    {
        UI::Frame* pFrame = NewHost("Slider Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(kBackground));
        m_pSlider = new PaintedSlider(pFrame);
        m_pSlider->SetRect(kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight);
        m_pSlider->SetPosition(20);
        ShowHost(pParent, "Slider");
    }

    // Slot 0 of the Canvas: the bundle's Liberation Sans, for the readout
    // and the inline field.
    void InstallFont() { XEditorTest::InstallFont(11.0f, true); }

    PaintedSlider* m_pSlider = nullptr;
};

// The drag's pointer points in the editor window: a press 2 pixels right
// of the thumb's column grabs it there, then the thumb keeps that distance
// (clamped at the track's end).
const Point kPress(kSliderLeft + 22, kSliderTop + 10);
const Point kMoves[] = {Point(kSliderLeft + 62, kSliderTop + 10), Point(kSliderLeft + 200, kSliderTop + 10),
                        Point(kSliderLeft + 75, kSliderTop + 10)};
const uint32_t kExpectedPositions[] = {60, 100, 73};

TEST_F(SliderX11Test, DragMovesByThePixelRuleAndShowsWhatHeadlessPaints)
{
    InstallX11();
    ASSERT_EQ(UI::Native::GetWindowSystem(), UI::Native::kWindowSystemX11);
    OpenWindow(Wrapper());
    ASSERT_NE(View(), 0u);
    // The first picture is up once the thumb shows at position 20.
    const size_t uThumb20 = size_t(kSliderTop + 5) * kWidth + size_t(kSliderLeft + 20);
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<uint32_t> v = ReadBack();
        return v.size() > uThumb20 && v[uThumb20] == (kThumb & 0xFFFFFFu);
    }));

    MoveTo(kPress);
    m_user.Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == m_pSlider; }));
    EXPECT_EQ(20u, m_pSlider->GetPosition());
    for (size_t u = 0; u < 3; ++u) {
        MoveTo(kMoves[u]);
        EXPECT_TRUE(PumpUntil([&] { return m_pSlider->GetPosition() == kExpectedPositions[u]; }))
            << "move " << u << " left the position at " << m_pSlider->GetPosition();
    }
    m_user.Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == nullptr; }));
    EXPECT_EQ((std::vector<uint32_t>{60, 100, 73}), m_pSlider->m_vUserPositions);

    // The thumb's column on the server is the track's left plus the position.
    const int nThumbX = kSliderLeft + 73;
    std::vector<uint32_t> vX11;
    ASSERT_TRUE(PumpUntil([&] {
        vX11 = ReadBack();
        return vX11.size() == size_t(kWidth) * kHeight &&
               vX11[size_t(kSliderTop + 5) * kWidth + size_t(nThumbX)] == (kThumb & 0xFFFFFFu);
    }));
    Settle();
    vX11 = ReadBack();
    const auto at = [&](int x, int y) { return vX11[size_t(y) * kWidth + size_t(x)]; };
    EXPECT_EQ(kThumb & 0xFFFFFFu, at(nThumbX - 2, kSliderTop));
    EXPECT_EQ(kThumb & 0xFFFFFFu, at(nThumbX + 2, kSliderTop + kSliderHeight - 1));
    EXPECT_EQ(kTrack & 0xFFFFFFu, at(nThumbX - 3, kSliderTop + 5));
    EXPECT_EQ(kTrack & 0xFFFFFFu, at(nThumbX + 3, kSliderTop + 5));
    EXPECT_EQ(kTrack & 0xFFFFFFu, at(kSliderLeft + 20, kSliderTop + 5));
    EXPECT_EQ(kBackground & 0xFFFFFFu, at(kSliderLeft - 1, kSliderTop));
    m_pHost.reset();
    m_pSlider = nullptr;

    // The same window and gesture headless, injected through the same
    // translator: its snapshot is the server's picture.
    UI::Native::HeadlessBackend* pHeadless = InstallHeadless();
    OpenWindow(HeadlessParent());
    Settle();
    InjectDrag(*pHeadless, kPress, kMoves, std::size(kMoves));
    Settle();
    EXPECT_EQ((std::vector<uint32_t>{60, 100, 73}), m_pSlider->m_vUserPositions);
    std::vector<uint32_t> vHeadless = pHeadless->Snapshot(View());
    ASSERT_EQ(vX11.size(), vHeadless.size());
    size_t uDiffering = 0;
    for (size_t u = 0; u < vHeadless.size(); ++u)
        if ((vHeadless[u] & 0xFFFFFFu) != vX11[u])
            ++uDiffering;
    EXPECT_EQ(0u, uDiffering);
}

// F2 opens the window system's drawn field over the readout; the digits
// typed into it replace the readout's text, and Return hands them out.
TEST_F(SliderX11Test, TypedValueFromTheX11InlineEditor)
{
    InstallX11();
    InstallFont();
    OpenWindow(Wrapper());
    ASSERT_NE(View(), 0u);
    m_pSlider->m_readout = Rect(60, kSliderWidth - 1, 0, kSliderHeight - 1);
    m_pSlider->SetReadoutText("-3.0 dB");
    ASSERT_TRUE(PumpUntil([&] { return !ReadBack().empty(); }));
    // A click on the readout gives the slider the focus and leaves its
    // position.
    MoveTo(Point(kSliderLeft + 80, kSliderTop + 10));
    m_user.Button(1, true);
    m_user.Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetFocus() == m_pSlider; }));
    EXPECT_EQ(20u, m_pSlider->GetPosition());

    std::string sOpenedWith;
    ASSERT_TRUE(TypeIntoInlineField([&] { m_user.Key("F2"); }, {"4", "2", "Return"}, sOpenedWith))
        << "the field did not open";
    EXPECT_EQ("-3.0 dB", sOpenedWith);
    EXPECT_EQ((std::vector<std::string>{"42"}), m_pSlider->m_vTyped);
    // The readout is its owner's to update; the slider keeps the focus.
    EXPECT_EQ(String("-3.0 dB"), m_pSlider->GetReadoutText());
    EXPECT_EQ(m_pSlider, m_pHost->GetFrame()->GetFocus());
}

} // namespace
