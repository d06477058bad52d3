#include "dsp/framework/ElementImpl.h"

#include "base/Atomic.h"
#include "base/PoolAllocator.h"
#include "dsp/framework/RegionGroupRenderer.h"
#include "dsp/framework/RegionSource.h"
#include "dsp/toolkit/BlockBuffer.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace DSP {

namespace {

// Gives back to the host's scratch allocator what a drain or a processing
// block took from it, also when a hook throws.
class ScratchMark {
public:
    explicit ScratchMark(ElementHost& host) : m_host(host), m_uMark(host.GetScratchAllocator().GetUsed()) {}
    ~ScratchMark() { m_host.GetScratchAllocator().Reset(m_uMark); }
    ScratchMark(const ScratchMark&) = delete;
    ScratchMark& operator=(const ScratchMark&) = delete;

private:
    ElementHost& m_host;
    uint32_t m_uMark;
};

} // namespace

ElementImpl::ElementImpl(ElementHost* pHost, const String& sName, ChannelConfig config, uint32_t uExtraInputGroups,
                         uint32_t uExtraOutputGroups, float fSampleRate)
    : m_pHost(pHost),
      m_sName(sName),
      m_fSampleRate(fSampleRate),
      m_config(config),
      m_uChannelCount(GetChannelCountForConfig(config)),
      m_uExtraInputGroups(uExtraInputGroups),
      m_uExtraOutputGroups(uExtraOutputGroups),
      m_processingLock(pHost->GetProcessingLock()),
      m_uHostMaxBlockSize(pHost->GetMaxBlockSize()),
      m_uDrainedCommands(pHost->GetQueuedCommandCount() - 1),
      m_queues(*pHost, this, sName)
{
    MakePointerArrays();
    m_pBlockBuffer.reset(new BlockBuffer(static_cast<uint32_t>(m_blockInputs.size()),
                                         static_cast<uint32_t>(m_hostOutputs.size())));
    m_pBlockBuffer->Reserve(m_uHostMaxBlockSize, 0);
    UpdateOneBlock();
}

ElementImpl::~ElementImpl() = default;

void ElementImpl::MakePointerArrays()
{
    const uint32_t uInputs = m_uChannelCount * (1 + m_uExtraInputGroups);
    const uint32_t uOutputs = m_uChannelCount * (1 + m_uExtraOutputGroups);
    m_blockInputs.assign(uInputs, nullptr);
    m_hostInputs.assign(uInputs, nullptr);
    m_blockOutputs.assign(uOutputs, nullptr);
    m_hostOutputs.assign(uOutputs, nullptr);
}

void ElementImpl::UpdateOneBlock()
{
    m_bOneBlock = m_uExtraInputGroups == 0 && m_uExtraOutputGroups == 0 && m_pBlockBuffer->GetBlockSize() == 0;
}

String ElementImpl::GetName() const { return m_sName; }

void ElementImpl::PumpUICommands()
{
    m_queues.PumpOwnQueues();
    for (ElementImpl* pSub : m_subElements)
        pSub->PumpUICommands();
    OnUICommandsPumped();
}

bool ElementImpl::CanChangeFormat() const { return false; }

void ElementImpl::SetFormat(ChannelConfig config, float fSampleRate)
{
    if (!CanChangeFormat())
        return;
    if (fSampleRate == m_fSampleRate && config == m_config)
        return;
    m_fSampleRate = fSampleRate;
    m_config = config;
    m_uChannelCount = GetChannelCountForConfig(config);
    MakePointerArrays();
    std::unique_ptr<BlockBuffer> pNew(
        new BlockBuffer(static_cast<uint32_t>(m_blockInputs.size()), static_cast<uint32_t>(m_hostOutputs.size())));
    pNew->Reserve(m_pBlockBuffer->GetReservedMaxFrames(), m_pBlockBuffer->GetReservedBlockSize());
    pNew->SetBlockSize(m_pBlockBuffer->GetBlockSize());
    m_pBlockBuffer = std::move(pNew);
    UpdateOneBlock();
    OnFormatChanged();
}

float ElementImpl::GetSampleRate() const { return m_fSampleRate; }
ChannelConfig ElementImpl::GetChannelConfig() const { return m_config; }
uint32_t ElementImpl::GetChannelCount() const { return m_uChannelCount; }
uint32_t ElementImpl::GetLatency(ElementThreadID threadID) { return ComputeLatency(threadID); }
uint32_t ElementImpl::GetMaximumLatency() { return ComputeMaximumLatency(); }

