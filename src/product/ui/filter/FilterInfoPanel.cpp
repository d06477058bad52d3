/*
 * Builds one table row per filter node and one set of target fields, and keeps them in step with
 * the node controllers. A click in a row writes to the controller and sends signals out; the
 * controllers' enable and type signals come back through UpdateRow, which sets the row's look from
 * the stored values. SetNode binds the target fields to one node and decides which of them show.
 * m_rows and m_nodes share a zero-based index, while parameter names and undo texts use the number
 * one higher. An entry of m_nodes may be null, and the handlers then leave that node alone.
 */
#include "product/ui/filter/FilterInfoPanel.h"

#include "dsp/filters/PreFilterControllerSet.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/ui/filter/FilterCurve.h"
#include "product/ui/filter/FilterShapeSelector.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneLabel.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/widgets/Bitmap.h"

namespace UI {

namespace {

constexpr unsigned kMetricCount = 10;
// A name's position is the index under which OnMetricChanged stores its value in m_metrics.
// FilterNodeRow::ApplyMetrics gets that list by position, so names must not be reordered on their
// own.
const char* const kMetricNames[kMetricCount] = {"Band Shape X", "Band Shape Width", "Freq Scrub X", "Freq Label X",
                                                "Gain Scrub X", "Gain Label X",     "Q Scrub X",    "Q Label X",
                                                "Rez Scrub X",  "Rez Label X"};
// The texts start with a space because they are appended directly to m_strPrefix. A prefix of
// "Filter" and node number 2 give "Filter Node 2 Gain".
const char* const kNodeHistory[FilterNodeRow::kFieldCount] = {" Node %1 Gain", " Node %1 Freq", " Node %1 Q",
                                                              " Node %1 Rez"};
// The resonance field keeps the Q text, as the stored undo texts have it.
const char* const kTargetHistory[FilterNodeRow::kFieldCount] = {" Target %1 Gain", " Target %1 Freq",
                                                                " Target %1 Q", " Target %1 Q"};
const char* const kUnits[FilterNodeRow::kFieldCount] = {"dB", "Hz", "", ""};
constexpr int kRightAligned = 2;
constexpr int kTargetLabelShift = 127;

void ShowWindow(Window* pWindow, bool bShow)
{
    if (bShow)
        pWindow->Show();
    else
        pWindow->Hide();
}

// Puts the one-based node number into the pattern and looks the parameter up by the resulting
// name: "Filter Q: Filter %1" with 3 becomes "Filter Q: Filter 3". Passing a zero-based index
// would name the wrong node.
Controller::FloatParam* NodeField(Controller::PreFilter::ControllerSet* pControllers, unsigned uNumber,
                                  const char* pPattern)
{
    return pControllers->GetFloatController(String(pPattern).Arg(uNumber));
}

} // namespace

FilterInfoPanel::FilterInfoPanel(Frame* pFrame, Window* pParent, Controller::PreFilter::ControllerSet* pControllers,
                                 const String& prefix)
    : Window(pFrame, pParent, String("FilterInfoPanel")),
      PluginWindow(this),
      m_strPrefix(prefix),
      m_pControllers(pControllers),
      m_metrics(kMetricCount)
{
    SetLayoutMode(1);
    // A missing controller stays in the array as null, so m_nodes[n] has to be tested before use.
    for (unsigned n = 0; n < kNodeCount; ++n)
        m_nodes[n] = pControllers->GetFilterNodeController(n);
    m_pFrameBitmap = new Bitmap(pFrame, this, String("Background Frame Bitmap"),
                                String("UI/png/Filter_InfoBackgroundFrame.png"), Point(0, 0), 4);
    m_pFillBitmap = new Bitmap(pFrame, this, String("Background Fill Bitmap"),
                               String("UI/png/Filter_InfoBackgroundFill.png"), Point(5, 30), 4);
    new OrvaneLabel(pFrame, this, String("Filter Info Label"), String("FILTER INFO"), checked_value<unsigned>(10u), 4,
                    checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(String("LabelTextColor")));

    // With room for six rows reserved, emplace_back never has to move a row that is already built.
    m_rows.reserve(kNodeCount);
    for (unsigned n = 0; n < kNodeCount; ++n) {
        const unsigned uNumber = n + 1;
        // Only the button caption is filled in here. The other patterns go to the row with %1
        // still in them, together with uNumber.
        m_rows.emplace_back(pFrame, this, pControllers, String("Node %1 Button"), String("%1").Arg(uNumber),
                            String("NodeShape %1 Selector"),
                            std::array<const char*, 4>{"NodeGain %1 Scrub Text", "NodeFreq %1 Scrub Text",
                                                       "NodeQ %1 Scrub Text", "NodeRez %1 Scrub Text"},
                            std::array<const char*, 4>{"Gain %1 Unit Label", "Freq %1 Unit Label", "Q %1 Unit Label",
                                                       "Rez %1 Unit Label"},
                            std::array<const char*, 4>{"Amount of boost or cut", "Frequency of the current band",
                                                       "Controls width or slope of the filter",
                                                       "Controls resonance of the filter"},
                            uNumber);
        FilterNodeRow& row = m_rows.back();
        // The selector takes the zero-based index, unlike the names: the first row passes 0 here
        // but binds "Filter Gain: Filter 1" below.
        row.m_pSelector->SetNode(n);
        const char* const kPatterns[FilterNodeRow::kFieldCount] = {"Filter Gain: Filter %1", "Filter Freq: Filter %1",
                                                                   "Filter Q: Filter %1",
                                                                   "Filter Resonance: Filter %1"};
        for (unsigned f = 0; f < FilterNodeRow::kFieldCount; ++f) {
            row.m_fields[f]->SetParam(NodeField(pControllers, uNumber, kPatterns[f]));
            row.m_fields[f]->SetStatusLabel(m_strPrefix + String(kNodeHistory[f]).Arg(uNumber), String(kUnits[f]));
        }
    }

    m_targetLabels[0] = new OrvaneLabel(pFrame, this, String("Target Label"), String("TARGET NODE"),
                                        checked_value<unsigned>(10u), 4, checked_value<Point>(),
                                        checked_value<uint32_t>(), checked_value<String>(String("LabelTextColor")));
    const char* const kTargetFields[4] = {"Gain Scrub Text", "Freq Scrub Text", "Q Scrub Text", "Rez Scrub Text"};
    const char* const kTargetLabels[4] = {"Gain Unit Label", "Freq Unit Label", "Q Unit Label", "Rez Unit Label"};
    const char* const kTargetTexts[4] = {"dB", "Hz", "Q", "Rez"};
    const char* const kTargetTips[4] = {"Amount of boost or cut", "Frequency of the target node",
                                        "Controls width or slope of the target filter",
                                        "Controls the resonance of the target filter"};
    const uint32_t uFrame = GetPaletteColor(String("FrameBackgroundColor")).Get();
    for (unsigned f = 0; f < FilterNodeRow::kFieldCount; ++f) {
        // The target fields start without a parameter; SetNode binds them once a node is chosen.
        OrvaneScrubText* pField = new OrvaneScrubText(pFrame, this, String(kTargetFields[f]), nullptr);
        pField->SetToolTip(String(kTargetTips[f]));
        pField->m_alignment = kRightAligned;
        pField->SetLayoutMode(1);
        pField->SetColor(uFrame);
        // Frequency gets automatic precision, Q and resonance the compact form, and gain keeps the
        // field's default.
        if (f == FilterNodeRow::kFreq)
            pField->SetAutoPrecision(true, 1.0f, 0.0f);
        else if (f != FilterNodeRow::kGain)
            pField->SetCompactPrecision(true);
        pField->m_sigStatusText.connect([this](const String& text) { m_sigHistoryText(text); }, *this);
        m_targetFields[f] = pField;
        // Slot 0 holds the "TARGET NODE" heading, so a unit label sits one slot after its field:
        // "dB" is field 0 and label 1, "Rez" is field 3 and label 4.
        m_targetLabels[f + 1] = new OrvaneLabel(pFrame, this, String(kTargetLabels[f]), String(kTargetTexts[f]),
                                                checked_value<unsigned>(), 1);
    }

    for (unsigned n = 0; n < kNodeCount; ++n) {
        FilterNodeRow& row = m_rows[n];
        row.m_pButton->m_sigFocusGained.connect([this, n] { OnNodeButtonFocused(n); }, *this);
        // One click does two things through separate connections: it announces the node as
        // selected and it writes the node's enabled state.
        row.m_pButton->m_sigClicked.connect([this, n] { m_sigNodeSelected(n); }, *this);
        row.m_pButton->m_sigClicked.connect([this, n] { OnNodeButtonClicked(n); }, *this);
        row.m_pButton->m_sigAltClicked.connect([this, n] { OnNodeButtonAltClicked(n); }, *this);
        row.m_pSelector->m_sigShapeChosen.connect([this, n](unsigned uType) { OnNodeShapeChosen(uType, n); }, *this);
        for (OrvaneScrubText* pField : row.m_fields) {
            pField->m_sigActivated.connect([this, n] { m_sigNodeSelected(n); }, *this);
            pField->m_sigStatusText.connect([this](const String& text) { m_sigHistoryText(text); }, *this);
        }
        if (m_nodes[n]) {
            // Enable and type are the values UpdateRow derives a row's look from, so these two
            // signals are enough to refresh it. The numeric fields are bound to their own
            // parameters.
            m_nodes[n]->GetEnabledController()->m_sigValueChanged.connect([this, n](const bool&) { UpdateRow(n); },
                                                                          *this);
            m_nodes[n]->GetTypeController()->m_sigValueChanged.connect([this, n](const unsigned&) { UpdateRow(n); },
                                                                       *this);
        }
    }
    for (unsigned u = 0; u < kMetricCount; ++u)
        SetMetricName(u, String(kMetricNames[u]), checked_value<int>());

    // The signals connected above report later changes only, so the first look is set by calling
    // the update methods directly. SetNode with an unset value leaves the target fields unbound.
    OnPaletteChanged();
    for (unsigned n = 0; n < kNodeCount; ++n)
        UpdateRow(n);
    SetNode(checked_value<unsigned>());
}

FilterInfoPanel::~FilterInfoPanel() = default;

void FilterInfoPanel::OnNodeButtonFocused(unsigned uNode)
{
    // A clicked button selects its node through the click.
    if (GetFrame()->GetInputKind() != 0)
        m_sigNodeSelected(uNode);
}

// Does nothing for a node without a controller, so the loops in OnNodeButtonAltClicked can call it
// for every index without a test of their own.
void FilterInfoPanel::SetNodeEnabled(unsigned uNode, bool bEnabled)
{
    if (m_nodes[uNode])
        Controller::SetInEditBracket<bool>(*m_nodes[uNode]->GetEnabledController(), bEnabled);
}

// Takes the button's selected state as the wanted value. The undo text is built from the
// controller's value after the write, so it names the state the controller really holds.
void FilterInfoPanel::OnNodeButtonClicked(unsigned uNode)
{
    if (uNode >= kNodeCount || !m_nodes[uNode])
        return;
    SetNodeEnabled(uNode, m_rows[uNode].m_pButton->IsSelected());
    const bool bNow = m_nodes[uNode]->GetEnabledController()->GetValue();
    m_sigHistoryText(m_strPrefix + String(" Node %1 %2").Arg(uNode + 1).Arg(String(bNow ? "Enable" : "Disable")));
}

// Solos a node, or enables everything when that node is already the only one on. With nodes 1 and
// 3 on, an alt-click on 3 leaves just 3 enabled; a second one turns on every node that has a
// controller. The pattern from before the solo is not stored, so it does not come back.
void FilterInfoPanel::OnNodeButtonAltClicked(unsigned uNode)
{
    if (uNode >= kNodeCount || !m_nodes[uNode])
        return;
    bool bOthers = false;
    for (unsigned n = 0; n < kNodeCount; ++n)
        if (n != uNode && m_nodes[n] && m_nodes[n]->GetEnabledController()->GetValue())
            bOthers = true;
    if (m_nodes[uNode]->GetEnabledController()->GetValue() && !bOthers) {
        for (unsigned n = 0; n < kNodeCount; ++n)
            SetNodeEnabled(n, true);
        m_sigHistoryText(m_strPrefix + String(" Enable All Nodes"));
        return;
    }
    for (unsigned n = 0; n < kNodeCount; ++n)
        SetNodeEnabled(n, false);
    // The loop above does not spare the chosen node, so this call has to come after it.
    SetNodeEnabled(uNode, true);
    m_sigHistoryText(m_strPrefix + String(" Node %1 Solo").Arg(uNode + 1));
}

// Does not write the shape itself. It reseeds the random parameter if the DSP set is a
// DSP::DSPSet, since the cast gives null for another kind or for no set, and then sends the undo
// text.
void FilterInfoPanel::OnNodeShapeChosen(unsigned uType, unsigned uNode)
{
    if (DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet()))
        pSet->ReseedRandomParam(true);
    m_sigHistoryText(m_strPrefix + String(" Node %1 Filter Shape: %2").Arg(uNode + 1).Arg(GetFilterTypeDisplayName(uType)));
}

