#include "dsp/meters/GainReductionMonitor.h"

#include "dsp/framework/ElementHost.h"
#include "dsp/meters/MonitorWidthQueue.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace GainReductionMonitor {

namespace {

constexpr uint32_t kQueueSlots = 16;

void ReserveStatistics(Statistics& statistics, uint32_t uChannels)
{
    statistics.assign(GainReductionMonitor::kStatisticCount, std::vector<std::vector<float>>(uChannels));
    for (auto& channels : statistics)
        for (auto& column : channels)
            column.reserve(MonitorColumns::kMaxWidth);
}

} // namespace

MeterCommand::MeterCommand(GainReductionMonitor* pMonitor)
    : Object(String("GainMeterCommand")), m_pMonitor(pMonitor), m_rows(pMonitor->GetSnapshotRowCount())
{
    const uint32_t uChannels = pMonitor->GetDisplayChannelCount();
    for (RowSnapshot& row : m_rows) {
        ReserveStatistics(row.m_statistics, uChannels);
        row.m_inputStart.assign(uChannels, 0u);
        row.m_outputStart.assign(uChannels, 0u);
        row.m_gainStart.assign(uChannels, 0u);
    }
}

MeterCommand::~MeterCommand() = default;

bool MeterCommand::ExecuteProcess()
{
    for (uint32_t i = 0; i < m_rows.size(); ++i) {
        RowSnapshot& row = m_rows[i];
        row.m_bHasData = m_pMonitor->HasNewData();
        if (row.m_bHasData)
            m_pMonitor->CopyRow(i, row.m_inputStart, row.m_outputStart, row.m_gainStart, row.m_statistics);
    }
    return true;
}

bool MeterCommand::ExecuteUI()
{
    if (m_pMonitor->IsSingleRow()) {
        const uint32_t r = m_pMonitor->GetSingleRowIndex();
        if (m_pMonitor->HasNewData() && !m_rows.empty() && m_rows[0].m_bHasData && r < m_rows.size()) {
            RowSnapshot& row = m_rows[r];
            m_sigRowData(r, row.m_inputStart, row.m_outputStart, row.m_gainStart, row.m_statistics);
            row.m_bHasData = false;
        }
        return true;
    }
    for (uint32_t i = 0; i < m_rows.size(); ++i) {
        const RowSnapshot& row = m_rows[i];
        if (row.m_bHasData)
            m_sigRowData(i, row.m_inputStart, row.m_outputStart, row.m_gainStart, row.m_statistics);
    }
    return true;
}

GainReductionMonitor::GainReductionMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount,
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
    m_pQueuedWidths =
        std::make_unique<MonitorWidthQueue>(String("GainReductionMonitor Queued Meter Widths"), kQueueSlots, true);
    m_rows.resize(m_uRowCount + 1);
    m_uSamplesPerColumn = MonitorColumns::SamplesPerColumn(m_uSampleRate, m_fHistorySeconds, m_uWidth);
    for (RowState& row : m_rows) {
        ReserveStatistics(row.m_statistics, m_uDisplayChannelCount);
        for (auto* pCounters : {&row.m_inputCount, &row.m_outputCount, &row.m_gainCount, &row.m_inputColumn,
                                &row.m_outputColumn, &row.m_gainColumn})
            pCounters->assign(m_uDisplayChannelCount, 0u);
    }
}

// The command is not ours: once posted, the owner's queues delete it.
GainReductionMonitor::~GainReductionMonitor() = default;

bool GainReductionMonitor::RequestWidth(uint32_t uColumns)
{
    return m_pQueuedWidths->Push(uColumns);
}

bool GainReductionMonitor::Prologue()
{
    if (!m_pHost->IsEditorOpen())
        return false;
    uint32_t uWidth = 0;
    if (m_pQueuedWidths->PopLast(uWidth))
        SetWidth(uWidth);
    return m_bReady;
}

void GainReductionMonitor::SetWidth(uint32_t uWidth)
{
    // Widths the ring arithmetic and the gap fill cannot serve keep the
    // previous width; oversized ones are clamped to the reserved room.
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
        for (auto* pCounters : {&row.m_inputCount, &row.m_outputCount, &row.m_gainCount, &row.m_inputColumn,
                                &row.m_outputColumn, &row.m_gainColumn})
            std::fill(pCounters->begin(), pCounters->end(), 0u);
    }
    m_uSamplesPerColumn = MonitorColumns::SamplesPerColumn(m_uSampleRate, m_fHistorySeconds, w);
    m_bReady = true;
}

