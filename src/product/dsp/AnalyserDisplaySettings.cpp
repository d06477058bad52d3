/*
 * Registers four boolean display parameters, each bound to a member of the class, and then closes
 * the registration; index, name and default given here must agree with the enum and the member
 * initialisers.
 */
#include "product/dsp/AnalyserDisplaySettings.h"

namespace DSP {
namespace Meter {
namespace SpectrumState {

SpectrumState::SpectrumState(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, String("SpectrumState"), config, 0, 0, fSampleRate)
{
    RegisterBoolParam(kMusicalUnits, "Musical Units", false, &m_bMusicalUnits);
    RegisterBoolParam(kReadout, "Readout", true, &m_bReadout);
    RegisterBoolParam(kEnableEQSpectrum, "Enable EQ Spectrum", true, &m_bEnableEQSpectrum);
    RegisterBoolParam(kEnableMiniSpectrum, "Enable Mini Spectrum", true, &m_bEnableMiniSpectrum);
    FinishParamRegistration();
}

SpectrumState::~SpectrumState() = default;

} // namespace SpectrumState
} // namespace Meter
} // namespace DSP
