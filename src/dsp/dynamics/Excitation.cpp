#include "dsp/dynamics/Excitation.h"

#include "dsp/dynamics/ExcitationLookupTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace DSP {
namespace Dynamics {

Excitation::Excitation(int32_t nChannels, std::shared_ptr<const ExcitationLookupTable> pTable, float fSampleRate)
    : m_fSampleRate(fSampleRate)
    , m_nChannels(std::max<int32_t>(nChannels, 0))
    , m_pTable(pTable ? std::move(pTable) : std::make_shared<const ExcitationLookupTable>())
{
    const double h = 0.5 * fSampleRate;
    // Powers over half a second; the envelope's time constant grows slowly
    // with the rate (about 20.5 samples at 44.1 kHz).
    const double c = std::exp(-1.0 / h);
    const double e = std::pow(0.005 * h, 0.7);
    const double b = std::exp(e * 200.0 * -0.2 / h);
    const float fPowerCoeff = static_cast<float>(1.0 - c);
    const float fEnvelopeCoeff = static_cast<float>(1.0 - b);
    m_Channels.assign(static_cast<size_t>(m_nChannels),
                      ChannelState{{1.0f, 0.0f, fEnvelopeCoeff}, {0.0f, 0.0f, fPowerCoeff}, {0.0f, 0.0f, fPowerCoeff}});
}

void Excitation::SetMode(int32_t nMode)
{
    if (nMode == m_nMode)
        return;
    m_nMode = nMode;
    if (nMode == 0)
        Reset();
}

void Excitation::Reset()
{
    for (ChannelState& state : m_Channels) {
        state.m_Envelope.Settle();
        state.m_InputPower.Settle();
        state.m_OutputPower.Settle();
    }
}

namespace {

// The shaped value of one sample (the two curves, the level term and their
// blend) from the input and the envelope. Float is the stage's own arithmetic; double only evaluates the
// same formulas where float overflows (beyond about 1e18 the curves and the
// level term leave its range).
template <typename T>
T Shape(T x, T envelope, const ExcitationLookupTable::Entry* pEntries, T scale, T offset, int32_t nMaxIndex, T k)
{
    // Clamped in T first: a huge or non-finite position never reaches the
    // integer conversion. Beyond the ends the fraction leaves 0 ... 1, so the
    // curves go on along the last segment.
    const T d = scale * (T(0.8f) * x) + offset;
    int32_t i = 0;
    if (d >= T(nMaxIndex))
        i = nMaxIndex;
    else if (d > T(0))
        i = static_cast<int32_t>(d);
    const T f = d - T(i);
    const ExcitationLookupTable::Entry& e0 = pEntries[i];
    const ExcitationLookupTable::Entry& e1 = pEntries[i + 1];
    const T a = T(e0.m_fFirst) + (T(e1.m_fFirst) - T(e0.m_fFirst)) * f;
    const T s2 = T(e0.m_fSecond) + (T(e1.m_fSecond) - T(e0.m_fSecond)) * f;

    const T p = T(1.25f) * a + x;
    const T q = T(1.25f) * s2 + x;
    const T s = std::fabs(T(0.8f) * x) * T(0.3f) * envelope + x;
    return p + k * (T(0.5f) * (q - s) + s - p);
}

// Rounds to float, saturating at the largest float instead of overflowing.
// The product of two floats is exact in double, so rounding it here gives
// the float product's bits wherever that is finite.
float LimitToFloat(double v) { return static_cast<float>(std::min(std::max(v, double(-FLT_MAX)), double(FLT_MAX))); }

} // namespace

void Excitation::Process(uint32_t uFrames, float* const* ppChannels)
{
    if (m_nMode == 0 || m_nChannels == 0 || uFrames == 0)
        return;
    const ExcitationLookupTable& table = *m_pTable;
    const ExcitationLookupTable::Entry* pEntries = table.GetEntries();
    const float fScale = table.GetScale();
    const float fOffset = table.GetOffset();
    const int32_t nMaxIndex = table.GetMaxIndex();
    const float k = m_nMode == 1 ? 0.5625f : 0.0f;

    for (int32_t ch = 0; ch < m_nChannels; ++ch) {
        ChannelState& state = m_Channels[static_cast<size_t>(ch)];
        // Copies, so that the states stay in registers over the block.
        Smoother inPower = state.m_InputPower, envelope = state.m_Envelope, outPower = state.m_OutputPower;
        float* pData = ppChannels[ch];
        for (uint32_t n = 0; n < uFrames; ++n) {
            const float x = pData[n];
            const float fInPower = inPower.Step(x * x);
            const float fEnvelope = envelope.Step(std::fabs(x));

            float y = Shape<float>(x, fEnvelope, pEntries, fScale, fOffset, nMaxIndex, k);
            if (!std::isfinite(y))
                y = LimitToFloat(Shape<double>(x, fEnvelope, pEntries, fScale, fOffset, nMaxIndex, k));

            const float fOutPower = outPower.Step(y * y);
            // A power that overflowed counts as infinite here, so the gain
            // goes to its limit; with both overflowed there is no ratio to
            // match and the level stays.
            float g = std::sqrt((fInPower + 1e-15f) / (fOutPower + 1e-15f));
            if (std::isnan(g))
                g = 1.0f;
            g = std::min(std::max(g, 0.03f), 10.0f);
            // The float product where it is finite (it rounds the exact
            // product as the double one does), saturated where not.
            float fOut = g * y;
            if (!std::isfinite(fOut))
                fOut = LimitToFloat(double(g) * double(y));
            pData[n] = fOut;
        }
        state.m_InputPower = inPower;
        state.m_Envelope = envelope;
        state.m_OutputPower = outPower;
    }
}

} // namespace Dynamics
} // namespace DSP
