/*
 * Wraps two distortion elements, one for multiband and one for single-band use, and gives them a
 * common oversampling switch and one waveform monitor. The base holds the variants; this class
 * adds typed access to them and forwards the band-by-band calls to the multiband one. The monitor
 * is created after the variants and detached from them before it is destroyed.
 */
#include "product/dsp/DistortionCanopy.h"

#include "dsp/distortion/DistortionElement.h"
#include "dsp/meters/ScrollingWaveformMonitor.h"

namespace DSP {
namespace DistortionCanopy {

using ScrallElements::Distortion::Distortion;

namespace {

// Both variants have the same type and arguments; the casts in GetMultibandElement and
// GetSingleBandElement rely on the type made here.
MultibandElementCanopy::InnerElement MakeVariant(ElementHost* pHost, ChannelConfig config, float fSampleRate)
{
    return MultibandElementCanopy::InnerElement(std::make_unique<Distortion>(pHost, config, fSampleRate));
}

MultibandElementCanopy::Settings MakeSettings()
{
    MultibandElementCanopy::Settings settings;
    settings.m_bEnableMultibandDefault = false;
    settings.m_sEnableMultibandName = "Enable Multiband";
    settings.m_bBypassDefault = false;
    settings.m_sBypassName = "Module Bypass";
    settings.m_bSoloMuteDefault = false;
    settings.m_sSoloMuteName = "Module Solo/Mute";
    // Makes room for "Oversampling", the one parameter this class registers itself; registering
    // another needs a higher count.
    settings.m_uExtraOwnParams = 1;
    settings.m_uExtraBandParams = 0;
    return settings;
}

} // namespace

// Keeps the monitor's full type out of the header. It also stores the "Oversampling" value, so the
// constructor must create it before registering that parameter.
struct DistortionCanopy::MonitorHolder {
    MonitorHolder(ElementHost* pHost, uint32_t uChannels, uint32_t uSampleRate)
        : monitor(pHost, 4, uChannels, 1000, uSampleRate, 4.0f, 0, 0)
    {
    }

    bool bOversampling = false;
    ScrollingWaveformMonitor::ScrollingWaveformMonitor monitor;
};

DistortionCanopy::DistortionCanopy(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : MultibandElementCanopy(MakeVariant(pHost, config, fSampleRate), MakeVariant(pHost, config, fSampleRate),
                             MakeSettings())
{
    m_pMonitorHolder = std::make_unique<MonitorHolder>(pHost, GetChannelCount(), uint32_t(GetSampleRate()));
    ScrollingWaveformMonitor::ScrollingWaveformMonitor& monitor = m_pMonitorHolder->monitor;
    // Each band of the multiband variant keeps a trace of its own.
    monitor.SetSingleRow(false);
    PostCommand(monitor.GetCommand());
    GetMultibandElement()->SetScrollingWaveformMonitor(&monitor);
    GetSingleBandElement()->SetScrollingWaveformMonitor(&monitor);

    // One switch is linked to both variants, so changing between multiband and single band leaves
    // the oversampling setting as it was.
    RegisterBoolParam(GetOversamplingIndex(), String("Oversampling"), false, &m_pMonitorHolder->bOversampling)
        .LinkBool(GetSingleBandElement(), Distortion::kOversampling)
        .LinkBool(GetMultibandElement(), Distortion::kOversampling);
    FinishParamRegistration();
}

DistortionCanopy::~DistortionCanopy()
{
    // The variants must not feed a monitor that is gone.
    GetMultibandElement()->SetScrollingWaveformMonitor(nullptr);
    GetSingleBandElement()->SetScrollingWaveformMonitor(nullptr);
    m_pMonitorHolder.reset();
}

Distortion* DistortionCanopy::GetMultibandElement() const
{
    return static_cast<Distortion*>(MultibandElementCanopy::GetMultibandElement());
}

Distortion* DistortionCanopy::GetSingleBandElement() const
{
    return static_cast<Distortion*>(MultibandElementCanopy::GetSingleBandElement());
}

// Reads the value on the caller's side, so the UI and the processing thread can get different
// variants while a change is on its way between them.
Distortion* DistortionCanopy::GetActiveElement(ElementThreadID threadID) const
{
    return GetBoolParam(threadID, GetEnableMultibandIndex()) ? GetMultibandElement() : GetSingleBandElement();
}

// Goes to the multiband variant whatever "Enable Multiband" reads, as do the band-sum calls below.
void DistortionCanopy::SetCurrentBand(uint32_t uBand, bool bMayJoinSum)
{
    GetMultibandElement()->SetCurrentBand(uBand, bMayJoinSum);
}

void DistortionCanopy::OpenBandSum(uint32_t uFrames) { GetMultibandElement()->OpenBandSum(uFrames); }

bool DistortionCanopy::IsBandInSum(uint32_t uBand) const { return GetMultibandElement()->IsBandInSum(uBand); }

bool DistortionCanopy::TakeBandSum(uint32_t uFrames, float* const* ppOut)
{
    return GetMultibandElement()->TakeBandSum(uFrames, ppOut);
}

ScrollingWaveformMonitor::ScrollingWaveformMonitor& DistortionCanopy::GetScrollingWaveformMonitor() const
{
    return m_pMonitorHolder->monitor;
}

// Skips the three switches named in MakeSettings: with "Enable Multiband" at index 0, the result
// is 3.
uint32_t DistortionCanopy::GetOversamplingIndex() const { return GetEnableMultibandIndex() + 3; }

} // namespace DistortionCanopy
} // namespace DSP
