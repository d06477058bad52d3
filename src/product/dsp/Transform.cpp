/*
 * Runs each block through the product's module chain and mixes the result with a matching dry
 * signal. ProcessBlock fetches the module order and host tempo, then the base's bypass driver
 * calls ProcessBypassed, ProcessChain or both. In ProcessChain the wet signal lives in m_work and
 * passes through RunStep, the limiter and the output gain, while the host's buffers become the dry
 * path and finally receive the mix. The dry path is split and summed by twin crossovers and
 * delayed by the reported latency, so both signals line up. Prepare must have sized the buffers
 * before a block runs.
 */
#include "product/dsp/Transform.h"

#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/filters/CrossoverAdaptation.h"
#include "dsp/filters/PreFilter.h"
#include "dsp/meters/Histogram.h"
#include "dsp/meters/Level.h"
#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"
#include "dsp/simd/FrameKernels.h"
#include "dsp/simd/SumKernels.h"
#include "dsp/toolkit/DelayLine.h"
#include "dsp/framework/BufferProfiler.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "product/dsp/Analyser.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Gain.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/Scrall.h"
#include "product/dsp/ScrallDynamics.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

constexpr ElementThreadID kProcessingThread = 0;
constexpr uint32_t kFilterNodes = 6;
constexpr uint32_t kSingleBandSet = 4;

// Indexed by the same constants that pick a profiler in RunStep, so the order of names must follow
// them and there must be kProfilerCount entries.
const char* const kProfilerNames[] = {"Distortion Section", "Box Modeler Section", "Delay Section",
                                      "Dynamics Section",   "Primary Filter Section", "Maximizer Section"};

} // namespace

Transform::Transform(Plugin* pPlugin) : ScrallTransformBase(pPlugin, kMaxDelayMs)
{
    // The base constructor only makes empty sets, so the format is set here, where virtual calls
    // already reach this class's overrides.
    SetSampleRate(pPlugin->GetChannelConfig(), pPlugin->GetSampleRate());
}

Transform::~Transform() = default;

void Transform::Prepare(uint32_t uChannelConfig, float fSampleRate)
{
    Plugin& plugin = *GetPlugin();
    // The old profilers are all gone before the first new one is made, so this transform never
    // holds two under one name.
    for (auto& pProfiler : m_profilers)
        pProfiler.reset();
    for (uint32_t i = 0; i < kProfilerCount; ++i)
        m_profilers[i].reset(new BufferProfiler(String(kProfilerNames[i]), checked_value<int>(0),
                                                checked_value<float>(fSampleRate),
                                                checked_value<String>(String("Plugin"))));

    // Sized for the current format, not the one at construction.
    const uint32_t uChannels = GetChannelCountForConfig(uChannelConfig);
    const uint32_t uMaxBlock = uint32_t(std::max(plugin.GetDefinition()->GetMaxBlockSize(), 1));
    m_mixDelayLines.resize(uChannels);
    for (auto& pLine : m_mixDelayLines)
        pLine = std::make_shared<DelayLine>(fSampleRate, float(kMaxDelayMs));
    // With 0 here, ProcessChain sees a nonzero reported latency as a change and sets it on the
    // fresh lines.
    m_uAppliedMixDelay = 0;
    for (DataTail* pBuffers : {&m_parallelScratch, &m_work})
        pBuffers->Setup(int32_t(uChannels), 0, int32_t(uMaxBlock), 0, true);
    // Holds at least one channel even for a format without any, and is read in place of the signal
    // by hidden meters.
    m_silence.Setup(int32_t(std::max(uChannels, 1u)), 0, int32_t(uMaxBlock), 0, true);
    // One-pole smoothing with a time constant of 10 ms: at 48000 Hz the coefficient is 1 -
    // exp(-1/480), about 0.00208 of the remaining distance per sample.
    m_fMixCoefficient = float(1.0 - std::exp(-1.0 / (0.0100000007 * double(fSampleRate))));

    // Rebuilds the elements, so the set's crossovers may be read only after this call; the dry
    // twins below are made from the new ones.
    ScrallTransformBase::Prepare(uChannelConfig, fSampleRate);

    const DSPSet& set = GetProductSet();
    // Makes a crossover with the source's configuration, FIR pair, defaults and flags, so that it
    // splits the dry signal just as the source splits the wet one. A missing source gives a null
    // twin, which the users of the twins check for.
    auto makeDry = [&](const std::shared_ptr<CrossOver::CrossOver>& pSource) -> std::shared_ptr<CrossOver::CrossOver> {
        if (!pSource)
            return nullptr;
        return std::make_shared<CrossOver::CrossOver>(&plugin, pSource->GetChannelConfig(), pSource->GetFirPair(),
                                                      pSource->GetDefaultBandCount(), pSource->GetDefaultType(),
                                                      pSource->GetSampleRate(), pSource->GetDefaultCutoffs(),
                                                      pSource->IsMuteStored(), pSource->GetMaxBands(),
                                                      pSource->GetFlags());
    };
    m_pDistortionDryCrossover = makeDry(set.GetDistortionCrossover());
    m_pDynamicsDryCrossover = makeDry(set.GetDynamicsCrossover());
    // A quarter of a second: the lowest crossover's ringing has died far
    // below the signal by then, so a longer rest starts it from zero.
    m_uDryHistoryFrames = (uint32_t(std::ceil(0.25f * fSampleRate)) + 255u) & ~255u;
    // A ring of the latest dry frames, for the time the dynamics twin rests. Its length is a
    // multiple of 256, rounded up: at 44100 Hz, 11025 frames become 11264.
    m_dynamicsDryHistory.Setup(int32_t(uChannels), 0, int32_t(m_uDryHistoryFrames), 0, true);
    m_uDryHistoryEnd = 0;
    m_uDryFramesMissed = 0;
}

