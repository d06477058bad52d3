/*
 * Builds and runs the panel of one filter module: the response curve with its grid, rulers and
 * spectrum view, the module buttons, and the info area that opens and closes below the curve. The
 * curve holds the selection, which PassSelectedNode hands to the info, mini info and modulation
 * panels, while a choice in the info panel goes back through the curve. m_nInfoState decides the
 * curve height and which panels show: the start sequences animate between its two resting states,
 * and ApplyInfoPanelState settles the windows into one of them. Scale ranges and the open state
 * are read from the settings at construction and written back by the destructor.
 */
#include "product/ui/filter/FilterPanel.h"

#include "base/ConfigFile.h"
#include "dsp/filters/PreFilter.h"
#include "dsp/filters/PreFilterControllerSet.h"
#include "dsp/framework/DSPSetImpl.h"
#include "params/BoolParam.h"
#include "params/FloatParam.h"
#include "product/dsp/Analyser.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "product/ui/distortion/ScrallProperTab.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/filter/FilterCurve.h"
#include "product/ui/filter/FilterCurveReadout.h"
#include "product/ui/filter/FilterInfoPanel.h"
#include "product/ui/filter/FilterMiniInfoPanel.h"
#include "product/ui/filter/FilterModulationPanel.h"
#include "product/ui/filter/GridOverlay.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/Frame.h"
#include "ui/core/WindowAnimator.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqRuler.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTabGroup.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/widgets/Bitmap.h"
#include "ui/widgets/StretchableBitmap.h"

#include <cmath>

