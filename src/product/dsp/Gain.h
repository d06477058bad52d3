#pragma once

#include "dsp/framework/ElementDispatcher.h"

#include <array>
#include <cstdint>

namespace DSP {
namespace Gain {

// The product's input, output and bypass gain in one element: the chain
// picks the stage before each processing call. Gains are per channel (at
// most two), and a factor that changed since the stage's previous call
// glides over the first 32 frames.
class Gain : public ElementDispatcher {
public:
    enum ParamIndex : uint32_t {
        kInputLocked,
        kInputLockedOffset,
        kInputLeft,
        kInputRight,
        kOutputLocked,
        kOutputLockedOffset,
        kOutputLeft,
        kOutputRight,
        kBypassGain,
        kInputLock,
        kOutputLock,
        kAutoBypassGain,
        kParamCount
    };
    enum Stage : int32_t { kStageInput, kStageOutput, kStageBypass, kStageNone };
    static constexpr uint32_t kRampLength = 32;

    // [UI] Named "<prefix>Gain"; in no stage until SetStage.
    Gain(ElementHost* pHost, ChannelConfig config, const String& sPrefix, float fSampleRate);
    ~Gain() override;

    // [processing] The stage the following processing calls apply.
    void SetStage(int32_t nStage) { m_nStage = nStage; }
    // [processing]
    int32_t GetStage() const { return m_nStage; }
    // [processing] While set (pBlock not null), an input or output stage
    // call that takes the whole block, its first channel at pBlock and
    // uFrames long, and whose factors hold over it (no glide) leaves the
    // samples as they are and keeps its factors for TakeSteadyFactors: the
    // caller applies them in a pass of its own, with the same roundings.
    void SetDeferSteady(const float* pBlock, uint32_t uFrames)
    {
        m_pDeferBlock = pBlock;
        m_uDeferFrames = uFrames;
    }
    // [processing] How many channels' factors the last call kept (0: none,
    // or its own were applied), once; the factors in fFactors.
    uint32_t TakeSteadyFactors(float (&fFactors)[2])
    {
        const uint32_t uKept = m_uSteadyChannels;
        m_uSteadyChannels = 0;
        fFactors[0] = m_fKeptLeft;
        fFactors[1] = m_fKeptRight;
        return uKept;
    }

protected:
    // [processing] The next call of each stage applies its gain without a glide.
    void OnReset() override;
    // [processing]
    void OnProcess(uint32_t uFrames, float** ppChannels) override;

private:
    // The factors one stage applies and where its previous call ended.
    struct StageGains {
        float m_fTargetLeft = 1.0f;
        float m_fTargetRight = 1.0f;
        float m_fStartLeft = 1.0f;
        float m_fStartRight = 1.0f;
        bool m_bStartValid = false;
    };
    // The locked and separate factors of the input or the output side.
    struct SideFactors {
        float m_fLockedLeft = 1.0f;
        float m_fLockedRight = 1.0f;
        float m_fSeparateLeft = 1.0f;
        float m_fSeparateRight = 1.0f;
    };

    void OnFloatParamChanged(uint32_t uIndex, float fValue);
    void OnBoolParamChanged(uint32_t uIndex, bool bValue);
    void UpdateLocked(bool bOutput);
    void UpdateSeparate(bool bOutput);
    void SelectTargets(bool bOutput);
    void ApplyChannel(uint32_t uFrames, float* pChannel, float fStart, float fTarget, bool bRamp) const;

    std::array<float, 9> m_floats{};
    bool m_bInputLock = true;
    bool m_bOutputLock = true;
    bool m_bAutoBypassGain = false;

    int32_t m_nStage = kStageNone;
    const float* m_pDeferBlock = nullptr;
    uint32_t m_uDeferFrames = 0;
    uint32_t m_uSteadyChannels = 0;
    float m_fKeptLeft = 1.0f;
    float m_fKeptRight = 1.0f;
    SideFactors m_input;
    SideFactors m_output;
    float m_fBypassFactor = 1.0f;
    StageGains m_stages[3];
    std::array<float, kRampLength> m_ramp{};
};

} // namespace Gain
} // namespace DSP
