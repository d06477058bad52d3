#pragma once

#include "base/CheckedValue.h"
#include "base/Lcg.h"
#include "dsp/filters/FilterState.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace ScrallShared {
namespace Filter {
class NoneFilter;
class RBJFilter;
class SaturatedFilter;
class SynthFilter;
class MoogFilter;
class MoogFilterVar1;
class MoogFilterVar2;
class ChamberlinFilter;
class VocalFormant;
} // namespace Filter
} // namespace ScrallShared

namespace FilterNode {

// One model of every class for one node and channel, made at construction
// so that a type change never allocates.
struct ModelSet
{
    std::shared_ptr<ScrallShared::Filter::NoneFilter> m_pNone;
    std::shared_ptr<ScrallShared::Filter::RBJFilter> m_pRBJ;
    std::shared_ptr<ScrallShared::Filter::SaturatedFilter> m_pSaturated;
    std::shared_ptr<ScrallShared::Filter::SynthFilter> m_pSynth;
    std::shared_ptr<ScrallShared::Filter::MoogFilter> m_pMoog;
    std::shared_ptr<ScrallShared::Filter::MoogFilterVar1> m_pMoogVar1;
    std::shared_ptr<ScrallShared::Filter::MoogFilterVar2> m_pMoogVar2;
    std::shared_ptr<ScrallShared::Filter::ChamberlinFilter> m_pChamberlin;
    std::shared_ptr<ScrallShared::Filter::VocalFormant> m_pVocal;

    // The model of a type's class; null above 22.
    std::shared_ptr<ScrallShared::Filter::FilterState> ForType(uint32_t uType) const;
};

// The six filter nodes of a multi-node filter, in series, over every
// channel of a block, with their LFO and envelope modulation. A filter
// element owns two: the processing engine, touched only on the processing
// side (the processing thread, or the UI thread holding the processing
// lock), and a UI-side copy that takes types and settings and answers the
// editor's curve queries on the UI thread. No locks of its own; nothing
// allocates after construction.
class FilterNodeEngine
{
public:
    static constexpr uint32_t kNodeCount = 6;
    static constexpr uint32_t kChunkFrames = 50;
    static constexpr uint32_t kParamCount = 12;

    enum NodeParam : uint32_t {
        kFrequency = 0,
        kGain,
        kQ,
        kResonance,
        kLFOPeriod,
        kTargetFrequency,
        kTargetGain,
        kTargetQ,
        kTargetResonance,
        kThreshold,
        kAttack,
        kRelease
    };

    // The random values of the Sample+Hold and Noise shapes come from the
    // engine's own generator; an invalid seed takes the clock.
    FilterNodeEngine(uint32_t uChannels, float fSampleRate,
                     checked_value<unsigned> randomSeed = checked_value<unsigned>());
    ~FilterNodeEngine();
    FilterNodeEngine(const FilterNodeEngine&) = delete;
    FilterNodeEngine& operator=(const FilterNodeEngine&) = delete;

    // [processing] or [UI] on the UI-side engine (indexes 0 to 3, 5 to 8).
    // False for a node above 5, an index above 11 or a value that is not
    // finite (it would poison the filter memory for good).
    bool SetNodeParam(uint32_t uNode, uint32_t uIndex, float fValue);
    // [processing] or [UI]: false for a type above 22 (the node keeps its
    // model). Switching hands the settings, smoothers and modulation state
    // on; the new model resumes its own filter memory.
    bool SetFilterType(uint32_t uNode, uint32_t uType);
    // [processing] The rest of the node setters; false for an argument out
    // of range.
    bool SetTriggerType(uint32_t uNode, uint32_t uTrigger);
    bool SetLFOShape(uint32_t uNode, uint32_t uShape);
    bool SetLFOSyncRate(uint32_t uNode, uint32_t uIndex);
    bool SetNodeEnabled(uint32_t uNode, bool bEnabled);
    bool SetLFOSyncEnabled(uint32_t uNode, bool bEnabled);
    bool SetSidechainEnabled(uint32_t uNode, bool bEnabled);
    // [processing] The host's timing for the next Process.
    void SetHostContext(checked_value<double> tempo, checked_value<double> samplesToNextBar,
                        checked_value<unsigned> numerator, checked_value<unsigned> denominator,
                        checked_value<double> absolutePosition, checked_value<double> tickPosition);
    // [processing] The block's sidechain for one node's detector; at most
    // 4096 frames are kept.
    void SetSidechainInput(uint32_t uNode, uint32_t uFrames, const float* const* ppChannels, uint32_t uChannelCount);

