#pragma once

#include <memory>

namespace DSP {

// Per-sample amplitude envelope: two allpass chains with a phase difference
// near 90 degrees over most of the audio band; the magnitude of their two
// outputs follows a sine's amplitude without ripple. No smoothing, attack or
// release. Belongs to one processing path; Process and Reset are
// [processing], construction and copies allocate.
class Enveloper
{
public:
    struct Impl;

    Enveloper();
    // A new block holding a copy of the other's state.
    Enveloper(const Enveloper& other);
    // Continues from the other's state (this block's own copy).
    Enveloper& operator=(const Enveloper& other);
    ~Enveloper();

    // [processing] One input sample in, the envelope out.
    float Process(float x);
    // [processing] Clears the state; the coefficients stay.
    void Reset();

private:
    std::shared_ptr<Impl> m_pImpl;
};

} // namespace DSP
