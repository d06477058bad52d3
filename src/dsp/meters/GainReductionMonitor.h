#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "dsp/framework/DSPCommand.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class ElementHost;
class MonitorWidthQueue;

namespace GainReductionMonitor {

// Per statistic (input min, input max, output min, output max, gain in dB),
// per display channel, one value per column.
using Statistics = std::vector<std::vector<std::vector<float>>>;

class GainReductionMonitor;

// Circulates for its owner's lifetime: the processing step snapshots the
// monitor's rows, the UI step hands them to the editor.
class MeterCommand : public Object, public DSP::DSPCommand {
public:
    // [UI]
    explicit MeterCommand(GainReductionMonitor* pMonitor);
    ~MeterCommand() override;

    // [any] Never finishes.
    bool IsPending() const override { return true; }
    // [processing]
    bool ExecuteProcess() override;
    // [UI]
    bool ExecuteUI() override;

    // [UI] Row, input start, output start, gain start (oldest column per
    // display channel), statistics.
    Signal<unsigned int, std::vector<unsigned int>, std::vector<unsigned int>, std::vector<unsigned int>,
           const Statistics&>
        m_sigRowData;

private:
    struct RowSnapshot {
        bool m_bHasData = false;
        Statistics m_statistics;
        std::vector<unsigned int> m_inputStart;
        std::vector<unsigned int> m_outputStart;
        std::vector<unsigned int> m_gainStart;
    };

    GainReductionMonitor* m_pMonitor;
    std::vector<RowSnapshot> m_rows;
};

// Decimates the input, the output and the gain of a dynamics stage into
// display columns (one per meter pixel) for the editor's gain-reduction meter.
// Records only while the editor is open.
class GainReductionMonitor {
public:
    enum StatisticIndex : uint32_t { kInputMin, kInputMax, kOutputMin, kOutputMax, kGain, kStatisticCount };

    // [UI] A display channel count of 0 means the channel count. The
    // command is created here; once posted the owner's queues own it.
    GainReductionMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount, uint32_t uWidth,
                         uint32_t uSampleRate, float fHistorySeconds, uint32_t uDisplayChannelCount,
                         uint32_t uSingleRowIndex);
    virtual ~GainReductionMonitor();
    GainReductionMonitor(const GainReductionMonitor&) = delete;
    GainReductionMonitor& operator=(const GainReductionMonitor&) = delete;

    // [processing] The block before the gain stage.
    void RecordInput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow);
    // [processing] One gain value per sample of one channel.
    void RecordGains(uint32_t uCount, uint32_t uChannel, uint32_t uRow, const float* pGains, bool bIsDecibels);
    // [processing] One gain value; always goes to uRow.
    void RecordGain(uint32_t uChannel, uint32_t uRow, bool bIsDecibels, float fGain);
    // [processing] The block after the gain stage.
    void RecordOutput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow);
    // [processing]
    void SetSingleRow(bool bSingleRow) { m_bSingleRow.store(bSingleRow, std::memory_order_relaxed); }

    // [UI] Queues a meter width in columns; applied at the next recording
    // call. Always true: the queue grows.
    bool RequestWidth(uint32_t uColumns);
    // [UI] The value (dB) a fresh gain column starts with.
    void SetGainResetValue(float fDecibels) { m_fGainResetValue.store(fDecibels, std::memory_order_relaxed); }
    // [UI]
    MeterCommand* GetCommand() const { return m_pCommand; }
    // [any] Constant after construction.
    uint32_t GetSampleRate() const { return m_uSampleRate; }
    // [any] Constant after construction.
    uint32_t GetDisplayChannelCount() const { return m_uDisplayChannelCount; }

    // [processing] Snapshot of one row, called by the command's processing step.
    virtual void CopyRow(uint32_t uRow, std::vector<unsigned int>& inputStart, std::vector<unsigned int>& outputStart,
                         std::vector<unsigned int>& gainStart, Statistics& statistics);

    // [processing] For the command and tests.
    uint32_t GetRowCount() const { return m_uRowCount; }
    uint32_t GetSingleRowIndex() const { return m_uSingleRowIndex; }
    uint32_t GetWidth() const { return m_uWidth; }
    uint32_t GetSamplesPerColumn() const { return m_uSamplesPerColumn; }
    bool IsReady() const { return m_bReady; }
    bool HasNewData() const { return m_bNewData.load(std::memory_order_relaxed); }
    bool IsSingleRow() const { return m_bSingleRow.load(std::memory_order_relaxed); }
    // [processing] Snapshot rows: one more than the rows when the single row
    // is the extra row.
    uint32_t GetSnapshotRowCount() const { return m_uSingleRowIndex == m_uRowCount ? m_uRowCount + 1 : m_uRowCount; }

private:
    struct RowState {
        Statistics m_statistics;
        std::vector<uint32_t> m_inputCount, m_outputCount, m_gainCount;
        std::vector<uint32_t> m_inputColumn, m_outputColumn, m_gainColumn;
    };

    // Editor check, queued widths, readiness. False: record nothing.
    bool Prologue();
    void SetWidth(uint32_t uWidth);
    void RecordBlock(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow, bool bOutput);
    void AddGain(RowState& row, uint32_t uChannel, bool bIsDecibels, float fGain);
    bool IsFreshColumn(const RowState& row, uint32_t uStatistic, uint32_t uChannel, uint32_t uColumn) const;

    float m_fHistorySeconds;
    std::atomic<float> m_fGainResetValue{0.0f};
    uint32_t m_uRowCount;
    uint32_t m_uChannelCount;
    uint32_t m_uSampleRate;
    uint32_t m_uSingleRowIndex;
    uint32_t m_uWidth;
    uint32_t m_uSamplesPerColumn;
    uint32_t m_uDisplayChannelCount;
    std::atomic<bool> m_bNewData{false};
    std::atomic<bool> m_bSingleRow{true};
    bool m_bReady = false;
    MeterCommand* m_pCommand = nullptr;
    std::vector<RowState> m_rows;
    ElementHost* m_pHost;
    std::unique_ptr<MonitorWidthQueue> m_pQueuedWidths;
};

} // namespace GainReductionMonitor
} // namespace DSP
