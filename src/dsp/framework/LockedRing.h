#pragma once

#include "base/Atomic.h"
#include "base/String.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace DSP {

// A ring of values between two threads, guarded by a read lock and a write
// lock so that one pusher and one popper never wait for each other. One slot
// always stays empty: a ring of N slots holds N - 1 values. A growable ring
// doubles when full instead of refusing.
template <typename T>
class LockedRing {
public:
    // [UI] An empty ring of uCapacity slots (at least 2, so that it can hold a
    // value) and its locks "<name> Read Lock" and "<name> Write Lock".
    LockedRing(const String& sName, uint32_t uCapacity, bool bGrowable)
        : m_sName(sName),
          m_bGrowable(bGrowable),
          m_uRead(0),
          m_uWrite(0),
          m_uCapacity(std::max(uCapacity, kMinimumCapacity)),
          // Not cleared: a slot is read only after a push wrote it, and most
          // rings never see a value, so their pages need not be touched.
          m_pSlots(new T[m_uCapacity]),
          m_readLock(String("%1 Read Lock").Arg(sName)),
          m_writeLock(String("%1 Write Lock").Arg(sName))
    {
    }
    LockedRing(const LockedRing&) = delete;
    LockedRing& operator=(const LockedRing&) = delete;

    // [any] True when stored. False when the ring is full and not growable.
    // A failed growth throws std::bad_alloc with nothing stored.
    bool Push(const T& value)
    {
        std::lock_guard<Atomic::CriticalSection> lock(m_writeLock);
        for (;;) {
            // The acquire pairs with Pop's release: the popper has read the
            // slot it gave up before we may store into it again.
            const uint32_t uRead = m_uRead.load(std::memory_order_acquire);
            const uint32_t uWrite = m_uWrite.load(std::memory_order_relaxed);
            const uint32_t uNext = NextSlot(uWrite, Capacity());
            if (uNext != uRead) {
                m_pSlots[uWrite] = value;
                m_uWrite.store(uNext, std::memory_order_release);
                m_uPushed.fetch_add(1, std::memory_order_release);
                return true;
            }
            if (!m_bGrowable)
                return false;
            Grow();
        }
    }

    // [any] True and the oldest value, or false (value unchanged) when empty.
    bool Pop(T& value)
    {
        if (SeemsEmpty())
            return false;
        std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
        for (;;) {
            const uint32_t uRead = m_uRead.load(std::memory_order_relaxed);
            // The acquire pairs with Push's release: the slot is written.
            const uint32_t uWrite = m_uWrite.load(std::memory_order_acquire);
            if (uRead == uWrite)
                return false;
            const T taken = m_pSlots[uRead];
            uint32_t uExpected = uRead;
            if (m_uRead.compare_exchange_strong(uExpected, NextSlot(uRead, Capacity()), std::memory_order_release,
                                                std::memory_order_relaxed)) {
                m_uPopped.fetch_add(1, std::memory_order_relaxed);
                value = taken;
                return true;
            }
        }
    }

    // [any] Whether a value waits: one look at both indexes under the read lock.
    bool HasValues()
    {
        if (SeemsEmpty())
            return false;
        std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
        return m_uRead.load(std::memory_order_relaxed) != m_uWrite.load(std::memory_order_acquire);
    }

    // [any] False when every value pushed so far was popped, without taking
    // either lock; a push still under way may be missed.
    bool MayHaveValues() const { return !SeemsEmpty(); }

    // [any] For diagnostics and tests; exact only while no other thread works on the ring.
    uint32_t GetCapacity() const
    {
        std::lock_guard<Atomic::CriticalSection> lock(m_writeLock);
        return Capacity();
    }
    const String& GetName() const { return m_sName; }

private:
    static constexpr uint32_t kMinimumCapacity = 2;

    static uint32_t NextSlot(uint32_t uIndex, uint32_t uCapacity) { return uIndex + 1 < uCapacity ? uIndex + 1 : 0; }

    // Whether every value pushed so far was popped, without either lock: the
    // processing thread asks every block and mostly finds nothing. The counts
    // only grow, and the popped one is read first, so equal counts mean the
    // ring was empty at the second read; Grow leaves both alone. A push that
    // is still under way counts as not yet made.
    bool SeemsEmpty() const
    {
        const uint32_t uPopped = m_uPopped.load(std::memory_order_acquire);
        return uPopped == m_uPushed.load(std::memory_order_acquire);
    }
    uint32_t Capacity() const { return m_uCapacity; }

    // Doubles the slots, keeping the values in order. Called by Push with the
    // write lock held; takes the read lock (order: write, then read).
    void Grow()
    {
        std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
        const uint32_t uOld = Capacity();
        if (uOld > std::numeric_limits<uint32_t>::max() / 2)
            throw std::bad_alloc();
        std::unique_ptr<T[]> pGrown(new T[size_t(uOld) * 2]);
        // Push found the ring full, but a Pop may have taken values since,
        // before we got the read lock: move what is held now, not old - 1.
        const uint32_t uRead = m_uRead.load(std::memory_order_relaxed);
        const uint32_t uWrite = m_uWrite.load(std::memory_order_relaxed);
        const uint32_t uHeld = uWrite >= uRead ? uWrite - uRead : uOld - uRead + uWrite;
        uint32_t uFrom = uRead;
        for (uint32_t i = 0; i < uHeld; ++i) {
            pGrown[i] = m_pSlots[uFrom];
            uFrom = NextSlot(uFrom, uOld);
        }
        m_pSlots.swap(pGrown);
        m_uCapacity = uOld * 2;
        m_uRead.store(0, std::memory_order_release);
        m_uWrite.store(uHeld, std::memory_order_release);
    }

    String m_sName;
    bool m_bGrowable;
    std::atomic<uint32_t> m_uRead;
    std::atomic<uint32_t> m_uWrite;
    // Values pushed and popped since construction, modulo 2^32.
    std::atomic<uint32_t> m_uPushed{0};
    std::atomic<uint32_t> m_uPopped{0};
    // Replaced only by Grow, under both locks; Push reads them under the
    // write lock and Pop under the read lock.
    uint32_t m_uCapacity;
    std::unique_ptr<T[]> m_pSlots;
    Atomic::CriticalSection m_readLock;
    mutable Atomic::CriticalSection m_writeLock;
};

} // namespace DSP
