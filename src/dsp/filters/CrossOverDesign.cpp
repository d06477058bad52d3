/*
 * Turns crossover settings into filter coefficients, delays and impulses, and turns finished
 * designs into dB curves. The analog and hybrid designs both start from DesignButterworth, whose
 * polynomials SectionFrom rewrites as biquad sections; the digital design draws a magnitude mask
 * and hands it to Fir. When the cutoffs in use are not positive and in order, the analog design
 * becomes a pass-through in band 0 and the digital one bare impulses. Each curve function reads a
 * design made earlier. No state is kept here between calls.
 */
#include "dsp/filters/CrossOverDesign.h"

#include "dsp/toolkit/Decibels.h"
#include "dsp/toolkit/Fir.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace DSP {
namespace CrossOver {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

int32_t RoundHalfAway(double v) { return int32_t(v >= 0.0 ? v + 0.5 : v - 0.5); }

// 8.685889 is 20 / ln 10, so v is an amplitude, not a power. The floor joins the curve without a
// jump: 1e-20 is -400 dB, which is kSilentDb.
float ToDb(double v) { return v < 1e-20 ? kSilentDb : float(8.685889 * std::log(v)); }

// Multiplies out the factors (z - r) into ascending coefficients.
void Expand(const Complex* pRoots, int32_t iCount, Complex* pCoefficients)
{
    // Starts from the constant 1, so the result is monic; pCoefficients needs iCount + 1 entries.
    // Roots -1 and -1 give 1, 2, 1.
    pCoefficients[0] = 1.0;
    for (int32_t i = 1; i <= iCount; ++i)
        pCoefficients[i] = 0.0;
    for (int32_t r = 0; r < iCount; ++r) {
        // Runs downwards because each entry needs the previous round's value of the entry below
        // it.
        for (int32_t i = r + 1; i > 0; --i)
            pCoefficients[i] = pCoefficients[i - 1] - pRoots[r] * pCoefficients[i];
        pCoefficients[0] = -pRoots[r] * pCoefficients[0];
    }
}

// One section b0 b1 b2 a0 a1 a2 from a two-pole result, the numerator scaled.
void SectionFrom(const ButterworthDesign& d, double dScale, double* pOut)
{
    // Kept in double: rounding the poles to single precision moves the gain
    // of low cutoffs at high rates by several hundredths of a dB.
    pOut[0] = dScale * d.x[2];
    // x and y hold ascending powers of z while a section counts powers of 1/z, hence the reversed
    // indices. This fits designs with two poles and two zeros, not the band-pass.
    pOut[1] = dScale * d.x[1];
    pOut[2] = dScale * d.x[0];
    pOut[3] = 1.0;
    // The polynomials are already divided by the leading pole coefficient, so a0 is 1. y is stored
    // negated, and the signs are turned back here.
    pOut[4] = -d.y[1];
    pOut[5] = -d.y[0];
}

// H'(w) of one section, evaluated on e^(jw).
Complex SectionResponse(const double* c, double w)
{
    // With e^(jw) in place of e^(-jw) the result is the conjugate of the usual response:
    // magnitudes agree, and a delay shows as a phase that rises with w. DesignHybrid and
    // ComputeHybridResponse rely on that sign.
    const Complex z = std::polar(1.0, w);
    return (c[0] + c[1] * z + c[2] * z * z) / (c[3] + c[4] * z + c[5] * z * z);
}

double LogFloor(double x) { return std::fabs(x) <= 1e-36 ? -1e35 : std::log(x); }

} // namespace

bool CrossOverSettings::CutoffsValid() const
{
    if (uBandCount <= 1)
        return true;
    const uint32_t uUsed = std::min<uint32_t>(uBandCount - 1, 3);
    // Written as a negated comparison so that a NaN cutoff also counts as invalid; equal
    // neighbours pass.
    if (!(cutoffs[0] > 0.0f))
        return false;
    for (uint32_t i = 1; i < uUsed; ++i)
        if (!(cutoffs[i] >= cutoffs[i - 1]))
            return false;
    return true;
}

