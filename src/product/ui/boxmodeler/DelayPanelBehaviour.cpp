// The delay panel's handlers: view switching, tempo sync, the mode buttons,
// module reset, focus order, colours, show and hide.
#include "product/ui/boxmodeler/DelayPanel.h"

#include "dsp/delay/Delay.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/EnumToFloat.h"
#include "params/FloatParam.h"
#include "product/dsp/Analyser.h"
#include "product/dsp/DSPSet.h"
#include "product/ui/boxmodeler/DelayFilterCurve.h"
#include "product/ui/boxmodeler/ImpulseGraph.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/presets/HistoryWindow.h"
#include "plugin/Plugin.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/PixmapButton.h"

#include <cmath>

namespace UI {
namespace Panel {

namespace {

// These two index m_vSliderGroups and share one role: the sync switch shows either the free delay
// time or the tempo slider and hides the other. Both must match the order in which the groups were
// added.
const unsigned kDelayTime = 0;
const unsigned kTempoSlider = 6;

// Anything under -400 dB becomes exactly 0, so a gain at the bottom of its scale draws no stem at
// all. Otherwise -20 dB gives 0.1 and 0 dB gives 1. ImpulseGraph converts with the same formula,
// so values sent through SetParams agree with those its own handlers store.
float DbToLinear(float fDb)
{
    return fDb < -400.0f ? 0.0f : std::pow(10.0f, fDb / 20.0f);
}

} // namespace

// A missing element or parameter reads as 0. For the gains that means 0 dB, which DbToLinear turns
// into 1 and not into silence.
float Delay::GetFloat(const char* pName) const
{
    Controller::FloatParam* pParam = m_pDelay ? m_pDelay->GetFloatController(String(pName)) : nullptr;
    return pParam ? pParam->GetValue() : 0.0f;
}

// Without the element or the parameter, sync counts as off and the free delay time is used.
bool Delay::IsSyncOn() const
{
    Controller::BoolParam* pSync = m_pDelay ? m_pDelay->GetBoolController(String("Host Tempo Sync")) : nullptr;
    return pSync && pSync->GetValue();
}

unsigned Delay::GetRatio() const
{
    Controller::EnumParam* pRatio = m_pDelay ? m_pDelay->GetEnumController(String("Host Tempo Sync Ratio")) : nullptr;
    return pRatio ? pRatio->GetValue() : 0;
}

// The index is checked before kRatioNames is read; an index past the table clears the readout.
void Delay::ShowRatioName()
{
    const unsigned uRatio = GetRatio();
    m_vSliderGroups[kTempoSlider]->SetReadoutText(uRatio < kRatioCount ? String(kRatioNames[uRatio]) : String());
}

// A null parameter is ignored here, so callers can pass a lookup result straight in.
void Delay::SetEnumAsEdit(Controller::EnumParam* pParam, unsigned uValue)
{
    if (pParam)
        Controller::SetInEditBracket<unsigned>(*pParam, uValue);
}

void Delay::SetFloatAsEdit(Controller::FloatParam* pParam, float fValue)
{
    if (pParam)
        Controller::SetInEditBracket<float>(*pParam, fValue);
}

void Delay::ShowIf(Window* pWindow, bool bShow)
{
    if (!pWindow)
        return;
    if (bShow)
        pWindow->Show();
    else
        pWindow->Hide();
}

// The graph needs three things at once: a visible panel, meters enabled and view 1. The filter
// curve depends on the view alone, so it stays up with the meters off.
void Delay::UpdateMeterState()
{
    const bool bMeters = m_pEnableMeters && m_pEnableMeters->GetValue();
    // A hidden panel leaves the spectrum analyser in the state it has, so a late call from here
    // cannot switch it.
    if (IsVisible()) {
        DSP::DSPSet* pSet = GetPlugin() ? dynamic_cast<DSP::DSPSet*>(&GetPlugin()->GetDSPSet()) : nullptr;
        if (pSet && pSet->GetSpectrum())
            pSet->GetSpectrum()->SetActive(bMeters && m_pEnableMiniSpectrum && m_pEnableMiniSpectrum->GetValue());
    }
    // With no view parameter the panel falls back to view 0, the filter curve.
    const unsigned uView = m_pMeterView ? m_pMeterView->GetValue() : 0;
    ShowIf(m_pFilterCurve, uView == 0);
    m_pFilterCurve->SetEnabled(uView == 0);
    const bool bGraph = IsVisible() && bMeters && uView == 1;
    ShowIf(m_pImpulseGraph, bGraph);
    m_pImpulseGraph->SetEnabled(bGraph);
    UpdateFilterReadouts();
}

// Applies the view choice alone, without looking at the meter switch, so UpdateMeterState has to
// run afterwards wherever that switch matters. Impulse metering in the element runs only for view
// 1.
void Delay::OnMeterViewChanged()
{
    const unsigned uView = m_pMeterView ? m_pMeterView->GetValue() : 0;
    m_pMeterGroup->SelectIndex(uView);
    if (m_pDelay)
        m_pDelay->SetImpulseMetering(uView == 1);
    m_pFilterCurve->SetSpectrumVisible(uView == 0);
    ShowIf(m_pImpulseGraph, uView == 1);
    ShowIf(m_pFilterCurve, uView == 0);
    for (Text* pLabel : m_vEndLabels)
        ShowIf(pLabel, uView == 0);
    // There are just two view buttons; a higher value hides both views and leaves the buttons'
    // selection as it was.
    if (uView <= 1) {
        m_vViewButtons[0]->SetSelected(uView == 0);
        m_vViewButtons[1]->SetSelected(uView == 1);
    }
}

// Node 0 of the curve is the low cut and node 1 the high cut. Only the selected node's readouts
// show, and with no valid selection or in the graph view they are all hidden. The unit labels
// serve both nodes, so either one brings them up.
void Delay::UpdateFilterReadouts()
{
    const bool bFilterView = !m_pMeterView || m_pMeterView->GetValue() == 0;
    const checked_value<unsigned> selected = m_pFilterCurve->GetSelectedNode();
    const bool bLow = bFilterView && selected.m_bValid && selected.m_val == 0;
    const bool bHigh = bFilterView && selected.m_bValid && selected.m_val == 1;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (Window* pWindow :
         {static_cast<Window*>(m_pLowCutFreq), static_cast<Window*>(m_pLowCutQ), static_cast<Window*>(m_pLowCutLabel)})
        ShowIf(pWindow, bLow);
    for (Window* pWindow : {static_cast<Window*>(m_pHighCutFreq), static_cast<Window*>(m_pHighCutQ),
                            static_cast<Window*>(m_pHighCutLabel)})
        ShowIf(pWindow, bHigh);
    ShowIf(m_pFreqUnitLabel, bLow || bHigh);
    ShowIf(m_pQUnitLabel, bLow || bHigh);
}

// The ratio name is refreshed even with sync off, so the readout is already right when the tempo
// slider appears. The graph is fed only under sync, since otherwise its delay is the free one.
void Delay::UpdateTempoSyncedDelay()
{
    ShowRatioName();
    if (!IsSyncOn())
        return;
    // The graph takes linear gains and a feedback factor, so 50 percent goes in as 0.5.
    m_pImpulseGraph->SetParams(DbToLinear(GetFloat("Dry Gain")), DbToLinear(GetFloat("Wet Gain")),
                               GetFloat("Feedback") * 0.01f, GetSyncedDelayMs(m_fHostTempo, GetRatio()));
}

// The tempo is stored even with sync off, so that switching sync on later starts from the latest
// value. A NaN on either side counts as a change.
void Delay::OnHostTempo(float fTempo)
{
    const bool bChanged = fTempo != m_fHostTempo || std::isnan(fTempo) || std::isnan(m_fHostTempo);
    m_fHostTempo = fTempo;
    if (bChanged && IsSyncOn())
        UpdateTempoSyncedDelay();
}

// Swaps the two sliders and hands the graph the delay that now applies: the one derived from the
// tempo, or the plain parameter in ms.
void Delay::OnHostSyncChanged()
{
    if (IsSyncOn()) {
        m_vSliderGroups[kDelayTime]->Hide();
        m_vSliderGroups[kTempoSlider]->Show();
        UpdateTempoSyncedDelay();
    } else {
        m_vSliderGroups[kDelayTime]->Show();
        m_vSliderGroups[kTempoSlider]->Hide();
        m_pImpulseGraph->SetParams(DbToLinear(GetFloat("Dry Gain")), DbToLinear(GetFloat("Wet Gain")),
                                   GetFloat("Feedback") * 0.01f, GetFloat("Delay"));
    }
}

// Only the parameter is written; the button selection is taken from it in OnDistortionModeChanged.
void Delay::OnModeButtonChosen(unsigned uIndex)
{
    SetEnumAsEdit(m_pDelay ? m_pDelay->GetEnumController(String("Distortion Mode")) : nullptr, uIndex);
}

void Delay::OnDistortionModeChanged()
{
    if (Controller::EnumParam* pMode = m_pDelay ? m_pDelay->GetEnumController(String("Distortion Mode")) : nullptr)
        m_pModeGroup->SelectIndex(pMode->GetValue());
}

void Delay::OnMeterButtonChosen(unsigned uIndex)
{
    SetEnumAsEdit(m_pMeterView, uIndex);
}

// Brings the sliders, the ratio name and the mode buttons in line with the parameters, but unlike
// OnHostSyncChanged sends nothing to the graph.
void Delay::OnActivated()
{
    if (IsSyncOn()) {
        m_vSliderGroups[kDelayTime]->Hide();
        m_vSliderGroups[kTempoSlider]->Show();
        ShowRatioName();
    } else {
        m_vSliderGroups[kDelayTime]->Show();
        m_vSliderGroups[kTempoSlider]->Hide();
    }
    OnDistortionModeChanged();
}

// Sliders without a parameter are skipped. The mode and sync have no slider and are reset by name,
// while bypass and solo are not written here. The history step comes last, once all values are at
// their defaults.
void Delay::ResetModule()
{
    for (OrvaneProperSliderGroup* pGroup : m_vSliderGroups)
        if (Controller::FloatParam* pParam = pGroup->GetParam())
            SetFloatAsEdit(pParam, pParam->GetDefault());
    if (Controller::EnumParam* pMode = m_pDelay ? m_pDelay->GetEnumController(String("Distortion Mode")) : nullptr)
        SetEnumAsEdit(pMode, pMode->GetDefault());
    if (Controller::BoolParam* pSync = m_pDelay ? m_pDelay->GetBoolController(String("Host Tempo Sync")) : nullptr)
        Controller::SetInEditBracket<bool>(*pSync, pSync->GetDefault());
    m_pFilterCurve->ResetFilters(true, true);
    OnActivated();
    PushStep(GetModulePrefix(GetModuleIndex()) + String(" Module Reset"));
}

// Mode 1 attaches the shared pulse timer to the bypass and solo buttons (1 and 2); any other mode
// detaches it with a null pointer.
void Delay::SetIndicatorMode(unsigned uMode)
{
    PulseOverlayTimer* pTimer = uMode == 1 ? m_pPulseTimer : nullptr;
    for (unsigned i : {1u, 2u})
        m_vOnOffButtons[i]->SetPulseOverlay(pTimer, DIBits::Ptr(), Point(0, 0), Point(0, 0));
}

// The order of the pushes is the focus order. Both time sliders are listed although only one shows
// at a time. The last loop departs from index order on purpose of the sequence 1, 4, 5, 2, 3, and
// with 0 and 6 it covers all seven sliders.
void Delay::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_vViewButtons[0]);
    vWindows.push_back(m_vViewButtons[1]);
    for (OrvaneProperPushButton* pButton : m_vModeButtons)
        vWindows.push_back(pButton);
    vWindows.push_back(m_vSliderGroups[kDelayTime]);
    vWindows.push_back(m_vSliderGroups[kTempoSlider]);
    vWindows.push_back(m_vOnOffButtons[0]);
    for (unsigned i : {1u, 4u, 5u, 2u, 3u})
        vWindows.push_back(m_vSliderGroups[i]);
}

