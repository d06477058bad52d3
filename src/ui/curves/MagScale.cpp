/*
 * Converts between dB, linear amplitude and pixel rows for a range held in two parameters. Type 0
 * computes directly in dB, while types 1 and 2 go through amplitude and a logarithmic mapping
 * whose coefficients are cached. SetRange writes both parameters, refreshes the cached amplitudes
 * and then the mapping built from them, and signals last. Scroll, ShowHomeRange and changes of
 * type go through SetRange, so its checks apply to them too.
 */
#include "ui/curves/MagScale.h"

#include "ui/curves/FreqScale.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// The outer edge of row 0, just short of half a pixel, so that an end of the range rounds to the
// first or last row and not to one outside.
constexpr double kTop = -0.4999;
// ln(10) / 20 and its reciprocal, for 20 * log10 levels.
constexpr double kDbToLn = 0.11512925464970228;
constexpr double kLnToDb = 8.685889638065037;

// The two cut-offs match, as -400 dB is an amplitude of 1e-20. Everything below counts as silence,
// and amplitude 0 reads back as -400 dB, not as minus infinity.
double DbToAmplitude(double dDb) { return dDb < -400.0 ? 0.0 : std::exp(dDb * kDbToLn); }
double AmplitudeToDb(double dAmplitude) { return dAmplitude < 1e-20 ? -400.0 : kLnToDb * SafeLn(dAmplitude); }

double ClampTo(double d, double dLo, double dHi) { return d < dLo ? dLo : (d > dHi ? dHi : d); }

}  // namespace

MagScale::MagScale(String sName)
    : Object(std::move(sName)),
      m_spHighParam(std::make_shared<Controller::FloatParamMemory>(String(), 0.f, value_range<float>(-200.f, 100.f))),
      m_spLowParam(std::make_shared<Controller::FloatParamMemory>(String(), -120.f, value_range<float>(-200.f, 100.f))),
      m_pHighParam(m_spHighParam.get()),
      m_pLowParam(m_spLowParam.get()) {
    Connect();
    UpdateLogMapping();
}

MagScale::~MagScale() { Disconnect(); }

void MagScale::Connect() {
    m_connHigh = m_pHighParam->m_sigValueChanged.connect([this](const float&) { m_sigChanged(); });
    m_connLow = m_pLowParam->m_sigValueChanged.connect([this](const float&) { m_sigChanged(); });
}

void MagScale::Disconnect() {
    m_connHigh.disconnect();
    m_connLow.disconnect();
}

value_range<float> MagScale::GetRange() const { return {m_pLowParam->GetValue(), m_pHighParam->GetValue()}; }

void MagScale::GetPixelRange(int& nFirst, int& nLast) const {
    nFirst = 0;
    nLast = m_nPixelLength - 1;
}

double MagScale::ClampPixel(double dY) const { return ClampTo(dY, 0.0, m_nPixelLength - 1); }

double MagScale::PixelToDb(bool bClamp, double dY) const { return PixelToDbImpl(bClamp, dY); }
double MagScale::DbToPixel(bool bClamp, double dDb) const { return DbToPixelImpl(bClamp, dDb); }

// The dB and amplitude methods hand over to each other by type: each handles its own types and
// forwards the rest, so a call is forwarded at most once. A change to one type test needs the same
// change in its partners.
double MagScale::DbToPixelImpl(bool bClamp, double dDb) const {
    if (m_nScaleType != 0) return AmplitudeToPixel(bClamp, DbToAmplitude(dDb));
    const value_range<float> range = GetRange();
    const double dBottom = BottomEdge();
    // A range without span would divide by zero, so every level goes to the bottom edge.
    if (range.m_min == range.m_max) return bClamp ? ClampPixel(dBottom) : dBottom;
    const double dY = dBottom + (kTop - dBottom) * (dDb - range.m_min) / (static_cast<double>(range.m_max) - range.m_min);
    return bClamp ? ClampPixel(dY) : dY;
}

double MagScale::PixelToDbImpl(bool bClamp, double dY) const {
    if (m_nScaleType != 0) return AmplitudeToDb(PixelToAmplitude(bClamp, dY));
    const value_range<float> range = GetRange();
    const double dBottom = BottomEdge();
    const double dDb = range.m_min + (static_cast<double>(range.m_max) - range.m_min) * (dY - dBottom) / (kTop - dBottom);
    return bClamp ? ClampTo(dDb, range.m_min, range.m_max) : dDb;
}

