/*
 * Glides a filter model's parameters towards their targets and has the coefficients redesigned
 * when a value they depend on has moved. SetParameters sets targets, AdvanceSmoothers steps the
 * smoothers by a number of frames, and NeedsRecompute compares the values reached with those noted
 * at the last design before UpdateCoefficients runs. SmootherLanes gathers the moving smoothers of
 * one or several models into arrays for a single kernel call, then writes the results back. Two
 * models may hold the same smoother objects, which decides how they may be stepped together.
 * PrepareSmoothers must have run before targets are set.
 */
#include "dsp/filters/FilterState.h"

#include "dsp/simd/FilterNodeKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace DSP {
namespace ScrallShared {
namespace Filter {

FilterState::FilterState() = default;

FilterState::~FilterState() = default;

FilterState& FilterState::operator=(const FilterState& other)
{
    if (this == &other)
        return *this;
    m_uType = other.m_uType;
    m_fSampleRate = other.m_fSampleRate;
    m_fFrequency = other.m_fFrequency;
    m_fGain = other.m_fGain;
    m_fQ = other.m_fQ;
    m_fResonance = other.m_fResonance;
    // Copies the pointers, not the smoothers: from here both models move the same objects, and a
    // step taken through one shows in the other.
    m_pFrequencySmoother = other.m_pFrequencySmoother;
    m_pQSmoother = other.m_pQSmoother;
    m_pResonanceSmoother = other.m_pResonanceSmoother;
    m_pGainSmoother = other.m_pGainSmoother;

    m_fThreshold = other.m_fThreshold;
    m_fAttack = other.m_fAttack;
    m_fRelease = other.m_fRelease;
    m_fThresholdLinear = other.m_fThresholdLinear;
    m_fThresholdEnergy = other.m_fThresholdEnergy;
    // Sum, position and filled flag describe the contents of a window that is not copied here, so
    // they hold only together with the window they were counted from.
    m_dWindowSum = other.m_dWindowSum;
    m_uWindowPosition = other.m_uWindowPosition;
    m_bWindowFilled = other.m_bWindowFilled;

    m_uEnvelopeState = other.m_uEnvelopeState;
    m_fEnvelopeLevel = other.m_fEnvelopeLevel;
    m_fEnvelopeIncrement = other.m_fEnvelopeIncrement;

    m_uTriggerType = other.m_uTriggerType;
    m_uLFOPhase = other.m_uLFOPhase;
    m_uLFOShape = other.m_uLFOShape;
    m_uLFOSyncRate = other.m_uLFOSyncRate;
    m_fLFOPeriodMs = other.m_fLFOPeriodMs;
    m_pLFOSmoother = other.m_pLFOSmoother;
    m_fTargetFrequency = other.m_fTargetFrequency;
    m_fTargetGain = other.m_fTargetGain;
    m_fTargetQ = other.m_fTargetQ;
    m_fTargetResonance = other.m_fTargetResonance;

    // m_Designed and m_bDesigned are left alone because they describe this model's own
    // coefficients; NeedsRecompute then notices if the copied type, rate or smoothers differ from
    // them.
    m_bEnabled = other.m_bEnabled;
    m_bLFOSyncEnabled = other.m_bLFOSyncEnabled;
    m_bSidechainEnabled = other.m_bSidechainEnabled;
    // Models of one node and channel share their buffer; between others the
    // samples are copied (both buffers have kSidechainLength samples).
    if (m_pSidechain && other.m_pSidechain && m_pSidechain != other.m_pSidechain)
        std::copy(other.m_pSidechain.get(), other.m_pSidechain.get() + kSidechainLength, m_pSidechain.get());
    return *this;
}

void FilterState::SetType(uint32_t uType, float fSampleRate)
{
    // Stored first because Recompute notes the type among the design's inputs.
    m_uType = uType;
    PrepareSmoothers(fSampleRate);
    Recompute();
}

void FilterState::Reset()
{
    // Forces the next NeedsRecompute to answer true, even if the smoothers come back to the values
    // of the last design.
    m_bDesigned = false;
    m_dWindowSum = 0.0;
    // Assigning the current size zeroes the samples and keeps the window's length. The running sum
    // has to be cleared with them, or it would count energy the window no longer holds.
    m_Window.assign(m_Window.size(), 0.0f);
    m_uWindowPosition = 0;
    m_bWindowFilled = false;
    m_uEnvelopeState = 0;
    m_fEnvelopeLevel = 0.0f;
    m_fEnvelopeIncrement = 0.0f;
    if (m_pFrequencySmoother)
        m_pFrequencySmoother->Snap();
    if (m_pQSmoother)
        m_pQSmoother->Snap();
    if (m_pResonanceSmoother)
        m_pResonanceSmoother->Snap();
    if (m_pGainSmoother)
        m_pGainSmoother->Snap();
    if (m_pLFOSmoother)
        m_pLFOSmoother->Snap();
    m_uLFOPhase = 0;
}

TransferFunction FilterState::GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float fQ,
                                                  float fResonance) const
{
    // Works from the arguments alone, so drawing a curve leaves the smoothers and the running
    // coefficients untouched. The six zeros are one section for ComputeBiquad to fill.
    TransferFunction result;
    result.m_Coefficients.assign(6, 0.0);
    ComputeBiquad(result.m_Coefficients.data(), fSampleRate, fFrequency, fGain, fQ, fResonance);
    result.m_bSections = true;
    return result;
}

checked_value<float> FilterState::GetMaxFrequency(float) const
{
    return checked_value<float>();
}

float FilterState::SmootherCoefficient(float fSampleRate)
{
    // The share of the remaining distance covered per sample. At 48000 Hz the exponent is -1/480
    // and the result about 0.00208, so 480 steps (10 ms) cover about 63% of a jump.
    return float(1.0 - std::exp(-1.0 / (0.01 * double(fSampleRate))));
}

void FilterState::PrepareSmoothers(float fSampleRate)
{
    // One missing smoother replaces all five, so the values of those still present are dropped,
    // and a model that shared them keeps the old objects.
    if (!m_pFrequencySmoother || !m_pQSmoother || !m_pResonanceSmoother || !m_pGainSmoother || !m_pLFOSmoother)
    {
        m_pFrequencySmoother = std::make_shared<UnsignedSmoother>();
        m_pQSmoother = std::make_shared<UnsignedSmoother>();
        m_pResonanceSmoother = std::make_shared<UnsignedSmoother>();
        m_pGainSmoother = std::make_shared<SignedSmoother>();
        m_pLFOSmoother = std::make_shared<UnsignedSmoother>();
    }
    if (fSampleRate == m_fSampleRate)
        return;
    m_fSampleRate = fSampleRate;
    const float k = SmootherCoefficient(fSampleRate);
    m_pFrequencySmoother->SetCoefficient(k);
    m_pQSmoother->SetCoefficient(k);
    m_pResonanceSmoother->SetCoefficient(k);
    m_pGainSmoother->SetCoefficient(k);
    m_pLFOSmoother->SetCoefficient(k);
}

void FilterState::SetParameters(float fSampleRate, float fFrequency, float fGain, float fQ, float fResonance)
{
    // Has to come first: it creates the smoothers that the next lines dereference.
    PrepareSmoothers(fSampleRate);
    m_pFrequencySmoother->SetTarget(fFrequency);
    m_pGainSmoother->SetTarget(fGain);
    m_pQSmoother->SetTarget(fQ);
    m_pResonanceSmoother->SetTarget(fResonance);
    Recompute();
}

namespace {

// Smoothers stepped side by side: each lane is one smoother's recursion,
// exactly as its own Step computes it, so independent glides overlap
// instead of waiting on each other's latency.
class SmootherLanes
{
public:
    // Five smoothers of each of FilterState::kMaxModelsStepped models.
    static constexpr uint32_t kCapacity = 5 * FilterState::kMaxModelsStepped;

