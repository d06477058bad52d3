#include "product/dsp/ScrallTransformBase.h"

#include "base/ResourceManager.h"
#include "dsp/framework/ElementDispatcher.h"
#include "base/primitives/Copy.h"
#include "dsp/simd/FrameKernels.h"
#include "dsp/toolkit/DelayLine.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "product/dsp/PresetState.h"
#include "product/dsp/Scrall.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace DSP {

namespace {

constexpr ElementThreadID kProcessingThread = 0;
constexpr uint32_t kModuleSteps = 7;
const char* const kAutomatableParamList = "DSP/AutomatableParamList.txt";

// The records of the parameter list, read once per process and list: resource
// bytes stay where they are until the process ends, so their address and size
// name them. No records for a list that does not parse.
std::shared_ptr<const std::vector<ParamSetImpl::Record>> ReadParamList(const Util::ResourceManager::Resource& list)
{
    static std::mutex lock;
    static Util::ResourceManager::Resource read(nullptr, 0);
    static std::shared_ptr<const std::vector<ParamSetImpl::Record>> pRecords;
    std::lock_guard<std::mutex> guard(lock);
    if (pRecords == nullptr || list != read) {
        auto pRead = std::make_shared<std::vector<ParamSetImpl::Record>>();
        ParamSetImpl::ReadRecords(reinterpret_cast<const char*>(list.first), list.second, *pRead);
        pRecords = std::move(pRead);
        read = list;
    }
    return pRecords;
}

// Copies uCount samples (source and destination may be the same), with 0 for
// every NaN and infinity; returns how many it replaced. Finite input, the
// usual case, is only counted and copied.
uint32_t CopyFinite(uint32_t uCount, const float* pSource, float* pDestination)
{
    const uint32_t uReplaced = Simd::CountNonFinite(pSource, uCount);
    if (pSource != pDestination)
        Util::Copy<float>(uCount, pSource, pDestination);
    if (uReplaced != 0)
        for (uint32_t i = 0; i < uCount; ++i)
            if (!std::isfinite(pDestination[i]))
                pDestination[i] = 0.0f;
    return uReplaced;
}

} // namespace

ScrallTransformBase::ScrallTransformBase(Plugin* pPlugin, uint32_t uMaxDelayMs)
    : TransformBase(pPlugin), m_pSet(new DSPSet(*pPlugin)), m_moduleOrder(kModuleSteps, 0), m_uMaxDelayMs(uMaxDelayMs),
      m_presetRequests(pPlugin)
{
}

ScrallTransformBase::~ScrallTransformBase()
{
    // The hub and the parameter list refer into the elements: they go first.
    m_pPresetHub.reset();
    m_params.Clear();
    m_pGlobal.reset();
}

bool ScrallTransformBase::IsBypassRequested()
{
    return m_pGlobal && m_pGlobal->GetBoolParam(kProcessingThread, kGlobalBypassParam);
}

void ScrallTransformBase::Prepare(uint32_t uChannelConfig, float fSampleRate)
{
    Plugin& plugin = *GetPlugin();
    m_params.Clear();
    m_pSet->BuildElements(uChannelConfig, fSampleRate);
    m_pGlobal = std::dynamic_pointer_cast<ElementDispatcher>(m_pSet->FindElement(String("Global")));

    const Util::ResourceManager::Resource list =
        Util::ResourceManager::GetInstance().GetResource(String(kAutomatableParamList));
    if (list.first)
        m_params.Build(*m_pSet, *ReadParamList(list));
    // A broken list leaves the host without parameters; say so once per process.
    static std::atomic<bool> s_bReported{false};
    if (m_params.GetParams().empty() && !s_bReported.exchange(true))
        std::fprintf(stderr, "%s: missing, malformed or naming nothing; the host sees no parameters\n",
                     kAutomatableParamList);

    auto& vDelayLines = GetDelayLines();
    vDelayLines.resize(plugin.GetChannelCount());
    for (auto& pLine : vDelayLines)
        pLine = std::make_shared<DelayLine>(fSampleRate, float(m_uMaxDelayMs));
    // Follows the current rate, not the one at construction.
    m_uMaximumDelay = uint32_t(std::ceil(double(m_uMaxDelayMs) / 1000.0 * double(fSampleRate))) + 1;

    m_uDryChannels = GetChannelCountForConfig(uChannelConfig);
    m_iDryRate = int32_t(fSampleRate);
    SetUpInputCopies(uint32_t(std::max(plugin.GetDefinition()->GetMaxBlockSize(), 1)));
    m_bypassState.store(IsBypassRequested() ? kBypassed : kActive, std::memory_order_release);
    m_uFadePosition = 0;
    m_bFirstBlock = true;
    // The hub is kept and rebound: releasing it here would drop a pending preset.
    if (m_pPresetHub)
        m_pPresetHub->OnElementSetRebuilt();
}