double MagScale::AmplitudeToPixel(bool bClamp, double dAmplitude) const {
    if (m_nScaleType == 0) return DbToPixelImpl(bClamp, AmplitudeToDb(dAmplitude));
    const double dY = m_dLogOffset + m_dLogSlope * SafeLn(dAmplitude + m_dFloor);
    return bClamp ? ClampPixel(dY) : dY;
}

double MagScale::PixelToAmplitude(bool bClamp, double dY) const {
    if (m_nScaleType == 0) return DbToAmplitude(PixelToDbImpl(bClamp, dY));
    // Rows below the one for amplitude 0 give a negative result when not clamped; AmplitudeToDb
    // turns that into -400.
    const double dAmplitude = std::exp((dY - m_dLogOffset) * m_dInvLogSlope) - m_dFloor;
    return bClamp ? ClampTo(dAmplitude, m_rangeAmplitude.m_min, m_rangeAmplitude.m_max) : dAmplitude;
}

void MagScale::UpdateAmplitudeRange() {
    const value_range<float> range = GetRange();
    const bool bLogType = m_nScaleType == 1 || m_nScaleType == 2;
    // On the logarithmic types a low end of -150 dB or less counts as true silence, so the bottom
    // edge stands for amplitude 0.
    m_rangeAmplitude.m_min =
        (range.m_min < -400.f || (bLogType && range.m_min <= -150.f)) ? 0.f : std::exp(range.m_min * 0.115129255f);
    m_rangeAmplitude.m_max = range.m_max < -400.f ? 0.f : std::exp(range.m_max * 0.115129255f);
}

// Solves for the line in ln(a + floor) that meets the bottom edge at the low amplitude and the top
// edge at the high one. For type 1 with 300 rows over -400..0 dB the logarithms span about 11.05,
// giving a slope of about -27.1 rows per unit; halving a loud amplitude moves it down by about 19
// rows. The slope is negative because rows count downwards.
void MagScale::UpdateLogMapping() {
    // An inverted range, which is also the initial state, keeps the previous coefficients.
    if (!(m_rangeAmplitude.m_max >= m_rangeAmplitude.m_min)) return;
    const double dRatio = (m_rangeAmplitude.m_max + m_dFloor) / (m_rangeAmplitude.m_min + m_dFloor);
    const double dBottom = BottomEdge();
    m_dLogSlope = (kTop - dBottom) / SafeLn(dRatio);
    m_dInvLogSlope = 1.0 / m_dLogSlope;
    m_dLogOffset = dBottom - m_dLogSlope * SafeLn(m_rangeAmplitude.m_min + m_dFloor);
}

void MagScale::SetRange(value_range<float> range, bool bForce, bool bNotify) {
    if (!bForce && RangesEqual(range, GetRange())) return;
    // Spans under 1 dB are refused even with bForce, which stops endless zooming in: -5..-4.5
    // changes nothing. Inverted ranges pass, since they mean an empty display.
    if (range.m_max >= range.m_min && range.m_max - range.m_min < 1.f) return;
    // Each parameter write would otherwise signal at once, showing listeners the new high end with
    // the old low end and an outdated mapping.
    Disconnect();
    if (range.m_max >= range.m_min) {
        Controller::SetInEditBracket<float>(*m_pHighParam, range.m_max);
        Controller::SetInEditBracket<float>(*m_pLowParam, range.m_min);
    } else {
        // Every inverted range is stored as the same pair, 1..0.
        Controller::SetInEditBracket<float>(*m_pLowParam, 1.f);
        Controller::SetInEditBracket<float>(*m_pHighParam, 0.f);
    }
    Connect();
    UpdateAmplitudeRange();
    UpdateLogMapping();
    if (bNotify) m_sigChanged();
}

