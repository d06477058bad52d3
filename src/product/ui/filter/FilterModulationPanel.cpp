/*
 * Edits how a filter node's frequency, gain and Q are modulated: trigger type, LFO or envelope
 * settings, and target values. The constructor builds the controls unbound, and SetNode ties them
 * to one node's parameters. A chosen trigger type is written to the parameter, whose signal comes
 * back through OnNodeTriggerTypeChanged to Refresh. Refresh derives the whole look from the node's
 * values, calling ShowTriggerPage for the LFO or envelope page and then applying exceptions for
 * sync, gain and resonance. m_pNode, m_uNode and m_bHasNode describe the current node and must be
 * set before the controls are bound.
 */
#include "product/ui/filter/FilterModulationPanel.h"

#include "dsp/filters/PreFilterControllerSet.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/meters/Level.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/EnumToFloat.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/ui/filter/EnvelopeLevelMeter.h"
#include "product/ui/filter/FilterNodeRow.h"
#include "ui/designkit/OrvaneLabel.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/designkit/OrvaneThumbScrubText.h"
#include "ui/widgets/Bitmap.h"
#include "ui/widgets/ButtonGroup.h"

namespace UI {

namespace {

// The position is the value of the trigger type parameter. The same number indexes
// m_triggerButtons and is what the button group reports, so the three must keep one order.
const char* const kTriggerNames[3] = {"Off", "LFO", "Envelope"};
// Indexed by the node's m_uSyncRate: 0 reads "64 (.)", 7 reads "16" and 21 reads "8x".
// UpdateSyncRateReadout tests against the same count of 22.
const char* const kSyncRateNames[22] = {"64 (.)", "64",    "64 (T)", "32 (.)", "32", "32 (T)", "16 (.)", "16",
                                        "16 (T)", "8 (.)", "8",      "8 (T)",  "4 (.)", "4", "4 (T)",  "2 (.)",
                                        "2",      "2 (T)", "1",      "2x",     "4x", "8x"};
constexpr unsigned kTargetMetricCount = 8;
// The order must match kWindows in PlaceTargetControls, which pairs a stored value with a control
// by position alone.
const char* const kTargetMetricNames[kTargetMetricCount] = {"Freq Scrub X", "Freq Label X", "Gain Scrub X",
                                                            "Gain Label X", "Q Scrub X",    "Q Label X",
                                                            "Rez Scrub X",  "Rez Label X"};
constexpr int kRightAligned = 2;
constexpr int kTargetLabelShift = 127;
// Indexes m_targetFields and the local tables for names, tips, parameters and units. The matching
// unit label is one higher in m_targetLabels: kRez is 3 and its label 4.
enum TargetField : unsigned { kGain = 0, kFreq = 1, kQ = 2, kRez = 3 };

void ShowWindow(Window* pWindow, bool bShow)
{
    if (bShow)
        pWindow->Show();
    else
        pWindow->Hide();
}

// Gives null for a null element as well as for one of another type. The constructor turns either
// case into a meter without a loudness delegate.
DSP::Meter::Level::Level* AsLevelMeter(DSP::Element* pElement)
{
    return dynamic_cast<DSP::Meter::Level::Level*>(pElement);
}

} // namespace

// Creates the controls with null parameters, because no node is known yet. Connections to the
// controls' own signals are made once here, while those to a node's parameters belong to SetNode
// and are replaced there.
FilterModulationPanel::FilterModulationPanel(Frame* pFrame, Window* pParent,
                                             Controller::PreFilter::ControllerSet* pControllers,
                                             const String& prefix, DSP::Element* pInputMeter,
                                             Controller::BoolParam* pMetersEnabled)
    : Window(pFrame, pParent, String("FilterModulationPanel")),
      PluginWindow(this),
      m_strPrefix(prefix),
      m_pControllers(pControllers),
      m_targetMetrics(kTargetMetricCount),
      m_pMetersEnabled(pMetersEnabled)
{
    // A node the set does not have stays null in m_nodes, which is why m_pNode can be null
    // although a node is chosen.
    for (unsigned n = 0; n < kNodeCount; ++n)
        m_nodes[n] = pControllers->GetFilterNodeController(n);

    m_pFrameBitmap = new Bitmap(pFrame, this, String("Background Frame Bitmap"),
                                String("UI/png/Filter_InfoBackgroundFrame.png"), Point(0, 0), 4);
    // The two fills share one position, and ShowTriggerPage shows one of them at a time.
    m_pEnvFill = new Bitmap(pFrame, this, String("Env Background Fill Bitmap"),
                            String("UI/png/Filter_EnvBackgroundFill.png"), Point(5, 30), 4);
    m_pLFOFill = new Bitmap(pFrame, this, String("LFO Background Fill Bitmap"),
                            String("UI/png/Filter_LFOBackgroundFill.png"), Point(5, 30), 4);
    for (Bitmap* pBitmap : {m_pFrameBitmap, m_pEnvFill, m_pLFOFill})
        pBitmap->SetEnabled(false);
    const checked_value<String> labelColor(String("LabelTextColor"));
    m_pTypeLabel = new OrvaneLabel(pFrame, this, String("Modulation Type Label"), String("MOD TYPE"),
                                   checked_value<unsigned>(10u), 4, checked_value<Point>(), checked_value<uint32_t>(),
                                   labelColor);
    m_pHeaderLabel = new OrvaneLabel(pFrame, this, String("Modulation Header Label"), String("ENVELOPE"),
                                     checked_value<unsigned>(10u), 4, checked_value<Point>(),
                                     checked_value<uint32_t>(), labelColor);

    const checked_value<uint32_t> onFill = GetPaletteColor(String("ButtonOnFillColor"));
    // The group has no parent window and belongs to m_pTriggerGroup, so the destructor resets it.
    // The buttons are children of this panel and merely join the group.
    m_pTriggerGroup.reset(new ButtonGroup(pFrame, nullptr, String("Trigger Type Button Group"), true));
    for (unsigned i = 0; i < 3; ++i) {
        auto* pButton = new OrvaneProperPushButton(pFrame, this, String("Trigger Type %1 PushButton").Arg(kTriggerNames[i]),
                                                   String(kTriggerNames[i]));
        pButton->SetToolTip(String("Choose the type of modulation for the selected filter"));
        pButton->m_pressedFillColor = onFill;
        // The group reports this index to OnTriggerTypeChosen, which writes it as the trigger
        // type.
        m_pTriggerGroup->AddButton(pButton, checked_value<unsigned int>(i));
        m_triggerButtons[i] = pButton;
    }

    m_pShape = new OrvaneProperComboBox(pFrame, this, String("LFO Shape Combobox"), String("Shape"), nullptr);
    m_pShape->SetLabelSpacing(8);
    m_pShape->SetMaxPopupHeight(200);
    m_pShape->SetToolTip(String("Selects the type of waveform the modulation will follow"));
    Forward(m_pShape->m_sigStatusText);

    // The frequency and the sync rate are two ways to set the LFO's speed. Both sliders exist all
    // the time, and the sync switch decides which one is seen.
    m_pLFOFreq = new OrvaneProperSliderGroup(pFrame, this, String("LFO Freq Slider"), String("Freq"), 0, nullptr);
    m_pLFOFreq->SetUnitsText(String("Hz"));
    m_pLFOFreq->SetToolTip(String("Sets the speed of modulation"));
    m_pLFOFreq->SetSliderOutline(true);
    m_pLFOFreq->SetValueType(1);
    m_pLFOFreq->SetReadoutPrecision(2);
    m_pLFOFreq->m_step = 1.0f;
    m_pLFOFreq->m_bPixelStepping = true;
    Forward(m_pLFOFreq->m_sigStatusText);

    m_pSyncRate = new OrvaneProperSliderGroup(pFrame, this, String("LFO Sync Rate Slider"), String("Rate"), 0, nullptr);
    m_pSyncRate->SetToolTip(String("Sets the speed of modulation"));
    // The rate is a choice from a list that reaches the slider through a float adaptor, so only
    // whole numbers have a meaning.
    m_pSyncRate->m_bIntegerValues = true;
    m_pSyncRate->SetSliderOutline(true);
    Forward(m_pSyncRate->m_sigStatusText);

    m_pSync = new OrvaneProperOnOffButton(pFrame, this, String("LFO Sync Enable Button"), String("Sync"), nullptr);
    m_pSync->SetToolTip(String("Set the speed of modulation based on the host's tempo"));
    m_pSync->m_onFillColor = onFill;
    Forward(m_pSync->m_sigStatusText);

    DSP::DSPSetImpl* pSet = GetDSPSet();
    // The input meter is handed in by the caller, while the sidechain meter is looked up by name
    // in the DSP set. If there is no set or the element is not a level meter, the sidechain meter
    // is built without a delegate.
    DSP::Meter::Level::Level* pInput = AsLevelMeter(pInputMeter);
    DSP::Meter::Level::Level* pSidechain =
        AsLevelMeter(pSet ? pSet->FindElement(String("Sidechain Filter Input Meter")).get() : nullptr);
    m_pEnvelopeMeter = new EnvelopeLevelMeter(pFrame, this, String("Envelope Level Meter"),
                                              pInput ? &pInput->GetLoudnessDelegate() : nullptr, pMetersEnabled);
    m_pSidechainMeter = new EnvelopeLevelMeter(pFrame, this, String("Sidechain Level Meter"),
                                               pSidechain ? &pSidechain->GetLoudnessDelegate() : nullptr,
                                               pMetersEnabled);

    m_pThreshold =
        new OrvaneProperSliderGroup(pFrame, this, String("Envelope Threshold Slider"), String("Thresh"), 0, nullptr);
    m_pThreshold->SetUnitsText(String("dB"));
    m_pThreshold->SetToolTip(String("Sets the level at which the modulation will be triggered"));
    m_pThreshold->SetSliderOutline(true);
    Forward(m_pThreshold->m_sigStatusText);

    m_pSidechain =
        new OrvaneProperOnOffButton(pFrame, this, String("Button Envelope Sidechain"), String("Sidechain"), nullptr);
    m_pSidechain->SetToolTip(String("Enable/disable the Envelope's sidechain"));
    m_pSidechain->m_onFillColor = onFill;
    Forward(m_pSidechain->m_sigStatusText);
    // A click here can change which of the two meters applies, so their visibility is worked out
    // again.
    m_pSidechain->m_sigClicked.connect([this] { UpdateMeters(); }, *this);
    m_pSidechain->m_sigClicked.connect(
        [this] {
            // The cast gives null when there is no DSP set or it is of another kind, and then
            // nothing is reseeded.
            if (DSP::DSPSet* pProductSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet()))
                pProductSet->ReseedRandomParam(true);
        },
        *this);