namespace UI {
namespace Panel {

namespace {

// The position in this table is the scale type given to FreqScale, and the zoom menu uses position
// + 1 as its item id. Reordering or inserting a name changes the mapping a menu entry selects.
const char* const kFrequencyMappings[6] = {"Linear", "Mel", "Bark", "Log", "Extended Log", "Flat Log"};
// Index of "Log" in kFrequencyMappings, so it has to move with that entry.
constexpr int kLogMapping = 3;

// A stored range is used only when it is finite and ordered.
checked_value<value_range<float>> ReadRange(Util::ConfigFile* pSettings, const String& minKey, const String& maxKey,
                                            value_range<float> fallback)
{
    // Without settings the panel starts on its default ranges.
    if (!pSettings)
        return fallback;
    // Each end falls back on its own. With a fallback of -10 to 10 and only a minimum of 12
    // stored, the pair reads 12 and 10, fails the order test below and is replaced as a whole.
    const float fMin = pSettings->GetFloat(minKey, fallback.m_min);
    const float fMax = pSettings->GetFloat(maxKey, fallback.m_max);
    // The negated comparison also turns away equal ends, so a returned stored range has a width
    // above zero.
    if (!std::isfinite(fMin) || !std::isfinite(fMax) || !(fMin < fMax))
        return fallback;
    // A stored range is not clamped here; it is passed on with the values found in the settings.
    return value_range<float>(fMin, fMax);
}

// Rect takes its edges as left, right, top, bottom, not left, top, right, bottom. The horizontal
// edges stay and both vertical ones move by dy, so the size is kept.
Rect Offset(const Rect& rect, int dy)
{
    return Rect(rect.left, rect.right, rect.top + dy, rect.bottom + dy);
}

// Edges are inclusive, hence the - 1: left 10 with width 5 gives right 14. Only the left and top
// of the given rect are read, so callers may pass 0 for its other two edges.
Rect WithSize(const Rect& at, int nWidth, int nHeight)
{
    return Rect(at.left, at.left + nWidth - 1, at.top, at.top + nHeight - 1);
}

// Converts from the edges a Rect holds to the position and size that SetRect expects.
void SetRectTo(Window* pWindow, const Rect& rect)
{
    pWindow->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
}

} // namespace

// The order of construction matters: the scales come before the rulers and views that take raw
// pointers to them, the windows before the signals that use them, and the metrics and properties
// before the layout file is loaded. The info state is applied last, once the layout rects are
// known.
Filter::Filter(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptionsDialog, HistoryWindow* pHistory,
               PulseOverlayTimer* pPulseTimer, DSP::PreFilter::PreFilter* pElement, const String& name,
               int nModuleIndex)
    : Base(pFrame, pParent, name, nModuleIndex, nModuleIndex, pOptionsDialog, pHistory, pPulseTimer, nullptr, true,
           false),
      m_strPrefix(GetModulePrefix(nModuleIndex)),
      m_pElement(pElement)
{
    // The set and its elements are optional; the parameters and the spectrum found here are tested
    // for null before later use. Only raw pointers are kept, so this panel does not hold the
    // elements alive.
    DSP::DSPSetImpl* pSet = GetDSPSet();
    if (pSet) {
        m_pGlobal = pSet->FindElement(String("Global")).get();
        m_pSpectrum = dynamic_cast<DSP::Meter::SpectrumMeter::NimbrelSpectrum*>(
            pSet->FindElement(String("Spectrum")).get());
        m_pSpectrumState = pSet->FindElement(String("Spectrum State")).get();
    }
    if (m_pGlobal)
        m_pEnableMeters = m_pGlobal->GetBoolController(String("Global Enable Meters"));
    if (m_pSpectrumState) {
        m_pEnableEQSpectrum = m_pSpectrumState->GetBoolController(String("Enable EQ Spectrum"));
        m_pReadoutFlag = m_pSpectrumState->GetBoolController(String("Readout"));
    }

    const float fRate = GetSampleRate();
    // The sample rate is read once here and shared by the canvas and the spectrum view.
    m_pAudioCanvas.reset(new AudioCanvas(fRate));
    m_pFreqScale.reset(new FreqScale(String("Frequency Scale"), false));
    // Filter gain and spectrum level have separate scales over the same pixel height, so either
    // can be zoomed without moving the other. LayoutCurveArea gives both the same pixel length.
    m_pFilterMagScale.reset(new MagScaleInt(String("Filter Curve Magnitude Scale")));
    m_pSpectrumMagScale.reset(new MagScale(String("Spectrum Magnitude Scale")));

    m_pFreqRuler = new OrvaneFreqRuler(m_pAudioCanvas.get(), pFrame, this, String("Freq Ruler"), 0, m_pFreqScale.get(),
                                       19, true, false);
    m_pMagRuler = new OrvaneMagRuler(m_pAudioCanvas.get(), pFrame, this, String("Magnitude Ruler"),
                                     m_pFilterMagScale.get(), false, 28, true, false, false, false, false);
    m_pSpectrumMagRuler = new FilterMagRuler(m_pAudioCanvas.get(), pFrame, this, String("Spectrum Magnitude Ruler"),
                                             m_pSpectrumMagScale.get(), false, 36, true, false, false, true, true);
    // The rulers lie on the display's light screen: dark and at full
    // strength, as the frames' texts; half faded they would not read.
    m_pFreqRuler->SetInkColorKey(String("FrameBackgroundColor"));
    m_pMagRuler->SetInkColorKey(String("FrameBackgroundColor"));
    m_pSpectrumMagRuler->SetInkColorKey(String("FrameBackgroundColor"));
    m_pSpectrumView = new NimbrelSpectrumUI(pFrame, this, String("Filter Spectrum"), m_pSpectrum, m_pFreqScale.get(),
                                            fRate, m_pSpectrumMagScale.get());
    m_pCurve = new FilterCurve(pFrame, this, String("Filter Curve"), m_pFreqScale.get(), m_pFilterMagScale.get(),
                               m_pSpectrumMagScale.get(), m_pElement, m_strPrefix, m_pEnableMeters);
    m_pGridOverlay = new GridOverlay(pFrame, this, String("EQ Gridline Overlay"), m_pCurve, m_pFreqRuler,
                                     m_pFreqScale.get(), m_pMagRuler, m_pFilterMagScale.get(), m_pElement);
    m_pReadout = new FilterCurveReadout(pFrame, this, String("Curve Readout"), m_pCurve);
    m_pMiniInfoFrame = new Bitmap(pFrame, this, String("Mini Info Frame Bitmap"),
                                  String("UI/png/Filter_MiniInfoFrame.png"), Point(0, 0), 4);
    m_pCurveBackground = new StretchableBitmap(pFrame, this, String("Filter Curve Background Bitmap"),
                                               String("UI/png/Filter_CurveBackground.png"), 5, 25, 5, 25, 1);

    // The cast is unchecked and relies on the filter element holding a controller set of this
    // type.
    auto* pControllers = static_cast<Controller::PreFilter::ControllerSet*>(&m_pElement->GetControllerSet());
    m_pInfoPanel = new FilterInfoPanel(pFrame, this, pControllers, m_strPrefix);
    m_pMiniInfoPanel = new FilterMiniInfoPanel(pFrame, this, pControllers, m_strPrefix);
    // Module index 0 takes the primary input meter and any other index the secondary one. The
    // pointer stays null without a DSP set.
    DSP::Element* pInputMeter = nullptr;
    if (pSet)
        pInputMeter = pSet->FindElement(String(nModuleIndex == 0 ? "Primary Filter Input Meter"
                                                                 : "Secondary Filter Input Meter"))
                          .get();
    m_pModulationPanel = new FilterModulationPanel(pFrame, this, pControllers, m_strPrefix, pInputMeter,
                                                   m_pEnableMeters);

    // OnMetricChanged writes into this vector by index, so both places must exist before the
    // layout file is loaded. They stay invalid until a value arrives.
    m_curveHeights.assign(2, checked_value<int>());
    m_pElement->StartFracUpdates();

    // The bypass parameter is looked up by name and can be absent, in which case no overlay update
    // is connected.
    if (Controller::BoolParam* pBypass = GetBypassParam())
        pBypass->m_sigValueChanged.connect([this](const bool&) { UpdateBypassOverlay(); }, *this);
    // The position in this list is the node index. Entries may be null, and both reset methods
    // skip those.
    for (unsigned n = 0; n < FilterCurve::kNodeCount; ++n)
        m_nodeControllers.push_back(pControllers->GetFilterNodeController(n));
    // Both flags lead to the same update, because the spectrum is shown only while the two are on
    // together.
    for (Controller::BoolParam* pParam : {m_pEnableMeters, m_pEnableEQSpectrum})
        if (pParam)
            pParam->m_sigValueChanged.connect([this](const bool&) { UpdateSpectrumVisibility(); }, *this);

    m_Decorations.assign(1, Decoration{String("UI/png/menu bar frame.png"), String("FrameBackgroundColor"),
                                       Point(45, 465), true});

    // A stored level range is shown as stored, even outside the limits.
    m_pSettings = GetSettings();
    Util::ConfigFile* pSettings = m_pSettings;
    m_pFilterMagScale->SetRange(ReadRange(pSettings, GetPreferenceKey("FilterMagScaleMin"),
                                          GetPreferenceKey("FilterMagScaleMax"), value_range<float>(-10.0f, 10.0f))
                                    .Get(),
                                true, true);
    // The limits follow the stored range here, which is what keeps such a range as it was; the
    // frequency scale below gets its limits first. The home range of -10 to 10 lies inside these
    // limits and is what a zoom out returns to.
    m_pFilterMagScale->SetRangeLimits(value_range<float>(-30.0f, 15.0f));
    m_pFilterMagScale->m_rangeHome = value_range<float>(-10.0f, 10.0f);
    m_pFilterMagScale->m_bHasHomeRange = true;
    m_pSpectrumMagScale->SetRange(ReadRange(pSettings, GetPreferenceKey("SpectrumMagScaleMin"),
                                            GetPreferenceKey("SpectrumMagScaleMax"), value_range<float>(-120.0f, 0.0f))
                                      .Get(),
                                  true, true);
    m_pSpectrumMagScale->SetRangeLimits(value_range<float>(-120.0f, 0.0f));
    m_pSpectrumMagScale->m_rangeHome = value_range<float>(-120.0f, 0.0f);
    m_pSpectrumMagScale->m_bHasHomeRange = true;
    m_pFreqScale->m_nSections = 1;
    m_pFreqScale->SetRangeLimits(value_range<float>(20.0f, 20000.0f));
    m_pFreqScale->m_rangeHome = value_range<float>(20.0f, 20000.0f);
    m_pFreqScale->m_bHasHomeRange = true;
    m_pFreqScale->SetRange(ReadRange(pSettings, GetPreferenceKey("FreqScaleMin"), GetPreferenceKey("FreqScaleMax"),
                                     value_range<float>(20.0f, 20000.0f))
                               .Get(),
                           false);
    // The destructor saves the range of this scale but not its type, so the panel sets Log on each
    // construction.
    m_pFreqScale->SetScaleType(kLogMapping);

    m_pShowInfoButton.reset(new OrvaneProperPushButton(pFrame, this, String("Show Info Button"), String()));
    // The panel owns this button through a smart pointer. If the parent deleted it as well, it
    // would be destroyed twice.
    m_pShowInfoButton->SetDeleteWithParent(false);
    m_pShowInfoButton->m_sigClicked.connect([this] { ToggleInfoPanel(); }, *this);
    const char* const kButtonNames[2] = {"Bypass OnOffButton", "CheckBox Solo"};
    const char* const kButtonTips[2] = {"Bypasses all processing in the current module",
                                        "Bypasses all processing in all other modules"};
    // Index 0 is bypass and index 1 is solo, an order that the tooltips, GetButtonHistoryName,
    // OnPaletteChanged and the focus order rely on. The solo button starts without a parameter and
    // gets one through SetSoloParam.
    for (unsigned i = 0; i < 2; ++i) {
        std::shared_ptr<OrvaneProperOnOffButton> pButton(
            new OrvaneProperOnOffButton(pFrame, this, String(kButtonNames[i]), i == 0 ? GetBypassParam() : nullptr));
        pButton->SetDeleteWithParent(false);
        pButton->SetPrerenderedCaption(true);
        pButton->SetToolTip(String(kButtonTips[i]));
        m_moduleButtons.push_back(pButton);
    }
    // GetButtonHistoryName is empty for the solo button, so only bypass changes are added to the
    // history from here.
    for (unsigned i = 0; i < 2; ++i) {
        const String history = GetButtonHistoryName(i);
        if (history.IsEmpty())
            continue;
        m_moduleButtons[i]->m_statusPrefix = history;
        m_moduleButtons[i]->m_sigStatusText.connect([this](const String& text) { AddStep(text); }, *this);
    }

    m_pMagRuler->SetLayoutMode(4);
    m_pMagRuler->m_bEdgeLine = true;
    m_pMagRuler->SetShowLabelShadows(false);
    m_pMagRuler->m_sigContextMenu.connect([this] { ShowMagnitudeZoomMenu(); }, *this);
    m_pSpectrumMagRuler->SetLayoutMode(4);
    m_pSpectrumMagRuler->m_bEdgeLine = false;
    m_pSpectrumMagRuler->m_nMaxDecimals = 1;
    m_pSpectrumMagRuler->SetShowLabelShadows(false);
    m_pFreqRuler->SetLayoutMode(4);
    m_pFreqRuler->m_bEdgeLine = true;
    m_pFreqRuler->SetShowLabelShadows(false);
    m_pFreqRuler->m_sigContextMenu.connect([this] { ShowFrequencyZoomMenu(); }, *this);

    m_pCurve->m_bCrosshairBelow = true;
    m_pCurve->SetLayoutMode(1);
    // A press on the empty part of the curve restarts the peak hold of the spectrum behind it.
    m_pCurve->m_sigBackgroundPressed.connect([this] { m_pSpectrumView->ResetPeakHold(); }, *this);
    m_pCurve->m_sigHistoryText.connect([this](const String& text) { AddStep(text); }, *this);
    // The point in the signal is ignored; the handler reads the selection from the curve, so every
    // path uses the same source.
    m_pCurve->m_sigSelectionChanged.connect([this](checked_value<unsigned>) { OnCurveSelectionChanged(); }, *this);
    // The response is drawn through both scales, so a change of either ruler's layout has to
    // recompute it. The frequency ruler also moves the note labels.
    m_pMagRuler->m_sigLayoutChanged.connect([this] { m_pCurve->UpdateResponse(); }, *this);
    m_pFreqRuler->m_sigLayoutChanged.connect([this] { m_pCurve->UpdateResponse(); }, *this);
    m_pFreqRuler->m_sigLayoutChanged.connect([this] { m_pCurve->RebuildNoteLabels(); }, *this);

    // The overlay is not tied to the curve by itself: LayoutCurveArea, OnActivated and the
    // animations each have to give it the curve's rect again.
    m_pGridOverlay->SetRect(m_pCurve->GetRect().left, m_pCurve->GetRect().top, m_pCurve->GetWidth(),
                            m_pCurve->GetHeight());
    m_pGridOverlay->SendToBack(m_pCurve);
    m_pReadout->SetLayoutMode(4);

    m_pInfoPanel->m_sigHistoryText.connect([this](const String& text) { AddStep(text); }, *this);
    // The info panel does not inform the other panels directly. Its choice is set on the curve,
    // whose selection signal then updates them.
    m_pInfoPanel->m_sigNodeSelected.connect([this](checked_value<unsigned> node) { OnInfoPanelNodeSelected(node); },
                                            *this);
    m_pMiniInfoPanel->SetLayoutMode(1);
    m_pMiniInfoPanel->m_sigHistoryText.connect([this](const String& text) { AddStep(text); }, *this);
    m_pModulationPanel->SetLayoutMode(1);
    m_pModulationPanel->m_sigHistoryText.connect([this](const String& text) { AddStep(text); }, *this);

    const char* const kTabNames[2] = {"Filter Info Tab", "Modulation Tab"};
    const char* const kTabCaptions[2] = {"FILTER", "MODULATION"};
    // Edges in the order left, right, top, bottom, for the open state. The first tab spans 35 to
    // 147, which is 113 pixels with inclusive edges, and the second starts at 154, leaving 6
    // pixels between them.
    const Rect kTabRects[2] = {Rect(35, 147, 265, 294), Rect(154, 266, 265, 294)};
    // Tab 0 belongs to the info panel and tab 1 to the modulation panel. The same index is stored
    // under "InfoPanelTab".
    for (unsigned i = 0; i < 2; ++i) {
        OrvaneProperTab* pTab = new ScrallProperTab(pFrame, this, String(kTabNames[i]), String(kTabCaptions[i]), 2,
                                                    0, false, checked_value<unsigned>(10u));
        pTab->SetLayoutMode(4);
        pTab->SetLayoutRect(kTabRects[i]);
        m_tabs.push_back(pTab);
    }
    // The group is given the list of tabs, so the loop above must have filled it first.
    m_pTabGroup = new OrvaneProperTabGroup(pFrame, this, String("Info Panel Tab Group"), m_tabs, nullptr);
    m_pTabGroup->m_sigTabClicked.connect([this](unsigned uIndex) { OnInfoTabChanged(uIndex); }, *this);

    m_pSpectrumView->SetLayoutMode(4);
    m_pSpectrumMagRuler->m_sigLayoutChanged.connect([this] { m_pSpectrumView->OnAxisChanged(); }, *this);
    m_pFreqRuler->m_sigLayoutChanged.connect([this] { m_pSpectrumView->OnAxisChanged(); }, *this);
    m_pReadout->BringToFront(nullptr);

    // Index 0 is the curve height while the info area is open and index 1 the height while it is
    // closed; OnMetricChanged receives them under these indices.
    SetMetricName(0, String("Filter Curve Small Height"), checked_value<int>());
    SetMetricName(1, String("Filter Curve Big Height"), checked_value<int>());
    // Registered with default rects before the layout file is loaded. UpdateShowInfoButton leaves
    // a window where it is when its rect is still empty.
    for (const char* pName : {"Tab Frame Closed Rect", "Tab Frame Open Rect", "Show Info Button Closed Rect",
                              "Show Info Button Open Rect", "Mini Info Panel Down Rect", "Mini Info Panel Up Rect"})
        AddProperty<Rect>(String(pName), Rect());
    m_pMiniInfoFrame->SetLayoutMode(4);
    m_pShowInfoButton->SetLayoutMode(4);

    SetLayoutName(String("Layout_FilterPanel"));
    // m_bConstructing is still set during the load, so OnMetricChanged stores the heights without
    // laying out the curve each time. The calls below do that once.
    LoadLayoutFile();
    m_bConstructing = false;

    // These placements work from the rects of the loaded layout, so they cannot move above
    // LoadLayoutFile.
    m_pInfoPanel->AlignAfterLayout();
    m_pMiniInfoPanel->AlignAfterLayout();
    m_pModulationPanel->PlaceTargetLabel();

    // Only the two resting states are possible at the start. Without settings, or without a stored
    // value, the info area is closed.
    m_nInfoState = pSettings && pSettings->GetBool(GetPreferenceKey("InfoPanelVisible"), false) ? kInfoOpen
                                                                                                : kInfoClosed;
    ApplyInfoPanelState();
    LayoutCurveArea();
    UpdateSpectrumVisibility();
    m_pMagRuler->Show();
    m_pFreqRuler->Show();
    m_pSpectrumMagRuler->Show();
    // Called by hand so that the windows made above get their colours at once, without waiting for
    // a palette change.
    OnPaletteChanged();
}

Filter::~Filter()
{
    // The frame is no plug-in frame any more while it deletes its windows.
    if (Util::ConfigFile* pSettings = m_pSettings) {
        // Only the fully open state counts as visible: a panel deleted while the area is still
        // opening or closing stores false.
        pSettings->SetBool(GetPreferenceKey("InfoPanelVisible"), m_nInfoState == kInfoOpen);
        // These keys are the ones the constructor hands to ReadRange, so the names have to be
        // changed in both places.
        const value_range<float> spectrum = m_pSpectrumMagScale->GetRange();
        pSettings->SetFloat(GetPreferenceKey("SpectrumMagScaleMin"), spectrum.m_min);
        pSettings->SetFloat(GetPreferenceKey("SpectrumMagScaleMax"), spectrum.m_max);
        const value_range<float> filter = m_pFilterMagScale->GetRange();
        pSettings->SetFloat(GetPreferenceKey("FilterMagScaleMin"), filter.m_min);
        pSettings->SetFloat(GetPreferenceKey("FilterMagScaleMax"), filter.m_max);
        const value_range<float> freq = m_pFreqScale->GetRange();
        pSettings->SetFloat(GetPreferenceKey("FreqScaleMin"), freq.m_min);
        pSettings->SetFloat(GetPreferenceKey("FreqScaleMax"), freq.m_max);
    }
    // The child windows go with the base; the owned buttons and the scales
    // they follow go before it.
    m_moduleButtons.clear();
    m_pShowInfoButton.reset();
}

// Keys start with the window name, which keeps the values of differently named panels apart.
// Slashes become dashes: a window "A/B" stores "A-B.FreqScaleMin". Renaming the window leaves its
// stored values behind under the old key.
String Filter::GetPreferenceKey(const char* pName) const
{
    return GetName().Replace('/', '-') + String(".") + String(pName);
}

// An empty name tells the constructor to connect no history text for that button.
String Filter::GetButtonHistoryName(unsigned uIndex) const
{
    return uIndex == 0 ? m_strPrefix + String(" Bypass") : String();
}

MagScale* Filter::GetFilterMagScale() const
{
    return m_pFilterMagScale.get();
}

// Returns null for an index past the last button. The button stays owned by the panel.
OrvaneProperOnOffButton* Filter::GetModuleButton(unsigned uIndex) const
{
    return uIndex < m_moduleButtons.size() ? m_moduleButtons[uIndex].get() : nullptr;
}

// The history window is optional; without one the step is dropped.
void Filter::AddStep(const String& text)
{
    if (m_pHistory)
        m_pHistory->AddStep(text);
}

// --- Visibility and the main window's calls ------------------------------------------------

void Filter::UpdateSpectrumVisibility()
{
    // A missing parameter counts as off, so both must exist and be on for the spectrum to show.
    const bool bMeters = m_pEnableMeters && m_pEnableMeters->GetValue();
    const bool bSpectrum = m_pEnableEQSpectrum && m_pEnableEQSpectrum->GetValue();
    // The return comes before SetActive, so a flag changed while the panel is hidden does not
    // switch the spectrum element.
    if (!IsVisible()) {
        m_pSpectrumView->Hide();
        return;
    }
    if (m_pSpectrum)
        m_pSpectrum->SetActive(bMeters && bSpectrum);
    if (bMeters && bSpectrum)
        m_pSpectrumView->Show();
    else
        m_pSpectrumView->Hide();
}

void Filter::OnShow()
{
    Base::OnShow();
    OnElementUpdate(nullptr);
    m_pSpectrumView->SetSpectrumVisible(true);
    if (m_pSpectrum)
        m_pSpectrum->SetActive(true);
    for (const auto& pButton : m_moduleButtons)
        pButton->UpdatePulseOverlay();
}

void Filter::OnHide()
{
    Base::OnHide();
    m_pSpectrumView->SetSpectrumVisible(false);
    for (const auto& pButton : m_moduleButtons)
        pButton->UpdatePulseOverlay();
}

void Filter::OnTick()
{
    // A hidden view is not redrawn, which saves the work on each tick while the spectrum is off.
    if (m_pSpectrumView->IsVisible())
        m_pSpectrumView->RedrawAll();
}

// Puts the overlay back on the curve, recomputes the response and reads the readout flag again. No
// signal of that flag is connected here, so a change of it shows at the next call. ResetModule
// uses this method too.
void Filter::OnActivated()
{
    SetRectTo(m_pGridOverlay, m_pCurve->GetRect());
    m_pCurve->UpdateResponse();
    if (m_pReadoutFlag && m_pReadoutFlag->GetValue())
        m_pReadout->Show();
    else
        m_pReadout->Hide();
}

// Collects the defaults of a node's parameters into one struct and writes them to the node in a
// single edit, then resets the three rulers. A missing node is passed over.
void Filter::ResetModule()
{
    for (Controller::FilterNodeController* pNode : m_nodeControllers) {
        if (!pNode)
            continue;
        DSP::FilterNodeParams params;
        // Parameter names count nodes from 1 while band indices start at 0, so band 0 reads
        // "Filter Freq: Filter 1".
        const String number = String("%1").Arg(pNode->GetBandIndex() + 1);
        // The three helpers return the default of the named parameter, or 0 or false when the
        // element has none by that name. A misspelt name therefore resets the value to zero
        // without any message.
        auto def = [&](const char* pName) {
            Controller::FloatParam* p = m_pElement->GetFloatController(String(pName).Arg(number));
            return p ? p->GetDefault() : 0.0f;
        };
        auto defEnum = [&](const char* pName) {
            Controller::EnumParam* p = m_pElement->GetEnumController(String(pName).Arg(number));
            return p ? p->GetDefault() : 0u;
        };
        auto defBool = [&](const char* pName) {
            Controller::BoolParam* p = m_pElement->GetBoolController(String(pName).Arg(number));
            return p ? p->GetDefault() : false;
        };
        params.m_fFreq = def("Filter Freq: Filter %1");
        params.m_fGain = def("Filter Gain: Filter %1");
        params.m_fQ = def("Filter Q: Filter %1");
        params.m_uType = defEnum("Filter Type: Filter %1");
        params.m_bEnabled = defBool("Enabled: Filter %1");
        params.m_fResonance = def("Filter Resonance: Filter %1");
        params.m_fTargetFreq = def("Filter Target Freq: Filter %1");
        params.m_fTargetGain = def("Filter Target Gain: Filter %1");
        params.m_fTargetQ = def("Filter Target Q: Filter %1");
        params.m_fTargetResonance = def("Filter Target Resonance: Filter %1");
        params.m_fLFOFreq = def("LFO Freq: Filter %1");
        params.m_fEnvThreshold = def("Envelope Threshold: Filter %1");
        params.m_fEnvAttack = def("Envelope Attack: Filter %1");
        params.m_fEnvRelease = def("Envelope Release: Filter %1");
        params.m_uTriggerType = defEnum("Trigger Type: Filter %1");
        params.m_uLFOType = defEnum("LFO Type: Filter %1");
        params.m_uSyncRate = defEnum("LFO Sync Rate: Filter %1");
        params.m_bSyncEnable = defBool("LFO Sync Enable: Filter %1");
        params.m_bEnvSidechain = defBool("Envelope Sidechain: Filter %1");
        // Writing the whole struct at once means that a field added to FilterNodeParams has to be
        // filled above too, or it is reset to the struct's own initial value.
        Controller::SetInEditBracket(*pNode, params);
    }
    m_pFreqRuler->ResetRange();
    m_pSpectrumMagRuler->ResetRange();
    m_pMagRuler->ResetRange();
    // Runs after the nodes and rulers are reset, so the response is computed from the new values.
    OnActivated();
    AddStep(m_strPrefix + String(" Module Reset"));
}

// Resets less than ResetModule: each node gets its default enabled flag and type but keeps its
// frequency, gain, Q and modulation settings. The scales return home, and no history step is added
// here.
void Filter::OnResetDoubleClicked()
{
    for (Controller::FilterNodeController* pNode : m_nodeControllers) {
        if (!pNode)
            continue;
        if (Controller::BoolParam* pEnabled = pNode->GetEnabledController())
            Controller::SetInEditBracket(*pEnabled, pEnabled->GetDefault());
        if (Controller::EnumParam* pType = pNode->GetTypeController())
            Controller::SetInEditBracket(*pType, pType->GetDefault());
    }
    m_pSpectrumMagScale->SetRange(m_pSpectrumMagScale->m_rangeHome, false, true);
    m_pFilterMagScale->SetRange(m_pFilterMagScale->m_rangeHome, false, true);
    // The home range of the frequency scale is a checked value; when it is not valid the current
    // range stays.
    const checked_value<value_range<float>> home = m_pFreqScale->GetHomeRange();
    if (home.IsValid())
        m_pFreqScale->SetRange(home.Get(), false);
}

// Mode 1 gives the buttons the shared pulse timer. Any other mode passes null and so takes the
// overlay away.
void Filter::SetIndicatorMode(unsigned uMode)
{
    for (const auto& pButton : m_moduleButtons)
        pButton->SetPulseOverlay(uMode == 1 ? m_pPulseTimer : nullptr, DIBits::Ptr(), DIBits::Ptr(), Point(0, 0),
                                 Point(0, 0));
}

// The order of the entries is the order in which the windows are handed over: the show button,
// then the mini info, info and modulation panels.
void Filter::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_pShowInfoButton.get());
    m_pMiniInfoPanel->AppendFocusOrder(vWindows);
    m_pInfoPanel->AppendFocusOrder(vWindows);
    m_pModulationPanel->AppendFocusOrder(vWindows);
}