// Drops what the mix and the dry path remember, so the next block starts without a glide or old
// ringing. The target known here dates from the last block; m_bMixSnap makes ProcessChain jump
// once more after it has read the parameter. Clearing the missed count keeps frames from before
// the settle out of a later catch-up.
void Transform::AfterSettle()
{
    m_fMixValue = m_fMixTarget;
    m_bMixSnap = true;
    ScrallTransformBase::AfterSettle();
    for (const auto* pDry : {&m_pDistortionDryCrossover, &m_pDynamicsDryCrossover})
        if (*pDry)
            (*pDry)->Reset();
    m_uDryFramesMissed = 0;
}

// An element that is not in the set is inactive, and a crossover is active only while its module
// runs multiband. Names without a rule of their own count as active.
bool Transform::IsElementActive(uint32_t uThreadIndex, const String& sElementName)
{
    DSPSet& set = GetProductSet();
    if (!set.FindElement(sElementName))
        return false;
    if (sElementName == "Distortion Crossover")
        return IsMultiband(kDistortionModule, uThreadIndex);
    if (sElementName == "Dynamics Crossover")
        return IsMultiband(kDynamicsModule, uThreadIndex);
    // Reported inactive whatever their switch says; the module functions below read that switch
    // and run the adaptation themselves.
    if (sElementName == "Distortion Crossover Adaptation" || sElementName == "Dynamics Crossover Adaptation")
        return false;
    return true;
}

// Decides between the single-band and multiband paths for the modules, the dry path and
// IsElementActive alike, so wet and dry agree on it. A missing module counts as single-band.
bool Transform::IsMultiband(Module module, ElementThreadID threadID)
{
    // The switch first: one parameter read, where the module's enabled
    // state asks its active element, every block.
    DSPSet& set = GetProductSet();
    if (module == kDistortionModule) {
        const auto& pDistortion = set.GetDistortion();
        return pDistortion && pDistortion->GetBoolParam(threadID, pDistortion->GetEnableMultibandIndex()) &&
               pDistortion->IsEnabled(threadID);
    }
    const auto& pDynamics = set.GetDynamics();
    return pDynamics && pDynamics->IsMultibandEnabled(threadID) && pDynamics->IsEnabled(threadID);
}

void Transform::ProcessBlock(uint32_t uFrames, float** ppChannels)
{
    DSPSet& set = GetProductSet();
    // Must come before ProcessWithBypass: ProcessChain walks this same vector.
    if (set.GetGlobal())
        set.GetGlobal()->GetProcessingFilterGraphIndices(GetModuleOrder());
    const checked_value<double> tempo = GetPlugin()->GetTempo();
    // An invalid tempo, or one of 0 or less, is not passed on to the delay.
    if (tempo.m_bValid && tempo.m_val > 0.0 && set.GetDelay())
        set.GetDelay()->SetHostTempo(tempo);
    ProcessWithBypass(uFrames, ppChannels);
}

// Feeds one of the level meter's sets. A hidden set is given silence of the same length rather
// than skipped, and ppChannels is not read then, so a caller may pass null.
void Transform::ProcessMeterSet(Meter::Level::Level& meter, unsigned uSet, bool bShow, uint32_t uFrames,
                                float* const* ppChannels)
{
    meter.SetActiveMeter(uSet);
    if (bShow) {
        meter.Process(uFrames, const_cast<float**>(ppChannels));
        return;
    }
    // The silence is never written: meters only read.
    meter.Process(uFrames, const_cast<float**>(m_silence.GetChannels()));
}

