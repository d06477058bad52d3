#pragma once

#include "base/CheckedValue.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// A pair of square brackets down the window's left and right edges around
// an inner window that holds the bracketed controls. Dialogs grow the
// brackets from their middle when they open and fade the inner window.
class BracketSet : public Window {
public:
    BracketSet(Frame* pFrame, Window* pParent, const String& name, int nLayoutMode);

    // The bracketed controls go under it.
    Window* GetInner() const { return m_pInner; }

    // Each answers the animation's id, or 0 when it finished at once.
    unsigned AnimateShow(const checked_value<unsigned>& tag, int32_t nDuration, const checked_value<unsigned>& after);
    unsigned AnimateHide(const checked_value<unsigned>& tag, int32_t nDuration, const checked_value<unsigned>& after);
    unsigned FadeIn(const checked_value<unsigned>& tag, int32_t nDuration, const checked_value<unsigned>& after);
    unsigned FadeOut(const checked_value<unsigned>& tag, int32_t nDuration, const checked_value<unsigned>& after);

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    void OnAnimationValueChanged() override { Invalidate(); }

private:
    Window* m_pInner;
};

} // namespace UI
