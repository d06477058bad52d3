/*
 * Wraps two variants of one element and routes audio, latency, resets and extra state to them. The
 * constructor moves both into Impl, publishes their band parameters as mirrors and binds three
 * switches to fields of Impl. A switch change arrives through a callback that clears the variants
 * that are not running and reports the latency. OnProcess then reads the fields directly, while
 * the queries that take a thread ID read the same switches as parameters of that thread.
 */
#include "dsp/filters/MultibandElementCanopy.h"

#include "dsp/filters/SubElementList.h"

#include <algorithm>

namespace DSP {

// Owns both inner elements and the fields that the switch parameters point to. The callbacks
// capture this object by reference, so it must stay at one address once the parameters are
// registered.
class MultibandElementCanopy::Impl {
public:
    Impl(InnerElement multiband, InnerElement singleBand, const Settings& settings, ElementHost* pHost)
        : m_multiband(std::move(multiband)),
          m_singleBand(std::move(singleBand)),
          m_list(kStateTag, kStateVersion),
          m_bEnableMultiband(settings.m_bEnableMultibandDefault),
          m_bBypass(settings.m_bBypassDefault),
          m_bSoloMute(settings.m_bSoloMuteDefault),
          m_sEnableMultibandName(settings.m_sEnableMultibandName),
          m_sBypassName(settings.m_sBypassName),
          m_sSoloMuteName(settings.m_sSoloMuteName),
          m_uExtraOwnParams(settings.m_uExtraOwnParams),
          m_uExtraBandParams(settings.m_uExtraBandParams),
          m_pHost(pHost),
          m_fnEnableMultibandHook(settings.m_fnEnableMultibandHook),
          m_fnBypassHook(settings.m_fnBypassHook),
          m_fnSoloMuteHook(settings.m_fnSoloMuteHook)
    {
    }

    ElementDispatcher* Multiband() const { return m_multiband.GetElement(); }
    ElementDispatcher* SingleBand() const { return m_singleBand.GetElement(); }

    // [processing] The variant switched off starts clean when it comes back.
    void OnEnableMultibandChanged(bool bValue)
    {
        // The hook is optional and runs first, before the outgoing variant loses its history and
        // before the host is told about the latency.
        if (m_fnEnableMultibandHook)
            m_fnEnableMultibandHook(bValue);
        if (bValue)
            SingleBand()->Reset();
        else
            Multiband()->Reset();
        m_pHost->LatencyChanged(0);
    }

    // [processing]
    void OnBypassChanged(bool bValue) { OnSwitchChanged(m_fnBypassHook, bValue); }
    void OnSoloMuteChanged(bool bValue) { OnSwitchChanged(m_fnSoloMuteHook, bValue); }

