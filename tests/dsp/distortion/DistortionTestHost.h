#pragma once

#include "dsp/framework/RecordingHost.h"
#include "dsp/toolkit/MemoryPool.h"

#include <cstdint>

// A host with a real scratch pool, so that the pool's heap fall-backs can be
// counted, and a count of latency reports.
class DistortionTestHost : public RecordingHost {
public:
    explicit DistortionTestHost(uint32_t uMaxBlockSize = 4096) { m_uMaxBlockSize = uMaxBlockSize; }

    void Reserve(uint32_t uBytes) override { m_pool.Reserve(uBytes); }
    void* Allocate(uint32_t uBytes) override { return m_pool.Allocate(uBytes); }
    void Release(void* pMemory, uint32_t uBytes) override { m_pool.Release(pMemory, uBytes); }
    uint32_t GetUsedBytes() override { return m_pool.GetUsedBytes(); }
    void LatencyChanged(DSP::ElementThreadID) override { ++m_uLatencyReports; }
    bool IsEditorOpen() override { return m_bEditorOpen; }

    Util::MemoryPool& Pool() { return m_pool; }

    uint32_t m_uLatencyReports = 0;
    bool m_bEditorOpen = false;

private:
    Util::MemoryPool m_pool{String("DistortionTestPool"), 0};
};