uint32_t CrossOverSettings::EffectiveBandCount() const
{
    if (!CutoffsValid())
        return 1;
    uint32_t E = 1;
    const uint32_t uUsed = uBandCount > 1 ? std::min<uint32_t>(uBandCount - 1, 3) : 0;
    // Valid cutoffs ascend, so those counted are the lowest ones. At 48000 Hz, cutoffs 1000, 24000
    // and 30000 with four bands give 2, as 24000 is not below half the rate.
    for (uint32_t i = 0; i < uUsed; ++i)
        if (2.0 * double(cutoffs[i]) < double(fSampleRate))
            ++E;
    return E;
}

// Scales the analog prototype poles to the wanted edges, maps poles and zeros to the z plane, then
// multiplies them out. x and y are left without gain correction; G carries it separately.
ButterworthDesign DesignButterworth(uint32_t uKind, double f1, double f2)
{
    ButterworthDesign d;
    const Complex proto[2] = {Complex(-0.7071067811865475, 0.7071067811865476),
                              Complex(-0.7071067811865477, -0.7071067811865475)};
    if (uKind != kBandPass)
        f2 = f1;
    // Pre-warps the edge so that it lands exactly on f1 after the bilinear step: f1 = 0.25 gives
    // 2. f1 has to stay below 0.5, where the tangent has its pole.
    const double W1 = 2.0 * kPi * (std::tan(kPi * f1) / kPi);
    const double W2 = 2.0 * kPi * (std::tan(kPi * f2) / kPi);

    Complex poles[4], zeros[4];
    int32_t np = 0, nz = 0;
    if (uKind == kLowPass) {
        for (const Complex& p : proto)
            poles[np++] = p * W1;
    } else if (uKind == kHighPass) {
        for (const Complex& p : proto) {
            poles[np++] = W1 / p;
            zeros[nz++] = 0.0;
        }
    } else {
        const double W0 = std::sqrt(W1 * W2), Bw = W2 - W1;
        for (const Complex& p : proto) {
            const Complex h = p * Bw / 2.0;
            // Each prototype pole p becomes the two roots of s^2 - p Bw s + W0^2, which are h (1 +
            // t) and h (1 - t).
            const Complex t = std::sqrt(1.0 - (W0 / h) * (W0 / h));
            poles[np++] = h * (1.0 + t);
            poles[np++] = h * (1.0 - t);
            zeros[nz++] = 0.0;
        }
    }
    for (int32_t i = 0; i < np; ++i)
        poles[i] = (2.0 + poles[i]) / (2.0 - poles[i]);
    for (int32_t i = 0; i < nz; ++i)
        zeros[i] = (2.0 + zeros[i]) / (2.0 - zeros[i]);
    // Zeros at infinity in the analog plane land on z = -1. The low-pass gets both of its zeros
    // here, the band-pass two of its four.
    while (nz < np)
        zeros[nz++] = -1.0;

    Complex top[5], bottom[5];
    Expand(zeros, nz, top);
    Expand(poles, np, bottom);
    auto Gain = [&](Complex z) {
        return std::abs(Util::EvaluateComplexPolynomial(z, top, uint32_t(nz + 1)) /
                        Util::EvaluateComplexPolynomial(z, bottom, uint32_t(np + 1)));
    };
    const double dNorm = bottom[np].real();
    for (int32_t i = 0; i <= nz; ++i)
        d.x[i] = top[i].real() / dNorm;
    for (int32_t i = 0; i < np; ++i)
        d.y[i] = -bottom[i].real() / dNorm;
    double g = 1.0;
    if (uKind == kLowPass)
        g = Gain(1.0);
    else if (uKind == kBandPass)
        g = Gain(std::polar(1.0, kPi * (f1 + f2)));
    else if (uKind == kHighPass)
        g = Gain(-1.0);
    // G undoes the passband gain of two identical sections in series, hence the square. A low-pass
    // at f1 = 0.25 has x = 1, 2, 1 and g = 4 / 1.1716 = 3.414, so G is about 0.0858.
    d.G = 1.0 / (g * g);
    d.np = np;
    d.nz = nz;
    return d;
}

