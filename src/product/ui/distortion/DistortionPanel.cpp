/*
 * Builds the distortion panel in one long constructor and then keeps its views in step with
 * parameters. Clicks on the meter and band choosers write a parameter, and that parameter's change
 * signal updates the display, so edits and outside changes share one path. Stage, band and
 * multiband changes all end in BindBandControls. History texts from the child controls pass
 * through AddStageUndoStep or AddStep to the history window. The constructor order matters: the
 * pointer vectors, scales and parameters come first, then the controls that take them, then the
 * update calls that touch several controls at once.
 */
#include "product/ui/distortion/DistortionPanel.h"

#include "dsp/distortion/DistortionElement.h"
#include "dsp/meters/ScrollingWaveformMonitor.h"
#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "plugin/Plugin.h"
#include "presets/PresetHub.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/ScrallTransformBase.h"
#include "product/ui/analyser/MultibandMiniAnalysers.h"
#include "product/ui/distortion/DistortionFilterCurve.h"
#include "product/ui/distortion/InactiveOverlay.h"
#include "product/ui/distortion/ScrallProperTab.h"
#include "product/ui/distortion/ScrollingWaveform.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/editor/OptionsDialogAccess.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/MultiText.h"
#include "ui/core/Text.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneProperTabGroup.h"
#include "ui/graphics/Images.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/WindowStack.h"

