/*
 * Hands out memory by moving a used count through one block, and falls back to the heap when a
 * request does not fit. Each heap block is recorded with the count at that moment, which lets
 * Rewind decide by the mark what to free.
 */
#include "base/PoolAllocator.h"

#include "base/ZeroPageBuffer.h"

#include <cstring>
#include <new>

namespace Util {

namespace {

constexpr size_t kPreallocatedHeapRecords = 64;

} // namespace

PoolAllocator::PoolAllocator(const String& sName, uint32_t uSize)
    : m_sName(sName),
      m_lock(String("%1 Critical Section").Arg(sName)),
      m_pBlock(nullptr),
      m_uSize(uSize),
      m_uUsed(0)
{
    // Untouched zero pages: only the part the blocks reach becomes resident.
    m_pBlock = static_cast<uint8_t*>(ZeroPageStorage::Allocate(uSize));
    try {
        m_heapBlocks.reserve(kPreallocatedHeapRecords);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the block is freed here.
        ZeroPageStorage::Free(m_pBlock, m_uSize);
        throw;
    }
}

PoolAllocator::~PoolAllocator()
{
    for (const HeapBlock& block : m_heapBlocks)
        ::operator delete(block.pMemory);
    ZeroPageStorage::Free(m_pBlock, m_uSize);
}

void* PoolAllocator::Allocate(uint32_t uSize)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_lock);
    if (m_uUsed > m_uSize)
        m_uUsed = 0;
    // The sum is widened because 100 + 4294967290 would wrap to 94 in 32 bits and seem to fit.
    if (uint64_t(m_uUsed) + uSize > m_uSize) {
        void* pMemory = ::operator new(uSize);
        try {
            // The used count stays put, so consecutive heap blocks can share one mark.
            m_heapBlocks.push_back(HeapBlock{m_uUsed, pMemory});
        } catch (...) {
            ::operator delete(pMemory);
            throw;
        }
        return pMemory;
    }
    void* pMemory = m_pBlock + m_uUsed;
    m_uUsed += uSize;
    return pMemory;
}

void PoolAllocator::Free(void*) {}

uint32_t PoolAllocator::GetMaxAllocation()
{
    return 4294967295u;
}

bool PoolAllocator::IsPooled()
{
    return true;
}

bool PoolAllocator::NeedsFree()
{
    return !IsPooled();
}

// Bytes are not cleared, so only memory handed out for the first time reads as zero.
void PoolAllocator::Rewind(uint32_t uMark)
{
    std::lock_guard<Atomic::CriticalSection> lock(m_lock);
    m_uUsed = m_uUsed > m_uSize ? 0 : uMark;
    // Blocks are recorded in the order taken, so those at or after the mark
    // are not necessarily last; keep the order of the rest.
    size_t uKept = 0;
    for (size_t i = 0; i < m_heapBlocks.size(); ++i) {
        if (m_heapBlocks[i].uTakenAt >= uMark)
            ::operator delete(m_heapBlocks[i].pMemory);
        else
            m_heapBlocks[uKept++] = m_heapBlocks[i];
    }
    m_heapBlocks.resize(uKept);
}

} // namespace Util
