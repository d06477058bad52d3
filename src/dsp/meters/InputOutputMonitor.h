#pragma once

#include "base/String.h"
#include "base/ZeroPageBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class ElementHost;
class MonitorWidthQueue;

// Decimates a stage's input and output, per row (band) and display channel,
// into rings of display columns (min and max per column) for an editor's
// meter; a derived monitor adds tracks of its own after these two. Records
// only while the editor is open.
class InputOutputMonitor {
public:
    // Per statistic (input min, input max, output min, output max, then the
    // derived monitor's), per display channel, one value per column.
    using Statistics = std::vector<std::vector<std::vector<float>>>;
    // Widest meter a monitor serves: its rings reserve this many columns up
    // front so that no width change allocates on the processing thread.
    static constexpr uint32_t kMaxWidth = 4096;

    // A row's statistics as a command snapshots them on the processing
    // thread: per statistic and display channel kMaxWidth values, of which
    // the width is used; untouched zero pages until a meter asks.
    struct Snapshot {
        // [UI]
        Snapshot(uint32_t uStatisticCount, uint32_t uChannels);
        // [UI] Every statistic's used columns, as the editor takes them.
        void CopyTo(Statistics& statistics) const;

        ZeroPageBuffer<float> m_columns;
        uint32_t m_uStatisticCount;
        uint32_t m_uChannels;
        uint32_t m_uWidth = 0;
    };

    virtual ~InputOutputMonitor();
    InputOutputMonitor(const InputOutputMonitor&) = delete;
    InputOutputMonitor& operator=(const InputOutputMonitor&) = delete;

    // [processing] The row's block before the stage.
    void RecordInput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow);
    // [processing] The row's block after the stage.
    void RecordOutput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow);
    // [any]
    void SetSingleRow(bool bSingleRow) { m_bSingleRow.store(bSingleRow, std::memory_order_relaxed); }

    // [UI] Queues a meter width in columns; applied at the next recording
    // call. Always true: the queue grows.
    bool RequestWidth(uint32_t uColumns);
    // [any] Constant after construction.
    uint32_t GetSampleRate() const { return m_uSampleRate; }
    // [any] Constant after construction.
    uint32_t GetDisplayChannelCount() const { return m_uDisplayChannelCount; }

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

protected:
    enum TrackIndex : uint32_t { kInputTrack, kOutputTrack, kInputOutputTrackCount };

    // Per display channel: samples gathered into the current column, and
    // the current column.
    struct Track {
        std::vector<uint32_t> m_count, m_column;
    };
    struct Row {
        // Per statistic and display channel a ring of kMaxWidth columns, of
        // which the width is used; untouched zero pages until a meter asks.
        ZeroPageBuffer<float> m_columns;
        std::vector<Track> m_tracks; // input, output, then the derived monitor's
    };

    // [UI] A display channel count of 0 means the channel count. The input
    // and output take the first four statistics and the first two tracks of
    // uStatisticCount and uTrackCount; sQueueName names the width queue.
    InputOutputMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount, uint32_t uWidth,
                       uint32_t uSampleRate, float fHistorySeconds, uint32_t uDisplayChannelCount,
                       uint32_t uSingleRowIndex, uint32_t uStatisticCount, uint32_t uTrackCount,
                       const String& sQueueName);

    // [processing] Editor check, queued widths, readiness. False: record nothing.
    bool Prologue();
    // [processing] Null past the last row (the extra single row included).
    Row* FindRow(uint32_t uRow) { return uRow < m_rows.size() ? &m_rows[uRow] : nullptr; }
    // [processing] The ring of one statistic and display channel of a row.
    float* Columns(Row& row, uint32_t uStatistic, uint32_t uChannel) const
    {
        return row.m_columns.data() + (size_t(uStatistic) * m_uDisplayChannelCount + uChannel) * kMaxWidth;
    }
    // [processing] Copies every statistic of row uRow into statistics and
    // each track t's oldest column per display channel into *ppStarts[t];
    // clears the new-data mark after the last snapshot row. The vectors of
    // statistics take the width, allocating beyond their capacity; a
    // snapshot's columns never allocate.
    void CopyTracks(uint32_t uRow, std::vector<unsigned int>* const* ppStarts, Statistics& statistics);
    void CopyTracks(uint32_t uRow, std::vector<unsigned int>* const* ppStarts, Snapshot& snapshot);

private:
    void SetWidth(uint32_t uWidth);
    // After a true Prologue. Apart from it: the closed editor's blocks, nearly
    // all of them, then skip this function's register saves.
    void RecordBlock(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow, uint32_t uTrack);
    // Both CopyTracks; destination(s, c) gives room for the width.
    template <typename Destination>
    void CopyTracksTo(uint32_t uRow, std::vector<unsigned int>* const* ppStarts, Destination destination);

    float m_fHistorySeconds;
    uint32_t m_uRowCount;
    uint32_t m_uChannelCount;
    uint32_t m_uSampleRate;
    uint32_t m_uSingleRowIndex;
    uint32_t m_uWidth;
    uint32_t m_uSamplesPerColumn;
    uint32_t m_uDisplayChannelCount;
    uint32_t m_uStatisticCount;
    std::atomic<bool> m_bNewData{false};
    std::atomic<bool> m_bSingleRow{true};
    bool m_bReady = false;
    std::vector<Row> m_rows;
    ElementHost* m_pHost;
    std::unique_ptr<MonitorWidthQueue> m_pQueuedWidths;
};

} // namespace DSP
