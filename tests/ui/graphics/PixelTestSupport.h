#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

// Helpers of the pixel tests: aligned buffers, so that a run can start at
// every offset from a 16-byte boundary, and repeatable pixel data rich in the
// alpha values the rules treat specially.
namespace PixelTest {

struct FreeDeleter {
    void operator()(uint32_t* p) const { std::free(p); }
};
typedef std::unique_ptr<uint32_t[], FreeDeleter> AlignedPixels;

inline AlignedPixels MakeAligned(size_t uCount)
{
    const size_t uBytes = (uCount * sizeof(uint32_t) + 63) / 64 * 64;
    return AlignedPixels(static_cast<uint32_t*>(std::aligned_alloc(64, uBytes)));
}

// Alpha 0, 255 and anything between, in about equal shares.
inline uint32_t RandomPixel(std::mt19937& random)
{
    const uint32_t uColor = random() & 0x00FFFFFFu;
    const uint32_t uChoice = random() % 3;
    const uint32_t uAlpha = uChoice == 0 ? 0 : uChoice == 1 ? 255 : random() & 0xFF;
    return (uAlpha << 24) | uColor;
}

inline uint32_t Channel(uint32_t uPixel, int nIndex)
{
    return (uPixel >> (8 * nIndex)) & 0xFF;
}

inline uint32_t MakePixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace PixelTest
