#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementDispatcher.h"
#include "dsp/meters/LevelResult.h"
#include "dsp/meters/MeterResultDelegate.h"
#include "dsp/meters/RunningExp.h"
#include "dsp/meters/RunningSum.h"
#include "dsp/toolkit/IIRFilter.h"
#include "dsp/toolkit/ResampleInt.h"
#include "dsp/toolkit/RunningHann.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace Meter {
namespace Level {

// One channel's snapshot of a meter for the editor; amplitudes are linear
// (loudness fields already carry the loudness weighting).
struct LevelReading {
    float m_fPeak = 0.0f, m_fPeakHold = 0.0f, m_fMaxPeak = 0.0f;
    float m_fPeakK = 0.0f, m_fPeakHoldK = 0.0f, m_fMaxPeakK = 0.0f;
    float m_fRms = 0.0f, m_fRmsHold = 0.0f, m_fRmsK = 0.0f, m_fRmsHoldK = 0.0f;
    float m_fLraLow = -400.0f, m_fLraHigh = -400.0f;
    float m_fMomentary = 0.0f, m_fShortTerm = 0.0f, m_fIntegrated = 0.0f, m_fMomentaryHold = 0.0f;
    float m_fMaxMomentary = -400.0f, m_fMaxShortTerm = -400.0f, m_fMaxIntegrated = -400.0f;
    float m_fLeqShort = 0.0f, m_fLeqLong = 0.0f, m_fLeqIntegrated = 0.0f;
    float m_fTargetGain = 0.0f;
    bool m_bOver = false, m_bTruePeakOver = false;
    uint32_t m_nOvers = 0;
};

// The level meter: per channel sample or true peak with hold, fall, maximum
// and overs, an RMS average with hold, and (when loudness is available)
// K-weighted momentary, short-term and gated integrated loudness with
// loudness range, and an A- or M-weighted Leq. One element holds one or more
// meters sharing its settings; the processing feeds the active one.
class Level : public DSP::ElementDispatcher {
public:
    enum ParamIndex : uint32_t {
        kEnable,
        kShowPeakHold,
        kDetectIntersamplePeaks,
        kEnableRms,
        kEnablePeak,
        kEnableLufs,
        kEnableLeq,
        kEnableLufsGate,
        kLoudnessOverflow,
        kPeakRmsScaleType,
        kKSystemScaleType,
        kLufsScaleType,
        kMeterSource,
        kRmsTime,
        kPeakHoldTime,
        kReadoutType,
        kLeqWeightingFilter,
        kLufsTargetType,
        kIntegratedLoudnessValue,
        kPeakTarget,
        kLoudnessTarget,
        kParamCount
    };

    // The running state of one meter. Loudness members stay empty when
    // loudness is unavailable. The Leq keeps sums and smoothers of its own,
    // so loudness and Leq can run together.
    struct MeterState {
        bool m_bResetRequest = false;
        std::vector<bool> m_ReaderFresh;
        std::vector<uint32_t> m_PeakHoldCounter;
        std::vector<float> m_Peak, m_PeakHold, m_MaxPeak, m_RmsPower, m_RmsHold;
        float m_fLraLow = -400.0f, m_fLraHigh = -400.0f;
        float m_fMomentary = 0.0f, m_fShortTerm = 0.0f, m_fIntegrated = 0.0f;
        float m_fMomentaryHold = 0.0f;
        float m_fMaxMomentary = 0.0f, m_fMaxShortTerm = 0.0f, m_fMaxIntegrated = 0.0f;
        float m_fLeqShort = 0.0f, m_fLeqLong = 0.0f, m_fLeqIntegrated = 0.0f;
        std::vector<uint32_t> m_RmsHoldCounter, m_OverHoldCounter;
        uint32_t m_nMomentaryHoldCounter = 0;
        RunningExps<float> m_RmsAverages;
        uint64_t m_nSubBlocks = 0;
        std::shared_ptr<IIRFilter> m_pKShelf, m_pKHighPass;
        RunningSums<double> m_ShortSums, m_LongSums;
        RunningHanns<double> m_ShortHanns, m_LongHanns;
        std::vector<float> m_MomentaryPower, m_ShortTermPower;
        std::vector<uint64_t> m_MomentaryHistogram, m_ShortTermHistogram;
        long double m_dMomentaryGatedSum = 0, m_dShortTermGatedSum = 0;
        uint64_t m_nMomentaryCount = 0, m_nShortTermCount = 0;
        uint64_t m_nSamples = 0;
        // Sum of squared K-weighted samples per channel, for the ungated value.
        std::vector<long double> m_ChannelEnergy;
        // Sum of squared Leq-weighted samples of all channels.
        long double m_dEnergy = 0;
        RunningSums<double> m_LeqShortSums, m_LeqLongSums;
        RunningHanns<double> m_LeqShortHanns, m_LeqLongHanns;
        std::shared_ptr<IIRFilter> m_pLeqA, m_pLeqM;
        std::vector<bool> m_Overs, m_TruePeakOver;
        std::vector<uint32_t> m_OversCount;
        std::shared_ptr<ResampleInt> m_pOversampler;
    };

    // [UI] uMeterCount meters of the element's channel count; with
    // bLoudnessUnavailable no loudness or Leq state is built.
    Level(ElementHost* pHost, ChannelConfig config, const String& sName, unsigned uMeterCount,
          bool bStoreInPreferences, float fSampleRate, float fDefaultLoudnessTarget, unsigned uReaderCount,
          bool bLoudnessUnavailable);
    ~Level() override;

