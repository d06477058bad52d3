/*
 * Maps frequencies to pixels and back along an axis split into equal sections, and holds the
 * visible range in two float parameters. Each conversion warps the frequency by the scale type,
 * places it linearly between the warped range ends to get a position inside a section, then adds
 * the section's offset, mirrored if the axis is reversed. Range changes, whether through SetRange
 * or the parameters themselves, reach listeners as m_sigChanged. A range whose minimum exceeds its
 * maximum stands for empty or unlimited.
 */
#include "ui/curves/FreqScale.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Range ends sit this far outside the first and last pixel centres. Being just under 0.5, they
// still round to those pixels: with 100 pixels, -0.4999 gives 0 and 99.4999 gives 99.
constexpr double kEdge = 0.4999;

double RoundHalfAway(double d) { return d < 0 ? std::trunc(d - 0.5) : std::trunc(d + 0.5); }

}  // namespace

// Keeps the logarithm of zero finite so a range starting at 0 can still be interpolated. Clearly
// negative input still yields NaN.
double SafeLn(double dX) {
    if (dX > -1e-36 && dX < 1e-36) return -1e35;
    return std::log(dX);
}

// Inverted ranges count as zero span, so {1, 0} equals {0, 0}. The comparison is exact, without
// tolerance.
bool RangesEqual(const value_range<float>& a, const value_range<float>& b) {
    const float fSpanA = a.m_max >= a.m_min ? a.m_max - a.m_min : 0.f;
    const float fSpanB = b.m_max >= b.m_min ? b.m_max - b.m_min : 0.f;
    return fSpanA == fSpanB && std::min(a.m_min, a.m_max) == std::min(b.m_min, b.m_max);
}

FreqScale::FreqScale(String sName, bool bReversed)
    : Object(std::move(sName)),
      m_bReversed(bReversed),
      m_spMaxParam(std::make_shared<Controller::FloatParamMemory>(String(), 0.f, value_range<float>(0.f, 20000.f))),
      m_spMinParam(std::make_shared<Controller::FloatParamMemory>(String(), 1.f, value_range<float>(0.f, 20000.f))),
      m_pMaxParam(m_spMaxParam.get()),
      m_pMinParam(m_spMinParam.get()) {
    Connect();
}

FreqScale::~FreqScale() { Disconnect(); }

void FreqScale::Connect() {
    m_connMax = m_pMaxParam->m_sigValueChanged.connect([this](const float&) { m_sigChanged(); });
    m_connMin = m_pMinParam->m_sigValueChanged.connect([this](const float&) { m_sigChanged(); });
}

void FreqScale::Disconnect() {
    m_connMax.disconnect();
    m_connMin.disconnect();
}

value_range<float> FreqScale::GetRange() const { return {m_pMinParam->GetValue(), m_pMaxParam->GetValue()}; }

void FreqScale::SetScaleType(int nType) {
    if (nType < 0 || nType > 5 || nType == m_nScaleType) return;
    m_nScaleType = nType;
    m_sigChanged();
}

void FreqScale::SetPixelLength(int nLength) {
    if (nLength > 0) m_nPixelLength = nLength;
}

void FreqScale::SetRangeLimits(value_range<float> limits) {
    if (limits.m_max >= limits.m_min) {
        // The parameters get the limits as given; only the stored copy is widened.
        m_rangeLimits = {limits.m_min - 1e-6f, limits.m_max + 1e-6f};
        m_pMinParam->SetRange(limits);
        m_pMaxParam->SetRange(limits);
    } else {
        m_rangeLimits = {1.f, 0.f};
    }
}

void FreqScale::SetRange(value_range<float> range, bool bForce) {
    if (!bForce && RangesEqual(range, GetRange())) return;
    // Applies even when forced: 100 to 100.5 is ignored. Inverted ranges pass and are stored as 1
    // and 0.
    if (range.m_max >= range.m_min && range.m_max - range.m_min < 1.f) return;
    // Writing both ends while disconnected gives listeners one signal, after the pair is complete,
    // instead of one between the writes.
    Disconnect();
    if (range.m_max >= range.m_min) {
        Controller::SetInEditBracket<float>(*m_pMaxParam, range.m_max);
        Controller::SetInEditBracket<float>(*m_pMinParam, range.m_min);
    } else {
        Controller::SetInEditBracket<float>(*m_pMinParam, 1.f);
        Controller::SetInEditBracket<float>(*m_pMaxParam, 0.f);
    }
    Connect();
    m_sigChanged();
}

void FreqScale::ShowHomeRange() { SetRange(m_bHasHomeRange ? m_rangeHome : m_rangeLimits, false); }

checked_value<value_range<float>> FreqScale::GetHomeRange() const {
    return m_bHasHomeRange ? m_rangeHome : m_rangeLimits;
}

// Must stay the exact inverse of Unwarp, case by case. Type 1 is the mel scale (1000 Hz gives
// about 1000), type 2 a Bark approximation; the offsets in types 3 and 4 keep 0 Hz finite.
double FreqScale::Warp(double f) const {
    switch (m_nScaleType) {
        case 1: return 1127.01048 * SafeLn(1.0 + f / 700.0);
        case 2: return 26.81 * f / (1960.0 + f) - 0.53;
        case 3: return SafeLn(f + 100.0);
        case 4: return SafeLn(f + 20.0);
        case 5: return SafeLn(f);
        default: return f;
    }
}

