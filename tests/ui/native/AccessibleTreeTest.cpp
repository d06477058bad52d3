#include "AccessibleTestSupport.h"

#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/AccessibleWindowFunctions.h"

namespace {

using namespace AccessTest;
using Native::AccessibleNodeList;
using Native::AccessibleNodePtr;
using Native::AccessibleNotification;
using Native::AccessibleValue;
namespace Name = Native::AccessibleName;

TEST_F(AccessibleTest, APanelWithOneControlIsNotSeen)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton button(GetFrame(), &panel, "OK Button");
    const AccessibleNodeList vSeen = Root().GetChildren();
    ASSERT_EQ(vSeen.size(), 1u);
    EXPECT_EQ(vSeen[0]->GetUIWindow(), &button);
    // The button's parent, as a client sees it, is the view.
    const AccessibleValue parent = vSeen[0]->GetAttributeValue(Name::kParent);
    EXPECT_EQ(parent.GetKind(), AccessibleValue::Kind::View);
    EXPECT_EQ(parent.GetView(), GetFrame());
    EXPECT_TRUE(NodeOf(Root().GetNodes(), &panel)->IsIgnored());
}

TEST_F(AccessibleTest, APanelWithTwoControlsIsAGroup)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton ok(GetFrame(), &panel, "OK Button");
    TestButton cancel(GetFrame(), &panel, "Cancel Button");
    // A plain window without children is an empty group, which is ignored.
    Panel empty(GetFrame(), &panel, "Empty");
    const AccessibleNodeList vSeen = Root().GetChildren();
    ASSERT_EQ(vSeen.size(), 1u);
    const AccessibleNodePtr pGroup = vSeen[0];
    EXPECT_EQ(pGroup->GetUIWindow(), &panel);
    EXPECT_EQ(pGroup->GetAttributeValue(Name::kRole).GetText(), Name::kGroupRole);
    EXPECT_EQ(pGroup->GetAttributeValue(Name::kRoleDescription).GetText(), "group");
    EXPECT_EQ(pGroup->GetAttributeNames().size(), 11u);
    EXPECT_EQ(WindowsOf(pGroup->GetAttributeValue(Name::kChildren).GetNodes()),
              (std::vector<const Window*>{&ok, &cancel}));
    const AccessibleNodePtr pOk = pGroup->FindNodeForUIWindow(&ok);
    EXPECT_EQ(pOk->GetAttributeValue(Name::kParent).GetNode(), pGroup);
    EXPECT_TRUE(pGroup->FindNodeForUIWindow(&empty)->IsIgnored());

    // A hidden control is ignored but keeps its node in the cached list.
    cancel.Hide();
    const AccessibleNodePtr pCancel = pGroup->FindNodeForUIWindow(&cancel);
    ASSERT_TRUE(pCancel);
    EXPECT_TRUE(pCancel->IsIgnored());

    // A hidden group shows nothing of what it holds.
    panel.Hide();
    EXPECT_TRUE(pGroup->GetAttributeValue(Name::kChildren).GetNodes().empty());
    EXPECT_TRUE(Root().GetChildren().empty());
}

TEST_F(AccessibleTest, OnlyTheShownPageOfAWindowStackIsSeen)
{
    TestWindowStack stack(GetFrame(), nullptr, "Stack", Rect(0, 199, 0, 199));
    Panel page1(GetFrame(), &stack, "Page 1", Rect(0, 199, 0, 199));
    TestButton a(GetFrame(), &page1, "A Button");
    TestButton b(GetFrame(), &page1, "B Button");
    Panel page2(GetFrame(), &stack, "Page 2", Rect(0, 199, 0, 199));
    TestButton c(GetFrame(), &page2, "C Button");
    TestButton d(GetFrame(), &page2, "D Button");
    page2.Hide();
    EXPECT_EQ(WindowsOf(Root().GetChildren()), (std::vector<const Window*>{&a, &b}));
    EXPECT_TRUE(NodeOf(Root().GetNodes(), &stack)->IsIgnored());
}

