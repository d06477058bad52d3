#pragma once

#include <cstdint>
#include <vector>

// Coefficient layout shared by every IIR block: S sections of order N are S
// groups of 2N + 2 doubles, b0 ... bN then a0 ... aN; the engine filters with
// a0 taken as 1 (the creators normalise, IIRSetTaps_Double does not).
namespace IPP {

// An IIR filter in double precision, run in transposed direct form II: one
// section of any order, or a cascade of second-order sections.
struct IIRState_Double
{
    uint32_t m_uOrder = 0;
    uint32_t m_uSections = 0;
    std::vector<double> m_Taps;      // m_uSections * (2 * m_uOrder + 2)
    std::vector<double> m_DelayLine; // m_uOrder per section
};

// One section of order uOrder from 2N + 2 taps, each divided by a0 (a section
// with a0 == 0 is kept undivided rather than filled with Inf/NaN). Nothing
// happens when ppState, pTaps or uOrder is null/0. pDelayLine holds N values
// or is null for zeros. Allocates: call off the processing thread. [any]
void IIRInit_Double(IIRState_Double** ppState, const double* pTaps, uint32_t uOrder, const double* pDelayLine);
// A cascade of uSections second-order sections (6 taps each), each divided
// by its own a0 (kept undivided when a0 == 0). pDelayLine holds 2 * S values
// or is null. Allocates. [any]
void IIRInitBiquad_Double(IIRState_Double** ppState, const double* pTaps, uint32_t uSections, const double* pDelayLine);
// Copies all taps unchanged (no division by a0). Null arguments do nothing.
void IIRSetTaps_Double(IIRState_Double* pState, const double* pTaps);
// Copies N * S delay values, or clears the delay line when pDelayLine is null.
void IIRSetDelayLine_Double(IIRState_Double* pState, const double* pDelayLine);
// Filters one sample.
double IIROne_Double(IIRState_Double* pState, double x);
// Filters uCount samples in place.
void IIRInPlace_Double(uint32_t uCount, double* pData, IIRState_Double* pState);
// Two states over two arrays at once: the same results as two
// IIRInPlace_Double calls, with the two recursions interleaved so that each
// runs while the other waits on its latency.
void IIRInPlacePair_Double(uint32_t uCount, double* pData0, IIRState_Double* pState0, double* pData1,
                           IIRState_Double* pState1);
// Destroys the state; null is ignored.
void IIRFree_Double(IIRState_Double* pState);

} // namespace IPP

namespace DSP {

// Clears the 2N + 2 values of one section and sets b0 and a0 to 1; N == 0
// does nothing. [any]
void SetIdentityCoefficients(double* pCoefficients, uint32_t uOrder);

} // namespace DSP
