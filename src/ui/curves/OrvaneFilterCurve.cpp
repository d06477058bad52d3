/*
 * Computes and paints a filter's frequency response on top of the control-point curve, and runs a
 * preview mode entered with Alt and the left button. A grid keeps a frequency and its phasors for
 * each plot column; the Add functions sum decibels into a row over that grid, and the magnitude
 * scale turns the row into pixel heights that Paint strokes. The grid has to match the current
 * size, sample rate and frequency scale before a row is computed on it. While the alt-solo point
 * is set, moves, wheel turns and the button release serve the preview instead of the base class.
 */
#include "ui/curves/OrvaneFilterCurve.h"

#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace UI {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double d) { return d < 0 ? std::trunc(d - 0.5) : std::trunc(d + 0.5); }

// One biquad section's level in dB at a column, as the grid's phasors give it.
float SectionLevel(const double* s, const std::array<double, 4>& ph) {
    // The phasor order is cos(-w), cos(-2w), sin(-w), sin(-2w), as RebuildFrequencyGrid fills it.
    // The section holds three numerator coefficients, then three denominator ones, each in rising
    // powers of 1/z.
    const double c1 = ph[0], c2 = ph[1], s1 = ph[2], s2 = ph[3];
    const std::complex<double> N(s[0] + s[1] * c1 + s[2] * c2, s[1] * s1 + s[2] * s2);
    const std::complex<double> D(s[3] + s[4] * c1 + s[5] * c2, s[4] * s1 + s[5] * s2);
    const double dNorm = std::norm(D);
    // A vanishing denominator stands for the floor 1e-12.
    const std::complex<double> invD = dNorm < 1e-24 ? std::complex<double>(1e12, 0.0) : std::conj(D) / dNorm;
    const std::complex<double> H = N * invD;
    const float m = static_cast<float>(std::sqrt(H.real() * H.real() + H.imag() * H.imag()));
    // 8.685889 is 20 / ln 10, so a gain of 2 gives about 6.02 dB. The cut at 1e-20 is exactly
    // where the formula reaches -400, which keeps the level continuous there and keeps log away
    // from zero.
    return m < 1e-20f ? -400.0f : 8.685889f * std::log(m);
}

}  // namespace

// The box has to exist before PlaceShadingBox, which uses it without a null check, and before the
// palette colours are applied to it. The order in which children are made also matters, because
// Paint layers them by index.
OrvaneFilterCurve::OrvaneFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                                     MagScale* pMagScale, bool bCacheTexts, Controller::BoolParam* pMetersEnabled)
    : OrvaneControlCurve(pFrame, pParent, name, bCacheTexts, pMetersEnabled),
      m_pFreqScale(pFreqScale),
      m_pMagScale(pMagScale) {
    m_pShadingBox = new Box(pFrame, this, String("OrvaneFilterCurve Max Freq Shading Box"), false, 4);
    m_pShadingBox->Hide();
    const uint32_t uLabel = GetPaletteColor("MeterLabelColor").Get();
    Text** texts[2] = {&m_pAltSoloFreqText, &m_pAltSoloGainText};
    const char* names[2] = {"Alt-Solo Freq Text", "Alt-Solo Gain Text"};
    for (int i = 0; i < 2; ++i) {
        Text* pText = new Text(pFrame, this, String(names[i]), String(), checked_value<unsigned>(), 4,
                               checked_value<Point>(), uLabel, checked_value<String>(), true);
        pText->SetCacheRendering(bCacheTexts);
        pText->SetColor(uLabel);
        pText->Hide();
        *texts[i] = pText;
    }
    SetTrackMouseMoves(true);
    PlaceShadingBox();
    RebuildFrequencyGrid();
    OrvaneFilterCurve::OnPaletteChanged();
    // Set last: until then UpdateResponse returns without computing or invalidating anything.
    m_bConstructed = true;
}

OrvaneFilterCurve::~OrvaneFilterCurve() = default;

// Does nothing with its arguments here. UpdateAltSolo passes 1 with the frequency and level under
// the mouse; LeftUp passes 0 with both values unset.
void OrvaneFilterCurve::SetAltSolo(int nActive, checked_value<float> freq, checked_value<float> gain) {
    (void)nActive;
    (void)freq;
    (void)gain;
}

