#pragma once

#include <cstdint>

class Plugin;

namespace Preset {
class PresetHub;
}

namespace DSP {

class DSPSetBase;

// What a host without the editor's preset window may ask of the presets,
// through the editor extension selector: apply a preset file as choosing it
// in the window would, save the current settings as a new preset file, and
// ask whether an apply is still waiting. The extension's pointer points at a
// PresetRequestRecord.
namespace PresetRequest {
constexpr uint32_t kApplyFile = 0x50524C44; // 'PRLD'
constexpr uint32_t kSaveFile = 0x50525356;  // 'PRSV'
constexpr uint32_t kStatus = 0x50525354;    // 'PRST'

// The answers of kStatus.
enum Status : uint32_t {
    kIdle = 0,       // nothing waits; the last requested preset, if any, was applied
    kWaiting = 1,    // the hub still waits to apply
    kNotApplied = 2, // the last requested preset was dropped or failed to apply
};
} // namespace PresetRequest

// The record of a request; 24 bytes, the wrapper's layout.
struct PresetRequestRecord {
    const char* m_pPath;     // in: UTF-8, NUL-terminated (apply and save)
    char* m_pMessage;        // out: why a request was refused, NUL-terminated; may be null
    uint32_t m_uMessageSize; // bytes at m_pMessage
    uint32_t m_uStatus;      // out: the answer of kStatus
};
static_assert(sizeof(PresetRequestRecord) == 24, "the wrapper's record layout");

// Runs the requests for the product transform, which owns the hub. UI thread
// only.
class PresetRequests {
public:
    explicit PresetRequests(Plugin* pPlugin) : m_pPlugin(pPlugin) {}

    static bool IsRequest(uint32_t uKind);

    // [UI] True when done (an apply: queued on the hub); false with the
    // reason in the record's message.
    bool Run(uint32_t uKind, PresetRequestRecord& record, Preset::PresetHub& hub, DSPSetBase& set);

    // [UI] Connected to the hub's PresetApplied.
    void OnPresetApplied() { ++m_uApplied; }

private:
    bool ApplyFile(PresetRequestRecord& record, Preset::PresetHub& hub, DSPSetBase& set);
    bool SaveFile(PresetRequestRecord& record, DSPSetBase& set);

    Plugin* m_pPlugin;
    uint64_t m_uApplied = 0;
    uint64_t m_uAppliedAtRequest = 0;
    bool m_bRequested = false;
};

} // namespace DSP
