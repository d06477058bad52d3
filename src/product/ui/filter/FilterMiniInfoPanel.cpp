/*
 * Shows one filter node in a single row and rebinds that row when another node is chosen. SetNode
 * drops the old node's connections, binds the controls to the new node's parameters and ends in
 * Refresh, which derives visibility, colours and enabled states from the node's current values.
 * The node's enable and type signals also lead to Refresh, so edits made in this row and elsewhere
 * take the same path. m_node is the zero-based choice and m_pNode its controller; the two are set
 * together.
 */
#include "product/ui/filter/FilterMiniInfoPanel.h"

#include "dsp/filters/PreFilterControllerSet.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/ui/filter/FilterCurve.h"
#include "product/ui/filter/FilterShapeSelector.h"
#include "ui/designkit/OrvaneLabel.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneScrubText.h"

namespace UI {

namespace {

constexpr unsigned kMetricCount = 12;
// The first ten names keep the order used in FilterInfoPanel.cpp, because both panels pass their
// list to FilterNodeRow::ApplyMetrics. The slope button's entries follow them.
const char* const kMetricNames[kMetricCount] = {"Band Shape X", "Band Shape Width", "Freq Scrub X", "Freq Label X",
                                                "Gain Scrub X", "Gain Label X",     "Q Scrub X",    "Q Label X",
                                                "Rez Scrub X",  "Rez Label X",      "Slope Button X",
                                                "Slope Button Width"};

} // namespace

FilterMiniInfoPanel::FilterMiniInfoPanel(Frame* pFrame, Window* pParent,
                                         Controller::PreFilter::ControllerSet* pControllers, const String& prefix)
    : Window(pFrame, pParent, String("FilterMiniInfoPanel")),
      m_strPrefix(prefix),
      m_pControllers(pControllers),
      m_row(pFrame, this, pControllers, String("Band Button"), String(), String("Filter Shape Selector"),
            {"Gain Scrub Text", "Freq Scrub Text", "Q Scrub Text", "Rez Scrub Text"},
            {"Gain Unit Label", "Freq Unit Label", "Q Unit Label", "Rez Unit Label"},
            {"Amount of boost or cut", "Frequency of the current band", "Controls width or slope of the filter",
             "Controls the resonance of the filter"},
            0),
      m_metrics(kMetricCount)
{
    m_row.m_pSelector->m_sigShapeChosen.connect([this](unsigned uType) { OnShapeChosen(uType); }, *this);
    // The row's fields last as long as the panel, so forwarding is connected once here. SetNode
    // changes only their parameters and texts.
    for (OrvaneScrubText* pField : m_row.m_fields)
        pField->m_sigStatusText.connect([this](const String& text) { m_sigHistoryText(text); }, *this);
    for (unsigned u = 0; u < kMetricCount; ++u)
        SetMetricName(u, String(kMetricNames[u]), checked_value<int>());
    Refresh();
}

FilterMiniInfoPanel::~FilterMiniInfoPanel() = default;

void FilterMiniInfoPanel::SetNode(checked_value<unsigned> node)
{
    if (node.IsValid() && node.Get() > 5)
        node = checked_value<unsigned>();
    m_node = node;
    m_row.m_pSelector->SetNode(node);
    // The old connections go before the new node is attached; otherwise changes to a node no
    // longer shown would keep refreshing the panel.
    m_paramConnections.clear();
    m_buttonConnection.disconnect();
    m_pNode = node.IsValid() && m_pControllers ? m_pControllers->GetFilterNodeController(node.Get()) : nullptr;
    if (m_pNode) {
        const unsigned uNumber = node.Get() + 1;
        m_buttonConnection = m_row.m_pButton->m_sigClicked.connect([this] { OnBandButtonClicked(); }, *this);
        m_row.m_pButton->SetSelected(m_pNode->GetEnabledController()->GetValue());
        m_row.m_pButton->SetCaptionText(String("%1").Arg(uNumber));
        // The order must be that of FilterNodeRow's fields: gain, frequency, Q, resonance. The
        // history and unit tables below are read with the same index.
        Controller::FloatParam* const kParams[FilterNodeRow::kFieldCount] = {
            m_pNode->GetGainController(), m_pNode->GetFreqController(), m_pNode->GetQController(),
            m_pControllers->GetFloatController(String("Filter Resonance: Filter %1").Arg(uNumber))};
        const char* const kHistory[FilterNodeRow::kFieldCount] = {" Node %1 Gain", " Node %1 Freq", " Node %1 Q",
                                                                  " Node %1 Q"};
        const char* const kUnits[FilterNodeRow::kFieldCount] = {"dB", "Hz", "", ""};
        for (unsigned f = 0; f < FilterNodeRow::kFieldCount; ++f) {
            m_row.m_fields[f]->SetParam(kParams[f]);
            m_row.m_fields[f]->SetStatusLabel(m_strPrefix + String(kHistory[f]).Arg(uNumber), String(kUnits[f]));
        }
        m_paramConnections.emplace_back(m_pNode->GetEnabledController()->m_sigValueChanged.connect(
            [this](const bool&) { Refresh(); }, *this));
        m_paramConnections.emplace_back(m_pNode->GetTypeController()->m_sigValueChanged.connect(
            [this](const unsigned&) { Refresh(); }, *this));
    } else {
        m_row.m_pButton->SetCaptionText(String());
        for (OrvaneScrubText* pField : m_row.m_fields)
            pField->SetParam(nullptr);
    }
    Refresh();
}

void FilterMiniInfoPanel::Refresh()
{
    // A chosen node without a controller leaves the controls as they are. Past this test a valid
    // m_node means a non-null m_pNode, which the reads below rely on.
    if (m_node.IsValid() && !m_pNode)
        return;
    const bool bNode = m_node.IsValid();
    const bool bEnabled = bNode && m_pNode->GetEnabledController()->GetValue();
    const uint32_t uFrame = GetPaletteColor(String("FrameBackgroundColor")).Get();
    m_row.m_pButton->SetOpacity(GetAlpha());
    m_row.m_pSelector->SetOpacity(GetAlpha());
    m_row.m_pSelector->SetColor(uFrame);
    // Text is hidden only when there is no node. A node that is merely disabled still shows its
    // values, although they cannot be edited; the fields below follow the same rule.
    m_row.m_pSelector->SetHideTextWhenDisabled(!bNode);
    m_row.m_pSelector->SetEnabled(bEnabled);
    m_row.m_pSelector->Invalidate();
    for (OrvaneScrubText* pField : m_row.m_fields) {
        pField->SetOpacity(GetAlpha());
        pField->SetColor(uFrame);
        pField->m_bHideTextWhenDisabled = !bNode;
        pField->SetEnabled(bEnabled);
        pField->Invalidate();
    }
    const uint8_t uOpacity = GetLabelOpacity(*this, bEnabled);
    for (OrvaneLabel* pLabel : m_row.m_labels) {
        pLabel->SetColor(uFrame);
        pLabel->SetOpacity(uOpacity);
    }
    if (bNode) {
        m_row.m_pButton->Show();
        m_row.m_pButton->SetSelected(bEnabled);
        m_row.ShowWidthField(m_pNode->TypeUsesResonance());
        // Has to come after the loop, which enables the gain field along with the others.
        if (m_pNode->TypeIgnoresGain())
            m_row.m_fields[FilterNodeRow::kGain]->SetEnabled(false);
    } else {
        m_row.m_pButton->Hide();
        m_row.m_pButton->SetSelected(false);
        m_row.m_fields[FilterNodeRow::kRez]->SetEnabled(false);
        m_row.m_fields[FilterNodeRow::kRez]->Hide();
        m_row.m_labels[FilterNodeRow::kRez]->Hide();
    }
}

// A non-null m_pNode implies that m_node is set, so reading it below is valid. Index 4 that has
// just been switched off gives " Node 5 Disable" after the prefix.
void FilterMiniInfoPanel::OnBandButtonClicked()
{
    if (!m_pNode)
        return;
    Controller::BoolParam* pEnabled = m_pNode->GetEnabledController();
    Controller::SetInEditBracket<bool>(*pEnabled, m_row.m_pButton->IsSelected());
    m_sigHistoryText(m_strPrefix + String(" Node %1 %2")
                                       .Arg(m_node.Get() + 1)
                                       .Arg(String(pEnabled->GetValue() ? "Enable" : "Disable")));
}

// Unlike the button's connection, this one is made in the constructor and stays while no node is
// chosen, hence the test.
void FilterMiniInfoPanel::OnShapeChosen(unsigned uType)
{
    if (!m_node.IsValid())
        return;
    m_sigHistoryText(m_strPrefix + String(" Node %1 Filter Shape: %2")
                                       .Arg(m_node.Get() + 1)
                                       .Arg(GetFilterTypeDisplayName(uType)));
}

// The argument is unused, since Refresh reads GetAlpha itself.
void FilterMiniInfoPanel::OnAlphaChanged(uint8_t)
{
    Refresh();
}

void FilterMiniInfoPanel::OnMetricChanged(unsigned uIndex, int nValue)
{
    if (uIndex >= kMetricCount)
        return;
    // The stored list is applied as a whole on each change, with entries that have not arrived yet
    // still unset.
    m_metrics[uIndex] = nValue;
    m_row.ApplyMetrics(m_metrics);
}

} // namespace UI