String OrvaneFilterCurve::FormatAltSoloFreq(float fHz) { return String("%1 Hz").Arg(fHz, 0); }

// Null when the point is of another type or when GetPoint itself answers null, so check the result
// before using it.
std::shared_ptr<OrvaneFilterPoint> OrvaneFilterCurve::GetFilterPoint(unsigned uIndex) const {
    return std::dynamic_pointer_cast<OrvaneFilterPoint>(GetPoint(uIndex));
}

// The result may be unset, so test IsValid before Get, as PlaceShadingBox does.
checked_value<int> OrvaneFilterCurve::FreqToPixel(float fHz, bool bClamp) const {
    return m_pFreqScale->FreqToPixel(0, bClamp, fHz);
}

float OrvaneFilterCurve::PixelToFreq(int x, bool bClamp) const {
    return static_cast<float>(m_pFreqScale->PixelToFreq(0, bClamp, x));
}

// Whole pixel rows for placing things; a scale position of 41.5 becomes 42, where MagToPixelF
// keeps 41.5.
int OrvaneFilterCurve::MagToPixel(float fDb, bool bClamp) const {
    return static_cast<int>(RoundHalfAway(m_pMagScale->DbToPixel(bClamp, fDb)));
}

float OrvaneFilterCurve::MagToPixelF(float fDb, bool bClamp) const {
    return static_cast<float>(m_pMagScale->DbToPixel(bClamp, fDb));
}

float OrvaneFilterCurve::PixelToMag(int y, bool bClamp) const {
    return static_cast<float>(m_pMagScale->PixelToDb(bClamp, y));
}

value_range<float> OrvaneFilterCurve::GetFreqRange() const { return m_pFreqScale->GetRange(); }

void OrvaneFilterCurve::UpdateResponse() {
    if (!m_bConstructed) return;
    RecomputeResponses();
    Invalidate();
}

// The response rows are left as they are; UpdateResponse brings them onto the new grid and
// repaints.
void OrvaneFilterCurve::UpdateShadingAndGrid() {
    PlaceShadingBox();
    RebuildFrequencyGrid();
}

// The rate is stored first because the box, the grid and its key are all derived from it.
void OrvaneFilterCurve::SetSampleRate(float fHz) {
    m_fSampleRate = fHz;
    PlaceShadingBox();
    RebuildFrequencyGrid();
    UpdatePointReadouts();
}

// Shades the columns from the highest usable frequency to the right edge. That limit is half the
// sample rate, or m_maxFreq if lower: at 48000 Hz it is 24000, and with a maximum of 20000 it is
// 20000. An empty or reversed frequency scale leaves the box untouched.
void OrvaneFilterCurve::PlaceShadingBox() {
    if (m_pFreqScale->m_nSections <= 0 || m_pFreqScale->m_rangeLimits.m_max < m_pFreqScale->m_rangeLimits.m_min)
        return;
    float f = 0.5f * m_fSampleRate;
    if (m_maxFreq.IsValid()) f = std::min(f, m_maxFreq.Get());
    const checked_value<int> x = m_pFreqScale->FreqToPixel(0, true, f);
    const Rect plot = GetPlotRect();
    if (!x.IsValid() || x.Get() >= plot.right) {
        m_pShadingBox->Hide();
        return;
    }
    // plot.right is the last column inside the plot, hence the + 1: from x = 700 to right = 799
    // the box is 100 wide.
    m_pShadingBox->SetRect(x.Get(), 0, plot.right - x.Get() + 1, GetHeight());
    m_pShadingBox->Show();
}

