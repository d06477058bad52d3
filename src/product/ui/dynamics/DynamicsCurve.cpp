/*
 * Draws a dynamics unit's transfer curve on a square decibel plot and lets the user edit it by
 * four nodes and the lines between them. Parameter, unit, knee and scale changes lead to
 * UpdateCurve, which works out the nodes, hit boxes, clipped segments and pixel heights that Paint
 * and the hit tests read. Mouse input goes the other way: LeftDown picks a node or line, Move
 * turns the pointer into parameter values, and their change signals bring the new shape back.
 * BindBandControllers must run whenever the edited unit changes, or edits would still go to the
 * former one.
 */
#include "product/ui/dynamics/DynamicsCurve.h"

#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/FloatParam.h"
#include "params/UintParamMemory.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/dynamics/CurvePointImages.h"
#include "product/ui/dynamics/DynamicsBandParams.h"
#include "ui/core/Box.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

constexpr unsigned kCommandFlag = 0x20;
constexpr int kLast = DynamicsCurve::kSize - 1; // 207
const float kMinThreshold = -130.0f, kMaxThreshold = 0.0f;
const float kMinRatio = 0.1f, kMaxRatio = 30.0f;
const float kMinGain = -30.0f, kMaxGain = 30.0f;

// Slots of the band controllers, and the panel's kinds they come from.
enum Slot { kTc = 0, kRc, kTg, kRg, kG };
// Indexed by Slot, so both lists must keep the same order.
const unsigned kSlotKinds[5] = {DynamicsBandParams::kCompThreshold, DynamicsBandParams::kCompRatio,
                                DynamicsBandParams::kGateThreshold, DynamicsBandParams::kGateRatio,
                                DynamicsBandParams::kGain};

const float kScaleLows[DynamicsCurve::kScaleCount] = {-128.0f, -64.0f, -32.0f, -16.0f, -8.0f};
// Each row splits its scale into equal quarters, matching the fractions at which OnRectChanged
// places the labels.
const char* const kScaleLabels[DynamicsCurve::kScaleCount][5] = {{"-128", "-96", "-64", "-32", "0"},
                                                                 {"-64", "-48", "-32", "-16", "0"},
                                                                 {"-32", "-24", "-16", "-8", "0"},
                                                                 {"-16", "-12", "-8", "-4", "0"},
                                                                 {"-8", "-6", "-4", "-2", "0"}};

double RoundHalfAway(double d) { return d < 0 ? std::trunc(d - 0.5) : std::trunc(d + 0.5); }
int RoundToInt(double d) { return static_cast<int>(RoundHalfAway(d)); }

bool Inside(int x, int y) { return x >= 0 && x <= kLast && y >= 0 && y <= kLast; }

// A segment between two node pixels cut to the plot, or all zeros.
std::array<int, 4> ClipSegment(int x1, int y1, int x2, int y2)
{
    const std::array<int, 4> empty{0, 0, 0, 0};
    // Pixel y grows downwards, so a curve rising to the right has x1 <= x2 and y1 >= y2; anything
    // else is dropped.
    if (x1 > x2 || y1 < y2)
        return empty;
    if (y1 == y2) {
        if (y1 < 0 || y1 > kLast || x2 < 0 || x1 > kLast)
            return empty;
        return {std::max(x1, 0), y1, std::min(x2, kLast), y2};
    }
    if (x1 == x2) {
        if (x1 < 0 || x1 > kLast || y1 < 0 || y2 > kLast)
            return empty;
        return {x1, std::min(y1, kLast), x2, std::max(y2, 0)};
    }
    if (Inside(x1, y1) && Inside(x2, y2))
        return {x1, y1, x2, y2};
    // The line is y = k * x + d with k below zero. From (0, 257) to (100, 157), k is -1 and d is
    // 257: it crosses the bottom at x = 50, so the start moves to (50, 207), while the top
    // crossing at 257 lies past x2 and the end stays.
    const double k = double(y2 - y1) / double(x2 - x1);
    const double d = y2 - k * x2;
    const double xBottom = (kLast - d) / k;
    if (xBottom >= x1) {
        x1 = RoundToInt(xBottom);
        y1 = kLast;
    } else if (xBottom < 0 && x1 < 0) {
        x1 = 0;
        y1 = RoundToInt(d);
    }
    const double xTop = -d / k;
    if (xTop <= x2) {
        x2 = RoundToInt(xTop);
        y2 = 0;
    } else if (xTop > kLast && x2 > kLast) {
        x2 = kLast;
        y2 = RoundToInt(k * kLast + d);
    }
    // A line that misses the plot still has an end outside after the cuts and gives zeros.
    if (Inside(x1, y1) && Inside(x2, y2))
        return {x1, y1, x2, y2};
    return empty;
}

} // namespace