void MagScale::SetScaleType(int nType) {
    if (nType < 0 || nType > 2 || nType == m_nScaleType) return;
    m_nScaleType = nType;
    const value_range<float> range = GetRange();
    if (nType == 0) {
        // A low end under -200 dB suits only the logarithmic types; the high end is raised to at
        // least -50 so that the new span is usable.
        if (range.m_min < -200.f) SetRange({-120.f, std::max(-50.f, range.m_max)}, false, true);
    } else {
        SetRange({-400.f, range.m_max}, false, true);
    }
    // The floor keeps silence at a finite row and squeezes levels well below it, about -96 dB for
    // type 1 and -126 dB for type 2, into the last rows. SetRange above still worked with the old
    // floor, so both updates must run again.
    m_dFloor = nType == 1 ? 1.58113883008419e-5 : (nType == 2 ? 5.000000000000002e-7 : 0.0);
    UpdateAmplitudeRange();
    UpdateLogMapping();
    // Needed even after SetRange, which returns without a signal when the range was already right.
    m_sigChanged();
}

// Scroll and the ruler's wheel zoom read these limits; SetRange itself doesn't compare against
// them.
void MagScale::SetRangeLimits(value_range<float> limits) {
    m_rangeLimits = {limits.m_min - 1e-6f, limits.m_max + 1e-6f};
    m_pLowParam->SetRange(limits);
    m_pHighParam->SetRange(limits);
}

void MagScale::SetPixelLength(int nLength) {
    if (nLength <= 0) return;
    m_nPixelLength = nLength;
    // The mapping contains the bottom edge, so it depends on the length. No signal is sent; the
    // caller has to refresh its display.
    UpdateLogMapping();
}

void MagScale::ShowHomeRange() {
    if (m_bHasHomeRange) SetRange(m_rangeHome, false, true);
    else SetRange({m_nScaleType == 0 ? -120.f : -400.f, 0.f}, false, true);
}

// Positive pixels move the picture down and the range up: with 300 rows over -120..0 dB, 10 pixels
// give -116..4.
void MagScale::Scroll(float fPixels, bool bNotify) {
    if (RangesEqual(GetRange(), m_rangeLimits) || m_bScrollLocked) return;
    const double dBottom = BottomEdge();
    double dLow = PixelToDb(false, dBottom - fPixels);
    double dHigh = PixelToDb(false, kTop - fPixels);
    const double dLower = m_rangeLimits.m_min;
    const double dUpper = m_rangeLimits.m_max;
    if (dLower >= dLow) {
        dLow = dLower;
        // At a limit the other end is found by pixel distance, not dB distance, so the zoom also
        // survives on the logarithmic types. On type 0, scrolling -180..-60 dB by -100 pixels
        // would reach -220; with a limit of -200 it stops at -200..-80.
        dHigh = PixelToDb(false, DbToPixel(false, dLower) - (dBottom + 0.4999));
    } else if (dHigh >= dUpper) {
        dHigh = dUpper;
        dLow = PixelToDb(false, DbToPixel(false, dUpper) + dBottom + 0.4999);
    }
    dLow = ClampTo(dLow, dLower, dUpper);
    dHigh = ClampTo(dHigh, dLower, dUpper);
    SetRange({static_cast<float>(dLow), static_cast<float>(dHigh)}, false, bNotify);
}

MagScaleInt::MagScaleInt(String sName) : MagScale(std::move(sName)) {}

// With 301 rows over -120..0 dB, row 0 is exactly 0 dB, row 300 exactly -120, and each row 0.4 dB.
// Overriding the Impl methods is enough, because PixelToDb and DbToPixel forward to them.
double MagScaleInt::PixelToDbImpl(bool bClamp, double dY) const {
    const value_range<float> range = GetRange();
    const int n = m_nPixelLength - 1;
    double dDb = range.m_min;
    // A single row has no distance to divide by, so it shows the low end.
    if (n != 0) dDb = range.m_min + (static_cast<double>(range.m_max) - range.m_min) * (dY - n) / -n;
    return bClamp ? std::min(std::max(dDb, static_cast<double>(range.m_min)), static_cast<double>(range.m_max)) : dDb;
}

double MagScaleInt::DbToPixelImpl(bool bClamp, double dDb) const {
    const value_range<float> range = GetRange();
    const int n = m_nPixelLength - 1;
    double dY = n;
    if (range.m_min != range.m_max) dY = n - n * (dDb - range.m_min) / (static_cast<double>(range.m_max) - range.m_min);
    return bClamp ? std::min(std::max(dY, 0.0), static_cast<double>(n)) : dY;
}

}  // namespace UI
