#pragma once

#include "base/Signal.h"
#include "ui/core/Orientation.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// The draggable divider between two windows: a bar three pixels across
// that shows a resize cursor and, while dragged, reports where its leading
// edge should go. It never moves itself; whoever listens decides what
// moves. Subclasses draw the bar. UI thread only.
class Splitter : public Window {
public:
    // Horizontal: 3 wide, moving left and right; vertical: 3 high, moving
    // up and down. With live updates every drag move reports a position,
    // otherwise only the release does.
    Splitter(Frame* pFrame, Window* pParent, const String& name, Orientation orientation, bool bLiveUpdate);
    ~Splitter() override;

    void Paint(DrawContext& dc) override = 0;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    Orientation GetOrientation() const { return m_orientation; }
    bool IsLiveUpdate() const { return m_bLiveUpdate; }
    bool IsDragging() const { return m_bDragging; }

    // The requested leading edge (left or top) in the parent's coordinates,
    // with the grab offset of the press kept.
    Signal<Splitter*, int32_t> m_sigMoved;
    // Right after every m_sigMoved.
    Signal<> m_sigChanged;

private:
    int32_t AlongAxis(const Point& point) const;
    int32_t GetRequestedEdge(const Point& point) const;

    Orientation m_orientation;
    bool m_bLiveUpdate;
    int32_t m_nDragAnchor = 0;
    bool m_bDragging = false;
};

} // namespace UI
