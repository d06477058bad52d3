#pragma once

#include "base/ZeroPageBuffer.h"
#include "dsp/delay/DelayDefaults.h"
#include "dsp/delay/WowOscillator.h"
#include "dsp/toolkit/SmoothedValue.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Simd {
struct RotationArgs;
}

namespace DSP {

class IIRFilter;
class SmoothIIRFilter;

namespace ScrallElements {
namespace Delay {

using DSP::SmoothedValue;

// The processing state of the delay element: a multichannel delay memory
// read at a gliding, slightly wobbling fractional position with cubic
// interpolation, a feedback loop through one of six distortion modes (five
// with a tone filter), stereo width and a high-pass and low-pass post filter
// on the echoes, dry and wet levels, and the peaks for the editor's echo
// display. Built off the processing thread with all its memory; every other
// call is [processing] and allocates nothing.
class DelayImpl
{
public:
    enum Mode : uint32_t { kTape = 0, kTapeTube = 1, kAnalog = 2, kLoFiDigital = 3, kBrokenBit = 4, kDigital = 5 };
    static constexpr uint32_t kModeCount = 6;
    // The largest channel configuration; further channels pass unchanged.
    static constexpr uint32_t kMaxChannels = 24;
    static constexpr uint32_t kMaxAverage = 8;
    // Frames processed stage by stage at once, where the delay allows.
    static constexpr uint32_t kChunk = 512;
    // A row of a chunk's gains that holds fValue in its first uFrames.
    struct HeldRow {
        float fValue;
        uint32_t uFrames;
    };

    DelayImpl(uint32_t uChannels, const DelayDefaults& defaults, float fSampleRate, float fMinDelayMs = 0.1f,
              float fMaxDelayMs = 2000.0f);
    ~DelayImpl();
    DelayImpl(const DelayImpl&) = delete;
    DelayImpl& operator=(const DelayImpl&) = delete;

    // [processing] Levels in percent (100 is unity); they glide.
    void SetDryPercent(float fPercent);
    void SetWetPercent(float fPercent);
    // [processing] The echoes' high-pass (low cut) and low-pass (high cut);
    // invalid arguments keep the stored values.
    void SetLowCut(checked_value<float> frequency, checked_value<float> q);
    void SetHighCut(checked_value<float> frequency, checked_value<float> q);
    // [processing] The delay glides there over 250 ms; it is limited so that
    // the read position, wow included, stays inside the memory, which holds
    // twice the longest "Delay" time in every mode.
    void SetDelayMs(float fMs);
    void SetFeedbackPercent(float fPercent);
    // [processing] The distortion amount, within its range.
    void SetAmount(float fAmount);
    void SetSpread(float fSpread);
    // [processing] Nothing happens when the mode is the current one.
    void SetMode(uint32_t uMode);
    // [processing] Turning either on clears the processing state.
    void SetBypass(bool bBypass);
    void SetSoloMute(bool bSoloMute);

    // [processing] In place on the channel buffers.
    void Process(uint32_t uFrames, float* const* ppChannels);
    // [processing] Clears the memory and filters; levels jump to their targets.
    void ResetProcessing();
    // [processing] (input peak, wet peak) since the last call; both restart at 0.
    std::pair<float, float> TakePeaks();

    // [processing] The time last given to SetDelayMs, before any limit.
    float GetDelayMs() const { return m_fDelayMs; }
    uint32_t GetMode() const { return m_uMode; }
    uint32_t GetChannelCount() const { return m_uChannels; }
    uint32_t GetMemoryFrames() const { return m_uMemoryFrames; }
    double GetDelaySamples() const { return m_delaySamples.m_fCurrent; }
    double GetDelayTargetSamples() const { return m_delaySamples.m_fTarget; }
    float GetWowDepthSamples() const { return m_fWowDepth; }
    uint32_t GetBitMask() const { return m_uBitMask; }
    uint32_t GetAverageLength() const { return m_uAverageLength; }

private:
    // Zeroes the frames written since the last clear, the ones behind m_uWrite.
    void ClearWrittenMemory();
    // The mode's distortion of uCount loop samples in place, with the tone
    // filter's offset added (not in "Digital").
    void Shape(uint32_t uChannel, uint32_t uCount, float* pLoop);
    // Channels c and c + 1's tone filters over the loop samples pU0 and pU1
    // and their post filters over pX0 and pX1, n frames, in one pass; false
    // (nothing done) unless every filter runs one settled biquad. With
    // pRotation, its steps in the same pass. With pLaid, the tone filters'
    // outputs go there frame by frame instead, uLaidToEnd frames, the rest
    // from pLaidNext on.
    bool ToneBesidePost(uint32_t c, uint32_t n, float* pU0, float* pU1, double* pX0, double* pX1,
                        Simd::RotationArgs* pRotation, float* pLaid, uint32_t uLaidToEnd, float* pLaidNext);
    // The frames of the next chunk, at most uFrames.
    uint32_t ChunkFrames(uint32_t uFrames) const;
    // The running mean over the averager's length, uCount samples in place.
    void Average(uint32_t uChannel, uint32_t uCount, float* pLoop);
    void SetDriveAndPost();
    void ResizeAveragers();
    void UpdateWowDepth();
    void UpdateDelayTarget();
    float AmountPosition() const;
    double MaxDelaySamples() const;

