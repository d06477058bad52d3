#pragma once

#include <cstdint>

namespace DSP {

// Maps (band, template parameter) to the flat parameter index of a multiband
// element. The template's parameters before the first per-band one are
// shared by all bands and keep their indexes; then come the per-band ones,
// grouped by template parameter with the bands of one parameter adjacent.
// Plain value; [any].
class MultibandParamLayout
{
public:
    void Init(uint32_t uBandCount, uint32_t uFirstBandParam, uint32_t uParamCount)
    {
        m_uBandCount = uBandCount;
        m_uFirstBandParam = uFirstBandParam;
        m_uParamCount = uParamCount;
    }

    uint32_t GetBandCount() const { return m_uBandCount; }
    uint32_t GetFirstBandParam() const { return m_uFirstBandParam; }
    uint32_t GetParamCount() const { return m_uParamCount; }

    // Only for uParam >= GetFirstBandParam() (the shared parameters are not
    // per band).
    uint32_t GetParamIndex(uint32_t uBand, uint32_t uParam) const
    {
        return uBand + m_uFirstBandParam + (uParam - m_uFirstBandParam) * m_uBandCount;
    }

private:
    uint32_t m_uBandCount = 0;
    uint32_t m_uFirstBandParam = 0;
    uint32_t m_uParamCount = 0;
};

} // namespace DSP
