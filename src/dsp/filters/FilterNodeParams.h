#pragma once

#include <cstdint>

namespace DSP {

// The settings of one filter node as the editor edits them, one field per
// node parameter of the filter element.
struct FilterNodeParams
{
    float m_fFreq = 0.0f;
    float m_fGain = 0.0f;
    float m_fQ = 0.0f;
    uint32_t m_uType = 0;
    bool m_bEnabled = false;
    float m_fResonance = 0.0f;
    float m_fTargetFreq = 0.0f;
    float m_fTargetGain = 0.0f;
    float m_fTargetQ = 0.0f;
    float m_fTargetResonance = 0.0f;
    float m_fLFOFreq = 0.0f;
    float m_fEnvThreshold = 0.0f;
    float m_fEnvAttack = 0.0f;
    float m_fEnvRelease = 0.0f;
    uint32_t m_uTriggerType = 0;
    uint32_t m_uLFOType = 0;
    uint32_t m_uSyncRate = 0;
    bool m_bSyncEnable = false;
    bool m_bEnvSidechain = false;
};

} // namespace DSP
