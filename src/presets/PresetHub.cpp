/*
 * Caches loaded preset files and applies a record to the DSP elements with a delay. ApplyPreset
 * stores the record and starts a timer; onApplyTimer waits until the host is idle or its bypass is
 * reached, hands the record to the preset interface and raises the signals. From the request to
 * the end of the apply m_bApplying is set, and parameter edits and order changes arriving in
 * between are not reported. After a rebuild of the element set, OnElementSetRebuilt has to run
 * before the next tick, as a waiting record still refers to the old elements.
 */
#include "presets/PresetHub.h"

#include "base/Exception.h"
#include "base/File.h"
#include "base/Path.h"
#include "dsp/framework/DSPSetImpl.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetFile.h"
#include "presets/PresetMetadata.h"

#include <variant>

namespace Preset {

std::map<String, bool> GetAllCategories()
{
    std::map<String, bool> categories;
    for (const char* pName : PresetMetadata::kCategoryNames)
        categories[String(pName)] = true;
    return categories;
}

PresetHub::PresetHub(Plugin* pPlugin, PresetHubHost* pHost, Platform::RunLoop& runLoop)
    : Object(String("PresetHub")),
      m_pPlugin(pPlugin),
      m_pHost(pHost),
      m_runLoop(runLoop),
      m_pSelf(std::make_shared<PresetHub*>(this))
{
    ConnectModuleOrder();
}

PresetHub::~PresetHub()
{
    // A discarded request must not leave the processed signal faded out.
    if (m_timer != 0) {
        StopTimer();
        m_pHost->SetPresetApplyPending(false);
    }
}

void PresetHub::ConnectModuleOrder()
{
    // The old connection goes first, so a host that now has no such signal leaves the hub
    // unconnected.
    m_orderConnection = Connection();
    if (Signal<>* pSignal = m_pHost->GetModuleOrderChangedSignal())
        m_orderConnection = pSignal->connect([this]() { onModuleOrderChanged(); }, *this);
}

void PresetHub::StopTimer()
{
    if (m_timer != 0)
        m_runLoop.RemoveTimer(m_timer);
    m_timer = 0;
}

std::shared_ptr<PresetFile> PresetHub::GetPreset(const String& sPath, String* pError)
{
    const auto it = m_cache.find(sPath);
    // A hit does not look at the disk: a file changed or deleted since still gives the loaded
    // preset until ForgetPreset or a rebuild drops it.
    if (it != m_cache.end())
        return it->second;
    const FilePath path(sPath);
    if (!Util::File(path).Exists()) {
        if (pError)
            *pError = "There is no file at this path.";
        return nullptr;
    }
    try {
        auto pPreset = std::make_shared<PresetFile>(m_pPlugin);
        pPreset->Load(path);
        // Reached only when Load did not throw, so a file that failed is read again at the next
        // request.
        m_cache[sPath] = pPreset;
        return pPreset;
    } catch (const ::Exception::Base& error) {
        if (pError)
            *pError = error.GetMessage();
        return nullptr;
    }
}

void PresetHub::ForgetPreset(const String& sPath) { m_cache.erase(sPath); }

String PresetHub::GetCurrentPresetName() const { return m_pHost->GetCurrentPresetName(); }

void PresetHub::SetCurrentPresetName(const String& sName) { m_pHost->SetCurrentPresetName(sName); }

void PresetHub::SelectPreset(const String& sName, const std::shared_ptr<PresetFile>& pPreset)
{
    if (!pPreset)
        return;
    SetCurrentPresetName(sName);
    // The text waits for the next completed apply. A second selection before that overwrites it,
    // and a failed apply discards it.
    m_pendingUndoText = checked_value<String>(String("Loaded preset: %1").Arg(pPreset->GetName()));
    PresetSelected();
}

void PresetHub::ApplyPreset(const std::shared_ptr<PresetFile>& pPreset, const PresetData& record)
{
    // A request without a preset would never be applied and would keep the
    // processed signal faded out.
    if (!pPreset)
        return;
    m_bApplying = true;
    m_pPendingPreset = pPreset;
    m_pendingRecord = record;
    // The running timer serves the newer record too: if B is requested while A still waits, only B
    // reaches the elements.
    if (m_timer != 0)
        return;
    m_pHost->SetPresetApplyPending(true);
    m_timer = m_runLoop.AddTimer(kApplyPeriodMs, true, [this]() { onApplyTimer(); });
    std::weak_ptr<PresetHub*> pSelf = m_pSelf;
    m_runLoop.Post([pSelf]() {
        if (std::shared_ptr<PresetHub*> pHub = pSelf.lock())
            (*pHub)->onApplyTimer();
    });
}

void PresetHub::onApplyTimer()
{
    // A posted first tick may come after its request was completed.
    if (m_timer == 0 || !m_pPendingPreset)
        return;
    // The repeating timer asks again 50 ms later, so a bypass reached after 120 ms is noticed at
    // about 150 ms. An idle host passes at once.
    if (m_pHost->IsPresetHostProcessing() && !m_pHost->IsPresetBypassReached())
        return;

    // Whatever the elements do, the request ends here: a throwing element
    // must not keep the timer running and the signal faded out.
    try {
        // Without a preset interface nothing is applied, yet the request completes and its signals
        // go out.
        if (PresetDSPInterfaceBase* pInterface = m_pHost->GetPresetDSPSet().GetPresetInterface())
            pInterface->Apply(m_pendingRecord);
    } catch (...) {
        StopTimer();
        m_pHost->SetPresetApplyPending(false);
        m_pendingUndoText = checked_value<String>();
        m_bApplying = false;
        throw;
    }
    StopTimer();
    m_pHost->SetPresetApplyPending(false);
    if (m_pendingUndoText.m_bValid) {
        const String sText = m_pendingUndoText.m_val;
        // Cleared so that a later ApplyPreset without a SelectPreset asks for no undo step.
        m_pendingUndoText = checked_value<String>();
        UndoStepRequested(sText);
    }
    // Slots of UndoStepRequested still see the apply as running; slots of PresetApplied see it
    // finished.
    m_bApplying = false;
    PresetApplied();
}

void PresetHub::OnParameterEdited(DSP::Element* pElement, const String& sParamName)
{
    if (m_bApplying || !pElement)
        return;
    DSP::DSPSetBase& set = m_pHost->GetPresetDSPSet();
    const String* pKey = nullptr;
    // The metadata is keyed by element ID and the caller has only the pointer, so the key is
    // searched by identity.
    for (const auto& element : set.GetElements()) {
        if (element.second.get() == pElement) {
            pKey = &element.first;
            break;
        }
    }
    if (!pKey)
        return;
    const DSP::ElementParamMap& params = pElement->GetParams();
    const auto itParam = params.find(sParamName);
    if (itParam == params.end())
        return;
    const bool bState =
        std::visit([](const auto& param) { return param.GetInfo().GetPersistence() == 0; }, itParam->second);
    if (!bState)
        return;
    PresetMetadataBase* pMetadata = set.GetPresetMetadata();
    // Being a state parameter is not enough: "Global Dirty Flag" has no metadata row, so its
    // changes stop here.
    if (!pMetadata || !pMetadata->HasParam(*pKey, sParamName))
        return;
    PresetApplied();
    SettingsChanged();
}

void PresetHub::onModuleOrderChanged()
{
    if (!m_bApplying)
        SettingsChanged();
}

void PresetHub::SyncFromPresetState()
{
    const String sCurrent = m_pHost->GetCurrentPresetName();
    if (!sCurrent.IsEmpty())
        CurrentPresetNameSynced(sCurrent);
    for (unsigned int uModule = 0; uModule < kModuleCount; ++uModule) {
        const String sName = m_pHost->GetModulePresetName(uModule);
        if (!sName.IsEmpty())
            ModulePresetNameSynced(uModule, sName);
    }
}

void PresetHub::OnElementSetRebuilt()
{
    // This drops only the cache's references. A preset held elsewhere, such as m_pPendingPreset,
    // lives on and is rebound below.
    m_cache.clear();
    if (PresetDSPInterfaceBase* pInterface = m_pHost->GetPresetDSPSet().GetPresetInterface()) {
        // The record matters only while a request waits. The preset pointer stays set after an
        // apply, so its own data is rebound in either case.
        if (m_timer != 0)
            pInterface->Rebind(m_pendingRecord);
        if (m_pPendingPreset)
            pInterface->Rebind(m_pPendingPreset->GetData());
    }
    ConnectModuleOrder();
}

} // namespace Preset
