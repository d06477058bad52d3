/*
 * Runs a bank of distortion stages, one for each pair of band and slot, and shapes sample blocks
 * in place. SetParam and SetAlgorithm store the user values and turn them at once into linear
 * gains, so that the kernels only multiply. Process picks a stage's kernel from a table with one
 * RunAlgorithm instance per algorithm number. Most kernels are a small shape function run through
 * RunFrame; a few keep state in the stage, such as an averaging ring, a decimator or a sample
 * counter. Reset clears the ring and the decimator but leaves settings and gains alone.
 */
#include "dsp/distortion/Distortion.h"

#include "base/Time.h"
#include "dsp/distortion/AlgorithmInfo.h"
#include "dsp/distortion/CurveTables.h"
#include "base/primitives/VecMath.h"
#include "dsp/simd/Kernels.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

namespace {

using Stage = Distortion::Stage;

// Zero counts as positive here, while Sgn gives 0 for it. Shapes that use Sigma multiply it by a
// term that is 0 at d = 0, or handle zero before they reach it.
inline float Sigma(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float Sgn(float v) { return float((v > 0.0f) - (v < 0.0f)); }

// The frame shared by the closed-form algorithms: input gain, drive, shape,
// then wet, dry and output gains.
template <typename Shape>
inline void RunFrame(Stage& st, uint32_t uFrames, float* x, Shape shape)
{
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        // The dry path takes u, before the drive, so raising the drive changes only the wet part.
        // The output gain covers both.
        const float u = x[i] * st.m_fGIn;
        const float d = u * st.m_fGDrive;
        const float y = shape(d);
        x[i] = (y * st.m_fGWet + u * st.m_fGDry) * st.m_fGOut;
    }
}

// Mirror Overdrive and Hard Limits: linear, a parabola, then flat, with
// jumps where the pieces meet.
inline float ThreePiece(float d, float t)
{
    // With t = 0.288 an input of 0.2 gives 0.4; 0.5 gives c = 0.5 and so (3 - 0.25) / 3 = 0.917;
    // from 0.576 on the result is 1. The sign is put back at the end, which makes the curve odd.
    const float a = std::fabs(d);
    if (a < t)
        return 2.0f * d;
    if (a < 2.0f * t)
    {
        const float c = 2.0f - 3.0f * a;
        return Sgn(d) * (3.0f - c * c) / 3.0f;
    }
    return Sgn(d);
}

// The ±1e-10 offset of the digital algorithms, alternating every 128 samples.
inline float CounterOffset(Stage& st)
{
    // The counter belongs to the stage and moves on once per sample, so the pattern runs on across
    // block borders. Reset does not restart it.
    return st.m_uSampleCounter++ < 128 ? -1e-10f : 1e-10f;
}

// Quantizes the driven signal by masking off the low bits of a 32-bit integer.
void BitWrench(Stage& st, uint32_t uFrames, float* x)
{
    VecMath::Scale(uFrames, x, st.m_fGIn);
    // Scrall 0 gives 16 bits, 0.5 gives 9 and 1 gives 2.
    float fBits = std::round(16.0f - 14.0f * st.m_fScrall);
    fBits = fBits > 2.0f ? (fBits < 32.0f ? fBits : 32.0f) : 2.0f;  // NaN gives 2
    // The limits above keep the shift between 0 and 30; a shift by 32 would be undefined. With 9
    // bits the mask is 0xFF800000, which leaves 256 steps per unit.
    const uint32_t uMask = 0xFFFFFFFFu << (32 - uint32_t(fBits));
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        const float u = x[i];
        float v = (u >= -1e-6f && u <= 1e-6f) ? 0.0f : u * 2147483648.0f;
        v *= st.m_fGDrive;
        // Double holds 2147483647 exactly and float does not, so the upper limit has to be applied
        // in double. Without the limits the conversion to int32_t would be undefined for driven
        // samples beyond full scale.
        double w = v;
        if (w < -2147483648.0)
            w = -2147483648.0;
        else if (w > 2147483647.0)
            w = 2147483647.0;
        else if (w != w)
            w = 0.0;  // NaN has no integer to truncate to
        // Clearing low bits of a two's complement number rounds toward minus infinity. With 9 bits
        // 0.3 becomes 76/256 = 0.2969, and -0.3 becomes -77/256 = -0.3008.
        const uint32_t uBits = uint32_t(int32_t(w)) & uMask;
        const float q = float(int32_t(uBits)) * (1.0f / 2147483648.0f) + CounterOffset(st);
        x[i] = float((double(st.m_fGWet) * q + double(st.m_fGDry) * u) * double(st.m_fGOut));
    }
}

