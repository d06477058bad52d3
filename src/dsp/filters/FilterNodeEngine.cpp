/*
 * Filters audio blocks in place through a chain of nodes, each moved between its own and its
 * target settings by an LFO, an envelope or nothing. Setters write to the models in m_Current, one
 * per node and channel. Process cuts the block into chunks; a chunk's modulation value goes
 * through ApplyModulation before the filters run. Neighbouring nodes that pass IsFusable share
 * ProcessRun, the others go one at a time. The first channel's model holds the node's LFO phase,
 * envelope and detector window. SetHostContext and SetSidechainInput belong before the Process
 * call that is to use them.
 */
#include "dsp/filters/FilterNodeEngine.h"

#include "base/ZeroPageBuffer.h"
#include "dsp/filters/ChamberlinFilter.h"
#include "dsp/filters/FilterTypes.h"
#include "dsp/filters/MoogFilter.h"
#include "dsp/filters/MoogFilterVar1.h"
#include "dsp/filters/MoogFilterVar2.h"
#include "dsp/filters/NoneFilter.h"
#include "dsp/filters/RBJFilter.h"
#include "dsp/filters/SaturatedFilter.h"
#include "dsp/filters/SynthFilter.h"
#include "dsp/filters/VocalFormant.h"
#include "dsp/simd/FilterNodeKernels.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace FilterNode {

using namespace ScrallShared::Filter;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Detector window lengths, chosen by index and turned into samples by WindowLength: index 2 at
// 48000 Hz gives 14400 samples.
const float kWindowLengthsMs[] = {10, 50, 300, 1475, 2650, 3825, 5000};
constexpr uint32_t kWindowLengthCount = sizeof(kWindowLengthsMs) / sizeof(kWindowLengthsMs[0]);

// One default per node. The default types all lie between 0 and 5, so a new engine starts with its
// nodes on the m_pRBJ models.
const float kDefaultFrequency[FilterNodeEngine::kNodeCount] = {50, 160, 500, 1500, 5000, 11000};
const float kDefaultTargetFrequency[FilterNodeEngine::kNodeCount] = {80, 260, 780, 2300, 6800, 15600};
const uint32_t kDefaultType[FilterNodeEngine::kNodeCount] = {3, 5, 5, 5, 5, 4};

// Nearest integer, halves away from zero; NaN and negatives give 0 and huge
// values are held, so a degenerate setting never converts out of range.
uint32_t RoundToCount(double v)
{
    // Written as a negation so that NaN, which fails the comparison, leaves here too.
    if (!(v > 0.0))
        return 0;
    // The cap is below the largest uint32_t, so the conversion stays defined even for infinity;
    // 2.5 rounds to 3.
    return uint32_t(std::round(std::min(v, 2147483647.0)));
}

// Maps a phase x from 0 up to 1 to a modulation amount from 0 to 1. At x = 0.25 the sine gives 1,
// the square 0, the rising saw 0.25, the falling saw 0.75 and the triangle 0.5. ModulateLFOChunk
// handles the two random shapes itself, so they do not come here.
float LFOValue(uint32_t uShape, double x)
{
    switch (uShape)
    {
    case kShapeSine: return float((std::sin(2.0 * kPi * x) + 1.0) / 2.0);
    case kShapeSquare: return x < 0.5 ? 0.0f : 1.0f;
    case kShapeSawUp: return float(x);
    case kShapeSawDown: return float(1.0 - x);
    case kShapeTriangle: return float(x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x);
    default: return 0.0f;
    }
}

// A section whose numerator equals its denominator (b0 = 1, b1 = a1,
// b2 = a2: a peak or shelf at 0 dB) and whose registers are clear hands
// its input on unchanged and keeps its registers clear.
bool PassesThrough(const double* pTaps, const double* pState)
{
    // Taps and registers are interleaved by channel: entries 0 and 1 are b0 of the first and
    // second channel, 2 and 3 are b1, 6 and 7 are a1. The comparison is exact because a nearly
    // equal section still changes the signal, and a nonzero register still has a tail to put out.
    return pTaps[0] == 1.0 && pTaps[1] == 1.0 && pTaps[2] == pTaps[6] && pTaps[3] == pTaps[7] &&
           pTaps[4] == pTaps[8] && pTaps[5] == pTaps[9] && pState[0] == 0.0 && pState[1] == 0.0 &&
           pState[2] == 0.0 && pState[3] == 0.0;
}

// Simd::BiquadCascadePair over the sections that change the signal: the
// others are left out of the kernel's pass.
void FilterChangingSections(uint32_t uSections, const double* pTaps, double* pState, float* pA, float* pB,
                            uint32_t uFrames)
{
    // Collects the indices of the sections to run, in rising order, because the sections are in
    // series and must keep their sequence.
    uint32_t uLive[Simd::kMaxCascadeSections];
    uint32_t uCount = 0;
    for (uint32_t k = 0; k < uSections; ++k)
        if (!PassesThrough(pTaps + 10 * k, pState + 4 * k))
            uLive[uCount++] = k;
    // With nothing to leave out, the kernel works on the caller's arrays directly and no copy is
    // needed.
    if (uCount == uSections)
        return Simd::BiquadCascadePair(uSections, pTaps, pState, pA, pB, uFrames);
    // Each section would hand the audio on as it is, so both the samples and the registers can
    // stay untouched.
    if (uCount == 0)
        return;
    // The kernel expects its sections side by side, so the live ones are packed. With sections 0
    // and 2 live out of three, taps 0 to 9 and 20 to 29 move to 0 to 19, and registers 0 to 3 and
    // 8 to 11 to 0 to 7.
    double taps[10 * Simd::kMaxCascadeSections];
    double state[4 * Simd::kMaxCascadeSections];
    for (uint32_t i = 0; i < uCount; ++i)
    {
        std::copy(pTaps + 10 * uLive[i], pTaps + 10 * uLive[i] + 10, taps + 10 * i);
        std::copy(pState + 4 * uLive[i], pState + 4 * uLive[i] + 4, state + 4 * i);
    }
    Simd::BiquadCascadePair(uCount, taps, state, pA, pB, uFrames);
    // Registers return to the sections they came from, or the next chunk would start from old
    // ones. Skipped sections keep their zeros, and the taps were only read.
    for (uint32_t i = 0; i < uCount; ++i)
        std::copy(state + 4 * i, state + 4 * i + 4, pState + 4 * uLive[i]);
}

} // namespace

// Turns a type number into the model that implements it. Each test relies on the ones above it, so
// the order matters. Types that share a model, such as 0 to 5, can follow one another without a
// hand-over; a number above 22 gives null.
std::shared_ptr<FilterState> ModelSet::ForType(uint32_t uType) const
{
    if (uType <= 5)
        return m_pRBJ;
    if (uType <= 8)
        return m_pSynth;
    if (uType == 9)
        return m_pMoog;
    if (uType <= 12)
        return m_pMoogVar1;
    if (uType == 13)
        return m_pMoogVar2;
    if (uType <= 16)
        return m_pChamberlin;
    if (uType <= 20)
        return m_pSaturated;
    if (uType <= 22)
        return m_pVocal;
    return nullptr;
}