// Works in place on the dry copy, not on the channel buffers it is handed. The input set is
// metered before the bypass gain and the output set after it.
void Transform::ProcessBypassed(uint32_t uFrames, float** /*ppChannels*/)
{
    DSPSet& set = GetProductSet();
    const auto& pGlobal = set.GetGlobal();
    const auto& pGain = set.GetGain();
    const auto& pLevel = set.GetInputOutputLevel();
    if (!pGlobal || !pGain || !pLevel)
        return;
    // During a fade the state is not kBypassed, so both sets get silence from here while
    // ProcessChain meters the processed signal.
    const bool bShow = GetBypassState() == kBypassed && pGain->GetFloatParam(kProcessingThread, Gain::Gain::kBypassGain) != 0.0f &&
                       pGlobal->GetBoolParam(kProcessingThread, Scrall::Scrall::kEnableMeters) &&
                       !pGlobal->GetBoolParam(kProcessingThread, Scrall::Scrall::kIOModuleMode);
    float* const* ppDry = GetDryChannels();
    ProcessMeterSet(*pLevel, 0, bShow, uFrames, ppDry);
    // One gain element serves the input, output and bypass stages, so the stage has to be chosen
    // before each Process call.
    pGain->SetStage(Gain::Gain::kStageBypass);
    pGain->Process(uFrames, const_cast<float**>(ppDry));
    ProcessMeterSet(*pLevel, 1, bShow, uFrames, ppDry);
}

bool Transform::ChainReadsDry()
{
    // Only the input meter, and only while an editor is open.
    const auto& pGlobal = GetProductSet().GetGlobal();
    // These conditions must cover those under which ProcessChain calls CopySecondDry. An editor
    // that opens between the two checks is caught there by IsDryCopied.
    return pGlobal && pGlobal->GetBoolParam(kProcessingThread, Scrall::Scrall::kEnableMeters) &&
           !pGlobal->GetBoolParam(kProcessingThread, Scrall::Scrall::kIOModuleMode) && GetPlugin()->IsEditorOpen();
}

