/*
 * Turns magnitude and phase curves into windowed FIR taps, and impulse responses back into
 * magnitude, phase and delay, by way of FFTs. Sizes are registered first; the operations then look
 * their set-up up by exact size. Real set-ups and scratch come from the pools when both were
 * given, while complex set-ups are held here in either case. DesignMinimumPhase chains the others:
 * it runs DesignFromMagnitude, widens the taps to double and hands them to MakeMinimumPhase.
 * Private work buffers are shared by the set-ups of one kind, so two operations on one object must
 * not overlap in time.
 */
#include "dsp/toolkit/Fir.h"

#include "base/primitives/Convert.h"
#include "base/primitives/Copy.h"
#include "dsp/toolkit/KaiserWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

bool IsPowerOfTwo(uint32_t u) { return u >= 2 && (u & (u - 1)) == 0; }

// Rounds up, so 1000 and 1024 both give 10; callers that need an exact size test IsPowerOfTwo
// first. The cap at 31 keeps the shift within 32 bits.
uint32_t OrderOf(uint32_t uSize)
{
    uint32_t uOrder = 0;
    while (uOrder < 31 && (uint32_t(1) << uOrder) < uSize)
        ++uOrder;
    return uOrder;
}

double Sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// Whole turns to take off v so that it lands in [-pi, pi].
double Turns(double v) { return std::trunc(v / kTwoPi + 0.5 * Sign(v)); }

// The median-like pick of the analysis: the element at count / 2 after sorting.
double Middle(double* pValues, uint32_t uCount)
{
    // Sorts the caller's array in place. An even count yields the upper of the two middle values:
    // 1, 2, 3, 4 gives 3.
    std::sort(pValues, pValues + uCount);
    return pValues[uCount / 2];
}

} // namespace

Fir::Fir(DSP::ProcessingMemoryPool* pMemoryPool, DSP::ProcessingFFTPool* pFFTPool)
    : m_pMemoryPool(pMemoryPool), m_pFFTPool(pFFTPool)
{
}

Fir::Fir(const std::vector<uint32_t>& vRealSizes, const std::vector<uint32_t>& vComplexSizes,
         DSP::ProcessingMemoryPool* pMemoryPool, DSP::ProcessingFFTPool* pFFTPool)
    : Fir(pMemoryPool, pFFTPool)
{
    AddRealSizes(vRealSizes);
    for (uint32_t uSize : vComplexSizes)
        AddComplexSize(uSize);
}

Fir::~Fir() = default;

void Fir::ReserveScratch()
{
    // The 40 bytes per complex point are the five double arrays of MakeMinimumPhase. The terms add
    // up because DesignMinimumPhase still holds its 8 * (N - 1) bytes while that runs. The sum is
    // taken in 64 bits and clamped so that it can't wrap.
    const uint64_t uBytes = 40ull * m_uLargestComplex + 32ull * m_uLargestReal + 24;
    m_pMemoryPool->Reserve(static_cast<uint32_t>(std::min<uint64_t>(uBytes, UINT32_MAX)));
}

void Fir::AddRealSize(uint32_t uSize)
{
    // A set-up's size is a power of two; any other size would let the
    // designs index past their arrays.
    if (!IsPowerOfTwo(uSize) || OrderOf(uSize) > IPP::kMaxFFTOrder)
        return;
    m_uLargestReal = std::max(m_uLargestReal, uSize);
    if (UsesPools()) {
        m_pFFTPool->Prepare(OrderOf(uSize));
        ReserveScratch();
        return;
    }
    if (m_realSetups.count(uSize))
        return;
    IPP::FFTState_Float* pSetup = nullptr;
    IPP::FFTInit_Float(&pSetup, OrderOf(uSize));
    if (!pSetup)
        return;
    std::shared_ptr<IPP::FFTState_Float> pHeld(pSetup, IPP::FFTFree_Float);
    // The work buffer only grows, to the largest need among the registered set-ups, because they
    // take turns with it.
    uint32_t uWork = 0;
    IPP::FFTGetBufferSize_Float(pSetup, &uWork);
    if (uWork > m_vRealWork.size())
        m_vRealWork.resize(uWork);
    m_realSetups[uSize] = pHeld;
}