FilterNodeEngine::FilterNodeEngine(uint32_t uChannels, float fSampleRate, checked_value<unsigned> randomSeed)
    : m_uChannels(uChannels), m_fSampleRate(fSampleRate), m_DetectorSources(uChannels, nullptr),
      m_Random(randomSeed)
{
    // Every node's and channel's sidechain buffer in one block of untouched
    // zero pages: resident only once a sidechain is fed.
    const size_t uSidechainLength = FilterState::kSidechainLength;
    // The slice for node n and channel c starts at (n * uChannels + c) * uSidechainLength: with
    // two channels, node 1, channel 1 gets slice 3. The slice pointers made below share ownership
    // of the whole block, so it lives as long as a model holds one of them.
    const auto pSidechains = std::make_shared<ZeroPageBuffer<float>>(size_t(kNodeCount) * uChannels * uSidechainLength);
    for (uint32_t n = 0; n < kNodeCount; ++n)
    {
        m_Models[n].resize(uChannels);
        m_Current[n].resize(uChannels);
        for (uint32_t c = 0; c < uChannels; ++c)
        {
            ModelSet& set = m_Models[n][c];
            set.m_pNone = std::make_shared<NoneFilter>();
            set.m_pRBJ = std::make_shared<RBJFilter>();
            set.m_pSaturated = std::make_shared<SaturatedFilter>();
            set.m_pSynth = std::make_shared<SynthFilter>();
            set.m_pMoog = std::make_shared<MoogFilter>();
            set.m_pMoogVar1 = std::make_shared<MoogFilterVar1>();
            set.m_pMoogVar2 = std::make_shared<MoogFilterVar2>();
            set.m_pChamberlin = std::make_shared<ChamberlinFilter>();
            set.m_pVocal = std::make_shared<VocalFormant>();
            // Only the current model reads the sidechain: one buffer serves
            // every model of the node and channel.
            const std::shared_ptr<float> pSidechain(
                pSidechains, pSidechains->data() + (size_t(n) * uChannels + c) * uSidechainLength);
            const auto init = [fSampleRate, &pSidechain](FilterState& model, uint32_t uType) {
                model.m_pSidechain = pSidechain;
                model.PrepareSmoothers(fSampleRate);
                model.SetType(uType, fSampleRate);
            };
            // Each model starts on a type it implements: except for m_pNone, the numbers match the
            // ranges in ForType.
            init(*set.m_pNone, 0);
            init(*set.m_pRBJ, 0);
            init(*set.m_pSaturated, 17);
            init(*set.m_pSynth, 6);
            init(*set.m_pMoog, 9);
            init(*set.m_pMoogVar1, 10);
            init(*set.m_pMoogVar2, 13);
            init(*set.m_pChamberlin, 14);
            init(*set.m_pVocal, 22);
            // Gives m_Current a model for each channel from the start, because the setters below
            // dereference it without a null check.
            m_Current[n][c] = set.m_pRBJ;
        }
    }
    // Type changes copy the detector window between models: reserve it in
    // all of them up front, whatever the element does later.
    ReserveDetectorWindows(m_uWindowLengthIndex);
    // The defaults are written through the first channel's model, which does not exist without
    // channels.
    if (uChannels == 0)
        return;
    for (uint32_t n = 0; n < kNodeCount; ++n)
    {
        SetNodeParam(n, kFrequency, kDefaultFrequency[n]);
        SetNodeParam(n, kGain, 0.0f);
        SetNodeParam(n, kQ, 0.2f);
        SetNodeParam(n, kResonance, 0.2f);
        SetTriggerType(n, kTriggerOff);
        SetLFOShape(n, kShapeSine);
        SetNodeParam(n, kLFOPeriod, 1000.0f);
        SetNodeParam(n, kTargetFrequency, kDefaultTargetFrequency[n]);
        SetNodeParam(n, kTargetGain, -4.0f);
        SetNodeParam(n, kTargetQ, 0.2f);
        SetNodeParam(n, kTargetResonance, 0.2f);
        SetNodeParam(n, kThreshold, 0.0f);
        SetNodeParam(n, kAttack, 100.0f);
        SetNodeParam(n, kRelease, 200.0f);
        // Comes after the settings, since SetFilterType designs the filter from the values already
        // stored in the model.
        SetFilterType(n, kDefaultType[n]);
        ResetDetector(n);
        FilterState& m0 = *m_Current[n][0];
        // Envelope state is read from the first channel's model alone, so that is the one to
        // clear.
        m0.m_uEnvelopeState = 0;
        m0.m_fEnvelopeLevel = 0.0f;
    }
}

FilterNodeEngine::~FilterNodeEngine() = default;

// Stores one setting in the current model of each channel, then refreshes what depends on it. A
// bad index, an engine without channels or a value that is not finite is refused before anything
// changes, so NaN cannot get from here into the filters' registers.
bool FilterNodeEngine::SetNodeParam(uint32_t uNode, uint32_t uIndex, float fValue)
{
    if (uNode >= kNodeCount || uIndex >= kParamCount || m_uChannels == 0 || !std::isfinite(fValue))
        return false;
    for (const std::shared_ptr<FilterState>& pModel : m_Current[uNode])
    {
        FilterState& m = *pModel;
        // Without a trigger nothing calls ApplyModulation, so the smoother is aimed at the new
        // value right here.
        const bool bOff = m.m_uTriggerType == kTriggerOff;
        switch (uIndex)
        {
        case kFrequency:
            m.m_fFrequency = fValue;
            if (bOff)
                m.m_pFrequencySmoother->SetTarget(fValue);
            break;
        case kGain:
            m.m_fGain = fValue;
            if (bOff)
                m.m_pGainSmoother->SetTarget(fValue);
            break;
        case kQ:
            m.m_fQ = fValue;
            if (bOff)
                m.m_pQSmoother->SetTarget(fValue);
            break;
        case kResonance:
            m.m_fResonance = fValue;
            if (bOff)
                m.m_pResonanceSmoother->SetTarget(fValue);
            break;
        // From here on the value is just stored: the LFO, the envelope and ApplyModulation read it
        // when they next run.
        case kLFOPeriod: m.m_fLFOPeriodMs = fValue; break;
        case kTargetFrequency: m.m_fTargetFrequency = fValue; break;
        case kTargetGain: m.m_fTargetGain = fValue; break;
        case kTargetQ: m.m_fTargetQ = fValue; break;
        case kTargetResonance: m.m_fTargetResonance = fValue; break;
        case kThreshold: m.m_fThreshold = fValue; break;
        case kAttack: m.m_fAttack = fValue; break;
        case kRelease: m.m_fRelease = fValue; break;
        default: break;
        }
    }
    // The detector compares against an energy derived from the threshold, which has to be computed
    // anew. This also empties the window, so measuring starts over.
    if (uIndex == kThreshold)
        ResetDetector(uNode);
    // Passing the type the node already has switches no model; it sends the stored settings
    // through SetParameters again on each channel.
    SetFilterType(uNode, m_Current[uNode][0]->m_uType);
    // The line above has just applied the node's own values. An envelope resting at level 1 does
    // not move, so without this flag ModulateEnvelopeChunk would not bring the node back to its
    // target settings.
    m_bParamsChanged[uNode] = true;
    return true;
}

