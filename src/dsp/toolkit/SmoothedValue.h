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
    void Jump()
    {
        m_fCurrent = m_fTarget;
        m_bJump = true;
    }
};

} // namespace DSP