// A moving average over up to 16 samples, kept as a running sum so that the cost per sample does
// not grow with the length.
void CheapDigital(Stage& st, uint32_t uFrames, float* x)
{
    VecMath::Scale(uFrames, x, st.m_fGIn);
    float fLength = std::round(16.0f * st.m_fScrall);
    // Limited at both ends: the ring holds 16 useful values.
    fLength = fLength > 0.0f ? (fLength < 16.0f ? fLength : 16.0f) : 0.0f;
    // With stateful algorithms off the length is 0, which selects the path without history below.
    const uint32_t uA = st.m_bStateful ? uint32_t(fLength) : 0;
    // The sum is valid only for the length it was built with, so a new length starts from an empty
    // ring. The average then fades in: with length 2 the inputs 1, 3, 5 give 0.5, 2, 4.
    if (uA != st.m_uAveragingLength)
    {
        for (float& h : st.m_afHistory)
            h = 0.0f;
        st.m_uAveragingLength = uA;
        st.m_fRunningSum = 0.0f;
        st.m_uRingPosition = 0;
    }
    if (uA == 0)
    {
        for (uint32_t i = 0; i < uFrames; ++i)
        {
            const float u = x[i];
            const float q = u + CounterOffset(st);
            x[i] = (q * st.m_fGWet + st.m_fGDry * u) * st.m_fGOut;
        }
        return;
    }
    const float fA = float(uA);
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        const float u = x[i];
        // The slot at the ring position holds the sample from uA steps ago, so it must be
        // subtracted before the next line overwrites it.
        st.m_fRunningSum = (st.m_fRunningSum + u) - st.m_afHistory[st.m_uRingPosition];
        st.m_afHistory[st.m_uRingPosition] = u;
        st.m_uRingPosition = (st.m_uRingPosition + 1) % uA;
        const float q = st.m_fRunningSum / fA + CounterOffset(st);
        x[i] = (q * st.m_fGWet + st.m_fGDry * u) * st.m_fGOut;
    }
}

// Lowers the effective sample rate by a factor that follows the drive gain. The input, wet, dry
// and output gains are not applied here, and with stateful algorithms off the block stays as it
// is.
void PellixAliasing(Stage& st, uint32_t uFrames, float* x)
{
    if (!st.m_bStateful)
        return;
    // The last factor is 1/44100, so the largest decimation grows with the sample rate and covers
    // about the same time at each rate.
    const float fE = st.m_fSampleRate * 96.0f * 2.26757365e-5f;
    // Bounded before the conversion; real rates give 96 at 44.1 kHz.
    const uint32_t uE = fE > 1.0f ? (fE < 16777216.0f ? uint32_t(fE) : 16777216u) : 1;
    // A drive gain of 0 gives factor 1 and a gain of 10 gives uE. With uE = 96 a gain of 5 gives
    // 95 * 0.5 + 1 = 48.5, rounded to 49.
    const float fN = std::round(float(uE - 1) * (st.m_fGDrive / 10.0f) + 1.0f);
    // 0 (and NaN) give 1, more than e gives e.
    const uint32_t uN = fN >= 1.0f ? (fN <= float(uE) ? uint32_t(fN) : uE) : 1;
    st.m_pDecimator->SetFactor(uN);
    float* apChannel[1] = {x};
    st.m_pDecimator->Process(uFrames, apChannel);
}

