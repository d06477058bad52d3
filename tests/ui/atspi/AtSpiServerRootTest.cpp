#include "ui/atspi/AtSpiServerRoot.h"

#include "ui/atspi/AtSpiNodeKinds.h"
#include "ui/atspi/AtSpiObjects.h"
#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/AccessibleTestSupport.h"

#include <algorithm>

namespace {

using namespace AccessTest;
using Native::AccessibleNodePtr;
using Native::AccessibleValue;
using UI::AtSpi::ServerRoot;

// A client's path names a window by number: the number outlives the
// model's rebuilds and dies with the window, even when a new window takes
// the old one's address.
TEST_F(AccessibleTest, AWindowsNumberOutlivesRebuildsAndDiesWithIt)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton cancel(GetFrame(), &panel, "Cancel Button");
    auto* pOk = new TestButton(GetFrame(), &panel, "OK Button");
    GetFrame()->SetAccessibilityServer(std::make_unique<ServerRoot>(GetFrame(), nullptr, 7));
    auto& root = static_cast<ServerRoot&>(Root());

    const uint32_t uKey = root.GetKey(pOk);
    EXPECT_EQ(root.GetKey(pOk), uKey);
    const AccessibleNodePtr pFirst = root.FindNode(uKey, 0);
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(pFirst->GetUIWindow(), pOk);

    // A window made elsewhere throws the tree away: the number finds the
    // new node of the same window.
    Panel other(GetFrame(), nullptr, "Other");
    EXPECT_EQ(pFirst->GetUIWindow(), nullptr);
    const AccessibleNodePtr pSecond = root.FindNode(uKey, 0);
    ASSERT_TRUE(pSecond);
    EXPECT_NE(pSecond, pFirst);
    EXPECT_EQ(pSecond->GetUIWindow(), pOk);

    delete pOk;
    EXPECT_FALSE(root.FindNode(uKey, 0)) << "the window is gone";
    auto* pNext = new TestButton(GetFrame(), &panel, "Next Button");
    EXPECT_NE(root.GetKey(pNext), uKey);
    EXPECT_FALSE(root.FindNode(uKey, 0));
    delete pNext;

    // Numbers it never gave, and items of a window that is no popup.
    EXPECT_FALSE(root.FindNode(0, 0));
    EXPECT_FALSE(root.FindNode(999999, 0));
    EXPECT_FALSE(root.FindNode(root.GetKey(&cancel), 3));
    EXPECT_TRUE(root.FindNode(root.GetKey(&cancel), 0));

    // Detached (the Frame going), it finds nothing.
    root.Detach();
    EXPECT_FALSE(root.FindNode(root.GetKey(&cancel), 0));
}

// The paths a client was given, so that it can be told when they die: a
// window's and each item named with its number (a popup's), until the
// window goes; a window at the old address starts afresh.
TEST_F(AccessibleTest, TheNamedPathsAreThoseGivenUntilTheirWindowGoes)
{
    using UI::AtSpi::Objects;
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton ok(GetFrame(), &panel, "OK Button");
    auto* pList = new TestButton(GetFrame(), &panel, "List Button");
    GetFrame()->SetAccessibilityServer(std::make_unique<ServerRoot>(GetFrame(), nullptr, 7));
    auto& root = static_cast<ServerRoot&>(Root());
    auto named = [&root]() {
        std::vector<std::string> vPaths = root.GetNamedPaths();
        std::sort(vPaths.begin(), vPaths.end());
        return vPaths;
    };
    auto paths = [](std::vector<std::string> vPaths) {
        std::sort(vPaths.begin(), vPaths.end());
        return vPaths;
    };
    EXPECT_TRUE(named().empty());

    const uint32_t uOk = root.GetKey(&ok);
    const uint32_t uList = root.GetKey(pList, 3);
    EXPECT_EQ(root.GetKey(pList, 1), uList);
    EXPECT_EQ(named(), paths({Objects::ObjectPath(7, uOk, 0), Objects::ObjectPath(7, uList, 0),
                              Objects::ObjectPath(7, uList, 1), Objects::ObjectPath(7, uList, 2),
                              Objects::ObjectPath(7, uList, 3)}));

    delete pList;
    EXPECT_EQ(named(), paths({Objects::ObjectPath(7, uOk, 0)}));
    auto* pNext = new TestButton(GetFrame(), &panel, "Next Button");
    const uint32_t uNext = root.GetKey(pNext);
    EXPECT_EQ(named(), paths({Objects::ObjectPath(7, uOk, 0), Objects::ObjectPath(7, uNext, 0)}));
    delete pNext;
}