// Expects the block's input in ppHost and leaves the finished mix there. Up to the mix, ppHost
// carries the dry signal with the input gain applied, and ppWork the wet one.
void Transform::ProcessChain(uint32_t uFrames, float** ppHost)
{
    DSPSet& set = GetProductSet();
    const auto& pGlobal = set.GetGlobal();
    if (!pGlobal)
        return;
    Plugin& plugin = *GetPlugin();
    const bool bMetersOn = pGlobal->GetBoolParam(kProcessingThread, Scrall::Scrall::kEnableMeters);
    const bool bIOMode = pGlobal->GetBoolParam(kProcessingThread, Scrall::Scrall::kIOModuleMode);
    // Parallel only when both filters are on. Otherwise each runs at its own place in the order,
    // and a lone filter is not averaged with an unfiltered copy.
    const bool bParallel = pGlobal->GetBoolParam(kProcessingThread, Scrall::Scrall::kProcessParallelFilters) &&
                           set.GetPrimaryFilter()->IsEnabled(kProcessingThread) &&
                           set.GetSecondaryFilter()->IsEnabled(kProcessingThread);
    const uint32_t uChannels = pGlobal->GetChannelCount();
    Gain::Gain& gain = *set.GetGain();

    // A steady input gain goes into the work copy's pass.
    gain.SetStage(Gain::Gain::kStageInput);
    // Lets the gain leave a steady factor unapplied; TakeSteadyFactors then returns how many
    // leading channels are still owed theirs, two at most. Deferral is switched off at once, so
    // that the metering pass, which uses the same element, applies its gain itself.
    gain.SetDeferSteady(ppHost[0], uFrames);
    gain.Process(uFrames, ppHost);
    gain.SetDeferSteady(nullptr, 0);
    float fInput[2];
    const uint32_t uInputKept = gain.TakeSteadyFactors(fInput);
    if (bMetersOn && !bIOMode) {
        // The input meter reads only while an editor is open: the copy it
        // reads is made only then.
        const bool bRead = plugin.IsEditorOpen() && IsDryCopied();
        float* const* ppMetered = nullptr;
        if (bRead) {
            ppMetered = CopySecondDry(uFrames);
            gain.SetStage(Gain::Gain::kStageInput);
            gain.Process(uFrames, const_cast<float**>(ppMetered));
        }
        ProcessMeterSet(*set.GetInputOutputLevel(), 0, bRead, uFrames, ppMetered);
    }

    float** ppWork = const_cast<float**>(m_work.GetChannels());
    // A factor of exactly 1 is a plain copy, which keeps the subnormals the
    // multiply flushed to zero.
    for (uint32_t c = 0; c < uChannels; ++c) {
        if (c < uInputKept && fInput[c] != 1.0f)
            Simd::ScaleInPlaceAndCopy(ppHost[c], ppWork[c], uFrames, fInput[c]);
        else
            Util::Copy<float>(uFrames, ppHost[c], ppWork[c]);
    }
    // Channels past the element's count are not copied to the work buffers, but a gain still owed
    // to them must not get lost. With one channel and two kept factors, channel 1 is scaled here.
    for (uint32_t c = uChannels; c < uInputKept; ++c)
        Simd::ScaleInPlace(ppHost[c], uFrames, fInput[c]);

    // Percent to a weight: 25 gives 0.25 wet and 0.75 dry. The smoothed value follows this target
    // in the mix at the end.
    m_fMixTarget = pGlobal->GetFloatParam(kProcessingThread, Scrall::Scrall::kMixPercent) * 0.01f;
    if (m_bMixSnap)
        m_fMixValue = m_fMixTarget;

    float* const* ppSidechain = nullptr;
    uint32_t uSidechainChannels = 0;
    const bool bSidechain = GetSidechain(ppSidechain, uSidechainChannels);
    if (bSidechain) {
        // The filters run later, from RunStep, so the nodes that key from the side chain get their
        // input before the first step.
        for (uint32_t k = 0; k < kFilterNodes; ++k) {
            for (const auto* pFilter : {&set.GetPrimaryFilter(), &set.GetSecondaryFilter()})
                if ((*pFilter)->NodeUsesSidechain(k))
                    (*pFilter)->SetNodeSidechainInput(k, uFrames, ppSidechain, uSidechainChannels);
        }
        // Once per block, like every other input meter.
        set.GetSidechainFilterInputMeter()->Process(uFrames, const_cast<float**>(ppSidechain));
    }

    // Shared by all steps of the block, so that two filter entries in the order lead to one
    // parallel run.
    bool bParallelDone = false;
    for (uint32_t uStep : GetModuleOrder())
        RunStep(uStep, uFrames, ppWork, bParallel, bMetersOn, bParallelDone);

    // Stands outside the module order, so it follows the modules however they are arranged; only
    // the output gain and the mix come after it.
    set.GetLimiter()->Process(uFrames, ppWork);

    // A negative latency counts as 0. A change clears the lines, so no audio stored for the old
    // delay is played at the new one. This has to precede AlignDryPath, which compares the applied
    // delay with its history and may refill the lines.
    const uint32_t uLatency = uint32_t(std::max(plugin.GetReportedLatency(0), 0));
    if (uLatency != m_uAppliedMixDelay) {
        m_uAppliedMixDelay = uLatency;
        for (auto& pLine : m_mixDelayLines) {
            pLine->SetDelay(uLatency);
            pLine->Clear();
        }
    }
    // Distortion goes first: the dynamics history stores ppHost as this step leaves it. Both come
    // before the delay lines, which hold aligned frames, as the catch-up assumes when it refills
    // them.
    AlignDryPath(uFrames, ppHost, kDistortionModule);
    AlignDryPath(uFrames, ppHost, kDynamicsModule);
    // A line at delay 0 gives back what it takes, and whatever it kept is
    // cleared when its delay is set again: it need not run.
    for (uint32_t c = 0; c < uChannels && c < m_mixDelayLines.size(); ++c)
        if (m_mixDelayLines[c]->GetDelay() != 0)
            m_mixDelayLines[c]->Process(uFrames, ppHost[c]);

    // A steady output gain goes into the mix's pass.
    gain.SetStage(Gain::Gain::kStageOutput);
    gain.SetDeferSteady(ppWork[0], uFrames);
    gain.Process(uFrames, ppWork);
    gain.SetDeferSteady(nullptr, 0);
    float fOutput[2];
    const uint32_t uOutputKept = gain.TakeSteadyFactors(fOutput);

    // Cleared only after a block has used it, so a call that returned early for want of a global
    // element keeps the snap pending.
    m_bMixSnap = false;
    if (m_fMixValue + (m_fMixTarget - m_fMixValue) * m_fMixCoefficient == m_fMixValue) {
        // The smoother stands still (at its target, or closer than its step
        // can resolve): the same mix for every sample, channel by channel.
        for (uint32_t c = 0; c < uChannels; ++c) {
            if (c < uOutputKept)
                Simd::MixScaledInto(ppHost[c], ppWork[c], uFrames, fOutput[c], m_fMixValue);
            else
                Simd::MixInto(ppHost[c], ppWork[c], uFrames, m_fMixValue);
        }
    } else {
        // The loop below knows nothing of deferred gains, so they are applied to the wet signal
        // first.
        for (uint32_t c = 0; c < uChannels && c < uOutputKept; ++c)
            Simd::ScaleInPlace(ppWork[c], uFrames, fOutput[c]);
        for (uint32_t i = 0; i < uFrames; ++i) {
            // One step per sample, shared by the channels, so they keep the same mix. Going from 1
            // to 0 at 48000 Hz, the first sample gets about 0.998, and about 37 percent of the way
            // is left after 480 samples.
            m_fMixValue += (m_fMixTarget - m_fMixValue) * m_fMixCoefficient;
            const float fMix = m_fMixValue;
            for (uint32_t c = 0; c < uChannels; ++c)
                ppHost[c][i] = ppHost[c][i] * (1.0f - fMix) + ppWork[c][i] * fMix;
        }
    }

    if (bMetersOn && !bIOMode)
        ProcessMeterSet(*set.GetInputOutputLevel(), 1, true, uFrames, ppHost);
}

