/*
 * Gives the editor one controller per filter node, on top of the parameter controllers of the base
 * class. The constructor looks up a node's 19 parameter controllers by name, bundles them and
 * passes the bundle to a new FilterNodeController. GetFilterNodeController then serves these by
 * node index until the destructor drops them.
 */
#include "dsp/filters/PreFilterControllerSet.h"

#include "dsp/filters/PreFilter.h"

namespace Controller {
namespace PreFilter {

ControllerSet::ControllerSet(DSP::PreFilter::PreFilter* pElement) : ElementDispatcherControllerSet(pElement)
{
    using DSP::PreFilter::PreFilter;
    m_nodeControllers.reserve(PreFilter::kNodeCount);
    for (uint32_t n = 0; n < PreFilter::kNodeCount; ++n) {
        // The names the element registered the node's parameters with.
        auto name = [pElement, n](uint32_t uParam) {
            // Asking the element for the name avoids a second copy of the naming rule: node 0 with
            // kFilterQ (10) gives index 0 + 7 + 3 * 6 = 25, whose name is "Filter Q: Filter 1".
            return pElement->GetParamName(PreFilter::NodeParamIndex(n, uParam));
        };
        FilterNodeController::Controllers c;
        c.m_pFreq = GetFloatController(name(PreFilter::kFilterFreq));
        c.m_pGain = GetFloatController(name(PreFilter::kFilterGain));
        c.m_pQ = GetFloatController(name(PreFilter::kFilterQ));
        c.m_pType = GetEnumController(name(PreFilter::kFilterType));
        c.m_pEnabled = GetBoolController(name(PreFilter::kEnabled));
        c.m_pResonance = GetFloatController(name(PreFilter::kFilterResonance));
        c.m_pTargetFreq = GetFloatController(name(PreFilter::kFilterTargetFreq));
        c.m_pTargetGain = GetFloatController(name(PreFilter::kFilterTargetGain));
        c.m_pTargetQ = GetFloatController(name(PreFilter::kFilterTargetQ));
        c.m_pTargetResonance = GetFloatController(name(PreFilter::kFilterTargetResonance));
        c.m_pTriggerType = GetEnumController(name(PreFilter::kTriggerType));
        c.m_pLFOType = GetEnumController(name(PreFilter::kLFOType));
        c.m_pSyncRate = GetEnumController(name(PreFilter::kLFOSyncRate));
        c.m_pLFOFreq = GetFloatController(name(PreFilter::kLFOFreq));
        c.m_pSyncEnable = GetBoolController(name(PreFilter::kLFOSyncEnable));
        c.m_pEnvThreshold = GetFloatController(name(PreFilter::kEnvelopeThreshold));
        c.m_pEnvAttack = GetFloatController(name(PreFilter::kEnvelopeAttack));
        c.m_pEnvRelease = GetFloatController(name(PreFilter::kEnvelopeRelease));
        c.m_pEnvSidechain = GetBoolController(name(PreFilter::kEnvelopeSidechain));
        // Added in node order, so the position in the vector is the node number that
        // GetFilterNodeController looks up.
        m_nodeControllers.push_back(std::make_shared<FilterNodeController>(pElement, n, c));
    }
}

ControllerSet::~ControllerSet()
{
    // Node controllers first: they end their gestures on the base's controllers.
    m_nodeControllers.clear();
}

// The plain pointer doesn't extend the controller's life, so callers must not keep it beyond that
// of the set.
FilterNodeController* ControllerSet::GetFilterNodeController(uint32_t uIndex) const
{
    return uIndex < m_nodeControllers.size() ? m_nodeControllers[uIndex].get() : nullptr;
}

} // namespace PreFilter
} // namespace Controller