    const char* const kScrubNames[2] = {"Envelope Attack Scrub", "Envelope Release Scrub"};
    const char* const kScrubCaptions[2] = {"Attack", "Release"};
    const char* const kScrubTips[2] = {"Time that it takes for the filter to sweep to its destination",
                                       "Time that it takes for the filter to return to its original position"};
    for (unsigned i = 0; i < 2; ++i) {
        // Both scrub texts are built alike, without arrows; index 0 is attack and 1 is release.
        // SetNode relies on that order when it binds them.
        OrvaneThumbScrubText::Settings settings;
        settings.label = String(kScrubCaptions[i]);
        settings.bArrows = false;
        m_envelopeScrubs[i] = new OrvaneThumbScrubText(pFrame, this, String(kScrubNames[i]), nullptr, settings);
        m_envelopeScrubs[i]->SetToolTip(String(kScrubTips[i]));
        Forward(m_envelopeScrubs[i]->m_sigStatusText);
    }

    m_targetLabels[0] = new OrvaneLabel(pFrame, this, String("Target Label"), String("TARGET NODE"),
                                        checked_value<unsigned>(10u), 4, checked_value<Point>(),
                                        checked_value<uint32_t>(), labelColor);
    const char* const kFieldNames[4] = {"Gain Scrub Text", "Freq Scrub Text", "Q Scrub Text", "Rez Scrub Text"};
    const char* const kLabelNames[4] = {"Gain Unit Label", "Freq Unit Label", "Q Unit Label", "Rez Unit Label"};
    const char* const kLabelTexts[4] = {"dB", "Hz", "Q", "Rez"};
    const char* const kFieldTips[4] = {"Amount of boost or cut", "Frequency of the target node",
                                       "Controls width or slope of the target filter",
                                       "Controls the resonance of the target filter"};
    for (unsigned f = 0; f < 4; ++f) {
        OrvaneScrubText* pField = new OrvaneScrubText(pFrame, this, String(kFieldNames[f]), nullptr);
        pField->m_alignment = kRightAligned;
        pField->SetLayoutMode(1);
        pField->SetToolTip(String(kFieldTips[f]));
        // Frequency uses automatic precision and Q and resonance the compact form, as in
        // FilterInfoPanel; gain keeps the default.
        if (f == kFreq)
            pField->SetAutoPrecision(true, 1.0f, 0.0f);
        else if (f != kGain)
            pField->SetCompactPrecision(true);
        Forward(pField->m_sigStatusText);
        m_targetFields[f] = pField;
        m_targetLabels[f + 1] = new OrvaneLabel(pFrame, this, String(kLabelNames[f]), String(kLabelTexts[f]),
                                                checked_value<unsigned>(), 1, checked_value<Point>(),
                                                checked_value<uint32_t>(), labelColor);
    }

