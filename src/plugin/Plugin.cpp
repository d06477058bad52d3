#include "plugin/Plugin.h"

#include "base/Atomic.h"
#include "base/ConfigFile.h"
#include "base/Path.h"
#include "base/ResourceManager.h"
#include "base/Time.h"
#include "base/TimingLog.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/ElementState.h"
#include "dsp/framework/ParamSetImpl.h"
#include "dsp/toolkit/DenormalGuard.h"
#include "dsp/toolkit/FFTPool.h"
#include "dsp/toolkit/MemoryPool.h"
#include "platform/RunLoop.h"
#include "plugin/BufferProfiler.h"
#include "plugin/DrawingDiagnostics.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginMainWindow.h"
#include "plugin/PluginFactory.h"
#include "plugin/ReinstantiationWatcher.h"
#include "plugin/TransformBase.h"
#include "plugin/Translator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Entry;
namespace Ctx = HookMusicalContext;

namespace {

// Offsets of the handled answers in the key and mouse records.
const size_t kKeyHandledOut = 20;
const size_t kMouseHandledOut = 24;

const uint32_t kPropertySidechainSelect = 0x8070A002;
const uint32_t kPropertyReinstantiate = 0x800523BB;

// Parameter info records.
const size_t kAutomatableInfoSize = 4392;
const size_t kElementInfoSize = 4396;
const size_t kInfoName = 256, kInfoNameSize = 1024, kInfoUnits = 1280, kInfoUnitsSize = 1024, kInfoValueNames = 2304,
             kInfoValueNamesSize = 2048, kInfoKind = 4352, kInfoPersistence = 4356, kInfoFlagA = 4360,
             kInfoFlagB = 4364, kInfoZero = 4368;
// The element record puts the index in the automatable list before the limits.
const size_t kAutomatableInfoLimits = 4372, kElementInfoListIndex = 4372;
const uint32_t kMaxHostNumber = 25;

// Configuration record (selector 37).
const size_t kConfigSubType = 0, kConfigValueA = 4, kConfigValueB = 8, kConfigText = 12, kConfigTextSize = 256,
             kConfigElement = 272, kConfigSettleObserver = 280, kConfigSettleData = 288, kConfigForceReset = 296,
             kConfigHotDraw = 300, kConfigDrawingFlag = 304, kConfigTextObserver = 312, kConfigTextData = 320;

uint32_t ThreadSlot(uint32_t uThreadIndex)
{
    return uThreadIndex == 0 ? 0 : 1;
}

uint32_t NowMs()
{
    return static_cast<uint32_t>(Util::Time::GetMilliseconds());
}

struct ParamLimits {
    float m_fMin;
    float m_fMax;
    float m_fDefault;
};

ParamLimits GetLimits(const DSP::ElementParamHandle& handle)
{
    switch (handle.index()) {
    case 0: {
        const auto& param = std::get<0>(handle);
        return {param.GetRange().m_min, param.GetRange().m_max, param.GetDefault()};
    }
    case 1: {
        const auto& param = std::get<1>(handle);
        return {param.GetRange().m_min ? 1.0f : 0.0f, param.GetRange().m_max ? 1.0f : 0.0f,
                param.GetDefault() ? 1.0f : 0.0f};
    }
    default: {
        const auto& param = std::get<2>(handle);
        return {static_cast<float>(param.GetRange().m_min), static_cast<float>(param.GetRange().m_max),
                static_cast<float>(param.GetDefault())};
    }
    }
}

const DSP::ElementParamInfo& GetInfo(const DSP::ElementParamHandle& handle)
{
    return std::visit([](const auto& param) -> const DSP::ElementParamInfo& { return param.GetInfo(); }, handle);
}

float HostValue(const DSP::ElementParamHandle& handle, DSP::ElementThreadID side)
{
    switch (handle.index()) {
    case 0:
        return std::get<0>(handle).GetValue(side);
    case 1:
        return std::get<1>(handle).GetValue(side) ? 1.0f : 0.0f;
    default:
        return static_cast<float>(std::get<2>(handle).GetValue(side));
    }
}

String Translated(const PluginDefinition& definition, const String& text)
{
    const Language::Translator& translator = definition.GetTranslator();
    if (translator.GetLanguageIndex() == 0)
        return text;
    return translator.Translate(text, String());
}

// The enumeration's value names joined by tabs, or empty when one is missing.
String JoinValueNames(const PluginDefinition& definition, const DSP::ElementParamEnum& param)
{
    value_range<unsigned int> range = param.GetRange();
    if (range.m_min > range.m_max)
        return String();
    std::vector<String> vNames;
    for (unsigned int u = range.m_min;; ++u) {
        String name = param.GetValueName(u);
        if (!name.IsEmpty())
            vNames.push_back(Translated(definition, name));
        if (u == range.m_max)
            break;
    }
    if (vNames.size() != static_cast<size_t>(range.m_max - range.m_min) + 1)
        return String();
    return String::Join(String("\t"), vNames);
}

void WriteCommonInfo(const PluginDefinition& definition, unsigned char* pRecord, const String& displayName,
                     const DSP::ElementParamHandle& handle)
{
    const DSP::ElementParamInfo& info = GetInfo(handle);
    CopyTextToBuffer(reinterpret_cast<char*>(pRecord + kInfoName), Translated(definition, displayName),
                     kInfoNameSize);
    CopyTextToBuffer(reinterpret_cast<char*>(pRecord + kInfoUnits), info.GetUnits(), kInfoUnitsSize);
    String valueNames;
    if (handle.index() == 2)
        valueNames = JoinValueNames(definition, std::get<2>(handle));
    CopyTextToBuffer(reinterpret_cast<char*>(pRecord + kInfoValueNames), valueNames, kInfoValueNamesSize);
    WriteField<uint32_t>(pRecord, kInfoKind, static_cast<uint32_t>(handle.index()));
    WriteField<int32_t>(pRecord, kInfoPersistence, info.GetPersistence());
}

// Minimum, maximum, default, the minus-infinity flag and the host number,
// one after another from uOffset: both info records end with them.
void WriteLimits(unsigned char* pRecord, size_t uOffset, const DSP::ElementParamHandle& handle)
{
    const ParamLimits limits = GetLimits(handle);
    const DSP::ElementParamInfo& info = GetInfo(handle);
    WriteField<float>(pRecord, uOffset, limits.m_fMin);
    WriteField<float>(pRecord, uOffset + 4, limits.m_fMax);
    WriteField<float>(pRecord, uOffset + 8, limits.m_fDefault);
    WriteField<uint32_t>(pRecord, uOffset + 12, info.IsMinusInfAtMinimum() ? 1 : 0);
    WriteField<uint32_t>(pRecord, uOffset + 16, std::min(info.GetHostNumber(), kMaxHostNumber));
}

// The position of a context, to the nearest integer, when given and representable.
checked_value<int64_t> PositionOf(const uint8_t* pContext)
{
    if (pContext == nullptr || ReadField<int32_t>(pContext, Ctx::kPositionGiven) == 0)
        return checked_value<int64_t>();
    double dPosition = ReadField<double>(pContext, Ctx::kPosition);
    // A position beyond the 64-bit range (or not a number) has no integer value.
    if (!(std::fabs(dPosition) < 9.2e18))
        return checked_value<int64_t>();
    return checked_value<int64_t>(static_cast<int64_t>(std::llround(dPosition)));
}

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
    uint32_t uFrozen = m_pPreferences->GetUInt(String("FrozenSystemDelay"), 0xFFFFFFFFu);
    if (static_cast<int32_t>(uFrozen) >= 0)
        m_frozenLatency = checked_value<uint32_t>(uFrozen);