// Solo goes before bypass here, the reverse of their order in m_moduleButtons.
void Filter::CollectMoreFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_moduleButtons[1].get());
    vWindows.push_back(m_moduleButtons[0].get());
}

// The result can be null, as the constructor allows for. The element keeps ownership.
Controller::BoolParam* Filter::GetBypassParam()
{
    return m_pElement->GetBoolController(String("Bypass"));
}

Controller::BoolParam* Filter::GetSoloMuteParam()
{
    return m_pElement->GetBoolController(String("Solo Mute"));
}

// Supplies the parameter that the solo button was built without.
void Filter::SetSoloParam(Controller::BoolParam* pParam)
{
    m_moduleButtons[1]->SetParam(pParam);
}

void Filter::OnPaletteChanged()
{
    // The top byte of the colour is its alpha and is also set as the bitmap's opacity: 0x80FFFFFF
    // gives 0x80, or 128. Both frames use the same value so that they match.
    const uint32_t uFrame = GetPaletteColor(String("FrameBackgroundColor")).Get();
    m_pMiniInfoFrame->SetColor(uFrame);
    m_pMiniInfoFrame->SetOpacity(static_cast<uint8_t>(uFrame >> 24));
    m_pCurveBackground->SetColor(uFrame);
    m_pCurveBackground->SetOpacity(static_cast<uint8_t>(uFrame >> 24));
    // Rows follow the order of m_moduleButtons; the columns are the fill when off and when on.
    const char* const kFills[2][2] = {{"BypassButtonFillColor", "BypassButtonOnFillColor"},
                                      {"SoloButtonFillColor", "SoloButtonOnFillColor"}};
    for (unsigned i = 0; i < 2; ++i) {
        m_moduleButtons[i]->SetFillColor(GetPaletteColor(String(kFills[i][0])).Get());
        m_moduleButtons[i]->m_onFillColor = GetPaletteColor(String(kFills[i][1])).Get();
    }
    const uint32_t uSpectrum = GetPaletteColor(String("PrimarySpectrumColor")).Get();
    // The loop variable must be a reference, or the view's own colours would stay unchanged.
    for (uint32_t& uColor : m_pSpectrumView->m_curveColors)
        uColor = uSpectrum;
    // The button read its fill again with its own palette change.
    UpdateShowInfoButton(false);
}