    // A settled smoother, or one whose next step changes nothing (a glide
    // stuck an ulp short of its target in float), keeps its value for good.
    template <typename Smoother>
    static bool IsResting(const Smoother& s, float fLow)
    {
        // With equal values the step (t - c) * k adds nothing.
        if (s.m_current == s.m_target)
            return true;
        // One trial step is enough: it depends only on these inputs, so a result with the same
        // bits repeats forever. With current 1, a target one ulp above and k 0.002, the increment
        // is about 2.4e-10, far below half an ulp of 1, and the sum rounds back to 1.
        const float fNext = Step(s.m_current, s.m_target, s.m_k, fLow);
        return std::memcmp(&fNext, &s.m_current, sizeof(float)) == 0;
    }

    static constexpr uint32_t kNone = ~0u;

    // Takes a smoother that will still move and answers its lane; a resting
    // one is left out (kNone).
    template <typename Smoother>
    uint32_t Add(Smoother& s, float fLow)
    {
        // Cleared before the resting test, so a smoother that is left out ends with the same flag
        // as one that is stepped.
        s.m_bSnap = false;
        if (IsResting(s, fLow))
            return kNone;
        // The pointer is written through in Run, so the smoother must live until then. Nothing
        // checks the capacity here; callers add at most five smoothers for each of at most
        // kMaxModelsStepped models.
        m_pValues[m_uCount] = &s.m_current;
        m_Current[m_uCount] = s.m_current;
        m_Target[m_uCount] = s.m_target;
        m_K[m_uCount] = s.m_k;
        m_Low[m_uCount] = fLow;
        return m_uCount++;
    }

