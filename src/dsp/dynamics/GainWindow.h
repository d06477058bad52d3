#pragma once

#include <cstdint>
#include <vector>

namespace DSP {
namespace Shared {
namespace Maximizer {

// The smallest gain asked for during the last L frames (1 when none was),
// kept as a queue of rising minima with their frame numbers, so that a frame
// costs O(1) amortised rather than a pass over L entries. Sized at set-up;
// stepping never allocates.
class GainWindow {
public:
    // [UI] Empties the window and sizes it for uLength frames (at least 1).
    void SetLength(uint32_t uLength);
    // [processing] Forgets every gain.
    void Clear();
    // [processing] Advances one frame, taking fGain when bAsked, and answers
    // the smallest gain of the last L frames, this one included.
    float Step(bool bAsked, float fGain);
    // [processing] As uFrames steps that ask for no gain, answers unread.
    void Skip(uint32_t uFrames);
    // [any] True when no gain of the last L frames is held (Step answers 1).
    bool IsEmpty() const { return m_uCount == 0; }

private:
    // Drops the gains asked for L or more frames before uFrame.
    void Expire(uint32_t uFrame);
    uint32_t Wrap(uint32_t uIndex) const { return uIndex < m_uLength ? uIndex : uIndex - m_uLength; }

    std::vector<float> m_gains;
    std::vector<uint32_t> m_frames;
    uint32_t m_uLength = 1;
    uint32_t m_uHead = 0;
    uint32_t m_uCount = 0;
    uint32_t m_uFrame = 0;
};

} // namespace Maximizer
} // namespace Shared
} // namespace DSP
