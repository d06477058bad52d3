/*
 * Builds controls on the fixture's Frame, fetches their accessibility nodes through Node() and
 * checks what a client would read from them and do to them. Attributes follow the control's
 * current state, so many tests create the node first, then change a public field of the control
 * and query the same node again. Actions run the other way: the node works out a step or a click
 * and calls the control, whose fields and recorded calls are then compared. Combo boxes and
 * parameters that other controls point to are declared before them, so that they outlive their
 * users.
 */
#include "AccessibleTestSupport.h"

#include "ui/core/Text.h"
#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/AccessibleWindowFunctions.h"

#include <functional>

namespace {

using namespace AccessTest;
using Native::AccessibleNodePtr;
using Native::AccessibleParent;
using Native::AccessibleValue;
namespace Name = Native::AccessibleName;

// Gives the node the window's Frame as its parent view, whatever the window's own place in the
// window tree. The window must not be null, since its frame is read before the factory is called;
// the null case therefore calls the factory directly.
AccessibleNodePtr Node(Window* pWindow)
{
    return HVAccessibleNode::AccessibleNodeForUIWindow(pWindow, AccessibleParent::OfView(pWindow->GetFrame()));
}

// A title is the control's label if it has one, else its window name with one type suffix cut off.
// Which suffixes count depends on the interfaces the control implements, and upper or lower case
// makes no difference.
TEST_F(AccessibleTest, TitlesCutTheSuffixOfTheControlType)
{
    // The window is made by a function rather than stored, because each row needs another
    // constructor and a frame that exists only while the test runs.
    struct Case {
        const char* pExpected;
        std::function<Window*(Frame*)> make;
    };
    // Rows with two suffixes pin down that one cut is made and the list is not started again: a
    // push button named "Clear PushButton Button" loses " Button" and keeps "Clear PushButton".
    // The space belongs to the suffix, so a plain button named "Bypass PushButton" stays whole
    // although it ends in "Button". "Color Text Edit" becomes "Color", not "Color Text". The Panel
    // row keeps "Meter Slider" because a plain window has no control type to cut for.
    const Case cases[] = {
        {"Band Gain", [](Frame* f) { return new TestSlider(f, nullptr, "Band Gain Slider"); }},
        {"band gain", [](Frame* f) { return new TestSlider(f, nullptr, "band gain SLIDER"); }},
        // " Slider" is tried first and no longer matches the end.
        {"Gain Slider", [](Frame* f) { return new TestSlider(f, nullptr, "Gain Slider SliderGroup"); }},
        {"Clear", [](Frame* f) { return new TestPushButton(f, nullptr, "Clear PushButton"); }},
        {"Clear PushButton", [](Frame* f) { return new TestPushButton(f, nullptr, "Clear PushButton Button"); }},
        {"Bypass", [](Frame* f) { return new TestButton(f, nullptr, "Bypass Button"); }},
        {"Bypass PushButton", [](Frame* f) { return new TestButton(f, nullptr, "Bypass PushButton"); }},
        {"Solo", [](Frame* f) { return new TestCheckBox(f, nullptr, "Solo Button"); }},
        {"Curve Shape", [](Frame* f) { return new TestComboBox(f, nullptr, "Curve Shape ComboBox"); }},
        {"Color", [](Frame* f) { return new TestEdit(f, nullptr, "Color Edit"); }},
        {"Color", [](Frame* f) { return new TestEdit(f, nullptr, "Color Text Edit"); }},
        {"Presets", [](Frame* f) { return new TestListBox(f, nullptr, "Presets ListBox", Rect(0, 9, 0, 9), {}); }},
        {"Mode", [](Frame* f) { return new TestText(f, nullptr, "Mode Label"); }},
        {"Drive", [](Frame* f) { return new TestKnob(f, nullptr, "Drive Knob"); }},
        {"Output SliderGroup", [](Frame* f) { return new TestSliderGroup(f, nullptr, "Output SliderGroup SliderGroup"); }},
        {"Output", [](Frame* f) { return new TestSliderGroup(f, nullptr, "Output SliderGroup"); }},
        {"Gain", [](Frame* f) {
             // The name alone would give "Output", as the row above shows, so "Gain" can come from
             // the label only.
             auto* p = new TestSliderGroup(f, nullptr, "Output SliderGroup");
             p->m_label = "Gain";
             return p;
         }},
        {"Stereo", [](Frame* f) {
             auto* p = new TestRadioButton(f, nullptr, "Radio Button");
             p->m_label = "Stereo";
             return p;
         }},
        {"Meter Slider", [](Frame* f) { return new Panel(f, nullptr, "Meter Slider"); }},
    };
    for (const Case& c : cases) {
        // Each window is destroyed at the end of its round, before the next is made and well
        // before the fixture drops the Frame.
        std::unique_ptr<Window> pWindow(c.make(GetFrame()));
        // Names the failing row by its window name, since two rows share the expected text
        // "Color".
        SCOPED_TRACE(pWindow->GetName().CString());
        EXPECT_EQ(Native::GetAccessibilityTitle(pWindow.get()), c.pExpected);
        // The description attribute has to agree with the free function, label and suffix rules
        // included.
        EXPECT_EQ(Node(pWindow.get())->GetAttributeValue(Name::kDescription).GetText(), c.pExpected);
    }
    EXPECT_EQ(Native::GetAccessibilityTitle(nullptr), "");
}

// Stands in for the design kit's tab node.
class TabNode : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;
    const char* GetClassName() const override { return "TabNode"; }
};

