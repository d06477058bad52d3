#pragma once

#include <cstdint>

namespace Util {

// A uniform noise source: a linear congruential generator scaled to
// [m_fMin, m_fMax]. Made on the heap and owned through a pointer by its user.
struct UniformNoise {
    float m_fMin;
    float m_fMax;
    uint32_t m_uState;
    float m_fScale; // (m_fMax - m_fMin) / 32767
};

// [any] Allocates a source seeded with uSeed and stores it in *ppNoise.
void CreateUniformNoise(UniformNoise** ppNoise, uint32_t uSeed, float fMin, float fMax);

// [any] Fills pOut with uCount values in [m_fMin, m_fMax]; never allocates.
void GenerateUniformNoise(UniformNoise* pNoise, uint32_t uCount, float* pOut);

// [any] Frees a source; a null pointer does nothing.
void DestroyUniformNoise(UniformNoise* pNoise);

} // namespace Util