    // Takes s beside like, a smoother of the same policy already taken at
    // uLikeLane (kNone: resting). Equal in value, target and rate, s moves
    // as like does and takes its values instead of a lane of its own.
    template <typename Smoother>
    uint32_t AddLike(Smoother& s, const Smoother& like, uint32_t uLikeLane, float fLow)
    {
        // like still holds its starting value at this point, because lanes are written back only
        // in Run.
        const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; };
        if (!same(s.m_current, like.m_current) || !same(s.m_target, like.m_target) || !same(s.m_k, like.m_k))
            return Add(s, fLow);
        s.m_bSnap = false;
        // If like rests, s has the same bits and rests too, so there is nothing to copy.
        if (uLikeLane != kNone)
        {
            m_pCopies[m_uCopies] = &s.m_current;
            m_CopyLanes[m_uCopies++] = uLikeLane;
        }
        // Returning the followed lane lets the next model follow it in turn: three equal channels
        // take one lane and two copies.
        return uLikeLane;
    }

    // The lanes' values after uSteps steps.
    void Run(uint32_t uSteps)
    {
        // Copies exist only beside a lane, so without lanes there are none to write either.
        if (m_uCount == 0)
            return;
        // The unused lanes up to the kernel's block sit at their targets.
        const uint32_t uEnd = (m_uCount + Simd::kSmootherLaneBlock - 1) / Simd::kSmootherLaneBlock *
                              Simd::kSmootherLaneBlock;
        // These entries are otherwise uninitialised. All zero, they step to 0 + (0 - 0) * 0 = 0.
        for (uint32_t i = m_uCount; i < uEnd; ++i)
            m_Current[i] = m_Target[i] = m_K[i] = m_Low[i] = 0.0f;
        Simd::SmootherSteps(m_Current, m_Target, m_K, m_Low, m_uCount, uSteps);
        for (uint32_t i = 0; i < m_uCount; ++i)
            *m_pValues[i] = m_Current[i];
        for (uint32_t i = 0; i < m_uCopies; ++i)
            *m_pCopies[i] = m_Current[m_CopyLanes[i]];
    }

    // Compares addresses, not values. A resting smoother has no lane and is not found, which does
    // no harm even if it is shared, since neither model would move it.
    bool Holds(const void* pValue) const
    {
        for (uint32_t i = 0; i < m_uCount; ++i)
            if (m_pValues[i] == pValue)
                return true;
        return false;
    }