// Still a TestButton, so the built-in table would give it a button node. That makes the "TabNode"
// row prove that registered makers are asked before the table.
class TabWindow : public TestButton {
public:
    using TestButton::TestButton;
};

// An empty pointer means "not mine" and lets the factory go on to its own table. Returning a node
// for other windows as well would change the class name in the remaining rows of the factory test.
AccessibleNodePtr MakeTabNode(Window* pWindow, const AccessibleParent& parent)
{
    if (!dynamic_cast<TabWindow*>(pWindow))
        return AccessibleNodePtr();
    return std::make_shared<TabNode>(pWindow, parent);
}

TEST_F(AccessibleTest, FactoryPicksTheNodeKindOfTheControl)
{
    Frame* f = GetFrame();
    // Outlives the loop below, because the popup row keeps a raw pointer to it.
    TestComboBox combo(f, nullptr, "Combo");
    // Registering the same maker twice must not disturb the lookup. Nothing here takes it back,
    // and windows of other tests are unaffected because it declines whatever is not a TabWindow.
    Native::RegisterAccessibleNodeMaker(&MakeTabNode);
    Native::RegisterAccessibleNodeMaker(&MakeTabNode);
    // A null pRole means that the node must report no role at all, which is different from an
    // empty text.
    struct Case {
        const char* pClass;
        const char* pRole;
        std::function<Window*()> make;
    };
    // Several controls implement more than one interface: TestCheckBox, TestRadioButton and
    // TestPushButton are buttons too. The factory therefore has to look for the narrower kinds
    // before the plain button, or the check box row would come out as HVAccessibleButton. Among
    // plain TestButtons the behaviour number decides: 3 gives the toggle node, 1 the ordinary
    // button node.
    const Case cases[] = {
        {"HVAccessibleEdit", Name::kButtonRole, [f] { return new TestEdit(f, nullptr, "E"); }},
        {"HVAccessibleCheckBox", Name::kButtonRole, [f] { return new TestCheckBox(f, nullptr, "C"); }},
        {"HVAccessibleRadioButton", Name::kButtonRole, [f] { return new TestRadioButton(f, nullptr, "R"); }},
        {"HVAccessibleToggleButton", Name::kCheckBoxRole, [f] { return new TestButton(f, nullptr, "T", 3); }},
        {"HVAccessibleButton", Name::kButtonRole, [f] { return new TestButton(f, nullptr, "B", 1); }},
        {"HVAccessibleButton", Name::kButtonRole, [f] { return new TestPushButton(f, nullptr, "P"); }},
        {"HVAccessibleKnob", Name::kSliderRole, [f] { return new TestKnob(f, nullptr, "K"); }},
        {"HVAccessibleSliderGroup", Name::kSliderRole, [f] { return new TestSliderGroup(f, nullptr, "G"); }},
        {"HVAccessibleSlider", Name::kSliderRole, [f] { return new TestSlider(f, nullptr, "S"); }},
        {"HVAccessibleListBox", Name::kListRole,
         [f] { return new TestListBox(f, nullptr, "L", Rect(0, 9, 0, 9), {}); }},
        {"HVAccessibleListBoxItem", Name::kRadioButtonRole, [f] { return new TestListBoxItem(f, nullptr, "I"); }},
        {"HVAccessibleFileExplorer", nullptr, [f] { return new TestFileExplorer(f, nullptr, "F"); }},
        {"HVAccessibleComboBox", Name::kPopUpButtonRole, [f] { return new TestComboBox(f, nullptr, "O"); }},
        {"HVAccessibleComboBoxPopup", Name::kListRole,
         [&] { return new TestComboBoxPopup(f, nullptr, "U", &combo, Rect(0, 9, 0, 9)); }},
        {"HVAccessibleStaticText", Name::kStaticTextRole, [f] { return new TestText(f, nullptr, "X"); }},
        {"HVAccessibleWindowStack", Name::kGroupRole, [f] { return new TestWindowStack(f, nullptr, "W"); }},
        {"HVAccessibleGroup", Name::kGroupRole, [f] { return new Panel(f, nullptr, "P"); }},
        // A registered maker wins over the table for its own windows only.
        {"TabNode", nullptr, [f] { return new TabWindow(f, nullptr, "Tab"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pClass);
        std::unique_ptr<Window> pWindow(c.make());
        const AccessibleNodePtr pNode = Node(pWindow.get());
        // Stops the test here on an empty pointer, as the lines below dereference it.
        ASSERT_TRUE(pNode);
        EXPECT_STREQ(pNode->GetClassName(), c.pClass);
        const AccessibleValue role = pNode->GetAttributeValue(Name::kRole);
        if (c.pRole)
            EXPECT_EQ(role.GetText(), c.pRole);
        else
            EXPECT_TRUE(role.IsNone());
    }
    // Bypasses Node(), which would already dereference the null window.
    EXPECT_FALSE(HVAccessibleNode::AccessibleNodeForUIWindow(nullptr, AccessibleParent::OfView(f)));
}

// Knob and slider share the slider role, and the popup has the list role, so the role description
// is what tells a client the difference.
TEST_F(AccessibleTest, RoleDescriptionsAreTheStandardTextsOrTheControlsOwn)
{
    TestKnob knob(GetFrame(), nullptr, "K");
    TestSlider slider(GetFrame(), nullptr, "S");
    TestComboBox combo(GetFrame(), nullptr, "C");
    TestComboBoxPopup popup(GetFrame(), nullptr, "P", &combo, Rect(0, 9, 0, 9));
    EXPECT_EQ(Node(&knob)->GetAttributeValue(Name::kRoleDescription).GetText(), "knob");
    EXPECT_EQ(Node(&slider)->GetAttributeValue(Name::kRoleDescription).GetText(), "slider");
    EXPECT_EQ(Node(&popup)->GetAttributeValue(Name::kRoleDescription).GetText(), "popup menu");
}

// Three button kinds report their state in three value kinds: Float for the check box, Int for the
// toggle, Bool for the plain button. The kind is checked as well as the number, since a client may
// depend on either.
TEST_F(AccessibleTest, ButtonsReportTheirStateAndClickOnAnyAction)
{
    TestCheckBox check(GetFrame(), nullptr, "Solo Button");
    // Behaviour 3 selects the toggle node; the push button below uses 0 and gets the plain one.
    TestButton toggle(GetFrame(), nullptr, "Link Button", 3);
    TestButton push(GetFrame(), nullptr, "Reset Button", 0);
    const AccessibleNodePtr pCheck = Node(&check);
    const AccessibleNodePtr pToggle = Node(&toggle);
    const AccessibleNodePtr pPush = Node(&push);

    EXPECT_EQ(pCheck->GetAttributeValue(Name::kValue).GetKind(), AccessibleValue::Kind::Float);
    EXPECT_EQ(pCheck->GetAttributeValue(Name::kValue).GetFloat(), 0.0f);
    // Set behind the node's back, without any signal, to show that the value is read from the
    // control at each query and not kept in the node.
    check.m_bChecked = true;
    EXPECT_EQ(pCheck->GetAttributeValue(Name::kValue).GetFloat(), 1.0f);

    EXPECT_EQ(pToggle->GetAttributeValue(Name::kValue).GetKind(), AccessibleValue::Kind::Int);
    EXPECT_EQ(pToggle->GetAttributeValue(Name::kValue).GetInt(), 0);
    toggle.m_bSelected = true;
    EXPECT_EQ(pToggle->GetAttributeValue(Name::kValue).GetInt(), 1);

    EXPECT_EQ(pPush->GetAttributeValue(Name::kValue).GetKind(), AccessibleValue::Kind::Bool);
    // A plain button has no title attribute; its name is offered through the description instead.
    EXPECT_TRUE(pPush->GetAttributeValue(Name::kTitle).IsNone());
    EXPECT_EQ(pPush->GetActionNames(), std::vector<String>{Name::kPressAction});
    EXPECT_EQ(pPush->GetActionDescription(Name::kPressAction), "press");
    pPush->PerformAction(Name::kPressAction);
    // The action name is not compared with the listed ones, so an unknown name clicks too.
    // Together with the press above that makes two clicks.
    pPush->PerformAction("Something");
    // TestButton::Click only counts, so this shows that the press reached the control; it does not
    // flip m_bChecked.
    pCheck->PerformAction(Name::kPressAction);
    EXPECT_EQ(push.m_nClicks, 2);
    EXPECT_EQ(check.m_nClicks, 1);

    // Ten base names, then Enabled; the check box adds its value.
    EXPECT_EQ(pPush->GetAttributeNames().size(), 11u);
    EXPECT_EQ(pPush->GetAttributeNames().back(), Name::kEnabled);
    EXPECT_EQ(pCheck->GetAttributeNames().back(), Name::kValue);
}

// Steps move by one position and go through SetPositionAsUser, so each attempt is recorded,
// including those that change nothing.
TEST_F(AccessibleTest, SliderStepsStopAtTheEnds)
{
    // A maximum of 3 lets four increments run into the upper end.
    TestSlider slider(GetFrame(), nullptr, "S", 3);
    slider.m_nOrientation = 1;
    const AccessibleNodePtr pNode = Node(&slider);
    // The position is unsigned, so the step must stop at 0 before subtracting. A wrapped result of
    // 4294967295 would be clamped by TestSlider to 3 and fail the next line.
    pNode->PerformAction(Name::kDecrementAction);
    EXPECT_EQ(slider.m_uPosition, 0u);
    for (int n = 0; n < 4; ++n)
        pNode->PerformAction(Name::kIncrementAction);
    EXPECT_EQ(slider.m_uPosition, 3u);
    // Any other action name counts as a decrement.
    pNode->PerformAction("Press");
    EXPECT_EQ(slider.m_uPosition, 2u);
    // One entry per action: 0 for the decrement at the bottom, 1, 2, 3, 3 for the four increments,
    // 2 for the last decrement. The repeated 3 shows that a step at the end still sends the
    // signal.
    EXPECT_EQ(slider.m_vUserChanges, (std::vector<uint32_t>{0, 1, 2, 3, 3, 2}));

    // Positions are unsigned integers in the control but are handed to clients as floats, with the
    // text form beside them.
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetFloat(), 2.0f);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kMaxValue).GetFloat(), 3.0f);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kMinValue).GetFloat(), 0.0f);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValueDescription).GetText(), "2");
    EXPECT_EQ(pNode->GetAttributeValue(Name::kOrientation).GetText(), Name::kVerticalOrientation);
}

