#include "ui/core/UITestSupport.h"

#include "support/TemporaryPreferences.h"
#include "base/ConfigFile.h"
#include "devtools/WindowTreeView.h"
#include "ui/core/Design.h"
#include "ui/widgets/PushButton.h"

#include <string>
#include <vector>

namespace {

using UI::Rect;
using UI::Window;

Window* MakeWindow(UI::Frame* pFrame, Window* pParent, const char* pName)
{
    Window* pWindow = new Window(pFrame, pParent, pName);
    pWindow->SetRect(0, 0, 10, 10);
    return pWindow;
}

// The edited Frame's design mode, active, and a tree view beside it in the
// same Frame (the panel's own Frame plays no part in the layout rules).
class WindowTreeViewTest : public UITest::FrameTest {
protected:
    WindowTreeViewTest() : m_preferences("tree-view-test")
    {
        Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
        m_platform.m_bCapsLock = true;
        m_pPanel = MakeWindow(&GetFrame(), nullptr, "Panel");
        m_pView = new UI::WindowTreeView(&GetFrame(), nullptr, "Design window tree", &GetFrame().GetDesign());
        m_pView->SetRect(0, 0, 300, 200);
    }

    UI::PushButton* Button(const std::string& name) const
    {
        return dynamic_cast<UI::PushButton*>(m_pView->FindChild(String(name.c_str())));
    }

    TemporaryPreferences m_preferences;
    Window* m_pPanel;
    UI::WindowTreeView* m_pView;
};

TEST_F(WindowTreeViewTest, MiddleRowFillsLeftThenRightThenHides)
{
    Window* pA = MakeWindow(&GetFrame(), m_pPanel, "A");
    MakeWindow(&GetFrame(), m_pPanel, "B");
    MakeWindow(&GetFrame(), m_pPanel, "C");
    m_pView->SetTarget(pA);
    ASSERT_NE(Button("A target button"), nullptr);
    EXPECT_EQ(Button("A target button")->GetRect(), Rect(100, 199, 100, 119));
    EXPECT_EQ(Button("Panel selection button")->GetRect(), Rect(100, 199, 50, 69));
    // The siblings are the parent's children, the target's own among them;
    // the one that does not fit keeps a new button's place.
    EXPECT_EQ(Button("A selection button")->GetRect(), Rect(-3, 96, 100, 119));
    EXPECT_EQ(Button("B selection button")->GetRect(), Rect(202, 301, 100, 119));
    EXPECT_TRUE(Button("B selection button")->IsVisible());
    EXPECT_FALSE(Button("C selection button")->IsVisible());
    EXPECT_EQ(Button("C selection button")->GetRect().left, 0);
}

TEST_F(WindowTreeViewTest, TopLevelTargetShowsOnlyItselfAndItsChildren)
{
    MakeWindow(&GetFrame(), m_pPanel, "First");
    MakeWindow(&GetFrame(), m_pPanel, "Second");
    m_pView->SetTarget(m_pPanel);
    EXPECT_EQ(m_pView->GetChildCount(), 3u);
    EXPECT_EQ(Button("First selection button")->GetRect(), Rect(100, 199, 150, 169));
    EXPECT_EQ(Button("Second selection button")->GetRect(), Rect(-3, 96, 150, 169));
    m_pView->SetTarget(nullptr);
    EXPECT_EQ(m_pView->GetTarget(), m_pPanel);
}

TEST_F(WindowTreeViewTest, AClickSelectsTheShownWindowAndADestroyedTargetIsForgotten)
{
    Window* pA = MakeWindow(&GetFrame(), m_pPanel, "A");
    GetFrame().OnIdle();
    ASSERT_TRUE(GetFrame().GetDesign().IsActive());
    m_pView->SetTarget(pA);
    Button("Panel selection button")->m_sigClicked();
    EXPECT_EQ(GetFrame().GetDesign().GetSelection(), std::vector<Window*>{m_pPanel});
    delete pA;
    // A resize after the target went builds nothing from it (ASan watches).
    m_pView->SetRect(0, 0, 400, 200);
    EXPECT_EQ(m_pView->GetTarget(), nullptr);
    EXPECT_EQ(m_pView->GetChildCount(), 0u);
}

} // namespace
