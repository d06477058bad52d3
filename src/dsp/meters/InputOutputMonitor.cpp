/*
 * Reduces sample blocks to a minimum and a maximum per display column, held in rings of fixed
 * reserved size. Each recording call goes through Prologue, which may apply a queued width and
 * clear the rings, and then through RecordBlock into AccumulateMinMax. Nothing is recorded until a
 * usable width has been requested and applied. CopyTracks hands out the rings in storage order
 * together with the index of each track's oldest column, from which a reader can unroll them. Ring
 * state is unlocked and belongs to the processing thread; only the flags are atomic.
 */
#include "dsp/meters/InputOutputMonitor.h"

#include "dsp/framework/ElementHost.h"
#include "dsp/meters/MonitorWidthQueue.h"
#include "base/primitives/VecMath.h"

#include <algorithm>
#include <limits>

namespace DSP {

namespace {

constexpr uint32_t kQueueSlots = 16;

constexpr uint32_t kMaxWidth = InputOutputMonitor::kMaxWidth;

// Samples that one column of a ring of uWidth columns over fHistorySeconds
// summarises, rounded half away from zero; 0 for a width of 0.
uint32_t SamplesPerColumn(uint32_t uSampleRate, float fHistorySeconds, uint32_t uWidth)
{
    if (uWidth == 0)
        return 0;
    // 48000 Hz over 3 seconds in 600 columns gives 240 samples per column.
    const float f = static_cast<float>(uSampleRate) * fHistorySeconds / static_cast<float>(uWidth);
    // Written as a negated test so that NaN ends here along with zero and negative values.
    if (!(f > 0.0f))
        return 0;
    // This is the largest float below 2^32. Converting a float beyond the integer's range is
    // undefined, so the result saturates.
    if (f >= 4294967040.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(f + 0.5f);
}

// A width the ring arithmetic can serve: clamped to kMaxWidth; 0 when the
// width is below 2 or would give columns of no samples.
uint32_t UsableWidth(uint32_t uSampleRate, float fHistorySeconds, uint32_t uWidth)
{
    // The clamp comes first because fewer columns hold more samples each. At 48000 Hz over 0.01
    // seconds, 960 columns round 0.5 up to 1 sample and pass, while 1200 columns get 0.4, which
    // rounds to 0, and are refused.
    const uint32_t w = std::min(uWidth, kMaxWidth);
    if (w < 2 || SamplesPerColumn(uSampleRate, fHistorySeconds, w) == 0)
        return 0;
    return w;
}

// Folds frames samples of x into the min/max rings (vMin, vMax) at column
// uColumn with uCount samples already gathered; advances and clears columns
// as they fill.
void AccumulateMinMax(uint32_t frames, const float* x, uint32_t uSamplesPerColumn, uint32_t uWidth,
                      float* vMin, float* vMax, uint32_t& uCount, uint32_t& uColumn)
{
    uint32_t i = 0;
    while (i < frames) {
        // Each pass stops at the block's end or the column's end. With 100 samples per column, 70
        // already gathered and 250 frames, the passes take 30, 100, 100 and 20. uCount must enter
        // below uSamplesPerColumn, or a pass could take nothing and the loop would not end.
        const uint32_t n = std::min(frames - i, uSamplesPerColumn - uCount);
        float fMin = 0.0f;
        float fMax = 0.0f;
        Util::VectorMinMax(n, x + i, &fMin, &fMax);
        vMax[uColumn] = std::max(vMax[uColumn], fMax);
        vMin[uColumn] = std::min(vMin[uColumn], fMin);
        uCount += n;
        if (uCount >= uSamplesPerColumn) {
            uCount -= uSamplesPerColumn;
            uColumn = uColumn + 1 < uWidth ? uColumn + 1 : 0;
            // Starting from zero means a column's minimum is never above 0 and its maximum never
            // below 0, even for a signal that stays on one side.
            vMin[uColumn] = 0.0f;
            vMax[uColumn] = 0.0f;
        }
        i += n;
    }
}

} // namespace

InputOutputMonitor::Snapshot::Snapshot(uint32_t uStatisticCount, uint32_t uChannels)
    : m_columns(size_t(uStatisticCount) * uChannels * kMaxWidth), m_uStatisticCount(uStatisticCount),
      m_uChannels(uChannels)
{
}

void InputOutputMonitor::Snapshot::CopyTo(Statistics& statistics) const
{
    statistics.resize(m_uStatisticCount);
    for (uint32_t s = 0; s < m_uStatisticCount; ++s) {
        statistics[s].resize(m_uChannels);
        for (uint32_t c = 0; c < m_uChannels; ++c) {
            // Blocks lie kMaxWidth apart whatever the width, so a width change moves no block.
            // Only the used part is copied, and a snapshot never filled yields empty vectors.
            const float* p = m_columns.data() + (size_t(s) * m_uChannels + c) * kMaxWidth;
            statistics[s][c].assign(p, p + m_uWidth);
        }
    }
}

InputOutputMonitor::InputOutputMonitor(ElementHost* pHost, uint32_t uRowCount, uint32_t uChannelCount,
                                       uint32_t uWidth, uint32_t uSampleRate, float fHistorySeconds,
                                       uint32_t uDisplayChannelCount, uint32_t uSingleRowIndex,
                                       uint32_t uStatisticCount, uint32_t uTrackCount, const String& sQueueName)
    : m_fHistorySeconds(fHistorySeconds),
      m_uRowCount(uRowCount),
      m_uChannelCount(uChannelCount),
      m_uSampleRate(uSampleRate),
      m_uSingleRowIndex(std::min(uSingleRowIndex, uRowCount)),
      m_uWidth(std::min(uWidth, kMaxWidth)),
      m_uSamplesPerColumn(0),
      m_uDisplayChannelCount(std::max(uDisplayChannelCount, uChannelCount)),
      m_uStatisticCount(uStatisticCount),
      m_pHost(pHost)
{
    m_pQueuedWidths = std::make_unique<MonitorWidthQueue>(sQueueName, kQueueSlots, true);
    // The extra row serves a single row index equal to the row count; larger indices were clamped
    // to it above. Taking the larger of the two channel counts for display gives every recorded
    // channel a ring and a track entry.
    m_rows.resize(m_uRowCount + 1);
    m_uSamplesPerColumn = SamplesPerColumn(m_uSampleRate, m_fHistorySeconds, m_uWidth);
    for (Row& row : m_rows) {
        row.m_columns = ZeroPageBuffer<float>(size_t(uStatisticCount) * m_uDisplayChannelCount * kMaxWidth);
        row.m_tracks.resize(uTrackCount);
        for (Track& track : row.m_tracks) {
            track.m_count.assign(m_uDisplayChannelCount, 0u);
            track.m_column.assign(m_uDisplayChannelCount, 0u);
        }
    }
}

InputOutputMonitor::~InputOutputMonitor() = default;

bool InputOutputMonitor::RequestWidth(uint32_t uColumns)
{
    return m_pQueuedWidths->Push(uColumns);
}

bool InputOutputMonitor::Prologue()
{
    // Checked before the queue is read, so widths requested while the editor is closed wait for
    // the first recording call after it opens.
    if (!m_pHost->IsEditorOpen())
        return false;
    uint32_t uWidth = 0;
    if (m_pQueuedWidths->PopLast(uWidth))
        SetWidth(uWidth);
    return m_bReady;
}

void InputOutputMonitor::SetWidth(uint32_t uWidth)
{
    // Widths the ring arithmetic (or a gain track's gap fill) cannot serve
    // keep the previous width; oversized ones are clamped to the reserved room.
    const uint32_t w = UsableWidth(m_uSampleRate, m_fHistorySeconds, uWidth);
    if (w == 0)
        return;
    // Repeating the current width keeps the history. The first accepted width must go on even if
    // it equals the constructor's, since only the steps below make the monitor ready.
    if (m_bReady && w == m_uWidth)
        return;
    m_uWidth = w;
    for (Row& row : m_rows) {
        // Old columns cover a different number of samples, so all tracks restart at column 0, a
        // derived monitor's included. Clearing stops at w, which leaves the rest of each ring's
        // reserved pages alone.
        for (uint32_t s = 0; s < m_uStatisticCount; ++s)
            for (uint32_t c = 0; c < m_uDisplayChannelCount; ++c)
                std::fill_n(Columns(row, s, c), w, 0.0f);
        for (Track& track : row.m_tracks) {
            std::fill(track.m_count.begin(), track.m_count.end(), 0u);
            std::fill(track.m_column.begin(), track.m_column.end(), 0u);
        }
    }
    m_uSamplesPerColumn = SamplesPerColumn(m_uSampleRate, m_fHistorySeconds, w);
    m_bReady = true;
}

void InputOutputMonitor::RecordBlock(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow, uint32_t uTrack)
{
    if (IsSingleRow())
        uRow = m_uSingleRowIndex;
    if (uRow >= m_rows.size() || ppChannels == nullptr)
        return;
    Row& row = m_rows[uRow];
    Track& track = row.m_tracks[uTrack];
    for (uint32_t c = 0; c < m_uChannelCount; ++c) {
        // A missing channel keeps its count and column while the others advance, so channels of
        // one track may stand at different columns.
        if (ppChannels[c] == nullptr)
            continue;
        AccumulateMinMax(uFrames, ppChannels[c], m_uSamplesPerColumn, m_uWidth, Columns(row, 2 * uTrack, c),
                         Columns(row, 2 * uTrack + 1, c), track.m_count[c], track.m_column[c]);
    }
    // Marked on the output only, which is recorded after the input, so the mark stands for a block
    // with both sides gathered.
    if (uTrack == kOutputTrack)
        m_bNewData.store(true, std::memory_order_relaxed);
}

void InputOutputMonitor::RecordInput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow)
{
    if (Prologue())
        RecordBlock(uFrames, ppChannels, uRow, kInputTrack);
}

void InputOutputMonitor::RecordOutput(uint32_t uFrames, const float* const* ppChannels, uint32_t uRow)
{
    // Prologue runs again here, so a new width may take effect between a block's input and its
    // output. Do not assume that the two tracks stand at the same column.
    if (Prologue())
        RecordBlock(uFrames, ppChannels, uRow, kOutputTrack);
}

template <typename Destination>
void InputOutputMonitor::CopyTracksTo(uint32_t uRow, std::vector<unsigned int>* const* ppStarts,
                                      Destination destination)
{
    if (!m_bReady || uRow >= m_rows.size())
        return;
    Row& row = m_rows[uRow];
    const uint32_t w = m_uWidth;
    for (uint32_t c = 0; c < m_uDisplayChannelCount; ++c) {
        for (uint32_t s = 0; s < m_uStatisticCount; ++s)
            std::copy_n(Columns(row, s, c), w, destination(s, c));
        // The column after the current one is the next to be overwritten and hence the oldest. In
        // a ring of 600, column 599 gives start 0.
        for (size_t t = 0; t < row.m_tracks.size(); ++t)
            (*ppStarts[t])[c] = (row.m_tracks[t].m_column[c] + 1) % w;
    }
    // Rows must be copied in ascending order, because the last one clears the mark for all of
    // them.
    if (uRow + 1 == GetSnapshotRowCount())
        m_bNewData.store(false, std::memory_order_relaxed);
}

void InputOutputMonitor::CopyTracks(uint32_t uRow, std::vector<unsigned int>* const* ppStarts,
                                    Statistics& statistics)
{
    CopyTracksTo(uRow, ppStarts, [&statistics, this](uint32_t s, uint32_t c) {
        // Only the innermost vector is sized here; the statistic and channel levels must already
        // exist.
        std::vector<float>& out = statistics[s][c];
        out.resize(m_uWidth, 0.0f);
        return out.data();
    });
}

void InputOutputMonitor::CopyTracks(uint32_t uRow, std::vector<unsigned int>* const* ppStarts, Snapshot& snapshot)
{
    // The same test as in CopyTracksTo, so a refused row leaves the snapshot's width matching the
    // columns it already holds. The snapshot must have been built with this monitor's statistic
    // and display channel counts.
    if (m_bReady && uRow < m_rows.size())
        snapshot.m_uWidth = m_uWidth;
    CopyTracksTo(uRow, ppStarts, [&snapshot](uint32_t s, uint32_t c) {
        return snapshot.m_columns.data() + (size_t(s) * snapshot.m_uChannels + c) * kMaxWidth;
    });
}

} // namespace DSP
