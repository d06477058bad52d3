#pragma once

#include "base/CheckedValue.h"
#include "dsp/framework/Element.h"
#include "dsp/framework/ElementHost.h"
#include "plugin/PluginCore.h"
#include "plugin/PluginUICodeToken.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace DSP {
class BufferProfiler;
class DSPCommand;
class DSPSetImpl;
class ParamSetImpl;
class TransformBase;
} // namespace DSP

class PluginEditor;
class PluginMainWindow;
class ReinstantiationWatcher;

namespace Util {
class ConfigFile;
template <typename T>
class ConfigFileValue;
class FFTPool;
class MemoryPool;
} // namespace Util

// The host's musical context of one processing call, as the wrapper lays it out.
namespace HookMusicalContext {
const size_t kTempo = 0, kTransportState = 8, kNumerator = 12, kDenominator = 16, kPosition = 24,
             kPositionGiven = 32, kValue1 = 40, kValue1Given = 48, kValue2 = 56, kValue2Given = 88,
             kRangeFlag = 104, kRangeFlagGiven = 108, kRangeStart = 112, kRangeEnd = 120, kRangeStartGiven = 128,
             kRangeEndGiven = 132, kSize = 136;
// The record as 8-byte words, the form in which it is published to the UI.
const size_t kWords = kSize / 8;

// [any] Reads of one record (null: no record), as the plug-in's accessors
// answer them: an unset value where the host supplied none.
checked_value<double> Tempo(const uint8_t* pRecord);
// 0 unknown, 1 stopped, 2 playing, 3 recording, 4 paused; 0 for 5 and up.
uint32_t TransportState(const uint8_t* pRecord);
// Both set only when both are non-zero.
void TimeSignature(const uint8_t* pRecord, checked_value<uint32_t>& numerator, checked_value<uint32_t>& denominator);
void Loop(const uint8_t* pRecord, checked_value<bool>& looping, checked_value<float>& start,
          checked_value<float>& end);
// Rounded half away from zero.
checked_value<int64_t> SamplePosition(const uint8_t* pRecord);
// 0 ticks, 1 absolute, 2 measure, 3 samples to the next beat, 4 to the next bar.
checked_value<double> MusicalValue(const uint8_t* pRecord, uint32_t uIndex);
} // namespace HookMusicalContext

// One plug-in instance: what selector 1 makes and selector 7 deletes. It turns
// the wrapper's selectors into work on its transform and element set, and it
// is the element host of those elements (pools, processing lock, thread
// identification, commands in flight, latency and gestures).
class Plugin : public PluginCore, public DSP::ElementHost {
public:
    static constexpr uint32_t kMaxSidechains = 16;
    static constexpr uint32_t kMaxChannels = 24;
    static constexpr uint32_t kBlockSizeLogLength = 20;
    // How long processing counts as running after the start of a block.
    static constexpr uint32_t kProcessingWindowMs = 2500;

    // [UI] Builds the instance; an exception leaves nothing behind. Stereo
    // at 44.1 kHz unless told otherwise.
    Plugin(Entry::WrapperCallback pCallback, void* pUserData, const String& sBundlePath, const String& sName,
           uint32_t uHostFormat, float fSampleRate = 44100.0f, uint32_t uChannelConfig = 1,
           bool bInstrumentation = false);
    // [UI] Writes the preference-kept parameters, then releases the members.
    ~Plugin() override;

    // --- State chunk (selector 31), [UI] ---------------------------------------
    uint32_t GetStateSize() override;
    bool SaveDefaultState(uint32_t uSize, void* pBuffer) override;
    bool SaveState(uint32_t uSize, void* pBuffer) override;
    // The whole chunk is checked before any element is loaded.
    bool LoadState(uint32_t uSize, const void* pBuffer) override;
    bool CompareState(uint32_t uSize, const void* pBuffer, bool& bEqual, float fTolerance) override;