// A is fixed at compile time, so each instance holds just its own branch and the choice costs
// nothing per sample. Values that depend on Scrall are worked out once per block, ahead of the
// sample loop.
template <uint32_t A>
void RunAlgorithm(Distortion& bank, Stage& st, uint32_t n, float* x)
{
    const float s = st.m_fScrall;
    if constexpr (A == 0)
    {
        (void)bank, (void)st, (void)n, (void)x;
    }
    else if constexpr (A == 1)
        Simd::ArctangentShape(x, n, {st.m_fGIn, st.m_fGDrive, st.m_fGWet, st.m_fGDry, st.m_fGOut}, 3.31f);
    else if constexpr (A == 2 || A == 11)
        RunFrame(st, n, x, [](float d) { return std::sin(2.15f * std::atan(3.31f * d)); });
    else if constexpr (A == 3)
        RunFrame(st, n, x, [](float d) {
            // Saturates toward ±1 and reaches half of that at |b| = 0.25, that is |d| = 8.33.
            const float b = 0.03f * d;
            return Sigma(b) * (1.0f - 0.25f / (std::fabs(b) + 0.25f));
        });
    else if constexpr (A == 4)
        // (e^a - e^(-(1+e)a)) / (e^-a + e^a), divided through by the larger
        // exponential so that neither overflows at high drive.
        RunFrame(st, n, x, [](float d) {
            const float a = 0.686306f * d;
            // The two sides differ: positive input approaches 1, while negative input overshoots
            // to about -2.6 near a = -7.1 and then returns toward -1.
            const float e = std::exp(-0.75f * std::sqrt(std::fabs(a)));
            if (a >= 0.0f)
                return (1.0f - std::exp(-(2.0f + e) * a)) / (std::exp(-2.0f * a) + 1.0f);
            const float e2 = std::exp(2.0f * a);
            return (e2 - std::exp(-e * a)) / (e2 + 1.0f);
        });
    else if constexpr (A == 5 || A == 13)
    {
        // Thresholds of about 0.288 for 5 and 0.813 for 13. In 13 the linear piece climbs to 1.63
        // before the parabola takes over at 0.936 and folds down below zero.
        const float t = A == 5 ? std::exp(-1.24339592f) : std::exp(-0.207232654f);
        RunFrame(st, n, x, [t](float d) { return ThreePiece(d, t); });
    }
    else if constexpr (A == 6)
    {
        const float k = Distortion::DecibelsToFactor(30.0f * s);
        if (k == 1.0f)
            RunFrame(st, n, x, [](float d) { return d; });
        else
            RunFrame(st, n, x, [k](float d) {
                // Both sides are c / (1 + |c|) in other words: c = 1 gives 0.5 and c = -1 gives
                // -0.5. The plain pass-through above holds only for k exactly 1, at Scrall 0.
                const float c = k * d;
                return c > 0.0f ? 1.0f - 1.0f / (c + 1.0f) : 1.0f / (1.0f - c) - 1.0f;
            });
    }
    else if constexpr (A == 7)
    {
        // The threshold falls faster than the gain rises, so the ceiling m * thr sinks as Scrall
        // goes up: 1 at Scrall 0, 0.473 at 0.5 (-24 dB and +17.5 dB) and 0.224 at 1.
        const float thr = Distortion::DecibelsToFactor(-48.0f * s);
        const float m = Distortion::DecibelsToFactor(35.0f * s);
        RunFrame(st, n, x, [thr, m](float d) {
            if (std::fabs(d) <= thr)
                return m * d;
            return d > thr ? m * thr : -m * thr;
        });
    }
    else if constexpr (A == 8)
        RunFrame(st, n, x, [](float d) {
            // Each parabola reaches ±1 with slope 0, so it joins the flat part without a corner;
            // 0.5 gives 0.75.
            if (d >= 0.0f && d <= 1.0f)
                return 1.0f - (d - 1.0f) * (d - 1.0f);
            if (d >= -1.0f && d < 0.0f)
                return (d + 1.0f) * (d + 1.0f) - 1.0f;
            return Sigma(d);
        });
    else if constexpr (A == 9)
        // The constant above the top knee is kept as the table gives it,
        // a little below the quadratic's value there (0.630035).
        RunFrame(st, n, x, [](float d) {
            const double dd = d;
            if (dd < -0.08905)
            {
                // Once d falls below about -1.967, f is held at -1 and its twelfth power at 1.
                // Only the (-0.032847 - d) / 3 term still moves, so the curve goes on down as a
                // line of slope 0.25 instead of flattening; d = -3 gives about -0.514.
                float f = d + 1.0f - 0.032847f;
                f = f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f);
                const float f2 = f * f, f4 = f2 * f2, f12 = f4 * f4 * f4;
                return -0.75f * (1.0f - f12 + (-0.032847f - d) / 3.0f + 0.01f) + 0.235f;
            }
            if (dd <= 0.320018)
                return 3.9375f * d - 6.152f * d * d;
            return 0.60035f;
        });
    else if constexpr (A == 10)
        RunFrame(st, n, x, [](float d) { return Sigma(d) * float(1.0 - std::exp(-double(std::fabs(d)))); });
    else if constexpr (A == 12)
    {
        // Scrall 0 leaves the signal as it is, 0.5 silences the negative half, and 1 turns it
        // positive, a full rectifier.
        const float k = 1.0f - 2.0f * s;
        RunFrame(st, n, x, [k](float d) { return d >= 0.0f ? d : d * k; });
    }
    else if constexpr (A == 14 || A == 15)
    {
        // Limits one side only: 14 the positive peaks, 15 the negative ones. At Scrall 0.5 the
        // threshold is 0.0316 and the ceiling about 0.0376.
        const float thr = Distortion::DecibelsToFactor(-60.0f * s);
        const float m = Distortion::DecibelsToFactor(3.0f * s);
        if constexpr (A == 14)
            RunFrame(st, n, x, [thr, m](float d) { return d > thr ? m * thr : m * d; });
        else
            RunFrame(st, n, x, [thr, m](float d) { return d < -thr ? -m * thr : m * d; });
    }
    else if constexpr (A == 16)
        RunFrame(st, n, x, [](float d) { return 0.5f * std::atan(d); });
    else if constexpr (A == 17)
        RunFrame(st, n, x, [](float d) { return std::tanh(d); });
    else if constexpr (A == 18 || A == 19)
    {
        // p runs from 1 to 10 over Scrall 0 to 1; higher values give a harder knee. The power is
        // taken of |d| because a negative base with a fractional exponent gives NaN.
        const float p = 9.0f * s + 1.0f;
        const float r = 1.0f / p;
        RunFrame(st, n, x, [p, r](float d) { return Sigma(d) * std::pow(std::atan(std::pow(std::fabs(d), p)), r); });
    }
    else if constexpr (A == 20)
        RunFrame(st, n, x, [](float d) {
            // The limit on b is where the sine has finished half a period and is back near 0, at d
            // = 1.665; above it the output jumps to 1. Negative input has no such limit and keeps
            // swinging. 21 is built the same way.
            const float b = 0.03f * d;
            return b > 0.0499500483f ? 1.0f : 15.9252815f * std::sin(62.8946877f * b);
        });
    else if constexpr (A == 21)
        RunFrame(st, n, x, [](float d) { return d > 0.386100411f ? 1.0f : 1.04134798f * std::sin(8.13672447f * d); });
    else if constexpr (A == 22)
        RunFrame(st, n, x, [](float d) {
            // Passes through 1 at d = 1, peaks near 1.21 at d = 2.41 and then settles back toward
            // 1.
            const double dd = d;
            return float(dd * (std::fabs(dd) + 1.0) / (dd * dd + 1.0));
        });
    else if constexpr (A == 23)
    {
        // a stays within 0.1 and 0.85 for Scrall 0 to 1, which keeps 1 - a away from 0. Whatever k
        // is, d = ±1 maps to ±1.
        const float a = 0.75f * s + 0.1f;
        const float k = 2.0f * a / (1.0f - a);
        RunFrame(st, n, x, [k](float d) { return (1.0f + k) * d / (1.0f + k * std::fabs(d)); });
    }
    else if constexpr (A == 24)
        RunFrame(st, n, x, [](float d) { return d + 0.4f * Sigma(d) * d * d; });
    else if constexpr (A == 25)
        RunFrame(st, n, x, [](float d) { return d + 0.6f * Sigma(d) * d * d; });
    else if constexpr (A == 26)
        RunFrame(st, n, x, [](float d) { return 0.2f * d + 0.4f * Sigma(d) * d * d; });
    else if constexpr (A == 27)
        RunFrame(st, n, x, [](float d) { return d + Sigma(d) * d * d; });
    else if constexpr (A == 28)
        RunFrame(st, n, x, [](float d) { return 0.8f * Sigma(d) * d * d; });
    else if constexpr (A == 29)
    {
        const float k = 4.9f * s + 0.1f;
        RunFrame(st, n, x, [k](float d) { return std::sin(d * k); });
    }
    else if constexpr (A == 30)
        RunFrame(st, n, x, [](float d) { return std::sin(d * 3.14159265f * 0.5f * 0.1f) / 0.156434476f; });
    else if constexpr (A == 31 || A == 32)
    {
        // Above 0.99 the tanh squeezes the rest into the last 0.01, so an input of 1 gives 0.9976.
        // It meets the linear part with equal value and slope. 32 tests d instead of |d|, so its
        // negative side passes unlimited.
        constexpr float w = 0.00999999046f;
        RunFrame(st, n, x, [](float d) {
            const float a = std::fabs(d);
            if (A == 31 ? a < 0.99f : d < 0.99f)
                return d;
            return Sigma(d) * (0.99f + w * std::tanh((a - 0.99f) / w));
        });
    }
    else if constexpr (A == 33)
    {
        // The same as tanh(k * d / 2), with k from 1 to 10; d = 1 at Scrall 0 gives 0.462.
        const double k = 9.0 * double(s) + 1.0;
        RunFrame(st, n, x, [k](float d) { return float(2.0 / (1.0 + std::exp(-k * double(d))) - 1.0); });
    }
    else if constexpr (A == 34)
        BitWrench(st, n, x);
    else if constexpr (A == 35)
        CheapDigital(st, n, x);
    else if constexpr (A >= 36 && A <= 46)
    {
        // 37 and 38 share curve 2 and differ only in their maximum drive.
        constexpr uint32_t uCurve = A <= 37 ? A - 35 : A - 36;
        // The mapping stays within curves 1 to 10: 36 uses curve 1, 39 curve 3 and 46 curve 10.
        Distortion::ApplyCurveTable(st, n, x, GetCurveTable(uCurve), 1.0f);
    }
    else if constexpr (A == 47)
        PellixAliasing(st, n, x);
    else if constexpr (A == 48)
        RunFrame(st, n, x, [](float d) { return std::cos(d); });
    else if constexpr (A == 49)
        RunFrame(st, n, x, [](float d) { return d > 0.5f ? 1.0f : -1.0f; });
    else if constexpr (A == 50)
    {
        // The generator belongs to the bank, so all stages draw from one sequence, one number per
        // sample, and the order in which stages run affects the noise each gets.
        Util::Lcg& noise = bank.GetNoise();
        RunFrame(st, n, x, [&noise, &st](float d) {
            const float v = d < -0.5f ? -1.0f : d;
            return v * (1.0f - 0.0025f * noise.NextFloat() * st.m_fGDrive);
        });
    }
    else if constexpr (A == 51)
        RunFrame(st, n, x, [](float d) { return float(std::fmod(double(d), 1.0)); });
    (void)s;
}

