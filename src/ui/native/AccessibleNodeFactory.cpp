/*
 * Chooses and creates the node kind that represents a window to accessibility clients. Registered
 * makers are asked first; if none answers, the window is tested against a fixed sequence of
 * control interfaces, and a window matching none becomes a plain group. The first match wins, so
 * the order of the tests is part of the behaviour. Groups call the factory for their child
 * windows, which is how the tree grows.
 */
#include "ui/core/Window.h"
#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/AccessibleControls.h"

#include <algorithm>
#include <vector>

using UI::Native::AccessibleNodeMaker;
using UI::Native::AccessibleNodePtr;
using UI::Native::AccessibleParent;
using namespace UI::Native;

namespace {

// Kept for the life of the process, in registration order.
std::vector<AccessibleNodeMaker>& Makers()
{
    // A function-local static is constructed on first use, so makers can be registered even from
    // static initializers in other source files.
    static std::vector<AccessibleNodeMaker> s_vMakers;
    return s_vMakers;
}

// Tests the window's dynamic type, so a control is recognised by the interface it implements and
// needs no type tag.
template <typename T>
bool Is(UI::Window* pWindow)
{
    return dynamic_cast<T*>(pWindow) != nullptr;
}

// Nodes must be created through a shared pointer: Self relies on weak_from_this, which stays empty
// for an object no shared pointer owns.
template <typename Node>
AccessibleNodePtr Make(UI::Window* pWindow, const AccessibleParent& parent)
{
    return std::make_shared<Node>(pWindow, parent);
}

} // namespace

namespace UI {
namespace Native {

void RegisterAccessibleNodeMaker(AccessibleNodeMaker maker)
{
    std::vector<AccessibleNodeMaker>& vMakers = Makers();
    // Null is refused because the factory calls each stored pointer without testing it.
    if (maker && std::find(vMakers.begin(), vMakers.end(), maker) == vMakers.end())
        vMakers.push_back(maker);
}

} // namespace Native
} // namespace UI

AccessibleNodePtr HVAccessibleNode::AccessibleNodeForUIWindow(UI::Window* pWindow, const AccessibleParent& parent)
{
    if (!pWindow)
        return AccessibleNodePtr();
    // A copy: a maker may register another one.
    const std::vector<AccessibleNodeMaker> vMakers = Makers();
    // Stops at the first maker that returns a node. One registered during this loop takes part
    // from the next call on.
    for (AccessibleNodeMaker maker : vMakers) {
        if (AccessibleNodePtr pNode = maker(pWindow, parent))
            return pNode;
    }
    // Check boxes and radio buttons are buttons too, and a slider group is
    // tested before a slider.
    if (Is<AccessibleEditControl>(pWindow))
        return Make<HVAccessibleEdit>(pWindow, parent);
    // Has to precede the button test, which would also match and return a node of a button kind.
    if (Is<AccessibleCheckBoxControl>(pWindow))
        return Make<HVAccessibleCheckBox>(pWindow, parent);
    if (Is<AccessibleRadioButtonControl>(pWindow))
        return Make<HVAccessibleRadioButton>(pWindow, parent);
    // The cast pointer is kept because the behaviour has to be read from the button. An on/off
    // control is recognised first, whatever its behaviour.
    if (auto* pButton = dynamic_cast<AccessibleButtonControl*>(pWindow)) {
        if (Is<AccessibleOnOffControl>(pWindow))
            return Make<HVAccessibleOnOffButton>(pWindow, parent);
        // Read once, at creation: a later change of behaviour does not change the kind of an
        // existing node.
        if (pButton->GetBehaviour() == AccessibleButtonControl::kToggleBehaviour)
            return Make<HVAccessibleToggleButton>(pWindow, parent);
        return Make<HVAccessibleButton>(pWindow, parent);
    }
    if (Is<AccessibleKnobControl>(pWindow))
        return Make<HVAccessibleKnob>(pWindow, parent);
    if (Is<AccessibleSliderGroupControl>(pWindow))
        return Make<HVAccessibleSliderGroup>(pWindow, parent);
    if (Is<AccessibleSliderControl>(pWindow))
        return Make<HVAccessibleSlider>(pWindow, parent);
    if (Is<AccessibleListBoxControl>(pWindow))
        return Make<HVAccessibleListBox>(pWindow, parent);
    if (Is<AccessibleListBoxItemControl>(pWindow))
        return Make<HVAccessibleListBoxItem>(pWindow, parent);
    if (Is<AccessibleFileExplorerControl>(pWindow))
        return Make<HVAccessibleFileExplorer>(pWindow, parent);
    if (Is<AccessibleComboBoxControl>(pWindow))
        return Make<HVAccessibleComboBox>(pWindow, parent);
    if (Is<AccessibleComboBoxPopupControl>(pWindow))
        return Make<HVAccessibleComboBoxPopup>(pWindow, parent);
    if (Is<AccessibleTextControl>(pWindow))
        return Make<HVAccessibleStaticText>(pWindow, parent);
    if (Is<AccessibleTextFieldControl>(pWindow))
        return Make<HVAccessibleTextField>(pWindow, parent);
    if (Is<AccessibleAlertControl>(pWindow))
        return Make<HVAccessibleAlert>(pWindow, parent);
    if (Is<AccessibleWindowStackControl>(pWindow))
        return Make<HVAccessibleWindowStack>(pWindow, parent);
    // The fallback keeps unknown windows in the tree, so controls nested inside them can still be
    // reached.
    return Make<HVAccessibleGroup>(pWindow, parent);
}
