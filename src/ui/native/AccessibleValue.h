#pragma once

#include "base/String.h"
#include "ui/core/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class HVAccessibleNode;

namespace UI {

class Frame;

namespace Native {

class HostWindow;

// The names of the accessibility model: attributes, roles, role
// descriptions, actions and orientations. Clients ask by these names.
namespace AccessibleName {
// Attributes.
constexpr const char* kRole = "Role";
constexpr const char* kRoleDescription = "RoleDescription";
constexpr const char* kDescription = "Description";
constexpr const char* kTitle = "Title";
constexpr const char* kHelp = "Help";
constexpr const char* kParent = "Parent";
constexpr const char* kChildren = "Children";
constexpr const char* kVisibleChildren = "VisibleChildren";
constexpr const char* kSelectedChildren = "SelectedChildren";
constexpr const char* kPosition = "Position";
constexpr const char* kSize = "Size";
constexpr const char* kWindow = "Window";
constexpr const char* kTopLevelUIElement = "TopLevelUIElement";
constexpr const char* kFocused = "Focused";
constexpr const char* kEnabled = "Enabled";
constexpr const char* kValue = "Value";
constexpr const char* kMinValue = "MinValue";
constexpr const char* kMaxValue = "MaxValue";
constexpr const char* kValueDescription = "ValueDescription";
constexpr const char* kOrientation = "Orientation";
constexpr const char* kSelected = "Selected";
constexpr const char* kBoundParameter = "HVBoundParameter";
constexpr const char* kWindowType = "HVWindowType";

// Roles.
constexpr const char* kButtonRole = "Button";
constexpr const char* kCheckBoxRole = "CheckBox";
constexpr const char* kRadioButtonRole = "RadioButton";
constexpr const char* kSliderRole = "Slider";
constexpr const char* kListRole = "List";
constexpr const char* kPopUpButtonRole = "PopUpButton";
constexpr const char* kStaticTextRole = "StaticText";
constexpr const char* kGroupRole = "Group";
constexpr const char* kAlertRole = "Alert";
constexpr const char* kTextFieldRole = "TextField";

// Actions.
constexpr const char* kPressAction = "Press";
constexpr const char* kIncrementAction = "Increment";
constexpr const char* kDecrementAction = "Decrement";
constexpr const char* kShowMenuAction = "ShowMenu";

// Orientation values.
constexpr const char* kHorizontalOrientation = "HorizontalOrientation";
constexpr const char* kVerticalOrientation = "VerticalOrientation";
constexpr const char* kUnknownOrientation = "AXUnknownOrientation";

// The standard description of a role ("button", "slider", ...); empty for
// an unknown role.
String GetRoleDescription(const String& role);
// The standard description of an action ("press", ...); empty for an
// unknown action.
String GetActionDescription(const String& action);
} // namespace AccessibleName

// An attribute value as a client receives it. Positions are in screen
// coordinates with the origin at the top left of the first screen. The view
// and host-window pointers identify the element; they are never owned.
class AccessibleValue {
public:
    enum class Kind { None, Bool, Int, Float, Text, Point, Size, Node, Nodes, View, HostWindow };

    AccessibleValue() = default;
    static AccessibleValue Bool(bool bValue);
    static AccessibleValue Int(int32_t nValue);
    static AccessibleValue Float(float fValue);
    static AccessibleValue Text(const String& text);
    static AccessibleValue Position(const Point& point);
    static AccessibleValue Size(int32_t nWidth, int32_t nHeight);
    // None for a null node.
    static AccessibleValue Node(const std::shared_ptr<HVAccessibleNode>& pNode);
    static AccessibleValue Nodes(const std::vector<std::shared_ptr<HVAccessibleNode>>& vNodes);
    // The Frame's view, the parent of the top-level nodes; None for null.
    static AccessibleValue View(Frame* pFrame);
    // None for null.
    static AccessibleValue Host(HostWindow* pHostWindow);

    Kind GetKind() const { return m_kind; }
    bool IsNone() const { return m_kind == Kind::None; }
    // True for a true bool and for non-zero numbers.
    bool BoolValue() const;
    int32_t GetInt() const { return m_nValue; }
    float GetFloat() const { return m_fValue; }
    const String& GetText() const { return m_text; }
    // The position or the size (x width, y height).
    const Point& GetPoint() const { return m_point; }
    const std::shared_ptr<HVAccessibleNode>& GetNode() const { return m_pNode; }
    const std::vector<std::shared_ptr<HVAccessibleNode>>& GetNodes() const { return m_vNodes; }
    Frame* GetView() const { return m_pView; }
    HostWindow* GetHostWindow() const { return m_pHostWindow; }

private:
    Kind m_kind = Kind::None;
    bool m_bValue = false;
    int32_t m_nValue = 0;
    float m_fValue = 0.0f;
    String m_text;
    Point m_point;
    std::shared_ptr<HVAccessibleNode> m_pNode;
    std::vector<std::shared_ptr<HVAccessibleNode>> m_vNodes;
    Frame* m_pView = nullptr;
    HostWindow* m_pHostWindow = nullptr;
};

} // namespace Native
} // namespace UI