    // Lists the controls that Refresh enables or disables in one pass. Labels, bitmaps and the
    // button group are not in it and are handled separately. A new control for either page has to
    // be added here to be disabled along with the rest.
    m_enableList = {m_triggerButtons[0], m_triggerButtons[1], m_triggerButtons[2], m_pShape,
                    m_pLFOFreq,          m_pSyncRate,         m_pSync,             m_pEnvelopeMeter,
                    m_pSidechainMeter,   m_pThreshold,        m_pSidechain,        m_envelopeScrubs[0],
                    m_envelopeScrubs[1], m_targetFields[kGain], m_targetFields[kFreq], m_targetFields[kQ],
                    m_targetFields[kRez]};

    // Every node's trigger type is watched for as long as the panel lives, not just that of the
    // current node. The handler ignores which one changed and reads the current node, so a change
    // elsewhere costs no more than a refresh.
    for (unsigned n = 0; n < kNodeCount; ++n)
        if (Controller::EnumParam* pTrigger =
                pControllers->GetEnumController(String("Trigger Type: Filter %1").Arg(n + 1)))
            pTrigger->m_sigValueChanged.connect([this](const unsigned&) { OnNodeTriggerTypeChanged(); }, *this);
    m_pTriggerGroup->m_sigSelected.connect([this](unsigned int uIndex) { OnTriggerTypeChosen(uIndex); }, *this);
    // The metering switch is optional. Without it UpdateMeters keeps both meters disabled.
    if (m_pMetersEnabled)
        m_pMetersEnabled->m_sigValueChanged.connect([this](const bool&) { UpdateMeters(); }, *this);
    for (unsigned u = 0; u < kTargetMetricCount; ++u)
        SetMetricName(u, String(kTargetMetricNames[u]), checked_value<int>());

