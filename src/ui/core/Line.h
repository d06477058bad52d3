#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// A one-pixel line from the window's top-left to its bottom-right corner in
// the window's colour: horizontal in a window one pixel high, vertical in
// one a pixel wide. 100 x 100 at (0, 0) unless a rectangle is given. It
// takes no input.
class Line : public Window {
public:
    // A palette key works as the box's.
    Line(Frame* pFrame, Window* pParent, const String& name, int nLayoutMode,
         const checked_value<Rect>& rect = checked_value<Rect>(),
         const checked_value<uint32_t>& color = checked_value<uint32_t>(),
         const checked_value<String>& paletteColorKey = checked_value<String>());

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;
    virtual bool IsLine() const { return true; }

private:
    checked_value<String> m_paletteColorKey;
};

} // namespace UI