void Fir::AddRealSizePair(uint32_t uSize)
{
    AddRealSize(uSize);
    // Doubling a size above UINT32_MAX / 2 would wrap.
    if (uSize <= UINT32_MAX / 2)
        AddRealSize(2 * uSize);
}

void Fir::AddRealSizes(const std::vector<uint32_t>& vSizes)
{
    for (uint32_t uSize : vSizes)
        AddRealSizePair(uSize);
}

void Fir::AddComplexSize(uint32_t uSize)
{
    if (!IsPowerOfTwo(uSize) || OrderOf(uSize) > IPP::kMaxFFTOrder || m_complexSetups.count(uSize))
        return;
    m_uLargestComplex = std::max(m_uLargestComplex, uSize);
    // The pools supply only scratch for complex work; the set-up itself is still made and kept
    // below.
    if (UsesPools())
        ReserveScratch();
    IPP::FFTState_Complex_Double_Deinterleaved* pSetup = nullptr;
    IPP::FFTInit_Complex_Double_Deinterleaved(&pSetup, OrderOf(uSize));
    if (!pSetup)
        return;
    std::shared_ptr<IPP::FFTState_Complex_Double_Deinterleaved> pHeld(pSetup,
                                                                       IPP::FFTFree_Complex_Double_Deinterleaved);
    uint32_t uWork = 0;
    IPP::FFTGetBufferSize_Complex_Double_Deinterleaved(pSetup, &uWork);
    if (uWork > m_vComplexWork.size())
        m_vComplexWork.resize(uWork);
    m_complexSetups[uSize] = pHeld;
}

IPP::FFTState_Float* Fir::FindRealSetup(uint32_t N) const
{
    // OrderOf rounds up, so without this test 1000 would fetch the 1024 set-up, whose transform
    // would run past arrays laid out for 1000.
    if (!IsPowerOfTwo(N))
        return nullptr;
    if (UsesPools())
        return m_pFFTPool->Get(OrderOf(N));
    auto it = m_realSetups.find(N);
    return it == m_realSetups.end() ? nullptr : it->second.get();
}

IPP::FFTState_Complex_Double_Deinterleaved* Fir::FindComplexSetup(uint32_t n) const
{
    auto it = m_complexSetups.find(n);
    return it == m_complexSetups.end() ? nullptr : it->second.get();
}

uint8_t* Fir::RealWorkBuffer()
{
    if (UsesPools())
        return m_pFFTPool->GetWorkBuffer();
    return m_vRealWork.empty() ? nullptr : m_vRealWork.data();
}

void* Fir::TakeScratch(uint32_t uBytes)
{
    if (UsesPools())
        return m_pMemoryPool->Allocate(uBytes);
    return ::operator new(uBytes);
}

void Fir::GiveScratch(void* p, uint32_t uBytes)
{
    if (UsesPools())
        m_pMemoryPool->Release(p, uBytes);
    else
        ::operator delete(p);
}

void Fir::DesignFromMagnitude(const float* pMag, uint32_t N, float* pTaps, const float* pPhase, uint32_t uTaps,
                              float fKaiserBeta)
{
    IPP::FFTState_Float* pSetup = FindRealSetup(N);
    // More than N + 1 taps would read past the time array.
    if (!pSetup || uTaps > N + 1)
        return;
    // N time samples, then N/2 + 1 interleaved real and imaginary pairs, which take N + 2 floats.
    const uint32_t uBytes = 4 * N + 4 * (N + 2);
    float* pTime = static_cast<float*>(TakeScratch(uBytes));
    float* pSpectrum = pTime + N;

    for (uint32_t k = 0; k <= N / 2; ++k) {
        if (pPhase) {
            pSpectrum[2 * k] = pMag[k] * std::cos(pPhase[k]);
            pSpectrum[2 * k + 1] = pMag[k] * std::sin(pPhase[k]);
        } else {
            pSpectrum[2 * k] = pMag[k];
            pSpectrum[2 * k + 1] = 0.0f;
        }
    }
    IPP::FFTInverse_Float(pSpectrum, pTime, pSetup, RealWorkBuffer());

    uint32_t uCount = uTaps;
    if (uTaps == 0) {
        // Time 0 at tap N/2 - 1; t[N/2] is dropped.
        const uint32_t h = N / 2;
        // With N = 8, t[5..7] go to taps 0 to 2 and t[0..3] to taps 3 to 6, so negative times come
        // first. Without t[4] the seven taps of a zero-phase design are symmetric about tap 3.
        Util::Copy<float>(h - 1, pTime + h + 1, pTaps);
        Util::Copy<float>(h, pTime, pTaps + h - 1);
        uCount = N - 1;
        pTaps[N - 1] = 0.0f;
    } else {
        const uint32_t h = uTaps / 2;
        // Five taps from N = 8 are t[6], t[7], t[0], t[1], t[2], with time 0 at tap 2.
        Util::Copy<float>(h, pTime + N - h, pTaps);
        Util::Copy<float>(uTaps - h, pTime, pTaps + h);
    }
    DSP::KaiserWindow(pTaps, static_cast<int32_t>(uCount), DSP::kKaiserUnscaled, fKaiserBeta);
    GiveScratch(pTime, uBytes);
}