void DesignAnalog(const CrossOverSettings& s, AnalogDesign& d)
{
    const uint32_t n = std::min(s.uBandCount, kMaxBands);
    const double R = s.fSampleRate;
    if (n <= 1 || !s.CutoffsValid()) {
        AnalogBandDesign& b = d.bands[0];
        b.c.fill(0.0);
        // Two sections with b0 = a0 = 1 pass the signal unchanged; the other bands are not
        // written.
        b.c[0] = b.c[3] = b.c[6] = b.c[9] = 1.0;
        b.uCount = 12;
        d.displayGain[0] = d.appliedGain[0] = 1.0f;
        return;
    }
    bool bHigher = false;
    // Goes from the highest cutoff down, so the first one below half the rate makes the top band,
    // a high-pass alone. Later rounds add a low-pass at the cutoff above, which is then known to
    // be usable.
    for (int32_t i = int32_t(n) - 2; i >= 0; --i) {
        const double c = s.cutoffs[size_t(i)];
        if (c >= R / 2.0)
            continue;
        AnalogBandDesign& band = d.bands[size_t(i + 1)];
        const ButterworthDesign hp = DesignButterworth(kHighPass, c / R);
        if (bHigher) {
            const double upper = s.cutoffs[size_t(i + 1)];
            const ButterworthDesign lp = DesignButterworth(kLowPass, upper / R);
            SectionFrom(lp, 1.0, band.c.data());
            SectionFrom(lp, 1.0, band.c.data() + 6);
            SectionFrom(hp, 1.0, band.c.data() + 12);
            SectionFrom(hp, 1.0, band.c.data() + 18);
            band.uCount = 24;
            const float fDisplay = float(lp.G * hp.G);
            const float A = float(std::pow(float(upper / c), 3.0f));
            d.displayGain[size_t(i + 1)] = fDisplay;
            // The applied gain lifts a middle band more the closer its cutoffs are: a ratio of 2
            // gives A = 8 and a factor of 1.75, a ratio of 10 about 1.006. The display gain leaves
            // the lift out.
            d.appliedGain[size_t(i + 1)] = fDisplay * (1.0f + 6.0f / A);
        } else {
            SectionFrom(hp, 1.0, band.c.data());
            SectionFrom(hp, 1.0, band.c.data() + 6);
            band.uCount = 12;
            d.displayGain[size_t(i + 1)] = d.appliedGain[size_t(i + 1)] = float(hp.G);
            bHigher = true;
        }
    }
    // If no cutoff in use lies below half the rate, band 0 also keeps what d held before.
    if (bHigher) {
        const ButterworthDesign lp = DesignButterworth(kLowPass, double(s.cutoffs[0]) / R);
        SectionFrom(lp, 1.0, d.bands[0].c.data());
        SectionFrom(lp, 1.0, d.bands[0].c.data() + 6);
        d.bands[0].uCount = 12;
        d.displayGain[0] = d.appliedGain[0] = float(lp.G);
    }
}

double AnalogBandMagnitude(const AnalogBandDesign& d, double w)
{
    if (d.uCount == 0)
        return 0.0;
    // One section of each kind is evaluated, at offsets 0 and 12, and the product squared because
    // each runs twice. The band's gain is not included.
    double m = std::abs(SectionResponse(d.c.data(), w));
    if (d.uCount == 24)
        m *= std::abs(SectionResponse(d.c.data() + 12, w));
    return m * m;
}

