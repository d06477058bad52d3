#pragma once

#include "base/CheckedValue.h"

#include <cstdint>

namespace DSP {
namespace ScrallElements {
namespace Delay {

// The delay's starting values and parameter ranges, as the product graph
// passes them; the initialisers are the product's own values.
struct DelayDefaults
{
    uint32_t m_uMode = 0;
    float m_fDryPercent = 100.0f;
    float m_fWetPercent = 0.0f;
    float m_fLowCutHz = 80.0f;
    float m_fLowQ = 0.2f;
    float m_fHighCutHz = 10000.0f;
    float m_fHighQ = 0.2f;
    float m_fDelayMs = 200.0f;
    float m_fFeedbackPercent = 20.0f;
    float m_fAmount = 0.25f;
    float m_fSpread = 1.0f;
    value_range<float> m_CutoffRange{20.0f, 20000.0f};
    value_range<float> m_QRange{0.2f, 12.0f};
    value_range<float> m_AmountRange{0.0f, 1.0f};
    value_range<float> m_SpreadRange{0.0f, 2.0f};
};

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
