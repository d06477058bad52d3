#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/FloatParam.h"
#include "ui/widgets/SliderGroup.h"

#include <cstdint>

namespace UI {

class OrvaneLabel;
class OrvaneProperSlider;

// The knob of the panels: a themed slider bound to a float parameter, with
// a label (and a second label line), a units label and the slider's value
// readout, all placed beside the group in the group's parent. Positions map
// to values through one of seven value types; every user change is one edit
// of the parameter, and each finished one is announced as a status text.
// Changes from elsewhere only move the slider. UI thread only.
class OrvaneProperSliderGroup : public SliderGroup {
public:
    // Orientation 0 horizontal, 1 vertical. With bNoSlider the group shows
    // only its labels.
    OrvaneProperSliderGroup(Frame* pFrame, Window* pParent, const String& name, const String& labelText,
                            int nOrientation, Controller::FloatParam* pParam, bool bNoSlider = false);
    ~OrvaneProperSliderGroup() override;

    static const char* const kLabelProperty;

    // Labels and units. Sets the "Label" property, which relabels.
    void SetLabelText(const String& text);
    void SetUnitsText(const String& text);
    void SetLabelFont(const checked_value<unsigned>& font);
    void SetUnitsOffset(int x, int y);
    virtual OrvaneLabel* GetLabel() { return m_pLabel; }
    OrvaneLabel* GetSecondLabel() const { return m_pSecondLabel; }
    OrvaneLabel* GetUnitsLabel() const { return m_pUnitsLabel; }

    // Slider look.
    void SetSliderGrooveGap(bool bOn);
    void SetSliderOutline(bool bOn);
    void SetSliderCenterMarks(bool bOn);
    void SetMarkerColor(uint32_t uColor);
    void SetMarkerValue(const checked_value<float>& value);
    void SetReadoutColor(uint32_t uColor);
    virtual void ShowReadout(bool bShow);

    // Values.
    void SetValueType(int nType);
    void SetScaleParameter(float fPercent);
    void SetMinimumValueText(const checked_value<float>& value, const String& text);
    float ValueFromPosition(int nPosition);
    int PositionFromValue(float fValue);
    // Sets the value as one edit, or inside the open gesture.
    void SetParamValue(float fValue);
    // The value a typed text stands for; texts that are no number do nothing.
    void SetValueFromText(const String& text);

    // Readout.
    void SetReadoutPrecision(int nDecimals);
    void SetMaxAutoDecimals(int nDecimals);
    void SetMaxReadoutChars(const checked_value<int>& chars);
    void SetReadoutText(const String& text);
    void UpdateReadout();
    void SendStatusText();

    // 0 Copy, 1 Paste, 2 Edit.
    void OnMenuCommand(int nCommand);
    // The private clipboard format of slider values.
    uint32_t GetClipboardFormat() const { return m_uClipboardFormat; }

    virtual void SyncSliderToValue();
    virtual void PlaceMarker();
    virtual void OnValueTypeChanged() {}

    String GetLabelText() override;
    Slider* GetSlider() override;
    OrvaneProperSlider* GetThemedSlider() const { return m_pSlider; }
    void SetValue(float fValue) override;

    Window* GetFocusTarget() override;
    String GetBoundParameterName() override;
    void OnShow() override;
    void OnHide() override;
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnColorChanged(uint32_t uColor) override;
    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnPaletteChanged() override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    void OnParamChanged() override;
    void OnValueChanged(float fValue) override;

    Signal<> m_sigSliderPressed;
    Signal<> m_sigSliderFocusGained;
    Signal<> m_sigSliderFocusLost;
    Signal<> m_sigReadoutClicked;
    // Also an input: emitting it opens the slider's value editor.
    Signal<> m_sigEditRequest;
    Signal<> m_sigLabelClicked;
    Signal<OrvaneProperSliderGroup*> m_sigResetToDefault;
    Signal<const String&> m_sigStatusText;

    // Settings the owners write directly.
    int m_nValueType = 0;
    float m_fScaleParameter = 50.0f;
    checked_value<float> m_minimumValue;
    String m_minimumText;
    checked_value<float> m_maximumValue;
    String m_maximumText;
    String m_readoutText;
    checked_value<float> m_markerValue;
    float m_fPreviousValue = 0.0f;
    // What a fine drag steps from: the value at the press, until the drag
    // sets the position; then that position's value.
    checked_value<float> m_fineBase;
    String m_statusLabel;
    String m_statusUnit;
    int m_nDecimals = 1;
    int m_nMaxAutoDecimals = 2;
    checked_value<int> m_maxReadoutChars;
    checked_value<float> m_step;
    bool m_bPixelStepping = false;
    bool m_bAutoLabelColor = false;
    bool m_bPlusSign = false;
    bool m_bWheelDisabled = false;
    bool m_bIntegerValues = false;

protected:
    // For a group made without a slider: takes a slider of another kind (a
    // child of this group) as its own, wired and placed from the value.
    void InstallSlider(OrvaneProperSlider* pSlider);

private:
    void ConnectSlider();
    void UpdateLabels();
    void UpdateLabelVisibility();
    void ResetToDefault();
    void FineStep(uint32_t uStart, int nOffset);
    void KeyStep(bool bUp, const checked_value<uint32_t>& exponent);
    void OnKeyReleased();
    bool IsRatio() const { return m_nValueType == 2 || m_nValueType == 3; }
    // Steps 5 and 6 of a stepped value: special ends, else the range.
    float SpecialOrClamped(float fValue);
    float CurrentValue() const;
    int MaxPosition() const;

    uint32_t m_uClipboardFormat = 0;
    int m_nLabelOffsetX = 0;
    int m_nLabelOffsetY = 0;
    int m_nUnitsOffsetX = 0;
    int m_nUnitsOffsetY = 0;
    bool m_bKeyEdit = false;
    bool m_bReadoutShown = true;
    uint32_t m_uLabelColor = 0;
    int m_nOrientation;
    OrvaneLabel* m_pLabel = nullptr;
    OrvaneLabel* m_pSecondLabel = nullptr;
    OrvaneLabel* m_pUnitsLabel = nullptr;
    OrvaneProperSlider* m_pSlider = nullptr;
    Connection m_connPosition;
    ScopedConnection m_connLabelProperty;
};

} // namespace UI
