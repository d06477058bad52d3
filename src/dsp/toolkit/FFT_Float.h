#pragma once

#include "dsp/toolkit/FFT.h"

#include <cstdint>

namespace IPP {

// Keeps one real set-up for a size in samples, remade when the size changes.
// Owned by one processing path: SetSize where set-ups may be made, the
// transforms on the path's own thread.
class FFT_Float {
public:
    FFT_Float() = default;
    ~FFT_Float();
    FFT_Float(const FFT_Float&) = delete;
    FFT_Float& operator=(const FFT_Float&) = delete;

    // [UI] Nothing when the size is unchanged; otherwise frees the held
    // set-up and makes the one of the smallest order n >= 1 with 2^n >= the
    // size. A size beyond the largest set-up leaves the holder empty.
    void SetSize(uint32_t uSize);
    // [any] The size last set, 0 while empty.
    uint32_t GetSize() const { return m_uSize; }
    // [any] The held set-up, null while empty.
    FFTState_Float* GetSetup() const { return m_pSetup; }

    // [processing] The real transforms of the held set-up; nothing while
    // empty.
    void Forward(const float* pIn, float* pOut);
    void Inverse(const float* pIn, float* pOut);

private:
    uint32_t m_uSize = 0;
    FFTState_Float* m_pSetup = nullptr;
};

} // namespace IPP
