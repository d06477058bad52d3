#pragma once

#include "base/Signal.h"
#include "ui/core/ControlKinds.h"
#include "ui/native/AccessibleControls.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ParamView.h"

#include <cstdint>

namespace UI {

class Text;

// One choice of a group: a square box with a label to its right (a sibling
// in the parent, which owns it), true while the choice is made. Built over
// an enumeration and an index, it shows and sets whether the enumeration
// holds that index. A click only ever selects it. Subclasses paint the box.
class RadioButton : public Button,
                    public ParamView<bool>,
                    public DialogFadingControl,
                    public Native::AccessibleRadioButtonControl {
public:
    // A null enumeration uses the view's own default flag.
    RadioButton(Frame* pFrame, Window* pParent, const String& name, Controller::EnumParam* pEnum, unsigned uIndex);
    ~RadioButton() override;

    String GetWindowType() override { return "RadioButton"; }
    bool HasAccessibleChildren() override { return false; }
    void OnShow() override;
    void OnHide() override;
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnAlphaChanged(uint8_t uAlpha) override;

    bool IsChecked() const override;
    // Through a begin and end of edit unless one is open.
    void SetChecked(bool bChecked);
    String GetLabelText() const override;
    void SetLabelText(const String& text);
    // Places the label, then sizes the button to box, gap and label.
    void UpdateLayout();
    void SetLabelOffset(int32_t nOffset);
    Text* GetLabel() const { return m_pLabel; }

    // A user click selected the button.
    Signal<> m_sigChecked;
    // The parameter bound at construction changed; once at construction.
    Signal<> m_sigValueChanged;

private:
    void Initialize();
    void OnClicked();
    void OnParamValueChanged();

    Text* m_pLabel = nullptr;
    int32_t m_nLabelOffset = 0;
    int32_t m_nLabelGap = 4;
    ScopedConnection m_connParamValue;
};

} // namespace UI