void Fir::SmoothPhase(const double* pSource, double* pDest, uint32_t uCount, uint32_t w)
{
    if (uCount < 3 || w == 0) {
        if (pDest != pSource)
            std::memmove(pDest, pSource, sizeof(double) * uCount);
        return;
    }
    // The cap keeps the window shorter than the data, so one reflection is enough to bring an
    // index back into range. From here on pDest must not overlap pSource, which is still being
    // read while results are written.
    const int64_t i = std::min<int64_t>(w, uCount / 2 - 1);
    const int64_t n = 2 * i + 1;
    const int64_t iCount = uCount;
    for (int64_t k = 0; k < iCount; ++k) {
        double dSum = 0.0;
        for (int64_t j = 0; j < n; ++j) {
            int64_t idx = k - i + j;
            // Index -1 reads element 1, whereas index iCount reads iCount - 1, so the last element
            // is repeated and the first is not.
            if (idx < 0)
                idx = -idx;
            else if (idx >= iCount)
                idx = 2 * iCount - 1 - idx;
            // For n = 3 the weights are 0.5, 2 and 0.5; they sum to 3, which the division by n
            // takes out again.
            dSum += pSource[idx] * (1.0 - std::cos(kPi * static_cast<double>(2 * j + 1) / static_cast<double>(n)));
        }
        pDest[k] = dSum / static_cast<double>(n);
    }
}