// Makes the model for uType current on each channel and carries the node's state over to it.
// Calling it with the present type is allowed and serves as a refresh of the design.
bool FilterNodeEngine::SetFilterType(uint32_t uNode, uint32_t uType)
{
    if (uNode >= kNodeCount)
        return false;
    for (uint32_t c = 0; c < m_uChannels; ++c)
    {
        std::shared_ptr<FilterState>& pCurrent = m_Current[uNode][c];
        if (!pCurrent || pCurrent->m_uType != uType)
        {
            // Refused before ForType, whose result is dereferenced below without a null check.
            if (uType >= kFilterTypeCount)
                return false;
            std::shared_ptr<FilterState> pNext = m_Models[uNode][c].ForType(uType);
            // A change from type 3 to 5 stays on one model and has nothing to hand over. Between
            // models the state is assigned across, so settings and modulation carry on.
            if (pCurrent && pNext != pCurrent)
            {
                *pNext = *pCurrent;
                // One detector window per node, moved to whichever model runs.
                pNext->m_Window.swap(pCurrent->m_Window);
            }
            pCurrent = pNext;
        }
        FilterState& m = *pCurrent;
        // Set after the hand-over, because the assignment above can bring the old model's type
        // along.
        m.m_uType = uType;
        m.SetType(uType, m_fSampleRate);
        m.SetParameters(m_fSampleRate, m.m_fFrequency, m.m_fGain, m.m_fQ, m.m_fResonance);
    }
    return true;
}

// Switches the source of modulation for the node and restarts its LFO cycle.
bool FilterNodeEngine::SetTriggerType(uint32_t uNode, uint32_t uTrigger)
{
    if (uNode >= kNodeCount || uTrigger >= kTriggerTypeCount || m_uChannels == 0)
        return false;
    for (const std::shared_ptr<FilterState>& pModel : m_Current[uNode])
    {
        FilterState& m = *pModel;
        // Setting the same trigger again must not restart a running LFO, so the phase is reset
        // only on a real change.
        if (m.m_uTriggerType == uTrigger)
            continue;
        // Puts the filter back on the node's own settings. After a change to kTriggerOff no
        // further ApplyModulation follows, and without this the node would stay wherever the
        // modulation had last moved it.
        m.SetParameters(m_fSampleRate, m.m_fFrequency, m.m_fGain, m.m_fQ, m.m_fResonance);
        m.m_uTriggerType = uTrigger;
        m.m_uLFOPhase = 0;
    }
    return true;
}

bool FilterNodeEngine::SetLFOShape(uint32_t uNode, uint32_t uShape)
{
    if (uNode >= kNodeCount || uShape >= kLFOShapeCount)
        return false;
    for (const std::shared_ptr<FilterState>& pModel : m_Current[uNode])
    {
        pModel->m_uLFOShape = uShape;
        // ModulateLFOChunk replaces the coefficient while noise runs, so choosing another shape
        // has to put 0.01 back.
        pModel->m_pLFOSmoother->SetCoefficient(uShape == kShapeNoise ? 0.001f : 0.01f);
    }
    return true;
}

bool FilterNodeEngine::SetLFOSyncRate(uint32_t uNode, uint32_t uIndex)
{
    if (uNode >= kNodeCount || uIndex >= kSyncRateCount)
        return false;
    // Takes effect with the next block, as PrepareLFO computes the period anew for each one.
    for (const std::shared_ptr<FilterState>& pModel : m_Current[uNode])
        pModel->m_uLFOSyncRate = uIndex;
    return true;
}

bool FilterNodeEngine::SetNodeEnabled(uint32_t uNode, bool bEnabled)
{
    if (uNode >= kNodeCount)
        return false;
    for (const std::shared_ptr<FilterState>& pModel : m_Current[uNode])
        pModel->m_bEnabled = bEnabled;
    return true;
}

bool FilterNodeEngine::SetLFOSyncEnabled(uint32_t uNode, bool bEnabled)
{
    if (uNode >= kNodeCount)
        return false;
    for (const std::shared_ptr<FilterState>& pModel : m_Current[uNode])
        pModel->m_bLFOSyncEnabled = bEnabled;
    return true;
}

bool FilterNodeEngine::SetSidechainEnabled(uint32_t uNode, bool bEnabled)
{
    if (uNode >= kNodeCount)
        return false;
    for (const std::shared_ptr<FilterState>& pModel : m_Current[uNode])
        pModel->m_bSidechainEnabled = bEnabled;
    return true;
}

// Keeps the host's transport for the LFO nodes. Values marked invalid are allowed: tempo falls
// back to 120 and the time signature to 4/4, and without a usable position the LFO phase simply
// runs on.
void FilterNodeEngine::SetHostContext(checked_value<double> tempo, checked_value<double> samplesToNextBar,
                                      checked_value<unsigned> numerator, checked_value<unsigned> denominator,
                                      checked_value<double> absolutePosition, checked_value<double> tickPosition)
{
    m_Tempo = tempo;
    m_SamplesToNextBar = samplesToNextBar;
    m_Numerator = numerator;
    m_Denominator = denominator;
    m_AbsolutePosition = absolutePosition;
    m_TickPosition = tickPosition;
}

void FilterNodeEngine::SetSidechainInput(uint32_t uNode, uint32_t uFrames, const float* const* ppChannels,
                                         uint32_t uChannelCount)
{
    if (!ppChannels || uChannelCount == 0 || uNode >= kNodeCount || m_Current[uNode].empty())
        return;
    // Holds the copy to the buffer's length; frames beyond it are dropped here and read as silence
    // by the detector.
    const uint32_t uCount = std::min(uFrames, FilterState::kSidechainLength);
    for (uint32_t c = 0; c < m_uChannels; ++c)
    {
        // A source with fewer channels than the engine repeats its first one, so a mono source
        // fills both sides of a stereo engine. A null pointer leaves that channel's buffer as it
        // was.
        const float* pSource = ppChannels[c < uChannelCount ? c : 0];
        if (pSource)
            std::copy(pSource, pSource + uCount, m_Current[uNode][c]->m_pSidechain.get());
    }
}

