#pragma once

#include "ui/core/Point.h"

namespace UI {

// Where a drag was pressed. A drag that works its value out from the
// pointer's position changes nothing until the pointer has left this point:
// a click (under X11 always with a motion report at its own point) keeps the
// exact value instead of the one its pixel maps to.
class PressPoint {
public:
    void Press(const Point& point)
    {
        m_at = point;
        m_bPressed = true;
        m_bLeft = false;
    }
    void Release() { m_bPressed = m_bLeft = false; }
    // Whether the pointer, now at point, is away from the press point or has
    // been since the press.
    bool Leave(const Point& point)
    {
        m_bLeft = m_bLeft || (m_bPressed && point != m_at);
        return m_bLeft;
    }
    bool HasLeft() const { return m_bLeft; }

private:
    Point m_at;
    bool m_bPressed = false;
    bool m_bLeft = false;
};

} // namespace UI
