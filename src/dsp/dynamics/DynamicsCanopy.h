#pragma once

#include "base/CheckedValue.h"
#include "dsp/filters/MultibandParamMapper.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementDispatcher.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class DataTail;
class IIRDesign;
class IIRDesignSet;

namespace Dynamics {
class Dynamics;
class ExcitationLookupTable;
} // namespace Dynamics

namespace GainReductionMonitor {
class GainReductionMonitor;
}

namespace DynamicsCanopy {

class DynamicsCanopy;

// Carries new sidechain-filter settings and the sections designed for them
// on the UI thread to the processing side; its parameters stay marked in
// flight until it has run there.
class DynamicsSetFilterParamsCommand : public DSPCommand {
public:
    // [UI] Publishes the valid values (NaN counts as not given, the others are
    // clamped to their ranges) and designs the sections they change.
    DynamicsSetFilterParamsCommand(DynamicsCanopy* pCanopy, checked_value<float> hpf, checked_value<float> hpfQ,
                                   checked_value<float> lpf, checked_value<float> lpfQ);

    // [processing] Stores the values, installs the sections, clears the marks.
    bool ExecuteProcess() override;

private:
    // fn(parameter index, value) for each valid value, in the order HPF, HPF Q, LPF, LPF Q.
    template <typename F>
    void ForEachValid(F fn) const;

    DynamicsCanopy* m_pCanopy;
    checked_value<float> m_hpf;
    checked_value<float> m_hpfQ;
    checked_value<float> m_lpf;
    checked_value<float> m_lpfQ;
    std::vector<double> m_hpfCoefficients;
    std::vector<double> m_lpfCoefficients;
};

// The element that drives the dynamics module: owns the compressor-and-gate
// element and the gain-reduction monitor, re-exposes the inner element's
// parameters with the module's own (bypass, solo/mute, zero latency, soft
// knee, sidechain enables, meter and view options), and keeps per band set a
// history of the dry input, so that a bypassed band leaves delayed by the
// module latency and stays aligned with the processed bands. It does not
// split the signal: its owner runs it once per crossover band, after
// SetSidechainBuffers and SetCurrentBand. Band sets 0 to 3 are "Band 1" to
// "Band 4", band set 4 is "Single-band".
class DynamicsCanopy : public ElementDispatcher, public MultibandParamMapper {
public:
    enum ParamIndex : uint32_t {
        kGlobalGain = 0,
        kGlobalMix,
        kLookahead,
        kSidechainHPF,
        kSidechainLPF,
        kSidechainHPFQ,
        kSidechainLPFQ,
        kBypass,
        kSoloMute,
        kAutoGain,
        kSoftKnee,
        kMultiband,
        kCurveLevelMeter,
        kSoloSidechain,
        kSoloInput,
        kZeroLatency,
        kSidechainFilter,
        kDetection,
        kMode,
        kVintageMode,
        kThresholdMeterMode,
        kGainReductionDrawMode,
        kMeterView,
        // Per-band templates: the flat index is GetParamIndex(band set, template).
        kBandGain = 23,
        kBandMix,
        kCompThreshold,
        kCompRatio,
        kCompAttack,
        kCompRelease,
        kGateThreshold,
        kGateRatio,
        kGateAttack,
        kGateRelease,
        kCompSidechainEnabled,
        kGateSidechainEnabled,
        kCompSidechainSource,
        kGateSidechainSource,
        kParamCount = 93
    };

    static constexpr uint32_t kBandSetCount = 5;
    static constexpr uint32_t kSingleBand = 4;
    static constexpr uint32_t kFirstBandParam = 23;
    static constexpr uint32_t kBandParamCount = 14;

    // [UI] Named "DynamicsCanopy " + sName. pDesignSet may be empty; the
    // excitation table is handed to the inner element.
    DynamicsCanopy(ElementHost* pHost, ChannelConfig config, std::shared_ptr<IIRDesignSet> pDesignSet,
                   bool bBypassDefault, const String& sName, float fSampleRate,
                   std::shared_ptr<const Dynamics::ExcitationLookupTable> pExcitationTable);
    ~DynamicsCanopy() override;

    // [processing] The band set the next chunk belongs to (below 5) and
    // whether that crossover band is bypassed.
    void SetCurrentBand(uint32_t uBandSet, bool bBypassed);
    // [processing] The band set's compressor (or gate) sidechain for the next chunk.
    void SetSidechainBuffers(uint32_t uBandSet, uint32_t uFrames, const float* const* ppBuffers,
                             uint32_t uBufferCount, bool bIsGate);
    // [processing] No sidechain copies for the next chunk, because the caller
    // found the module off: the chunk is passed as bypassed even when a
    // command drained at its start turns the module on, so that it never
    // detects on an earlier chunk's keys. The next SetSidechainBuffers ends it.
    void SkipSidechainBuffers() { m_bSidechainSkipped = true; }
    // [processing] The end of the caller's chunks: sidechain buffers it
    // handed over are not read after this.
    void EndSidechainBuffers();

