// The plug-in instance: construction, the life cycle selectors and processing.

#include "plugin/Plugin.h"

#include "base/Atomic.h"
#include "base/ConfigFile.h"
#include "base/Path.h"
#include "base/ResourceManager.h"
#include "base/TimingLog.h"
#include "dsp/framework/BufferProfiler.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/ElementState.h"
#include "dsp/framework/ParamSetImpl.h"
#include "dsp/toolkit/DenormalGuard.h"
#include "dsp/toolkit/FFTPool.h"
#include "dsp/toolkit/MemoryPool.h"
#include "platform/RunLoop.h"
#include "plugin/DrawingDiagnostics.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"
#include "plugin/PluginInternal.h"
#include "plugin/PluginMainWindow.h"
#include "plugin/ReinstantiationWatcher.h"
#include "plugin/TransformBase.h"

#include <algorithm>
#include <cstring>

using namespace Entry;
namespace Ctx = HookMusicalContext;

namespace {

const uint32_t kPropertyReinstantiate = 0x800523BB;

} // namespace

// --- Construction and destruction -----------------------------------------------------

Plugin::Plugin(WrapperCallback pCallback, void* pUserData, const String& sBundlePath, const String& sName,
               uint32_t uHostFormat, float fSampleRate, uint32_t uChannelConfig, bool /*bInstrumentation*/)
    : PluginCore(pCallback, pUserData, sBundlePath, sName, uHostFormat),
      m_fSampleRate(fSampleRate),
      m_uChannelConfig(uChannelConfig),
      m_uChannelCount(DSP::GetChannelCountForConfig(uChannelConfig))
{
    m_pMemoryPool.reset(new Util::MemoryPool(String("PluginMemoryPool"), 0));
    m_pFFTPool.reset(new Util::FFTPool(String("PluginFFTPool")));
    ClearBlockSizeLog();
    m_pUIToken = std::make_shared<PluginUICodeToken>(GetThreadController().GetUILock(), this);

    // The first archive loaded in the process stays; this is a no-op after it.
    Util::ResourceManager::GetInstance().Load(FolderPath(sBundlePath));
    const PluginDefinition& definition = *GetDefinition();
    m_pPreferences.reset(new Util::ConfigFile(
        String("%1.%2").Arg(definition.GetBundleIdPrefix()).Arg(definition.GetShortName())));
    m_pProfiler.reset(new DSP::BufferProfiler(String("Plugin"), checked_value<int>(),
                                              checked_value<float>(m_fSampleRate), checked_value<String>()));

    m_bDelayCompensation = m_pPreferences->GetBool(String("DelayCompensationEnable"), true);
    // The default 0xFFFFFFFF becomes -1 when read as signed, so an absent preference leaves
    // m_iFrozenLatency as it is. A stored 0 or 64 is taken over; anything from 0x80000000 up
    // counts as not set.
    uint32_t uFrozen = m_pPreferences->GetUInt(String("FrozenSystemDelay"), 0xFFFFFFFFu);
    if (static_cast<int32_t>(uFrozen) >= 0)
        m_iFrozenLatency.store(static_cast<int32_t>(uFrozen), std::memory_order_relaxed);

    m_pTransform = GetPluginFactory(GetName())->CreateTransform(*this);
    RecomputeLatency(1, false);
    RecomputeLatency(0, false);
    BuildElementParamList();

    // The state size is cached only when no element can change its own. One element with a
    // variable size is enough to leave the cache unfilled, since a sum taken now could be wrong at
    // a later save.
    bool bVariable = false;
    for (const auto& entry : GetDSPSet().GetElements()) {
        if (entry.second->HasVariableStateSize()) {
            bVariable = true;
            break;
        }
    }
    if (!bVariable)
        m_cachedStateSize = checked_value<uint32_t>(StateSizeSum());

    // A period of 0 or less starts no timer. The callback holds the token weakly, so the timer
    // does not keep it alive, and the pointer from lock() keeps it valid while Run works.
    if (definition.GetIdleTimerPeriod() > 0) {
        std::weak_ptr<PluginUICodeToken> pWeakToken = m_pUIToken;
        m_uIdleTimer = Platform::RunLoop::Main().AddTimer(
            static_cast<uint32_t>(definition.GetIdleTimerPeriod()), true, [this, pWeakToken]() {
                // The token refuses to run once the instance has detached it.
                if (std::shared_ptr<PluginUICodeToken> pToken = pWeakToken.lock())
                    pToken->Run([this]() { IdleStep(); });
            });
    }

    try {
        ForEachElement([this](const String& sName, DSP::Element& element) {
            DSP::LoadElementParamsFromPreferences(sName, element, *m_pPreferences);
        });
        // While this flag is set, SetSampleRateAndChannelConfig and Reprepare return at once, so
        // neither can rebuild before the elements have their stored parameters.
        m_bSettingUp = false;

        m_pResourceOverride.reset(
            new Util::ConfigFileValue<String>(m_pPreferences.get(), String("ResourceOverridePath"), String("")));
        ApplyResourceOverride();
    } catch (...) {
        // No destructor runs for a half-made instance: its timer goes here.
        if (m_uIdleTimer != 0)
            Platform::RunLoop::Main().RemoveTimer(m_uIdleTimer);
        throw;
    }
}