DynamicsCurve::DynamicsCurve(Frame* pFrame, Window* pParent, const String& name, unsigned uInitialScale,
                             DSP::ScrallDynamics::ScrallDynamics* pDynamics, DynamicsBandParams* pBandParams,
                             Controller::CheckedUintParamMemory* pActiveBand, const String& modulePrefix)
    : OrvaneControlCurve(pFrame, pParent, name, false, nullptr),
      PluginWindow(this),
      m_modulePrefix(modulePrefix),
      m_pDynamics(pDynamics),
      m_pBandParams(pBandParams),
      m_curveY(kSize, 0.0f),
      m_pActiveBand(pActiveBand)
{
    m_pSoftKnee = m_pDynamics->GetBoolController(String("Enable Soft Knee"));
    const unsigned uScale = std::min(uInitialScale, kScaleCount - 1);
    m_pMeterScale.reset(new Controller::UintParamMemory(uScale, value_range<unsigned>(0u, kScaleCount - 1)));
    m_pMultiband = m_pDynamics->GetBoolController(String("Enable Multiband"));
    // The multiband switch and the active band decide which unit is edited, so both rebind the
    // parameters; the soft knee alters just the shape.
    if (m_pMultiband)
        m_pMultiband->m_sigValueChanged.connect([this](const bool&) { BindBandControllers(); }, *this);
    if (m_pSoftKnee)
        m_pSoftKnee->m_sigValueChanged.connect([this](const bool&) { UpdateCurve(); }, *this);
    if (m_pActiveBand)
        m_pActiveBand->m_sigValueChanged.connect([this](const checked_value<unsigned>&) { BindBandControllers(); },
                                                 *this);
    m_pMeterScale->m_sigValueChanged.connect(
        [this](const unsigned&) {
            OnMeterScaleChanged();
            UpdateCurve();
        },
        *this);

    // The boxes stay hidden; they hold the nodes' rectangles for the hit tests and the drag
    // offset.
    for (unsigned i = 0; i < 4; ++i) {
        m_jointBoxes[i] = new Box(pFrame, this, String("Joint Box %1").Arg(i), false, 4, checked_value<uint32_t>(),
                                  checked_value<Rect>(Rect(0, 2, 0, 2)));
        m_jointBoxes[i]->Hide();
    }
    for (unsigned s = 0; s < kScaleCount; ++s) {
        for (unsigned j = 0; j < 5; ++j) {
            Text** slots[2] = {&m_xLabels[s][j], &m_yLabels[s][j]};
            const char* formats[2] = {"Dynamics Curve Scale X Text %1, %2", "Dynamics Curve Scale Y Text %1, %2"};
            for (int a = 0; a < 2; ++a) {
                // The labels get pParent as their parent and are not children of the curve, which
                // is why OnShow, OnHide and OnRectChanged have to carry them along.
                Text* pText = new Text(pFrame, pParent, String(formats[a]).Arg(s).Arg(j), String(kScaleLabels[s][j]),
                                       checked_value<unsigned>(1u), 4, checked_value<Point>(),
                                       checked_value<uint32_t>(), checked_value<String>(), true);
                pText->SetCacheRendering(true);
                *slots[a] = pText;
            }
        }
    }

    UseModuleCurvePointImages(*this);

    // The destructor hands this reader number back, so m_pDynamics must outlive the curve.
    m_uLevelReader = m_pDynamics->AddCurveMeterReader();
    SetRect(GetRect().left, GetRect().top, kSize, kSize);
    SetLayoutMode(1);
    m_bMarqueeEnabled = false;
    OnPaletteChanged();

    UpdateCurve();
    BindBandControllers();
    OnMeterScaleChanged();
}

DynamicsCurve::~DynamicsCurve()
{
    m_pDynamics->RemoveCurveMeterReader(m_uLevelReader);
    for (ScopedConnection& c : m_bandConnections)
        c.disconnect();
}

value_range<float> DynamicsCurve::GetScaleRange(unsigned uScale)
{
    return value_range<float>(kScaleLows[std::min(uScale, kScaleCount - 1)], 0.0f);
}

unsigned DynamicsCurve::GetMeterScale() const { return m_pMeterScale->GetValue(); }

