#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace Dynamics {

// The meter values one dynamics band leaves for the editor: the falling
// sidechain levels, the block gain (the chunk's most extreme gain with a
// smooth return), a held gain (peak hold with a fall-back) and the chunk's
// per-sample gain curve. Readers register once and poll their slot, getting
// the value and whether it changed since their last take.
//
// Every slot, flag and reader count is atomic and sized for kMaxReaders at
// construction: the processing thread writes while the UI thread registers
// and takes, without a lock and without resizing anything.
class DynamicsMeterTaps
{
public:
    static constexpr uint32_t kMaxReaders = 16;

    // [UI] nHoldSamples: frames the held gain stays before it returns;
    // fHoldRelease: its per-frame return factor.
    DynamicsMeterTaps(uint32_t uMaxBlock, int32_t nHoldSamples, float fHoldRelease);

    // "More extreme": below 1 the smaller gain wins, above 1 the larger.
    static bool IsMoreExtreme(float g, float h) { return (g <= 1.0f && g < h) || (g > 1.0f && g > h); }
    // The same with the upper side from 1 on, for the curve and the slots.
    static bool IsMoreExtremeSlot(float g, float h) { return (g <= 1.0f && g < h) || (g >= 1.0f && g > h); }

    // [processing] Levels and slots 0, gains 1, every new-flag set.
    void Reset();
    // [processing] Per frame i of the chunk, with the frame's gain.
    void TrackHeldGain(float g);
    void TrackGainCurve(uint32_t i, float g);
    // [processing] After the chunk: lo and hi are its smallest and largest
    // gain; n its frames (above 0).
    void UpdateBlockGain(float lo, float hi, uint32_t n, float fSampleRate);
    // [processing] A and B: the chunk's largest compressor and gate levels.
    void UpdateLevels(float fCompLevel, float fGateLevel, uint32_t n, float fSampleRate);

    // [UI] Registration; kMaxReaders readers of each kind at most. Each
    // returns the new reader's index, or kMaxReaders when all are taken; a
    // slot given back is taken again first.
    uint32_t AddLevelReader();
    uint32_t AddBlockGainReader();
    uint32_t AddPeakHoldReader();
    // [UI] Gives a reader's slot back; the processing side keeps writing it
    // until it is taken again. An index that was never handed out does
    // nothing.
    void RemoveLevelReader(uint32_t uReader);
    void RemoveBlockGainReader(uint32_t uReader);
    void RemovePeakHoldReader(uint32_t uReader);

    // [any] Each hands over the reader's value, puts the slot back to its
    // rest value (0 for levels, 1 for gains) and returns whether it was new;
    // false and the value untouched for a reader that is not registered.
    bool TakeCompLevel(float& fValue, uint32_t uReader);
    bool TakeGateLevel(float& fValue, uint32_t uReader);
    bool TakeBlockGain(float& fValue, uint32_t uReader);
    bool TakePeakHoldGain(float& fValue, uint32_t uReader);
    // [any] The curve into the vector (resized to the maximum block, which
    // allocates nothing once it has that size), refilled with 1 afterwards.
    // Returns whether it was written since the last take.
    bool TakeGainCurve(std::vector<float>& curve);

    // [processing] The states behind the slots.
    float GetBlockGain() const { return m_fBlockGain; }
    float GetHeldGain() const { return m_fHeldGain; }
    float GetCompLevelMeter() const { return m_fCompLevelMeter; }
    float GetGateLevelMeter() const { return m_fGateLevelMeter; }

private:
    struct Slot
    {
        std::atomic<float> m_fValue{0.0f};
        std::atomic<bool> m_bNew{true};
    };

    // Replaces the value by g when g is more extreme (slot sense); true when it did.
    static bool StoreIfMoreExtreme(std::atomic<float>& value, float g);
    static void SetAll(Slot* pSlots, uint32_t uCount, float fValue);
    static bool Take(Slot& slot, float fRest, float& fValue);
    // The slot for a new reader of a kind, not yet counted; kMaxReaders when
    // none is left.
    static uint32_t Claim(const std::atomic<uint32_t>& count, uint32_t& uFree);
    static void Arm(Slot& slot, float fValue);
    // Counts a claimed slot at the end in, for the processing side.
    static uint32_t Publish(std::atomic<uint32_t>& count, uint32_t r);
    static void Release(const std::atomic<uint32_t>& count, uint32_t& uFree, uint32_t uReader);

    uint32_t m_uMaxBlock;
    int32_t m_nHoldSamples;
    float m_fHoldRelease;

    float m_fCompLevelMeter = 0.0f;
    float m_fGateLevelMeter = 0.0f;
    Slot m_CompLevelSlots[kMaxReaders];
    Slot m_GateLevelSlots[kMaxReaders];
    std::atomic<uint32_t> m_uLevelReaders{0};
    // Per kind, the slots given back (bit r: slot r), [UI] only.
    uint32_t m_uFreeLevelSlots = 0;
    uint32_t m_uFreeBlockGainSlots = 0;
    uint32_t m_uFreePeakHoldSlots = 0;

    float m_fBlockGain = 1.0f;
    Slot m_BlockGainSlots[kMaxReaders];
    std::atomic<uint32_t> m_uBlockGainReaders{0};

    std::unique_ptr<std::atomic<float>[]> m_GainCurve;
    std::atomic<bool> m_bGainCurveNew{false};

    float m_fHeldGain = 1.0f;
    std::atomic<float> m_fPublishedHeldGain{1.0f};
    uint32_t m_uHoldCounter = 0;
    Slot m_HeldGainSlots[kMaxReaders]; // only the new-flags are used
    std::atomic<uint32_t> m_uPeakHoldReaders{0};
};

} // namespace Dynamics
} // namespace DSP
