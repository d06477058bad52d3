/*
 * Takes a dialog through showing, appearing, closing and destruction in a test Frame and checks
 * its state, focus, input and border box on the way. TestDialog is a small dialog with at most one
 * fading control, and DialogTest adds a clock moved by hand. A test either plays the animations by
 * calling Run, which moves the clock and idles the Frame, or switches the animator off and expects
 * the end state at once.
 */
#include "UITestSupport.h"

#include "ui/core/Box.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/DialogBase.h"
#include "ui/core/WindowAnimator.h"

#include <vector>

namespace {

using UI::Point;
using UI::Rect;
using UI::Window;
using UI::Dialog::Base;
using UITest::FrameTest;
using UITest::ManualClock;

// Stands for the sliders, buttons and other controls that fade.
class FadingControl : public Window, public UI::DialogFadingControl {
public:
    FadingControl(UI::Frame* pFrame, Window* pParent, bool bWantsEscape)
        : Window(pFrame, pParent, "Control"), m_bWantsEscape(bWantsEscape)
    {
        SetRect(20, 40, 50, 10);
    }
    bool WantsEscapeKey() override { return m_bWantsEscape; }
    bool m_bWantsEscape;
};

class TestDialog : public Base {
public:
    // The Base part is complete when members are initialised, so the control can already take this
    // dialog as its parent.
    TestDialog(UI::Frame* pFrame, int nStyle, bool bModal, bool bWithControl)
        : Base(pFrame, nullptr, "Test", "Caption", nStyle, bModal, false),
          m_pControl(bWithControl ? new FadingControl(pFrame, this, false) : nullptr)
    {
    }
    void GetTabOrder(std::vector<Window*>& vTabOrder) override
    {
        if (m_pControl)
            vTabOrder.push_back(m_pControl);
    }
    Window* GetBorderBox() const { return m_pBorderBox; }
    FadingControl* m_pControl;
};

class DialogTest : public FrameTest {
protected:
    DialogTest() : m_clock(ManualClock::NearWrap(100)) {}
    // Idles once per 10 ms step, so Run(1000) makes 100 calls; a length that is no multiple of 10
    // is rounded up.
    void Run(uint32_t uMilliseconds)
    {
        for (uint32_t u = 0; u < uMilliseconds; u += 10) {
            m_clock.Advance(10);
            GetFrame().OnIdle();
        }
    }
    ManualClock m_clock;
};

TEST_F(DialogTest, OpensAndClosesThroughItsAnimations)
{
    TestDialog dialog(&GetFrame(), 0, false, true);
    int nClosed = 0;
    GetFrame().m_sigActiveDialogClosed.connect([&nClosed]() { ++nClosed; });
    EXPECT_FALSE(dialog.IsVisible());
    // Closing before the first Show must have no effect: the closed count still ends at 1. The
    // second Show must not disturb the appearing state either.
    dialog.Close(true);
    dialog.Show();
    dialog.Show();
    EXPECT_EQ(dialog.GetState(), Base::kAppearing);
    EXPECT_EQ(GetFrame().GetActiveDialog(), &dialog);
    // While it appears, input is dropped.
    EXPECT_FALSE(GetFrame().OnMouseEvent(0, Point(60, 60), 0, 0));
    Run(1000);
    EXPECT_EQ(dialog.GetState(), Base::kVisible);
    EXPECT_EQ(dialog.m_pControl->GetAlpha(), 255);
    EXPECT_EQ(GetFrame().GetFocus(), dialog.m_pControl);
    EXPECT_EQ(dialog.GetBorderBox()->GetRect(), Rect(0, 299, 0, 99));
    dialog.Close(true);
    EXPECT_EQ(dialog.GetState(), Base::kDisappearing);
    Run(1000);
    EXPECT_EQ(dialog.GetState(), Base::kHidden);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(GetFrame().GetActiveDialog(), nullptr);
    EXPECT_EQ(nClosed, 1);
    EXPECT_EQ(dialog.GetBorderBox()->GetRect(), Rect(0, 299, 0, 99));
}

TEST_F(DialogTest, WithoutFadingControlsADialogStaysAppearing)
{
    TestDialog dialog(&GetFrame(), 0, false, false);
    dialog.Show();
    Run(2000);
    EXPECT_EQ(dialog.GetState(), Base::kAppearing);
    // No Run follows, so a close during the appearing state has to hide the dialog directly.
    dialog.Close(true);
    EXPECT_EQ(dialog.GetState(), Base::kHidden);
}

TEST_F(DialogTest, WithAnimationsOffEverythingHappensAtOnce)
{
    GetFrame().GetAnimator().SetEnabled(false);
    for (int nStyle : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(nStyle);
        TestDialog dialog(&GetFrame(), nStyle, false, true);
        dialog.Show();
        EXPECT_EQ(dialog.GetState(), Base::kVisible);
        EXPECT_EQ(GetFrame().GetFocus(), dialog.m_pControl);
        dialog.Close(true);
        EXPECT_EQ(dialog.GetState(), Base::kHidden);
        EXPECT_EQ(GetFrame().GetActiveDialog(), nullptr);
    }
}

TEST_F(DialogTest, StyleThreeZoomsFromTheMouseInsideItsAreaElseFromTheCentre)
{
    // The zoom starts from an empty rectangle, right and bottom one less than left and top. Inside
    // the area it sits at the mouse less 50 on both axes: (100, 60) gives (50, 10). An x of 483 or
    // a y of -1 is just outside, so the start is (150, 50), the middle of the 300 by 100 border
    // box.
    const struct {
        Point mouse;
        Rect start;
    } cases[] = {{Point(100, 60), Rect(50, 49, 10, 9)}, {Point(482, 345), Rect(432, 431, 295, 294)},
                 {Point(483, 60), Rect(150, 149, 50, 49)}, {Point(100, -1), Rect(150, 149, 50, 49)}};
    for (const auto& c : cases) {
        m_platform.m_mouse = c.mouse;
        TestDialog dialog(&GetFrame(), 3, false, true);
        dialog.Show();
        EXPECT_EQ(dialog.GetBorderBox()->GetRect(), c.start);
    }
}

TEST_F(DialogTest, EscapeCancelsUnlessTheFocusedControlKeepsIt)
{
    GetFrame().GetAnimator().SetEnabled(false);
    TestDialog dialog(&GetFrame(), 0, false, true);
    dialog.Show();
    // Key 27 is Escape. The flag is changed while the dialog is open, so the control must be asked
    // at each key press.
    dialog.m_pControl->m_bWantsEscape = true;
    EXPECT_FALSE(GetFrame().OnKeyEvent(0, 27, 27, 0, false));
    EXPECT_EQ(dialog.GetState(), Base::kVisible);
    dialog.m_pControl->m_bWantsEscape = false;
    EXPECT_TRUE(GetFrame().OnKeyEvent(0, 27, 27, 0, false));
    EXPECT_EQ(dialog.GetState(), Base::kHidden);
}

TEST_F(DialogTest, AModalDialogTakesEveryPress)
{
    GetFrame().GetAnimator().SetEnabled(false);
    UI::Box behind(&GetFrame(), nullptr, "Behind", false, 1);
    TestDialog dialog(&GetFrame(), 4, true, true);
    dialog.Show();
    EXPECT_FALSE(GetFrame().OnMouseEvent(0, Point(10, 10), 0, 0));
    EXPECT_TRUE(GetFrame().OnMouseEvent(0, Point(60, 60), 0, 0));
}

TEST_F(DialogTest, ADialogDestroyedWhileAppearingLeavesTheFrameUsable)
{
    std::unique_ptr<TestDialog> pDialog(new TestDialog(&GetFrame(), 0, false, false));
    pDialog->Show();
    // Destroyed in mid-animation while the Frame lives on. An animation left behind would run on a
    // deleted dialog in the idle calls below.
    pDialog.reset();
    EXPECT_EQ(GetFrame().GetActiveDialog(), nullptr);
    EXPECT_EQ(GetFrame().GetAnimator().GetAnimationCount(), 0u);
    Run(100);
}

} // namespace