void DynamicsCurve::StepMeterScale(bool bUp)
{
    // Up means a larger index and so a narrower range, from -128 dB towards -8 dB. Stepping stops
    // at either end, while the clicks in LeftDown and RightDown wrap round.
    const unsigned u = GetMeterScale();
    if (bUp ? u > 3 : u == 0)
        return;
    Controller::SetInEditBracket<unsigned>(*m_pMeterScale, bUp ? u + 1 : u - 1);
}

void DynamicsCurve::SetLevelDisplayOn(bool bOn)
{
    if (m_bLevelDisplayOn == bOn)
        return;
    m_bLevelDisplayOn = bOn;
    Invalidate();
}

float DynamicsCurve::Value(unsigned uSlot) const
{
    // An unbound slot reads as 0 and SetValue ignores it, so the callers need no null checks.
    return m_bandParams[uSlot] ? m_bandParams[uSlot]->GetValue() : 0.0f;
}

void DynamicsCurve::SetValue(unsigned uSlot, float fValue)
{
    if (m_bandParams[uSlot])
        Controller::SetInEditBracket<float>(*m_bandParams[uSlot], fValue);
}

void DynamicsCurve::BindBandControllers()
{
    for (unsigned i = 0; i < 5; ++i) {
        m_bandParams[i] = m_pBandParams->GetBandParam(kSlotKinds[i]);
        // The old connection is cut even when the new slot is null, so a change in the former unit
        // no longer redraws this curve.
        m_bandConnections[i].disconnect();
        if (m_bandParams[i])
            m_bandConnections[i] = m_bandParams[i]->m_sigValueChanged.connect([this](const float&) { UpdateCurve(); });
    }
    UpdateCurve();
}

void DynamicsCurve::UpdateCurve()
{
    const value_range<float> range = GetScaleRange(GetMeterScale());
    const float lo = range.m_min, hi = range.m_max;
    const float Tc = Value(kTc), Tg = Value(kTg), Rc = Value(kRc), Rg = Value(kRg), G = Value(kG);

    // The nodes must run from left to right, so the gate threshold is held at or below the
    // compressor's.
    const float TgC = std::min(Tg, Tc);
    // A ratio up to 1 sets the slope between the two thresholds; a larger one leaves that part at
    // slope 1 and bends the part above Tc. With Tc -20, Tg -60 and G 0, Rc 0.5 gives -20 + 0.5 *
    // -40 = -40, and Rc 2 gives -60.
    const float y1 = G + (Rc > 1.0f ? TgC : Tc + Rc * (TgC - Tc));
    const float y2 = Tc + G;
    float x0, y0;
    // Compares the gate ratio with the slope from node 1 to the lower left corner to find the edge
    // the curve leaves by. With lo -128 and node 1 at (-60, -60) that slope is 1: Rg 0.5 meets the
    // left edge at level -60 - 0.5 * 68 = -94, while Rg 2 meets the bottom at input -60 - 68 / 2 =
    // -94.
    const float fLeftSlope = (lo - y1) / (lo - TgC);
    if (fLeftSlope >= Rg) {
        x0 = TgC > lo ? lo : -128.0f;
        y0 = y1 + Rg * (x0 - TgC);
    } else {
        y0 = y1 > lo ? lo : -128.0f;
        x0 = TgC + (y0 - y1) / Rg;
    }
    const float x3 = hi;
    // Node 3 lies on the right edge, in the corner if the line would pass above the top. With Tc
    // -20, G 0 and Rc 4 it stands at -20 + 20 / 4 = -15.
    const float y3 = (hi - y2) / (hi - Tc) >= 1.0f / Rc ? y2 + (hi - Tc) / Rc : hi;

    const float xs[4] = {x0, TgC, Tc, x3}, ys[4] = {y0, y1, y2, y3};
    const float fSpan = hi - lo;
    // Kept before the points are removed and given back once the new ones exist; a pressed node
    // takes precedence over it.
    const checked_value<unsigned> selected = m_uSelected;
    RemoveAllPoints(false);
    Point pixels[4];
    for (unsigned i = 0; i < 4; ++i) {
        // lo falls on x 0 and y 207, hi on x 207 and y 0. On the -64 scale a level of -16 lies at
        // 0.75 * 207, so x is 155 and y is 52.
        const int x = RoundToInt(double(xs[i] - lo) / fSpan * kLast);
        const int y = RoundToInt(kLast - double(ys[i] - lo) / fSpan * kLast);
        pixels[i] = Point(x, y);
        m_jointBoxes[i]->SetRect(x - 1, y - 1, 3, 3);
        m_jointBoxes[i]->Hide();
        std::shared_ptr<DynamicsPoint> pPoint = std::make_shared<DynamicsPoint>();
        pPoint->m_ptPosition = Point(x, y);
        pPoint->m_bNoXHandle = true;
        // Added in node order, since the selected index is used as the node number when a drag
        // ends or a node is reset.
        InsertPoint(pPoint, checked_value<unsigned>());
    }
    if (m_pressedNode.IsValid())
        SetSelectedPoint(m_pressedNode, false);
    else if (selected.IsValid())
        SetSelectedPoint(selected, false);

    for (unsigned i = 0; i < 3; ++i)
        m_segments[i] = ClipSegment(pixels[i].x, pixels[i].y, pixels[i + 1].x, pixels[i + 1].y);

    std::vector<float> in(kSize), out(kSize);
    for (int i = 0; i < kSize; ++i)
        in[size_t(i)] = lo + float(i) / float(kSize) * fSpan;
    const float fKnee = m_pSoftKnee && m_pSoftKnee->GetValue() ? 10.0f : 0.0f;
    DSP::ScrallDynamics::ScrallDynamics::ComputeTransferCurve(in, out, G, TgC, Rg, fKnee, Tc, Rc, fKnee);
    // One height for each pixel column, not limited to the plot. A column without output gets 0,
    // which Paint leaves out of the level fill.
    for (size_t i = 0; i < size_t(kSize); ++i)
        m_curveY[i] = i < out.size() ? kLast - (out[i] - lo) / fSpan * kLast : 0.0f;
    Invalidate();
}

