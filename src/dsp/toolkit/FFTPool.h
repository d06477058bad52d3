#pragma once

#include "base/Atomic.h"
#include "base/String.h"
#include "dsp/toolkit/FFT.h"

#include <atomic>
#include <cstdint>

namespace Util {

// Real FFT set-ups by order (log2 of the size), made ahead of processing by
// Prepare and looked up without a lock by Get. A set-up, once made, stays
// until the pool goes, so a pointer from Get remains valid for the pool's
// lifetime. Set-ups are made under the pool's lock ("<name> Critical
// Section"), at most once per order.
class FFTPool {
public:
    static constexpr uint32_t kSlotCount = 32;

    // [UI] No set-ups yet.
    explicit FFTPool(const String& sName);
    // [UI] Frees every set-up.
    ~FFTPool();
    FFTPool(const FFTPool&) = delete;
    FFTPool& operator=(const FFTPool&) = delete;

    // [UI] Makes the set-up of that order when there is none. Orders of 32
    // and above are ignored; order 0 has no set-up. Plans and allocates:
    // never on the processing thread.
    void Prepare(uint32_t uOrder);
    // [any] The set-up of that order; null when it was never prepared (the
    // miss count goes up) and for orders of 32 and above. Never plans.
    IPP::FFTState_Float* Get(uint32_t uOrder);
    // [any] The shared work buffer: always null, the set-ups need none
    // (FFTGetBufferSize_Float reports 0).
    uint8_t* GetWorkBuffer() { return nullptr; }

    // [any] Get calls that found no set-up for an order below 32.
    uint32_t GetMissCount() const { return m_uMisses.load(std::memory_order_relaxed); }
    // [any]
    const String& GetName() const { return m_sName; }

private:
    String m_sName;
    Atomic::CriticalSection m_lock;
    // Null until made, then constant: Get's lock-free read is an acquire that
    // pairs with the release in Prepare.
    std::atomic<IPP::FFTState_Float*> m_slots[kSlotCount];
    std::atomic<uint32_t> m_uMisses{0};
};

} // namespace Util