// Picks the nodes that take part in the block, then runs them in index order, since each one
// filters what the one before it left in the buffers.
void FilterNodeEngine::Process(uint32_t uFrames, float* const* ppChannels)
{
    if (uFrames == 0 || !ppChannels || m_uChannels == 0)
        return;
    // The nodes that touch the audio, in order; LFO nodes with their period.
    uint32_t uActive[kNodeCount];
    uint32_t uPeriods[kNodeCount] = {};
    uint32_t uCount = 0;
    for (uint32_t n = 0; n < kNodeCount; ++n)
    {
        // Setters write to each channel's model alike, so the first one answers for the node.
        const FilterState& m0 = *m_Current[n][0];
        if (!m0.m_bEnabled)
            continue;
        // ProcessRun needs the periods ahead of time, so fusable LFO nodes are prepared here. One
        // that ends up alone is prepared again in ProcessLFO, which gives the same period and
        // phase within a block.
        if (m0.m_uTriggerType == kTriggerLFO && IsFusable(n))
        {
            // A node whose period comes to 0 passes the block untouched.
            uPeriods[n] = PrepareLFO(n);
            if (uPeriods[n] == 0)
                continue;
        }
        uActive[uCount++] = n;
    }
    for (uint32_t i = 0; i < uCount;)
    {
        const uint32_t n = uActive[i];
        // Nodes in series on the standard designs run together chunk by
        // chunk.
        uint32_t uEnd = i + 1;
        // Extends the run over as many fusable neighbours as follow. The list holds just the nodes
        // taking part, so a disabled node does not split a run: with 0, 1, 2 and 4 active and 2
        // not fusable, 0 and 1 run together, then 2, then 4.
        if (IsFusable(n))
            while (uEnd < uCount && IsFusable(uActive[uEnd]))
                ++uEnd;
        if (uEnd - i >= 2)
            ProcessRun(uActive + i, uEnd - i, uPeriods, uFrames, ppChannels);
        else
            switch (m_Current[n][0]->m_uTriggerType)
            {
            case kTriggerLFO: ProcessLFO(n, uFrames, ppChannels); break;
            case kTriggerEnvelope: ProcessEnvelope(n, uFrames, ppChannels); break;
            default: ProcessPlain(n, uFrames, ppChannels); break;
            }
        i = uEnd;
    }
}

// Tells whether a node may join ProcessRun, whose kernel filters exactly two channels with biquad
// sections.
bool FilterNodeEngine::IsFusable(uint32_t uNode) const
{
    if (m_uChannels != 2)
        return false;
    const FilterState& m0 = *m_Current[uNode][0];
    // The random shapes draw from the engine's generator: their nodes keep
    // their turn, one after the other.
    if (m0.m_uTriggerType == kTriggerLFO && (m0.m_uLFOShape == kShapeSampleHold || m0.m_uLFOShape == kShapeNoise))
        return false;
    // Comparing pointers tests whether the node is on a type that ForType maps to m_pRBJ. Both
    // channels must be, since they go through the kernel as a pair.
    for (uint32_t c = 0; c < m_uChannels; ++c)
        if (m_Current[uNode][c].get() != m_Models[uNode][c].m_pRBJ.get())
            return false;
    return true;
}

// Runs several nodes through one cascade. For each chunk the nodes are modulated, changed taps are
// loaded, the audio is filtered, and then the smoothers step and the designs follow, in that
// order. While the loop runs, the filter registers live in the local state array and the models'
// own are out of date. Callers must pass nodes that pass IsFusable and, for LFO nodes, a period
// above 0.
void FilterNodeEngine::ProcessRun(const uint32_t* pNodes, uint32_t uNodes, const uint32_t* pPeriods, uint32_t uFrames,
                                  float* const* ppChannels)
{
    static_assert(kNodeCount <= Simd::kMaxCascadeSections, "a run fits the cascade kernel");
    static_assert(2 * kNodeCount <= FilterState::kMaxModelsStepped, "a run's models step together");
    RBJFilter* pFirst[kNodeCount] = {};
    RBJFilter* pSecond[kNodeCount] = {};
    // A node without modulation whose values rest stays as it is over the
    // whole block: its smoothers advance once at the end. A resting
    // envelope node stays so until the follower moves it.
    bool bResting[kNodeCount] = {};
    bool bQuietEnvelope[kNodeCount] = {};
    bool bEnvelope[kNodeCount] = {};
    // A moving node whose channels are alike (linked stereo) modulates,
    // steps and designs its first channel only; the second catches up at
    // the end of the run.
    bool bTwin[kNodeCount] = {};
    uint32_t uFirstHandovers[kNodeCount] = {};
    uint32_t uSteppedFrames[kNodeCount] = {};
    for (uint32_t i = 0; i < uNodes; ++i)
    {
        // IsFusable has shown that these are the current models, so they can be used here with
        // their own type.
        pFirst[i] = m_Models[pNodes[i]][0].m_pRBJ.get();
        pSecond[i] = m_Models[pNodes[i]][1].m_pRBJ.get();
        const uint32_t uTrigger = m_Current[pNodes[i]][0]->m_uTriggerType;
        bEnvelope[i] = uTrigger == kTriggerEnvelope;
        // An LFO node gets neither flag and therefore steps in each chunk, because its value may
        // move in each.
        if (uTrigger == kTriggerOff)
            bResting[i] = pFirst[i]->IsQuiet() && pSecond[i]->IsQuiet();
        else if (bEnvelope[i])
            bQuietEnvelope[i] = pFirst[i]->IsQuiet() && pSecond[i]->IsQuiet();
        bTwin[i] = !bResting[i] && pFirst[i]->m_fSampleRate == m_fSampleRate &&
                   RBJFilter::AreTwins(*pFirst[i], *pSecond[i]);
        // Tells ApplyModulation to leave the second channel out; it must be cleared again before
        // the node runs outside this method.
        m_bSecondFollows[pNodes[i]] = bTwin[i];
        // Remembered so that the end of the run can tell CatchUp how many handovers the first
        // channel went through.
        uFirstHandovers[i] = pFirst[i]->GetHandoverCount();
    }
    // The sections' taps and registers stay in the kernel's layout over the
    // block; a node's taps are read again when its filters get new ones.
    double taps[10 * kNodeCount];
    double state[4 * kNodeCount];
    uint32_t uHandovers[kNodeCount] = {};
    RBJFilter::LoadCascade(pFirst, pSecond, uNodes, taps, state);
    for (uint32_t i = 0; i < uNodes; ++i)
        uHandovers[i] = pFirst[i]->GetHandoverCount() + pSecond[i]->GetHandoverCount();
    // Nothing moves within the block: one pass over all of it.
    const bool bStill = std::all_of(bResting, bResting + uNodes, [](bool b) { return b; });
    if (bStill)
        FilterChangingSections(uNodes, taps, state, ppChannels[0], ppChannels[1], uFrames);
    // Skipped altogether when the block was already filtered in one pass; the clean-up after the
    // loop runs in both cases.
    for (uint32_t uOffset = 0; !bStill && uOffset < uFrames; uOffset += kChunkFrames)
    {
        const uint32_t n = std::min(kChunkFrames, uFrames - uOffset);
        // An envelope node hears what the nodes before it made of the chunk:
        // each one starts a stretch of nodes that filter it after them.
        for (uint32_t uBegin = 0, uEnd = 0; uBegin < uNodes; uBegin = uEnd)
        {
            // Finds the stretch up to the next envelope node. For plain, LFO, envelope, plain the
            // stretches are 0 to 1 and 2 to 3, so the detector of node 2 measures audio that nodes
            // 0 and 1 have already filtered.
            for (uEnd = uBegin + 1; uEnd < uNodes && !bEnvelope[uEnd];)
                ++uEnd;
            for (uint32_t i = uBegin; i < uEnd; ++i)
            {
                const uint32_t uNode = pNodes[i];
                if (bEnvelope[i])
                {
                    // A true result means new settings were applied, so the smoothers have
                    // somewhere to go and must step after this chunk.
                    if (ModulateEnvelopeChunk(uNode, uOffset, n, ppChannels))
                        bQuietEnvelope[i] = false;
                }
                else if (m_Current[uNode][0]->m_uTriggerType == kTriggerLFO)
                    ModulateLFOChunk(uNode, n, pPeriods[uNode]);
                // Checked after the modulation, so that new taps from there and from the redesign
                // at the end of the last chunk are both noticed before filtering.
                const uint32_t uCount = pFirst[i]->GetHandoverCount() + pSecond[i]->GetHandoverCount();
                if (uCount != uHandovers[i])
                {
                    uHandovers[i] = uCount;
                    // A twin's second channel lags behind during the run, so the first channel's
                    // filter supplies the taps for both sides.
                    RBJFilter::LoadCascadeTaps(*pFirst[i], bTwin[i] ? *pFirst[i] : *pSecond[i], taps + 10 * i);
                }
            }
            // Each section takes 10 taps and 4 registers, hence the two different strides to the
            // start of the stretch.
            FilterChangingSections(uEnd - uBegin, taps + 10 * uBegin, state + 4 * uBegin,
                                   ppChannels[0] + uOffset, ppChannels[1] + uOffset, n);
        }
        // The moving nodes' smoothers all step together, then their designs
        // follow. A resting envelope node skips the step; the first chunk
        // also clears its snap flags, as any first step does.
        FilterState* pStepped[2 * kNodeCount];
        bool bStepped[kNodeCount] = {};
        uint32_t uStepped = 0;
        for (uint32_t i = 0; i < uNodes; ++i)
        {
            // A resting node waits for its single step at the end of the block. The decision is
            // kept in an array because the quiet flag may change before the second loop asks
            // again.
            bStepped[i] = !bResting[i] && (!bEnvelope[i] || !bQuietEnvelope[i] || uOffset == 0);
            if (bStepped[i])
            {
                // A twin enters its first model alone and counts the frames, which CatchUp later
                // applies to the second.
                pStepped[uStepped++] = pFirst[i];
                if (bTwin[i])
                    uSteppedFrames[i] += n;
                else
                    pStepped[uStepped++] = pSecond[i];
            }
        }
        // Steps the smoothers after filtering; a redesign that follows is heard from the next
        // chunk on.
        FilterState::StepSmoothersOf(pStepped, uStepped, n);
        for (uint32_t i = 0; i < uNodes; ++i)
            if (bStepped[i])
            {
                if (bTwin[i])
                    pFirst[i]->RecomputeIfMoved();
                else
                    RBJFilter::FinishPair(*pFirst[i], *pSecond[i]);
                // Once the smoothers have arrived, the node can skip the step in the coming chunks
                // until its envelope moves again.
                if (bEnvelope[i])
                    bQuietEnvelope[i] = pFirst[i]->IsQuiet() && (bTwin[i] || pSecond[i]->IsQuiet());
            }
        for (uint32_t i = 0; i < uNodes; ++i)
        {
            FilterState& m0 = *m_Current[pNodes[i]][0];
            // Advanced only now, as the modulation above reads the phase at the start of the
            // chunk. The 64-bit sum cannot overflow, and the remainder keeps the phase inside the
            // period: 47990 plus 16 frames in a period of 48000 gives 6.
            if (m0.m_uTriggerType == kTriggerLFO)
                m0.m_uLFOPhase = uint32_t((uint64_t(m0.m_uLFOPhase) + n) % pPeriods[pNodes[i]]);
        }
    }
    // Hands the registers back to the models, because the next block may run these nodes one at a
    // time.
    RBJFilter::StoreCascadeState(pFirst, pSecond, uNodes, state);
    for (uint32_t i = 0; i < uNodes; ++i)
    {
        // Covers the whole block in one step, standing in for the chunk steps this node skipped.
        if (bResting[i])
            RBJFilter::StepPair(*pFirst[i], *pSecond[i], uFrames);
        // Brings the second channel level with the first, using the handovers and frames counted
        // during this run alone.
        if (bTwin[i])
            RBJFilter::CatchUp(*pFirst[i], *pSecond[i], pFirst[i]->GetHandoverCount() - uFirstHandovers[i],
                               uSteppedFrames[i]);
        // From here on ApplyModulation must reach both channels again, as the single-node methods
        // filter each with its own model.
        m_bSecondFollows[pNodes[i]] = false;
    }
}