// Runs one entry of the module order in place on ppWork. An unknown step does nothing, so the
// signal passes to the next entry unchanged.
void Transform::RunStep(uint32_t uStep, uint32_t uFrames, float** ppWork, bool bParallel, bool bMetersOn,
                        bool& bParallelDone)
{
    DSPSet& set = GetProductSet();
    switch (uStep) {
    case kStepPrimaryFilter:
    case kStepSecondaryFilter: {
        const bool bPrimary = uStep == kStepPrimaryFilter;
        // The secondary filter's entry is not timed.
        ProfiledBuffer timed(bPrimary ? m_profilers[kPrimaryFilterSection].get() : nullptr, uFrames);
        // In parallel mode both filters run at whichever filter entry comes first. With the order
        // secondary, dynamics, primary, they run before the dynamics and the primary entry does
        // nothing.
        if (!bParallel)
            ProcessFilter(bPrimary, uFrames, ppWork);
        else if (!bParallelDone) {
            ProcessParallelFilters(uFrames, ppWork);
            bParallelDone = true;
        }
        break;
    }
    case kStepDistortion: {
        ProfiledBuffer timed(m_profilers[kDistortionSection].get(), uFrames);
        ProcessDistortionModule(uFrames, ppWork);
        break;
    }
    case kStepBoxModeler: {
        ProfiledBuffer timed(m_profilers[kBoxModelerSection].get(), uFrames);
        set.GetBoxModeler()->Process(uFrames, ppWork);
        break;
    }
    case kStepDynamics: {
        ProfiledBuffer timed(m_profilers[kDynamicsSection].get(), uFrames);
        ProcessDynamicsModule(uFrames, ppWork);
        break;
    }
    case kStepDelay: {
        ProfiledBuffer timed(m_profilers[kDelaySection].get(), uFrames);
        set.GetDelay()->Process(uFrames, ppWork);
        break;
    }
    case kStepSpectrum:
        if (bMetersOn)
            set.GetSpectrum()->Process(uFrames, ppWork);
        break;
    default:
        break;
    }
}

void Transform::ProcessFilter(bool bPrimary, uint32_t uFrames, float** ppWork)
{
    DSPSet& set = GetProductSet();
    (bPrimary ? set.GetPrimaryFilterInputMeter() : set.GetSecondaryFilterInputMeter())->Process(uFrames, ppWork);
    (bPrimary ? set.GetPrimaryFilter() : set.GetSecondaryFilter())->Process(uFrames, ppWork);
}

// Both filters start from the same input: the primary works on ppWork, the secondary on a copy in
// the scratch. Halving the sum keeps the level, since two filters that change nothing give (x + x)
// * 0.5 = x.
void Transform::ProcessParallelFilters(uint32_t uFrames, float** ppWork)
{
    DSPSet& set = GetProductSet();
    set.GetPrimaryFilterInputMeter()->Process(uFrames, ppWork);
    set.GetSecondaryFilterInputMeter()->Process(uFrames, ppWork);
    float** ppCopy = const_cast<float**>(m_parallelScratch.GetChannels());
    const uint32_t uChannels = uint32_t(m_parallelScratch.GetChannelCount());
    for (uint32_t c = 0; c < uChannels; ++c)
        Util::Copy<float>(uFrames, ppWork[c], ppCopy[c]);
    set.GetPrimaryFilter()->Process(uFrames, ppWork);
    set.GetSecondaryFilter()->Process(uFrames, ppCopy);
    for (uint32_t c = 0; c < uChannels; ++c)
        for (uint32_t i = 0; i < uFrames; ++i)
            ppWork[c][i] = (ppWork[c][i] + ppCopy[c][i]) * 0.5f;
}

// Adds up a crossover's bands into ppOut, overwriting it. The wet path honours the mutes; the dry
// path passes false and keeps its whole spectrum. With three bands and the middle one muted, the
// list is 0, 2. Capping the band count keeps the lists within their arrays.
void Transform::SumBands(const CrossOver::CrossOver& crossover, uint32_t uFrames, float** ppOut,
                         bool bHonourMutes) const
{
    const uint32_t uBands = std::min(crossover.GetEnumParam(kProcessingThread, CrossOver::CrossOver::kBandCount),
                                     CrossOver::kMaxBands);
    uint32_t summed[CrossOver::kMaxBands];
    uint32_t uSummed = 0;
    for (uint32_t b = 0; b < uBands; ++b)
        if (!bHonourMutes || !crossover.GetBoolParam(kProcessingThread, CrossOver::CrossOver::kMute1 + b))
            summed[uSummed++] = b;
    for (uint32_t c = 0; c < crossover.GetChannelCount(); ++c) {
        const float* bands[CrossOver::kMaxBands];
        for (uint32_t k = 0; k < uSummed; ++k)
            bands[k] = crossover.GetBandChannel(summed[k], c);
        Simd::SumInOrder(uFrames, bands, uSummed, ppOut[c]);
    }
}

