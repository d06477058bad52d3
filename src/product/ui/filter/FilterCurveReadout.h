#pragma once

#include "base/CheckedValue.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

namespace UI {

class OrvaneFilterCurve;
class Text;

// The level of the summed filter response under the mouse and the
// mouse's frequency ("-3.2 dB 1480 Hz"), empty while the mouse is off the
// curve. It looks at the mouse on every idle tick of the frame and on the
// curve's mouse moves; the text keeps its right edge. UI thread only.
class FilterCurveReadout : public Window {
public:
    FilterCurveReadout(Frame* pFrame, Window* pParent, const String& name, OrvaneFilterCurve* pCurve);
    ~FilterCurveReadout() override;

    void Paint(DrawContext& dc) override;
    void OnTimer(unsigned uTimerId) override;

    void Update();
    void SetText(const String& text);
    Text* GetLabel() const { return m_pLabel; }

private:
    OrvaneFilterCurve* m_pCurve;
    Text* m_pLabel;
    checked_value<Point> m_mouse;
    bool m_bInside = false;
    checked_value<float> m_frequency;
    checked_value<float> m_level;
    uint32_t m_uTimer = 0;
};

} // namespace UI
