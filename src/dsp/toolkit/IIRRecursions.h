#pragma once

#include <cstdint>

namespace IPP {

// The plain recursions of the common IIR shapes in double, over any sample
// types (in place when pIn == pOut); t are the state's taps and pDelay its
// delay line, laid out as IIRState_Double keeps them. Every caller runs the
// same arithmetic, so in-place and float-to-float forms give the same bits.

template <class TIn, class TOut>
void RunFirstOrder(uint32_t uCount, const TIn* pIn, TOut* pOut, const double* t, double* pDelay)
{
    const double b0 = t[0], b1 = t[1], a1 = t[3];
    double s0 = pDelay[0];
    for (uint32_t n = 0; n < uCount; ++n)
    {
        const double x = pIn[n];
        const double y = b0 * x + s0;
        s0 = b1 * x - a1 * y;
        pOut[n] = TOut(y);
    }
    pDelay[0] = s0;
}

template <class TIn, class TOut>
void RunBiquad(uint32_t uCount, const TIn* pIn, TOut* pOut, const double* t, double* pDelay)
{
    const double b0 = t[0], b1 = t[1], b2 = t[2], a1 = t[4], a2 = t[5];
    double s0 = pDelay[0], s1 = pDelay[1];
    for (uint32_t n = 0; n < uCount; ++n)
    {
        const double x = pIn[n];
        const double y = b0 * x + s0;
        s0 = b1 * x + s1 - a1 * y;
        s1 = b2 * x - a2 * y;
        pOut[n] = TOut(y);
    }
    pDelay[0] = s0;
    pDelay[1] = s1;
}

template <class TIn, class TOut>
void RunTwoBiquads(uint32_t uCount, const TIn* pIn, TOut* pOut, const double* t, double* pDelay)
{
    const double b0 = t[0], b1 = t[1], b2 = t[2], a1 = t[4], a2 = t[5];
    const double c0 = t[6], c1 = t[7], c2 = t[8], d1 = t[10], d2 = t[11];
    double s0 = pDelay[0], s1 = pDelay[1], r0 = pDelay[2], r1 = pDelay[3];
    for (uint32_t n = 0; n < uCount; ++n)
    {
        const double x = pIn[n];
        const double y = b0 * x + s0;
        s0 = b1 * x + s1 - a1 * y;
        s1 = b2 * x - a2 * y;
        const double z = c0 * y + r0;
        r0 = c1 * y + r1 - d1 * z;
        r1 = c2 * y - d2 * z;
        pOut[n] = TOut(z);
    }
    pDelay[0] = s0;
    pDelay[1] = s1;
    pDelay[2] = r0;
    pDelay[3] = r1;
}

} // namespace IPP