void DynamicsCurve::UpdateLevelMarker()
{
    if (!m_bLevelDisplayOn)
        return;
    const checked_value<unsigned> active = m_pActiveBand ? m_pActiveBand->GetValue() : checked_value<unsigned>();
    // Number 4 reads the single-band unit; with multiband on and no active band set, band 0 is
    // read.
    const uint32_t uBand = !m_pMultiband || !m_pMultiband->GetValue() ? 4u : (active.IsValid() ? active.Get() : 0u);
    float fFirst = 0.0f, fSecond = 0.0f;
    const bool bFirst = m_pDynamics->ReadCurveMeterFirst(fFirst, uBand, m_uLevelReader);
    const bool bSecond = m_pDynamics->ReadCurveMeterSecond(fSecond, uBand, m_uLevelReader);
    if (!bFirst && !bSecond)
        return;
    const float L = std::max(fFirst, fSecond);
    const value_range<float> range = GetScaleRange(GetMeterScale());
    // 8.685889 is 20 / ln 10, so a level of 0.5 gives about -6.02 dB, column 188 on the -64 scale.
    // Levels near zero skip the logarithm, which has no finite value at 0, and end up in column 0.
    float fDb = L < 1e-20f ? -400.0f : 8.685889f * std::log(L);
    fDb = std::min(std::max(fDb, range.m_min), range.m_max);
    const int nColumn = RoundToInt(double(fDb - range.m_min) / (range.m_max - range.m_min) * kLast);
    if (nColumn == m_nLevelColumn)
        return;
    m_nLevelColumn = nColumn;
    Invalidate(checked_value<Rect>(Rect(0, kLast, 0, kLast)));
}

void DynamicsCurve::Paint(DrawContext& dc)
{
    if (m_bLevelDisplayOn) {
        // The fill's strength is the top byte of m_fillColor scaled by the window's alpha: 0x40 at
        // an effective alpha of 128 gives 32. It is passed apart from the colour, which is made
        // opaque.
        const uint8_t uAlpha =
            static_cast<uint8_t>(std::lround(GetEffectiveAlpha() / 255.0 * double(m_fillColor >> 24)));
        const uint32_t uColor = m_fillColor | 0xFF000000u;
        // Fills from the bottom to just under the curve, in the columns left of the level. This
        // comes first so that the curve and nodes lie on top.
        for (int i = 0; i < m_nLevelColumn && i < kSize; ++i) {
            const float y = m_curveY[size_t(i)];
            if (y == 0.0f)
                continue;
            dc.DrawLine(Point(i, kSize), Point(i, static_cast<int>(y + 1.0f)), uColor, false, uAlpha);
        }
    }
    {
        std::vector<float> vx(kSize), vy(kSize);
        for (int i = 0; i < kSize; ++i) {
            vx[size_t(i)] = float(i) + 0.5f;
            vy[size_t(i)] = m_curveY[size_t(i)] + 0.5f;
        }
        VectorRenderer renderer(String("Dynamics Curve"), &dc);
        renderer.DrawPolyline(vx.data(), vy.data(), unsigned(kSize), GetPaletteColor("FilterCurveCompositeColor").Get(),
                              2.5f, 1.0f);
    }
    DrawPoints(dc);
    // Goes straight to Window and past OrvaneControlCurve, since the curve and points are already
    // drawn above.
    Window::Paint(dc);
}