    // --- Selectors -----------------------------------------------------------------
    // Each runs with the lock the entry takes for its selector.
    void Initialize() override;
    void HostExtension1() override;
    // No records are ever kept here: counts and counters read 0.
    void TakeInstrumentationRecords(void* pRecord) override;
    int32_t GetAutomatableParamCount(uint32_t& uCount) override;
    int32_t GetAutomatableParamInfo(uint32_t uCount, void* pRecords) override;
    int32_t GetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue) override;
    // A value that is not finite is refused with 6.
    int32_t SetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue) override;
    int32_t GetElementParamCount(uint32_t& uCount) override;
    int32_t GetElementParamInfo(uint32_t uCount, void* pRecords) override;
    int32_t GetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue) override;
    int32_t SetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue) override;
    int32_t QueryEditorWindows(int32_t& iValue) override;
    void SetSampleRateAndChannelConfig(uint32_t uThreadIndex, uint32_t uChannelConfig, float fSampleRate) override;
    int32_t GetReportedLatency(uint32_t uThreadIndex) override;
    int32_t UpdateLatency(uint32_t uThreadIndex) override;
    void SetActive(uint32_t uThreadIndex, bool bActive, bool bSecond) override;
    void onSettle() override;
    void onProcessInPlace(uint32_t uFrames, float** ppChannels, void* pContext, bool bFlag1, bool bFlag2,
                          uint32_t uSidechainCount, float** const* pppSidechains,
                          const uint32_t* pSidechainChannelCounts) override;
    void PreProcess(int32_t iValue, void* pData) override;
    void PostProcess() override;
    void ProcessOffline(uint32_t uFrames, void* pFirst, void* pSecond) override;
    void HostExtension2(int32_t& iValue) override;
    void HostExtension3(float fValue) override;
    void HostExtension4() override;
    bool HostExtension5(int32_t iA, int32_t iB, int32_t iC, int64_t iD, void* pE, bool& bFlag,
                        void* pData) override;
    // The editor (its UI context) is made by the factory at the first
    // opening and kept until the instance goes; false while open, or when
    // this build makes no editor.
    bool OpenEditor(void* pParentView, int32_t iX, int32_t iY, int32_t iAttributeValue, bool bAttributeFlag,
                    bool bInstrumentation) override;
    // Nothing while closed.
    void CloseEditor(bool bWritePreferences) override;
    void EditorHookA() override {}
    void EditorHookB() override {}
    void InvalidateEditor() override;
    // The open root's answer; true while closed.
    bool EditorQuery() override;
    void* GetEditorView() override { return m_pEditorView; }
    void SetEditorPosition(int32_t iX, int32_t iY) override;
    void SetEditorSize(int32_t iWidth, int32_t iHeight) override;
    int32_t GetWindowSystem() override;
    int32_t InjectKeyEvent(void* pRecord) override;
    int32_t InjectMouseEvent(void* pRecord) override;
    int32_t HostQueryA(int32_t& iValue) override;
    int32_t HostQueryB(void*) override { return Entry::kResultUnsupported; }
    int32_t HostQueryC(void*) override { return Entry::kResultUnsupported; }
    int32_t HostProperty(uint32_t uThreadIndex, uint32_t uPropertyId, uint32_t uValue, uint64_t uValue64) override;
    bool EditorExtension(int32_t iValue, void* pData) override;
    int32_t ConfigureCore(void* pRecord) override;

    // --- Element host ----------------------------------------------------------------
    // [any] The pools lock themselves.
    void Reserve(uint32_t uBytes) override;
    void* Allocate(uint32_t uBytes) override;
    void Release(void* pMemory, uint32_t uBytes) override;
    uint32_t GetUsedBytes() override;
    void Prepare(uint32_t uOrder) override;
    IPP::FFTState_Float* Get(uint32_t uOrder) override;
    uint8_t* GetWorkBuffer() override;
    // [any] True during a processing call and for 2500 ms after the start
    // of the last one, on the monotonic clock and safe across its 32-bit wrap.
    bool IsProcessingActive() override;
    Atomic::CriticalSection& GetProcessingLock() override;
    // [any]
    void LatencyChanged(DSP::ElementThreadID threadID) override;
    bool IsSettingUp() override { return m_bSettingUp; }
    DSP::ElementThreadID GetCurrentThreadID() override;
    bool MayRunProcessingWork() override;
    bool IsRebuilding() override { return m_bSettling; }
    // [any] The register has its own lock.
    void RegisterCommand(DSP::Element* pElement, DSP::DSPCommand* pCommand) override;
    void UnregisterCommand(DSP::Element* pElement, DSP::DSPCommand* pCommand) override;
    uint32_t GetMaxBlockSize() override;
    void PrepareFFT(uint32_t uOrder) override;
    IPP::FFTState_Float* GetFFT(uint32_t uOrder) override;
    uint8_t* GetFFTWorkBuffer() override;
    // [any]
    bool IsEditorOpen() override { return m_bEditorOpen; }
    // [processing] The musical context of the current call; none or 0 without one.
    void GetTransportInfo(DSP::TransportInfo& info) override;
    checked_value<int64_t> GetSamplePosition() override;
    uint32_t GetTransportState() override;
    checked_value<double> GetTempo() override;
    void GetPlaybackState(checked_value<bool>& bRange, checked_value<float>& fStart,
                          checked_value<float>& fEnd) override;
    void GetTimeSignature(checked_value<uint32_t>& uNumerator, checked_value<uint32_t>& uDenominator) override;
    checked_value<double> GetMusicalValue1() override { return GetMusicalValue(0); }
    checked_value<double> GetMusicalValue2() override { return GetMusicalValue(1); }
    checked_value<double> GetMusicalValue3() override { return GetMusicalValue(2); }
    checked_value<double> GetMusicalValue4() override { return GetMusicalValue(3); }
    checked_value<double> GetMusicalValue5() override { return GetMusicalValue(4); }
    // [UI] Operation 1 for automatable parameters; a value the host set
    // itself is not echoed back to it.
    void BeginParamGesture(DSP::Element* pElement, const String& sParamName) override;
    void EndParamGesture(DSP::Element* pElement, const String& sParamName) override;
    void ParamValueChanged(DSP::Element* pElement, const String& sParamName) override;

    // --- Further operations ---------------------------------------------------------
    // [any] Processing ran within the last 2500 ms and is not running now.
    bool WasProcessingRecently();
    // [any] Operation 13.
    void NotifyHost(bool bThreadFlag, uint8_t uValue);
    // [UI] Operation 3.
    void RequestRestart();
    // [any]
    DSP::DSPSetImpl& GetDSPSet();
    // [any] Null before Initialize and after the transform was destroyed.
    DSP::TransformBase* GetTransform() const { return m_pTransform.get(); }
    DSP::ParamSetImpl& GetParamSet();
    // [processing] The side-chain buses of the current chunk: kMaxSidechains
    // lists of kMaxChannels channel pointers; null outside a processing call.
    float** const* GetSidechainTable() const { return m_pSidechainTable; }
    uint32_t GetSidechainCount() const { return m_uSidechainCount; }
    // [processing] The first side-chain bus of the current chunk, when the
    // host supplies it with every channel present: its channels and count.
    bool GetSidechain(float* const*& ppChannels, uint32_t& uChannels) const;
    // [UI] The product's preference store.
    Util::ConfigFile& GetPreferences() { return *m_pPreferences; }
    // [any]
    float GetSampleRate() const { return m_fSampleRate; }
    uint32_t GetChannelConfig() const { return m_uChannelConfig; }
    uint32_t GetChannelCount() const { return m_uChannelCount; }
    // [any] "v2.05.322" then "." (or a new line) and "Linux64.x86_64.<format>".
    String GetVersionString(bool bMultiLine) const;
    // [UI] Rebuilds with the stored rate and configuration.
    void Reprepare();
    // [UI] Options of the latency report; both written to the preferences.
    void SetDelayCompensationEnable(bool bEnable);
    void SetFrozenSystemDelay(const checked_value<uint32_t>& frozen);
    // [any]
    bool IsDelayCompensationEnabled() const { return m_bDelayCompensation.load(std::memory_order_relaxed); }
    checked_value<uint32_t> GetFrozenSystemDelay() const;
    // [UI] The element sum of the UI side, before compensation or freezing.
    uint32_t GetTotalSystemDelay() const { return m_elementLatency[1]; }
    // [processing] Thread index 0 or 1; the element sum of that side.
    uint32_t RecomputeLatency(uint32_t uThreadIndex, bool bReport);
    // [any] A recorded frame count, -1 for an empty entry or an index past
    // the log.
    int32_t GetBlockSizeLog(uint32_t uIndex) const
    {
        return uIndex < kBlockSizeLogLength ? m_blockSizeLog[uIndex].load(std::memory_order_relaxed) : -1;
    }
    // [UI]
    void ClearBlockSizeLog();
    void SetBlockSizeLogOn(bool bOn) { m_uBlockSizeLogOn.store(bOn ? 1u : 0u, std::memory_order_relaxed); }
    // [any]
    bool IsBlockSizeLogOn() const { return m_uBlockSizeLogOn.load(std::memory_order_relaxed) != 0; }
    // [UI] The record of the most recent processing call as the host passed
    // it, read whole; false before the first call with a record.
    bool ReadPublishedContext(uint8_t (&record)[HookMusicalContext::kSize]) const;
    // [UI] Run by the 100 ms timer of the run loop.
    void IdleStep();
    // [UI] Posts one editor refresh unless one is pending or no editor is open.
    void PostEditorRefresh();
    // [UI] The editor's root handled the refresh event.
    void ClearEditorRefreshPending() { m_bRefreshPending = false; }
    bool IsEditorRefreshPending() const { return m_bRefreshPending; }
    // [UI] A rebuild off the main thread left the open editor to be closed
    // and opened again by the idle step.
    bool IsEditorReopenPending() const { return m_bReopenEditor; }
    // [UI] The open root, null while closed.
    PluginMainWindow* GetMainWindow() const { return m_pMainWindow.get(); }
    // [any]
    const std::shared_ptr<PluginUICodeToken>& GetUICodeToken() const { return m_pUIToken; }
    // [UI] Stores the developer's resource folder (empty: none) in the
    // preference "ResourceOverridePath" and applies it.
    void SetResourceOverrideFolder(const String& sFolder);
    // [UI] The stored developer's resource folder; empty when none is set.
    String GetResourceOverrideFolder() const;
    // [UI] Points the resource archive at the stored folder (or at nothing)
    // and watches the files its "reinstantiate.txt" lists.
    void ApplyResourceOverride();
    // [UI] Null while no override folder is set.
    const ReinstantiationWatcher* GetReinstantiationWatcher() const { return m_pWatcher.get(); }
    // [UI] Asks the host to create the instance anew (operation 17).
    void RequestReinstantiation();