// The step is the width of the range divided by 100, here 60 / 100 = 0.6, and the result is kept
// inside the range. TestParam does not clamp, so the limits seen here are enforced before the
// value reaches it.
TEST_F(AccessibleTest, SliderGroupStepsAHundredthOfTheRange)
{
    // The group holds a raw pointer to the parameter, so the parameter is declared first and
    // destroyed last.
    TestParam param(-60.0f, 0.0f, -1.0f);
    TestSliderGroup group(GetFrame(), nullptr, "Output SliderGroup");
    group.m_pParam = &param;
    const AccessibleNodePtr pNode = Node(&group);
    pNode->PerformAction(Name::kDecrementAction);
    // -1.0 - 0.6 = -1.6. The comparison allows a tolerance because 0.6 has no exact float form;
    // the checks at the ends are exact because clamping yields the bound itself.
    EXPECT_NEAR(param.m_fValue, -1.6f, 1e-5);
    // One action is one edit: the value is set inside a single edit bracket.
    EXPECT_EQ(param.m_nEdits, 1);
    pNode->PerformAction(Name::kIncrementAction);
    pNode->PerformAction(Name::kIncrementAction);
    // Two steps up from -1.6 give -0.4; the third would reach 0.2 and is held at 0.
    EXPECT_NEAR(param.m_fValue, -0.4f, 1e-5);
    pNode->PerformAction(Name::kIncrementAction);
    EXPECT_EQ(param.m_fValue, 0.0f);
    // Less than one step above the minimum: -59.7 - 0.6 = -60.3, which is held at -60.
    param.m_fValue = -59.7f;
    pNode->PerformAction(Name::kDecrementAction);
    EXPECT_EQ(param.m_fValue, -60.0f);

    param.m_fValue = -59.4f;
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetFloat(), -59.4f);
    // The float nearest to -59.4 is not exactly -59.4, so the text has to be rounded for reading.
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValueDescription).GetText(), "-59.4");
    EXPECT_EQ(pNode->GetAttributeValue(Name::kMinValue).GetFloat(), -60.0f);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kMaxValue).GetFloat(), 0.0f);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kOrientation).GetText(), Name::kHorizontalOrientation);

    // An inverted range does not step; the value is only clamped, below the
    // minimum first, else above the maximum.
    param.m_range = value_range<float>(0.0f, -10.0f);
    // 5 is not below the minimum of 0 but is above the maximum of -10, so it becomes -10. Further
    // down, -5 is below the minimum of 0 and becomes 0 before the maximum is looked at. Swapping
    // the two tests would change that second result to -10.
    param.m_fValue = 5.0f;
    pNode->PerformAction(Name::kIncrementAction);
    EXPECT_EQ(param.m_fValue, -10.0f);
    param.m_fValue = -5.0f;
    pNode->PerformAction(Name::kDecrementAction);
    EXPECT_EQ(param.m_fValue, 0.0f);

    // Unbound: no value, and actions change nothing.
    group.m_pParam = nullptr;
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kValue).IsNone());
    // There is no value left to compare; the step only has to run through without a parameter.
    pNode->PerformAction(Name::kIncrementAction);
}