// The order matters: the timer, the token and the text observer go first, as they could still call
// in; the parameters are saved while the elements exist; the editor goes next, and the transform
// with its elements last.
Plugin::~Plugin()
{
    m_bSettling = true;
    if (m_uIdleTimer != 0)
        Platform::RunLoop::Main().RemoveTimer(m_uIdleTimer);
    // Takes the UI lock: an idle step under way finishes first.
    m_pUIToken->Detach();
    DrawingDiagnostics::ClearTextObserver(this);
    try {
        ForEachElement([this](const String& sName, DSP::Element& element) {
            DSP::SaveElementParamsToPreferences(sName, element, *m_pPreferences);
        });
    } catch (...) {
        // Nothing may leave a destructor; the members are released all the same.
    }
    // The editor's windows and UI context may reach the elements.
    m_bEditorOpen = false;
    m_pEditorView = nullptr;
    m_pMainWindow.reset();
    m_editorOpening = EditorOpening();
    m_pEditor.reset();
    m_vKeptElements.clear();
    m_pWatcher.reset();
    // The elements go before the pools and the register they use.
    m_vDrainList.clear();
    m_pTransform.reset();
}

String Plugin::GetResourceOverrideFolder() const
{
    return m_pResourceOverride->Get();
}

void Plugin::SetResourceOverrideFolder(const String& sFolder)
{
    m_pResourceOverride->Set(sFolder);
    ApplyResourceOverride();
}

void Plugin::ApplyResourceOverride()
{
    Util::ResourceManager& resources = Util::ResourceManager::GetInstance();
    Util::ResourceManager::OverrideSettings settings;
    const String& sFolder = m_pResourceOverride->Get();
    if (!sFolder.IsEmpty()) {
        settings.m_folder = FolderPath(sFolder);
        settings.m_bEnabled = true;
    }
    resources.SetOverride(settings);
    // The old watcher goes first in any case, so the former folder is not watched alongside the
    // new one. Whether a new one is made depends on what the manager reports after SetOverride,
    // not on the folder text alone.
    m_pWatcher.reset();
    if (resources.GetOverride().m_bEnabled)
        m_pWatcher.reset(new ReinstantiationWatcher(sFolder, [this]() { RequestReinstantiation(); }));
}

void Plugin::RequestReinstantiation()
{
    CallWrapper(1, kPropertyReinstantiate, 0, nullptr);
}

DSP::DSPSetImpl& Plugin::GetDSPSet()
{
    return m_pTransform->GetDSPSet();
}

DSP::ParamSetImpl& Plugin::GetParamSet()
{
    return m_pTransform->GetParamSet();
}

// The two parts are joined by a line break or a dot. Version text 2.1, build 7 and a host format
// without a name give "v2.1.7.Linux64.x86_64.?" on one line.
String Plugin::GetVersionString(bool bMultiLine) const
{
    const PluginDefinition& definition = *GetDefinition();
    String first = String("v%1.%2").Arg(definition.GetVersionText()).Arg(static_cast<int>(definition.GetBuildNumber()));
    String format = GetHostFormatName(GetHostFormat());
    if (format.IsEmpty())
        format = String("?");
    String second = String("Linux64.x86_64.") + format;
    return first + String(bMultiLine ? "\n" : ".") + second;
}

