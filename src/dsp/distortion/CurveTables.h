#pragma once

#include <cstdint>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

// The ten measured transfer curves of the curve-table algorithms, in units of
// 1/32767. Entry 2k holds the curve at +k/860 and entry 2k+1 at -k/860, so
// entries 0 and 1 share the point 0 and entries 1720 and 1721 are the ends.
constexpr uint32_t kCurveTableHalf = 860;
constexpr uint32_t kCurveTableSize = 2 * (kCurveTableHalf + 1);
constexpr uint32_t kNumCurveTables = 10;
// Every curve's value at 0, about -0.0681.
constexpr float kCurveTableZero = -2230.2146f;

// [any] Curve 1 to 10 (a number outside that range gives curve 1). The tables
// are built on the first call, which is thread-safe; the bank makes that call
// when it is constructed, so processing never builds them.
const float* GetCurveTable(uint32_t uCurve);

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
