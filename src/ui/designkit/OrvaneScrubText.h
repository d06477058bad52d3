#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/FloatParam.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/ParamView.h"

#include <cstdint>

namespace UI {

// A small numeric text bound to a float parameter that the user scrubs:
// drags over it (right and up increase), turns the wheel over it, steps it
// with the keys while focused, types a value into the inline editor or
// pastes one. Each user change is one edit of the parameter and may be
// announced as a status text; changes from elsewhere only refresh the text.
// UI thread only.
class OrvaneScrubText : public Window, public ParamView<float> {
public:
    OrvaneScrubText(Frame* pFrame, Window* pParent, const String& name, Controller::FloatParam* pParam);
    ~OrvaneScrubText() override;

    static const char* const kWheelDeltaMultiplierProperty;

    // On: decimals follow the value's magnitude and steps move along a
    // logarithmic scale of the range; a scrub range with high < low means
    // 0 to 100.
    void SetAutoPrecision(bool bOn, float fLow, float fHigh);
    void SetCompactPrecision(bool bOn);
    void SetPrecision(int nDecimals);
    void SetPrerenderedText(bool bOn);
    void SetStatusLabel(const String& label, const String& unit);

    const String& GetDisplayText() const { return m_displayText; }
    int GetDecimals() const { return m_nDecimals; }
    const checked_value<float>& GetPreviousValue() const { return m_previousValue; }
    uint32_t GetClipboardFormat() const { return m_uClipboardFormat; }

    // Sets the value as one edit, or inside the open gesture.
    void SetParamValue(float fValue);
    // The step that moves the value by scrub units along the logarithmic
    // scale of the range.
    float GetLogarithmicDelta(float fStep);
    void SendStatusText();
    // 0 Copy, 1 Paste.
    void OnMenuCommand(int nCommand);

    virtual void UpdateText();
    virtual void BeginTextEdit();
    virtual float GetDragDelta(float fX, float fY);
    // Adds the step, clamped to the range; true when the value changed.
    virtual bool ApplyDelta(float fStep);
    virtual void SetValueFromText(const String& text);
    virtual void ResetToDefault();

    void Paint(DrawContext& dc) override;
    Rect GetFocusRect() override;
    String GetBoundParameterName() override { return GetName(); }
    bool WantsArrowKeys() override { return true; }
    void OnEnable(bool bEnabled) override;
    void OnPaletteChanged() override;
    void OnFocusGained() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;
    bool KeyUp(int nKey, unsigned uModifiers) override;
    void OnParamChanged() override;
    void OnValueChanged(float fValue) override;

    Signal<> m_sigValueSet;
    Signal<> m_sigDragEnded;
    Signal<> m_sigWheelChanged;
    Signal<> m_sigKeyEditEnded;
    Signal<> m_sigActivated;
    Signal<const String&> m_sigStatusText;

    // Owners set these directly.
    int m_alignment = 0;
    float m_fSensitivity = 0.1f;
    checked_value<float> m_keyStep;
    checked_value<int> m_focusWidth;
    bool m_bHideTextWhenDisabled = false;

protected:
    // Swaps with the value from before the last user change.
    void SwapWithPrevious(bool bReport);
    int GetTextWidth() const;
    int AlignedLeft(int nTextWidth) const;
    void DropRenderedText();

    bool m_bLogarithmic = false;
    bool m_bDottedUnderline = false;

private:
    void RenderTextImage();

    bool m_bKeyEdit = false;
    checked_value<float> m_previousValue;
    String m_displayText;
    float m_fDefaultKeyStep = 1.0f;
    float m_fScrubLow = 1.0f;
    float m_fScrubHigh = 0.0f;
    bool m_bCompactPrecision = false;
    Point m_lastMouse;
    bool m_bLastMouseValid = false;
    int m_nDecimals = 1;
    int m_nMaxDecimals = 2;
    bool m_bExplicitDecimals = false;
    uint32_t m_uClipboardFormat = 0;
    bool m_bPrerendered = false;
    DIBits::Ptr m_pRenderedText;
    String m_statusLabel;
    String m_statusUnit;
};

} // namespace UI