// Sets a row's look from the controller's current enable and type values. It can be called at any
// time and as often as needed, because it keeps no state of its own.
void FilterInfoPanel::UpdateRow(unsigned uNode)
{
    if (uNode >= kNodeCount || !m_nodes[uNode])
        return;
    const FilterNodeRow& row = m_rows[uNode];
    const bool bEnabled = m_nodes[uNode]->GetEnabledController()->GetValue();
    row.m_pButton->SetSelected(bEnabled);
    const uint32_t uLabel = GetPaletteColor(String("LabelTextColor")).Get();
    const uint8_t uOpacity = GetLabelOpacity(*this, bEnabled);
    for (OrvaneLabel* pLabel : row.m_labels) {
        pLabel->SetColor(uLabel);
        pLabel->SetOpacity(uOpacity);
    }
    row.m_pSelector->SetColor(uLabel);
    row.m_pSelector->SetEnabled(bEnabled);
    row.m_pSelector->SetOpacity(GetAlpha());
    row.m_pButton->SetOpacity(GetAlpha());
    for (OrvaneScrubText* pField : row.m_fields) {
        pField->SetColor(uLabel);
        pField->SetEnabled(bEnabled);
        pField->SetOpacity(GetAlpha());
    }
    // This must follow the loop, which enables the fields by the node's state alone. Placed
    // earlier, it would be undone and the gain of a type that ignores gain would stay editable.
    if (m_nodes[uNode]->TypeIgnoresGain())
        row.m_fields[FilterNodeRow::kGain]->SetEnabled(false);
    // The type decides whether the row offers Q or resonance.
    row.ShowWidthField(m_nodes[uNode]->TypeUsesResonance());
}