double FreqScale::Unwarp(double v) const {
    switch (m_nScaleType) {
        case 1: return 700.0 * (std::exp(v / 1127.01048) - 1.0);
        case 2: return 1960.0 / (26.81 / (v + 0.53) - 1.0);
        case 3: return std::exp(v) - 100.0;
        case 4: return std::exp(v) - 20.0;
        case 5: return std::exp(v);
        default: return v;
    }
}

int FreqScale::SectionSpan() const {
    if (m_nSections <= 0) return -1;
    // One pixel separates neighbouring sections: length 302 with 3 sections gives (302 - 2) / 3 =
    // 100 pixels each, starting at 0, 101 and 202. Division remainders stay unused at the end.
    const int nWidth = std::max(0, (m_nPixelLength - (m_nSections - 1)) / m_nSections);
    return nWidth - 1;
}

void FreqScale::GetSection(unsigned uSection, int& nFirst, int& nLast) const {
    if (m_nSections <= 0 || uSection >= static_cast<unsigned>(m_nSections)) {
        nFirst = 1;
        nLast = 0;
        return;
    }
    const int nWidth = SectionSpan() + 1;
    nFirst = static_cast<int>(uSection) * (nWidth + 1);
    nLast = nFirst + nWidth - 1;
}

double FreqScale::FreqToSectionPosition(double dFreq) const {
    const value_range<float> range = GetRange();
    const double a = Warp(range.m_min);
    const double b = Warp(range.m_max);
    // Equal warped ends would divide by zero below.
    if (a == b) return -kEdge;
    return (SectionSpan() + 0.9998) * (Warp(dFreq) - a) / (b - a) - kEdge;
}

double FreqScale::SectionPositionToFreq(bool bClamp, double dPosition) const {
    const value_range<float> range = GetRange();
    const double t = (dPosition + kEdge) / (SectionSpan() + 0.9998);
    const double a = Warp(range.m_min);
    const double f = Unwarp(a + t * (Warp(range.m_max) - a));
    if (!bClamp) return f;
    if (f < range.m_min) return range.m_min;
    if (f > range.m_max) return range.m_max;
    return f;
}

checked_value<int> FreqScale::FreqToPixel(unsigned uSection, bool bClamp, double dFreq) const {
    double p = FreqToSectionPosition(dFreq);
    const bool bNone = m_nSections <= 0;
    const double lo = bNone ? 1 : 0;
    const double hi = bNone ? 0 : SectionSpan();
    if (bClamp) {
        if (p < lo) p = lo;
        if (p > hi) p = hi;
    } else if (!(lo <= p && p <= hi)) {
        return checked_value<int>();
    }
    const int k = static_cast<int>(RoundHalfAway(p));
    int nFirst, nLast;
    GetSection(uSection, nFirst, nLast);
    return m_bReversed ? nLast - k : nFirst + k;
}

// Neither rounds nor clamps, so the result may lie outside the section.
checked_value<double> FreqScale::FreqToPixelExact(unsigned uSection, double dFreq) const {
    const double p = FreqToSectionPosition(dFreq);
    int nFirst, nLast;
    GetSection(uSection, nFirst, nLast);
    return m_bReversed ? nLast - p : nFirst + p;
}

double FreqScale::PixelToFreq(unsigned uSection, bool bClamp, double dPixel) const {
    int nFirst, nLast;
    GetSection(uSection, nFirst, nLast);
    return SectionPositionToFreq(bClamp, m_bReversed ? nLast - dPixel : dPixel - nFirst);
}

void FreqScale::Scroll(float fPixels) {
    if (RangesEqual(GetRange(), m_rangeLimits)) return;
    // A positive shift moves the picture towards higher pixels, which lowers the visible
    // frequencies unless the axis is reversed. Linear 5000 to 15000 over 100 pixels, scrolled by
    // 10, becomes about 4000 to 14000.
    const double q = m_bReversed ? -fPixels : fPixels;
    const double e0 = -kEdge;
    const double e1 = SectionSpan() + kEdge;
    double dMin = SectionPositionToFreq(false, e0 - q);
    double dMax = SectionPositionToFreq(false, e1 - q);
    const double dLower = m_rangeLimits.m_min;
    const double dUpper = m_rangeLimits.m_max;
    // Without limits there is nothing to stop at.
    if (m_rangeLimits.m_max < m_rangeLimits.m_min) {
        SetRange({static_cast<float>(dMin), static_cast<float>(dMax)}, false);
        return;
    }
    if (dLower > dMin) {
        dMin = dLower;
        // Stopping at a limit keeps the span in warped units, measuring one full section length
        // from the limit, so the zoom does not change.
        dMax = SectionPositionToFreq(false, FreqToSectionPosition(dLower) + (e1 - e0));
    } else if (dMax > dUpper) {
        dMax = dUpper;
        dMin = SectionPositionToFreq(false, FreqToSectionPosition(dUpper) - (e1 - e0));
    }
    // Needed when that span is wider than the limits themselves.
    dMin = std::min(std::max(dMin, dLower), dUpper);
    dMax = std::min(std::max(dMax, dLower), dUpper);
    SetRange({static_cast<float>(dMin), static_cast<float>(dMax)}, false);
}

}  // namespace UI
