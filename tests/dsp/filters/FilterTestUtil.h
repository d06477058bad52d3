/*
 * Makes filter models by type number and turns the transfer function a model reports into an
 * impulse response and its L1 norm. MakeConfigured builds on MakeModel and adds type and
 * parameters. ImpulseResponse expands the coefficients, and L1Norm reduces the result to one
 * number.
 */
#pragma once

#include "dsp/filters/ChamberlinFilter.h"
#include "dsp/filters/FilterState.h"
#include "dsp/filters/MoogFilter.h"
#include "dsp/filters/MoogFilterVar1.h"
#include "dsp/filters/MoogFilterVar2.h"
#include "dsp/filters/RBJFilter.h"
#include "dsp/filters/SaturatedFilter.h"
#include "dsp/filters/SynthFilter.h"
#include "dsp/filters/VocalFormant.h"

#include <cmath>
#include <memory>
#include <vector>

namespace FilterTest {

using DSP::ScrallShared::Filter::FilterState;
using DSP::ScrallShared::Filter::TransferFunction;

// A fresh model of the class that realises a type.
inline std::unique_ptr<FilterState> MakeModel(uint32_t uType)
{
    using namespace DSP::ScrallShared::Filter;
    // The ranges are tried in ascending order, so each test covers only what the ones above left
    // over: type 7 fails here and is caught by the next.
    if (uType <= 5)
        return std::make_unique<RBJFilter>();
    if (uType <= 8)
        return std::make_unique<SynthFilter>();
    if (uType == 9)
        return std::make_unique<MoogFilter>();
    if (uType <= 12)
        return std::make_unique<MoogFilterVar1>();
    if (uType == 13)
        return std::make_unique<MoogFilterVar2>();
    if (uType <= 16)
        return std::make_unique<ChamberlinFilter>();
    if (uType <= 20)
        return std::make_unique<SaturatedFilter>();
    // Any number above 20 ends here, so the result is never null.
    return std::make_unique<VocalFormant>();
}

// A model set up as the engine does it; fresh smoothers take the values
// at once, so the model runs with fixed coefficients.
inline std::unique_ptr<FilterState> MakeConfigured(uint32_t uType, float fRate, float f, float g, float q, float res)
{
    std::unique_ptr<FilterState> p = MakeModel(uType);
    p->m_uType = uType;
    p->SetType(uType, fRate);
    p->SetParameters(fRate, f, g, q, res);
    return p;
}

// The first uLength samples of the impulse response of a transfer function.
inline std::vector<double> ImpulseResponse(const TransferFunction& tf, size_t uLength)
{
    std::vector<double> h(uLength, 0.0);
    // No coefficients give an all-zero response, not an impulse.
    if (tf.m_Coefficients.empty())
        return h;
    h[0] = 1.0;
    // Filters h by one section and stores the result back in h, so repeated calls form a cascade.
    auto run = [&](const double* b, const double* a, size_t m) {
        std::vector<double> x(h), y(uLength, 0.0);
        for (size_t n = 0; n < uLength; ++n)
        {
            double acc = 0.0;
            for (size_t i = 0; i < m && i <= n; ++i)
                acc += b[i] * x[n - i];
            for (size_t i = 1; i < m && i <= n; ++i)
                acc -= a[i] * y[n - i];
            y[n] = acc / a[0];
        }
        h = y;
    };
    const std::vector<double>& c = tf.m_Coefficients;
    // Sections take six values each, three numerator then three denominator, so twelve values make
    // two passes. Otherwise the list splits in half: ten values are five and five.
    if (tf.m_bSections)
        for (size_t s = 0; s + 6 <= c.size(); s += 6)
            run(&c[s], &c[s + 3], 3);
    else
        run(c.data(), c.data() + c.size() / 2, c.size() / 2);
    return h;
}

// For a linear filter no output sample can exceed this sum times the input peak.
inline double L1Norm(const std::vector<double>& h)
{
    double sum = 0.0;
    for (double v : h)
        sum += std::fabs(v);
    return sum;
}

} // namespace FilterTest
