// The window framework's rules that go by a control's kind, on the real
// lists and widgets: which accessibility node a control gets and what the
// node does with it, which windows fade with an in-frame dialog, and which
// a layout file writes in full.

#include "ui/native/AccessibleTestSupport.h"

#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/DialogBase.h"
#include "ui/core/LayoutFile.h"
#include "ui/core/UITestSupport.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DIBits.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/lists/ComboBox.h"
#include "ui/lists/ComboBoxPopup.h"
#include "ui/lists/FileExplorerView.h"
#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/AccessibleWindowFunctions.h"
#include "ui/widgets/Edit.h"
#include "ui/widgets/Tab.h"
#include "ui/widgets/WindowStack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace AccessTest;
using Native::AccessibleNodePtr;
using Native::AccessibleParent;
using Native::AccessibleValue;
namespace Name = Native::AccessibleName;

// The popup's layout and the item size checked in the combo box test both follow from this one
// height.
constexpr int kRowHeight = 10;

// Rows of 10 pixels under the box.
class RowPopup : public UI::ComboBoxPopup {
public:
    RowPopup(Native::HostWindow* pHost, UI::ComboBox* pBox) : ComboBoxPopup(pHost, pBox) {}
    // The height follows the box's item count at the moment of the call, so three items ask for 50
    // by 30.
    Point GetPreferredSize() override { return Point(50, int(GetOwner()->GetItemCount()) * kRowHeight); }
    Point GetPopupOffset() override { return Point(0, GetOwner()->GetHeight()); }
    // The edges are inclusive, so row 1 covers x 0 to 49 and y 10 to 19, which reads back as a
    // size of 50 by 10.
    Rect GetItemRect(unsigned int uIndex) const override
    {
        return Rect(0, 49, int(uIndex) * kRowHeight, int(uIndex + 1) * kRowHeight - 1);
    }
    // Only y picks the row; x is not looked at. A point outside the rows gives an invalid value,
    // not the nearest row.
    checked_value<unsigned> HitTest(const Point& point) override
    {
        const unsigned uRow = unsigned(point.y / kRowHeight);
        // The sign test is needed because division rounds toward zero: y -5 gives row 0 and would
        // otherwise hit the first item. With three items, y 29 is row 2 and y 30 misses.
        return point.y >= 0 && uRow < GetOwner()->GetItemCount() ? checked_value<unsigned>(uRow)
                                                                 : checked_value<unsigned>();
    }
};

// A plain function, so that its address can go into the creation hook of the fixture below. The
// combo box under test then works with popup rows of a known size.
Window* MakeRowPopup(Native::HostWindow* pHost, UI::ComboBox* pBox)
{
    return new RowPopup(pHost, pBox);
}

UI::DIBits::Ptr Image(int w, int h)
{
    return UI::DIBits::Create(Point(w, h), checked_value<uint32_t>(0xFFFFFFFFu));
}

// The layout test searches the saved file for this window's name, so the two strings must stay the
// same.
UI::FileExplorerView* MakeExplorer(Frame* pFrame, Window* pParent)
{
    return new UI::FileExplorerView(pFrame, pParent, "Presets FileExplorer", nullptr, "FileExplorer/Expanded",
                                    FolderPath(), Image(11, 11), Image(11, 11), Image(11, 11), Image(11, 11),
                                    Image(12, 10), Image(12, 10), false);
}

// The box is 12 high, so a RowPopup for it is offset by 12 and opens right under it. An omitted
// label leaves the title text empty; the node test passes one to tell title and description apart.
UI::ComboBox* MakeCombo(Frame* pFrame, Window* pParent, const String& name, const String& label = String())
{
    auto* pBox = new UI::ComboBox(pFrame, pParent, name, label, nullptr, nullptr, checked_value<uint32_t>(), 0);
    pBox->SetRect(40, 20, 60, 12);
    return pBox;
}

