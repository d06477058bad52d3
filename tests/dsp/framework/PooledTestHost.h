/*
 * Gives a fake host working memory and FFT pools by forwarding the calls to two members, so
 * elements that need scratch memory or transforms can run in tests. The calls with FFT in their
 * names and those without reach the same FFT pool, so both sets of calls share its state.
 */
#pragma once

#include "dsp/framework/FakeElementHost.h"
#include "dsp/toolkit/TestPools.h"

#include <cstdint>

// A fake host with working scratch and FFT pools, as the plug-in's host
// offers them.
class PooledTestHost : public FakeElementHost {
public:
    void Reserve(uint32_t uBytes) override { m_memory.Reserve(uBytes); }
    void* Allocate(uint32_t uBytes) override { return m_memory.Allocate(uBytes); }
    void Release(void* p, uint32_t uBytes) override { m_memory.Release(p, uBytes); }
    uint32_t GetUsedBytes() override { return m_memory.GetUsedBytes(); }
    void Prepare(uint32_t uOrder) override { m_fft.Prepare(uOrder); }
    IPP::FFTState_Float* Get(uint32_t uOrder) override { return m_fft.Get(uOrder); }
    uint8_t* GetWorkBuffer() override { return m_fft.GetWorkBuffer(); }
    void PrepareFFT(uint32_t uOrder) override { m_fft.Prepare(uOrder); }
    IPP::FFTState_Float* GetFFT(uint32_t uOrder) override { return m_fft.Get(uOrder); }
    uint8_t* GetFFTWorkBuffer() override { return m_fft.GetWorkBuffer(); }

private:
    TestSupport::MemoryPool m_memory;
    TestSupport::FFTPool m_fft;
};