    // The flush bounds: a value v with fLow < v < FLT_MIN becomes 0. Just
    // below -0 for values that are never negative (0 <= v), -FLT_MIN for
    // signed ones (|v| < FLT_MIN).
    static constexpr float kUnsignedLow = -std::numeric_limits<float>::denorm_min();
    static constexpr float kSignedLow = -std::numeric_limits<float>::min();

private:
    static float Step(float c, float t, float k, float fLow)
    {
        // The lower bound alone separates the two policies. A signed -1e-39 lies above -FLT_MIN
        // and becomes 0, while a signed -3 lies below it and stays.
        const float v = c + (t - c) * k;
        return (v > fLow && v < std::numeric_limits<float>::min()) ? 0.0f : v;
    }

    // Lanes at and above m_uCount are unset.
    float* m_pValues[kCapacity];
    // Capacity rounded up to whole blocks, so the padding written in Run stays inside the arrays
    // even when all lanes are taken.
    static constexpr uint32_t kPadded =
        (kCapacity + Simd::kSmootherLaneBlock - 1) / Simd::kSmootherLaneBlock * Simd::kSmootherLaneBlock;
    float m_Current[kPadded];
    float m_Target[kPadded];
    float m_K[kPadded];
    float m_Low[kPadded];
    uint32_t m_uCount = 0;
    // Smoothers that follow a lane, and the lane each follows.
    float* m_pCopies[kCapacity];
    uint32_t m_CopyLanes[kCapacity];
    uint32_t m_uCopies = 0;
};

template <typename Smoother>
float LowBound(const Smoother&)
{
    // The argument serves only to deduce the smoother's type; its value is not read.
    return std::is_same<Smoother, FilterState::SignedSmoother>::value ? SmootherLanes::kSignedLow
                                                                      : SmootherLanes::kUnsignedLow;
}

void AddModel(SmootherLanes& lanes, FilterState& m)
{
    // The four parameter smoothers are dereferenced unchecked, so callers test HasSmoothers first.
    // The LFO smoother is not part of that test and gets its own check.
    const auto add = [&lanes](auto& s) { lanes.Add(s, LowBound(s)); };
    add(*m.m_pFrequencySmoother);
    add(*m.m_pQSmoother);
    add(*m.m_pResonanceSmoother);
    add(*m.m_pGainSmoother);
    if (m.m_pLFOSmoother)
        add(*m.m_pLFOSmoother);
}

// The lanes of a model's five smoothers (the LFO's last), kNone for those
// left out.
struct ModelLanes
{
    // Order: frequency, Q, resonance, gain, LFO. AddModelBeside relies on an index meaning the
    // same parameter in both models.
    uint32_t m_uLane[5];
};

// AddModel for a model that may glide as the one before it (another channel
// of the same node, mostly): smoothers equal to that model's follow its
// lanes.
ModelLanes AddModelBeside(SmootherLanes& lanes, FilterState& m, const FilterState* pBefore, const ModelLanes& before)
{
    ModelLanes taken;
    uint32_t i = 0;
    const auto add = [&](auto& s, const auto* pLike) {
        // pLike is null for the first model, or when the one before has no LFO smoother; the
        // smoother then gets a lane of its own unless it rests.
        taken.m_uLane[i] = pLike ? lanes.AddLike(s, *pLike, before.m_uLane[i], LowBound(s)) : lanes.Add(s, LowBound(s));
        ++i;
    };
    add(*m.m_pFrequencySmoother, pBefore ? pBefore->m_pFrequencySmoother.get() : nullptr);
    add(*m.m_pQSmoother, pBefore ? pBefore->m_pQSmoother.get() : nullptr);
    add(*m.m_pResonanceSmoother, pBefore ? pBefore->m_pResonanceSmoother.get() : nullptr);
    add(*m.m_pGainSmoother, pBefore ? pBefore->m_pGainSmoother.get() : nullptr);
    // Set in advance, since a model without an LFO smoother skips the last add.
    taken.m_uLane[4] = SmootherLanes::kNone;
    if (m.m_pLFOSmoother)
        add(*m.m_pLFOSmoother, pBefore ? pBefore->m_pLFOSmoother.get() : nullptr);
    return taken;
}

bool HasSmoothers(const FilterState& m)
{
    return m.m_pFrequencySmoother && m.m_pQSmoother && m.m_pResonanceSmoother && m.m_pGainSmoother;
}

} // namespace