// The accessibility fixture's Frame at screen (100, 200), with a headless
// window system under the combo boxes' popup windows.
class ListsAccessibleTest : public AccessibleTest {
protected:
    // The backend and the hook are set before a test body runs, so they are in place when its
    // first combo box is built.
    ListsAccessibleTest()
    {
        Native::SetBackend(std::unique_ptr<Native::Backend>(new Native::HeadlessBackend()));
        m_canvas.GetCreationHooks().m_pCreateComboPopup = &MakeRowPopup;
    }
    ~ListsAccessibleTest() override
    {
        // The popups' host windows go before their window system.
        m_pFrame.reset();
        Native::SetBackend(nullptr);
        // The main run loop is shared by the whole process, so it is reset here before the next
        // test uses it.
        Platform::RunLoop::Main().Reset();
    }

    // Asks the factory for the window's node directly, with the frame's view as parent. The other
    // way in, from Root(), goes through the tree and so depends on what the tree lists.
    AccessibleNodePtr Node(Window* pWindow)
    {
        return HVAccessibleNode::AccessibleNodeForUIWindow(pWindow, AccessibleParent::OfView(GetFrame()));
    }
};

// Each case pairs a window with the node class it must get and the role that node must report. A
// null role means the node has to answer with no value at all, as the file explorer's does.
TEST_F(ListsAccessibleTest, FactoryGivesTheRealControlsTheirNodes)
{
    Frame* f = GetFrame();
    Panel panel(f, nullptr, "Panel", Rect(0, 399, 0, 299));
    UI::ComboBox* pCombo = MakeCombo(f, &panel, "Shape ComboBox");
    auto* pList = new UI::ListBoxForCategories(f, &panel, "Models ListBox");
    // The table below takes row 0 of this list, so the row has to exist before the table is built.
    pList->AddItem("Closed");
    auto* pStack = new UI::WindowStack(f, &panel, "Pages");
    struct Case {
        const char* pClass;
        const char* pRole;
        Window* pWindow;
    };
    const Case cases[] = {
        {"HVAccessibleEdit", Name::kButtonRole, new UI::Edit(f, &panel, "Name Edit", "Lead")},
        {"HVAccessibleListBox", Name::kListRole, pList},
        {"HVAccessibleListBoxItem", Name::kRadioButtonRole, pList->GetRow(0)},
        {"HVAccessibleComboBox", Name::kPopUpButtonRole, pCombo},
        {"HVAccessibleComboBoxPopup", Name::kListRole, pCombo->GetPopup()},
        {"HVAccessibleFileExplorer", nullptr, MakeExplorer(f, &panel)},
        {"HVAccessibleWindowStack", Name::kGroupRole, pStack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pClass);
        // Popup and row come from getters, so a null one ends the test here before a node is asked
        // for it.
        ASSERT_NE(nullptr, c.pWindow);
        const AccessibleNodePtr pNode = Node(c.pWindow);
        ASSERT_TRUE(pNode);
        EXPECT_STREQ(c.pClass, pNode->GetClassName());
        const AccessibleValue role = pNode->GetAttributeValue(Name::kRole);
        if (c.pRole)
            EXPECT_EQ(String(c.pRole), role.GetText());
        else
            EXPECT_TRUE(role.IsNone());
    }
}

