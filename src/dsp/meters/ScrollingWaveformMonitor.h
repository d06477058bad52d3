#pragma once

#include "base/Signal.h"
#include "dsp/meters/InputOutputMonitor.h"
#include "dsp/meters/MonitorCommand.h"

#include <cstdint>
#include <vector>

namespace DSP {

class ElementHost;

namespace ScrollingWaveformMonitor {

// Per statistic (input min, input max, output min, output max), per display
// channel, one value per column.
using Statistics = InputOutputMonitor::Statistics;

class MeterCommand;

// Decimates each band's waveform before and after a stage into display
// columns for a scrolling waveform view. Records only while the editor is
// open; the owner switches single-row mode off right after construction.
class ScrollingWaveformMonitor : public InputOutputMonitor {
public:
    enum StatisticIndex : uint32_t { kInputMin, kInputMax, kOutputMin, kOutputMax, kStatisticCount };

    // [UI] A display channel count of 0 means the channel count. The
    // command is created here; once posted the owner's queues own it.
    ScrollingWaveformMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount, uint32_t uWidth,
                             uint32_t uSampleRate, float fHistorySeconds, uint32_t uDisplayChannelCount,
                             uint32_t uSingleRowIndex);
    ~ScrollingWaveformMonitor() override;

    // [UI]
    MeterCommand* GetCommand() const { return m_pCommand; }

    // [processing] Snapshot of one row, called by the command's processing step.
    virtual void CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart, std::vector<unsigned int>& outputStart,
                         Statistics& statistics);
    void CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart, std::vector<unsigned int>& outputStart,
                 Snapshot& snapshot);

private:
    MeterCommand* m_pCommand = nullptr;
};

// Circulates for its owner's lifetime: the processing step snapshots the
// monitor's rows, the UI step hands them to the editor.
class MeterCommand : public MonitorCommand<ScrollingWaveformMonitor, 2> {
public:
    // [UI]
    explicit MeterCommand(ScrollingWaveformMonitor* pMonitor);
    ~MeterCommand() override;

    // [UI] Row, input start, output start (oldest column per display
    // channel), statistics.
    Signal<unsigned int, std::vector<unsigned int>, std::vector<unsigned int>, const Statistics&> m_sigRowData;

private:
    void Emit(uint32_t uRow, const RowSnapshot& row) override;
};

} // namespace ScrollingWaveformMonitor
} // namespace DSP
