#pragma once

// What the accessibility model reads from and does to the standard controls.
// Each control class derives from UI::Window and from its interface here; the
// node factory picks a node kind by testing a window for these interfaces, so
// the framework needs no header of the widget libraries. UI thread only.

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Rect.h"

#include <cstdint>
#include <vector>

namespace Controller {
template <typename T>
class Param;
}

namespace UI {

class Window;

namespace Native {

// A clickable button with a latched (selected) state.
class AccessibleButtonControl {
public:
    // The behaviour code of a button whose press flips its latched state.
    static constexpr int kToggleBehaviour = 3;

    virtual int GetBehaviour() const = 0;
    virtual bool IsSelected() const = 0;
    // Window coordinates; an empty rectangle means the whole window.
    virtual Rect GetClickableArea() const = 0;
    // A left-button press and release at the window's centre, through the
    // button's own mouse handlers.
    virtual void Click() = 0;

protected:
    ~AccessibleButtonControl() = default;
};

// The kinds of button below are buttons too: a control of such a kind also
// implements AccessibleButtonControl (through its button base class). These
// interfaces add to it and do not derive from it, so that a widget deriving
// from the button class has one button interface.

// Marks a push button: only its title differs from other buttons.
class AccessiblePushButtonControl {
protected:
    ~AccessiblePushButtonControl() = default;
};

// A momentary button that flips a bool parameter: latched as its value,
// not as its pressed look.
class AccessibleOnOffControl {
public:
    virtual bool IsOn() const = 0;

protected:
    ~AccessibleOnOffControl() = default;
};

class AccessibleCheckBoxControl {
public:
    virtual bool IsChecked() const = 0;
    // Inside a begin and end of edit; nothing when the value is already held.
    virtual void SetChecked(bool bChecked) = 0;

protected:
    ~AccessibleCheckBoxControl() = default;
};

class AccessibleRadioButtonControl {
public:
    virtual bool IsChecked() const = 0;
    // The text of its label window.
    virtual String GetLabelText() const = 0;

protected:
    ~AccessibleRadioButtonControl() = default;
};

class AccessibleSliderControl {
public:
    virtual uint32_t GetPosition() const = 0;
    virtual uint32_t GetMaximum() const = 0;
    // 0 horizontal, 1 vertical.
    virtual int GetOrientation() const = 0;
    // Clamps to the maximum, moves the thumb and emits the position signal.
    virtual void SetPosition(uint32_t uPosition) = 0;
    // Emitted after SetPosition when the user moved the slider.
    virtual Signal<uint32_t>& GetUserChangeSignal() = 0;
    // Moves to the position as a press, a drag there and a release would:
    // the owner's edit opens and ends around the change, which leaves its
    // undo step; within a gesture under way, as one more move of it.
    virtual void SetPositionAsUser(uint32_t uPosition) = 0;

protected:
    ~AccessibleSliderControl() = default;
};

// A slider with its label, bound to a float parameter.
class AccessibleSliderGroupControl {
public:
    virtual String GetLabel() const = 0;
    // The bound parameter; null when the group is not bound. A parameter
    // with a range is a Controller::SingleParam<float>.
    virtual Controller::Param<float>* GetParam() const = 0;
    // Sets the bound parameter inside a begin and end of edit, or directly
    // when an edit is already open.
    virtual void SetValue(float fValue) = 0;

protected:
    ~AccessibleSliderGroupControl() = default;
};

// Any control with an integer value between a minimum and a maximum.
class AccessibleKnobControl {
public:
    virtual int32_t GetValue() const = 0;
    virtual int32_t GetMinimum() const = 0;
    virtual int32_t GetMaximum() const = 0;
    virtual void SetValue(int32_t nValue) = 0;

protected:
    ~AccessibleKnobControl() = default;
};

class AccessibleEditControl {
public:
    virtual String GetText() const = 0;
    // True while an inline edit is open.
    virtual bool IsEditing() const = 0;
    // Stores the filtered text and emits the text-changed signal.
    virtual void SetText(const String& text) = 0;
    // Opens the inline editor when the edit is editable and none is open.
    virtual void BeginInlineEdit() = 0;
    virtual Signal<>& GetTextChangedSignal() = 0;
    // Emitted when the user confirms an edit.
    virtual Signal<>& GetUserEditSignal() = 0;

protected:
    ~AccessibleEditControl() = default;
};

// The one-line field of an inline edit while it is open.
class AccessibleTextFieldControl {
public:
    virtual String GetText() const = 0;
    // In characters from the start of the text.
    virtual uint32_t GetCaretOffset() const = 0;
    // The selection's other end, in characters: the caret's offset when
    // nothing is selected.
    virtual uint32_t GetAnchorOffset() const = 0;
    // Emitted after the text, the caret or the selection changed.
    virtual Signal<>& GetChangedSignal() = 0;

protected:
    ~AccessibleTextFieldControl() = default;
};

// A one-line text that tells where it draws its characters, so that a
// screen reader's character boxes lie over them; a text without it is taken
// as spread evenly over its window.
class AccessibleTextColumns {
public:
    // The left edge of each character and the end of the text, in window
    // coordinates: one column more than characters. A character scrolled
    // out of view lies outside the window.
    virtual std::vector<int> GetCharacterColumns() const = 0;

protected:
    ~AccessibleTextColumns() = default;
};

// Marks the panel of an alert or question: its message and buttons are
// its children.
class AccessibleAlertControl {
protected:
    ~AccessibleAlertControl() = default;
};

// A single-line label.
class AccessibleTextControl {
public:
    virtual const String& GetText() const = 0;

protected:
    ~AccessibleTextControl() = default;
};

class AccessibleComboBoxControl {
public:
    virtual std::vector<String> GetItems() const = 0;
    virtual checked_value<unsigned int> GetSelection() const = 0;
    // Empty without a label.
    virtual String GetLabelText() const = 0;
    // Opens the popup unless it is open already.
    virtual void OpenPopup() = 0;
    // Selects the first item containing the text (ASCII case ignored) as a
    // user change; false when none matches.
    virtual bool SelectItemContaining(const String& text) = 0;
    // The first of the user-change signals.
    virtual Signal<>& GetUserChangeSignal() = 0;

protected:
    ~AccessibleComboBoxControl() = default;
};

class AccessibleComboBoxPopupControl {
public:
    // The owning combo box; null once it has gone.
    virtual AccessibleComboBoxControl* GetComboBox() const = 0;
    virtual bool IsOpen() const = 0;
    // The row the keys move, which the user is on; unset for none.
    virtual checked_value<unsigned int> GetHighlightedIndex() = 0;
    // Popup coordinates.
    virtual Rect GetItemRect(unsigned int uIndex) const = 0;
    // Selects the item in the combo box as a user pick.
    virtual void ChooseItem(unsigned int uIndex) = 0;
    virtual void Close() = 0;

protected:
    ~AccessibleComboBoxPopupControl() = default;
};

class AccessibleListBoxItemControl {
public:
    virtual String GetText() const = 0;
    virtual bool IsSelected() const = 0;

protected:
    ~AccessibleListBoxItemControl() = default;
};

// A list box; its items are windows inside its inner container, so an item's
// grandparent is its list box.
class AccessibleListBoxControl {
public:
    virtual unsigned int GetItemCount() const = 0;
    // Null when out of range.
    virtual Window* GetItem(unsigned int uIndex) const = 0;
    virtual void ScrollToItem(const checked_value<unsigned int>& uIndex) = 0;
    // Selects the item as a user click does.
    virtual void ClickItem(unsigned int uIndex) = 0;

protected:
    ~AccessibleListBoxControl() = default;
};

// Marks the file explorer view: a leaf without a role.
class AccessibleFileExplorerControl {
protected:
    ~AccessibleFileExplorerControl() = default;
};

// Marks a window stack: of its pages only the shown one is seen.
class AccessibleWindowStackControl {
protected:
    ~AccessibleWindowStackControl() = default;
};

} // namespace Native
} // namespace UI
