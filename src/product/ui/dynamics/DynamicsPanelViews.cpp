// The dynamics panel's band views, meter views, commands and panel hooks.
#include "product/ui/dynamics/DynamicsPanel.h"

#include "base/Clipboard.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/meters/Histogram.h"
#include "params/BoolParam.h"
#include "params/BoolParamConfigFile.h"
#include "params/BoolParamMemory.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "platform/Clipboard.h"
#include "plugin/Plugin.h"
#include "product/dsp/Analyser.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/analyser/MultibandMiniAnalysers.h"
#include "product/ui/dynamics/DynamicsBandParams.h"
#include "product/ui/dynamics/DynamicsControlTables.h"
#include "product/ui/dynamics/DynamicsCurve.h"
#include "product/ui/dynamics/DynamicsFilterCurve.h"
#include "product/ui/dynamics/DynamicsThresholdGroup.h"
#include "product/ui/dynamics/GainReductionMeter.h"
#include "product/ui/dynamics/NimbrelHistogram.h"
#include "product/ui/dynamics/SidechainPanel.h"
#include "product/ui/dynamics/ThresholdSliderGroup.h"
#include "product/ui/editor/ModulePrefix.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboButton.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/designkit/OrvaneThumbScrubText.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/WindowStack.h"

namespace UI {
namespace Panel {

namespace {

// The band controls are built for this many bands; the layout code hides or disables those from
// GetBandCount() upwards.
const unsigned kBands = 4;

// Writes a parameter inside its own edit bracket. A null parameter is skipped, so callers can pass
// optional ones unchecked. T is spelled out at each call because it also selects the
// SetInEditBracket overload type.
template <typename T, typename P>
void SetOutsideEdit(P* pParam, const T& value)
{
    if (pParam)
        Controller::SetInEditBracket<T>(*pParam, value);
}

// Null windows are ignored, so callers need no check for controls that may be absent.
void ShowIf(Window* pWindow, bool bShow)
{
    if (pWindow)
        bShow ? pWindow->Show() : pWindow->Hide();
}

} // namespace

uint32_t Dynamics::GetBandDataFormat() const { return m_pMiniSpectrum ? m_pMiniSpectrum->GetBandDataFormat() : 0u; }

// Reports one band until the mini spectrum exists, which afterwards is the source of the count.
unsigned Dynamics::GetBandCount() const { return m_pMiniSpectrum ? m_pMiniSpectrum->GetBandCount() : 1u; }

// The show-all flag alone is not enough: it counts only while multiband is on, and a missing
// multiband parameter counts as off.
bool Dynamics::IsAllBandsMode() const
{
    return m_pShowAllBands->GetValue() && m_pMultiband && m_pMultiband->GetValue();
}

// Rows 0 to 3 are the single view's and follow the current unit. Later rows come in runs of four,
// one row per band, so row 13 gives (13 - 4) % 4 = 1, the second band. A row past the table gives
// an invalid value.
checked_value<unsigned> Dynamics::GetScrubTextBand(unsigned uRow) const
{
    if (uRow < 4)
        return checked_value<unsigned>(GetCurrentUnit());
    if (uRow < kScrubTextRows)
        return checked_value<unsigned>((uRow - 4) % 4);
    return checked_value<unsigned>();
}

// ---- band views

void Dynamics::UpdateBandView()
{
    const checked_value<unsigned> active = m_pActiveBand->GetValue();
    // With no valid active band, as after OnBandButtonChosen gets an invalid index, the views stay
    // as they are.
    if (!active.IsValid())
        return;
    if (m_pMultiband && m_pMultiband->GetValue()) {
        m_pGainMeter->SelectBand(active.Get());
    } else {
        // All-bands view needs multiband, so its flag is cleared here; otherwise switching
        // multiband on again would bring that view straight back.
        SetOutsideEdit<bool>(m_pShowAllBands.get(), false);
        m_onOffButtons[kShowAllBands]->SetOn(false);
        m_pGainMeter->SelectBand(DynamicsBandParams::kSingleBandUnit);
    }
    // The all-bands view does not follow the active band, so the single view needs no rebinding.
    if (IsAllBandsMode())
        return;
    // While this flag is set, OnControlActivated returns at once, so controls that report
    // activation during the rebinding cannot change the active band. The destructor clears the
    // flag rather than restoring its old value, so guards must not be nested.
    struct Guard {
        bool& b;
        explicit Guard(bool& flag) : b(flag) { b = true; }
        ~Guard() { b = false; }
    } guard(m_bBandActivationGuard);
    // Index 0 of the stack is the single-band view; ShowAllBands picks index 1.
    m_pBandStack->ShowIndex(0);
    UpdateBandSelector();
    BindSingleBandView();
}

// Points the one set of single-view controls at the current unit: parameters, status texts,
// sidechain switches and sidechain panels. It has to run again whenever that unit changes, or the
// controls would go on editing the former one.
void Dynamics::BindSingleBandView()
{
    const unsigned u = GetCurrentUnit();
    const String prefix = GetModulePrefix(kModuleDynamics);
    const String unit = DynamicsBandParams::GetUnitName(u);
    // Units below kSingleBandUnit are bands and are numbered from one for display: unit 2 gives
    // "Band 3 ". The trailing space belongs to the text, so that an empty one leaves no double
    // space in the joined label.
    const String band = u < DynamicsBandParams::kSingleBandUnit ? String("Band %1 ").Arg(u + 1) : String();

    m_pThresholdGroup->SetBand(u, m_pBandParams->GetUnitParam(DynamicsBandParams::kCompThreshold, u),
                               m_pBandParams->GetUnitParam(DynamicsBandParams::kGateThreshold, u));
    // Each pair is a slider row and the parameter kind it shows. The two thresholds are bound
    // through the threshold group above instead.
    const unsigned kRowKinds[4][2] = {{2, DynamicsBandParams::kGain},
                                      {3, DynamicsBandParams::kMix},
                                      {9, DynamicsBandParams::kCompRatio},
                                      {15, DynamicsBandParams::kGateRatio}};
    for (const auto& row : kRowKinds)
        m_sliderGroups[row[0]]->SetParam(GetBandParam(row[1]));
    const String link = LinkText();
    // Rows 4 and 10 are not in kRowKinds, so only their status text and units are renewed here.
    for (unsigned r : {2u, 3u, 4u, 9u, 10u, 15u}) {
        const SliderGroupRow& item = GetSliderGroupRow(r);
        m_sliderGroups[r]->m_statusLabel = item.m_undoFormat.Arg(prefix).Arg(band).Arg(link);
        m_sliderGroups[r]->m_statusUnit = item.m_units;
    }
    // The position in this array is the scrub text row, so its order must match rows 0 to 3 of the
    // scrub text table.
    const unsigned kScrubKinds[4] = {DynamicsBandParams::kCompAttack, DynamicsBandParams::kCompRelease,
                                     DynamicsBandParams::kGateAttack, DynamicsBandParams::kGateRelease};
    for (unsigned r = 0; r < 4; ++r) {
        const ScrubTextRow& item = GetScrubTextRow(r);
        m_scrubTexts[r]->SetStatusLabel(item.m_undoFormat.Arg(prefix).Arg(band).Arg(link), item.m_units);
        m_scrubTexts[r]->SetParam(GetBandParam(kScrubKinds[r]));
    }
    // Parameters are looked up by name, built from the unit name, so these strings must match the
    // names in the module exactly.
    m_onOffButtons[kSingleCompSidechain]->SetParam(
        m_pDynamics->GetBoolController(String("%1 Comp Sidechain Enabled").Arg(unit)));
    m_onOffButtons[kSingleGateSidechain]->SetParam(
        m_pDynamics->GetBoolController(String("%1 Gate Sidechain Enabled").Arg(unit)));
    // The undo text contains the band number, so it has to be fetched again after each change of
    // unit.
    m_onOffButtons[kSingleCompSidechain]->m_statusPrefix = GetOnOffButtonUndoText(kSingleCompSidechain);
    m_onOffButtons[kSingleGateSidechain]->m_statusPrefix = GetOnOffButtonUndoText(kSingleGateSidechain);
    // The single-view sidechain panels apply to bands only. In the single-band unit they are
    // hidden, and the record of the open panel is dropped with them so it does not name a hidden
    // window.
    for (SidechainPanel* pPanel : m_singleSidechainPanels) {
        if (u == DynamicsBandParams::kSingleBandUnit) {
            if (m_pShownSidechainPanel == pPanel)
                m_pShownSidechainPanel = nullptr;
            pPanel->Hide();
        } else {
            pPanel->SetBand(u);
        }
    }
}

// The single view is rebound before the meters are refreshed.
void Dynamics::OnMultibandChanged()
{
    BindSingleBandView();
    UpdateMetersIfVisible();
}

// Fits the controls to the multiband switch and the band count: which exist, which are enabled and
// which decorations show. It does not bring up the all-bands page itself; ShowAllBands does that.
void Dynamics::UpdateMultibandLayout()
{
    const bool m = m_pMultiband && m_pMultiband->GetValue();
    // The mini spectrum is updated first because GetBandCount() below takes its answer from it.
    m_pMiniSpectrum->m_bSingleBand = !m;
    m_pMiniSpectrum->UpdateControls();
    if (!m) {
        m_pBandStack->ShowIndex(0);
        UpdateBandSelector();
        // Without multiband the gain mode button is disabled, so the mode is forced to global
        // here; a band mode left over could not be changed by the user.
        SetOutsideEdit<bool>(m_pGainMode.get(), true);
    }
    const unsigned n = GetBandCount();
    m_pGainModeButton->SetEnabled(m);
    m_sliderGroups[0]->SetToolTip(String(m ? "Gain of all bands after the dynamics process"
                                           : "Adjust gain after Dynamics processing"));
    if (m) {
        for (unsigned c = 0; c < 2; ++c) {
            // The sidechain panels learn the new count only while multiband is on; otherwise they
            // keep the last one.
            m_singleSidechainPanels[c]->SetBandCount(n);
            for (SidechainPanel* pPanel : m_bandSidechainPanels[c])
                pPanel->SetBandCount(n);
        }
        for (unsigned i = 0; i < kBands; ++i) {
            ShowIf(m_onOffButtons[kBandCompSidechain + i], i < n);
            ShowIf(m_onOffButtons[kBandGateSidechain + i], i < n);
        }
    }
    Plugin* pPlugin = GetPlugin();
    // With multiband off, the two single sidechain switches are enabled only if the plugin reports
    // this host flag. No plugin counts as no flag.
    const bool bSidechainInput = pPlugin && pPlugin->GetHostInfoFlag();
    m_onOffButtons[kSingleGateSidechain]->SetEnabled(m || bSidechainInput);
    m_onOffButtons[kSingleCompSidechain]->SetEnabled(m || bSidechainInput);
    const checked_value<unsigned> active = m_pActiveBand->GetValue();
    for (unsigned i = 0; i < kBands; ++i) {
        // With three bands, buttons 0 to 2 are enabled and button 3 is not; with multiband off,
        // none is. In all-bands mode no button is selected, whatever the active band.
        const bool bExists = m && i < GetBandCount();
        m_bandButtons[i]->SetEnabled(bExists);
        m_bandButtons[i]->SetSelected(bExists && !IsAllBandsMode() && active.IsValid() && active.Get() == i);
    }
    m_pLinkCheckBox->SetEnabled(m);
    m_onOffButtons[kShowAllBands]->SetEnabled(m);
    // From row 4 up to the table's end GetScrubTextBand returns a valid band, so Get() needs no
    // check.
    for (unsigned r = 4; r < kScrubTextRows; ++r)
        ShowIf(m_scrubTexts[r], GetScrubTextBand(r).Get() < n);
    for (unsigned i = 0; i < kBands; ++i) {
        ShowIf(m_bandThresholdGroups[i], i < n);
        ShowIf(m_bandCompHeadings[i], i < n);
        ShowIf(m_bandGateHeadings[i], i < n);
    }
    // The decoration states are compared before and after, so the background signal is raised only
    // when something really changed.
    const std::vector<bool> before = CaptureItemStates();
    for (unsigned i = 0; i < kBands; ++i) {
        // Decorations 6 to 9 show for all four slots in all-bands mode, 10 to 13 only for bands
        // that exist. With three bands, 6 to 12 are on and 13 is off.
        SetDecoration(6 + i, IsAllBandsMode());
        SetDecoration(10 + i, i < n && IsAllBandsMode());
    }
    if (!ItemStatesEqual(before))
        m_BackgroundChanged();
}

// Brings the band buttons, the show-all button and the view decorations in line with the
// parameters. It reads the parameters and does not write them, so callers must set those first.
void Dynamics::UpdateBandSelector()
{
    const bool m = m_pMultiband && m_pMultiband->GetValue();
    const checked_value<unsigned> active = m_pActiveBand->GetValue();
    // An active value of 4 lies one past the last band button, so it clears the selection. An
    // invalid value in single view falls back to the first button.
    if (!m || IsAllBandsMode() || (active.IsValid() && active.Get() == 4))
        m_pBandGroup->Select(nullptr);
    else
        m_pBandGroup->SelectIndex(active.IsValid() ? active.Get() : 0u);
    m_onOffButtons[kShowAllBands]->SetOn(IsAllBandsMode());
    const std::vector<bool> before = CaptureItemStates();
    const bool bAll = IsAllBandsMode();
    // Decorations 1 and 2 go with the single view, 3 and 4 with the all-bands view. Items 6 to 13
    // are only switched off here; UpdateMultibandLayout switches them on.
    SetDecoration(1, !bAll);
    SetDecoration(2, !bAll);
    SetDecoration(3, bAll);
    SetDecoration(4, bAll);
    if (!bAll)
        for (unsigned i = 6; i <= 13; ++i)
            SetDecoration(i, false);
    if (!ItemStatesEqual(before))
        m_BackgroundChanged();
}

// An invalid index means no single band is chosen, which turns the all-bands view on. The flag is
// written before the active band because code that follows the band, such as UpdateBandView, asks
// IsAllBandsMode().
void Dynamics::OnBandButtonChosen(checked_value<unsigned> index)
{
    SetOutsideEdit<bool>(m_pShowAllBands.get(), !index.IsValid());
    SetOutsideEdit<checked_value<unsigned>>(m_pActiveBand.get(), index);
}

void Dynamics::OnBandButtonRightClicked(unsigned uBand)
{
    // The right release lets go of the button's selected look, the active
    // band's too.
    UpdateBandSelector();
    const Rect& button = m_bandButtons.at(uBand)->GetRect();
    // The frame's mouse position is moved into the panel's coordinates, to be compared with the
    // button's rectangle and used as the menu point.
    const Point origin = GetOrigin();
    const Point mouse = GetFrame()->GetMousePosition();
    const Point pointer(mouse.x - origin.x, mouse.y - origin.y);
    // At the pointer; a click from the keys opens it below the button.
    const bool bOnButton = pointer.x >= button.left && pointer.x <= button.right && pointer.y >= button.top &&
                           pointer.y <= button.bottom;
    ShowBandButtonMenu(uBand, bOnButton ? pointer : Point(button.left, button.bottom));
}

// Makes the band of a slider row the active one when that row is used. Rows 5 to 8 and 11 to 14
// hold one row per band, so row 13 means band 13 - 11 = 2. The single view's rows mean the current
// unit, and other rows, such as the global gain, change nothing.
void Dynamics::OnControlActivated(unsigned uRow)
{
    // Rebinding in UpdateBandView and controls on a hidden page do not count as use.
    if (m_bBandActivationGuard || !m_sliderGroups[uRow]->IsVisibleUpTo(nullptr))
        return;
    unsigned uBand;
    if (uRow >= 5 && uRow <= 8)
        uBand = uRow - 5;
    else if (uRow >= 11 && uRow <= 14)
        uBand = uRow - 11;
    else if (uRow == 2 || uRow == 3 || uRow == 4 || uRow == 9 || uRow == 10 || uRow == 15)
        uBand = GetCurrentUnit();
    else
        return;
    // The single-band unit is not a selectable band, so the active band stays as it was.
    if (uBand != DynamicsBandParams::kSingleBandUnit)
        SetOutsideEdit<checked_value<unsigned>>(m_pActiveBand.get(), checked_value<unsigned>(uBand));
}

void Dynamics::OnMultibandButton()
{
    // The flag is cleared before the selector is refreshed, since the selector reads it.
    if (!m_onOffButtons[kMultiband]->IsOn())
        SetOutsideEdit<bool>(m_pShowAllBands.get(), false);
    UpdateBandSelector();
}

// Switches to the all-bands page and prepares its histograms. The flag is set first, because
// UpdateBandSelector and UpdateMultibandLayout both ask IsAllBandsMode(), which also needs
// multiband to be on.
void Dynamics::ShowAllBands()
{
    SetOutsideEdit<bool>(m_pShowAllBands.get(), true);
    m_onOffButtons[kShowAllBands]->SetOn(true);
    m_pBandStack->ShowIndex(1);
    UpdateBandSelector();
    UpdateMultibandLayout();
    const bool bHistogram = m_pThresholdMeterMode && m_pThresholdMeterMode->GetValue() == 0;
    // Without a DSP set of this type the histogram sources are skipped, but the views are still
    // refreshed.
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    for (unsigned i = 0; i < kBands; ++i) {
        m_bandThresholdGroups[i]->GetHistogram()->ApplyBinCount();
        if (pSet) {
            pSet->GetDynamicsInputHistogram(i)->SetActive(bHistogram);
            pSet->GetDynamicsOutputHistogram(i)->SetActive(bHistogram);
        }
        // Each group is told last, once its histogram sources have been switched.
        m_bandThresholdGroups[i]->OnMeterModeChanged();
    }
}

// ShowAllBands repeats the layout update; the call here serves the single view, which would
// otherwise get none.
void Dynamics::OnBandLayoutChanged()
{
    UpdateMultibandLayout();
    if (IsAllBandsMode())
        ShowAllBands();
}

// ---- meter views

void Dynamics::OnMeterViewChanged()
{
    if (!m_pMeterView)
        return;
    // View 0 is the gain meter, 1 the mini spectrum and 2 the sidechain filter curve. The three
    // share the space, so one is shown and the others hidden.
    const unsigned v = m_pMeterView->GetValue();
    if (v < 3)
        m_pMeterGroup->SelectIndex(v);
    m_pMiniSpectrum->SetSpectrumVisible(v == 1);
    m_pFilterCurve->SetSpectrumVisible(v == 2);
    ShowIf(m_pMiniSpectrum, v == 1);
    ShowIf(m_pFilterCurve, v == 2);
    ShowIf(m_pGainMeter, v == 0);
    for (Text* pLabel : m_filterEndLabels)
        ShowIf(pLabel, v == 2);
    if (v == 1)
        m_pMiniSpectrum->ShowLabels();
    if (v < 3)
        for (unsigned i = 0; i < 3; ++i)
            m_meterButtons[i]->SetSelected(i == v);
    const bool bFilter = v == 2;
    // The solo switches are hidden outside the filter view, so both solos end with it; otherwise
    // the user would be left listening to a solo with no visible way to stop it.
    if (!bFilter) {
        SetOutsideEdit<bool>(m_pSoloSidechain, false);
        SetOutsideEdit<bool>(m_pSoloInput, false);
    }
    ShowIf(m_onOffButtons[kSoloSidechain], bFilter);
    ShowIf(m_onOffButtons[kSoloInput], bFilter);
    ShowIf(m_pSoloLabel, bFilter);
    // Reads the selected index of the meter group, so it has to come after the SelectIndex call
    // above.
    UpdateSidechainFilterView();
}

// Shows the value fields of the selected filter node. Node 0 uses the high-pass label with scrub
// texts 0 and 1, node 1 the low-pass label with 2 and 3, and both share the Hz and Q labels. With
// no node selected, with the filter off or in another view, these are all hidden.
void Dynamics::UpdateSidechainFilterView()
{
    const checked_value<unsigned> index = m_pMeterGroup->GetSelectedIndex();
    if (!index.IsValid())
        return;
    const bool bShown = index.Get() == 2 && m_pSidechainFilter && m_pSidechainFilter->GetValue();
    const checked_value<unsigned> node = m_pFilterCurve->m_uSelected;
    const bool bHigh = bShown && node.IsValid() && node.Get() == 0;
    const bool bLow = bShown && node.IsValid() && node.Get() == 1;
    ShowIf(m_filterScrubTexts[0], bHigh);
    ShowIf(m_filterScrubTexts[1], bHigh);
    ShowIf(m_pHighPassLabel, bHigh);
    ShowIf(m_filterScrubTexts[2], bLow);
    ShowIf(m_filterScrubTexts[3], bLow);
    ShowIf(m_pLowPassLabel, bLow);
    ShowIf(m_pHzLabel, bHigh || bLow);
    ShowIf(m_pQLabel, bHigh || bLow);
    // The filter switch depends on the view alone, so that a filter that is off can still be
    // turned on.
    ShowIf(m_onOffButtons[kSidechainFilter], index.Get() == 2);
}

void Dynamics::OnMeterButtonChosen(checked_value<unsigned> index)
{
    // Clearing the group's selection is not a choice of view and is ignored.
    if (!m_pMeterView || !index.IsValid())
        return;
    // Read before the write below, which would overwrite it; the test after that needs the old
    // view.
    const unsigned uPrevious = m_pMeterView->GetValue();
    SetOutsideEdit<unsigned>(m_pMeterView, index.Get());
    if (uPrevious == 2 && index.Get() != 2)
        SetOutsideEdit<bool>(m_pSoloSidechain, false);
    UpdateSidechainFilterView();
}

void Dynamics::OnZoom(bool bIn)
{
    m_pCurve->StepMeterScale(bIn);
    UpdateZoomButtons();
}

void Dynamics::UpdateZoomButtons()
{
    // The meter scale runs from 0 to 4, and each button is disabled at the end it cannot pass.
    m_zoomButtons[0]->SetEnabled(m_pCurve->GetMeterScale() < 4);
    m_zoomButtons[1]->SetEnabled(m_pCurve->GetMeterScale() > 0);
}

// Decides from visibility and the display parameters which measurements the DSP side makes and
// which views draw them. It should run after a change to any of these, or the two sides fall out
// of step.
void Dynamics::UpdateMeters()
{
    if (!m_pDynamics || !m_pCurve)
        return;
    const bool bVisible = IsVisible();
    // A missing parameter gets a default: meters and spectrum on, level marker off, threshold mode
    // 1, view 0.
    const bool bMeters = !m_pEnableMeters || m_pEnableMeters->GetValue();
    const bool bLevel = m_pCurveLevelMeter && m_pCurveLevelMeter->GetValue();
    // Mode 0 uses histograms without level meters and mode 1 level meters without histograms;
    // other values ask for both.
    const unsigned uMode = m_pThresholdMeterMode ? m_pThresholdMeterMode->GetValue() : 1u;
    const unsigned uView = m_pMeterView ? m_pMeterView->GetValue() : 0u;
    const bool bSpectrum = !m_pEnableMiniSpectrum || m_pEnableMiniSpectrum->GetValue();
    // While the panel is hidden, the DSP requests are left alone and only the displays further
    // down are switched off.
    if (bVisible) {
        // With meters on, mode 0, the curve level on and view 1, the four requests are true,
        // false, true, false: the first is wanted by the curve level even though the threshold
        // meters do not need it.
        m_pDynamics->SetMeterRequests(bMeters && (bLevel || uMode != 0), bMeters && uMode != 0, bMeters,
                                      bMeters && uView == 0);
        DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
        const bool bMultiband = m_pMultiband && m_pMultiband->GetValue();
        const checked_value<unsigned> active = m_pActiveBand->GetValue();
        for (unsigned b = 0; pSet && b < kBands; ++b) {
            const bool bShown = IsAllBandsMode() || (active.IsValid() && active.Get() == b);
            // In multiband only the histograms in view run: with band 2 active, just number 2, and
            // in all-bands mode all four. With multiband off the active band is not considered.
            const bool bOn = bMeters && uMode != 1 && (!bMultiband || bShown);
            pSet->GetDynamicsInputHistogram(b)->SetActive(bOn);
            pSet->GetDynamicsOutputHistogram(b)->SetActive(bOn);
        }
        // The analyser is found by name and checked by type; if either fails it is left alone. It
        // runs for views 1 and 2, which both draw a spectrum.
        if (pSet)
            if (auto* pAnalyser = dynamic_cast<DSP::Meter::SpectrumMeter::NimbrelSpectrum*>(
                    pSet->FindElement(String("Spectrum")).get()))
                pAnalyser->SetActive(bMeters && uView != 0 && bSpectrum);
    }
    const bool bRunning = bVisible && bMeters;
    m_pMiniSpectrum->SetSpectrumVisible(bRunning && uView != 0);
    m_pFilterCurve->SetSpectrumVisible(bRunning && uView == 2);
    m_pCurve->SetLevelDisplayOn(bRunning && bLevel);
    m_pGainMeter->SetDisplayOn(bRunning && uView == 0);
}

void Dynamics::OnShow()
{
    Base::OnShow();
    // OnHide took down labels and spectra, so the current meter view is set up again from its
    // parameter.
    OnMeterViewChanged();
    m_onOffButtons[kBypass]->UpdatePulseOverlay();
    m_onOffButtons[kSolo]->UpdatePulseOverlay();
}

void Dynamics::OnHide()
{
    Base::OnHide();
    // Without a mini spectrum the panel's controls are taken as not built, and only the base class
    // has work to do.
    if (!m_pMiniSpectrum)
        return;
    m_pMiniSpectrum->HideLabels();
    m_pMiniSpectrum->SetSpectrumVisible(false);
    m_pFilterCurve->SetSpectrumVisible(false);
    m_onOffButtons[kBypass]->UpdatePulseOverlay();
    m_onOffButtons[kSolo]->UpdatePulseOverlay();
    // The switches that end a solo are on this panel, so a solo must not outlast its being
    // visible.
    SetOutsideEdit<bool>(m_pSoloSidechain, false);
    SetOutsideEdit<bool>(m_pSoloInput, false);
}

void Dynamics::OnTick()
{
    if (!m_pCurve)
        return;
    // The mini spectrum is updated only when seen, while the threshold groups of both pages are
    // ticked every time.
    if (m_pMiniSpectrum->IsVisible())
        m_pMiniSpectrum->Update();
    m_pThresholdGroup->Tick();
    for (DynamicsThresholdGroup* pGroup : m_bandThresholdGroups)
        pGroup->Tick();
    m_pCurve->UpdateLevelMarker();
}

// ---- commands

void Dynamics::OnAutoGainChanged()
{
    // Switching auto gain on sets the global gain to zero. The former value is not kept, so
    // switching it off does not bring it back.
    if (m_pAutoGain && m_pAutoGain->GetValue())
        SetOutsideEdit<float>(m_pGlobalGain, 0.0f);
}

void Dynamics::OnSoftKneeChanged()
{
    // Button 0 is soft and button 1 hard; OnKneeButtonChosen relies on the same order.
    if (m_pSoftKnee)
        m_pKneeGroup->SelectIndex(m_pSoftKnee->GetValue() ? 0u : 1u);
}

void Dynamics::OnKneeButtonChosen(checked_value<unsigned> index)
{
    // Anything but button 0 counts as hard, an invalid index included.
    const bool bSoft = index.IsValid() && index.Get() == 0;
    SetOutsideEdit<bool>(m_pSoftKnee, bSoft);
    AddStep(String("%1 Mode: %2").Arg(GetModulePrefix(kModuleDynamics)).Arg(bSoft ? "Soft" : "Hard"));
}

// True is global and shows slider rows 0 and 1; false is per band and shows rows 2 and 3, which
// BindSingleBandView binds to the band's gain and mix.
void Dynamics::OnGainModeChanged()
{
    const bool g = m_pGainMode->GetValue();
    m_pGainModeButton->SetCaptionText(String(g ? "Global" : "Band"));
    ShowIf(m_sliderGroups[0], g);
    ShowIf(m_sliderGroups[1], g);
    ShowIf(m_sliderGroups[2], !g);
    ShowIf(m_sliderGroups[3], !g);
}

void Dynamics::OnDetectionMethodChosen()
{
    if (!m_pDetectionMethod)
        return;
    // The step is named from the parameter's present value, so the choice must already be stored
    // when this runs. Value 0 is Peak and anything else is named RMS.
    AddStep(String("%1 Detection Method: %2")
                .Arg(GetModulePrefix(kModuleDynamics))
                .Arg(m_pDetectionMethod->GetValue() == 0 ? "Peak" : "RMS"));
}

void Dynamics::ShowBandButtonMenu(unsigned uBand, const Point& point)
{
    Menu* pMenu = dynamic_cast<Menu*>(GetFrame()->GetContextMenu());
    if (!pMenu)
        return;
    // The frame's context menu is shared, so old items go before new ones are added, along with
    // the connections that served them.
    pMenu->Clear();
    m_menuConnections.clear();
    // Adds an item that runs a band command; the command number is passed on unchanged to the mini
    // spectrum, so 0, 1 and 2 must keep their meaning there. The band is captured by value, as the
    // item runs after this method has returned.
    auto add = [this, pMenu, uBand](const char* pText, unsigned uCommand) {
        std::shared_ptr<Signal<>> pSignal = pMenu->AddItem(String(pText));
        if (pSignal)
            m_menuConnections.emplace_back(pSignal->connect(
                [this, uBand, uCommand] {
                    // The mini spectrum acts on its selected band, the active one.
                    SetOutsideEdit<checked_value<unsigned>>(m_pActiveBand.get(), checked_value<unsigned>(uBand));
                    m_pMiniSpectrum->OnBandMenuCommand(uCommand);
                },
                *this));
    };
    if (m_pDynamics) {
        add("Copy", 0);
        // Declared outside the inner block so that the clipboard operation ends before the menu
        // opens, while its answer is still at hand.
        bool bData = false;
        {
            // The menu waits for no other program longer than this.
            const Platform::Clipboard::Operation check(Platform::Clipboard::kMenuCheckTime);
            bData = Util::Clipboard::HasData(GetBandDataFormat());
        }
        // The paste items appear only when the clipboard holds data in this panel's own band
        // format.
        if (bData) {
            add("Paste", 1);
            add("Paste to All Bands", 2);
        }
    }
    ShowMenuAt(pMenu, point);
}

void Dynamics::FillContextMenu(Menu* pMenu)
{
    // This menu and the band button menu share one list of connections, so filling either drops
    // the handlers of the other.
    m_menuConnections.clear();
    if (std::shared_ptr<Signal<>> pSignal = pMenu->AddItem(String("Dynamics Options")))
        m_menuConnections.emplace_back(pSignal->connect([this] { ShowOptions(kOptionsModules); }, *this));
}

String Dynamics::GetOnOffButtonUndoText(unsigned n) const
{
    const String prefix = GetModulePrefix(kModuleDynamics);
    // Before the band parameters exist there is no unit to ask for, so the text is made without a
    // band.
    const unsigned u = m_pBandParams ? GetCurrentUnit() : DynamicsBandParams::kSingleBandUnit;
    const String band = u < DynamicsBandParams::kSingleBandUnit ? String("Band %1 ").Arg(u + 1) : String();
    switch (n) {
    case kBypass: return prefix + String(" Bypass");
    case kAutoGain: return prefix + String(" Auto-Gain Compensation");
    case kMultiband: return prefix + String(" Multi-band");
    case kSoloSidechain: return prefix + String(" Solo Sidechain");
    case kSoloInput: return prefix + String(" Solo Input");
    case kSidechainFilter: return prefix + String(" Detection Filter");
    // The band text brings its own space, so band index 1 gives "Band 2 Gate" after the prefix and
    // the single-band unit just "Gate".
    case kSingleGateSidechain: return String("%1 %2Gate Sidechain Enabled").Arg(prefix).Arg(band);
    case kSingleCompSidechain: return String("%1 %2Comp Sidechain Enabled").Arg(prefix).Arg(band);
    default: break;
    }
    // The offsets 9 and 13 are tied to the button enum: bands are numbered from 1 only while the
    // gate run starts at 10 and the compressor run at 14. Moving those entries means changing the
    // offsets too.
    if (n >= kBandGateSidechain && n < kBandGateSidechain + kBands)
        return (prefix + String(" Band %2 Gate Sidechain Enabled")).Arg(n - 9);
    if (n >= kBandCompSidechain && n < kBandCompSidechain + kBands)
        return (prefix + String(" Band %2 Comp Sidechain Enabled")).Arg(n - 13);
    // Buttons without a case above, such as the show-all button, get an empty text.
    return String();
}

// ---- sidechain panels

SidechainPanel* Dynamics::GetSidechainPanel(unsigned uBand, bool bCompressor) const
{
    // Index 0 is the compressor and 1 the gate, in both the single and the band panel arrays. A
    // band past the array gives null.
    const unsigned c = bCompressor ? 0u : 1u;
    if (uBand == DynamicsBandParams::kSingleBandUnit)
        return m_singleSidechainPanels[c];
    return uBand < m_bandSidechainPanels[c].size() ? m_bandSidechainPanels[c][uBand] : nullptr;
}

// Keeps at most one sidechain panel open: another open one is hidden before the new one is
// recorded. A null panel just closes the open one.
void Dynamics::ShowSidechainPanel(SidechainPanel* pPanel, Window* pSwitch)
{
    if (m_pShownSidechainPanel && m_pShownSidechainPanel != pPanel)
        m_pShownSidechainPanel->Hide();
    m_pShownSidechainPanel = pPanel;
    if (!pPanel || !pSwitch)
        return;
    // Below the switch, kept inside the panel.
    const Rect r = pSwitch->GetFrameRect();
    // Example: in a panel 600 wide, a sidechain panel 200 wide under a switch at 500 moves left to
    // 400. If it is larger than the panel, the inner maximum makes the limit 0, so it starts at
    // the edge.
    const int x = std::min(std::max(0, r.left - GetOrigin().x), std::max(0, GetWidth() - pPanel->GetWidth()));
    const int y = std::min(r.bottom + 1 - GetOrigin().y, std::max(0, GetHeight() - pPanel->GetHeight()));
    pPanel->SetRect(x, y, pPanel->GetWidth(), pPanel->GetHeight());
    pPanel->Show();
    pPanel->BringToFront(nullptr);
}

bool Dynamics::LeftDown(const Point& point, unsigned uFlags)
{
    // A left click that reaches the panel itself closes the open sidechain panel, and is then
    // handled as usual.
    if (m_pShownSidechainPanel)
        ShowSidechainPanel(nullptr, nullptr);
    return Base::LeftDown(point, uFlags);
}

// ---- panel hooks

void Dynamics::ResetModule()
{
    // Returns parameters to their defaults through the controls, so the single view's rows reset
    // whatever unit they are bound to at the moment. Detection method, knee and auto gain are not
    // touched here; OnResetDoubleClicked handles those.
    if (!m_pDynamics)
        return;
    auto reset = [](Controller::FloatParam* pParam) {
        if (pParam)
            SetOutsideEdit<float>(pParam, pParam->GetDefault());
    };
    for (OrvaneProperSliderGroup* pGroup : m_sliderGroups)
        reset(pGroup->GetParam());
    for (OrvaneThumbScrubText* pText : m_scrubTexts)
        reset(pText->GetParam());
    if (m_pSidechainFilter)
        SetOutsideEdit<bool>(m_pSidechainFilter, m_pSidechainFilter->GetDefault());
    // Goes through all four bands, whatever the current count, so a band that is added later does
    // not return with old sidechain settings.
    for (unsigned i = 0; i < kBands; ++i) {
        for (const char* pKind : {"Gate", "Comp"})
            if (Controller::BoolParam* pParam = m_pDynamics->GetBoolController(
                    String("%1 %2 Sidechain Enabled").Arg(DynamicsBandParams::GetUnitName(i)).Arg(pKind)))
                SetOutsideEdit<bool>(pParam, pParam->GetDefault());
        m_bandSidechainPanels[1][i]->ResetSource();
        m_bandSidechainPanels[0][i]->ResetSource();
    }
    m_singleSidechainPanels[0]->ResetSource();
    m_singleSidechainPanels[1]->ResetSource();
    m_pFilterCurve->ResetToDefaults();
    // Called once after the last change, so the reset is named as a whole and not control by
    // control.
    AddStep(GetModulePrefix(kModuleDynamics) + String(" Module Reset"));
}

void Dynamics::OnResetDoubleClicked()
{
    if (m_pDetectionMethod)
        SetOutsideEdit<unsigned>(m_pDetectionMethod, m_pDetectionMethod->GetDefault());
    if (m_pSoftKnee)
        SetOutsideEdit<bool>(m_pSoftKnee, m_pSoftKnee->GetDefault());
    if (m_pAutoGain)
        SetOutsideEdit<bool>(m_pAutoGain, m_pAutoGain->GetDefault());
}

void Dynamics::SetIndicatorMode(unsigned uMode)
{
    if (!m_pMiniSpectrum)
        return;
    m_pMiniSpectrum->SetButtonPulse(uMode);
    // Only mode 1 attaches the pulse timer; any other mode passes null, which leaves the two
    // buttons without one.
    for (unsigned n : {unsigned(kBypass), unsigned(kSolo)})
        m_onOffButtons[n]->SetPulseOverlay(uMode == 1 ? m_pPulseTimer : nullptr, DIBits::Ptr(), Point(0, 0),
                                           Point(0, 0));
}

// Appends the controls in the order in which they are to be visited, so a new control belongs next
// to its neighbours on screen. Hidden and disabled ones are included; no filtering is done here.
void Dynamics::CollectFocusWindows(std::vector<Window*>& v)
{
    if (!m_pMiniSpectrum)
        return;
    auto child = [this](Window* pParent, const char* pName) { return pParent->FindChild(String(pName)); };
    // A composite control may name an inner window to take the focus; without one the control
    // itself is used.
    auto focus = [](Window* pWindow) { return pWindow->GetFocusTarget() ? pWindow->GetFocusTarget() : pWindow; };
    v.push_back(m_meterButtons[0]);
    v.push_back(m_onOffButtons[kSidechainFilter]);
    v.push_back(m_onOffButtons[kSoloInput]);
    v.push_back(m_onOffButtons[kSoloSidechain]);
    v.push_back(m_meterButtons[1]);
    v.push_back(m_meterButtons[2]);
    m_pMiniSpectrum->CollectFocusWindows(v);
    v.push_back(focus(m_pThresholdGroup->GetCompGroup()));
    v.push_back(focus(m_pThresholdGroup->GetGateGroup()));
    v.push_back(m_pDetectionButton);
    // Scrub rows come in blocks of four, one parameter across the bands. For band index 1 this
    // gives rows 13, 17 and 21, the compressor switch, rows 25, 29 and 33, the gate switch, then
    // rows 5 and 9.
    for (unsigned i = 0; i < kBands; ++i) {
        v.push_back(focus(m_bandThresholdGroups[i]->GetCompGroup()));
        v.push_back(focus(m_bandThresholdGroups[i]->GetGateGroup()));
        for (unsigned r : {12u, 16u, 20u})
            v.push_back(m_scrubTexts[r + i]);
        v.push_back(m_onOffButtons[kBandCompSidechain + i]);
        for (unsigned r : {24u, 28u, 32u})
            v.push_back(m_scrubTexts[r + i]);
        v.push_back(m_onOffButtons[kBandGateSidechain + i]);
        v.push_back(m_scrubTexts[4 + i]);
        v.push_back(m_scrubTexts[8 + i]);
    }
    v.push_back(focus(m_sliderGroups[9]));
    v.push_back(m_scrubTexts[0]);
    v.push_back(m_scrubTexts[1]);
    v.push_back(m_onOffButtons[kSingleCompSidechain]);
    v.push_back(focus(m_sliderGroups[15]));
    v.push_back(m_scrubTexts[2]);
    v.push_back(m_scrubTexts[3]);
    v.push_back(m_onOffButtons[kSingleGateSidechain]);
    v.push_back(child(m_pSingleView, "Soft Knee Button"));
    v.push_back(child(m_pSingleView, "Hard Knee Button"));
    v.push_back(m_onOffButtons[kMultiband]);
    for (OrvaneProperPushButton* pButton : m_bandButtons)
        v.push_back(pButton);
    v.push_back(m_onOffButtons[kShowAllBands]);
    v.push_back(m_pLinkCheckBox);
    v.push_back(m_pGainModeButton);
    for (unsigned r : {2u, 3u, 0u, 1u})
        v.push_back(focus(m_sliderGroups[r]));
    v.push_back(m_onOffButtons[kAutoGain]);
}

void Dynamics::CollectMoreFocusWindows(std::vector<Window*>& v)
{
    // This size check covers both accesses only while kSolo and kBypass are the first two button
    // indices.
    if (m_onOffButtons.size() < 2)
        return;
    v.push_back(m_onOffButtons[kSolo]);
    v.push_back(m_onOffButtons[kBypass]);
}

Controller::BoolParam* Dynamics::GetBypassParam()
{
    return m_pDynamics ? m_pDynamics->GetBoolController(String("Bypass")) : nullptr;
}

Controller::BoolParam* Dynamics::GetSoloMuteParam()
{
    return m_pDynamics ? m_pDynamics->GetBoolController(String("Solo Mute")) : nullptr;
}

void Dynamics::SetSoloParam(Controller::BoolParam* pParam)
{
    // Before the buttons are built the call has no effect, and the parameter is not remembered for
    // later.
    if (m_onOffButtons.size() > kSolo)
        m_onOffButtons[kSolo]->SetParam(pParam);
}

void Dynamics::OnPaletteChanged()
{
    // A palette change may come before the buttons exist, so nothing is coloured until the full
    // set is there.
    if (m_onOffButtons.size() < kOnOffCount)
        return;
    // Bypass has its own pair of colours, while the three solo buttons share one.
    const unsigned kButtons[4] = {kBypass, kSolo, kSoloSidechain, kSoloInput};
    for (unsigned n : kButtons) {
        const bool bBypass = n == kBypass;
        OrvaneProperOnOffButton* pButton = m_onOffButtons[n];
        pButton->SetFillColor(GetPaletteColor(String(bBypass ? "BypassButtonFillColor" : "SoloButtonFillColor")).Get());
        pButton->m_onFillColor = GetPaletteColor(String(bBypass ? "BypassButtonOnFillColor" : "SoloButtonOnFillColor"));
    }
}

} // namespace Panel
} // namespace UI