std::unique_ptr<Preset::PresetHub> ScrallTransformBase::MakePresetHub()
{
    auto pHub = std::make_unique<Preset::PresetHub>(GetPlugin(), this);
    // The transform owns the hub, so the slot never outlives what it uses.
    pHub->PresetApplied.connect([this]() { m_presetRequests.OnPresetApplied(); });
    return pHub;
}

Preset::PresetHub& ScrallTransformBase::GetPresetHub()
{
    if (!m_pPresetHub)
        m_pPresetHub = MakePresetHub();
    return *m_pPresetHub;
}

void ScrallTransformBase::Initialize()
{
    // The new hub first, then the old one goes.
    std::unique_ptr<Preset::PresetHub> pHub = MakePresetHub();
    m_pPresetHub.swap(pHub);
    pHub.reset();
    PresetHubReplaced();
}

bool ScrallTransformBase::OnEditorExtension(uint32_t uKind, void* pData)
{
    // Other kinds may carry anything: their data is never read.
    if (!PresetRequests::IsRequest(uKind) || !pData)
        return false;
    return m_presetRequests.Run(uKind, *static_cast<PresetRequestRecord*>(pData), GetPresetHub(), *m_pSet);
}

bool ScrallTransformBase::IsPresetHostProcessing() { return GetPlugin()->IsProcessingActive(); }

String ScrallTransformBase::GetCurrentPresetName() const
{
    const auto& pState = m_pSet->GetPresetState();
    return pState ? pState->GetCurrentPresetName() : String();
}

void ScrallTransformBase::SetCurrentPresetName(const String& sName)
{
    if (const auto& pState = m_pSet->GetPresetState())
        pState->SetCurrentPresetName(sName);
}

String ScrallTransformBase::GetModulePresetName(uint32_t uIndex) const
{
    const auto& pState = m_pSet->GetPresetState();
    return pState ? pState->GetModulePresetName(uIndex) : String();
}

Signal<>* ScrallTransformBase::GetModuleOrderChangedSignal()
{
    const auto& pGlobal = m_pSet->GetGlobal();
    return pGlobal ? &pGlobal->m_sigOrderChanged : nullptr;
}

void ScrallTransformBase::SetUpInputCopies(uint32_t uFrames)
{
    m_dryCopy.Setup(int32_t(m_uDryChannels), m_iDryRate, int32_t(uFrames), 0, true);
    m_secondDryCopy.Setup(int32_t(m_uDryChannels), m_iDryRate, int32_t(uFrames), 0, true);
    // A bus may have more channels than the main one.
    m_sidechainSamples = ZeroPageBuffer<float>(size_t(Plugin::kMaxChannels) * uFrames);
    m_sidechainCopy.resize(Plugin::kMaxChannels);
    for (size_t c = 0; c < m_sidechainCopy.size(); ++c)
        m_sidechainCopy[c] = m_sidechainSamples.data() + c * uFrames;
}

