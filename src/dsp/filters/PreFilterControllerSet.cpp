#include "dsp/filters/PreFilterControllerSet.h"

#include "dsp/filters/PreFilter.h"

namespace Controller {
namespace PreFilter {

ControllerSet::ControllerSet(DSP::PreFilter::PreFilter* pElement) : ElementDispatcherControllerSet(pElement)
{
    m_nodeControllers.reserve(DSP::PreFilter::PreFilter::kNodeCount);
    for (uint32_t n = 0; n < DSP::PreFilter::PreFilter::kNodeCount; ++n) {
        auto name = [n](const char* pPattern) { return String(pPattern).Arg(n + 1); };
        FilterNodeController::Controllers c;
        c.m_pFreq = GetFloatController(name("Filter Freq: Filter %1"));
        c.m_pGain = GetFloatController(name("Filter Gain: Filter %1"));
        c.m_pQ = GetFloatController(name("Filter Q: Filter %1"));
        c.m_pType = GetEnumController(name("Filter Type: Filter %1"));
        c.m_pEnabled = GetBoolController(name("Enabled: Filter %1"));
        c.m_pResonance = GetFloatController(name("Filter Resonance: Filter %1"));
        c.m_pTargetFreq = GetFloatController(name("Filter Target Freq: Filter %1"));
        c.m_pTargetGain = GetFloatController(name("Filter Target Gain: Filter %1"));
        c.m_pTargetQ = GetFloatController(name("Filter Target Q: Filter %1"));
        c.m_pTargetResonance = GetFloatController(name("Filter Target Resonance: Filter %1"));
        c.m_pTriggerType = GetEnumController(name("Trigger Type: Filter %1"));
        c.m_pLFOType = GetEnumController(name("LFO Type: Filter %1"));
        c.m_pSyncRate = GetEnumController(name("LFO Sync Rate: Filter %1"));
        c.m_pLFOFreq = GetFloatController(name("LFO Freq: Filter %1"));
        c.m_pSyncEnable = GetBoolController(name("LFO Sync Enable: Filter %1"));
        c.m_pEnvThreshold = GetFloatController(name("Envelope Threshold: Filter %1"));
        c.m_pEnvAttack = GetFloatController(name("Envelope Attack: Filter %1"));
        c.m_pEnvRelease = GetFloatController(name("Envelope Release: Filter %1"));
        c.m_pEnvSidechain = GetBoolController(name("Envelope Sidechain: Filter %1"));
        m_nodeControllers.push_back(std::make_shared<FilterNodeController>(pElement, n, c));
    }
}

ControllerSet::~ControllerSet()
{
    // Node controllers first: they end their gestures on the base's controllers.
    m_nodeControllers.clear();
}

FilterNodeController* ControllerSet::GetFilterNodeController(uint32_t uIndex) const
{
    return uIndex < m_nodeControllers.size() ? m_nodeControllers[uIndex].get() : nullptr;
}

} // namespace PreFilter
} // namespace Controller