    m_pTransform = GetPluginFactory(GetName())->CreateTransform(*this);
    RecomputeLatency(1, false);
    RecomputeLatency(0, false);
    BuildElementParamList();

    bool bVariable = false;
    for (const auto& entry : GetDSPSet().GetElements()) {
        if (entry.second->HasVariableStateSize()) {
            bVariable = true;
            break;
        }
    }
    if (!bVariable)
        m_cachedStateSize = checked_value<uint32_t>(StateSizeSum());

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
    m_pWatcher.reset();
    if (resources.GetOverride().m_bEnabled)
        m_pWatcher.reset(new ReinstantiationWatcher(sFolder, [this]() { RequestReinstantiation(); }));
}

void Plugin::RequestReinstantiation()
{
    CallWrapper(1, kPropertyReinstantiate, 0, nullptr);
}

template <typename F>
void Plugin::ForEachElement(F fn)
{
    if (!m_pTransform)
        return;
    for (const auto& entry : m_pTransform->GetDSPSet().GetElements())
        fn(entry.first, *entry.second);
}

DSP::DSPSetImpl& Plugin::GetDSPSet()
{
    return m_pTransform->GetDSPSet();
}

DSP::ParamSetImpl& Plugin::GetParamSet()
{
    return m_pTransform->GetParamSet();
}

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

void Plugin::BuildElementParamList()
{
    m_elementParams.clear();
    m_elementParamKeys.clear();
    m_vDrainList.clear();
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
    for (DSP::Element* pElement : m_vDrainList)
        pElement->Process(0, nullptr);
}

// --- Life cycle selectors ------------------------------------------------------------

void Plugin::Initialize()
{
    m_pTransform->Initialize();
    QueryHostInformation();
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
    std::lock_guard<Atomic::CriticalSection> processing(threads.GetProcessingLock());
    std::lock_guard<Atomic::CriticalSection> ui(threads.GetUILock());
    Flags flags(*this);
    m_bInProcessCall = false;
    m_uLastProcessTime = 0;
    const bool bEditorOpen = m_pMainWindow != nullptr;
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    const bool bOnMainThread = !loop.HasMainThread() || loop.IsMainThread();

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
        ForEachElement([this](const String& sName, DSP::Element& element) {
            DSP::LoadElementParamsFromPreferences(sName, element, *m_pPreferences);
        });
        if (!vSaved.empty())
            LoadState(static_cast<uint32_t>(vSaved.size()), vSaved.data());
    } else if (m_vDeferredState.empty()) {
        m_vDeferredState = vSaved;
    }
    m_pTransform->AfterReprepare();
    if (bEditorOpen && bOnMainThread)
        OpenEditorWith(reopening, false);
    else if (bEditorOpen)
        m_bReopenEditor = true;
}