void OrvaneFilterCurve::OnPaletteChanged() {
    OrvaneControlCurve::OnPaletteChanged();
    m_activeColor = GetPaletteColor("FilterCurveActiveColor").Get();
    m_activeAuxColor = GetPaletteColor("FilterCurveActiveAuxColor").Get();
    m_compositeColor = GetPaletteColor("FilterCurveCompositeColor").Get();
    m_shadingColor = GetPaletteColor("FilterCurveShadingColor").Get();
    // The top byte of the colour is its alpha: 0x80112233 gives 0x80.
    m_shadingAlpha = static_cast<uint8_t>(m_shadingColor >> 24);
    // Called by the base constructor before the box exists.
    if (m_pShadingBox) {
        m_pShadingBox->SetColor(m_shadingColor);
        m_pShadingBox->SetAlpha(m_shadingAlpha);
    }
}

// The scales take their new lengths before anything else, since both the box and the grid map
// through them. A change that leaves the size alone, such as a pure move, stops after that.
void OrvaneFilterCurve::OnRectChanged() {
    m_pFreqScale->SetPixelLength(GetWidth());
    m_pMagScale->SetPixelLength(GetPlotRect().GetHeight());
    const Point size(GetWidth(), GetHeight());
    if (m_lastSize.IsValid() && m_lastSize.Get() == size) return;
    PlaceShadingBox();
    RebuildFrequencyGrid();
    m_lastSize = size;
}

// With a primary point set, changes to other points return early and trigger no recomputation.
// With none set, a change to any point recomputes the rows, and the signal carries an unset x.
void OrvaneFilterCurve::OnPointChanged(unsigned uIndex, bool, bool, bool) {
    if (m_uSelected.IsValid() && uIndex != m_uSelected.Get()) return;
    if (m_uSelected.IsValid()) UpdatePointReadouts();
    RecomputeResponses();
    m_sigSelectedXChanged(GetSelectedXInParent());
}

// The frequency limit may differ from one selection to the next. Validity is compared before the
// values so that Get is called only on set ones, and m_maxFreq is stored before PlaceShadingBox
// reads it.
void OrvaneFilterCurve::OnSelectionChanged() {
    const checked_value<float> v = GetMaxFreq();
    if (v.IsValid() != m_maxFreq.IsValid() || (v.IsValid() && v.Get() != m_maxFreq.Get())) {
        m_maxFreq = v;
        PlaceShadingBox();
        RebuildFrequencyGrid();
        RecomputeResponses();
    }
    UpdatePointReadouts();
    RecomputeResponses();
}

// The index is checked against the list because a selection can be unset or point past the end. A
// point with a locked y gets no formatted y value.
void OrvaneFilterCurve::UpdatePointReadouts() {
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size()) return;
    const unsigned uSelected = m_uSelected.Get();
    SetReadoutText(0, FormatXReadout(uSelected));
    SetReadoutText(1, m_points[uSelected]->m_bLockY ? String() : FormatYReadout(uSelected));
    FormatHandleReadout();
}

// Rebuilds only when rate, column count, range or scale type differ from the key of the last
// build. Unusable input, including a NaN rate, returns early and keeps the old grid. Anything new
// that affects the column frequencies has to join the key, or stale phasors stay in use.
void OrvaneFilterCurve::RebuildFrequencyGrid() {
    if (m_pFreqScale->m_nSections <= 0 || m_pFreqScale->m_rangeLimits.m_max < m_pFreqScale->m_rangeLimits.m_min ||
        !(m_fSampleRate > 0.0f) || GetWidth() < 2)
        return;
    const Rect plot = GetPlotRect();
    if (plot.right < plot.left) return;
    const unsigned n = static_cast<unsigned>(plot.right - plot.left + 1);
    // Rates beyond what a whole number holds never match the key.
    const int nRate = m_fSampleRate < 2.0e9f ? static_cast<int>(m_fSampleRate) : -1;
    const value_range<float> range = m_pFreqScale->GetRange();
    const GridKey& k = m_gridKey;
    // The key holds a whole-number rate but is compared as a float, so 48000 matches while
    // 44100.5, stored as 44100, never does and is rebuilt on each call.
    if (k.rate.IsValid() && k.columns.IsValid() && k.range.IsValid() && k.scaleType.IsValid() &&
        static_cast<float>(k.rate.Get()) == m_fSampleRate && k.columns.Get() == n &&
        RangesEqual(k.range.Get(), range) && k.scaleType.Get() == m_pFreqScale->m_nScaleType)
        return;
    m_gridKey.rate = nRate;
    m_gridKey.columns = n;
    m_gridKey.range = range;
    m_gridKey.scaleType = m_pFreqScale->m_nScaleType;
    m_gridFreqs.assign(n, 0.0f);
    m_gridPhasors.assign(n, std::array<double, 4>{0.0, 0.0, 0.0, 0.0});
    for (unsigned i = 0; i < n; ++i) {
        const float f = static_cast<float>(m_pFreqScale->PixelToFreq(0, true, plot.left + static_cast<int>(i)));
        m_gridFreqs[i] = f;
        const double w = f * kTwoPi / m_fSampleRate;
        // For f = 12000 at a rate of 48000, w is a quarter turn and the phasors are about 0, -1,
        // -1, 0. Storing them spares SectionLevel the trigonometry for every section.
        m_gridPhasors[i] = {std::cos(-w), std::cos(-2 * w), std::sin(-w), std::sin(-2 * w)};
    }
}

