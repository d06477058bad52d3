#pragma once

#include "platform/ui/Backend.h"
#include "ui/atspi/AtSpiText.h"
#include "ui/native/AccessibleValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HVAccessibleNode;

namespace UI {
namespace AtSpi {

// What a client sees of a node: the AT-SPI role, states, name and numbers
// that the node's kind and attributes map to. UI thread only.

// The AT-SPI roles and states the nodes map to (the protocol's numbers).
enum Role : uint32_t {
    kRoleAlert = 2,
    kRoleCheckBox = 7,
    kRoleComboBox = 11,
    kRoleFrame = 23,
    kRoleLabel = 29,
    kRoleList = 31,
    kRoleListItem = 32,
    kRoleMenuItem = 35,
    kRolePageTab = 37,
    kRolePanel = 39,
    kRolePushButton = 43,
    kRoleRadioButton = 44,
    kRoleSlider = 51,
    kRoleText = 61,
    kRoleToggleButton = 62,
    kRoleUnknown = 67,
    kRoleApplication = 75,
    kRoleEntry = 79,
};

enum State : uint32_t {
    kStateActive = 1,
    kStateChecked = 4,
    kStateEditable = 7,
    kStateEnabled = 8,
    kStateFocusable = 11,
    kStateFocused = 12,
    kStateHorizontal = 14,
    kStateSelectable = 22,
    kStateSelected = 23,
    kStateSensitive = 24,
    kStateShowing = 25,
    kStateSingleLine = 26,
    kStateVertical = 29,
    kStateVisible = 30,
    kStateCheckable = 41,
};


// The text of a text value; empty for any other kind.
std::string Text(const Native::AccessibleValue& value);
// A number from a number, a bool or a numeric text; 0 otherwise.
double Number(const Native::AccessibleValue& value);

Role RoleOf(HVAccessibleNode& node);
const char* RoleName(Role role);
// A range (sliders, knobs): the Value interface.
bool HasValue(HVAccessibleNode& node);
// A label, an edit field or a combo box (its choice): the Text interface.
bool HasText(HVAccessibleNode& node);
// A combo box (its choice as its selected child): the Selection interface.
bool HasSelection(HVAccessibleNode& node);
// What the Text interface reads: the node's value.
std::string NodeText(HVAccessibleNode& node);
// The node's value as a value event tells it: a range's number, written
// whole, else the value's text.
std::string ValueText(HVAccessibleNode& node);
// Where the caret of the node's text is, in characters; 0 for a text
// without one.
int32_t CaretOffset(HVAccessibleNode& node);
// The selected characters [iStart, iEnd) of a text with a selection; false
// when nothing is selected.
bool Selection(HVAccessibleNode& node, int32_t& iStart, int32_t& iEnd);
std::string NodeName(HVAccessibleNode& node);
// The node's actions by the protocol's names, in the node's order.
std::vector<std::string> ActionNames(HVAccessibleNode& node);
// One step of the node's actions: a hundredth of a slider group's range.
double MinimumIncrement(HVAccessibleNode& node);

void SetBit(uint32_t (&words)[2], State state);
// Adds the node's states to the two words of a state set.
void NodeStates(HVAccessibleNode& node, uint32_t (&words)[2]);
// Screen coordinates.
Native::ViewRect NodeExtents(HVAccessibleNode& node);
// Where the node's text of iCount characters is drawn, in screen columns;
// spread evenly over its extents when its window tells none.
Columns CharacterColumns(HVAccessibleNode& node, int32_t iCount);

// UTF-8 code points.
size_t CharacterCount(const std::string& sText);
// The bytes of code points [iStart, iEnd); iEnd -1 is the end.
std::string Slice(const std::string& sText, int32_t iStart, int32_t iEnd);

} // namespace AtSpi
} // namespace UI
