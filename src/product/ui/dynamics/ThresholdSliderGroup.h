#pragma once

#include "ui/designkit/OrvaneProperSliderGroup.h"

namespace UI {

class ThresholdSlider;

// A vertical threshold slider (a bracket thumb, see ThresholdSlider) on the two-sided logarithmic scale, "-Inf" at
// the bottom where the parameter's minimum stands for it, with faint scale
// ticks over the meter beside it; a Shift-click on the thumb swaps the
// threshold with its value at the last press. UI thread only.
class ThresholdSliderGroup : public OrvaneProperSliderGroup {
public:
    ThresholdSliderGroup(Frame* pFrame, Window* pParent, const String& name, Controller::FloatParam* pThreshold,
                         bool bThumbAtLeft, bool bNarrow);

    // Group coordinates (the slider lies at the group's origin).
    Rect GetThumbRect();

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    void OnParamChanged() override;

private:
    void ApplyMinimumText();

    ThresholdSlider* m_pThresholdSlider = nullptr;

    bool m_bNarrow;
};

} // namespace UI