// Does nothing until a first grid has been built elsewhere. After that it refreshes the grid
// itself, and it must do so before sizing the rows, which need one entry per column.
void OrvaneFilterCurve::RecomputeResponses() {
    if (m_gridPhasors.empty()) return;
    RebuildFrequencyGrid();
    std::vector<float> vResponse(GridSize(), 0.0f);
    GetCompositeResponse(vResponse);
    ResponseToPixels(vResponse, m_compositeY);
    // Without a valid selection m_selectedY keeps its old contents; Paint checks the selection
    // again before drawing it.
    if (m_uSelected.IsValid() && m_uSelected.Get() < m_points.size()) {
        std::vector<float> vSelected(GridSize(), 0.0f);
        GetPointResponse(m_uSelected.Get(), vSelected);
        ResponseToPixels(vSelected, m_selectedY);
    }
}

// Sections in series multiply their gains, so their decibels add: 6 dB and -2 dB at a column give
// 4 dB. Values already in vResponse are kept, so the caller zeroes it first. A count that is not a
// multiple of six adds nothing at all.
void OrvaneFilterCurve::AddBiquadResponse(const double* pCoefficients, size_t uCount,
                                          std::vector<float>& vResponse) const {
    if (!pCoefficients || uCount == 0 || uCount % 6 != 0) return;
    const size_t n = std::min(GridSize(), vResponse.size());
    for (size_t s = 0; s < uCount; s += 6)
        for (size_t i = 0; i < n; ++i) vResponse[i] += SectionLevel(pCoefficients + s, m_gridPhasors[i]);
}

// Counts one section as uMultiplier identical ones in series: -3 dB with a multiplier of 3 adds -9
// dB. Zero adds nothing for finite levels.
void OrvaneFilterCurve::AddScaledBiquadResponse(const double* pSection, std::vector<float>& vResponse,
                                                unsigned uMultiplier) const {
    if (!pSection) return;
    const size_t n = std::min(GridSize(), vResponse.size());
    for (size_t i = 0; i < n; ++i)
        vResponse[i] += static_cast<float>(uMultiplier) * SectionLevel(pSection, m_gridPhasors[i]);
}

void OrvaneFilterCurve::AddTransferFunctionResponse(const TransferFunction& tf, std::vector<float>& vResponse) const {
    if (tf.m_bSections) {
        AddBiquadResponse(tf.m_Coefficients.data(), tf.m_Coefficients.size(), vResponse);
        return;
    }
    // Without sections the first half of the array is the numerator and the second the
    // denominator: six values give b0 to b2, then a0 to a2. An odd last value is not read.
    const size_t M = tf.m_Coefficients.size() / 2;
    if (M == 0 || vResponse.empty()) return;
    const double* b = tf.m_Coefficients.data();
    const double* a = b + M;
    const size_t n = std::min(m_gridFreqs.size(), vResponse.size());
    for (size_t i = 0; i < n; ++i) {
        const double w = m_gridFreqs[i] * kTwoPi / m_fSampleRate;
        // Rising powers of e^(jw) are used here, where the sections use e^(-jw). With real
        // coefficients the two results are complex conjugates, so the magnitude is the same.
        const std::complex<double> z(std::cos(w), std::sin(w));
        std::complex<double> N(b[0], 0.0), D(a[0], 0.0), zk(1.0, 0.0);
        for (size_t k = 1; k < M; ++k) {
            zk *= z;
            N += b[k] * zk;
            D += a[k] * zk;
        }
        const double dNorm = std::norm(D);
        // A denominator of zero takes the sections' floor instead of a NaN.
        const std::complex<double> invD = dNorm > 0.0 ? std::conj(D) / dNorm : std::complex<double>(1e12, 0.0);
        const double g = std::abs(N * invD);
        const double dLevel = g < 1e-20 ? -400.0 : 8.685889638065037 * std::log(g);
        vResponse[i] = static_cast<float>(vResponse[i] + dLevel);
    }
}

