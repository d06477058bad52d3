/*
 * Turns an accessibility node into the numbers and strings that AT-SPI clients expect. RoleOf is
 * the base: it looks the node's class name up in one table, then its model role in a second, and
 * the role it finds decides whether the node reads as text or as a selection, how it is named and
 * which states it gets. Other answers come from the node's attributes or, for the caret, the
 * selection and the drawn columns, from its window. Nothing is kept between calls, so a result
 * holds for the moment of the call. Text offsets count UTF-8 code points, not bytes.
 */
#include "ui/atspi/AtSpiNodeKinds.h"

#include "ui/core/Window.h"
#include "ui/native/AccessibleControlNodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace UI {
namespace AtSpi {

using Native::AccessibleValue;
namespace Name = Native::AccessibleName;

namespace {

const struct {
    Role role;
    const char* pName;
} kRoleNames[] = {
    {kRoleAlert, "alert"},          {kRoleText, "text"},
    {kRoleCheckBox, "check box"},   {kRoleComboBox, "combo box"},    {kRoleFrame, "frame"},
    {kRoleLabel, "label"},          {kRoleList, "list"},             {kRoleListItem, "list item"},
    {kRoleMenuItem, "menu item"},   {kRolePageTab, "page tab"},      {kRolePanel, "panel"},
    {kRolePushButton, "push button"}, {kRoleRadioButton, "radio button"}, {kRoleSlider, "slider"},
    {kRoleToggleButton, "toggle button"}, {kRoleUnknown, "unknown"}, {kRoleApplication, "application"},
    {kRoleEntry, "entry"},
};

// The node kinds by class name (the design kit's tab lives above the
// framework), then the model's roles for kinds the table does not name.
const struct {
    // Compared as a whole string, so a node class that reports a name of its own needs its own
    // entry, whatever it derives from; without one it falls through to its role attribute and
    // kModelRoles.
    const char* pClass;
    Role role;
} kClassRoles[] = {
    {"HVAccessibleOnOffButton", kRoleToggleButton},
    {"HVAccessibleToggleButton", kRoleToggleButton},
    {"HVAccessibleCheckBox", kRoleCheckBox},
    {"HVAccessibleRadioButton", kRoleRadioButton},
    {"HVAccessibleComboBoxPopupItem", kRoleMenuItem},
    {"HVAccessibleComboBoxChoice", kRoleMenuItem},
    {"HVAccessibleButton", kRolePushButton},
    {"HVAccessibleSlider", kRoleSlider},
    {"HVAccessibleSliderGroup", kRoleSlider},
    {"HVAccessibleKnob", kRoleSlider},
    {"HVAccessibleEdit", kRoleEntry},
    {"HVAccessibleStaticText", kRoleLabel},
    {"HVAccessibleComboBox", kRoleComboBox},
    {"HVAccessibleListBox", kRoleList},
    {"HVAccessibleListBoxItem", kRoleListItem},
    {"HVAccessibleTextField", kRoleText},
    {"HVAccessibleAlert", kRoleAlert},
    {"HVAccessibleGroup", kRolePanel},
    {"HVAccessibleOrvaneProperTab", kRolePageTab},
};
const struct {
    const char* pRole;
    Role role;
} kModelRoles[] = {
    {Name::kButtonRole, kRolePushButton}, {Name::kCheckBoxRole, kRoleCheckBox},
    {Name::kRadioButtonRole, kRoleRadioButton}, {Name::kSliderRole, kRoleSlider},
    {Name::kListRole, kRoleList}, {Name::kPopUpButtonRole, kRoleComboBox},
    {Name::kStaticTextRole, kRoleLabel}, {Name::kGroupRole, kRolePanel},
    {Name::kAlertRole, kRoleAlert}, {Name::kTextFieldRole, kRoleText},
};

// The model's action names and the protocol's.
const struct {
    const char* pModel;
    const char* pAtSpi;
} kActionNames[] = {
    {Name::kPressAction, "press"},
    {Name::kIncrementAction, "increment"},
    {Name::kDecrementAction, "decrement"},
    {Name::kShowMenuAction, "show menu"},
};

// The rows of an open list all stand for its one window: of them only the
// row the keys are on has the focus.
bool IsFocused(HVAccessibleNode& node)
{
    if (!node.GetAttributeValue(Name::kFocused).BoolValue())
        return false;
    const auto* pItem = dynamic_cast<HVAccessibleComboBoxPopupItem*>(&node);
    auto* pPopup = pItem ? dynamic_cast<Native::AccessibleComboBoxPopupControl*>(node.GetUIWindow()) : nullptr;
    if (!pPopup)
        return true;
    // With no row highlighted the value is invalid and no row reports the focus. With the
    // highlight on index 3, the items of index 2 and 4 answer false although the window they share
    // is focused.
    const checked_value<unsigned int> highlighted = pPopup->GetHighlightedIndex();
    return highlighted.IsValid() && highlighted.Get() == pItem->GetItemIndex();
}

bool Lists(HVAccessibleNode& node, const char* pAttribute)
{
    // Asks whether the node offers the attribute at all, whatever its value. HasValue finds a
    // range this way, and NodeStates decides by it where the enabled state comes from.
    const std::vector<String> vNames = node.GetAttributeNames();
    return std::any_of(vNames.begin(), vNames.end(), [pAttribute](const String& name) { return name == pAttribute; });
}

} // namespace

std::string Text(const AccessibleValue& value)
{
    return value.GetKind() == AccessibleValue::Kind::Text ? std::string(value.GetText().CString()) : std::string();
}

double Number(const AccessibleValue& value)
{
    switch (value.GetKind()) {
    case AccessibleValue::Kind::Float:
        return double(value.GetFloat());
    case AccessibleValue::Kind::Int:
        return double(value.GetInt());
    case AccessibleValue::Kind::Bool:
        return value.BoolValue() ? 1.0 : 0.0;
    case AccessibleValue::Kind::Text: {
        // Text that does not parse counts as 0, the same as a kind that holds no number.
        const checked_value<double> parsed = value.GetText().ToDouble();
        return parsed.m_bValid ? parsed.m_val : 0.0;
    }
    default:
        return 0.0;
    }
}

Role RoleOf(HVAccessibleNode& node)
{
    // The class name wins over the role attribute, so an entry in kClassRoles can give a node a
    // finer role than its model role would.
    const char* pClass = node.GetClassName();
    for (const auto& entry : kClassRoles)
        if (std::strcmp(entry.pClass, pClass) == 0)
            return entry.role;
    const String role = node.GetAttributeValue(Name::kRole).GetText();
    for (const auto& entry : kModelRoles)
        if (role == entry.pRole)
            return entry.role;
    return kRoleUnknown;
}

const char* RoleName(Role role)
{
    for (const auto& entry : kRoleNames)
        if (entry.role == role)
            return entry.pName;
    return "unknown";
}

bool HasValue(HVAccessibleNode& node)
{
    // Both ends must be listed; a node with just one of them is not a range and gets no Value
    // interface.
    return Lists(node, Name::kMinValue) && Lists(node, Name::kMaxValue);
}

bool HasText(HVAccessibleNode& node)
{
    const Role role = RoleOf(node);
    return role == kRoleLabel || role == kRoleEntry || role == kRoleText || role == kRoleComboBox;
}

bool HasSelection(HVAccessibleNode& node)
{
    return RoleOf(node) == kRoleComboBox;
}

std::string ValueText(HVAccessibleNode& node)
{
    const AccessibleValue value = node.GetAttributeValue(Name::kValue);
    if (!HasValue(node))
        return Text(value);
    char text[32];
    // Seventeen significant digits tell any two different doubles apart, so a small change still
    // gives a new text. The longest result, with sign, point and a three-digit exponent, is 24
    // characters and fits the buffer.
    std::snprintf(text, sizeof(text), "%.17g", Number(value));
    return text;
}

std::string NodeText(HVAccessibleNode& node)
{
    return Text(node.GetAttributeValue(Name::kValue));
}

int32_t CaretOffset(HVAccessibleNode& node)
{
    const auto* pField = dynamic_cast<const Native::AccessibleTextFieldControl*>(node.GetUIWindow());
    return pField ? int32_t(pField->GetCaretOffset()) : 0;
}

bool Selection(HVAccessibleNode& node, int32_t& iStart, int32_t& iEnd)
{
    const auto* pField = dynamic_cast<const Native::AccessibleTextFieldControl*>(node.GetUIWindow());
    if (!pField)
        return false;
    // The caret may stand on either side of the anchor: caret 2 and anchor 5 give [2, 5), as caret
    // 5 and anchor 2 do. When both are equal the offsets are still written, but the answer is
    // false.
    const uint32_t uCaret = pField->GetCaretOffset(), uAnchor = pField->GetAnchorOffset();
    iStart = int32_t(std::min(uCaret, uAnchor));
    iEnd = int32_t(std::max(uCaret, uAnchor));
    return iStart < iEnd;
}

std::string NodeName(HVAccessibleNode& node)
{
    // A label says what it shows, nothing when it shows nothing.
    if (RoleOf(node) == kRoleLabel)
        return Text(node.GetAttributeValue(Name::kValue));
    // The description stands in when there is no title, so a control without a caption can still
    // have a name.
    const std::string sTitle = Text(node.GetAttributeValue(Name::kTitle));
    return sTitle.empty() ? Text(node.GetAttributeValue(Name::kDescription)) : sTitle;
}

std::vector<std::string> ActionNames(HVAccessibleNode& node)
{
    std::vector<std::string> vNames;
    // One name goes out for each model action, in the same place. Call::Action uses one index for
    // both lists, so an action the table does not know keeps its model name instead of being left
    // out.
    for (const String& action : node.GetActionNames()) {
        std::string sName = action.CString();
        for (const auto& entry : kActionNames)
            if (action == entry.pModel)
                sName = entry.pAtSpi;
        vNames.push_back(sName);
    }
    return vNames;
}

double MinimumIncrement(HVAccessibleNode& node)
{
    const double dMin = Number(node.GetAttributeValue(Name::kMinValue));
    const double dMax = Number(node.GetAttributeValue(Name::kMaxValue));
    // A range whose ends are the wrong way round counts as empty, so the step does not turn
    // negative. A slider group from 0 to 1 steps by 0.01.
    const double dSpan = dMax >= dMin ? dMax - dMin : 0.0;
    if (dynamic_cast<HVAccessibleSliderGroup*>(&node))
        return dSpan / 100.0;
    // A knob moves in whole numbers, so the division is an integer one: a span of 250 gives 2, not
    // 2.5.
    if (dynamic_cast<HVAccessibleKnob*>(&node))
        return double(int32_t(dSpan) / 100);
    return 1.0;
}

void SetBit(uint32_t (&words)[2], State state)
{
    // The set is two 32-bit words, low states first: kStateFocused (12) is bit 12 of the first
    // word, kStateCheckable (41) is bit 9 of the second.
    words[state / 32] |= 1u << (state % 32);
}

// Bits are added and none is cleared, so the caller hands in words that start at zero. Both the
// GetState call and the cache entry do so.
void NodeStates(HVAccessibleNode& node, uint32_t (&words)[2])
{
    const Role role = RoleOf(node);
    Window* pWindow = node.GetUIWindow();
    // Of a combo box's choices only the chosen one is shown, in the box, as
    // the items of a closed list are not.
    const bool bChoice = dynamic_cast<HVAccessibleComboBoxChoice*>(&node) != nullptr;
    const bool bChosen = bChoice && node.GetAttributeValue(Name::kSelected).BoolValue();
    if (!node.IsIgnored() && pWindow && pWindow->IsVisibleUpTo(nullptr) && (!bChoice || bChosen)) {
        SetBit(words, kStateVisible);
        SetBit(words, kStateShowing);
    }
    if (bChoice) {
        SetBit(words, kStateSelectable);
        if (bChosen)
            SetBit(words, kStateSelected);
    }
    // A node that lists an enabled attribute speaks for itself; for any other the window decides,
    // and a node without a window is then disabled.
    const bool bEnabled = Lists(node, Name::kEnabled) ? node.GetAttributeValue(Name::kEnabled).BoolValue()
                                                      : pWindow && pWindow->IsEnabledUpTo(nullptr);
    if (bEnabled) {
        SetBit(words, kStateEnabled);
        SetBit(words, kStateSensitive);
    }
    if (role != kRolePanel && role != kRoleLabel && role != kRoleUnknown && role != kRoleAlert)
        SetBit(words, kStateFocusable);
    if (IsFocused(node))
        SetBit(words, kStateFocused);
    // One value attribute is read here as checked for buttons and as selected for list items and
    // tabs.
    const bool bOn = node.GetAttributeValue(Name::kValue).BoolValue();
    switch (role) {
    case kRoleToggleButton:
    case kRoleCheckBox:
    case kRoleRadioButton:
        SetBit(words, kStateCheckable);
        if (bOn)
            SetBit(words, kStateChecked);
        break;
    case kRoleListItem:
    case kRolePageTab:
        SetBit(words, kStateSelectable);
        if (bOn)
            SetBit(words, kStateSelected);
        break;
    case kRoleSlider:
        SetBit(words, node.GetAttributeValue(Name::kOrientation).GetText() == Name::kVerticalOrientation
                          ? kStateVertical
                          : kStateHorizontal);
        break;
    case kRoleEntry:
        SetBit(words, kStateSingleLine);
        break;
    case kRoleText:
        SetBit(words, kStateEditable);
        SetBit(words, kStateSingleLine);
        break;
    default:
        break;
    }
}

Native::ViewRect NodeExtents(HVAccessibleNode& node)
{
    const Rect rect = node.GetScreenRect();
    Native::ViewRect extents;
    extents.x = rect.left;
    extents.y = rect.top;
    // The rectangle's right and bottom edges belong to it: left 10 and right 19 make a width of
    // 10.
    extents.width = rect.right - rect.left + 1;
    extents.height = rect.bottom - rect.top + 1;
    return extents;
}

Columns CharacterColumns(HVAccessibleNode& node, int32_t iCount)
{
    const Native::ViewRect extents = NodeExtents(node);
    const auto* pText = dynamic_cast<const Native::AccessibleTextColumns*>(node.GetUIWindow());
    if (!pText)
        return EvenColumns(extents, iCount);
    const std::vector<int> vDrawn = pText->GetCharacterColumns();
    // A text that counts its characters otherwise than the protocol does
    // (broken UTF-8) is not mapped character by character.
    if (iCount < 0 || vDrawn.size() != size_t(iCount) + 1)
        return EvenColumns(extents, iCount);
    // The window gives one column more than there are characters, the last being where the text
    // ends, measured from its own left edge. With the extents at x 100, columns 0, 7 and 15 of a
    // two-character text become 100, 107 and 115.
    Columns vColumns;
    for (int nColumn : vDrawn)
        vColumns.push_back(int64_t(extents.x) + nColumn);
    return vColumns;
}

size_t CharacterCount(const std::string& sText)
{
    // Bytes of the form 10xxxxxx continue a character and are skipped, so the two bytes of "é"
    // count once.
    return size_t(std::count_if(sText.begin(), sText.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

std::string Slice(const std::string& sText, int32_t iStart, int32_t iEnd)
{
    const int32_t iCount = int32_t(CharacterCount(sText));
    // A negative end, or one past the text, means the end. The start is then held between 0 and
    // that end, so a reversed range gives an empty string.
    if (iEnd < 0 || iEnd > iCount)
        iEnd = iCount;
    iStart = std::max(0, std::min(iStart, iEnd));
    size_t uBegin = sText.size(), uEnd = sText.size();
    int32_t iChar = -1;
    // Runs one step past the last byte, so that the end of the text counts as a boundary too. In
    // "aéb" the boundaries are bytes 0, 1, 3 and 4, and characters [1, 2) are bytes 1 to 3, the
    // whole "é".
    for (size_t u = 0; u <= sText.size(); ++u) {
        if (u == sText.size() || (uint8_t(sText[u]) & 0xC0) != 0x80) {
            ++iChar;
            if (iChar == iStart && uBegin == sText.size())
                uBegin = u;
            if (iChar == iEnd) {
                uEnd = u;
                break;
            }
        }
    }
    return uBegin < uEnd ? sText.substr(uBegin, uEnd - uBegin) : std::string();
}

} // namespace AtSpi
} // namespace UI