    // Meters. [UI]
    void SetMeterFlags(bool bLevels, bool bBlockGain, bool bHeldGain, bool bGainCurve);
    uint32_t AddLevelReader();
    uint32_t AddBlockGainReader();
    uint32_t AddPeakHoldReader();
    void RemoveLevelReader(uint32_t uReader);
    void RemoveBlockGainReader(uint32_t uReader);
    void RemovePeakHoldReader(uint32_t uReader);
    // [UI] False, and the value untouched, for band set 5 or above.
    bool TakeBlockGain(float& fValue, uint32_t uBandSet, uint32_t uReader);
    bool TakePeakHoldGain(float& fValue, uint32_t uBandSet, uint32_t uReader);
    bool TakeCompLevel(float& fValue, uint32_t uBandSet, uint32_t uReader);
    bool TakeGateLevel(float& fValue, uint32_t uBandSet, uint32_t uReader);
    // [any] The static curve the editor draws.
    static void ComputeTransferCurve(const std::vector<float>& inputDb, std::vector<float>& outputDb, float fGainDb,
                                     float fGateThresholdDb, float fGateRatio, float fGateKneeDb,
                                     float fCompThresholdDb, float fCompRatio, float fCompKneeDb);

    // [UI] The sections the editor draws the sidechain filter from.
    const std::vector<double>& GetSidechainHighPassCoefficients() const { return m_hpfCoefficients; }
    const std::vector<double>& GetSidechainLowPassCoefficients() const { return m_lpfCoefficients; }
    // [UI] Posts one filter command carrying the valid values.
    void SetSidechainFilterParamsUI(checked_value<float> hpf, checked_value<float> hpfQ, checked_value<float> lpf,
                                    checked_value<float> lpfQ);

    // [any] The inner element and the monitor (the editor requests widths
    // and listens to the monitor's command).
    Dynamics::Dynamics& GetDynamics() const { return *m_pDynamics; }
    GainReductionMonitor::GainReductionMonitor& GetGainReductionMonitor() const { return *m_pGainReductionMonitor; }

    // Element
    // [any] True while neither "Bypass" nor "Solo Mute" is on for that side.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

protected:
    // [any] round(rate x lookahead ms / 1000) - 1, at least 0; 0 with "Zero
    // Latency" on or while not enabled.
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    // [any] The inner element's.
    uint32_t ComputeMaximumLatency() override;
    // [processing] The inner element, then every dry history.
    void OnReset() override;
    // [processing]
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [processing] Only while enabled.
    bool ShouldProcess() override;
    // [UI] Redesigns the drawn sections from UI values that came from the
    // processing side, unless a filter command is still on its way.
    void OnParamsUpdatedFromProcessing(bool bAnyChanged) override;
    // [UI] The container's own set, with the sidechain filter as one controller.
    Controller::ControllerSet* CreateControllerSet() override;

private:
    friend class DynamicsSetFilterParamsCommand;

    struct BandRecord {
        float m_fGain = 0.0f;
        float m_fMix = 100.0f;
        float m_fCompThreshold = -10.0f;
        float m_fCompRatio = 1.0f;
        float m_fCompAttack = 10.0f;
        float m_fCompRelease = 100.0f;
        float m_fGateThreshold = -80.0f;
        float m_fGateRatio = 1.0f;
        float m_fGateAttack = 10.0f;
        float m_fGateRelease = 100.0f;
        unsigned int m_uCompSidechainSource = 0;
        unsigned int m_uGateSidechainSource = 0;
        bool m_bCompSidechainEnabled = false;
        bool m_bGateSidechainEnabled = false;
    };

    void RegisterParams(bool bBypassDefault);
    void RegisterBandParams(uint32_t uBandSet);
    void RegisterFilterParam(uint32_t uIndex, const char* pName, const value_range<float>& range, float fDefault,
                             float* pStorage, uint32_t uInnerIndex);
    // [processing]
    void UpdateLookahead();
    void UpdateKnee(bool bSoftKnee);
    void NotifyLatency();

    std::unique_ptr<Dynamics::Dynamics> m_pDynamics;
    std::unique_ptr<GainReductionMonitor::GainReductionMonitor> m_pGainReductionMonitor;
    std::bitset<kBandSetCount> m_bandBypassed;
    std::array<std::shared_ptr<DataTail>, kBandSetCount> m_dryTails;
    std::vector<double> m_hpfCoefficients;
    std::vector<double> m_lpfCoefficients;

    bool m_bBypass = false;
    bool m_bSoloMute = false;
    bool m_bAutoGain = false;
    bool m_bSoftKnee = false;
    bool m_bMultiband = false;
    bool m_bCurveLevelMeter = true;
    bool m_bSoloSidechain = false;
    bool m_bSoloInput = false;
    bool m_bZeroLatency = false;
    bool m_bSidechainFilter = false;
    unsigned int m_uDetection = 0;
    unsigned int m_uMode = 1;
    unsigned int m_uVintageMode = 0;
    unsigned int m_uThresholdMeterMode = 1;
    unsigned int m_uGainReductionDrawMode = 1;
    unsigned int m_uMeterView = 0;

    std::array<BandRecord, kBandSetCount> m_bands;
    std::vector<float> m_gainSamples;

    float m_fGlobalGain = 0.0f;
    float m_fGlobalMix = 100.0f;
    float m_fLookahead = 1.0f;
    float m_fSidechainHPF = 20.0f;
    float m_fSidechainLPF = 20000.0f;
    float m_fSidechainHPFQ = 0.707f;
    float m_fSidechainLPFQ = 0.707f;

    std::shared_ptr<IIRDesign> m_pFilterDesigner;
    // Written by the editor, read by the processing thread.
    std::atomic<bool> m_bGainCurveWanted{false};
    // [processing]
    bool m_bSidechainSkipped = false;
};

} // namespace DynamicsCanopy
} // namespace DSP