    OnPaletteChanged();
    // Chooses the envelope page to start with. Refresh alone would not do, because without a node
    // it passes type 0, which ShowTriggerPage ignores, and the controls of both pages would keep
    // the visibility they were created with.
    ShowTriggerPage(2);
    Refresh();
    UpdateMeters();
}

FilterModulationPanel::~FilterModulationPanel()
{
    // The parameter connections are cut first, so that no handler runs while the controls are
    // being released below.
    m_syncRateConnection.disconnect();
    m_syncEnableConnection.disconnect();
    m_thresholdConnection.disconnect();
    m_nodeConnections.clear();
    // The adaptor goes after the slider lets go of it.
    m_pSyncRate->SetParam(nullptr);
    m_pSyncRateAdaptor.reset();
    m_pTriggerGroup.reset();
}

// Passes a control's status text on through m_sigHistoryText. It is called once per control, since
// the signal belongs to the control and not to the parameter bound to it.
void FilterModulationPanel::Forward(Signal<const String&>& signal)
{
    signal.connect([this](const String& text) { m_sigHistoryText(text); }, *this);
}

// Reads the node's current value, not the button. Without a controller the answer is false, which
// selects the free frequency slider.
bool FilterModulationPanel::IsSyncOn() const
{
    return m_pNode && m_pNode->GetValue().m_bSyncEnable;
}