TEST_F(AccessibleTest, BaseAttributes)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton button(GetFrame(), &panel, "OK Button", 0, Rect(10, 49, 20, 39));
    TestButton other(GetFrame(), &panel, "Other Button");
    const AccessibleNodePtr pNode = Find(&button);
    ASSERT_TRUE(pNode);
    // Frame at (100, 200) on the screen.
    EXPECT_EQ(pNode->GetAttributeValue(Name::kPosition).GetPoint(), Point(110, 220));
    EXPECT_EQ(pNode->GetAttributeValue(Name::kSize).GetPoint(), Point(40, 20));
    EXPECT_EQ(pNode->GetScreenRect(), Rect(110, 149, 220, 239));
    // The position follows the clickable area, the size stays the window's.
    button.m_area = Rect(5, 14, 2, 7);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kPosition).GetPoint(), Point(115, 222));
    EXPECT_EQ(pNode->GetAttributeValue(Name::kSize).GetPoint(), Point(40, 20));

    EXPECT_TRUE(pNode->GetAttributeValue(Name::kHelp).IsNone());
    other.SetToolTip("Applies the settings");
    button.SetToolTipSource(&other);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kHelp).GetText(), "Applies the settings");

    // Without a host window there is no window to name.
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kWindow).IsNone());
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
    button.SetEnabled(false);
    EXPECT_FALSE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
    EXPECT_TRUE(pNode->GetAttributeValue("Nonsense").IsNone());
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kBoundParameter).IsNone());
}

class TypedControl : public TestButton {
public:
    using TestButton::TestButton;
    String GetWindowType() override { return "OrvaneProperOnOffButton"; }
    String GetBoundParameterName() override { return "Band 1 Gain"; }
};

TEST_F(AccessibleTest, CustomAttributesOnlyWhenTheWindowHasThem)
{
    Panel plain(GetFrame(), nullptr, "Plain");
    TypedControl typed(GetFrame(), nullptr, "Typed");
    const AccessibleNodePtr pPlain = std::make_shared<HVAccessibleNode>(&plain, Native::AccessibleParent());
    EXPECT_EQ(pPlain->GetAttributeNames().size(), 10u);
    const AccessibleNodePtr pTyped = std::make_shared<HVAccessibleNode>(&typed, Native::AccessibleParent());
    const std::vector<String> vNames = pTyped->GetAttributeNames();
    ASSERT_EQ(vNames.size(), 12u);
    EXPECT_EQ(vNames[10], Name::kBoundParameter);
    EXPECT_EQ(vNames[11], Name::kWindowType);
    EXPECT_EQ(pTyped->GetAttributeValue(Name::kBoundParameter).GetText(), "Band 1 Gain");
    EXPECT_EQ(pTyped->GetAttributeValue(Name::kWindowType).GetText(), "OrvaneProperOnOffButton");
}

TEST_F(AccessibleTest, FocusAttributeAndFocusedElement)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton ok(GetFrame(), &panel, "OK Button");
    TestSliderGroup group(GetFrame(), &panel, "Gain SliderGroup", Rect(0, 99, 50, 69));
    TestSlider slider(GetFrame(), &group, "Gain Slider");
    const AccessibleNodePtr pOk = Find(&ok);
    const AccessibleNodePtr pGroup = Find(&group);
    ASSERT_TRUE(pOk && pGroup);
    EXPECT_FALSE(Root().GetFocusedElement());

    pOk->SetAttributeValue(Name::kFocused, AccessibleValue::Bool(false));
    EXPECT_EQ(GetFrame()->GetFocus(), nullptr);
    pOk->SetAttributeValue(Name::kFocused, AccessibleValue::Bool(true));
    EXPECT_EQ(GetFrame()->GetFocus(), &ok);
    EXPECT_TRUE(pOk->GetAttributeValue(Name::kFocused).BoolValue());
    EXPECT_EQ(Root().GetFocusedElement(), pOk);

    // The slider's focus is its group's.
    GetFrame()->SetFocus(&slider);
    EXPECT_EQ(Native::GetAccessibilityFocusWindow(GetFrame()), &group);
    EXPECT_TRUE(pGroup->GetAttributeValue(Name::kFocused).BoolValue());
    EXPECT_FALSE(pOk->GetAttributeValue(Name::kFocused).BoolValue());
    EXPECT_EQ(Root().GetFocusedElement(), pGroup);
    const AccessibleNodePtr pPanel = NodeOf(Root().GetNodes(), &panel);
    EXPECT_EQ(pPanel->GetFocusedElement(), pGroup);
}

