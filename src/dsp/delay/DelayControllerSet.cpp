#include "dsp/delay/DelayControllerSet.h"

#include "dsp/delay/Delay.h"

namespace Controller {
namespace Delay {

ControllerSet::ControllerSet(DSP::ScrallElements::Delay::Delay* pElement) : ElementDispatcherControllerSet(pElement)
{
    FloatParam* pLowCutoff = GetFloatController("Low Cutoff");
    FloatParam* pLowQ = GetFloatController("Low Q");
    FloatParam* pHighCutoff = GetFloatController("High Cutoff");
    FloatParam* pHighQ = GetFloatController("High Q");
    m_pPostFilter = std::make_shared<PostFilterController>(pElement, pLowCutoff, pLowQ, pHighCutoff, pHighQ);
}

// The composite goes first: it ends its edits on the controllers of the base.
ControllerSet::~ControllerSet() = default;

} // namespace Delay
} // namespace Controller
