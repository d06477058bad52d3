/*
 * Gives each kind of control its accessible node, which translates attribute queries and actions
 * into calls on the control. Nodes look their control up again at each call by casting their
 * window to a control interface, so a window that is gone leads to an empty or default answer and
 * an action that does nothing. A query usually tries the role first, then the attributes the node
 * knows, then the base class. Combo boxes, their popups and list boxes build child nodes on demand
 * and detach them before letting them go, because a client may still hold them.
 */
#include "ui/native/AccessibleControlNodes.h"

#include "params/Param.h"
#include "params/SingleParam.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/AccessibleWindowFunctions.h"

#include <algorithm>
#include <locale>
#include <sstream>

using UI::Native::AccessibleNodeList;
using UI::Native::AccessibleNodePtr;
using UI::Native::AccessibleParent;
using UI::Native::AccessibleValue;
using namespace UI::Native;
namespace Name = UI::Native::AccessibleName;

namespace {

// Gives null both for a null window and for a window without the interface T, so callers need only
// one check.
template <typename T>
T* Control(UI::Window* pWindow)
{
    return dynamic_cast<T*>(pWindow);
}

// Answers the role and its description; false for any other attribute.
bool AnswerRole(const String& attribute, const char* pRole, const String& description, AccessibleValue& value)
{
    if (attribute == Name::kRole) {
        value = AccessibleValue::Text(pRole);
        return true;
    }
    if (attribute == Name::kRoleDescription) {
        value = AccessibleValue::Text(description);
        return true;
    }
    return false;
}

bool AnswerRole(const String& attribute, const char* pRole, AccessibleValue& value)
{
    // Uses the standard description of the role. Nodes that read differently pass their own text
    // to the other overload, as the knob does with "knob" on the slider role.
    return AnswerRole(attribute, pRole, Name::GetRoleDescription(pRole), value);
}

// Takes the inherited names by value and adds the new ones behind them. Duplicates are not
// filtered, so a name the base class already lists would appear twice.
std::vector<String> Append(std::vector<String> vNames, std::initializer_list<const char*> extra)
{
    vNames.insert(vNames.end(), extra.begin(), extra.end());
    return vNames;
}

// A float as a client shows it: up to seven significant digits, "." as the
// decimal point whatever the user's locale.
String FloatText(float fValue)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // In the stream's default notation 0.5 gives "0.5" and 1234567 stays as it is, while 12345678
    // has a digit too many and becomes "1.234568e+07".
    stream.precision(7);
    stream << fValue;
    return String(stream.str().c_str());
}

// Wraps instead of overflowing, as the window tree's arithmetic does.
int32_t Add(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, unsigned is not, hence the casts: 2147483647 plus 1
    // gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The edges are inside, as in the root's hit test. A point on the common edge of two neighbours
// therefore belongs to both, and the one a caller tests first wins.
bool Contains(const UI::Rect& rect, const UI::Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

// Reads each window's visibility at the time of the call and also leaves out nodes that have lost
// their window.
AccessibleNodeList VisibleOnly(const AccessibleNodeList& vNodes)
{
    AccessibleNodeList vVisible;
    for (const AccessibleNodePtr& pNode : vNodes) {
        if (pNode->GetUIWindow() && pNode->GetUIWindow()->IsVisible())
            vVisible.push_back(pNode);
    }
    return vVisible;
}

AccessibleNodeList Slice(const AccessibleNodeList& vAll, unsigned int uIndex, unsigned int uMaxCount)
{
    if (uIndex >= vAll.size())
        return AccessibleNodeList();
    // The maximum is compared with what is left rather than added to the index, so a huge maximum
    // cannot wrap around. With 5 nodes, index 3 and maximum 10, min(10, 2) gives 2, the end is 5
    // and nodes 3 and 4 are returned.
    const size_t uEnd = uIndex + std::min<size_t>(uMaxCount, vAll.size() - uIndex);
    return AccessibleNodeList(vAll.begin() + uIndex, vAll.begin() + uEnd);
}

// Empties the caller's list and flag before the first Detach, so code that a detach reaches finds
// a consistent unbuilt state. The local list keeps the nodes alive until the loop is done.
void DetachAll(AccessibleNodeList& vNodes, bool& bBuilt)
{
    AccessibleNodeList vTaken;
    vTaken.swap(vNodes);
    bBuilt = false;
    for (const AccessibleNodePtr& pNode : vTaken)
        pNode->Detach();
}

} // namespace

// Buttons.

std::vector<String> HVAccessibleButton::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(), {Name::kEnabled});
}

AccessibleValue HVAccessibleButton::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kButtonRole, value))
        return value;
    // Answered although the plain button does not list it. The check box, radio button and toggle
    // button list the value and answer it in a type of their own.
    if (attribute == Name::kValue) {
        const auto* pButton = Control<AccessibleButtonControl>(GetUIWindow());
        return pButton ? AccessibleValue::Bool(pButton->IsSelected()) : AccessibleValue();
    }
    // Ends the query with an empty value, so the base node's title is not used for buttons.
    if (attribute == Name::kTitle)
        return AccessibleValue();
    return HVAccessibleNode::GetAttributeValue(attribute);
}

std::vector<String> HVAccessibleButton::GetActionNames()
{
    return {Name::kPressAction};
}

void HVAccessibleButton::PerformAction(const String&)
{
    // The click can run code that drops the tree and with it the last other reference to this
    // node. Holding one here keeps the node from being deleted while its method runs; the other
    // actions do the same.
    const AccessibleNodePtr pKeep = Self();
    if (auto* pButton = Control<AccessibleButtonControl>(GetUIWindow()))
        pButton->Click();
}