TEST_F(AccessibleTest, FocusChangesAreAnnouncedForTheMappedNode)
{
    Native::AccessibleNotificationRecorder recorder;
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton ok(GetFrame(), &panel, "OK Button");
    Panel inner(GetFrame(), &ok, "Inner");
    TestSliderGroup group(GetFrame(), &panel, "Gain SliderGroup");
    TestSlider slider(GetFrame(), &group, "Gain Slider");

    // No client has asked yet: no root, nothing announced.
    GetFrame()->SetFocus(&ok);
    EXPECT_FALSE(GetFrame()->HasAccessibilityServer());
    EXPECT_TRUE(recorder.GetRecords().empty());

    Root();
    GetFrame()->SetFocus(&slider);
    ASSERT_EQ(recorder.GetRecords().size(), 1u);
    EXPECT_EQ(recorder.GetRecords()[0].kind, AccessibleNotification::FocusedElementChanged);
    EXPECT_EQ(recorder.GetRecords()[0].pWindow, &group);
    EXPECT_STREQ(recorder.GetRecords()[0].pNode->GetClassName(), "HVAccessibleSliderGroup");

    // A window inside a control has no node of its own.
    GetFrame()->SetFocus(&inner);
    EXPECT_EQ(recorder.GetRecords().size(), 1u);
    // Clearing the focus announces nothing.
    GetFrame()->SetFocus(nullptr);
    EXPECT_EQ(recorder.GetRecords().size(), 1u);
}

// Whatever Tab can focus is seen, so that a client can follow the focus to
// it: a composite window with one control inside, a list box (whose items
// then sit under it) and a window that passes the focus on to one of them.
TEST_F(AccessibleTest, AWindowTabCanFocusIsSeen)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    Panel composite(GetFrame(), &panel, "Composite", Rect(0, 99, 0, 49));
    TestText unit(GetFrame(), &composite, "Unit Label");
    TestListBox list(GetFrame(), &panel, "Algorithms ListBox", Rect(0, 99, 50, 99), {"One", "Two"});
    Panel passer(GetFrame(), &panel, "Passer");
    Panel plain(GetFrame(), &panel, "Plain", Rect(100, 149, 0, 49));
    TestText inside(GetFrame(), &plain, "Inside Label");

    // Outside the tab order each is lifted away: the composite's one
    // control, the list's items and the plain window's control.
    ASSERT_EQ(Root().GetChildren().size(), 1u);
    EXPECT_EQ(WindowsOf(Root().GetChildren()[0]->GetAttributeValue(Name::kChildren).GetNodes()),
              (std::vector<const Window*>{&unit, list.m_vItems[0], list.m_vItems[1], &inside}));

    struct Passing : Panel {
        Passing(Frame* pFrame, Window* pParent, Window* pTarget) : Panel(pFrame, pParent, "To List"), m_pTarget(pTarget) {}
        Window* GetFocusTarget() override { return m_pTarget; }
        Window* m_pTarget;
    } toList(GetFrame(), &passer, &list);
    GetFrame()->SetTabOrder({&composite, &toList});
    const AccessibleNodeList vSeen = Root().GetChildren();
    ASSERT_EQ(vSeen.size(), 1u);
    const AccessibleNodePtr pPanel = vSeen[0];
    EXPECT_EQ(pPanel->GetUIWindow(), &panel);
    const AccessibleNodeList vChildren = pPanel->GetAttributeValue(Name::kChildren).GetNodes();
    EXPECT_EQ(WindowsOf(vChildren), (std::vector<const Window*>{&composite, &list, &inside}));
    // Each child's parent is the panel, and each lists what is inside it.
    for (const AccessibleNodePtr& pChild : vChildren)
        EXPECT_EQ(pChild->GetAttributeValue(Name::kParent).GetNode(), pPanel) << pChild->GetDebugDescription().CString();
    const AccessibleNodePtr pComposite = NodeOf(vChildren, &composite);
    EXPECT_EQ(WindowsOf(pComposite->GetAttributeValue(Name::kChildren).GetNodes()),
              (std::vector<const Window*>{&unit}));
    EXPECT_EQ(pComposite->GetAttributeValue(Name::kDescription).GetText(), "Composite");
    const AccessibleNodePtr pList = NodeOf(vChildren, &list);
    EXPECT_EQ(pList->GetAttributeValue(Name::kRole).GetText(), Name::kListRole);
    EXPECT_EQ(pList->GetAttributeValue(Name::kDescription).GetText(), "Algorithms");
    const AccessibleNodeList vItems = pList->GetAttributeValue(Name::kChildren).GetNodes();
    EXPECT_EQ(WindowsOf(vItems), (std::vector<const Window*>{list.m_vItems[0], list.m_vItems[1]}));
    EXPECT_EQ(vItems[1]->GetAttributeValue(Name::kParent).GetNode(), pList);

    // Hidden, a focusable window is not seen.
    composite.Hide();
    EXPECT_TRUE(pComposite->IsIgnored());
}

