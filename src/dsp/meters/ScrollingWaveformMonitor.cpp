#include "dsp/meters/ScrollingWaveformMonitor.h"

namespace DSP {
namespace ScrollingWaveformMonitor {

MeterCommand::MeterCommand(ScrollingWaveformMonitor* pMonitor)
    : Object(String("ScrollingWaveformCommand")), m_pMonitor(pMonitor), m_rows(pMonitor->GetSnapshotRowCount())
{
    const uint32_t uChannels = pMonitor->GetDisplayChannelCount();
    for (RowSnapshot& row : m_rows) {
        InputOutputMonitor::ReserveStatistics(row.m_statistics, ScrollingWaveformMonitor::kStatisticCount,
                                              uChannels);
        row.m_inputStart.assign(uChannels, 0u);
        row.m_outputStart.assign(uChannels, 0u);
    }
}

MeterCommand::~MeterCommand() = default;

bool MeterCommand::ExecuteProcess()
{
    for (uint32_t i = 0; i < m_rows.size(); ++i) {
        RowSnapshot& row = m_rows[i];
        row.m_bHasData = m_pMonitor->HasNewData();
        if (row.m_bHasData)
            m_pMonitor->CopyRow(i, row.m_inputStart, row.m_outputStart, row.m_statistics);
    }
    return true;
}

bool MeterCommand::ExecuteUI()
{
    if (m_pMonitor->IsSingleRow()) {
        const uint32_t r = m_pMonitor->GetSingleRowIndex();
        if (m_pMonitor->HasNewData() && !m_rows.empty() && m_rows[0].m_bHasData && r < m_rows.size()) {
            RowSnapshot& row = m_rows[r];
            m_sigRowData(r, row.m_inputStart, row.m_outputStart, row.m_statistics);
            row.m_bHasData = false;
        }
        return true;
    }
    for (uint32_t i = 0; i < m_rows.size(); ++i) {
        const RowSnapshot& row = m_rows[i];
        if (row.m_bHasData)
            m_sigRowData(i, row.m_inputStart, row.m_outputStart, row.m_statistics);
    }
    return true;
}

ScrollingWaveformMonitor::ScrollingWaveformMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount,
                                                   uint32_t uWidth, uint32_t uSampleRate, float fHistorySeconds,
                                                   uint32_t uDisplayChannelCount, uint32_t uSingleRowIndex)
    : InputOutputMonitor(pHost, uRowCount, uChannelCount, uWidth, uSampleRate, fHistorySeconds, uDisplayChannelCount,
                         uSingleRowIndex, kStatisticCount, kInputOutputTrackCount,
                         String("ScrollingWaveformMonitor Queued Meter Widths"))
{
    m_pCommand = new MeterCommand(this);
}

// The command is not ours: once posted, the owner's queues delete it.
ScrollingWaveformMonitor::~ScrollingWaveformMonitor() = default;

void ScrollingWaveformMonitor::CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart,
                                       std::vector<unsigned int>& outputStart, Statistics& statistics)
{
    std::vector<unsigned int>* starts[] = {&inputStart, &outputStart};
    CopyTracks(uRow, starts, statistics);
}

} // namespace ScrollingWaveformMonitor
} // namespace DSP
