#pragma once

#include "dsp/framework/ElementDispatcher.h"

namespace DSP {
namespace Meter {
namespace SpectrumState {

// Editor-wide display settings of the spectrum and curve displays, held as
// parameters so that they travel with the state chunk and presets and every
// window reaches them by name. It processes no audio and never reads them.
class SpectrumState : public ElementDispatcher {
public:
    enum ParamIndex : uint32_t { kMusicalUnits, kReadout, kEnableEQSpectrum, kEnableMiniSpectrum, kParamCount };

    // [UI]
    SpectrumState(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~SpectrumState() override;

    // [UI] Kept across rebuilds of the element set, with its values; only
    // its format changes.
    bool CanChangeFormat() const override { return true; }

private:
    bool m_bMusicalUnits = false;
    bool m_bReadout = true;
    bool m_bEnableEQSpectrum = true;
    bool m_bEnableMiniSpectrum = true;
};

} // namespace SpectrumState
} // namespace Meter
} // namespace DSP