// m_elementParams and m_elementParamKeys run in parallel: the key at an index names the element
// that owns the parameter there. m_vDrainList holds plain pointers, so the lists must be built
// again whenever the transform may have replaced its elements, as Rebuild does.
void Plugin::BuildElementParamList()
{
    m_elementParams.clear();
    m_elementParamKeys.clear();
    m_vDrainList.clear();
    // The next drain walks the new list whatever the count.
    m_uDrainedCommands = GetQueuedCommandCount() - 1;
    uint32_t uCount = 0;
    GetElementParamCount(uCount);
    m_elementParams.reserve(uCount);
    m_elementParamKeys.reserve(uCount);
    ForEachElement([this](const String& sKey, DSP::Element& element) {
        m_vDrainList.push_back(&element);
        for (const auto& param : element.GetParams()) {
            m_elementParams.push_back(param.second);
            m_elementParamKeys.push_back(sKey);
        }
    });
}

void Plugin::DrainElements()
{
    // Without a command queued since the last walk there is nothing to run:
    // most processing calls end here. As in the elements' own drains, the
    // count is kept only once every element has drained.
    std::lock_guard<Atomic::CriticalSection> lock(GetProcessingLock());
    // Read before the walk, so that a command arriving during it is not missed: with 5 read here
    // and a sixth queued meanwhile, 5 is stored at the end, and the next call finds 6 and walks
    // again.
    const uint32_t uQueued = GetQueuedCommandCount();
    if (uQueued == m_uDrainedCommands)
        return;
    for (DSP::Element* pElement : m_vDrainList)
        pElement->Process(0, nullptr);
    m_uDrainedCommands = uQueued;
}

// --- Life cycle selectors ------------------------------------------------------------

void Plugin::Initialize()
{
    m_pTransform->Initialize();
    QueryHostInformation();
    // Set last, so that the instance counts as ready only after the transform is initialized and
    // the host has been queried.
    m_bReady = true;
}

void Plugin::HostExtension1()
{
    m_pTransform->OnHostExtension1();
}

void Plugin::HostExtension2(int32_t& iValue)
{
    iValue = static_cast<int32_t>(m_pTransform->OnHostExtension2(static_cast<uint32_t>(iValue)));
}

void Plugin::HostExtension3(float fValue)
{
    m_pTransform->OnHostExtension3(fValue);
}

void Plugin::HostExtension4()
{
    m_pTransform->OnHostExtension4();
}

bool Plugin::HostExtension5(int32_t iA, int32_t iB, int32_t iC, int64_t iD, void* pE, bool& bFlag, void* pData)
{
    return m_pTransform->OnHostExtension5(static_cast<uint32_t>(iA), static_cast<uint32_t>(iB),
                                          static_cast<uint32_t>(iC), iD, pE, &bFlag, pData);
}

void Plugin::SetSampleRateAndChannelConfig(uint32_t, uint32_t uChannelConfig, float fSampleRate)
{
    // NaN never equals itself, so a NaN rate always counts as a change.
    bool bChanged = !(fSampleRate == m_fSampleRate) || uChannelConfig != m_uChannelConfig;
    // Rebuild sets m_bSettingUp too, so a format change requested from within a rebuild ends here
    // instead of starting a second one.
    if (!bChanged || m_bSettingUp)
        return;
    Rebuild(uChannelConfig, fSampleRate, true);
}

void Plugin::Reprepare()
{
    if (m_bSettingUp)
        return;
    Rebuild(m_uChannelConfig, m_fSampleRate, false);
}