    // [processing] Every enabled node in order, each over all channels in
    // place, in chunks of 50 frames.
    void Process(uint32_t uFrames, float* const* ppChannels);
    // [processing]
    void Reset();
    // [processing] Empties the node's detector window (50 ms) and derives
    // the threshold energy.
    void ResetDetector(uint32_t uNode);
    // [UI] Before processing starts (the constructor already does it for
    // index 1): capacity of each node's window for a length index.
    void ReserveDetectorWindows(uint32_t uLengthIndex);

    // [UI] (the UI-side engine). Allocate.
    ScrallShared::Filter::TransferFunction GetTransferFunction(uint32_t uNode, bool bUseTargets) const;
    checked_value<float> GetMaxFrequency(uint32_t uNode) const;
    // [processing] The node's modulation value 0..1; 0 for trigger Off.
    float GetModulationValue(uint32_t uNode) const;
    // [processing]
    bool IsSidechainEnabled(uint32_t uNode) const;

    // [any] Fixed at construction.
    uint32_t GetChannelCount() const { return m_uChannels; }
    float GetSampleRate() const { return m_fSampleRate; }
    // [processing] or [UI], on the engine's own thread: the current model of
    // a node's channel and its model set; null out of range.
    const ScrallShared::Filter::FilterState* GetCurrentModel(uint32_t uNode, uint32_t uChannel) const;
    const ModelSet* GetModelSet(uint32_t uNode, uint32_t uChannel) const;

    // [processing] The LFO period in samples the node would use now; 0
    // stops the node.
    uint32_t ComputeLFOPeriod(uint32_t uNode) const;

private:
    using FilterState = ScrallShared::Filter::FilterState;

    void ProcessPlain(uint32_t uNode, uint32_t uFrames, float* const* ppChannels);
    void ProcessLFO(uint32_t uNode, uint32_t uFrames, float* const* ppChannels);
    void ProcessEnvelope(uint32_t uNode, uint32_t uFrames, float* const* ppChannels);
    void ProcessChunk(uint32_t uNode, uint32_t uOffset, uint32_t uFrames, float* const* ppChannels);
    // Whether a node can run in series with its neighbours chunk by chunk
    // (stereo, standard designs, no random LFO shape).
    bool IsFusable(uint32_t uNode) const;
    // Nodes pNodes[0..uNodes) in series over the block, chunk by chunk, each
    // chunk through all of them at once (up to each envelope node, which
    // measures what the nodes before it made of the chunk); the results of
    // processing them node after node. pPeriods: the LFO period of each
    // node index.
    void ProcessRun(const uint32_t* pNodes, uint32_t uNodes, const uint32_t* pPeriods, uint32_t uFrames,
                    float* const* ppChannels);
    // The LFO period of the block after the phase lock; 0: the node stays
    // untouched for the block.
    uint32_t PrepareLFO(uint32_t uNode);
    // The modulation that precedes the filtering of one chunk; the envelope
    // answers whether it handed the models new values.
    void ModulateLFOChunk(uint32_t uNode, uint32_t uFrames, uint32_t uPeriod);
    bool ModulateEnvelopeChunk(uint32_t uNode, uint32_t uOffset, uint32_t uFrames, float* const* ppChannels);
    void ApplyModulation(uint32_t uNode, float m);
    // One chunk (at most kChunkFrames) into the node's detector window.
    float MeasureWindowEnergy(uint32_t uNode, uint32_t uOffset, uint32_t uFrames, float* const* ppChannels);
    double QuarterNotesPerBar() const;
    uint32_t SamplesPerBar(double dQuarterNotesPerBar) const;
    void LockPhase(FilterState& m0, uint32_t uPeriod) const;
    uint32_t WindowLength(uint32_t uLengthIndex) const;

    uint32_t m_uChannels;
    float m_fSampleRate;
    bool m_bParamsChanged[kNodeCount] = {};
    // Within a run: the node's second channel is its first's twin, left out
    // of the modulation until the run ends.
    bool m_bSecondFollows[kNodeCount] = {};
    std::vector<const float*> m_DetectorSources;
    checked_value<double> m_Tempo;
    checked_value<double> m_SamplesToNextBar;
    checked_value<double> m_AbsolutePosition;
    checked_value<double> m_TickPosition;
    checked_value<unsigned> m_Numerator;
    checked_value<unsigned> m_Denominator;
    std::vector<std::shared_ptr<FilterState>> m_Current[kNodeCount];
    std::vector<ModelSet> m_Models[kNodeCount];
    uint32_t m_uWindowLengthIndex = 1;
    Util::Lcg m_Random;
};

} // namespace FilterNode
} // namespace DSP
