#include "product/dsp/PresetState.h"

#include <cstring>

namespace DSP {
namespace PresetState {

namespace {

// Copies at most uMax bytes of the name; a cut never splits a UTF-8
// character, so what comes back is still valid text.
void WriteName(uint8_t* pField, uint32_t uMax, const String& sName)
{
    const char* pText = sName.CString();
    uint32_t uLength = sName.Length();
    if (uLength > uMax) {
        uLength = uMax;
        while (uLength > 0 && (static_cast<uint8_t>(pText[uLength]) & 0xC0) == 0x80)
            --uLength;
    }
    std::memcpy(pField, pText, uLength);
}

String ReadName(const uint8_t* pField, uint32_t uMax)
{
    return String(reinterpret_cast<const char*>(pField), int(uMax));
}

} // namespace

PresetState::PresetState(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, "PresetState", config, 0, 0, fSampleRate)
{
    FinishParamRegistration();
}

PresetState::~PresetState() = default;

String PresetState::GetModulePresetName(uint32_t uIndex) const
{
    return uIndex < kModuleCount ? m_moduleNames[uIndex] : String();
}

void PresetState::SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    if (pBuffer != nullptr && uLength == kExtraStateSize)
        std::memset(pBuffer, 0, kExtraStateSize);
}

void PresetState::SaveExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    if (pBuffer == nullptr || uLength != kExtraStateSize)
        return;
    std::memset(pBuffer, 0, kExtraStateSize);
    // The last byte of the current name's field stays a terminator.
    WriteName(pBuffer, kCurrentNameField - 1, m_sCurrentPresetName);
    for (uint32_t i = 0; i < kModuleCount; ++i)
        WriteName(pBuffer + kCurrentNameField + i * kModuleNameField, kModuleNameField, m_moduleNames[i]);
}

void PresetState::LoadExtraState(const uint8_t* pBuffer, uint32_t uLength)
{
    if (pBuffer == nullptr || uLength != kExtraStateSize)
        return;
    m_sCurrentPresetName = ReadName(pBuffer, kCurrentNameField - 1);
    for (uint32_t i = 0; i < kModuleCount; ++i)
        m_moduleNames[i] = ReadName(pBuffer + kCurrentNameField + i * kModuleNameField, kModuleNameField);
}

} // namespace PresetState
} // namespace DSP
