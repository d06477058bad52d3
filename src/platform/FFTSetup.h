#pragma once

#include <cstdint>
#include <memory>

struct fftwf_plan_s;
struct fftw_plan_s;

namespace Platform {

// Our FFT engine over FFTW3. Plans are made and destroyed under one
// process-wide lock, with FFTW's thread-safe planner switched on when the
// library loads (other plug-ins in the host may share the same FFTW). The
// set-ups of one kind and order share their plans, which FFTW runs on any
// arrays from any thread: a further instance plans nothing its first one has.
// Making and destroying a set-up plans, allocates and locks: never on the
// processing thread. Transforms allocate nothing and take no lock; one set-up
// serves one thread at a time (it owns a scratch buffer).
//
// Conventions: forward unscaled, inverse scaled by 1/N, so a round trip
// returns the input.

// Real transform of N = 2^order floats. The half spectrum is N/2 + 1 bins
// interleaved as N + 2 floats (re0, im0, ..., reN/2, imN/2), with im0 and
// imN/2 always 0 on output and read as 0 on input.
class RealFFTSetup {
public:
    // The largest order FFTW can plan (its sizes are ints).
    static constexpr uint32_t kMaxOrder = 30;

    // [UI] Plans size 2^uOrder for 1 <= uOrder <= kMaxOrder (throws
    // std::invalid_argument otherwise); throws std::bad_alloc when memory or
    // the planner fails.
    explicit RealFFTSetup(uint32_t uOrder);
    // [UI]
    ~RealFFTSetup();
    RealFFTSetup(const RealFFTSetup&) = delete;
    RealFFTSetup& operator=(const RealFFTSetup&) = delete;

    // [any]
    uint32_t GetSize() const { return m_uSize; }

    // [processing] N samples to N + 2 floats. pIn == pOut transforms in place
    // (the array then holds N + 2 floats); any alignment is accepted (arrays
    // off SIMD boundaries are copied through the set-up's scratch) and an
    // out-of-place input is left unchanged.
    void Forward(const float* pIn, float* pOut);
    // [processing] N + 2 floats to N samples, scaled by 1/N. pIn == pOut
    // transforms in place; otherwise the input is left unchanged.
    void Inverse(const float* pIn, float* pOut);
    // [processing] As Inverse, but unscaled (N times Inverse's samples) and
    // free to overwrite its input, so that a caller whose spectrum is
    // scratch anyway saves the copy and the scaling pass.
    void InverseUnscaled(float* pIn, float* pOut);

private:
    // FFTW runs a plan only on arrays aligned as the ones it was planned with.
    static bool IsAligned(const float* p);

    struct Plans;

    uint32_t m_uSize;
    float* m_pScratch = nullptr; // N + 2 floats, SIMD-aligned
    // Planned for SIMD-aligned arrays; others pass through the scratch.
    std::shared_ptr<const Plans> m_pPlans;
};

// Complex transform of N = 2^order doubles held as separate real and
// imaginary arrays. Inputs and outputs may be the same arrays or overlap in
// any way; the inputs are left unchanged unless they are also outputs.
class ComplexFFTSetup {
public:
    static constexpr uint32_t kMaxOrder = 30;

    // [UI] As RealFFTSetup's.
    explicit ComplexFFTSetup(uint32_t uOrder);
    // [UI]
    ~ComplexFFTSetup();
    ComplexFFTSetup(const ComplexFFTSetup&) = delete;
    ComplexFFTSetup& operator=(const ComplexFFTSetup&) = delete;

    // [any]
    uint32_t GetSize() const { return m_uSize; }

    // [processing] N values from the two input arrays to the two outputs.
    void Forward(const double* pInRe, const double* pInIm, double* pOutRe, double* pOutIm);
    // [processing] As Forward, the other direction, scaled by 1/N.
    void Inverse(const double* pInRe, const double* pInIm, double* pOutRe, double* pOutIm);

private:
    void Run(fftw_plan_s* pPlan, const double* pInRe, const double* pInIm, double* pOutRe, double* pOutIm,
             double dScale);

    struct Plans;

    uint32_t m_uSize;
    double* m_pScratch = nullptr; // N interleaved complex values, SIMD-aligned
    std::shared_ptr<const Plans> m_pPlans;
};

} // namespace Platform
