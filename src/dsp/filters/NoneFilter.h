#pragma once

#include "dsp/filters/FilterState.h"

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Pass-through: no type selects it; it completes every node's model set.
class NoneFilter : public FilterState
{
public:
    void UpdateCoefficients() override {}
    void Process(uint32_t, float*) override {}
    void Reset() override {}
    void ComputeBiquad(double* pOut, float, float, float, float, float) const override
    {
        static const double kIdentity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
        for (int i = 0; i < 6; ++i)
            pOut[i] = kIdentity[i];
    }
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