void Plugin::SetActive(uint32_t uThreadIndex, bool bActive, bool bSecond)
{
    if (bActive && !bSecond) {
        if (uThreadIndex == 0) {
            onSettle();
        } else {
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
    m_bCallFlag1 = bFlag1;
    m_bCallFlag2 = bFlag2;
    // 0 means "no block yet", so a start at clock 0 is kept as 1.
    uint32_t uNow = NowMs();
    m_uLastProcessTime = uNow == 0 ? 1 : uNow;
    m_bInProcessCall = true;
    m_requestThread = self;
    m_bRequestThreadSet = true;
    m_processThread = self;
    m_bProcessThreadSet = true;

    // A host may pass no context; every musical answer is then none or 0.
    m_pContextRef = static_cast<const uint8_t*>(pContext);
    if (m_pContextRef != nullptr) {
        std::memcpy(m_contextCopy, m_pContextRef, Ctx::kSize);
        m_bContextCopyValid = true;
    }

    if (m_bBlockSizeLogOn) {
        for (uint32_t i = 0; i + 1 < kBlockSizeLogLength; ++i) {
            if (m_blockSizeLog[i] == -1) {
                m_blockSizeLog[i] = static_cast<int32_t>(uFrames);
                break;
            }
        }
    }

    const uint32_t uBuses = std::min(uSidechainCount, kMaxSidechains);
    m_uSidechainCount = uBuses;
    DrainElements();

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
        if (m_bContextCopyValid && ReadField<int32_t>(m_contextCopy, Ctx::kPositionGiven) != 0)
            WriteField<double>(m_contextCopy, Ctx::kPosition,
                               ReadField<double>(m_contextCopy, Ctx::kPosition) + uChunk);
    }

    m_pSidechainTable = nullptr;
    m_uSidechainCount = 0;
    m_pContextRef = nullptr;
    m_bInProcessCall = false;
    m_bCallFlag1 = false;
    m_bCallFlag2 = false;
    if (m_latencyDirty[0].exchange(false))
        RecomputeLatency(0, true);
    m_bContextCopyValid = false;
    m_bRequestThreadSet = false;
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

// --- Latency ------------------------------------------------------------------------------

uint32_t Plugin::RecomputeLatency(uint32_t uThreadIndex, bool bReport)
{
    const uint32_t uSlot = ThreadSlot(uThreadIndex);
    uint32_t uSum = 0;
    if (m_pTransform) {
        for (const auto& entry : m_pTransform->GetDSPSet().GetElements()) {
            if (m_pTransform->IsElementActive(uSlot, entry.first))
                uSum += entry.second->GetLatency(uSlot);
        }
    }
    uint32_t uValue = uSum;
    if (!m_bDelayCompensation)
        uValue = 0;
    else if (m_frozenLatency.m_bValid)
        uValue = m_frozenLatency.m_val;
    if (static_cast<int32_t>(uValue) != m_reportedLatency[uSlot]) {
        m_reportedLatency[uSlot] = static_cast<int32_t>(uValue);
        if (bReport)
            SendLatencyChanged(uSlot, static_cast<int32_t>(uValue));
    }
    m_elementLatency[uSlot] = uSum;
    return uSum;
}

bool Plugin::GetSidechain(float* const*& ppChannels, uint32_t& uChannels) const
{
    if (m_pSidechainTable == nullptr || m_uSidechainCount == 0 || m_pSidechainTable[0] == nullptr)
        return false;
    const uint32_t uCount = m_sidechainChannelCounts[0];
    for (uint32_t c = 0; c < uCount; ++c)
        if (m_pSidechainTable[0][c] == nullptr)
            return false;
    ppChannels = m_pSidechainTable[0];
    uChannels = uCount;
    return uCount > 0;
}

int32_t Plugin::GetReportedLatency(uint32_t uThreadIndex)
{
    if (uThreadIndex > 1)
        return 0;
    return m_reportedLatency[uThreadIndex];
}

int32_t Plugin::UpdateLatency(uint32_t uThreadIndex)
{
    DrainElements();
    RecomputeLatency(1, false);
    RecomputeLatency(0, false);
    return GetReportedLatency(uThreadIndex);
}

void Plugin::SetDelayCompensationEnable(bool bEnable)
{
    if (bEnable == m_bDelayCompensation)
        return;
    m_bDelayCompensation = bEnable;
    m_latencyDirty[0] = true;
    RecomputeLatency(1, true);
    m_pPreferences->SetBool(String("DelayCompensationEnable"), bEnable);
}

void Plugin::SetFrozenSystemDelay(const checked_value<uint32_t>& frozen)
{
    bool bSame = frozen.m_bValid == m_frozenLatency.m_bValid && (!frozen.m_bValid || frozen.m_val == m_frozenLatency.m_val);
    if (bSame)
        return;
    m_frozenLatency = frozen;
    m_latencyDirty[0] = true;
    RecomputeLatency(1, true);
    m_pPreferences->SetInt(String("FrozenSystemDelay"), frozen.m_bValid ? static_cast<int32_t>(frozen.m_val) : -1);
}

void Plugin::LatencyChanged(DSP::ElementThreadID threadID)
{
    if (!m_pTransform)
        return;
    const bool bQuiet = m_bSettingUp || !IsProcessingActive();
    if (threadID == 0) {
        m_latencyDirty[1] = true;
        RecomputeLatency(0, true);
        // Nothing else will pick the change up on the UI side soon.
        if (bQuiet)
            RunOnMainThread([this]() { UpdateUISideLatency(); });
    } else {
        m_latencyDirty[0] = true;
        RecomputeLatency(threadID, true);
        if (bQuiet && m_latencyDirty[0].exchange(false))
            RecomputeLatency(0, true);
    }
}

void Plugin::UpdateUISideLatency()
{
    GetDSPSet().UpdateUIFromProcessing();
    if (m_latencyDirty[1].exchange(false))
        RecomputeLatency(1, true);
}

void Plugin::RunOnMainThread(std::function<void()> task)
{
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    if (!loop.HasMainThread() || loop.IsMainThread()) {
        task();
        return;
    }
    std::weak_ptr<PluginUICodeToken> pWeakToken = m_pUIToken;
    loop.Post([pWeakToken, task]() {
        if (std::shared_ptr<PluginUICodeToken> pToken = pWeakToken.lock())
            pToken->Run(task);
    });
}

// --- Element host -------------------------------------------------------------------------

void Plugin::Reserve(uint32_t uBytes)
{
    m_pMemoryPool->Reserve(uBytes);
}

void* Plugin::Allocate(uint32_t uBytes)
{
    return m_pMemoryPool->Allocate(uBytes);
}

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

DSP::ElementThreadID Plugin::GetCurrentThreadID()
{
    if (m_bRequestThreadSet && m_requestThread.load() == std::this_thread::get_id())
        return 0;
    return 1;
}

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

uint32_t Plugin::GetMaxBlockSize()
{
    int32_t iMax = GetDefinition()->GetMaxBlockSize();
    return iMax > 0 ? static_cast<uint32_t>(iMax) : 1;
}

// --- Musical context ----------------------------------------------------------------------

const uint8_t* Plugin::GetContext() const
{
    return m_pContextRef;
}

uint32_t Plugin::GetTransportState()
{
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return 0;
    uint32_t uState = ReadField<uint32_t>(pContext, Ctx::kTransportState);
    return uState < 5 ? uState : 0;
}

checked_value<double> Plugin::GetTempo()
{
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return checked_value<double>();
    double dTempo = ReadField<double>(pContext, Ctx::kTempo);
    return dTempo > 0.0 ? checked_value<double>(dTempo) : checked_value<double>();
}

void Plugin::GetTimeSignature(checked_value<uint32_t>& uNumerator, checked_value<uint32_t>& uDenominator)
{
    uNumerator = checked_value<uint32_t>();
    uDenominator = checked_value<uint32_t>();
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return;
    uint32_t uNum = ReadField<uint32_t>(pContext, Ctx::kNumerator);
    uint32_t uDen = ReadField<uint32_t>(pContext, Ctx::kDenominator);
    if (uNum != 0 && uDen != 0) {
        uNumerator = checked_value<uint32_t>(uNum);
        uDenominator = checked_value<uint32_t>(uDen);
    }
}

checked_value<int64_t> Plugin::GetSamplePosition()
{
    return PositionOf(m_bContextCopyValid ? m_contextCopy : GetContext());
}

void Plugin::GetPlaybackState(checked_value<bool>& bRange, checked_value<float>& fStart, checked_value<float>& fEnd)
{
    bRange = checked_value<bool>();
    fStart = checked_value<float>();
    fEnd = checked_value<float>();
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return;
    if (ReadField<int32_t>(pContext, Ctx::kRangeFlagGiven) != 0)
        bRange = checked_value<bool>(ReadField<int32_t>(pContext, Ctx::kRangeFlag) != 0);
    if (ReadField<int32_t>(pContext, Ctx::kRangeStartGiven) != 0)
        fStart = checked_value<float>(static_cast<float>(ReadField<double>(pContext, Ctx::kRangeStart)));
    if (ReadField<int32_t>(pContext, Ctx::kRangeEndGiven) != 0)
        fEnd = checked_value<float>(static_cast<float>(ReadField<double>(pContext, Ctx::kRangeEnd)));
}

checked_value<double> Plugin::GetMusicalValue(uint32_t uIndex)
{
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return checked_value<double>();
    const size_t uValue = Ctx::kValue1 + (uIndex == 0 ? 0 : 8 + 8 * uIndex);
    const size_t uGiven = uIndex == 0 ? Ctx::kValue1Given : Ctx::kValue2Given + 4 * (uIndex - 1);
    if (ReadField<int32_t>(pContext, uGiven) == 0)
        return checked_value<double>();
    return checked_value<double>(ReadField<double>(pContext, uValue));
}

void Plugin::GetTransportInfo(DSP::TransportInfo& info)
{
    checked_value<int64_t> position = GetSamplePosition();
    info.m_dSamplePosition = position.m_bValid ? static_cast<double>(position.m_val) : 0.0;
    uint32_t uState = GetTransportState();
    info.m_bPlaying = uState == 2 || uState == 3;
}

// --- Host parameters ------------------------------------------------------------------------

int32_t Plugin::GetAutomatableParamCount(uint32_t& uCount)
{
    uCount = static_cast<uint32_t>(GetParamSet().GetParams().size());
    return kResultOK;
}

int32_t Plugin::GetAutomatableParamInfo(uint32_t uCount, void* pRecords)
{
    const DSP::ParamSetEntries& entries = GetParamSet().GetParams();
    if (uCount != entries.size())
        return kResultUnsupported;
    if (uCount != 0 && pRecords == nullptr)
        return kResultNoBlock;
    const PluginDefinition& definition = *GetDefinition();
    for (uint32_t i = 0; i < uCount; ++i) {
        unsigned char* pRecord = static_cast<unsigned char*>(pRecords) + i * kAutomatableInfoSize;
        const DSP::ElementParamHandle& handle = entries[i].m_param;
        WriteCommonInfo(definition, pRecord, entries[i].m_sName, handle);
        WriteField<uint32_t>(pRecord, kInfoFlagA, 1);
        WriteField<uint32_t>(pRecord, kInfoFlagB, 1);
        WriteField<uint32_t>(pRecord, kInfoZero, 0);
        WriteLimits(pRecord, kAutomatableInfoLimits, handle);
    }
    return kResultOK;
}

int32_t Plugin::GetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue)
{
    const DSP::ParamSetEntries& entries = GetParamSet().GetParams();
    if (uIndex >= entries.size())
        return kResultUnsupported;
    fValue = HostValue(entries[uIndex].m_param, uThreadIndex == 0 ? 0 : 1);
    return kResultOK;
}

int32_t Plugin::SetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue)
{
    const DSP::ParamSetEntries& entries = GetParamSet().GetParams();
    if (uIndex >= entries.size())
        return kResultUnsupported;
    return SetParamFromHost(uThreadIndex, entries[uIndex].m_param, fValue);
}