// The knob steps by a hundredth of its range too, but its values are integers, so a fraction of a
// step is lost.
TEST_F(AccessibleTest, KnobStepsTruncateTowardsZero)
{
    struct Case {
        int32_t nMinimum, nMaximum, nValue;
        const char* pAction;
        int32_t nExpected;
    };
    // With a range of 50 the step is 0.5, and an increment leaves 20 at 20. With 1000 it is 10: 5
    // - 10 is held at 0 and 995 + 10 at 1000. The name "Other" counts as a decrement, so -500 goes
    // to -510. The last row spans 4294967295, which does not fit in int32_t, and starts at the
    // top; both the range and the sum need a wider type, or they would overflow.
    const Case cases[] = {
        {0, 50, 20, Name::kIncrementAction, 20},
        {0, 1000, 20, Name::kIncrementAction, 30},
        {0, 1000, 20, Name::kDecrementAction, 10},
        {0, 1000, 5, Name::kDecrementAction, 0},
        {0, 1000, 995, Name::kIncrementAction, 1000},
        {-1000, 0, -500, "Other", -510},
        {INT32_MIN, INT32_MAX, INT32_MAX, Name::kIncrementAction, INT32_MAX},
    };
    TestKnob knob(GetFrame(), nullptr, "Drive Knob");
    const AccessibleNodePtr pNode = Node(&knob);
    // One knob and one node serve all rows, which works because minimum, maximum and value are
    // read from the control when the action runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMaximum);
        knob.m_nMinimum = c.nMinimum;
        knob.m_nMaximum = c.nMaximum;
        knob.m_nValue = c.nValue;
        pNode->PerformAction(c.pAction);
        EXPECT_EQ(knob.m_nValue, c.nExpected);
    }
    EXPECT_EQ(pNode->GetAttributeValue(Name::kOrientation).GetText(), "AXUnknownOrientation");
}

