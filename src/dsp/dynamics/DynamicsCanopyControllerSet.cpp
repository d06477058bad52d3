#include "dsp/dynamics/DynamicsCanopyControllerSet.h"

#include "dsp/dynamics/DynamicsCanopy.h"

namespace Controller {
namespace DynamicsCanopy {

ControllerSet::ControllerSet(DSP::DynamicsCanopy::DynamicsCanopy* pCanopy) : ElementDispatcherControllerSet(pCanopy)
{
    FloatParam* pHighPassFreq = GetFloatController("Sidechain HPF");
    FloatParam* pHighPassQ = GetFloatController("Sidechain HPF Q");
    FloatParam* pLowPassFreq = GetFloatController("Sidechain LPF");
    FloatParam* pLowPassQ = GetFloatController("Sidechain LPF Q");
    m_pSidechainFilter =
        std::make_shared<SidechainFilterController>(pCanopy, pHighPassFreq, pHighPassQ, pLowPassFreq, pLowPassQ);
}

// The composite goes first: it ends its edits on the controllers of the base.
ControllerSet::~ControllerSet() = default;

} // namespace DynamicsCanopy
} // namespace Controller
