#pragma once

#include "ui/widgets/ComboButton.h"

#include <cstdint>

namespace UI {

// The design kit's cycling button: the framework's combo button drawn as a
// framed, filled button in palette colours and state alphas.
class OrvaneProperComboButton : public ComboButton {
public:
    OrvaneProperComboButton(Frame* pFrame, Window* pParent, const String& name, Controller::EnumParam* pParam);
    ~OrvaneProperComboButton() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;

    uint32_t m_clrOutline = 0;
    uint32_t m_clrFillColor = 0;
    uint8_t m_uUnpressedAlpha = 0;
    uint8_t m_uPressedAlpha = 0;
    uint8_t m_uDisabledAlpha = 90;
};

} // namespace UI
