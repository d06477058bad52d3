/*
 * Turns the context record of the latest processing call into twelve lines of text. Refresh copies
 * the record, collects one optional string per row, then writes the rows in a single pass, dimming
 * those without a value. Row names, labels, values and windows share one index, so a row has to be
 * added or moved in all of them together. OnRectChanged stacks the rows under row 0 and places the
 * buttons.
 */
#include "product/ui/options/HostSyncViewer.h"

#include "plugin/Plugin.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"

namespace UI {
namespace Dialog {

namespace {

namespace Ctx = HookMusicalContext;

const uint8_t kDimmed = 120;
const int kWidth = 185;
const int kHeight = 260;

const char* const kRowNames[HostSyncViewer::kRowCount] = {
    "Tempo Text",           "Transport Text",         "Time Signature Text",       "Absolute Position Text",
    "Measure Position Text", "Samples To Next Beat Text", "Samples To Next Bar Text", "Loop Text",
    "Loop Start Text",      "Loop End Text",          "Sample Position Text",      "Tick Position Text"};
const char* const kLabels[HostSyncViewer::kRowCount] = {
    "Tempo:",         "Transport state:", "Time signature:",       "Absolute pos:",
    "Measure pos:",   "Samples to next beat:", "Samples to next bar:", "Looping:",
    "Loop start:",    "Loop end:",        "Position (samples):",   "Position (ticks):"};
// Indexed directly by Ctx::TransportState, so the order and number of entries have to match the
// states it returns.
const char* const kStates[] = {"Unknown", "Stopped", "Playing", "Recording", "Paused"};

} // namespace

// The rows are made first, since OnRectChanged places nothing until all twelve exist.
HostSyncViewer::HostSyncViewer(Frame* pFrame, Window* pParent, Plugin* pPlugin)
    : HostTool(pFrame, pParent, pPlugin, String("HostSyncViewer"), String("Host Sync Viewer"), 13)
{
    // Not sized to their texts: row 0's size, from the layout, is every row's.
    for (const char* pName : kRowNames)
        m_vRows.push_back(new Text(pFrame, this, String(pName), String(), checked_value<unsigned>(), 4,
                                   checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), false));
    const uint32_t uText = GetPaletteColor(String("TextColor")).m_val;
    for (Text* pRow : m_vRows)
        pRow->SetColor(uText);
    SetSize(kWidth, kHeight);
    SetLayoutName(String("Layout_HostSyncDialog"));
    LoadLayoutFile();
    // The rows and buttons follow the size, fixed before the layout came.
    OnRectChanged();
}

void HostSyncViewer::Refresh()
{
    // One consistent record of the last processing call, none before it.
    uint8_t record[Ctx::kSize];
    // A null record means that nothing has been published yet. It goes to the same readers, and
    // the rows whose values come back invalid are dimmed.
    const uint8_t* pRecord = m_pPlugin->ReadPublishedContext(record) ? record : nullptr;
    std::vector<checked_value<String>> values(kRowCount);
    // Keeps "no value" apart from zero: an invalid number gives an invalid string and a dimmed
    // row, while a valid 0 is printed.
    const auto number = [](const checked_value<double>& value, int nDecimals) {
        return value.m_bValid ? checked_value<String>(String("%1").Arg(value.m_val, nDecimals))
                              : checked_value<String>();
    };
    values[0] = number(Ctx::Tempo(pRecord), 3);
    // This row gets a text in any case, "Unknown" being one of the states, so it is not dimmed.
    values[1] = checked_value<String>(String(kStates[Ctx::TransportState(pRecord)]));
    checked_value<uint32_t> numerator, denominator;
    Ctx::TimeSignature(pRecord, numerator, denominator);
    // Half a signature is of no use: 6 and 8 show as "6/8", but 6 alone leaves the row empty.
    if (numerator.m_bValid && denominator.m_bValid)
        values[2] = checked_value<String>(String("%1/%2").Arg(numerator.m_val).Arg(denominator.m_val));
    // Row order differs from the record's numbering: values 1 to 4 fill rows 3 to 6, and value 0
    // goes to the last row, 11.
    values[3] = number(Ctx::MusicalValue(pRecord, 1), 4);
    values[4] = number(Ctx::MusicalValue(pRecord, 2), 4);
    values[5] = number(Ctx::MusicalValue(pRecord, 3), 1);
    values[6] = number(Ctx::MusicalValue(pRecord, 4), 1);
    checked_value<bool> looping;
    checked_value<float> start, end;
    Ctx::Loop(pRecord, looping, start, end);
    if (looping.m_bValid)
        values[7] = checked_value<String>(String(looping.m_val ? "yes" : "no"));
    if (start.m_bValid)
        values[8] = checked_value<String>(String("%1").Arg(start.m_val, 4));
    if (end.m_bValid)
        values[9] = checked_value<String>(String("%1").Arg(end.m_val, 4));
    const checked_value<int64_t> position = Ctx::SamplePosition(pRecord);
    if (position.m_bValid)
        values[10] = checked_value<String>(String("%1").Arg(static_cast<long long>(position.m_val)));
    values[11] = number(Ctx::MusicalValue(pRecord, 0), 4);

    for (unsigned u = 0; u < kRowCount; ++u) {
        const bool bShown = values[u].m_bValid;
        m_vRows[u]->SetText(bShown ? String("%1 %2").Arg(kLabels[u]).Arg(values[u].m_val) : String(kLabels[u]));
        m_vRows[u]->SetOpacity(bShown ? 255 : kDimmed);
    }
}

void HostSyncViewer::OnRectChanged()
{
    // A size change can arrive while the constructor is still running, before the rows are there
    // to index.
    if (m_vRows.size() == kRowCount) {
        m_vRows[0]->SetRect(13, 39, m_vRows[0]->GetWidth(), m_vRows[0]->GetHeight());
        for (unsigned u = 1; u < kRowCount; ++u) {
            // Each row copies the size of the one above, so row 0's size travels down. If row 0
            // ends at 53, row 1 starts at 56.
            const Rect& above = m_vRows[u - 1]->GetRect();
            m_vRows[u]->SetRect(above.left, above.bottom + 3, above.GetWidth(), above.GetHeight());
        }
        const int w = GetWidth();
        const int h = GetHeight();
        // At the size of 185 by 260, Close starts at x 106 and, being 50 wide, ends at 156, four
        // short of the help button at 160.
        m_pCloseButton->SetRect(w - 79, h - 24, m_pCloseButton->GetWidth(), m_pCloseButton->GetHeight());
        m_pHelpButton->SetRect(w - 25, h - 24, m_pHelpButton->GetWidth(), m_pHelpButton->GetHeight());
    }
    HostTool::OnRectChanged();
}

void HostSyncViewer::GetTabOrder(std::vector<Window*>& vTabOrder)
{
    vTabOrder.push_back(m_pCloseButton);
    vTabOrder.push_back(m_pHelpButton);
}

} // namespace Dialog
} // namespace UI
