/*
 * Renders a curve into a table of 2048 raw points followed by 2048 smoothed ones, and shapes audio
 * by reading the smoothed half. Rebuild and SetSmoothing lead to Smooth, which writes into the
 * table's private pages and then refreshes the identity flag that lets the Process functions
 * return early. The points pointer aims either at a shared immutable block or at the private
 * pages; Rebuild and MakeOwn switch it to the private ones, and Share switches it back. In audio
 * processing, single samples and groups of four use the same table and range.
 */
#include "dsp/distortion/TransferTable.h"

#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/simd/Kernels.h"

#include <cmath>
#include <cstring>

namespace DSP {
namespace Waveshaper {

namespace {

constexpr uint32_t kN = TransferTable::kNumPoints;
constexpr float kTop = float(TransferTable::kLastPosition);
constexpr float kLn50 = 3.912023f;
constexpr float kInvLn50 = 0.2556222f;
// e to this power is about 2.4e38, still below the largest float, so the clamped exponential stays
// finite.
constexpr float kExpLimit = 88.37626f;

// Single-precision polynomial logarithm and exponential (the Cephes
// approximations), so the log domain behaves alike on every platform.
float CephesLog(float x)
{
    if (!(x > 0.0f) || std::isinf(x))
        return std::log(x);  // NaN, zero, negative and infinite inputs
    int e;
    float m = std::frexp(x, &e);
    // frexp gives m in [0.5, 1); the branch shifts it so that the polynomial sees values near 0.
    // For x = 1, m = 0.5 and e = 1 become m = 0 and e = 0, and the result is 0.
    if (m < 0.707106781186547524f)
    {
        e -= 1;
        m = m + m - 1.0f;
    }
    else
        m = m - 1.0f;
    const float z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    const float fe = float(e);
    y += fe * -2.12194440e-4f;
    y += -0.5f * z;
    return m + y + fe * 0.693359375f;
}

float CephesExp(float x)
{
    // Left early because converting NaN to int below would be undefined.
    if (x != x)
        return x;
    x = x > kExpLimit ? kExpLimit : (x < -kExpLimit ? -kExpLimit : x);
    const float fx = std::floor(x * 1.44269504088896341f + 0.5f);
    x -= fx * 0.693359375f;
    x -= fx * -2.12194440e-4f;
    const float z = x * x;
    float y = 1.9875691500e-4f;
    y = y * x + 1.3981999507e-3f;
    y = y * x + 8.3334519073e-3f;
    y = y * x + 4.1665795894e-2f;
    y = y * x + 1.6666665459e-1f;
    y = y * x + 5.0000001201e-1f;
    y = y * z + x + 1.0f;
    return std::ldexp(y, int(fx));
}

inline float SignOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

inline float Warp(float u) { return SignOf(u) * CephesLog(49.0f * std::fabs(u) + 1.0f) * kInvLn50; }

// At t = 1 this gives (50 - 1) * 0.02 = 0.98, so Warp followed by Unwarp loses 2 percent.
inline float Unwarp(float t)
{
    const float a = std::fabs(t) * kLn50;
    return SignOf(t) * (CephesExp(a < kExpLimit ? a : kExpLimit) - 1.0f) * 0.02f;
}

// Symmetric kernel's single-sample path: the platform's logarithm.
inline float WarpMagnitudePlatform(float a) { return std::log(49.0f * a + 1.0f) * kInvLn50; }

// The index of a position: clamped to 0 ... 2046 before truncation, so
// NaN, infinite and huge positions stay inside the table.
inline uint32_t IndexOf(float fPos)
{
    return uint32_t(fPos > 0.0f ? (fPos < kTop ? fPos : kTop) : 0.0f);
}

// The index is clamped but the position is not, so outside the table the first or last pair is
// extended as a line: position 2048 reads point 2046 plus 2 times the step to point 2047.
inline float Interpolate(const float* pTable, float fPos)
{
    const uint32_t i = IndexOf(fPos);
    return pTable[i] + (fPos - float(i)) * (pTable[i + 1] - pTable[i]);
}

// Weight 0 returns the input, so a curve that misses the origin does not turn digital silence into
// a constant offset.
inline float Blend(float fShaped, float x)
{
    const float w = SmallSignalWeight(x);
    return fShaped * w + (1.0f - w) * x;
}

} // namespace

// The kernels' view of a table.
struct TableKernel {
    // The single-sample reading.
    static float Single(const TransferTable& t, float v)
    {
        const float fPos = t.m_fLo == t.m_fHi ? 0.0f : (v - t.m_fLo) / (t.m_fHi - t.m_fLo) * kTop;
        return Interpolate(t.GetSmoothed(), fPos);
    }