void ElementImpl::Suspend()
{
    m_bSuspended = true;
    OnSuspend();
    for (ElementImpl* pSub : m_subElements)
        pSub->Suspend();
}

void ElementImpl::Resume()
{
    m_bSuspended = false;
    OnResume();
    for (ElementImpl* pSub : m_subElements)
        pSub->Resume();
}

bool ElementImpl::HasVariableStateSize() const { return false; }
uint32_t ElementImpl::GetExtraStateSize() const { return 0; }
void ElementImpl::SaveDefaultExtraState(uint8_t*, uint32_t) {}

uint32_t ElementImpl::GetDefaultExtraStateSize() const { return GetExtraStateSize(); }

void ElementImpl::SaveExtraState(uint8_t*, uint32_t) {}
void ElementImpl::LoadExtraState(const uint8_t*, uint32_t) {}

void ElementImpl::Reset()
{
    std::lock_guard<Atomic::CriticalSection> lock(m_processingLock);
    // The chain resets its idle modules' elements every block: most are clean.
    if (!m_pBlockBuffer->IsClean())
        m_pBlockBuffer->Reset();
    m_marker1 = checked_value<uint32_t>();
    m_marker2 = checked_value<uint32_t>();
    if (!m_bResetDone) {
        OnReset();
        m_bResetDone = true;
    }
}

void ElementImpl::ForceReset()
{
    m_bResetDone = false;
    m_pBlockBuffer->MarkDirty();
    Reset();
}

void ElementImpl::Process(uint32_t uFrames, float** ppChannels)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_processingLock);
    // Most blocks find nothing queued anywhere in the host: then the walk
    // over the tree's queues is skipped, before the hook is even asked. The
    // count is taken before the walk and kept only after it, so that a
    // command queued during the walk, or left behind by a throwing one, is
    // drained next time.
    const uint32_t uQueued = m_pHost->GetQueuedCommandCount();
    if (uQueued != m_uDrainedCommands && !SkipsCommandDrain()) {
        ScratchMark mark(*m_pHost);
        DrainProcessCommands();
        m_uDrainedCommands = uQueued;
    }
    if (uFrames == 0 || ppChannels == nullptr)
        return;
    const bool bActive = ShouldProcess();
    if (bActive)
        m_bResetDone = false;
    if (m_pHost->GetProcessingFlag2()) {
        m_marker1 = checked_value<uint32_t>(0);
        m_marker2 = checked_value<uint32_t>(0);
    }

    if (m_bOneBlock) {
        // The usual element: the host's pointers as one block, as the
        // general path takes them, handed on as they come: the element's
        // arrays stay as the last general block left them, and only that
        // path reads them, after filling them again.
        if (!bActive) {
            m_pBlockBuffer->PassThrough(m_marker1, m_marker2);
            return;
        }
        if (m_uHostMaxBlockSize == 0 || uFrames <= m_uHostMaxBlockSize) {
            m_pBlockBuffer->PassThrough(m_marker1, m_marker2);
            RunOnProcess(uFrames, ppChannels, nullptr);
            return;
        }
    }
    ProcessThroughBuffer(uFrames, ppChannels, bActive);
}