// Works the combo box through its node as an assistive client would, and checks the box's own
// signals and state after each step. One node is kept throughout, so its answers must follow the
// box as items and selection change.
TEST_F(ListsAccessibleTest, ComboBoxNodeOpensTheRealPopupWhoseItemsChoose)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 399, 0, 299));
    UI::ComboBox* pCombo = MakeCombo(GetFrame(), &panel, "Curve Shape ComboBox", "Shape");
    // The three signals write into one log, so their order is checked as well as their number.
    std::vector<std::string> vLog;
    pCombo->m_sigChanged.connect([&] { vLog.push_back("changed"); });
    pCombo->m_sigIndexChanged.connect([&](unsigned u) { vLog.push_back("index " + std::to_string(u)); });
    pCombo->m_sigAfterChange.connect([&] { vLog.push_back("after"); });
    const AccessibleNodePtr pNode = Node(pCombo);
    // A box without items reports itself as disabled. Items alone enable it; until one is selected
    // its value reads "No selection".
    EXPECT_FALSE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
    pCombo->SetItems({"Low", "Mid", "High"});
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
    EXPECT_EQ(String("No selection"), pNode->GetAttributeValue(Name::kValue).GetText());
    // Neither filling the box nor selecting from code may signal: the log compared after the press
    // has to hold the press's three entries and nothing from here.
    pCombo->SetSelection(checked_value<unsigned>(1u));
    EXPECT_EQ(String("Mid"), pNode->GetAttributeValue(Name::kValue).GetText());
    // The title is the label, while the description is the window's name without its control
    // suffix: "Curve Shape ComboBox" becomes "Curve Shape".
    EXPECT_EQ(String("Shape"), pNode->GetAttributeValue(Name::kTitle).GetText());
    EXPECT_EQ(String("Curve Shape"), pNode->GetAttributeValue(Name::kDescription).GetText());

    UI::ComboBoxPopup* pPopup = pCombo->GetPopup();
    const AccessibleNodePtr pPopupNode = Node(pPopup);
    pNode->PerformAction(Name::kShowMenuAction);
    ASSERT_TRUE(pPopup->IsOpen());
    // The item nodes are fetched while the popup is open. Item 1 is the selected one, matching the
    // selection made in code above.
    const Native::AccessibleNodeList vItems = pPopupNode->GetAttributeValue(Name::kChildren).GetNodes();
    ASSERT_EQ(3u, vItems.size());
    EXPECT_EQ(String("High"), vItems[2]->GetAttributeValue(Name::kTitle).GetText());
    EXPECT_TRUE(vItems[1]->GetAttributeValue(Name::kSelected).BoolValue());
    EXPECT_EQ(Point(50, kRowHeight), vItems[1]->GetAttributeValue(Name::kSize).GetPoint());

    // Pressing an item is a user's choice: three signals, and the list closes.
    vItems[2]->PerformAction(Name::kPressAction);
    EXPECT_EQ((std::vector<std::string>{"changed", "index 2", "after"}), vLog);
    EXPECT_EQ(checked_value<unsigned>(2u), pCombo->GetSelection());
    EXPECT_FALSE(pPopup->IsOpen());

    // A choice by the accessibility search announces the new value.
    Native::AccessibleNotificationRecorder recorder;
    // The search ignores case, as "lo" finds "Low". The recorder was made just before, so its
    // single record belongs to this call and not to the earlier changes.
    EXPECT_TRUE(pCombo->SelectItemContaining("lo"));
    ASSERT_EQ(1u, recorder.GetRecords().size());
    EXPECT_EQ(Native::AccessibleNotification::ValueChanged, recorder.GetRecords()[0].kind);
    EXPECT_EQ(pCombo, recorder.GetRecords()[0].pWindow);
}

// Goes from the root through the panel and the list to a row, so the tree has to list each of
// them. Pressing the row's node must then act on the list itself.
TEST_F(ListsAccessibleTest, ListBoxRowsAreListedAndPressedThroughTheRealList)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 399, 0, 299));
    auto* pList = new UI::ListBoxForCategories(GetFrame(), &panel, "Presets ListBox");
    pList->SetRect(10, 10, 100, 100);
    for (const char* pText : {"A", "B", "C"})
        pList->AddItem(pText);
    std::vector<checked_value<unsigned>> vChanges;
    pList->m_sigSelectionChanged.connect([&](const checked_value<unsigned>& s) { vChanges.push_back(s); });
    const AccessibleNodePtr pPanel = NodeOf(Root().GetNodes(), &panel);
    ASSERT_TRUE(pPanel);
    const AccessibleNodePtr pListNode = pPanel->FindNodeForUIWindow(pList);
    ASSERT_TRUE(pListNode);
    EXPECT_EQ(3u, pListNode->GetArrayAttributeCount(Name::kChildren));
    // With nothing selected the list's value is empty; after the press below it is the node of the
    // selected row.
    EXPECT_TRUE(pListNode->GetAttributeValue(Name::kValue).IsNone());

    const AccessibleNodePtr pItem = pListNode->FindNodeForUIWindow(pList->GetRow(2));
    ASSERT_TRUE(pItem);
    EXPECT_EQ(String("C"), pItem->GetAttributeValue(Name::kTitle).GetText());
    EXPECT_FALSE(pItem->GetAttributeValue(Name::kValue).BoolValue());
    pItem->PerformAction(Name::kPressAction);
    // One press gives one signal, carrying the index of the pressed row.
    EXPECT_EQ((std::vector<checked_value<unsigned>>{2u}), vChanges);
    EXPECT_TRUE(pItem->GetAttributeValue(Name::kValue).BoolValue());
    EXPECT_EQ(pList->GetRow(2), pListNode->GetAttributeValue(Name::kValue).GetNode()->GetUIWindow());
}

