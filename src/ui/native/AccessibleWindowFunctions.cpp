/*
 * Works out what an accessibility node tells a client about a window, and sets a control's value
 * from text, by asking with dynamic_cast which control interfaces the window implements. In the
 * title and value functions the first interface that matches decides, so the order of the tests
 * matters. GetAccessibilityWindow maps a slider to its parent, and both focus functions go through
 * that mapping so that they agree on which window stands for a slider.
 */
#include "ui/native/AccessibleWindowFunctions.h"

#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

#include <initializer_list>

namespace UI {
namespace Native {

namespace {

// Each cut works on the result of the one before.
String CutSuffixes(String text, std::initializer_list<const char*> suffixes)
{
    // The order of the list matters: with " PushButton" before " Button", "OK Button PushButton"
    // becomes "OK", while "OK PushButton Button" stops at "OK PushButton".
    for (const char* pSuffix : suffixes) {
        const String suffix(pSuffix);
        if (text.EndsWith(suffix, false))
            text = text.Left(text.Length() - suffix.Length());
    }
    return text;
}

// Window rectangles may hold any values (layout files); the sum wraps
// instead of overflowing, as the window tree's own arithmetic does.
int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Casts across from the window to a control interface. The result is null when the window is null
// or lacks the interface, so callers test only the result.
template <typename T>
const T* As(const Window* pWindow)
{
    return dynamic_cast<const T*>(pWindow);
}

template <typename T>
T* As(Window* pWindow)
{
    return dynamic_cast<T*>(pWindow);
}

} // namespace

String GetAccessibilityTitle(const Window* pWindow)
{
    if (!pWindow)
        return String("");
    const String& name = pWindow->GetName();
    // Tested before the plain button, because a class may implement both interfaces and the plain
    // branch would leave " PushButton" in the title.
    if (As<AccessiblePushButtonControl>(pWindow))
        return CutSuffixes(name, {" PushButton", " Button"});
    if (const auto* pRadio = As<AccessibleRadioButtonControl>(pWindow))
        return pRadio->GetLabelText();
    if (As<AccessibleButtonControl>(pWindow))
        return CutSuffixes(name, {" Button"});
    if (const auto* pGroup = As<AccessibleSliderGroupControl>(pWindow)) {
        const String label = pGroup->GetLabel();
        if (!label.IsEmpty())
            return label;
        return CutSuffixes(name, {" Slider", " SliderGroup"});
    }
    if (As<AccessibleSliderControl>(pWindow))
        return CutSuffixes(name, {" Slider", " SliderGroup"});
    if (As<AccessibleEditControl>(pWindow))
        return CutSuffixes(name, {" Edit", " Text"});
    if (As<AccessibleListBoxControl>(pWindow))
        return CutSuffixes(name, {" ListBox"});
    if (As<AccessibleTextControl>(pWindow))
        return CutSuffixes(name, {" Label"});
    if (As<AccessibleComboBoxControl>(pWindow))
        return CutSuffixes(name, {" ComboBox"});
    if (As<AccessibleKnobControl>(pWindow))
        return CutSuffixes(name, {" Knob"});
    // A window of none of these kinds answers its whole name.
    return name;
}

bool SetAccessibilityValue(Window* pWindow, const String& text)
{
    if (auto* pEdit = As<AccessibleEditControl>(pWindow)) {
        pEdit->SetText(text);
        // Fired by hand once the text is in place, so that listeners find the new text.
        pEdit->GetUserEditSignal()();
        return true;
    }
    if (auto* pGroup = As<AccessibleSliderGroupControl>(pWindow)) {
        const checked_value<float> value = text.ToFloat();
        if (!value.IsValid())
            return false;
        pGroup->SetValue(value.Get());
        return true;
    }
    if (auto* pSlider = As<AccessibleSliderControl>(pWindow)) {
        const checked_value<unsigned int> value = text.ToUInt(10);
        if (!value.IsValid())
            return false;
        pSlider->SetPositionAsUser(value.Get());
        return true;
    }
    if (auto* pCombo = As<AccessibleComboBoxControl>(pWindow)) {
        pCombo->SelectItemContaining(text);
        return false;
    }
    if (auto* pCheck = As<AccessibleCheckBoxControl>(pWindow)) {
        // Case does not matter, so "TRUE" checks the box. Other text leaves the box as it is and
        // ends in false.
        const String lowered = text.ToLower();
        if (lowered == "true" || lowered == "false") {
            pCheck->SetChecked(lowered == "true");
            return true;
        }
    }
    return false;
}

Rect GetAccessibilityScreenRect(const Window* pWindow)
{
    if (!pWindow)
        return Rect();
    // Rect takes left, right, top, bottom with inclusive edges: a width of 100 gives 0 to 99.
    Rect rect(0, pWindow->GetWidth() - 1, 0, pWindow->GetHeight() - 1);
    if (const auto* pButton = As<AccessibleButtonControl>(pWindow)) {
        const Rect area = pButton->GetClickableArea();
        if (!area.IsEmpty())
            rect = area;
    }
    const Point& origin = pWindow->GetOrigin();
    const Point screen = pWindow->GetFrame()->GetScreenPosition();
    // The rectangle is still relative to the window here. With an origin x of 30 in a Frame at
    // screen x 500, edges 0 to 99 become 530 to 629.
    const int32_t dx = Add(origin.x, screen.x);
    const int32_t dy = Add(origin.y, screen.y);
    return Rect(Add(rect.left, dx), Add(rect.right, dx), Add(rect.top, dy), Add(rect.bottom, dy));
}

Window* GetAccessibilityWindow(Window* pWindow)
{
    // Goes up one level only; a slider without a parent stands for itself.
    if (pWindow && pWindow->GetParent() && As<AccessibleSliderControl>(pWindow))
        return pWindow->GetParent();
    return pWindow;
}

Window* GetAccessibilityFocusWindow(Frame* pFrame)
{
    return pFrame ? GetAccessibilityWindow(pFrame->GetFocus()) : nullptr;
}

bool IsAccessibilityLeaf(Window* pWindow)
{
    return pWindow && !pWindow->HasAccessibleChildren();
}

bool IsAccessibilityFocusable(Window* pWindow)
{
    if (!pWindow)
        return false;
    for (Window* pEntry : pWindow->GetFrame()->GetTabOrder()) {
        // The focus target is resolved before the slider mapping, since the target may itself be a
        // slider. The tab order keeps its entry, as pEntry is a copy.
        if (pEntry && pEntry->GetFocusTarget())
            pEntry = pEntry->GetFocusTarget();
        // For a slider inside a group this is true for the group and false for the slider. A null
        // entry maps to null and so never matches.
        if (GetAccessibilityWindow(pEntry) == pWindow)
            return true;
    }
    return false;
}

String GetAccessibilityWindowType(Window* pWindow)
{
    return pWindow ? pWindow->GetWindowType() : String();
}

String GetAccessibilityBoundParameter(Window* pWindow)
{
    return pWindow ? pWindow->GetBoundParameterName() : String();
}

} // namespace Native
} // namespace UI