void ElementImpl::ProcessThroughBuffer(uint32_t uFrames, float** ppChannels, bool bActive)
{
    float** ppInputs = ppChannels;
    if (m_uExtraInputGroups != 0) {
        // The block buffer reads an input pointer for every extra channel:
        // without extra inputs those are null (silence), never past the end
        // of the host's array.
        std::copy(ppChannels, ppChannels + m_uChannelCount, m_hostInputs.begin());
        float** ppExtra = GetExtraInputs();
        if (ppExtra != nullptr)
            std::copy(ppExtra, ppExtra + m_uChannelCount * m_uExtraInputGroups, m_hostInputs.begin() + m_uChannelCount);
        else
            std::fill(m_hostInputs.begin() + m_uChannelCount, m_hostInputs.end(), nullptr);
        ppInputs = m_hostInputs.data();
    }
    float** ppOutputs = nullptr;
    float** ppBlockOutputs = nullptr;
    if (m_uExtraOutputGroups != 0) {
        if (float** ppExtra = GetExtraOutputs()) {
            std::copy(ppChannels, ppChannels + m_uChannelCount, m_hostOutputs.begin());
            std::copy(ppExtra, ppExtra + m_uChannelCount * m_uExtraOutputGroups,
                      m_hostOutputs.begin() + m_uChannelCount);
            ppOutputs = m_hostOutputs.data();
            ppBlockOutputs = m_blockOutputs.data();
        }
    }

    if (m_pBlockBuffer->GetBlockSize() == 0) {
        // Without a fixed block size the block buffer hands out the host's
        // own pointers as one block: take them directly, as its Begin, Next
        // and End would, and leave it in the state they leave.
        m_pBlockBuffer->PassThrough(m_marker1, m_marker2);
        std::copy(ppInputs, ppInputs + m_blockInputs.size(), m_blockInputs.begin());
        if (ppBlockOutputs != nullptr)
            std::copy(ppOutputs, ppOutputs + m_blockOutputs.size(), m_blockOutputs.begin());
        ProcessBlocks(uFrames, bActive, GetMaxBlockSize(), ppBlockOutputs);
        std::fill(m_blockInputs.begin(), m_blockInputs.end(), nullptr);
        if (ppBlockOutputs != nullptr)
            std::fill(m_blockOutputs.begin(), m_blockOutputs.end(), nullptr);
        return;
    }
    m_pBlockBuffer->Begin(uFrames, ppInputs, ppOutputs, m_marker1, m_marker2);
    uint32_t n = 0;
    while (m_pBlockBuffer->Next(n, m_blockInputs.data(), ppBlockOutputs, m_blockMarker1, m_blockMarker2))
        ProcessBlocks(n, bActive, 0, ppBlockOutputs);
    m_pBlockBuffer->End(WritesOutput());
}

// Inline: the usual block is this and Process's checks, for every element.
inline void ElementImpl::RunOnProcess(uint32_t uFrames, float** ppBlockInputs, float** ppBlockOutputs)
{
    m_ppCurrentInput = ppBlockInputs;
    m_ppCurrentOutput = ppBlockOutputs;
    struct ClearCurrent {
        ElementImpl* pThis;
        ~ClearCurrent() { pThis->m_ppCurrentInput = pThis->m_ppCurrentOutput = nullptr; }
    } clear{this};
    ScratchMark mark(*m_pHost);
    OnProcess(uFrames, ppBlockInputs);
}

void ElementImpl::ProcessBlocks(uint32_t n, bool bActive, uint32_t uMaximum, float** ppBlockOutputs)
{
    while (n > 0) {
        const uint32_t g = uMaximum != 0 ? std::min(n, uMaximum) : n;
        if (bActive)
            RunOnProcess(g, m_blockInputs.data(), ppBlockOutputs);
        n -= g;
        if (n == 0)
            break;
        for (float*& pChannel : m_blockInputs)
            if (pChannel != nullptr)
                pChannel += g;
        if (ppBlockOutputs != nullptr)
            for (float*& pChannel : m_blockOutputs)
                if (pChannel != nullptr)
                    pChannel += g;
    }
}

bool ElementImpl::IsEnabled(ElementThreadID) const { return true; }

uint32_t ElementImpl::GetMaxBlockSize() const { return m_uHostMaxBlockSize; }

void ElementImpl::PostCommand(DSPCommand* pCommand)
{
    m_queues.Post(pCommand, [this] { DrainProcessCommands(); });
}

void ElementImpl::AddSubElement(ElementImpl* pElement)
{
    m_subElements.push_back(pElement);
    pElement->m_pParent = this;
    for (ElementImpl* pOwner = this; pOwner != nullptr; pOwner = pOwner->m_pParent) {
        pOwner->CollectDrainOrder();
        // The new sub-element may bring commands queued before the owner's
        // last drain: the next Process walks the tree whatever the count.
        pOwner->m_uDrainedCommands = m_pHost->GetQueuedCommandCount() - 1;
    }
}

void ElementImpl::CollectDrainOrder()
{
    m_drainOrder.clear();
    for (ElementImpl* pSub : m_subElements) {
        m_drainOrder.insert(m_drainOrder.end(), pSub->m_drainOrder.begin(), pSub->m_drainOrder.end());
        m_drainOrder.push_back(pSub);
    }
}

void ElementImpl::ReserveBlockSize(uint32_t uBlockSize)
{
    m_pBlockBuffer->Reserve(GetMaxBlockSize(), uBlockSize);
}

