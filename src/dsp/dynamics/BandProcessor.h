#pragma once

#include "base/ZeroPageBuffer.h"
#include "dsp/dynamics/DualRunningSum.h"
#include "dsp/dynamics/DynamicsMeterTaps.h"
#include "dsp/toolkit/Enveloper.h"
#include "dsp/toolkit/RunningHann.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class IIRDesignSet;
class IIRFilter;

namespace Dynamics {

class Excitation;
class ExcitationLookupTable;
class SidechainFilter;

// The state of one band of the dynamics element: its sidechain buffers and
// filters, detectors, gain tables, smoothers, lookahead ring, release
// history, excitation stage and meter taps. The element drives it; every
// band has state of its own (nothing is shared between bands but the
// read-only excitation table). Built off the processing thread with room
// for the largest settings, so that parameter changes and processing
// allocate nothing.
class BandProcessor
{
public:
    static constexpr uint32_t kTableSize = 4096;
    static constexpr float kTableScale = 1024.0f;

    BandProcessor(uint32_t uChannels, uint32_t uMaxBlock, const std::shared_ptr<IIRDesignSet>& pDesignSet,
                  const std::shared_ptr<const ExcitationLookupTable>& pTable, float fSampleRate,
                  int32_t nHoldSamples, float fHoldRelease);
    ~BandProcessor();
    BandProcessor(const BandProcessor&) = delete;
    BandProcessor& operator=(const BandProcessor&) = delete;

    // [processing] The gain tables from the stored settings.
    void BuildCompTables();
    void BuildGateTable();
    // [UI] Both builds; a table whose inputs match the built band's is
    // copied from it instead of computed again.
    void BuildTablesLike(const BandProcessor& built);
    // [UI] Both builds through tables the process keeps: instances start from
    // the same settings, so each set of inputs is computed once and then
    // copied. Thread-safe; the kept tables never change once stored.
    void BuildTablesShared();
    // [processing] Stores the three slope values of a compressor ratio.
    void SetCompRatio(float fRatio);
    // [processing] Ballistics from the stored times; fReleaseFactor scales
    // the compressor release (0.5 for the vintage three-stage compressor).
    void UpdateAttack();
    void UpdateRelease(float fReleaseFactor);
    void UpdateCompWindow();
    void UpdateGateWindow();
    void UpdateReleaseHistory(float fReleaseFactor);
    void UpdateGateCoefficients();
    // [processing] Zeros the lookahead ring, sized for that lookahead.
    void SetLookahead(float fLookaheadMs);
    // [processing] Everything back to silence (the settings stay).
    void Reset(float fLookaheadMs);

    // [any] One level read from a table as the processing reads them
    // (Simd::LookupGainTable): linear interpolation, levels beyond the last
    // entry take the last entry, NaN counts as 0.
    static float Lookup(const float* pTable, float fLevel);
    // [any] The compressor curve (output dB for input dB) with threshold,
    // knee and slope; the slope is 1/ratio for ratios of at least 1.
    static double CompCurve(double o, double dThreshold, double dKnee, double dSlope, bool bUpward);
    // [any] The gate curve with the combined slope r below the threshold.
    static double GateCurve(double o, double dThreshold, double dKnee, double r);
    // [any] dB of a linear level, -400 below 1e-20.
    static double ToDb(double dLinear) { return dLinear < 1e-20 ? -400.0 : 20.0 * std::log10(dLinear); }

    uint32_t m_uChannels;
    uint32_t m_uMaxBlock;
    float m_fSampleRate;

    // Sidechain signals of the current chunk, filled by the owner: per
    // channel the gate's, then the compressor's, each of the largest block,
    // in one block resident only as far as the chunks in use write it.
    ZeroPageBuffer<float> m_SidechainData;
    std::vector<float*> m_GateSidechain;
    std::vector<float*> m_CompSidechain;
    // The compressor's sources of its last copy (none while m_uCompKeyFrames
    // is 0) and whether the gate reads that copy: its sources were the same
    // (and so were their samples, the owner copying both from one block).
    const float* m_pCompKeys[2] = {nullptr, nullptr};
    uint32_t m_uCompKeyFrames = 0;
    // Whether that copy is still to be taken from the sources: the four
    // bands' detector reads unfiltered keys from the sources themselves.
    bool m_bCompKeyPending = false;
    bool m_bGateKeyShared = false;
    // The frames of the chunk whose levels are in the gate sidechain's two
    // channels (compressor, gate) already; 0 for none.
    uint32_t m_uLevelFrames = 0;
    // With them, whether the release history's two means are in the
    // compressor sidechain's two channels.
    bool m_bMeansIn = false;
    unsigned int m_eGateSource = 0;
    unsigned int m_eCompSource = 0;