// Carries the instance over to a format under both locks: state and parameters are saved, the
// transform is set to the rate and configuration, the lists are rebuilt and the saved values
// loaded. On the main thread an open editor is closed and opened again here. On another thread it
// stays open on the old elements, and m_bReopenEditor leaves the rest to the idle step.
void Plugin::Rebuild(uint32_t uChannelConfig, float fSampleRate, bool bSkipUnchanged)
{
    if (bSkipUnchanged && fSampleRate == m_fSampleRate && uChannelConfig == m_uChannelConfig)
        return;
    struct Flags {
        Plugin& m_plugin;
        explicit Flags(Plugin& plugin) : m_plugin(plugin)
        {
            m_plugin.m_bSettingUp = true;
            m_plugin.m_bSettling = true;
            m_plugin.m_bRebuilding = true;
        }
        ~Flags()
        {
            m_plugin.m_bSettling = false;
            m_plugin.m_bRebuilding = false;
            m_plugin.m_bSettingUp = false;
        }
    };
    ThreadController& threads = GetThreadController();
    // The processing lock is taken before the UI lock. Code that needs both has to keep this
    // order, or two threads could each hold one and wait for the other.
    std::lock_guard<Atomic::CriticalSection> processing(threads.GetProcessingLock());
    std::lock_guard<Atomic::CriticalSection> ui(threads.GetUILock());
    // Made after the two lock guards and so destroyed before them: the flags drop while both locks
    // are still held, also when an exception leaves the function.
    Flags flags(*this);
    m_bInProcessCall = false;
    m_uLastProcessTime = 0;
    const bool bEditorOpen = m_pMainWindow != nullptr;
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    const bool bOnMainThread = !loop.HasMainThread() || loop.IsMainThread();

    // An empty vSaved stands for a failed save; LoadState is then skipped, and the elements keep
    // what the preferences gave them.
    std::vector<uint8_t> vSaved(GetStateSize(), 0);
    if (!SaveState(static_cast<uint32_t>(vSaved.size()), vSaved.data()))
        vSaved.clear();
    ForEachElement([this](const String& sName, DSP::Element& element) {
        DSP::SaveElementParamsToPreferences(sName, element, *m_pPreferences);
    });
    m_pTransform->BeforeReprepare();
    EditorOpening reopening;
    if (bEditorOpen && bOnMainThread) {
        // The kept native state brings the new root into the same window.
        reopening = m_editorOpening;
        CloseEditor(false);
    } else if (bEditorOpen) {
        // The open editor's windows still reach the old elements until the
        // idle step re-opens it.
        if (m_vKeptElements.empty()) {
            // Filled only when empty: after a second rebuild ahead of the idle step, the open
            // windows still reach the elements from before the first one, and those are the ones
            // to keep alive.
            for (const auto& entry : GetDSPSet().GetElements())
                m_vKeptElements.push_back(entry.second);
        }
        CancelCommandsInFlight();
    }

    m_fSampleRate = fSampleRate;
    m_uChannelConfig = uChannelConfig;
    m_uChannelCount = DSP::GetChannelCountForConfig(uChannelConfig);
    m_pProfiler->SetSampleRate(fSampleRate);
    m_pTransform->SetSampleRate(uChannelConfig, fSampleRate);
    BuildElementParamList();
    LatencyChanged(0);

    if (!bEditorOpen || bOnMainThread) {
        // Preferences first, state second: where both hold a value, the one from the state stays.
        ForEachElement([this](const String& sName, DSP::Element& element) {
            DSP::LoadElementParamsFromPreferences(sName, element, *m_pPreferences);
        });
        if (!vSaved.empty())
            LoadState(static_cast<uint32_t>(vSaved.size()), vSaved.data());
    } else if (m_vDeferredState.empty()) {
        // A second rebuild ahead of the idle step finds the first state still waiting. That one is
        // kept, because the elements just saved had not been given it yet.
        m_vDeferredState = vSaved;
    }
    m_pTransform->AfterReprepare();
    if (bEditorOpen && bOnMainThread)
        OpenEditorWith(reopening, false);
    else if (bEditorOpen)
        m_bReopenEditor = true;
}

