#pragma once

#include "dsp/dynamics/SidechainFilterController.h"
#include "dsp/framework/ElementDispatcherControllerSet.h"
#include "params/FloatParam.h"

#include <memory>

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
}
} // namespace DSP

namespace Controller {
namespace ScrallDynamics {

using SidechainFilterParams = DynamicsCanopy::SidechainFilterParams;

// The four sidechain-filter parameters of the product dynamics as one value:
// dragging a filter point changes frequency and Q together with one
// notification and one redesign of the container's filters. The product's
// own mirrors take the values, so that their UI copies follow at once.
// UI thread only.
class SidechainFilterController : public DynamicsCanopy::SidechainFilterController {
public:
    // [UI] Over the element's float controllers of "Sidechain HPF", "Sidechain
    // HPF Q", "Sidechain LPF" and "Sidechain LPF Q" (any may be null); a change
    // of any of them is announced as a change of the whole record. They
    // outlive this controller.
    SidechainFilterController(DSP::ScrallDynamics::ScrallDynamics* pElement, FloatParam* pHighPassFreq,
                              FloatParam* pHighPassQ, FloatParam* pLowPassFreq, FloatParam* pLowPassQ);
};

// The controller set of the product dynamics: a controller per parameter,
// and the sidechain filter as one composite. Made by the element on first
// request and owned by it. UI thread only.
class ControllerSet : public ElementDispatcherControllerSet {
public:
    // [UI]
    explicit ControllerSet(DSP::ScrallDynamics::ScrallDynamics* pElement);
    ~ControllerSet() override;

    // [UI] Kept alive by the set.
    SidechainFilterController* GetSidechainFilterController() const { return m_pSidechainFilter.get(); }

private:
    std::shared_ptr<SidechainFilterController> m_pSidechainFilter;
};

} // namespace ScrallDynamics
} // namespace Controller