std::vector<String> HVAccessibleCheckBox::GetAttributeNames()
{
    return Append(HVAccessibleButton::GetAttributeNames(), {Name::kValue});
}

AccessibleValue HVAccessibleCheckBox::GetAttributeValue(const String& attribute)
{
    // Has to come before the button's answer, which would report the selection as a Bool instead
    // of the check state as 1.0 or 0.0.
    if (attribute == Name::kValue) {
        const auto* pCheck = Control<AccessibleCheckBoxControl>(GetUIWindow());
        return pCheck ? AccessibleValue::Float(pCheck->IsChecked() ? 1.0f : 0.0f) : AccessibleValue();
    }
    return HVAccessibleButton::GetAttributeValue(attribute);
}

std::vector<String> HVAccessibleRadioButton::GetAttributeNames()
{
    return Append(HVAccessibleButton::GetAttributeNames(), {Name::kValue});
}

AccessibleValue HVAccessibleRadioButton::GetAttributeValue(const String& attribute)
{
    // Like the check box, reports 1.0 or 0.0 from the check state, ahead of the button's Bool.
    if (attribute == Name::kValue) {
        const auto* pRadio = Control<AccessibleRadioButtonControl>(GetUIWindow());
        return pRadio ? AccessibleValue::Float(pRadio->IsChecked() ? 1.0f : 0.0f) : AccessibleValue();
    }
    return HVAccessibleButton::GetAttributeValue(attribute);
}

std::vector<String> HVAccessibleToggleButton::GetAttributeNames()
{
    return Append(HVAccessibleButton::GetAttributeNames(), {Name::kValue});
}

AccessibleValue HVAccessibleToggleButton::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    // Tested before the button's own answer is reached, so a toggle button reads as a check box.
    // Its value below is an Int, 1 or 0, taken from the button's selection.
    if (AnswerRole(attribute, Name::kCheckBoxRole, value))
        return value;
    if (attribute == Name::kValue) {
        const auto* pButton = Control<AccessibleButtonControl>(GetUIWindow());
        return pButton ? AccessibleValue::Int(pButton->IsSelected() ? 1 : 0) : AccessibleValue();
    }
    return HVAccessibleButton::GetAttributeValue(attribute);
}

AccessibleValue HVAccessibleOnOffButton::GetAttributeValue(const String& attribute)
{
    // Reads the on state instead of the selection; the check box role still comes from the toggle
    // button. A window without the on/off interface gives an empty value and does not fall back to
    // the selection.
    if (attribute == Name::kValue) {
        const auto* pOnOff = Control<AccessibleOnOffControl>(GetUIWindow());
        return pOnOff ? AccessibleValue::Int(pOnOff->IsOn() ? 1 : 0) : AccessibleValue();
    }
    return HVAccessibleToggleButton::GetAttributeValue(attribute);
}

// Combo-box popup items.

UI::Rect HVAccessibleComboBoxPopupItem::GetScreenRect()
{
    // An item has no window of its own: the node holds the popup's window and an index, and asks
    // the popup where that item lies.
    const auto* pPopup = Control<AccessibleComboBoxPopupControl>(GetUIWindow());
    if (!pPopup)
        return UI::Rect();
    const UI::Rect popup = HVAccessibleNode::GetScreenRect();
    const UI::Rect item = pPopup->GetItemRect(m_uItemIndex);
    // The item's rectangle is relative to the popup's top left corner, and Rect takes left, right,
    // top, bottom. An item at 0 to 100 across and 20 to 40 down, in a popup at (300, 200), becomes
    // 300 to 400 and 220 to 240.
    return UI::Rect(Add(item.left, popup.left), Add(item.right, popup.left), Add(item.top, popup.top),
                    Add(item.bottom, popup.top));
}

bool HVAccessibleComboBoxPopupItem::IsIgnored()
{
    // Visibility plays no part here, since a hidden popup already returns no children.
    return !GetUIWindow();
}

std::vector<String> HVAccessibleComboBoxPopupItem::GetAttributeNames()
{
    return Append(HVAccessibleButton::GetAttributeNames(), {Name::kSelected});
}

AccessibleValue HVAccessibleComboBoxPopupItem::GetAttributeValue(const String& attribute)
{
    UI::Window* pWindow = GetUIWindow();
    const auto* pPopup = Control<AccessibleComboBoxPopupControl>(pWindow);
    // Without the popup every attribute is empty, the role included, so this comes before the role
    // is answered.
    if (!pPopup)
        return AccessibleValue();
    const AccessibleComboBoxControl* pCombo = pPopup->GetComboBox();
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kButtonRole, String("menu item"), value))
        return value;
    if (attribute == Name::kHelp) {
        // The popup may name another window as the source of its tooltip; without one its own text
        // is used.
        const UI::Window* pSource = pWindow->GetToolTipSource() ? pWindow->GetToolTipSource() : pWindow;
        return AccessibleValue::Text(pSource->GetToolTip());
    }
    if (attribute == Name::kEnabled)
        return AccessibleValue::Bool(true);
    if (attribute == Name::kSelected) {
        // A default checked_value is not valid, so a missing combo box reads the same as no
        // selection: not selected.
        const checked_value<unsigned int> selection = pCombo ? pCombo->GetSelection() : checked_value<unsigned int>();
        return AccessibleValue::Bool(selection.IsValid() && selection.Get() == m_uItemIndex);
    }
    if (attribute == Name::kSize) {
        const UI::Rect item = pPopup->GetItemRect(m_uItemIndex);
        return AccessibleValue::Size(item.GetWidth(), item.GetHeight());
    }
    if (attribute == Name::kPosition) {
        const UI::Rect rect = GetScreenRect();
        return AccessibleValue::Position(UI::Point(rect.left, rect.top));
    }
    if (attribute == Name::kTitle || attribute == Name::kDescription) {
        const std::vector<String> vItems = pCombo ? pCombo->GetItems() : std::vector<String>();
        // The index was fixed when the node was made, while the texts are read now. If the list
        // has become shorter, the item reads as empty text instead of reaching past the end.
        return AccessibleValue::Text(m_uItemIndex < vItems.size() ? vItems[m_uItemIndex] : String(""));
    }
    if (attribute == Name::kWindow || attribute == Name::kTopLevelUIElement)
        return AccessibleValue::Host(pWindow->GetFrame()->GetHostWindow());
    // The direct parent may itself be ignored, so the answer is the nearest ancestor a client can
    // see.
    if (attribute == Name::kParent)
        return GetUnignoredAncestor(GetParent());
    if (attribute == Name::kFocused)
        return AccessibleValue::Bool(GetAccessibilityFocusWindow(pWindow->GetFrame()) == pWindow);
    // Nothing falls through to the base node, whose window here is the whole popup and not the
    // item. A new attribute has to be answered above.
    return AccessibleValue();
}

