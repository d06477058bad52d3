/*
 * Drives UI::Button through its mouse, key and accessibility entry points and checks which signals
 * come out, in which order, along with selection, capture and focus. LoggingButton turns its
 * signals into words in m_vLog, and CatchingWindow counts the presses that the button lets
 * through. Make builds a fresh parent and button per call, so one test can walk through several
 * modes. Points handed straight to a button are relative to the button, while those given to the
 * Frame are not.
 */
#include "ui/widgets/Button.h"

#include "ButtonTestSupport.h"

#include <string>
#include <vector>

namespace {

using ButtonTest::WidgetTest;
using UI::Point;

// A button that paints nothing and writes down its signals.
class LoggingButton : public UI::Button {
public:
    LoggingButton(UI::Frame* pFrame, UI::Window* pParent, int32_t nMode)
        : UI::Button(pFrame, pParent, "Test Button", nMode)
    {
        // Position 10, 10 and size 40 x 20, so local points from (0, 0) to (39, 19) are inside.
        // The edge cases in the tests below depend on these numbers.
        SetRect(10, 10, 40, 20);
        m_sigClicked.connect([this]() { m_vLog.push_back("clicked"); });
        m_sigRightClicked.connect([this]() { m_vLog.push_back("right"); });
        m_sigAltClicked.connect([this]() { m_vLog.push_back("alt"); });
        m_sigPressed.connect([this]() { m_vLog.push_back("pressed"); });
        m_sigReleased.connect([this]() { m_vLog.push_back("released"); });
    }
    void Paint(UI::DrawContext&) override {}
    void OnSelectedChanged() override { ++m_nSelectedChanges; }

