#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Signal.h"
#include "base/String.h"
#include "platform/RunLoop.h"
#include "presets/PresetData.h"

#include <cstdint>
#include <map>
#include <memory>

class Plugin;

namespace DSP {
class DSPSetBase;
class Element;
} // namespace DSP

namespace Preset {

class PresetFile;

// What the hub needs of the product's processing root. The transform
// implements it and owns the hub.
class PresetHubHost {
public:
    virtual ~PresetHubHost() = default;

    // [UI] The element set whose preset interface and metadata the hub uses.
    virtual DSP::DSPSetBase& GetPresetDSPSet() = 0;
    // [UI] A processing call is running or began less than 2500 ms ago.
    virtual bool IsPresetHostProcessing() = 0;
    // [UI] While set, the transform fades the processed signal out to the
    // dry signal.
    virtual void SetPresetApplyPending(bool bPending) = 0;
    // [UI] The transform's bypass state is fully bypassed.
    virtual bool IsPresetBypassReached() const = 0;
    // [UI] The names the preset state element keeps; empty without one.
    virtual String GetCurrentPresetName() const = 0;
    virtual void SetCurrentPresetName(const String& sName) = 0;
    virtual String GetModulePresetName(uint32_t uIndex) const = 0;
    // [UI] The global settings element's module-order signal; null without one.
    virtual Signal<>* GetModuleOrderChangedSignal() = 0;
};

// The eight category names, each enabled: what a new preset file carries.
std::map<String, bool> GetAllCategories();

// The plug-in's preset coordinator: caches preset files by path, keeps the
// current preset name, and applies a record without an audible jump: while
// the host processes it first waits for the transform's fade to the dry
// signal, applies, then lets the processed signal fade back in. It survives
// a rebuild of the element set (see OnElementSetRebuilt). Everything runs on
// the UI thread; no locks.
class PresetHub : public Object {
public:
    static constexpr uint32_t kApplyPeriodMs = 50;
    static constexpr uint32_t kModuleCount = 6;

    // [UI] The plug-in makes the preset files; the host is the transform;
    // the apply timer runs on the given loop.
    PresetHub(Plugin* pPlugin, PresetHubHost* pHost, Platform::RunLoop& runLoop = Platform::RunLoop::Main());
    // [UI] A waiting apply is discarded and the transform's pending flag
    // cleared with it.
    ~PresetHub() override;

    // [UI] The preset of a file path, read once and cached by the exact path
    // text; null when there is no file or it can't be read (nothing cached),
    // with the reason in pError when given.
    std::shared_ptr<PresetFile> GetPreset(const String& sPath, String* pError = nullptr);
    // [UI] Drops the cached preset of that path.
    void ForgetPreset(const String& sPath);

    // [UI]
    String GetCurrentPresetName() const;
    void SetCurrentPresetName(const String& sName);

    // [UI] Makes the preset current and prepares the undo text of the next
    // completed apply. Nothing for a null preset.
    void SelectPreset(const String& sName, const std::shared_ptr<PresetFile>& pPreset);
    // [UI] Queues the record; the first tick comes at the next pass of the
    // run loop, then every 50 ms. A request while one waits replaces it. A
    // null preset is refused.
    void ApplyPreset(const std::shared_ptr<PresetFile>& pPreset, const PresetData& record);

    // [UI] For every parameter change an element reports: marks the working
    // settings modified when presets carry the parameter.
    void OnParameterEdited(DSP::Element* pElement, const String& sParamName);
    // [UI] Announces the names the preset state element holds.
    void SyncFromPresetState();

    // [UI, both locks] After every rebuild of the element set: the cached
    // presets refer to replaced elements and are dropped; a waiting record is
    // rebound to the new elements by element and parameter ID.
    void OnElementSetRebuilt();

    // [UI]
    bool IsApplying() const { return m_bApplying; }
    bool IsApplyWaiting() const { return m_timer != 0; }

    Signal<> SettingsChanged;
    Signal<String> CurrentPresetNameSynced;
    Signal<unsigned int, String> ModulePresetNameSynced;
    Signal<> PresetSelected;
    Signal<String> UndoStepRequested;
    Signal<> PresetApplied;

private:
    void onModuleOrderChanged();
    void onApplyTimer();
    void ConnectModuleOrder();
    void StopTimer();

    Plugin* m_pPlugin;
    PresetHubHost* m_pHost;
    Platform::RunLoop& m_runLoop;
    std::map<String, std::shared_ptr<PresetFile>> m_cache;
    bool m_bApplying = false;
    std::shared_ptr<PresetFile> m_pPendingPreset;
    PresetData m_pendingRecord;
    checked_value<String> m_pendingUndoText;
    Platform::RunLoop::TimerId m_timer = 0;
    // Posted ticks hold it weakly, so none runs after the hub is gone.
    std::shared_ptr<PresetHub*> m_pSelf;
    ScopedConnection m_orderConnection;
};

} // namespace Preset
