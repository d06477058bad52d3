#pragma once

#include "base/Atomic.h"
#include "base/String.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace DSP {

// The widths that an editor's meter asks a monitor for, on their way from the
// UI thread to the processing thread: a ring guarded by a read lock and a
// write lock, built like the element command FIFO. N slots hold N - 1 widths;
// a growable queue doubles when full instead of refusing.
class MonitorWidthQueue {
public:
    // [UI] An empty queue of uCapacity zero slots (at least 2) and its locks
    // "<name> Read Lock" and "<name> Write Lock".
    MonitorWidthQueue(const String& sName, uint32_t uCapacity, bool bGrowable);
    MonitorWidthQueue(const MonitorWidthQueue&) = delete;
    MonitorWidthQueue& operator=(const MonitorWidthQueue&) = delete;

    // [UI] True when stored; false only when full and not growable.
    bool Push(uint32_t uValue);
    // [processing] True and the oldest value, or false (value unchanged) when empty.
    bool Pop(uint32_t& uValue);
    // [processing] Whether a value waits: one look at both indexes under the read lock.
    bool HasValues();
    // [processing] Pops everything; true and the newest value when anything was queued.
    bool PopLast(uint32_t& uValue);

    // [any] For tests; exact only while no other thread works on the queue.
    uint32_t GetCapacity() const;
    const String& GetName() const { return m_sName; }

private:
    // Called by Push with the write lock held; takes the read lock.
    void Grow();

    String m_sName;
    bool m_bGrowable;
    std::atomic<uint32_t> m_uRead;
    std::atomic<uint32_t> m_uWrite;
    std::vector<uint32_t> m_slots;
    Atomic::CriticalSection m_readLock;
    mutable Atomic::CriticalSection m_writeLock;
};

namespace MonitorColumns {

// Widest meter a monitor serves: its rings reserve this many columns up front
// so that no width change allocates on the processing thread.
constexpr uint32_t kMaxWidth = 4096;

// Samples that one column of a ring of uWidth columns over fHistorySeconds
// summarises, rounded half away from zero; 0 for a width of 0.
uint32_t SamplesPerColumn(uint32_t uSampleRate, float fHistorySeconds, uint32_t uWidth);

// A width the ring arithmetic can serve: clamped to kMaxWidth; 0 when the
// width is below 2 or would give columns of no samples.
uint32_t UsableWidth(uint32_t uSampleRate, float fHistorySeconds, uint32_t uWidth);

// Folds frames samples of x into the min/max rings (vMin, vMax) at column
// uColumn with uCount samples already gathered; advances and clears columns
// as they fill. [processing]
void AccumulateMinMax(uint32_t frames, const float* x, uint32_t uSamplesPerColumn, uint32_t uWidth,
                      std::vector<float>& vMin, std::vector<float>& vMax, uint32_t& uCount, uint32_t& uColumn);

} // namespace MonitorColumns

} // namespace DSP
