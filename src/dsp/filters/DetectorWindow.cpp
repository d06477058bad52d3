/*
 * Keeps a zero-filled buffer and tracks its written prefix, so that growing copies and clearing
 * refills just that prefix.
 */
#include "dsp/filters/DetectorWindow.h"

#include <algorithm>
#include <utility>

namespace DSP {
namespace ScrallShared {
namespace Filter {

void DetectorWindow::Reserve(uint32_t uSize)
{
    if (uSize <= m_Room.size())
        return;
    ZeroPageBuffer<float> room(uSize, OwnPages());
    std::copy(m_Room.begin(), m_Room.begin() + m_uWritten, room.begin());
    m_Room = std::move(room);
}

void DetectorWindow::Zero(uint32_t uSize)
{
    Reserve(uSize);
    std::fill(m_Room.begin(), m_Room.begin() + m_uWritten, 0.0f);
    m_uWritten = 0;
    m_uSize = uSize;
}

float* DetectorWindow::Write()
{
    // Counts the whole current size as possibly nonzero, since the caller may store anywhere in
    // it; Zero and Reserve rely on this mark.
    m_uWritten = std::max(m_uWritten, m_uSize);
    return m_Room.data();
}

void DetectorWindow::swap(DetectorWindow& other) noexcept
{
    std::swap(m_Room, other.m_Room);
    std::swap(m_uSize, other.m_uSize);
    std::swap(m_uWritten, other.m_uWritten);
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
