#pragma once

#include "base/Lcg.h"
#include "dsp/distortion/AveragingDecimator.h"

#include <cstdint>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

// The algorithm bank of one audio channel: eight independent stages (4 bands
// x 2 slots), each shaping a mono block in place with one of the 52 built-in
// algorithms. No lock: the audio banks are used on the processing thread (or
// under the processing lock), the editor's display bank on the UI thread.
// Nothing allocates after construction.
class Distortion {
public:
    static constexpr uint32_t kNumBands = 4;
    static constexpr uint32_t kNumSlots = 2;
    static constexpr uint32_t kNumStages = kNumBands * kNumSlots;
    static constexpr uint32_t kHistoryLength = 64;

    enum ParamKind : uint32_t { kInputGain = 0, kDrive = 1, kScrall = 2, kMix = 3, kOutputGain = 4 };

    struct Stage {
        float m_fSampleRate;
        uint32_t m_uAlgorithm;
        float m_fInputGainDB;
        float m_fDrive;
        float m_fScrall;
        float m_fMix;
        float m_fOutputGainDB;
        float m_fGIn;
        float m_fGDrive;
        float m_fGWet;
        float m_fGDry;
        float m_fGOut;
        float m_afHistory[kHistoryLength];
        float m_fRunningSum;
        uint32_t m_uAveragingLength;
        uint32_t m_uRingPosition;
        AveragingDecimator* m_pDecimator;
        uint8_t m_uSampleCounter;
        bool m_bStateful;
    };

    // Eight default stages (algorithm 0, drive 2, Scrall 0.5, mix 100 %,
    // gains 0 dB) at that rate, which the bank keeps for its life.
    explicit Distortion(float fSampleRate);
    virtual ~Distortion();

    Distortion(const Distortion&) = delete;
    Distortion& operator=(const Distortion&) = delete;

    // Stage band + 4 x slot; kinds as ParamKind, others do nothing. Gains
    // are converted here, never per sample. A band above 3 or a slot above 1
    // is ignored.
    void SetParam(uint32_t uBand, uint32_t uKind, uint32_t uSlot, float fValue);
    // Note the order: band, algorithm, slot. Keeps the stage's memory; an
    // algorithm above 51 selects 0.
    void SetAlgorithm(uint32_t uBand, uint32_t uAlgorithm, uint32_t uSlot);
    // Runs the stage's algorithm over a mono block in place.
    void Process(uint32_t uBand, uint32_t uSlot, uint32_t uFrames, float* pSamples);
    // Clears every stage's memory (ring, sums, decimator); ring position and
    // sample counter run on.
    void Reset();
    // Lets algorithms 35 and 47 act (cleared on the display bank, which
    // draws them as straight lines); then Reset.
    void EnableStatefulAlgorithms(bool bEnabled);

    const Stage& GetStage(uint32_t uBand, uint32_t uSlot) const { return m_aStages[uBand + kNumBands * uSlot]; }

    using Kernel = void (*)(Distortion& bank, Stage& stage, uint32_t uFrames, float* pSamples);

    // The shared body of the curve-table algorithms 36 to 46.
    static void ApplyCurveTable(Stage& stage, uint32_t uFrames, float* pSamples, const float* pCurve, float fScale);

    // [any] 10^(dB/20), or 0 below -400 dB.
    static float DecibelsToFactor(float fDB);

    Util::Lcg& GetNoise() { return m_Noise; }

private:
    static void UpdateDrive(Stage& stage);
    static void UpdateMix(Stage& stage);

    Stage m_aStages[kNumStages];
    Util::Lcg m_Noise;
    Kernel m_aKernels[52];
};

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