// A combo box's choices are named by the box's number and their items: each
// path finds its item whatever is chosen, only the chosen one is shown and
// selected, and all die with the box.
TEST_F(AccessibleTest, AComboBoxsChoicesAreFoundByTheirItems)
{
    using namespace UI::AtSpi;
    auto* pCombo = new TestComboBox(GetFrame(), nullptr, "Combo", Rect(0, 49, 150, 159));
    pCombo->m_vItems = {"Low", "Mid", "High"};
    pCombo->m_selection = 1u;
    TestButton ok(GetFrame(), nullptr, "OK Button");
    GetFrame()->SetAccessibilityServer(std::make_unique<ServerRoot>(GetFrame(), nullptr, 7));
    auto& root = static_cast<ServerRoot&>(Root());
    const uint32_t uKey = root.GetKey(pCombo);
    const AccessibleNodePtr pBox = root.FindNode(uKey, 0), pOk = Find(&ok);
    ASSERT_TRUE(pBox && pOk);
    EXPECT_TRUE(HasSelection(*pBox));
    EXPECT_FALSE(HasSelection(*pOk));
    auto has = [](HVAccessibleNode& node, State state) {
        uint32_t words[2] = {0, 0};
        NodeStates(node, words);
        return (words[state / 32] >> (state % 32)) & 1u;
    };

    for (unsigned int uSelection : {1u, 2u, 1u, 3u}) {
        SCOPED_TRACE(uSelection);
        pCombo->m_selection = uSelection;
        for (uint32_t uItem : {1u, 2u, 3u, 4u, UINT32_MAX}) {
            SCOPED_TRACE(uItem);
            const AccessibleNodePtr pFound = root.FindNode(uKey, uItem);
            EXPECT_EQ(bool(pFound), uItem <= 3);
            if (!pFound)
                continue;
            EXPECT_EQ(RoleOf(*pFound), kRoleMenuItem);
            EXPECT_FALSE(HasText(*pFound) || HasSelection(*pFound));
            EXPECT_EQ(NodeName(*pFound), pCombo->m_vItems[uItem - 1].CString());
            EXPECT_EQ(Objects::NodePath(root, *pFound), Objects::ObjectPath(7, uKey, uItem));
            const bool bChosen = uItem == uSelection + 1;
            EXPECT_TRUE(has(*pFound, kStateSelectable));
            EXPECT_EQ(has(*pFound, kStateSelected), bChosen);
            EXPECT_EQ(has(*pFound, kStateShowing), bChosen) << "a closed list's items are not shown";
        }
    }
    // Named so far, they go with the box.
    std::vector<std::string> vNamed = root.GetNamedPaths();
    EXPECT_NE(std::find(vNamed.begin(), vNamed.end(), Objects::ObjectPath(7, uKey, 3)), vNamed.end());
    delete pCombo;
    EXPECT_FALSE(root.FindNode(uKey, 3));
    vNamed = root.GetNamedPaths();
    EXPECT_EQ(std::find(vNamed.begin(), vNamed.end(), Objects::ObjectPath(7, uKey, 3)), vNamed.end());
}

// The exporter's root stands in for the model's: the same answers.
TEST_F(AccessibleTest, TheExportersRootAnswersAsTheModel)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton ok(GetFrame(), &panel, "OK Button");
    TestButton cancel(GetFrame(), &panel, "Cancel Button", 0, Rect(30, 49, 0, 9));
    const std::vector<const Window*> vModel = {&panel};
    EXPECT_EQ(WindowsOf(Root().GetChildren()), vModel);
    GetFrame()->SetAccessibilityServer(std::make_unique<ServerRoot>(GetFrame(), nullptr, 7));
    EXPECT_EQ(WindowsOf(Root().GetChildren()), vModel);
    const AccessibleNodePtr pHit = Root().HitTest(Point(100 + 35, 200 + 5));
    ASSERT_TRUE(pHit);
    EXPECT_EQ(pHit->GetUIWindow(), &cancel);
    // Hiding and focusing reach it without a client: nothing to signal.
    cancel.Hide();
    GetFrame()->SetFocus(&ok);
    const AccessibleNodePtr pFocused = Root().GetFocusedElement();
    ASSERT_TRUE(pFocused);
    EXPECT_EQ(pFocused->GetUIWindow(), &ok);
}

