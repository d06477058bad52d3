#pragma once

#include "base/CheckedValue.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementDispatcher.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class IIRDesignSet;

namespace DynamicsCanopy {
class DynamicsCanopy;
}

namespace GainReductionMonitor {
class GainReductionMonitor;
}

namespace ScrallDynamics {

// The product's dynamics module: the multiband dynamics container held in
// its "Vintage"/"Solid-State" character with no lookahead, presenting the
// container's other parameters as its own mirrors. The container does all
// the processing; the transform routes each band through the forwarding
// operations below. Starts bypassed.
class ScrallDynamics : public ElementDispatcher {
public:
    // The four sidechain-filter values set as one change; the mirrors' UI
    // copies show the new values until it has run on the processing side.
    class SetSidechainFilterCommand : public DSPCommand {
    public:
        // [UI] Invalid values change nothing.
        SetSidechainFilterCommand(ScrallDynamics* pElement, checked_value<float> hpf, checked_value<float> hpfQ,
                                  checked_value<float> lpf, checked_value<float> lpfQ);
        // [processing] Stores the valid values (clamped) and clears their in-flight marks.
        bool ExecuteProcess() override;

    private:
        ScrallDynamics* m_pElement;
        checked_value<float> m_values[4];
    };

    static constexpr uint32_t kParamCount = 90;

    // [UI] pDesignSet may be empty (the container then makes its own designer).
    ScrallDynamics(ElementHost* pHost, ChannelConfig config, std::shared_ptr<IIRDesignSet> pDesignSet,
                   float fSampleRate);
    ~ScrallDynamics() override;

    // [UI] Sets any subset of the four sidechain-filter parameters at once,
    // with one redesign of the container's filters. NaN counts as not given.
    void SetSidechainFilterParamsUI(checked_value<float> hpf, checked_value<float> hpfQ, checked_value<float> lpf,
                                    checked_value<float> lpfQ);

    // The element's own indexes of "Sidechain HPF", "Sidechain HPF Q",
    // "Sidechain LPF" and "Sidechain LPF Q". [any]
    checked_value<unsigned> GetSidechainHPFIndex() const { return m_sidechainHPF; }
    checked_value<unsigned> GetSidechainHPFQIndex() const { return m_sidechainHPFQ; }
    checked_value<unsigned> GetSidechainLPFIndex() const { return m_sidechainLPF; }
    checked_value<unsigned> GetSidechainLPFQIndex() const { return m_sidechainLPFQ; }

    // [any] The container doing the work.
    DynamicsCanopy::DynamicsCanopy& GetCanopy() const { return *m_pCanopy; }

    // Key routing, read by the transform for a container band (0 to 3 the
    // crossover bands, 4 the single band). [any] False or 0 for band 5 and above.
    bool IsCompSidechainEnabled(ElementThreadID threadID, uint32_t uBand) const;
    unsigned int GetCompSidechainSource(ElementThreadID threadID, uint32_t uBand) const;
    bool IsGateSidechainEnabled(ElementThreadID threadID, uint32_t uBand) const;
    unsigned int GetGateSidechainSource(ElementThreadID threadID, uint32_t uBand) const;
    // [any]
    bool IsMultibandEnabled(ElementThreadID threadID) const;
    bool IsSoloSidechain(ElementThreadID threadID) const;
    bool IsSoloInput(ElementThreadID threadID) const;

    // [processing] The band the next Process call belongs to, and whether
    // that crossover band is bypassed (it then leaves as its delayed input).
    void SetCurrentBand(uint32_t uBand, bool bBypassed);
    // [processing] A copy of the band's detector signal for the next chunk:
    // the gate's when bGate, the compressor's otherwise. Nothing for an
    // invalid band.
    void SetDetectorSignal(checked_value<unsigned> band, uint32_t uFrames, const float* const* ppBuffers,
                           uint32_t uBufferCount, bool bGate);
    // [processing] No detector signals for the next chunk: the module was
    // found off, and the chunk passes as bypassed.
    void SkipDetectorSignals();
    // [processing] After the module's chunks of a block: the detector
    // signals handed over are not read after this.
    void EndDetectorSignals();

    // Editor meters. [UI]
    void SetMeterRequests(bool bLevels, bool bBlockGain, bool bHeldGain, bool bGainCurve);
    GainReductionMonitor::GainReductionMonitor& GetGainReductionMonitor() const;
    // [UI] Reader of the transfer curve's compressor and gate levels.
    uint32_t AddCurveMeterReader();
    // [UI] Reader of the per-chunk gain.
    uint32_t AddGainMeterReader();
    // [UI] Reader of the held gain.
    uint32_t AddLevelMeterReader();
    // [UI] A reader that goes away gives its slot back for the next one.
    void RemoveCurveMeterReader(uint32_t uReader);
    void RemoveGainMeterReader(uint32_t uReader);
    void RemoveLevelMeterReader(uint32_t uReader);
    // [UI] Copy the latest value for that reader into fValue and answer
    // whether it is new since the reader's last read; band 5 or above
    // answers false and leaves fValue alone.
    bool ReadGainMeter(float& fValue, uint32_t uBand, uint32_t uReader);
    bool ReadLevelMeter(float& fValue, uint32_t uBand, uint32_t uReader);
    bool ReadCurveMeterFirst(float& fValue, uint32_t uBand, uint32_t uReader);
    bool ReadCurveMeterSecond(float& fValue, uint32_t uBand, uint32_t uReader);
    // [any] The static curve the transfer view draws.
    static void ComputeTransferCurve(const std::vector<float>& inputDb, std::vector<float>& outputDb, float fGainDb,
                                     float fGateThresholdDb, float fGateRatio, float fGateKneeDb,
                                     float fCompThresholdDb, float fCompRatio, float fCompKneeDb);
    // [UI] The sections the sidechain filter curve is drawn from.
    const std::vector<double>& GetSidechainHighPassDesign() const;
    const std::vector<double>& GetSidechainLowPassDesign() const;

    // Element
    // [any] The container's.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

protected:
    // [any] The container's (0: its lookahead is held at 0).
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    // [processing]
    void OnReset() override;
    // [processing] The container processes the chunk for the current band.
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [UI]
    Controller::ControllerSet* CreateControllerSet() override;

private:
    std::unique_ptr<DynamicsCanopy::DynamicsCanopy> m_pCanopy;
    checked_value<unsigned> m_sidechainHPF;
    checked_value<unsigned> m_sidechainHPFQ;
    checked_value<unsigned> m_sidechainLPF;
    checked_value<unsigned> m_sidechainLPFQ;
};

} // namespace ScrallDynamics
} // namespace DSP