template <size_t... I>
void FillKernels(Distortion::Kernel* pTable, std::index_sequence<I...>)
{
    ((pTable[I] = &RunAlgorithm<uint32_t(I)>), ...);
}

} // namespace

// Below -400 dB the result is exactly 0, a true mute; 20 dB gives 10 and -6 dB about 0.5.
float Distortion::DecibelsToFactor(float fDB)
{
    return fDB < -400.0f ? 0.0f : std::pow(10.0f, fDB / 20.0f);
}

Distortion::Distortion(float fSampleRate)
    : m_Noise(checked_value<unsigned>(unsigned(Util::Time::GetMilliseconds())))
{
    GetCurveTable(1);  // builds the curve tables off the processing thread
    for (Stage& st : m_aStages)
    {
        st.m_fSampleRate = fSampleRate;
        st.m_uAlgorithm = 0;
        st.m_fInputGainDB = 0.0f;
        st.m_fDrive = 2.0f;
        st.m_fScrall = 0.5f;
        st.m_fMix = 100.0f;
        st.m_fOutputGainDB = 0.0f;
        st.m_fGIn = 1.0f;
        st.m_fGOut = 1.0f;
        for (float& h : st.m_afHistory)
            h = 0.0f;
        st.m_fRunningSum = 0.0f;
        st.m_uAveragingLength = 0;
        st.m_uRingPosition = 0;
        // The stage owns its decimator until the bank's destructor deletes it.
        st.m_pDecimator = new AveragingDecimator(1);
        st.m_uSampleCounter = 0;
        st.m_bStateful = true;
        // Both updates read the algorithm, drive and mix, so they have to come after those are
        // set.
        UpdateDrive(st);
        UpdateMix(st);
    }
    FillKernels(m_aKernels, std::make_index_sequence<kNumAlgorithms>());
}