void DesignHybrid(const CrossOverSettings& s, uint32_t E, HybridDesign& d)
{
    E = std::min(E, kMaxBands);
    if (E <= 1)
        return;
    const double R = s.fSampleRate;
    for (uint32_t i = 0; i + 1 < E; ++i) {
        const double fc = s.cutoffs[i];
        const ButterworthDesign lp = DesignButterworth(kLowPass, fc / R);
        double* pSplit = d.splits[i].data();
        // Each of the two equal sections takes the square root of G, so the pair has unity gain at
        // DC and no separate gain is needed.
        SectionFrom(lp, std::sqrt(lp.G), pSplit);
        std::copy(pSplit, pSplit + 6, pSplit + 6);
        // The delay is matched at a point inside the band the split keeps: half the cutoff for the
        // first split, the geometric mean of both cutoffs for later ones.
        const float fr = i > 0 ? float(std::sqrt(double(s.cutoffs[i - 1]) * fc)) : float(fc / 2.0);
        double v = 0.5 * double(fr) / (R / 2.0);
        if (fr <= 0.0f)
            v = 0.0;
        else if (double(fr) >= R / 2.0)
            v = 0.5;
        const double w = float(2.0 * kPi * double(fr) / R);
        // Phase slope of one section, in frames of delay. Taking the argument of the quotient, not
        // the difference of two arguments, avoids a jump where the phase wraps.
        const double tau = std::arg(SectionResponse(pSplit, w + 0.0001) / SectionResponse(pSplit, w)) / 0.0001;
        // The factor 2 covers both sections. With tau = 10 and fr = 2400 at 48000 Hz, v is 0.05
        // and the delay 2 * 10 * 0.9 = 18 frames.
        d.alignment[i] = RoundHalfAway(float(2.0 * tau * (0.95 - v)));
        d.padding[i] = 0;
    }
    d.downstream[E - 2] = 0;
    // Sums the alignments of all later splits: alignments 40, 12, 5 give 17, 5, 0.
    for (int32_t i = int32_t(E) - 3; i >= 0; --i)
        d.downstream[size_t(i)] = d.downstream[size_t(i + 1)] + d.alignment[size_t(i + 1)];
    // Only the first split is padded, bringing the total delay to at least 8 ms. At 48000 Hz that
    // is 384 frames, so 40 + 17 gets a padding of 327.
    const int32_t m = RoundHalfAway(0.008 * R);
    if (d.alignment[0] + d.downstream[0] < m)
        d.padding[0] = m - d.alignment[0] - d.downstream[0];
}

void DesignDigitalBand(const CrossOverSettings& s, uint32_t b, Fir& fir, float* pMask, float* pImpulse)
{
    // A higher fQ narrows the transitions: 10 gives 0.5, and from 40 upwards the value stays at 1,
    // leaving the minimum width.
    const float sq = std::min(1.0f, std::sqrt(s.fQ / 40.0f));
    const uint32_t n = std::min(s.uBandCount, kMaxBands);
    if (n <= 1 || !s.CutoffsValid() || b >= n) {
        // Bands in use keep the filters' centre delay, so that the signal
        // stays aligned with the reported latency while the cutoffs are out
        // of order.
        std::fill(pImpulse, pImpulse + kDigitalTaps, 0.0f);
        pImpulse[n > 1 && b < n ? kDigitalTaps / 2 - 1 : 0] = 1.0f;
        return;
    }
    const double R = s.fSampleRate, N = R / 2.0;
    double F[3] = {};
    for (uint32_t i = 0; i + 1 < n; ++i) {
        F[i] = std::min(double(s.cutoffs[i]), N);
        // Keeps the split centres strictly ascending after the clamp: 30000 and 30000 at 48000 Hz
        // become 24000 and 24001.
        if (i > 0 && F[i - 1] >= F[i])
            F[i] = F[i - 1] + 1.0;
    }
    // Limits around the splits on the log axis: split k may reach down to M(k) and up to M(k + 1),
    // midway to its neighbours.
    auto M = [&](int32_t k) -> double {
        if (k < 0)
            return -10.0;
        if (k == 0)
            return LogFloor(F[0] / 2.0);
        if (k >= int32_t(n) - 1)
            return k == int32_t(n) - 1 ? (LogFloor(F[n - 2]) + LogFloor(N)) / 2.0 : LogFloor(N);
        return (LogFloor(F[k - 1]) + LogFloor(F[k])) / 2.0;
    };
    // Split k is a raised-cosine step from 1 to 0 on the log-frequency axis,
    // centred on its cutoff; band b passes what splits below it let through
    // and split b keeps. The products telescope, so the masks of all bands
    // add up to 1 at every bin even when close cutoffs make transitions
    // overlap; apart from such overlaps each band is 1 between its
    // transitions with complementary cosine halves at its edges.
    const double dBinHz = R / double(kDigitalTaps);
    double C[3] = {}, W[3] = {};
    for (uint32_t k = 0; k + 1 < n; ++k) {
        C[k] = LogFloor(F[k]);
        const double w = std::min(C[k] - M(int32_t(k)), M(int32_t(k) + 1) - C[k]) * (1.0 - sq);
        // The half-width is at least one bin, which keeps it above 0 for the division in Keep even
        // with a cutoff at half the rate. At 48000 Hz, two bands, cutoff 1000 and fQ 10, W is
        // 0.693 * 0.5 = 0.347, a transition from about 707 to 1414 Hz.
        W[k] = std::max(w, LogFloor(dBinHz + std::exp(C[k])) - C[k]);
    }
    auto Keep = [&](uint32_t k, double x) -> double {
        if (x <= C[k] - W[k])
            return 1.0;
        if (x >= C[k] + W[k])
            return 0.0;
        return 0.5 + 0.5 * std::cos((x - (C[k] - W[k])) * kPi / (2.0 * W[k]));
    };
    for (uint32_t i = 0; i < kDigitalBins; ++i) {
        const double x = i == 0 ? -10.0 : LogFloor(double(i) * dBinHz);
        double v = b + 1 < n ? Keep(b, x) : 1.0;
        for (uint32_t k = 0; k < b; ++k)
            v *= 1.0 - Keep(k, x);
        pMask[i] = float(v);
    }
    fir.DesignFromMagnitude(pMask, kDigitalTaps, pImpulse, nullptr, 0, 9.0f);
}