// Covers the entry that sets a control from text and says whether the text was taken. Text that
// cannot be understood must leave the control as it was, so each refusal is followed by a check of
// the old state.
TEST_F(AccessibleTest, ValuesSetFromText)
{
    TestCheckBox check(GetFrame(), nullptr, "Check");
    TestSlider slider(GetFrame(), nullptr, "Slider", 100);
    TestParam param(-60.0f, 0.0f, 0.0f);
    TestSliderGroup group(GetFrame(), nullptr, "Group");
    group.m_pParam = &param;
    TestComboBox combo(GetFrame(), nullptr, "Combo");
    combo.m_vItems = {"Linear", "Soft Knee", "Hard Knee"};
    TestEdit edit(GetFrame(), nullptr, "Edit");
    int nUserEdits = 0;
    edit.m_sigUserEdit.connect([&] { ++nUserEdits; });
    Panel panel(GetFrame(), nullptr, "Panel");

    // Only the words true and false are shown to count, in any mix of case; "yes" is refused and
    // leaves the box checked.
    EXPECT_TRUE(Native::SetAccessibilityValue(&check, "TRUE"));
    EXPECT_TRUE(check.m_bChecked);
    EXPECT_FALSE(Native::SetAccessibilityValue(&check, "yes"));
    EXPECT_TRUE(check.m_bChecked);
    EXPECT_TRUE(Native::SetAccessibilityValue(&check, "False"));
    EXPECT_FALSE(check.m_bChecked);

    EXPECT_TRUE(Native::SetAccessibilityValue(&slider, "12"));
    EXPECT_EQ(slider.m_uPosition, 12u);
    EXPECT_FALSE(Native::SetAccessibilityValue(&slider, "abc"));
    EXPECT_EQ(slider.m_uPosition, 12u);
    // The signal carries the position the slider took.
    EXPECT_TRUE(Native::SetAccessibilityValue(&slider, "500"));
    // Two entries for three attempts: "abc" sent no signal, and 500 was clamped to the maximum of
    // 100.
    EXPECT_EQ(slider.m_vUserChanges, (std::vector<uint32_t>{12, 100}));

    EXPECT_TRUE(Native::SetAccessibilityValue(&group, "-3.5"));
    EXPECT_EQ(param.m_fValue, -3.5f);
    // The number went through the edit bracket once, like a step made by an action.
    EXPECT_EQ(param.m_nEdits, 1);
    EXPECT_FALSE(Native::SetAccessibilityValue(&group, "loud"));
    EXPECT_EQ(param.m_fValue, -3.5f);

    // "knee" occurs in items 1 and 2; the first match wins, whatever the case. The answer is false
    // both here and for "none", which matches nothing, so the selection and not the answer shows
    // whether an item was found.
    EXPECT_FALSE(Native::SetAccessibilityValue(&combo, "knee"));
    EXPECT_EQ(combo.m_selection, checked_value<unsigned int>(1));
    EXPECT_FALSE(Native::SetAccessibilityValue(&combo, "none"));
    EXPECT_EQ(combo.m_selection, checked_value<unsigned int>(1));

    EXPECT_TRUE(Native::SetAccessibilityValue(&edit, "Red"));
    EXPECT_EQ(edit.m_text, "Red");
    // TestEdit::SetText fires only the text-changed signal. The user-edit signal counted here is
    // therefore raised by the setter, which is how listeners learn that the text came from a user.
    EXPECT_EQ(nUserEdits, 1);

    // A window without a control interface has nothing to set, and a null window is refused in the
    // same way.
    EXPECT_FALSE(Native::SetAccessibilityValue(&panel, "1"));
    EXPECT_FALSE(Native::SetAccessibilityValue(nullptr, "1"));

    // Through the node: text and None are taken, other kinds are not.
    const AccessibleNodePtr pEdit = Node(&edit);
    EXPECT_TRUE(pEdit->IsAttributeSettable(Name::kValue));
    EXPECT_FALSE(pEdit->IsAttributeSettable(Name::kRole));
    pEdit->SetAttributeValue(Name::kValue, AccessibleValue::Float(3.0f));
    EXPECT_EQ(edit.m_text, "Red");
    pEdit->SetAttributeValue(Name::kValue, AccessibleValue());
    EXPECT_EQ(edit.m_text, "");
    pEdit->SetAttributeValue(Name::kValue, AccessibleValue::Text("Blue"));
    EXPECT_EQ(pEdit->GetAttributeValue(Name::kValue).GetText(), "Blue");
}

TEST_F(AccessibleTest, EditsOpenTheInlineEditorAndAnnounceTextChanges)
{
    // Declared before the edit so that it is already listening when the node starts to announce.
    Native::AccessibleNotificationRecorder recorder;
    TestEdit edit(GetFrame(), nullptr, "Color Edit");
    const AccessibleNodePtr pNode = Node(&edit);
    // As with buttons, the action name does not matter. The second action arrives while an edit is
    // in progress and must not open another editor, so the count stays at 1.
    pNode->PerformAction("Anything");
    edit.m_bEditing = true;
    pNode->PerformAction(Name::kPressAction);
    EXPECT_EQ(edit.m_nInlineEdits, 1);
    // An edit accepts actions although it lists none.
    EXPECT_TRUE(pNode->GetActionNames().empty());

    edit.SetText("Green");
    // Stops before the record is indexed if nothing was announced.
    ASSERT_EQ(recorder.GetRecords().size(), 1u);
    EXPECT_EQ(recorder.GetRecords()[0].kind, Native::AccessibleNotification::ValueChanged);
    EXPECT_EQ(recorder.GetRecords()[0].pNode, pNode);

    // A detached node announces nothing more.
    pNode->Detach();
    edit.SetText("Blue");
    EXPECT_EQ(recorder.GetRecords().size(), 1u);
}