bool FilterState::StepSmoothers(uint32_t uFrames)
{
    if (!HasSmoothers(*this))
        return false;
    SmootherLanes lanes;
    AddModel(lanes, *this);
    lanes.Run(uFrames);
    return true;
}

// However many frames are stepped, there is at most one redesign, made from the final values: 64
// frames are 64 smoother steps and one set of coefficients.
void FilterState::AdvanceSmoothers(uint32_t uFrames)
{
    // Settled values need no new design.
    if (StepSmoothers(uFrames))
        RecomputeIfMoved();
}

void FilterState::StepSmoothersPair(FilterState& a, FilterState& b, uint32_t uFrames)
{
    if (!HasSmoothers(a) || !HasSmoothers(b))
    {
        a.StepSmoothers(uFrames);
        b.StepSmoothers(uFrames);
        return;
    }
    SmootherLanes lanes;
    // Only a is added before the test below; with b's lanes in place too, Holds would find b's own
    // smoothers.
    AddModel(lanes, a);
    // A smoother the two share would move twice, once for each model: that
    // takes the models one after the other.
    const bool bShared = lanes.Holds(&b.m_pFrequencySmoother->m_current) ||
                         lanes.Holds(&b.m_pQSmoother->m_current) || lanes.Holds(&b.m_pResonanceSmoother->m_current) ||
                         lanes.Holds(&b.m_pGainSmoother->m_current) ||
                         (b.m_pLFOSmoother && lanes.Holds(&b.m_pLFOSmoother->m_current));
    if (bShared)
    {
        // Writes a's results back before b reads them, so a shared smoother goes on from there:
        // with 64 frames it moves 128 steps, as in two separate calls.
        lanes.Run(uFrames);
        b.StepSmoothers(uFrames);
        return;
    }
    AddModel(lanes, b);
    lanes.Run(uFrames);
}

void FilterState::StepSmoothersOf(FilterState* const* ppModels, uint32_t uModels, uint32_t uFrames)
{
    // Sharing is not tested here. A smoother held by two of the models would move by uFrames once
    // instead of twice.
    SmootherLanes lanes;
    const FilterState* pBefore = nullptr;
    ModelLanes before = {};
    for (uint32_t i = 0; i < uModels && i < kMaxModelsStepped; ++i)
        if (HasSmoothers(*ppModels[i]))
        {
            // Only the nearest earlier model with smoothers is compared, so lanes are saved when
            // the channels of a node stand next to each other; another order costs lanes but gives
            // the same values.
            before = AddModelBeside(lanes, *ppModels[i], pBefore, before);
            pBefore = ppModels[i];
        }
    lanes.Run(uFrames);
}

bool FilterState::IsQuiet() const
{
    if (!HasSmoothers(*this))
        return false;
    const auto resting = [](const auto& s) { return SmootherLanes::IsResting(s, LowBound(s)); };
    return resting(*m_pFrequencySmoother) && resting(*m_pQSmoother) && resting(*m_pResonanceSmoother) &&
           resting(*m_pGainSmoother) && (!m_pLFOSmoother || resting(*m_pLFOSmoother)) && !NeedsRecompute();
}

bool FilterState::NeedsRecompute() const
{
    // Inputs compare with ==, so a NaN among them differs from itself and asks for a new design
    // each time.
    return !m_bDesigned || !(CurrentInputs() == m_Designed);
}

