#pragma once

#include "dsp/toolkit/MultibandParamLayout.h"

#include <cstdint>

namespace DSP {

// The layout mix-in of the multiband elements.
class MultibandParamMapper {
public:
    // [any]
    uint32_t GetParamIndex(uint32_t uBand, uint32_t uParam) const { return m_layout.GetParamIndex(uBand, uParam); }
    const MultibandParamLayout& GetParamLayout() const { return m_layout; }

protected:
    MultibandParamLayout m_layout;
};

} // namespace DSP
