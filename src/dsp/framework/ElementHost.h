#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "dsp/toolkit/ProcessingFFTPool.h"
#include "dsp/toolkit/ProcessingMemoryPool.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Atomic {
class CriticalSection;
}

namespace Util {
class PoolAllocator;
}

namespace DSP {

class DSPCommand;
class Element;

// The side a parameter access or a latency report is made for: 0 the
// processing side, any other value the UI side.
typedef uint32_t ElementThreadID;

// The host transport as GetTransportInfo reports it.
struct TransportInfo {
    bool m_bPlaying = false;
    double m_dSamplePosition = 0.0;
};

// Everything a DSP element may ask of the plug-in instance that hosts it:
// the shared pools, the processing lock, the bookkeeping of commands in
// flight, automation gestures, latency reports and the musical context of
// the current block. The host is made before its elements and outlives them.
// The musical-context queries and the processing flags describe the current
// processing call and are meant for the processing thread.
class ElementHost : public ProcessingMemoryPool, public ProcessingFFTPool {
public:
    // Size of the scratch allocator's block: enough for every element's
    // buffers of a 4096-frame call, so that such a call takes nothing from the heap.
    static constexpr uint32_t kScratchBytes = 1u << 20;

    // [UI] Makes the scratch allocator "ElementHost PoolAllocator" with a
    // block of kScratchBytes.
    ElementHost();
    ~ElementHost() override;
    ElementHost(const ElementHost&) = delete;
    ElementHost& operator=(const ElementHost&) = delete;

    // [any] Whether a processing call runs now or processing calls keep
    // coming, so that commands must wait for the processing thread.
    virtual bool IsProcessingActive() = 0;
    // [any] The lock held for the whole of every processing call; the UI
    // side only ever tries it.
    virtual Atomic::CriticalSection& GetProcessingLock() = 0;
    // [processing] The flags the wrapper passed with the current processing
    // call; false outside one. With the second set, elements put their block
    // markers at frame 0.
    bool GetProcessingFlag1() const { return m_bProcessingFlag1; }
    bool GetProcessingFlag2() const { return m_bProcessingFlag2; }
    // [any] An element's latency may have changed on the side of that tag.
    virtual void LatencyChanged(ElementThreadID threadID) = 0;
    // [any] True while the instance is constructed or its sample rate or
    // channel configuration changes.
    virtual bool IsSettingUp() = 0;
    // [any] 0 on the thread running the current processing call, else 1.
    virtual ElementThreadID GetCurrentThreadID() = 0;
    // [any] Whether the calling thread may run processing-side work now.
    virtual bool MayRunProcessingWork() = 0;
    // [any] True while the UI thread settles the elements, while the element
    // set is rebuilt and its state restored, and during destruction.
    virtual bool IsRebuilding() = 0;
    // [any] A command of that element is now in flight; null arguments are
    // ignored. Every registered command is unregistered exactly once, before
    // it is deleted.
    virtual void RegisterCommand(Element* pElement, DSPCommand* pCommand) = 0;
    // [any] The command is about to be deleted.
    virtual void UnregisterCommand(Element* pElement, DSPCommand* pCommand) = 0;
    // [any] The largest block an element's processing hook is given; does
    // not change while elements exist.
    virtual uint32_t GetMaxBlockSize() { return 8192; }
    // [UI] As ProcessingFFTPool::Prepare.
    virtual void PrepareFFT(uint32_t uOrder) = 0;
    // [any] As ProcessingFFTPool::Get.
    virtual IPP::FFTState_Float* GetFFT(uint32_t uOrder) = 0;
    // [any] As ProcessingFFTPool::GetWorkBuffer.
    virtual uint8_t* GetFFTWorkBuffer() = 0;
    // [any] Whether the editor is open; meters skip their work when not.
    virtual bool IsEditorOpen() = 0;
    // [processing] Fills the record with the transport's playing state and
    // sample position; by default leaves it as it is.
    virtual void GetTransportInfo(TransportInfo& info);
    // [processing] The host's sample position of the current block, to the
    // nearest integer.
    virtual checked_value<int64_t> GetSamplePosition() { return checked_value<int64_t>(); }
    // [UI] The user starts changing the parameter.
    virtual void BeginParamGesture(Element* pElement, const String& sParamName) = 0;
    // [UI] The user stops changing it.
    virtual void EndParamGesture(Element* pElement, const String& sParamName) = 0;
    // [UI] The parameter's UI-side value changed.
    virtual void ParamValueChanged(Element* pElement, const String& sParamName) = 0;
    // [processing] The host's transport state, 0 to 4.
    virtual uint32_t GetTransportState() { return 0; }
    // [processing] Beats per minute, only when the host gives a tempo above 0.
    virtual checked_value<double> GetTempo() { return checked_value<double>(); }
    // [processing] The host's range flag and the range's start and end.
    virtual void GetPlaybackState(checked_value<bool>& bRange, checked_value<float>& fStart,
                                  checked_value<float>& fEnd);
    // [processing] Numerator and denominator, only when the host gives both above 0.
    virtual void GetTimeSignature(checked_value<uint32_t>& uNumerator, checked_value<uint32_t>& uDenominator);
    // [processing] The five musical values of the host's context, in record order.
    virtual checked_value<double> GetMusicalValue1() { return checked_value<double>(); }
    virtual checked_value<double> GetMusicalValue2() { return checked_value<double>(); }
    virtual checked_value<double> GetMusicalValue3() { return checked_value<double>(); }
    virtual checked_value<double> GetMusicalValue4() { return checked_value<double>(); }
    virtual checked_value<double> GetMusicalValue5() { return checked_value<double>(); }

    // [any] The scratch allocator. Elements note its used count before each
    // command drain and each processing block and rewind to it afterwards.
    // ReserveScratch may replace it: ask for it each time, keep no reference.
    Util::PoolAllocator& GetScratchAllocator() { return *m_pScratch; }
    // [UI] Makes the scratch block at least uBytes, for an element whose
    // processing needs more than the default; call it outside processing,
    // while nothing is handed out. False (block unchanged) when scratch
    // memory is handed out at the moment.
    bool ReserveScratch(uint32_t uBytes);

    // [any] Counts a command queued for the processing side of any of this
    // host's elements; called after it is in its queue. The release pairs
    // with GetQueuedCommandCount's acquire: a drain that reads the new count
    // finds the command.
    void NoteCommandQueued() { m_uQueuedCommands.fetch_add(1, std::memory_order_release); }
    // [any] The commands queued so far, modulo 2^32. A drain that finds the
    // count it saw before its last walk has nothing new to run.
    uint32_t GetQueuedCommandCount() const { return m_uQueuedCommands.load(std::memory_order_acquire); }

protected:
    // [processing] The wrapper's flags for the call that starts, or false
    // for both when it ends. Plain members: every element reads them every
    // block.
    void SetProcessingFlags(bool bFlag1, bool bFlag2)
    {
        m_bProcessingFlag1 = bFlag1;
        m_bProcessingFlag2 = bFlag2;
    }

private:
    std::unique_ptr<Util::PoolAllocator> m_pScratch;
    uint32_t m_uScratchBytes;
    std::atomic<uint32_t> m_uQueuedCommands{0};
    bool m_bProcessingFlag1 = false;
    bool m_bProcessingFlag2 = false;
};

} // namespace DSP
