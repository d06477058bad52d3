/*
 * Owns the pixel block of a section: the constructor allocates it with calloc, so the deleter must
 * hand it back to free.
 */
#include "ui/graphics/DIBSection.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace UI {
namespace Native {

void DIBSection::FreeDeleter::operator()(uint32_t* p) const
{
    std::free(p);
}

DIBSection::DIBSection(const Point& size) : m_Size(size), m_nStride(0)
{
    if (size.x < 0 || size.y < 0)
        return;
    // Done in 64 bits, so a width near the int32_t limit cannot overflow before the check below; a
    // width of 17 gives a stride of 32.
    const int64_t nStride = (static_cast<int64_t>(size.x) + 15) / 16 * 16;
    if (nStride > std::numeric_limits<int32_t>::max())
        throw std::bad_alloc();
    m_nStride = static_cast<int32_t>(nStride);
    const size_t uCount = static_cast<size_t>(nStride) * static_cast<size_t>(size.y);
    if (uCount == 0)
        return;
    // Zero-filled and 16-byte aligned, which the blitters' vector paths use.
    void* pMemory = std::calloc(uCount, sizeof(uint32_t));
    if (pMemory == nullptr)
        throw std::bad_alloc();
    m_pPixels.reset(static_cast<uint32_t*>(pMemory));
}

DIBSection::~DIBSection() = default;

} // namespace Native
} // namespace UI