// The recorder exists before the edit does, so the single record expected after SetText also shows
// that creating the edit with "Lead" announces nothing.
TEST_F(ListsAccessibleTest, EditAnnouncesTextChangesAndAStackShowsOnePage)
{
    Native::AccessibleNotificationRecorder recorder;
    UI::Edit* pEdit = new UI::Edit(GetFrame(), nullptr, "Name Edit", "Lead");
    const AccessibleNodePtr pNode = Node(pEdit);
    EXPECT_EQ(String("Lead"), pNode->GetAttributeValue(Name::kValue).GetText());
    pEdit->SetText("Bass");
    ASSERT_EQ(1u, recorder.GetRecords().size());
    EXPECT_EQ(Native::AccessibleNotification::ValueChanged, recorder.GetRecords()[0].kind);
    // The announcement carries the very node the test already holds, so a window keeps one node
    // across requests.
    EXPECT_EQ(pNode, recorder.GetRecords()[0].pNode);
    // The edit has no parent and would stand beside the stack in the tree, where the exact list of
    // root children below would fail.
    delete pEdit;

    auto* pStack = new UI::WindowStack(GetFrame(), nullptr, "Stack");
    pStack->SetRect(0, 0, 200, 200);
    Panel* pPage1 = new Panel(GetFrame(), pStack, "Page 1", Rect(0, 199, 0, 199));
    TestButton* pA = new TestButton(GetFrame(), pPage1, "A Button");
    TestButton* pB = new TestButton(GetFrame(), pPage1, "B Button");
    Panel* pPage2 = new Panel(GetFrame(), pStack, "Page 2", Rect(0, 199, 0, 199));
    new TestButton(GetFrame(), pPage2, "C Button");
    new TestButton(GetFrame(), pPage2, "D Button");
    // Pages join the stack as its children; the first one shows.
    EXPECT_FALSE(pPage2->IsVisible());
    // The stack's node is ignored and so passes its children up, and page 2 is hidden. Only the
    // two buttons of page 1 are left at the root.
    EXPECT_EQ((std::vector<const Window*>{pA, pB}), WindowsOf(Root().GetChildren()));
    EXPECT_TRUE(NodeOf(Root().GetNodes(), pStack)->IsIgnored());
}

// A dialog over a Frame of 200 x 100 holding the real controls.
class ListsDialogTest : public UITest::FrameTest {
protected:
    // Time comes from a clock that the test moves by hand, so a fade runs without waiting in real
    // time.
    ListsDialogTest() : m_clock(UITest::ManualClock::NearWrap(100))
    {
        m_pBackend = new Native::HeadlessBackend();
        Native::SetBackend(std::unique_ptr<Native::Backend>(m_pBackend));
    }
    ~ListsDialogTest() override
    {
        // The frame and its windows go while the backend still exists, as in the fixture above.
        m_pFrame.reset();
        Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
    }

