#pragma once

#include <cstdint>
#include <vector>

// A one-pole running average: y += k (x - y). Owns nothing; a plain value.
// Process and Reset never allocate ([processing]).
template <typename T>
class RunningExp
{
public:
    virtual ~RunningExp() = default;

    RunningExp() = default;
    // fTime is kept for the owner (the time constant in seconds).
    RunningExp(T fInitial, T fCoeff, T fTime) : m_fInitial(fInitial), m_fCoeff(fCoeff), m_fState(fInitial), m_fTime(fTime)
    {
    }

    T Process(T x)
    {
        m_fState += m_fCoeff * (x - m_fState);
        return m_fState;
    }
    void Reset() { m_fState = m_fInitial; }

    T GetState() const { return m_fState; }
    T GetInitial() const { return m_fInitial; }
    T GetCoeff() const { return m_fCoeff; }
    T GetTime() const { return m_fTime; }

private:
    T m_fInitial = T(0);
    T m_fCoeff = T(1);
    T m_fState = T(0);
    T m_fTime = T(0);
};

// One running average per channel, set up together from a time constant.
// Setup allocates; the elements' Process and Reset do not.
template <typename T>
class RunningExps
{
public:
    virtual ~RunningExps() = default;

    // Replaces the elements with uCount averages of coefficient
    // 1 - exp(-1 / (fTimeConstant * fSampleRate)), starting at fInitial. A
    // time constant or rate of 0 or less (or NaN) gives coefficient 1: the
    // average is the last value pushed.
    void Setup(uint32_t uCount, T fTimeConstant, T fSampleRate, T fInitial);

    uint32_t GetCount() const { return uint32_t(m_Elements.size()); }
    RunningExp<T>& operator[](uint32_t i) { return m_Elements[i]; }
    const RunningExp<T>& operator[](uint32_t i) const { return m_Elements[i]; }

private:
    std::vector<RunningExp<T>> m_Elements;
};

extern template class RunningExps<float>;