    // [processing] Chooses the meter that processing feeds; ignored when out of range.
    void SetActiveMeter(unsigned uIndex);
    // [processing] Resets every meter; a full reset also clears maxima and overs.
    void ResetMeters(bool bFull);

    // [processing] Copies meter uMeter into one reading per channel when it
    // has news for reader uReader; false (readings untouched) otherwise or
    // when an index or the vector's size does not fit.
    bool FillReadings(unsigned uMeter, std::vector<LevelReading>& readings, unsigned uReader);
    // [UI] Clears the clip and over indicators of one channel; runs on the
    // processing side by command, so it never overlaps the measuring.
    void ResetClip(unsigned uMeter, unsigned uChannel);
    // [UI] Clears the holds and maxima of one channel (and the meter's
    // loudness maxima); with bFullReset the next call resets every meter.
    // By command, as ResetClip.
    void ResetPeakHold(unsigned uMeter, unsigned uChannel, bool bFullReset);

    // [UI] The delegates receivers attach to.
    MeterResultDelegate<LevelMeterMess>& GetLoudnessDelegate() { return *m_pLoudnessDelegate; }
    MeterResultDelegate<SurroundMeterMess>& GetSurroundDelegate() { return *m_pSurroundDelegate; }

    // [processing] For readings and tests.
    const MeterState& GetMeter(unsigned uIndex) const { return m_Meters[uIndex]; }
    unsigned GetMeterCount() const { return static_cast<unsigned>(m_Meters.size()); }
    float GetKGain() const { return m_fKGain; }
    float GetRmsCoeff() const { return m_fRmsCoeff; }
    uint32_t GetPeakHoldBlocks() const { return m_nPeakHoldBlocks; }
    float GetTargetGain() const { return m_fTargetGain; }

protected:
    void OnReset() override;
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    bool ShouldProcess() override;

private:
    void OnEnable(bool bEnable);
    void OnKSystem(unsigned int uType);
    void OnRmsTime(unsigned int uTime);
    void OnPeakHoldTime(unsigned int uTime);
    void OnTargetGain();
    template <typename T>
    T ChannelWeighted(const std::vector<T>& powers) const;
    void ProcessSubBlock(MeterState& m, uint32_t uOffset, uint32_t uLength, const float* const* ppSource,
                         bool bOversampled, float fThreshold);
    void UpdateGating(MeterState& m);
    friend class LevelResetCommand;
    void ApplyResetClip(unsigned uMeter, unsigned uChannel);
    void ApplyResetPeakHold(unsigned uMeter, unsigned uChannel, bool bFullReset);
    void PostResults(MeterState& m, uint32_t uFrames);

    bool m_bLoudnessUnavailable;
    uint32_t m_uChannels;
    uint32_t m_uMaxBlock;
    std::vector<MeterState> m_Meters;
    unsigned m_nActiveMeter = 0;
    // Channel pointers into the host scratch of the current call.
    std::vector<float*> m_MidSidePtrs, m_WeightedPtrs, m_LeqWeightedPtrs, m_MagnitudePtrs;
    std::vector<float*> m_SourcePtrs;
    // One power per histogram bin, shared by every meter.
    const float* m_pBinPowers = nullptr;
    unsigned m_nReaderCount;
    bool m_bResetFlag = false;

    bool m_bEnable = true, m_bShowPeakHold = true, m_bDetectIntersamplePeaks = false, m_bEnableRms = true,
         m_bEnablePeak = true, m_bEnableLufs = false, m_bLUFSSink = false, m_bEnableLeq = false,
         m_bEnableLufsGate = true, m_bLoudnessOverflow = false;
    unsigned int m_ePeakRmsScaleType = 1, m_eKSystemScaleType = 1, m_eLufsScaleType = 1, m_eMeterSource = 0,
                 m_eRmsTime = 2, m_ePeakHoldTime = 3, m_eReadoutType = 0, m_eLeqWeightingFilter = 0,
                 m_eLufsTargetType = 0;
    float m_fIntegratedLoudnessValue = 0.0f, m_fPeakTarget = 0.0f, m_fLoudnessTarget = -23.0f;

    uint32_t m_nPeakHoldSamples = 0, m_nPeakHoldBlocks = 0, m_nOverHoldBlocks = 0;
    float m_fRmsCoeff = 1.0f, m_fPowerDecayBlock = 0.0f, m_fAmpDecaySample = 0.0f, m_fAmpDecayBlock = 0.0f;
    float m_fKGain = 1.0f, m_fKGainRms = 1.0f;
    uint32_t m_nShortWindow = 0, m_nLongWindow = 0;
    std::unique_ptr<MeterResultDelegate<LevelMeterMess>> m_pLoudnessDelegate;
    std::unique_ptr<MeterResultDelegate<SurroundMeterMess>> m_pSurroundDelegate;
    float m_fTargetGain = 1.0f;
};

// Circulates between the editor and a level element, copying one meter's
// readings for its reader whenever they changed and signalling the editor.
class LevelMeterCommand : public Object, public DSP::DSPCommand {
public:
    // [UI]
    LevelMeterCommand(Level* pElement, unsigned uMeter, unsigned uReader);

    // [processing]
    bool ExecuteProcess() override;
    // [UI] Emits m_sigReadings when new readings arrived.
    bool ExecuteUI() override;

    // [UI] Valid inside the slot of m_sigReadings and later on the UI thread.
    const std::vector<LevelReading>& GetReadings() const { return m_Readings; }

    // [UI]
    Signal<void> m_sigReadings;

private:
    Level* m_pElement;
    unsigned m_nMeter;
    bool m_bHasReadings = true;
    unsigned m_nReader;
    std::vector<LevelReading> m_Readings;
};

} // namespace Level
} // namespace Meter
} // namespace DSP
