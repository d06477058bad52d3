/*
 * Produces repeatable pseudo-random floats. The state lives in the heap object, so successive
 * GenerateUniformNoise calls continue one sequence until DestroyUniformNoise deletes it.
 */
#include "base/primitives/UniformNoise.h"

namespace Util {

void CreateUniformNoise(UniformNoise** ppNoise, uint32_t uSeed, float fMin, float fMax) {
    UniformNoise* pNoise = new UniformNoise;
    pNoise->m_fMin = fMin;
    pNoise->m_fMax = fMax;
    pNoise->m_uState = uSeed;
    pNoise->m_fScale = (fMax - fMin) / 32767.0f;
    *ppNoise = pNoise;
}

void GenerateUniformNoise(UniformNoise* pNoise, uint32_t uCount, float* pOut) {
    uint32_t uState = pNoise->m_uState;
    const float fScale = pNoise->m_fScale;
    const float fMin = pNoise->m_fMin;
    for (uint32_t i = 0; i < uCount; ++i) {
        uState = uState * 214013u + 2531011u;
        // Bits 16 to 30 give 0 to 32767: seed 0 steps to 2531011 and draws 38.
        pOut[i] = float((uState >> 16) & 32767u) * fScale + fMin;
    }
    pNoise->m_uState = uState;
}

void DestroyUniformNoise(UniformNoise* pNoise) {
    delete pNoise;
}

} // namespace Util
