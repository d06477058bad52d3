#include "platform/FFTSetup.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

namespace Platform {

namespace {

// FFTW_MEASURE takes seconds for the larger sizes, which would stall the
// host while a plug-in is created, and its plans ran no faster than the
// estimated ones at our sizes; estimated plans are made in milliseconds.
// Planned for aligned arrays, which run about three times faster than
// UNALIGNED plans: a caller's array off a SIMD boundary goes through the
// scratch, two copies that cost far less than the difference.
constexpr unsigned kRealPlanFlags = FFTW_ESTIMATE;
// The complex set-up only ever runs on its own aligned scratch.
constexpr unsigned kComplexPlanFlags = FFTW_ESTIMATE;

void MakePlannerThreadSafe()
{
    static const bool bDone = [] {
        fftw_make_planner_thread_safe();
        fftwf_make_planner_thread_safe();
        return true;
    }();
    (void)bDone;
}

// Switched on at load, before anything of ours plans; planning calls it
// again in case a static constructor elsewhere plans first.
struct PlannerSetUp {
    PlannerSetUp() { MakePlannerThreadSafe(); }
} g_plannerSetUp;

std::mutex& PlannerLock()
{
    static std::mutex lock;
    return lock;
}

bool Overlap(const void* pA, size_t nBytesA, const void* pB, size_t nBytesB)
{
    auto a = reinterpret_cast<uintptr_t>(pA);
    auto b = reinterpret_cast<uintptr_t>(pB);
    return a < b + nBytesB && b < a + nBytesA;
}

uint32_t SizeOfOrder(uint32_t uOrder, uint32_t uMaxOrder)
{
    if (uOrder == 0 || uOrder > uMaxOrder)
        throw std::invalid_argument("FFT order out of range");
    return 1u << uOrder;
}

} // namespace

RealFFTSetup::RealFFTSetup(uint32_t uOrder) : m_uSize(SizeOfOrder(uOrder, kMaxOrder))
{
    const int n = static_cast<int>(m_uSize);
    // Planning with ESTIMATE reads no data; the second array only gives the
    // out-of-place plans distinct arrays. fftwf_malloc aligns both.
    m_pScratch = static_cast<float*>(fftwf_malloc(sizeof(float) * (m_uSize + 2)));
    float* pB = static_cast<float*>(fftwf_malloc(sizeof(float) * (m_uSize + 2)));
    if (!m_pScratch || !pB) {
        fftwf_free(pB);
        fftwf_free(m_pScratch);
        throw std::bad_alloc();
    }
    std::memset(m_pScratch, 0, sizeof(float) * (m_uSize + 2));
    float* pA = m_pScratch;

    MakePlannerThreadSafe();
    std::lock_guard<std::mutex> guard(PlannerLock());
    m_pForward = fftwf_plan_dft_r2c_1d(n, pA, reinterpret_cast<fftwf_complex*>(pB), kRealPlanFlags);
    m_pForwardInPlace = fftwf_plan_dft_r2c_1d(n, pA, reinterpret_cast<fftwf_complex*>(pA), kRealPlanFlags);
    m_pInverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(pA), pB, kRealPlanFlags);
    m_pInverseInPlace = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(pA), pA, kRealPlanFlags);
    fftwf_free(pB);
    if (!m_pForward || !m_pForwardInPlace || !m_pInverse || !m_pInverseInPlace) {
        for (fftwf_plan p : {m_pForward, m_pForwardInPlace, m_pInverse, m_pInverseInPlace})
            if (p)
                fftwf_destroy_plan(p);
        fftwf_free(m_pScratch);
        throw std::bad_alloc();
    }
}

RealFFTSetup::~RealFFTSetup()
{
    {
        std::lock_guard<std::mutex> guard(PlannerLock());
        fftwf_destroy_plan(m_pForward);
        fftwf_destroy_plan(m_pForwardInPlace);
        fftwf_destroy_plan(m_pInverse);
        fftwf_destroy_plan(m_pInverseInPlace);
    }
    fftwf_free(m_pScratch);
}

bool RealFFTSetup::IsAligned(const float* p)
{
    return fftwf_alignment_of(const_cast<float*>(p)) == 0;
}

void RealFFTSetup::Forward(const float* pIn, float* pOut)
{
    const uint32_t n = m_uSize;
    if (pIn == pOut && IsAligned(pOut)) {
        fftwf_execute_dft_r2c(m_pForwardInPlace, pOut, reinterpret_cast<fftwf_complex*>(pOut));
    } else if (pIn != pOut && IsAligned(pIn) && IsAligned(pOut) &&
               !Overlap(pIn, n * sizeof(float), pOut, (n + 2) * sizeof(float))) {
        // An out-of-place r2c plan preserves its input.
        fftwf_execute_dft_r2c(m_pForward, const_cast<float*>(pIn), reinterpret_cast<fftwf_complex*>(pOut));
    } else {
        // Misaligned or overlapping: in place on the scratch.
        std::memcpy(m_pScratch, pIn, n * sizeof(float));
        fftwf_execute_dft_r2c(m_pForwardInPlace, m_pScratch, reinterpret_cast<fftwf_complex*>(m_pScratch));
        std::memcpy(pOut, m_pScratch, (n + 2) * sizeof(float));
    }
    pOut[1] = 0.0f;
    pOut[n + 1] = 0.0f;
}