// --- Selection ----------------------------------------------------------------------------------

void Filter::PassSelectedNode()
{
    // The curve counts points and the panels count nodes, so the selected point is translated
    // first. With no selection the node stays invalid, and the three panels are told so.
    checked_value<unsigned> node;
    if (m_pCurve->m_uSelected.IsValid())
        node = m_pCurve->GetPointNode(m_pCurve->m_uSelected.Get());
    m_pInfoPanel->SetNode(node);
    m_pMiniInfoPanel->SetNode(node);
    m_pModulationPanel->SetNode(node);
}

void Filter::OnCurveSelectionChanged()
{
    PassSelectedNode();
}

// The reverse of PassSelectedNode: the node becomes a curve point. An invalid node is passed on as
// an invalid point, which leaves the curve without a selection.
void Filter::OnInfoPanelNodeSelected(checked_value<unsigned> node)
{
    const checked_value<unsigned> point = node.IsValid() ? m_pCurve->FindNodePoint(node.Get())
                                                         : checked_value<unsigned>();
    m_pCurve->SetSelectedPoint(point, true);
}

// --- Menus ----------------------------------------------------------------------------------------

void Filter::AddMenuItem(Menu* pMenu, const String& text, unsigned uId, bool bFrequencyMenu)
{
    // The id and the menu flag are captured by value because the handler runs after this method
    // has returned.
    pMenu->AddItem(text)->connect(
        [this, uId, bFrequencyMenu] {
            if (bFrequencyMenu)
                OnFrequencyZoomMenuItem(uId);
            else
                OnMagnitudeZoomMenuItem(uId);
        },
        *this);
}

