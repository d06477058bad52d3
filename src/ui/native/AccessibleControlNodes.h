#pragma once

// The node kinds of the standard controls: their roles, their extra
// attributes and the actions a client performs on the controls through them.
// The node factory chooses a kind by the window's control interface
// (AccessibleControls.h). UI thread only.

#include "ui/native/AccessibleControls.h"
#include "ui/native/AccessibleNode.h"

#include <cstdint>
#include <memory>

class HVAccessibleButton : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;

    const char* GetClassName() const override { return "HVAccessibleButton"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    std::vector<String> GetActionNames() override;
    // Any action clicks the button at its centre.
    void PerformAction(const String& action) override;
};

// The button role, with the checked state as 1.0 or 0.0.
class HVAccessibleCheckBox : public HVAccessibleButton {
public:
    using HVAccessibleButton::HVAccessibleButton;

    const char* GetClassName() const override { return "HVAccessibleCheckBox"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
};

class HVAccessibleRadioButton : public HVAccessibleButton {
public:
    using HVAccessibleButton::HVAccessibleButton;

    const char* GetClassName() const override { return "HVAccessibleRadioButton"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
};

// A button with the toggle behaviour: the check-box role, latched as 1 or 0.
class HVAccessibleToggleButton : public HVAccessibleButton {
public:
    using HVAccessibleButton::HVAccessibleButton;

    const char* GetClassName() const override { return "HVAccessibleToggleButton"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
};

// An on/off button: the toggle button's role and value, read from the
// button's parameter.
class HVAccessibleOnOffButton : public HVAccessibleToggleButton {
public:
    using HVAccessibleToggleButton::HVAccessibleToggleButton;

    const char* GetClassName() const override { return "HVAccessibleOnOffButton"; }
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
};

// One item of an open combo-box popup. Its window is the popup; it answers
// every attribute itself.
class HVAccessibleComboBoxPopupItem : public HVAccessibleButton {
public:
    using HVAccessibleButton::HVAccessibleButton;

    uint32_t GetItemIndex() const { return m_uItemIndex; }
    void SetItemIndex(uint32_t uIndex) { m_uItemIndex = uIndex; }

    const char* GetClassName() const override { return "HVAccessibleComboBoxPopupItem"; }
    // The item's own rectangle, so that a hit test from above finds it.
    UI::Rect GetScreenRect() override;
    bool IsIgnored() override;
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    // Any action chooses the item and closes the popup.
    void PerformAction(const String& action) override;

private:
    uint32_t m_uItemIndex = 0;
};

class HVAccessibleSlider : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;

    const char* GetClassName() const override { return "HVAccessibleSlider"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    std::vector<String> GetActionNames() override;
    // One position up for the increment, one down for any other action.
    void PerformAction(const String& action) override;
};

// A slider group shows its bound parameter; a step is a hundredth of the
// parameter's range.
class HVAccessibleSliderGroup : public HVAccessibleSlider {
public:
    using HVAccessibleSlider::HVAccessibleSlider;

    const char* GetClassName() const override { return "HVAccessibleSliderGroup"; }
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    void PerformAction(const String& action) override;

protected:
    // What the node reads and sets: the window's own interface; a kind for a
    // window that offers it through another object answers that one.
    virtual UI::Native::AccessibleSliderGroupControl* GetSliderGroupControl();
};

class HVAccessibleKnob : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;

    const char* GetClassName() const override { return "HVAccessibleKnob"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    std::vector<String> GetActionNames() override;
    void PerformAction(const String& action) override;
};

// Announces each change of the edit's text.
class HVAccessibleEdit : public HVAccessibleNode {
public:
    HVAccessibleEdit(UI::Window* pWindow, const UI::Native::AccessibleParent& parent);

    const char* GetClassName() const override { return "HVAccessibleEdit"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    // Any action opens the inline edit, unless one is open.
    void PerformAction(const String& action) override;
};

class HVAccessibleStaticText : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;

    const char* GetClassName() const override { return "HVAccessibleStaticText"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
};

// The field of an open inline edit: its text, caret and selection.
// Announces each change of them.
class HVAccessibleTextField : public HVAccessibleNode {
public:
    HVAccessibleTextField(UI::Window* pWindow, const UI::Native::AccessibleParent& parent);

    const char* GetClassName() const override { return "HVAccessibleTextField"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
};

// An alert or question: seen whenever it is shown, however few of its
// message and buttons are, so that a client hears what holds the input.
class HVAccessibleAlert : public HVAccessibleGroup {
public:
    using HVAccessibleGroup::HVAccessibleGroup;