Distortion::~Distortion()
{
    for (Stage& st : m_aStages)
        delete st.m_pDecimator;
}

void Distortion::UpdateDrive(Stage& st)
{
    // Drive is a share of the algorithm's own maximum in decibels: 10 gives all of it. With a
    // maximum of 30 dB, drive 2 gives 6 dB, a factor of about 2.
    st.m_fGDrive = DecibelsToFactor(st.m_fDrive / 10.0f * kAlgorithms[st.m_uAlgorithm].m_fMaxDriveDB + 0.0f);
}

void Distortion::UpdateMix(Stage& st)
{
    // The algorithm's level correction goes into the wet gain only. A mix of 25 gives a dry gain
    // of 0.75 and a wet gain of 0.25 times that correction.
    st.m_fGDry = 1.0f - st.m_fMix / 100.0f;
    st.m_fGWet = st.m_fMix / 100.0f * DecibelsToFactor(kAlgorithms[st.m_uAlgorithm].m_fGainDB);
}

// Values are stored without range checks; a band, slot or kind out of range is ignored. Scrall has
// no derived gain, since the kernels read it at each block.
void Distortion::SetParam(uint32_t uBand, uint32_t uKind, uint32_t uSlot, float fValue)
{
    if (uBand >= kNumBands || uSlot >= kNumSlots)
        return;
    Stage& st = m_aStages[uBand + kNumBands * uSlot];
    switch (uKind)
    {
    case kInputGain:
        st.m_fInputGainDB = fValue;
        st.m_fGIn = DecibelsToFactor(fValue);
        break;
    case kDrive:
        st.m_fDrive = fValue;
        UpdateDrive(st);
        break;
    case kScrall:
        st.m_fScrall = fValue;
        break;
    case kMix:
        st.m_fMix = fValue;
        UpdateMix(st);
        break;
    case kOutputGain:
        st.m_fOutputGainDB = fValue;
        st.m_fGOut = DecibelsToFactor(fValue);
        break;
    default:
        break;
    }
}