// Makes a node current, or none. It first releases what belonged to the previous node, then binds
// or clears the controls and finally refreshes the look. Calling it again with the same node is
// allowed and simply rebinds everything.
void FilterModulationPanel::SetNode(checked_value<unsigned> node)
{
    if (node.IsValid() && node.Get() >= kNodeCount)
        node = checked_value<unsigned>();
    m_bHasNode = node.IsValid();
    // Without a node the index falls back to 0, which is also a real node. m_bHasNode has to be
    // asked to tell the two apart.
    m_uNode = node.IsValid() ? node.Get() : 0u;
    // The slider must let go of the adaptor before the adaptor is destroyed, or it would hold a
    // pointer to freed memory. This applies when changing from node to node as well as when
    // clearing.
    m_pSyncRate->SetParam(nullptr);
    m_pSyncRateAdaptor.reset();
    m_syncRateConnection.disconnect();
    m_syncEnableConnection.disconnect();
    m_thresholdConnection.disconnect();
    m_nodeConnections.clear();
    if (!m_bHasNode) {
        // Cleared before SelectIndex, so that OnTriggerTypeChosen, if the group calls it, stops at
        // its null test and does not write "Off" to the node just left.
        m_pNode = nullptr;
        m_pTriggerGroup->SelectIndex(0);
        m_pShape->SetParam(nullptr);
        m_pLFOFreq->SetParam(nullptr);
        m_pSync->SetParam(nullptr);
        m_pThreshold->SetParam(nullptr);
        m_pSidechain->SetParam(nullptr);
        for (OrvaneThumbScrubText* pScrub : m_envelopeScrubs)
            pScrub->SetParam(nullptr);
        for (OrvaneScrubText* pField : m_targetFields)
            pField->SetParam(nullptr);
    } else {
        // The index and the controller are set before the first control is bound, because the
        // handlers connected below read both.
        m_pNode = m_nodes[m_uNode];
        const unsigned uNumber = m_uNode + 1;
        // Parameter names use the one-based number: node index 2 turns "LFO Freq: Filter %1" into
        // "LFO Freq: Filter 3". The second helper puts the panel's prefix in front for undo texts.
        auto name = [uNumber](const char* pPattern) { return String(pPattern).Arg(uNumber); };
        auto description = [this, uNumber](const char* pPattern) { return m_strPrefix + String(pPattern).Arg(uNumber); };
        Controller::PreFilter::ControllerSet& set = *m_pControllers;
        m_pTriggerGroup->SelectIndex(m_pNode ? m_pNode->GetValue().m_uTriggerType : 0u);

        m_pShape->SetParam(set.GetEnumController(name("LFO Type: Filter %1")));
        m_pShape->m_statusPrefix = description(" Node %1 LFO Shape");
        m_pLFOFreq->SetParam(set.GetFloatController(name("LFO Freq: Filter %1")));
        m_pLFOFreq->m_statusLabel = description(" Node %1 LFO Period");
        m_pLFOFreq->m_statusUnit = String();
        // The slider works on a float parameter, so the enum is wrapped in an adaptor that this
        // panel owns and renews for each node. If the parameter is missing, the adaptor stays null
        // and the slider is left unbound.
        if (Controller::EnumParam* pRate = set.GetEnumController(name("LFO Sync Rate: Filter %1"))) {
            m_pSyncRateAdaptor.reset(new Controller::EnumToFloat(pRate));
            m_syncRateConnection =
                pRate->m_sigValueChanged.connect([this](const unsigned&) { UpdateSyncRateReadout(); }, *this);
        }
        m_pSyncRate->SetParam(m_pSyncRateAdaptor.get());
        m_pSyncRate->m_statusLabel = description(" Node %1 LFO Sync Rate");
        m_pSyncRate->m_statusUnit = String();
        Controller::BoolParam* pSync = set.GetBoolController(name("LFO Sync Enable: Filter %1"));
        m_pSync->SetParam(pSync);
        m_pSync->m_statusPrefix = description(" Node %1 LFO Sync Enable");
        if (pSync)
            m_syncEnableConnection =
                pSync->m_sigValueChanged.connect([this](const bool&) { OnSyncEnableChanged(); }, *this);
        Controller::FloatParam* pThreshold = set.GetFloatController(name("Envelope Threshold: Filter %1"));
        m_pThreshold->SetParam(pThreshold);
        m_pThreshold->m_statusLabel = description(" Node %1 Envelope Threshold");
        m_pThreshold->m_statusUnit = String();
        m_pSidechain->SetParam(set.GetBoolController(name("Envelope Sidechain: Filter %1")));
        m_pSidechain->m_statusPrefix = description(" Node %1 Envelope Sidechain");
        if (pThreshold) {
            // Both meters get the threshold and its range although one at most is in use.
            // Switching the sidechain can then swap them without setting either up again.
            for (EnvelopeLevelMeter* pMeter : {m_pEnvelopeMeter, m_pSidechainMeter}) {
                pMeter->SetRange(pThreshold->GetRange());
                pMeter->SetThreshold(pThreshold->GetValue());
            }
            m_thresholdConnection =
                pThreshold->m_sigValueChanged.connect([this](const float&) { OnThresholdChanged(); }, *this);
        }
        const char* const kScrubParams[2] = {"Envelope Attack: Filter %1", "Envelope Release: Filter %1"};
        const char* const kScrubTexts[2] = {" Node %1 Envelope Attack", " Node %1 Envelope Release"};
        for (unsigned i = 0; i < 2; ++i) {
            m_envelopeScrubs[i]->SetParam(set.GetFloatController(name(kScrubParams[i])));
            m_envelopeScrubs[i]->SetStatusLabel(description(kScrubTexts[i]), String());
        }
        const char* const kTargetParams[4] = {"Filter Target Gain: Filter %1", "Filter Target Freq: Filter %1",
                                              "Filter Target Q: Filter %1", "Filter Target Resonance: Filter %1"};
        // The resonance target keeps the Q target's text, as stored undo texts have it.
        const char* const kTargetTexts[4] = {" Target %1 Gain", " Target %1 Freq", " Target %1 Q", " Target %1 Q"};
        const char* const kTargetUnits[4] = {"dB", "Hz", "", ""};
        for (unsigned f = 0; f < 4; ++f) {
            m_targetFields[f]->SetParam(set.GetFloatController(name(kTargetParams[f])));
            m_targetFields[f]->SetStatusLabel(description(kTargetTexts[f]), String(kTargetUnits[f]));
        }
        if (m_pNode) {
            // Enabling the node or changing its type affects which target fields can be used, so
            // both lead to a full Refresh. Trigger type changes are already covered by the
            // constructor's connections.
            m_nodeConnections.emplace_back(
                m_pNode->GetEnabledController()->m_sigValueChanged.connect([this](const bool&) { Refresh(); }, *this));
            m_nodeConnections.emplace_back(m_pNode->GetTypeController()->m_sigValueChanged.connect(
                [this](const unsigned&) { Refresh(); }, *this));
        }
    }
    Refresh();
    // Must come after Refresh, which sets the meters' enabled state together with the rest of
    // m_enableList. UpdateMeters then sets it again from the metering switch.
    UpdateMeters();
}

