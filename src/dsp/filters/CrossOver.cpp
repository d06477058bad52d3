/*
 * Splits the input into up to four bands with recursive filters, a chain of two-band splitters or
 * a convolver, depending on the type. Editor-side changes are posted as one command with all
 * settings, while processing-side hooks redesign the filters and update the latency. The recursive
 * filters and splitters exist in two sets: a new design goes into one, and OnProcess crossfades to
 * it from the other. The convolver stands outside that scheme and keeps or drops its own history.
 * Response curves are computed apart, from the editor-side values and with separate buffers.
 */
#include "dsp/filters/CrossOver.h"

#include "dsp/filters/CrossOverSetParamsCommand.h"
#include "dsp/filters/Crossover2band.h"
#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"
#include "dsp/simd/DoubleBiquadKernels.h"
#include "dsp/simd/SumKernels.h"
#include "dsp/toolkit/Fir.h"
#include "dsp/toolkit/IIRFilter.h"
#include "dsp/toolkit/IIRState.h"
#include "dsp/toolkit/PartConvNoLock.h"

#include <cmath>

namespace DSP {
namespace CrossOver {

namespace {

constexpr ElementThreadID kProcessingSide = 0;
constexpr ElementThreadID kUISide = 1;
// Matches the last entry of kBufferSizeNames, so the reservation made in the constructor covers
// every selectable size.
constexpr uint32_t kLargestDigitalBlock = 8192;

const char* const kTypeNames[] = {"Analog", "Digital", "Hybrid"};
const char* const kBandCountNames[] = {"1", "2", "3", "4"};
const char* const kBufferSizeNames[] = {"128", "256", "512", "1024", "2048", "4096", "8192"};

// +-1e-10 square wave of period 256 frames.
inline float DenormalOffset(uint8_t uPhase, float fAmount) { return uPhase < 128 ? fAmount : -fAmount; }

// Two periods of an offset, so that 256 frames from any phase are one run
// of it.
struct OffsetRun {
    float values[512];
    explicit OffsetRun(float fAmount)
    {
        // The cast wraps the index at 256: values[300] equals values[44] and lies in the positive
        // half.
        for (uint32_t i = 0; i < 512; ++i)
            values[i] = DenormalOffset(uint8_t(i), fAmount);
    }
};
// The bands' offset, which the even input channels take too; the odd ones
// take twice as much.
const OffsetRun kOffsets[2] = {OffsetRun(1e-10f), OffsetRun(1e-10f * 2.0f)};
const OffsetRun& kBandOffsets = kOffsets[0];

// A filter's two sections as lane l of a group, or an idle lane (zero taps,
// reading pIn, writing nothing) without a filter.
void LoadLane(Simd::BiquadLanes& g, uint32_t l, const IIRFilter* pFilter, const float* pIn, float* pOut, float fGain)
{
    // Idle lanes still get a readable input, while the null output marks that nothing is to be
    // stored.
    g.in[l] = pIn;
    g.out[l] = pFilter ? pOut : nullptr;
    g.gain[l] = fGain;
    const IPP::IIRState_Double* pState = pFilter ? pFilter->GetChannelState(0) : nullptr;
    for (uint32_t k = 0; k < 2; ++k) {
        const double* t = pState ? pState->m_Taps.data() + 6 * k : nullptr;
        // Each section has six taps, of which index 3 is left out because a lane has room for
        // five. The second section therefore loads taps 6, 7, 8, 10 and 11.
        static const uint32_t kTap[5] = {0, 1, 2, 4, 5};
        for (uint32_t j = 0; j < 5; ++j)
            g.taps[k][j][l] = t ? t[kTap[j]] : 0.0;
        for (uint32_t i = 0; i < 2; ++i)
            g.state[k][i][l] = pState ? pState->m_DelayLine[2 * k + i] : 0.0;
    }
}

void StoreLane(const Simd::BiquadLanes& g, uint32_t l, IIRFilter* pFilter)
{
    // Counterpart of LoadLane: the recursion runs on the copy inside the group, so without this
    // step the filter would start its next block from the old delay values. Taps are not copied
    // back, as they do not change.
    IPP::IIRState_Double* pState = pFilter ? pFilter->GetChannelState(0) : nullptr;
    if (!pState)
        return;
    for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t i = 0; i < 2; ++i)
            pState->m_DelayLine[2 * k + i] = g.state[k][i][l];
}

} // namespace

CrossOver::FilterSet::FilterSet(uint32_t uChannels, uint32_t uBlock, bool bHybrid, float fSampleRate)
    : first(uChannels), second(uChannels)
{
    for (uint32_t c = 0; c < uChannels; ++c)
        for (uint32_t b = 0; b < kMaxBands; ++b) {
            first[c][b] = std::make_unique<IIRFilter>(2, nullptr, 2, 1);
            // Only the two middle bands have a second cascade. For the outer bands the pointer
            // stays null, which is why users of this array test it first.
            if (b == 1 || b == 2)
                second[c][b] = std::make_unique<IIRFilter>(2, nullptr, 2, 1);
        }
    // Without Hybrid the splitter pointers stay null. Four bands need three splits, hence one
    // fewer than kMaxBands.
    if (bHybrid)
        for (uint32_t s = 0; s < kMaxBands - 1; ++s)
            splitters[s] = std::make_shared<Crossover2band>(uChannels, uBlock, fSampleRate);
}

CrossOver::FilterSet::~FilterSet() = default;

// Allocates buffers and both filter sets first, then registers the parameters, and designs last,
// because the designs read parameter values and write into those buffers. A uMaxBands of 0 still
// leaves m_uMaxBands at 1, so that the range of the band count, 1 to m_uMaxBands, is never empty.
CrossOver::CrossOver(ElementHost* pHost, ChannelConfig config, FirPair* pFirPair, unsigned int uDefaultBandCount,
                     unsigned int uDefaultType, float fSampleRate, const std::array<float, 3>& defaultCutoffs,
                     bool bMutesSaved, unsigned int uMaxBands, unsigned int uFlags)
    : ElementDispatcher(pHost, "CrossOver", config, 0, std::min(uMaxBands, kMaxBands), fSampleRate),
      m_pFirPair(pFirPair),
      m_uDefaultBandCount(uDefaultBandCount),
      m_uDefaultType(uDefaultType),
      m_defaultCutoffs(defaultCutoffs),
      m_bMutesSaved(bMutesSaved),
      m_uMaxBands(std::max(1u, std::min(uMaxBands, kMaxBands))),
      m_uFlags(uFlags),
      m_uChannels(GetChannelCount()),
      m_uMaxBlock(GetMaxBlockSize())
{
    // Everything the processing side touches is sized here.
    const size_t uPlane = size_t(m_uChannels) * m_uMaxBlock;
    // Plane 0 backs the extra outputs; plane 1 takes the outgoing set during a fade and any band
    // without an output slot. Bands follow one another, each with its channels in a row: with 2
    // channels and blocks of 512, band 2 channel 1 starts at 2 * 1024 + 512 = 2560.
    for (uint32_t k = 0; k < 2; ++k) {
        m_storage[k] = ZeroPageBuffer<float>(kMaxBands * uPlane);
        for (uint32_t b = 0; b < kMaxBands; ++b) {
            m_bandPointers[k][b].resize(m_uChannels);
            for (uint32_t c = 0; c < m_uChannels; ++c)
                m_bandPointers[k][b][c] = m_storage[k].data() + b * uPlane + size_t(c) * m_uMaxBlock;
            m_bandArrays[k][b] = m_bandPointers[k][b].data();
        }
    }
    for (uint32_t b = 0; b < GetBandSlots(); ++b)
        for (uint32_t c = 0; c < m_uChannels; ++c)
            m_extraOutputs.push_back(m_bandPointers[0][b][c]);
    if (IsHybridAvailable())
        m_scratch.Setup(int32_t(m_uChannels), int32_t(fSampleRate), int32_t(m_uMaxBlock), 0, true);
    for (uint32_t k = 0; k < 2; ++k)
        m_sets[k] = std::make_shared<FilterSet>(m_uChannels, m_uMaxBlock, IsHybridAvailable(), fSampleRate);
    // Four lanes per group, rounded up. This covers the first stage at four bands, the larger of
    // the two stages, and the second stage reuses the same groups afterwards.
    m_laneGroups.resize((kMaxBands * size_t(m_uChannels) + 3) / 4);
    m_splitCoefficients.assign(12, 0.0);
    m_responseFrequencies.assign(kResponsePoints, 0.0f);
    for (ZeroPageBuffer<float>& v : m_curves)
        v = ZeroPageBuffer<float>(kResponsePoints, OwnPages());
    for (ZeroPageBuffer<float>& v : m_impulses)
        v = ZeroPageBuffer<float>(kDigitalTaps, OwnPages());
    for (ZeroPageBuffer<float>& v : m_editorImpulses)
        v = ZeroPageBuffer<float>(kDigitalTaps, OwnPages());
    m_editorMask = ZeroPageBuffer<float>(kDigitalBins, OwnPages());
    m_processingMask = ZeroPageBuffer<float>(kDigitalBins, OwnPages());
    m_displayScratch = ZeroPageBuffer<float>(kDisplayTransform / 2 + 1, OwnPages());

    // Without a shared pair the element designs with its own objects.
    m_pEditorFir = pFirPair && pFirPair->first ? pFirPair->first : std::make_shared<Fir>();
    m_pProcessingFir = pFirPair && pFirPair->second ? pFirPair->second : std::make_shared<Fir>(pHost, pHost);
    // The transform sizes are added before RebuildImpulses below can ask for a design.
    m_pEditorFir->AddRealSizePair(kDigitalTaps);
    m_pEditorFir->AddRealSize(kDisplayTransform);
    m_pProcessingFir->AddRealSizePair(kDigitalTaps);
    if (IsDigitalAvailable())
        m_pConvolver = std::make_shared<PartConvNoLock>(kDigitalTaps, m_uChannels, kMaxBands, 6, 9, pHost, pHost,
                                                        true);
    // Has to come before the first RebuildFilters, since BeginSwitch loads its counter from the
    // length computed here.
    BuildFadeWindows();

    // Q has no processing-side hook, unlike the cutoffs. An edit reaches the filters through the
    // command that SendQ posts, and any later rebuild reads the stored value as well.
    RegisterFloatParam(kQ, "Crossover Q", value_range<float>(1.0f, 40.0f), 5.0f, &m_fQ, Callback<float>(),
                       [this](float f) { SendQ(f); })
        .SetHostNumber(22);
    for (uint32_t i = 0; i < 3; ++i)
        RegisterFloatParam(kCutoff1 + i, String("Cutoff %1").Arg(i + 1), value_range<float>(20.0f, 20000.0f),
                           defaultCutoffs[i], &m_cutoffs[i], [this](float f) { UpdateCutoffs(f); },
                           [this, i](float f) { SendCutoff(i, f); })
            .SetHostNumber(16);
    for (uint32_t b = 0; b < kMaxBands; ++b)
        RegisterBoolParam(kBypass1 + b, String("Band %1 Bypass").Arg(b + 1), false, &m_bBypass[b]);
    for (uint32_t b = 0; b < kMaxBands; ++b) {
        ParamRegistration reg = RegisterBoolParam(kMute1 + b, String("Band %1 Mute").Arg(b + 1), false, &m_bMute[b]);
        if (!bMutesSaved)
            reg.ExcludeFromState();
    }
    {
        ParamRegistration reg = RegisterEnumParam(kType, "Type", value_range<unsigned int>(0, 2), uDefaultType,
                                                  kTypeNames, &m_uType, [this](unsigned int u) { UpdateType(u); },
                                                  [this](unsigned int u) { SendType(u); });
        if (uFlags & (kDigitalWithdrawn | kHybridWithdrawn))
            reg.ExcludeFromState();
    }
    RegisterEnumParam(kBandCount, "Number of Bands", value_range<unsigned int>(1, m_uMaxBands), uDefaultBandCount,
                      kBandCountNames, &m_uBandCount, [this](unsigned int u) { UpdateBandCount(u); },
                      [this](unsigned int u) { SendBandCount(u); });
    RegisterEnumParam(kBufferSize, "Buffer Size", value_range<unsigned int>(0, 6), 3, kBufferSizeNames,
                      &m_uBufferSizeIndex, [this](unsigned int u) { UpdateBufferSize(u); })
        .StoreInPreferences();
    FinishParamRegistration();

    // Until this flag is set the processing-side hooks return at once, so a hook run during
    // registration cannot trigger a rebuild.
    m_bBuilt = true;
    // Both sets start with the designs, so that the first switch fades
    // between two working sets.
    RebuildFilters();
    // BeginSwitch changes sets only when no fade is running. Clearing the counter makes the second
    // rebuild land in the other set; otherwise it would overwrite the first one.
    m_uFadeRemaining = 0;
    RebuildFilters();
    if (IsDigitalActive())
        RebuildImpulses(true);
    if (IsDigitalAvailable())
        ReserveBlockSize(kLargestDigitalBlock);
    SetFixedBlock();
    // The fade and hold left by the two rebuilds are dropped, so the first block plays the current
    // set alone.
    m_bResetPending = true;
    m_uFadeRemaining = 0;
    m_uHold = 0;
    UpdateLatency();
}

CrossOver::~CrossOver() = default;

void CrossOver::BuildFadeWindows()
{
    // The fade lasts as long as 64 frames at 44100 Hz, for example 139 frames at 96000 Hz. The
    // minimum of 1 keeps the division below valid and lets BeginSwitch recognise a running fade by
    // a counter above zero.
    const double dLength = double(GetSampleRate()) * 64.0 / 44100.0;
    m_uCrossfadeLength = std::max(1u, uint32_t(dLength + 0.5));
    m_fadeIn.resize(m_uCrossfadeLength);
    m_fadeOut.resize(m_uCrossfadeLength);
    const float fPi = 3.1415927f;
    for (uint32_t i = 0; i < m_uCrossfadeLength; ++i) {
        // Half a cosine period sampled at frame centres, rising from near 0 to near 1. The two
        // windows add up to 1 at each frame, so material that is equal in both sets passes the
        // fade at constant level.
        m_fadeIn[i] = (1.0f - std::cos((float(i) + 0.5f) * fPi / float(m_uCrossfadeLength))) / 2.0f;
        m_fadeOut[i] = 1.0f - m_fadeIn[i];
    }
}

CrossOverSettings CrossOver::GetSettings(ElementThreadID threadID) const
{
    CrossOverSettings s;
    // Reads one side's copy of the parameters, so processing and editor can each design from their
    // own values. The count is limited to the bands that have output slots.
    s.uBandCount = std::min(GetEnumParam(threadID, kBandCount), GetBandSlots());
    for (uint32_t i = 0; i < 3; ++i)
        s.cutoffs[i] = GetFloatParam(threadID, kCutoff1 + i);
    s.fQ = GetFloatParam(threadID, kQ);
    s.fSampleRate = GetSampleRate();
    return s;
}

// --- editor-side hooks ---------------------------------------------------------
// The framework has stored the new editor-side value before a hook runs.

void CrossOver::PostSettings(bool bKeepState, bool bSortCutoffs)
{
    // One changed parameter still sends the complete settings, so the receiver never has to
    // combine values from different moments.
    std::vector<float> vCutoffs(3);
    for (uint32_t i = 0; i < 3; ++i)
        vCutoffs[i] = GetFloatParam(kUISide, kCutoff1 + i);
    const unsigned int uBands = GetEnumParam(kUISide, kBandCount);
    // Sorting touches the copy that goes into the command; the editor-side parameters are not
    // written here.
    if (bSortCutoffs)
        SortUsedCutoffs(uBands, vCutoffs);
    PostCommand(new CrossOverSetParamsCommand(this, uBands, vCutoffs, GetEnumParam(kUISide, kType), bKeepState,
                                              GetFloatParam(kUISide, kQ)));
}

void CrossOver::SendQ(float) { PostSettings(true, false); }
void CrossOver::SendCutoff(uint32_t, float) { PostSettings(true, false); }
// A new type or band count changes the layout, so state is not kept, in line with RebuildLayout. Q
// and cutoff edits keep it, and a change of band count also sorts the cutoffs in use.
void CrossOver::SendType(unsigned int) { PostSettings(false, false); }
void CrossOver::SendBandCount(unsigned int) { PostSettings(false, true); }

// --- processing-side hooks ---------------------------------------------------

void CrossOver::UpdateCutoffs(float)
{
    if (!m_bBuilt)
        return;
    // Starts the fade up front. The BeginSwitch calls inside RebuildFilters then find it running
    // and stay on the same set.
    BeginSwitch();
    RebuildFilters();
    if (IsDigitalActive())
        RebuildImpulses(true);
    UpdateLatency();
    // Comes after UpdateLatency, because ComputeLatency returns the value stored there.
    GetHost()->LatencyChanged(0);
}

// The fixed block depends on the band count as well as the type, so both
// hooks share one rebuild.
void CrossOver::UpdateType(unsigned int) { RebuildLayout(); }
void CrossOver::UpdateBandCount(unsigned int) { RebuildLayout(); }

void CrossOver::RebuildLayout()
{
    if (!m_bBuilt)
        return;
    SetFixedBlock();
    RebuildFilters();
    // Passing false drops the convolver's history, whereas a cutoff change asks to keep it.
    if (IsDigitalActive())
        RebuildImpulses(false);
    // Must follow RebuildFilters: the Hybrid case reads the new effective band count and the delay
    // of the splitter just configured.
    UpdateLatency();
    GetHost()->LatencyChanged(0);
}

void CrossOver::UpdateBufferSize(unsigned int)
{
    if (!m_bBuilt)
        return;
    // The block size enters neither the filters nor the impulses, so only the block adapter and
    // the latency follow it.
    SetFixedBlock();
    UpdateLatency();
    GetHost()->LatencyChanged(0);
}

void CrossOver::SetFixedBlock()
{
    // One band passes straight through, so it needs no fixed blocks (and
    // thus no latency) even in Digital.
    const bool bFixed = IsDigitalActive() && m_uBandCount > 1;
    // A size of 0 stands for no fixed blocks.
    ResetProcessingBuffers(bFixed ? GetDigitalBlock() : 0);
}

void CrossOver::UpdateLatency()
{
    // Analog adds no delay and keeps this 0. In Hybrid the first splitter's total delay is
    // reported, the same figure InstallHybridSplit uses for the hold.
    uint32_t uLatency = 0;
    if (IsDigitalActive()) {
        // The block adapter's B - 1 frames plus the filters' centre tap.
        uLatency = GetDigitalBlock() + kDigitalTaps / 2 - 2;
    } else if (IsHybridActive() && m_uEffectiveBands > 1) {
        const std::shared_ptr<Crossover2band>& pFirst = m_sets[m_uCurrentSet]->splitters[0];
        uLatency = pFirst ? uint32_t(std::max(pFirst->GetTotalDelay(), 0)) : 0;
    }
    // Relaxed order is enough, since the number stands alone and no other data is published with
    // it.
    m_uLatency.store(uLatency, std::memory_order_relaxed);
}

uint32_t CrossOver::ComputeLatency(ElementThreadID threadID)
{
    // With one band the result is 0 whatever is stored, which matters in Digital, where
    // UpdateLatency does not look at the band count.
    return GetEnumParam(threadID, kBandCount) > 1 ? m_uLatency.load(std::memory_order_relaxed) : 0;
}

// --- designs -------------------------------------------------------------------

void CrossOver::BeginSwitch()
{
    // Flips sets only when no fade is running, so a rebuild that installs four bands flips once
    // and not four times. A design arriving during a fade goes into the set already fading in, and
    // the fade starts over from its full length.
    if (m_uFadeRemaining == 0)
        m_uCurrentSet ^= 1;
    m_uFadeRemaining = m_uCrossfadeLength;
}

void CrossOver::RebuildFilters()
{
    const CrossOverSettings s = GetSettings(kProcessingSide);
    const uint32_t E = s.EffectiveBandCount();
    m_uEffectiveBands = E;
    DesignAnalog(s, m_analog);
    // The analog bands are installed whatever the type, and the Hybrid splits whenever Hybrid is
    // available, so both designs in a set stay current across a change of type.
    for (uint32_t b = 0; b < E; ++b)
        InstallAnalogBand(b, m_analog.bands[b], m_analog.displayGain[b], m_analog.appliedGain[b]);
    if (IsHybridAvailable() && E > 1) {
        DesignHybrid(s, E, m_hybrid);
        // Each split separates one band from the rest, so four bands use splits 0 to 2.
        for (uint32_t i = 0; i + 1 < E; ++i)
            InstallHybridSplit(i, m_hybrid.splits[i], m_hybrid.alignment[i], m_hybrid.downstream[i],
                               m_hybrid.padding[i]);
    }
}

void CrossOver::InstallAnalogBand(uint32_t uBand, const AnalogBandDesign& design, float fDisplayGain,
                                  float fAppliedGain)
{
    // An empty design returns before BeginSwitch and thus starts no fade.
    if (design.uCount == 0 || uBand >= kMaxBands)
        return;
    BeginSwitch();
    // The analog filters need no waiting time. If Hybrid is active, InstallHybridSplit sets the
    // hold again afterwards.
    m_uHold = 0;
    FilterSet& set = *m_sets[m_uCurrentSet];
    for (uint32_t c = 0; c < m_uChannels; ++c) {
        // A design has 12 coefficients, two sections of six, or 24 when the band needs a second
        // cascade; then the last 12 go to the second filter.
        set.first[c][uBand]->SetCoefficients(design.c.data(), false);
        if (design.uCount == 24 && set.second[c][uBand])
            set.second[c][uBand]->SetCoefficients(design.c.data() + 12, false);
    }
    // Gains belong to the set, so the outgoing set keeps its own level while it fades.
    set.displayGain[uBand] = fDisplayGain;
    set.appliedGain[uBand] = fAppliedGain;
}

void CrossOver::InstallHybridSplit(uint32_t uSplit, const std::array<double, 12>& coefficients, int32_t iAlignment,
                                   int32_t iDownstream, int32_t iPadding)
{
    if (uSplit >= kMaxBands - 1)
        return;
    BeginSwitch();
    const std::shared_ptr<Crossover2band>& pSplitter = m_sets[m_uCurrentSet]->splitters[uSplit];
    if (!pSplitter)
        return;
    // The vector was sized to 12 in the constructor, so this copy does not allocate on the
    // processing side.
    std::copy(coefficients.begin(), coefficients.end(), m_splitCoefficients.begin());
    pSplitter->Configure(m_splitCoefficients, iAlignment, iDownstream, iPadding, true);
    // The new set is silent until its first splitter's delay has passed: the
    // outgoing set plays meanwhile.
    if (IsHybridActive()) {
        // Split 0 is installed first, so its delay is already the new one when later splits
        // compute the same hold again.
        const std::shared_ptr<Crossover2band>& pFirst = m_sets[m_uCurrentSet]->splitters[0];
        m_uHold = uint32_t(std::max(pFirst->GetTotalDelay(), 0));
    }
}

void CrossOver::RebuildImpulses(bool bKeepState)
{
    if (!m_pConvolver)
        return;
    const CrossOverSettings s = GetSettings(kProcessingSide);
    const float* pImpulses[kMaxBands];
    // All four impulses are designed, used or not, since the convolver is built for kMaxBands
    // outputs. ProcessDigital silences the surplus ones.
    for (uint32_t b = 0; b < kMaxBands; ++b) {
        DesignDigitalBand(s, b, *m_pProcessingFir, m_processingMask.data(), m_impulses[b].data());
        pImpulses[b] = m_impulses[b].data();
    }
    // History can be kept only if the convolver already holds impulses of this length, which is
    // not so the first time.
    const bool bKeep = bKeepState && m_pConvolver->GetImpulseLength() == kDigitalTaps;
    m_pConvolver->SetImpulse(kDigitalTaps, pImpulses, bKeep, true);
    // Records that the history is empty, which lets OnReset skip clearing the convolver again.
    if (!bKeep)
        m_bConvolverClean = true;
}

// --- processing ------------------------------------------------------------------

float** CrossOver::GetExtraOutputs() { return m_extraOutputs.data(); }

void CrossOver::OnReset()
{
    // Ends any fade, so the set that is cleared below is also the one that plays next.
    m_uHold = 0;
    m_uFadeRemaining = 0;
    m_bResetPending = true;
    FilterSet& set = *m_sets[m_uCurrentSet];
    for (uint32_t c = 0; c < m_uChannels; ++c)
        for (uint32_t b = 0; b < kMaxBands; ++b) {
            set.first[c][b]->Reset();
            if (set.second[c][b])
                set.second[c][b]->Reset();
        }
    for (const std::shared_ptr<Crossover2band>& pSplitter : set.splitters)
        if (pSplitter)
            pSplitter->Reset();
    if (m_pConvolver && !m_bConvolverClean) {
        m_pConvolver->Reset();
        m_bConvolverClean = true;
    }
}

void CrossOver::ZeroBands(uint32_t uFrom, uint32_t n, float* const* const* pppBands)
{
    // Stops at the band slots, because pppBands may point into the outputs, which have no further
    // bands.
    for (uint32_t b = uFrom; b < GetBandSlots(); ++b)
        for (uint32_t c = 0; c < m_uChannels; ++c)
            Util::Zero<float>(n, pppBands[b][c]);
}

void CrossOver::OnProcess(uint32_t n, float**)
{
    float** ppInputs = nullptr;
    float** ppOutputs = nullptr;
    GetCurrentBlockBuffers(ppInputs, ppOutputs);
    if (!ppInputs || !ppOutputs || n == 0)
        return;
    // The internal planes hold m_uMaxBlock frames per channel, so a longer run would spill into
    // the next channel.
    n = std::min(n, m_uMaxBlock);
    const uint32_t C = m_uChannels;
    float* const* bands[kMaxBands];
    // Band outputs follow the main ones: in stereo, band 0 is at pointers 2 and 3, band 1 at 4 and
    // 5. Bands without a slot get spare buffers, as the convolver writes to all kMaxBands.
    for (uint32_t b = 0; b < kMaxBands; ++b)
        bands[b] = b < GetBandSlots() ? ppOutputs + (b + 1) * C : m_bandArrays[1][b];
    // The main outputs carry the input, in step with the bands.
    for (uint32_t c = 0; c < C; ++c)
        if (ppOutputs[c] && ppOutputs[c] != ppInputs[c])
            Util::Copy<float>(n, ppInputs[c], ppOutputs[c]);

    if (IsDigitalActive()) {
        ProcessDigital(n, ppInputs, bands);
    } else {
        // Keeps the recursive filters out of denormal numbers.
        // The sum from zero gives x + offset to the bit: 0 + x differs from x
        // only for -0, and the offset is never zero.
        for (uint32_t c = 0; c < C; ++c) {
            // The offset goes into the input buffer itself. Separate main outputs were copied
            // earlier and so stay free of it.
            float* p = ppInputs[c];
            for (uint32_t uDone = 0; uDone < n; uDone += 256) {
                // uDone grows in steps of 256, so the cast gives the same start phase in each pass
                // and the square wave continues without a jump.
                const float* in[2] = {p + uDone, kOffsets[c % 2].values + uint8_t(m_uInputPhase + uDone)};
                Simd::SumInOrder(std::min(n - uDone, 256u), in, 2, p + uDone);
            }
        }
        m_uInputPhase = uint8_t(m_uInputPhase + n);

        FilterSet& current = *m_sets[m_uCurrentSet];
        // After a reset there is nothing valid to fade from, so the current set plays alone from
        // the first frame.
        if (m_bResetPending) {
            m_uHold = 0;
            m_uFadeRemaining = 0;
            ProcessFilterSet(current, n, ppInputs, bands, true);
        } else if (m_uFadeRemaining == 0) {
            ProcessFilterSet(current, n, ppInputs, bands, true);
        } else {
            ProcessFilterSet(current, n, ppInputs, bands, true);
            // The block falls into h frames of the old set alone, f frames of fade, then the new
            // set alone. With a hold of 100, a block of 512 and 64 frames of fade left, the old
            // set runs for 164 frames and the last 348 are purely new. A hold of 600 fills the
            // block, and the fade waits.
            const uint32_t m = m_uFadeRemaining;
            const uint32_t h = std::min(m_uHold, n);
            const uint32_t f = std::min(n - h, m);
            float* const* old[kMaxBands];
            for (uint32_t b = 0; b < kMaxBands; ++b)
                old[b] = m_bandArrays[1][b];
            // The old set passes false, so the offset phase advances once per block and not twice.
            if (h + f > 0)
                ProcessFilterSet(*m_sets[m_uCurrentSet ^ 1], h + f, ppInputs, old, false);
            const uint32_t uBands = std::min(m_uBandCount, GetBandSlots());
            // Resumes the window where the last block stopped: with a length of 64 and 24 frames
            // left it starts at index 40.
            const float* pFade = m_fadeOut.data() + (m_uCrossfadeLength - m);
            for (uint32_t c = 0; c < C; ++c)
                for (uint32_t b = 0; b < uBands; ++b) {
                    float* pNew = bands[b][c];
                    const float* pOld = old[b][c];
                    Util::Copy<float>(h, pOld, pNew);
                    // The weight belongs to the old set: new 0.2, old 0.6 and weight 0.75 give
                    // 0.5.
                    for (uint32_t k = 0; k < f; ++k)
                        pNew[h + k] += (pOld[h + k] - pNew[h + k]) * pFade[k];
                }
            m_uHold -= h;
            m_uFadeRemaining -= f;
        }
    }
    m_bResetPending = false;
}

void CrossOver::ProcessFilterSet(FilterSet& set, uint32_t n, float* const* ppInput, float* const* const* pppBands,
                                 bool bAdvanceCounter)
{
    const uint32_t E = std::min(m_uEffectiveBands, GetBandSlots());
    if (!IsHybridActive()) {
        if (E <= 1) {
            for (uint32_t c = 0; c < m_uChannels; ++c)
                Util::Copy<float>(n, ppInput[c], pppBands[0][c]);
        } else {
            ProcessAnalogBands(set, E, n, ppInput, pppBands);
            if (bAdvanceCounter)
                m_uBandPhase = uint8_t(m_uBandPhase + n);
        }
    } else if (E <= 1) {
        for (uint32_t c = 0; c < m_uChannels; ++c)
            Util::Copy<float>(n, ppInput[c], pppBands[0][c]);
    } else {
        // The scratch carries what remains above each split, as input and output of every split
        // after the first. With four bands, splits 0 and 1 pass no high output, and split 2 writes
        // bands 2 and 3 directly.
        float* const* ppScratch = m_scratch.GetChannels();
        for (uint32_t s = 0; s + 1 < E; ++s) {
            const float* const* ppIn = s == 0 ? ppInput : ppScratch;
            float* const* ppHigh = s + 2 == E ? pppBands[s + 1] : nullptr;
            set.splitters[s]->Process(ppIn, n, pppBands[s], ppHigh, ppScratch);
        }
    }
    // Band 0 holds the copied input even if the effective count is 0, so clearing never starts
    // below 1.
    ZeroBands(std::max(E, 1u), n, pppBands);
}

void CrossOver::ProcessAnalogBands(FilterSet& set, uint32_t E, uint32_t n, float* const* ppInput,
                                   float* const* const* pppBands)
{
    // Every band of a channel reads the untouched input; its first two
    // sections, the denormal offset and the gain, then (middle bands) the
    // second two sections over that result.
    const uint32_t C = m_uChannels;
    // Needs E of at least 2, as E - 2 is unsigned; ProcessFilterSet calls this only above one
    // band. Three stereo bands make 6 and 2 lanes, hence 2 and 1 groups.
    const uint32_t uLanes[2] = {E * C, (E - 2) * C};
    const uint32_t uGroups[2] = {(uLanes[0] + 3) / 4, (uLanes[1] + 3) / 4};
    const auto load = [&](uint32_t uStage, Simd::BiquadLanes* pGroups) {
        for (uint32_t a = 0; a < 4 * uGroups[uStage]; ++a) {
            // The second stage starts at band 1: in stereo its lane 3 is band 2, channel 1.
            const uint32_t b = uStage + a / C, c = a % C;
            Simd::BiquadLanes& g = pGroups[a / 4];
            if (a >= uLanes[uStage]) {
                LoadLane(g, a % 4, nullptr, ppInput[0], nullptr, 1.0f);
                continue;
            }
            // The second stage works in place on the first stage's output. The band's gain is
            // applied in the first stage, so the second uses 1.
            float* pOut = pppBands[b][c];
            if (uStage == 0)
                LoadLane(g, a % 4, set.first[c][b].get(), ppInput[c], pOut, set.appliedGain[b]);
            else
                LoadLane(g, a % 4, set.second[c][b].get(), pOut, pOut, 1.0f);
        }
    };
    const auto store = [&](uint32_t uStage, const Simd::BiquadLanes* pGroups) {
        for (uint32_t a = 0; a < uLanes[uStage]; ++a) {
            const uint32_t b = uStage + a / C, c = a % C;
            StoreLane(pGroups[a / 4], a % 4, uStage == 0 ? set.first[c][b].get() : set.second[c][b].get());
        }
    };
    // The offsets come from a table of 256 frames from any phase; the second
    // stage's groups, if any, run through each run behind the first's.
    const auto run = [&](Simd::BiquadLanes* pFirst, Simd::BiquadLanes* pThen, uint32_t uThen) {
        for (uint32_t uDone = 0; uDone < n;) {
            const uint32_t m = std::min(n - uDone, 256u);
            // The pointers move on before each run but the first, which leaves the loaded ones
            // valid for the start. Null outputs of idle lanes must stay null, and pThen may itself
            // be null.
            if (uDone > 0)
                for (Simd::BiquadLanes* p : {pFirst, pThen})
                    for (uint32_t k = 0; p && k < (p == pFirst ? uGroups[0] : uThen); ++k)
                        for (uint32_t l = 0; l < 4; ++l) {
                            p[k].in[l] += 256;
                            if (p[k].out[l])
                                p[k].out[l] += 256;
                        }
            Simd::CascadeTwoBiquadLanesThen(m, pFirst, uGroups[0], kBandOffsets.values + uint8_t(m_uBandPhase + uDone),
                                            pThen, uThen);
            uDone += m;
        }
    };
    // Both stages in one pass where their groups fit together, so that the
    // second's recursions overlap the first's.
    constexpr uint32_t kTogether = 4;
    // Four stereo bands need 2 + 1 groups and fit here; once the sum passes four, the stages run
    // one after the other below.
    if (uGroups[0] + uGroups[1] <= kTogether) {
        Simd::BiquadLanes together[kTogether];
        Simd::BiquadLanes* pThen = together + uGroups[0];
        load(0, together);
        load(1, pThen);
        run(together, pThen, uGroups[1]);
        store(0, together);
        store(1, pThen);
        return;
    }
    Simd::BiquadLanes* pGroups = m_laneGroups.data();
    load(0, pGroups);
    run(pGroups, nullptr, 0);
    // The first stage's state must be saved before load(1) reuses the same groups.
    store(0, pGroups);
    if (uGroups[1] > 0) {
        load(1, pGroups);
        // No offset is added in this stage, so it is not bound to the table's 256 frames and takes
        // the whole block at once.
        Simd::CascadeTwoBiquadLanes(n, pGroups, uGroups[1], nullptr);
        store(1, pGroups);
    }
}

void CrossOver::ProcessDigital(uint32_t n, float* const* ppInput, float* const* const* pppBands)
{
    const uint32_t E = std::min(m_uEffectiveBands, GetBandSlots());
    for (uint32_t c = 0; c < m_uChannels; ++c)
        Util::Copy<float>(n, ppInput[c], pppBands[0][c]);
    // The input was already copied to band 0, which is the complete result for a single band.
    if (m_uBandCount <= 1 || !m_pConvolver) {
        ZeroBands(1, n, pppBands);
        return;
    }
    // Takes its input from band 0, the one band filled beforehand, and replaces it with that
    // band's output.
    m_pConvolver->ProcessInPlace(n, pppBands);
    m_bConvolverClean = false;
    // Overwrites what the convolver produced for bands beyond the effective count.
    ZeroBands(E, n, pppBands);
}

// --- editor --------------------------------------------------------------------------

void CrossOver::CopyParams(CrossOver& target, ElementThreadID threadID, const CrossOver& source)
{
    // The processing side's values are the members, and setting a value
    // already held does nothing: a copy that would change nothing (every
    // block of a dry path that follows the wet one) is left out.
    if (threadID == kProcessingSide && target.m_uType == source.m_uType &&
        target.m_uBandCount == source.m_uBandCount && target.m_uBufferSizeIndex == source.m_uBufferSizeIndex &&
        target.m_fQ == source.m_fQ && target.m_cutoffs == source.m_cutoffs &&
        std::equal(target.m_bBypass, target.m_bBypass + kMaxBands, source.m_bBypass) &&
        std::equal(target.m_bMute, target.m_bMute + kMaxBands, source.m_bMute))
        return;
    // Editor-side copies come here without the comparison above, since the members it looks at
    // hold the processing side's values.
    target.SetEnumParam(threadID, kType, source.GetEnumParam(threadID, kType));
    target.SetEnumParam(threadID, kBandCount, source.GetEnumParam(threadID, kBandCount));
    target.SetEnumParam(threadID, kBufferSize, source.GetEnumParam(threadID, kBufferSize));
    target.SetFloatParam(threadID, kQ, source.GetFloatParam(threadID, kQ));
    for (uint32_t i = 0; i < 3; ++i)
        target.SetFloatParam(threadID, kCutoff1 + i, source.GetFloatParam(threadID, kCutoff1 + i));
    for (uint32_t b = 0; b < kMaxBands; ++b) {
        target.SetBoolParam(threadID, kBypass1 + b, source.GetBoolParam(threadID, kBypass1 + b));
        target.SetBoolParam(threadID, kMute1 + b, source.GetBoolParam(threadID, kMute1 + b));
    }
}

void CrossOver::SetResponseFrequencies(ElementThreadID threadID, const std::vector<float>& vFrequencies)
{
    // The frequencies and curves are editor data, so a call for the processing side changes
    // nothing.
    if (threadID == kProcessingSide)
        return;
    // The curves hold kResponsePoints values; more frequencies are dropped.
    const size_t uCount = std::min<size_t>(vFrequencies.size(), kResponsePoints);
    m_responseFrequencies.assign(vFrequencies.begin(), vFrequencies.begin() + uCount);
    // Frequencies that are not finite and positive are drawn at 0 Hz.
    for (float& f : m_responseFrequencies)
        if (!(f > 0.0f) || !std::isfinite(f))
            f = 0.0f;
    RefreshResponses();
}

void CrossOver::GetBandResponse(uint32_t uBand, std::vector<float>& vOut)
{
    if (uBand >= kMaxBands) {
        vOut.clear();
        return;
    }
    // Redraws on demand, so a curve that was marked as outdated is not handed out.
    if (m_bCurvesPending)
        RefreshResponses();
    const ZeroPageBuffer<float>& curve = m_curves[uBand];
    // The curve buffers have a fixed size; only as many values are returned as there are
    // frequencies.
    vOut.assign(curve.begin(), curve.begin() + m_responseFrequencies.size());
}

void CrossOver::SetCurvesSilent(uint32_t uFrom, uint32_t uTo)
{
    // uTo is limited to the number of curves, and an empty range changes nothing.
    for (uint32_t b = uFrom; b < std::min(uTo, kMaxBands); ++b)
        std::fill(m_curves[b].begin(), m_curves[b].end(), kSilentDb);
}

void CrossOver::OnParamsUpdatedFromProcessing(bool bAnyChanged)
{
    if (!bAnyChanged)
        return;
    // While a set-parameters command is under way it draws the curves itself.
    bool bAllPending = HasPendingChange(kBandCount) && HasPendingChange(kType);
    for (uint32_t i = 0; i < 3; ++i)
        bAllPending = bAllPending && HasPendingChange(kCutoff1 + i);
    if (!bAllPending)
        RefreshResponses();
}

void CrossOver::RefreshResponses()
{
    const CrossOverSettings s = GetSettings(kUISide);
    const uint32_t E = s.EffectiveBandCount();
    const unsigned int uType = GetEnumParam(kUISide, kType);
    // A type that is not available counts as Analog, so there is a design to draw in each case.
    const bool bDigital = uType == kDigital && IsDigitalAvailable();
    const bool bHybrid = uType == kHybrid && IsHybridAvailable();
    AnalogDesign analog;
    HybridDesign hybrid;
    // Uses the editor's own transform object, mask and impulses, never the buffers that
    // RebuildImpulses writes on the processing side.
    if (bDigital) {
        for (uint32_t b = 0; b < kMaxBands; ++b)
            DesignDigitalBand(s, b, *m_pEditorFir, m_editorMask.data(), m_editorImpulses[b].data());
    } else if (bHybrid) {
        DesignHybrid(s, E, hybrid);
    } else {
        DesignAnalog(s, analog);
    }
    std::array<const float*, kMaxBands> impulses;
    // These pointers are filled for every type, but DrawCurves reads them only for Digital.
    for (uint32_t b = 0; b < kMaxBands; ++b)
        impulses[b] = m_editorImpulses[b].data();
    DrawCurves(s, E, bDigital, bHybrid, analog, hybrid, impulses);
}

void CrossOver::DrawCurves(const CrossOverSettings& s, uint32_t E, bool bDigital, bool bHybrid,
                           const AnalogDesign& analog, const HybridDesign& hybrid,
                           const std::array<const float*, kMaxBands>& impulses)
{
    // Cleared on entry, so each way through, including the early return for Digital, leaves the
    // curves marked as current.
    m_bCurvesPending = false;
    const float* pFreqs = m_responseFrequencies.data();
    const uint32_t uCount = uint32_t(m_responseFrequencies.size());
    if (bDigital) {
        // The four impulses cover every band, used or not.
        for (uint32_t b = 0; b < kMaxBands; ++b)
            ComputeDigitalResponse(impulses[b], *m_pEditorFir, s.fSampleRate, pFreqs, uCount,
                                   m_displayScratch.data(), m_curves[b].data());
        return;
    }
    if (bHybrid) {
        float* ppCurves[kMaxBands];
        for (uint32_t b = 0; b < kMaxBands; ++b)
            ppCurves[b] = m_curves[b].data();
        ComputeHybridResponse(E, hybrid, s.fSampleRate, pFreqs, uCount, ppCurves);
    } else {
        for (uint32_t b = 0; b < E; ++b)
            ComputeAnalogResponse(analog.bands[b], analog.displayGain[b], s.fSampleRate, pFreqs, uCount,
                                  m_curves[b].data());
    }
    // Bands that are selected but not in effect are drawn silent: with a count of 4 and E of 3,
    // that is band 3.
    SetCurvesSilent(E, s.uBandCount);
}

} // namespace CrossOver
} // namespace DSP
