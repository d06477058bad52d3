#pragma once

#include "base/Atomic.h"
#include "dsp/framework/ElementHost.h"
#include "dsp/toolkit/MemoryPool.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <utility>

// A host whose processing state a test sets, and which checks that every
// command is registered once and unregistered once.
class FakeElementHost : public DSP::ElementHost {
public:
    FakeElementHost() : m_lock("Fake Processing CritSec") {}
    // The host has to outlive the work it tracks: a command still in the ledger at this point
    // fails the test.
    ~FakeElementHost() override { EXPECT_TRUE(m_inFlight.empty()) << m_inFlight.size() << " commands never unregistered"; }

    // Starts idle; a test sets it to true to make IsProcessingActive report a running processing
    // side.
    bool m_bProcessingActive = false;

    size_t InFlight()
    {
        // Registration and removal take the same lock, so counting is sound even while another
        // thread changes the map.
        std::lock_guard<std::mutex> guard(m_recordsLock);
        return m_inFlight.size();
    }

    // [any] The pool behind the scratch operations.
    Util::MemoryPool& GetScratch() { return m_scratch; }
    // Scratch from a real pool, as the plug-in serves it.
    void Reserve(uint32_t uBytes) override { m_scratch.Reserve(uBytes); }
    void* Allocate(uint32_t uBytes) override { return m_scratch.Allocate(uBytes); }
    void Release(void* p, uint32_t uBytes) override { m_scratch.Release(p, uBytes); }
    uint32_t GetUsedBytes() override { return m_scratch.GetUsedBytes(); }
    void Prepare(uint32_t) override {}
    // There is no FFT behind this host: the state and work buffer getters return null, so it suits
    // elements that do not transform.
    IPP::FFTState_Float* Get(uint32_t) override { return nullptr; }
    uint8_t* GetWorkBuffer() override { return nullptr; }

    bool IsProcessingActive() override { return m_bProcessingActive; }
    Atomic::CriticalSection& GetProcessingLock() override { return m_lock; }
    void LatencyChanged(DSP::ElementThreadID) override {}
    bool IsSettingUp() override { return false; }
    DSP::ElementThreadID GetCurrentThreadID() override { return 1; }
    bool MayRunProcessingWork() override { return true; }
    bool IsRebuilding() override { return false; }
    void RegisterCommand(DSP::Element* pElement, DSP::DSPCommand* pCommand) override
    {
        std::lock_guard<std::mutex> guard(m_recordsLock);
        // emplace leaves an existing entry alone and reports false, so a second registration fails
        // the test and the first owner stays on record.
        EXPECT_TRUE(m_inFlight.emplace(pCommand, pElement).second) << "registered twice";
    }
    void UnregisterCommand(DSP::Element* pElement, DSP::DSPCommand* pCommand) override
    {
        std::lock_guard<std::mutex> guard(m_recordsLock);
        auto it = m_inFlight.find(pCommand);
        // ASSERT returns from the function, which keeps the lines below from using the end
        // iterator.
        ASSERT_NE(it, m_inFlight.end()) << "unregistered without being registered";
        EXPECT_EQ(it->second, pElement);
        // Once erased, the address may be registered again, as happens when a new command reuses
        // freed memory.
        m_inFlight.erase(it);
    }
    void PrepareFFT(uint32_t) override {}
    IPP::FFTState_Float* GetFFT(uint32_t) override { return nullptr; }
    uint8_t* GetFFTWorkBuffer() override { return nullptr; }
    bool IsEditorOpen() override { return false; }
    void BeginParamGesture(DSP::Element*, const String&) override {}
    void EndParamGesture(DSP::Element*, const String&) override {}
    void ParamValueChanged(DSP::Element*, const String&) override {}

private:
    Atomic::CriticalSection m_lock;
    Util::MemoryPool m_scratch{String("Fake Scratch"), 0};
    std::mutex m_recordsLock;
    std::map<DSP::DSPCommand*, DSP::Element*> m_inFlight;
};