    // One of each real control under the parent, and a plain window.
    std::vector<Window*> MakeControls(Window* pParent)
    {
        UI::Frame* f = &GetFrame();
        std::vector<Window*> v = {MakeCombo(f, pParent, "Shape"), new UI::ListBoxForCategories(f, pParent, "List"),
                                  new UI::Edit(f, pParent, "Name Edit", "Lead"),
                                  new UI::Tab(f, pParent, "Main Tab", "Main"), MakeExplorer(f, pParent)};
        // Mode 0 is set on all of them because the layout test needs it: a control that is still
        // written there is written for its kind and not for its mode.
        for (Window* pWindow : v)
            pWindow->SetLayoutMode(0);
        return v;
    }

    // Borrowed: the unique_ptr handed to SetBackend owns the object, so this pointer is good only
    // until the destructor sets the backend to null.
    Native::HeadlessBackend* m_pBackend;
    UITest::ManualClock m_clock;
};

// Follows the alpha of every control while the dialog opens. The real controls must dip and come
// back, and the plain window beside them must not change.
TEST_F(ListsDialogTest, TheRealControlsFadeWithTheDialog)
{
    UI::Dialog::Base dialog(&GetFrame(), nullptr, "Test", "Caption", 0, false, false);
    const std::vector<Window*> vControls = MakeControls(&dialog);
    Window* pPlain = new Window(&GetFrame(), &dialog, "Plain");
    // Holds the lowest alpha seen for each control, starting at full, so a control that never
    // fades stays at 255 and fails below.
    std::vector<int> vLowest(vControls.size(), 255);
    int nPlainLowest = 255;
    dialog.Show();
    // At most 100 steps of 10 are taken, so a dialog that never becomes visible fails the state
    // check after the loop instead of hanging the test.
    for (int i = 0; i < 100 && dialog.GetState() != UI::Dialog::Base::kVisible; ++i) {
        // The clock moves first, so that the idle call sees the new time; the alphas are read
        // after it.
        m_clock.Advance(10);
        GetFrame().OnIdle();
        for (size_t u = 0; u < vControls.size(); ++u)
            vLowest[u] = std::min<int>(vLowest[u], vControls[u]->GetAlpha());
        nPlainLowest = std::min<int>(nPlainLowest, pPlain->GetAlpha());
    }
    ASSERT_EQ(UI::Dialog::Base::kVisible, dialog.GetState());
    for (size_t u = 0; u < vControls.size(); ++u) {
        SCOPED_TRACE(vControls[u]->GetName().CString());
        EXPECT_LT(vLowest[u], 128);
        EXPECT_EQ(255, vControls[u]->GetAlpha());
    }
    EXPECT_EQ(255, nPlainLowest);
}

TEST_F(ListsDialogTest, LayoutFilesWriteTheFullControlsEvenInModeZero)
{
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/lists-layout-XXXXXX";
    const std::string sFolder = mkdtemp(pattern);
    Window* pTop = new Window(&GetFrame(), nullptr, "Top");
    // The parent is in mode 1, unlike the controls below it, so the test can look at what mode 0
    // does to the children alone.
    pTop->SetLayoutMode(1);
    pTop->SetRect(0, 0, 200, 100);
    MakeControls(pTop);
    ASSERT_TRUE(UI::LayoutFile::Write(FolderPath(String(sFolder.c_str())), "Test.layout", &GetFrame(), nullptr,
                                      false));
    std::ifstream file(sFolder + "/Test.layout");
    std::stringstream text;
    text << file.rdbuf();
    const std::string saved = text.str();
    SCOPED_TRACE(saved);
    // Each search string runs on to the X attribute, so a bare name does not match: the entry must
    // carry its position too.
    for (const char* pName : {"Shape", "List", "Name Edit", "Main Tab"})
        EXPECT_NE(std::string::npos, saved.find(std::string("<Child Name=\"") + pName + "\" X=")) << pName;
    // The explorer is not one of them: in mode 0 with nothing written
    // below it, it is left out.
    EXPECT_EQ(std::string::npos, saved.find("Presets FileExplorer"));
    // The searches above only record failures, so the folder is also removed when a name is
    // missing.
    std::system(("rm -rf '" + sFolder + "'").c_str());
}

} // namespace