private:
    // [UI] After the element set is built: the parameter list and the drain
    // list below.
    void BuildElementParamList();
    // [processing] Every element's command drain in key order, over the flat
    // list rather than the map; nothing when no command was queued since the
    // last one.
    void DrainElements();
    // Every element in key order, or nothing when there is no transform.
    template <typename F>
    void ForEachElement(F fn);
    uint32_t StateSizeSum();
    bool WriteState(uint32_t uSize, void* pBuffer, bool bDefault);
    // The chunk's length prefixes and blobs all agree with the elements.
    bool CheckStateChunk(uint32_t uSize, const uint8_t* pBuffer);
    void Rebuild(uint32_t uChannelConfig, float fSampleRate, bool bSkipUnchanged);
    int32_t SetParamFromHost(uint32_t uThreadIndex, const DSP::ElementParamHandle& handle, float fValue);
    void AfterHostSet(bool bUISide);
    void ReportGesture(int32_t iKind, DSP::Element* pElement, const String& sParamName);
    checked_value<double> GetMusicalValue(uint32_t uIndex);
    const uint8_t* GetContext() const;
    // Runs the task on the UI thread under the UI code token: at once on the
    // main thread (or when no thread pumps the run loop yet), else posted.
    void RunOnMainThread(std::function<void()> task);
    void UpdateUISideLatency();
    // What an editor was opened with, so that a rebuild can open it again in
    // the same native window (the shared data holds it).
    struct EditorOpening {
        void* m_pParentView = nullptr;
        int32_t m_iX = 0;
        int32_t m_iY = 0;
        int32_t m_iAttributeValue = 0;
        bool m_bAttributeFlag = false;
        std::shared_ptr<void> m_pSharedData;
    };
    bool OpenEditorWith(const EditorOpening& opening, bool bInstrumentation);
    void ReopenEditorDeferred();
    void CancelCommandsInFlight();

    std::atomic<bool> m_bSettingUp{true};
    std::atomic<bool> m_bSettling{false};
    bool m_bRebuilding = false;
    bool m_bReady = false;
    std::unique_ptr<Util::ConfigFile> m_pPreferences;
    float m_fSampleRate;
    uint32_t m_uChannelConfig;
    uint32_t m_uChannelCount;
    // Written on the UI thread, read where the processing side recomputes.
    std::atomic<bool> m_bDelayCompensation{true};
    // -1 for none.
    std::atomic<int32_t> m_iFrozenLatency{-1};
    std::mutex m_commandRegisterLock;
    std::vector<std::pair<DSP::Element*, DSP::DSPCommand*>> m_commandRegister;
    std::unique_ptr<Util::MemoryPool> m_pMemoryPool;
    std::unique_ptr<Util::FFTPool> m_pFFTPool;
    // Times every processing call as a whole; the transform times its blocks.
    std::unique_ptr<DSP::BufferProfiler> m_pProfiler;
    std::vector<DSP::ElementParamHandle> m_elementParams;
    std::vector<String> m_elementParamKeys;
    // The elements in key order; rebuilt with the parameter list wherever the
    // set is rebuilt (the processing lock is held or nothing processes yet).
    std::vector<DSP::Element*> m_vDrainList;
    // The host's count of queued commands when the list was last drained;
    // under the processing lock.
    uint32_t m_uDrainedCommands = 0;
    checked_value<uint32_t> m_cachedStateSize;
    std::unique_ptr<DSP::TransformBase> m_pTransform;
    std::shared_ptr<PluginUICodeToken> m_pUIToken;
    uint64_t m_uIdleTimer = 0;
    std::unique_ptr<Util::ConfigFileValue<String>> m_pResourceOverride;
    std::unique_ptr<ReinstantiationWatcher> m_pWatcher;

    // Editor: made at the first opening, kept until the instance goes.
    std::unique_ptr<PluginEditor> m_pEditor;
    // The open editor's native view; null while closed.
    void* m_pEditorView = nullptr;
    std::atomic<bool> m_bEditorOpen{false};
    std::atomic<bool> m_bRefreshPending{false};
    // The open root and what it was opened with.
    std::unique_ptr<PluginMainWindow> m_pMainWindow;
    EditorOpening m_editorOpening;
    // A rebuild off the main thread: the old elements stay alive and the
    // state waits until the idle step re-opens the editor.
    std::atomic<bool> m_bReopenEditor{false};
    std::vector<std::shared_ptr<DSP::Element>> m_vKeptElements;
    std::vector<uint8_t> m_vDeferredState;

    // Processing-call state.
    std::atomic<bool> m_bInProcessCall{false};
    std::atomic<uint32_t> m_uLastProcessTime{0};
    std::atomic<bool> m_bRequestThreadSet{false};
    std::atomic<std::thread::id> m_requestThread{};
    std::atomic<bool> m_bProcessThreadSet{false};
    std::atomic<std::thread::id> m_processThread{};
    const uint8_t* m_pContextRef = nullptr;
    uint8_t m_contextCopy[HookMusicalContext::kSize] = {};
    bool m_bContextCopyValid = false;
    // The last call's record for the UI: a sequence count, odd while the
    // processing thread writes, around the record's words.
    void PublishContext();
    std::atomic<uint32_t> m_uContextSequence{0};
    std::atomic<uint64_t> m_publishedContext[HookMusicalContext::kWords] = {};
    std::atomic<bool> m_bContextPublished{false};
    float* m_sidechainLists[kMaxSidechains][kMaxChannels] = {};
    float** m_sidechainTable[kMaxSidechains] = {};
    uint32_t m_sidechainChannelCounts[kMaxSidechains] = {};
    float** const* m_pSidechainTable = nullptr;
    uint32_t m_uSidechainCount = 0;
    float* m_mainChannels[kMaxChannels] = {};

    // Latency, index 0 the processing side, 1 the UI side.
    std::atomic<int32_t> m_reportedLatency[2] = {{0}, {0}};
    uint32_t m_elementLatency[2] = {0, 0};
    std::atomic<bool> m_latencyDirty[2] = {{false}, {false}};

    // Host automation.
    std::atomic<bool> m_bHostChangedProcessing{false};
    bool m_bHostSettingUISide = false;

    // The processing thread fills entries while the UI thread reads and
    // clears them.
    std::atomic<uint32_t> m_uBlockSizeLogOn{0};
    std::atomic<int32_t> m_blockSizeLog[kBlockSizeLogLength];
};
