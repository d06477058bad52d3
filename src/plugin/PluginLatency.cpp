// The plug-in instance: latency, its reports and delay compensation.

#include "plugin/Plugin.h"

#include "base/ConfigFile.h"
#include "dsp/framework/DSPSetImpl.h"
#include "platform/RunLoop.h"
#include "plugin/TransformBase.h"

namespace {

// Index 0 is the processing side; every other index counts as the UI side, so 5 gives slot 1 and
// stays inside the per-side arrays.
uint32_t ThreadSlot(uint32_t uThreadIndex)
{
    return uThreadIndex == 0 ? 0 : 1;
}

} // namespace

// Sums the latencies of one side's active elements, then works out the value to report, which can
// differ: 0 with compensation off, else the frozen delay if one is set. Elements of 64 and 32 sum
// to 96; a frozen delay of 128 makes the reported value 128, while the return value and
// m_elementLatency stay 96.
uint32_t Plugin::RecomputeLatency(uint32_t uThreadIndex, bool bReport)
{
    const uint32_t uSlot = ThreadSlot(uThreadIndex);
    uint32_t uSum = 0;
    if (m_pTransform) {
        for (const auto& entry : m_pTransform->GetDSPSet().GetElements()) {
            if (m_pTransform->IsElementActive(uSlot, entry.first))
                uSum += entry.second->GetLatency(uSlot);
        }
    }
    uint32_t uValue = uSum;
    const checked_value<uint32_t> frozen = GetFrozenSystemDelay();
    if (!IsDelayCompensationEnabled())
        uValue = 0;
    else if (frozen.m_bValid)
        uValue = frozen.m_val;
    // The new value is stored even when bReport is false, so a later call with the same result
    // sends nothing.
    if (static_cast<int32_t>(uValue) != m_reportedLatency[uSlot]) {
        m_reportedLatency[uSlot] = static_cast<int32_t>(uValue);
        if (bReport)
            SendLatencyChanged(uSlot, static_cast<int32_t>(uValue));
    }
    m_elementLatency[uSlot] = uSum;
    return uSum;
}

// Gives the first sidechain, and only when all its channel pointers are set. A channel count of 0
// also answers false, though the outputs are written then.
bool Plugin::GetSidechain(float* const*& ppChannels, uint32_t& uChannels) const
{
    if (m_pSidechainTable == nullptr || m_uSidechainCount == 0 || m_pSidechainTable[0] == nullptr)
        return false;
    const uint32_t uCount = m_sidechainChannelCounts[0];
    for (uint32_t c = 0; c < uCount; ++c)
        if (m_pSidechainTable[0][c] == nullptr)
            return false;
    ppChannels = m_pSidechainTable[0];
    uChannels = uCount;
    return uCount > 0;
}

int32_t Plugin::GetReportedLatency(uint32_t uThreadIndex)
{
    if (uThreadIndex > 1)
        return 0;
    return m_reportedLatency[uThreadIndex];
}

// Recomputes both sides without a report, since the caller gets the value directly; an index above
// 1 returns 0.
int32_t Plugin::UpdateLatency(uint32_t uThreadIndex)
{
    DrainElements();
    RecomputeLatency(1, false);
    RecomputeLatency(0, false);
    return GetReportedLatency(uThreadIndex);
}

void Plugin::SetDelayCompensationEnable(bool bEnable)
{
    if (bEnable == IsDelayCompensationEnabled())
        return;
    m_bDelayCompensation.store(bEnable, std::memory_order_relaxed);
    // Only the UI side is recomputed here. The processing side's figure stays old until
    // AfterHostSet or LatencyChanged takes this flag.
    m_latencyDirty[0] = true;
    RecomputeLatency(1, true);
    m_pPreferences->SetBool(String("DelayCompensationEnable"), bEnable);
}

void Plugin::SetFrozenSystemDelay(const checked_value<uint32_t>& frozen)
{
    // Counts past the signed range cannot be stored: they read as none.
    const int32_t iFrozen =
        frozen.m_bValid && frozen.m_val <= uint32_t(INT32_MAX) ? static_cast<int32_t>(frozen.m_val) : -1;
    if (iFrozen == m_iFrozenLatency.load(std::memory_order_relaxed))
        return;
    m_iFrozenLatency.store(iFrozen, std::memory_order_relaxed);
    m_latencyDirty[0] = true;
    RecomputeLatency(1, true);
    m_pPreferences->SetInt(String("FrozenSystemDelay"), iFrozen);
}

// Any negative stored value means none, so a frozen delay of 0 is valid and differs from having
// none.
checked_value<uint32_t> Plugin::GetFrozenSystemDelay() const
{
    const int32_t iFrozen = m_iFrozenLatency.load(std::memory_order_relaxed);
    return iFrozen >= 0 ? checked_value<uint32_t>(static_cast<uint32_t>(iFrozen)) : checked_value<uint32_t>();
}

// Recomputes the side that changed at once and flags the other, which catches up on its own later.
// With processing idle or during set-up that could take long, so the other side is then brought up
// to date from here.
void Plugin::LatencyChanged(DSP::ElementThreadID threadID)
{
    if (!m_pTransform)
        return;
    const bool bQuiet = m_bSettingUp || !IsProcessingActive();
    if (threadID == 0) {
        m_latencyDirty[1] = true;
        RecomputeLatency(0, true);
        // Nothing else will pick the change up on the UI side soon.
        if (bQuiet)
            RunOnMainThread([this]() { UpdateUISideLatency(); });
    } else {
        m_latencyDirty[0] = true;
        RecomputeLatency(threadID, true);
        if (bQuiet && m_latencyDirty[0].exchange(false))
            RecomputeLatency(0, true);
    }
}

void Plugin::UpdateUISideLatency()
{
    // Element values cross to the UI side first; the sum for slot 1 would otherwise be built from
    // old ones.
    GetDSPSet().UpdateUIFromProcessing();
    if (m_latencyDirty[1].exchange(false))
        RecomputeLatency(1, true);
}

void Plugin::RunOnMainThread(std::function<void()> task)
{
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    if (!loop.HasMainThread() || loop.IsMainThread()) {
        task();
        return;
    }
    // The posted task holds only a weak reference: once the instance's token is gone, the task is
    // dropped and the pointers it captured are not used.
    std::weak_ptr<PluginUICodeToken> pWeakToken = m_pUIToken;
    loop.Post([pWeakToken, task]() {
        if (std::shared_ptr<PluginUICodeToken> pToken = pWeakToken.lock())
            pToken->Run(task);
    });
}
