#pragma once

#include "base/Signal.h"
#include "ui/core/Window.h"

#include <array>
#include <cstdint>
#include <vector>

namespace UI {

class Box;
class ButtonGroup;
class OrvaneColorPickerGradient1D;
class OrvaneColorPickerGradient2D;
class OrvaneEditBox;
class OrvaneProperPushButton;
class OrvaneProperRadioButton;

// A window that holds one picked colour and announces every change of it.
// The picked colour is its own; the window colour is not used. UI thread
// only.
class ColorPicker : public Window {
public:
    ColorPicker(Frame* pFrame, Window* pParent, const String& name);
    ~ColorPicker() override;

    // 0xFFRRGGBB: the picker keeps no alpha.
    virtual uint32_t GetColor() const = 0;
    // The given alpha is ignored.
    virtual void SetColor(unsigned int uColor) = 0;

    // After every change, whoever made it.
    Signal<unsigned int> m_sigColorChanged;
    // After the changes the user made, following m_sigColorChanged.
    Signal<unsigned int> m_sigUserColorChanged;
};

// The design kit's picker in hue, saturation and lightness: a strip showing
// one component over its range, a field showing the other two, a swatch,
// the colour as hexadecimal text, three mode buttons choosing the strip's
// component, and Accept and Cancel, which only signal. 410 × 300.
class OrvaneColorPicker : public ColorPicker {
public:
    using HSL = std::array<double, 3>;
    enum Mode : int { kHue = 0, kSaturation = 1, kLightness = 2 };

    OrvaneColorPicker(Frame* pFrame, Window* pParent, const String& name);
    ~OrvaneColorPicker() override;

    uint32_t GetColor() const override;
    void SetColor(unsigned int uColor) override;
    void OnRectChanged() override;

    void ApplyColor(uint32_t uColor, bool bUser);
    void UpdateReadouts();
    // A mode outside 0 to 2 is ignored.
    void SetMode(int nMode);
    int GetMode() const { return m_nMode; }
    const HSL& GetHSL() const { return m_hsl; }

    // Components of the colour in 0 to 255, not rounded.
    static std::array<double, 3> HSLToRGB(const HSL& hsl);
    static HSL RGBToHSL(uint32_t uColor);
    // Which entry of the HSL the field's x and y show in a mode.
    static int FieldXComponent(int nMode) { return nMode == kHue ? kSaturation : kHue; }
    static int FieldYComponent(int nMode) { return nMode == kLightness ? kSaturation : kLightness; }

    OrvaneColorPickerGradient1D* GetStrip() const { return m_pStrip; }
    OrvaneColorPickerGradient2D* GetField() const { return m_pField; }
    Box* GetSwatch() const { return m_pSwatch; }
    OrvaneEditBox* GetColorEdit() const { return m_pColorEdit; }
    ButtonGroup* GetModeGroup() const { return m_pModeGroup; }
    const std::vector<OrvaneProperRadioButton*>& GetModeButtons() const { return m_modeButtons; }
    OrvaneProperPushButton* GetAcceptButton() const { return m_pAcceptButton; }
    OrvaneProperPushButton* GetRejectButton() const { return m_pRejectButton; }

    Signal<> m_sigAccepted;
    Signal<> m_sigRejected;

private:
    void OnAccept() { m_sigAccepted(); }
    void OnReject() { m_sigRejected(); }
    void OnModeSelected(unsigned int uIndex) { SetMode(int(uIndex)); }
    void OnColorEdited();
    void OnStripValue(bool bUser, double fValue);
    void OnFieldValues(bool bUser, double fX, double fY);
    void AnnounceChange(bool bUser);

    OrvaneColorPickerGradient1D* m_pStrip = nullptr;
    OrvaneColorPickerGradient2D* m_pField = nullptr;
    Box* m_pSwatch = nullptr;
    OrvaneEditBox* m_pColorEdit = nullptr;
    ButtonGroup* m_pModeGroup = nullptr;
    std::vector<OrvaneProperRadioButton*> m_modeButtons;
    int32_t m_nMode = kHue;
    OrvaneProperPushButton* m_pAcceptButton = nullptr;
    OrvaneProperPushButton* m_pRejectButton = nullptr;
    HSL m_hsl{{0.0, 0.0, 0.0}};
};

} // namespace UI
