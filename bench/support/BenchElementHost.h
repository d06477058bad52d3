#pragma once

#include "base/Atomic.h"
#include "dsp/framework/ElementHost.h"
#include "dsp/toolkit/MemoryPool.h"

// A host for benchmarks: always processing, scratch from a real pool as the
// plug-in serves it (the meters take theirs from it), no FFT pools, asks
// nothing. Whether the editor counts as open is given, since meters do more
// work for it.
class BenchElementHost : public DSP::ElementHost {
public:
    explicit BenchElementHost(bool bEditorOpen = false) : m_bEditorOpen(bEditorOpen), m_lock("Bench Processing CritSec") {}

    void Reserve(uint32_t uBytes) override { m_scratch.Reserve(uBytes); }
    void* Allocate(uint32_t uBytes) override { return m_scratch.Allocate(uBytes); }
    void Release(void* p, uint32_t uBytes) override { m_scratch.Release(p, uBytes); }
    uint32_t GetUsedBytes() override { return m_scratch.GetUsedBytes(); }
    void Prepare(uint32_t) override {}
    IPP::FFTState_Float* Get(uint32_t) override { return nullptr; }
    uint8_t* GetWorkBuffer() override { return nullptr; }
    bool IsProcessingActive() override { return true; }
    Atomic::CriticalSection& GetProcessingLock() override { return m_lock; }
    void LatencyChanged(DSP::ElementThreadID) override {}
    bool IsSettingUp() override { return false; }
    DSP::ElementThreadID GetCurrentThreadID() override { return 0; }
    bool MayRunProcessingWork() override { return true; }
    bool IsRebuilding() override { return false; }
    void RegisterCommand(DSP::Element*, DSP::DSPCommand*) override {}
    void UnregisterCommand(DSP::Element*, DSP::DSPCommand*) override {}
    void PrepareFFT(uint32_t) override {}
    IPP::FFTState_Float* GetFFT(uint32_t) override { return nullptr; }
    uint8_t* GetFFTWorkBuffer() override { return nullptr; }
    bool IsEditorOpen() override { return m_bEditorOpen; }
    void BeginParamGesture(DSP::Element*, const String&) override {}
    void EndParamGesture(DSP::Element*, const String&) override {}
    void ParamValueChanged(DSP::Element*, const String&) override {}

private:
    bool m_bEditorOpen;
    Atomic::CriticalSection m_lock;
    Util::MemoryPool m_scratch{String("Bench Scratch"), 0};
};
