#pragma once

#include "base/String.h"
#include "ui/core/Window.h"

#include <memory>

namespace UI {

class SimpleTimer;
class WaveshaperDisplay;

// The 50 x 50 quadrant chooser beside the waveshaper display: a cross of
// four squares around a centre disc; a press shows that quadrant, the shown
// one again (or the centre) returns to the whole curve. UI thread only.
class WaveshaperZoomControl : public Window {
public:
    WaveshaperZoomControl(Frame* pFrame, Window* pParent, const String& name, WaveshaperDisplay* pDisplay);
    ~WaveshaperZoomControl() override;

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    void OnTick();

    // 0 the centre, 1 upper right, 2 upper left, 3 lower left, 4 lower right.
    static int RegionAt(const Point& point);
    int GetQuadrant() const { return m_nQuadrant; }
    bool IsHovering() const { return m_bHovering; }

private:
    int m_nQuadrant;
    WaveshaperDisplay* m_pDisplay;
    std::unique_ptr<SimpleTimer> m_pTimer;
    bool m_bPressed = false;
    bool m_bHovering = false;
    int m_nHoverRegion = 0;
};

} // namespace UI