void HVAccessibleComboBoxPopupItem::PerformAction(const String&)
{
    const AccessibleNodePtr pKeep = Self();
    // The pointer is used for this one call only; it is looked up again for Close because the
    // choice may have ended the popup.
    if (auto* pPopup = Control<AccessibleComboBoxPopupControl>(GetUIWindow()))
        pPopup->ChooseItem(m_uItemIndex);
    // Choosing may already have closed the popup and thrown the tree away.
    if (auto* pPopup = Control<AccessibleComboBoxPopupControl>(GetUIWindow()))
        pPopup->Close();
}

// Sliders and knobs.

std::vector<String> HVAccessibleSlider::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(),
                  {Name::kOrientation, Name::kEnabled, Name::kValue, Name::kMinValue, Name::kMaxValue,
                   Name::kValueDescription});
}

AccessibleValue HVAccessibleSlider::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kSliderRole, value))
        return value;
    const auto* pSlider = Control<AccessibleSliderControl>(GetUIWindow());
    // When the control is gone the query goes on to the base node, which then answers for these
    // names as well.
    if (pSlider) {
        if (attribute == Name::kOrientation)
            return AccessibleValue::Text(pSlider->GetOrientation() != 0 ? Name::kVerticalOrientation
                                                                        : Name::kHorizontalOrientation);
        // Positions start at 0, the same lower limit that PerformAction clamps to.
        if (attribute == Name::kMinValue)
            return AccessibleValue::Float(0.0f);
        if (attribute == Name::kMaxValue)
            return AccessibleValue::Float(static_cast<float>(pSlider->GetMaximum()));
        if (attribute == Name::kValue)
            return AccessibleValue::Float(static_cast<float>(pSlider->GetPosition()));
        // The same number as the value, formatted as text without regard to the locale.
        if (attribute == Name::kValueDescription)
            return AccessibleValue::Text(FloatText(static_cast<float>(pSlider->GetPosition())));
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

std::vector<String> HVAccessibleSlider::GetActionNames()
{
    return {Name::kIncrementAction, Name::kDecrementAction};
}

void HVAccessibleSlider::PerformAction(const String& action)
{
    const AccessibleNodePtr pKeep = Self();
    auto* pSlider = Control<AccessibleSliderControl>(GetUIWindow());
    if (!pSlider)
        return;
    // Any action name other than increment counts as a decrement.
    const int64_t nStep = action == Name::kIncrementAction ? 1 : -1;
    // Signed 64-bit arithmetic lets a step below zero be seen and clamped: position 0 minus 1 is
    // -1 and becomes 0, where an unsigned 32-bit value would wrap to a huge one. At a maximum of
    // 127, 128 becomes 127 again.
    const int64_t nPosition =
        std::min<int64_t>(std::max<int64_t>(int64_t(pSlider->GetPosition()) + nStep, 0), pSlider->GetMaximum());
    // The cast loses nothing, as the position now lies between 0 and the maximum. The call is also
    // made when the clamp left the position unchanged.
    pSlider->SetPositionAsUser(static_cast<uint32_t>(nPosition));
}

namespace {

// The group's bound parameter and its range, when it has them.
struct SliderGroupParam {
    // Collects the pointers for one query or action and is not kept, since they belong to the
    // group. They fill in steps: no group leaves all three null, and a parameter that is no
    // SingleParam has a value but no range.
    explicit SliderGroupParam(AccessibleSliderGroupControl* pGroup)
    {
        if (pGroup) {
            m_pGroup = pGroup;
            m_pParam = pGroup->GetParam();
            m_pSingle = dynamic_cast<const Controller::SingleParam<float>*>(m_pParam);
        }
    }

    AccessibleSliderGroupControl* m_pGroup = nullptr;
    const Controller::Param<float>* m_pParam = nullptr;
    const Controller::SingleParam<float>* m_pSingle = nullptr;
};

} // namespace

AccessibleSliderGroupControl* HVAccessibleSliderGroup::GetSliderGroupControl()
{
    return Control<AccessibleSliderGroupControl>(GetUIWindow());
}

AccessibleValue HVAccessibleSliderGroup::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kSliderRole, value))
        return value;
    // Fixed as horizontal, as long as there is a window at all.
    if (attribute == Name::kOrientation)
        return GetUIWindow() ? AccessibleValue::Text(Name::kHorizontalOrientation) : AccessibleValue();
    // These four end in this block. What the parameter cannot supply is an empty value and is not
    // asked of the base node.
    if (attribute == Name::kMinValue || attribute == Name::kMaxValue || attribute == Name::kValue ||
        attribute == Name::kValueDescription) {
        const SliderGroupParam param(GetSliderGroupControl());
        if (attribute == Name::kValue && param.m_pParam)
            return AccessibleValue::Float(param.m_pParam->GetValue());
        if (attribute == Name::kValueDescription && param.m_pParam)
            return AccessibleValue::Text(FloatText(param.m_pParam->GetValue()));
        // The limits need a SingleParam, while the value above is content with any bound float
        // parameter.
        if (attribute == Name::kMinValue && param.m_pSingle)
            return AccessibleValue::Float(param.m_pSingle->GetRange().m_min);
        if (attribute == Name::kMaxValue && param.m_pSingle)
            return AccessibleValue::Float(param.m_pSingle->GetRange().m_max);
        return AccessibleValue();
    }
    // Every other attribute is the base node's, not the slider's.
    return HVAccessibleNode::GetAttributeValue(attribute);
}