// The focus goes to an object a client reaches: the focused window's node
// when it is exported, else the nearest exported ancestor.
TEST_F(AccessibleTest, TheFocusObjectIsOneAClientReaches)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    TestButton ok(GetFrame(), &panel, "OK Button");
    TestButton cancel(GetFrame(), &panel, "Cancel Button");
    Panel strip(GetFrame(), &panel, "Strip", Rect(0, 99, 50, 99));
    TestText unit(GetFrame(), &strip, "Unit Label");
    Panel alone(GetFrame(), nullptr, "Alone", Rect(200, 299, 0, 99));
    Panel inner(GetFrame(), &alone, "Inner");
    GetFrame()->SetAccessibilityServer(std::make_unique<ServerRoot>(GetFrame(), nullptr, 7));
    auto& root = static_cast<ServerRoot&>(Root());

    const AccessibleValue button = root.GetFocusObject(&ok);
    EXPECT_EQ(button.GetNode() ? button.GetNode()->GetUIWindow() : nullptr, &ok);
    // Focused by a click, outside the tab order: the strip is not exported,
    // its panel is.
    const AccessibleValue lifted = root.GetFocusObject(&strip);
    ASSERT_EQ(lifted.GetKind(), AccessibleValue::Kind::Node);
    EXPECT_EQ(lifted.GetNode()->GetUIWindow(), &panel);
    EXPECT_FALSE(lifted.GetNode()->IsIgnored());
    // Nothing exported above: the view.
    const AccessibleValue view = root.GetFocusObject(&inner);
    EXPECT_EQ(view.GetKind(), AccessibleValue::Kind::View);
    EXPECT_EQ(view.GetView(), GetFrame());
    // In the tab order it is exported itself.
    GetFrame()->SetTabOrder({&ok, &strip});
    const AccessibleValue own = root.GetFocusObject(&strip);
    ASSERT_EQ(own.GetKind(), AccessibleValue::Kind::Node);
    EXPECT_EQ(own.GetNode()->GetUIWindow(), &strip);
    EXPECT_TRUE(root.GetFocusObject(nullptr).IsNone());
}

class TestField : public Control, public Native::AccessibleTextFieldControl {
public:
    using Control::Control;
    String GetText() const override { return "12.5 dB"; }
    uint32_t GetCaretOffset() const override { return m_uCaret; }
    uint32_t GetAnchorOffset() const override { return m_uAnchor; }
    Signal<>& GetChangedSignal() override { return m_sigChanged; }

    uint32_t m_uCaret = 4;
    uint32_t m_uAnchor = 4;
    Signal<> m_sigChanged;
};

class TestAlert : public Panel, public Native::AccessibleAlertControl {
public:
    using Panel::Panel;
};

bool Has(HVAccessibleNode& node, UI::AtSpi::State state)
{
    uint32_t words[2] = {0, 0};
    UI::AtSpi::NodeStates(node, words);
    return (words[state / 32] >> (state % 32)) & 1u;
}