void FilterInfoPanel::SetNode(checked_value<unsigned> node)
{
    if (node.IsValid() && node.Get() >= kNodeCount)
        node = checked_value<unsigned>();
    if (node.IsValid()) {
        // The focus follows the selection into the same control of the new row.
        const Window* pFocus = GetFrame()->GetFocus();
        for (const FilterNodeRow& row : m_rows)
            if (pFocus && m_rows[node.Get()].SameKind(row, pFocus)) {
                m_rows[node.Get()].SameKind(row, pFocus)->Focus();
                return;
            }
    }
    // From here an unset node and a node without a controller take the same path: pNode is null,
    // the fields lose their parameters and are hidden.
    Controller::FilterNodeController* pNode = node.IsValid() ? m_nodes[node.Get()] : nullptr;
    const char* const kTargetPatterns[FilterNodeRow::kFieldCount] = {
        "Filter Target Gain: Filter %1", "Filter Target Freq: Filter %1", "Filter Target Q: Filter %1",
        "Filter Target Resonance: Filter %1"};
    for (unsigned f = 0; f < FilterNodeRow::kFieldCount; ++f) {
        if (pNode) {
            const unsigned uNumber = node.Get() + 1;
            m_targetFields[f]->SetParam(NodeField(m_pControllers, uNumber, kTargetPatterns[f]));
            m_targetFields[f]->SetStatusLabel(m_strPrefix + String(kTargetHistory[f]).Arg(uNumber),
                                              String(kUnits[f]));
        } else {
            m_targetFields[f]->SetParam(nullptr);
        }
    }
    const uint32_t uLabel = GetPaletteColor(String("LabelTextColor")).Get();
    const uint32_t uFrame = GetPaletteColor(String("FrameBackgroundColor")).Get();
    const bool bEnabled = pNode && pNode->GetEnabledController()->GetValue();
    // Trigger type 0 is "Off" in the modulation panel, and without a trigger the target fields are
    // hidden. The labels take the opacity of an enabled node only if the node is enabled and has a
    // trigger.
    const bool bShown = pNode && pNode->GetValue().m_uTriggerType != 0;
    for (OrvaneScrubText* pField : m_targetFields)
        ShowWindow(pField, bShown);
    const uint8_t uOpacity = GetLabelOpacity(*this, bEnabled && bShown);
    for (unsigned i = 0; i < m_targetLabels.size(); ++i) {
        m_targetLabels[i]->SetColor(i == 0 ? uLabel : uFrame);
        m_targetLabels[i]->SetOpacity(uOpacity);
    }
    OrvaneScrubText* pQ = m_targetFields[FilterNodeRow::kQ];
    OrvaneScrubText* pRez = m_targetFields[FilterNodeRow::kRez];
    // The pair starts from a default, Q on and resonance off, and a type with resonance swaps it
    // further down. The default has to be set again here, because the node shown before may have
    // left Q hidden.
    if (bShown) {
        pQ->SetEnabled(true);
        pQ->Show();
        m_targetLabels[3]->Show();
    }
    pRez->SetEnabled(false);
    pRez->Hide();
    m_targetLabels[4]->Hide();
    if (pNode) {
        // The gain field is bound and visible for such a type but cannot be edited.
        if (pNode->TypeIgnoresGain())
            m_targetFields[FilterNodeRow::kGain]->SetEnabled(false);
        if (pNode->TypeUsesResonance()) {
            pQ->SetEnabled(false);
            pQ->Hide();
            m_targetLabels[3]->Hide();
            if (bShown) {
                pRez->SetEnabled(true);
                pRez->Show();
                m_targetLabels[4]->Show();
            }
        }
    }
}