    std::vector<std::string> m_vLog;
    int m_nSelectedChanges = 0;
};

// A parent that notes the presses that reach it.
class CatchingWindow : public UI::Window {
public:
    explicit CatchingWindow(UI::Frame* pFrame) : UI::Window(pFrame, nullptr, "Parent") { SetRect(0, 0, 200, 100); }
    bool LeftDown(const Point&, unsigned) override
    {
        ++m_nPresses;
        return true;
    }
    int m_nPresses = 0;
};

using Log = std::vector<std::string>;

class ButtonModes : public WidgetTest {
protected:
    LoggingButton* Make(int32_t nMode)
    {
        // Replaces the parent of the previous call, so m_nPresses read through m_pParent belongs
        // to the latest button.
        m_pParent = new CatchingWindow(&GetFrame());
        return new LoggingButton(&GetFrame(), m_pParent, nMode);
    }
    CatchingWindow* m_pParent = nullptr;
};

TEST_F(ButtonModes, MomentaryFollowsThePointerAndClicksOnlyWhenReleasedInside)
{
    LoggingButton* pButton = Make(UI::Button::kMomentary);
    // Without this flag a full press and release logs just "clicked", as the hit rectangle test
    // shows.
    pButton->m_bPressReleaseSignals = true;
    EXPECT_TRUE(pButton->LeftDown(Point(5, 5), 0));
    EXPECT_TRUE(pButton->IsSelected());
    EXPECT_TRUE(pButton->IsCaptured());
    EXPECT_TRUE(pButton->IsFocused());
    // x 60 is beyond the 40-pixel width. The captured button still takes the move and comes up,
    // but keeps the capture so that it can go down again when the pointer returns.
    EXPECT_TRUE(pButton->Move(Point(60, 5), 0));
    EXPECT_FALSE(pButton->IsSelected());
    EXPECT_TRUE(pButton->Move(Point(39, 19), 0));
    EXPECT_TRUE(pButton->IsSelected());
    EXPECT_TRUE(pButton->LeftUp(Point(39, 19), 0));
    EXPECT_FALSE(pButton->IsSelected());
    EXPECT_FALSE(pButton->IsCaptured());
    EXPECT_EQ(pButton->m_vLog, (Log{"pressed", "released", "clicked"}));
    // Down on the press, up on leaving, down on coming back, up on the release.
    EXPECT_EQ(pButton->m_nSelectedChanges, 4);

    pButton->m_vLog.clear();
    pButton->LeftDown(Point(5, 5), 0);
    EXPECT_TRUE(pButton->LeftUp(Point(40, 5), 0)) << "one past the right edge";
    // A release outside is still reported as "released", but it does not count as a click.
    EXPECT_EQ(pButton->m_vLog, (Log{"pressed", "released"}));
    EXPECT_FALSE(pButton->LeftUp(Point(5, 5), 0)) << "no capture";
}

TEST_F(ButtonModes, LatchingImmediateAndToggle)
{
    LoggingButton* pLatch = Make(UI::Button::kLatching);
    EXPECT_TRUE(pLatch->PerformClick());
    EXPECT_TRUE(pLatch->IsSelected());
    EXPECT_EQ(pLatch->m_vLog, (Log{"clicked"}));
    // A button that is already latched takes the press without a second click. It captures
    // nothing, so the release that follows is not its own.
    EXPECT_TRUE(pLatch->LeftDown(Point(5, 5), 0));
    EXPECT_FALSE(pLatch->IsCaptured());
    EXPECT_FALSE(pLatch->LeftUp(Point(5, 5), 0));
    EXPECT_EQ(pLatch->m_vLog, (Log{"clicked"}));

    LoggingButton* pImmediate = Make(UI::Button::kImmediate);
    EXPECT_TRUE(pImmediate->LeftDown(Point(5, 5), 0));
    EXPECT_EQ(pImmediate->m_vLog, (Log{"clicked"}));
    // The click comes with the press, and the button neither stays down nor waits for a release.
    EXPECT_FALSE(pImmediate->IsSelected());
    EXPECT_FALSE(pImmediate->LeftUp(Point(5, 5), 0));

    LoggingButton* pToggle = Make(UI::Button::kToggle);
    pToggle->LeftDown(Point(5, 5), 0);
    EXPECT_TRUE(pToggle->IsSelected());
    pToggle->LeftDown(Point(5, 5), 0);
    EXPECT_FALSE(pToggle->IsSelected());
    EXPECT_EQ(pToggle->m_vLog, (Log{"clicked", "clicked"}));

    // 7 matches none of the four modes, so the button takes neither the mouse nor the key.
    LoggingButton* pOther = Make(7);
    EXPECT_FALSE(pOther->LeftDown(Point(5, 5), 0));
    EXPECT_FALSE(pOther->KeyDown(UI::Button::kKeyEnter, 0, false));
}

TEST_F(ButtonModes, OptionClickOnlyEmitsTheAltSignal)
{
    for (int32_t nMode : {0, 1, 2, 3}) {
        SCOPED_TRACE(nMode);
        LoggingButton* pButton = Make(nMode);
        m_altPlatform.m_bAlt = true;
        // The flags are 0, so the Option state can come only from the platform object. It
        // overrides the behaviour of these four modes: nothing is selected or captured, though the
        // button still takes the focus.
        EXPECT_TRUE(pButton->LeftDown(Point(5, 5), 0));
        m_altPlatform.m_bAlt = false;
        EXPECT_EQ(pButton->m_vLog, (Log{"alt"}));
        EXPECT_FALSE(pButton->IsSelected());
        EXPECT_FALSE(pButton->IsCaptured());
        EXPECT_TRUE(pButton->IsFocused());
    }
}

TEST_F(ButtonModes, RightClicksOnlyWhenEnabled)
{
    LoggingButton* pButton = Make(UI::Button::kMomentary);
    // While right clicks are off, neither half is taken, and nothing reaches the log.
    EXPECT_FALSE(pButton->RightDown(Point(5, 5), 0));
    EXPECT_FALSE(pButton->RightUp(Point(5, 5), 0));
    pButton->m_bRightClickEnabled = true;
    EXPECT_TRUE(pButton->RightDown(Point(5, 5), 0));
    EXPECT_TRUE(pButton->IsCaptured());
    EXPECT_TRUE(pButton->RightUp(Point(5, 5), 0));
    EXPECT_FALSE(pButton->IsSelected());
    EXPECT_EQ(pButton->m_vLog, (Log{"right"}));
}

TEST_F(ButtonModes, ActivationKeys)
{
    LoggingButton* pButton = Make(UI::Button::kMomentary);
    // Return is refused until m_bReturnActivates is set below, while Enter works from the start.
    EXPECT_FALSE(pButton->KeyDown(UI::Button::kKeyReturn, 0, false));
    // Enter with Shift acts as a right click and logs "right", even though m_bRightClickEnabled
    // was not set here.
    EXPECT_TRUE(pButton->KeyDown(UI::Button::kKeyEnter, UI::Button::kShiftFlag, false));
    EXPECT_TRUE(pButton->IsKeyHeld());
    EXPECT_TRUE(pButton->KeyDown(UI::Button::kKeyEnter, 0, true));
    EXPECT_TRUE(pButton->KeyUp(UI::Button::kKeyEnter, 0));
    EXPECT_FALSE(pButton->IsKeyHeld());
    pButton->m_bReturnActivates = true;
    EXPECT_TRUE(pButton->KeyDown(UI::Button::kKeyReturn, 0, false));
    EXPECT_EQ(pButton->m_vLog, (Log{"right", "clicked", "clicked"}));

    LoggingButton* pLatch = Make(UI::Button::kLatching);
    pLatch->KeyDown(UI::Button::kKeyEnter, 0, false);
    // The button is latched by now, so the second Enter adds nothing to the log.
    pLatch->KeyDown(UI::Button::kKeyEnter, 0, false);
    EXPECT_TRUE(pLatch->IsSelected());
    EXPECT_EQ(pLatch->m_vLog, (Log{"clicked"}));

    LoggingButton* pToggle = Make(UI::Button::kToggle);
    // On a toggle the held look follows the toggled state: the second Enter clears it without any
    // KeyUp.
    pToggle->KeyDown(UI::Button::kKeyEnter, 0, false);
    EXPECT_TRUE(pToggle->IsKeyHeld());
    pToggle->KeyDown(UI::Button::kKeyEnter, 0, false);
    EXPECT_FALSE(pToggle->IsSelected());
    EXPECT_FALSE(pToggle->IsKeyHeld());
    EXPECT_EQ(pToggle->m_vLog, (Log{"clicked", "clicked"}));
}

TEST_F(ButtonModes, PressesOutsideTheHitRectangleReachTheParent)
{
    LoggingButton* pButton = Make(UI::Button::kMomentary);
    // The order is left, right, top, bottom with inclusive edges, so this is a 10 x 10 area: 9 is
    // inside and 10 is outside.
    pButton->m_rcHit = UI::Rect(0, 9, 0, 9);
    EXPECT_TRUE(pButton->HitTest(Point(9, 9)));
    EXPECT_FALSE(pButton->HitTest(Point(10, 5)));
    // Frame coordinates: the button sits at (10, 10).
    GetFrame().OnMouseEvent(0, Point(35, 15), 0, 0);
    // Event 0 is the press and event 1 the release. Frame point (35, 15) is (25, 5) in the button,
    // inside its 40 x 20 but outside the hit rectangle, so the parent gets the press.
    GetFrame().OnMouseEvent(1, Point(35, 15), 0, 0);
    EXPECT_EQ(m_pParent->m_nPresses, 1);
    EXPECT_TRUE(pButton->m_vLog.empty());
    // This is (5, 5) in the button, inside the hit rectangle, so the parent's count stays at 1.
    GetFrame().OnMouseEvent(0, Point(15, 15), 0, 0);
    GetFrame().OnMouseEvent(1, Point(15, 15), 0, 0);
    EXPECT_EQ(m_pParent->m_nPresses, 1);
    EXPECT_EQ(pButton->m_vLog, (Log{"clicked"}));
}

TEST_F(ButtonModes, DisablingDimsAndDropsTheKeyHeldLook)
{
    LoggingButton* pButton = Make(UI::Button::kMomentary);
    pButton->KeyDown(UI::Button::kKeyEnter, 0, false);
    // No KeyUp was sent, so disabling has to end the held look by itself.
    pButton->SetEnabled(false);
    EXPECT_FALSE(pButton->IsKeyHeld());
    EXPECT_EQ(pButton->GetOpacity(), 135);
    pButton->SetEnabled(true);
    EXPECT_EQ(pButton->GetOpacity(), 255);
}

TEST_F(ButtonModes, PerformClickOnAMomentaryButtonLeavesItUp)
{
    LoggingButton* pButton = Make(UI::Button::kMomentary);
    EXPECT_TRUE(pButton->PerformClick());
    EXPECT_FALSE(pButton->IsSelected());
    EXPECT_EQ(pButton->m_vLog, (Log{"clicked"}));
    // Through the accessibility interface as well.
    UI::Native::AccessibleButtonControl& control = *pButton;
    control.Click();
    EXPECT_EQ(pButton->m_vLog.size(), 2u);
    EXPECT_EQ(control.GetBehaviour(), 0);
}

} // namespace
