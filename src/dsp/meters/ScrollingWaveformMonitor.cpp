#include "dsp/meters/ScrollingWaveformMonitor.h"

#include "dsp/framework/ElementHost.h"
#include "dsp/meters/MonitorWidthQueue.h"

#include <algorithm>

namespace DSP {
namespace ScrollingWaveformMonitor {

namespace {

constexpr uint32_t kQueueSlots = 16;

void ReserveStatistics(Statistics& statistics, uint32_t uChannels)
{
    statistics.assign(ScrollingWaveformMonitor::kStatisticCount, std::vector<std::vector<float>>(uChannels));
    for (auto& channels : statistics)
        for (auto& column : channels)
            column.reserve(MonitorColumns::kMaxWidth);
}

} // namespace

MeterCommand::MeterCommand(ScrollingWaveformMonitor* pMonitor)
    : Object(String("ScrollingWaveformCommand")), m_pMonitor(pMonitor), m_rows(pMonitor->GetSnapshotRowCount())
{
    const uint32_t uChannels = pMonitor->GetDisplayChannelCount();
    for (RowSnapshot& row : m_rows) {
        ReserveStatistics(row.m_statistics, uChannels);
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
    : m_fHistorySeconds(fHistorySeconds),
      m_uRowCount(uRowCount),
      m_uChannelCount(uChannelCount),
      m_uSampleRate(uSampleRate),
      m_uSingleRowIndex(std::min(uSingleRowIndex, uRowCount)),
      m_uWidth(std::min(uWidth, MonitorColumns::kMaxWidth)),
      m_uSamplesPerColumn(0),
      m_uDisplayChannelCount(std::max(uDisplayChannelCount, uChannelCount)),
      m_pHost(pHost)
{
    m_pCommand = new MeterCommand(this);
    m_pQueuedWidths = std::make_unique<MonitorWidthQueue>(String("ScrollingWaveformMonitor Queued Meter Widths"),
                                                          kQueueSlots, true);
    m_rows.resize(m_uRowCount + 1);
    m_uSamplesPerColumn = MonitorColumns::SamplesPerColumn(m_uSampleRate, m_fHistorySeconds, m_uWidth);
    for (RowState& row : m_rows) {
        ReserveStatistics(row.m_statistics, m_uDisplayChannelCount);
        for (auto* pCounters : {&row.m_inputCount, &row.m_outputCount, &row.m_inputColumn, &row.m_outputColumn})
            pCounters->assign(m_uDisplayChannelCount, 0u);
    }
}

// The command is not ours: once posted, the owner's queues delete it.
ScrollingWaveformMonitor::~ScrollingWaveformMonitor() = default;

bool ScrollingWaveformMonitor::RequestWidth(uint32_t uColumns)
{
    return m_pQueuedWidths->Push(uColumns);
}

bool ScrollingWaveformMonitor::Prologue()
{
    if (!m_pHost->IsEditorOpen())
        return false;
    uint32_t uWidth = 0;
    if (m_pQueuedWidths->PopLast(uWidth))
        SetWidth(uWidth);
    return m_bReady;
}

void ScrollingWaveformMonitor::SetWidth(uint32_t uWidth)
{
    // Widths the ring arithmetic cannot serve keep the previous width;
    // oversized ones are clamped to the reserved room.
    const uint32_t w = MonitorColumns::UsableWidth(m_uSampleRate, m_fHistorySeconds, uWidth);
    if (w == 0)
        return;
    if (m_bReady && w == m_uWidth)
        return;
    m_uWidth = w;
    for (RowState& row : m_rows) {
        for (auto& channels : row.m_statistics)
            for (auto& column : channels)
                column.assign(w, 0.0f);
        for (auto* pCounters : {&row.m_inputCount, &row.m_outputCount, &row.m_inputColumn, &row.m_outputColumn})
            std::fill(pCounters->begin(), pCounters->end(), 0u);
    }
    m_uSamplesPerColumn = MonitorColumns::SamplesPerColumn(m_uSampleRate, m_fHistorySeconds, w);
    m_bReady = true;
}

void ScrollingWaveformMonitor::RecordBlock(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow,
                                           bool bOutput)
{
    if (!Prologue())
        return;
    if (IsSingleRow())
        uRow = m_uSingleRowIndex;
    if (uRow >= m_rows.size() || ppChannels == nullptr)
        return;
    RowState& row = m_rows[uRow];
    const uint32_t uMin = bOutput ? kOutputMin : kInputMin;
    const uint32_t uMax = bOutput ? kOutputMax : kInputMax;
    std::vector<uint32_t>& counts = bOutput ? row.m_outputCount : row.m_inputCount;
    std::vector<uint32_t>& columns = bOutput ? row.m_outputColumn : row.m_inputColumn;
    for (uint32_t c = 0; c < m_uChannelCount; ++c) {
        if (ppChannels[c] == nullptr)
            continue;
        MonitorColumns::AccumulateMinMax(uFrames, ppChannels[c], m_uSamplesPerColumn, m_uWidth,
                                         row.m_statistics[uMin][c], row.m_statistics[uMax][c], counts[c], columns[c]);
    }
    if (bOutput)
        m_bNewData.store(true, std::memory_order_relaxed);
}

void ScrollingWaveformMonitor::RecordInput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow)
{
    RecordBlock(uFrames, ppChannels, uRow, false);
}

void ScrollingWaveformMonitor::RecordOutput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow)
{
    RecordBlock(uFrames, ppChannels, uRow, true);
}

void ScrollingWaveformMonitor::CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart,
                                       std::vector<unsigned int>& outputStart, Statistics& statistics)
{
    if (!m_bReady || uRow >= m_rows.size())
        return;
    const RowState& row = m_rows[uRow];
    const uint32_t w = m_uWidth;
    for (uint32_t c = 0; c < m_uDisplayChannelCount; ++c) {
        for (uint32_t s = 0; s < kStatisticCount; ++s) {
            std::vector<float>& out = statistics[s][c];
            out.resize(w, 0.0f);
            const std::vector<float>& values = row.m_statistics[s][c];
            if (values.empty())
                return;
            std::copy(values.begin(), values.end(), out.begin());
        }
        inputStart[c] = (row.m_inputColumn[c] + 1) % w;
        outputStart[c] = (row.m_outputColumn[c] + 1) % w;
    }
    if (uRow + 1 == GetSnapshotRowCount())
        m_bNewData.store(false, std::memory_order_relaxed);
}

} // namespace ScrollingWaveformMonitor
} // namespace DSP
