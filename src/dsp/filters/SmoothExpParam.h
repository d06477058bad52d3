#pragma once

#include <cfloat>
#include <cmath>

namespace DSP {

// What a smoother does with a value that has decayed into the subnormal
// range: it becomes exactly 0, so a glide towards 0 ends instead of
// creeping through denormals. The unsigned policy serves values that never
// go below 0 and needs one comparison.
struct DenormalPolicy_Unsigned
{
    static float Flush(float v) { return (v >= 0.0f && v < FLT_MIN) ? 0.0f : v; }
};

struct DenormalPolicy_Signed
{
    static float Flush(float v) { return std::fabs(v) < FLT_MIN ? 0.0f : v; }
};

// One-pole parameter smoother: each step moves the current value by
// (target - current) * k. While snap is on a new target is taken over at
// once. Held by shared pointers so that the models of one node share their
// glides. Plain value, no locks; used by one thread at a time.
template <typename T, typename DenormalPolicy>
struct SmoothExpParam
{
    T m_target = T(0);
    T m_current = T(0);
    T m_k = T(1);
    bool m_bSnap = true;

    void SetTarget(const T& target)
    {
        m_target = target;
        if (m_bSnap)
            m_current = target;
    }
    void SetCoefficient(T k) { m_k = k; }
    // current := target, snap on.
    void Snap()
    {
        m_current = m_target;
        m_bSnap = true;
    }
    void Step() { m_current = DenormalPolicy::Flush(m_current + (m_target - m_current) * m_k); }
    void Advance(unsigned uSteps)
    {
        // A settled smoother stays where it is; most of them are settled.
        for (unsigned i = 0; i < uSteps && m_current != m_target; ++i)
            Step();
    }
};

} // namespace DSP
