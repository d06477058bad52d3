#pragma once

#include "dsp/framework/ElementDispatcher.h"

#include <cstdint>
#include <memory>

namespace Controller {
class WaveshaperController;
}

namespace DSP {
namespace Waveshaper {

// [any] 10^(dB/20); 0 below -400 dB.
float DecibelsToGain(const float& fDecibels);
// [any] The editor's log amplitude scale: sign(a) ln(1 + 49 |a|) / ln 50,
// and its near-inverse sign(u) (50^|u| - 1) 0.02; both odd.
float LinearToLog(float fAmplitude);
float LogToLinear(float fPosition);

// An element that shapes audio through a user-drawn transfer curve, between
// a pre gain and a post gain. It keeps a UI-side curve, bipolar flag and
// table, edited through its WaveshaperController, and a processing-side
// copy that edits replace by exchange inside a command, so the processing
// thread never allocates for an edit. Its extra state is the UI curve.
class Waveshaper : public ElementDispatcher {
public:
    enum ParamIndex : uint32_t { kPreGain = 0, kPostGain = 1, kLogMode = 2, kSmoothing = 3, kTensionScale = 4 };
    static constexpr uint32_t kStateMagic = 0xAFBD8891u;
    static constexpr uint32_t kStateVersion = 2;

    // [UI] Named "Waveshaper".
    Waveshaper(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~Waveshaper() override;

    // [UI] The edit model of the UI-side curve.
    Controller::WaveshaperController& GetController();
    // [UI] Sends a copy of the UI-side curve, flag and table to the
    // processing side; the edit model calls it after every edit.
    void PostExtraParams();

    // [processing] Process would leave the samples as they are: both gains
    // held at unity, an identity table read linearly.
    bool IsTransparent() const;

    // Element
    // [UI] The blob grows and shrinks with the curve's edits.
    bool HasVariableStateSize() const override { return true; }
    // [UI] The current blob's length; 0 when it cannot be written.
    uint32_t GetExtraStateSize() const override;
    // [UI] Writes the blob only into a buffer of exactly its length.
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    // [UI] The blob of the default curve.
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    uint32_t GetDefaultExtraStateSize() const override;
    // [UI] Version 1 and 2 blobs load their curve; another magic or version
    // loads the default curve; a blob that cannot be read changes nothing.
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override;
    // [any] The blob is a version 1 or 2 state whose own curve loads.
    static bool IsLoadableState(const uint8_t* pBuffer, uint32_t uLength);

protected:
    // [processing] Both gains jump to their targets.
    void OnReset() override;
    // [processing] Pre gain, table, post gain, in place.
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [UI] Brings the UI table in line with tension scale and smoothing
    // values that reached the UI side from the processing side.
    void OnParamsUpdatedFromProcessing(bool bAnyChanged) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_pImpl;
};

} // namespace Waveshaper
} // namespace DSP