TEST_F(AccessibleTest, ComboBoxReportsItsSelectionAndOpensItsPopup)
{
    Native::AccessibleNotificationRecorder recorder;
    TestComboBox combo(GetFrame(), nullptr, "Curve Shape ComboBox");
    combo.m_label = "Shape";
    const AccessibleNodePtr pNode = Node(&combo);
    // A combo box without items counts as disabled although the window itself is enabled. Both
    // conditions have to hold: items present and window enabled.
    EXPECT_FALSE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
    combo.m_vItems = {"Linear", "Soft"};
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
    combo.SetEnabled(false);
    EXPECT_FALSE(pNode->GetAttributeValue(Name::kEnabled).BoolValue());
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetText(), "No selection");
    // Index 7 is valid as a value but lies beyond the two items, and has to read like no selection
    // rather than index past the end.
    combo.m_selection = 7u;
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetText(), "No selection");
    combo.m_selection = 1u;
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetText(), "Soft");
    // Title and description come from different places: the title from the label, the description
    // from the window name without its suffix.
    EXPECT_EQ(pNode->GetAttributeValue(Name::kTitle).GetText(), "Shape");
    EXPECT_EQ(pNode->GetAttributeValue(Name::kDescription).GetText(), "Curve Shape");
    ASSERT_EQ(pNode->GetAttributeValue(Name::kChildren).GetNodes().size(), 2u) << "the choices";

    EXPECT_EQ(pNode->GetActionNames(), (std::vector<String>{Name::kPressAction, Name::kShowMenuAction}));
    pNode->PerformAction(Name::kShowMenuAction);
    EXPECT_EQ(combo.m_nOpens, 1);

    // "lin" finds "Linear" without regard to case. The selection changes above wrote the field
    // directly and fired no signal, so this is the one record expected.
    EXPECT_TRUE(combo.SelectItemContaining("lin"));
    ASSERT_EQ(recorder.GetRecords().size(), 1u);
    EXPECT_EQ(recorder.GetRecords()[0].kind, Native::AccessibleNotification::ValueChanged);
    EXPECT_EQ(recorder.GetRecords()[0].pWindow, &combo);
}

// The combo box's children are its choices, one per item, while the box is
// seen: read-only items at their items' places, the chosen one selected. A
// client that holds one keeps it whatever is chosen; other items are other
// nodes.
TEST_F(AccessibleTest, AComboBoxsChildrenAreItsChoices)
{
    TestComboBox combo(GetFrame(), nullptr, "Combo");
    combo.m_vItems = {"Low", "Mid", "High"};
    // Gives the box a help text, so that the missing help on the choices below means something.
    combo.SetToolTip("Pick one");
    const AccessibleNodePtr pNode = Node(&combo);
    auto* pBox = dynamic_cast<HVAccessibleComboBox*>(pNode.get());
    ASSERT_TRUE(pBox);
    // Asks the node afresh at each call, since the list is replaced when the items change.
    auto children = [&pNode]() { return pNode->GetAttributeValue(Name::kChildren).GetNodes(); };
    // Keeps the nodes alive for the whole test; later comparisons are by pointer, so equal titles
    // on new nodes would not pass.
    const Native::AccessibleNodeList vFirst = children();
    ASSERT_EQ(vFirst.size(), 3u);

    // Selection 3 lies just past the last item and must choose none. The row for 0 comes last on
    // purpose: the checks after the loop rely on "Low" being selected.
    const struct {
        checked_value<unsigned int> selection;
        int nChosen; // -1: none
    } cases[] = {
        {checked_value<unsigned int>(), -1}, {1u, 1}, {2u, 2}, {3u, -1}, {0u, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nChosen);
        combo.m_selection = c.selection;
        EXPECT_EQ(children(), vFirst) << "the same nodes whatever is chosen";
        EXPECT_EQ(pBox->GetChoice(), c.nChosen < 0 ? AccessibleNodePtr() : vFirst[size_t(c.nChosen)]);
        for (size_t u = 0; u < vFirst.size(); ++u) {
            SCOPED_TRACE(u);
            const AccessibleNodePtr& pChoice = vFirst[u];
            EXPECT_STREQ(pChoice->GetClassName(), "HVAccessibleComboBoxChoice");
            EXPECT_EQ(pChoice->GetAttributeValue(Name::kTitle).GetText(), combo.m_vItems[u]);
            EXPECT_EQ(pChoice->GetAttributeValue(Name::kDescription).GetText(), combo.m_vItems[u]);
            EXPECT_EQ(pChoice->GetAttributeValue(Name::kRoleDescription).GetText(), "menu item");
            EXPECT_EQ(pChoice->GetAttributeValue(Name::kSelected).BoolValue(), int(u) == c.nChosen);
            EXPECT_TRUE(pChoice->GetAttributeValue(Name::kHelp).IsNone()) << "the box tells its help";
            EXPECT_EQ(pChoice->GetAttributeValue(Name::kParent).GetNode(), pNode);
        }
    }

    // The focus is the box's, and a client moves neither it nor the choice
    // through a child.
    const AccessibleNodePtr pChoice = children().at(2);
    GetFrame()->SetFocus(&combo);
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kFocused).BoolValue());
    EXPECT_FALSE(pChoice->GetAttributeValue(Name::kFocused).BoolValue());
    // Clears the focus first; otherwise the focus check after the two ignored calls could not tell
    // whether they had moved it.
    GetFrame()->SetFocus(nullptr);
    EXPECT_FALSE(pChoice->IsAttributeSettable(Name::kFocused) || pChoice->IsAttributeSettable(Name::kValue));
    pChoice->SetAttributeValue(Name::kFocused, AccessibleValue::Bool(true));
    pChoice->SetAttributeValue(Name::kValue, AccessibleValue::Text("High"));
    EXPECT_FALSE(pNode->GetAttributeValue(Name::kFocused).BoolValue());
    EXPECT_EQ(combo.m_selection, checked_value<unsigned int>(0u));

    // Other items are other choices: the old ones let go.
    combo.m_vItems = {"Low", "High"};
    const Native::AccessibleNodeList vOther = children();
    ASSERT_EQ(vOther.size(), 2u);
    EXPECT_EQ(vOther[1]->GetAttributeValue(Name::kTitle).GetText(), "High");
    for (const AccessibleNodePtr& pOld : vFirst)
        EXPECT_EQ(pOld->GetUIWindow(), nullptr);

    // A hidden box lends its children to no container; a detached one lets go.
    combo.Hide();
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(vOther[0]->GetUIWindow(), nullptr);
    combo.Show();
    // Showing the box again gives working nodes, although those handed out before it was hidden
    // have let go.
    const AccessibleNodePtr pShown = children().at(0);
    pNode->Detach();
    EXPECT_EQ(pShown->GetUIWindow(), nullptr);
    EXPECT_TRUE(children().empty());
}

