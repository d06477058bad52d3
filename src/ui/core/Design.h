#pragma once

#include <cstdint>

#include "ui/core/Point.h"

namespace UI {

class DrawContext;
class Frame;

// The runtime layout editor of one Frame. The developer tools that bring it
// up are not part of this build, so it never becomes active: it takes no
// input and paints nothing; only its suppression flag is kept.
class Design {
public:
    explicit Design(Frame* pFrame) : m_pFrame(pFrame) {}
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    // Re-evaluates whether the editor is active.
    void Update() {}
    bool IsActive() const { return false; }

    bool OnMouseEvent(int, const Point&, uint32_t, int) { return IsActive(); }
    bool OnKeyEvent(int, int, int, uint32_t, bool) { return IsActive(); }
    // Paints the editor's marks over the Frame; called only while active.
    void PaintOverlay(DrawContext&) {}

    bool IsSuppressed() const { return m_bSuppressed; }
    void SetSuppressed(bool bSuppressed) { m_bSuppressed = bSuppressed; }

    Frame* GetFrame() const { return m_pFrame; }

private:
    Frame* m_pFrame;
    bool m_bSuppressed = false;
};

} // namespace UI
