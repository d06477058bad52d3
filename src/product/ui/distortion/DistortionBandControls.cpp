// The distortion panel's rebinding to band and stage, its reset, focus
// order, colours, visibility and menu, and its algorithm chooser.
#include "product/ui/distortion/DistortionPanel.h"

#include "dsp/distortion/DistortionElement.h"
#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParam.h"
#include "product/dsp/Analyser.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/ui/analyser/MultibandMiniAnalysers.h"
#include "product/ui/distortion/DistortionFilterCurve.h"
#include "product/ui/distortion/InactiveOverlay.h"
#include "product/ui/distortion/ScrollingWaveform.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/MultiText.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTabGroup.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/OnOffButton.h"

#include <algorithm>
#include <set>

namespace UI {
namespace Panel {

namespace {

// The thread id this panel passes to GetActiveElement, so ActiveElement asks for the element as
// the UI thread sees it.
const DSP::ElementThreadID kUIThread = 1;
// Matched as literal text against category and algorithm names, so it must stay equal to what the
// element reports for its empty choice. FindAlgorithmIndex, OnCategoryChosen, ShowAlgorithm and
// UpdateAlgorithmControls all test against it.
const char* const kNone = "<None>";

// The fifteen per-stage parameters a module reset restores, in order.
const char* const kResetParams[15] = {
    "Band %1 Algorithm %2",
    "Band %1 Overdrive %2",
    "Band %1 Scrall %2",
    "Band %1 Log Mode %2",
    "Band %1 Input Gain %2",
    "Band %1 Output Gain %2",
    "Band %1 Mix Percent %2",
    "Band %1 Postfilter Low Cutoff %2",
    "Band %1 Postfilter Low Q %2",
    "Band %1 Postfilter Low Gain %2",
    "Band %1 Postfilter High Cutoff %2",
    "Band %1 Postfilter High Q %2",
    "Band %1 Postfilter High Gain %2",
    "Band %1 Postfilter Enable %2",
    "Band %1 Filter DC Offset %2",
};

// Whichever kind the element registered the name as.
void ResetToDefault(DSP::Element& element, const String& name)
{
    // A name is looked up as float, then bool, then enum, and the first hit is written back to its
    // own default. A name found as none of the three is passed over silently, so a misspelt entry
    // in kResetParams shows up only as a parameter that does not reset.
    if (Controller::FloatParam* p = element.GetFloatController(name))
        Controller::SetInEditBracket<float>(*p, p->GetDefault());
    else if (Controller::BoolParam* pBool = element.GetBoolController(name))
        Controller::SetInEditBracket<bool>(*pBool, pBool->GetDefault());
    else if (Controller::EnumParam* pEnum = element.GetEnumController(name))
        Controller::SetInEditBracket<unsigned int>(*pEnum, pEnum->GetDefault());
}

} // namespace

// Like the four getters below, this answers null for an index past the end, which includes any
// index while the vector is still empty. Callers such as OnPaletteChanged rely on that instead of
// checking sizes themselves.
OrvaneProperSliderGroup* Distortion::GetSlider(unsigned uIndex) const
{
    return uIndex < m_sliders.size() ? m_sliders[uIndex] : nullptr;
}

OrvaneProperOnOffButton* Distortion::GetButton(unsigned uIndex) const
{
    return uIndex < m_buttons.size() ? m_buttons[uIndex] : nullptr;
}

OnOffButton* Distortion::GetSlotButton(unsigned uIndex) const
{
    return uIndex < m_slotButtons.size() ? m_slotButtons[uIndex] : nullptr;
}

OrvaneProperPushButton* Distortion::GetBandButton(unsigned uIndex) const
{
    return uIndex < m_bandButtons.size() ? m_bandButtons[uIndex] : nullptr;
}

InactiveOverlay* Distortion::GetOverlay(unsigned uIndex) const
{
    return uIndex < m_overlays.size() ? m_overlays[uIndex] : nullptr;
}

// Without the multiband parameter the panel counts as single-band.
bool Distortion::IsMultiband() const
{
    return m_enableMultiband && m_enableMultiband->GetValue();
}

// May be null, either because there is no element or because the element has no active one. The
// callers in this file test the result before using it.
DSP::ScrallElements::Distortion::Distortion* Distortion::ActiveElement() const
{
    return m_pElement ? m_pElement->GetActiveElement(kUIThread) : nullptr;
}

// Turns a pattern into the name for the band and stage on show. Both are stored from 0 and named
// from 1: in multiband, band value 2 with stage value 1 turns "Band %1 Algorithm %2" into "Band 3
// Algorithm 2". In single-band mode, or with no valid band, the band number is 1. MakeModeName
// then adapts the name to the mode, so the result goes stale once band, stage or mode changes.
String Distortion::BandParamName(const char* pPattern) const
{
    const bool bMultiband = IsMultiband();
    const checked_value<unsigned int> band = m_selectedBand->GetValue();
    const unsigned b = bMultiband && band.m_bValid ? band.m_val + 1 : 1;
    return DSP::MultibandElementCanopy::MakeModeName(String(pPattern).Arg(b).Arg(m_stage->GetValue() + 1),
                                                     bMultiband);
}

// The band part carries its own trailing space, which is why GetStageHistoryPrefix puts "Stage"
// straight after it. Band value 2 in multiband gives the module prefix followed by "Band 3 ";
// single-band mode gives the prefix and one space.
String Distortion::GetBandHistoryPrefix() const
{
    String band;
    if (IsMultiband()) {
        const checked_value<unsigned int> selected = m_selectedBand->GetValue();
        band = String("Band %1 ").Arg(selected.m_bValid ? selected.m_val + 1 : 1u);
    }
    return String("%1 %2").Arg(GetModulePrefix(1)).Arg(band);
}

String Distortion::GetStageHistoryPrefix() const
{
    return String("%1Stage %2").Arg(GetBandHistoryPrefix()).Arg(m_stage->GetValue() + 1);
}

// Points every control at the parameters of the current band, stage and mode. It has to run again
// after any of the three changes, because the controls hold the parameters looked up here and not
// their names.
void Distortion::BindBandControls()
{
    if (!m_pElement)
        return;
    const bool bMultiband = IsMultiband();
    const checked_value<unsigned int> band = m_selectedBand->GetValue();
    // Multiband with no valid band has nothing to bind to, so the controls keep the parameters
    // they had.
    if (bMultiband && !band.m_bValid)
        return;
    const unsigned uStage = m_stage->GetValue();
    auto floatParam = [this](const char* p) { return m_pElement->GetFloatController(BandParamName(p)); };
    auto boolParam = [this](const char* p) { return m_pElement->GetBoolController(BandParamName(p)); };
    m_sliders[kInputGain]->SetParam(floatParam("Band %1 Input Gain %2"));
    m_sliders[kDrive]->SetParam(floatParam("Band %1 Overdrive %2"));
    m_sliders[kMix]->SetParam(floatParam("Band %1 Mix Percent %2"));
    m_sliders[kOutputGain]->SetParam(floatParam("Band %1 Output Gain %2"));
    m_sliders[kStyle]->SetParam(floatParam("Band %1 Scrall %2"));
    // The slot switches keep their slots whichever stage is shown.
    const unsigned b = bMultiband ? band.m_val + 1 : 1;
    const String slotName("Band %1 Slot %2 Enable");
    // With band value 2 and stage value 1 in multiband, the four are Slot 1 and Slot 2 of band 3,
    // then "Band 3 Waveshaper 2 Enable" and "Band 3 Postfilter Enable 2", each before
    // MakeModeName. Switches and overlays share this order, so entry u of one belongs to entry u
    // of the other.
    Controller::BoolParam* pSlots[4] = {
        m_pElement->GetBoolController(DSP::MultibandElementCanopy::MakeModeName(slotName.Arg(b).Arg(1u), bMultiband)),
        m_pElement->GetBoolController(DSP::MultibandElementCanopy::MakeModeName(slotName.Arg(b).Arg(2u), bMultiband)),
        boolParam("Band %1 Waveshaper %2 Enable"),
        boolParam("Band %1 Postfilter Enable %2"),
    };
    for (unsigned u = 0; u < 4; ++u)
        m_slotButtons[u]->SetParam(pSlots[u]);
    for (unsigned u = 0; u < 4; ++u)
        m_overlays[u]->SetParam(pSlots[u]);
    // The first two overlays belong to fixed slots, so each is suppressed unless its own stage is
    // on show. The other two need no such step, as their parameters already follow the stage.
    m_overlays[0]->SetSuppressed(uStage != 0);
    m_overlays[1]->SetSuppressed(uStage != 1);
    m_buttons[kDCFilter]->SetParam(boolParam("Band %1 Filter DC Offset %2"));
    const unsigned uBands = m_pMiniSpectrum->GetBandCount();
    for (unsigned i = 0; i < 4; ++i) {
        // Only buttons below the current band count work, and none do in single-band mode. With
        // three bands and band value 1, buttons 0 to 2 are enabled, 1 is selected and 3 is
        // disabled.
        const bool bEnabled = bMultiband && i < uBands;
        m_bandButtons[i]->SetEnabled(bEnabled);
        m_bandButtons[i]->SetSelected(bEnabled && band.m_bValid && band.m_val == i);
    }
    // The old connection goes first, even if the new parameter turns out to be missing. Otherwise,
    // after a move from band 1 to band 2, changes to band 1's overdrive would still refresh the
    // waveshaper panel. The style and algorithm connections below follow the same rule.
    m_driveConnection.disconnect();
    if (Controller::FloatParam* p = floatParam("Band %1 Overdrive %2"))
        m_driveConnection = p->m_sigValueChanged.connect([this](const float&) { m_pWaveshaperPanel->Refresh(); });
    m_styleConnection.disconnect();
    if (Controller::FloatParam* p = floatParam("Band %1 Scrall %2"))
        m_styleConnection = p->m_sigValueChanged.connect([this](const float&) { m_pWaveshaperPanel->Refresh(); });
    Controller::EnumParam* pAlgorithm = m_pElement->GetEnumController(BandParamName("Band %1 Algorithm %2"));
    // A missing algorithm parameter is shown as index 0, the same index FindAlgorithmIndex uses
    // for "<None>".
    const unsigned a = pAlgorithm ? pAlgorithm->GetValue() : 0;
    m_algorithmConnection.disconnect();
    if (pAlgorithm)
        m_algorithmConnection =
            pAlgorithm->m_sigValueChanged.connect([this](const unsigned int& u) { OnAlgorithmParamChanged(u); });
    // Called directly because the connection above reports later changes only; the value the
    // parameter already holds has to be shown here.
    ShowAlgorithm(a);
    if (DSP::ScrallElements::Distortion::Distortion* pActive = ActiveElement())
        m_pDescriptionText->SetText(pActive->GetAlgorithmDescription(a));
    // The child views need a plain number, so an invalid band, which can get this far in
    // single-band mode only, becomes 0.
    const unsigned uBand = band.m_bValid ? band.m_val : 0;
    m_pWaveshaperPanel->SetBand(bMultiband, uBand, uStage);
    m_pFilterCurve->SetBand(bMultiband, uBand, uStage);
    m_pScrollingWaveform->SetBand(uBand);
}

// Restores both modes whichever is active: 4 bands by 2 stages by 15 parameters under multiband
// names, and band 1's two stages once more under single-band names. Parameters come first, then
// the curves, then the mode, and last the controls that display them.
void Distortion::ResetModule()
{
    if (!m_pElement)
        return;
    for (unsigned b = 1; b <= 4; ++b) {
        for (unsigned s = 1; s <= 2; ++s) {
            for (const char* pPattern : kResetParams)
                ResetToDefault(*m_pElement,
                               DSP::MultibandElementCanopy::MakeMultibandName(String(pPattern).Arg(b).Arg(s)));
            if (b == 1)
                for (const char* pPattern : kResetParams)
                    ResetToDefault(*m_pElement,
                                   DSP::MultibandElementCanopy::MakeSingleBandName(String(pPattern).Arg(b).Arg(s)));
        }
    }
    if (DSP::ScrallElements::Distortion::Distortion* pMultiband = m_pElement->GetMultibandElement())
        pMultiband->ResetWaveshaperCurves();
    if (DSP::ScrallElements::Distortion::Distortion* pActive = ActiveElement())
        pActive->ResetWaveshaperCurves();
    // The mode goes back to its default only now, so IsMultiband below must be read after this
    // write. The button, the mini spectrum and BindBandControls all depend on the new answer.
    if (m_enableMultiband)
        ResetToDefault(*m_pElement, m_pElement->GetEnableMultibandParam());
    const bool bMultiband = IsMultiband();
    m_buttons[kMultiband]->SetOn(bMultiband);
    m_pMiniSpectrum->m_bSingleBand = !bMultiband;
    // Comes before BindBandControls, which reads the mini spectrum's band count to enable the band
    // buttons.
    m_pMiniSpectrum->UpdateControls();
    BindBandControls();
    m_pWaveshaperPanel->Reset();
    AddStep(GetModulePrefix(1) + String(" Module Reset"));
}

// Mode 1 gives the bypass and solo buttons the shared pulse timer; any other mode hands them a
// null timer. The mini spectrum receives the mode number itself.
void Distortion::SetIndicatorMode(unsigned uMode)
{
    m_pMiniSpectrum->SetButtonPulse(uMode);
    PulseOverlayTimer* pTimer = uMode == 1 ? m_pPulseTimer : nullptr;
    for (unsigned u : {unsigned(kBypass), unsigned(kSolo)})
        m_buttons[u]->SetPulseOverlay(pTimer, DIBits::Ptr(), DIBits::Ptr(), Point(), Point());
}

// Appends to vWindows in the order the focus should travel, so moving a line here changes the
// order for the user. Each tab is followed by the switch of the same section, and the existing
// contents of the vector are kept.
void Distortion::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    std::vector<Button*> vMeterButtons;
    m_pMeterChoices->GetButtons(vMeterButtons);
    vWindows.insert(vWindows.end(), vMeterButtons.begin(), vMeterButtons.end());
    for (unsigned i = 0; i < 2; ++i) {
        vWindows.push_back(m_pStageTabGroup->GetTab(i));
        vWindows.push_back(m_slotButtons[i]);
    }
    m_pAlgorithmList->GetFocusWindows(vWindows);
    m_pMiniSpectrum->CollectFocusWindows(vWindows);
    vWindows.push_back(m_pWaveshaperTabGroup->GetTab(0));
    vWindows.push_back(m_slotButtons[2]);
    vWindows.push_back(m_pWaveshaperTabGroup->GetTab(1));
    vWindows.push_back(m_slotButtons[3]);
    m_pWaveshaperPanel->CollectFocusWindows(vWindows);
    vWindows.push_back(m_buttons[kDCFilter]);
    vWindows.push_back(m_buttons[kMultiband]);
    vWindows.insert(vWindows.end(), m_bandButtons.begin(), m_bandButtons.end());
    // A slider group is not added itself; it names the window inside it that takes the focus.
    for (OrvaneProperSliderGroup* pSlider : m_sliders)
        vWindows.push_back(pSlider->GetFocusTarget());
    vWindows.push_back(m_buttons[kSolo]);
    vWindows.push_back(m_buttons[kBypass]);
}

void Distortion::OnPaletteChanged()
{
    const struct {
        unsigned uButton;
        const char* pFill;
        const char* pOnFill;
    } colors[2] = {{kBypass, "BypassButtonFillColor", "BypassButtonOnFillColor"},
                   {kSolo, "SoloButtonFillColor", "SoloButtonOnFillColor"}};
    for (const auto& c : colors) {
        OrvaneProperOnOffButton* pButton = GetButton(c.uButton);
        // The palette can change before the buttons exist, in which case GetButton gives null and
        // there is nothing to colour.
        if (!pButton)
            continue;
        pButton->SetFillColor(GetPaletteColor(String(c.pFill)).m_val);
        pButton->m_onFillColor = checked_value<uint32_t>(GetPaletteColor(String(c.pOnFill)).m_val);
    }
}

void Distortion::OnShow()
{
    Base::OnShow();
    OnElementUpdate(nullptr);
    m_buttons[kBypass]->UpdatePulseOverlay();
    m_buttons[kSolo]->UpdatePulseOverlay();
    m_pMiniSpectrum->SetSpectrumVisible(true);
    // The cast gives null if the frame's DSP set is of another type, and the spectrum itself may
    // be absent; either way the panel still opens.
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    if (pSet && pSet->GetSpectrum())
        pSet->GetSpectrum()->SetActive(true);
}

void Distortion::OnHide()
{
    Base::OnHide();
    m_buttons[kBypass]->UpdatePulseOverlay();
    m_buttons[kSolo]->UpdatePulseOverlay();
    m_pMiniSpectrum->SetSpectrumVisible(false);
}

// Decides which of the two meter views runs. View 0 is the mini spectrum, which also needs its own
// enable parameter, and view 1 is the scrolling waveform; any other value runs neither.
void Distortion::UpdateMeters()
{
    if (!m_pMiniSpectrum || !m_pScrollingWaveform)
        return;
    // A missing enable parameter counts as off, and so does a panel hidden by itself or by a
    // parent. With meters on, the panel visible and view 1 chosen, the spectrum is hidden and the
    // waveform runs.
    const bool bOff = !(m_pEnableMeters && m_pEnableMeters->GetValue()) || !IsVisibleUpTo(nullptr);
    const unsigned v = m_meterView ? m_meterView->GetValue() : 0;
    const bool bMini = m_pEnableMiniSpectrum && m_pEnableMiniSpectrum->GetValue();
    m_pMiniSpectrum->SetSpectrumVisible(!bOff && v == 0 && bMini);
    m_pScrollingWaveform->SetActive(!bOff && v == 1);
}

void Distortion::FillContextMenu(Menu* pMenu)
{
    pMenu->AddItem(String("Scrall Options"))->connect([this] { ShowOptions(kOptionsModules); }, *this);
    pMenu->AddItem(String("Spectrum Options"))->connect([this] { ShowOptions(kOptionsSpectrum); }, *this);
}

// --- The algorithm chooser ------------------------------------------------------------

void Distortion::BuildAlgorithmList()
{
    DSP::ScrallElements::Distortion::Distortion* pActive = ActiveElement();
    // Without an active element the count is 0, so the loop below never touches the null pointer
    // and the lists end up empty.
    const unsigned uCount = pActive ? pActive->GetAlgorithmCount() : 0;
    m_algorithmRecords.resize(uCount);
    std::set<String> categories;
    for (unsigned i = 0; i < uCount; ++i) {
        AlgorithmRecord& record = m_algorithmRecords[i];
        record.m_bFirst = i == 0;
        record.m_name = pActive->GetAlgorithmName(i);
        record.m_category = pActive->GetAlgorithmCategory(i);
        // The sort below breaks the match between position and algorithm number, so each record
        // keeps the number the parameter needs.
        record.m_nIndex = int(i);
        categories.insert(record.m_category);
    }
    // Algorithm 0 stays in front and the rest go by name. If 1 is "Warm" and 2 is "Bite", the
    // order becomes 0, 2, 1, and m_sortedAlgorithmIndexes holds just that. Equal names, which may
    // occur in different categories, keep the element's order.
    std::stable_sort(m_algorithmRecords.begin(), m_algorithmRecords.end(),
                     [](const AlgorithmRecord& a, const AlgorithmRecord& b) {
                         if (a.m_bFirst != b.m_bFirst)
                             return a.m_bFirst;
                         return a.m_name < b.m_name;
                     });
    m_sortedAlgorithmIndexes.clear();
    for (const AlgorithmRecord& record : m_algorithmRecords)
        m_sortedAlgorithmIndexes.push_back(record.m_nIndex);
    // Every category but the first ("None") leads on to its algorithms.
    std::vector<bool> vArrows(categories.size(), true);
    if (!vArrows.empty())
        vArrows.front() = false;
    m_pAlgorithmList->SetItems(0, std::vector<String>(categories.begin(), categories.end()), vArrows);
}

// The records are already sorted, so the items come out in name order. A row in this list counts
// within the category and is not an algorithm number; FindAlgorithmIndex makes the conversion.
void Distortion::FillAlgorithmItems(const String& category)
{
    std::vector<String> vNames;
    for (const AlgorithmRecord& record : m_algorithmRecords)
        if (record.m_category == category)
            vNames.push_back(record.m_name);
    m_pAlgorithmList->SetItems(1, vNames);
}

// Category and name must both match, since a name alone could occur in two categories. An unknown
// pair gives 0, the same as "<None>", so the caller cannot tell the two apart.
unsigned Distortion::FindAlgorithmIndex(const String& category, const String& name) const
{
    if (category == String(kNone) || name == String(kNone))
        return 0;
    for (const AlgorithmRecord& record : m_algorithmRecords)
        if (record.m_category == category && record.m_name == name)
            return unsigned(record.m_nIndex);
    return 0;
}

// Leaves both strings as the caller set them when there is no active element.
void Distortion::GetAlgorithmLabels(unsigned uIndex, String& category, String& name) const
{
    DSP::ScrallElements::Distortion::Distortion* pActive = ActiveElement();
    if (!pActive)
        return;
    category = pActive->GetAlgorithmCategory(uIndex);
    name = pActive->GetAlgorithmName(uIndex);
}

void Distortion::OnCategoryChosen(checked_value<unsigned> position)
{
    if (!position.m_bValid)
        return;
    // A click on the category already shown only reopens its algorithms. Row 0 has none to open,
    // so nothing happens there.
    if (int(position.m_val) == m_shownCategory) {
        if (position.m_val != 0)
            m_pAlgorithmList->ShowList(1);
        return;
    }
    // Stored before OnAlgorithmChosen runs, which reads m_shownCategory to learn the category of
    // the chosen row.
    m_shownCategory = int(position.m_val);
    const String text = m_pAlgorithmList->GetItemText(0, position.m_val);
    if (text == String(kNone)) {
        OnAlgorithmChosen(checked_value<unsigned>(0u));
        // Replaces the bracketed "<None>" that OnAlgorithmChosen has just put there as the label.
        m_pAlgorithmList->SetCategoryText(String("None"));
        return;
    }
    FillAlgorithmItems(text);
    m_pAlgorithmList->ShowList(1);
}

// Takes a row of the algorithm list, turns category and item text into an algorithm number and
// writes that to the parameter. Then the sliders, description, label and history follow.
void Distortion::OnAlgorithmChosen(checked_value<unsigned> position)
{
    if (!position.m_bValid || !m_pElement)
        return;
    const unsigned uCategory = m_shownCategory >= 0 ? unsigned(m_shownCategory) : 0;
    const String category = m_pAlgorithmList->GetItemText(0, uCategory);
    const String item = m_pAlgorithmList->GetItemText(1, position.m_val);
    const unsigned a = FindAlgorithmIndex(category, item);
    if (Controller::EnumParam* p = m_pElement->GetEnumController(BandParamName("Band %1 Algorithm %2")))
        Controller::SetInEditBracket<unsigned int>(*p, a);
    UpdateAlgorithmControls();
    if (DSP::ScrallElements::Distortion::Distortion* pActive = ActiveElement())
        m_pDescriptionText->SetText(pActive->GetAlgorithmDescription(a));
    // Number 0 has no row among the algorithms, so its label is taken from the category list
    // instead.
    const String chosen = a != 0 ? m_pAlgorithmList->GetItemText(1, position.m_val)
                                 : m_pAlgorithmList->GetItemText(0, position.m_val);
    m_pAlgorithmList->SetCategoryText(chosen);
    AddStep(String("%1 Algorithm: %3").Arg(GetStageHistoryPrefix()).Arg(chosen));
}

// Goes back to the algorithm shown before. After 3 and then 7, it sets 3; once ShowAlgorithm has
// run for that change, 7 is the previous one, so a second shift-click returns to 7.
void Distortion::OnAlgorithmListShiftClick()
{
    SetAlgorithm(unsigned(m_previousAlgorithm));
}

void Distortion::OnAlgorithmListOptionClick()
{
    SetAlgorithm(0);
}

// Reached through the connection made in BindBandControls, so it also covers changes that did not
// start in the list.
void Distortion::OnAlgorithmParamChanged(unsigned uIndex)
{
    ShowAlgorithm(uIndex);
    m_pWaveshaperPanel->Invalidate();
}

// Works from the rows selected in the lists and not from the parameter, so the selections must be
// up to date before it is called.
void Distortion::UpdateAlgorithmControls()
{
    const checked_value<unsigned> category = m_pAlgorithmList->GetSelection(0);
    if (!category.m_bValid)
        return;
    const checked_value<unsigned> item = m_pAlgorithmList->GetSelection(1);
    // Row 0 needs no algorithm beside it; any other category does, and until one is selected the
    // sliders keep their state.
    if (category.m_val != 0 && !item.m_bValid)
        return;
    const String categoryText = m_pAlgorithmList->GetItemText(0, category.m_val);
    const bool bNone = categoryText == String(kNone);
    const String name = bNone ? String(kNone) : m_pAlgorithmList->GetItemText(1, item.m_val);
    const unsigned uIndex = FindAlgorithmIndex(categoryText, name);
    DSP::ScrallElements::Distortion::Distortion* pActive = ActiveElement();
    // Drive works for every real algorithm, while style also needs one that uses the amount.
    // "<None>" disables both.
    m_sliders[kStyle]->SetEnabled(!bNone && pActive && pActive->UsesScrallAmount(uIndex));
    m_sliders[kDrive]->SetEnabled(!bNone);
}

// Brings the lists in line with an algorithm number without writing the parameter, so the change
// signal can call it without starting another change.
void Distortion::ShowAlgorithm(unsigned uIndex)
{
    // Each call moves the current number to the previous one, including the calls BindBandControls
    // makes after a change of band or stage.
    m_previousAlgorithm = m_currentAlgorithm;
    m_currentAlgorithm = int(uIndex);
    String category, name;
    GetAlgorithmLabels(uIndex, category, name);
    const checked_value<unsigned> found = m_pAlgorithmList->FindItem(0, category);
    if (!found.m_bValid) {
        m_pAlgorithmList->ShowList(0);
        return;
    }
    bool bRefresh = false;
    if (int(found.m_val) != m_shownCategory) {
        m_shownCategory = int(found.m_val);
        m_pAlgorithmList->SetSelection(0, found.m_val, true);
        if (category == String(kNone)) {
            m_pAlgorithmList->ShowList(0);
            bRefresh = true;
        } else {
            // The items have to be replaced before FindItem looks for the name below, or it would
            // search the former category.
            FillAlgorithmItems(category);
        }
    }
    const checked_value<unsigned> item = m_pAlgorithmList->FindItem(1, name);
    const checked_value<unsigned> selected = m_pAlgorithmList->GetSelection(1);
    if (item.m_bValid && (!selected.m_bValid || selected.m_val != item.m_val)) {
        m_pAlgorithmList->ShowList(1);
        m_pAlgorithmList->SetSelection(1, item.m_val, true);
        UpdateAlgorithmControls();
    } else if (bRefresh) {
        // "<None>" normally has no item to select, so the branch above does not run; the flag
        // makes sure the sliders are still disabled.
        UpdateAlgorithmControls();
    }
}

// Chooses an algorithm by number, for the shift and option clicks. The write comes first because
// its change signal leads to ShowAlgorithm, which moves the selections UpdateAlgorithmControls
// then reads.
void Distortion::SetAlgorithm(unsigned uIndex)
{
    if (!m_pElement)
        return;
    if (Controller::EnumParam* p = m_pElement->GetEnumController(BandParamName("Band %1 Algorithm %2")))
        Controller::SetInEditBracket<unsigned int>(*p, uIndex);
    UpdateAlgorithmControls();
    DSP::ScrallElements::Distortion::Distortion* pActive = ActiveElement();
    if (pActive)
        m_pDescriptionText->SetText(pActive->GetAlgorithmDescription(uIndex));
    String category, name;
    GetAlgorithmLabels(uIndex, category, name);
    m_pAlgorithmList->SetCategoryText(name);
    AddStep(String("%1 Algorithm: %3").Arg(GetStageHistoryPrefix()).Arg(name));
}

} // namespace Panel
} // namespace UI