void Filter::FillContextMenu(Menu* pMenu)
{
    // m_menuKind is set by whoever opens the menu. The two zoom menus set it just for the duration
    // of their call, so a plain right click gets the options entries.
    switch (m_menuKind) {
    case kMenuMagnitude:
        AddMenuItem(pMenu, String("Zoom Out Full"), 0, false);
        break;
    case kMenuFrequency:
        // Id 0 is the zoom out entry, which is why the mappings below start at id 1.
        AddMenuItem(pMenu, String("Zoom Out Full"), 0, true);
        for (unsigned i = 0; i < 6; ++i) {
            const String name(kFrequencyMappings[i]);
            // The current mapping is marked by its text: with scale type 3 the entry reads "< Log
            // >" and has id 4, which OnFrequencyZoomMenuItem turns back into type 3.
            AddMenuItem(pMenu, int(i) == m_pFreqScale->m_nScaleType ? String("< %1 >").Arg(name) : name, i + 1, true);
        }
        break;
    case kMenuOptions:
        pMenu->AddItem(String("Filter Options"))->connect([this] { ShowOptions(kOptionsModules); }, *this);
        pMenu->AddItem(String("Spectrum Options"))->connect([this] { ShowOptions(kOptionsSpectrum); }, *this);
        break;
    }
}

