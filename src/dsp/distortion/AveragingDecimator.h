#pragma once

#include <cstdint>
#include <vector>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

// Averages each channel over a period of N samples and holds the average
// for the next period: a crude sample-rate reduction that aliases on purpose.
// A change of period waits for the end of the current one.
class AveragingDecimator {
public:
    // Allocates the per-channel sums and held values, zeroed; factor 1.
    explicit AveragingDecimator(uint32_t uChannels);

    // A period other than the current one and not 0 becomes pending.
    void SetFactor(uint32_t uFactor);
    // Averages and holds every channel in place; factor 1 passes through.
    // Allocation-free.
    void Process(uint32_t uFrames, float* const* ppChannels);
    // Applies a pending period and clears sums, held values and phase.
    void Reset();

    uint32_t GetFactor() const { return m_uFactor; }

private:
    void ApplyPending();

    uint32_t m_uChannels;
    uint32_t m_uFactor;
    float m_fReciprocal;
    uint32_t m_uPendingFactor;
    bool m_bPending;
    std::vector<float> m_vSums;
    std::vector<float> m_vHeld;
    uint32_t m_uPhase;
};

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
