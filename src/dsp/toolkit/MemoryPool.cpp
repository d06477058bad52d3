#include "dsp/toolkit/MemoryPool.h"

#include "base/ZeroPageBuffer.h"

#include <algorithm>
#include <mutex>

namespace Util {

MemoryPool::MemoryPool(const String& sName, uint32_t uInitialBytes)
    : m_sName(sName), m_lock(String("%1 Critical Section").Arg(sName))
{
    Grow(uInitialBytes);
}

MemoryPool::~MemoryPool()
{
    ZeroPageStorage::Free(m_pBuffer, m_uSize);
}

void MemoryPool::Grow(uint32_t uBytes)
{
    if (uBytes <= m_uSize)
        return;
    // Only called with no slice out, so the old bytes are nobody's: the new
    // buffer starts as untouched zero pages and becomes resident as far as
    // the processing steps reach, not as far as the largest block could.
    auto* pNew = static_cast<uint8_t*>(ZeroPageStorage::Allocate(uBytes));
    ZeroPageStorage::Free(m_pBuffer, m_uSize);
    m_pBuffer = pNew;
    m_uSize = uBytes;
}

bool MemoryPool::IsInBuffer(const void* pBlock) const
{
    auto p = reinterpret_cast<uintptr_t>(pBlock);
    auto start = reinterpret_cast<uintptr_t>(m_pBuffer);
    return m_pBuffer && p >= start && p < start + m_uSize;
}

void MemoryPool::Reserve(uint32_t uBytes)
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    if (m_uUsed > 0) {
        // Growing would move the slices that are out.
        if (uBytes > m_uSize) {
            m_uDeferredBytes = std::max(m_uDeferredBytes, uBytes);
            m_uDeferredReserves.fetch_add(1, std::memory_order_relaxed);
        }
        return;
    }
    Grow(std::max(uBytes, m_uDeferredBytes));
    m_uDeferredBytes = 0;
}

void* MemoryPool::Allocate(uint32_t uBytes)
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    if (uBytes > m_uSize - m_uUsed) {
        m_uHeapAllocations.fetch_add(1, std::memory_order_relaxed);
        return new uint8_t[uBytes];
    }
    uint8_t* pSlice = m_pBuffer + m_uUsed;
    m_uUsed += uBytes;
    return pSlice;
}

void MemoryPool::Release(void* pBlock, uint32_t uBytes)
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    // Allocate never serves zero bytes from the heap, and a zero-byte slice
    // may point just past the buffer's end.
    if (uBytes == 0)
        return;
    if (!IsInBuffer(pBlock))
        delete[] static_cast<uint8_t*>(pBlock);
    else if (m_uUsed >= uBytes)
        m_uUsed -= uBytes;
}

uint32_t MemoryPool::GetUsedBytes()
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    return m_uUsed;
}

uint32_t MemoryPool::GetSize()
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    return m_uSize;
}

} // namespace Util
