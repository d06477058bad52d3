/*
 * Prepare fills empty slots under the lock and Get only reads them atomically, so planning on one
 * thread never blocks a lookup on another.
 */
#include "dsp/toolkit/FFTPool.h"

#include <mutex>

namespace Util {

FFTPool::FFTPool(const String& sName) : m_sName(sName), m_lock(String("%1 Critical Section").Arg(sName))
{
    for (auto& slot : m_slots)
        slot.store(nullptr, std::memory_order_relaxed);
}

FFTPool::~FFTPool()
{
    for (auto& slot : m_slots)
        IPP::FFTFree_Float(slot.load(std::memory_order_relaxed));
}

void FFTPool::Prepare(uint32_t uOrder)
{
    if (uOrder >= kSlotCount || m_slots[uOrder].load(std::memory_order_acquire))
        return;
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    // Another thread may have filled the slot while this one waited for the lock; without this
    // second look its set-up would be overwritten and leak.
    if (m_slots[uOrder].load(std::memory_order_relaxed))
        return;
    IPP::FFTState_Float* pSetup = nullptr;
    IPP::FFTInit_Float(&pSetup, uOrder);
    m_slots[uOrder].store(pSetup, std::memory_order_release);
}

IPP::FFTState_Float* FFTPool::Get(uint32_t uOrder)
{
    if (uOrder >= kSlotCount)
        return nullptr;
    IPP::FFTState_Float* pSetup = m_slots[uOrder].load(std::memory_order_acquire);
    if (!pSetup)
        m_uMisses.fetch_add(1, std::memory_order_relaxed);
    return pSetup;
}

} // namespace Util
