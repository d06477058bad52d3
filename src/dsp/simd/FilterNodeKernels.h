#pragma once

#include <cstdint>

// The filter nodes' inner loop with run-time dispatch (see Kernels.h). [any]:
// no allocation, no lock, no state of its own.
namespace Simd {

// The most sections BiquadCascadePair runs.
constexpr uint32_t kMaxCascadeSections = 6;

// uSections second-order sections in series (1 to kMaxCascadeSections; other
// counts do nothing) over two float channels in place. Per channel and
// sample the value enters section 0 widened to double, each section's output
// is rounded to float and widened again before the next, and the last one's
// rounded output is stored: the results of running the sections one after
// the other over float buffers. Each section runs in transposed direct form
// II with a0 taken as 1, without fused multiply-adds, so the results equal a
// plain loop's bit for bit:
//   y = b0 x + s0; s0 = (b1 x + s1) - a1 y; s1 = b2 x - a2 y.
// Channel-interleaved layouts, channel A first in every pair:
//   pTaps: per section b0 b1 b2 a1 a2, each as (A, B): 10 doubles;
//   pState: per section s0 s1, each as (A, B): 4 doubles, updated.
void BiquadCascadePair(uint32_t uSections, const double* pTaps, double* pState, float* pA, float* pB,
                       uint32_t uFrames);

// SmootherSteps reads its arrays in blocks of this many values.
constexpr uint32_t kSmootherLaneBlock = 16;

// uSteps steps of one-pole smoothers side by side, lanes 0 to uLanes - 1.
// Every array holds uLanes rounded up to a multiple of kSmootherLaneBlock
// values, and the lanes from uLanes on must sit at their targets (c == t).
// Per lane and step, while c != t:
//   v = c + (t - c) k; c = (low < v < FLT_MIN) ? 0 : v
// in single precision without fused multiply-adds, so the values equal a
// plain loop's bit for bit. low gives the flush range: just below -0 keeps
// negative values, -FLT_MIN flushes both signs.
void SmootherSteps(float* pCurrent, const float* pTarget, const float* pK, const float* pLow, uint32_t uLanes,
                   uint32_t uSteps);

} // namespace Simd
