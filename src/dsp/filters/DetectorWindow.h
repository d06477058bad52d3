#pragma once

#include "base/ZeroPageBuffer.h"

#include <cstdint>

namespace DSP {
namespace ScrallShared {
namespace Filter {

// The envelope detector's window of squared samples. Its room is reserved on
// pages of its own, resident only as far as the detector has written them,
// and clearing touches only those: a node whose detector never runs costs
// no resident memory for it. Reserve, and Zero beyond the room, allocate;
// nothing else does.
class DetectorWindow
{
public:
    // Room for uSize values, keeping the current ones.
    void Reserve(uint32_t uSize);
    // uSize values, all zero.
    void Zero(uint32_t uSize);
    // [processing] The values, for the detector to read and write.
    float* Write();

    uint32_t size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    const float* data() const { return m_Room.data(); }
    const float* begin() const { return m_Room.data(); }
    const float* end() const { return m_Room.data() + m_uSize; }
    void swap(DetectorWindow& other) noexcept;

private:
    ZeroPageBuffer<float> m_Room;
    uint32_t m_uSize = 0;
    // The leading values that may be nonzero; the rest of the room is zero.
    uint32_t m_uWritten = 0;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