// Filters one chunk of one node on all channels with the settings already applied. Five channels
// run as 0 with 1, 2 with 3, and 4 by itself.
void FilterNodeEngine::ProcessChunk(uint32_t uNode, uint32_t uOffset, uint32_t uFrames, float* const* ppChannels)
{
    uint32_t c = 0;
    // Channel pairs of the standard designs run their recursions together.
    for (; c + 2 <= m_uChannels; c += 2)
    {
        FilterState* pFirst = m_Current[uNode][c].get();
        FilterState* pSecond = m_Current[uNode][c + 1].get();
        // Both channels must be on m_pRBJ to share the pair routine; otherwise each goes through
        // its own model's Process.
        if (pFirst == m_Models[uNode][c].m_pRBJ.get() && pSecond == m_Models[uNode][c + 1].m_pRBJ.get())
        {
            RBJFilter::ProcessPair(*m_Models[uNode][c].m_pRBJ, ppChannels[c] + uOffset, *m_Models[uNode][c + 1].m_pRBJ,
                                   ppChannels[c + 1] + uOffset, uFrames);
            continue;
        }
        pFirst->Process(uFrames, ppChannels[c] + uOffset);
        pSecond->Process(uFrames, ppChannels[c + 1] + uOffset);
    }
    // Handles the last channel when the count is odd, which includes a mono engine.
    for (; c < m_uChannels; ++c)
        m_Current[uNode][c]->Process(uFrames, ppChannels[c] + uOffset);
}

// Nothing modulates this node, yet the block is still cut up, so ProcessChunk gets at most
// kChunkFrames here as well.
void FilterNodeEngine::ProcessPlain(uint32_t uNode, uint32_t uFrames, float* const* ppChannels)
{
    for (uint32_t uOffset = 0; uOffset < uFrames; uOffset += kChunkFrames)
        ProcessChunk(uNode, uOffset, std::min(kChunkFrames, uFrames - uOffset), ppChannels);
}

// Moves the four settings in a straight line from the node's own values at m = 0 to the target
// values at m = 1: 500 Hz with a target of 780 Hz gives 640 Hz at 0.5. The stored settings are
// only read, so repeated calls do not add up.
void FilterNodeEngine::ApplyModulation(uint32_t uNode, float m)
{
    // During a run with linked channels the second model is left for CatchUp.
    const uint32_t uModels = m_bSecondFollows[uNode] ? 1 : m_uChannels;
    for (uint32_t c = 0; c < uModels; ++c)
    {
        FilterState& s = *m_Current[uNode][c];
        s.SetParameters(m_fSampleRate, s.m_fFrequency + (s.m_fTargetFrequency - s.m_fFrequency) * m,
                        s.m_fGain + (s.m_fTargetGain - s.m_fGain) * m, s.m_fQ + (s.m_fTargetQ - s.m_fQ) * m,
                        s.m_fResonance + (s.m_fTargetResonance - s.m_fResonance) * m);
    }
}

