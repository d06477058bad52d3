#pragma once

#include "base/CheckedValue.h"
#include "dsp/dynamics/BandProcessor.h"
#include "dsp/filters/MultibandParamMapper.h"
#include "dsp/framework/ElementDispatcher.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class IIRDesign;
class IIRDesignSet;

namespace Dynamics {

class ExcitationLookupTable;

// The compressor-and-gate element of the dynamics module, one or two
// channels in place. It keeps five band processors: 0 to 3 for the bands of
// a multiband split, 4 for single-band operation; each has its own
// compressor, gate, gain and mix settings, while detection, the vintage
// modes, the lookahead and the sidechain filter are shared. Never placed in
// the element set by itself: its owner links its parameters, selects the
// band, fills the sidechain buffers before each chunk and reads the meters.
class Dynamics : public ElementDispatcher, public MultibandParamMapper {
public:
    enum ParamIndex : uint32_t {
        kGlobalGain = 0,
        kGlobalMix,
        kLookahead,
        kSidechainHPF,
        kSidechainLPF,
        kSidechainHPFQ,
        kSidechainLPFQ,
        kAutoGain,
        kCurveLevelMeter,
        kSoloSidechain,
        kSoloInput,
        kMultiband,
        kSidechainFilter,
        kMode,
        kVintageMode,
        kDetection,
        // Per-band templates: the flat index is GetParamIndex(band, template).
        kBandGain = 16,
        kBandMix,
        kCompThreshold,
        kCompRatio,
        kCompAttack,
        kCompRelease,
        kCompKnee,
        kGateThreshold,
        kGateRatio,
        kGateAttack,
        kGateRelease,
        kGateKnee,
        kCompSidechainSource,
        kGateSidechainSource,
        kParamCount = 86
    };
    enum Mode : unsigned int { kModeVintage = 0, kModeDigital = 1 };
    enum VintageMode : unsigned int { kVintageVintage = 0, kVintageOptical = 1, kVintageSolidState = 2 };
    enum Detection : unsigned int { kDetectPeak = 0, kDetectRMS = 1, kDetectEnvelope = 2 };

    static constexpr uint32_t kBandCount = 5;     // band processors, the single band last
    static constexpr uint32_t kMultibandCount = 4;
    static constexpr uint32_t kSingleBand = 4;
    static constexpr uint32_t kFirstBandParam = 16;
    static constexpr uint32_t kBandParamCount = 14;
    static constexpr float kMaxLookaheadMs = 10.0f;

    // [UI] Named "Dynamics". pDesignSet may be empty (each sidechain filter
    // then makes its own design); an empty table makes one of the element's
    // own. Processes up to two channels; more are passed through untouched.
    Dynamics(ElementHost* pHost, ChannelConfig config, std::shared_ptr<IIRDesignSet> pDesignSet,
             std::shared_ptr<const ExcitationLookupTable> pExcitationTable, float fSampleRate);
    ~Dynamics() override;

    // [any] round(fs x ms / 1000) - 1, at least 0: the delay of the lookahead ring.
    static float LookaheadToLatency(float fSampleRate, float fLookaheadMs);

    // [processing] The band processor (0 to 3) that runs while "Enable
    // Multiband" is on; a band of 4 or more is ignored.
    void SetCurrentBand(uint32_t uBand);
    // [any]
    uint32_t GetCurrentBand() const { return m_uCurrentBand; }

    // [processing] Copies the owner's sidechain into a band's buffers (band 4
    // is the single band): channel c from source c when c < uSourceCount,
    // else from source 0; at most the maximum block. Nothing for a null
    // source, no sources or a band of 5 or more. A gate sidechain from the
    // sources of the compressor's last copy (whose samples must not have
    // changed since) shares that copy. The compressor's copy is taken at the
    // next Process, before any band is processed: its sources must keep
    // their samples until then, unless ForgetSidechainSources drops it first.
    void CopyGateSidechain(uint32_t uBand, uint32_t uFrames, const float* const* ppSources, uint32_t uSourceCount);
    void CopyCompSidechain(uint32_t uBand, uint32_t uFrames, const float* const* ppSources, uint32_t uSourceCount);
    // [processing] The end of the owner's call: sources not read by now are
    // forgotten (they may be freed before the next call), and so are levels
    // a band of this call did not take.
    void ForgetSidechainSources();