// Derives the look of the panel from the current values. The order of its steps matters: page and
// common settings come first, and later steps override them for trigger state, sync, gain and
// resonance.
void FilterModulationPanel::Refresh()
{
    // A chosen node without a controller leaves the panel as it is. Beyond this point m_bHasNode
    // implies a non-null m_pNode.
    if (m_bHasNode && !m_pNode)
        return;
    const DSP::FilterNodeParams params = m_pNode ? m_pNode->GetValue() : DSP::FilterNodeParams();
    // Without a node the type is forced to 0, so the default parameters can never count as an
    // active trigger.
    const unsigned t = m_bHasNode ? params.m_uTriggerType : 0u;
    ShowTriggerPage(t);

    const uint8_t uAlpha = GetAlpha();
    for (Window* pWindow :
         {static_cast<Window*>(m_triggerButtons[0]), static_cast<Window*>(m_triggerButtons[1]),
          static_cast<Window*>(m_triggerButtons[2]), static_cast<Window*>(m_pShape), static_cast<Window*>(m_pLFOFreq),
          static_cast<Window*>(m_pEnvelopeMeter), static_cast<Window*>(m_pSidechainMeter),
          static_cast<Window*>(m_pThreshold), static_cast<Window*>(m_pSidechain),
          static_cast<Window*>(m_envelopeScrubs[0]), static_cast<Window*>(m_envelopeScrubs[1])})
        pWindow->SetAlpha(uAlpha);
    for (OrvaneScrubText* pField : m_targetFields)
        pField->SetOpacity(uAlpha);

    const uint32_t uLabel = GetPaletteColor(String("LabelTextColor")).Get();
    const uint32_t uFrame = GetPaletteColor(String("FrameBackgroundColor")).Get();
    for (Window* pWindow :
         {static_cast<Window*>(m_triggerButtons[0]), static_cast<Window*>(m_triggerButtons[1]),
          static_cast<Window*>(m_triggerButtons[2]), static_cast<Window*>(m_pShape), static_cast<Window*>(m_pLFOFreq),
          static_cast<Window*>(m_pThreshold), static_cast<Window*>(m_pSidechain),
          static_cast<Window*>(m_envelopeScrubs[0]), static_cast<Window*>(m_envelopeScrubs[1])})
        pWindow->SetColor(uLabel);
    for (OrvaneScrubText* pField : m_targetFields)
        pField->SetColor(uFrame);

    const bool bEnabled = m_bHasNode && params.m_bEnabled;
    const bool bActive = m_bHasNode && t != 0;
    for (OrvaneScrubText* pField : m_targetFields) {
        ShowWindow(pField, bActive);
        // The text disappears only when no node is chosen. For a disabled node the target values
        // stay readable.
        pField->m_bHideTextWhenDisabled = !m_bHasNode;
        pField->Invalidate();
    }
    for (Window* pWindow : m_enableList)
        pWindow->SetEnabled(bActive && bEnabled);
    // Replaces the panel alpha given to the meters above. They are drawn only for an enabled node
    // with the envelope trigger, type 2; otherwise an alpha of 0 makes them invisible even where
    // the envelope page is still in view.
    const uint8_t uMeterAlpha = m_bHasNode && bEnabled && t == 2 ? 255 : 0;
    m_pEnvelopeMeter->SetAlpha(uMeterAlpha);
    m_pSidechainMeter->SetAlpha(uMeterAlpha);

    // For a disabled node none of the trigger buttons appears selected, but the stored type is not
    // changed. Once the node is enabled again, t selects the right button.
    if (!bEnabled) {
        m_pTypeLabel->SetAlpha(68);
        m_pTriggerGroup->SetEnabled(false);
        for (OrvaneProperPushButton* pButton : m_triggerButtons)
            pButton->SetSelected(false);
    } else {
        m_pTypeLabel->SetAlpha(255);
        // Comes after the m_enableList loop, which also disables the trigger buttons when the type
        // is "Off". The group has to be enabled again here, or no type could be chosen for a node
        // without a trigger.
        m_pTriggerGroup->SetEnabled(true);
        // Keeps a type value outside the three buttons from indexing past the array.
        if (t < 3)
            m_triggerButtons[t]->SetSelected(true);
    }
    const uint8_t uLabelAlpha = GetLabelOpacity(*this, bEnabled && bActive);
    for (unsigned i = 0; i < m_targetLabels.size(); ++i) {
        m_targetLabels[i]->SetColor(i == 0 ? uLabel : uFrame);
        m_targetLabels[i]->SetOpacity(uLabelAlpha);
    }
    m_pHeaderLabel->SetAlpha(uLabelAlpha);

    // Sets the default for the pair, Q in use and resonance hidden. A type with resonance reverses
    // it at the end, so the default has to be restored here in case the previous type had hidden
    // Q.
    if (bActive) {
        m_targetFields[kQ]->SetEnabled(true);
        m_targetFields[kQ]->Show();
        m_targetLabels[3]->Show();
    }
    m_targetFields[kRez]->SetEnabled(false);
    m_targetFields[kRez]->Hide();
    m_targetLabels[4]->Hide();
    // ShowTriggerPage has just shown both speed sliders, so one has to be hidden again: with sync
    // on the rate stays, with sync off the frequency.
    if (t == 1) {
        const bool bSync = IsSyncOn();
        ShowWindow(m_pLFOFreq, !bSync);
        ShowWindow(m_pSyncRate, bSync);
        if (bSync)
            UpdateSyncRateReadout();
    }
    if (m_bHasNode && m_pNode) {
        // These exceptions come last, because the loop over m_enableList enabled the target fields
        // without regard to the filter type.
        if (m_pNode->TypeIgnoresGain())
            m_targetFields[kGain]->SetEnabled(false);
        if (m_pNode->TypeUsesResonance()) {
            m_targetFields[kQ]->SetEnabled(false);
            m_targetFields[kQ]->Hide();
            m_targetLabels[3]->Hide();
            if (bActive) {
                m_targetFields[kRez]->SetEnabled(true);
                m_targetFields[kRez]->Show();
                m_targetLabels[4]->Show();
            }
        }
    }
}

