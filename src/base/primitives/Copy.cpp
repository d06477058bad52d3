/*
 * Copies blocks with memcpy, so source and destination must not overlap; a count of 0 skips the
 * call.
 */
#include "base/primitives/Copy.h"

#include <cstring>

namespace Util {

void CopyBytes(uint32_t uCount, const void* pSource, void* pDestination) {
    // memcpy with a null pointer is undefined even for 0 bytes.
    if (uCount != 0)
        std::memcpy(pDestination, pSource, uCount);
}

void CopyBytes(uint32_t uCount, const char* pSource, char* pDestination) {
    // The casts select the void overload; without them this function would call itself endlessly.
    CopyBytes(uCount, static_cast<const void*>(pSource), static_cast<void*>(pDestination));
}

template <>
void Copy<float>(uint32_t uCount, const float* pSource, float* pDestination) {
    size_t uBytes = size_t(uCount) * sizeof(float);
    if (uBytes != 0)
        std::memcpy(pDestination, pSource, uBytes);
}

} // namespace Util
