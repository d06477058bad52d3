#pragma once

#include <cstdint>

namespace DSP {
namespace FilterNode {

// One row of the filter-type table: the value name of a node's type
// parameter, the side of the spectrum it works on (2 low, 1 middle, 0 high)
// and its description.
struct FilterTypeInfo
{
    const char* m_pName;
    uint32_t m_uSide;
    const char* m_pDescription;
};

constexpr uint32_t kFilterTypeCount = 23;
constexpr uint32_t kTriggerTypeCount = 3;
constexpr uint32_t kLFOShapeCount = 7;
constexpr uint32_t kSyncRateCount = 22;

// The 23 types in order, ended by a row without a name.
extern const FilterTypeInfo kFilterTypes[kFilterTypeCount + 1];
// Value names of the per-node modulation parameters, each ended by null.
extern const char* const kTriggerTypeNames[kTriggerTypeCount + 1];
extern const char* const kLFOShapeNames[kLFOShapeCount + 1];
extern const char* const kSyncRateNames[kSyncRateCount + 1];

// Triggers and LFO shapes by number.
enum TriggerType : uint32_t { kTriggerOff = 0, kTriggerLFO = 1, kTriggerEnvelope = 2 };
enum LFOShape : uint32_t {
    kShapeSine = 0,
    kShapeSquare = 1,
    kShapeSawUp = 2,
    kShapeSawDown = 3,
    kShapeTriangle = 4,
    kShapeSampleHold = 5,
    kShapeNoise = 6
};

// The LFO length of a sync rate: in quarter notes for indexes 0 to 17, in
// bars (1, 2, 4, 8) for 18 to 21.
float GetSyncRateLength(uint32_t uIndex);
bool SyncRateCountsBars(uint32_t uIndex);

// [any] The types the biquad model realises exactly (0 to 5).
bool IsBiquadFilterType(uint32_t uType);
// [any] True when a node's width control is its resonance, not its Q.
bool TypeUsesResonance(uint32_t uType);
// [any] False only for the shelves, the peak and the vocal types.
bool TypeIgnoresGain(uint32_t uType);

} // namespace FilterNode
} // namespace DSP
