#pragma once

namespace DSP {

// [processing] A one-pole glide: current += (target - current) * coefficient.
// Until its first step after construction or a jump, a new target is taken
// at once.
template <typename T>
struct SmoothedValue {
    T m_fTarget = 0;
    T m_fCurrent = 0;
    T m_fCoeff = 0;
    bool m_bJump = true;

    void SetTarget(T target)
    {
        m_fTarget = target;
        if (m_bJump)
            m_fCurrent = target;
    }
    T Step()
    {
        m_bJump = false;
        return m_fCurrent += (m_fTarget - m_fCurrent) * m_fCoeff;
    }
    // True when a step would leave the value where it is (arrived, or stuck
    // an ulp short, as a float one-pole ends; never for a value that is not
    // a number); that step is then taken, so that a later target is glided
    // to as after a step, and every further step until a new target gives
    // the same value.
    bool StepIsIdle()
    {
        SmoothedValue next = *this;
        if (!(next.Step() == m_fCurrent))
            return false;
        *this = next;
        return true;
    }
    void Jump()
    {
        m_fCurrent = m_fTarget;
        m_bJump = true;
    }
};

} // namespace DSP
