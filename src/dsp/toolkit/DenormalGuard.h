#pragma once

#include <cstdint>

namespace Util {

// Sets flush-to-zero, the denormal-operation exception mask and
// denormals-are-zero (SSE control word OR 0x8140) for its lifetime and puts
// the caller's control word back when it ends. The control word belongs to
// the thread: make and end a guard on the same thread. Guards nest.
class DenormalGuard {
public:
    // [any] Saves the control word and sets the modes.
    DenormalGuard();
    // [any] Restores the saved control word.
    ~DenormalGuard();
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

    // Bit 15 flush-to-zero, bit 8 denormal-operation mask, bit 6
    // denormals-are-zero.
    static constexpr uint32_t kModeBits = 0x8140;

private:
    uint32_t m_uSavedControlWord;
};

} // namespace Util
