// The plug-in instance as its elements' host: the scratch pool, FFT set-ups, the processing lock and commands.

#include "plugin/Plugin.h"

#include "base/Atomic.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/toolkit/FFTPool.h"
#include "dsp/toolkit/MemoryPool.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginInternal.h"

#include <algorithm>

void Plugin::Reserve(uint32_t uBytes)
{
    m_pMemoryPool->Reserve(uBytes);
}

void* Plugin::Allocate(uint32_t uBytes)
{
    return m_pMemoryPool->Allocate(uBytes);
}

// The pool wants the size back as well as the pointer, so a caller has to remember what it asked
// for.
void Plugin::Release(void* pMemory, uint32_t uBytes)
{
    m_pMemoryPool->Release(pMemory, uBytes);
}

uint32_t Plugin::GetUsedBytes()
{
    return m_pMemoryPool->GetUsedBytes();
}

void Plugin::Prepare(uint32_t uOrder)
{
    m_pFFTPool->Prepare(uOrder);
}

IPP::FFTState_Float* Plugin::Get(uint32_t uOrder)
{
    return m_pFFTPool->Get(uOrder);
}

uint8_t* Plugin::GetWorkBuffer()
{
    return m_pFFTPool->GetWorkBuffer();
}

// This and the next two calls are second names for Prepare, Get and GetWorkBuffer. They share one
// pool, so an order prepared under one name is there for the other.
void Plugin::PrepareFFT(uint32_t uOrder)
{
    Prepare(uOrder);
}

IPP::FFTState_Float* Plugin::GetFFT(uint32_t uOrder)
{
    return Get(uOrder);
}

uint8_t* Plugin::GetFFTWorkBuffer()
{
    return GetWorkBuffer();
}

// True inside a process call and for less than kProcessingWindowMs after the recorded time; a
// recorded time of 0 means none yet. With a last time of 4294967290 and a clock of 4, the unsigned
// difference is 10.
bool Plugin::IsProcessingActive()
{
    if (m_bInProcessCall)
        return true;
    uint32_t uLast = m_uLastProcessTime;
    if (uLast == 0)
        return false;
    // The difference stays right across the wrap of the 32-bit clock.
    return static_cast<uint32_t>(NowMs() - uLast) < kProcessingWindowMs;
}

// Differs from IsProcessingActive only during a process call, where it answers false.
bool Plugin::WasProcessingRecently()
{
    if (m_bInProcessCall)
        return false;
    uint32_t uLast = m_uLastProcessTime;
    if (uLast == 0)
        return false;
    return static_cast<uint32_t>(NowMs() - uLast) < kProcessingWindowMs;
}

Atomic::CriticalSection& Plugin::GetProcessingLock()
{
    return GetThreadController().GetProcessingLock();
}

// Only the thread of a running processing-side host request gets 0; all others, the process call's
// thread included, get 1 here.
DSP::ElementThreadID Plugin::GetCurrentThreadID()
{
    if (m_bRequestThreadSet && m_requestThread.load() == std::this_thread::get_id())
        return 0;
    return 1;
}

// Lets the calling thread do processing-side work if it is the request's or the process call's own
// thread, if the host format or a set-up phase allows it, or, as the last resort, if processing is
// idle.
bool Plugin::MayRunProcessingWork()
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_bRequestThreadSet && m_requestThread.load() == self)
        return true;
    if (m_bProcessThreadSet && m_processThread.load() == self)
        return true;
    if (GetHostFormat() == 4 || GetHostFormat() == 9)
        return true;
    if (GetCurrentThreadID() == 0 || m_bSettling || m_bSettingUp)
        return true;
    return !IsProcessingActive();
}

// Pairs are not checked for duplicates: one registered twice needs two UnregisterCommand calls, as
// each removes the first match.
void Plugin::RegisterCommand(DSP::Element* pElement, DSP::DSPCommand* pCommand)
{
    if (pElement == nullptr || pCommand == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_commandRegisterLock);
    m_commandRegister.emplace_back(pElement, pCommand);
}

void Plugin::UnregisterCommand(DSP::Element* pElement, DSP::DSPCommand* pCommand)
{
    std::lock_guard<std::mutex> guard(m_commandRegisterLock);
    auto it = std::find(m_commandRegister.begin(), m_commandRegister.end(), std::make_pair(pElement, pCommand));
    if (it != m_commandRegister.end())
        m_commandRegister.erase(it);
}

// A maximum of 0 or less in the definition becomes 1, so the result can serve as a size or
// divisor.
uint32_t Plugin::GetMaxBlockSize()
{
    int32_t iMax = GetDefinition()->GetMaxBlockSize();
    return iMax > 0 ? static_cast<uint32_t>(iMax) : 1;
}