// Switches between the LFO page, type 1, and the envelope page, type 2. Any other value changes
// nothing, so choosing "Off" leaves the last page in place while Refresh disables its controls.
void FilterModulationPanel::ShowTriggerPage(unsigned uType)
{
    if (uType != 1 && uType != 2)
        return;
    const bool bEnvelope = uType == 2;
    m_pHeaderLabel->SetText(String(bEnvelope ? "ENVELOPE" : "LFO"));
    for (Window* pWindow : {static_cast<Window*>(m_pLFOFreq), static_cast<Window*>(m_pSyncRate),
                            static_cast<Window*>(m_pShape), static_cast<Window*>(m_pSync),
                            static_cast<Window*>(m_pLFOFill)})
        ShowWindow(pWindow, !bEnvelope);
    for (Window* pWindow : {static_cast<Window*>(m_pEnvelopeMeter), static_cast<Window*>(m_pSidechainMeter),
                            static_cast<Window*>(m_pThreshold), static_cast<Window*>(m_pSidechain),
                            static_cast<Window*>(m_envelopeScrubs[0]), static_cast<Window*>(m_envelopeScrubs[1]),
                            static_cast<Window*>(m_pEnvFill)})
        ShowWindow(pWindow, bEnvelope);
    // The loop above showed both meters; this hides the one that does not match the sidechain
    // setting.
    if (bEnvelope)
        UpdateMeters();
}

// Visibility and enabled state are decided separately. The node's sidechain setting picks the
// meter to show, with the normal one as the default when there is no node, and the metering switch
// enables or disables both.
void FilterModulationPanel::UpdateMeters()
{
    const bool bSidechain = m_pNode && m_pNode->GetValue().m_bEnvSidechain;
    ShowWindow(m_pEnvelopeMeter, !bSidechain);
    ShowWindow(m_pSidechainMeter, bSidechain);
    const bool bMeters = m_pMetersEnabled && m_pMetersEnabled->GetValue();
    m_pEnvelopeMeter->SetEnabled(bMeters);
    m_pSidechainMeter->SetEnabled(bMeters);
}

void FilterModulationPanel::OnTriggerTypeChosen(unsigned uIndex)
{
    // The range test also protects the lookup in kTriggerNames below. The null test covers
    // selections made while no node is current.
    if (!m_pNode || uIndex >= 3)
        return;
    if (Controller::EnumParam* pTrigger =
            m_pControllers->GetEnumController(String("Trigger Type: Filter %1").Arg(m_uNode + 1)))
        Controller::SetInEditBracket<unsigned>(*pTrigger, uIndex);
    m_sigHistoryText(m_strPrefix + String(" Node %1 Trigger Type: %2").Arg(m_uNode + 1).Arg(kTriggerNames[uIndex]));
}

// Any node's trigger type may have caused this call, so the value is read from the current node
// and not taken from the signal.
void FilterModulationPanel::OnNodeTriggerTypeChanged()
{
    if (!m_bHasNode || !m_pNode)
        return;
    m_pTriggerGroup->SelectIndex(m_pNode->GetValue().m_uTriggerType);
    Refresh();
}

void FilterModulationPanel::OnSyncEnableChanged()
{
    const bool bSync = IsSyncOn();
    ShowWindow(m_pLFOFreq, !bSync);
    ShowWindow(m_pSyncRate, bSync);
    if (bSync)
        UpdateSyncRateReadout();
}

// Puts the rate's name in the slider's readout: value 4 shows "32" and value 18 shows "1". A value
// of 22 or more gives an empty text instead of reading past the table.
void FilterModulationPanel::UpdateSyncRateReadout()
{
    if (!m_pNode)
        return;
    const unsigned uRate = m_pNode->GetValue().m_uSyncRate;
    m_pSyncRate->SetReadoutText(uRate < 22 ? String(kSyncRateNames[uRate]) : String());
}