void HVAccessibleSliderGroup::PerformAction(const String& action)
{
    const AccessibleNodePtr pKeep = Self();
    const SliderGroupParam param(GetSliderGroupControl());
    // Without a range there is neither a step size nor a limit, so nothing happens. Past this
    // check the group pointer is set too, since the parameter came from it.
    if (!param.m_pSingle)
        return;
    const value_range<float> range = param.m_pSingle->GetRange();
    // The difference is taken in double, because a wide float range can exceed what a float holds:
    // from -3e38 to 3e38 it is 6e38. A maximum below the minimum gives a span of 0 and so no step.
    const double dSpan = range.m_max >= range.m_min ? double(range.m_max) - double(range.m_min) : 0.0;
    // One action moves by a hundredth of the range. From 0 to 2 the step is 0.02, so 1.99 goes to
    // 2.01 and is then clamped to 2.
    const double dStep = action == Name::kIncrementAction ? dSpan / 100.0 : -dSpan / 100.0;
    float fValue = static_cast<float>(double(param.m_pSingle->GetValue()) + dStep);
    if (fValue < range.m_min)
        fValue = range.m_min;
    else if (fValue > range.m_max)
        fValue = range.m_max;
    param.m_pGroup->SetValue(fValue);
}

std::vector<String> HVAccessibleKnob::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(),
                  {Name::kOrientation, Name::kEnabled, Name::kValue, Name::kMinValue, Name::kMaxValue});
}

AccessibleValue HVAccessibleKnob::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    // Shares the slider's role, so clients offer the same actions, but describes itself as a knob.
    if (AnswerRole(attribute, Name::kSliderRole, String("knob"), value))
        return value;
    if (const auto* pKnob = Control<AccessibleKnobControl>(GetUIWindow())) {
        // A round control has no direction, so the orientation is listed and answered as unknown.
        if (attribute == Name::kOrientation)
            return AccessibleValue::Text(Name::kUnknownOrientation);
        if (attribute == Name::kMinValue)
            return AccessibleValue::Float(static_cast<float>(pKnob->GetMinimum()));
        if (attribute == Name::kMaxValue)
            return AccessibleValue::Float(static_cast<float>(pKnob->GetMaximum()));
        if (attribute == Name::kValue)
            return AccessibleValue::Float(static_cast<float>(pKnob->GetValue()));
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

std::vector<String> HVAccessibleKnob::GetActionNames()
{
    return {Name::kIncrementAction, Name::kDecrementAction};
}

void HVAccessibleKnob::PerformAction(const String& action)
{
    const AccessibleNodePtr pKeep = Self();
    auto* pKnob = Control<AccessibleKnobControl>(GetUIWindow());
    if (!pKnob)
        return;
    // 64 bits, so that no range or step overflows; the step truncates
    // towards zero as a 32-bit division does.
    const int64_t nMinimum = pKnob->GetMinimum();
    const int64_t nMaximum = pKnob->GetMaximum();
    // A hundredth of the range: 0 to 1000 steps by 10, and -64 to 63 by 1, since 127 / 100
    // truncates. Even the widest 32-bit range, 4294967295, gives 42949672, which fits the cast.
    const int64_t nStep = static_cast<int32_t>((nMaximum - nMinimum) / 100);
    // As with the slider, whatever is not an increment steps down. With a range of 0 to 1000, 995
    // goes to 1005 and is clamped to 1000.
    int64_t nValue = int64_t(pKnob->GetValue()) + (action == Name::kIncrementAction ? nStep : -nStep);
    if (nValue < nMinimum)
        nValue = nMinimum;
    else if (nValue > nMaximum)
        nValue = nMaximum;
    // Both limits are 32-bit values, so the clamped result fits the cast.
    pKnob->SetValue(static_cast<int32_t>(nValue));
}

// Edits and texts.

HVAccessibleEdit::HVAccessibleEdit(UI::Window* pWindow, const AccessibleParent& parent)
    : HVAccessibleNode(pWindow, parent)
{
    // A window of another kind gets no notifier, and the node then posts no value changes of its
    // own.
    if (auto* pEdit = Control<AccessibleEditControl>(pWindow)) {
        std::unique_ptr<AccessibilityValueChangedNotifier> pNotifier(new AccessibilityValueChangedNotifier(this));
        // Connected before the notifier is handed to the node. Moving the unique_ptr does not move
        // the object, so the pointer held by the connection stays right.
        AccessibilityValueChangedNotifier::Connect(pEdit->GetTextChangedSignal(), *pNotifier);
        SetValueChangedNotifier(std::move(pNotifier));
    }
}

std::vector<String> HVAccessibleEdit::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(), {Name::kValue});
}