    uint32_t m_uChannels;      // channels processed (at most kMaxChannels)
    float m_fSampleRate;
    float m_fMinDelayMs;
    float m_fMaxDelayMs;
    bool m_bBypass = false;
    bool m_bSoloMute = false;
    float m_fDryPercent = 0.0f;
    float m_fWetPercent = 0.0f;
    SmoothedValue<float> m_dry, m_wet, m_drive, m_post;
    float m_fInputPeak = 0.0f;
    float m_fWetPeak = 0.0f;
    float m_fLowCutHz = 0.0f, m_fLowQ = 0.0f, m_fHighCutHz = 0.0f, m_fHighQ = 0.0f;
    std::vector<std::unique_ptr<SmoothIIRFilter>> m_lowCut;
    std::vector<std::unique_ptr<SmoothIIRFilter>> m_highCut;
    float m_fDelayMs = 0.0f;
    WowOscillator m_wow;
    float m_fWowPeriodMs = 500.0f;
    float m_fWowDepthMs = 0.0f;
    float m_fWowDepth = 0.0f; // samples
    float m_fFeedbackPercent = 0.0f;
    SmoothedValue<float> m_feedback;
    uint32_t m_uMode = kModeCount; // so that the first mode given is applied
    float m_fAmount = 0.0f;
    value_range<float> m_AmountRange;
    float m_fSineDrive = 0.0f, m_fSineNorm = 1.0f, m_fTubeGain = 1.0f, m_fPower = 1.0f, m_fPowerFloor = 0.0f;
    uint32_t m_uBitMask = 0xFFFFFFFFu;
    uint32_t m_uAverageLength = 0;
    std::vector<float> m_averagers;     // kMaxAverage per channel
    std::vector<double> m_averageSums;  // double: a running float sum drifts
    std::vector<uint32_t> m_averagePos;
    std::vector<uint8_t> m_toneOffsetCount;
    std::vector<uint8_t> m_postOffsetCount;
    std::vector<std::unique_ptr<IIRFilter>> m_tone;
    SmoothedValue<float> m_spread;
    // Interleaved by frame. Untouched pages stay out of the resident set, and
    // a reset clears only the frames written since the last one.
    ZeroPageBuffer<float> m_memory;
    uint32_t m_uMemoryFrames;
    uint32_t m_uWrite = 0;
    uint32_t m_uWrittenFrames = 0; // behind m_uWrite, at most m_uMemoryFrames
    // A chunk's values per frame: dry, wet, drive, post, feedback and spread;
    // per channel the delayed and the loop samples; the post paths.
    std::vector<float> m_chunkGains;
    HeldRow m_heldRows[6] = {};
    std::vector<float> m_chunkDelayed;
    std::vector<float> m_chunkLoop;
    std::vector<double> m_chunkPost;
    // Per frame of a chunk: the read position's frame and fraction.
    std::vector<uint32_t> m_chunkReadFrames;
    std::vector<float> m_chunkFractions;
    // The wow's offset of each frame of a chunk, in frames.
    std::vector<double> m_chunkWow;
    // The next block's first offsets, taken into m_chunkWow beside the last
    // chunk's filters: they hold for a block whose wow starts at dFromPhase
    // with the same step and depth and whose first chunk has uCount frames
    // (0: none), and leave the rotation at dSin, dCos and dPhase; dFromSin
    // and dFromCos are the sine and cosine at dFromPhase.
    struct WowAhead {
        uint32_t uCount;
        float fDepth;
        double dFromPhase, dStep, dSin, dCos, dPhase, dFromSin, dFromCos;
    };
    WowAhead m_wowAhead = {};
    // The sine and cosine of the wow's step, taken again when it changes.
    struct StepTurn {
        double dStep, dSin, dCos;
    };
    StepTurn m_stepTurn = {0.0, 0.0, 1.0};
    // In double: in float, a delay of seconds has too few fraction bits for
    // the interpolation, and the 250 ms glide stalls short of its target.
    SmoothedValue<double> m_delaySamples;
};

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