void Transform::ProcessDistortionModule(uint32_t uFrames, float** ppWork)
{
    DSPSet& set = GetProductSet();
    auto& distortion = *set.GetDistortion();
    auto& crossover = *set.GetDistortionCrossover();
    if (!IsMultiband(kDistortionModule, kProcessingThread)) {
        // Both crossovers forget their past while the module is single-band, so a later return to
        // multiband does not start with the ringing of old audio.
        crossover.Reset();
        if (m_pDistortionDryCrossover)
            m_pDistortionDryCrossover->Reset();
        distortion.Process(uFrames, ppWork);
        return;
    }
    crossover.Process(uFrames, ppWork);
    auto& adaptation = *set.GetDistortionCrossoverAdaptation();
    if (adaptation.GetBoolParam(kProcessingThread, CrossoverAdaptation::CrossoverAdaptation::kEnable))
        adaptation.Process(uFrames, ppWork);
    const uint32_t uBands = crossover.GetEnumParam(kProcessingThread, CrossOver::CrossOver::kBandCount);
    // Bands that reach the sum may be decimated together, once.
    distortion.OpenBandSum(uFrames);
    for (uint32_t b = 0; b < uBands; ++b) {
        // A bypassed band skips the distortion, but its buffer still reaches the output through
        // one of the sums below.
        if (crossover.GetBoolParam(kProcessingThread, CrossOver::CrossOver::kBypass1 + b))
            continue;
        // The second argument says whether the band is heard. A muted band is still processed, but
        // must not enter the shared sum.
        distortion.SetCurrentBand(b, !crossover.GetBoolParam(kProcessingThread, CrossOver::CrossOver::kMute1 + b));
        distortion.Process(uFrames, const_cast<float**>(crossover.GetBandBuffers(b)));
    }
    // On false, each band's result is in its own buffer and the ordinary sum applies. On true,
    // ppWork already holds the bands for which IsBandInSum answers true.
    if (!distortion.TakeBandSum(uFrames, ppWork)) {
        SumBands(crossover, uFrames, ppWork, true);
        return;
    }
    // The bands outside the sum are added to it in their order.
    const float* bands[CrossOver::kMaxBands + 1];
    for (uint32_t c = 0; c < crossover.GetChannelCount(); ++c) {
        uint32_t uCount = 0;
        bands[uCount++] = ppWork[c];
        // Collects what the shared sum lacks. With bands 0 and 1 in it, band 2 bypassed and band 3
        // muted, the list is ppWork and band 2. A list of ppWork alone needs no further pass.
        for (uint32_t b = 0; b < std::min(uBands, CrossOver::kMaxBands); ++b)
            if (!distortion.IsBandInSum(b) &&
                !crossover.GetBoolParam(kProcessingThread, CrossOver::CrossOver::kMute1 + b))
                bands[uCount++] = crossover.GetBandChannel(b, c);
        if (uCount > 1)
            Simd::SumInOrder(uFrames, bands, uCount, ppWork[c]);
    }
}

