#pragma once

#include "base/String.h"
#include "dsp/framework/ElementDispatcher.h"

#include <array>
#include <cstdint>

namespace DSP {
namespace PresetState {

// Keeps the names of the presets in use (the current one and one per
// module) in the state chunk, as its extra state. No parameters, no audio.
// Used on the UI thread only.
class PresetState : public ElementDispatcher {
public:
    static constexpr uint32_t kModuleCount = 6;
    static constexpr uint32_t kCurrentNameField = 1024;
    static constexpr uint32_t kModuleNameField = 100;
    static constexpr uint32_t kExtraStateSize = kCurrentNameField + kModuleCount * kModuleNameField;

    // [UI] All names empty.
    PresetState(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~PresetState() override;

    // [UI]
    void SetCurrentPresetName(const String& sName) { m_sCurrentPresetName = sName; }
    String GetCurrentPresetName() const { return m_sCurrentPresetName; }
    // [UI] Empty beyond the last module.
    String GetModulePresetName(uint32_t uIndex) const;

    // [UI] The current name in 1024 bytes (at most 1023 of text), then each
    // module name in 100 bytes, zero-filled. Each acts only on a block of
    // exactly kExtraStateSize bytes.
    uint32_t GetExtraStateSize() const override { return kExtraStateSize; }
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override;

private:
    String m_sCurrentPresetName;
    std::array<String, kModuleCount> m_moduleNames;
};

} // namespace PresetState
} // namespace DSP