int32_t Plugin::GetElementParamCount(uint32_t& uCount)
{
    uCount = 0;
    ForEachElement([&uCount](const String&, DSP::Element& element) { uCount += element.GetParamCount(); });
    return kResultOK;
}

int32_t Plugin::GetElementParamInfo(uint32_t uCount, void* pRecords)
{
    if (uCount != m_elementParams.size())
        return kResultUnsupported;
    if (uCount != 0 && pRecords == nullptr)
        return kResultNoBlock;
    const PluginDefinition& definition = *GetDefinition();
    const DSP::ParamSetImpl& paramSet = GetParamSet();
    for (uint32_t i = 0; i < uCount; ++i) {
        unsigned char* pRecord = static_cast<unsigned char*>(pRecords) + i * kElementInfoSize;
        const DSP::ElementParamHandle& handle = m_elementParams[i];
        const DSP::Element* pElement = nullptr;
        String sParamName;
        std::visit(
            [&](const auto& param) {
                if (param.GetImpl() != nullptr) {
                    pElement = param.GetImpl()->GetElement();
                    sParamName = param.GetImpl()->GetName();
                }
            },
            handle);
        // The element's key in the set: two elements of one kind share their
        // own name ("CrossOver"), and the host needs every name once.
        WriteCommonInfo(definition, pRecord, String("%1 %2").Arg(m_elementParamKeys[i]).Arg(sParamName), handle);
        checked_value<unsigned int> automatable = paramSet.FindParamIndex(pElement, sParamName);
        WriteField<uint32_t>(pRecord, kInfoFlagA, automatable.m_bValid ? 1 : 0);
        WriteField<uint32_t>(pRecord, kInfoFlagB, automatable.m_bValid ? 1 : 0);
        WriteField<uint32_t>(pRecord, kInfoZero, 0);
        if (automatable.m_bValid)
            WriteField<uint32_t>(pRecord, kElementInfoListIndex, automatable.m_val);
        WriteLimits(pRecord, kElementInfoListIndex + 4, handle);
    }
    return kResultOK;
}

