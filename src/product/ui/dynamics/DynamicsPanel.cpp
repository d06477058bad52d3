/*
 * Builds the dynamics module's panel and keeps its views in step with the DSP parameters. The
 * constructor fetches parameters by name, creates the panel's own view parameters, connects the
 * change signals, builds the windows and then restores the saved view state. Controls write
 * parameters, the parameters' signals call the update methods, and the texts that describe edits
 * pass through AddStep to the history. A window stack holds a single-band page and an all-bands
 * page. If the dynamics element or its crossover can't be had, the constructor and the destructor
 * both return early, and none of the panel's own windows exist.
 */
#include "product/ui/dynamics/DynamicsPanel.h"

#include "base/ConfigFile.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/meters/GainReductionMonitor.h"
#include "dsp/meters/Histogram.h"
#include "params/BoolParam.h"
#include "params/BoolParamConfigFile.h"
#include "params/BoolParamMemory.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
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
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/Box.h"
#include "ui/core/Text.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboButton.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/designkit/OrvaneThumbScrubText.h"
#include "ui/graphics/Images.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/WindowStack.h"

namespace UI {
namespace Panel {

namespace {

// Also the stem of the settings keys, such as "Dynamics 0.MeterScale" and "LinkDynamics 0Bands". A
// different name here would leave the values that users have stored unread.
const char* const kPanelName = "Dynamics 0";
const unsigned kBandCount = 4;

// One row of the static table that BuildDecorations copies. The order of the rows matters, because
// SetDecoration addresses a decoration by its index.
struct DecorationEntry {
    const char* pImage;
    const char* pColor;
    int x, y;
};

// Editor positions; the main window paints them into its background.
const DecorationEntry kDecorations[14] = {
    {"UI/png/menu bar frame.png", "FrameBackgroundColor", 45, 465},
    {"UI/png/dynamics controls frame.png", "FrameBackgroundColor", 45, 193},
    {"UI/png/dynamics controls fill.png", "FrameInnerBackgroundColor", 49, 198},
    {"UI/png/allbands multiband bar frame.png", "FrameBackgroundColor", 45, 193},
    {"UI/png/allbands multiband bar fill.png", "FrameInnerBackgroundColor", 49, 198},
    {"UI/png/3 button minispectrum frame.png", "FrameBackgroundColor", 45, 44},
    {"UI/png/allbands band x frame.png", "FrameBackgroundColor", 45, 240},
    {"UI/png/allbands band x frame.png", "FrameBackgroundColor", 228, 240},
    {"UI/png/allbands band x frame.png", "FrameBackgroundColor", 411, 240},
    {"UI/png/allbands band x frame.png", "FrameBackgroundColor", 594, 240},
    {"UI/png/allbands band x fill.png", "FrameInnerBackgroundColor", 49, 254},
    {"UI/png/allbands band x fill.png", "FrameInnerBackgroundColor", 232, 254},
    {"UI/png/allbands band x fill.png", "FrameInnerBackgroundColor", 415, 254},
    {"UI/png/allbands band x fill.png", "FrameInnerBackgroundColor", 598, 254}};

DIBits::Ptr Image(const char* pName) { return GetImageFromResource(String(pName), 0.0f); }

// The band columns' scrub rows come in groups of four, one kind each.
const unsigned kScrubGroupKinds[8] = {DynamicsBandParams::kGain,       DynamicsBandParams::kMix,
                                      DynamicsBandParams::kCompRatio,  DynamicsBandParams::kCompAttack,
                                      DynamicsBandParams::kCompRelease, DynamicsBandParams::kGateRatio,
                                      DynamicsBandParams::kGateAttack, DynamicsBandParams::kGateRelease};
// Indexed by the row number for scrub rows 0 to 3; the table above serves the rows from 4 on, in
// steps of four.
const unsigned kSingleScrubKinds[4] = {DynamicsBandParams::kCompAttack, DynamicsBandParams::kCompRelease,
                                       DynamicsBandParams::kGateAttack, DynamicsBandParams::kGateRelease};

} // namespace

Dynamics::Dynamics(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptionsDialog,
                   HistoryWindow* pHistory, PulseOverlayTimer* pPulseTimer, Controller::BoolParamMemory* pWaveformFlag,
                   Controller::EnumParam* pMainEnum)
    : Base(pFrame, pParent, String(kPanelName), kModuleDynamics, kModuleDynamics, pOptionsDialog, pHistory,
           pPulseTimer, pWaveformFlag, true, true),
      m_pWaveformFlag(pWaveformFlag),
      m_pMainEnum(pMainEnum)
{
    // The cast gives null if the plug-in's set is of another class, and both element pointers are
    // then null too. The panel keeps plain pointers and owns neither element, so the DSP set has
    // to keep them alive as long as the panel.
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    m_pDynamics = pSet ? pSet->GetDynamics().get() : nullptr;
    m_pCrossover = pSet ? pSet->GetDynamicsCrossover().get() : nullptr;
    // Everything below dereferences both elements, directly or through DynBool and its siblings,
    // so there is nothing to build without them. The destructor repeats this test because m_pCurve
    // and the link check box are created after this point.
    if (!m_pDynamics || !m_pCrossover)
        return;

    m_pGlobalGain = DynFloat(String("Global Gain"));
    // The connections further down test these pointers before using them, so a parameter that
    // can't be found costs its reaction and not the whole panel.
    m_pMultiband = DynBool("Enable Multiband");
    m_pAutoGain = DynBool("Auto Gain Compensation");
    m_pSoloSidechain = DynBool("Solo Sidechain");
    m_pSoloInput = DynBool("Solo Input");
    m_pSidechainFilter = DynBool("Enable Sidechain Filter");
    m_pSoftKnee = DynBool("Enable Soft Knee");
    m_pCurveLevelMeter = DynBool("Enable Curve Level Meter");
    m_pBandCount = m_pCrossover->GetEnumController(String("Number of Bands"));
    m_pMeterView = DynEnum("Meter View");
    m_pThresholdMeterMode = DynEnum("Threshold Meter Mode");
    m_pDetectionMethod = DynEnum("Detection Method");

    Util::ConfigFile* pSettings = GetSettings();
    const String panelName(kPanelName);
    // The gain mode and the link flag are tied to the settings file by key. The active band lives
    // in memory, so the destructor stores it and RestoreViewState reads it back.
    m_pGainMode.reset(
        new Controller::BoolParamConfigFile(false, pSettings, String("%1.GainMode").Arg(panelName), false));
    // Starts at band 0. The upper limit of 4 is the one RestoreViewState clamps a stored value to,
    // so the two have to change together.
    m_pActiveBand.reset(
        new Controller::CheckedUintParamMemory(checked_value<unsigned>(0u), value_range<unsigned>(0u, 4u)));
    m_pShowAllBands.reset(new Controller::BoolParamMemory(false));
    m_pLinkFlag.reset(
        new Controller::BoolParamConfigFile(false, pSettings, String("Link%1Bands").Arg(panelName), false));
    // Takes plain pointers to the active band and the link flag, so both have to exist before it
    // is made and must outlast it.
    m_pBandParams.reset(new DynamicsBandParams(m_pDynamics, m_pActiveBand.get(), m_pLinkFlag.get()));

    if (m_pMultiband)
        m_pMultiband->m_sigValueChanged.connect(
            [this](const bool&) {
                UpdateBandView();
                OnMultibandChanged();
                UpdateMultibandLayout();
            },
            *this);
    m_pShowAllBands->m_sigValueChanged.connect([this](const bool&) { UpdateBandView(); }, *this);
    m_pActiveBand->m_sigValueChanged.connect(
        [this](const checked_value<unsigned>&) {
            UpdateBandView();
            UpdateMetersIfVisible();
        },
        *this);
    // The two solo modes exclude each other: switching one on writes false to the other. That
    // write reaches the other handler with bOn false, which does nothing, so the pair can't chase
    // each other. Both may be off at once.
    if (m_pSoloSidechain)
        m_pSoloSidechain->m_sigValueChanged.connect(
            [this](const bool& bOn) {
                if (bOn && m_pSoloInput)
                    Controller::SetInEditBracket<bool>(*m_pSoloInput, false);
            },
            *this);
    if (m_pSoloInput)
        m_pSoloInput->m_sigValueChanged.connect(
            [this](const bool& bOn) {
                if (bOn && m_pSoloSidechain)
                    Controller::SetInEditBracket<bool>(*m_pSoloSidechain, false);
            },
            *this);
    m_pLinkFlag->m_sigValueChanged.connect([this](const bool&) { BindSingleBandView(); }, *this);
    if (Controller::BoolParam* pBypass = GetBypassParam())
        pBypass->m_sigValueChanged.connect([this](const bool&) { UpdateBypassOverlay(); }, *this);
    if (m_pAutoGain)
        m_pAutoGain->m_sigValueChanged.connect(
            [this](const bool&) {
                OnAutoGainChanged();
                ReseedRandomParam();
            },
            *this);
    if (m_pMainEnum)
        m_pMainEnum->m_sigValueChanged.connect([this](const unsigned&) { UpdateMultibandLayout(); }, *this);
    if (m_pMeterView)
        m_pMeterView->m_sigValueChanged.connect(
            [this](const unsigned&) {
                OnMeterViewChanged();
                UpdateMetersIfVisible();
            },
            *this);
    if (m_pThresholdMeterMode)
        m_pThresholdMeterMode->m_sigValueChanged.connect([this](const unsigned&) { UpdateMetersIfVisible(); },
                                                         *this);
    if (m_pSidechainFilter)
        m_pSidechainFilter->m_sigValueChanged.connect([this](const bool&) { UpdateSidechainFilterView(); }, *this);
    if (m_pSoftKnee)
        m_pSoftKnee->m_sigValueChanged.connect(
            [this](const bool&) {
                OnSoftKneeChanged();
                ReseedRandomParam();
            },
            *this);
    if (m_pCurveLevelMeter)
        m_pCurveLevelMeter->m_sigValueChanged.connect([this](const bool&) { UpdateMetersIfVisible(); }, *this);
    m_pGainMode->m_sigValueChanged.connect([this](const bool&) { OnGainModeChanged(); }, *this);

    // The signals above report changes, not starting values, so each view gets its first update
    // through these queued calls. They are queued and not run on the spot because none of the
    // panel's windows has been built yet.
    AddDeferredSetup([this] { OnAutoGainChanged(); });
    AddDeferredSetup([this] { OnMultibandChanged(); });
    AddDeferredSetup([this] { UpdateMultibandLayout(); });
    AddDeferredSetup([this] { OnMeterViewChanged(); });
    AddDeferredSetup([this] { UpdateSidechainFilterView(); });
    AddDeferredSetup([this] { OnSoftKneeChanged(); });
    AddDeferredSetup([this] { OnGainModeChanged(); });
    AddDeferredSetup([this] { UpdateBandView(); });

    BuildWindowTree();
    // Index n has to mean the same button here as in GetOnOffButtonUndoText, and kOnOffCount must
    // not exceed the eighteen buttons that BuildButtons adds.
    for (unsigned n = 0; n < kOnOffCount; ++n) {
        const String text = GetOnOffButtonUndoText(n);
        // An empty text marks a button whose clicks leave no step in the history, so its status
        // signal stays unconnected.
        if (text.IsEmpty())
            continue;
        m_onOffButtons[n]->m_statusPrefix = text;
        m_onOffButtons[n]->m_sigStatusText.connect([this](const String& step) { AddStep(step); }, *this);
    }
    UpdateZoomButtons();
    // Needs the band stack and the link check box, so it follows BuildWindowTree. The layout file
    // and the palette come afterwards and so meet a complete set of windows.
    RestoreViewState();
    SetLayoutName(String("Layout_DynamicsPanel"));
    LoadLayoutFile();
    OnPaletteChanged();
}

// Saves the view state first and deletes the child windows afterwards, because the meter scale and
// the link state are read from the curve and the check box themselves. Without a settings file
// nothing is saved, but the windows are still deleted.
Dynamics::~Dynamics()
{
    if (!m_pDynamics || !m_pCrossover)
        return;
    if (Util::ConfigFile* pSettings = GetSettings()) {
        const String panelName(kPanelName);
        pSettings->SetInt(String("%1.MeterScale").Arg(panelName), int32_t(m_pCurve->GetMeterScale()));
        pSettings->SetBool(String("%1.AllBandsMode").Arg(panelName), IsAllBandsMode());
        pSettings->SetInt(String("%1.ActiveBand").Arg(panelName), int32_t(GetCurrentUnit()));
        pSettings->SetBool(String("Link%1Bands").Arg(panelName), m_pLinkCheckBox->IsChecked());
    }
    // The controls are bound to the panel's own parameters, scales and link
    // views: they go before those do. The base's own windows stay its.
    for (unsigned i = GetChildCount(); i-- > 0;) {
        // Counting down keeps the indexes still to come valid if a child leaves the list as it is
        // deleted. With no children the loop ends at once, since the test sees 0 before the
        // unsigned index wraps.
        Window* pChild = GetChild(i);
        if (pChild != static_cast<Window*>(GetResetButton()) && pChild != static_cast<Window*>(GetBypassOverlay()))
            delete pChild;
    }
}

// DynBool, DynFloat and DynEnum use m_pDynamics without a test, so they may be called only after
// the constructor has found the element.
Controller::BoolParam* Dynamics::DynBool(const char* pName) const
{
    return m_pDynamics->GetBoolController(String(pName));
}

Controller::FloatParam* Dynamics::DynFloat(const String& name) const { return m_pDynamics->GetFloatController(name); }

Controller::EnumParam* Dynamics::DynEnum(const char* pName) const
{
    return m_pDynamics->GetEnumController(String(pName));
}

Controller::FloatParam* Dynamics::GetBandParam(unsigned uKind) const { return m_pBandParams->GetBandParam(uKind); }

unsigned Dynamics::GetCurrentUnit() const { return m_pBandParams->GetCurrentUnit(); }

// The common way into the history for the controls' texts. A panel without a history window drops
// them, and so does an empty text, which keeps blank steps out of the list.
void Dynamics::AddStep(const String& text)
{
    if (m_pHistory && !text.IsEmpty())
        m_pHistory->AddStep(text);
}

// Fills the second placeholder of the undo formats. The builders read it once, so a label they
// make carries the link state of that moment until something sets the label again.
String Dynamics::LinkText() const { return m_pLinkFlag->GetValue() ? String("Linked") : String(); }

// ---- the window tree

void Dynamics::BuildWindowTree()
{
    m_pBandStack = new WindowStack(GetFrame(), this, String("Dynamics Band WindowStack"));
    m_pBandStack->SetLayoutMode(1);
    m_pSingleView = new Window(GetFrame(), this, String("Single-band Window"));
    m_pAllView = new Window(GetFrame(), this, String("All-bands Window"));
    // Index 0 is the single-band page and index 1 the all-bands page; RestoreViewState picks the
    // page by these numbers.
    m_pBandStack->AddWindow(m_pSingleView, checked_value<unsigned>(0u));
    m_pBandStack->AddWindow(m_pAllView, checked_value<unsigned>(1u));
    // The order is a chain of needs. BuildLabels sets the scales whose addresses BuildDisplays
    // hands out, BuildDisplays makes the threshold groups whose sliders BuildSliderGroups
    // collects, and BuildButtons makes the switches that BuildSidechainPanels hooks.
    BuildDecorations();
    BuildLabels();
    BuildDisplays();
    BuildButtons();
    BuildSliderGroups();
    BuildScrubTexts();
    BuildSidechainPanels();
}

void Dynamics::BuildSidechainPanels()
{
    Frame* pFrame = GetFrame();
    // Index 0 is the compressor and index 1 the gate, in both panel arrays; the hooks at the end
    // rely on it. Ten panels result: one of each kind for the single view and one of each kind for
    // every band.
    for (unsigned c = 0; c < 2; ++c) {
        const bool bComp = c == 0;
        const char* pKind = bComp ? "Compressor" : "Gate";
        m_singleSidechainPanels[c] =
            new SidechainPanel(pFrame, this, String("Sidechain Panel %1").Arg(pKind), m_pDynamics, 0, bComp);
        for (unsigned b = 0; b < kBandCount; ++b)
            m_bandSidechainPanels[c].push_back(new SidechainPanel(
                pFrame, this, String("Band %1 Sidechain Panel %2").Arg(b + 1).Arg(pKind), m_pDynamics, b, bComp));
    }
    auto hook = [this](OrvaneProperOnOffButton* pSwitch, SidechainPanel* pPanel) {
        // The left click stays with the switch's own parameter; the right click is what brings up
        // the panel, which is handed the switch it was called from.
        pSwitch->m_bRightClickEnabled = true;
        pSwitch->m_sigRightClicked.connect([this, pSwitch, pPanel] { ShowSidechainPanel(pPanel, pSwitch); }, *this);
    };
    auto follow = [this](SidechainPanel* pPanel) {
        pPanel->m_sigUndoText.connect([this](const String& text) { AddStep(text); }, *this);
        // A pick closes the panel.
        pPanel->m_sigChanged.connect(
            [this, pPanel] {
                // A panel may report a change while it isn't the one on show. The test keeps such
                // a change from closing the panel the user is looking at.
                if (m_pShownSidechainPanel == pPanel)
                    ShowSidechainPanel(nullptr, nullptr);
            },
            *this);
    };
    for (unsigned c = 0; c < 2; ++c) {
        follow(m_singleSidechainPanels[c]);
        for (SidechainPanel* pPanel : m_bandSidechainPanels[c])
            follow(pPanel);
    }
    hook(m_onOffButtons[kSingleCompSidechain], m_singleSidechainPanels[0]);
    hook(m_onOffButtons[kSingleGateSidechain], m_singleSidechainPanels[1]);
    for (unsigned b = 0; b < kBandCount; ++b) {
        // The sum works because BuildButtons creates the four switches of a kind one after
        // another, band by band. For band 3, b is 2, and the compressor switch is
        // kBandCompSidechain + 2.
        hook(m_onOffButtons[kBandCompSidechain + b], m_bandSidechainPanels[0][b]);
        hook(m_onOffButtons[kBandGateSidechain + b], m_bandSidechainPanels[1][b]);
    }
}

void Dynamics::BuildDecorations()
{
    // Clearing first lets the list be built again without doubling its entries. All of them start
    // enabled, and SetDecoration then hides what the current view doesn't use.
    m_Decorations.clear();
    for (const DecorationEntry& d : kDecorations) {
        Decoration decoration;
        decoration.m_strImage = d.pImage;
        decoration.m_strColor = d.pColor;
        decoration.m_ptPosition = Point(d.x, d.y);
        decoration.m_bEnabled = true;
        m_Decorations.push_back(decoration);
    }
}

void Dynamics::SetDecoration(unsigned uIndex, bool bEnabled)
{
    // An index past the end is ignored, so a call made before BuildDecorations has run does no
    // harm.
    if (uIndex < m_Decorations.size())
        m_Decorations[uIndex].m_bEnabled = bEnabled;
}

void Dynamics::BuildLabels()
{
    Frame* pFrame = GetFrame();
    auto label = [pFrame](Window* pParent, const char* pName, const String& text, checked_value<unsigned> font,
                          int nMode, const char* pColor, bool bCached) {
        // With a null pColor the text gets no palette key, and the caller has to colour it. The
        // two frequency end labels are made that way.
        Text* pText = new Text(pFrame, pParent, String(pName), text, font, nMode, checked_value<Point>(),
                               checked_value<uint32_t>(),
                               pColor ? checked_value<String>(String(pColor)) : checked_value<String>(), true);
        pText->SetCacheRendering(bCached);
        return pText;
    };
    const checked_value<unsigned> heading(10u), plain;
    label(m_pSingleView, "Dynamics Panel Gate", String("GATE"), heading, 1, "LabelTextColor", false);
    label(m_pSingleView, "Dynamics Panel Compressor", String("COMPRESSOR"), heading, 1, "LabelTextColor", false);
    label(m_pSingleView, "Knee Text", String("Knee"), plain, 1, "LabelTextColor", false);

    // The scales are members that the displays receive by address, so they are given their ranges
    // here, before BuildDisplays runs.
    m_freqScale.m_nSections = 1;
    m_freqScale.SetRangeLimits(value_range<float>(20.0f, 20000.0f));
    m_freqScale.SetRange(value_range<float>(20.0f, 20000.0f), true);
    m_freqScale.SetScaleType(3);
    // The spectrum and the filter response share the frequency scale but not the vertical one: the
    // spectrum spans -120 to 0, the response -10 to 10 around its centre.
    m_magScale.SetRange(value_range<float>(-120.0f, 0.0f), true, true);
    m_filterMagScale.SetRange(value_range<float>(-10.0f, 10.0f), true, true);

    // Read back from the scale, so the end labels state the range it really holds even if the
    // numbers above are changed.
    const value_range<float> range = m_freqScale.GetRange();
    m_filterEndLabels.push_back(label(this, "Detection Filter Lower End Label", FormatFrequency(range.m_min), plain,
                                      4, nullptr, true));
    m_filterEndLabels.push_back(label(this, "Detection Filter Upper End Label", FormatFrequency(range.m_max), plain,
                                      4, nullptr, true));
    // On the display's light screen: dark, as the frames' texts.
    for (Text* pText : m_filterEndLabels)
        pText->SetColor(GetPaletteColor("FrameBackgroundColor").Get() | 0xFF000000u);
    m_pHighPassLabel = label(this, "Sidechain Highpass Frequency Label", String("High-pass:"), plain, 1,
                             "ControlCurveReadoutColor", true);
    m_pLowPassLabel = label(this, "Sidechain Lowpass Frequency Label", String("Low-pass:"), plain, 1,
                            "ControlCurveReadoutColor", true);
    m_pHzLabel =
        label(this, "Sidechain Frequency Unit Label", String("Hz"), plain, 1, "ControlCurveReadoutColor", true);
    m_pQLabel = label(this, "Sidechain Q Unit Label", String("Q"), plain, 1, "ControlCurveReadoutColor", true);
    m_pSoloLabel =
        label(this, "Solo Sidechain/input Label", String("Solo:"), plain, 1, "ControlCurveReadoutColor", true);
    for (unsigned b = 0; b < kBandCount; ++b) {
        // The String is a temporary that ends with this statement. The std::string copy keeps the
        // characters alive for the label call below, which takes a plain character pointer.
        const std::string comp = String("Compressor Text %1").Arg(b + 1).CString();
        const std::string gate = String("Gate Text %1").Arg(b + 1).CString();
        m_bandCompHeadings.push_back(
            label(m_pAllView, comp.c_str(), String("COMPRESSOR"), heading, 1, "LabelTextColor", false));
        m_bandGateHeadings.push_back(
            label(m_pAllView, gate.c_str(), String("GATE/EXP"), heading, 1, "LabelTextColor", false));
    }
}

void Dynamics::BuildDisplays()
{
    Frame* pFrame = GetFrame();
    // Needs no null test: m_pDynamics comes from the same cast, and the constructor has returned
    // already if that was null.
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    m_pMiniSpectrum = new DynamicsMiniSpectrum(pFrame, this, String("Dynamics Mini-Spectrum"), m_pHistory,
                                               &m_freqScale, &m_magScale, m_pPulseTimer, m_pCrossover, m_pDynamics,
                                               pSet->GetDynamicsCrossoverAdaptation().get(), m_pActiveBand.get());
    m_pMiniSpectrum->CutoffsChanging.connect(
        [this](unsigned uCount, const std::vector<float>& cutoffs, const checked_value<unsigned>&) {
            SendSharedCrossoverParams(m_pCrossover, uCount, cutoffs);
        },
        *this);
    m_pMiniSpectrum->BandsChanged.connect([this] { OnBandLayoutChanged(); }, *this);
    m_pMiniSpectrum->CrossoverOptionsRequested.connect([this] { ShowOptions(kOptionsModules); }, *this);
    m_pMiniSpectrum->SpectrumOptionsRequested.connect([this] { ShowOptions(kOptionsSpectrum); }, *this);

    Util::ConfigFile* pSettings = GetSettings();
    // The default is scale 1, with or without a settings file. The value is clamped before the
    // conversion to unsigned, because the curve keeps its labels in arrays of five scales: a
    // stored -3 becomes 0 and a stored 9 becomes 4.
    const int32_t nScale = pSettings ? pSettings->GetInt(String("%1.MeterScale").Arg(String(kPanelName)), 1) : 1;
    m_pCurve = new DynamicsCurve(pFrame, m_pSingleView, String("Dynamics Compressor Curve"),
                                 unsigned(std::min(std::max(nScale, 0), 4)), m_pDynamics, m_pBandParams.get(),
                                 m_pActiveBand.get(), GetModulePrefix(kModuleDynamics));
    m_pCurve->HistoryText.connect([this](const String& text) { AddStep(text); }, *this);
    m_pCurve->ContextMenuRequested.connect(
        [this](const Point& point) {
            // The curve reports the point relative to itself, while the menu wants it relative to
            // the panel. With the curve's origin at (300, 250), the panel's at (100, 50) and a
            // press at (10, 20), the menu opens at (210, 220).
            ShowContextMenu(Point(m_pCurve->GetOrigin().x - GetOrigin().x + point.x,
                                  m_pCurve->GetOrigin().y - GetOrigin().y + point.y));
        },
        *this);

    m_pGainMeter = new GainReductionMeter(pFrame, this, String("Dynamics Gain Meter"),
                                          &m_pDynamics->GetGainReductionMonitor(), m_pWaveformFlag, 5);
    m_pGainMeter->SetToolTip(String("Gain Reduction Trace"));
    m_pGainMeter->SetGainRange(-15.0f, 15.0f);
    m_pGainMeter->AddLegendItem(String("  Gain"));
    // Trace 1 exists only with two or more display channels, hence the test before it is hidden.
    if (m_pDynamics->GetGainReductionMonitor().GetDisplayChannelCount() >= 2)
        m_pGainMeter->SetTraceVisible(1, false);

    m_pFilterCurve = new DynamicsFilterCurve(pFrame, this, String("Dynamics Filter"), &m_freqScale, &m_magScale,
                                             &m_filterMagScale, m_pCrossover, m_pDynamics);
    m_pFilterCurve->SpectrumOptionsRequested.connect([this] { ShowOptions(kOptionsSpectrum); }, *this);
    m_pFilterCurve->HistoryText.connect([this](const String& text) { AddStep(text); }, *this);
    m_pFilterCurve->m_sigSelectionChanged.connect(
        [this](checked_value<unsigned>) { UpdateSidechainFilterView(); }, *this);

    // Covers the input and the output histogram of all four bands, eight in all. This writes to
    // the DSP side each time the panel is built, before the histogram windows are made; a
    // histogram without the parameter is passed over.
    for (unsigned b = 0; b < kBandCount; ++b)
        for (DSP::Meter::Histogram::Histogram* pHistogram :
             {pSet->GetDynamicsInputHistogram(b).get(), pSet->GetDynamicsOutputHistogram(b).get()})
            if (Controller::FloatParam* pRange = pHistogram->GetFloatController(String("Decibel Range")))
                Controller::SetInEditBracket<float>(*pRange, 130.0f);

    m_pHistogram = new NimbrelHistogram(pFrame, m_pSingleView, String("Histogram Meter"),
                                        pSet->GetDynamicsInputHistogram(0).get(),
                                        pSet->GetDynamicsOutputHistogram(0).get(), 0, 37, 133);
    // Gets no threshold parameters here, since the band that the single view shows can change,
    // while the groups of the all-bands page below are tied to their band for good. It starts with
    // the histogram of the first band.
    m_pThresholdGroup = new DynamicsThresholdGroup(pFrame, m_pSingleView, String("Threshold Group"),
                                                   String("THRESHOLD"), 0, nullptr, nullptr, m_pHistogram, false,
                                                   GetSliderGroupRow(4), GetSliderGroupRow(10));
    m_pThresholdGroup->m_sigOptionsRequested.connect([this] { ShowOptions(kOptionsModules); }, *this);
    for (unsigned b = 0; b < kBandCount; ++b) {
        NimbrelHistogram* pHistogram = new NimbrelHistogram(
            pFrame, m_pAllView, String("Allbands %1 Histogram Meter").Arg(b + 1),
            pSet->GetDynamicsInputHistogram(b).get(), pSet->GetDynamicsOutputHistogram(b).get(), 0, 26, 133);
        m_bandHistograms.push_back(pHistogram);
        // Rows 5 to 8 of the slider table hold the compressor thresholds and rows 11 to 14 the
        // gate thresholds. Band 2, with b = 1, takes rows 6 and 12. BuildSliderGroups uses the
        // same numbers to find the sliders again.
        DynamicsThresholdGroup* pGroup = new DynamicsThresholdGroup(
            pFrame, m_pAllView, String("Allbands %1 Threshold Group").Arg(b + 1), String("BAND %1").Arg(b + 1), b,
            m_pBandParams->GetUnitParam(DynamicsBandParams::kCompThreshold, b),
            m_pBandParams->GetUnitParam(DynamicsBandParams::kGateThreshold, b), pHistogram, true,
            GetSliderGroupRow(5 + b), GetSliderGroupRow(11 + b));
        pGroup->m_sigOptionsRequested.connect([this] { ShowOptions(kOptionsModules); }, *this);
        m_bandThresholdGroups.push_back(pGroup);
    }
}

// Creates a switch and appends it to m_onOffButtons, so the order of the calls decides each
// switch's index. A null pParam leaves it unbound, as for Show All Bands, where a click handler
// does the work. The button is returned so that the caller can connect to it directly.
OrvaneProperOnOffButton* Dynamics::MakeOnOff(Window* pParent, const String& name, Controller::BoolParam* pParam,
                                             const char* pToolTip, bool bOnFill, bool bPrerendered)
{
    OrvaneProperOnOffButton* pButton = new OrvaneProperOnOffButton(GetFrame(), pParent, name, pParam);
    pButton->SetToolTip(String(pToolTip));
    if (bOnFill)
        pButton->m_onFillColor = GetPaletteColor("ButtonOnFillColor");
    if (bPrerendered)
        pButton->SetPrerenderedCaption(true);
    m_onOffButtons.push_back(pButton);
    return pButton;
}

void Dynamics::BuildButtons()
{
    Frame* pFrame = GetFrame();
    const checked_value<uint32_t> onFill = GetPaletteColor("ButtonOnFillColor");
    auto push = [pFrame, &onFill](Window* pParent, const String& name, const String& caption, const String& tip) {
        OrvaneProperPushButton* pButton = new OrvaneProperPushButton(pFrame, pParent, name, caption);
        pButton->SetToolTip(tip);
        // A palette without this colour leaves the button with its own pressed colour.
        if (onFill.IsValid())
            pButton->m_pressedFillColor = onFill;
        return pButton;
    };
    OrvaneProperPushButton* pSoft = push(m_pSingleView, String("Soft Knee Button"), String("Soft"),
                                         String("Gain reduction begins gradually when passing threshold"));
    OrvaneProperPushButton* pHard = push(m_pSingleView, String("Hard Knee Button"), String("Hard"),
                                         String("Gain reduction begins immediately at the threshold"));
    // The buttons belong to the panel and not to a page of the stack, so a change of page doesn't
    // take them away. Their captions count from 1, their indexes from 0.
    for (unsigned b = 0; b < kBandCount; ++b)
        m_bandButtons.push_back(push(this, String("Band %1 Button").Arg(b + 1), String("%1").Arg(b + 1),
                                     String("Switch to band %1").Arg(b + 1)));

    auto pixmap = [pFrame](Window* pParent, const char* pName, const char* pNormal, const char* pSelected,
                           const char* pTip) {
        PixmapButton* pButton = new PixmapButton(pFrame, pParent, String(pName));
        pButton->SetBitmaps(Image(pNormal), Image(pSelected));
        pButton->SetToolTip(String(pTip));
        return pButton;
    };
    m_zoomButtons.push_back(pixmap(m_pSingleView, "Button Zoom In", "UI/png/+ button unselected.png",
                                   "UI/png/+ button selected.png", "Zoom In"));
    m_zoomButtons.push_back(pixmap(m_pSingleView, "Button Zoom Out", "UI/png/- button unselected.png",
                                   "UI/png/- button selected.png", "Zoom Out"));
    m_zoomButtons[0]->m_sigClicked.connect([this] { OnZoom(true); }, *this);
    m_zoomButtons[1]->m_sigClicked.connect([this] { OnZoom(false); }, *this);

    m_pLinkCheckBox = new OrvaneProperCheckBox(pFrame, this, String("Link Band Controls Checkbox"), String(),
                                               m_pLinkFlag.get(), OrvaneProperCheckBox::Options::LinkOverlay());
    m_pLinkCheckBox->SetToolTip(String("Link band controls"));

    const String unit = DynamicsBandParams::GetUnitName(DynamicsBandParams::kSingleBandUnit);
    // The sequence from here on is a contract with the index constants and the undo texts. The ten
    // single switches take indexes 0 to 9, the gate switches of the bands 10 to 13 and the
    // compressor switches 14 to 17. A switch inserted in between shifts all that follow.
    MakeOnOff(this, String("Bypass OnOffButton"), GetBypassParam(), "Bypasses all processing in the current module",
              false, true);
    MakeOnOff(this, String("CheckBox Solo"), nullptr, "Bypasses all processing in all other modules", false, true);
    MakeOnOff(m_pSingleView, String("Auto Gain Compensation OnOffButton"), m_pAutoGain,
              "Automatically compensates for changes in level introduced by the Dynamics processing", true, false);
    MakeOnOff(this, String("Enable Multi-band OnOffButton"), m_pMultiband,
              "Switch between single-band and multi-band modes", true, false)
        ->m_sigClicked.connect([this] { OnMultibandButton(); }, *this);
    MakeOnOff(this, String("Solo Sidechain OnOffButton"), m_pSoloSidechain, "Solo the filtered sidechain input signal",
              true, true);
    MakeOnOff(this, String("Solo Input OnOffButton"), m_pSoloInput, "Solo the filtered audio input signal", true, true);
    MakeOnOff(this, String("Sidechain Filter OnOffButton"), m_pSidechainFilter,
              "Enables a filter used to specify the frequency content that will feed the level detection circuit",
              true, true);
    MakeOnOff(this, String("Show All Bands Pushbutton"), nullptr, "Show all bands mode", true, false)
        ->m_sigClicked.connect([this] { ShowAllBands(); }, *this);
    MakeOnOff(m_pSingleView, String("Button Single-band Sidechain Gate"),
              DynBool(String("%1 Gate Sidechain Enabled").Arg(unit).CString()), "Enable/disable the Gate's sidechain",
              true, false);
    MakeOnOff(m_pSingleView, String("Button Single-band Sidechain Comp"),
              DynBool(String("%1 Comp Sidechain Enabled").Arg(unit).CString()),
              "Enable/disable the Compressor's sidechain", true, false);
    // Gate comes before Comp here, whereas the sidechain panels put the compressor first. The two
    // are matched by named index constants, not by position.
    for (const char* pKind : {"Gate", "Comp"}) {
        for (unsigned b = 0; b < kBandCount; ++b) {
            const String band = DynamicsBandParams::GetUnitName(b);
            // The parameter name needs the short "Comp" but the tip spells out "Compressor", so
            // the tip is chosen by the first letter of the kind.
            const String tip = String(pKind[0] == 'G' ? "Enable and set the source of the Band %1 Gate sidechain"
                                                      : "Enable and set the source of the Band %1 Compressor sidechain")
                                   .Arg(b + 1);
            const std::string tipText = tip.CString();
            MakeOnOff(m_pAllView, String("Button Band %1 Sidechain %2").Arg(b + 1).Arg(pKind),
                      DynBool(String("%1 %2 Sidechain Enabled").Arg(band).Arg(pKind).CString()), tipText.c_str(),
                      true, false);
        }
    }

    m_pDetectionButton =
        new OrvaneProperComboButton(pFrame, m_pSingleView, String("Detection Mode PushButton"), m_pDetectionMethod);
    m_pDetectionButton->SetToolTip(String("Level detection method for the input signal"));
    m_pDetectionButton->ShowCycleOverlays(true);
    // Right clicks, Option-clicks and keys change the method too.
    m_pDetectionButton->m_sigValueChosen.connect([this] { OnDetectionMethodChosen(); }, *this);
    // Made without a parameter: the gain mode is a BoolParam, and the click handler flips it. The
    // flip raises the parameter's change signal, which calls OnGainModeChanged, so the views
    // follow the parameter and not the click.
    m_pGainModeButton =
        new OrvaneProperComboButton(pFrame, m_pSingleView, String("Global/Band Gain Button"), nullptr);
    m_pGainModeButton->SetToolTip(String(
        "Switch between showing gain and mix sliders for this band (Band) vs. for all bands (Global)"));
    m_pGainModeButton->ShowCycleOverlays(true);
    m_pGainModeButton->m_sigClicked.connect(
        [this] { Controller::SetInEditBracket<bool>(*m_pGainMode, !m_pGainMode->GetValue()); }, *this);

    // The order gives the indexes that the meter group reports to OnMeterButtonChosen: 0 for the
    // gain trace, 1 for the crossover view and 2 for the detection filter.
    m_meterButtons.push_back(pixmap(this, "Show gain reduction meter button", "UI/png/gainreduction_unselected.png",
                                    "UI/png/gainreduction_selected.png", "Gain Reduction Trace"));
    m_meterButtons.push_back(pixmap(this, "Show minispectrum button", "UI/png/crossover view icon unselected.png",
                                    "UI/png/crossover view icon selected.png", "Crossover View"));
    m_meterButtons.push_back(pixmap(this, "Show post filter meter button", "UI/png/filter view icon unselected.png",
                                    "UI/png/filter view icon selected.png", "Detection Filter"));

    m_pKneeGroup = new ButtonGroup(pFrame, m_pSingleView, String("Knee Mode Button Group"), true);
    // The group's index runs against the "Enable Soft Knee" parameter: button 0 is the soft knee,
    // where the parameter is true, and button 1 the hard knee, where it is false.
    m_pKneeGroup->AddButton(pSoft, checked_value<unsigned>(0u));
    m_pKneeGroup->AddButton(pHard, checked_value<unsigned>(1u));
    m_pKneeGroup->m_sigSelected.connect([this](unsigned u) { OnKneeButtonChosen(checked_value<unsigned>(u)); },
                                        *this);
    m_pBandGroup = new ButtonGroup(pFrame, this, String("Band Button Group"), true);
    for (unsigned b = 0; b < kBandCount; ++b) {
        // The group reports the band's index, so the button with the caption "3" arrives in
        // OnBandButtonChosen as 2.
        m_pBandGroup->AddButton(m_bandButtons[b], checked_value<unsigned>(b));
        // A right click on a band is its menu's, not the panel's.
        m_bandButtons[b]->m_bRightClickEnabled = true;
    }
    m_pBandGroup->m_sigSelected.connect([this](unsigned u) { OnBandButtonChosen(checked_value<unsigned>(u)); },
                                        *this);
    m_pBandGroup->m_sigRightClicked.connect([this](unsigned u) { OnBandButtonRightClicked(u); }, *this);
    m_pMeterGroup = new ButtonGroup(pFrame, this, String("Meter choices button group"), true);
    for (unsigned i = 0; i < 3; ++i) {
        m_pMeterGroup->AddButton(m_meterButtons[i], checked_value<unsigned>(i));
        m_meterButtons[i]->m_nMode = Button::kMomentary;
    }
    m_pMeterGroup->m_sigSelected.connect([this](unsigned u) { OnMeterButtonChosen(checked_value<unsigned>(u)); },
                                         *this);

    const char* const kFilterNames[4] = {"Sidechain Highpass Filter Freq ScrubText",
                                         "Sidechain Highpass Filter Q ScrubText",
                                         "Sidechain Lowpass Filter Freq ScrubText",
                                         "Sidechain Lowpass Filter Q ScrubText"};
    const char* const kFilterParams[4] = {"Sidechain HPF", "Sidechain HPF Q", "Sidechain LPF", "Sidechain LPF Q"};
    const char* const kFilterTips[4] = {"The cutoff frequency of the detection highpass filter",
                                        "The resonance of the detection highpass filter",
                                        "The cutoff frequency of the detection lowpass filter",
                                        "The resonance of the detection lowpass filter"};
    // The three tables run in parallel: entry i names the control, its parameter and its tip. Even
    // entries are cutoff frequencies and odd ones Q values, which the precision test below depends
    // on.
    for (unsigned i = 0; i < 4; ++i) {
        OrvaneScrubText* pText =
            new OrvaneScrubText(pFrame, this, String(kFilterNames[i]), DynFloat(String(kFilterParams[i])));
        pText->SetPrerenderedText(true);
        pText->m_alignment = 2;
        pText->SetLayoutMode(1);
        pText->ApplyPaletteColor(checked_value<String>(String("ControlCurveReadoutColor")));
        // Frequencies span a wide range, from 20 to 20000 on the panel's scale, so their decimals
        // adapt to the value. The Q readouts keep their ordinary precision.
        if (i % 2 == 0)
            pText->SetAutoPrecision(true, 1.0f, 0.0f);
        pText->SetToolTip(String(kFilterTips[i]));
        m_filterScrubTexts.push_back(pText);
    }
}

void Dynamics::BuildSliderGroups()
{
    const String prefix = GetModulePrefix(kModuleDynamics);
    const String link = LinkText();
    // Sized in advance so that every row has its slot and the index of a group equals its row in
    // the table.
    m_sliderGroups.assign(kSliderGroupRows, nullptr);
    for (unsigned r = 0; r < kSliderGroupRows; ++r) {
        const SliderGroupRow& item = GetSliderGroupRow(r);
        OrvaneProperSliderGroup* pGroup = nullptr;
        // The threshold rows already have their sliders, made in BuildDisplays, and are collected
        // here. Row 7 gives the compressor group of bandThresholdGroups entry 2, which is band 3;
        // row 12 gives the gate group of entry 1, which is band 2. The cast gives both arms of the
        // choice the same base type.
        if (r == 4 || r == 10)
            pGroup = r == 4 ? static_cast<OrvaneProperSliderGroup*>(m_pThresholdGroup->GetCompGroup())
                            : m_pThresholdGroup->GetGateGroup();
        else if ((r >= 5 && r <= 8) || (r >= 11 && r <= 14))
            pGroup = r <= 8 ? static_cast<OrvaneProperSliderGroup*>(m_bandThresholdGroups[r - 5]->GetCompGroup())
                            : m_bandThresholdGroups[r - 11]->GetGateGroup();
        // What is left are the gain, mix and ratio sliders of the single view. The collected
        // threshold groups skip this block, because they were handed their table row when they
        // were made.
        if (!pGroup) {
            // A row that names one of the four bands uses that band's unit name; any other row
            // uses the name of the single-band unit.
            const String unitName = DynamicsBandParams::GetUnitName(
                item.m_bPerBand && item.m_nBand < 4 ? unsigned(item.m_nBand) : DynamicsBandParams::kSingleBandUnit);
            const char* pFormat = r == 0 ? "Global Gain"
                                  : r == 1 ? "Global Mix"
                                  : r == 2 ? "%1 Gain"
                                  : r == 3 ? "%1 Mix"
                                  : r == 9 ? "%1 Comp Ratio"
                                           : "%1 Gate Ratio";
            // The two global names have no placeholder and are used as they are. The others get
            // the unit name in place of %1.
            const String paramName = String(pFormat).Find("%1").IsValid() ? String(pFormat).Arg(unitName)
                                                                           : String(pFormat);
            pGroup = new OrvaneProperSliderGroup(GetFrame(), m_pSingleView, item.m_name, item.m_caption,
                                                 item.m_nOrientation, DynFloat(paramName));
            pGroup->ApplyPaletteColor(checked_value<String>(String("LabelTextColor")));
            pGroup->SetValueType(item.m_nValueKind);
            // The optional entries of the table are applied only where they are set, so a blank
            // one leaves the slider group's own default standing.
            if (item.m_markerValue.IsValid())
                pGroup->SetMarkerValue(item.m_markerValue);
            if (item.m_scaleParameter.IsValid())
                pGroup->SetScaleParameter(item.m_scaleParameter.Get());
            if (item.m_readoutLength.IsValid())
                pGroup->SetMaxReadoutChars(checked_value<int>(item.m_readoutLength.Get()));
            if (item.m_readoutDecimals.IsValid())
                pGroup->SetReadoutPrecision(item.m_readoutDecimals.Get());
            if (!item.m_markerColorKey.IsEmpty())
                pGroup->SetMarkerColor(GetPaletteColor(item.m_markerColorKey).Get());
            if (!item.m_labelText.IsEmpty())
                pGroup->SetUnitsText(item.m_labelText);
            if (!item.m_toolTip.IsEmpty())
                pGroup->SetToolTip(item.m_toolTip);
            pGroup->m_statusLabel = item.m_undoFormat.Arg(prefix).Arg(link);
            pGroup->m_statusUnit = item.m_units;
        }
        pGroup->SetSliderOutline(true);
        pGroup->SetSliderCenterMarks(true);
        // As with the switches, an empty undo format means that the control reports nothing to the
        // history. This applies to the collected groups as well as to the new ones.
        if (!item.m_undoFormat.IsEmpty())
            pGroup->m_sigStatusText.connect([this](const String& text) { AddStep(text); }, *this);
        m_sliderGroups[r] = pGroup;
    }
    // The row is captured by value, so each handler keeps its own number. The first loop has
    // filled every slot by now, so no entry is null.
    for (unsigned r = 0; r < kSliderGroupRows; ++r)
        m_sliderGroups[r]->m_sigSliderPressed.connect([this, r] { OnControlActivated(r); }, *this);
}

void Dynamics::BuildScrubTexts()
{
    const String prefix = GetModulePrefix(kModuleDynamics);
    const String link = LinkText();
    for (unsigned r = 0; r < kScrubTextRows; ++r) {
        const ScrubTextRow& item = GetScrubTextRow(r);
        // From row 4 on, the table goes through the kinds in blocks of four, one row for each
        // band: row 17 gives (17 - 4) / 4 = 3, which is the compressor attack. The first four rows
        // must not be marked per band, or the unsigned subtraction wraps; the later ones must be,
        // or the row number runs past the four single kinds.
        Controller::FloatParam* pParam =
            item.m_bPerBand ? m_pBandParams->GetUnitParam(kScrubGroupKinds[(r - 4) / 4], unsigned(item.m_nBand))
                            : m_pBandParams->GetUnitParam(kSingleScrubKinds[r], DynamicsBandParams::kSingleBandUnit);
        OrvaneThumbScrubText::Settings settings;
        settings.label = item.m_label;
        settings.unit = item.m_unit;
        // The table's two label flags are the single-line and text-only
        // options (the band columns' one-line wheels with their labels on
        // the left); the panel's scrub texts have no arrows.
        settings.bSingleLine = item.m_bFirstLabelFlag;
        settings.bTextOnly = item.m_bSecondLabelFlag;
        settings.bArrows = false;
        // The page is chosen by the row number but the parameter by the per-band flag, so the
        // table has to keep the two in agreement.
        OrvaneThumbScrubText* pText =
            new OrvaneThumbScrubText(GetFrame(), r < 4 ? m_pSingleView : m_pAllView, item.m_name, pParam, settings);
        pText->SetAutoPrecision(item.m_bAutoDecimals, 1.0f, 0.0f);
        pText->SetLabelOnLeft(item.m_bLabelOnLeft);
        // Rows without a fixed number of decimals are left with the automatic setting from above.
        if (item.m_decimals.IsValid())
            pText->SetPrecision(item.m_decimals.Get());
        if (!item.m_toolTip.IsEmpty())
            pText->SetToolTip(item.m_toolTip);
        pText->SetStatusLabel(item.m_undoFormat.Arg(prefix).Arg(link), item.m_units);
        if (!item.m_undoFormat.IsEmpty())
            pText->m_sigStatusText.connect([this](const String& text) { AddStep(text); }, *this);
        m_scrubTexts.push_back(pText);
    }
}

// Brings back the page, the active band and the link state that the destructor stored. Without a
// settings file the panel opens on the single-band page with the bands unlinked.
void Dynamics::RestoreViewState()
{
    Util::ConfigFile* pSettings = GetSettings();
    const String panelName(kPanelName);
    const bool bAllBands = pSettings && pSettings->GetBool(String("%1.AllBandsMode").Arg(panelName), false);
    m_pBandStack->ShowIndex(bAllBands ? 1u : 0u);
    UpdateBandSelector();
    // The stored band is applied unless the all-bands display is in force, which takes both the
    // show-all flag and multiband mode.
    if (!(m_pShowAllBands->GetValue() && m_pMultiband && m_pMultiband->GetValue()) && pSettings) {
        // Capped at 4, the top of the active band's range, so a stored 9 selects 4. A change of
        // the value runs the handler connected in the constructor, which updates the band view and
        // the meters; that is one reason why the windows have to exist by now.
        const uint32_t uStored = pSettings->GetUInt(String("%1.ActiveBand").Arg(panelName), 0u);
        Controller::SetInEditBracket<checked_value<unsigned>>(*m_pActiveBand,
                                                              checked_value<unsigned>(std::min(uStored, 4u)));
    }
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    // The link is restored only if the DSP set reports that the editor was shown. Otherwise the
    // bands start unlinked even when the settings say linked, so an edit to one band doesn't reach
    // the others unexpectedly.
    const bool bReopened = pSet && pSet->IsEditorShown();
    m_pLinkCheckBox->SetChecked(bReopened && pSettings &&
                                pSettings->GetBool(String("Link%1Bands").Arg(panelName), false));
}

} // namespace Panel
} // namespace UI
