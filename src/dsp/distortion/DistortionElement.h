#pragma once

#include "dsp/filters/MultibandParamMapper.h"
#include "dsp/framework/ElementDispatcher.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace ScrollingWaveformMonitor {
class ScrollingWaveformMonitor;
}
namespace Waveshaper {
class Waveshaper;
}

namespace ScrallElements {
namespace Distortion {

// The distortion module: four bands of two distortion slots in series, one
// band per processing call. Each slot runs input gain, an algorithm (built-in
// or waveshaper preset), an optional drawn waveshaper, output gain, DC filter,
// a two-shelf post-filter and a dry/wet mix; the slots can run oversampled.
// An algorithm change crossfades the band through silence. The container
// picks the band before each call; without one, band 0 is processed.
class Distortion : public ElementDispatcher, public MultibandParamMapper {
public:
    static constexpr uint32_t kNumBands = 4;
    static constexpr uint32_t kNumSlots = 2;
    static constexpr uint32_t kNumBuiltInAlgorithms = 52;
    static constexpr uint32_t kTemplateParamCount = 40;
    static constexpr uint32_t kParamCount = 1 + kNumBands * kTemplateParamCount;
    // The processing keeps per-channel pointer tables of this size.
    static constexpr uint32_t kMaxChannels = 24;
    static constexpr uint32_t kExtraStateTag = 0xE5A54359u;
    static constexpr uint32_t kExtraStateVersion = 1;

    // Index 0; not per band.
    static constexpr uint32_t kOversampling = 0;
    // Template parameters; the slot pairs name slot 0, slot 1 is the next one.
    enum TemplateParam : uint32_t {
        kAlgorithm = 1,
        kOverdrive = 3,
        kScrall = 5,
        kLogMode = 7,
        kSmoothing = 9,
        kTensionScale = 11,
        kInputGain = 13,
        kOutputGain = 15,
        kMixPercent = 17,
        kSlotEnable = 19,
        kWaveshaperEnable = 21,
        kFilterDCOffset = 23,
        kLowCutoff = 25,
        kLowQ = 27,
        kLowGain = 29,
        kHighCutoff = 31,
        kHighQ = 33,
        kHighGain = 35,
        kPostFilterEnable = 37,
        kBypass = 39,
        kSoloMute = 40
    };

    // [any] The flat index of a template parameter of a band; uSlot is added
    // to the paired parameters (leave it 0 for Bypass and Solo Mute).
    static uint32_t ParamIndex(uint32_t uBand, uint32_t uParam, uint32_t uSlot = 0)
    {
        return (uParam + uSlot - 1) * kNumBands + uBand + 1;
    }