// Gives the bar length that the sync code works in: 4/4 gives 4 and 6/8 gives 6 * 4 / 8 = 3.
double FilterNodeEngine::QuarterNotesPerBar() const
{
    // A zero numerator would make bars of no length; it counts as invalid.
    const double dNumerator = m_Numerator.IsValid() && m_Numerator.Get() != 0 ? m_Numerator.Get() : 4.0;
    double dDenominator = m_Denominator.IsValid() ? m_Denominator.Get() : 4.0;
    // Keeps the division below finite when the host reports a denominator of 0.
    if (dDenominator == 0.0)
        dDenominator = 1.0;
    return dNumerator * 4.0 / dDenominator;
}

// At 48000 Hz and tempo 120, a bar of 4 quarter notes is 48000 * 60 * 4 / 120 = 96000 samples. A
// tempo that is invalid, zero or negative counts as 120.
uint32_t FilterNodeEngine::SamplesPerBar(double dQuarterNotesPerBar) const
{
    const double dTempo = m_Tempo.IsValid() && m_Tempo.Get() > 0.0 ? m_Tempo.Get() : 120.0;
    return RoundToCount(double(m_fSampleRate) * 60.0 * dQuarterNotesPerBar / dTempo);
}

// Gives the LFO cycle in samples. A result of 0 means there is no usable cycle, and callers then
// skip the node.
uint32_t FilterNodeEngine::ComputeLFOPeriod(uint32_t uNode) const
{
    if (uNode >= kNodeCount || m_uChannels == 0)
        return 0;
    const FilterState& m0 = *m_Current[uNode][0];
    // Free running, the length comes from the node's own setting: 250 ms at 48000 Hz are 12000
    // samples.
    if (!m0.m_bLFOSyncEnabled)
        return RoundToCount(double(m0.m_fLFOPeriodMs) * 0.001 * m_fSampleRate);
    const double dTempo = m_Tempo.IsValid() && m_Tempo.Get() > 0.0 ? m_Tempo.Get() : 120.0;
    const double G = QuarterNotesPerBar();
    // Milliseconds per quarter note, 500 at tempo 120. Results outside 1 to 100000 fall back to
    // that same 500.
    double q = 60000.0 / dTempo;
    if (q < 1.0 || q > 100000.0 || !std::isfinite(q))
        q = 500.0;
    const uint32_t uRate = m0.m_uLFOSyncRate;
    // Bar-based rates scale with the time signature, the others are already in quarter notes. One
    // bar of 4/4 at tempo 120 gives L = 4 and 48000 * 500 * 4 / 1000 = 96000 samples.
    const double L = SyncRateCountsBars(uRate) ? G * GetSyncRateLength(uRate) : double(GetSyncRateLength(uRate));
    return RoundToCount(double(m_fSampleRate) * q * L / 1000.0);
}

// Derives the LFO phase from the song position, so that playing the same spot again gives the same
// phase. If the host's position is missing or implausible, the phase is left alone and the LFO
// runs on from where it was.
void FilterNodeEngine::LockPhase(FilterState& m0, uint32_t uPeriod) const
{
    const double G = QuarterNotesPerBar();
    const uint32_t t = SamplesPerBar(G);
    double w, C;
    if (m_AbsolutePosition.IsValid() && m_SamplesToNextBar.IsValid())
    {
        // Here w is the position in quarter notes and C the distance to the next bar line in
        // samples; the other branch computes the same two values from ticks.
        w = m_AbsolutePosition.Get();
        C = m_SamplesToNextBar.Get();
    }
    else if (m_TickPosition.IsValid())
    {
        // There are 960 ticks to a quarter note. Tick 5760 is quarter note 6, or 1.5 bars of 4/4,
        // so half a bar remains: C = 0.5 * t.
        w = m_TickPosition.Get() / 960.0;
        C = (std::ceil(w / G) - w / G) * t;
    }
    else
        return;
    // A negative distance to the bar never locks.
    const double dH = std::round(C);
    // The negated comparison also turns NaN away. A distance of a whole bar or more does not fit
    // the bar length computed here, so it is not used.
    if (uPeriod == 0 || !std::isfinite(w) || !(dH >= 0.0) || dH >= double(t))
        return;
    // Positions before the start count as bar 0, and the upper limit keeps the conversion to an
    // integer defined.
    const uint64_t uBars = uint64_t(std::floor(std::min(std::max(0.0, w / G), 1e12)));
    const uint64_t H = uint64_t(dH);
    // Whole bars plus the part of this bar already played, folded into the period. At quarter note
    // 6 with t = 96000 and H = 48000 this is 144000, which in a period of 64000 gives a phase of
    // 16000.
    m0.m_uLFOPhase = uint32_t((uBars * t + (t - H)) % uPeriod);
}

// Readies an LFO node for a block. It must run before the first ModulateLFOChunk, which divides by
// the period and expects the phase to lie below it.
uint32_t FilterNodeEngine::PrepareLFO(uint32_t uNode)
{
    FilterState& m0 = *m_Current[uNode][0];
    const uint32_t P = ComputeLFOPeriod(uNode);
    if (P == 0)
        return 0;
    if (m0.m_bLFOSyncEnabled)
        LockPhase(m0, P);
    // After a shorter period the phase may lie beyond it.
    m0.m_uLFOPhase %= P;
    return P;
}

// Takes one LFO value per chunk, from the phase at its start, and applies it to the node. It
// leaves the phase alone; the caller advances it after filtering.
void FilterNodeEngine::ModulateLFOChunk(uint32_t uNode, uint32_t uFrames, uint32_t uPeriod)
{
    FilterState& m0 = *m_Current[uNode][0];
    FilterState::UnsignedSmoother& lfo = *m0.m_pLFOSmoother;
    const uint32_t uPhase = m0.m_uLFOPhase;
    const uint32_t uShape = m0.m_uLFOShape;
    if (uShape == kShapeSampleHold || uShape == kShapeNoise)
    {
        // The random shapes keep their value until the chunk that reaches the end of the cycle:
        // phase 47990 plus 16 frames reaches a period of 48000, so a new value is drawn.
        if (uint64_t(uPhase) + uFrames >= uPeriod)
        {
            if (uShape == kShapeNoise)
            {
                const double dPeriod = double(m0.m_fLFOPeriodMs) / 1000.0 * m_fSampleRate;
                // One-pole coefficient for a time constant of dPeriod samples: 1000 ms at 48000 Hz
                // gives 1 - exp(-1 / 48000), about 0.00002. A period of 0 gets 1 instead of
                // dividing by zero.
                lfo.SetCoefficient(dPeriod > 0.0 ? float(1.0 - std::exp(-1.0 / dPeriod)) : 1.0f);
            }
            lfo.SetTarget(std::clamp(m_Random.NextFloat(), 0.0f, 1.0f));
        }
    }
    else
        lfo.SetTarget(LFOValue(uShape, double(uPhase) / uPeriod));
    // Uses the smoother's present value rather than its target, so the jump of a square wave does
    // not hit the filter settings at once.
    ApplyModulation(uNode, lfo.m_current);
}