void Filter::ShowMagnitudeZoomMenu()
{
    // The kind must be set before the base opens the menu, since FillContextMenu reads it, and put
    // back afterwards so that the next ordinary right click does not get the zoom entries.
    m_menuKind = kMenuMagnitude;
    const Point mouse = GetFrame()->GetMousePosition();
    // The mouse position is relative to the frame, and the base expects it relative to this
    // window. With the mouse at 120, 80 and the origin at 100, 50 it receives 20, 30.
    Base::RightDown(Point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y), 0);
    m_menuKind = kMenuOptions;
}

void Filter::ShowFrequencyZoomMenu()
{
    m_menuKind = kMenuFrequency;
    const Point mouse = GetFrame()->GetMousePosition();
    Base::RightDown(Point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y), 0);
    m_menuKind = kMenuOptions;
    // Must follow RightDown, which creates the menu. The + 1 skips the zoom out entry, so scale
    // type 3 addresses entry 4, and the cast gives null when no such menu is open.
    if (Menu* pMenu = dynamic_cast<Menu*>(GetFrame()->GetContextMenu()))
        pMenu->SetOpenSubmenu(checked_value<unsigned>(static_cast<unsigned>(m_pFreqScale->m_nScaleType + 1)));
}

void Filter::OnMagnitudeZoomMenuItem(unsigned uId)
{
    if (uId == 0)
        m_pFilterMagScale->ShowHomeRange();
}

void Filter::OnFrequencyZoomMenuItem(unsigned uId)
{
    // Ids 1 to 6 map to scale types 0 to 5, so id 4 selects type 3, "Log". Larger ids are ignored.
    if (uId == 0)
        m_pFreqScale->ShowHomeRange();
    else if (uId <= 6)
        m_pFreqScale->SetScaleType(static_cast<int>(uId) - 1);
}

// --- Curve area and info area -------------------------------------------------------------------

int Filter::CurveHeight(unsigned uIndex) const
{
    // A height not yet delivered counts as 0, which makes LayoutCurveArea return without moving
    // anything. The index must be 0 or 1.
    return m_curveHeights[uIndex].IsValid() ? m_curveHeights[uIndex].Get() : 0;
}

Rect Filter::CurveRectWithHeight(int nHeight) const
{
    // Built from the layout rect and not the current one, so the result does not depend on a
    // running animation. Edges are inclusive: top 100 and height 200 give bottom 299.
    const Rect& layout = m_pCurve->GetLayoutRect();
    return Rect(layout.left, layout.right, layout.top, layout.top + nHeight - 1);
}

Rect Filter::GetRectProperty(const char* pName) const
{
    // An unset property yields a default rect, so callers need no check of their own.
    const checked_value<Rect> rect = GetProperty<Rect>(String(pName));
    return rect.IsValid() ? rect.Get() : Rect();
}

Rect Filter::ReadoutRectFor(const Rect& curve) const
{
    const int w = m_pReadout->GetWidth();
    // Keeps the readout's size and pins it to the upper right corner of the given curve rect. With
    // a right edge of 499 and a width of 100 it spans 396 to 495, leaving 4 pixels free. The zeros
    // stand for edges WithSize does not read.
    return WithSize(Rect(curve.right - 3 - w, 0, curve.top + 10, 0), w, m_pReadout->GetHeight());
}

void Filter::OnMetricChanged(unsigned uIndex, int nValue)
{
    // Metrics other than the two curve heights are of no interest here.
    if (uIndex > 1)
        return;
    m_curveHeights[uIndex] = nValue;
    // Waits until both heights are known, so the curve is not laid out with one of them still
    // counting as 0.
    if (!m_bConstructing && m_curveHeights[0].IsValid() && m_curveHeights[1].IsValid())
        LayoutCurveArea();
}

void Filter::LayoutCurveArea()
{
    // The small height applies only in the fully open state. While opening or closing, the state
    // is not kInfoOpen, so the big height is used.
    const Rect curve = CurveRectWithHeight(CurveHeight(m_nInfoState == kInfoOpen ? 0 : 1));
    const int w = curve.GetWidth(), h = curve.GetHeight();
    if (w <= 0 || h <= 0)
        return;
    SetRectTo(m_pCurve, curve);
    SetRectTo(m_pSpectrumView, curve);
    m_pSpectrumMagRuler->SetRect(curve.left - 1, curve.top, m_pSpectrumMagRuler->GetWidth(), h);
    // The scale gets its new pixel length before the ruler lays itself out, because the ruler's
    // marks are placed through that scale. The other two rulers below follow the same order.
    m_pSpectrumMagScale->SetPixelLength(h);
    m_pSpectrumMagRuler->Layout();
    m_pSpectrumMagRuler->BringToFront(nullptr);
    m_pFilterMagScale->SetPixelLength(h);
    // The rulers sit just outside the curve: this one starts one pixel after its right edge, the
    // frequency ruler one pixel below its bottom edge. AnimateRulers aims at the same positions
    // and has to change with them.
    m_pMagRuler->SetRect(curve.right + 1, curve.top, m_pMagRuler->GetWidth(), h);
    m_pMagRuler->Layout();
    m_pMagRuler->BringToFront(nullptr);
    m_pFreqScale->SetPixelLength(w);
    m_pFreqRuler->SetRect(curve.left, curve.bottom + 1, w, m_pFreqRuler->GetHeight());
    m_pFreqRuler->Layout();
    m_pFreqRuler->BringToFront(nullptr);
    SetRectTo(m_pReadout, ReadoutRectFor(curve));
    SetRectTo(m_pGridOverlay, curve);
}

unsigned Filter::GetInfoTab() const
{
    Util::ConfigFile* pSettings = m_pSettings;
    const int32_t nTab = pSettings ? pSettings->GetInt(GetPreferenceKey("InfoPanelTab"), 0) : 0;
    // Any stored value other than 1 becomes 0. ApplyInfoPanelState uses the result as an index
    // into m_tabs without a further test, so it has to stay 0 or 1.
    return nTab == 1 ? 1u : 0u;
}

