/*
 * Ties a ThresholdSlider to one float parameter and draws the scale ticks around it. The
 * constructor and OnParamChanged both set the minimum's text and m_fPreviousValue from the current
 * parameter, so that nothing of an earlier parameter lingers. Paint reads the parameter's range
 * afresh, and LeftDown decides which Shift-clicks reach the base group.
 */
#include "product/ui/dynamics/ThresholdSliderGroup.h"

#include "params/FloatParam.h"
#include "product/ui/dynamics/ThresholdSlider.h"
#include "ui/graphics/DrawContext.h"

#include <cmath>

namespace UI {

namespace {

constexpr unsigned kShiftFlag = 0x10;
// The two-sided logarithmic scale of the design-kit slider group.
constexpr int kSignedLogValueType = 6;

} // namespace

ThresholdSliderGroup::ThresholdSliderGroup(Frame* pFrame, Window* pParent, const String& name,
                                           Controller::FloatParam* pThreshold, bool bThumbAtLeft, bool bNarrow)
    : OrvaneProperSliderGroup(pFrame, pParent, name, String(), 1, pThreshold, true), m_bNarrow(bNarrow)
{
    // The order matters: scale type and minimum text come first, then the slider and the size, and
    // only then are the readout and the thumb brought to the value. The parameter must not be
    // null, as its value is read here.
    m_pThresholdSlider = new ThresholdSlider(pFrame, this, name + String(" Slider"), bThumbAtLeft, bNarrow);
    SetValueType(kSignedLogValueType);
    ApplyMinimumText();
    // Until the first press a Shift-click has nothing to swap back to.
    m_fPreviousValue = Param()->GetValue();
    InstallSlider(m_pThresholdSlider);
    SetRect(GetRect().left, GetRect().top, 80, 150);
    UpdateReadout();
    SyncSliderToValue();
}

Rect ThresholdSliderGroup::GetThumbRect()
{
    return m_pThresholdSlider->GetThumbRect();
}

void ThresholdSliderGroup::ApplyMinimumText()
{
    // The other branch passes an empty value and text, which takes away a "-Inf" set for a
    // previous parameter.
    Controller::FloatParam* pParam = Param();
    if (pParam && pParam->IsMinusInfAtMinimum())
        SetMinimumValueText(checked_value<float>(pParam->GetRange().m_min), String("-Inf"));
    else
        SetMinimumValueText(checked_value<float>(), String());
}

void ThresholdSliderGroup::OnParamChanged()
{
    OrvaneProperSliderGroup::OnParamChanged();
    ApplyMinimumText();
    // Nor to another parameter's value.
    m_fPreviousValue = Param()->GetValue();
}

void ThresholdSliderGroup::Paint(DrawContext& dc)
{
    OrvaneProperSliderGroup::Paint(dc);
    Controller::FloatParam* pParam = Param();
    if (!pParam)
        return;
    const value_range<float> range = pParam->GetRange();
    float fStep = 2.0f;
    if (!(range.m_max < range.m_min)) {
        const float fSpan = range.m_max - range.m_min;
        // The step grows with the span to keep the ticks apart: -60 to 0 spans 60 and gets a tick
        // every 5, while a span of 80 gets one every 10.
        fStep = fSpan > 65.0f ? 10.0f : (fSpan > 25.0f ? 5.0f : 2.0f);
    }
    const int H = GetHeight();
    const int nSecondColumn = m_bNarrow ? 56 : 68;
    // Ticks fall on multiples of the step, not on offsets from the minimum: with a step of 5, a
    // minimum of -62 starts at -65.
    for (float v = std::floor(range.m_min / fStep) * fStep; v <= range.m_max; v += fStep) {
        const int y = (H - 6) - PositionFromValue(v);
        dc.DrawLine(Point(34, y), Point(36, y), 0xFFFFFFFFu, false, 30);
        dc.DrawLine(Point(nSecondColumn, y), Point(nSecondColumn + 2, y), 0xFFFFFFFFu, false, 30);
    }
}

bool ThresholdSliderGroup::LeftDown(const Point& point, unsigned uFlags)
{
    // The swap is this threshold's only on its own thumb; a Shift-click
    // beside it goes on to the other threshold's thumb under the pointer.
    if (uFlags & kShiftFlag) {
        const Rect thumb = GetThumbRect();
        // The bounds are inclusive, and the slider's sideways grab reach does not count here.
        if (point.x < thumb.left || point.x > thumb.right || point.y < thumb.top || point.y > thumb.bottom)
            return false;
    }
    return OrvaneProperSliderGroup::LeftDown(point, uFlags);
}

} // namespace UI
