#pragma once

#include "base/Signal.h"
#include "dsp/meters/InputOutputMonitor.h"
#include "dsp/meters/MonitorCommand.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace DSP {

class ElementHost;

namespace GainReductionMonitor {

// Per statistic (input min, input max, output min, output max, gain in dB),
// per display channel, one value per column.
using Statistics = InputOutputMonitor::Statistics;

class MeterCommand;

// Decimates the input, the output and the gain of a dynamics stage into
// display columns (one per meter pixel) for the editor's gain-reduction meter.
// Records only while the editor is open.
class GainReductionMonitor : public InputOutputMonitor {
public:
    enum StatisticIndex : uint32_t { kInputMin, kInputMax, kOutputMin, kOutputMax, kGain, kStatisticCount };

    // [UI] A display channel count of 0 means the channel count. The
    // command is created here; once posted the owner's queues own it.
    GainReductionMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount, uint32_t uWidth,
                         uint32_t uSampleRate, float fHistorySeconds, uint32_t uDisplayChannelCount,
                         uint32_t uSingleRowIndex);
    ~GainReductionMonitor() override;

    // [processing] One gain value per sample of one channel.
    void RecordGains(uint32_t uCount, uint32_t uChannel, uint32_t uRow, const float* pGains, bool bIsDecibels);
    // [processing] One gain value; always goes to uRow.
    void RecordGain(uint32_t uChannel, uint32_t uRow, bool bIsDecibels, float fGain);

    // [UI] The value (dB) a fresh gain column starts with.
    void SetGainResetValue(float fDecibels) { m_fGainResetValue.store(fDecibels, std::memory_order_relaxed); }
    // [UI]
    MeterCommand* GetCommand() const { return m_pCommand; }

    // [processing] Snapshot of one row, called by the command's processing step.
    virtual void CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart, std::vector<unsigned int>& outputStart,
                         std::vector<unsigned int>& gainStart, Statistics& statistics);
    void CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart, std::vector<unsigned int>& outputStart,
                 std::vector<unsigned int>& gainStart, Snapshot& snapshot);

private:
    static constexpr uint32_t kGainTrack = kInputOutputTrackCount;

    void AddGain(Row& row, uint32_t uChannel, bool bIsDecibels, float fGain);
    // RecordGains after a true Prologue, apart from it as the input and
    // output's RecordBlock is.
    void AddGains(uint32_t uCount, uint32_t uChannel, uint32_t uRow, const float* pGains, bool bIsDecibels);
    // [processing] Both CopyRow: the gap fill, then the copy.
    template <typename Destination>
    void CopyRowTo(uint32_t uRow, std::vector<unsigned int>* const* ppStarts, Destination& destination);
    // Whether statistic uStatistic of uChannel has just started column uColumn.
    static bool IsFreshColumn(const Row& row, uint32_t uStatistic, uint32_t uChannel, uint32_t uColumn);

    std::atomic<float> m_fGainResetValue{0.0f};
    MeterCommand* m_pCommand = nullptr;
};

// Circulates for its owner's lifetime: the processing step snapshots the
// monitor's rows, the UI step hands them to the editor.
class MeterCommand : public MonitorCommand<GainReductionMonitor, 3> {
public:
    // [UI]
    explicit MeterCommand(GainReductionMonitor* pMonitor);
    ~MeterCommand() override;

    // [UI] Row, input start, output start, gain start (oldest column per
    // display channel), statistics.
    Signal<unsigned int, std::vector<unsigned int>, std::vector<unsigned int>, std::vector<unsigned int>,
           const Statistics&>
        m_sigRowData;

private:
    void Emit(uint32_t uRow, const RowSnapshot& row) override;
};

} // namespace GainReductionMonitor
} // namespace DSP