int32_t Plugin::GetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue)
{
    if (uIndex >= m_elementParams.size())
        return kResultUnsupported;
    fValue = HostValue(m_elementParams[uIndex], uThreadIndex == 0 ? 0 : 1);
    return kResultOK;
}

int32_t Plugin::SetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue)
{
    if (uIndex >= m_elementParams.size())
        return kResultUnsupported;
    return SetParamFromHost(uThreadIndex, m_elementParams[uIndex], fValue);
}

int32_t Plugin::SetParamFromHost(uint32_t uThreadIndex, const DSP::ElementParamHandle& handle, float fValue)
{
    // A NaN or infinite value would reach every conversion below.
    if (!std::isfinite(fValue))
        return kResultUnsupported;
    Util::DenormalGuard denormals;
    const bool bUISide = uThreadIndex != 0;
    const DSP::ElementThreadID side = bUISide ? 1 : 0;
    struct Request {
        Plugin& m_plugin;
        bool m_bUISide;
        Request(Plugin& plugin, bool bUISide) : m_plugin(plugin), m_bUISide(bUISide)
        {
            if (m_bUISide) {
                m_plugin.m_bHostSettingUISide = true;
            } else {
                m_plugin.m_requestThread = std::this_thread::get_id();
                m_plugin.m_bRequestThreadSet = true;
            }
        }
        ~Request()
        {
            if (m_bUISide)
                m_plugin.m_bHostSettingUISide = false;
            else
                m_plugin.m_bRequestThreadSet = false;
        }
    } request(*this, bUISide);

    bool bSet = false;
    switch (handle.index()) {
    case 0: {
        const auto& param = std::get<0>(handle);
        float fCurrent = param.GetValue(side);
        if (fCurrent != fValue || std::isnan(fCurrent)) {
            param.SetValue(side, fValue);
            bSet = true;
        }
        break;
    }
    case 1: {
        const auto& param = std::get<1>(handle);
        bool bNew = fValue >= 0.5f;
        if (param.GetValue(side) != bNew) {
            param.SetValue(side, bNew);
            bSet = true;
        }
        break;
    }
    default: {
        const auto& param = std::get<2>(handle);
        // Halves away from zero; a negative value clamps to the first index.
        double dRounded = fValue >= 0.0f ? std::floor(static_cast<double>(fValue) + 0.5) : 0.0;
        unsigned int uNew = dRounded >= static_cast<double>(std::numeric_limits<unsigned int>::max())
                                ? std::numeric_limits<unsigned int>::max()
                                : static_cast<unsigned int>(dRounded);
        if (param.GetValue(side) != uNew) {
            param.SetValue(side, uNew);
            bSet = true;
        }
        break;
    }
    }
    // From the processing side the idle step carries the change to the UI side.
    if (bSet && !bUISide)
        m_bHostChangedProcessing = true;
    if (bSet && bUISide)
        PostEditorRefresh();
    AfterHostSet(bUISide);
    return kResultOK;
}