void Filter::SetTabsSelected(bool bSelected)
{
    for (OrvaneProperTab* pTab : m_tabs)
        pTab->SetSelected(bSelected);
}

// Brings all windows to the rest position of the current state without animation. It also serves
// to finish a running sequence early, so it can be called at any moment and each property an
// animation changes must be set again here.
void Filter::ApplyInfoPanelState()
{
    LayoutCurveArea();
    // Cancelled before anything is placed, or a running animation would go on moving the windows
    // away from the rects set below.
    GetFrame()->GetAnimator().CancelAnimationsWithTag(kAnimationTag);
    // An interrupted sequence counts as completed: closing becomes closed and opening becomes
    // open.
    if (m_nInfoState == kInfoClosing)
        m_nInfoState = kInfoClosed;
    else if (m_nInfoState == kInfoOpening)
        m_nInfoState = kInfoOpen;
    const bool bOpen = m_nInfoState == kInfoOpen;
    SetRectTo(m_pInfoPanel, m_pInfoPanel->GetLayoutRect());
    const unsigned uTab = GetInfoTab();
    if (bOpen) {
        m_pTabGroup->Select(uTab);
        // Selecting the index the group holds already changes nothing.
        m_tabs[uTab]->SetSelected(true);
    } else {
        // With the area closed no tab looks selected, but the group keeps its index, which
        // StartOpenSequence reads to choose the panel to show.
        SetTabsSelected(false);
    }
    for (Window* pPanel : {static_cast<Window*>(m_pInfoPanel), static_cast<Window*>(m_pModulationPanel)}) {
        // A cancelled or finished fade can leave a panel partly or fully transparent, so the alpha
        // is restored even for the one that is hidden.
        pPanel->SetAlpha(255);
        // Shows the panel that matches the tab. With tab 0 the info panel compares false with
        // false and shows, while the modulation panel compares false with true and hides.
        const bool bShown = bOpen && (uTab == 1) == (pPanel == m_pModulationPanel);
        if (bShown)
            pPanel->Show();
        else
            pPanel->Hide();
    }
    SetRectTo(m_pMiniInfoPanel, GetRectProperty(bOpen ? "Mini Info Panel Up Rect" : "Mini Info Panel Down Rect"));
    PassSelectedNode();
    const Rect& background = m_pCurveBackground->GetRect();
    m_pCurveBackground->SetRect(background.left, background.top, background.GetWidth(),
                                bOpen ? kBackgroundOpenHeight : kBackgroundClosedHeight);
    // Needed again now that the state is settled. Coming from kInfoOpening, the first call used
    // the big height; this one sees kInfoOpen and uses the small one.
    LayoutCurveArea();
    SetRectTo(m_pSpectrumView, m_pCurve->GetRect());
    // The layout rects of the tabs are their open positions; closed, they are shifted by
    // kTabOffset.
    for (OrvaneProperTab* pTab : m_tabs)
        SetRectTo(pTab, Offset(pTab->GetLayoutRect(), bOpen ? 0 : kTabOffset));
    SetRectTo(m_pReadout, ReadoutRectFor(m_pCurve->GetLayoutRect()));
    UpdateShowInfoButton(false);
}

void Filter::UpdateShowInfoButton(bool bPending)
{
    // bPending asks for the look of the state about to be reached, so it has to be called while
    // the state is still at rest. Closed with bPending true gives the open look; open with
    // bPending true gives the closed one.
    const bool bShown = (m_nInfoState == kInfoOpen) != bPending;
    m_pShowInfoButton->m_clrFillColor =
        GetPaletteColor(String(bShown ? "ButtonOnFillColor" : "ButtonFillColor")).Get();
    m_pShowInfoButton->Invalidate();
    m_pShowInfoButton->SetGlyph(bShown ? OrvaneProperPushButton::kGlyphTabCollapse
                                       : OrvaneProperPushButton::kGlyphTabExpand);
    m_pShowInfoButton->SetToolTip(String(bShown ? "Hide the Filter info panel" : "Show the Filter info panel"));
    // Moves the button to the target rect at once. The sequences started afterwards give their own
    // start rects, so the movement still begins at the old place.
    const checked_value<Rect> button = GetProperty<Rect>(String(bShown ? "Show Info Button Open Rect"
                                                                       : "Show Info Button Closed Rect"));
    if (button.IsValid() && !button.Get().IsEmpty())
        SetRectTo(m_pShowInfoButton.get(), button.Get());
    const checked_value<Rect> frame = GetProperty<Rect>(String(bShown ? "Tab Frame Open Rect" : "Tab Frame Closed Rect"));
    if (frame.IsValid() && !frame.Get().IsEmpty())
        SetRectTo(m_pMiniInfoFrame, frame.Get());
}

void Filter::ToggleInfoPanel()
{
    // Finishes a running sequence first, so the state below is either open or closed. A click
    // during the opening therefore jumps to the open state and then starts to close.
    ApplyInfoPanelState();
    UpdateShowInfoButton(true);
    const Rect small = CurveRectWithHeight(CurveHeight(0));
    const Rect big = CurveRectWithHeight(CurveHeight(1));
    // The else matters: StartOpenSequence changes m_nInfoState, and a second separate test would
    // look at the new value.
    if (m_nInfoState == kInfoClosed)
        StartOpenSequence(small, big);
    else if (m_nInfoState == kInfoOpen)
        StartCloseSequence(small, big);
}

// Moves the three rulers along with the curve towards the rect it will have. A valid "after" makes
// them wait for that animation; an invalid one lets them start at once.
void Filter::AnimateRulers(const Rect& to, const checked_value<unsigned>& after)
{
    WindowAnimator& animator = GetFrame()->GetAnimator();
    const checked_value<unsigned> tag(kAnimationTag);
    animator.AnimateRect(tag, m_pFreqRuler, kAnimationMs, m_pFreqRuler->GetRect(),
                         WithSize(Rect(to.left, 0, to.bottom + 1, 0), to.GetWidth(), m_pFreqRuler->GetHeight()),
                         after);
    animator.AnimateRect(tag, m_pMagRuler, kAnimationMs, m_pMagRuler->GetRect(),
                         WithSize(Rect(to.right + 1, 0, to.top, 0), m_pMagRuler->GetWidth(), to.GetHeight()), after);
    animator.AnimateValue(tag, m_pMagRuler, kAnimationMs, 0.0f, 1.0f, after);
    // This ruler keeps its left, right and top edges, as only the curve's height changes.
    const Rect& spectrum = m_pSpectrumMagRuler->GetRect();
    animator.AnimateRect(tag, m_pSpectrumMagRuler, kAnimationMs, spectrum,
                         Rect(spectrum.left, spectrum.right, spectrum.top, spectrum.top + to.GetHeight() - 1), after);
    animator.AnimateValue(tag, m_pSpectrumMagRuler, kAnimationMs, 0.0f, 1.0f, after);
}

