#pragma once

#include "base/CheckedValue.h"
#include "base/ZeroPageVector.h"
#include "dsp/filters/SmoothExpParam.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace ScrallShared {
namespace Filter {

// A filter response for the editor. As sections: a cascade of
// [b0 b1 b2 a0 a1 a2] groups (a0 not necessarily 1) whose responses
// multiply. Otherwise one ratio: m numerator then m denominator
// coefficients, ascending powers of z^-1. Empty and not sections: no curve.
struct TransferFunction
{
    std::vector<double> m_Coefficients;
    bool m_bSections = false;
};

// The common base of the filter models a filter node runs: the node's
// settings and their smoothers, and the modulation state (envelope detector
// and follower, LFO, targets, sidechain) that only channel 0's model of a
// node uses but every model carries, so that a type change can hand it on.
// A model belongs to one engine and is used by that engine's thread only;
// nothing here allocates after construction except where noted.
class FilterState
{
public:
    using UnsignedSmoother = SmoothExpParam<float, DenormalPolicy_Unsigned>;
    using SignedSmoother = SmoothExpParam<float, DenormalPolicy_Signed>;
    static constexpr uint32_t kSidechainLength = 4096;

    FilterState();
    virtual ~FilterState();
    FilterState(const FilterState&) = delete;
    // Copies the base part only (settings, shared smoothers, detector sum
    // and position, follower, LFO, targets, flags, and the sidechain samples
    // when the two models hold different buffers); the target's own filter
    // memory and detector window stay: the window belongs to the node, and
    // the engine hands it to the next model on a type change.
    FilterState& operator=(const FilterState& other);

