#pragma once

#include "product/ui/dynamics/TwoNodeFilterCurve.h"

namespace Controller {
class FloatParam;
namespace Delay {
class PostFilterController;
} // namespace Delay
} // namespace Controller

namespace DSP {
namespace ScrallElements {
namespace Delay {
class Delay;
} // namespace Delay
} // namespace ScrallElements
} // namespace DSP

namespace UI {

// The delay's post filter on its curve: the high-pass of "Low Cutoff" and
// "Low Q" and the low-pass of "High Cutoff" and "High Q", both nodes always
// present. A double click resets the filter of the node under it alone.
// UI thread only.
class DelayFilterCurve : public TwoNodeFilterCurve {
public:
    static constexpr float kMinQ = 0.2f;
    static constexpr float kMaxQ = 12.0f;

    // The scales and the element outlive the curve.
    DelayFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                     MagScale* pSpectrumMagScale, MagScale* pFilterMagScale, DSP::ScrallElements::Delay::Delay* pDelay);
    ~DelayFilterCurve() override;

    // bSkipUndo leaves out the undo text; bBoth resets both filters, else
    // the selected node's filter alone.
    void ResetFilters(bool bSkipUndo, bool bBoth);

    // The selected node: 0 the high-pass, 1 the low-pass.
    checked_value<unsigned> GetSelectedNode() const { return m_uSelected; }
    void SetActiveResponseColor(uint32_t uColor);

    void CommitEdit() override;
    void OnPointDoubleClick() override { ResetFilters(false, false); }

    Signal<> SelectionChanged;

protected:
    void SetFilterValues(const FilterValues& values) override;
    void AddFilterResponse(int nKind, std::vector<float>& vResponse) override;

private:
    DSP::ScrallElements::Delay::Delay* m_pDelay;
    Controller::Delay::PostFilterController* m_pFilterController = nullptr;
    // "Low Cutoff", "Low Q", "High Cutoff", "High Q".
};

} // namespace UI
