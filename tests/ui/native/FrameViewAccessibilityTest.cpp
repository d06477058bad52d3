// An accessibility client's questions through the frame view of a headless
// window, the tree dropped when the host window lets go of the view, and
// the focus indicator kept while a client is attached.

#include "ui/native/AccessibleTestSupport.h"

#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/FocusIndicator.h"
#include "ui/core/WindowAnimator.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace UI;
using namespace UI::Native;
using AccessTest::Panel;
using AccessTest::TestButton;

// The clock counts nanoseconds, so 5000 * kMs is five seconds.
constexpr uint64_t kMs = 1000000u;

Window* MakeIndicator(Frame* pFrame, Window* pParent)
{
    return new FocusIndicator(pFrame, pParent);
}

// An own window at (100, 50) on the headless backend holding a panel with
// two buttons; the Frame's screen position is the window's.
class FrameViewAccessibilityTest : public ::testing::Test {
protected:
    FrameViewAccessibilityTest()
        : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        // The clock is manual before the host window exists, so times taken during setup and the
        // later Advance lie on one time line.
        Platform::Clock::SetManual(5000 * kMs);
        m_pBackend = new HeadlessBackend();
        // Ownership passes to SetBackend here; m_pBackend is only borrowed and must not be used
        // once the destructor has called SetBackend(nullptr).
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
        m_canvas.GetCreationHooks().m_pCreateFocusIndicator = &MakeIndicator;
        m_pHost.reset(static_cast<HostWindowBackend*>(CreateHostWindow(&m_canvas, "Access Window", nullptr, nullptr)));
        // Rect takes left, right, top, bottom with inclusive edges, so this window is 300 wide and
        // 200 high.
        m_pHost->Create(nullptr, nullptr, "Title", Rect(100, 399, 50, 249), false, true, HostWindowStyle(), false);
        Frame* pFrame = m_pHost->GetFrame();
        pFrame->GetAnimator().SetEnabled(false);
        // The panel is smaller than the Frame, which leaves a strip below it where a hit test
        // finds no child.
        m_pPanel = new Panel(pFrame, nullptr, "Panel", Rect(0, 199, 0, 149));
        m_pA = new TestButton(pFrame, m_pPanel, "A Button", 0, Rect(10, 29, 10, 29));
        m_pB = new TestButton(pFrame, m_pPanel, "B Button", 0, Rect(40, 59, 10, 29));
        pFrame->SetTabOrder({m_pA, m_pB});
    }
    ~FrameViewAccessibilityTest() override
    {
        // The host window goes first, while its backend is still installed; the run loop and the
        // clock are shared by the process and are put back last.
        m_pHost.reset();
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        Platform::Clock::UseSystem();
    }

    // Looked up by id on each call and dereferenced unchecked, so it may be used only while the
    // host window still has its view.
    FrameView& View() { return *FrameView::Find(m_pHost->GetViewId()); }
    Frame& GetFrame() { return *m_pHost->GetFrame(); }

    HeadlessBackend* m_pBackend;
    Canvas m_canvas;
    std::unique_ptr<HostWindowBackend> m_pHost;
    Panel* m_pPanel;
    TestButton* m_pA;
    TestButton* m_pB;
};

TEST_F(FrameViewAccessibilityTest, TheViewAnswersFromTheFramesAccessibilityRoot)
{
    EXPECT_FALSE(GetFrame().HasAccessibilityServer());
    // Asking for the children is what brings the accessibility server into being; the checks on
    // either side show that it is made on demand.
    const AccessibleNodeList vChildren = View().GetAccessibilityChildren();
    EXPECT_TRUE(GetFrame().HasAccessibilityServer());
    ASSERT_EQ(vChildren.size(), 1u);
    EXPECT_EQ(vChildren[0]->GetUIWindow(), m_pPanel);

    // Screen = window (100, 50) + Frame point.
    const AccessibleNodePtr pA = View().AccessibilityHitTest(Point(115, 65));
    ASSERT_TRUE(pA);
    EXPECT_EQ(pA->GetUIWindow(), m_pA);
    // (145, 75) less the window's (100, 50) is (45, 25), inside B's 40 to 59 by 10 to 29.
    EXPECT_EQ(View().AccessibilityHitTest(Point(145, 75))->GetUIWindow(), m_pB);
    EXPECT_EQ(View().AccessibilityHitTest(Point(250, 150))->GetUIWindow(), m_pPanel);
    // Below the panel and outside the window: the view itself.
    EXPECT_FALSE(View().AccessibilityHitTest(Point(150, 230)));
    // One pixel left of and above the window's corner, which is (-1, -1) in the Frame.
    EXPECT_FALSE(View().AccessibilityHitTest(Point(99, 49)));

    EXPECT_FALSE(View().GetAccessibilityFocusedElement());
    GetFrame().SetFocus(m_pA);
    const AccessibleNodePtr pFocused = View().GetAccessibilityFocusedElement();
    ASSERT_TRUE(pFocused);
    EXPECT_EQ(pFocused->GetUIWindow(), m_pA);
}

TEST_F(FrameViewAccessibilityTest, TheTreeIsDroppedWhenTheHostWindowLetsGoOfTheView)
{
    const AccessibleNodePtr pPanel = View().GetAccessibilityChildren().at(0);
    const AccessibleNodePtr pA = View().AccessibilityHitTest(Point(115, 65));
    // Without a node here the checks after the close would prove nothing.
    ASSERT_TRUE(pA);
    m_pHost->CloseNativeWindow();
    // A client still holding nodes reaches no window through them.
    EXPECT_EQ(pPanel->GetUIWindow(), nullptr);
    EXPECT_EQ(pA->GetUIWindow(), nullptr);
}

TEST_F(FrameViewAccessibilityTest, TheFocusIndicatorStaysWhileAClientIsAttached)
{
    // The pass without a client must come first: both share one Frame, and the server made in the
    // second pass stays.
    for (const bool bClient : {false, true}) {
        if (bClient)
            View().GetAccessibilityChildren();
        GetFrame().SetFocus(m_pA);
        // Key 9 is Tab; focus was put back on A so that both passes start alike, and the indicator
        // must show again in the second.
        ASSERT_TRUE(GetFrame().OnKeyEvent(0, 9, 9, 0, false));
        ASSERT_TRUE(GetFrame().GetFocusIndicator()->IsVisible());
        Platform::Clock::Advance(3000 * kMs);
        GetFrame().OnIdle();
        // After three idle seconds the indicator is gone without a client and still visible with
        // one.
        EXPECT_EQ(GetFrame().GetFocusIndicator()->IsVisible(), bClient) << bClient;
        EXPECT_EQ(GetFrame().IsFocusIndicatorActive(), bClient) << bClient;
    }
}

} // namespace
