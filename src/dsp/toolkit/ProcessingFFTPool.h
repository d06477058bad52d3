#pragma once

#include <cstdint>

namespace IPP {
struct FFTState_Float;
}

namespace DSP {

// Real FFT set-ups shared by the elements of one host, made outside
// processing so that the processing thread only looks them up.
class ProcessingFFTPool {
public:
    virtual ~ProcessingFFTPool() = default;

    // [UI] Makes sure the set-up of that order (size 2^order) and a large
    // enough shared work buffer exist; called outside processing.
    virtual void Prepare(uint32_t uOrder) = 0;
    // [any] The set-up of that order, null when there is none.
    virtual IPP::FFTState_Float* Get(uint32_t uOrder) = 0;
    // [any] The shared work buffer, null when no set-up needs one.
    virtual uint8_t* GetWorkBuffer() = 0;
};

} // namespace DSP