void FilterState::NoteDesigned()
{
    // Leaves the coefficients alone, so they must already match the current values.
    m_Designed = CurrentInputs();
    m_bDesigned = true;
}

FilterState::DesignInputs FilterState::CurrentInputs() const
{
    // Reads the smoothers' present values, not the base settings; a missing smoother leaves 0. The
    // LFO smoother is not an input, so its movement alone causes no redesign.
    DesignInputs d;
    d.m_uType = m_uType;
    d.m_fSampleRate = m_fSampleRate;
    if (m_pFrequencySmoother)
        d.m_fFrequency = m_pFrequencySmoother->m_current;
    if (m_pQSmoother)
        d.m_fQ = m_pQSmoother->m_current;
    if (m_pResonanceSmoother)
        d.m_fResonance = m_pResonanceSmoother->m_current;
    if (m_pGainSmoother)
    {
        d.m_fGain = m_pGainSmoother->m_current;
        // Makes a new gain target count as a change before the gain itself has moved.
        d.m_fGainTarget = m_pGainSmoother->m_target;
    }
    return d;
}

void FilterState::Recompute()
{
    m_Designed = CurrentInputs();
    m_bDesigned = true;
    UpdateCoefficients();
}

void FilterState::RecomputeIfMoved()
{
    if (NeedsRecompute())
        Recompute();
}

namespace {

template <typename T>
bool SameBits(const T& a, const T& b)
{
    // Unlike ==, this tells 0 from -0 and matches NaNs of equal bits. T must have no padding; it
    // may be a whole float array.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename Smoother>
bool SameSmoother(const Smoother& a, const Smoother& b)
{
    return SameBits(a.m_current, b.m_current) && SameBits(a.m_target, b.m_target) && SameBits(a.m_k, b.m_k) &&
           a.m_bSnap == b.m_bSnap;
}

} // namespace

bool FilterState::IsAlike(const FilterState& other) const
{
    // Also guards the dereferences below.
    if (!HasSmoothers(*this) || !HasSmoothers(other))
        return false;
    // Both arrays must list the same fields in the same order. Envelope, LFO and sidechain state
    // are not compared.
    const float fSettings[] = {m_fFrequency,       m_fGain,       m_fQ,       m_fResonance,
                               m_fTargetFrequency, m_fTargetGain, m_fTargetQ, m_fTargetResonance};
    const float fOther[] = {other.m_fFrequency,       other.m_fGain,       other.m_fQ,       other.m_fResonance,
                            other.m_fTargetFrequency, other.m_fTargetGain, other.m_fTargetQ, other.m_fTargetResonance};
    // The noted inputs count only when both models have a design; after Reset they are leftovers.
    return m_uType == other.m_uType && SameBits(m_fSampleRate, other.m_fSampleRate) && SameBits(fSettings, fOther) &&
           SameSmoother(*m_pFrequencySmoother, *other.m_pFrequencySmoother) &&
           SameSmoother(*m_pQSmoother, *other.m_pQSmoother) &&
           SameSmoother(*m_pResonanceSmoother, *other.m_pResonanceSmoother) &&
           SameSmoother(*m_pGainSmoother, *other.m_pGainSmoother) && m_bDesigned == other.m_bDesigned &&
           (!m_bDesigned || m_Designed == other.m_Designed);
}

void FilterState::FollowParametersOf(const FilterState& other)
{
    *m_pFrequencySmoother = *other.m_pFrequencySmoother;
    *m_pQSmoother = *other.m_pQSmoother;
    *m_pResonanceSmoother = *other.m_pResonanceSmoother;
    *m_pGainSmoother = *other.m_pGainSmoother;
    // The smoothers above were copied by value, so each model keeps its own objects, and all four
    // must exist in both. Taking over the inputs also makes NeedsRecompute treat this model's
    // coefficients as current, so they must already equal other's or be brought over as well.
    m_Designed = other.m_Designed;
    m_bDesigned = other.m_bDesigned;
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