// Always yields GridSize() rows; columns missing from vDb count as 0 dB. Rows are not clamped and
// can lie far outside the window, which DrawResponse has to allow for.
void OrvaneFilterCurve::ResponseToPixels(const std::vector<float>& vDb, std::vector<float>& vY) const {
    const size_t n = GridSize();
    vY.resize(n);
    for (size_t i = 0; i < n; ++i)
        vY[i] = static_cast<float>(m_pMagScale->DbToPixel(false, i < vDb.size() ? vDb[i] : 0.0f));
}

// Computes the whole composite response on each call and leaves m_compositeY alone, so it is
// costly inside a loop over columns. A column beyond the grid answers the 0 dB row.
float OrvaneFilterCurve::GetCompositePixelAt(unsigned uColumn, bool bClamp) {
    std::vector<float> vResponse(GridSize(), 0.0f);
    if (!vResponse.empty()) GetCompositeResponse(vResponse);
    std::vector<float> vY;
    ResponseToPixels(vResponse, vY);
    if (uColumn < vY.size()) return vY[uColumn];
    return static_cast<float>(m_pMagScale->DbToPixel(bClamp, 0.0));
}

void OrvaneFilterCurve::DrawResponse(DrawContext& dc, const std::vector<float>& vY, uint32_t uColor, bool bBars,
                                     StrokeCoverage& kept) {
    const size_t n = vY.size();
    if (n == 0) return;
    std::vector<float> vX(n), vYs(n);
    for (size_t i = 0; i < n; ++i) {
        // Samples sit at pixel centres, while the two ends are pulled out to the outer pixel edges
        // so that the stroke fills the full width.
        vX[i] = static_cast<float>(i) + 0.5f;
        vYs[i] = vY[i] + 0.5f;
    }
    vX[0] = 0.0f;
    vX[n - 1] = static_cast<float>(n);
    if (n > 1) {
        // Moving an end by half a pixel needs half the slope to its neighbour: 10.5 beside 9.5
        // becomes 11.0. This takes at least two points.
        vYs[0] += (vYs[0] - vYs[1]) * 0.5f;
        vYs[n - 1] += (vYs[n - 1] - vYs[n - 2]) * 0.5f;
    }
    // The window's alpha scales the colour's own: 200 with a colour alpha of 128 gives 100.
    const uint32_t uAlpha = static_cast<uint32_t>(RoundHalfAway(GetEffectiveAlpha() * double(uColor >> 24) / 255.0));
    const uint32_t uLineColor = (uAlpha << 24) | (uColor & 0x00ffffffu);
    {
        VectorRenderer renderer(String("Orvane Filter Curve"), &dc);
        renderer.DrawPolyline(vX.data(), vYs.data(), static_cast<unsigned>(n), uLineColor, 1.5f, 0.8f, &kept);
    }
    if (bBars) {
        const int nLeft = GetLeftMargin();
        for (size_t i = 0; i < n; ++i) {
            // A row off the window ends the bar at the window's edge; a row
            // that is no number draws no bar.
            if (!std::isfinite(vY[i])) continue;
            // Clamping comes before the cast to int because converting a float outside the int
            // range is undefined, and very low levels can map to huge rows.
            const float fY = std::max(-1.0f, std::min(vY[i], static_cast<float>(GetHeight())));
            const int x = nLeft + static_cast<int>(i);
            dc.DrawLine(Point(x, static_cast<int>(fY)), Point(x, 0), uColor | 0xff000000u, false, 155);
        }
    }
}