AccessibleValue HVAccessibleEdit::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    // Reads as a button with a text value: its action is to start the inline edit, not to take
    // text directly.
    if (AnswerRole(attribute, Name::kButtonRole, value))
        return value;
    if (attribute == Name::kValue) {
        const auto* pEdit = Control<AccessibleEditControl>(GetUIWindow());
        return pEdit ? AccessibleValue::Text(pEdit->GetText()) : AccessibleValue();
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

void HVAccessibleEdit::PerformAction(const String&)
{
    const AccessibleNodePtr pKeep = Self();
    auto* pEdit = Control<AccessibleEditControl>(GetUIWindow());
    // An edit already in progress is left alone, so a second press does not start it over.
    if (pEdit && !pEdit->IsEditing())
        pEdit->BeginInlineEdit();
}

std::vector<String> HVAccessibleStaticText::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(), {Name::kEnabled, Name::kValue});
}

AccessibleValue HVAccessibleStaticText::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kStaticTextRole, value))
        return value;
    if (attribute == Name::kValue) {
        // The text is read from the control at each query; the node keeps no copy that could
        // become stale.
        const auto* pText = Control<AccessibleTextControl>(GetUIWindow());
        return pText ? AccessibleValue::Text(pText->GetText()) : AccessibleValue();
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

HVAccessibleTextField::HVAccessibleTextField(UI::Window* pWindow, const AccessibleParent& parent)
    : HVAccessibleNode(pWindow, parent)
{
    if (auto* pField = Control<AccessibleTextFieldControl>(pWindow)) {
        std::unique_ptr<AccessibilityValueChangedNotifier> pNotifier(new AccessibilityValueChangedNotifier(this));
        // Each time the field emits its change signal, one value-changed notification is posted
        // for this node.
        AccessibilityValueChangedNotifier::Connect(pField->GetChangedSignal(), *pNotifier);
        SetValueChangedNotifier(std::move(pNotifier));
    }
}

std::vector<String> HVAccessibleTextField::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(), {Name::kEnabled, Name::kValue});
}

AccessibleValue HVAccessibleTextField::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kTextFieldRole, value))
        return value;
    if (attribute == Name::kValue) {
        const auto* pField = Control<AccessibleTextFieldControl>(GetUIWindow());
        return pField ? AccessibleValue::Text(pField->GetText()) : AccessibleValue();
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

// Alerts.

bool HVAccessibleAlert::IsIgnored()
{
    // Read anew at each query, so an alert that is shown or hidden enters or leaves the client's
    // view without a rebuild of the tree.
    return !GetUIWindow() || !GetUIWindow()->IsVisible();
}

AccessibleValue HVAccessibleAlert::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    // Only the role differs from a group; everything else is the group's answer.
    if (AnswerRole(attribute, Name::kAlertRole, value))
        return value;
    return HVAccessibleGroup::GetAttributeValue(attribute);
}

// Combo boxes.

HVAccessibleComboBox::HVAccessibleComboBox(UI::Window* pWindow, const AccessibleParent& parent)
    : HVAccessibleNode(pWindow, parent)
{
    if (auto* pCombo = Control<AccessibleComboBoxControl>(pWindow)) {
        std::unique_ptr<AccessibilityValueChangedNotifier> pNotifier(new AccessibilityValueChangedNotifier(this));
        // Tied to the user-change signal: a selection change that does not emit it posts nothing
        // from here.
        AccessibilityValueChangedNotifier::Connect(pCombo->GetUserChangeSignal(), *pNotifier);
        SetValueChangedNotifier(std::move(pNotifier));
    }
}

std::vector<String> HVAccessibleComboBox::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(), {Name::kEnabled, Name::kValue, Name::kChildren});
}