// Needs the final layout, because the heading is placed from the frequency label: with that
// label's left edge at 300, the heading starts at 173 on the same top line.
void FilterInfoPanel::AlignAfterLayout()
{
    for (const FilterNodeRow& row : m_rows)
        row.AlignFocusFrames();
    const Rect& freqLabel = m_targetLabels[2]->GetRect();
    OrvaneLabel* pTarget = m_targetLabels[0];
    pTarget->SetRect(freqLabel.left - kTargetLabelShift, freqLabel.top, pTarget->GetWidth(), pTarget->GetHeight());
}

// Frequency comes before gain here, although the field arrays put gain first; the metric names
// list frequency first too. The target fields precede the table rows.
void FilterInfoPanel::AppendFocusOrder(std::vector<Window*>& vWindows) const
{
    for (unsigned f : {FilterNodeRow::kFreq, FilterNodeRow::kGain, FilterNodeRow::kQ, FilterNodeRow::kRez})
        vWindows.push_back(m_targetFields[f]);
    for (const FilterNodeRow& row : m_rows)
        row.AppendFocusOrder(vWindows);
}

// The top byte of a palette colour is its alpha and is passed on as the bitmap's opacity:
// 0x80FFFFFF gives 128.
void FilterInfoPanel::OnPaletteChanged()
{
    const uint32_t uFrame = GetPaletteColor(String("FrameBackgroundColor")).Get();
    m_pFrameBitmap->SetColor(uFrame);
    m_pFrameBitmap->SetOpacity(static_cast<uint8_t>(uFrame >> 24));
    const uint32_t uFill = GetPaletteColor(String("FrameInnerBackgroundColor")).Get();
    m_pFillBitmap->SetColor(uFill);
    m_pFillBitmap->SetOpacity(static_cast<uint8_t>(uFill >> 24));
}

// The argument is unused; GetAlpha is read instead. The rows are updated as well, since UpdateRow
// is where their controls take the panel's alpha.
void FilterInfoPanel::OnAlphaChanged(uint8_t)
{
    m_pFrameBitmap->SetAlpha(GetAlpha());
    m_pFillBitmap->SetAlpha(GetAlpha());
    for (unsigned n = 0; n < kNodeCount; ++n)
        UpdateRow(n);
}

// Values arrive one at a time. Each is stored and the whole list is applied again, so the rows may
// be handed entries that are still unset.
void FilterInfoPanel::OnMetricChanged(unsigned uIndex, int nValue)
{
    if (uIndex >= kMetricCount)
        return;
    m_metrics[uIndex] = nValue;
    for (const FilterNodeRow& row : m_rows)
        row.ApplyMetrics(m_metrics);
}

} // namespace UI