// Later calls cover earlier ones. Children from index 4 on lie under the curves and the first four
// above them, so inserting a child among the first four shifts the layers. The composite covers
// the selected point's curve, and the control points are drawn last.
void OrvaneFilterCurve::Paint(DrawContext& dc) {
    const Rect clip = GetPaintRect(dc);
    for (unsigned i = 4; i < GetChildCount(); ++i) {
        Window* pChild = GetChild(i);
        if (ShouldPaintChild(pChild, clip)) PaintChild(dc, pChild);
    }
    if (m_bCrosshairBelow) DrawCrosshair(dc);
    if (m_uSelected.IsValid() && m_uSelected.Get() < m_points.size())
        DrawResponse(dc, m_selectedY, m_points[m_uSelected.Get()]->m_bAlternate ? m_activeAuxColor : m_activeColor,
                     false, m_selectedStroke);
    if (!m_compositeY.empty()) DrawResponse(dc, m_compositeY, m_compositeColor, false, m_compositeStroke);
    for (unsigned i = 0; i < 4 && i < GetChildCount(); ++i) {
        Window* pChild = GetChild(i);
        if (ShouldPaintChild(pChild, clip)) PaintChild(dc, pChild);
    }
    if (m_altSoloPoint.IsValid() && !m_altSoloY.empty())
        DrawResponse(dc, m_altSoloY, 0xff646464u, true, m_altSoloStroke);
    if (!m_bCrosshairBelow) DrawCrosshair(dc);
    DrawPoints(dc);
}

// With Alt held, a press on the primary point acts as a double-click, and a press elsewhere starts
// the preview if it is enabled. Alt presses are consumed either way and do not reach the base
// class.
bool OrvaneFilterCurve::LeftDown(const Point& point, unsigned uFlags) {
    if (!Keyboard::IsAltDown()) return OrvaneControlCurve::LeftDown(point, uFlags);
    if (m_uSelected.IsValid() && HitTestSelectedPoint(point) == DragPoint) {
        OnPointDoubleClick();
        return true;
    }
    if (!IsAltSoloEnabled()) return true;
    if (GetFrame()) GetFrame()->SetMouseCapture(this);
    // This point doubles as the mode flag tested by Move, LeftUp, Wheel and Paint. Alt is not
    // checked again, so letting go of the key does not end the preview; the button release does.
    m_altSoloPoint = point;
    UpdateAltSolo();
    m_sigAltSolo(1);
    return true;
}

bool OrvaneFilterCurve::Move(const Point& point, unsigned uFlags) {
    m_sigMouseMoved(point);
    if (m_altSoloPoint.IsValid()) {
        m_altSoloPoint = point;
        UpdateAltSolo();
        return true;
    }
    return OrvaneControlCurve::Move(point, uFlags);
}

bool OrvaneFilterCurve::LeftUp(const Point& point, unsigned uFlags) {
    if (!m_altSoloPoint.IsValid()) return OrvaneControlCurve::LeftUp(point, uFlags);
    // Capture is released only if this window still holds it, so that another window's capture is
    // left alone.
    if (GetFrame() && GetFrame()->GetCaptureWindow() == this) GetFrame()->ReleaseMouseCapture();
    // Unsetting the point is enough to stop Paint from drawing m_altSoloY, which keeps its last
    // rows.
    m_altSoloPoint = checked_value<Point>();
    SetAltSolo(0, checked_value<float>(), checked_value<float>());
    m_pAltSoloFreqText->Hide();
    m_pAltSoloGainText->Hide();
    m_sigAltSolo(0);
    Invalidate();
    return true;
}