void Delay::CollectMoreFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_vOnOffButtons[2]);
    vWindows.push_back(m_vOnOffButtons[1]);
}

Controller::BoolParam* Delay::GetBypassParam()
{
    return m_pDelay ? m_pDelay->GetBoolController(String("Bypass")) : nullptr;
}

Controller::BoolParam* Delay::GetSoloMuteParam()
{
    return m_pDelay ? m_pDelay->GetBoolController(String("Solo Mute")) : nullptr;
}

void Delay::SetSoloParam(Controller::BoolParam* pParam)
{
    m_vOnOffButtons[2]->SetParam(pParam);
}

void Delay::OnShow()
{
    Base::OnShow();
    OnMeterViewChanged();
    // The view alone would show the graph with the meters off.
    UpdateMeterState();
    m_vOnOffButtons[1]->UpdatePulseOverlay();
    m_vOnOffButtons[2]->UpdatePulseOverlay();
}

// The spectrum is turned off on the curve here; OnShow turns it back on through OnMeterViewChanged
// if view 0 is chosen.
void Delay::OnHide()
{
    Base::OnHide();
    m_pFilterCurve->SetSpectrumVisible(false);
    m_vOnOffButtons[1]->UpdatePulseOverlay();
    m_vOnOffButtons[2]->UpdatePulseOverlay();
}

// The buttons and the curve hold their own colours, so each must be set again whenever the palette
// changes.
void Delay::OnPaletteChanged()
{
    auto color = [this](const char* pKey) { return GetPaletteColor(String(pKey)).m_val; };
    m_vOnOffButtons[1]->SetFillColor(color("BypassButtonFillColor"));
    m_vOnOffButtons[1]->m_onFillColor = checked_value<uint32_t>(color("BypassButtonOnFillColor"));
    m_vOnOffButtons[2]->SetFillColor(color("SoloButtonFillColor"));
    m_vOnOffButtons[2]->m_onFillColor = checked_value<uint32_t>(color("SoloButtonOnFillColor"));
    m_pFilterCurve->SetActiveResponseColor(color("FilterCurveExtraColor"));
}

} // namespace Panel
} // namespace UI
