/*
 * Turns a sampled magnitude target into the coefficients of one recursive section in two stages.
 * The target is checked and made into a minimum-phase impulse response, whose samples are then
 * fitted by least squares for the denominator; the numerator follows from that result. Input
 * rejected at either stage leaves identity coefficients and returns false, so the output array is
 * filled on both outcomes.
 */
#include "dsp/meters/DesignIIRFromMagnitude.h"

#include "dsp/toolkit/Fir.h"

#include <Eigen/Core>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DSP {

namespace {

void WriteIdentity(uint32_t uOrder, double* pCoefficients)
{
    std::fill(pCoefficients, pCoefficients + 2 * size_t(uOrder) + 2, 0.0);
    pCoefficients[0] = 1.0;
    pCoefficients[uOrder + 1] = 1.0;
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 = 0, but 6 & 5 = 4.
bool IsPowerOfTwo(uint32_t u) { return u >= 2 && (u & (u - 1)) == 0; }

} // namespace

bool FitIIRToImpulseResponse(const float* pImpulse, uint32_t uLength, uint32_t uOrder, double* pCoefficients)
{
    const size_t p = uOrder;
    // Guarantees at least one equation below, as the row count is N - p - 2; widening to size_t
    // keeps p + 2 from wrapping.
    if (size_t(uLength) <= p + 2) {
        WriteIdentity(uOrder, pCoefficients);
        return false;
    }
    const float* h = pImpulse;
    std::fill(pCoefficients, pCoefficients + 2 * p + 2, 0.0);
    pCoefficients[p + 1] = 1.0;
    if (p == 0) {
        pCoefficients[0] = double(h[0]);
        return true;
    }

    // Each row predicts h[n], n = p + 1 ... N - 2, from the p samples before
    // it; h[0] only enters the numerator.
    const Eigen::Index iRows = Eigen::Index(uLength) - Eigen::Index(p) - 2;
    const Eigen::Index iCols = Eigen::Index(p);
    Eigen::MatrixXd system(iRows, iCols);
    Eigen::VectorXd rhs(iRows);
    for (Eigen::Index i = 0; i < iRows; ++i) {
        for (Eigen::Index j = 0; j < iCols; ++j)
            system(i, j) = double(h[p + size_t(i) - size_t(j)]);
        rhs(i) = double(h[p + 1 + size_t(i)]);
    }
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(system, Eigen::ComputeThinU | Eigen::ComputeThinV);
    // Only singular values that are exactly zero are dropped.
    svd.setThreshold(0.0);
    const Eigen::VectorXd x = svd.solve(rhs);

    // Convolving the denominator with h makes the filter's first p + 1 output samples equal h. For
    // p = 1 and h = 1, 0.5, 0.25, 0.125, the single row gives x = 0.5, so b = 1, 0 and a = 1,
    // -0.5.
    for (size_t n = 0; n <= p; ++n) {
        double b = double(h[n]);
        for (size_t k = 1; k <= n; ++k)
            b -= x(Eigen::Index(k - 1)) * double(h[n - k]);
        pCoefficients[n] = b;
    }
    for (size_t k = 1; k <= p; ++k)
        pCoefficients[p + 1 + k] = -x(Eigen::Index(k - 1));
    return true;
}

bool DesignIIRFromMagnitude(const float* pMagnitude, uint32_t uOrder, uint32_t uLength, double* pCoefficients,
                            float fKaiserBeta)
{
    const uint32_t N = uLength;
    bool bValid = IsPowerOfTwo(N) && N <= kIIRFromMagnitudeMaxLength && size_t(N) > size_t(uOrder) + 2 &&
                  std::isfinite(fKaiserBeta);
    // Amplitudes are read only once the length has passed, and the loop stops at the first bad
    // one.
    for (uint32_t k = 0; bValid && k <= N / 2; ++k)
        bValid = std::isfinite(pMagnitude[k]) && pMagnitude[k] >= 0.0f;
    if (!bValid) {
        WriteIdentity(uOrder, pCoefficients);
        return false;
    }

    // The minimum-phase response; tap N - 1 stays 0. Its own set-ups, no
    // shared pool: the design runs off the processing thread.
    std::vector<float> vImpulse(N, 0.0f);
    {
        Fir designer({N}, {kIIRFromMagnitudeMaxLength});
        designer.DesignMinimumPhase(pMagnitude, N, vImpulse.data(), kIIRFromMagnitudeMaxLength, fKaiserBeta);
    }
    return FitIIRToImpulseResponse(vImpulse.data(), N, uOrder, pCoefficients);
}

} // namespace DSP