void ScrallTransformBase::TakeInput(uint32_t uFrames, float** ppChannels, uint32_t uDryChannels)
{
    // One NaN or infinity would stay in every filter, delay and smoother
    // state it reaches; finite samples pass untouched.
    uint64_t uReplaced = 0;
    const uint32_t uMain = std::min<uint32_t>(GetPlugin()->GetChannelCount(), Plugin::kMaxChannels);
    for (uint32_t c = 0; c < uMain; ++c) {
        if (!ppChannels[c])
            continue;
        if (c >= uDryChannels) {
            uReplaced += CopyFinite(uFrames, ppChannels[c], ppChannels[c]);
            continue;
        }
        // The dry copy in the check's pass; a replacement is copied again.
        float* pDry = m_dryCopy.GetChannel(int32_t(c));
        const uint32_t uFound = Simd::CopyCountingNonFinite(ppChannels[c], pDry, uFrames);
        if (uFound != 0) {
            uReplaced += CopyFinite(uFrames, ppChannels[c], ppChannels[c]);
            Util::Copy<float>(uFrames, ppChannels[c], pDry);
        }
    }

    float* const* ppHostSidechain = nullptr;
    m_uSidechainChannels = 0;
    m_bSidechain = GetPlugin()->GetSidechain(ppHostSidechain, m_uSidechainChannels);
    if (m_bSidechain) {
        m_uSidechainChannels = std::min<uint32_t>(m_uSidechainChannels, uint32_t(m_sidechainCopy.size()));
        for (uint32_t c = 0; c < m_uSidechainChannels; ++c)
            uReplaced += CopyFinite(uFrames, ppHostSidechain[c], m_sidechainCopy[c]);
    }
    if (uReplaced != 0)
        m_uNonFiniteInputs.fetch_add(uReplaced, std::memory_order_relaxed);
}

bool ScrallTransformBase::GetSidechain(float* const*& ppChannels, uint32_t& uChannels) const
{
    if (!m_bSidechain)
        return false;
    ppChannels = m_sidechainCopy.data();
    uChannels = m_uSidechainChannels;
    return true;
}

float* const* ScrallTransformBase::CopySecondDry(uint32_t uFrames)
{
    const uint32_t uChannels = std::min<uint32_t>(m_uDryChannels, GetPlugin()->GetChannelCount());
    for (uint32_t c = 0; c < uChannels; ++c)
        Util::Copy<float>(uFrames, m_dryCopy.GetChannel(int32_t(c)), m_secondDryCopy.GetChannel(int32_t(c)));
    return m_secondDryCopy.GetChannels();
}

void ScrallTransformBase::AfterSettle() { m_bFirstBlock = true; }

void ScrallTransformBase::ProcessWithBypass(uint32_t uFrames, float** ppChannels)
{
    Plugin& plugin = *GetPlugin();
    const bool bRequested = IsPresetApplyPending() || IsBypassRequested();
    BypassState state = m_bypassState.load(std::memory_order_relaxed);
    if (m_bFirstBlock)
        state = bRequested ? kBypassed : kActive;

    m_uCompensationDelay = std::min(uint32_t(std::max(plugin.GetReportedLatency(0), 0)), m_uMaximumDelay);
    auto& vDelayLines = GetDelayLines();
    // The first block also aligns a bypassed start: with no active block
    // before it, the dry signal would otherwise leave undelayed, early by the
    // latency the host compensates.
    if (state == kActive || m_bFirstBlock) {
        m_uDelayAtLastActivity = m_uCompensationDelay;
        for (auto& pLine : vDelayLines) {
            if (pLine->GetDelay() != m_uCompensationDelay) {
                pLine->SetDelay(m_uCompensationDelay);
                pLine->Clear();
            }
        }
    }
    if (bRequested && (state == kFadingIn || state == kActive)) {
        state = kFadingOut;
        m_uFadePosition = 0;
    } else if (!bRequested && (state == kBypassed || state == kFadingOut)) {
        state = kFadingIn;
        m_uFadePosition = 0;
    }
    m_bypassState.store(state, std::memory_order_release);

    // The plug-in cuts host blocks to its maximum, so this never grows there.
    if (uint32_t(m_dryCopy.GetLength()) < uFrames)
        SetUpInputCopies(uFrames);
    const uint32_t uChannels = std::min<uint32_t>(m_uDryChannels, plugin.GetChannelCount());
    // At delay 0 a line is the identity (it is cleared whenever its delay is
    // set again); a line that delays keeps what the copy feeds it.
    bool bDelayed = false;
    for (uint32_t c = 0; c < uChannels && c < vDelayLines.size(); ++c)
        bDelayed = bDelayed || vDelayLines[c]->GetDelay() != 0;
    m_bDryCopied = state != kActive || bDelayed || ChainReadsDry();
    TakeInput(uFrames, ppChannels, m_bDryCopied ? uChannels : 0);
    for (uint32_t c = 0; bDelayed && c < uChannels; ++c) {
        if (c < vDelayLines.size() && vDelayLines[c]->GetDelay() != 0)
            vDelayLines[c]->Process(uFrames, m_dryCopy.GetChannel(int32_t(c)));
    }

    if (state != kActive)
        ProcessBypassed(uFrames, ppChannels);
    if (state != kBypassed) {
        ProcessChain(uFrames, ppChannels);
        if (state == kFadingOut)
            FadeOut(uFrames, ppChannels);
        else if (state == kFadingIn)
            FadeIn(uFrames, ppChannels);
    }
    // A fade out that ends inside this block has written its own dry tail.
    if (state == kBypassed) {
        for (uint32_t c = 0; c < uChannels; ++c)
            Util::Copy<float>(uFrames, m_dryCopy.GetChannel(int32_t(c)), ppChannels[c]);
    }
    m_bFirstBlock = false;
}