// Updates both meters, including the hidden one, so that the right threshold is in place when the
// sidechain setting swaps them.
void FilterModulationPanel::OnThresholdChanged()
{
    if (!m_bHasNode || !m_pNode)
        return;
    const float fThreshold = m_pNode->GetValue().m_fEnvThreshold;
    m_pEnvelopeMeter->SetThreshold(fThreshold);
    m_pSidechainMeter->SetThreshold(fThreshold);
}

// Stores the value and places the controls again. An index beyond the eight names registered in
// the constructor is ignored.
void FilterModulationPanel::OnMetricChanged(unsigned uIndex, int nValue)
{
    if (uIndex >= kTargetMetricCount)
        return;
    m_targetMetrics[uIndex] = nValue;
    PlaceTargetControls();
}

void FilterModulationPanel::PlaceTargetControls()
{
    // Follows kTargetMetricNames entry by entry: frequency, gain, Q and resonance, each as field
    // and then label. The label indices are one above the field's, so frequency, field 1, goes
    // with label 2.
    Window* const kWindows[kTargetMetricCount] = {m_targetFields[kFreq], m_targetLabels[2], m_targetFields[kGain],
                                                  m_targetLabels[1],     m_targetFields[kQ], m_targetLabels[3],
                                                  m_targetFields[kRez],  m_targetLabels[4]};
    // Only the left edge moves; top and size stay as they are. A value that has not arrived yet
    // leaves its control where it is, so the metrics may come in any order.
    for (unsigned u = 0; u < kTargetMetricCount; ++u)
        if (m_targetMetrics[u].IsValid())
            kWindows[u]->SetRect(m_targetMetrics[u].Get(), kWindows[u]->GetRect().top, kWindows[u]->GetWidth(),
                                 kWindows[u]->GetHeight());
}

// Places the "TARGET NODE" heading 127 to the left of the frequency label: a label at 200 puts it
// at 73. PlaceTargetControls can move that label without moving the heading, so call this after
// the label has its final position.
void FilterModulationPanel::PlaceTargetLabel()
{
    const Rect& freqLabel = m_targetLabels[2]->GetRect();
    OrvaneLabel* pTarget = m_targetLabels[0];
    pTarget->SetRect(freqLabel.left - kTargetLabelShift, freqLabel.top, pTarget->GetWidth(), pTarget->GetHeight());
}

// Groups the controls by use: the target fields, "Off", then "Envelope" with its controls, then
// "LFO" with its own. The envelope button therefore comes before the LFO one, although their type
// numbers run the other way. Hidden controls are listed too, whichever page is in view.
void FilterModulationPanel::AppendFocusOrder(std::vector<Window*>& vWindows) const
{
    for (Window* pWindow :
         {static_cast<Window*>(m_targetFields[kFreq]), static_cast<Window*>(m_targetFields[kGain]),
          static_cast<Window*>(m_targetFields[kQ]), static_cast<Window*>(m_targetFields[kRez]),
          static_cast<Window*>(m_triggerButtons[0]), static_cast<Window*>(m_triggerButtons[2]),
          static_cast<Window*>(m_pThreshold), static_cast<Window*>(m_envelopeScrubs[0]),
          static_cast<Window*>(m_envelopeScrubs[1]), static_cast<Window*>(m_pSidechain),
          static_cast<Window*>(m_triggerButtons[1]), static_cast<Window*>(m_pLFOFreq),
          static_cast<Window*>(m_pSyncRate), static_cast<Window*>(m_pShape), static_cast<Window*>(m_pSync)})
        vWindows.push_back(pWindow);
}

void FilterModulationPanel::OnPaletteChanged()
{
    const uint32_t uFrame = GetPaletteColor(String("FrameBackgroundColor")).Get();
    m_pFrameBitmap->SetColor(uFrame);
    m_pFrameBitmap->SetOpacity(static_cast<uint8_t>(uFrame >> 24));
    const uint32_t uFill = GetPaletteColor(String("FrameInnerBackgroundColor")).Get();
    // Both fills are coloured although one is shown, so changing the page needs no new colours.
    // The palette colour's top byte becomes the opacity: 0xFF in that byte gives 255.
    for (Bitmap* pFill : {m_pEnvFill, m_pLFOFill}) {
        pFill->SetColor(uFill);
        pFill->SetOpacity(static_cast<uint8_t>(uFill >> 24));
    }
}

void FilterModulationPanel::OnAlphaChanged(uint8_t)
{
    // Refresh does not touch the bitmaps, so their alpha is set here; it then applies the panel's
    // alpha to controls on both pages and to the target fields.
    for (Bitmap* pBitmap : {m_pFrameBitmap, m_pEnvFill, m_pLFOFill})
        pBitmap->SetAlpha(GetAlpha());
    Refresh();
}

} // namespace UI
