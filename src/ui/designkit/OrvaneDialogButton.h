#pragma once

#include "base/CheckedValue.h"
#include "params/EnumParam.h"
#include "ui/widgets/ComboButton.h"

#include <cstdint>

namespace UI {

// The flat button of the product's dialogs: a translucent rectangle with an
// outline and a centred caption, all in one palette colour, darker while
// pressed. With a parameter it cycles through its values; without one it
// is a plain button with a fixed caption.
class OrvaneDialogButton : public ComboButton {
public:
    OrvaneDialogButton(Frame* pFrame, Window* pParent, const String& name, Controller::EnumParam* pParam);
    OrvaneDialogButton(Frame* pFrame, Window* pParent, const String& name, const String& caption);
    ~OrvaneDialogButton() override;

    // The alpha a disabled button is drawn at, as a push button's label.
    static constexpr uint8_t kDisabledAlpha = 150;

    void Paint(DrawContext& dc) override;
    // The colour only; the alphas are read once.
    void OnPaletteChanged() override;

    uint32_t m_color = 0;
    checked_value<int> m_pressedAlpha;
    checked_value<int> m_unpressedAlpha;
    checked_value<int> m_textAlpha;
    checked_value<int> m_borderAlpha;

private:
    // The caption follows the parameter or the code: never a layout file.
    void LockCaption();
    void ReadAlphas();
};

} // namespace UI