TEST_F(AccessibleTest, PopupItemsStandForTheComboBoxItems)
{
    TestComboBox combo(GetFrame(), nullptr, "Combo");
    combo.m_vItems = {"Low", "Mid", "High"};
    combo.m_selection = 1u;
    // The rectangle runs from 30 to 79 and from 40 to 69, ends included: 50 wide and 30 high,
    // exactly three rows of 10.
    TestComboBoxPopup popup(GetFrame(), nullptr, "Popup", &combo, Rect(30, 79, 40, 69));
    popup.SetToolTip("Pick one");
    const AccessibleNodePtr pPopup = Node(&popup);
    // The popup itself is skipped by clients, while its items are not.
    EXPECT_TRUE(pPopup->IsIgnored());
    const Native::AccessibleNodeList vItems = pPopup->GetAttributeValue(Name::kChildren).GetNodes();
    ASSERT_EQ(vItems.size(), 3u);
    EXPECT_EQ(pPopup->GetAttributeValue(Name::kVisibleChildren).GetNodes(), vItems);
    // Lists all the items, whichever is selected; the selected attribute of each item tells them
    // apart.
    EXPECT_EQ(pPopup->GetAttributeValue(Name::kSelectedChildren).GetNodes(), vItems);

    const AccessibleNodePtr pMid = vItems[1];
    EXPECT_FALSE(pMid->IsIgnored());
    EXPECT_EQ(pMid->GetAttributeValue(Name::kRoleDescription).GetText(), "menu item");
    EXPECT_EQ(pMid->GetAttributeValue(Name::kTitle).GetText(), "Mid");
    EXPECT_EQ(pMid->GetAttributeValue(Name::kDescription).GetText(), "Mid");
    // Unlike the choices of a closed combo box, the popup's items pass on the popup's help text.
    EXPECT_EQ(pMid->GetAttributeValue(Name::kHelp).GetText(), "Pick one");
    // The popup has no highlighted index here, so the mark follows the combo box's selection of 1.
    EXPECT_TRUE(pMid->GetAttributeValue(Name::kSelected).BoolValue());
    EXPECT_FALSE(vItems[2]->GetAttributeValue(Name::kSelected).BoolValue());
    // Frame at (100, 200), popup at (30, 40), the second row 10 below.
    EXPECT_EQ(pMid->GetAttributeValue(Name::kPosition).GetPoint(), Point(130, 250));
    EXPECT_EQ(pMid->GetAttributeValue(Name::kSize).GetPoint(), Point(50, 10));
    EXPECT_TRUE(pMid->GetAttributeValue(Name::kValue).IsNone());

    // Screen y 269 is 200 + 40 + 29, the last pixel line of the third row, and 240 is the first
    // line of the first. At x 129, one pixel left of the popup, no item is hit and the popup
    // answers for itself.
    EXPECT_EQ(pPopup->HitTest(Point(130, 269)), vItems[2]);
    EXPECT_EQ(pPopup->HitTest(Point(130, 240)), vItems[0]);
    EXPECT_EQ(pPopup->HitTest(Point(129, 240)), pPopup);

    // Choosing goes through the popup to the combo box and then closes the popup, which also hides
    // it.
    vItems[2]->PerformAction(Name::kPressAction);
    EXPECT_EQ(combo.m_selection, checked_value<unsigned int>(2));
    EXPECT_FALSE(popup.m_bOpen);
    // A hidden popup lists no items; the ones already built stay.
    EXPECT_TRUE(pPopup->GetAttributeValue(Name::kChildren).GetNodes().empty());
}

