#pragma once

#include "base/Atomic.h"
#include "base/String.h"

#include <atomic>
#include <cstdint>

namespace DSP {

class DSPCommand;

// A ring of command pointers between two threads, guarded by a read lock and
// a write lock so that one pusher and one popper never wait for each other.
// One slot always stays empty: a queue of N slots holds N - 1 commands.
// A growable queue doubles when full instead of refusing; that is the one
// allocation the processing thread may make (moving a command to a full UI
// queue). The queue never owns what it holds: whoever pops a command owns it.
class CommandFIFO {
public:
    // [UI] An empty queue of uCapacity null slots (at least 2, so that it can
    // hold a command) and its locks "<name> Read Lock" and "<name> Write Lock".
    CommandFIFO(const String& sName, uint32_t uCapacity, bool bGrowable);
    // [UI] Frees the slots, not the commands still in them.
    ~CommandFIFO();
    CommandFIFO(const CommandFIFO&) = delete;
    CommandFIFO& operator=(const CommandFIFO&) = delete;

    // [any] True when stored. False when the queue is full and not growable:
    // the command then still belongs to the caller. A failed growth throws
    // std::bad_alloc, with the command still the caller's.
    bool Push(DSPCommand* pCommand);
    // [any] True and the oldest command, or false (pCommand unchanged) when empty.
    bool Pop(DSPCommand*& pCommand);

    // [any] For diagnostics and tests; exact only while no other thread works on the queue.
    uint32_t GetCapacity() const;
    const String& GetName() const { return m_sName; }

private:
    // Doubles the slots, keeping the commands in order. Called by Push with
    // the write lock held; takes the read lock (order: write, then read).
    void Grow();

    String m_sName;
    bool m_bGrowable;
    std::atomic<uint32_t> m_uRead;
    std::atomic<uint32_t> m_uWrite;
    // Replaced only by Grow, under both locks; Push reads them under the
    // write lock and Pop under the read lock.
    DSPCommand** m_ppSlots;
    uint32_t m_uCapacity;
    Atomic::CriticalSection m_readLock;
    mutable Atomic::CriticalSection m_writeLock;
};

} // namespace DSP
