#pragma once

#include "base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class Plugin;

namespace DSP {

class BufferProfiler;
class DelayLine;
class DSPSetImpl;
class Element;
class ParamSetImpl;

// The processing root a Plugin owns and drives: it gives the plug-in its
// element set and its automatable parameters and receives every life-cycle
// event of the instance. The product derives its transform from it; the base
// answers the host extensions with empty defaults and times every block with
// its "Plugin" profiler.
//
// Threads: ProcessBlock, PreProcess, PostProcess and ProcessOffline run under
// the processing lock; SetSampleRate, BeforeReprepare and AfterReprepare with
// both locks held; the state hooks under the UI lock. The base takes no lock.
class TransformBase {
public:
    // The wrapper's view of settling: called with phase 1 before and phase 0
    // after the reset of each element.
    typedef void (*SettleObserver)(void* pUserData, Element* pElement, uint32_t uPhase);

    // [UI] Stores the owner; no profiler until the first sample-rate change.
    explicit TransformBase(Plugin* pPlugin);
    // [UI] Destroys the profiler.
    virtual ~TransformBase();
    TransformBase(const TransformBase&) = delete;
    TransformBase& operator=(const TransformBase&) = delete;

    // [any] The element set (the product's own set type, derived from
    // DSPSetImpl) and the automatable-parameter set.
    virtual DSPSetImpl& GetDSPSet() = 0;
    virtual ParamSetImpl& GetParamSet() = 0;
    // [any] Whether the element counts towards the latency seen from that thread.
    virtual bool IsElementActive(uint32_t uThreadIndex, const String& sElementName) = 0;

    // [UI] When the plug-in is initialized.
    virtual void Initialize() {}
    // [any] Host extension selectors; the defaults do nothing and answer 0 or false.
    virtual void OnHostExtension1() {}
    virtual uint32_t OnHostExtension2(uint32_t) { return 0; }
    virtual void OnHostExtension3(float) {}
    virtual void OnHostExtension4() {}
    virtual bool OnHostExtension5(uint32_t, uint32_t, uint32_t, int64_t, void*, bool*, void*) { return false; }
    // [any] A host property request; false leaves it to others.
    virtual bool OnHostProperty(uint32_t /*uThreadIndex*/, uint32_t /*uPropertyId*/, uint32_t /*uValue*/,
                                int64_t /*iData*/)
    {
        return false;
    }
    // [UI] Every idle step of the plug-in.
    virtual void OnIdle() {}
    // [UI] Before the plug-in sums the state size, when it is not cached.
    virtual void PrepareStateSize() {}
    // [UI] Before the state chunk is written into the buffer.
    virtual void PreSaveState(uint32_t /*uSize*/, uint8_t* /*pBuffer*/) {}
    // [UI] After the state chunk was loaded.
    virtual void AfterLoadState() {}
    // [UI, both locks] Around a sample-rate or channel-configuration change.
    virtual void BeforeReprepare() {}
    virtual void AfterReprepare() {}
    // [processing] Activation seen from the processing thread.
    virtual void OnProcessingActive(bool /*bActive*/) {}
    // [UI] Activation seen from the UI thread.
    virtual void OnUIActive(bool /*bActive*/) {}
    // [processing] Around each block of the processing call.
    virtual void PreProcess(uint32_t /*uValue*/, void* /*pData*/) {}
    virtual void PostProcess() {}
    // [UI] An editor extension request; false when not handled.
    virtual bool OnEditorExtension(uint32_t, void*) { return false; }
    // [processing] Offline processing of the host's data.
    virtual void ProcessOffline(uint32_t /*uFrames*/, void*, void*) {}

    // [processing] Resets every element in key order (watched by the settle
    // observer when one is installed), clears the delay lines, then AfterSettle.
    virtual void Settle();
    // [processing] The end of Settle.
    virtual void AfterSettle() {}

    // [UI] Installs the wrapper's observer (null removes it) and whether
    // settling under it resets elements with ForceReset. Not while settling.
    void SetSettleObserver(SettleObserver pObserver, void* pUserData, bool bForceReset);

    // [UI, both locks] Replaces the "Plugin" profiler by one for the new rate
    // (the old one goes first), then prepares the derived transform.
    virtual void SetSampleRate(uint32_t uChannelConfig, float fSampleRate);

    // [processing] Runs one block, timed by the profiler; the profiled
    // buffer is closed also when the block throws.
    void ProcessBlockProfiled(uint32_t uFrames, float** ppChannels);

    // [any] The "Plugin" profiler, null before the first sample-rate change.
    BufferProfiler* GetProfiler() const { return m_pProfiler.get(); }

protected:
    // [UI, both locks] Sizes the derived transform for the configuration and rate.
    virtual void Prepare(uint32_t /*uChannelConfig*/, float /*fSampleRate*/) {}
    // [processing] Processes one chunk of at most the maximum block in place.
    virtual void ProcessBlock(uint32_t /*uFrames*/, float** /*ppChannels*/) {}

    // [any]
    Plugin* GetPlugin() const { return m_pPlugin; }
    // [UI] The derived transform's latency-compensation delay lines, all
    // cleared when settling.
    std::vector<std::shared_ptr<DelayLine>>& GetDelayLines() { return m_delayLines; }

private:
    SettleObserver m_pSettleObserver = nullptr;
    void* m_pSettleObserverData = nullptr;
    bool m_bSettleForceReset = false;
    std::vector<std::shared_ptr<DelayLine>> m_delayLines;
    std::unique_ptr<BufferProfiler> m_pProfiler;
    Plugin* m_pPlugin;
};

} // namespace DSP
