#pragma once

#include "base/String.h"
#include "dsp/toolkit/ProcessingFFTPool.h"
#include "dsp/toolkit/ProcessingMemoryPool.h"
#include "dsp/toolkit/FFTPool.h"
#include "dsp/toolkit/MemoryPool.h"

#include <atomic>
#include <cstddef>

namespace TestSupport {

// The two pool interfaces over the toolkit's pools, as an element host
// offers them.
class MemoryPool : public DSP::ProcessingMemoryPool {
public:
    void Reserve(uint32_t uBytes) override { m_pool.Reserve(uBytes); }
    void* Allocate(uint32_t uBytes) override { return m_pool.Allocate(uBytes); }
    void Release(void* pMemory, uint32_t uBytes) override { m_pool.Release(pMemory, uBytes); }
    uint32_t GetUsedBytes() override { return m_pool.GetUsedBytes(); }
    Util::MemoryPool& Pool() { return m_pool; }

private:
    Util::MemoryPool m_pool{String("TestMemoryPool"), 0};
};

class FFTPool : public DSP::ProcessingFFTPool {
public:
    void Prepare(uint32_t uOrder) override { m_pool.Prepare(uOrder); }
    IPP::FFTState_Float* Get(uint32_t uOrder) override { return m_pool.Get(uOrder); }
    uint8_t* GetWorkBuffer() override { return m_pool.GetWorkBuffer(); }
    Util::FFTPool& Pool() { return m_pool; }

private:
    Util::FFTPool m_pool{String("TestFFTPool")};
};

// Counts the calls of the global operator new made on this thread while a
// counter is alive (the test binary's operator new is replaced in
// PartConvNoLockTest.cpp).
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    size_t GetCount() const;
};

} // namespace TestSupport
