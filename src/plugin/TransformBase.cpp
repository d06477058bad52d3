/*
 * Resets a transform's elements and delay lines, rebuilds its profiler for a new sample rate and
 * times its blocks. SetSampleRate creates the profiler that ProcessBlockProfiled hands to the
 * timed scope, and the virtual hooks AfterSettle, Prepare and ProcessBlock let a derived class add
 * its own work.
 */
#include "plugin/TransformBase.h"

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/toolkit/DelayLine.h"
#include "dsp/framework/BufferProfiler.h"

namespace DSP {

TransformBase::TransformBase(Plugin* pPlugin) : m_pPlugin(pPlugin) {}

// Defined here because the header only declares BufferProfiler, and unique_ptr needs the complete
// type to delete it.
TransformBase::~TransformBase() = default;

void TransformBase::Settle()
{
    for (const auto& [sName, pElement] : GetDSPSet().GetElements()) {
        // The force flag counts only with an observer; without one each element gets a plain
        // Reset.
        if (m_pSettleObserver == nullptr) {
            pElement->Reset();
            continue;
        }
        m_pSettleObserver(m_pSettleObserverData, pElement.get(), 1);
        if (m_bSettleForceReset)
            pElement->ForceReset();
        else
            pElement->Reset();
        m_pSettleObserver(m_pSettleObserverData, pElement.get(), 0);
    }
    for (const std::shared_ptr<DelayLine>& pDelayLine : m_delayLines)
        pDelayLine->Clear();
    AfterSettle();
}

void TransformBase::SetSettleObserver(SettleObserver pObserver, void* pUserData, bool bForceReset)
{
    m_pSettleObserver = pObserver;
    m_pSettleObserverData = pUserData;
    m_bSettleForceReset = bForceReset;
}

void TransformBase::SetSampleRate(uint32_t uChannelConfig, float fSampleRate)
{
    // The old profiler leaves the settings' list before the new one joins.
    m_pProfiler.reset();
    m_pProfiler.reset(new BufferProfiler("Plugin", checked_value<int>(0), checked_value<float>(fSampleRate),
                                         checked_value<String>()));
    Prepare(uChannelConfig, fSampleRate);
}

void TransformBase::ProcessBlockProfiled(uint32_t uFrames, float** ppChannels)
{
    ProfiledBuffer profiled(m_pProfiler.get(), uFrames);
    ProcessBlock(uFrames, ppChannels);
}

} // namespace DSP
