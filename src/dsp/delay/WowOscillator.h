#pragma once

#include <cmath>
#include <cstdint>

namespace DSP {
namespace ScrallElements {
namespace Delay {

// The phase of the delay's wow, kept wrapped to 0 ... 2 pi in double, so
// that it neither drifts nor jumps however long playback runs (a phase made
// from a 32-bit frame count times a float step does both). [processing]
class WowOscillator
{
public:
    static constexpr double kTwoPi = 6.283185307179586476925286766559;

    // One cycle every dPeriodFrames frames; the phase runs on.
    void SetPeriod(double dPeriodFrames) { m_dStep = dPeriodFrames > 0.0 ? kTwoPi / dPeriodFrames : 0.0; }
    // Puts the phase where it is uFrames frames after phase 0.
    void Seek(uint64_t uFrames)
    {
        m_dPhase = std::fmod(static_cast<double>(uFrames) * m_dStep, kTwoPi);
    }
    // The current phase; then one frame on.
    double Next()
    {
        const double dPhase = m_dPhase;
        m_dPhase += m_dStep;
        if (m_dPhase >= kTwoPi)
            m_dPhase -= kTwoPi;
        return dPhase;
    }
    double GetPhase() const { return m_dPhase; }
    // Where a caller that stepped the phase as Next does left it.
    void SetPhase(double dPhase) { m_dPhase = dPhase; }
    double GetStep() const { return m_dStep; }

private:
    double m_dPhase = 0.0;
    double m_dStep = 0.0;
};

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
