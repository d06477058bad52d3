#pragma once

#include "base/CheckedValue.h"
#include "dsp/framework/DSPCommandMailbox.h"
#include "dsp/framework/Element.h"
#include "dsp/framework/ElementCommandQueues.h"
#include "dsp/framework/RenderContext.h"

#include <memory>
#include <utility>
#include <vector>

namespace DSP {

class BlockBuffer;
class Region;
class RegionSource;

// The framework part of every element: owns its format, its two command
// queues and its block buffer, drives the processing entry (processing lock,
// command drain, cutting host blocks into processing blocks, extra input and
// output channel groups) and calls the hooks that derived elements override.
class ElementImpl : public Element, public DSPCommandMailbox {
public:
    // [UI] An element of that format with uExtraInputGroups extra input
    // channel groups (sidechains) and uExtraOutputGroups extra output groups,
    // each of channel-count channels. Not reset yet.
    ElementImpl(ElementHost* pHost, const String& sName, ChannelConfig config, uint32_t uExtraInputGroups,
                uint32_t uExtraOutputGroups, float fSampleRate);
    // [UI] Unregisters and deletes every command still queued, without running it.
    ~ElementImpl() override;

    // Element; each runs on the thread its declaration there names.
    String GetName() const override;
    void PumpUICommands() override;
    bool CanChangeFormat() const override;
    void SetFormat(ChannelConfig config, float fSampleRate) override;
    float GetSampleRate() const override;
    ChannelConfig GetChannelConfig() const override;
    uint32_t GetChannelCount() const override;
    uint32_t GetLatency(ElementThreadID threadID) override;
    uint32_t GetMaximumLatency() override;
    void Suspend() override;
    void Resume() override;
    bool HasVariableStateSize() const override;
    uint32_t GetExtraStateSize() const override;
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    uint32_t GetDefaultExtraStateSize() const override;
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override;
    void Reset() override;
    void Process(uint32_t uFrames, float** ppChannels) override;
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;
    void ForceReset() override;
    uint32_t GetMaxBlockSize() const final;

    // DSPCommandMailbox
    // [any] Queues the command for the processing side or, when the host is
    // idle and the processing lock is free, runs it at once after the
    // commands queued before it.
    void PostCommand(DSPCommand* pCommand) override;

    // [any]
    ElementHost* GetHost() const { return m_pHost; }
    // [UI] While building: the sub-element's queues are then drained, pumped,
    // suspended and resumed with this element's. Not owned.
    void AddSubElement(ElementImpl* pElement);
    // [any]
    const std::vector<ElementImpl*>& GetSubElements() const { return m_subElements; }
    // [UI] Makes room for a fixed block size without choosing it.
    void ReserveBlockSize(uint32_t uBlockSize);
    // [any] Under the processing lock: takes a new fixed block size (0 for
    // none), reserving and resetting the buffer; nothing when unchanged.
    void ResetProcessingBuffers(uint32_t uBlockSize);
    // [processing] The next Reset runs OnReset again.
    void ClearResetDone() { m_bResetDone = false; }
    // [processing] The input and extra output channels of the block OnProcess
    // works on; both null outside OnProcess.
    void GetCurrentBlockBuffers(float**& ppInputs, float**& ppOutputs) const;
    // [processing] Under the processing lock: the sub-elements' commands,
    // then this element's, then OnCommandsDrained.
    void DrainProcessCommands();
    // [any] For tests and diagnostics.
    ElementCommandQueues& GetCommandQueues() { return m_queues; }
    // [any]
    bool IsSuspended() const { return m_bSuspended; }

    // Offline region processing.
    // [UI] Applies the element to the source's regions, holding the
    // processing lock for the whole run (after draining the commands); the
    // source's audio changes only within the regions' spans and bands. True
    // when every group was rendered or there was nothing to do; false when
    // the region set is unusable, a read or a write failed or the user
    // cancelled (audio already written stays written).
    virtual bool ProcessRegions(RegionSource& source);
    // [processing] What the hooks may read while a region group is rendered;
    // not rendering outside ProcessRegions.
    const RenderContext& GetRenderContext() const { return m_renderContext; }

protected:
    // The hooks; the defaults do nothing unless said.
    // [any] 0.
    virtual uint32_t ComputeLatency(ElementThreadID threadID);
    // [any] 0.
    virtual uint32_t ComputeMaximumLatency();
    // [processing] From Reset, once per reset of a processed element.
    virtual void OnReset();
    // [processing] Once per processing block, on the block's channels in place.
    virtual void OnProcess(uint32_t uFrames, float** ppChannels);
    // [UI] After SetFormat changed the format.
    virtual void OnFormatChanged();
    // [processing] The extra input channels (extra groups × channel count), or null.
    virtual float** GetExtraInputs();
    // [processing] The extra output channels, or null.
    virtual float** GetExtraOutputs();
    // [processing] False: with a fixed block size the host's channels keep their input. True.
    virtual bool WritesOutput();
    // [processing] False skips OnProcess (the block buffer still runs). True.
    virtual bool ShouldProcess();
    // [processing] True keeps Process from draining the commands. False.
    virtual bool SkipsCommandDrain();
    // [UI] After the UI-side copies were refreshed from the processing side.
    virtual void OnParamsUpdatedFromProcessing(bool bAnyChanged);
    // [UI] At the end of PumpUICommands.
    virtual void OnUICommandsPumped();
    // [processing] At the end of a drain. Process drains only when a command
    // was queued somewhere in the host since its last drain.
    virtual void OnCommandsDrained();
    // [UI] From Suspend and Resume, before the sub-elements'.
    virtual void OnSuspend();
    virtual void OnResume();