void ElementImpl::ResetProcessingBuffers(uint32_t uBlockSize)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_processingLock);
    m_pBlockBuffer->SetBlockSize(uBlockSize);
    UpdateOneBlock();
}

void ElementImpl::GetCurrentBlockBuffers(float**& ppInputs, float**& ppOutputs) const
{
    ppInputs = m_ppCurrentInput;
    ppOutputs = m_ppCurrentOutput;
}

void ElementImpl::DrainProcessCommands()
{
    // The sub-elements' whole trees, each sub-element after its own
    // sub-elements, in the order they were added; then this element.
    for (ElementImpl* pSub : m_drainOrder)
        pSub->DrainOwnCommands();
    DrainOwnCommands();
}

uint32_t ElementImpl::ComputeLatency(ElementThreadID) { return 0; }
uint32_t ElementImpl::ComputeMaximumLatency() { return 0; }
void ElementImpl::OnReset() {}
void ElementImpl::OnProcess(uint32_t, float**) {}
void ElementImpl::OnFormatChanged() {}
float** ElementImpl::GetExtraInputs() { return nullptr; }
float** ElementImpl::GetExtraOutputs() { return nullptr; }
bool ElementImpl::WritesOutput() { return true; }
bool ElementImpl::ShouldProcess() { return true; }
bool ElementImpl::SkipsCommandDrain() { return false; }
void ElementImpl::OnParamsUpdatedFromProcessing(bool) {}
void ElementImpl::OnUICommandsPumped() {}
void ElementImpl::OnCommandsDrained() {}
void ElementImpl::OnSuspend() {}
void ElementImpl::OnResume() {}

// --- Offline region processing ---------------------------------------------

bool ElementImpl::ProcessRegions(RegionSource& source)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_processingLock);
    struct EndRendering {
        RenderContext& context;
        ~EndRendering() { context = RenderContext(); }
    } endRendering{m_renderContext};
    {
        ScratchMark mark(*m_pHost);
        DrainProcessCommands();
    }
    uint32_t uGranularity = 0;
    bool bEnabled = false;
    GetRegionGranularity(uGranularity, bEnabled);
    source.SetRegionGranularity(uGranularity, bEnabled);
    return ProcessRegionGroups(source);
}

void ElementImpl::GetRegionGranularity(uint32_t& uGranularity, bool& bEnabled)
{
    uGranularity = 32;
    bEnabled = true;
}

bool ElementImpl::ProcessRegionGroups(RegionSource& source)
{
    if (source.GetSelectionSpan().second == 0)
        return true;
    const std::shared_ptr<const RegionSet> pSet = source.GetRegionSet();
    if (!pSet || !pSet->m_bUsable)
        return false;
    const double dLatency = GetLatency(0);
    const std::vector<std::unique_ptr<Region>> vGroups = GroupRegions(*pSet, 2.0 * GetSampleRate() + dLatency);
    const size_t n = vGroups.size();
    // Each group's share of the progress: its length plus the latency.
    std::vector<double> vBefore(n + 1, 0.0);
    for (size_t k = 0; k < n; ++k) {
        const std::pair<uint64_t, uint64_t> xRange = vGroups[k]->GetXRange();
        const double dLength = xRange.second >= xRange.first ? double(xRange.second) - double(xRange.first) + 1.0 : 0.0;
        vBefore[k + 1] = vBefore[k] + dLength;
    }
    const double dTotal = vBefore[n] + double(n) * dLatency;
    for (size_t k = 0; k < n; ++k) {
        // The first group too: live processing must not leak into the render.
        Reset();
        std::pair<float, float> range(float(k) / float(n), float(k + 1) / float(n));
        if (dTotal > 0.0)
            range = std::make_pair(float((double(k) * dLatency + vBefore[k]) / dTotal),
                                   float((double(k + 1) * dLatency + vBefore[k + 1]) / dTotal));
        const String sLabel = n < 2 ? String() : String(" (region %1/%2)").Arg(uint64_t(k + 1)).Arg(uint64_t(n));
        if (!RenderRegionGroup(source, *vGroups[k], sLabel, range))
            return false;
    }
    return true;
}

bool ElementImpl::RenderRegionGroup(RegionSource& source, const Region& group, const String& sLabel,
                                    const std::pair<float, float>& progressRange)
{
    RegionGroupRenderer renderer(*this, m_renderContext, WritesOutput());
    return renderer.Render(source, group, sLabel, progressRange);
}

} // namespace DSP