AccessibleValue HVAccessibleComboBox::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kPopUpButtonRole, value))
        return value;
    const auto* pCombo = Control<AccessibleComboBoxControl>(GetUIWindow());
    if (pCombo) {
        if (attribute == Name::kValue) {
            const std::vector<String> vItems = pCombo->GetItems();
            const checked_value<unsigned int> selection = pCombo->GetSelection();
            // A selection can be missing or lie past the end of the list. Both give the text "No
            // selection", not an empty value, so a client has something to read out.
            if (selection.IsValid() && selection.Get() < vItems.size())
                return AccessibleValue::Text(vItems[selection.Get()]);
            return AccessibleValue::Text("No selection");
        }
        // The two GetChoices calls must return the same unchanged vector for the iterators to
        // match. They do because the second finds the item texts equal and builds nothing.
        if (attribute == Name::kChildren)
            return AccessibleValue::Nodes(AccessibleNodeList(GetChoices().begin(), GetChoices().end()));
        if (attribute == Name::kTitle)
            return AccessibleValue::Text(pCombo->GetLabelText());
        // Only an empty list decides the matter here; a box with items gets the base node's
        // answer.
        if (attribute == Name::kEnabled && pCombo->GetItems().empty())
            return AccessibleValue::Bool(false);
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

std::vector<String> HVAccessibleComboBox::GetActionNames()
{
    return {Name::kPressAction, Name::kShowMenuAction};
}

// Press and show menu do the same, so the action's name is not looked at.
void HVAccessibleComboBox::PerformAction(const String&)
{
    const AccessibleNodePtr pKeep = Self();
    if (auto* pCombo = Control<AccessibleComboBoxControl>(GetUIWindow()))
        pCombo->OpenPopup();
}

HVAccessibleComboBox::~HVAccessibleComboBox()
{
    // The choices name this node as their parent and a client may still hold some, so they are
    // detached before the node goes.
    DropChoices();
}

void HVAccessibleComboBox::DropChoices()
{
    std::vector<std::shared_ptr<HVAccessibleComboBoxChoice>> vTaken;
    vTaken.swap(m_vChoices);
    // The remembered texts go together with the nodes. GetChoices relies on this: no choices means
    // no texts, so the next call with items builds both again.
    m_vItems.clear();
    for (const auto& pChoice : vTaken)
        pChoice->Detach();
}

const std::vector<std::shared_ptr<HVAccessibleComboBoxChoice>>& HVAccessibleComboBox::GetChoices()
{
    UI::Window* pWindow = GetUIWindow();
    const auto* pCombo = Control<AccessibleComboBoxControl>(pWindow);
    // An unseen box lends its children to no container.
    const std::vector<String> vItems = pCombo && !IsIgnored() ? pCombo->GetItems() : std::vector<String>();
    // The nodes are kept while the texts stay equal, so a client's references last from one query
    // to the next. Any change of text, order or count drops them all, and so does hiding the box,
    // which counts as an empty list.
    if (vItems != m_vItems)
        DropChoices();
    // Empty here means not yet built or just dropped. Node u stands for item u, an index the
    // choice keeps for its whole life.
    if (m_vChoices.empty() && !vItems.empty()) {
        for (size_t u = 0; u < vItems.size(); ++u)
            m_vChoices.push_back(std::make_shared<HVAccessibleComboBoxChoice>(
                pWindow, AccessibleParent::OfNode(this), static_cast<uint32_t>(u)));
        // Stored as the state to compare with at the next call; without it each query would throw
        // the choices away and build them again.
        m_vItems = vItems;
    }
    return m_vChoices;
}

std::shared_ptr<HVAccessibleComboBoxChoice> HVAccessibleComboBox::GetChoice()
{
    // Brings the choices up to date before the selection is used as an index into them.
    const std::vector<std::shared_ptr<HVAccessibleComboBoxChoice>>& vChoices = GetChoices();
    const auto* pCombo = Control<AccessibleComboBoxControl>(GetUIWindow());
    const checked_value<unsigned int> selection = pCombo ? pCombo->GetSelection() : checked_value<unsigned int>();
    // Null when nothing is selected, when the selection lies past the end, and while the box is
    // ignored, because the list is then empty.
    return selection.IsValid() && selection.Get() < vChoices.size() ? vChoices[selection.Get()]
                                                                     : std::shared_ptr<HVAccessibleComboBoxChoice>();
}

void HVAccessibleComboBox::Detach()
{
    // The choices go first, while this node still has its window; the base class then detaches the
    // node itself.
    DropChoices();
    HVAccessibleNode::Detach();
}

// The window passed on is the box's, since a choice has none. The index alone tells the choices of
// one box apart.
HVAccessibleComboBoxChoice::HVAccessibleComboBoxChoice(UI::Window* pWindow, const AccessibleParent& parent,
                                                       uint32_t uItemIndex)
    : HVAccessibleNode(pWindow, parent), m_uItemIndex(uItemIndex)
{
}

std::vector<String> HVAccessibleComboBoxChoice::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(), {Name::kEnabled, Name::kTitle, Name::kSelected});
}

AccessibleValue HVAccessibleComboBoxChoice::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kButtonRole, String("menu item"), value))
        return value;
    const auto* pCombo = Control<AccessibleComboBoxControl>(GetUIWindow());
    if (attribute == Name::kTitle || attribute == Name::kDescription) {
        const std::vector<String> vItems = pCombo ? pCombo->GetItems() : std::vector<String>();
        // The same guard as for the popup's items: an index past the current list gives empty
        // text.
        return AccessibleValue::Text(m_uItemIndex < vItems.size() ? vItems[m_uItemIndex] : String(""));
    }
    if (attribute == Name::kSelected) {
        const checked_value<unsigned int> selection = pCombo ? pCombo->GetSelection() : checked_value<unsigned int>();
        return AccessibleValue::Bool(selection.IsValid() && selection.Get() == m_uItemIndex);
    }
    // The box's own: its help is told once, by the box.
    if (attribute == Name::kFocused)
        return AccessibleValue::Bool(false);
    if (attribute == Name::kHelp)
        return AccessibleValue();
    // What is left is answered from the box's window, so such attributes describe the box and not
    // the single choice.
    return HVAccessibleNode::GetAttributeValue(attribute);
}

// Nothing is settable, because a write passed to the base node would concern the box's window,
// which all choices share.
bool HVAccessibleComboBoxChoice::IsAttributeSettable(const String&)
{
    return false;
}

// Ignores the write, so a client that did not ask IsAttributeSettable first changes nothing
// either.
void HVAccessibleComboBoxChoice::SetAttributeValue(const String&, const AccessibleValue&) {}

HVAccessibleComboBoxPopup::~HVAccessibleComboBoxPopup()
{
    // The items refer to this node as their parent and may outlive it in a client's hands, hence
    // the detach.
    DropChildren();
}

void HVAccessibleComboBoxPopup::DropChildren()
{
    DetachAll(m_vChildren, m_bChildrenBuilt);
}