void RealFFTSetup::Inverse(const float* pIn, float* pOut)
{
    const uint32_t n = m_uSize;
    if (pIn == pOut && IsAligned(pOut)) {
        pOut[1] = 0.0f;
        pOut[n + 1] = 0.0f;
        fftwf_execute_dft_c2r(m_pInverseInPlace, reinterpret_cast<fftwf_complex*>(pOut), pOut);
    } else {
        // c2r overwrites its input: run it on a copy, into the output when
        // that is aligned, otherwise in place on the copy.
        float* pCopy = m_pScratch;
        std::memcpy(pCopy, pIn, (n + 2) * sizeof(float));
        pCopy[1] = 0.0f;
        pCopy[n + 1] = 0.0f;
        if (IsAligned(pOut)) {
            fftwf_execute_dft_c2r(m_pInverse, reinterpret_cast<fftwf_complex*>(pCopy), pOut);
        } else {
            fftwf_execute_dft_c2r(m_pInverseInPlace, reinterpret_cast<fftwf_complex*>(pCopy), pCopy);
            std::memcpy(pOut, pCopy, n * sizeof(float));
        }
    }
    const float fScale = 1.0f / static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i)
        pOut[i] *= fScale;
}

ComplexFFTSetup::ComplexFFTSetup(uint32_t uOrder) : m_uSize(SizeOfOrder(uOrder, kMaxOrder))
{
    // FFTW's split-array plans only accept arrays with the real-to-imaginary
    // distance they were planned with, which callers' arrays do not keep;
    // so the transform runs in place on an interleaved scratch of our own.
    m_pScratch = static_cast<double*>(fftw_malloc(sizeof(fftw_complex) * m_uSize));
    if (!m_pScratch)
        throw std::bad_alloc();
    std::memset(m_pScratch, 0, sizeof(fftw_complex) * m_uSize);
    auto* pData = reinterpret_cast<fftw_complex*>(m_pScratch);
    const int n = static_cast<int>(m_uSize);

    MakePlannerThreadSafe();
    std::lock_guard<std::mutex> guard(PlannerLock());
    m_pForward = fftw_plan_dft_1d(n, pData, pData, FFTW_FORWARD, kComplexPlanFlags);
    m_pInverse = fftw_plan_dft_1d(n, pData, pData, FFTW_BACKWARD, kComplexPlanFlags);
    if (!m_pForward || !m_pInverse) {
        for (fftw_plan p : {m_pForward, m_pInverse})
            if (p)
                fftw_destroy_plan(p);
        fftw_free(m_pScratch);
        throw std::bad_alloc();
    }
}

ComplexFFTSetup::~ComplexFFTSetup()
{
    {
        std::lock_guard<std::mutex> guard(PlannerLock());
        fftw_destroy_plan(m_pForward);
        fftw_destroy_plan(m_pInverse);
    }
    fftw_free(m_pScratch);
}

void ComplexFFTSetup::Forward(const double* pInRe, const double* pInIm, double* pOutRe, double* pOutIm)
{
    Run(m_pForward, pInRe, pInIm, pOutRe, pOutIm, 1.0);
}

void ComplexFFTSetup::Inverse(const double* pInRe, const double* pInIm, double* pOutRe, double* pOutIm)
{
    Run(m_pInverse, pInRe, pInIm, pOutRe, pOutIm, 1.0 / static_cast<double>(m_uSize));
}

void ComplexFFTSetup::Run(fftw_plan_s* pPlan, const double* pInRe, const double* pInIm, double* pOutRe,
                          double* pOutIm, double dScale)
{
    const uint32_t n = m_uSize;
    double* pData = m_pScratch;
    // The whole input is read before any output is written, so any overlap
    // of the four arrays is safe.
    for (uint32_t i = 0; i < n; ++i) {
        pData[2 * i] = pInRe[i];
        pData[2 * i + 1] = pInIm[i];
    }
    auto* pComplex = reinterpret_cast<fftw_complex*>(pData);
    fftw_execute_dft(pPlan, pComplex, pComplex);
    for (uint32_t i = 0; i < n; ++i) {
        pOutRe[i] = pData[2 * i] * dScale;
        pOutIm[i] = pData[2 * i + 1] * dScale;
    }
}

} // namespace Platform