// Runs one LFO node by itself. The phase stays in the first channel's model, so the next block
// goes on where this one stopped.
void FilterNodeEngine::ProcessLFO(uint32_t uNode, uint32_t uFrames, float* const* ppChannels)
{
    FilterState& m0 = *m_Current[uNode][0];
    const uint32_t P = PrepareLFO(uNode);
    if (P == 0)
        return;
    for (uint32_t uOffset = 0; uOffset < uFrames; uOffset += kChunkFrames)
    {
        const uint32_t n = std::min(kChunkFrames, uFrames - uOffset);
        ModulateLFOChunk(uNode, n, P);
        ProcessChunk(uNode, uOffset, n, ppChannels);
        m0.m_uLFOPhase = uint32_t((uint64_t(m0.m_uLFOPhase) + n) % P);
    }
}

// Updates the detector's running sum with one chunk and returns the energy in the window. Adding
// what enters and subtracting what leaves costs work for the chunk's frames, not for the whole
// window. The local arrays hold kChunkFrames values, so uFrames must not exceed that.
float FilterNodeEngine::MeasureWindowEnergy(uint32_t uNode, uint32_t uOffset, uint32_t uFrames,
                                            float* const* ppChannels)
{
    FilterState& m0 = *m_Current[uNode][0];
    // An empty window has no energy, and the remainders below need N above 0.
    const uint32_t N = uint32_t(m0.m_Window.size());
    if (N == 0)
        return 0.0f;
    // The sidechain buffer holds the block's first 4096 frames; later
    // frames of a longer block read as silence.
    const uint32_t uSidechainAvailable =
        uOffset < FilterState::kSidechainLength ? FilterState::kSidechainLength - uOffset : 0;
    for (uint32_t c = 0; c < m_uChannels && c < 2; ++c)
        m_DetectorSources[c] = m0.m_bSidechainEnabled ? m0.m_pSidechain.get() + std::min(uOffset, FilterState::kSidechainLength)
                                                      : ppChannels[c] + uOffset;
    const float* s0 = m_DetectorSources[0];
    const float* s1 = m_uChannels > 1 ? m_DetectorSources[1] : nullptr;
    const uint32_t uReadable = m0.m_bSidechainEnabled ? std::min(uFrames, uSidechainAvailable) : uFrames;
    // The chunk's values enter the window and as many of its oldest leave
    // it; the sum takes each difference in turn, in the order of the frames.
    float fEntering[kChunkFrames];
    float fLeaving[kChunkFrames];
    if (s1)
        for (uint32_t j = 0; j < uReadable; ++j)
            fEntering[j] = s0[j] * s0[j] + s1[j] * s1[j];
    else
        for (uint32_t j = 0; j < uReadable; ++j)
            fEntering[j] = s0[j] * s0[j] * 1.5f;
    // Frames without sidechain data still enter, as zeros, so the energy already in the window
    // drains away.
    std::fill(fEntering + uReadable, fEntering + uFrames, 0.0f);
    m0.m_Window.MarkWritten(N);
    float* pWindow = m0.m_Window.data();
    const uint32_t uPosition = m0.m_uWindowPosition % N;
    // Frame j's value leaves N frames after it entered: before that the
    // values leaving are the window's, from the one after the position on.
    const uint32_t uFromWindow = std::min(uFrames, N - 1);
    const uint32_t uFirst = (uPosition + 1) % N;
    // The window is a ring, so the read may wrap. With N = 100, position 95 and 16 frames, slots
    // 96 to 99 are copied first and then slots 0 to 11. It has to happen before the new values are
    // written over them.
    const uint32_t uBeforeWrap = std::min(uFromWindow, N - uFirst);
    std::copy(pWindow + uFirst, pWindow + uFirst + uBeforeWrap, fLeaving);
    std::copy(pWindow, pWindow + (uFromWindow - uBeforeWrap), fLeaving + uBeforeWrap);
    // In a window shorter than the chunk, values enter and leave within the same chunk. With N =
    // 10, the value of frame 0 leaves at frame 9.
    for (uint32_t j = uFromWindow; j < uFrames; ++j)
        fLeaving[j] = fEntering[j + 1 - N];
    // The window keeps the last N of the chunk's values.
    const uint32_t uKept = std::min(uFrames, N);
    // Earlier frames of a long chunk would be overwritten at once and are skipped. With N = 10,
    // position 3 and 16 frames, the last 10 are kept from slot 9 on: one goes there and nine wrap
    // to the front.
    const uint32_t uStart = (uPosition + (uFrames - uKept)) % N;
    const uint32_t uToEnd = std::min(uKept, N - uStart);
    std::copy(fEntering + (uFrames - uKept), fEntering + (uFrames - uKept) + uToEnd, pWindow + uStart);
    std::copy(fEntering + (uFrames - uKept) + uToEnd, fEntering + uFrames, pWindow);
    double dDifference[kChunkFrames];
    for (uint32_t j = 0; j < uFrames; ++j)
        dDifference[j] = double(fEntering[j]) - double(fLeaving[j]);
    // The sum is carried from chunk to chunk and not rebuilt from the window, so it is kept in
    // double to hold rounding errors small.
    double dSum = m0.m_dWindowSum;
    for (uint32_t j = 0; j < uFrames; ++j)
        dSum += dDifference[j];
    // Set once the position has gone round, and kept until ResetDetector clears it.
    const bool bFilled = m0.m_bWindowFilled || uPosition + uFrames >= N;
    m0.m_uWindowPosition = (uPosition + uFrames) % N;
    m0.m_dWindowSum = dSum;
    m0.m_bWindowFilled = bFilled;
    if (bFilled)
        return float(m0.m_dWindowSum);
    // Until then the sum is scaled up to a full window, as the threshold energy is meant for N
    // values. With N = 14400 and 3600 frames measured, it is multiplied by 4.
    return m0.m_uWindowPosition == 0 ? 0.0f : float(m0.m_dWindowSum * N / m0.m_uWindowPosition);
}

// Advances the envelope by one step per chunk and applies its level as modulation. State 0 is at
// rest, 1 rises, 2 falls and 3 holds at the top; the level stays between 0 and 1. Returns true if
// settings were applied.
bool FilterNodeEngine::ModulateEnvelopeChunk(uint32_t uNode, uint32_t uOffset, uint32_t n, float* const* ppChannels)
{
    FilterState& m0 = *m_Current[uNode][0];
    const double dChunksPerSecond = double(m_fSampleRate) / kChunkFrames;
    const float E = MeasureWindowEnergy(uNode, uOffset, n, ppChannels);
    // Attack and release become a number of chunks. If a second holds 750 chunks, an attack of 100
    // ms is 75 of them, and a rise from 0 adds 1/75 per chunk.
    const float a = float(m0.m_fAttack / 1000.0 * dChunksPerSecond);
    const float r = float(m0.m_fRelease / 1000.0 * dChunksPerSecond);
    const float fBefore = m0.m_fEnvelopeLevel;
    uint32_t& state = m0.m_uEnvelopeState;
    float& level = m0.m_fEnvelopeLevel;
    float& increment = m0.m_fEnvelopeIncrement;
    const bool bAbove = E > m0.m_fThresholdEnergy;
    if (bAbove && (state == 0 || state == 2))
    {
        if (level >= 1.0f)
        {
            state = 3;
            level = 1.0f;
            increment = 0.0f;
        }
        else
        {
            state = 1;
            // The slope covers the remaining distance, so a rise that starts at 0.5 takes the full
            // attack time at half the slope. An attack of 0 gives an infinite step, which the
            // check below turns into a jump to 1.
            increment = (1.0f - level) / a;
            level += increment;
            if (level > 1.0f)
            {
                state = 3;
                level = 1.0f;
                increment = 0.0f;
            }
        }
    }
    else if (!bAbove && (state == 1 || state == 3))
    {
        if (level <= 0.0f)
        {
            state = 0;
            level = 0.0f;
            increment = 0.0f;
        }
        else
        {
            state = 2;
            // Mirrors the attack: the release time covers the fall from the present level to 0,
            // wherever the rise was broken off.
            increment = -level / r;
            level += increment;
            if (level < 0.0f)
            {
                state = 0;
                level = 0.0f;
                increment = 0.0f;
            }
        }
    }
    else
    {
        // No crossing in this chunk, so the ramp goes on with its stored step. Entering state 0 or
        // 3 sets that step to 0, which holds the level there.
        level += increment;
        if (state == 1 && level >= 1.0f)
        {
            state = 3;
            level = 1.0f;
            increment = 0.0f;
        }
        else if (state == 2 && level <= 0.0f)
        {
            state = 0;
            level = 0.0f;
            increment = 0.0f;
        }
    }
    // A level at rest needs no new design, except after SetNodeParam, which raises the flag that
    // is consumed here.
    if (level != fBefore || m_bParamsChanged[uNode])
    {
        m_bParamsChanged[uNode] = false;
        ApplyModulation(uNode, level);
        return true;
    }
    return false;
}