    InnerElement m_multiband;
    InnerElement m_singleBand;
    SubElementList m_list;
    bool m_bEnableMultiband;
    bool m_bBypass;
    bool m_bSoloMute;
    String m_sEnableMultibandName;
    String m_sBypassName;
    String m_sSoloMuteName;
    uint32_t m_uExtraOwnParams;
    uint32_t m_uExtraBandParams;
    ElementHost* m_pHost;
    std::function<void(bool)> m_fnEnableMultibandHook;
    std::function<void(bool)> m_fnBypassHook;
    std::function<void(bool)> m_fnSoloMuteHook;

private:
    // While either switch holds the module off, both variants are cleared,
    // so neither resumes with stale history.
    void OnSwitchChanged(const std::function<void(bool)>& fnHook, bool bValue)
    {
        if (fnHook)
            fnHook(bValue);
        // Tests both fields and not bValue, because one switch can be released while the other
        // still holds the module off. With solo mute on, turning bypass off clears both variants
        // again. The fields must already hold the new value when this runs.
        if (m_bBypass || m_bSoloMute) {
            Multiband()->Reset();
            SingleBand()->Reset();
        }
        m_pHost->LatencyChanged(0);
    }
};

// Neither owner may be empty, as both are dereferenced for the base class before they are moved.
// Host, channel configuration and sample rate come from the multiband element alone, so the
// single-band one has to match them.
MultibandElementCanopy::MultibandElementCanopy(InnerElement multiband, InnerElement singleBand,
                                               const Settings& settings)
    : ElementDispatcher(multiband.GetElement()->GetHost(),
                        String("MultibandElementCanopy for %1 and %2")
                            .Arg(multiband.GetElement()->GetName())
                            .Arg(singleBand.GetElement()->GetName()),
                        multiband.GetElement()->GetChannelConfig(), 0, 0, multiband.GetElement()->GetSampleRate())
{
    const MultibandParamLayout& innerLayout = multiband.GetMapper()->GetParamLayout();
    const uint32_t uBands = innerLayout.GetBandCount();
    const uint32_t uTemplates = innerLayout.GetParamCount();
    const uint32_t uInnerFirst = innerLayout.GetFirstBandParam();
    // Both variants share one layout (same kind, same counts): the multiband one's.
    const uint32_t uFirst = uTemplates + 3 + settings.m_uExtraOwnParams;
    // With 2 templates, 3 bands and 1 extra own parameter, uFirst is 2 + 3 + 1 = 6: single-band
    // mirrors at 0 and 1, switches at 2 to 4, and index 5 left for the deriving element.
    m_layout.Init(uBands, uFirst, uTemplates + settings.m_uExtraBandParams);

    // From here on the two arguments are empty, and the elements must be reached through impl.
    // innerLayout stays valid, since moving the owners does not move the elements themselves.
    m_pImpl.reset(new Impl(std::move(multiband), std::move(singleBand), settings, GetHost()));
    Impl& impl = *m_pImpl;
    ElementDispatcher* pMultiband = impl.Multiband();
    ElementDispatcher* pSingleBand = impl.SingleBand();
    AddSubElement(pMultiband);
    AddSubElement(pSingleBand);
    // The multiband element goes in first, which is the order documented for the combined extra
    // state.
    impl.m_list.Add(pMultiband);
    impl.m_list.Add(pSingleBand);

    // Only band 0 of the single-band element is mirrored; its other bands get no parameter here.
    // The multiband layout is used to index it, which works only because both elements have the
    // same counts.
    for (uint32_t t = 0; t < uTemplates; ++t) {
        const String sSource = pSingleBand->GetParamName(innerLayout.GetParamIndex(0, uInnerFirst + t));
        RegisterMirrorParam(t, MakeSingleBandName(sSource), pSingleBand, sSource);
    }

    const uint32_t uSwitches = uTemplates;
    // The default is passed by value and the field by address, so the field that OnProcess reads
    // is tied to this parameter.
    RegisterBoolParam(uSwitches, impl.m_sEnableMultibandName, impl.m_bEnableMultiband, &impl.m_bEnableMultiband,
                      [&impl](bool b) { impl.OnEnableMultibandChanged(b); });
    RegisterBoolParam(uSwitches + 1, impl.m_sBypassName, impl.m_bBypass, &impl.m_bBypass,
                      [&impl](bool b) { impl.OnBypassChanged(b); });
    RegisterBoolParam(uSwitches + 2, impl.m_sSoloMuteName, impl.m_bSoloMute, &impl.m_bSoloMute,
                      [&impl](bool b) { impl.OnSoloMuteChanged(b); })
        .ExcludeFromState();

    // Parameters are grouped by template, with the bands side by side. With uFirst = 6 and 3
    // bands, template 1 of band 2 lands at 6 + 3 + 2 = 11.
    for (uint32_t t = 0; t < uTemplates; ++t) {
        for (uint32_t b = 0; b < uBands; ++b) {
            const String sSource = pMultiband->GetParamName(innerLayout.GetParamIndex(b, uInnerFirst + t));
            RegisterMirrorParam(uFirst + t * uBands + b, MakeMultibandName(sSource), pMultiband, sSource);
        }
    }
}

// Defined here because destroying m_pImpl needs the complete Impl type, which the header only
// declares.
MultibandElementCanopy::~MultibandElementCanopy() = default;

const String& MultibandElementCanopy::GetEnableMultibandParam() const { return m_pImpl->m_sEnableMultibandName; }
const String& MultibandElementCanopy::GetModuleBypassParam() const { return m_pImpl->m_sBypassName; }
const String& MultibandElementCanopy::GetModuleSoloMuteParam() const { return m_pImpl->m_sSoloMuteName; }

uint32_t MultibandElementCanopy::GetEnableMultibandIndex() const
{
    // Works back from the first band parameter over the extra own parameters and the three
    // switches. In the example of the constructor, 6 - 1 - 3 gives 2, the template count. This
    // holds only while m_layout keeps the values set there.
    return m_layout.GetFirstBandParam() - m_pImpl->m_uExtraOwnParams - 3;
}

ElementDispatcher* MultibandElementCanopy::GetMultibandElement() const { return m_pImpl->Multiband(); }
ElementDispatcher* MultibandElementCanopy::GetSingleBandElement() const { return m_pImpl->SingleBand(); }

// The prefix keeps the mirrors of the two variants apart, since both may use the same source name:
// Gain becomes "Single-band Gain" here and "Multiband Gain" below.
String MultibandElementCanopy::MakeSingleBandName(const String& sName)
{
    String sResult("Single-band ");
    sResult.Append(sName);
    return sResult;
}

String MultibandElementCanopy::MakeMultibandName(const String& sName)
{
    String sResult("Multiband ");
    sResult.Append(sName);
    return sResult;
}

String MultibandElementCanopy::MakeModeName(const String& sName, bool bMultiband)
{
    return bMultiband ? MakeMultibandName(sName) : MakeSingleBandName(sName);
}

bool MultibandElementCanopy::HasVariableStateSize() const { return m_pImpl->m_list.HasExtraState(); }
uint32_t MultibandElementCanopy::GetExtraStateSize() const { return m_pImpl->m_list.GetExtraStateSize(); }

void MultibandElementCanopy::SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    // The buffer for the default state is sized by GetDefaultExtraStateSize, not by
    // GetExtraStateSize, which belongs to SaveExtraState.
    m_pImpl->m_list.GetDefaultExtraState(pBuffer, uLength);
}

