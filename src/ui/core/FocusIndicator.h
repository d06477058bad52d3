#pragma once

#include "ui/core/Rect.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// The one window per Frame that marks the keyboard focus. The Frame keeps it
// over the focused window's focus rectangle; it slides there when the focus
// moves. It paints nothing: the product's indicator derives from it, draws
// the mark by its style and may grow the rectangle in AdjustRect.
class FocusIndicator : public Window {
public:
    FocusIndicator(Frame* pFrame, Window* pParent);

    void Paint(DrawContext&) override {}
    // A yes/no query for subclasses; nothing asks it yet.
    virtual bool GetOption() { return false; }
    // May change the focus rectangle to the indicator's own extent.
    virtual void AdjustRect(Rect& rect) { (void)rect; }

    // In the parent's coordinates. Ends a running slide where it is; a new
    // style or an immediate move (or animations switched off) jumps,
    // otherwise the indicator slides for 125 ms from where it stands.
    void MoveTo(const Rect& rect, int nStyle, bool bImmediate);
    // Ends a running slide where it is.
    void StopMove();

    int GetStyle() const { return m_nStyle; }
    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    bool IsAnimating() const { return m_bAnimating; }

private:
    void OnMoveFinished();

    int m_nStyle = 0;
    unsigned m_uAnimation = 0;
    bool m_bAnimating = false;
};

} // namespace UI
