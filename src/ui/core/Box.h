#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// A plain rectangle: a one-pixel outline or a filled area in the window's
// colour at its effective alpha. 100 x 100 where it stands unless a
// rectangle is given.
class Box : public Window {
public:
    // A palette key, when given, takes the colour and its alpha from the
    // palette now and whenever the palette changes; a key the palette lacks
    // leaves the constructor's colour.
    Box(Frame* pFrame, Window* pParent, const String& name, bool bFramed, int nLayoutMode,
        const checked_value<uint32_t>& color = checked_value<uint32_t>(),
        const checked_value<Rect>& rect = checked_value<Rect>(),
        const checked_value<String>& paletteColorKey = checked_value<String>());

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;

    bool IsFilled() const { return m_bFilled; }

private:
    bool m_bFilled;
    checked_value<String> m_paletteColorKey;
};

} // namespace UI