// A uThreadIndex of 0 is the processing side, any other value the UI side. Only an activation with
// bSecond off settles the transform, and only a deactivation with bSecond off resets the
// processing marks. With bSecond on, just the transform and the editor window hear of the change.
void Plugin::SetActive(uint32_t uThreadIndex, bool bActive, bool bSecond)
{
    if (bActive && !bSecond) {
        if (uThreadIndex == 0) {
            onSettle();
        } else {
            // Keeps processing calls out while the UI side settles the transform. The flag's guard
            // is declared after the lock, so m_bSettling drops before the lock is released, even
            // when onSettle throws.
            std::lock_guard<Atomic::CriticalSection> processing(GetThreadController().GetProcessingLock());
            struct Settling {
                std::atomic<bool>& m_bFlag;
                explicit Settling(std::atomic<bool>& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
                ~Settling() { m_bFlag = false; }
            } settling(m_bSettling);
            onSettle();
        }
    }
    if (!bActive && !bSecond) {
        m_bInProcessCall = false;
        m_uLastProcessTime = 0;
    }
    if (uThreadIndex == 0) {
        m_pTransform->OnProcessingActive(bActive);
        // The processing side holds no UI lock, so the root, which the UI
        // thread may be deleting, hears of it there.
        if (m_bEditorOpen) {
            // The window is tested inside the work, on the main thread, because the editor may
            // have closed since m_bEditorOpen was read.
            RunOnMainThread([this, bActive]() {
                if (m_pMainWindow)
                    m_pMainWindow->NotifyActivationChange(bActive, true);
            });
        }
    } else {
        m_pTransform->OnUIActive(bActive);
        if (m_pMainWindow)
            m_pMainWindow->NotifyActivationChange(bActive, !bSecond);
    }
}

void Plugin::onSettle()
{
    PerfLog perfLog(PerfLog::GetLevel(), 0, "virtual void Plugin::onSettle()");
    m_pTransform->Settle();
}

void Plugin::PreProcess(int32_t iValue, void* pData)
{
    m_pTransform->PreProcess(static_cast<uint32_t>(iValue), pData);
}

void Plugin::PostProcess()
{
    m_pTransform->PostProcess();
}

// --- Processing ------------------------------------------------------------------------

void Plugin::onProcessInPlace(uint32_t uFrames, float** ppChannels, void* pContext, bool bFlag1, bool bFlag2,
                              uint32_t uSidechainCount, float** const* pppSidechains,
                              const uint32_t* pSidechainChannelCounts)
{
    PerfLog perfLog(PerfLog::GetLevel(), 2,
                    "virtual void Plugin::onProcessInPlace(uint, float *const *, const HookMusicalContext *, bool, "
                    "bool, uint, float *const *const *, uint *const)");
    DSP::ProfiledBuffer profiled(m_pProfiler.get(), uFrames);
    Util::DenormalGuard denormals;
    const std::thread::id self = std::this_thread::get_id();
    SetProcessingFlags(bFlag1, bFlag2);
    // 0 means "no block yet", so a start at clock 0 is kept as 1.
    uint32_t uNow = NowMs();
    // Release stores, not full fences: the processing lock, held for the
    // whole call, is what orders the call against the UI side's work; these
    // only tell the other side what runs.
    m_uLastProcessTime.store(uNow == 0 ? 1 : uNow, std::memory_order_release);
    m_bInProcessCall.store(true, std::memory_order_release);
    m_requestThread.store(self, std::memory_order_release);
    m_bRequestThreadSet.store(true, std::memory_order_release);
    m_processThread.store(self, std::memory_order_release);
    m_bProcessThreadSet.store(true, std::memory_order_release);

    // A host may pass no context; every musical answer is then none or 0.
    m_pContextRef = static_cast<const uint8_t*>(pContext);
    // The record is copied so that its position can advance from chunk to chunk without writing
    // into the host's memory.
    if (m_pContextRef != nullptr) {
        std::memcpy(m_contextCopy, m_pContextRef, Ctx::kSize);
        m_bContextCopyValid = true;
    }

    if (IsBlockSizeLogOn()) {
        // Each call fills the first entry that still holds -1. The loop stops one short of the
        // end, so the last entry is not written here, and once the others are full, later sizes
        // are dropped.
        for (uint32_t i = 0; i + 1 < kBlockSizeLogLength; ++i) {
            if (m_blockSizeLog[i].load(std::memory_order_relaxed) == -1) {
                m_blockSizeLog[i].store(static_cast<int32_t>(uFrames), std::memory_order_relaxed);
                break;
            }
        }
    }

    const uint32_t uBuses = std::min(uSidechainCount, kMaxSidechains);
    m_uSidechainCount = uBuses;
    // Queued commands run before the audio, so the first chunk already uses their effect. A call
    // with 0 frames still gets here, although the loop below is then skipped.
    DrainElements();

    // A block longer than the maximum goes in pieces: 1000 frames with a maximum of 512 make
    // chunks of 512 and 488, at offsets 0 and 512. The maximum must be above 0, as a chunk of 0
    // would never shorten uRemaining.
    const uint32_t uMaxBlock = GetMaxBlockSize();
    const uint32_t uChannels = std::min(m_uChannelCount, kMaxChannels);
    uint32_t uOffset = 0;
    uint32_t uRemaining = uFrames;
    while (uRemaining != 0) {
        const uint32_t uChunk = std::min(uRemaining, uMaxBlock);
        // The channels past the configuration's and the buses past the
        // host's are null: filled as blocks, not tested pointer by pointer.
        const uint32_t uGiven = ppChannels != nullptr ? uChannels : 0;
        for (uint32_t c = 0; c < uGiven; ++c)
            m_mainChannels[c] = ppChannels[c] != nullptr ? ppChannels[c] + uOffset : nullptr;
        std::fill(m_mainChannels + uGiven, m_mainChannels + kMaxChannels, nullptr);
        std::fill(m_sidechainTable + uBuses, m_sidechainTable + kMaxSidechains, nullptr);
        std::fill(m_sidechainChannelCounts + uBuses, m_sidechainChannelCounts + kMaxSidechains, 0u);
        // A bus announced without a channel table still gets an entry: a list of null pointers
        // with a count of 0. Code that reads the table can thus index each bus below uBuses
        // without testing the entry itself.
        for (uint32_t b = 0; b < uBuses; ++b) {
            m_sidechainTable[b] = nullptr;
            m_sidechainChannelCounts[b] = 0;
            float** pList = m_sidechainLists[b];
            std::fill(pList, pList + kMaxChannels, nullptr);
            float** const pBus = pppSidechains != nullptr ? pppSidechains[b] : nullptr;
            const uint32_t uBusChannels =
                pSidechainChannelCounts != nullptr ? std::min(pSidechainChannelCounts[b], kMaxChannels) : 0;
            if (pBus != nullptr) {
                for (uint32_t c = 0; c < uBusChannels; ++c)
                    pList[c] = pBus[c] != nullptr ? pBus[c] + uOffset : nullptr;
                m_sidechainChannelCounts[b] = uBusChannels;
            }
            m_sidechainTable[b] = pList;
        }
        m_pSidechainTable = m_sidechainTable;

        m_pTransform->ProcessBlockProfiled(uChunk, m_mainChannels);

        uRemaining -= uChunk;
        uOffset += uChunk;
        // Gives later chunks a position of their own: a block at 48000 whose first chunk has 512
        // frames shows 48512 to the second. Without a position from the host the field is left
        // alone.
        if (m_bContextCopyValid && ReadField<int32_t>(m_contextCopy, Ctx::kPositionGiven) != 0)
            WriteField<double>(m_contextCopy, Ctx::kPosition,
                               ReadField<double>(m_contextCopy, Ctx::kPosition) + uChunk);
    }

    m_pSidechainTable = nullptr;
    m_uSidechainCount = 0;
    // Runs while m_pContextRef and the copy's valid flag are still as the block left them; both
    // are reset only afterwards. A given position in the copy stands at the end of the block by
    // now.
    PublishContext();
    m_pContextRef = nullptr;
    m_bInProcessCall.store(false, std::memory_order_release);
    SetProcessingFlags(false, false);
    // Most calls find no latency change: read before the exchange's fence.
    if (m_latencyDirty[0].load(std::memory_order_relaxed) && m_latencyDirty[0].exchange(false))
        RecomputeLatency(0, true);
    m_bContextCopyValid = false;
    // Only the request thread is withdrawn; m_processThread stays set, so the thread of the last
    // block remains known between calls.
    m_bRequestThreadSet.store(false, std::memory_order_release);
}

void Plugin::ProcessOffline(uint32_t uFrames, void* pFirst, void* pSecond)
{
    Util::DenormalGuard denormals;
    const std::thread::id self = std::this_thread::get_id();
    uint32_t uNow = NowMs();
    m_uLastProcessTime = uNow == 0 ? 1 : uNow;
    m_bInProcessCall = true;
    m_requestThread = self;
    m_bRequestThreadSet = true;
    m_processThread = self;
    m_bProcessThreadSet = true;
    // Clears the two flags on leaving, also when the transform throws; left set, they would report
    // a call that has already ended.
    struct End {
        Plugin& m_plugin;
        ~End()
        {
            m_plugin.m_bInProcessCall = false;
            m_plugin.m_bRequestThreadSet = false;
        }
    } end{*this};
    m_pTransform->ProcessOffline(uFrames, pFirst, pSecond);
}
