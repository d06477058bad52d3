#pragma once

#include "platform/FFTSetup.h"

#include <cstdint>

// FFT set-ups and transforms in the manner of a vector-primitive library:
// set-ups are made and freed explicitly, transforms are free functions.
// Forward transforms are unscaled, inverse ones scaled by 1/N. A real half
// spectrum is N/2 + 1 bins interleaved as N + 2 floats, the imaginary parts
// of bins 0 and N/2 zero. Making and freeing plans, allocates and locks
// ([UI], never on the processing thread); transforms allocate nothing
// ([processing] or any one thread at a time per set-up).
namespace IPP {

// Real transform of N = 2^order 32-bit floats.
struct FFTState_Float {
    explicit FFTState_Float(uint32_t uOrder) : m_uOrder(uOrder), m_setup(uOrder), m_uSize(m_setup.GetSize()) {}

    uint32_t m_uOrder;
    Platform::RealFFTSetup m_setup;
    uint32_t m_uSize; // N
};

// Complex transform of N = 2^order doubles in separate real and imaginary
// arrays.
struct FFTState_Complex_Double_Deinterleaved {
    explicit FFTState_Complex_Double_Deinterleaved(uint32_t uOrder)
        : m_uOrder(uOrder), m_setup(uOrder), m_uSize(m_setup.GetSize())
    {
    }

    uint32_t m_uOrder;
    Platform::ComplexFFTSetup m_setup;
    uint32_t m_uSize; // N
};

// The largest order a set-up can be made for.
constexpr uint32_t kMaxFFTOrder = Platform::RealFFTSetup::kMaxOrder;

// [UI] Makes the set-up of that order into *ppTarget. A null target, order 0
// or an order above kMaxFFTOrder makes nothing and leaves the target as it
// was. Throws std::bad_alloc when out of memory.
void FFTInit_Float(FFTState_Float** ppTarget, uint32_t uOrder);
// [any] Writes 0: the transforms need no caller work buffer.
void FFTGetBufferSize_Float(const FFTState_Float* pSetup, uint32_t* pSize);
// [processing] N floats to N + 2 (in place when pIn == pOut, the array then
// holding N + 2 floats). The work buffer is not used. A null set-up does
// nothing.
void FFTForward_Float(const float* pIn, float* pOut, FFTState_Float* pSetup, uint8_t* pWork);
// [processing] N + 2 floats to N; an out-of-place input stays unchanged.
void FFTInverse_Float(const float* pIn, float* pOut, FFTState_Float* pSetup, uint8_t* pWork);
// [processing] N + 2 floats to N, unscaled (N times FFTInverse_Float's),
// overwriting the input. A null set-up does nothing.
void FFTInverseUnscaled_Float(float* pIn, float* pOut, FFTState_Float* pSetup);
// [UI] Frees the set-up; null does nothing.
void FFTFree_Float(FFTState_Float* pSetup);

// [UI] As FFTInit_Float.
void FFTInit_Complex_Double_Deinterleaved(FFTState_Complex_Double_Deinterleaved** ppTarget, uint32_t uOrder);
// [any] Writes 0.
void FFTGetBufferSize_Complex_Double_Deinterleaved(const FFTState_Complex_Double_Deinterleaved* pSetup,
                                                   uint32_t* pSize);
// [processing] N complex values; the arrays may be the same or overlap.
void FFTForward_Complex_Double_Deinterleaved(const double* pInRe, const double* pInIm, double* pOutRe,
                                             double* pOutIm, FFTState_Complex_Double_Deinterleaved* pSetup,
                                             uint8_t* pWork);
// [processing] As the forward transform, scaled by 1/N.
void FFTInverse_Complex_Double_Deinterleaved(const double* pInRe, const double* pInIm, double* pOutRe,
                                             double* pOutIm, FFTState_Complex_Double_Deinterleaved* pSetup,
                                             uint8_t* pWork);
// [UI] Frees the set-up; null does nothing.
void FFTFree_Complex_Double_Deinterleaved(FFTState_Complex_Double_Deinterleaved* pSetup);

} // namespace IPP