void OrvaneFilterCurve::UpdateAltSolo() {
    if (!m_altSoloPoint.IsValid()) return;
    const Point p = m_altSoloPoint.Get();
    const int W = GetWidth();
    const int H = GetHeight();
    const float f = static_cast<float>(m_pFreqScale->PixelToFreq(0, true, p.x));
    const float g = static_cast<float>(m_pMagScale->PixelToDb(true, p.y));
    // Called before GetAltSoloResponse so that any state it sets is in place when the preview
    // curve is computed.
    SetAltSolo(1, f, g);
    std::vector<float> vResponse(GridSize(), 0.0f);
    GetAltSoloResponse(vResponse);
    ResponseToPixels(vResponse, m_altSoloY);

    // Centres the text on the mouse, kept 4 pixels from the left edge and 2 from the right. With W
    // = 400 and a text 60 wide, x = 10 gives left = 4 and x = 395 gives 338.
    auto PlaceText = [&](Text* pText, int nTop) {
        const int w = pText->GetWidth();
        int left = p.x - w / 2;
        if (left < 4) left = 4;
        else if (left > W - w - 2) left = W - w - 2;
        pText->SetRect(left, nTop, w, pText->GetHeight());
        pText->Show();
    };
    // The text is set before placing because PlaceText reads the width afterwards.
    m_pAltSoloFreqText->SetText(FormatAltSoloFreq(f));
    PlaceText(m_pAltSoloFreqText, H - 24);
    m_pAltSoloGainText->SetText(String("%1 dB").Arg(g, 1));
    // Stacked directly above the frequency text, which therefore has to be placed first.
    PlaceText(m_pAltSoloGainText, m_pAltSoloFreqText->GetRect().top - m_pAltSoloFreqText->GetHeight());
    Invalidate();
}

// During the preview the wheel changes Q in even steps of bandwidth rather than of Q. The current
// bandwidth becomes a percentage between that of the highest Q (0) and the lowest Q (100), moves
// by whole steps, and is converted back.
bool OrvaneFilterCurve::Wheel(const Point& point, int nDelta, unsigned uFlags) {
    if (!m_altSoloPoint.IsValid()) return OrvaneControlCurve::Wheel(point, nDelta, uFlags);
    const float f = GetAltSoloFreq();
    const float q = GetAltSoloQ();
    const value_range<float> qRange = GetAltSoloQRange();
    const float w0 = 6.2831855f * f / m_fSampleRate;
    // At w0 = 0 the bandwidth is 0 / 0; such a state keeps its Q.
    if (!(f > 0.0f) || !(m_fSampleRate > 0.0f) || !std::isfinite(w0)) return true;
    const double dSinRatio = std::sin(static_cast<double>(w0)) / w0;
    auto Bandwidth = [&](float fQ) {
        const double x = 1.0 / (2.0 * fQ);
        return static_cast<float>((2.0 / std::log(2.0)) * std::log(x + std::sqrt(x * x + 1.0)) * dSinRatio);
    };
    const float bwQ = Bandwidth(q), bwLo = Bandwidth(qRange.m_min), bwHi = Bandwidth(qRange.m_max);
    if (!std::isfinite(bwQ) || !std::isfinite(bwLo) || !std::isfinite(bwHi)) return true;
    const double p = bwLo == bwHi ? 0.0 : 100.0 * (bwQ - bwHi) / (bwLo - bwHi);
    // A notch of 120 is one step, and a positive delta widens the band. For Q = 1 in a range of
    // 0.5 to 10, p is about 51.9 and rounds to 52; one notch makes it 53, which gives a Q of about
    // 0.98.
    int n = static_cast<int>(RoundHalfAway(p) + RoundHalfAway(nDelta / 120.0));
    n = std::max(0, std::min(100, n));
    const double bw = bwHi + (static_cast<double>(bwLo) - bwHi) * n / 100.0;
    // Inverts Bandwidth, dividing out the same dSinRatio. The limits are applied again because
    // rounding can land just outside the range.
    float fNewQ = static_cast<float>(1.0 / (2.0 * std::sinh((std::log(2.0) / 2.0) * bw / dSinRatio)));
    if (fNewQ < qRange.m_min) fNewQ = qRange.m_min;
    if (fNewQ > qRange.m_max) fNewQ = qRange.m_max;
    SetAltSoloQ(fNewQ);
    UpdateAltSolo();
    return true;
}

}  // namespace UI
