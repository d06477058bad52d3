#pragma once

#include "ui/designkit/OrvaneProperSliderGroup.h"

namespace UI {

// A vertical threshold slider on the two-sided logarithmic scale, "-Inf" at
// the bottom where the parameter's minimum stands for it, with faint scale
// ticks over the meter beside it; a Shift-click swaps the threshold with
// its value at the last slider press. UI thread only.
class ThresholdSliderGroup : public OrvaneProperSliderGroup {
public:
    ThresholdSliderGroup(Frame* pFrame, Window* pParent, const String& name, Controller::FloatParam* pThreshold,
                         bool bNarrow);

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    void OnParamChanged() override;

private:
    void ApplyMinimumText();

    bool m_bNarrow;
    float m_fSwapValue = 0.0f;
};

} // namespace UI