    template <bool kBipolar>
    static void Run(uint32_t uChannels, uint32_t uFrames, float* const* pp, const TransferTable& t, bool bLog)
    {
        for (uint32_t c = 0; c < uChannels; ++c)
        {
            float* x = pp[c];
            uint32_t i = 0;
            // Single samples up to a 16-byte boundary, then whole groups of four, then the rest.
            // 35 frames starting 8 bytes past a boundary split into 2, 32 and 1.
            for (; i < uFrames && (reinterpret_cast<uintptr_t>(x + i) & 15) != 0; ++i)
                x[i] = SingleSample<kBipolar>(t, x[i], bLog);
            // The lanes share one range: their reading runs as a kernel.
            const uint32_t uLanes = (uFrames - i) / 4 * 4;
            Simd::ShapeThroughTable(x + i, uLanes, t.GetSmoothed(), t.m_afLaneLo[0], t.m_afLaneScale[0], kTop,
                                    !kBipolar, bLog);
            i += uLanes;
            for (; i < uFrames; ++i)
                x[i] = SingleSample<kBipolar>(t, x[i], bLog);
        }
    }

    template <bool kBipolar>
    static float SingleSample(const TransferTable& t, float x, bool bLog)
    {
        float F;
        if (kBipolar)
            F = bLog ? Unwarp(Single(t, Warp(x))) : Single(t, x);
        else
        {
            // The table is read at the magnitude and the sign is put back after the log
            // conversion, which makes the response odd.
            const float sigma = x >= 0.0f ? 1.0f : -1.0f;
            const float a = std::fabs(x);
            F = sigma * (bLog ? Unwarp(Single(t, WarpMagnitudePlatform(a))) : Single(t, a));
        }
        return Blend(F, x);
    }
};

namespace {

// Every table starts on one block of zeros.
const std::shared_ptr<const std::vector<float>>& SharedZeros()
{
    static const std::shared_ptr<const std::vector<float>> kZeros =
        std::make_shared<const std::vector<float>>(2 * kN, 0.0f);
    return kZeros;
}

} // namespace

TransferTable::TransferTable()
    : m_fSmoothing(0.0f),
      m_fLo(0.0f),
      m_fHi(1.0f),
      m_fScale(kTop),
      m_pPoints(SharedZeros()->data()),
      m_pShared(SharedZeros()),
      m_vOwn(2 * kN, OwnPages()),
      m_bBipolar(true)
{
    // Smoothing zeros gives zeros: the tables are already what Smooth makes.
    SetRange(0.0f, 1.0f);
}

TransferTable::TransferTable(const PiecewiseCurve& curve, bool bBipolar) : TransferTable()
{
    Rebuild(curve, bBipolar);
}

TransferTable::TransferTable(const TransferTable& other)
    : m_fSmoothing(other.m_fSmoothing),
      m_fLo(other.m_fLo),
      m_fHi(other.m_fHi),
      m_fScale(other.m_fScale),
      m_pPoints(other.m_pPoints),
      m_pShared(other.m_pShared),
      m_vOwn(2 * kN, OwnPages()),
      m_bBipolar(other.m_bBipolar),
      m_bIdentity(other.m_bIdentity)
{
    std::memcpy(m_afLaneScale, other.m_afLaneScale, sizeof m_afLaneScale);
    std::memcpy(m_afLaneLo, other.m_afLaneLo, sizeof m_afLaneLo);
    // A copied pointer would aim into the source's private pages, so points living there are
    // copied and the pointer is moved to this table's pages.
    if (!other.ReadsShared())
    {
        std::memcpy(m_vOwn.data(), other.m_pPoints, 2 * kN * sizeof(float));
        m_pPoints = m_vOwn.data();
    }
}

TransferTable::TransferTable(TransferTable&& other) noexcept
    : m_fSmoothing(other.m_fSmoothing),
      m_fLo(other.m_fLo),
      m_fHi(other.m_fHi),
      m_fScale(other.m_fScale),
      m_pPoints(other.m_pPoints),
      m_pShared(std::move(other.m_pShared)),
      m_vOwn(std::move(other.m_vOwn)),
      m_bBipolar(other.m_bBipolar),
      m_bIdentity(other.m_bIdentity)
{
    std::memcpy(m_afLaneScale, other.m_afLaneScale, sizeof m_afLaneScale);
    std::memcpy(m_afLaneLo, other.m_afLaneLo, sizeof m_afLaneLo);
    // The source reads zeros, so that it can still be copied and read.
    other.m_pShared = SharedZeros();
    other.m_pPoints = other.m_pShared->data();
}

// Pointer, shared block and private pages travel together, so each pointer still aims into a block
// its table holds. The source keeps its settings but holds foreign points: destroy or refill it,
// do not read it.
TransferTable& TransferTable::operator=(TransferTable& other)
{
    if (this != &other)
    {
        m_fSmoothing = other.m_fSmoothing;
        m_fLo = other.m_fLo;
        m_fHi = other.m_fHi;
        m_fScale = other.m_fScale;
        std::memcpy(m_afLaneScale, other.m_afLaneScale, sizeof m_afLaneScale);
        std::memcpy(m_afLaneLo, other.m_afLaneLo, sizeof m_afLaneLo);
        m_bBipolar = other.m_bBipolar;
        m_bIdentity = other.m_bIdentity;
        // Exchanges leave every reference count as it was: nothing is freed here.
        std::swap(m_pPoints, other.m_pPoints);
        m_pShared.swap(other.m_pShared);
        std::swap(m_vOwn, other.m_vOwn);
    }
    return *this;
}

TransferTable& TransferTable::operator=(TransferTable&& other) noexcept
{
    // other is an lvalue here, so this picks the exchanging overload.
    return *this = other;
}

void TransferTable::Share()
{
    if (ReadsShared())
        return;
    // Copied and repointed before the private pages are replaced, since the points live there
    // until then.
    m_pShared = std::make_shared<const std::vector<float>>(m_pPoints, m_pPoints + 2 * kN);
    m_pPoints = m_pShared->data();
    // The written pages would only wait for the next write.
    m_vOwn = ZeroPageBuffer<float>(2 * kN, OwnPages());
}

// Carries over only the raw half, so Smooth has to follow at once, as in SetSmoothing. The
// reference to the shared block stays in m_pShared, because dropping the last one would free
// memory.
void TransferTable::MakeOwn()
{
    if (m_pPoints == m_vOwn.data())
        return;
    std::memcpy(m_vOwn.data(), m_pPoints, kN * sizeof(float));
    m_pPoints = m_vOwn.data();
}

void TransferTable::SetRange(float fLo, float fHi)
{
    m_fLo = fLo;
    m_fHi = fHi;
    m_fScale = fLo == fHi ? 0.0f : kTop / (fHi - fLo);
    for (int k = 0; k < 4; ++k)
    {
        m_afLaneScale[k] = m_fScale;
        m_afLaneLo[k] = m_fLo;
    }
}

void TransferTable::Rebuild(const PiecewiseCurve& curve, bool bBipolar)
{
    const float fLo = curve.GetPoint(0).x;
    const float fHi = curve.GetPoint(curve.GetNumPoints() - 1).x;
    SetRange(fLo, fHi);
    // Every raw point is written: no need to carry the shared ones over.
    float* pRaw = m_vOwn.data();
    m_pPoints = pRaw;
    // i = 2046 samples hi itself; i = 2047 asks the curve for a value one step past hi, the far
    // end for interpolating there.
    for (uint32_t i = 0; i < kN; ++i)
    {
        const float q = float(i) / kTop;
        pRaw[i] = curve.Evaluate(fLo + (fHi - fLo) * q);
    }
    m_bBipolar = bBipolar;
    Smooth();
}

void TransferTable::SetSmoothing(float fAmount)
{
    const float fNew = fAmount > 0.0f ? fAmount : 0.0f;
    // The smoothed table always follows the raw one and the amount: the
    // same amount again would compute the same table.
    if (std::memcmp(&fNew, &m_fSmoothing, sizeof(float)) == 0)
        return;
    m_fSmoothing = fNew;
    MakeOwn();
    Smooth();
}

// Filters forward and then backward, so the lag of one pass cancels that of the other. Works on
// the private pages directly: m_pPoints must already aim there.
void TransferTable::Smooth()
{
    const uint32_t n = kN;
    const float a = m_fSmoothing;
    const float* raw = m_vOwn.data();
    float* sm = m_vOwn.data() + n;
    // The backward pass's warm-up lives only within this call.
    float scr[kN];
    if (a == 0.0f)
    {
        // Every step would copy its input: the passes leave the raw values.
        std::memcpy(sm, raw, n * sizeof(float));
        m_bIdentity = ComputeIdentity();
        return;
    }
    // For amount 0.1, bipolar, n * a is 204.8 points and c about 0.00487. Symmetric tables halve
    // the exponent, doubling the reach in points, as their points cover magnitudes only.
    const float c = float(1.0 - std::exp(-(m_bBipolar ? 1.0 : 0.5) / (double(n) * double(a))));
    float s;
    const auto step = [&s, c](float v) { s = s + (v - s) * c; };
    if (m_bBipolar)
    {
        s = raw[0];
        sm[0] = s;
        for (uint32_t k = 1; k < n; ++k)
        {
            step(raw[k]);
            sm[k] = s;
        }
        // Runs the filter on past the end with the last value held, then back over that stretch,
        // so the backward pass enters at the last point with a settled state.
        for (uint32_t k = 0; k < n; ++k)
        {
            step(raw[n - 1]);
            scr[k] = s;
        }
        for (uint32_t k = n; k-- > 0;)
            step(scr[k]);
        for (uint32_t k = n; k-- > 0;)
        {
            step(sm[k]);
            sm[k] = s;
        }
    }
    else
    {
        // Warm up on the odd continuation below 0, run from its far end.
        s = -raw[n - 1];
        // Stops at 1 because point 0 is the centre of the mirror and is taken by the pass that
        // follows.
        for (uint32_t k = n - 1; k >= 1; --k)
            step(-raw[k]);
        for (uint32_t k = 0; k < n; ++k)
        {
            step(raw[k]);
            sm[k] = s;
        }
        for (uint32_t k = 0; k < n; ++k)
        {
            step(raw[n - 1]);
            scr[k] = s;
        }
        for (uint32_t k = n - 1; k >= 1; --k)
            step(scr[k]);
        for (uint32_t k = n; k-- > 0;)
        {
            step(sm[k]);
            sm[k] = s;
        }
    }
    m_bIdentity = ComputeIdentity();
}

// Exact comparison over all 2048 points, the one past hi included; a NaN among them also gives
// false.
bool TransferTable::ComputeIdentity() const
{
    // The positions as Rebuild samples them; any other rounding only
    // declines the shortcut. Equal ends map every input to point 0.
    if (m_fLo == m_fHi)
        return false;
    const float* sm = GetSmoothed();
    for (uint32_t i = 0; i < kN; ++i)
        if (sm[i] != m_fLo + (m_fHi - m_fLo) * (float(i) / kTop))
            return false;
    return true;
}

float TransferTable::Lookup(float v) const
{
    return TableKernel::Single(*this, v);
}

void ProcessBipolar(uint32_t uChannels, uint32_t uFrames, float* const* ppChannels, const TransferTable& table, bool bLog)
{
    // Log mode is excluded since the warp and its counterpart scale by 0.98 even over an identity
    // table.
    if (!bLog && table.IsIdentity())
        return;
    TableKernel::Run<true>(uChannels, uFrames, ppChannels, table, bLog);
}

void ProcessSymmetric(uint32_t uChannels, uint32_t uFrames, float* const* ppChannels, const TransferTable& table, bool bLog)
{
    // Symmetric: the sign restored onto the identity's magnitude is the input.
    if (!bLog && table.IsIdentity())
        return;
    TableKernel::Run<false>(uChannels, uFrames, ppChannels, table, bLog);
}

bool ApplyTensionScale(PiecewiseCurve& curve, float fAmount)
{
    bool bChanged = false;
    for (uint32_t s = 1; s < curve.GetNumPoints(); ++s)
    {
        CurveValue c = curve.GetCurve(s);
        const bool bFalling = curve.GetPoint(s - 1).y > curve.GetPoint(s).y;
        const float fOffset = bFalling && c.MirrorsTension() ? -fAmount : fAmount;
        const float fOld = c.GetTensionOffset();
        // Bits are compared, so at amount 0 a mirrored falling segment's -0 differs from a stored
        // 0 and counts as a change.
        if (std::memcmp(&fOld, &fOffset, sizeof(float)) == 0)
            continue;
        c.SetTensionOffset(fOffset);
        curve.SetCurve(s, c);
        bChanged = true;
    }
    return bChanged;
}

float LogWarp(float x) { return Warp(x); }
float LogUnwarp(float y) { return Unwarp(y); }

float SmallSignalWeight(float x)
{
    const float a = std::fabs(x);
    // Negated so that NaN takes this branch. Between the limits, 5.5e-7 gives (5.5e-7 - 1e-7) /
    // 9e-7 = 0.5.
    if (!(a < 1e-6f))
        return 1.0f;
    if (a < 1e-7f)
        return 0.0f;
    return (a - 1e-7f) / 9e-7f;
}

} // namespace Waveshaper
} // namespace DSP
