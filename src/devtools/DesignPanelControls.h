#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Orientation.h"
#include "ui/core/Splitter.h"
#include "ui/lists/ComboBox.h"
#include "ui/widgets/CheckBox.h"

namespace Controller {
class BoolParam;
}

namespace UI {
namespace DesignPanel {

class Style;

// The design panel's controls in its flat look. UI thread only.

// A black square, filled while checked, before the label.
class CheckBox : public UI::CheckBox {
public:
    CheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label, Controller::BoolParam* pParam,
             const Style* pStyle);
    void Paint(DrawContext& dc) override;
};

// A grey outline and the chosen item's text; a disabled box draws 100
// lower in alpha.
class ComboBox : public UI::ComboBox {
public:
    ComboBox(Frame* pFrame, Window* pParent, const String& name, const Style* pStyle, const String& label);
    void Paint(DrawContext& dc) override;
    void OnEnable(bool bEnabled) override;

private:
    const Style* m_pStyle;
};

// A one-pixel grey line that reports its drags continuously and its
// double clicks.
class Splitter : public UI::Splitter {
public:
    Splitter(Frame* pFrame, Window* pParent, const String& name, Orientation orientation, const Style* pStyle);
    void Paint(DrawContext& dc) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;

    Signal<> m_sigDoubleClicked;
};

} // namespace DesignPanel
} // namespace UI
