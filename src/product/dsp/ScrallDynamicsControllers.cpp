/*
 * Joins the four sidechain-filter parameters into one controller, whose edits reach the element as
 * a single SetSidechainFilterParamsUI call.
 */
#include "product/dsp/ScrallDynamicsControllers.h"

#include "product/dsp/ScrallDynamics.h"

namespace Controller {
namespace ScrallDynamics {

// The lambda keeps the bare element pointer, so the element has to outlive this controller.
SidechainFilterController::SidechainFilterController(DSP::ScrallDynamics::ScrallDynamics* pElement,
                                                     FloatParam* pHighPassFreq, FloatParam* pHighPassQ,
                                                     FloatParam* pLowPassFreq, FloatParam* pLowPassQ)
    : DynamicsCanopy::SidechainFilterController(
          [pElement](auto... values) { pElement->SetSidechainFilterParamsUI(values...); }, pHighPassFreq,
          pHighPassQ, pLowPassFreq, pLowPassQ)
{
}

ControllerSet::ControllerSet(DSP::ScrallDynamics::ScrallDynamics* pElement) : ElementDispatcherControllerSet(pElement)
{
    // The names must equal those the mirrors were registered under, and the order must stay HPF,
    // HPF Q, LPF, LPF Q.
    m_pSidechainFilter = std::make_shared<SidechainFilterController>(
        pElement, GetFloatController("Sidechain HPF"), GetFloatController("Sidechain HPF Q"),
        GetFloatController("Sidechain LPF"), GetFloatController("Sidechain LPF Q"));
}

// The composite goes first: it ends its edits on the controllers of the base.
ControllerSet::~ControllerSet() = default;

} // namespace ScrallDynamics
} // namespace Controller
