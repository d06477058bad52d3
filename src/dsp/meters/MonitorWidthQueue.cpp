#include "dsp/meters/MonitorWidthQueue.h"

#include "dsp/primitives/VecMath.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

namespace DSP {

namespace {

constexpr uint32_t kMinimumCapacity = 2;

uint32_t NextSlot(uint32_t uIndex, uint32_t uCapacity)
{
    return uIndex + 1 < uCapacity ? uIndex + 1 : 0;
}

} // namespace

MonitorWidthQueue::MonitorWidthQueue(const String& sName, uint32_t uCapacity, bool bGrowable)
    : m_sName(sName),
      m_bGrowable(bGrowable),
      m_uRead(0),
      m_uWrite(0),
      m_slots(std::max(uCapacity, kMinimumCapacity), 0u),
      m_readLock(String("%1 Read Lock").Arg(sName)),
      m_writeLock(String("%1 Write Lock").Arg(sName))
{
}

bool MonitorWidthQueue::Push(uint32_t uValue)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_writeLock);
    for (;;) {
        // The acquire pairs with Pop's release: the popper is done with the slot.
        const uint32_t uRead = m_uRead.load(std::memory_order_acquire);
        const uint32_t uWrite = m_uWrite.load(std::memory_order_relaxed);
        const uint32_t uNext = NextSlot(uWrite, static_cast<uint32_t>(m_slots.size()));
        if (uNext != uRead) {
            m_slots[uWrite] = uValue;
            m_uWrite.store(uNext, std::memory_order_release);
            return true;
        }
        if (!m_bGrowable)
            return false;
        Grow();
    }
}

bool MonitorWidthQueue::Pop(uint32_t& uValue)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
    for (;;) {
        const uint32_t uRead = m_uRead.load(std::memory_order_relaxed);
        const uint32_t uWrite = m_uWrite.load(std::memory_order_acquire);
        if (uRead == uWrite)
            return false;
        const uint32_t uTaken = m_slots[uRead];
        uint32_t uExpected = uRead;
        if (m_uRead.compare_exchange_strong(uExpected, NextSlot(uRead, static_cast<uint32_t>(m_slots.size())),
                                            std::memory_order_release, std::memory_order_relaxed)) {
            uValue = uTaken;
            return true;
        }
    }
}

bool MonitorWidthQueue::HasValues()
{
    std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
    return m_uRead.load(std::memory_order_relaxed) != m_uWrite.load(std::memory_order_acquire);
}

bool MonitorWidthQueue::PopLast(uint32_t& uValue)
{
    if (!HasValues())
        return false;
    bool bAny = false;
    uint32_t uTaken = 0;
    while (Pop(uTaken)) {
        uValue = uTaken;
        bAny = true;
    }
    return bAny;
}

uint32_t MonitorWidthQueue::GetCapacity() const
{
    std::lock_guard<Atomic::CriticalSection> lock(m_writeLock);
    return static_cast<uint32_t>(m_slots.size());
}

void MonitorWidthQueue::Grow()
{
    std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
    const uint32_t uOld = static_cast<uint32_t>(m_slots.size());
    if (uOld > std::numeric_limits<uint32_t>::max() / 2)
        throw std::bad_alloc();
    std::vector<uint32_t> grown(uOld * 2, 0u);
    // A Pop may have run between Push finding the queue full and this lock:
    // move what is held now.
    const uint32_t uRead = m_uRead.load(std::memory_order_relaxed);
    const uint32_t uWrite = m_uWrite.load(std::memory_order_relaxed);
    const uint32_t uHeld = uWrite >= uRead ? uWrite - uRead : uOld - uRead + uWrite;
    uint32_t uFrom = uRead;
    for (uint32_t i = 0; i < uHeld; ++i) {
        grown[i] = m_slots[uFrom];
        uFrom = NextSlot(uFrom, uOld);
    }
    m_slots.swap(grown);
    m_uRead.store(0, std::memory_order_release);
    m_uWrite.store(uHeld, std::memory_order_release);
}

namespace MonitorColumns {

uint32_t SamplesPerColumn(uint32_t uSampleRate, float fHistorySeconds, uint32_t uWidth)
{
    if (uWidth == 0)
        return 0;
    const float f = static_cast<float>(uSampleRate) * fHistorySeconds / static_cast<float>(uWidth);
    if (!(f > 0.0f))
        return 0;
    if (f >= 4294967040.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(f + 0.5f);
}

uint32_t UsableWidth(uint32_t uSampleRate, float fHistorySeconds, uint32_t uWidth)
{
    const uint32_t w = std::min(uWidth, kMaxWidth);
    if (w < 2 || SamplesPerColumn(uSampleRate, fHistorySeconds, w) == 0)
        return 0;
    return w;
}

void AccumulateMinMax(uint32_t frames, const float* x, uint32_t uSamplesPerColumn, uint32_t uWidth,
                      std::vector<float>& vMin, std::vector<float>& vMax, uint32_t& uCount, uint32_t& uColumn)
{
    uint32_t i = 0;
    while (i < frames) {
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
            vMin[uColumn] = 0.0f;
            vMax[uColumn] = 0.0f;
        }
        i += n;
    }
}

} // namespace MonitorColumns

} // namespace DSP
