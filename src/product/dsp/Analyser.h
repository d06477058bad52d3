#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "product/dsp/MeterElementBase.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace DSP {
namespace Meter {
namespace SpectrumMeter {

class NimbrelSpectrum;

// One hand-over record: per analysis channel its display values (sized once,
// the first display-count values valid), and the settings they were made with.
struct NimbrelSpectrumMeterResult {
    std::vector<float> m_vChannelValues[4];
    uint32_t m_uDisplayCount = 0;
    // The size the "Spectrum Window Size" parameter selects; band types
    // analyse 8192 points whatever it says.
    uint32_t m_uFFTSize = 0;
};

struct NimbrelSpectrumMess {
    typedef NimbrelSpectrum Element;
    typedef NimbrelSpectrumMeterResult Result;
};

// The state of one analysed signal.
struct AnalysisChannel {
    bool m_bEnabled = false;
    uint32_t m_uUsers = 0;
    std::vector<float> m_vInputFrame;
    std::vector<float> m_vFFTOutput;
    std::vector<float> m_vOverlapTail;
    std::vector<float> m_vDisplayValues;
    std::vector<float> m_vHistoryStorage;
    std::vector<float> m_vBlockSum;
    std::vector<float*> m_vRing;
    std::vector<float> m_vWindow;
    uint32_t m_uWindowTypeCached = 5;
    uint32_t m_uRingPosition = 0;
    uint32_t m_uRingEntriesFilled = 0;
    uint32_t m_uDisplayCount = 0;
    uint32_t m_uKeep = 0;
    uint32_t m_uFill = 0;
    uint32_t m_uFramesInBlock = 0;
    bool m_bFresh = false;
    bool m_bDecayPending = false;
    float m_fFramesAveraged = 0.0f;
    float m_fDecayRate = 120.0f;
    std::vector<float> m_vBandPower;
    std::vector<uint32_t> m_vBandBinCount;
};

// The spectrum analyser: short-time spectra of the signal that reaches it
// (linear bins or 1/3-octave, critical or octave bands, averaged in real
// time, over a window of seconds or indefinitely), handed to the editor's
// spectrum views by the meter base. It only observes the audio. Everything
// the analysis may need is reserved at construction for the largest
// settings, so neither processing nor a parameter change allocates.
class NimbrelSpectrum : public Object, public Meter<NimbrelSpectrumMess> {
public:
    enum ParamIndex : uint32_t {
        kFill,
        kShowPeakHold,
        kFlipChannelPhase,
        kType,
        kAverageWindowSize,
        kWindowSize,
        kOverlap,
        kWindowType,
        kPeakHoldTime,
        kDisplayMode,
        kParamCount
    };
    enum Type : uint32_t { kLinear, kThirdOctave, kCritical, kFullOctave };
    enum Averaging : uint32_t { kRealTime, kOneSecond, kThreeSeconds, kFiveSeconds, kTenSeconds, kInfinite };
    enum WindowType : uint32_t { kHamming, kBlackman, kBartlett, kKaiser, kHann };

    static constexpr uint32_t kChannelCount = 4;
    static constexpr uint32_t kFFTSizes[5] = {512, 1024, 2048, 4096, 8192};
    static constexpr float kOverlapFractions[4] = {0.0f, 0.5f, 0.75f, 0.875f};
    static constexpr uint32_t kAverageWindowMs[6] = {0, 1000, 3000, 5000, 10000, 4294967295u};

    typedef Signal<NimbrelSpectrum*, const std::vector<NimbrelSpectrumMeterResult*>&> ResultsSignal;

    // [UI] Mode 0 analyses sum, difference, left and right; mode 1 the sum
    // only. Throws Exception::Base for any other mode.
    NimbrelSpectrum(ElementHost* pHost, ChannelConfig config, uint32_t uMode, float fSampleRate);
    ~NimbrelSpectrum() override;

    // [UI] Adds or removes a user of channel 0 to 3 (never below none),
    // which restarts the analysis; an index beyond 3 is refused.
    void AcquireChannel(uint32_t uIndex);
    void ReleaseChannel(uint32_t uIndex);
    // [UI] Restarts the averaging with the next frame or block.
    void ResetAverages();
    // [any] Mode 1: only the sum is analysed, whatever the display mode says.
    bool IsMidOnly() const { return m_uMode == 1; }
    // [UI] The users of channel 0 to 3 (0 beyond).
    uint32_t GetChannelUsers(uint32_t uIndex) const { return uIndex < kChannelCount ? m_vChannels[uIndex].m_uUsers : 0; }
    // [UI] Set while a spectrum display is shown; analysis runs only then.
    void SetActive(bool bActive) { m_bActive.store(bActive); }
    // [any] The element's name, which is also the object's.
    String GetName() const override { return Meter<NimbrelSpectrumMess>::GetName(); }

    // Meter
    // [UI] Emits the results signal.
    void DeliverResults(MeterCommand<NimbrelSpectrumMess>* pCommand, const ResultVector& results) override;
    // [any] 2.
    uint32_t GetResultCount() override { return 2; }
    // [any] The window size less its overlap, rounded, as the tag's side sees them.
    int32_t GetHopSize(ElementThreadID threadID) override;

    // [UI] The delivery; receivers read the records only while it runs.
    ResultsSignal m_sigResults;

protected:
    void PrepareResults(NimbrelSpectrumMeterResult* pResults, uint32_t uCount) override;
    // [processing]
    void OnReset() override;
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [processing] The audio passes unchanged.
    bool WritesOutput() override { return false; }

private:
    uint32_t GetUsedChannelCount() const { return m_uMode == 0 ? kChannelCount : 1; }
    void OnTypeChanged(unsigned int uType);
    void OnWindowSizeChanged(unsigned int uIndex);
    void OnSettingChanged(unsigned int uValue);
    void UpdateAnalysisSizeIndex();
    void UpdateEnabledFlags();
    void ApplySettings();
    void AnalyseChannel(AnalysisChannel& channel);
    void ApplyWindow(AnalysisChannel& channel);
    void AccumulateLinear(AnalysisChannel& channel);
    void AccumulateBands(AnalysisChannel& channel, const float* pEdges, uint32_t uEdgeCount);
    // The averaging rule for display values uFirst onwards.
    void FoldValues(AnalysisChannel& channel, uint32_t uFirst, const float* pValues, uint32_t uCount,
                    bool bCompletesBlock);
    void EndFrame(AnalysisChannel& channel, bool bCompletesBlock);
    uint32_t BlockWindowMs() const;
    bool CompletesBlock(const AnalysisChannel& channel) const;
    void HandOver();

    uint32_t m_uMode;
    std::atomic<bool> m_bActive{false};
    bool m_bShowPeakHold = false;
    bool m_bFlipChannelPhase = false;
    bool m_bFill = false;
    unsigned int m_uType = 0;
    unsigned int m_uAverageWindowSize = 0;
    unsigned int m_uWindowSize = 0;
    unsigned int m_uOverlap = 0;
    unsigned int m_uWindowType = 0;
    unsigned int m_uPeakHoldTime = 0;
    unsigned int m_uDisplayMode = 0;
    uint32_t m_uAnalysisSizeIndex = 3;
    uint8_t m_uInputOffsetCounter = 0;
    uint8_t m_uOutputOffsetCounter = 0;
    std::vector<AnalysisChannel> m_vChannels;
    float m_fChannelReciprocal;
    // Scratch for the bin magnitudes of one frame.
    std::vector<float> m_vMagnitudes;
};

} // namespace SpectrumMeter
} // namespace Meter
} // namespace DSP