    // Region hooks, called by ProcessRegions under the processing lock.
    // The granularity handed to the source before its regions are read. 32 and true.
    virtual void GetRegionGranularity(uint32_t& uGranularity, bool& bEnabled);
    // Groups the regions that lie close together in time and renders the
    // groups in time order, resetting the element before each, so that each
    // starts from silence.
    virtual bool ProcessRegionGroups(RegionSource& source);
    // Renders one group (RegionGroupRenderer); false stops the whole run.
    // sLabel names the group among several (empty for one); progressRange is
    // the group's share of the run's progress.
    virtual bool RenderRegionGroup(RegionSource& source, const Region& group, const String& sLabel,
                                   const std::pair<float, float>& progressRange);

private:
    void MakePointerArrays();
    // Keeps m_bOneBlock in step with the groups and the block size.
    void UpdateOneBlock();
    // This element's own queue and hook, without the sub-elements. Inline:
    // every processing call runs it for each element of the tree.
    void DrainOwnCommands()
    {
        m_queues.DrainOwnProcessQueue();
        OnCommandsDrained();
    }
    // Refills m_drainOrder from the sub-elements' own orders.
    void CollectDrainOrder();
    // Hands the current block pointers to OnProcess (when active) in pieces
    // of at most uMaximum frames (0: in one piece), advancing them between
    // pieces.
    void ProcessBlocks(uint32_t uFrames, bool bActive, uint32_t uMaximum, float** ppBlockOutputs);
    // Process from the extra channel groups on, through the block buffer.
    void ProcessThroughBuffer(uint32_t uFrames, float** ppChannels, bool bActive);
    // OnProcess on the current block pointers, with the block buffers
    // readable and the scratch given back afterwards.
    void RunOnProcess(uint32_t uFrames, float** ppBlockInputs, float** ppBlockOutputs);

    ElementHost* m_pHost;
    String m_sName;
    float m_fSampleRate;
    ChannelConfig m_config;
    uint32_t m_uChannelCount;
    uint32_t m_uExtraInputGroups;
    uint32_t m_uExtraOutputGroups;
    // The host's lock and maximum block stay the same while its elements
    // exist: taken once rather than asked for in every block.
    Atomic::CriticalSection& m_processingLock;
    uint32_t m_uHostMaxBlockSize;
    std::unique_ptr<BlockBuffer> m_pBlockBuffer;
    // No extra groups and no fixed block size: Process may hand the host's
    // pointers on as one block. Read every block, so kept rather than asked.
    bool m_bOneBlock = false;
    std::vector<float*> m_blockInputs;
    std::vector<float*> m_blockOutputs;
    std::vector<float*> m_hostInputs;
    std::vector<float*> m_hostOutputs;
    float** m_ppCurrentInput = nullptr;
    float** m_ppCurrentOutput = nullptr;
    bool m_bSuspended = false;
    bool m_bResetDone = false;
    checked_value<uint32_t> m_marker1;
    checked_value<uint32_t> m_marker2;
    checked_value<uint32_t> m_blockMarker1;
    checked_value<uint32_t> m_blockMarker2;
    RenderContext m_renderContext;
    std::vector<ElementImpl*> m_subElements;
    // The owner this element was added to as a sub-element, or null.
    ElementImpl* m_pParent = nullptr;
    // Every element below this one in drain order (each sub-element's tree
    // before the sub-element, in the order added), kept up to date by
    // AddSubElement up the owners so that the drain walks a flat list.
    std::vector<ElementImpl*> m_drainOrder;
    // The host's count of queued commands when Process last drained the
    // tree; one behind the host's at first, so that the first Process drains.
    uint32_t m_uDrainedCommands;
    ElementCommandQueues m_queues;
};

} // namespace DSP