void Fir::AnalyseResponse(const float* pImpulse, uint32_t uLength, uint32_t N, float* pMagOut, float* pPhaseOut,
                          bool bKeepUnwrapped, float* pDelayOut)
{
    IPP::FFTState_Float* pSetup = FindRealSetup(N);
    if (!pSetup)
        return;
    const uint32_t o = N / 2;
    // Bins are sampled at 4, 12, 20 and so on, at most o / 8 + 1 of them. There is room for two
    // passes because the fallbacks below append to the reliable picks instead of starting over.
    const uint32_t uPicks = 2 * (o / 8 + 2);
    // Doubles first (m, phi, smoothed phi, picks), then the floats.
    const uint32_t uBytes = 8 * (3 * (o + 1) + uPicks) + 4 * N + 4 * (N + 2);
    double* pM = static_cast<double*>(TakeScratch(uBytes));
    double* pPhi = pM + o + 1;
    double* pSmooth = pPhi + o + 1;
    double* pPicks = pSmooth + o + 1;
    float* pTime = reinterpret_cast<float*>(pPicks + uPicks);
    float* pX = pTime + N;

    // A shorter response is padded with zeros, a longer one is cut at N.
    const uint32_t uCopy = std::min(uLength, N);
    Util::Copy<float>(uCopy, pImpulse, pTime);
    std::fill(pTime + uCopy, pTime + N, 0.0f);
    IPP::FFTForward_Float(pTime, pX, pSetup, RealWorkBuffer());

    if (pMagOut)
        for (uint32_t k = 0; k <= o; ++k)
            pMagOut[k] = std::sqrt(pX[2 * k] * pX[2 * k] + pX[2 * k + 1] * pX[2 * k + 1]);

    if (pPhaseOut || pDelayOut) {
        double dPeak = 0.0;
        for (uint32_t k = 0; k <= o; ++k) {
            pM[k] = std::sqrt(static_cast<double>(pX[2 * k]) * pX[2 * k] +
                              static_cast<double>(pX[2 * k + 1]) * pX[2 * k + 1]);
            dPeak = std::max(dPeak, pM[k]);
            pPhi[k] = std::atan2(pX[2 * k + 1], pX[2 * k]);
        }
        // Unwraps in ascending order, each bin against its already corrected neighbour, so a step
        // may span several turns. A step of 7 gives trunc(7 / 2pi + 0.5) = 1 turn and becomes
        // about 0.72.
        for (uint32_t k = 0; k < o; ++k) {
            const double d = pPhi[k + 1] - pPhi[k];
            if (d > kPi)
                pPhi[k + 1] -= std::trunc(d / kTwoPi + 0.5) * kTwoPi;
            else if (d < -kPi)
                pPhi[k + 1] += std::trunc(-d / kTwoPi + 0.5) * kTwoPi;
        }
        // Bins far below the peak carry little but noise in their phase, so they are left out
        // unless their magnitude is within 0.1 of unity.
        auto reliable = [&](uint32_t k) { return pM[k] >= 0.3 * dPeak || std::fabs(pM[k] - 1.0) < double(0.1f); };
        // The slope of a phase over the reliable bins, else over all sampled bins.
        auto slope = [&](const double* p) {
            uint32_t uCount = 0;
            for (uint32_t k = 4; k < o; k += 8)
                if (reliable(k))
                    pPicks[uCount++] = p[k + 1] - p[k];
            if (uCount < 8)
                for (uint32_t k = 4; k < o; k += 8)
                    pPicks[uCount++] = p[k + 1] - p[k];
            return uCount ? Middle(pPicks, uCount) : 0.0;
        };
        // A constant delay is a straight line in phase: 10 samples at N = 1024 slope by -2pi * 10
        // / 1024, about -0.061 per bin. Taking the middle slope, not the mean, keeps a few stray
        // steps from tilting the result.
        const double dS = slope(pPhi);
        for (uint32_t k = 1; k <= o; ++k)
            pPhi[k] -= k * dS;

        // The half-width grows with the response: 1024 samples give 8 bins, 100 samples give 1,
        // and very short ones give 0, which makes SmoothPhase a plain copy.
        const uint32_t w = static_cast<uint32_t>(std::lround(static_cast<float>(uLength) * 8.0f / 1024.0f));
        SmoothPhase(pPhi, pSmooth, o + 1, w);
        // The smoothed curve serves only to measure the slope that is left; the correction goes to
        // the unsmoothed phase, so no detail is lost from the outputs.
        const double dS2 = slope(pSmooth);
        for (uint32_t k = 1; k <= o; ++k)
            pPhi[k] -= k * dS2;

        uint32_t uCount = 0;
        for (uint32_t k = 4; k <= o; k += 8)
            if (reliable(k))
                pPicks[uCount++] = pPhi[k];
        if (uCount < 8)
            for (uint32_t k = 4; k <= o; k += 8)
                pPicks[uCount++] = pPhi[k];
        if (uCount) {
            // Only whole turns come off, which leaves the angle itself unchanged: a middle value
            // of 6.5 loses one turn and becomes about 0.22.
            const double dOffset = Turns(Middle(pPicks, uCount)) * kTwoPi;
            for (uint32_t k = 1; k <= o; ++k)
                pPhi[k] -= dOffset;
        }

        if (pPhaseOut)
            for (uint32_t k = 0; k <= o; ++k) {
                float v = static_cast<float>(pPhi[k]);
                if (!bKeepUnwrapped) {
                    const float fTwoPi = static_cast<float>(kTwoPi);
                    const float fSign = v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
                    v -= std::trunc(v / fTwoPi + 0.5f * fSign) * fTwoPi;
                }
                pPhaseOut[k] = v;
            }
        if (pDelayOut) {
            // Bin 0 has zero frequency, so its delay can't be computed by the division below.
            pDelayOut[0] = 0.0f;
            for (uint32_t k = 1; k <= o; ++k)
                pDelayOut[k] = static_cast<float>(-pPhi[k] * (N / kTwoPi) / k);
        }
    }
    GiveScratch(pM, uBytes);
}