void Plugin::AfterHostSet(bool bUISide)
{
    const uint32_t uSlot = bUISide ? 1 : 0;
    if (m_latencyDirty[uSlot].exchange(false))
        RecomputeLatency(uSlot, true);
}

void Plugin::BeginParamGesture(DSP::Element* pElement, const String& sParamName)
{
    // Begin and end are reported only while the editor is open.
    if (m_bEditorOpen)
        ReportGesture(0, pElement, sParamName);
}

void Plugin::EndParamGesture(DSP::Element* pElement, const String& sParamName)
{
    if (m_bEditorOpen)
        ReportGesture(2, pElement, sParamName);
}

void Plugin::ParamValueChanged(DSP::Element* pElement, const String& sParamName)
{
    // The host already knows a value it set itself.
    if (m_bHostSettingUISide)
        return;
    if (m_pMainWindow)
        m_pMainWindow->OnParamValueChanged(pElement, sParamName);
    ReportGesture(1, pElement, sParamName);
}

void Plugin::ReportGesture(int32_t iKind, DSP::Element* pElement, const String& sParamName)
{
    if (m_bRebuilding || !m_pTransform)
        return;
    const DSP::ParamSetImpl& paramSet = GetParamSet();
    checked_value<unsigned int> index = paramSet.FindParamIndex(pElement, sParamName);
    if (!index.m_bValid || index.m_val >= paramSet.GetParams().size())
        return;
    SendParamGesture(iKind, index.m_val, HostValue(paramSet.GetParams()[index.m_val].m_param, 1));
}

// --- State chunk ------------------------------------------------------------------------------

uint32_t Plugin::StateSizeSum()
{
    uint32_t uSize = 0;
    ForEachElement([&uSize](const String&, DSP::Element& element) { uSize += 4 + DSP::GetElementStateSize(element); });
    return uSize;
}

uint32_t Plugin::GetStateSize()
{
    if (m_cachedStateSize.m_bValid)
        return m_cachedStateSize.m_val;
    m_pTransform->PrepareStateSize();
    return StateSizeSum();
}

bool Plugin::WriteState(uint32_t uSize, void* pBuffer, bool bDefault)
{
    if (pBuffer == nullptr && uSize != 0)
        return false;
    uint8_t* pBytes = static_cast<uint8_t*>(pBuffer);
    uint64_t uOffset = 0;
    bool bOK = true;
    ForEachElement([&](const String&, DSP::Element& element) {
        if (!bOK)
            return;
        uint32_t uLength = DSP::GetElementStateSize(element);
        if (uOffset + 4 + uLength > uSize) {
            bOK = false;
            return;
        }
        WriteField<uint32_t>(pBytes, uOffset, uLength);
        bool bWritten = bDefault ? DSP::SaveElementDefaultState(element, pBytes + uOffset + 4, uLength)
                                 : DSP::SaveElementState(element, pBytes + uOffset + 4, uLength);
        if (!bWritten)
            bOK = false;
        uOffset += 4 + uLength;
    });
    return bOK && uOffset == uSize;
}

bool Plugin::SaveState(uint32_t uSize, void* pBuffer)
{
    m_pTransform->PreSaveState(uSize, static_cast<uint8_t*>(pBuffer));
    return WriteState(uSize, pBuffer, false);
}

bool Plugin::SaveDefaultState(uint32_t uSize, void* pBuffer)
{
    return WriteState(uSize, pBuffer, true);
}

bool Plugin::CheckStateChunk(uint32_t uSize, const uint8_t* pBuffer)
{
    if (m_cachedStateSize.m_bValid && m_cachedStateSize.m_val != uSize)
        return false;
    if (pBuffer == nullptr && uSize != 0)
        return false;
    uint64_t uOffset = 0;
    bool bOK = true;
    ForEachElement([&](const String&, DSP::Element& element) {
        if (!bOK)
            return;
        if (uSize - uOffset < 4) {
            bOK = false;
            return;
        }
        uint32_t uLength = ReadField<uint32_t>(pBuffer, uOffset);
        uOffset += 4;
        if (uSize - uOffset < uLength) {
            bOK = false;
            return;
        }
        // The framework's comparison refuses a blob whose parts do not add up.
        if (!DSP::CompareElementState(element, pBuffer + uOffset, uLength, 0.0f).m_bValid)
            bOK = false;
        uOffset += uLength;
    });
    return bOK && uOffset == uSize;
}

bool Plugin::LoadState(uint32_t uSize, const void* pBuffer)
{
    GetDSPSet().UpdateUIFromProcessing();
    const uint8_t* pBytes = static_cast<const uint8_t*>(pBuffer);
    bool bOK = CheckStateChunk(uSize, pBytes);
    if (bOK) {
        uint64_t uOffset = 0;
        ForEachElement([&](const String&, DSP::Element& element) {
            uint32_t uLength = ReadField<uint32_t>(pBytes, uOffset);
            if (!DSP::LoadElementState(element, pBytes + uOffset + 4, uLength))
                bOK = false;
            uOffset += 4 + uLength;
        });
    }
    m_pTransform->AfterLoadState();
    if (m_pMainWindow)
        m_pMainWindow->OnStateLoaded();
    PostEditorRefresh();
    return bOK;
}