    // [UI] Named "Distortion". Builds every bank, filter, resampler and
    // waveshaper and reserves the host pool's scratch for the largest block.
    Distortion(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~Distortion() override;

    // [processing] The band the next processing call works on, 0 to 3; a
    // larger number is ignored. bMayJoinSum: the call may leave the band's
    // oversampled output in the open band sum (see OpenBandSum).
    void SetCurrentBand(uint32_t uBand, bool bMayJoinSum = false);
    // [processing] Opens a sum of bands for host blocks of uFrames. The
    // decimator is linear, so bands whose output the caller only adds up can
    // be decimated once, as a sum: until TakeBandSum, an oversampled band
    // allowed to join leaves its output there instead of in its buffers,
    // unless something needs the band on its own (its bypass or solo mute,
    // its crossfader at work, the waveform monitor recording).
    void OpenBandSum(uint32_t uFrames);
    // [processing] Whether the band's call since the last OpenBandSum joined
    // the sum; its buffers then hold their input still.
    bool IsBandInSum(uint32_t uBand) const;
    // [processing] Decimates the open sum of uFrames into ppOut and closes
    // it; false, ppOut untouched, when no band joined it.
    bool TakeBandSum(uint32_t uFrames, float* const* ppOut);
    // [UI] While the container is built; not owned, null for none.
    void SetScrollingWaveformMonitor(ScrollingWaveformMonitor::ScrollingWaveformMonitor* pMonitor);
    // [UI] Owned by the element; band below 4 and slot below 2, unchecked.
    Waveshaper::Waveshaper& GetWaveshaper(uint32_t uBand, uint32_t uSlot);

    // Algorithm queries for the editor, [UI]. Indexes from 52 name the preset
    // algorithms; beyond those the texts are null and the flag false.
    uint32_t GetAlgorithmCount() const;
    String GetAlgorithmName(uint32_t uIndex) const;
    String GetAlgorithmCategory(uint32_t uIndex) const;
    String GetAlgorithmDescription(uint32_t uIndex) const;
    bool UsesScrallAmount(uint32_t uIndex) const;
    // [UI] The slot's algorithm alone (its drive and Scrall, as the UI side
    // holds them) applied to the values in place; returns a copy of them.
    // Touches only the display bank and display preset bank.
    std::vector<float> ComputeTransferCurve(uint32_t uBand, uint32_t uSlot, std::vector<float>& values);
    // [UI] Every waveshaper unipolar with the default curve, tension scale and smoothing.
    void ResetWaveshaperCurves();

    // [any] 8 up to 48 kHz, 4 up to 96 kHz, 2 above; fixed at construction.
    uint32_t GetOversamplingFactor() const;

    // Element
    // [any] Always true: the container decides which instance runs.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;
    // [UI] The extra state is the eight waveshapers' curves, band by band,
    // packed by the sub-element list under kExtraStateTag; its size follows
    // the curves' point counts.
    bool HasVariableStateSize() const override;
    uint32_t GetExtraStateSize() const override;
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    uint32_t GetDefaultExtraStateSize() const override;
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override;

protected:
    // [any] 256 / factor with "Oversampling" on for that side, else 0.
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    // [processing]
    void OnReset() override;
    // [processing] The current band, in place.
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [UI]
    Controller::ControllerSet* CreateControllerSet() override;

private:
    struct Impl;

    // Registers all 161 parameters and finishes the registration.
    void RegisterParams();
    void RegisterBandParams(uint32_t uBand);
    // Parameter callbacks, [processing].
    void SetAlgorithmParam(uint32_t uBand, uint32_t uKind, float fValue, uint32_t uSlot);
    void UpdateLowShelf(uint32_t uBand, uint32_t uSlot);
    void UpdateHighShelf(uint32_t uBand, uint32_t uSlot);
    void OnPostFilterEnableChanged(uint32_t uBand, uint32_t uSlot, bool bEnabled);
    void OnBandBypassChanged(uint32_t uBand);
    void OnOversamplingChanged(bool bEnabled);
    // [processing] The crossfader's switch callback: the chosen algorithms
    // become the ones that run.
    void ApplyAlgorithms(uint32_t uBand);
    float GetDesignRate() const;
    uint32_t GetOversampledLatency() const;
    bool CanJoinBandSum(uint32_t uBand, uint32_t uFrames) const;
    // Whether the band's slots over a block of uFrames are only gains,
    // constant over the block, and uDeferredSlot's DC blocker (unless
    // kNumSlots) left to the sum's; then fGain is their product.
    bool IsLinearBand(uint32_t uBand, uint32_t uFrames, uint32_t uDeferredSlot, float& fGain) const;
    // [processing] Adds the current band's uFrames inputs times fGain to the
    // sum interpolated once; ppWork and ppSpare free room at the oversampled
    // rate.
    void JoinLinearBand(uint32_t uFrames, float* const* ppChannels, float fGain, uint32_t uDeferredSlot,
                        float* const* ppWork, float* const* ppSpare);
    // [processing] Interpolates the linear bands' sum into ppSum, adding it
    // to the other bands' there.
    void AddLinearSum(uint32_t uFrames, float* const* ppSum);
    // [processing] The current band's slots over uCount samples; uDeferredSlot's
    // DC blocker, unless kNumSlots, skipped.
    void ProcessSlots(uint32_t uCount, float* const* ppWork, float* const* ppDry, double* pDoubles,
                      uint32_t uChannels, bool bOversampled, uint32_t uDeferredSlot);
    // The slot whose DC blocker is the band's last stage; kNumSlots for none.
    uint32_t TrailingDCSlot(uint32_t uBand) const;
    // [processing] Adds the band's uCount oversampled samples (ppWork) to
    // the sum, ppSpare free room of as many; uDeferredSlot's DC blocker,
    // unless kNumSlots, left to the sum's.
    void JoinBandSum(uint32_t uBand, uint32_t uCount, float* const* ppWork, float* const* ppSpare,
                     uint32_t uDeferredSlot);
    void ProcessSlotCore(uint32_t uFrames, float* const* ppChannels, uint32_t uChannels, uint32_t uBand,
                         uint32_t uSlot, bool bOversampled);

    std::unique_ptr<Impl> m_pImpl;
};

} // namespace Distortion
} // namespace ScrallElements
} // namespace DSP
