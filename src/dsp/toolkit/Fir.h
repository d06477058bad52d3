#pragma once

#include "dsp/toolkit/ProcessingFFTPool.h"
#include "dsp/toolkit/ProcessingMemoryPool.h"
#include "dsp/toolkit/FFT.h"

#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Designs and analyses FIR filters in the frequency domain, with the FFT
// set-ups it needs kept by transform size: privately, or (real set-ups and
// scratch memory) through an element host's pools. Sizes are powers of two;
// an operation whose size has no set-up does nothing and leaves its outputs
// untouched. No lock of its own: with pools its operations belong on the
// processing thread (the pool's stack discipline); a private designer runs on
// any one thread at a time. Registering sizes allocates.
class Fir {
public:
    // The pools are used only when both are given (an element host passes
    // itself as both).
    explicit Fir(DSP::ProcessingMemoryPool* pMemoryPool = nullptr, DSP::ProcessingFFTPool* pFFTPool = nullptr);
    Fir(const std::vector<uint32_t>& vRealSizes, const std::vector<uint32_t>& vComplexSizes,
        DSP::ProcessingMemoryPool* pMemoryPool = nullptr, DSP::ProcessingFFTPool* pFFTPool = nullptr);
    ~Fir();
    Fir(const Fir&) = delete;
    Fir& operator=(const Fir&) = delete;

    // A size that is not a power of two of at least 2 is ignored.
    void AddRealSize(uint32_t uSize);
    // The size and twice the size.
    void AddRealSizePair(uint32_t uSize);
    void AddRealSizes(const std::vector<uint32_t>& vSizes);
    void AddComplexSize(uint32_t uSize);

    uint32_t GetLargestRealSize() const { return m_uLargestReal; }
    uint32_t GetLargestComplexSize() const { return m_uLargestComplex; }

    // pMag and pPhase (or null for zero phase): N/2 + 1 values. Writes
    // uTaps windowed taps centred on tap uTaps/2, or N entries for 0 (N - 1
    // taps and a final 0). More than N + 1 taps are refused.
    void DesignFromMagnitude(const float* pMag, uint32_t N, float* pTaps, const float* pPhase, uint32_t uTaps,
                             float fKaiserBeta);
    // Magnitude, phase without its linear part (wrapped into [-pi, pi]
    // unless bKeepUnwrapped) and per-bin phase delay in samples of an impulse
    // response; each output (N/2 + 1 floats) may be null.
    void AnalyseResponse(const float* pImpulse, uint32_t uLength, uint32_t N, float* pMagOut, float* pPhaseOut,
                         bool bKeepUnwrapped, float* pDelayOut);
    // N - 1 minimum-phase taps into pTaps (N floats) through a cepstrum of
    // uCepstrumSize.
    void DesignMinimumPhase(const float* pMag, uint32_t N, float* pTaps, uint32_t uCepstrumSize, float fKaiserBeta);
    // In place; a response longer than the cepstrum is left unchanged.
    void MakeMinimumPhase(double* pResponse, uint32_t uCount, uint32_t uCepstrumSize);

    // Hann-weighted moving average of half-width w, mirrored at both ends.
    static void SmoothPhase(const double* pSource, double* pDest, uint32_t uCount, uint32_t w);

private:
    bool UsesPools() const { return m_pMemoryPool && m_pFFTPool; }
    void ReserveScratch();
    IPP::FFTState_Float* FindRealSetup(uint32_t N) const;
    IPP::FFTState_Complex_Double_Deinterleaved* FindComplexSetup(uint32_t n) const;
    uint8_t* RealWorkBuffer();
    // Scratch from the memory pool or the heap; returned in reverse order.
    void* TakeScratch(uint32_t uBytes);
    void GiveScratch(void* p, uint32_t uBytes);

    DSP::ProcessingMemoryPool* m_pMemoryPool;
    DSP::ProcessingFFTPool* m_pFFTPool;
    std::vector<uint8_t> m_vRealWork;
    std::vector<uint8_t> m_vComplexWork;
    std::map<uint32_t, std::shared_ptr<IPP::FFTState_Float>> m_realSetups;
    std::map<uint32_t, std::shared_ptr<IPP::FFTState_Complex_Double_Deinterleaved>> m_complexSetups;
    uint32_t m_uLargestReal = 0;
    uint32_t m_uLargestComplex = 0;
};

namespace Util {

// The polynomial c[0] + c[1] z + ... + c[count-1] z^(count-1) at z; 0 for
// no coefficients. [any]
std::complex<double> EvaluateComplexPolynomial(std::complex<double> z, const std::complex<double>* pCoefficients,
                                               uint32_t uCount);

} // namespace Util