void GainReductionMonitor::RecordBlock(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow, bool bOutput)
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

void GainReductionMonitor::RecordInput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow)
{
    RecordBlock(uFrames, ppChannels, uRow, false);
}

void GainReductionMonitor::RecordOutput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow)
{
    RecordBlock(uFrames, ppChannels, uRow, true);
}

void GainReductionMonitor::AddGain(RowState& row, uint32_t uChannel, bool bIsDecibels, float fGain)
{
    float x = fGain;
    if (!bIsDecibels)
        x = x < 1e-20f ? -400.0f : std::log(x) * 8.685889f;
    std::vector<float>& gains = row.m_statistics[kGain][uChannel];
    uint32_t& uColumn = row.m_gainColumn[uChannel];
    if (x < gains[uColumn])
        gains[uColumn] = x;
    if (++row.m_gainCount[uChannel] >= m_uSamplesPerColumn) {
        row.m_gainCount[uChannel] = 0;
        uColumn = uColumn + 1 < m_uWidth ? uColumn + 1 : 0;
        gains[uColumn] = m_fGainResetValue.load(std::memory_order_relaxed);
    }
}

void GainReductionMonitor::RecordGains(uint32_t uCount, uint32_t uChannel, uint32_t uRow, const float* pGains,
                                       bool bIsDecibels)
{
    if (!Prologue())
        return;
    if (IsSingleRow())
        uRow = m_uSingleRowIndex;
    if (uRow >= m_rows.size() || uChannel >= m_uDisplayChannelCount || pGains == nullptr)
        return;
    RowState& row = m_rows[uRow];
    for (uint32_t i = 0; i < uCount; ++i)
        AddGain(row, uChannel, bIsDecibels, pGains[i]);
}

void GainReductionMonitor::RecordGain(uint32_t uChannel, uint32_t uRow, bool bIsDecibels, float fGain)
{
    if (!Prologue())
        return;
    if (uRow >= m_rows.size() || uChannel >= m_uDisplayChannelCount)
        return;
    AddGain(m_rows[uRow], uChannel, bIsDecibels, fGain);
}

bool GainReductionMonitor::IsFreshColumn(const RowState& row, uint32_t uStatistic, uint32_t uChannel,
                                         uint32_t uColumn) const
{
    if (uStatistic == kInputMin || uStatistic == kInputMax)
        return row.m_inputCount[uChannel] == 0 && row.m_inputColumn[uChannel] == uColumn;
    if (uStatistic == kOutputMin || uStatistic == kOutputMax)
        return row.m_outputCount[uChannel] == 0 && row.m_outputColumn[uChannel] == uColumn;
    return true;
}

void GainReductionMonitor::CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart,
                                   std::vector<unsigned int>& outputStart, std::vector<unsigned int>& gainStart,
                                   Statistics& statistics)
{
    if (!m_bReady || uRow >= m_rows.size())
        return;
    RowState& row = m_rows[uRow];
    const uint32_t w = m_uWidth;
    for (uint32_t c = 0; c < m_uDisplayChannelCount; ++c) {
        for (uint32_t s = 0; s < kStatisticCount; ++s) {
            std::vector<float>& out = statistics[s][c];
            out.resize(w, 0.0f);
            std::vector<float>& values = row.m_statistics[s][c];
            if (values.empty())
                return;
            // The current gain column holds nothing yet: show its neighbours
            // rather than a stale or reset value. A track whose own column
            // is elsewhere or already gathering keeps its data.
            if (row.m_gainCount[c] == 0 && IsFreshColumn(row, s, c, row.m_gainColumn[c])) {
                const uint32_t g = row.m_gainColumn[c];
                if (g > 0) {
                    float v = values[g - 1];
                    if (g != w - 1)
                        v = (v + values[g + 1]) * 0.5f;
                    values[g] = v;
                } else {
                    values[0] = values[1];
                }
            }
            std::copy(values.begin(), values.end(), out.begin());
        }
        inputStart[c] = (row.m_inputColumn[c] + 1) % w;
        outputStart[c] = (row.m_outputColumn[c] + 1) % w;
        gainStart[c] = (row.m_gainColumn[c] + 1) % w;
    }
    if (uRow + 1 == GetSnapshotRowCount())
        m_bNewData.store(false, std::memory_order_relaxed);
}

} // namespace GainReductionMonitor
} // namespace DSP
