#pragma once

#include <cstdint>
#include <vector>

namespace DSP {
namespace Shared {
namespace Maximizer {

// The smallest gain asked for during the last L frames (1 when none was).
// Frames are taken in blocks of L: the minimum over a window is that of the
// current block's frames so far and of the previous block's frames after
// the same position, whose minima are taken backwards once per completed
// block. A frame costs two comparisons and no branch on the data, rather
// than a pass over L entries. Sized at set-up; running never allocates.
class GainWindow {
public:
    // [UI] Empties the window and sizes it for uLength frames (at least 1).
    void SetLength(uint32_t uLength);
    // [processing] Forgets every gain.
    void Clear();
    // [processing] Advances n frames, frame k asking for pGains[k] (1: no
    // gain asked), and answers in pMinima[k] the smallest gain of the L
    // frames up to k. pMinima may be pGains.
    void Run(const float* pGains, uint32_t n, float* pMinima);
    // [processing] As n frames that ask for no gain, answers unread.
    void Skip(uint32_t n);
    // [any] True when no gain below 1 is held (every answer would be 1).
    bool IsEmpty() const { return m_uQuiet >= m_uLength; }

private:
    void CloseBlock();

    // The current block's gains, then the previous block's minima from each
    // position to its end, with a 1 past the end.
    std::vector<float> m_values;
    std::vector<float> m_suffix;
    float m_fPrefix = 1.0f;
    uint32_t m_uLength = 1;
    uint32_t m_uIndex = 0;
    // Frames since the last gain below 1, up to L.
    uint32_t m_uQuiet = 1;
    // Every entry holds 1: skipping frames changes nothing.
    bool m_bUnity = true;
};

} // namespace Maximizer
} // namespace Shared
} // namespace DSP