// Chooses the signal that the compressor and the gate of one band listen to. Without a crossover
// the key is the undivided signal, unless the side chain is chosen.
void Transform::RouteDynamicsKeys(uint32_t uFrames, float* const* ppWork, uint32_t uBand,
                                  const CrossOver::CrossOver* pCrossover)
{
    ScrallDynamics::ScrallDynamics& dynamics = *GetProductSet().GetDynamics();
    float* const* ppSidechain = nullptr;
    uint32_t uSidechainChannels = 0;
    const bool bSidechain = GetSidechain(ppSidechain, uSidechainChannels);
    const bool bSoloSidechain = dynamics.IsSoloSidechain(kProcessingThread);
    const bool bSoloInput = dynamics.IsSoloInput(kProcessingThread);
    // The first pass sets the compressor's key, the second the gate's; the two have their own
    // switch and source.
    for (const bool bGate : {false, true}) {
        const bool bEnabled = bGate ? dynamics.IsGateSidechainEnabled(kProcessingThread, uBand)
                                    : dynamics.IsCompSidechainEnabled(kProcessingThread, uBand);
        const unsigned uSource = bGate ? dynamics.GetGateSidechainSource(kProcessingThread, uBand)
                                       : dynamics.GetCompSidechainSource(kProcessingThread, uBand);
        // Soloing the side chain forces it as key even where the band's own switch is off, while
        // soloing the input rules it out for source 0. If the host gives no side chain, the band
        // falls back to an internal key.
        const bool bExternal = bSidechain && (bSoloSidechain || (bEnabled && !bSoloInput && uSource == 0));
        const float* const* ppKey = nullptr;
        uint32_t uKeyChannels = 0;
        if (bExternal) {
            ppKey = ppSidechain;
            uKeyChannels = uSidechainChannels;
        } else if (!pCrossover) {
            ppKey = ppWork;
            uKeyChannels = dynamics.GetChannelCount();
        } else {
            // A band keys from the band its enabled source names, else from itself.
            const uint32_t uFrom = bEnabled && !bSoloInput && uSource >= 1 && uSource <= 4 ? uSource - 1 : uBand;
            // Sources 1 to 4 name bands 0 to 3: source 3, enabled on band 0, gives it band 2's
            // buffers. Source 0 without a side chain leads back to the band itself.
            ppKey = pCrossover->GetBandBuffers(uFrom);
            uKeyChannels = pCrossover->GetChannelCount();
        }
        dynamics.SetDetectorSignal(checked_value<unsigned>(uBand), uFrames, ppKey, uKeyChannels, bGate);
    }
}

void Transform::ProcessDynamicsModule(uint32_t uFrames, float** ppWork)
{
    DSPSet& set = GetProductSet();
    auto& dynamics = *set.GetDynamics();
    auto& crossover = *set.GetDynamicsCrossover();
    const bool bEnabled = dynamics.IsEnabled(kProcessingThread);
    if (!IsMultiband(kDynamicsModule, kProcessingThread)) {
        crossover.Reset();
        if (m_pDynamicsDryCrossover)
            m_pDynamicsDryCrossover->Reset();
        // The twin has just been reset, so frames missed before that must not be replayed into it.
        m_uDryFramesMissed = 0;
        // A module that is off reads no keys: they are not copied.
        if (bEnabled) {
            // Index 4 lies past bands 0 to 3 and stands for the undivided signal.
            RouteDynamicsKeys(uFrames, ppWork, kSingleBandSet, nullptr);
            set.GetDynamicsInputHistogram(0)->Process(uFrames, ppWork);
        } else {
            dynamics.SkipDetectorSignals();
        }
        dynamics.Process(uFrames, ppWork);
        dynamics.EndDetectorSignals();
        if (bEnabled)
            set.GetDynamicsOutputHistogram(0)->Process(uFrames, ppWork);
        return;
    }
    crossover.Process(uFrames, ppWork);
    auto& adaptation = *set.GetDynamicsCrossoverAdaptation();
    if (adaptation.GetBoolParam(kProcessingThread, CrossoverAdaptation::CrossoverAdaptation::kEnable))
        adaptation.Process(uFrames, ppWork);
    const uint32_t uBands = crossover.GetEnumParam(kProcessingThread, CrossOver::CrossOver::kBandCount);
    if (bEnabled) {
        // Every band's keys are set before any band is processed, so a band that keys from another
        // is handed buffers the dynamics has not yet worked on.
        for (uint32_t b = 0; b < uBands; ++b)
            RouteDynamicsKeys(uFrames, ppWork, b, &crossover);
    } else {
        dynamics.SkipDetectorSignals();
    }
    for (uint32_t b = 0; b < uBands; ++b) {
        float** ppBand = const_cast<float**>(crossover.GetBandBuffers(b));
        if (bEnabled)
            set.GetDynamicsInputHistogram(b)->Process(uFrames, ppBand);
        // Unlike in the distortion module, a bypassed band still goes through Process, with the
        // bypass passed along as a flag.
        dynamics.SetCurrentBand(b, crossover.GetBoolParam(kProcessingThread, CrossOver::CrossOver::kBypass1 + b));
        dynamics.Process(uFrames, ppBand);
        if (bEnabled)
            set.GetDynamicsOutputHistogram(b)->Process(uFrames, ppBand);
    }
    // The keys point into this call's buffers.
    dynamics.EndDetectorSignals();
    // Mutes take effect only here, so a muted band can still serve as key for another.
    SumBands(crossover, uFrames, ppWork, true);
}