    const char* GetClassName() const override { return "HVAccessibleAlert"; }
    bool IsIgnored() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
};

// One choice of a combo box, its child at the item's index: the item, read
// only, selected and shown while it is chosen. Its window is the combo
// box's.
class HVAccessibleComboBoxChoice : public HVAccessibleNode {
public:
    HVAccessibleComboBoxChoice(UI::Window* pWindow, const UI::Native::AccessibleParent& parent,
                               uint32_t uItemIndex);

    uint32_t GetItemIndex() const { return m_uItemIndex; }

    const char* GetClassName() const override { return "HVAccessibleComboBoxChoice"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    bool IsAttributeSettable(const String& attribute) override;
    // The focus stays with the combo box, the choice with the user.
    void SetAttributeValue(const String& attribute, const UI::Native::AccessibleValue& value) override;

private:
    const uint32_t m_uItemIndex;
};

// Announces each user change of the selection. Its children are its
// choices, one per item, so that a client that holds one keeps it whatever
// is chosen, and finds the chosen one's place among them.
class HVAccessibleComboBox : public HVAccessibleNode {
public:
    HVAccessibleComboBox(UI::Window* pWindow, const UI::Native::AccessibleParent& parent);
    ~HVAccessibleComboBox() override;

    // A node per item while the box is seen, kept while the items stay;
    // none while it is not.
    const std::vector<std::shared_ptr<HVAccessibleComboBoxChoice>>& GetChoices();
    // The node of the selected item; null without a selection.
    std::shared_ptr<HVAccessibleComboBoxChoice> GetChoice();

    const char* GetClassName() const override { return "HVAccessibleComboBox"; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    std::vector<String> GetActionNames() override;
    // Any action opens the popup.
    void PerformAction(const String& action) override;
    void Detach() override;

private:
    void DropChoices();

    std::vector<std::shared_ptr<HVAccessibleComboBoxChoice>> m_vChoices;
    // The items the choices stand for.
    std::vector<String> m_vItems;
};

// The popup list of a combo box: never seen itself, its items are.
class HVAccessibleComboBoxPopup : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;
    ~HVAccessibleComboBoxPopup() override;

    // One item node per combo-box item, built on first use while the popup
    // is visible and kept until detach.
    UI::Native::AccessibleNodeList GetChildren();

    const char* GetClassName() const override { return "HVAccessibleComboBoxPopup"; }
    bool IsIgnored() override { return true; }
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    UI::Native::AccessibleNodePtr HitTest(const UI::Point& screenPoint) override;
    void Detach() override;

private:
    void DropChildren();

    UI::Native::AccessibleNodeList m_vChildren;
    bool m_bChildrenBuilt = false;
};

// A list box keeps the default accessible children, so it is ignored and its
// items are listed under its nearest unignored ancestor.
class HVAccessibleListBox : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;
    ~HVAccessibleListBox() override;

    // The factory's node per item, built on first use while the list is
    // visible and kept until detach.
    UI::Native::AccessibleNodeList GetChildren();
    UI::Native::AccessibleNodeList GetVisibleChildren();

    const char* GetClassName() const override { return "HVAccessibleListBox"; }
    std::vector<String> GetAttributeNames() override;
    // The value is the selected item, the selected items, or None.
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    unsigned int GetArrayAttributeCount(const String& attribute) override;
    UI::Native::AccessibleNodeList GetArrayAttributeValues(const String& attribute, unsigned int uIndex,
                                                           unsigned int uMaxCount) override;
    UI::Native::AccessibleNodePtr FindNodeForUIWindow(const UI::Window* pWindow) override;
    UI::Native::AccessibleNodePtr HitTest(const UI::Point& screenPoint) override;
    void Detach() override;

private:
    void DropChildren();

    UI::Native::AccessibleNodeList m_vChildren;
    bool m_bChildrenBuilt = false;
};

class HVAccessibleListBoxItem : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;

    const char* GetClassName() const override { return "HVAccessibleListBoxItem"; }
    bool IsIgnored() override;
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    // Focusing an item scrolls it into view first.
    void SetAttributeValue(const String& attribute, const UI::Native::AccessibleValue& value) override;
    std::vector<String> GetActionNames() override;
    // Any action scrolls to the item and clicks it.
    void PerformAction(const String& action) override;

private:
    // The item's list box (its window's grandparent) and the item's index
    // there; false when the list no longer lists it.
    bool FindInListBox(UI::Native::AccessibleListBoxControl*& pListBox, unsigned int& uIndex);
};

// A file explorer view: a leaf without a role, described by its title.
class HVAccessibleFileExplorer : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;

    const char* GetClassName() const override { return "HVAccessibleFileExplorer"; }
};
