#pragma once

#include "base/ZeroPageBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

// A vector of trivially copyable values whose room is reserved up front on
// pages of its own, resident only as far as values were written: its owner
// reports what it writes through data() with MarkWritten, and an assign of
// zeros clears only that. A window or history that runs only in some modes
// then costs no resident memory until it runs, and its resets none either.
// reserve, and assign beyond the room, allocate; nothing else does.
template <typename T>
class ZeroPageVector
{
public:
    ZeroPageVector() = default;
    // The copy writes only what the source wrote.
    ZeroPageVector(const ZeroPageVector& other)
        : m_Room(other.m_Room.HasOwnPages() ? ZeroPageBuffer<T>(other.m_Room.size(), OwnPages())
                                            : ZeroPageBuffer<T>(other.m_Room.size())),
          m_uSize(other.m_uSize), m_uWritten(other.m_uWritten)
    {
        std::copy(other.m_Room.begin(), other.m_Room.begin() + m_uWritten, m_Room.begin());
    }
    ZeroPageVector(ZeroPageVector&& other) noexcept
        : m_Room(std::move(other.m_Room)), m_uSize(other.m_uSize), m_uWritten(other.m_uWritten)
    {
        other.m_uSize = other.m_uWritten = 0;
    }
    ZeroPageVector& operator=(ZeroPageVector other) noexcept
    {
        swap(other);
        return *this;
    }

    // Room for uSize values on pages of their own, keeping the values.
    void reserve(size_t uSize)
    {
        if (uSize <= m_Room.size())
            return;
        ZeroPageBuffer<T> room(uSize, OwnPages());
        std::copy(m_Room.begin(), m_Room.begin() + m_uWritten, room.begin());
        m_Room = std::move(room);
    }
    // uSize copies of value; +0 writes only what may differ from it.
    void assign(size_t uSize, T value)
    {
        const bool bZero = value == T(0) && !std::signbit(value);
        if (uSize > m_Room.size()) {
            m_Room = ZeroPageBuffer<T>(uSize);
            m_uWritten = 0;
        } else if (bZero) {
            std::fill(m_Room.begin(), m_Room.begin() + m_uWritten, T(0));
            m_uWritten = 0;
        }
        if (!bZero) {
            std::fill(m_Room.begin(), m_Room.begin() + uSize, value);
            m_uWritten = std::max(m_uWritten, uSize);
        }
        m_uSize = uSize;
    }
    // The first uCount values may now differ from zero.
    void MarkWritten(size_t uCount) { m_uWritten = std::max(m_uWritten, std::min(uCount, m_Room.size())); }

    size_t size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    T* data() { return m_Room.data(); }
    const T* data() const { return m_Room.data(); }
    T* begin() { return m_Room.data(); }
    T* end() { return m_Room.data() + m_uSize; }
    const T* begin() const { return m_Room.data(); }
    const T* end() const { return m_Room.data() + m_uSize; }
    T& operator[](size_t i) { return m_Room[i]; }
    const T& operator[](size_t i) const { return m_Room[i]; }

    void swap(ZeroPageVector& other) noexcept
    {
        std::swap(m_Room, other.m_Room);
        std::swap(m_uSize, other.m_uSize);
        std::swap(m_uWritten, other.m_uWritten);
    }

private:
    ZeroPageBuffer<T> m_Room;
    size_t m_uSize = 0;
    // The leading values that may differ from zero; the rest of the room is zero.
    size_t m_uWritten = 0;
};