void FilterNodeEngine::ProcessEnvelope(uint32_t uNode, uint32_t uFrames, float* const* ppChannels)
{
    for (uint32_t uOffset = 0; uOffset < uFrames; uOffset += kChunkFrames)
    {
        const uint32_t n = std::min(kChunkFrames, uFrames - uOffset);
        // Measures before ProcessChunk filters the buffers in place, so the detector hears the
        // node's input and not its output.
        ModulateEnvelopeChunk(uNode, uOffset, n, ppChannels);
        ProcessChunk(uNode, uOffset, n, ppChannels);
    }
}

// Clears the signal history of the current models, then the detector and the envelope, so that the
// next block starts without traces of the last one.
void FilterNodeEngine::Reset()
{
    for (uint32_t n = 0; n < kNodeCount; ++n)
    {
        if (m_Current[n].empty())
            continue;
        for (const std::shared_ptr<FilterState>& pModel : m_Current[n])
            pModel->Reset();
        ResetDetector(n);
        FilterState& m0 = *m_Current[n][0];
        m0.m_uEnvelopeState = 0;
        m0.m_fEnvelopeLevel = 0.0f;
        m0.m_fEnvelopeIncrement = 0.0f;
    }
}

// The index is not checked here and must lie below kWindowLengthCount.
uint32_t FilterNodeEngine::WindowLength(uint32_t uLengthIndex) const
{
    return RoundToCount(double(m_fSampleRate) * kWindowLengthsMs[uLengthIndex] / 1000.0);
}

// Starts the measurement over with an empty window and recomputes the threshold. The two belong
// together, because the threshold energy depends on the window length.
void FilterNodeEngine::ResetDetector(uint32_t uNode)
{
    if (uNode >= kNodeCount || m_Current[uNode].empty())
        return;
    FilterState& m0 = *m_Current[uNode][0];
    const uint32_t N = WindowLength(m_uWindowLengthIndex);
    m0.m_Window.assign(N, 0.0f);
    m0.m_uWindowPosition = 0;
    m0.m_bWindowFilled = false;
    m0.m_dWindowSum = 0.0;
    // Converts decibels to a linear level: -20 dB gives 0.1. Anything below -400 dB becomes 0, so
    // that any positive energy exceeds it.
    m0.m_fThresholdLinear = m0.m_fThreshold < -400.0f ? 0.0f : float(std::pow(10.0, m0.m_fThreshold / 20.0));
    // The detector returns a sum and not a mean, so the squared level is multiplied by the window
    // length: 0.1 squared times 14400 is 144.
    m0.m_fThresholdEnergy = m0.m_fThresholdLinear * m0.m_fThresholdLinear * float(N);
}

void FilterNodeEngine::ReserveDetectorWindows(uint32_t uLengthIndex)
{
    if (uLengthIndex >= kWindowLengthCount)
        return;
    const uint32_t N = WindowLength(uLengthIndex);
    // Only the first channel's current model measures the window, and a
    // type change moves it into the next model: one reservation per node.
    for (uint32_t n = 0; n < kNodeCount; ++n)
        if (!m_Current[n].empty())
            m_Current[n][0]->m_Window.reserve(N);
}

// Describes the node at its own or its target settings, taken from the stored values. Smoothing
// and modulation do not show in it.
TransferFunction FilterNodeEngine::GetTransferFunction(uint32_t uNode, bool bUseTargets) const
{
    if (uNode >= kNodeCount || m_uChannels == 0)
        return TransferFunction();
    const FilterState& m = *m_Current[uNode][0];
    if (bUseTargets)
        return m.GetTransferFunction(m_fSampleRate, m.m_fTargetFrequency, m.m_fTargetGain, m.m_fTargetQ,
                                     m.m_fTargetResonance);
    return m.GetTransferFunction(m_fSampleRate, m.m_fFrequency, m.m_fGain, m.m_fQ, m.m_fResonance);
}

checked_value<float> FilterNodeEngine::GetMaxFrequency(uint32_t uNode) const
{
    if (uNode >= kNodeCount || m_uChannels == 0)
        return checked_value<float>();
    return m_Current[uNode][0]->GetMaxFrequency(m_fSampleRate);
}

// Reports the amount that moves the node towards its target, from the same fields that feed
// ApplyModulation. A node without a trigger, or a bad index, reports 0.
float FilterNodeEngine::GetModulationValue(uint32_t uNode) const
{
    if (uNode >= kNodeCount || m_uChannels == 0)
        return 0.0f;
    const FilterState& m0 = *m_Current[uNode][0];
    if (m0.m_uTriggerType == kTriggerEnvelope)
        return m0.m_fEnvelopeLevel;
    if (m0.m_uTriggerType == kTriggerLFO)
        return m0.m_pLFOSmoother->m_current;
    return 0.0f;
}

bool FilterNodeEngine::IsSidechainEnabled(uint32_t uNode) const
{
    if (uNode >= kNodeCount || m_uChannels == 0)
        return false;
    return m_Current[uNode][0]->m_bSidechainEnabled;
}

// The engine keeps ownership. A later SetFilterType may make another model current, so callers
// should ask again rather than hold on to the pointer.
const FilterState* FilterNodeEngine::GetCurrentModel(uint32_t uNode, uint32_t uChannel) const
{
    if (uNode >= kNodeCount || uChannel >= m_uChannels)
        return nullptr;
    return m_Current[uNode][uChannel].get();
}

const ModelSet* FilterNodeEngine::GetModelSet(uint32_t uNode, uint32_t uChannel) const
{
    if (uNode >= kNodeCount || uChannel >= m_uChannels)
        return nullptr;
    return &m_Models[uNode][uChannel];
}

} // namespace FilterNode
} // namespace DSP
