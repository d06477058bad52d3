#pragma once

#include "base/CheckedValue.h"
#include "params/EnumParam.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/RadioButton.h"

#include <cstdint>

namespace UI {

// The design kit's radio button: the framework's radio button and label,
// its box drawn from an off and an on image in one glyph colour.
class OrvaneProperRadioButton : public RadioButton {
public:
    static const char* const kOffImage;
    static const char* const kOnImage;

    // An unset glyph colour follows the palette's "RadioButtonColor".
    OrvaneProperRadioButton(Frame* pFrame, Window* pParent, const String& name, const String& labelText,
                            Controller::EnumParam* pEnum, unsigned uIndex, const checked_value<uint32_t>& glyphColor);
    ~OrvaneProperRadioButton() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;

private:
    // Private copies of the cached images, so that a button with its own
    // colour and one in the palette's show both.
    DIBits::Ptr m_pOffImage;
    DIBits::Ptr m_pOnImage;
    checked_value<uint32_t> m_glyphColor;
};

} // namespace UI
