#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// A plain rectangle: a one-pixel outline or a filled area in the window's
// colour at its effective alpha. 100 x 100 unless a rectangle is given.
class Box : public Window {
public:
    // A palette key, when given, takes the colour from the palette whenever
    // the palette changes.
    Box(Frame* pFrame, Window* pParent, const String& name, bool bOutline, int nLayoutMode,
        const checked_value<uint32_t>& color = checked_value<uint32_t>(),
        const checked_value<Rect>& rect = checked_value<Rect>(), const String& paletteKey = String());

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;

    bool IsOutline() const { return m_bOutline; }

private:
    bool m_bOutline;
    String m_paletteKey;
};

} // namespace UI
