#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

namespace UI {

// A straight line across the window, drawn as a solid run of pixels in the
// window's colour: one pixel high or wide rules under captions and between
// groups.
class Line : public Window {
public:
    Line(Frame* pFrame, Window* pParent, const String& name, int nLayoutMode,
         const checked_value<Rect>& rect = checked_value<Rect>());

    void Paint(DrawContext& dc) override;
};

} // namespace UI
