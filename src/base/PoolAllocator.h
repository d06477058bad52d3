#pragma once

#include "base/Atomic.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

namespace Util {

// The abstract allocator interface.
class Allocator {
public:
    virtual ~Allocator() = default;
    virtual void* Allocate(uint32_t uSize) = 0;
    virtual void Free(void* p) = 0;
    virtual uint32_t GetMaxAllocation() = 0;
    virtual bool IsPooled() = 0;
    virtual bool NeedsFree() = 0;
};

// A named bump allocator over one zeroed block whose start is 64-byte
// aligned. Allocations are packed back to back (no rounding: callers ask for
// sizes that keep their own alignment) and released together by rewinding
// to a mark taken with GetUsed. A request that does not fit comes from the
// heap; the pool records it and frees it when rewound to a mark at or below
// the used count it was taken at, or when the pool goes. Rewinds are meant
// to be stack-like (mark, work, rewind); note that with an empty or full
// block successive marks are equal, so a rewind then also frees heap blocks
// an enclosing scope took at the same mark.
class PoolAllocator : public Allocator {
public:
    // [UI] Allocates and zero-fills the block; used count 0.
    PoolAllocator(const String& sName, uint32_t uSize);
    // [UI] Frees the block and every heap block still recorded.
    ~PoolAllocator() override;
    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    // [any] Memory from the block when the request fits, else from the heap.
    // Takes the pool's lock; allocates only on the heap fall-back.
    void* Allocate(uint32_t uSize) override;
    // [any] Does nothing: memory goes back by Reset.
    void Free(void* p) override;
    // [any] 4294967295: no limit.
    uint32_t GetMaxAllocation() override;
    // [any] True.
    bool IsPooled() override;
    // [any] False: callers need not free.
    bool NeedsFree() override;

    // [any] The used count, the mark to rewind to. Reads without the lock:
    // the owner takes and rewinds marks on one thread under its own lock.
    uint32_t GetUsed() const { return m_uUsed; }
    // [any] Under the lock: rewinds the used count to the mark (to 0 when it
    // was beyond the block) and frees the heap blocks taken at or after it.
    // A rewind to the current count with no heap block recorded returns at
    // once, reading as GetUsed does (every element's scratch scope ends
    // here once per block, most of them having taken nothing).
    void Reset(uint32_t uMark)
    {
        if (uMark == m_uUsed && m_uUsed <= m_uSize && m_heapBlocks.empty())
            return;
        Rewind(uMark);
    }

private:
    void Rewind(uint32_t uMark);

    struct HeapBlock {
        uint32_t uTakenAt; // used count when it was taken
        void* pMemory;
    };

    String m_sName;
    Atomic::CriticalSection m_lock;
    uint8_t* m_pBlock;
    uint32_t m_uSize;
    uint32_t m_uUsed;
    // Preallocated so that recording a fall-back rarely allocates; it grows
    // only on the heap path, which allocates anyway.
    std::vector<HeapBlock> m_heapBlocks;
};

} // namespace Util