void ComputeAnalogResponse(const AnalogBandDesign& d, float fDisplayGain, float fSampleRate, const float* pFreqs,
                           uint32_t uCount, float* pCurve)
{
    // A band without a design leaves its curve untouched, so the caller has to fill it.
    if (d.uCount == 0)
        return;
    for (uint32_t i = 0; i < uCount; ++i) {
        const double w = float(2.0 * kPi * double(pFreqs[i]) / double(fSampleRate));
        pCurve[i] = ToDb(AnalogBandMagnitude(d, w) * double(fDisplayGain));
    }
}

void ComputeHybridResponse(uint32_t E, const HybridDesign& d, float fSampleRate, const float* pFreqs,
                           uint32_t uCount, float* const* ppCurves)
{
    E = std::min(E, kMaxBands);
    for (uint32_t b = 0; b < E; ++b) {
        for (uint32_t i = 0; i < uCount; ++i) {
            const double w = float(2.0 * kPi * double(pFreqs[i]) / double(fSampleRate));
            double v = 1.0;
            for (uint32_t k = 0; k < b; ++k) {
                const Complex h = SectionResponse(d.splits[k].data(), w);
                // The upper output of a split is its delayed input minus the low-pass output, h *
                // h for two sections. Padding and downstream delays are left out since they do not
                // change magnitudes.
                v *= std::abs(std::polar(1.0, w * double(d.alignment[k])) - h * h);
            }
            if (b + 1 < E) {
                const Complex h = SectionResponse(d.splits[b].data(), w);
                v *= std::norm(h);
            }
            ppCurves[b][i] = ToDb(v);
        }
    }
}

void ComputeDigitalResponse(const float* pImpulse, Fir& fir, float fSampleRate, const float* pFreqs,
                            uint32_t uCount, float* pScratch, float* pCurve)
{
    fir.AnalyseResponse(pImpulse, kDigitalTaps, kDisplayTransform, pScratch, nullptr, false, nullptr);
    const int32_t iLastBin = int32_t(kDisplayTransform / 2) - 1;
    for (uint32_t i = 0; i < uCount; ++i) {
        // Frequencies at or above half the rate read the last bin.
        const double x = std::clamp(double(pFreqs[i]) / double(fSampleRate) * double(kDisplayTransform), 0.0,
                                    double(iLastBin + 1));
        // Stopping k one short of the end keeps k + 1 inside pScratch. 1000 Hz at 48000 Hz gives x
        // = 85.33, so bins 85 and 86 weigh 0.67 and 0.33.
        const int32_t k = std::clamp(int32_t(x), 0, iLastBin);
        const double v = (double(k) + 1.0 - x) * pScratch[k] + (x - double(k)) * pScratch[k + 1];
        pCurve[i] = ToDb(v);
    }
}

} // namespace CrossOver
} // namespace DSP
