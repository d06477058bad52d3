#pragma once

#include "ui/core/FocusIndicator.h"

namespace UI {

// The design kit's keyboard-focus mark: corner brackets around the focused
// window (style 0) or two arrows pointing at it from the sides (style 1).
class OrvaneProperFocusIndicator : public FocusIndicator {
public:
    OrvaneProperFocusIndicator(Frame* pFrame, Window* pParent);
    ~OrvaneProperFocusIndicator() override;

    void Paint(DrawContext& dc) override;
    // Two pixels of room on every side.
    void AdjustRect(Rect& rect) override;
};

} // namespace UI