float ScrallTransformBase::GetFadeRate() const
{
    const float fRate = m_pGlobal ? m_pGlobal->GetSampleRate() : float(m_iDryRate);
    return fRate > 0.0f ? fRate : 44100.0f;
}

void ScrallTransformBase::FadeOut(uint32_t uFrames, float** ppChannels)
{
    const uint32_t uLength = uint32_t(std::lround(0.1 * double(m_iDryRate)));
    const float fSlope = 10.0f / GetFadeRate();
    const uint32_t uChannels = std::min<uint32_t>(m_uDryChannels, GetPlugin()->GetChannelCount());
    uint32_t i = 0;
    for (; i < uFrames && m_uFadePosition < uLength; ++i, ++m_uFadePosition) {
        const float fAmount = float(m_uFadePosition) * fSlope;
        for (uint32_t c = 0; c < uChannels; ++c) {
            const float fWet = ppChannels[c][i];
            ppChannels[c][i] = fWet + (m_dryCopy.GetChannel(int32_t(c))[i] - fWet) * fAmount;
        }
    }
    if (m_uFadePosition >= uLength) {
        m_bypassState.store(kBypassed, std::memory_order_release);
        for (uint32_t c = 0; c < uChannels; ++c)
            Util::Copy<float>(uFrames - i, m_dryCopy.GetChannel(int32_t(c)) + i, ppChannels[c] + i);
    }
}

void ScrallTransformBase::FadeIn(uint32_t uFrames, float** ppChannels)
{
    const uint32_t uLength = uint32_t(std::lround(0.1 * double(m_iDryRate)));
    const float fSlope = 10.0f / GetFadeRate();
    const uint32_t uHold = std::max(m_uDelayAtLastActivity, m_uCompensationDelay);
    const uint32_t uChannels = std::min<uint32_t>(m_uDryChannels, GetPlugin()->GetChannelCount());
    for (uint32_t i = 0; i < uFrames; ++i, ++m_uFadePosition) {
        if (m_uFadePosition >= uHold + uLength) {
            m_bypassState.store(kActive, std::memory_order_release);
            return;
        }
        // The processed signal is held back until it carries the new latency.
        const float fDryShare = m_uFadePosition < uHold ? 1.0f : 1.0f - float(m_uFadePosition - uHold) * fSlope;
        for (uint32_t c = 0; c < uChannels; ++c) {
            const float fWet = ppChannels[c][i];
            ppChannels[c][i] = fWet + (m_dryCopy.GetChannel(int32_t(c))[i] - fWet) * fDryShare;
        }
    }
    if (m_uFadePosition >= uHold + uLength)
        m_bypassState.store(kActive, std::memory_order_release);
}

} // namespace DSP
