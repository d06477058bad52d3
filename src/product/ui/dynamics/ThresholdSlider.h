#pragma once

#include "ui/designkit/OrvaneProperSlider.h"

namespace UI {

// The threshold column's slider: no track of its own, only a bracket-shaped
// thumb pinned to the left or the right edge with the value readout inside
// it and a line from the thumb towards the meter. It takes a press only on
// its thumb, so two of them may share one column. UI thread only.
class ThresholdSlider : public OrvaneProperSlider {
public:
    ThresholdSlider(Frame* pFrame, Window* pParent, const String& name, bool bThumbAtLeft, bool bNarrow);

    // Slider coordinates, inclusive.
    Rect GetThumbRect();

    void Paint(DrawContext& dc) override;
    Rect GetFocusRect() override;
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;

    void UpdateRange() override;
    Rect GetTrackRect() override;
    Rect GetClickRect() override;
    void GetThumbGrabMargins(int& nBefore, int& nAfter) override;
    bool IsOnThumb(const Point& point) override;
    Rect GetVerticalReadoutRect() override;
    int GetPositionFromPoint(const Point& point, bool bClamp) override;
    void LayoutVerticalReadout() override;
    void LayoutReadout() override;

private:
    int ThumbHeight() const { return m_nReadoutAreaThickness; }

    bool m_bThumbAtLeft;
    bool m_bNarrow;
    // While set, the track answers the length the position range is made from.
    bool m_bSizingRange = false;
};

} // namespace UI