void Distortion::SetAlgorithm(uint32_t uBand, uint32_t uAlgorithm, uint32_t uSlot)
{
    if (uBand >= kNumBands || uSlot >= kNumSlots)
        return;
    Stage& st = m_aStages[uBand + kNumBands * uSlot];
    // Process indexes the kernel table with this number unchecked, so an unknown algorithm becomes
    // 0, which passes the signal through. Maximum drive and level correction differ per algorithm,
    // hence both updates after it.
    st.m_uAlgorithm = uAlgorithm < kNumAlgorithms ? uAlgorithm : 0;
    UpdateDrive(st);
    UpdateMix(st);
}

void Distortion::Process(uint32_t uBand, uint32_t uSlot, uint32_t uFrames, float* pSamples)
{
    if (uBand >= kNumBands || uSlot >= kNumSlots || uFrames == 0)
        return;
    Stage& st = m_aStages[uBand + kNumBands * uSlot];
    m_aKernels[st.m_uAlgorithm](*this, st, uFrames, pSamples);
}

void Distortion::Reset()
{
    for (Stage& st : m_aStages)
    {
        if (st.m_uAlgorithm >= kNumAlgorithms)
            st.m_uAlgorithm = 0;
        for (float& h : st.m_afHistory)
            h = 0.0f;
        st.m_fRunningSum = 0.0f;
        // Length 0 makes CheapDigital see a change at its next averaging block, and there it also
        // sets the ring position back to 0.
        st.m_uAveragingLength = 0;
        st.m_pDecimator->Reset();
    }
}

void Distortion::EnableStatefulAlgorithms(bool bEnabled)
{
    for (Stage& st : m_aStages)
        st.m_bStateful = bEnabled;
    // Clears the history in both directions, so that switching back on does not average or
    // decimate with samples from before.
    Reset();
}

void Distortion::ApplyCurveTable(Stage& st, uint32_t uFrames, float* x, const float* pCurve, float fScale)
{
    // The gains are passed by position, in the order input, drive, wet, dry, output, as in the
    // arctangent call.
    Simd::CurveTableShape(x, uFrames, {st.m_fGIn, st.m_fGDrive, st.m_fGWet, st.m_fGDry, st.m_fGOut}, fScale, pCurve,
                          kCurveTableHalf);
}

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