namespace UI {
namespace Panel {

namespace {

// Passed to the base class and to GetModulePrefix, so the history texts and the base refer to the
// same module number.
const int kModule = 1;
const unsigned kCaptionFont = 10;

// One row per switch. The row number is also the index into m_slotButtons and m_overlays and the
// argument of OnSlotButtonToggled: 0 and 1 are the two stages, 2 the waveshaper, 3 the postfilter.
// Reordering rows would pair a switch with another one's cover and history text.
struct SlotControl {
    const char* pName;
    const char* pToolTip;
    const char* pOverlayName;
    const char* pOverlayImage;
};

// The four slot switches and the covers that go with them.
const SlotControl kSlotControls[4] = {
    {"First Slot OnOffButton", "Enable or disable all processing in the first distortion stage",
     "First Slot Bypass Overlay", "UI/png/scrall slot overlay 2.png"},
    {"Second Slot OnOffButton", "Enable or disable all processing in the second distortion stage",
     "Second Slot Bypass Overlay", "UI/png/scrall slot overlay 2.png"},
    {"Waveshaper OnOffButton", "Enable or disable the waveshaper", "Waveshaper Bypass Overlay", ""},
    {"PostFilter OnOffButton", "Enable or disable the postfilter", "Postfilter Bypass Overlay", ""},
};

// Indexed by the stage parameter's value, 0 or 1. The same names go into that parameter and into
// the names of the stage tabs, so the array length has to match the range and the count given to
// m_stage.
const String kStageNames[2] = {String("First"), String("Second")};

// Returns a new object that the caller owns; the constructor hands the result straight to a
// reset() call. The limits are set before the range, and both span 20 to 20000.
FreqScale* MakeFreqScale()
{
    FreqScale* pScale = new FreqScale(String("Frequency Scale"), false);
    pScale->m_nSections = 1;
    pScale->SetRangeLimits({20.0f, 20000.0f});
    pScale->SetRange({20.0f, 20000.0f}, false);
    pScale->SetScaleType(3);
    return pScale;
}

// The caller owns the result here too. The limits are passed as a pair, lowest first, as in -120
// to 0 for a spectrum and -30 to 30 for the filter gain.
MagScale* MakeMagScale(const char* pName, float fMin, float fMax)
{
    MagScale* pScale = new MagScale(String(pName));
    pScale->SetRange({fMin, fMax}, true, true);
    return pScale;
}

} // namespace

// Tolerates a missing DSP set or element: the pointers derived from them become null, and the
// parameter signals are connected only after a null test. The child controls are created with this
// panel as parent and are not deleted in the destructor below.
Distortion::Distortion(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptionsDialog,
                       HistoryWindow* pHistory, PulseOverlayTimer* pPulseTimer)
    : Base(pFrame, pParent, String("Distortion"), kModule, kModule, pOptionsDialog, pHistory, pPulseTimer, nullptr,
           false, true)
{
    // 2. The element and the fixed vectors.
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    // Can be null, which is why the meter view lookup further down tests it before asking for the
    // parameter.
    DSPFrame* pDSPFrame = GetPluginContext();
    m_pElement = pSet ? pSet->GetDistortion().get() : nullptr;
    // Filled with nulls up front so that the handlers which test an entry, such as
    // UpdateWaveshaperPage, can index the vectors before the controls exist.
    m_buttons.assign(4, nullptr);
    m_slotButtons.assign(4, nullptr);
    m_bandButtons.assign(4, nullptr);
    m_overlays.assign(4, nullptr);

    // 3. Scales.
    m_pSpectrumMagScale.reset(MakeMagScale("Magnitude Scale", -120.0f, 0.0f));
    // The filter curve gets two magnitude scales: this one for the gain response, centred on 0,
    // and the next for the spectrum behind it. A response value of 0 therefore sits mid-scale,
    // while a spectrum value of 0 is at the top.
    m_pFilterMagScale.reset(MakeMagScale("PostFilter Magnitude Scale", -30.0f, 30.0f));
    m_pFilterSpectrumMagScale.reset(MakeMagScale("PostFilter Spectrum Magnitude Scale", -120.0f, 0.0f));
    // Two separate objects with equal ranges, one for the mini-spectrum and one for the filter
    // curve, so a range set on one does not alter the other.
    m_pSpectrumFreqScale.reset(MakeFreqScale());
    m_pFilterFreqScale.reset(MakeFreqScale());

    // 4. The panel's own parameters and the canopy's switches.
    m_stage.reset(new Controller::EnumParamMemory(0, value_range<unsigned int>(0, 1), kStageNames, 2));
    // Counts from zero, 0 to 3, while the buttons show 1 to 4. Any change, whether from a band
    // button or the mini-spectrum, arrives at BindBandControls through the signal connected below.
    m_selectedBand.reset(new Controller::CheckedUintParamMemory(checked_value<unsigned int>(0u),
                                                                value_range<unsigned int>(0, 3)));
    // Stays null without an element. The multiband button is then created with a null parameter
    // and the change signal further down is not connected.
    m_enableMultiband = m_pElement ? m_pElement->GetBoolController(m_pElement->GetEnableMultibandParam()) : nullptr;
    m_selectedBand->m_sigValueChanged.connect([this](const checked_value<unsigned int>&) { BindBandControls(); },
                                              *this);
    if (Controller::BoolParam* pBypass = GetBypassParam())
        pBypass->m_sigValueChanged.connect([this](const bool&) { UpdateBypassOverlay(); }, *this);

    // 5. The meter view.
    m_meterView = pDSPFrame ? pDSPFrame->GetEnumParam(String("Global"), String("Scrall Meter View")) : nullptr;
    // Without this parameter UpdateMeterView falls back to value 0, the mini-spectrum, and a click
    // on the meter buttons changes nothing.
    if (m_meterView) {
        m_meterView->m_sigValueChanged.connect([this](const unsigned int&) { UpdateMeterView(); }, *this);
        m_meterView->m_sigValueChanged.connect([this](const unsigned int&) { UpdateMetersIfVisible(); }, *this);
    }

    // 6. The mini-spectrum.
    DSP::CrossOver::CrossOver* pCrossover = pSet ? pSet->GetDistortionCrossover().get() : nullptr;
    // Takes the band and stage parameters themselves rather than their present values, so it works
    // on the same selection as the tabs and band buttons. The crossover, element and adaptation
    // pointers may be null here.
    m_pMiniSpectrum = new DistortionMiniSpectrum(
        pFrame, this, String("Distortion Mini-Spectrum"), pHistory, m_pSpectrumFreqScale.get(),
        m_pSpectrumMagScale.get(), pPulseTimer, pCrossover, m_pElement,
        pSet ? pSet->GetDistortionCrossoverAdaptation().get() : nullptr, m_selectedBand.get(), m_stage.get());
    // The crossover pointer is captured by value because the local variable is gone by the time
    // the signal fires.
    m_pMiniSpectrum->CutoffsChanging.connect(
        [this, pCrossover](unsigned uBands, const std::vector<float>& vCutoffs, const checked_value<unsigned>&) {
            SendSharedCrossoverParams(pCrossover, uBands, vCutoffs);
        },
        *this);
    m_pMiniSpectrum->CrossoverOptionsRequested.connect([this] { ShowOptions(kOptionsModules); }, *this);
    m_pMiniSpectrum->SpectrumOptionsRequested.connect([this] { ShowOptions(kOptionsSpectrum); }, *this);
    m_pMiniSpectrum->BandsChanged.connect([this] { OnMultibandChanged(); }, *this);

    // 7. The scrolling waveform.
    DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor* pMonitor =
        m_pElement ? &m_pElement->GetScrollingWaveformMonitor() : nullptr;
    m_pScrollingWaveform = new ScrollingWaveform(pFrame, this, String("Distortion Scrolling Waveform"), pMonitor, 4);
    m_pScrollingWaveform->SetToolTip(String("Scrolling waveform display"));
    // With two or more display channels, channel 1 starts with its flag off. The count is tested
    // first so that a single-channel monitor is not asked for a channel it lacks.
    if (pMonitor && pMonitor->GetDisplayChannelCount() >= 2)
        m_pScrollingWaveform->SetChannelFlag(1, false);

    // 8 to 10. The meter choice.
    m_pSpectrumButton = new PixmapButton(pFrame, this, String("Mini-Spectrum Meter Button"));
    m_pSpectrumButton->SetBitmaps(GetImageFromResource(String("UI/png/crossover view icon unselected.png"), 0.0f),
                                  GetImageFromResource(String("UI/png/crossover view icon selected.png"), 0.0f));
    m_pSpectrumButton->SetToolTip(String("Show the mini-spectrum display"));
    m_pWaveformButton = new PixmapButton(pFrame, this, String("Scrolling Waveform Meter Button"));
    m_pWaveformButton->SetBitmaps(GetImageFromResource(String("UI/png/waveform-view-icon-unselected.png"), 0.0f),
                                  GetImageFromResource(String("UI/png/waveform-view-icon-selected.png"), 0.0f));
    m_pWaveformButton->SetToolTip(String("Show the scrolling waveform display"));
    m_pMeterChoices = new ButtonGroup(pFrame, this, String("Meter Choices ButtonGroup"), true);
    // The ids 0 and 1 are the values of the meter view parameter: OnMeterChoiceClicked writes the
    // id unchanged, and UpdateMeterView selects by the value unchanged.
    m_pMeterChoices->AddButton(m_pSpectrumButton, checked_value<unsigned int>(0u));
    m_pMeterChoices->AddButton(m_pWaveformButton, checked_value<unsigned int>(1u));
    m_pMeterChoices->m_sigSelected.connect([this](unsigned int uIndex) { OnMeterChoiceClicked(uIndex); }, *this);
    m_pSpectrumButton->m_nMode = Button::kMomentary;
    m_pWaveformButton->m_nMode = Button::kMomentary;
    // A starting choice that survives if the parameter holds something above 1, because
    // UpdateMeterView leaves both buttons alone in that case.
    m_pSpectrumButton->SetSelected(true);
    // Called directly since the change signal does not report the value already present. It uses
    // the button group, both buttons and both displays without null tests, so it cannot move above
    // their creation.
    UpdateMeterView();

    // 11. Stage tabs.
    std::vector<OrvaneProperTab*> vStageTabs;
    // The tab order gives the stage number: u = 0 makes "Distortion First Tab" with the caption
    // "STAGE 1".
    for (unsigned u = 0; u < 2; ++u)
        vStageTabs.push_back(new ScrallProperTab(pFrame, this, String("Distortion %1 Tab").Arg(kStageNames[u]),
                                                 String("STAGE %1").Arg(u + 1), ScrallProperTab::kFrame, 13, false,
                                                 checked_value<unsigned>(kCaptionFont)));
    // Bound to m_stage, the same object the mini-spectrum received, so the tabs and that display
    // share one stage selection.
    m_pStageTabGroup =
        new OrvaneProperTabGroup(pFrame, this, String("Distortion TabGroup"), vStageTabs, m_stage.get());
    m_pStageTabGroup->m_sigSelectionChanged.connect(
        [this] {
            if (m_stage->GetValue() <= 1)
                BindBandControls();
        },
        *this);

    // 12. Page tabs.
    std::vector<OrvaneProperTab*> vPageTabs = {
        new ScrallProperTab(pFrame, this, String("Waveshaper Tab"), String("SHAPE"), ScrallProperTab::kFill, 13,
                            false, checked_value<unsigned>(kCaptionFont)),
        new ScrallProperTab(pFrame, this, String("PostFilter Tab"), String("FILTER"), ScrallProperTab::kFill, 13,
                            false, checked_value<unsigned>(kCaptionFont)),
    };
    // Gets a null parameter, unlike the stage tabs. The open page is therefore read back from the
    // group with GetSelectedIndex.
    m_pWaveshaperTabGroup = new OrvaneProperTabGroup(pFrame, this, String("Waveshaper TabGroup"), vPageTabs, nullptr);
    m_pWaveshaperTabGroup->m_sigSelectionChanged.connect([this] { UpdateWaveshaperPage(); }, *this);

    // 13 to 16. The page stack.
    m_pWaveshaperStack = new WindowStack(pFrame, this, String("Waveshaper WindowStack"));
    m_pWaveshaperStack->SetLayoutMode(1);
    m_pWaveshaperPanel = new WaveshaperPanel(pFrame, this, pHistory, String("Waveshaper Panel"));
    // The panel reports bare texts. The stage prefix is added in AddStageUndoStep, so the sender
    // needs no knowledge of the stage it is editing.
    m_pWaveshaperPanel->m_sigHistoryText.connect([this](const String& text) { AddStageUndoStep(text); }, *this);
    m_pWaveshaperPanel->m_sigCurveChanged.connect(
        [this] {
            ReseedRandomParam();
            // The hub is looked up each time: every Initialize makes a new one.
            Plugin* pPlugin = GetPlugin();
            DSP::ScrallTransformBase* pTransform =
                pPlugin ? dynamic_cast<DSP::ScrallTransformBase*>(pPlugin->GetTransform()) : nullptr;
            // Null when there is no plugin or when its transform is of another type; the curve
            // edit still reseeds the random parameter, but no settings change is reported.
            if (pTransform)
                pTransform->GetPresetHub().SettingsChanged();
        },
        *this);
    m_pFilterCurve = new DistortionFilterCurve(pFrame, this, String("Distortion FilterCurve"), m_pFilterFreqScale.get(),
                                               m_pFilterMagScale.get(), m_pFilterSpectrumMagScale.get(), m_pElement);
    m_pFilterCurve->m_sigSpectrumOptionsRequested.connect([this] { ShowOptions(kOptionsSpectrum); }, *this);
    m_pFilterCurve->m_sigHistoryText.connect([this](const String& text) { AddStageUndoStep(text); }, *this);
    // The stack indices must follow the order of the page tabs, SHAPE then FILTER, because
    // UpdateWaveshaperPage passes the selected tab index straight to ShowIndex.
    m_pWaveshaperStack->AddWindow(m_pWaveshaperPanel, checked_value<unsigned>(0u));
    m_pWaveshaperStack->AddWindow(m_pFilterCurve, checked_value<unsigned>(1u));
    m_pWaveshaperStack->ShowIndex(0);

    // 17. Slider groups, in their order of creation.
    m_sliders.assign(5, nullptr);
    // The rows are in creation order, which need not be index order, so uIndex says where each
    // slider is stored. The five indices have to be distinct and below 5: the loop further down
    // dereferences every entry of m_sliders.
    const struct {
        unsigned uIndex;
        const char* pName;
        const char* pLabel;
        const char* pToolTip;
    } sliders[5] = {
        {kInputGain, "Input Gain Slider", "Pre", "Controls the gain of the input signal before processing"},
        {kDrive, "Overdrive Slider", "Drive",
         "Adjusts the amount of processing applied from the selected distortion type"},
        {kMix, "Mix Slider", "Mix", "Controls the blend between unprocessed and processed signal"},
        {kOutputGain, "Output Gain Slider", "Gain", "Sets the the output gain of the distorted signal"},
        {kStyle, "Scrall Slider", "Style",
         "Provides alternate control over the processing of the selected distortion type"},
    };
    for (const auto& s : sliders) {
        OrvaneProperSliderGroup* pSlider =
            new OrvaneProperSliderGroup(pFrame, this, String(s.pName), String(s.pLabel), 1, nullptr);
        pSlider->SetToolTip(String(s.pToolTip));
        m_sliders[s.uIndex] = pSlider;
    }
    // The two gain sliders are marked at 0, the value that leaves a dB gain unchanged.
    m_sliders[kInputGain]->SetMarkerValue(checked_value<float>(0.0f));
    m_sliders[kOutputGain]->SetMarkerValue(checked_value<float>(0.0f));
    m_sliders[kStyle]->SetReadoutPrecision(2);
    for (unsigned u = 0; u < 5; ++u) {
        OrvaneProperSliderGroup* pSlider = m_sliders[u];
        pSlider->SetSliderOutline(true);
        pSlider->SetSliderCenterMarks(true);
        String name, unit;
        GetSliderLabels(u, name, unit);
        pSlider->m_statusLabel = name;
        pSlider->m_statusUnit = unit;
        // The label doubles as the test for whether a slider writes history. An index unknown to
        // GetSliderLabels leaves the name empty and the slider would stay unconnected.
        if (!name.IsEmpty())
            pSlider->m_sigStatusText.connect([this](const String& text) { AddStageUndoStep(text); }, *this);
    }

    // 18. Themed switches.
    const struct {
        const char* pName;
        const char* pCaption;
        Controller::BoolParam* pParam;
        const char* pToolTip;
    } buttons[4] = {
        {"Bypass OnOffButton", nullptr, GetBypassParam(), "Bypasses all processing in the current module"},
        {"CheckBox Solo", nullptr, nullptr, "Bypasses all processing in all other modules"},
        {"Filter DC Offset OnOffButton", "DC Filter", nullptr,
         "Filter DC Offset created by Scrall distortion algorithms"},
        {"Multi-Band OnOffButton", "Multiband", m_enableMultiband, "Switch between single-band and multi-band modes"},
    };
    const checked_value<uint32_t> onFill = GetPaletteColor(String("ButtonOnFillColor"));
    for (unsigned u = 0; u < 4; ++u) {
        OrvaneProperOnOffButton* pButton =
            buttons[u].pCaption
                ? new OrvaneProperOnOffButton(pFrame, this, String(buttons[u].pName), String(buttons[u].pCaption),
                                              buttons[u].pParam)
                : new OrvaneProperOnOffButton(pFrame, this, String(buttons[u].pName), buttons[u].pParam);
        pButton->SetToolTip(String(buttons[u].pToolTip));
        if (u != kMultiband)
            pButton->SetPrerenderedCaption(true);
        // An ordered comparison, so renumbering the button constants would change which buttons
        // receive the palette fill.
        if (u >= kDCFilter)
            pButton->m_onFillColor = onFill;
        m_buttons[u] = pButton;
    }
    if (m_enableMultiband)
        m_enableMultiband->m_sigValueChanged.connect([this](const bool&) { OnMultibandChanged(); }, *this);
    // The name is both the prefix of the status text and the switch for recording it. Solo falls
    // into the default case of GetButtonHistoryName, gets an empty name and leaves no history
    // step. The others use AddStep directly because their text already carries the module prefix
    // and does not belong to one stage.
    for (unsigned u = 0; u < 4; ++u) {
        m_buttons[u]->m_statusPrefix = GetButtonHistoryName(u);
        if (!m_buttons[u]->m_statusPrefix.IsEmpty())
            m_buttons[u]->m_sigStatusText.connect([this](const String& text) { AddStep(text); }, *this);
    }

    // 19, 20. Slot switches and their covers.
    const DIBits::Ptr pPowerOff = GetImageFromResource(String("UI/png/tab power button inactive.png"), 0.0f);
    const DIBits::Ptr pPowerOn = GetImageFromResource(String("UI/png/tab power button active.png"), 0.0f);
    for (unsigned u = 0; u < 4; ++u) {
        OnOffButton* pButton = new OnOffButton(pFrame, this, String(kSlotControls[u].pName), nullptr);
        pButton->SetIcons(pPowerOff, pPowerOn, Point(1, 1), Point(1, 1));
        pButton->m_bShiftWhenPressed = false;
        pButton->SetToolTip(String(kSlotControls[u].pToolTip));
        // The index is captured by value; a reference to the loop variable would dangle once the
        // loop has ended.
        pButton->m_sigClicked.connect([this, u] { OnSlotButtonToggled(u); }, *this);
        m_slotButtons[u] = pButton;
    }
    for (unsigned u = 0; u < 4; ++u)
        m_overlays[u] = new InactiveOverlay(pFrame, this, String(kSlotControls[u].pOverlayName), GetDSPSet(), nullptr,
                                            String(kSlotControls[u].pOverlayImage));

    // 21. Band buttons.
    m_pBandButtonGroup = new ButtonGroup(pFrame, this, String("Band Button Group"), true);
    // Counts from 1 for the captions and subtracts 1 for the ids: n = 3 gives "Band 3 Button" with
    // id 2, stored in m_bandButtons[2], which is the value m_selectedBand takes.
    for (unsigned n = 1; n <= 4; ++n) {
        OrvaneProperPushButton* pButton =
            new OrvaneProperPushButton(pFrame, this, String("Band %1 Button").Arg(n), String("%1").Arg(n));
        pButton->SetToolTip(String("Switch to band %1").Arg(n));
        m_pBandButtonGroup->AddButton(pButton, checked_value<unsigned int>(n - 1));
        pButton->m_pressedFillColor = onFill;
        m_bandButtons[n - 1] = pButton;
    }
    m_pBandButtonGroup->m_sigSelected.connect([this](unsigned int uIndex) { OnBandButtonClicked(uIndex); }, *this);

    // 22 to 27. The algorithm chooser.
    Text* pListLabel = new Text(pFrame, this, String("ListBox Label"), String("Type"), 1);
    pListLabel->SetColor(0xFFFFFFFFu);
    m_pAlgorithmList = new CategoriesListBox(pFrame, this, String("Distortion Algorithm ListBox"),
                                             checked_value<unsigned>(kCaptionFont), nullptr);
    // The box fixes its own size; here it fills the list frame.
    m_pAlgorithmList->SetSize(159, 218);
    auto color = [this](const char* pKey) { return GetPaletteColor(String(pKey)); };
    m_pAlgorithmList->SetColors(color("CategoryHeaderColor"), color("CategoryHeaderFrameColor"),
                                color("ListBoxAlternateItemTextColor"), color("ListBoxAlternateItemSelectedTextColor"),
                                checked_value<uint32_t>(), checked_value<uint32_t>(),
                                color("ListBoxAlternateItemSelectedFillColor"),
                                color("ListBoxAlternateItemUnSelectedFillColor"));
    m_pAlgorithmList->SetListColors(1, color("ListBoxAlternateItemTextColor"),
                                    color("ListBoxAlternateItemSelectedTextColor"), checked_value<uint32_t>(),
                                    checked_value<uint32_t>(), color("ListBoxAlternateItemSelectedFillColor"),
                                    checked_value<uint32_t>());
    // Filled before the handlers below are connected, so choices signalled while the list is being
    // built do not reach them.
    BuildAlgorithmList();
    m_pAlgorithmList->m_sigItemChosen.connect([this](unsigned) { ReseedRandomParam(); }, *this);
    Text* pDescriptionLabel = new Text(pFrame, this, String("Description Label"), String("Description:"), 1);
    // The label and the description text both start hidden, so neither shows until something calls
    // Show on it.
    pDescriptionLabel->Hide();
    m_pDescriptionText = new MultiText(pFrame, this, String("Description Text"), String(), checked_value<unsigned>(),
                                       false, 0, 1, checked_value<uint32_t>(), false);
    m_pDescriptionText->SizeToLines(checked_value<unsigned>(2u));
    m_pDescriptionText->Hide();
    m_pAlgorithmList->m_sigCategoryChosen.connect(
        [this](unsigned uPosition) { OnCategoryChosen(checked_value<unsigned>(uPosition)); }, *this);
    // The item signal has three handlers in this constructor: one reseeds the random parameter,
    // this one applies the choice, and the next refreshes the waveshaper panel. The choice is
    // connected ahead of the refresh.
    m_pAlgorithmList->m_sigItemChosen.connect(
        [this](unsigned uPosition) { OnAlgorithmChosen(checked_value<unsigned>(uPosition)); }, *this);
    m_pAlgorithmList->m_sigItemChosen.connect([this](unsigned) { m_pWaveshaperPanel->Refresh(); }, *this);
    m_pAlgorithmList->m_sigShiftClicked.connect([this] { OnAlgorithmListShiftClick(); }, *this);
    m_pAlgorithmList->m_sigAltClicked.connect([this] { OnAlgorithmListOptionClick(); }, *this);

    // 28, 29. The decorations the main window draws behind the panel.
    const struct {
        // The indices matter: UpdateWaveshaperPage switches rows 1 and 2 for the waveshaper page
        // and rows 3 and 4 for the filter page. The two pairs share their positions, so leaving
        // both enabled would draw one over the other. A new row belongs at the end, with the array
        // size, the assign count and the loop limit raised together.
        const char* pImage;
        const char* pColor;
        Point position;
    } decorations[8] = {
        {"UI/png/menu bar frame.png", "FrameBackgroundColor", Point(45, 465)},
        {"UI/png/scrall with waveshaper frame.png", "FrameBackgroundColor", Point(45, 193)},
        {"UI/png/scrall with waveshaper fill.png", "FrameInnerBackgroundColor", Point(218, 198)},
        {"UI/png/scrall with filter frame.png", "FrameBackgroundColor", Point(45, 193)},
        {"UI/png/scrall with filter fill.png", "FrameInnerBackgroundColor", Point(218, 198)},
        {"UI/png/2 button minispectrum frame.png", "FrameBackgroundColor", Point(45, 44)},
        {"UI/png/Scrall_List_Fill.png", "FrameBackgroundColor", Point(50, 232)},
        {"UI/png/Scrall_List_Fill.png", "FrameInnerBackgroundColor", Point(50, 232)},
    };
    m_Decorations.assign(8, Decoration());
    for (unsigned u = 0; u < 8; ++u) {
        m_Decorations[u].m_strImage = String(decorations[u].pImage);
        m_Decorations[u].m_strColor = String(decorations[u].pColor);
        m_Decorations[u].m_ptPosition = decorations[u].position;
        m_Decorations[u].m_bEnabled = true;
    }
    // Brings the stack, the DC filter button, the covers and the decorations to the selected page.
    // It has to follow the filling of m_Decorations, where every entry, including those of the
    // page not shown, has just been enabled.
    UpdateWaveshaperPage();

    // 30. The layout.
    SetLayoutName(String("Layout_DistortionPanel"));
    LoadLayoutFile();

    // 31. Final state.
    const bool bMultiband = IsMultiband();
    // These lines take the same steps as OnMultibandChanged, since no change signal has announced
    // the starting value.
    m_buttons[kMultiband]->SetOn(bMultiband);
    m_pMiniSpectrum->m_bSingleBand = !bMultiband;
    m_pMiniSpectrum->UpdateControls();
    BindBandControls();
    // The qualified name calls this class's own version without virtual dispatch. During
    // construction an override in a derived class could not run anyway.
    Distortion::OnPaletteChanged();
}

Distortion::~Distortion()
{
    // The destructor body runs before the members are destroyed, so these three connections are
    // cut while the members are still intact.
    m_driveConnection.disconnect();
    m_styleConnection.disconnect();
    m_algorithmConnection.disconnect();
}

// --- Parameter hooks and ticks --------------------------------------------------------

Controller::BoolParam* Distortion::GetBypassParam()
{
    // Null without an element. The constructor tests the result before connecting to it and also
    // passes it to the bypass button as it is.
    return m_pElement ? m_pElement->GetBoolController(m_pElement->GetModuleBypassParam()) : nullptr;
}

Controller::BoolParam* Distortion::GetSoloMuteParam()
{
    return m_pElement ? m_pElement->GetBoolController(m_pElement->GetModuleSoloMuteParam()) : nullptr;
}

void Distortion::SetSoloParam(Controller::BoolParam* pParam)
{
    // The solo button is created with no parameter, and this is where it receives one. The vector
    // is indexed without a size test, so the call must come after the constructor has sized it.
    if (m_buttons[kSolo])
        m_buttons[kSolo]->SetParam(pParam);
}

void Distortion::OnTick()
{
    // The display is updated only while visible, so ticks cost it nothing while the waveform view
    // has replaced it.
    if (m_pMiniSpectrum && m_pMiniSpectrum->IsVisible())
        m_pMiniSpectrum->Update();
}

void Distortion::AddStep(const String& text)
{
    // Without a history window the text is dropped.
    if (m_pHistory)
        m_pHistory->AddStep(text);
}

// --- Handlers -------------------------------------------------------------------------

void Distortion::GetSliderLabels(unsigned uIndex, String& name, String& unit)
{
    // Both arrays are indexed by the slider constants, not by the creation order in the
    // constructor, and must stay parallel: index 3 gives "Mix" with "%". An index of 5 or more
    // leaves both output strings as the caller passed them.
    static const char* const kNames[5] = {"Pre", "Drive", "Gain", "Mix", "Style"};
    static const char* const kUnits[5] = {"dB", "", "dB", "%", ""};
    if (uIndex >= 5)
        return;
    name = String(kNames[uIndex]);
    unit = String(kUnits[uIndex]);
}

String Distortion::GetButtonHistoryName(unsigned uIndex)
{
    // Bypass, DC filter and multiband get the module prefix plus a name, while any other index
    // returns an empty string, which the constructor takes to mean that no history is wanted.
    const String prefix = GetModulePrefix(kModule);
    switch (uIndex) {
    case kBypass: return prefix + String(" Bypass");
    case kDCFilter: return prefix + String(" Filter DC Offset");
    case kMultiband: return prefix + String(" Multiband");
    default: return String();
    }
}

void Distortion::UpdateMeterView()
{
    // Value 0 shows the mini-spectrum and 1 the waveform. For 1, the group selects index 1, the
    // spectrum is switched off and hidden, and the waveform is enabled and shown. Any higher value
    // hides both displays and leaves the buttons as they were.
    const unsigned v = m_meterView ? m_meterView->GetValue() : 0;
    if (v <= 1)
        m_pMeterChoices->SelectIndex(v);
    m_pMiniSpectrum->SetSpectrumVisible(v == 0);
    m_pScrollingWaveform->SetEnabled(v == 1);
    if (v == 0)
        m_pMiniSpectrum->Show();
    else
        m_pMiniSpectrum->Hide();
    if (v == 1)
        m_pScrollingWaveform->Show();
    else
        m_pScrollingWaveform->Hide();
    if (v == 0 || v == 1) {
        m_pSpectrumButton->SetSelected(v == 0);
        m_pWaveformButton->SetSelected(v == 1);
    }
}

void Distortion::OnMeterChoiceClicked(unsigned uIndex)
{
    // Writes the parameter and touches no view; the change signal leads to UpdateMeterView, which
    // does the switching. The edit bracket marks the write as one complete user edit.
    if (m_meterView)
        Controller::SetInEditBracket<unsigned int>(*m_meterView, uIndex);
}

void Distortion::OnMultibandChanged()
{
    // Reached both from the parameter's signal and from the mini-spectrum's BandsChanged, so the
    // state is read afresh instead of being passed in. Running it twice for one change sets the
    // same values again.
    const bool bOn = IsMultiband();
    m_buttons[kMultiband]->SetOn(bOn);
    m_pMiniSpectrum->m_bSingleBand = !bOn;
    m_pMiniSpectrum->UpdateControls();
    BindBandControls();
}

void Distortion::UpdateWaveshaperPage()
{
    // Page 0 is the waveshaper and any other index counts as the filter. The stack, the DC filter
    // button, the decorations and the covers follow this one value and must change together.
    const unsigned p = m_pWaveshaperTabGroup->GetSelectedIndex();
    m_pWaveshaperStack->ShowIndex(p);
    if (m_buttons[kDCFilter]) {
        if (p == 0)
            m_buttons[kDCFilter]->Show();
        else
            m_buttons[kDCFilter]->Hide();
    }
    // The highest index used below is 4, hence at least five entries. The test also covers a call
    // made before the constructor has filled the vector.
    if (m_Decorations.size() >= 5) {
        m_Decorations[1].m_bEnabled = m_Decorations[2].m_bEnabled = p == 0;
        m_Decorations[3].m_bEnabled = m_Decorations[4].m_bEnabled = p != 0;
    }
    // Covers 2 and 3 belong to the two pages that share one area. Suppressing the one whose page
    // is hidden keeps a bypassed filter from covering the waveshaper, and the reverse.
    if (m_overlays[2])
        m_overlays[2]->SetSuppressed(p != 0);
    if (m_overlays[3])
        m_overlays[3]->SetSuppressed(p == 0);
    // Sent last, so that a listener redrawing the background finds the decoration flags already
    // updated.
    m_BackgroundChanged();
}

void Distortion::AddStageUndoStep(const String& description)
{
    // Puts the stage prefix and one space before the text, so a step "Filter 1: ..." from the
    // filter curve is recorded under the stage being edited.
    AddStep(String("%1 %2").Arg(GetStageHistoryPrefix()).Arg(description));
}

void Distortion::OnSlotButtonToggled(unsigned uIndex)
{
    if (uIndex >= 4 || !m_slotButtons[uIndex])
        return;
    // The state is read when the click is signalled, and the text names that state: on gives "
    // Enable", off gives " Disable".
    const bool bOn = m_slotButtons[uIndex]->IsOn();
    const String suffix(bOn ? " Enable" : " Disable");
    String text;
    // Waveshaper and postfilter belong to a stage and use the stage prefix, whereas the stage
    // switches belong to a band and use the band prefix. Index 2 switched on gives the stage
    // prefix followed by " Waveshaper Enable"; index 0 switched off gives the band prefix followed
    // directly by "Stage 1 Disable".
    if (uIndex >= 2)
        text = GetStageHistoryPrefix() + String(uIndex == 2 ? " Waveshaper" : " Postfilter") + suffix;
    else
        text = GetBandHistoryPrefix() + String(uIndex == 0 ? "Stage 1" : "Stage 2") + suffix;
    AddStep(text);
}

void Distortion::OnBandButtonClicked(unsigned uIndex)
{
    // The group id is already the zero-based band, so it is written unchanged. Rebinding the
    // controls is left to the change signal of m_selectedBand.
    Controller::SetInEditBracket<checked_value<unsigned int>>(*m_selectedBand, checked_value<unsigned int>(uIndex));
}

} // namespace Panel
} // namespace UI