uint32_t MultibandElementCanopy::GetDefaultExtraStateSize() const
{
    return m_pImpl->m_list.GetDefaultExtraStateSize();
}

void MultibandElementCanopy::SaveExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    m_pImpl->m_list.SaveExtraState(pBuffer, uLength);
}

void MultibandElementCanopy::LoadExtraState(const uint8_t* pBuffer, uint32_t uLength)
{
    m_pImpl->m_list.LoadExtraState(pBuffer, uLength);
}

// Reads the switch as the given thread sees it, so two threads can get different answers while a
// change is on its way.
ElementDispatcher* MultibandElementCanopy::GetActiveElement(ElementThreadID threadID) const
{
    return GetBoolParam(threadID, GetEnableMultibandIndex()) ? m_pImpl->Multiband() : m_pImpl->SingleBand();
}

bool MultibandElementCanopy::IsEnabled(ElementThreadID threadID) const
{
    const uint32_t uSwitches = GetEnableMultibandIndex();
    // The offsets follow the registration order in the constructor: bypass comes directly after
    // Enable Multiband, then solo mute.
    if (GetBoolParam(threadID, uSwitches + 1) || GetBoolParam(threadID, uSwitches + 2))
        return false;
    return GetActiveElement(threadID)->IsEnabled(threadID);
}

uint32_t MultibandElementCanopy::ComputeLatency(ElementThreadID threadID)
{
    // While the module is off the audio passes through undelayed, so the inner element's latency
    // must not be reported.
    if (!IsEnabled(threadID))
        return 0;
    return GetActiveElement(threadID)->GetLatency(threadID);
}

uint32_t MultibandElementCanopy::ComputeMaximumLatency()
{
    // Independent of the switches, so it covers either variant: with maxima of 512 and 64 the
    // result is 512, even while the single-band variant runs.
    return std::max(m_pImpl->Multiband()->GetMaximumLatency(), m_pImpl->SingleBand()->GetMaximumLatency());
}

void MultibandElementCanopy::OnReset()
{
    // The idle variant is reset as well, so a later switch to it does not bring back audio from
    // before the reset.
    m_pImpl->Multiband()->Reset();
    m_pImpl->SingleBand()->Reset();
}

void MultibandElementCanopy::OnProcess(uint32_t uFrames, float** ppChannels)
{
    const Impl& impl = *m_pImpl;
    // Returning early leaves the channel buffers as they came in.
    if (impl.m_bBypass || impl.m_bSoloMute)
        return;
    ElementDispatcher* pActive = impl.m_bEnableMultiband ? impl.Multiband() : impl.SingleBand();
    // Only the active variant receives audio, so the other one's history goes stale; the switch
    // callbacks clear it for that reason. The inner element's own enabled state is checked
    // separately, and when it is off the buffers also stay untouched.
    if (pActive->IsEnabled(0))
        pActive->Process(uFrames, ppChannels);
}

} // namespace DSP
