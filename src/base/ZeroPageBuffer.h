#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>

// A fixed-size array of trivially copyable values that starts out zero. A
// large one is taken straight from the system as untouched zero pages, so
// the memory becomes resident only where it is written: the long history
// windows of a meter that runs only while the editor is open cost nothing
// until it does. Allocates and frees only in constructors, assignment and
// the destructor; element access never does.
class ZeroPageStorage
{
public:
    // Every block starts on a multiple of this (a cache line).
    static constexpr size_t kAlignment = 64;

    // Zeroed bytes, aligned to kAlignment; null for 0 bytes. Throws std::bad_alloc.
    static void* Allocate(size_t uBytes);
    static void Free(void* p, size_t uBytes);
    // As Allocate, but always a mapping of its own, however small: for the
    // many small blocks that most owners never write.
    static void* AllocatePages(size_t uBytes);
    static void FreePages(void* p, size_t uBytes);
};

// Asks a ZeroPageBuffer for pages of its own at any size.
struct OwnPages {
};

template <typename T>
class ZeroPageBuffer
{
    static_assert(std::is_trivially_copyable<T>::value, "values are copied as bytes");

public:
    ZeroPageBuffer() = default;
    explicit ZeroPageBuffer(size_t uSize)
        : m_pData(static_cast<T*>(ZeroPageStorage::Allocate(uSize * sizeof(T)))), m_uSize(uSize)
    {
    }
    ZeroPageBuffer(size_t uSize, OwnPages)
        : m_pData(static_cast<T*>(ZeroPageStorage::AllocatePages(uSize * sizeof(T)))), m_uSize(uSize),
          m_bOwnPages(true)
    {
    }
    // The copy keeps the source's kind of storage.
    ZeroPageBuffer(const ZeroPageBuffer& other)
        : ZeroPageBuffer(other.m_bOwnPages ? ZeroPageBuffer(other.m_uSize, OwnPages()) : ZeroPageBuffer(other.m_uSize))
    {
        std::copy(other.begin(), other.end(), m_pData);
    }
    ZeroPageBuffer(ZeroPageBuffer&& other) noexcept
        : m_pData(other.m_pData), m_uSize(other.m_uSize), m_bOwnPages(other.m_bOwnPages)
    {
        other.m_pData = nullptr;
        other.m_uSize = 0;
    }
    ZeroPageBuffer& operator=(ZeroPageBuffer other) noexcept
    {
        std::swap(m_pData, other.m_pData);
        std::swap(m_uSize, other.m_uSize);
        std::swap(m_bOwnPages, other.m_bOwnPages);
        return *this;
    }
    ~ZeroPageBuffer()
    {
        if (m_bOwnPages)
            ZeroPageStorage::FreePages(m_pData, m_uSize * sizeof(T));
        else
            ZeroPageStorage::Free(m_pData, m_uSize * sizeof(T));
    }

    size_t size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    bool HasOwnPages() const { return m_bOwnPages; }
    T* data() { return m_pData; }
    const T* data() const { return m_pData; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_uSize; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_uSize; }
    T& operator[](size_t i) { return m_pData[i]; }
    const T& operator[](size_t i) const { return m_pData[i]; }

private:
    T* m_pData = nullptr;
    size_t m_uSize = 0;
    bool m_bOwnPages = false;
};
