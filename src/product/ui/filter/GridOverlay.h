#pragma once

#include "ui/core/Window.h"

#include <cstdint>

namespace DSP {
namespace PreFilter {
class PreFilter;
}
} // namespace DSP

namespace UI {

class FilterCurve;
class FreqScale;
class MagScale;
class OrvaneFreqRuler;
class OrvaneMagRuler;

// The 0 dB line of the filter display, laid over the curve and below it in
// the child order, so that the line sits behind the responses and points.
// The curve, rulers, frequency scale and element are those a dotted grid
// would follow; the overlay draws the zero line only. UI thread only.
class GridOverlay : public Window {
public:
    GridOverlay(Frame* pFrame, Window* pParent, const String& name, FilterCurve* pCurve, OrvaneFreqRuler* pFreqRuler,
                FreqScale* pFreqScale, OrvaneMagRuler* pMagRuler, MagScale* pMagScale,
                DSP::PreFilter::PreFilter* pElement);

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;

    // The row the line is drawn on, plus 0.5.
    double GetZeroLineY() const;
    uint32_t GetZeroLineColor() const { return m_zeroLineColor; }

private:
    MagScale* m_pMagScale;
    uint32_t m_zeroLineColor = 0;
};

} // namespace UI