TEST_F(AccessibleTest, ListBoxItemsAreListedUnderTheListsAncestor)
{
    Panel panel(GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 199));
    // Created before the list, which is why it comes first among the group's members below.
    TestButton button(GetFrame(), &panel, "OK Button", 0, Rect(150, 169, 150, 159));
    TestListBox list(GetFrame(), &panel, "Presets ListBox", Rect(10, 109, 10, 109), {"A", "B", "C"});
    const Native::AccessibleNodeList vChildren = Root().GetChildren();
    const Native::AccessibleNodePtr pPanel = NodeOf(Root().GetNodes(), &panel);
    ASSERT_TRUE(pPanel);
    // The list is ignored; its three items and the button make the group.
    EXPECT_FALSE(pPanel->IsIgnored());
    const Native::AccessibleNodeList vMembers = pPanel->GetAttributeValue(Name::kChildren).GetNodes();
    // The items really sit two levels further down, in the list's inner container. Both levels are
    // passed over, and the items appear directly under the panel.
    EXPECT_EQ(WindowsOf(vMembers), (std::vector<const Window*>{&button, list.m_vItems[0], list.m_vItems[1],
                                                               list.m_vItems[2]}));
    const AccessibleNodePtr pList = pPanel->FindNodeForUIWindow(&list);
    ASSERT_TRUE(pList);
    EXPECT_TRUE(pList->IsIgnored());
    EXPECT_EQ(pList->GetAttributeValue(Name::kOrientation).GetText(), Name::kVerticalOrientation);

    // The kind of the value depends on how many items are selected: none gives no value, one gives
    // a node, several give a list of nodes.
    EXPECT_TRUE(pList->GetAttributeValue(Name::kValue).IsNone());
    list.m_vItems[2]->m_bSelected = true;
    EXPECT_EQ(pList->GetAttributeValue(Name::kValue).GetNode()->GetUIWindow(), list.m_vItems[2]);
    // Item 0 is selected after item 2 but is listed before it: the order is that of the items, not
    // of the selecting.
    list.m_vItems[0]->m_bSelected = true;
    EXPECT_EQ(WindowsOf(pList->GetAttributeValue(Name::kValue).GetNodes()),
              (std::vector<const Window*>{list.m_vItems[0], list.m_vItems[2]}));

    // A hidden item remains a child and drops out of the visible children only.
    list.m_vItems[1]->Hide();
    EXPECT_EQ(pList->GetArrayAttributeCount(Name::kChildren), 3u);
    EXPECT_EQ(pList->GetArrayAttributeCount(Name::kVisibleChildren), 2u);
    // Asks for five values from index 1 and gets the two that exist. A start equal to the count,
    // as in the next query, gives an empty list.
    EXPECT_EQ(WindowsOf(pList->GetArrayAttributeValues(Name::kChildren, 1, 5)),
              (std::vector<const Window*>{list.m_vItems[1], list.m_vItems[2]}));
    EXPECT_TRUE(pList->GetArrayAttributeValues(Name::kChildren, 3, 1).empty());

    const AccessibleNodePtr pItem = pList->FindNodeForUIWindow(list.m_vItems[2]);
    ASSERT_TRUE(pItem);
    EXPECT_EQ(pItem->GetAttributeValue(Name::kTitle).GetText(), "C");
    EXPECT_TRUE(pItem->GetAttributeValue(Name::kValue).BoolValue());
    // A press both scrolls to the item and clicks it, using its index in the list.
    pItem->PerformAction(Name::kPressAction);
    EXPECT_EQ(list.m_vScrolls, std::vector<unsigned int>{2});
    EXPECT_EQ(list.m_vClicks, std::vector<unsigned int>{2});
    // Taking the focus scrolls again but does not click; the click list stays at one entry to the
    // end of the test.
    pItem->SetAttributeValue(Name::kFocused, AccessibleValue::Bool(true));
    EXPECT_EQ(list.m_vScrolls, (std::vector<unsigned int>{2, 2}));
    EXPECT_EQ(GetFrame()->GetFocus(), list.m_vItems[2]);

    // A list that no longer lists the item leaves it alone.
    list.m_vItems.pop_back();
    pItem->PerformAction(Name::kPressAction);
    EXPECT_EQ(list.m_vClicks, std::vector<unsigned int>{2});
}

// Checks that the framework's own label class gets the same node as the test label, with the name
// as description and the shown text as value.
TEST_F(AccessibleTest, StaticTextAndFileExplorer)
{
    // The framework's own label.
    UI::Text text(GetFrame(), nullptr, "Mode Label", "Stereo", 0);
    TestFileExplorer files(GetFrame(), nullptr, "Files");
    const AccessibleNodePtr pText = Node(&text);
    EXPECT_STREQ(pText->GetClassName(), "HVAccessibleStaticText");
    EXPECT_FALSE(pText->IsIgnored());
    EXPECT_EQ(pText->GetAttributeValue(Name::kDescription).GetText(), "Mode");
    EXPECT_EQ(pText->GetAttributeValue(Name::kValue).GetText(), "Stereo");
    EXPECT_EQ(pText->GetAttributeNames().back(), Name::kValue);
    const AccessibleNodePtr pFiles = Node(&files);
    // The file explorer has no role, as the factory test shows, yet clients must still see it.
    EXPECT_FALSE(pFiles->IsIgnored());
    EXPECT_EQ(pFiles->GetAttributeValue(Name::kDescription).GetText(), "Files");
}

} // namespace