bool Plugin::CompareState(uint32_t uSize, const void* pBuffer, bool& bEqual, float fTolerance)
{
    bEqual = true;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pBuffer);
    if (!CheckStateChunk(uSize, pBytes))
        return false;
    uint64_t uOffset = 0;
    bool bOK = true;
    ForEachElement([&](const String&, DSP::Element& element) {
        uint32_t uLength = ReadField<uint32_t>(pBytes, uOffset);
        checked_value<bool> equal = DSP::CompareElementState(element, pBytes + uOffset + 4, uLength, fTolerance);
        if (!equal.m_bValid)
            bOK = false;
        else if (!equal.m_val)
            bEqual = false;
        uOffset += 4 + uLength;
    });
    return bOK;
}

// --- Editor and idle step -------------------------------------------------------------------------

bool Plugin::OpenEditor(void* pParentView, int32_t iX, int32_t iY, int32_t iAttributeValue, bool bAttributeFlag,
                        bool bInstrumentation)
{
    EditorOpening opening;
    opening.m_pParentView = pParentView;
    opening.m_iX = iX;
    opening.m_iY = iY;
    opening.m_iAttributeValue = iAttributeValue;
    opening.m_bAttributeFlag = bAttributeFlag;
    return OpenEditorWith(opening, bInstrumentation);
}

bool Plugin::OpenEditorWith(const EditorOpening& opening, bool)
{
    if (m_pMainWindow)
        return false;
    if (!m_pEditor) {
        m_pEditor = GetPluginFactory(GetName())->CreateEditor(*this);
        if (!m_pEditor)
            return false;
    }
    EditorOpening kept = opening;
    std::unique_ptr<PluginMainWindow> pRoot = GetPluginFactory(GetName())->CreateMainWindow(
        m_pEditor->GetCanvas(), opening.m_pParentView, opening.m_iX, opening.m_iY, *this, kept.m_pSharedData);
    if (!pRoot)
        return false;
    m_pMainWindow = std::move(pRoot);
    m_editorOpening = kept;
    // The meters measure while the editor is open, from the first build on.
    m_bEditorOpen = true;
    m_pMainWindow->Open();
    m_pMainWindow->SetHostWindowTag(opening.m_iAttributeValue, opening.m_bAttributeFlag);
    void* pView = m_pMainWindow->GetNativeView();
    m_pEditorView = pView != nullptr ? pView : opening.m_pParentView;
    m_pMainWindow->OnOpened();
    return true;
}

void Plugin::CloseEditor(bool bWritePreferences)
{
    if (!m_pMainWindow)
        return;
    if (bWritePreferences) {
        ForEachElement([this](const String& sName, DSP::Element& element) {
            DSP::SaveElementParamsToPreferences(sName, element, *m_pPreferences);
        });
    }
    m_pEditorView = nullptr;
    m_bEditorOpen = false;
    m_pMainWindow.reset();
    // The last owner of the native state closes the host window.
    m_editorOpening = EditorOpening();
    m_bRefreshPending = false;
    if (!m_pTransform)
        return;
    GetDSPSet().PumpUICommands();
    // What the closed editor asked for is no longer awaited.
    CancelCommandsInFlight();
}

void Plugin::CancelCommandsInFlight()
{
    std::lock_guard<std::mutex> guard(m_commandRegisterLock);
    for (const auto& entry : m_commandRegister)
        entry.second->Cancel();
}

void Plugin::ReopenEditorDeferred()
{
    const EditorOpening opening = m_editorOpening;
    CloseEditor(false);
    m_vKeptElements.clear();
    ForEachElement([this](const String& sName, DSP::Element& element) {
        DSP::LoadElementParamsFromPreferences(sName, element, *m_pPreferences);
    });
    if (!m_vDeferredState.empty()) {
        std::vector<uint8_t> vState;
        vState.swap(m_vDeferredState);
        LoadState(static_cast<uint32_t>(vState.size()), vState.data());
    }
    OpenEditorWith(opening, false);
}

bool Plugin::EditorQuery()
{
    return m_pMainWindow ? m_pMainWindow->HandleEditorQuery() : true;
}

void Plugin::InvalidateEditor()
{
    if (m_pMainWindow)
        m_pMainWindow->InvalidateEditor();
}

void Plugin::SetEditorPosition(int32_t iX, int32_t iY)
{
    if (m_pMainWindow)
        m_pMainWindow->SetEditorPosition(iX, iY);
}

void Plugin::SetEditorSize(int32_t iWidth, int32_t iHeight)
{
    if (m_pMainWindow)
        m_pMainWindow->SetEditorSize(iWidth, iHeight);
}

int32_t Plugin::GetWindowSystem()
{
    const EditorMaker* pMaker = GetEditorMaker();
    if (pMaker == nullptr || pMaker->m_pGetWindowSystem == nullptr)
        return PluginCore::GetWindowSystem();
    return pMaker->m_pGetWindowSystem();
}

void Plugin::PostEditorRefresh()
{
    if (m_pEditorView == nullptr || !m_pMainWindow || m_bRefreshPending.exchange(true))
        return;
    if (m_pEditor)
        m_pEditor->PostRefresh(m_pEditorView);
}

void Plugin::IdleStep()
{
    if (!m_bReady || !m_pTransform)
        return;
    if (m_bReopenEditor.exchange(false))
        ReopenEditorDeferred();
    if (m_bHostChangedProcessing.exchange(false)) {
        GetDSPSet().UpdateUIFromProcessing();
        PostEditorRefresh();
    }
    GetDSPSet().PumpUICommands();
    m_pTransform->OnIdle();
    if (m_latencyDirty[1].exchange(false))
        RecomputeLatency(1, true);
}