    // Stores the type, prepares the smoothers for the rate, recomputes.
    virtual void SetType(uint32_t uType, float fSampleRate);
    // From the type, the rate and the smoothers' current values.
    virtual void UpdateCoefficients() = 0;
    // Filters in place, then advances the smoothers by uFrames.
    virtual void Process(uint32_t uFrames, float* pSamples) = 0;
    // Clears detector, follower and LFO phase and snaps the smoothers; the
    // models then clear their own memory.
    virtual void Reset();
    // One section [b0 b1 b2 a0 a1 a2] for the given values.
    virtual void ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                               float fResonance) const = 0;
    // Allocates; for the editor's UI-side engine.
    virtual TransferFunction GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float fQ,
                                                 float fResonance) const;
    // Invalid: no limit below the Nyquist frequency.
    virtual checked_value<float> GetMaxFrequency(float fSampleRate) const;

    // Creates the five smoothers when one is missing; on a new rate sets
    // their 10 ms coefficient.
    void PrepareSmoothers(float fSampleRate);
    // New smoother targets, then a recomputation; the base values stay.
    void SetParameters(float fSampleRate, float fFrequency, float fGain, float fQ, float fResonance);
    // Advances all five smoothers, then recomputes if a value the design
    // reads has moved since the last recomputation; nothing while a
    // parameter smoother is missing.
    void AdvanceSmoothers(uint32_t uFrames);
    // The smoother part of AdvanceSmoothers for two models at once (the
    // results of a's then b's), without the recomputations.
    static void StepSmoothersPair(FilterState& a, FilterState& b, uint32_t uFrames);
    // The same for up to kMaxModelsStepped models that share no smoother
    // (the current models of different nodes or channels); models beyond
    // that count are left out.
    static constexpr uint32_t kMaxModelsStepped = 12;
    static void StepSmoothersOf(FilterState* const* ppModels, uint32_t uModels, uint32_t uFrames);
    // Whether a value the design reads has moved since the last
    // recomputation (or there was none).
    bool NeedsRecompute() const;
    // Whether AdvanceSmoothers would change nothing but the snap flags,
    // however many frames: every smoother settled or stuck, the design
    // made from the current values.
    bool IsQuiet() const;
    // Recomputes now and notes the values the design was made from.
    void Recompute();
    // Recompute when NeedsRecompute.
    void RecomputeIfMoved();
    // Whether the settings, the four parameter smoothers and the last
    // design's inputs equal other's bit for bit: fed alike, the two models
    // stay alike.
    bool IsAlike(const FilterState& other) const;
    // Takes other's parameter smoothers' states and last design's inputs.
    void FollowParametersOf(const FilterState& other);

    // The 10 ms coefficient of the parameter smoothers at a rate.
    static float SmootherCoefficient(float fSampleRate);

    // Settings.
    uint32_t m_uType = 0;
    float m_fSampleRate = 0.0f;
    float m_fFrequency = 0.0f;
    float m_fGain = 0.0f;
    float m_fQ = 0.0f;
    float m_fResonance = 0.0f;
    std::shared_ptr<UnsignedSmoother> m_pFrequencySmoother;
    std::shared_ptr<UnsignedSmoother> m_pQSmoother;
    std::shared_ptr<UnsignedSmoother> m_pResonanceSmoother;
    std::shared_ptr<SignedSmoother> m_pGainSmoother;

    // Envelope detector: a window of squared samples with a running sum.
    float m_fThreshold = 0.0f;
    float m_fAttack = 100.0f;
    float m_fRelease = 200.0f;
    float m_fThresholdLinear = 1.0f;
    float m_fThresholdEnergy = 0.0f;
    // In double: a float sum keeps a residue after loud passages that can
    // hold a low threshold open.
    double m_dWindowSum = 0.0;
    // Resident only once the detector runs.
    ZeroPageVector<float> m_Window;
    uint32_t m_uWindowPosition = 0;
    bool m_bWindowFilled = false;

    // Envelope follower: 0 idle, 1 attack, 2 release, 3 held at full level.
    uint32_t m_uEnvelopeState = 0;
    float m_fEnvelopeLevel = 0.0f;
    float m_fEnvelopeIncrement = 0.0f;

    // Modulation.
    uint32_t m_uTriggerType = 0;
    uint32_t m_uLFOPhase = 0;
    uint32_t m_uLFOShape = 0;
    uint32_t m_uLFOSyncRate = 13;
    float m_fLFOPeriodMs = 1000.0f;
    std::shared_ptr<UnsignedSmoother> m_pLFOSmoother;
    float m_fTargetFrequency = 80.0f;
    float m_fTargetGain = -4.0f;
    float m_fTargetQ = 0.2f;
    float m_fTargetResonance = 0.2f;

    bool m_bEnabled = true;
    bool m_bLFOSyncEnabled = false;
    bool m_bSidechainEnabled = false;
    // The detector's sidechain source, kSidechainLength samples: one buffer
    // per node and channel that all models of that node and channel share
    // (the engine copies each block's sidechain samples into it). Null for
    // a model outside an engine until it is given one.
    std::shared_ptr<float> m_pSidechain;

protected:
    // Notes the current values as designed, for a model that took its
    // coefficients from an equal design instead of computing them.
    void NoteDesigned();

private:
    // The smoother part of AdvanceSmoothers; false while a parameter
    // smoother is missing.
    bool StepSmoothers(uint32_t uFrames);
    // What the last recomputation read; not copied with the base part.
    struct DesignInputs
    {
        uint32_t m_uType = 0;
        float m_fSampleRate = 0.0f;
        float m_fFrequency = 0.0f;
        float m_fQ = 0.0f;
        float m_fResonance = 0.0f;
        float m_fGain = 0.0f;
        float m_fGainTarget = 0.0f;
        bool operator==(const DesignInputs& o) const
        {
            return m_uType == o.m_uType && m_fSampleRate == o.m_fSampleRate && m_fFrequency == o.m_fFrequency &&
                   m_fQ == o.m_fQ && m_fResonance == o.m_fResonance && m_fGain == o.m_fGain &&
                   m_fGainTarget == o.m_fGainTarget;
        }
    };
    DesignInputs CurrentInputs() const;
    DesignInputs m_Designed;
    bool m_bDesigned = false;
};

// Writes values below the smallest normal float as 0.
inline double FlushOutput(double y)
{
    return (y < 1.1754943508222875e-38 && y > -1.1754943508222875e-38) ? 0.0 : y;
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
