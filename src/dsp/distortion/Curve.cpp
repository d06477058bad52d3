/*
 * Evaluates transfer curves over [0, 1], each shaped by a tension plus an offset. Except for the
 * linear shape, constructors and setters turn that sum into cached constants through Derive, and
 * Evaluate and Slope read them, so a change to either input has to go through a setter. CurveValue
 * keeps one shape in its own storage beside a type tag. WriteCurve puts such a tag ahead of the
 * shape's fields, and ReadCurve uses it to pick the constructor that reads them back.
 */
#include "dsp/distortion/Curve.h"

#include "base/DataStream.h"

#include <cmath>
#include <new>
#include <stdexcept>

namespace DSP {
namespace Waveshaper {

namespace {

constexpr float kTwoPi = 6.2831855f;

float ClampUnit(float t)
{
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // NaN gives 0
}

// The logarithmic map of [0, 1] onto itself.
float LogMap(float u)
{
    // The factor is e - 1, so u = 1 gives ln(e) = 1. An input of 0.5 gives about 0.62: results
    // rise fastest at the low end.
    const float p = 1.7182819f * u;
    return float(std::log(1.0 + double(p)));
}

uint32_t Nearest(float v)
{
    // Adding 0.5 makes the truncation round to nearest. Negative values and NaN give 0, as
    // converting them to unsigned could be undefined.
    return v >= 0.0f ? uint32_t(v + 0.5f) : 0;
}

} // namespace

float TensionCurve::EffectiveTension() const
{
    // Only the sum is clamped, so the stored values survive: 0.8 with offset 0.4 acts as 1, and
    // lowering the offset to 0.1 gives 0.9.
    return ClampUnit(m_fTension + m_fOffset);
}

void TensionCurve::Write(Util::DataStream& stream) const
{
    stream << m_fTension << m_fOffset;
}

// --- LinearCurve

LinearCurve::LinearCurve(Util::DataStream& stream) : TensionCurve(0.5f, 0.0f)
{
    float fTension;
    stream >> fTension;
    // The negated test rejects NaN too. The offset read next may have any value, as
    // EffectiveTension clamps the sum.
    if (!(fTension >= 0.0f && fTension <= 1.0f))
        throw std::runtime_error("The tension value is out of range");
    m_fTension = fTension;
    stream >> m_fOffset;
}

float LinearCurve::Evaluate(float x) const
{
    // Two straight pieces meet at (0.5, t): with t = 0.8, x = 0.25 gives 0.4 and x = 0.75 gives
    // 0.9.
    const float t = EffectiveTension();
    if (x <= 0.5f)
        return 2.0f * x * t;
    return (x - 0.5f) * 2.0f * (1.0f - t) + t;
}

float LinearCurve::Slope(float x) const
{
    const float t = EffectiveTension();
    return x <= 0.5f ? 2.0f * t : 2.0f * (1.0f - t);
}

// --- SineWave

SineWave::SineWave(float fTension, float fOffset) : TensionCurve(fTension, fOffset) { Derive(); }

SineWave::SineWave(Util::DataStream& stream) : TensionCurve(0.5f, 0.0f)
{
    stream >> m_fTension >> m_fOffset;
    Derive();
}

void SineWave::SetTension(float f) { m_fTension = f; Derive(); }
void SineWave::SetTensionOffset(float f) { m_fOffset = f; Derive(); }

void SineWave::Derive()
{
    // The extra half cycle makes the curve end at 1, since the cosine is -1 at x = 1. Tension 0
    // gives half a cycle, 0.5 gives n = 9 and so 9.5 cycles, and 1 gives 15.5.
    const uint32_t n = Nearest(15.0f * LogMap(EffectiveTension()));
    m_fW = (float(n) + 0.5f) * kTwoPi;
}

float SineWave::Evaluate(float x) const { return 0.5f - 0.5f * std::cos(m_fW * x); }
float SineWave::Slope(float x) const { return 0.5f * m_fW * std::sin(m_fW * x); }

// --- SquareWave

SquareWave::SquareWave(float fTension, float fOffset) : TensionCurve(fTension, fOffset) { Derive(); }

SquareWave::SquareWave(Util::DataStream& stream) : TensionCurve(0.5f, 0.0f)
{
    stream >> m_fTension >> m_fOffset;
    Derive();
}

void SquareWave::SetTension(float f) { m_fTension = f; Derive(); }
void SquareWave::SetTensionOffset(float f) { m_fOffset = f; Derive(); }

void SquareWave::Derive()
{
    const float t = EffectiveTension();
    // The count climbs from 1 to 15 periods below tension 0.5 and falls back to 1 above it: 0.25
    // gives 10, 0.75 gives 6. It stays at least 1, so the reciprocal is finite.
    const uint32_t n = t < 0.5f ? Nearest(1.0f + 14.0f * LogMap(2.0f * t)) : Nearest(15.0f - 14.0f * LogMap(2.0f * t - 1.0f));
    m_fP = 1.0f / float(n);
    m_fH = 0.5f * m_fP;
}

float SquareWave::Evaluate(float x) const
{
    // The ends are pinned because the phase test alone would give 1 at x = 0 in the upper tension
    // half, and at x = 1 rounding in fmod could pick either level.
    if (x == 0.0f)
        return 0.0f;
    if (x == 1.0f)
        return 1.0f;
    const bool bLow = std::fmod(x, m_fP) < m_fH;
    if (EffectiveTension() < 0.5f)
        return bLow ? 0.0f : 1.0f;
    return bLow ? 1.0f : 0.0f;
}

// --- StairCurve

StairCurve::StairCurve(float fTension, float fOffset) : TensionCurve(fTension, fOffset) { Derive(); }

StairCurve::StairCurve(Util::DataStream& stream) : TensionCurve(0.5f, 0.0f)
{
    stream >> m_fTension >> m_fOffset;
    Derive();
}

void StairCurve::SetTension(float f) { m_fTension = f; Derive(); }
void StairCurve::SetTensionOffset(float f) { m_fOffset = f; Derive(); }

void StairCurve::Derive()
{
    const float t = EffectiveTension();
    uint32_t d;
    if (t < 0.5f)
    {
        // Below 0.5 the d treads lie strictly between 0 and 1: tension 0.25 gives d = 7, so x =
        // 0.5 yields (3 + 1) / 8 = 0.5.
        d = Nearest(1.0f + 9.0f * LogMap(2.0f * t));
        m_fM = float(d);
        m_uC = 1;
    }
    else
    {
        d = Nearest(10.0f - 9.0f * LogMap(2.0f * t - 1.0f));
        // From 0.5 up the d + 2 treads include both 0 and 1: tension 1 gives d = 1 and the levels
        // 0, 0.5 and 1. Unpinned, x = 1 would reach 1.5 there.
        m_fM = float(d + 2);
        m_uC = 0;
    }
    m_fS = 1.0f / float(d + 1);
}

float StairCurve::Evaluate(float x) const
{
    if (x == 0.0f)
        return 0.0f;
    if (x == 1.0f)
        return 1.0f;
    // Whole steps in float: exact for the step counts here, and defined
    // for x outside [0, 1] as well.
    return (std::trunc(x * m_fM) + float(m_uC)) * m_fS;
}

// --- TensionSpline

TensionSpline::TensionSpline(float fTension, float fOffset)
    : m_fA(0.5f), m_fTension(fTension), m_fOffset(fOffset), m_fK(1.0f), m_fS(0.0f), m_fH(0.0f), m_bFlipped(false)
{
    Derive();
}

TensionSpline::TensionSpline(Util::DataStream& stream) : TensionSpline()
{
    float fIgnored;
    bool bIgnored;
    // Takes the fields in the order Write sends them, so that the next record starts at the right
    // place. The derived ones are dropped and computed afresh.
    stream >> fIgnored >> m_fTension >> m_fOffset >> fIgnored >> fIgnored >> bIgnored;
    Derive();
}

void TensionSpline::SetTension(float f) { m_fTension = f; Derive(); }
void TensionSpline::SetTensionOffset(float f) { m_fOffset = f; Derive(); }

void TensionSpline::Derive()
{
    const float t = ClampUnit(m_fTension + m_fOffset);
    if (t >= 0.5f)
    {
        // Only the half from 0.5 up is solved; lower tensions use the same curve turned about
        // (0.5, 0.5), so 0.3 is handled as 0.7 with the flip set.
        m_fA = t;
        m_bFlipped = false;
    }
    else
    {
        m_fA = 1.0f - t;
        m_bFlipped = true;
    }
    // The cap holds 2 * m_fA - 1 at 0.99 or less. g tends to that value as k grows, so it can drop
    // below 1 inside the search range.
    if (m_fA > 0.995f)
        m_fA = 0.995f;
    // The sharpness: the largest k on [1, 50] (to 16 halvings) whose slope
    // at the far end is not negative.
    const float sigma = 1.0f - 2.0f * m_fA;
    // This is the amount Slope subtracts from 1 at u = 1. For m_fA = 0.75, g(1) is about 0.66, so
    // the search stops at once with k = 1.
    const auto g = [sigma](float k) {
        const float s = std::sinh(k);
        return (k - s) * sigma / (s - 2.0f * std::sinh(0.5f * k));
    };
    float lo = 1.0f, hi = 50.0f;
    for (int i = 0; i < 16; ++i)
    {
        if (g(lo) <= 1.0f)
            break;
        const float mid = 0.5f * (lo + hi);
        if (g(mid) <= 1.0f)
            hi = mid;
        else
            lo = mid;
    }
    m_fK = lo;
    m_fS = std::sinh(m_fK);
    m_fH = std::sinh(0.5f * m_fK);
}

float TensionSpline::Evaluate(float x) const
{
    const float u = m_bFlipped ? 1.0f - x : x;
    // The correction vanishes at u = 0 and u = 1, and at u = 0.5 it lifts y to exactly m_fA, apart
    // from rounding. The curve thus runs from 0 to 1 through the effective tension at its middle.
    const float y = u - (2.0f * m_fA - 1.0f) * (std::sinh(m_fK - m_fK * u) + (u - 1.0f) * m_fS) / (m_fS - 2.0f * m_fH);
    return m_bFlipped ? 1.0f - y : y;
}

float TensionSpline::Slope(float x) const
{
    const float u = m_bFlipped ? 1.0f - x : x;
    // Turning a curve about a point keeps its slope, so the flipped case needs only the mirrored
    // u, with no change of sign.
    return 1.0f - (2.0f * m_fA - 1.0f) * (m_fS - m_fK * std::cosh(m_fK - m_fK * u)) / (m_fS - 2.0f * m_fH);
}

void TensionSpline::Write(Util::DataStream& stream) const
{
    stream << m_fA << m_fTension << m_fOffset << m_fS << m_fH << m_bFlipped;
}

// --- TriangleWave

TriangleWave::TriangleWave(float fTension, float fOffset) : TensionCurve(fTension, fOffset) { Derive(); }

TriangleWave::TriangleWave(Util::DataStream& stream) : TensionCurve(0.5f, 0.0f)
{
    stream >> m_fTension >> m_fOffset;
    Derive();
}

void TriangleWave::SetTension(float f) { m_fTension = f; Derive(); }
void TriangleWave::SetTensionOffset(float f) { m_fOffset = f; Derive(); }

void TriangleWave::Derive()
{
    // As with the sine, the half period left over ends the curve on a peak at x = 1. Tension 0
    // gives period 2 and half period 1, which is the identity on [0, 1].
    const uint32_t n = Nearest(15.0f * LogMap(EffectiveTension()));
    m_fP = 1.0f / (float(n) + 0.5f);
    m_fH = 0.5f * m_fP;
}

float TriangleWave::Evaluate(float x) const
{
    const float r = std::fmod(x, m_fP);
    if (r < m_fH)
        return m_fH == 0.0f ? 0.0f : r / m_fH;
    return m_fP == m_fH ? 1.0f : 1.0f - (r - m_fH) / (m_fP - m_fH);
}

float TriangleWave::Slope(float x) const
{
    const float r = std::fmod(x, m_fP);
    return r < m_fH ? 1.0f / m_fH : -1.0f / m_fH;
}

// --- CurveValue and the tagged records

void CurveValue::Construct(uint32_t uTag, const Curve* pSource)
{
    // The tag must name the real type of pSource, since the casts below are unchecked, and
    // m_aStorage must hold no live object.
    m_uTag = uTag;
    switch (uTag)
    {
    case kSineWave: m_pCurve = new (m_aStorage) SineWave(static_cast<const SineWave&>(*pSource)); break;
    case kSquareWave: m_pCurve = new (m_aStorage) SquareWave(static_cast<const SquareWave&>(*pSource)); break;
    case kStairCurve: m_pCurve = new (m_aStorage) StairCurve(static_cast<const StairCurve&>(*pSource)); break;
    case kTensionSpline: m_pCurve = new (m_aStorage) TensionSpline(static_cast<const TensionSpline&>(*pSource)); break;
    case kTriangleWave: m_pCurve = new (m_aStorage) TriangleWave(static_cast<const TriangleWave&>(*pSource)); break;
    default: m_pCurve = new (m_aStorage) LinearCurve(static_cast<const LinearCurve&>(*pSource)); break;
    }
}

CurveValue& CurveValue::operator=(const CurveValue& other)
{
    // Self-assignment would destroy the very curve that is about to be copied.
    if (this != &other)
    {
        // Every shape is a flat record whose copy cannot throw.
        Get().~Curve();
        Construct(other.m_uTag, &other.Get());
    }
    return *this;
}

void WriteCurve(const Curve& curve, Util::DataStream& stream)
{
    // Stays in force when none of the casts below match, so a linear curve needs no test.
    uint32_t uTag = kLinearCurve;
    if (dynamic_cast<const SineWave*>(&curve))
        uTag = kSineWave;
    else if (dynamic_cast<const SquareWave*>(&curve))
        uTag = kSquareWave;
    else if (dynamic_cast<const StairCurve*>(&curve))
        uTag = kStairCurve;
    else if (dynamic_cast<const TensionSpline*>(&curve))
        uTag = kTensionSpline;
    else if (dynamic_cast<const TriangleWave*>(&curve))
        uTag = kTriangleWave;
    stream << uTag;
    curve.Write(stream);
}

void WriteCurve(const CurveValue& curve, Util::DataStream& stream)
{
    WriteCurve(curve.Get(), stream);
}

CurveValue ReadCurve(Util::DataStream& stream)
{
    uint32_t uTag;
    stream >> uTag;
    switch (uTag)
    {
    case kLinearCurve: return LinearCurve(stream);
    case kSineWave: return SineWave(stream);
    case kSquareWave: return SquareWave(stream);
    case kStairCurve: return StairCurve(stream);
    case kTensionSpline: return TensionSpline(stream);
    case kTriangleWave: return TriangleWave(stream);
    // An unknown tag leaves the length of the record unknown, so reading cannot go on;
    // MakeDefaultCurve, with no stream to follow, falls back to the linear curve instead.
    default: throw std::runtime_error("Unrecognized curve type");
    }
}

CurveValue MakeDefaultCurve(uint32_t uTag)
{
    switch (uTag)
    {
    case kSineWave: return SineWave();
    case kSquareWave: return SquareWave();
    case kStairCurve: return StairCurve();
    case kTensionSpline: return TensionSpline();
    case kTriangleWave: return TriangleWave();
    default: return LinearCurve();
    }
}

} // namespace Waveshaper
} // namespace DSP