void Plugin::TakeInstrumentationRecords(void* pRecord)
{
    // The wrapper's out-pointers; a null one is skipped.
    const uint32_t values[3] = {0, 200, 0};
    for (size_t i = 0; i < 3; ++i) {
        if (uint32_t* pOut = ReadField<uint32_t*>(pRecord, 8 * i))
            *pOut = values[i];
    }
    WriteField<uint64_t>(pRecord, 32, 0);
    WriteField<uint64_t>(pRecord, 40, 0);
}

void Plugin::ClearBlockSizeLog()
{
    std::fill(m_blockSizeLog, m_blockSizeLog + kBlockSizeLogLength, -1);
}

int32_t Plugin::QueryEditorWindows(int32_t& iValue)
{
    iValue = 0;
    return kResultOK;
}

int32_t Plugin::InjectKeyEvent(void* pRecord)
{
    bool bHandled = false;
    if (m_pMainWindow)
        bHandled = m_pMainWindow->InjectKey(ReadField<int32_t>(pRecord, 0), ReadField<int32_t>(pRecord, 4),
                                        ReadField<int32_t>(pRecord, 8), ReadField<int32_t>(pRecord, 12),
                                        ReadField<int32_t>(pRecord, 16));
    WriteField<int32_t>(pRecord, kKeyHandledOut, bHandled ? 1 : 0);
    return kResultOK;
}

int32_t Plugin::InjectMouseEvent(void* pRecord)
{
    bool bHandled = false;
    if (m_pMainWindow)
        bHandled = m_pMainWindow->InjectMouse(ReadField<int32_t>(pRecord, 12), ReadField<int32_t>(pRecord, 0),
                                          ReadField<int32_t>(pRecord, 4), ReadField<int32_t>(pRecord, 20) != 0,
                                          ReadField<int32_t>(pRecord, 16), ReadField<int32_t>(pRecord, 8));
    WriteField<int32_t>(pRecord, kMouseHandledOut, bHandled ? 1 : 0);
    return kResultOK;
}

int32_t Plugin::HostQueryA(int32_t& iValue)
{
    iValue = 0;
    return kResultOK;
}

bool Plugin::EditorExtension(int32_t iValue, void* pData)
{
    if (m_pEditor && m_pEditor->HandleExtension(static_cast<uint32_t>(iValue), pData, m_pMainWindow.get()))
        return true;
    return m_pTransform->OnEditorExtension(static_cast<uint32_t>(iValue), pData);
}

int32_t Plugin::HostProperty(uint32_t uThreadIndex, uint32_t uPropertyId, uint32_t uValue, uint64_t uValue64)
{
    if (uPropertyId == kPropertySidechainSelect)
        return kResultOK;
    if (m_pTransform->OnHostProperty(uThreadIndex, uPropertyId, uValue, static_cast<int64_t>(uValue64)))
        return kResultOK;
    // Only the UI side may reach the editor.
    if (uThreadIndex == 1 && m_pMainWindow &&
        m_pMainWindow->HandleHostRequest(static_cast<int32_t>(uPropertyId), static_cast<int32_t>(uValue),
                                         static_cast<int32_t>(uValue64)))
        return kResultOK;
    return kResultUnsupported;
}

int32_t Plugin::ConfigureCore(void* pRecord)
{
    const DSP::ElementMap& elements = GetDSPSet().GetElements();
    const uint32_t uCount = static_cast<uint32_t>(elements.size());
    switch (ReadField<uint32_t>(pRecord, kConfigSubType)) {
    case 0:
        WriteField<uint32_t>(pRecord, kConfigValueA, uCount);
        return kResultOK;
    case 1: {
        uint32_t uPosition = ReadField<uint32_t>(pRecord, kConfigValueB);
        if (ReadField<uint32_t>(pRecord, kConfigValueA) != uCount || uPosition >= uCount)
            return kResultUnsupported;
        auto it = elements.begin();
        std::advance(it, uPosition);
        CopyTextToBuffer(reinterpret_cast<char*>(FieldAddress(pRecord, kConfigText)), it->first, kConfigTextSize);
        WriteField<DSP::Element*>(pRecord, kConfigElement, it->second.get());
        return kResultOK;
    }
    case 2:
        m_pTransform->SetSettleObserver(ReadField<DSP::TransformBase::SettleObserver>(pRecord, kConfigSettleObserver),
                                        ReadField<void*>(pRecord, kConfigSettleData),
                                        ReadField<int32_t>(pRecord, kConfigForceReset) != 0);
        return kResultOK;
    case 3:
        DrawingDiagnostics::SetHotDrawMode(ReadField<uint32_t>(pRecord, kConfigHotDraw));
        return kResultOK;
    case 4:
        DrawingDiagnostics::SetDrawingFlag(ReadField<int32_t>(pRecord, kConfigDrawingFlag) != 0);
        return kResultOK;
    case 5:
        DrawingDiagnostics::SetTextObserver(ReadField<DrawingDiagnostics::TextObserver>(pRecord, kConfigTextObserver),
                                            ReadField<void*>(pRecord, kConfigTextData), this);
        return kResultOK;
    default:
        return kResultUnsupported;
    }
}

void Plugin::NotifyHost(bool bThreadFlag, uint8_t uValue)
{
    SendNotification(bThreadFlag, uValue);
}

void Plugin::RequestRestart()
{
    SendRestartRequest();
}