TEST_F(AccessibleTest, HitTestFindsTheControlUnderThePoint)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton a(GetFrame(), &panel, "A Button", 0, Rect(10, 29, 10, 29));
    TestButton b(GetFrame(), &panel, "B Button", 0, Rect(20, 39, 20, 39));
    Panel overlay(GetFrame(), nullptr, "Overlay", Rect(300, 349, 0, 49));
    TestButton c(GetFrame(), &overlay, "C Button", 0, Rect(0, 9, 0, 9));
    // Screen = Frame (100, 200) + window.
    EXPECT_EQ(Root().HitTest(Point(110, 210))->GetUIWindow(), &a);
    // Overlapping children: the first in child order.
    EXPECT_EQ(Root().HitTest(Point(125, 225))->GetUIWindow(), &a);
    EXPECT_EQ(Root().HitTest(Point(139, 239))->GetUIWindow(), &b);
    // The panel itself is a group; an empty spot in it answers the group.
    EXPECT_EQ(Root().HitTest(Point(250, 350))->GetUIWindow(), &panel);
    // Overlay is ignored (one child); its empty spot answers the view.
    EXPECT_FALSE(Root().HitTest(Point(440, 240)));
    EXPECT_EQ(Root().HitTest(Point(400, 200))->GetUIWindow(), &c);
    EXPECT_FALSE(Root().HitTest(Point(99, 199)));
    // A hidden top-level window is not there, wherever it lies.
    Panel hidden(GetFrame(), nullptr, "Hidden", Rect(0, 199, 0, 199));
    hidden.Hide();
    EXPECT_EQ(Root().HitTest(Point(110, 210))->GetUIWindow(), &a);
}

TEST_F(AccessibleTest, AddedWindowsRebuildTheTree)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton a(GetFrame(), &panel, "A Button");
    const AccessibleNodeList vBefore = Root().GetChildren();
    ASSERT_EQ(vBefore.size(), 1u);
    TestButton b(GetFrame(), &panel, "B Button");
    // The old nodes let go of their windows; the next query sees both.
    EXPECT_EQ(vBefore[0]->GetUIWindow(), nullptr);
    const AccessibleNodeList vAfter = Root().GetChildren();
    ASSERT_EQ(vAfter.size(), 1u);
    EXPECT_EQ(WindowsOf(vAfter[0]->GetAttributeValue(Name::kChildren).GetNodes()),
              (std::vector<const Window*>{&a, &b}));

    // A window moved in from another Frame is seen there too.
    Frame other(&m_canvas, &m_view, nullptr, Point(), "Frame", Rect(0, 99, 0, 99));
    Native::AccessibilityServerRoot& otherRoot = *other.GetAccessibilityServer();
    EXPECT_TRUE(otherRoot.GetChildren().empty());
    TestButton* pMoved = new TestButton(GetFrame(), nullptr, "Moved Button");
    pMoved->SetParent(nullptr, &other);
    EXPECT_EQ(WindowsOf(otherRoot.GetChildren()), std::vector<const Window*>{pMoved});
    delete pMoved;
    EXPECT_TRUE(otherRoot.GetChildren().empty());
}

