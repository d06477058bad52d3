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

// Recursive: the last holder of shared plans may let them go while planning.
std::recursive_mutex& PlannerLock()
{
    static std::recursive_mutex lock;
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

// The four real plans of one order, shared by every set-up of that order.
struct RealFFTSetup::Plans {
    fftwf_plan pForward = nullptr;
    fftwf_plan pForwardInPlace = nullptr;
    fftwf_plan pInverse = nullptr;
    fftwf_plan pInverseInPlace = nullptr;

    // Under the planner lock; throws std::bad_alloc when FFTW fails.
    explicit Plans(uint32_t uSize)
    {
        const int n = static_cast<int>(uSize);
        // Planning with ESTIMATE reads no data; the second array only gives
        // the out-of-place plans distinct arrays. fftwf_malloc aligns both
        // as every set-up's scratch is aligned.
        float* pA = static_cast<float*>(fftwf_malloc(sizeof(float) * (uSize + 2)));
        float* pB = static_cast<float*>(fftwf_malloc(sizeof(float) * (uSize + 2)));
        if (pA && pB) {
            pForward = fftwf_plan_dft_r2c_1d(n, pA, reinterpret_cast<fftwf_complex*>(pB), kRealPlanFlags);
            pForwardInPlace = fftwf_plan_dft_r2c_1d(n, pA, reinterpret_cast<fftwf_complex*>(pA), kRealPlanFlags);
            pInverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(pA), pB, kRealPlanFlags);
            pInverseInPlace = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(pA), pA, kRealPlanFlags);
        }
        fftwf_free(pB);
        fftwf_free(pA);
        if (!pForward || !pForwardInPlace || !pInverse || !pInverseInPlace) {
            Destroy();
            throw std::bad_alloc();
        }
    }
    Plans(const Plans&) = delete;
    Plans& operator=(const Plans&) = delete;
    // Under the planner lock.
    void Destroy()
    {
        for (fftwf_plan p : {pForward, pForwardInPlace, pInverse, pInverseInPlace})
            if (p)
                fftwf_destroy_plan(p);
    }
};

// The complex plans of one order, shared likewise.
struct ComplexFFTSetup::Plans {
    fftw_plan pForward = nullptr;
    fftw_plan pInverse = nullptr;

    // Under the planner lock; throws std::bad_alloc when FFTW fails.
    explicit Plans(uint32_t uSize)
    {
        auto* pData = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * uSize));
        if (pData) {
            const int n = static_cast<int>(uSize);
            pForward = fftw_plan_dft_1d(n, pData, pData, FFTW_FORWARD, kComplexPlanFlags);
            pInverse = fftw_plan_dft_1d(n, pData, pData, FFTW_BACKWARD, kComplexPlanFlags);
        }
        fftw_free(pData);
        if (!pForward || !pInverse) {
            Destroy();
            throw std::bad_alloc();
        }
    }
    Plans(const Plans&) = delete;
    Plans& operator=(const Plans&) = delete;
    void Destroy()
    {
        for (fftw_plan p : {pForward, pInverse})
            if (p)
                fftw_destroy_plan(p);
    }
};

namespace {

// The plans of an order while any set-up holds them; the last one to go
// destroys them under the planner lock.
template <typename TPlans, uint32_t kMaxOrder>
std::shared_ptr<const TPlans> SharedPlans(uint32_t uOrder)
{
    static std::weak_ptr<const TPlans> cache[kMaxOrder + 1];
    MakePlannerThreadSafe();
    std::lock_guard<std::recursive_mutex> guard(PlannerLock());
    if (std::shared_ptr<const TPlans> pPlans = cache[uOrder].lock())
        return pPlans;
    std::shared_ptr<const TPlans> pPlans(new TPlans(1u << uOrder), [](const TPlans* p) {
        {
            std::lock_guard<std::recursive_mutex> destroying(PlannerLock());
            const_cast<TPlans*>(p)->Destroy();
        }
        delete p;
    });
    cache[uOrder] = pPlans;
    return pPlans;
}

} // namespace

RealFFTSetup::RealFFTSetup(uint32_t uOrder) : m_uSize(SizeOfOrder(uOrder, kMaxOrder))
{
    m_pScratch = static_cast<float*>(fftwf_malloc(sizeof(float) * (m_uSize + 2)));
    if (!m_pScratch)
        throw std::bad_alloc();
    // Left untouched: every transform through it writes what it reads.
    try {
        m_pPlans = SharedPlans<Plans, kMaxOrder>(uOrder);
    } catch (...) {
        fftwf_free(m_pScratch);
        throw;
    }
}