    // [processing] Valid values replace the settings; a non-empty vector (6
    // doubles) is used instead of a new design. All ten filters follow.
    void SetSidechainHighPass(checked_value<float> frequency, checked_value<float> q,
                              const std::vector<double>& coefficients);
    void SetSidechainLowPass(checked_value<float> frequency, checked_value<float> q,
                             const std::vector<double>& coefficients);
    // [processing] The single-band compressor filter's sections (6 doubles).
    const std::vector<double>& GetSidechainHighPassCoefficients() const;
    const std::vector<double>& GetSidechainLowPassCoefficients() const;
    // [any] Designs one section into the vector, sized to 6 doubles.
    static void DesignSidechainHighPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency,
                                        float fQ);
    static void DesignSidechainLowPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency,
                                       float fQ);

    // Meters. [UI] The four switches; nothing is metered unless the host
    // also reports the editor open.
    void SetMeterFlags(bool bLevels, bool bBlockGain, bool bHeldGain, bool bGainCurve);
    // [UI] A slot in every band processor; returns the reader's index, or
    // DynamicsMeterTaps::kMaxReaders when no slot is left.
    uint32_t AddLevelReader();
    uint32_t AddBlockGainReader();
    uint32_t AddPeakHoldReader();
    // [UI] Give a reader's slots back in every band.
    void RemoveLevelReader(uint32_t uReader);
    void RemoveBlockGainReader(uint32_t uReader);
    void RemovePeakHoldReader(uint32_t uReader);
    // [any] The reader's value and whether it is new since its last take;
    // false and the value untouched for a band of 5 or more or an unknown reader.
    bool TakeBlockGain(float& fValue, uint32_t uBand, uint32_t uReader);
    bool TakePeakHoldGain(float& fValue, uint32_t uBand, uint32_t uReader);
    bool TakeCompLevel(float& fValue, uint32_t uBand, uint32_t uReader);
    bool TakeGateLevel(float& fValue, uint32_t uBand, uint32_t uReader);
    // [any] The band's per-sample gain curve since the last take (vector
    // resized to the maximum block), then refilled with 1; false for a band
    // of 5 or more.
    bool TakeGainCurve(std::vector<float>& curve, uint32_t uBand);

    // [any] The static transfer curve the editor draws: output dB per input dB.
    static void ComputeTransferCurve(const std::vector<float>& inputDb, std::vector<float>& outputDb, float fGainDb,
                                     float fGateThresholdDb, float fGateRatio, float fGateKneeDb,
                                     float fCompThresholdDb, float fCompRatio, float fCompKneeDb);
    // [any] The peak detector: e = max(e x decay, largest |x| of the frame),
    // output e x scale.
    static void DetectPeak(uint32_t uFrames, uint32_t uChannels, const float* const* ppChannels, float* pOutput,
                           float& fState, float fScale, float fDecay);

    // [processing] For tests and the owner's display.
    const BandProcessor& GetBand(uint32_t uBand) const { return uBand < kMultibandCount ? *m_aBands[uBand] : *m_pSingleBand; }

protected:
    // [any] The lookahead delay as seen from the side of the tag.
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    // [any] The delay at 10 ms.
    uint32_t ComputeMaximumLatency() override;
    // [processing]
    void OnReset() override;
    void OnProcess(uint32_t uFrames, float** ppChannels) override;