    float m_fGatePeak = 0.0f;
    float m_fCompPeak = 0.0f;

    // "Envelope" detection: one follower per channel for each sidechain.
    std::vector<Enveloper> m_CompEnvelopers;
    std::vector<Enveloper> m_GateEnvelopers;
    std::unique_ptr<Excitation> m_pExcitation;
    std::unique_ptr<SidechainFilter> m_pCompFilter;
    std::unique_ptr<SidechainFilter> m_pGateFilter;
    bool m_bDualStage = false;
    // While set, the table builds wait: the registration's pushes move the
    // inputs one at a time, and only the last state is ever used.
    bool m_bDeferTables = false;

    // Parameter storages (processing side).
    float m_fCompThresholdDb = 1.0f;
    float m_fCompRatio = 31.0f;
    float m_fCompAttack = 501.0f;
    float m_fCompRelease = 5001.0f;
    float m_fCompKnee = 11.0f;
    float m_fGateThresholdDb = 1.0f;
    float m_fGateRatio = 31.0f;
    float m_fGateAttack = 501.0f;
    float m_fGateRelease = 5001.0f;
    float m_fGateKnee = 11.0f;
    float m_fGainDb = 31.0f;
    float m_fMix = 101.0f;

    float m_fCompThreshold = 0.0f;
    float m_fSlope = 0.0f, m_fSlopeHalf = 0.0f, m_fSlopeQuarter = 0.0f;
    float m_fAttackCoef = 0.0f, m_fFastAttackCoef = 0.0f, m_fSlowAttackCoef = 0.0f;
    float m_fReleaseCoef = 0.0f, m_fReleaseCoef2 = 0.0f, m_fSlowReleaseCoef = 0.0f;
    float m_fGateThreshold = 0.0f;
    float m_fGateAttackCoef = 0.0f, m_fGateReleaseCoef = 0.0f;
    float m_fGain = 0.0f;

    RunningHann<double> m_CompWindow;
    RunningHann<double> m_GateWindow;

    float m_fStateA = 1.0f, m_fStateB = 1.0f, m_fStateC = 1.0f, m_fGateState = 1.0f;

    DynamicsMeterTaps m_Meters;

    float m_fLevelIn = 0.0f;
    float m_fLevelOut = 0.0f;
    float m_fLevelCoef = 0.0f;

    std::vector<float> m_Lookahead; // channels x N frames, interleaved
    uint32_t m_uLookaheadPos = 0;

    DualRunningSum m_ReleaseHistory;
    std::unique_ptr<IIRFilter> m_pCompEmphasis;
    std::unique_ptr<IIRFilter> m_pGateEmphasis;
    uint8_t m_uOffsetCounter = 0;

    std::vector<float> m_CompTableA;
    std::vector<float> m_CompTableB;
    std::vector<float> m_GateTable;
    // The inputs of the tables as last built: a parameter push that leaves
    // them as they were (registration pushes every default) builds nothing.
    struct CompTableInputs {
        double m_dThreshold, m_dKnee, m_dSlopeA, m_dSlopeB;
        bool m_bUpward;
        bool operator==(const CompTableInputs& o) const
        {
            return m_dThreshold == o.m_dThreshold && m_dKnee == o.m_dKnee && m_dSlopeA == o.m_dSlopeA &&
                   m_dSlopeB == o.m_dSlopeB && m_bUpward == o.m_bUpward;
        }
    };
    struct GateTableInputs {
        double m_dThreshold, m_dKnee, m_dRatio;
        bool m_bRaisesSilence;
        bool operator==(const GateTableInputs& o) const
        {
            return m_dThreshold == o.m_dThreshold && m_dKnee == o.m_dKnee && m_dRatio == o.m_dRatio &&
                   m_bRaisesSilence == o.m_bRaisesSilence;
        }
    };
    // Whether every entry of the compressor tables, or of the gate table, is
    // 1 (the stage then leaves the gain alone).
    bool m_bCompTablesUnity = true;
    bool m_bGateTableUnity = true;
    // Levels below this read exactly 1 from both compressor tables.
    float m_fCompUnityBelow = 0.0f;
    bool m_bCompTablesBuilt = false;
    bool m_bGateTableBuilt = false;
    CompTableInputs m_compTableInputs{};
    GateTableInputs m_gateTableInputs{};
    CompTableInputs GetCompTableInputs() const;
    GateTableInputs GetGateTableInputs() const;
};

} // namespace Dynamics
} // namespace DSP
