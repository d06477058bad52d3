#include "dsp/framework/CommandFIFO.h"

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

CommandFIFO::CommandFIFO(const String& sName, uint32_t uCapacity, bool bGrowable)
    : m_sName(sName),
      m_bGrowable(bGrowable),
      m_uRead(0),
      m_uWrite(0),
      m_ppSlots(nullptr),
      m_uCapacity(uCapacity < kMinimumCapacity ? kMinimumCapacity : uCapacity),
      m_readLock(String("%1 Read Lock").Arg(sName)),
      m_writeLock(String("%1 Write Lock").Arg(sName))
{
    m_ppSlots = new DSPCommand*[m_uCapacity]();
}

CommandFIFO::~CommandFIFO()
{
    delete[] m_ppSlots;
}

bool CommandFIFO::Push(DSPCommand* pCommand)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_writeLock);
    for (;;) {
        // The acquire pairs with Pop's release: the popper has read the slot
        // it gave up before we may store into it again.
        const uint32_t uRead = m_uRead.load(std::memory_order_acquire);
        const uint32_t uWrite = m_uWrite.load(std::memory_order_relaxed);
        const uint32_t uNext = NextSlot(uWrite, m_uCapacity);
        if (uNext != uRead) {
            m_ppSlots[uWrite] = pCommand;
            m_uWrite.store(uNext, std::memory_order_release);
            return true;
        }
        if (!m_bGrowable)
            return false;
        Grow();
    }
}

bool CommandFIFO::Pop(DSPCommand*& pCommand)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
    for (;;) {
        const uint32_t uRead = m_uRead.load(std::memory_order_relaxed);
        // The acquire pairs with Push's release: the slot is written.
        const uint32_t uWrite = m_uWrite.load(std::memory_order_acquire);
        if (uRead == uWrite)
            return false;
        DSPCommand* pTaken = m_ppSlots[uRead];
        uint32_t uExpected = uRead;
        if (m_uRead.compare_exchange_strong(uExpected, NextSlot(uRead, m_uCapacity), std::memory_order_release,
                                            std::memory_order_relaxed)) {
            pCommand = pTaken;
            return true;
        }
    }
}

uint32_t CommandFIFO::GetCapacity() const
{
    std::lock_guard<Atomic::CriticalSection> lock(m_writeLock);
    return m_uCapacity;
}

void CommandFIFO::Grow()
{
    std::lock_guard<Atomic::CriticalSection> lock(m_readLock);
    const uint32_t uOld = m_uCapacity;
    if (uOld > std::numeric_limits<uint32_t>::max() / 2)
        throw std::bad_alloc();
    DSPCommand** ppNew = new DSPCommand*[uOld * 2]();
    // Push found the queue full, but a Pop may have taken commands since,
    // before we got the read lock: move what is held now, not old - 1.
    const uint32_t uRead = m_uRead.load(std::memory_order_relaxed);
    const uint32_t uWrite = m_uWrite.load(std::memory_order_relaxed);
    const uint32_t uHeld = uWrite >= uRead ? uWrite - uRead : uOld - uRead + uWrite;
    uint32_t uFrom = uRead;
    for (uint32_t i = 0; i < uHeld; ++i) {
        ppNew[i] = m_ppSlots[uFrom];
        uFrom = NextSlot(uFrom, uOld);
    }
    delete[] m_ppSlots;
    m_ppSlots = ppNew;
    m_uCapacity = uOld * 2;
    m_uRead.store(0, std::memory_order_release);
    m_uWrite.store(uHeld, std::memory_order_release);
}

} // namespace DSP