void Filter::StartOpenSequence(const Rect& small, const Rect& big)
{
    // Marks the sequence as running, so that ApplyInfoPanelState can tell which end state to
    // settle on if it is interrupted.
    m_nInfoState = kInfoOpening;
    WindowAnimator& animator = GetFrame()->GetAnimator();
    const checked_value<unsigned> tag(kAnimationTag);
    animator.AnimateRect(tag, m_pMiniInfoPanel, kAnimationMs, GetRectProperty("Mini Info Panel Down Rect"),
                         GetRectProperty("Mini Info Panel Up Rect"));
    animator.AnimateRect(tag, m_pSpectrumView, kAnimationMs, big, small);
    // The id of the curve's animation is kept because the panels fade in only after it. The other
    // movements start together with it.
    const unsigned uCurve = animator.AnimateRect(tag, m_pCurve, kAnimationMs, big, small);
    animator.AnimateRect(tag, m_pGridOverlay, kAnimationMs, big, small);
    animator.AnimateRect(tag, m_pReadout, kAnimationMs, ReadoutRectFor(big), ReadoutRectFor(small));
    AnimateRulers(small, checked_value<unsigned>());
    animator.AnimateRect(tag, m_pShowInfoButton.get(), kAnimationMs, GetRectProperty("Show Info Button Closed Rect"),
                         GetRectProperty("Show Info Button Open Rect"));
    animator.AnimateRect(tag, m_pMiniInfoFrame, kAnimationMs, GetRectProperty("Tab Frame Closed Rect"),
                         GetRectProperty("Tab Frame Open Rect"));
    // Starts from the background's current rect and changes only its height.
    const Rect& background = m_pCurveBackground->GetRect();
    animator.AnimateRect(tag, m_pCurveBackground, kAnimationMs, background,
                         WithSize(background, background.GetWidth(), kBackgroundOpenHeight));
    for (OrvaneProperTab* pTab : m_tabs)
        animator.AnimateRect(tag, pTab, kAnimationMs, Offset(pTab->GetLayoutRect(), kTabOffset),
                             pTab->GetLayoutRect());

    // The curve's animation may have ended at once (animations off).
    const checked_value<unsigned> afterCurve = uCurve != 0 ? checked_value<unsigned>(uCurve)
                                                           : checked_value<unsigned>();
    // The group still holds the tab chosen last, although its tab was drawn unselected while
    // closed. The test covers an index that matches no tab.
    const unsigned uTab = m_pTabGroup->GetSelectedIndex();
    if (uTab < m_tabs.size())
        m_tabs[uTab]->SetSelected(true);
    if (uTab == 1)
        m_pModulationPanel->Show();
    else
        m_pInfoPanel->Show();
    // Both fade in; the info panel's, hidden or not, completes the opening.
    animator.FadeIn(tag, m_pModulationPanel, kAnimationMs, afterCurve);
    animator.FadeIn(tag, m_pInfoPanel, kAnimationMs, afterCurve, [this] { OnInfoPanelOpened(); });
}

void Filter::StartCloseSequence(const Rect& small, const Rect& big)
{
    m_nInfoState = kInfoClosing;
    WindowAnimator& animator = GetFrame()->GetAnimator();
    const checked_value<unsigned> tag(kAnimationTag);
    // Closing runs in the reverse order of opening: the panels fade out first, and the movements
    // wait for the id kept here.
    const unsigned uFade = animator.FadeOut(tag, m_pInfoPanel, kAnimationMs);
    animator.FadeOut(tag, m_pModulationPanel, kAnimationMs);
    SetTabsSelected(false);
    // An id of 0 means there is no fade to wait for, so the movements start directly.
    const checked_value<unsigned> after = uFade != 0 ? checked_value<unsigned>(uFade) : checked_value<unsigned>();
    for (OrvaneProperTab* pTab : m_tabs)
        animator.AnimateRect(tag, pTab, kAnimationMs, pTab->GetLayoutRect(),
                             Offset(pTab->GetLayoutRect(), kTabOffset), after);
    animator.AnimateRect(tag, m_pShowInfoButton.get(), kAnimationMs, GetRectProperty("Show Info Button Open Rect"),
                         GetRectProperty("Show Info Button Closed Rect"), after);
    const Rect& background = m_pCurveBackground->GetRect();
    animator.AnimateRect(tag, m_pCurveBackground, kAnimationMs, background,
                         WithSize(background, background.GetWidth(), kBackgroundClosedHeight), after);
    animator.AnimateRect(tag, m_pReadout, kAnimationMs, ReadoutRectFor(small), ReadoutRectFor(big), after);
    animator.AnimateRect(tag, m_pSpectrumView, kAnimationMs, small, big, after);
    animator.AnimateRect(tag, m_pGridOverlay, kAnimationMs, small, big, after);
    animator.AnimateRect(tag, m_pCurve, kAnimationMs, small, big, after);
    AnimateRulers(big, after);
    animator.AnimateRect(tag, m_pMiniInfoFrame, kAnimationMs, GetRectProperty("Tab Frame Open Rect"),
                         GetRectProperty("Tab Frame Closed Rect"), after);
    // The last movement queued carries the callback that completes the closing. Without it the
    // state would stay kInfoClosing until the next call of ApplyInfoPanelState.
    animator.AnimateRect(tag, m_pMiniInfoPanel, kAnimationMs, GetRectProperty("Mini Info Panel Up Rect"),
                         GetRectProperty("Mini Info Panel Down Rect"), after, [this] { OnInfoPanelClosed(); });
}

void Filter::OnInfoPanelOpened()
{
    // The state is set before ApplyInfoPanelState, which then places the windows exactly at the
    // rects the animations were heading for.
    m_nInfoState = kInfoOpen;
    ApplyInfoPanelState();
    LayoutCurveArea();
}

void Filter::OnInfoPanelClosed()
{
    // ApplyInfoPanelState now hides both panels and gives them back the full alpha that the fade
    // out removed.
    m_nInfoState = kInfoClosed;
    ApplyInfoPanelState();
    LayoutCurveArea();
}

void Filter::OnInfoTabChanged(unsigned uIndex)
{
    // A click on a tab of the closed area also opens it. During a running sequence the state
    // differs from kInfoClosed, so no second one is started.
    if (m_nInfoState == kInfoClosed)
        ToggleInfoPanel();
    // The tab is stored at once and not in the destructor, because ApplyInfoPanelState reads it
    // back through GetInfoTab when the opening completes and would otherwise return to the earlier
    // tab.
    if (Util::ConfigFile* pSettings = m_pSettings)
        pSettings->SetInt(GetPreferenceKey("InfoPanelTab"), static_cast<int32_t>(uIndex));
    // Exactly one of the two panels stays shown, matching the clicked tab.
    if (uIndex == 0) {
        m_pInfoPanel->Show();
        m_pModulationPanel->Hide();
    } else {
        m_pInfoPanel->Hide();
        m_pModulationPanel->Show();
    }
    // Hands the current selection to the panels again, so the one that has just appeared shows the
    // selected node.
    PassSelectedNode();
}

} // namespace Panel
} // namespace UI