// Splitting and summing changes the phase of the wet signal. Sending the dry signal through a twin
// with the same settings gives it the same change, so that the mix does not cancel where the two
// would differ.
void Transform::AlignDryPath(uint32_t uFrames, float** ppHost, Module module)
{
    if (!IsMultiband(module, kProcessingThread))
        return;
    DSPSet& set = GetProductSet();
    const auto& pDry = module == kDistortionModule ? m_pDistortionDryCrossover : m_pDynamicsDryCrossover;
    const auto& pSource = module == kDistortionModule ? set.GetDistortionCrossover() : set.GetDynamicsCrossover();
    if (!pDry || !pSource)
        return;
    // Copied even in a block that rests, so the twin's settings keep following the source.
    CrossOver::CrossOver::CopyParams(*pDry, kProcessingThread, *pSource);
    if (module == kDynamicsModule) {
        if (RestDynamicsDryPath(uFrames, ppHost))
            return;
        // Must finish before this block enters the twin, as the missed frames are older.
        CatchUpDynamicsDryPath(*pDry);
    }
    pDry->Process(uFrames, ppHost);
    SumBands(*pDry, uFrames, ppHost, false);
}

bool Transform::RestDynamicsDryPath(uint32_t uFrames, float* const* ppHost)
{
    // All wet for the whole block: the mix weighs the dry path by zero. The
    // mix delay keeps the resting path's frames until the catch-up refills it,
    // so it must be shorter than the kept history.
    const uint32_t H = m_uDryHistoryFrames;
    const uint32_t uChannels = uint32_t(m_dynamicsDryHistory.GetChannelCount());
    // Both the current mix and its target have to be exactly 1; a glide in either direction needs
    // a real dry signal.
    if (m_fMixValue != 1.0f || m_fMixTarget != 1.0f || m_uAppliedMixDelay >= H ||
        m_pDynamicsDryCrossover->GetChannelCount() > uChannels)
        return false;
    float* const* ppHistory = m_dynamicsDryHistory.GetChannels();
    // A block longer than the ring leaves only its last H frames: with H = 11264 and 12000 frames,
    // copying starts at frame 736. A block that meets the ring's end is split: from position
    // 11200, 256 frames go in as 64 and 192, and the end becomes 192.
    for (uint32_t i = uFrames > H ? uFrames - H : 0; i < uFrames;) {
        const uint32_t m = std::min(uFrames - i, H - m_uDryHistoryEnd);
        for (uint32_t c = 0; c < uChannels; ++c)
            Util::Copy<float>(m, ppHost[c] + i, ppHistory[c] + m_uDryHistoryEnd);
        m_uDryHistoryEnd = (m_uDryHistoryEnd + m) % H;
        i += m;
    }
    // Counts the whole block, even frames the ring could not keep, so that the catch-up can tell
    // when its history has a gap.
    m_uDryFramesMissed += uFrames;
    return true;
}

// Replays the frames the twin did not see while resting, which brings its filters, and the delay
// lines behind it, to where they would be without the rest.
void Transform::CatchUpDynamicsDryPath(CrossOver::CrossOver& dry)
{
    if (m_uDryFramesMissed == 0)
        return;
    const uint32_t H = m_uDryHistoryFrames;
    // The oldest kept frame no longer follows the last one the twin processed, so its state is
    // dropped and it starts from zero.
    if (m_uDryFramesMissed > H)
        dry.Reset();
    const uint32_t uMissed = uint32_t(std::min<uint64_t>(m_uDryFramesMissed, H));
    m_uDryFramesMissed = 0;
    // Through the scratch, a block at a time: the crossover takes no more.
    const float* const* ppHistory = m_dynamicsDryHistory.GetChannels();
    // The scratch is free by now: the parallel filters ran earlier, in the module steps.
    float* const* ppScratch = m_parallelScratch.GetChannels();
    const uint32_t uChannels = dry.GetChannelCount();
    const uint32_t uBlock = uint32_t(m_parallelScratch.GetLength());
    // Steps back from the write position to the oldest frame to replay; adding H avoids unsigned
    // underflow. With the end at 192, 256 missed and H = 11264, it starts at 11200.
    uint32_t uPos = (m_uDryHistoryEnd + H - uMissed) % H;
    for (uint32_t uDone = 0; uDone < uMissed;) {
        // Each pass is bounded by the frames left, the scratch length and the ring's end.
        const uint32_t m = std::min({uMissed - uDone, uBlock, H - uPos});
        for (uint32_t c = 0; c < uChannels; ++c)
            Util::Copy<float>(m, ppHistory[c] + uPos, ppScratch[c]);
        dry.Process(m, const_cast<float**>(ppScratch));
        // The mix delay lines took the resting path's frames: they take the
        // aligned ones again, so that what they hold is what they would have.
        if (m_uAppliedMixDelay != 0) {
            // Without a mix delay the replayed output is not needed, only the twin's state, so the
            // sum is skipped.
            SumBands(dry, m, const_cast<float**>(ppScratch), false);
            for (uint32_t c = 0; c < uChannels && c < m_mixDelayLines.size(); ++c)
                if (m_mixDelayLines[c]->GetDelay() != 0)
                    m_mixDelayLines[c]->Process(m, ppScratch[c]);
        }
        uPos = (uPos + m) % H;
        uDone += m;
    }
}

} // namespace DSP
