#pragma once

#include <cstdint>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

// One row of the built-in algorithm table: what the editor shows and the two
// numbers that scale an algorithm's drive and its wet level.
struct AlgorithmInfo {
    const char* m_pCategory;
    const char* m_pName;
    // 1 when the shaping reads the stage's Scrall amount.
    uint32_t m_uUsesScrall;
    // Drive gain in dB reached at the drive parameter's top value 10.
    float m_fMaxDriveDB;
    // Fixed level correction of the shaped signal, dB.
    float m_fGainDB;
    const char* m_pDescription;
};

constexpr uint32_t kNumAlgorithms = 52;

// Indexed by algorithm number 0 to 51; callers check the range. Numbers from
// 52 on are waveshaper-preset algorithms and have no row here.
extern const AlgorithmInfo kAlgorithms[kNumAlgorithms];

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