TEST_F(AccessibleTest, ADestroyedWindowLeavesNoNodePointingToIt)
{
    Native::AccessibleNotificationRecorder recorder;
    Panel* pPanel = new Panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestEdit* pEdit = new TestEdit(GetFrame(), pPanel, "Color Edit");
    TestComboBox* pCombo = new TestComboBox(GetFrame(), pPanel, "Shape ComboBox");
    TestListBox* pList = new TestListBox(GetFrame(), pPanel, "List", Rect(0, 99, 100, 199), {"A", "B"});
    const AccessibleNodeList vSeen = Root().GetChildren();
    const AccessibleNodePtr pGroup = NodeOf(vSeen, pPanel);
    ASSERT_TRUE(pGroup);
    const AccessibleNodePtr pEditNode = pGroup->FindNodeForUIWindow(pEdit);
    const AccessibleNodePtr pItemNode = pGroup->FindNodeForUIWindow(pList->m_vItems[1]);
    ASSERT_TRUE(pEditNode && pItemNode);

    delete pEdit;
    // Every node a client still holds is detached and answers empty values.
    for (const AccessibleNodePtr& pNode : {pGroup, pEditNode, pItemNode}) {
        EXPECT_EQ(pNode->GetUIWindow(), nullptr);
        EXPECT_TRUE(pNode->IsIgnored());
        EXPECT_TRUE(pNode->GetAttributeValue(Name::kParent).IsNone());
        EXPECT_TRUE(pNode->GetAttributeValue(Name::kPosition).IsNone());
        EXPECT_TRUE(pNode->GetAttributeValue(Name::kValue).IsNone());
        EXPECT_EQ(pNode->GetAttributeValue(Name::kDescription).GetText(), "");
        EXPECT_FALSE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
        EXPECT_EQ(pNode->GetAttributeNames().size(), 10u + (pNode == pGroup ? 1u : 0u) +
                                                          (pNode == pEditNode ? 1u : 0u) +
                                                          (pNode == pItemNode ? 3u : 0u));
        pNode->PerformAction(Name::kPressAction);
        pNode->SetAttributeValue(Name::kFocused, AccessibleValue::Bool(true));
        pNode->SetAttributeValue(Name::kValue, AccessibleValue::Text("x"));
        EXPECT_EQ(pNode->FindNodeForUIWindow(pPanel), nullptr);
        EXPECT_EQ(pNode->GetFocusedElement(), pNode);
    }
    EXPECT_TRUE(pList->m_vClicks.empty());

    // The rebuilt tree no longer has the edit; the combo box's signal
    // reaches only its new node.
    const AccessibleNodePtr pComboNode = NodeOf(NodeOf(Root().GetChildren(), pPanel)
                                                    ->GetAttributeValue(Name::kChildren)
                                                    .GetNodes(),
                                                pCombo);
    ASSERT_TRUE(pComboNode);
    pCombo->m_sigUserChange();
    ASSERT_EQ(recorder.GetRecords().size(), 1u);
    EXPECT_EQ(recorder.GetRecords()[0].pNode, pComboNode);

    // The Frame goes while a client still holds nodes.
    m_pFrame.reset();
    EXPECT_EQ(pComboNode->GetUIWindow(), nullptr);
    EXPECT_TRUE(pComboNode->GetAttributeValue(Name::kWindow).IsNone());
}

TEST_F(AccessibleTest, DotGraphShowsBothTrees)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton ok(GetFrame(), &panel, "OK Button");
    TestButton cancel(GetFrame(), &panel, "Cancel Button");
    const AccessibleNodePtr pGroup = NodeOf(Root().GetNodes(), &panel);
    std::string dot;
    pGroup->AppendDotData(dot);
    EXPECT_NE(dot.find("[label=\"Panel\\n"), std::string::npos);
    EXPECT_NE(dot.find("[label=\"OK\\n"), std::string::npos);
    // Three nodes, each with a node line; two structural edges; two client
    // edges; the group and both buttons are seen, so three dotted red ones.
    const auto count = [&dot](const char* pText) {
        size_t n = 0;
        for (size_t at = dot.find(pText); at != std::string::npos; at = dot.find(pText, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("color=red];\n"), 5u);
    EXPECT_EQ(count("[color=red style=dotted];\n"), 3u);
    EXPECT_EQ(count("[style=dotted];\n"), 3u);
    EXPECT_EQ(count("\";\n"), 2u);
    EXPECT_EQ(pGroup->GetDebugDescription().Find("<HVAccessibleGroup: 0x").IsValid(), true);
}

} // namespace
