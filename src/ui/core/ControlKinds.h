#pragma once

namespace UI {

// Marker bases the standard widgets carry so that the framework core can
// tell their kind without knowing the widget classes themselves.

// Controls that fade in and out with the in-frame dialog holding them
// (sliders, buttons, check boxes, texts, combo boxes, lists, edits, tabs...).
class DialogFadingControl {
protected:
    ~DialogFadingControl() = default;
};

// Controls a layout file always writes in full, whatever their layout mode
// below the top level (check boxes, combo boxes, edits, list boxes and the
// push buttons).
class LayoutFullControl {
protected:
    ~LayoutFullControl() = default;
};

// Controls the layout editor selects as a whole, never one of their parts
// (combo boxes, list boxes, push and pixmap buttons, sliders, slider groups
// and edits).
class DesignAtomicControl {
protected:
    ~DesignAtomicControl() = default;
};

// Push buttons, whose name and caption the layout editor renames.
class DesignPushButtonControl {
protected:
    ~DesignPushButtonControl() = default;
};

} // namespace UI