AccessibleNodeList HVAccessibleComboBoxPopup::GetChildren()
{
    UI::Window* pWindow = GetUIWindow();
    const auto* pPopup = Control<AccessibleComboBoxPopupControl>(pWindow);
    // A hidden popup returns nothing but keeps the nodes it has built, so the same ones come back
    // when it is shown again.
    if (!pPopup || !pWindow->IsVisible())
        return AccessibleNodeList();
    // A separate flag, so that a popup with no items also counts as built. The number of items is
    // taken once; after that the nodes stay until DropChildren, though each reads its text live.
    if (!m_bChildrenBuilt) {
        const AccessibleComboBoxControl* pCombo = pPopup->GetComboBox();
        const size_t uCount = pCombo ? pCombo->GetItems().size() : 0;
        AccessibleNodeList vChildren;
        for (size_t u = 0; u < uCount; ++u) {
            auto pItem = std::make_shared<HVAccessibleComboBoxPopupItem>(pWindow, AccessibleParent::OfNode(this));
            // Must be set on each item, as the index is the only thing that tells nodes with the
            // same window apart.
            pItem->SetItemIndex(static_cast<uint32_t>(u));
            vChildren.push_back(pItem);
        }
        m_vChildren.swap(vChildren);
        m_bChildrenBuilt = true;
    }
    return m_vChildren;
}

std::vector<String> HVAccessibleComboBoxPopup::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(),
                  {Name::kEnabled, Name::kChildren, Name::kVisibleChildren, Name::kSelectedChildren});
}

AccessibleValue HVAccessibleComboBoxPopup::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kListRole, String("popup menu"), value))
        return value;
    // The three names share one list. Which item is selected is told by the kSelected attribute of
    // each item.
    if (attribute == Name::kChildren || attribute == Name::kVisibleChildren || attribute == Name::kSelectedChildren)
        return AccessibleValue::Nodes(GetUnignoredChildren(GetChildren()));
    return HVAccessibleNode::GetAttributeValue(attribute);
}

AccessibleNodePtr HVAccessibleComboBoxPopup::HitTest(const UI::Point& screenPoint)
{
    // GetChildren returns a copy, which keeps the nodes alive for the loop. A matching item is
    // returned without asking it further, as it has nothing beneath it.
    for (const AccessibleNodePtr& pChild : GetChildren()) {
        if (Contains(pChild->GetScreenRect(), screenPoint))
            return pChild;
    }
    // A point on no item yields the popup itself, without a test that the point lies in the popup;
    // the root makes that test before calling.
    return Self();
}

void HVAccessibleComboBoxPopup::Detach()
{
    // Items first, so that none is left pointing to a popup without a window.
    DropChildren();
    HVAccessibleNode::Detach();
}

// List boxes.

HVAccessibleListBox::~HVAccessibleListBox()
{
    // Child nodes a client still holds must not keep this list as a parent after it is gone.
    DropChildren();
}

void HVAccessibleListBox::DropChildren()
{
    DetachAll(m_vChildren, m_bChildrenBuilt);
}

AccessibleNodeList HVAccessibleListBox::GetChildren()
{
    UI::Window* pWindow = GetUIWindow();
    const auto* pList = Control<AccessibleListBoxControl>(pWindow);
    // As with the popup, hiding the list hides the children without dropping the nodes already
    // built.
    if (!pList || !pWindow->IsVisible())
        return AccessibleNodeList();
    if (!m_bChildrenBuilt) {
        AccessibleNodeList vChildren;
        for (unsigned int u = 0; u < pList->GetItemCount(); ++u) {
            // Unlike popup items, list items are windows, so each gets the node that suits its
            // window. An item without one is skipped, which makes the children fewer than the
            // items.
            if (AccessibleNodePtr pItem = AccessibleNodeForUIWindow(pList->GetItem(u), AccessibleParent::OfNode(this)))
                vChildren.push_back(pItem);
        }
        m_vChildren.swap(vChildren);
        m_bChildrenBuilt = true;
    }
    return m_vChildren;
}

AccessibleNodeList HVAccessibleListBox::GetVisibleChildren()
{
    // Filtered at each call from the kept children, so an item that is shown or hidden needs no
    // rebuild.
    return VisibleOnly(GetChildren());
}

std::vector<String> HVAccessibleListBox::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(),
                  {Name::kEnabled, Name::kChildren, Name::kVisibleChildren, Name::kOrientation});
}

