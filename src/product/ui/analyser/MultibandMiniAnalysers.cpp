/*
 * Ties the shared crossover strip to the dynamics and the distortion module. The overrides answer
 * for bypass and multiband state from the module's parameters and pass band saves and loads on to
 * the BandRecords functions. Dynamics choose a band by a name prefix, distortion by element, band
 * and slot. Without a module the state queries answer false, a save writes nothing and a load
 * changes nothing. The result of a load is not passed on, so a refused record just leaves the
 * settings as they were.
 */
#include "product/ui/analyser/MultibandMiniAnalysers.h"

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/analyser/MiniAnalyserBandRecords.h"

namespace UI {

namespace {

// These two numbers select the prefix that GetModulePrefix supplies for the strip's undo steps.
const int kDistortionModule = 1;
const int kDynamicsModule = 4;
// Passed wherever this code asks a module whether multiband is on.
const DSP::ElementThreadID kUISide = 1;

// A parameter the module does not have reads as off.
bool BoolValue(Controller::BoolParam* pParam)
{
    return pParam != nullptr && pParam->GetValue();
}

} // namespace

DynamicsMiniSpectrum::DynamicsMiniSpectrum(Frame* pFrame, Window* pParent, const String& name,
                                           HistoryWindow* pHistory, FreqScale* pFreqScale, MagScale* pMagScale,
                                           PulseOverlayTimer* pPulseTimer, DSP::CrossOver::CrossOver* pCrossover,
                                           DSP::ScrallDynamics::ScrallDynamics* pModule,
                                           DSP::CrossoverAdaptation::CrossoverAdaptation* pAdaptation,
                                           Controller::Param<checked_value<unsigned>>* pSelectedBand)
    : MiniSpectrum(pFrame, pParent, name, pHistory, pFreqScale, pMagScale, pPulseTimer, pCrossover, pAdaptation,
                   pSelectedBand, GetModulePrefix(kDynamicsModule)),
      m_pModule(pModule),
      m_pAdaptationElement(pAdaptation)
{
    // The base starts with a null element, so it is filled in before ConnectLearnSpectrum runs.
    // Both happen here and not in the base constructor, where virtual calls would still reach the
    // base's own versions and their false answers.
    m_pModuleElement = pModule;
    ConnectLearnSpectrum();
}

bool DynamicsMiniSpectrum::IsModuleBypassed()
{
    return m_pModule && BoolValue(m_pModule->GetBoolController(String("Bypass")));
}

bool DynamicsMiniSpectrum::IsMultibandActive()
{
    return m_pModule && m_pModule->IsMultibandEnabled(kUISide);
}

void DynamicsMiniSpectrum::SaveBandSettings(unsigned uBand, Util::ByteStream& stream)
{
    // With m_bSingleBand set the prefix is "Single-band" and uBand no longer matters.
    if (m_pModule)
        BandRecords::SaveDynamics(*m_pModule, BandRecords::DynamicsPrefix(m_bSingleBand, uBand), stream);
}

void DynamicsMiniSpectrum::SaveSinglebandSettings(Util::ByteStream& stream)
{
    // Reads the single-band parameters even while the strip shows several bands.
    if (m_pModule)
        BandRecords::SaveDynamics(*m_pModule, BandRecords::DynamicsPrefix(true, 0), stream);
}

void DynamicsMiniSpectrum::LoadBandSettings(unsigned uBand, Util::ByteStream& stream)
{
    // m_bSingleBand decides two things: the target and whether the gain is spared. With it set, a
    // record of band 2 writes nine of its ten values to the "Single-band" parameters and leaves
    // their gain alone.
    if (m_pModule)
        BandRecords::LoadDynamics(*m_pModule, BandRecords::DynamicsPrefix(m_bSingleBand, uBand), m_bSingleBand,
                                  stream);
}

void DynamicsMiniSpectrum::LoadSinglebandSettings(Util::ByteStream& stream)
{
    // The target is fixed here, but the gain is still spared only when m_bSingleBand is set.
    if (m_pModule)
        BandRecords::LoadDynamics(*m_pModule, BandRecords::DynamicsPrefix(true, 0), m_bSingleBand, stream);
}

DistortionMiniSpectrum::DistortionMiniSpectrum(Frame* pFrame, Window* pParent, const String& name,
                                               HistoryWindow* pHistory, FreqScale* pFreqScale, MagScale* pMagScale,
                                               PulseOverlayTimer* pPulseTimer, DSP::CrossOver::CrossOver* pCrossover,
                                               DSP::DistortionCanopy::DistortionCanopy* pModule,
                                               DSP::CrossoverAdaptation::CrossoverAdaptation* pAdaptation,
                                               Controller::Param<checked_value<unsigned>>* pSelectedBand,
                                               Controller::EnumParam* pSelectedSlot)
    : MiniSpectrum(pFrame, pParent, name, pHistory, pFreqScale, pMagScale, pPulseTimer, pCrossover, pAdaptation,
                   pSelectedBand, GetModulePrefix(kDistortionModule)),
      m_pModule(pModule),
      m_pAdaptationElement(pAdaptation),
      m_pSelectedSlot(pSelectedSlot)
{
    // The same order as in the dynamics strip: the element first, then the learn connection.
    m_pModuleElement = pModule;
    ConnectLearnSpectrum();
}

uint32_t DistortionMiniSpectrum::SelectedSlot() const
{
    // Just two slots exist for the records: any value other than 1, or no selector at all, means
    // slot 0.
    return m_pSelectedSlot && m_pSelectedSlot->GetValue() == 1 ? 1u : 0u;
}

bool DistortionMiniSpectrum::IsModuleBypassed()
{
    return m_pModule && BoolValue(m_pModule->GetBoolController(m_pModule->GetModuleBypassParam()));
}

bool DistortionMiniSpectrum::IsMultibandActive()
{
    // The module supplies the parameter's name, so it is not spelled out here.
    return m_pModule && m_pModule->GetBoolParamValue(kUISide, m_pModule->GetEnableMultibandParam());
}

void DistortionMiniSpectrum::SaveBandSettings(unsigned uBand, Util::ByteStream& stream)
{
    // The range check stops a fifth band before a name or waveshaper is looked up for it. With
    // m_bSingleBand set, band 0 of the multiband element is read whichever band is asked for.
    if (m_pModule && uBand < 4)
        BandRecords::SaveDistortion(*m_pModule, true, m_bSingleBand ? 0 : uBand, SelectedSlot(), stream);
}

void DistortionMiniSpectrum::SaveSinglebandSettings(Util::ByteStream& stream)
{
    // The single-band element has no slot choice in its records, so SelectedSlot is not asked.
    if (m_pModule)
        BandRecords::SaveDistortion(*m_pModule, false, 0, 0, stream);
}

void DistortionMiniSpectrum::LoadBandSettings(unsigned uBand, Util::ByteStream& stream)
{
    // The record goes to the slot selected at this moment, which may differ from the slot it was
    // saved from; that is how settings can move between slots.
    if (m_pModule && uBand < 4)
        BandRecords::LoadDistortion(*m_pModule, true, uBand, SelectedSlot(), stream);
}

void DistortionMiniSpectrum::LoadSinglebandSettings(Util::ByteStream& stream)
{
    if (m_pModule)
        BandRecords::LoadDistortion(*m_pModule, false, 0, 0, stream);
}

} // namespace UI
