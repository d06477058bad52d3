/*
 * Wraps the platform's real and complex FFT set-ups in free functions that work on heap-allocated
 * state objects. An init function makes the state, the transforms pass their arrays straight to
 * the set-up inside it, and the matching free function deletes it. The caller owns the pointer in
 * between and must not free it while a transform is using it.
 */
#include "dsp/toolkit/FFT.h"

namespace IPP {

namespace {

// Takes const void* so that both kinds of target pointer convert to it. The real transform's order
// limit serves the complex one as well.
bool CanMake(const void* ppTarget, uint32_t uOrder)
{
    return ppTarget && uOrder >= 1 && uOrder <= kMaxFFTOrder;
}

} // namespace

void FFTInit_Float(FFTState_Float** ppTarget, uint32_t uOrder)
{
    // The target is assigned only after construction succeeds, so an exception leaves it
    // unchanged.
    if (CanMake(ppTarget, uOrder))
        *ppTarget = new FFTState_Float(uOrder);
}

void FFTGetBufferSize_Float(const FFTState_Float*, uint32_t* pSize)
{
    if (pSize)
        *pSize = 0;
}

void FFTForward_Float(const float* pIn, float* pOut, FFTState_Float* pSetup, uint8_t*)
{
    // With a null set-up pOut is not written and keeps its old contents.
    if (pSetup)
        pSetup->m_setup.Forward(pIn, pOut);
}

void FFTInverse_Float(const float* pIn, float* pOut, FFTState_Float* pSetup, uint8_t*)
{
    if (pSetup)
        pSetup->m_setup.Inverse(pIn, pOut);
}

void FFTInverseUnscaled_Float(float* pIn, float* pOut, FFTState_Float* pSetup)
{
    if (pSetup)
        pSetup->m_setup.InverseUnscaled(pIn, pOut);
}

void FFTFree_Float(FFTState_Float* pSetup)
{
    delete pSetup;
}

void FFTInit_Complex_Double_Deinterleaved(FFTState_Complex_Double_Deinterleaved** ppTarget, uint32_t uOrder)
{
    if (CanMake(ppTarget, uOrder))
        *ppTarget = new FFTState_Complex_Double_Deinterleaved(uOrder);
}

void FFTGetBufferSize_Complex_Double_Deinterleaved(const FFTState_Complex_Double_Deinterleaved*, uint32_t* pSize)
{
    if (pSize)
        *pSize = 0;
}

void FFTForward_Complex_Double_Deinterleaved(const double* pInRe, const double* pInIm, double* pOutRe,
                                             double* pOutIm, FFTState_Complex_Double_Deinterleaved* pSetup,
                                             uint8_t*)
{
    if (pSetup)
        pSetup->m_setup.Forward(pInRe, pInIm, pOutRe, pOutIm);
}

void FFTInverse_Complex_Double_Deinterleaved(const double* pInRe, const double* pInIm, double* pOutRe,
                                             double* pOutIm, FFTState_Complex_Double_Deinterleaved* pSetup,
                                             uint8_t*)
{
    if (pSetup)
        pSetup->m_setup.Inverse(pInRe, pInIm, pOutRe, pOutIm);
}

void FFTFree_Complex_Double_Deinterleaved(FFTState_Complex_Double_Deinterleaved* pSetup)
{
    // The pointer comes by value, so the caller's own copy dangles afterwards and must not be used
    // again.
    delete pSetup;
}

} // namespace IPP