void DynamicsCurve::OnMeterScaleChanged()
{
    const unsigned uScale = GetMeterScale();
    for (unsigned s = 0; s < kScaleCount; ++s) {
        for (unsigned j = 0; j < 5; ++j) {
            const bool bCurrent = s == uScale && IsVisible();
            bCurrent ? m_xLabels[s][j]->Show() : m_xLabels[s][j]->Hide();
            // The lowest Y label stays hidden, as the X label of the same value already stands in
            // that corner.
            bCurrent && j > 0 ? m_yLabels[s][j]->Show() : m_yLabels[s][j]->Hide();
        }
    }
    m_nLevelColumn = m_nLevelColumn >= 2 ? RoundToInt(m_nLevelColumn * double(kSize) / kLast) : 0;
}

void DynamicsCurve::OnShow() { OnMeterScaleChanged(); }

void DynamicsCurve::OnHide()
{
    for (unsigned s = 0; s < kScaleCount; ++s)
        for (unsigned j = 0; j < 5; ++j) {
            m_xLabels[s][j]->Hide();
            m_yLabels[s][j]->Hide();
        }
}

void DynamicsCurve::OnRectChanged()
{
    const int L = GetRect().left, T = GetRect().top;
    const double f[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (unsigned s = 0; s < kScaleCount; ++s) {
        for (unsigned j = 0; j < 5; ++j) {
            Text* pX = m_xLabels[s][j];
            if (!pX)
                return;
            const int w = pX->GetWidth(), h = pX->GetHeight();
            // Centred on its quarter, then kept inside the plot. With w 20, labels 0, 2 and 4
            // start at L + 2, L + 94 and L + 186, the last after the extra 2 pixels.
            int x = RoundToInt(f[j] * kSize) + L - w / 2;
            x = std::min(std::max(x, L + 2), L + kSize - w);
            if (j == 4)
                x -= 2;
            pX->SetRect(x, T + kLast - h, w, h);
            Text* pY = m_yLabels[s][j];
            const int hy = pY->GetHeight();
            pY->SetRect(L + 2, std::max(RoundToInt((1.0 - f[j]) * kSize) + T - hy / 2, T), pY->GetWidth(), hy);
        }
    }
}

void DynamicsCurve::OnPaletteChanged()
{
    OrvaneControlCurve::OnPaletteChanged();
    // The plot lies on the light screen: its labels dark and at full
    // strength, as the frames' texts.
    const uint32_t uLabel = GetPaletteColor("FrameBackgroundColor").Get() | 0xFF000000u;
    for (unsigned s = 0; s < kScaleCount; ++s)
        for (unsigned j = 0; j < 5; ++j)
            for (Text* pText : {m_xLabels[s][j], m_yLabels[s][j]})
                if (pText) {
                    pText->SetColor(uLabel);
                    pText->SetOpacity(255);
                }
    // A quarter strength over the light screen: the red curve and the dark
    // labels stay legible on it.
    m_fillColor = (GetPaletteColor("DynamicsCurveFillColor").Get() & 0x00FFFFFFu) | 0x40000000u;
}

// ---- editing

float DynamicsCurve::XToLevel(int px) const
{
    const value_range<float> r = GetScaleRange(GetMeterScale());
    // Not limited to the scale: pixels outside the plot give levels outside it, and DragNode does
    // the limiting. Pixel 104 on the -64 scale is -32.
    return r.m_min + (r.m_max - r.m_min) * float(px) / float(kSize);
}

float DynamicsCurve::YToLevel(int py) const
{
    const value_range<float> r = GetScaleRange(GetMeterScale());
    return r.m_max - (r.m_max - r.m_min) * float(py) / float(kSize);
}

bool DynamicsCurve::UnderDialog(const Point& point) const
{
    Dialog::Base* pDialog = GetFrame() ? GetFrame()->GetActiveDialog() : nullptr;
    if (!pDialog)
        return false;
    // The dialog's rectangle is compared in frame coordinates, so the point is moved there first.
    // Both hit tests ask this, so nodes and lines beneath the active dialog cannot be grabbed.
    const Point inFrame(GetOrigin().x + point.x, GetOrigin().y + point.y);
    const Rect r = pDialog->GetFrameRect();
    return inFrame.x >= r.left && inFrame.x <= r.right && inFrame.y >= r.top && inFrame.y <= r.bottom;
}

checked_value<unsigned> DynamicsCurve::HitTestNode(const Point& point) const
{
    if (UnderDialog(point))
        return checked_value<unsigned>();
    // Where nodes overlap, the first in this order wins: with equal thresholds the gate node is
    // taken before the compressor node.
    for (unsigned u : {1u, 2u, 3u, 0u}) {
        const Rect& box = m_jointBoxes[u]->GetRect();
        if (point.x >= box.left - 4 && point.x <= box.right + 4 && point.y >= box.top - 4 &&
            point.y <= box.bottom + 4)
            return checked_value<unsigned>(u);
    }
    return checked_value<unsigned>();
}

bool DynamicsCurve::HitTestSegment(const Point& point) const
{
    if (UnderDialog(point))
        return false;
    for (const std::array<int, 4>& s : m_segments) {
        const int x1 = s[0], y1 = s[1], x2 = s[2], y2 = s[3];
        // The limits of 2 pixels keep both divisors, x2 - x1 and k, away from zero; they also mean
        // that a level line cannot be grabbed.
        if ((x1 | y1 | x2 | y2) == 0 || x2 - x1 < 2 || y1 - y2 < 2)
            continue;
        const double k = double(y2 - y1) / double(x2 - x1);
        const double d = y2 - k * x2;
        // (u, v) is the foot of the perpendicular from the point to the line. For the line from
        // (0, 207) to (207, 0) and the point (100, 100) it is (103, 103), 4.24 pixels away and so
        // a hit.
        const double m = point.x / k + point.y;
        const int u = static_cast<int>((m - d) * k / (k * k + 1));
        const int v = static_cast<int>((k * k * m + d) / (k * k + 1));
        if ((u < x1 && u < x2) || (u > x1 && u > x2))
            continue;
        if (std::hypot(double(point.x - u), double(point.y - v)) <= 5.0)
            return true;
    }
    return false;
}

void DynamicsCurve::UpdateHover(const Point& point)
{
    // During a drag the cursor and tip stay as they were at the press.
    if (!GetFrame() || !GetFrame()->GetNativeView() || m_bDragActive)
        return;
    static const char* const kTips[4] = {"Input", "Gate/Expander", "Compressor", "Output"};
    static const int kCursors[4] = {3, 3, 7, 5};
    const checked_value<unsigned> node = HitTestNode(point);
    if (node.IsValid()) {
        SetCursor(Cursor(kCursors[node.Get()], 0), false);
        SetToolTip(String(kTips[node.Get()]));
    } else {
        SetCursor(Cursor(HitTestSegment(point) ? 2 : 0, 0), false);
        SetToolTip(String());
    }
    Invalidate();
}

bool DynamicsCurve::LeftDown(const Point& point, unsigned uFlags)
{
    UpdateHover(point);
    if (uFlags & kCommandFlag)
        Controller::SetInEditBracket<unsigned>(*m_pMeterScale, (GetMeterScale() + 1) % kScaleCount);
    m_pressedNode = HitTestNode(point);
    if (!m_pressedNode.IsValid()) {
        m_bDragActive = HitTestSegment(point);
        if (m_bDragActive) {
            GetFrame()->SetMouseCapture(this);
            // A drag on a line changes the gain relative to its value at the press, so both are
            // kept.
            m_pressPoint = point;
            m_gainAtPress = Value(kG);
        }
    } else {
        m_bDragActive = true;
        GetFrame()->SetMouseCapture(this);
        const Rect& box = m_jointBoxes[m_pressedNode.Get()]->GetRect();
        // Remembers where in the box the pointer took hold, so the node does not jump when the
        // drag begins.
        m_pointerOffset = Point(point.x - box.left, point.y - box.top);
        m_nodePress.Press(point);
    }
    return OrvaneControlCurve::LeftDown(point, uFlags);
}

bool DynamicsCurve::Move(const Point& point, unsigned uFlags)
{
    UpdateHover(point);
    if (!m_bDragActive)
        return m_uSelected.IsValid() ? OrvaneControlCurve::Move(point, uFlags) : true;
    if (m_pressedNode.IsValid() && m_pointerOffset.IsValid()) {
        // Moves are swallowed until the pointer has left the press, so a plain click on a node
        // changes no value.
        if (!m_nodePress.Leave(point))
            return true;
        DragNode(m_pressedNode.Get(), point);
        SetSelectedPoint(m_pressedNode, false);
        return OrvaneControlCurve::Move(point, uFlags);
    }
    if (HitTestSegment(point)) {
        DragGain(point);
        return true;
    }
    return OrvaneControlCurve::Move(point, uFlags);
}

bool DynamicsCurve::LeftUp(const Point& point, unsigned uFlags)
{
    UpdateHover(point);
    if (!GetFrame() || GetFrame()->GetCaptureWindow() != this)
        return true;
    GetFrame()->ReleaseMouseCapture();
    m_pressedNode = checked_value<unsigned>();
    m_bDragActive = false;
    m_pointerOffset = checked_value<Point>();
    m_pressPoint = checked_value<Point>();
    m_gainAtPress = checked_value<float>();
    // The release's history step wants to know whether the node moved.
    const bool bHandled = OrvaneControlCurve::LeftUp(point, uFlags);
    m_nodePress.Release();
    return bHandled;
}

bool DynamicsCurve::RightDown(const Point& point, unsigned uFlags)
{
    // Adding 4 modulo 5 steps one scale back without going below zero: 0 becomes 4 and 3 becomes
    // 2.
    if (uFlags & kCommandFlag)
        Controller::SetInEditBracket<unsigned>(*m_pMeterScale, (GetMeterScale() + 4) % kScaleCount);
    else
        ContextMenuRequested(point);
    return true;
}

bool DynamicsCurve::Wheel(const Point& point, int nDelta, unsigned uFlags)
{
    return OrvaneControlCurve::Wheel(point, nDelta * 3, uFlags);
}

void DynamicsCurve::DragNode(unsigned uNode, const Point& point)
{
    const int px = point.x - m_pointerOffset.Get().x, py = point.y - m_pointerOffset.Get().y;
    const float xval = XToLevel(px), yval = YToLevel(py);
    const value_range<float> range = GetScaleRange(GetMeterScale());
    const float lo = range.m_min, hi = range.m_max;
    SetSelectedPoint(checked_value<unsigned>(uNode), false);
    // All five values are read before the first write, because a write comes back through
    // UpdateCurve and may move the other threshold.
    const float Tc = Value(kTc), Rc = Value(kRc), Tg = Value(kTg), Rg = Value(kRg), G = Value(kG);
    switch (uNode) {
    case 0: {
        const float y1 = Tc + G - std::min(Rc, 1.0f) * (Tc - Tg);
        float r;
        bool bBottom;
        // The node slides along the left or the bottom edge, and past the corner the ratio aims at
        // the corner itself. With node 1 at (-60, -60) and lo -128, dragging to -94 on the bottom
        // gives -68 / -34 = 2, and to -94 on the left gives -34 / -68 = 0.5.
        if (px < 0 && py > kSize) {
            r = (lo - y1) / (lo - Tg);
            bBottom = false;
        } else if (px < 0 || (py <= kSize && y1 - (Tg - lo) * Rg > lo)) {
            r = (yval - y1) / (lo - Tg);
            bBottom = false;
        } else {
            r = (lo - y1) / (xval - Tg);
            bBottom = true;
        }
        // The negated test also catches NaN. A pointer past node 1 gives no usable slope, so the
        // steepest ratio is taken on the bottom edge and the flattest on the left.
        if (!(r >= 0.0f) || !std::isfinite(r))
            r = bBottom ? kMaxRatio : kMinRatio;
        SetValue(kRg, std::min(std::max(r, kMinRatio), kMaxRatio));
        break;
    }
    case 1: {
        const float t = std::min(std::max(std::min(std::max(xval, kMinThreshold), kMaxThreshold), lo), hi);
        // The height sets the slope to node 2, held between 0.1 and 1. With Tc -20, Tg -60 and G
        // 0, a height of -40 gives 20 / 40 = 0.5. Equal thresholds leave no slope to measure, so
        // the present ratio is used.
        float r = Tg < Tc ? (Tc - yval + G) / (Tc - Tg) : Rc;
        if (!(r >= kMinRatio))
            r = kMinRatio;
        r = std::min(r, 1.0f);
        // Tc is raised first, so that the gate threshold is not above it when set; case 2 lowers
        // Tg first for the same reason.
        if (t > Tc)
            SetValue(kTc, t);
        SetValue(kTg, t);
        SetValue(kRc, r);
        break;
    }
    case 2: {
        // The distance from the lower left corner is read as a place on the diagonal. Pixel (104,
        // 104) is 147.08 away, and 147.08 / 1.4142135 / 208 is 0.5, the middle of the scale.
        const double dist = std::sqrt(double(px) * px + double(kSize - py) * (kSize - py));
        float t = float(dist / 1.4142135 / kSize * (hi - lo) + lo);
        t = std::min(std::max(std::min(std::max(t, kMinThreshold), kMaxThreshold), lo), hi);
        if (Tg > t)
            SetValue(kTg, t);
        SetValue(kTc, t);
        break;
    }
    case 3: {
        // Just the height counts: with Tc -20 and G 0, -15 gives 20 / 5 = 4. A negative or
        // infinite quotient, from a height at or below node 2, becomes the highest ratio.
        float r = (hi - Tc) / (yval - Tc - G);
        if (!(r >= 0.0f) || !std::isfinite(r))
            r = kMaxRatio;
        SetValue(kRc, std::min(std::max(r, 1.0f), kMaxRatio));
        break;
    }
    default:
        break;
    }
}

void DynamicsCurve::DragGain(const Point& point)
{
    if (!m_gainAtPress.IsValid() || !m_pressPoint.IsValid())
        return;
    const value_range<float> range = GetScaleRange(GetMeterScale());
    // Counted from the press and not from the last move, so rounding does not add up. On the -64
    // scale, 13 pixels down is 64 * 13 / 208 = 4 dB less.
    const float g =
        m_gainAtPress.Get() - (range.m_max - range.m_min) * float(point.y - m_pressPoint.Get().y) / float(kSize);
    SetValue(kG, std::min(std::max(g, kMinGain), kMaxGain));
}

String DynamicsCurve::BandName() const
{
    const unsigned uUnit = m_pBandParams->GetCurrentUnit();
    return DynamicsBandParams::GetUnitName(uUnit);
}

void DynamicsCurve::OnDragEnd(int nDragType)
{
    // A press that did not leave its spot changed no value and writes no history.
    if (!m_uSelected.IsValid() || !m_nodePress.HasLeft())
        return;
    const String P = String("%1 %2 ").Arg(m_modulePrefix).Arg(BandName());
    const bool bPointDrag = nDragType == DragPoint;
    String first, second;
    switch (m_uSelected.Get()) {
    case 0:
        first = P + String("Gate Ratio: %1:1").Arg(Value(kRg), 2);
        break;
    case 1:
        first = bPointDrag ? P + String("Gate Threshold: %1 dB").Arg(Value(kTg), 2) : P;
        // Dragging node 1 sets two parameters, so it leaves two history texts.
        if (bPointDrag)
            second = P + String("Comp Ratio: %1:1").Arg(Value(kRc), 2);
        break;
    case 2:
        first = bPointDrag ? P + String("Comp Threshold: %1 dB").Arg(Value(kTc), 2) : P;
        break;
    default:
        first = bPointDrag ? P + String("Comp Ratio: %1:1").Arg(Value(kRc), 2) : P;
        break;
    }
    HistoryText(first);
    if (!second.IsEmpty())
        HistoryText(second);
}

void DynamicsCurve::OnPointDoubleClick()
{
    if (!m_uSelected.IsValid())
        return;
    const unsigned uUnit = m_pBandParams->GetCurrentUnit();
    const String band = uUnit < DynamicsBandParams::kSingleBandUnit ? String("Band %1 ").Arg(uUnit + 1) : String();
    const String R = String("%1%2 ").Arg(m_modulePrefix).Arg(band);
    auto reset = [this](unsigned uSlot) {
        if (m_bandParams[uSlot])
            SetValue(uSlot, m_bandParams[uSlot]->GetDefault());
    };
    const char* pText = "";
    // Each node resets its own parameters: the gate threshold and the compressor ratio for node 1,
    // a single one for the others.
    switch (m_uSelected.Get()) {
    case 0:
        reset(kRg);
        pText = "Input Node Reset";
        break;
    case 1:
        reset(kTg);
        reset(kRc);
        pText = "Gate/Expander Node Reset";
        break;
    case 2:
        reset(kTc);
        pText = "Compressor Node Reset";
        break;
    default:
        reset(kRc);
        pText = "Output Node Reset";
        break;
    }
    HistoryText(R + String(pText));
}

} // namespace UI