AccessibleValue HVAccessibleListBox::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    if (AnswerRole(attribute, Name::kListRole, value))
        return value;
    if (attribute == Name::kChildren)
        return AccessibleValue::Nodes(GetUnignoredChildren(GetChildren()));
    if (attribute == Name::kVisibleChildren)
        return AccessibleValue::Nodes(GetUnignoredChildren(GetVisibleChildren()));
    if (attribute == Name::kOrientation)
        return GetUIWindow() ? AccessibleValue::Text(Name::kVerticalOrientation) : AccessibleValue();
    // The selection comes in three shapes: an empty value for none, a single node for one, a list
    // for several. A client has to be ready for each.
    if (attribute == Name::kValue) {
        AccessibleNodeList vSelected;
        for (const AccessibleNodePtr& pChild : GetUnignoredChildren(GetChildren())) {
            // Relies on the item nodes answering kValue with their selected state as a Bool.
            if (pChild->GetAttributeValue(Name::kValue).BoolValue())
                vSelected.push_back(pChild);
        }
        if (vSelected.empty())
            return AccessibleValue();
        if (vSelected.size() == 1)
            return AccessibleValue::Node(vSelected.front());
        return AccessibleValue::Nodes(vSelected);
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

unsigned int HVAccessibleListBox::GetArrayAttributeCount(const String& attribute)
{
    if (attribute == Name::kChildren) {
        // The list's own count, also while it is hidden.
        const auto* pList = Control<AccessibleListBoxControl>(GetUIWindow());
        return pList ? pList->GetItemCount() : 0u;
    }
    if (attribute == Name::kVisibleChildren)
        return static_cast<unsigned int>(GetVisibleChildren().size());
    return 0;
}

AccessibleNodeList HVAccessibleListBox::GetArrayAttributeValues(const String& attribute, unsigned int uIndex,
                                                                unsigned int uMaxCount)
{
    // Slices the children as they are, before ignored ones are filtered out, so positions here can
    // differ from those in the kChildren value above.
    if (attribute == Name::kChildren)
        return Slice(GetChildren(), uIndex, uMaxCount);
    if (attribute == Name::kVisibleChildren)
        return Slice(GetVisibleChildren(), uIndex, uMaxCount);
    return AccessibleNodeList();
}

AccessibleNodePtr HVAccessibleListBox::FindNodeForUIWindow(const UI::Window* pWindow)
{
    if (!pWindow)
        return AccessibleNodePtr();
    if (pWindow == GetUIWindow())
        return Self();
    // Goes depth first through all children, ignored ones included. While the list is hidden there
    // are none, and only the list's own window is found.
    for (const AccessibleNodePtr& pChild : GetChildren()) {
        if (AccessibleNodePtr pFound = pChild->FindNodeForUIWindow(pWindow))
            return pFound;
    }
    return AccessibleNodePtr();
}

AccessibleNodePtr HVAccessibleListBox::HitTest(const UI::Point& screenPoint)
{
    // Only children a client may see are tested, in list order, and the hit is passed on so that
    // the child can name something deeper. A point on no child belongs to the list itself.
    for (const AccessibleNodePtr& pChild : GetUnignoredChildren(GetChildren())) {
        if (Contains(pChild->GetScreenRect(), screenPoint))
            return pChild->HitTest(screenPoint);
    }
    return Self();
}

void HVAccessibleListBox::Detach()
{
    // The same order as for the popup: children first, then the list's own window.
    DropChildren();
    HVAccessibleNode::Detach();
}

bool HVAccessibleListBoxItem::IsIgnored()
{
    // An invisible item is still a child of its list. Whether it can be seen is told by the list's
    // kVisibleChildren, so a client can reach items that are out of view.
    return !GetUIWindow();
}

std::vector<String> HVAccessibleListBoxItem::GetAttributeNames()
{
    return Append(HVAccessibleNode::GetAttributeNames(), {Name::kValue, Name::kEnabled, Name::kTitle});
}

AccessibleValue HVAccessibleListBoxItem::GetAttributeValue(const String& attribute)
{
    AccessibleValue value;
    // Items read as radio buttons, with their selection as a Bool value; the list's own value is
    // gathered from these answers.
    if (AnswerRole(attribute, Name::kRadioButtonRole, value))
        return value;
    if (const auto* pItem = Control<AccessibleListBoxItemControl>(GetUIWindow())) {
        // With the control gone, value, title and description fall through to the base node.
        if (attribute == Name::kValue)
            return AccessibleValue::Bool(pItem->IsSelected());
        if (attribute == Name::kTitle || attribute == Name::kDescription)
            return AccessibleValue::Text(pItem->GetText());
    }
    return HVAccessibleNode::GetAttributeValue(attribute);
}

// Looks the item up afresh because the node stores no index, which could change with the list. The
// results hold only when it returns true: on failure the list may be set and the index equal to
// the item count.
bool HVAccessibleListBoxItem::FindInListBox(AccessibleListBoxControl*& pListBox, unsigned int& uIndex)
{
    UI::Window* pWindow = GetUIWindow();
    // An item's direct parent is a container, and the list box is the container's parent, so the
    // search goes up two levels.
    UI::Window* pContainer = pWindow ? pWindow->GetParent() : nullptr;
    pListBox = Control<AccessibleListBoxControl>(pContainer ? pContainer->GetParent() : nullptr);
    if (!pListBox)
        return false;
    for (uIndex = 0; uIndex < pListBox->GetItemCount(); ++uIndex) {
        if (pListBox->GetItem(uIndex) == pWindow)
            return true;
    }
    return false;
}

void HVAccessibleListBoxItem::SetAttributeValue(const String& attribute, const AccessibleValue& value)
{
    const AccessibleNodePtr pKeep = Self();
    AccessibleListBoxControl* pListBox = nullptr;
    unsigned int uIndex = 0;
    // The item is searched for only when the focus is being given, not taken away. Scrolling comes
    // before the base call, so the item is in view by the time it may receive the focus.
    if (attribute == Name::kFocused && value.BoolValue() && FindInListBox(pListBox, uIndex))
        pListBox->ScrollToItem(uIndex);
    // Runs in every case, also when the item was not found in a list.
    HVAccessibleNode::SetAttributeValue(attribute, value);
}

std::vector<String> HVAccessibleListBoxItem::GetActionNames()
{
    return {Name::kPressAction};
}

void HVAccessibleListBoxItem::PerformAction(const String&)
{
    const AccessibleNodePtr pKeep = Self();
    AccessibleListBoxControl* pListBox = nullptr;
    unsigned int uIndex = 0;
    // An item that is no longer in a list box cannot be clicked, so the action ends here.
    if (!FindInListBox(pListBox, uIndex))
        return;
    // Scrolled first, so that the item is in view when the click takes effect.
    pListBox->ScrollToItem(uIndex);
    // The click may run code that closes the list, so it comes last. Anything added below would
    // have to look the list box up again, as the popup item does before Close.
    pListBox->ClickItem(uIndex);
}
