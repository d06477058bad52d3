#pragma once

#include "base/Atomic.h"
#include "base/String.h"

#include <atomic>
#include <cstdint>

namespace Util {

// Scratch memory for processing steps, handed out as a stack of slices from
// the start of one zeroed buffer, so that the processing thread need not
// allocate. Users reserve their largest need beforehand, allocate on the
// processing thread and release each block with its size in reverse order
// before the step returns. A request that does not fit comes from the heap.
// Every operation holds the pool's lock ("<name> Critical Section").
class MemoryPool {
public:
    // [UI] A zeroed buffer of uInitialBytes, nothing handed out.
    MemoryPool(const String& sName, uint32_t uInitialBytes);
    // [UI]
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // [UI] Grows the buffer to at least uBytes (new bytes zero); never
    // shrinks. While slices are out the buffer cannot move: the growth waits
    // for the next Reserve that finds none out (meanwhile large requests come
    // from the heap) and the deferred-reserve count goes up.
    void Reserve(uint32_t uBytes);
    // [processing] The next uBytes of the buffer, or a heap block when they
    // do not fit (the heap-allocation count goes up).
    void* Allocate(uint32_t uBytes);
    // [processing] Gives back a block from Allocate with the size it was
    // allocated with: a heap block is freed, a slice returns its bytes.
    void Release(void* pBlock, uint32_t uBytes);
    // [any] Bytes handed out as slices.
    uint32_t GetUsedBytes();

    // [any] The buffer's size in bytes.
    uint32_t GetSize();
    // [any] Allocations served from the heap so far.
    uint32_t GetHeapAllocationCount() const { return m_uHeapAllocations.load(std::memory_order_relaxed); }
    // [any] Reserve calls that could not grow the buffer because slices were out.
    uint32_t GetDeferredReserveCount() const { return m_uDeferredReserves.load(std::memory_order_relaxed); }
    // [any]
    const String& GetName() const { return m_sName; }

private:
    void Grow(uint32_t uBytes);
    bool IsInBuffer(const void* pBlock) const;

    String m_sName;
    Atomic::CriticalSection m_lock;
    uint8_t* m_pBuffer = nullptr;
    uint32_t m_uSize = 0;
    uint32_t m_uUsed = 0;
    uint32_t m_uDeferredBytes = 0; // largest Reserve that waits for the slices
    std::atomic<uint32_t> m_uHeapAllocations{0};
    std::atomic<uint32_t> m_uDeferredReserves{0};
};

} // namespace Util