RealFFTSetup::~RealFFTSetup()
{
    m_pPlans.reset();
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
        fftwf_execute_dft_r2c(m_pPlans->pForwardInPlace, pOut, reinterpret_cast<fftwf_complex*>(pOut));
    } else if (pIn != pOut && IsAligned(pIn) && IsAligned(pOut) &&
               !Overlap(pIn, n * sizeof(float), pOut, (n + 2) * sizeof(float))) {
        // An out-of-place r2c plan preserves its input.
        fftwf_execute_dft_r2c(m_pPlans->pForward, const_cast<float*>(pIn), reinterpret_cast<fftwf_complex*>(pOut));
    } else {
        // Misaligned or overlapping: in place on the scratch.
        std::memcpy(m_pScratch, pIn, n * sizeof(float));
        fftwf_execute_dft_r2c(m_pPlans->pForwardInPlace, m_pScratch, reinterpret_cast<fftwf_complex*>(m_pScratch));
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
        fftwf_execute_dft_c2r(m_pPlans->pInverseInPlace, reinterpret_cast<fftwf_complex*>(pOut), pOut);
    } else {
        // c2r overwrites its input: run it on a copy, into the output when
        // that is aligned, otherwise in place on the copy.
        float* pCopy = m_pScratch;
        std::memcpy(pCopy, pIn, (n + 2) * sizeof(float));
        pCopy[1] = 0.0f;
        pCopy[n + 1] = 0.0f;
        if (IsAligned(pOut)) {
            fftwf_execute_dft_c2r(m_pPlans->pInverse, reinterpret_cast<fftwf_complex*>(pCopy), pOut);
        } else {
            fftwf_execute_dft_c2r(m_pPlans->pInverseInPlace, reinterpret_cast<fftwf_complex*>(pCopy), pCopy);
            std::memcpy(pOut, pCopy, n * sizeof(float));
        }
    }
    const float fScale = 1.0f / static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i)
        pOut[i] *= fScale;
}

void RealFFTSetup::InverseUnscaled(float* pIn, float* pOut)
{
    const uint32_t n = m_uSize;
    pIn[1] = 0.0f;
    pIn[n + 1] = 0.0f;
    if (pIn == pOut && IsAligned(pOut)) {
        fftwf_execute_dft_c2r(m_pPlans->pInverseInPlace, reinterpret_cast<fftwf_complex*>(pOut), pOut);
    } else if (pIn != pOut && IsAligned(pIn) && IsAligned(pOut) &&
               !Overlap(pIn, (n + 2) * sizeof(float), pOut, n * sizeof(float))) {
        fftwf_execute_dft_c2r(m_pPlans->pInverse, reinterpret_cast<fftwf_complex*>(pIn), pOut);
    } else {
        std::memcpy(m_pScratch, pIn, (n + 2) * sizeof(float));
        fftwf_execute_dft_c2r(m_pPlans->pInverseInPlace, reinterpret_cast<fftwf_complex*>(m_pScratch), m_pScratch);
        std::memcpy(pOut, m_pScratch, n * sizeof(float));
    }
}

ComplexFFTSetup::ComplexFFTSetup(uint32_t uOrder) : m_uSize(SizeOfOrder(uOrder, kMaxOrder))
{
    // FFTW's split-array plans only accept arrays with the real-to-imaginary
    // distance they were planned with, which callers' arrays do not keep;
    // so the transform runs in place on an interleaved scratch of our own.
    m_pScratch = static_cast<double*>(fftw_malloc(sizeof(fftw_complex) * m_uSize));
    if (!m_pScratch)
        throw std::bad_alloc();
    // Left untouched: every transform through it writes what it reads.
    try {
        m_pPlans = SharedPlans<Plans, kMaxOrder>(uOrder);
    } catch (...) {
        fftw_free(m_pScratch);
        throw;
    }
}

ComplexFFTSetup::~ComplexFFTSetup()
{
    m_pPlans.reset();
    fftw_free(m_pScratch);
}

void ComplexFFTSetup::Forward(const double* pInRe, const double* pInIm, double* pOutRe, double* pOutIm)
{
    Run(m_pPlans->pForward, pInRe, pInIm, pOutRe, pOutIm, 1.0);
}

void ComplexFFTSetup::Inverse(const double* pInRe, const double* pInIm, double* pOutRe, double* pOutIm)
{
    Run(m_pPlans->pInverse, pInRe, pInIm, pOutRe, pOutIm, 1.0 / static_cast<double>(m_uSize));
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
