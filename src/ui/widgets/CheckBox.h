#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/ControlKinds.h"
#include "ui/native/AccessibleControls.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ParamView.h"
#include "ui/widgets/PulseOverlayTimer.h"

#include <cstdint>

namespace UI {

class MultiText;

// A square box bound to a bool parameter with a text label to its right: a
// click on the box or the label toggles the parameter, Option-click resets
// it. The label is a sibling window in the box's parent, which owns it; its
// colour can follow the checked state and pulse with the shared pulse clock.
// Subclasses paint the box. The checked state is the parameter's value.
class CheckBox : public Button,
                 public ParamView<bool>,
                 private PulseOverlayTimerClient,
                 public DialogFadingControl,
                 public LayoutFullControl,
                 public Native::AccessibleCheckBoxControl {
public:
    // bNoResetOnAltClick keeps Option-clicks on the box from resetting; on
    // the label they still do.
    CheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label, Controller::BoolParam* pParam,
             bool bNoResetOnAltClick);
    ~CheckBox() override;

    Rect GetFocusRect() override;
    String GetWindowType() override { return "CheckBox"; }
    bool HasAccessibleChildren() override { return false; }
    void OnShow() override;
    void OnHide() override;
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnColorChanged(uint32_t uColor) override;
    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnValueChanged(bool bValue) override;

    // Sets the label window's text from the "Label" property, then lays out.
    virtual void OnLabelChanged();
    // After the user changed the value (click, label click, reset).
    virtual void OnUserToggled() {}
    virtual void OnPulseStateChanged() {}
    // The label sized to its lines, the box to its height plus gap and label.
    virtual void UpdateLayout();

    // Through a begin and end of edit unless one is open; m_sigChecked after
    // a change.
    void SetChecked(bool bChecked) override;
    bool IsChecked() const override;
    void ResetToDefault();
    String GetLabelText() const;
    MultiText* GetLabel() const { return m_pLabel; }
    void SetLabelXOffset(int32_t nOffset);
    void SetLabelYOffset(int32_t nOffset);
    void SetLabelGap(int32_t nGap);
    // Kept for painting subclasses; the colour only when valid.
    void SetFillWhenChecked(bool bFill, const checked_value<uint32_t>& colour);
    void UpdateLabelColour();
    // Registered with the timer only while checked, coloured and visible.
    void UpdatePulse();

    Signal<> m_sigChecked;
    bool m_bLabelFollowsState = true;
    // When set, a checked box colours its label so and pulses.
    checked_value<uint32_t> m_clrChecked;
    PulseOverlayTimer* m_pPulseTimer = nullptr;

protected:
    void OnPulse(int32_t nPhase, uint8_t uAlpha) override;

    bool m_bFillWhenChecked = false;
    checked_value<uint32_t> m_clrFillWhenChecked;
    checked_value<uint32_t> m_clrPulse;
    bool m_bPulseLow = false;
    bool m_bPulseJoined = false;

private:
    void OnClicked();
    void OnLabelClicked();

    MultiText* m_pLabel = nullptr;
    int32_t m_nLabelXOffset = 0;
    int32_t m_nLabelYOffset = 0;
    int32_t m_nLabelGap = 4;
    ScopedConnection m_connLabelProperty;
};

} // namespace UI
