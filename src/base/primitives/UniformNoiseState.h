#pragma once

#include "base/primitives/UniformNoise.h"

#include <cstdint>

// The vendor-style face of the uniform noise source: an opaque state made
// through an out-pointer and freed by its own function. The generator itself
// is Util::UniformNoise, shared with Util::Random.
namespace IPP {

// Fields: m_fMin (low), m_fMax (high), m_uState (seed), m_fScale (step,
// (high - low) / 32767).
using UniformNoiseState_Float = Util::UniformNoise;

// [any] Creates a state with the given seed and range in *ppState; allocates,
// so it is called outside the processing path.
inline void UniformNoiseInit_Float(UniformNoiseState_Float** ppState, uint32_t uSeed, float fLow, float fHigh) {
    Util::CreateUniformNoise(ppState, uSeed, fLow, fHigh);
}

// [any] Writes uCount values taking 32768 equal steps from low to high.
inline void UniformNoise_Float(UniformNoiseState_Float* pState, uint32_t uCount, float* pDestination) {
    Util::GenerateUniformNoise(pState, uCount, pDestination);
}

// [any] Destroys the state; null is ignored.
inline void UniformNoiseFree_Float(UniformNoiseState_Float* pState) {
    Util::DestroyUniformNoise(pState);
}

} // namespace IPP
