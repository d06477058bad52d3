/*
 * Samples a pair of saturation curves at evenly spaced inputs, so that a reader can interpolate
 * between neighbouring entries instead of evaluating them. Build stores a scale and offset with
 * the entries, and a reader maps x to its position as scale * x + offset. The standard table is
 * built on the first GetStandard call, which therefore bears the cost.
 */
#include "dsp/dynamics/ExcitationLookupTable.h"

#include "base/Exception.h"

#include <cmath>

namespace DSP {
namespace Dynamics {

ExcitationLookupTable::ExcitationLookupTable()
{
    Build(kMinimum, kMaximum, kPoints, [](float x) { return std::make_pair(FirstCurve(x), SecondCurve(x)); });
}

std::shared_ptr<const ExcitationLookupTable> ExcitationLookupTable::GetStandard()
{
    static const std::shared_ptr<const ExcitationLookupTable> pStandard =
        std::make_shared<const ExcitationLookupTable>();
    return pStandard;
}

void ExcitationLookupTable::Build(float fMinimum, float fMaximum, int32_t nCount, const CurveFunction& curve)
{
    if (!curve)
        HV_THROW(Exception::Base("Excitation table built without a curve function"));
    // The negated comparison also rejects NaN bounds.
    if (nCount < 2 || !(fMaximum > fMinimum))
        HV_THROW(Exception::Base("Excitation table needs two points or more over a non-empty range"));

    // The standard table gets scale 256 and offset 2048: x = 0 falls on entry 2048, and the last
    // entry is at 7.99609375.
    const float fScale = static_cast<float>(nCount) / (fMaximum - fMinimum);
    const float fOffset = -fScale * fMinimum;
    std::vector<Entry> entries(static_cast<size_t>(nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        const float x = (static_cast<float>(i) - fOffset) / fScale;
        const std::pair<float, float> values = curve(x);
        entries[static_cast<size_t>(i)] = {values.first, values.second};
    }
    // Swapped in only after every curve call has returned, so a throwing curve leaves the old
    // table intact.
    m_entries.swap(entries);
    m_fScale = fScale;
    m_fOffset = fOffset;
    // Interpolation reads entries i and i + 1.
    m_nMaxIndex = nCount - 2;
}

float ExcitationLookupTable::FirstCurve(float x)
{
    // sin(0.8 pi (x^2/16 + x/4)) / (0.2 pi): slope 1 at 0, the square term
    // makes it asymmetric (even harmonics).
    const float u = 0.25f * x + 0.5f;
    // Equals x^2/4 + x; x = 1 gives 1.25.
    const float w = (u * u - 0.25f) * 4.0f;
    const float fFourTenthsPi = static_cast<float>(0.4 * M_PI);
    return static_cast<float>(std::sin(static_cast<double>(w) * M_PI * 0.25 * 0.8) / (0.5 * static_cast<double>(fFourTenthsPi)));
}

float ExcitationLookupTable::SecondCurve(float x)
{
    const double d = x;
    // Splitting by sign keeps both denominators at 1 or above.
    return static_cast<float>(d > 0.0 ? 1.0 - 1.0 / (d + 1.0) : 1.0 / (1.0 - d) - 1.0);
}

} // namespace Dynamics
} // namespace DSP
