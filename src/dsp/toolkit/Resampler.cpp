#include "dsp/toolkit/Resampler.h"

#include "dsp/toolkit/KaiserWindow.h"

#include <algorithm>
#include <cmath>

namespace DSP {

Resampler::Resampler() : m_nPhases(kPhases) {}

void Resampler::Design(float fWidth, float fFromRate, float fToRate)
{
    if (!(fWidth > 0.0f) || !(fFromRate > 0.0f) || !(fToRate > 0.0f))
        return;
    const float fRatio = std::max(1.0f, fFromRate / fToRate);
    const float fLength = static_cast<float>(m_nPhases) * fWidth * 2.0f * fRatio;
    // Far beyond any useful table: refused rather than overflowing.
    if (!(fLength < 1.0e9f))
        return;
    const int32_t nLength0 = static_cast<int32_t>(std::lround(fLength));
    const int32_t nLength = (nLength0 % 2) ? nLength0 : nLength0 + 1;
    const double f = 3.14159265358979323846 / static_cast<double>(static_cast<float>(m_nPhases) * fRatio);
    const int32_t c = nLength / 2;

    std::vector<float> p(static_cast<size_t>(nLength));
    p[static_cast<size_t>(c)] = 1.0f;
    const double dTwoCos = 2.0 * std::cos(f);
    double s2 = std::sin((-c - 2) * f), s1 = std::sin((-c - 1) * f);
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
    const float fGain = static_cast<float>(m_nPhases) / fSum;
    for (float& v : p)
        v *= fGain;

    m_nLength = nLength;
    m_vOffsets.assign(static_cast<size_t>(m_nPhases) + 1, 0);
    m_vBranches.assign(static_cast<size_t>(m_nPhases) + 1, std::vector<float>());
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
            if (idx < nLength)
                branch[j] = p[static_cast<size_t>(idx)];
        }
    }
}

void Resampler::Process(const float* const* ppIn, int32_t nChannels, int32_t nInCount, float* const* ppOut,
                        int32_t nOutOffset, double dPosition, double dStep, int32_t nOutCount,
                        bool bCopyAtUnitStep) const
{
    if (nOutCount <= 0 || nInCount <= 0 || nChannels <= 0)
        return;
    auto wrap = [nInCount](int64_t i) {
        const int64_t r = i % nInCount;
        return r < 0 ? r + nInCount : r;
    };
    if (dStep == 1.0 && bCopyAtUnitStep) {
        const int64_t uStart = std::isfinite(dPosition) ? wrap(static_cast<int64_t>(dPosition + 0.5)) : 0;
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
        const int32_t b = static_cast<int32_t>(m_nPhases * (x - dIp) + 0.5);
        const std::vector<float>& branch = m_vBranches[static_cast<size_t>(b)];
        const int64_t d = static_cast<int64_t>(dIp) - m_vOffsets[static_cast<size_t>(b)];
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
    return 4.0f + 24.0f * std::min(quality.m_val, 1.0f);
}

void Resampler::ResampleBuffer(float fFromRate, float fToRate, int32_t nCount, const float* pIn,
                               std::vector<float>& vOut, checked_value<float> quality)
{
    nCount = std::max(nCount, 0);
    if (fFromRate == fToRate) {
        vOut.assign(pIn, pIn + nCount);
        return;
    }
    const float fLength = static_cast<float>(nCount) * fToRate / fFromRate;
    // Rates that are not positive numbers give nothing to convert.
    if (!(fFromRate > 0.0f) || !(fToRate > 0.0f) || !(fLength < 2.0e9f)) {
        vOut.clear();
        return;
    }
    Resampler resampler;
    resampler.Design(GetWidthForQuality(quality), fFromRate, fToRate);
    vOut.assign(static_cast<size_t>(std::lround(fLength)), 0.0f);
    float* pOut = vOut.data();
    resampler.Process(&pIn, 1, nCount, &pOut, 0, 0.0, static_cast<double>(fFromRate) / fToRate,
                      static_cast<int32_t>(vOut.size()), true);
}

} // namespace DSP