private:
    BandProcessor& Band(uint32_t uBand) { return uBand < kMultibandCount ? *m_aBands[uBand] : *m_pSingleBand; }
    template <typename F>
    void ForEachBand(F fn)
    {
        for (auto& pBand : m_aBands)
            fn(*pBand);
        fn(*m_pSingleBand);
    }
    void RegisterParams();
    float GetReleaseFactor() const;
    void UpdateTimeConstants();
    void ProcessBand(BandProcessor& band, uint32_t uFrames, float** ppChannels);
    bool HasEmphasis() const { return m_eMode == kModeVintage && m_eVintageMode != kVintageSolidState; }
    // The keys made ready for detection; returns the gate's.
    const float* const* PrepareKeys(BandProcessor& band, uint32_t n, bool bEmphasis, bool bOffset);
    // The levels of the compressor's sidechain and of the gate's (ppGateKey).
    void Detect(BandProcessor& band, uint32_t uFrames, bool bEmphasis, const float* const* ppGateKey);
    void DetectBands(uint32_t n, bool bEmphasis);
    // The compressor's copy of the band's sources, unless taken already.
    void TakeCompKeys(BandProcessor& band);

    // Parameter callbacks (processing side).
    void OnGlobalGainChanged(float fDb);
    void OnLookaheadChanged(float fMs);
    void OnSidechainHPFChanged(float fValue);
    void OnSidechainLPFChanged(float fValue);
    void OnSidechainHPFQChanged(float fValue);
    void OnSidechainLPFQChanged(float fValue);
    void OnSidechainFilterEnabledChanged(bool bEnabled);
    void OnModeChanged(unsigned int uValue);
    void OnRequestReset(bool bValue);
    void FanOutHighPass(const double* pCoefficients);
    void FanOutLowPass(const double* pCoefficients);

    uint32_t m_uChannels;
    uint32_t m_uMaxBlock;

    bool m_bAutoGain = false;
    bool m_bSoloSidechain = false;
    bool m_bSoloInput = false;
    bool m_bMultiband = false;
    uint32_t m_uCurrentBand = 0;
    std::atomic<bool> m_bMeterLevels{false};
    std::atomic<bool> m_bMeterBlockGain{false};
    std::atomic<bool> m_bMeterHeldGain{false};
    std::atomic<bool> m_bMeterGainCurve{false};
    bool m_bCurveLevelMeter = false;
    unsigned int m_eMode = kModeDigital;
    unsigned int m_eVintageMode = kVintageVintage;
    int32_t m_nGainHoldSamples = 0;
    float m_fGainHoldRelease = 0.0f;
    std::shared_ptr<const ExcitationLookupTable> m_pExcitationTable;
    std::array<std::unique_ptr<BandProcessor>, kMultibandCount> m_aBands;
    std::unique_ptr<BandProcessor> m_pSingleBand;
    float m_fPeakDecay = 0.5f;
    float m_fGlobalGainDb = 0.0f;
    float m_fGlobalGain = 1.0f;
    float m_fGlobalMix = 100.0f;
    float m_fLookaheadMs = 1.0f;
    float m_fSidechainHPF = 50.0f;
    float m_fSidechainLPF = 18000.0f;
    float m_fSidechainHPFQ = 0.707f;
    float m_fSidechainLPFQ = 0.707f;
    unsigned int m_eDetection = kDetectEnvelope;
    bool m_bSidechainFilter = false;
    bool m_bRegistered = false;

    // Per-chunk scratch, sized for the maximum block at construction; the
    // RMS detector's mean powers a run of kMeanRun frames at a time.
    static constexpr uint32_t kMeanRun = 256;
    // The vintage compressor's detection and smoothing take a chunk in runs
    // of this many frames, each run's detection beside the run before's
    // smoothing.
    static constexpr uint32_t kPipelineRun = 128;
    std::vector<float> m_CompLevel, m_GateLevel, m_GainA, m_GainB, m_GainC, m_GateGain, m_Interleaved;
    std::vector<double> m_MeanPowers;
};

} // namespace Dynamics
} // namespace DSP
