/*
 * Ties a two-track monitor to the command that carries its rows to the editor. The constructor
 * makes the command with a pointer back to the monitor. Both CopyRow overloads gather the caller's
 * start vectors and leave the copying to CopyTracks, and Emit sends a finished snapshot out
 * through m_sigRowData.
 */
#include "dsp/meters/ScrollingWaveformMonitor.h"

namespace DSP {
namespace ScrollingWaveformMonitor {

MeterCommand::MeterCommand(ScrollingWaveformMonitor* pMonitor) : MonitorCommand("ScrollingWaveformCommand", pMonitor)
{
}

MeterCommand::~MeterCommand() = default;

void MeterCommand::Emit(uint32_t uRow, const RowSnapshot& row)
{
    // Track 0 is the input and track 1 the output; exchanging them would swap the signal's two
    // start arguments.
    m_sigRowData(uRow, row.m_starts[0], row.m_starts[1], StatisticsOf(row));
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
    // Borrowed pointers, valid for this call; their order sets the track numbers, input first.
    std::vector<unsigned int>* starts[] = {&inputStart, &outputStart};
    CopyTracks(uRow, starts, statistics);
}

void ScrollingWaveformMonitor::CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart,
                                       std::vector<unsigned int>& outputStart, Snapshot& snapshot)
{
    std::vector<unsigned int>* starts[] = {&inputStart, &outputStart};
    CopyTracks(uRow, starts, snapshot);
}

} // namespace ScrollingWaveformMonitor
} // namespace DSP
