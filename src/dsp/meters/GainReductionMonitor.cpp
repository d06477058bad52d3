/*
 * Keeps the lowest gain per display column of a dynamics stage beside the input and output
 * extremes that the base class gathers. Gain recording passes through Prologue, which applies
 * queued widths and decides whether to record, and ends in AddGain. For display, CopyRow first
 * fills a gain column that has just begun, then the base class copies the tracks. Recording and
 * copying share the rings without a lock, so both belong on the processing thread.
 */
#include "dsp/meters/GainReductionMonitor.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace GainReductionMonitor {

MeterCommand::MeterCommand(GainReductionMonitor* pMonitor) : MonitorCommand("GainMeterCommand", pMonitor) {}

MeterCommand::~MeterCommand() = default;

void MeterCommand::Emit(uint32_t uRow, const RowSnapshot& row)
{
    m_sigRowData(uRow, row.m_starts[0], row.m_starts[1], row.m_starts[2], StatisticsOf(row));
}

GainReductionMonitor::GainReductionMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount,
                                           uint32_t uWidth, uint32_t uSampleRate, float fHistorySeconds,
                                           uint32_t uDisplayChannelCount, uint32_t uSingleRowIndex)
    : InputOutputMonitor(pHost, uRowCount, uChannelCount, uWidth, uSampleRate, fHistorySeconds, uDisplayChannelCount,
                         uSingleRowIndex, kStatisticCount, kGainTrack + 1,
                         String("GainReductionMonitor Queued Meter Widths"))
{
    m_pCommand = new MeterCommand(this);
}

// The command is not ours: once posted, the owner's queues delete it.
GainReductionMonitor::~GainReductionMonitor() = default;

void GainReductionMonitor::AddGain(Row& row, uint32_t uChannel, bool bIsDecibels, float fGain)
{
    float x = fGain;
    // Zero and negative factors have no usable logarithm. The floor equals 20 * log10(1e-20), so
    // the curve does not jump at the limit.
    if (!bIsDecibels)
        x = x < 1e-20f ? -400.0f : std::log(x) * 8.685889f;
    float* gains = Columns(row, kGain, uChannel);
    Track& track = row.m_tracks[kGainTrack];
    uint32_t& uColumn = track.m_column[uChannel];
    if (x < gains[uColumn])
        gains[uColumn] = x;
    if (++track.m_count[uChannel] >= GetSamplesPerColumn()) {
        track.m_count[uChannel] = 0;
        uColumn = uColumn + 1 < GetWidth() ? uColumn + 1 : 0;
        // uColumn refers to the track's own entry and has just moved on, so this seeds the new
        // column. Without it the minimum would compare against the ring's previous lap.
        gains[uColumn] = m_fGainResetValue.load(std::memory_order_relaxed);
    }
}

void GainReductionMonitor::RecordGains(uint32_t uCount, uint32_t uChannel, uint32_t uRow, const float* pGains,
                                       bool bIsDecibels)
{
    if (Prologue())
        AddGains(uCount, uChannel, uRow, pGains, bIsDecibels);
}

void GainReductionMonitor::AddGains(uint32_t uCount, uint32_t uChannel, uint32_t uRow, const float* pGains,
                                    bool bIsDecibels)
{
    // RecordBlock redirects input and output the same way, which keeps the three tracks of a block
    // in one row.
    if (IsSingleRow())
        uRow = GetSingleRowIndex();
    Row* pRow = FindRow(uRow);
    if (pRow == nullptr || uChannel >= GetDisplayChannelCount() || pGains == nullptr)
        return;
    for (uint32_t i = 0; i < uCount; ++i)
        AddGain(*pRow, uChannel, bIsDecibels, pGains[i]);
}

void GainReductionMonitor::RecordGain(uint32_t uChannel, uint32_t uRow, bool bIsDecibels, float fGain)
{
    if (!Prologue())
        return;
    Row* pRow = FindRow(uRow);
    if (pRow == nullptr || uChannel >= GetDisplayChannelCount())
        return;
    AddGain(*pRow, uChannel, bIsDecibels, fGain);
}

bool GainReductionMonitor::IsFreshColumn(const Row& row, uint32_t uStatistic, uint32_t uChannel, uint32_t uColumn)
{
    // CopyRowTo has already found the gain track at the start of its column. For the others,
    // statistic 3 belongs to track 3 / 2 = 1, the output.
    if (uStatistic >= kGain)
        return true;
    // A track's min and max sit side by side.
    const Track& track = row.m_tracks[uStatistic / 2];
    return track.m_count[uChannel] == 0 && track.m_column[uChannel] == uColumn;
}

template <typename Destination>
void GainReductionMonitor::CopyRowTo(uint32_t uRow, std::vector<unsigned int>* const* ppStarts,
                                     Destination& destination)
{
    Row* pRow = FindRow(uRow);
    if (!IsReady() || pRow == nullptr)
        return;
    Row& row = *pRow;
    const uint32_t w = GetWidth();
    const Track& gain = row.m_tracks[kGainTrack];
    for (uint32_t c = 0; c < GetDisplayChannelCount(); ++c) {
        // The current gain column holds nothing yet: show its neighbours
        // rather than a stale or reset value. A track whose own column is
        // elsewhere or already gathering keeps its data.
        if (gain.m_count[c] != 0)
            continue;
        const uint32_t g = gain.m_column[c];
        for (uint32_t s = 0; s < kStatisticCount; ++s) {
            if (!IsFreshColumn(row, s, c, g))
                continue;
            float* values = Columns(row, s, c);
            // With g = 5 in a ring of 600, the mean of columns 4 and 6 goes in. The last column
            // copies its left neighbour and column 0 copies column 1, which exists because an
            // accepted width is at least 2.
            if (g > 0) {
                float v = values[g - 1];
                if (g != w - 1)
                    v = (v + values[g + 1]) * 0.5f;
                values[g] = v;
            } else {
                values[0] = values[1];
            }
        }
    }
    CopyTracks(uRow, ppStarts, destination);
}

void GainReductionMonitor::CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart,
                                   std::vector<unsigned int>& outputStart, std::vector<unsigned int>& gainStart,
                                   Statistics& statistics)
{
    // The order must follow the track indices, because CopyTracks writes the start of track t
    // through entry t. Each vector must already hold one element per display channel.
    std::vector<unsigned int>* starts[] = {&inputStart, &outputStart, &gainStart};
    CopyRowTo(uRow, starts, statistics);
}

void GainReductionMonitor::CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart,
                                   std::vector<unsigned int>& outputStart, std::vector<unsigned int>& gainStart,
                                   Snapshot& snapshot)
{
    std::vector<unsigned int>* starts[] = {&inputStart, &outputStart, &gainStart};
    CopyRowTo(uRow, starts, snapshot);
}

} // namespace GainReductionMonitor
} // namespace DSP
