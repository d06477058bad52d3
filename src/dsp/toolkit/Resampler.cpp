/*
 * Converts audio between rates by reading a long windowed sinc at the nearest of m_nPhases
 * sub-sample steps. Design builds the sinc and cuts it into branches; Process picks a branch for
 * each output and sums it against the input, wrapping around at the ends. ResampleBuffer goes
 * through ResampleHead, which runs both on a temporary object. GetInputWindow predicts the samples
 * they read, so it has to mirror Design's branch layout and Process's position sum.
 */
#include "dsp/toolkit/Resampler.h"

#include "dsp/toolkit/KaiserWindow.h"

#include <algorithm>
#include <cmath>

namespace DSP {

Resampler::Resampler() : m_nPhases(kPhases) {}

int32_t Resampler::PrototypeLength(float fWidth, float fFromRate, float fToRate, int32_t nPhases)
{
    // Negated comparisons, so that NaN is refused too.
    if (!(fWidth > 0.0f) || !(fFromRate > 0.0f) || !(fToRate > 0.0f))
        return 0;
    // Converting down widens the sinc by the ratio: width 16 from 96000 to 48000 gives 8192 * 16 *
    // 2 * 2 = 524288, made odd as 524289 so that one tap is the exact centre.
    const float fRatio = std::max(1.0f, fFromRate / fToRate);
    const float fLength = static_cast<float>(nPhases) * fWidth * 2.0f * fRatio;
    // Far beyond any useful table: refused rather than overflowing.
    if (!(fLength < 1.0e9f))
        return 0;
    const int32_t nLength0 = static_cast<int32_t>(std::lround(fLength));
    return (nLength0 % 2) ? nLength0 : nLength0 + 1;
}

void Resampler::Design(float fWidth, float fFromRate, float fToRate)
{
    const int32_t nLength = PrototypeLength(fWidth, fFromRate, fToRate, m_nPhases);
    // Refused arguments leave an earlier table in place.
    if (nLength == 0)
        return;
    const float fRatio = std::max(1.0f, fFromRate / fToRate);
    const double f = 3.14159265358979323846 / static_cast<double>(static_cast<float>(m_nPhases) * fRatio);
    const int32_t c = nLength / 2;

    std::vector<float> p(static_cast<size_t>(nLength));
    p[static_cast<size_t>(c)] = 1.0f;
    // Each sine follows from the two before it, sin((n + 1)f) = 2 cos(f) sin(nf) - sin((n - 1)f),
    // which spares a sine call per tap. The seeds lie two steps and one step before tap 0.
    const double dTwoCos = 2.0 * std::cos(f);
    double s2 = std::sin((-c - 2) * f), s1 = std::sin((-c - 1) * f);
    // Stops short of c, where s / a would be 0 / 0; that tap was set to 1 above.
    for (int32_t k = 0; k < c; ++k) {
        const double s = dTwoCos * s1 - s2;
        const double a = (k - c) * f;
        p[static_cast<size_t>(k)] = p[static_cast<size_t>(nLength - 1 - k)] = static_cast<float>(s / a);
        s2 = s1;
        s1 = s;
    }
    KaiserWindow(p.data(), nLength, kKaiserUnitMean, 12.0);
    float fSum = 0.0f;
    for (float v : p)
        fSum += v;
    // A branch takes every m_nPhases-th tap, so a total of m_nPhases leaves each branch a sum near
    // 1.
    const float fGain = static_cast<float>(m_nPhases) / fSum;
    for (float& v : p)
        v *= fGain;

    m_nLength = nLength;
    m_vOffsets.assign(static_cast<size_t>(m_nPhases) + 1, 0);
    m_vBranches.assign(static_cast<size_t>(m_nPhases) + 1, std::vector<float>());
    // Splits c - i into q * m_nPhases + o: o is the branch's first tap, q how many samples before
    // the integer position it starts. With c = 131072 and 8192 phases, i = 0 gives o = 0, q = 16;
    // i = 1 gives o = 8191, q = 15; i = 8192 gives o = 0, q = 15, which is branch 0 one sample
    // later.
    for (int32_t i = 0; i <= m_nPhases; ++i) {
        int32_t o = c - i, q = 0;
        while (o >= m_nPhases) {
            o -= m_nPhases;
            ++q;
        }
        // A table shorter than one phase step (width below 1/2) starts
        // before its centre; keep the first tap inside the table.
        while (o < 0) {
            o += m_nPhases;
            --q;
        }
        m_vOffsets[static_cast<size_t>(i)] = q;
        std::vector<float>& branch = m_vBranches[static_cast<size_t>(i)];
        branch.assign(static_cast<size_t>((nLength - o) / m_nPhases + 1), 0.0f);
        for (size_t j = 0; j < branch.size(); ++j) {
            const int64_t idx = o + static_cast<int64_t>(j) * m_nPhases;
            // When nLength - o divides evenly by m_nPhases, the last slot falls just past the
            // table and stays 0.
            if (idx < nLength)
                branch[j] = p[static_cast<size_t>(idx)];
        }
    }
}

void Resampler::Process(const float* const* ppIn, int32_t nChannels, int32_t nInCount, float* const* ppOut,
                        int32_t nOutOffset, double dPosition, double dStep, int32_t nOutCount,
                        bool bCopyAtUnitStep, int32_t nInOrigin) const
{
    if (nOutCount <= 0 || nInCount <= 0 || nChannels <= 0)
        return;
    auto wrap = [nInCount](int64_t i) {
        // The remainder keeps the sign of i: -3 in 10 samples gives -3, moved up to 7.
        const int64_t r = i % nInCount;
        return r < 0 ? r + nInCount : r;
    };
    if (dStep == 1.0 && bCopyAtUnitStep) {
        const int64_t nNearest = std::isfinite(dPosition) ? static_cast<int64_t>(dPosition + 0.5) : 0;
        const int64_t uStart = wrap(nInOrigin + nNearest);
        for (int32_t c = 0; c < nChannels; ++c) {
            int64_t idx = uStart;
            for (int32_t i = 0; i < nOutCount; ++i) {
                ppOut[c][nOutOffset + i] = ppIn[c][idx];
                if (++idx == nInCount)
                    idx = 0;
            }
        }
        return;
    }
    double x = dPosition;
    for (int32_t i = 0; i < nOutCount; ++i, x += dStep) {
        const bool bUsable = !m_vBranches.empty() && std::isfinite(x) && std::fabs(x) < 9.0e15;
        if (!bUsable) {
            for (int32_t c = 0; c < nChannels; ++c)
                ppOut[c][nOutOffset + i] = 0.0f;
            continue;
        }
        // floor, not truncation: a negative position must not give a
        // negative branch.
        const double dIp = std::floor(x);
        // Rounding can reach m_nPhases itself: a fraction of 0.99999 gives 8191.918 + 0.5, so b =
        // 8192, hence the extra branch.
        const int32_t b = static_cast<int32_t>(m_nPhases * (x - dIp) + 0.5);
        const std::vector<float>& branch = m_vBranches[static_cast<size_t>(b)];
        // For x = 2.0, origin 0 and offset 16 the first sample is -14, which wraps to the end of
        // the input.
        const int64_t d = nInOrigin + static_cast<int64_t>(dIp) - m_vOffsets[static_cast<size_t>(b)];
        const int64_t uStart = wrap(d);
        for (int32_t c = 0; c < nChannels; ++c) {
            const float* pIn = ppIn[c];
            float fSum = 0.0f;
            int64_t idx = uStart;
            for (float fTap : branch) {
                fSum += pIn[idx] * fTap;
                if (++idx == nInCount)
                    idx = 0;
            }
            ppOut[c][nOutOffset + i] = fSum;
        }
    }
}

float Resampler::GetWidthForQuality(checked_value<float> quality)
{
    if (!quality.m_bValid)
        return 16.0f;
    if (quality.m_val < 0.0f)
        return 4.0f;
    // 0 gives 4, 0.5 gives 16, and 1 or more gives 28.
    return 4.0f + 24.0f * std::min(quality.m_val, 1.0f);
}

int64_t Resampler::GetConvertedLength(float fFromRate, float fToRate, int64_t nCount)
{
    if (!(fFromRate > 0.0f) || !(fToRate > 0.0f))
        return -1;
    const float fLength = static_cast<float>(std::max<int64_t>(nCount, 0)) * fToRate / fFromRate;
    // The bound lies under 2^63, about 9.22e18, so llround can't overflow.
    return fLength < 9.0e18f ? std::llround(fLength) : INT64_MAX;
}

void Resampler::ResampleBuffer(float fFromRate, float fToRate, int32_t nCount, const float* pIn,
                               std::vector<float>& vOut, checked_value<float> quality)
{
    nCount = std::max(nCount, 0);
    if (fFromRate == fToRate) {
        vOut.assign(pIn, pIn + nCount);
        return;
    }
    // Rates that are not positive numbers give nothing to convert.
    const int64_t nLength = GetConvertedLength(fFromRate, fToRate, nCount);
    if (nLength < 0 || nLength >= 2000000000) {
        vOut.clear();
        return;
    }
    ResampleHead(fFromRate, fToRate, nCount, InputWindow{nCount, 0}, pIn, static_cast<int32_t>(nLength), vOut,
                 quality);
}

Resampler::InputWindow Resampler::GetInputWindow(float fFromRate, float fToRate, int64_t nCount, int64_t nOutCount,
                                                 checked_value<float> quality)
{
    nCount = std::max<int64_t>(nCount, 0);
    nOutCount = std::max<int64_t>(nOutCount, 0);
    if (fFromRate == fToRate)
        return InputWindow{std::min(nCount, nOutCount), 0};
    // A refused rate makes this -1, which ends in the empty window below.
    const int64_t nOut = std::min(GetConvertedLength(fFromRate, fToRate, nCount), nOutCount);
    const int32_t nLength = PrototypeLength(GetWidthForQuality(quality), fFromRate, fToRate, kPhases);
    // Without a table every output is silence, read from nothing.
    if (nOut <= 0 || nLength == 0)
        return InputWindow{0, 0};
    // Design's branch i starts (c - i) / phases samples before the output's
    // integer position and ends (length - c + i) / phases after it.
    const int32_t c = nLength / 2;
    const int64_t nBefore = c / kPhases;
    // Width 16 without down-conversion has nLength 262145 and c 131072, so nBefore is 16 and
    // nAfter is 131073 / 8192 + 1 = 17.
    const int64_t nAfter = (nLength - c) / kPhases + 1;
    // The last output's position, summed as Process sums it.
    const double dStep = static_cast<double>(fFromRate) / fToRate;
    // A single multiplication could round differently and move floor(x) by one, leaving the window
    // a sample short.
    double x = 0.0;
    for (int64_t i = 1; i < nOut; ++i)
        x += dStep;
    // Four outputs at step 0.5 end at x = 1.5, so with nAfter 17 the head is 1 + 17 + 1 = 19; the
    // last 1 counts sample 0.
    const int64_t nHead = static_cast<int64_t>(std::floor(x)) + nAfter + 1;
    if (nHead + nBefore >= nCount)
        return InputWindow{nCount, 0};
    return InputWindow{nHead, nBefore};
}

void Resampler::ResampleHead(float fFromRate, float fToRate, int64_t nCount, const InputWindow& window,
                             const float* pWindow, int32_t nOutCount, std::vector<float>& vOut,
                             checked_value<float> quality)
{
    const int64_t nWindow = window.m_nHead + window.m_nTail;
    if (window.m_nHead < 0 || window.m_nTail < 0 || nWindow > INT32_MAX) {
        vOut.clear();
        return;
    }
    nOutCount = std::max(nOutCount, 0);
    if (fFromRate == fToRate) {
        const float* pHead = pWindow + window.m_nTail;
        vOut.assign(pHead, pHead + std::min<int64_t>(window.m_nHead, nOutCount));
        return;
    }
    const int64_t nLength = GetConvertedLength(fFromRate, fToRate, nCount);
    if (nLength < 0) {
        vOut.clear();
        return;
    }
    Resampler resampler;
    resampler.Design(GetWidthForQuality(quality), fFromRate, fToRate);
    // With an empty window Process returns without writing, and these zeros are the result.
    vOut.assign(static_cast<size_t>(std::min<int64_t>(nLength, nOutCount)), 0.0f);
    float* pOut = vOut.data();
    // The tail lies in front, so sample 0 sits at index m_nTail and a read at -16 lands on the
    // first sample of a 16-sample tail.
    resampler.Process(&pWindow, 1, static_cast<int32_t>(nWindow), &pOut, 0, 0.0,
                      static_cast<double>(fFromRate) / fToRate, static_cast<int32_t>(vOut.size()), true,
                      static_cast<int32_t>(window.m_nTail));
}

} // namespace DSP