// What holds the input is what a client is told of: an alert with its
// message and buttons, the default one focused; an inline field as an
// editable text with its caret; and of an open list the row the keys are
// on.
TEST_F(AccessibleTest, AlertsFieldsAndListRowsAreSeenAsTheyHoldTheInput)
{
    using namespace UI::AtSpi;
    TestAlert alert(GetFrame(), nullptr, "Scrall", Rect(0, 299, 0, 99));
    TestText message(GetFrame(), &alert, "Message Label");
    message.m_text = "Really?";
    TestPushButton ok(GetFrame(), &alert, "OK Button");
    TestField field(GetFrame(), nullptr, "Inline Editor", Rect(0, 99, 100, 119));
    TestComboBox combo(GetFrame(), nullptr, "Combo", Rect(0, 49, 150, 159));
    combo.m_vItems = {"Low", "Mid", "High"};
    TestComboBoxPopup popup(GetFrame(), nullptr, "Popup", &combo, Rect(0, 49, 160, 189));
    GetFrame()->SetAccessibilityServer(std::make_unique<ServerRoot>(GetFrame(), nullptr, 7));
    auto& root = static_cast<ServerRoot&>(Root());

    const AccessibleNodePtr pAlert = Find(&alert);
    ASSERT_TRUE(pAlert);
    EXPECT_FALSE(pAlert->IsIgnored());
    EXPECT_EQ(RoleOf(*pAlert), kRoleAlert);
    EXPECT_EQ(NodeName(*pAlert), "Scrall");
    EXPECT_FALSE(Has(*pAlert, kStateFocusable));
    EXPECT_EQ(WindowsOf(pAlert->GetAttributeValue(Native::AccessibleName::kChildren).GetNodes()),
              (std::vector<const Window*>{&message, &ok}));
    GetFrame()->SetFocus(&ok);
    const AccessibleValue button = root.GetFocusObject(&ok);
    ASSERT_TRUE(button.GetNode());
    EXPECT_EQ(RoleOf(*button.GetNode()), kRolePushButton);
    EXPECT_TRUE(Has(*button.GetNode(), kStateFocused));

    const AccessibleNodePtr pField = Find(&field);
    ASSERT_TRUE(pField);
    EXPECT_EQ(RoleOf(*pField), kRoleText);
    EXPECT_TRUE(HasText(*pField));
    EXPECT_EQ(CaretOffset(*pField), 4);
    EXPECT_EQ(CaretOffset(*button.GetNode()), 0);
    GetFrame()->SetFocus(&field);
    for (State state : {kStateEditable, kStateSingleLine, kStateFocusable, kStateFocused})
        EXPECT_TRUE(Has(*pField, state)) << state;

    // The rows all stand for the list's window; the highlighted one has the
    // focus, and none without a highlight.
    GetFrame()->SetFocus(&popup);
    const Native::AccessibleNodeList vRows = static_cast<HVAccessibleComboBoxPopup&>(*Find(&popup)).GetChildren();
    ASSERT_EQ(vRows.size(), 3u);
    EXPECT_EQ(root.GetFocusObject(&popup).GetKind(), AccessibleValue::Kind::View);
    for (const AccessibleNodePtr& pRow : vRows)
        EXPECT_FALSE(Has(*pRow, kStateFocused));
    popup.m_highlight = 1u;
    EXPECT_EQ(root.GetFocusObject(&popup).GetNode(), vRows[1]);
    EXPECT_EQ(RoleOf(*vRows[1]), kRoleMenuItem);
    EXPECT_EQ(NodeName(*vRows[1]), "Mid");
    EXPECT_TRUE(Has(*vRows[1], kStateFocused));
    EXPECT_FALSE(Has(*vRows[0], kStateFocused));
}

} // namespace

// What the Text interface reads of a node: a label its text, the field its
// text, caret and selection, a combo box its choice.
TEST_F(AccessibleTest, TextNodesReadTheirTextCaretSelectionAndChoice)
{
    using namespace UI::AtSpi;
    TestText label(GetFrame(), nullptr, "Gain Label");
    label.m_text = "Gain";
    TestField field(GetFrame(), nullptr, "Inline Editor", Rect(0, 99, 100, 119));
    TestComboBox combo(GetFrame(), nullptr, "Combo", Rect(0, 49, 150, 159));
    combo.m_vItems = {"Low", "Mid", "High"};
    GetFrame()->SetAccessibilityServer(std::make_unique<ServerRoot>(GetFrame(), nullptr, 7));

    const AccessibleNodePtr pLabel = Find(&label), pField = Find(&field), pCombo = Find(&combo);
    ASSERT_TRUE(pLabel && pField && pCombo);
    for (const AccessibleNodePtr& pNode : {pLabel, pField, pCombo})
        EXPECT_TRUE(HasText(*pNode)) << pNode->GetClassName();
    EXPECT_EQ(NodeText(*pLabel), "Gain");
    EXPECT_EQ(NodeText(*pField), "12.5 dB");

    int32_t iStart = -1, iEnd = -1;
    EXPECT_FALSE(Selection(*pField, iStart, iEnd)) << "the caret alone selects nothing";
    field.m_uAnchor = 7;
    ASSERT_TRUE(Selection(*pField, iStart, iEnd));
    EXPECT_EQ(iStart, 4);
    EXPECT_EQ(iEnd, 7);
    field.m_uCaret = 0;
    field.m_uAnchor = 2;
    ASSERT_TRUE(Selection(*pField, iStart, iEnd));
    EXPECT_EQ(iStart, 0);
    EXPECT_EQ(iEnd, 2);
    EXPECT_FALSE(Selection(*pLabel, iStart, iEnd));

    // The choice, or the text that says there is none.
    EXPECT_EQ(NodeText(*pCombo), "No selection");
    combo.m_selection = 1u;
    EXPECT_EQ(NodeText(*pCombo), "Mid");
    combo.m_selection = 7u;
    EXPECT_EQ(NodeText(*pCombo), "No selection");
}
