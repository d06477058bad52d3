#pragma once

#include "base/Path.h"
#include "base/Signal.h"
#include "base/String.h"
#include "dsp/framework/ElementDispatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace DSP {
namespace ScrallElements {
namespace BoxModeler {

// The cabinet modeler: convolves every channel with an impulse response from
// the impulse source, then applies the inter-channel delay ("Separation"), the
// mid/side width ("Spread"), the dry/wet mix and the output gain. A new
// impulse crossfades through the dry input, so a change never clicks.
// Impulses are read, and the convolvers' spectra computed from them, on the
// UI thread only; the spectra travel to the processing side inside a command
// and are swapped in at the silent point of the crossfade. Starts bypassed.
class BoxModeler : public ElementDispatcher {
public:
    using Impulse = std::vector<std::vector<float>>;
    // (sample rate, path, mic type, maximum length) -> one vector per channel.
    using ImpulseSource = std::function<Impulse(float, const FilePath&, uint32_t, uint32_t)>;

    enum ParamIndex : uint32_t {
        kOutputGain,
        kMixPercent,
        kSeparation,
        kSpread,
        kBypass,
        kSoloMute,
        kMicType,
        kMaxImpulseLength,
        kParamCount
    };
    // What the product graph reserves: the top of "Max Impulse Length".
    static constexpr uint32_t kMaxImpulseSamples = 288000;

    // [UI] Registered under the name "BoxModeler". The convolvers are sized
    // for uMaxImpulseSamples; sImpulseDir is the impulse folder that stored
    // paths are made relative to.
    BoxModeler(ElementHost* pHost, float fSampleRate, ChannelConfig config, uint32_t uMaxImpulseSamples,
               ImpulseSource fnLoadImpulse, const String& sImpulseDir);
    // [UI]
    ~BoxModeler() override;

    // [UI] Reads the impulse for the current mic type and posts it. Errors of
    // the source pass to the caller and nothing is posted.
    void PostLoadImpulse(const FilePath& path);
    // [UI] The impulse most recently requested.
    FilePath GetImpulsePath() const;
    // [UI] Whether the impulse is a file the user chose outside the library.
    void SetCustomImpulse(bool bCustom);
    bool IsCustomImpulse() const;
    // [UI] Whether the last loaded impulse was cut to "Max Impulse Length".
    bool IsImpulseAtMaxLength() const;

    // [any] False while "Bypass" or "Solo Mute" is on for that side.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

    // [UI] Extra state: the impulse path relative to the impulse folder, and
    // the custom flag.
    bool HasVariableStateSize() const override { return true; }
    uint32_t GetExtraStateSize() const override;
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    uint32_t GetDefaultExtraStateSize() const override;
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    // [UI] Posts a load of the stored impulse; short or malformed data leaves
    // the impulse as it was, other errors of the source pass to the caller.
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override;

    // [UI] Emitted whenever a new impulse was requested.
    Signal<> m_sigImpulseChanged;

protected:
    // [processing]
    void OnReset() override;
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [UI] Posts the load that a processing-side "Mic Type" change asked for.
    void OnUICommandsPumped() override;

private:
    class LoadImpulseCommand;
    struct Impl;

    // [UI] Loads (may throw) and posts.
    void PostLoad(const FilePath& path, uint32_t uMicType, bool bSetMicType);
    // [UI] As PostLoad, but an error becomes a message for the user.
    void PostLoadReporting(const FilePath& path, uint32_t uMicType, bool bSetMicType);

    std::unique_ptr<Impl> m_pImpl;
};

} // namespace BoxModeler
} // namespace ScrallElements
} // namespace DSP