void Fir::DesignMinimumPhase(const float* pMag, uint32_t N, float* pTaps, uint32_t uCepstrumSize, float fKaiserBeta)
{
    // DesignFromMagnitude reports nothing when it refuses, so the set-up is checked here;
    // otherwise the old contents of pTaps would be processed as taps.
    if (!FindRealSetup(N))
        return;
    DesignFromMagnitude(pMag, N, pTaps, nullptr, 0, fKaiserBeta);
    const uint32_t uCount = N - 1;
    const uint32_t uBytes = 8 * uCount;
    double* pResponse = static_cast<double*>(TakeScratch(uBytes));
    Util::ConvertFloatToDouble(uCount, pTaps, pResponse);
    // If this declines the cepstrum size, the response stays as it was and pTaps keeps the
    // symmetric windowed taps.
    MakeMinimumPhase(pResponse, uCount, uCepstrumSize);
    Util::ConvertDoubleToFloat(uCount, pResponse, pTaps);
    GiveScratch(pResponse, uBytes);
}

void Fir::MakeMinimumPhase(double* pResponse, uint32_t uCount, uint32_t n)
{
    IPP::FFTState_Complex_Double_Deinterleaved* pSetup = FindComplexSetup(n);
    // A response longer than the transform would be read and written past
    // its end.
    if (!pSetup || uCount > n)
        return;
    uint8_t* pWork = m_vComplexWork.empty() ? nullptr : m_vComplexWork.data();
    const uint32_t uBytes = 5 * 8 * n;
    double* pRe = static_cast<double*>(TakeScratch(uBytes));
    double* pIm = pRe + n;
    double* pMag = pIm + n;
    double* pA = pMag + n;
    double* pB = pA + n;

    std::copy(pResponse, pResponse + uCount, pRe);
    std::fill(pRe + uCount, pRe + n, 0.0);
    std::fill(pIm, pIm + n, 0.0);
    IPP::FFTForward_Complex_Double_Deinterleaved(pRe, pIm, pRe, pIm, pSetup, pWork);
    // The floor keeps the logarithm finite at spectral zeros; ln(1e-20) is about -46.
    for (uint32_t k = 0; k < n; ++k)
        pMag[k] = std::max(std::hypot(pRe[k], pIm[k]), 1e-20);

    // The real cepstrum, folded so that its transform's imaginary part is
    // the minimum phase.
    for (uint32_t k = 0; k < n; ++k)
        pA[k] = std::log(pMag[k]);
    std::fill(pB, pB + n, 0.0);
    IPP::FFTInverse_Complex_Double_Deinterleaved(pA, pB, pA, pB, pSetup, pWork);
    // The cepstrum of a real response is even, so negating its upper half makes it odd and its
    // transform imaginary. Elements 0 and n/2 add only to the real part, which is never read, so
    // their sign doesn't matter.
    for (uint32_t k = n / 2; k < n; ++k)
        pA[k] = -pA[k];
    std::fill(pB, pB + n, 0.0);
    IPP::FFTForward_Complex_Double_Deinterleaved(pA, pB, pA, pB, pSetup, pWork);

    // The original magnitude is kept and only the phase is replaced.
    for (uint32_t k = 0; k < n; ++k) {
        pRe[k] = pMag[k] * std::cos(pB[k]);
        pIm[k] = pMag[k] * std::sin(pB[k]);
    }
    IPP::FFTInverse_Complex_Double_Deinterleaved(pRe, pIm, pRe, pIm, pSetup, pWork);
    std::copy(pRe, pRe + uCount, pResponse);
    GiveScratch(pRe, uBytes);
}

namespace Util {

std::complex<double> EvaluateComplexPolynomial(std::complex<double> z, const std::complex<double>* pCoefficients,
                                               uint32_t uCount)
{
    if (uCount == 0)
        return 0.0;
    std::complex<double> r = pCoefficients[uCount - 1];
    // Horner's scheme from the highest coefficient down: 1, 2, 3 at z = 2 runs 3, 8, 17. The test
    // before the decrement lets the unsigned index stop after 0.
    for (uint32_t k = uCount - 1; k-- > 0;)
        r = r * z + pCoefficients[k];
    return r;
}

} // namespace Util
