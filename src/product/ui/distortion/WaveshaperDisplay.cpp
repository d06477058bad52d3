#include "product/ui/distortion/WaveshaperDisplay.h"

#include "base/Time.h"
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/ui/distortion/DistortionParamNames.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/native/SimpleTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace UI {

namespace {

const int kPlot = 179;
const int kInset = 5;
const int kSize = 190;
const float kTwoPi = 6.28318530718f;

struct Range {
    float x0, x1, y0, y1;
};
const Range kQuadrants[5] = {
    {-1.0f, 1.0f, -1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 1.0f},
    {-1.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, -1.0f, 0.0f},
};

const uint32_t kGridColor = 0x22808E98u;
const uint32_t kAxisColor = 0x66404E58u;
const uint32_t kAlgorithmColor = 0xDD780000u;
const uint32_t kResultColor = 0xDD4F579Fu;
const uint32_t kSegmentColor = 0xDD18191Au;
const uint32_t kSelectedColor = 0xFFA16D0Du;
const uint32_t kMirrorColor = 0x4418191Au;
const uint32_t kMarkerColor = 0xFF38393Au;
const uint32_t kDraggedColor = 0xFFF1BD4Du;
const uint32_t kOutlineColor = 0xFF000000u;

// Samples of the algorithm and result curves, and of the mirror.
const unsigned kCurveSamples = 4727;
const unsigned kMirrorSamples = 2352;
// A curve this long feeds the star field instead of taking more points.
const unsigned kStarPointCount = 183;
// Past this many markers in cells of half a pixel, whole pixels are the cells.
const size_t kMarkerBudget = 8192;

const char* const kSmoothing = "Band %1 Smoothing %2";
const char* const kTensionScale = "Band %1 Tension Scale %2";
const char* const kLogMode = "Band %1 Log Mode %2";
const char* const kAlgorithm = "Band %1 Algorithm %2";

float Clamp(float f, float lo, float hi) { return f < lo ? lo : (f > hi ? hi : f); }

// Keeps, of the points of a path in each pixel column, the first, the
// lowest, the highest and the last, in their order.
void KeepColumnExtremes(std::vector<float>& vX, std::vector<float>& vY)
{
    size_t uOut = 0;
    size_t uStart = 0;
    while (uStart < vX.size()) {
        const float fColumn = std::floor(vX[uStart]);
        size_t uEnd = uStart + 1, uLow = uStart, uHigh = uStart;
        for (; uEnd < vX.size() && std::floor(vX[uEnd]) == fColumn; ++uEnd) {
            if (vY[uEnd] < vY[uLow])
                uLow = uEnd;
            if (vY[uEnd] > vY[uHigh])
                uHigh = uEnd;
        }
        size_t auKept[4] = {uStart, std::min(uLow, uHigh), std::max(uLow, uHigh), uEnd - 1};
        for (size_t k = 0; k < 4; ++k) {
            if (k > 0 && auKept[k] == auKept[k - 1])
                continue;
            vX[uOut] = vX[auKept[k]];
            vY[uOut] = vY[auKept[k]];
            ++uOut;
        }
        uStart = uEnd;
    }
    vX.resize(uOut);
    vY.resize(uOut);
}

} // namespace

WaveshaperDisplay::WaveshaperDisplay(Frame* pFrame, Window* pParent, void* pSpare, WaveshaperPanel* pOwner,
                                     const String& name)
    : Window(pFrame, pParent, String("%1").Arg(name)), PluginWindow(this), m_pOwner(pOwner), m_pSpare(pSpare),
      m_generator(checked_value<unsigned>(static_cast<unsigned>(Util::Time::GetMilliseconds())))
{
    m_pTimer.reset(new SimpleTimer([this] { OnTick(); }, 50, false, nullptr, 0, checked_value<int>()));
    SetSize(kSize, kSize);
    SetTrackMouseMoves(true);
    SetBand(true, 0, 0);
}

WaveshaperDisplay::~WaveshaperDisplay()
{
    m_pTimer.reset();
}

// --- Binding --------------------------------------------------------------------------

void WaveshaperDisplay::SetBand(bool bMultiband, unsigned uBand, unsigned uSlot)
{
    m_bMultiband = bMultiband;
    m_uBand = uBand;
    m_uSlot = uSlot;
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    m_pCanopy = pSet ? pSet->GetDistortion().get() : nullptr;
    m_pElement = m_pCanopy ? (bMultiband ? m_pCanopy->GetMultibandElement() : m_pCanopy->GetSingleBandElement())
                           : nullptr;
    // The element does not check its indexes.
    m_pController = m_pElement && uBand < 4 && uSlot < 2 ? &m_pElement->GetWaveshaper(uBand, uSlot).GetController()
                                                         : nullptr;
    m_pBipolar = m_pController ? &m_pController->GetBipolarParam() : nullptr;
    if (m_pController)
        m_uSelectedSegment = m_pController->GetSelectedPoint();
    m_connections.clear();
    if (m_pController)
        m_connections.emplace_back(m_pController->m_sigSelectionChanged.connect([this] { OnSelectionChanged(); }));
    if (Controller::FloatParam* p = FindFloat(kTensionScale))
        m_connections.emplace_back(p->m_sigValueChanged.connect([this](const float&) { Invalidate(); }));
    if (Controller::FloatParam* p = FindFloat(kSmoothing))
        m_connections.emplace_back(p->m_sigValueChanged.connect([this](const float&) { Invalidate(); }));
    if (Controller::BoolParam* p = FindBool(kLogMode))
        m_connections.emplace_back(p->m_sigValueChanged.connect([this](const bool&) { Invalidate(); }));
    if (m_pBipolar)
        m_connections.emplace_back(m_pBipolar->m_sigValueChanged.connect([this](const bool&) { Invalidate(); }));
    Invalidate();
}

String WaveshaperDisplay::ParamName(const char* pPattern) const
{
    return MakeBandParamName(pPattern, m_uBand, m_uSlot, m_bMultiband);
}

Controller::FloatParam* WaveshaperDisplay::FindFloat(const char* pPattern) const
{
    return m_pCanopy ? m_pCanopy->GetFloatController(ParamName(pPattern)) : nullptr;
}

Controller::BoolParam* WaveshaperDisplay::FindBool(const char* pPattern) const
{
    return m_pCanopy ? m_pCanopy->GetBoolController(ParamName(pPattern)) : nullptr;
}

unsigned WaveshaperDisplay::PointCount() const
{
    return m_pController ? m_pController->GetCurve().GetNumPoints() : 0;
}

bool WaveshaperDisplay::IsBipolar() const { return m_pBipolar && m_pBipolar->GetValue(); }

bool WaveshaperDisplay::IsLogMode() const
{
    Controller::BoolParam* p = FindBool(kLogMode);
    return p && p->GetValue();
}

float WaveshaperDisplay::GetSmoothing() const
{
    // Named by the canopy's band mode as it is now, not the bound one.
    Controller::BoolParam* pMultiband =
        m_pCanopy ? m_pCanopy->GetBoolController(m_pCanopy->GetEnableMultibandParam()) : nullptr;
    const bool bMultiband = pMultiband && pMultiband->GetValue();
    Controller::FloatParam* p =
        m_pCanopy ? m_pCanopy->GetFloatController(MakeBandParamName(kSmoothing, m_uBand, m_uSlot, bMultiband))
                  : nullptr;
    return p ? p->GetValue() : 0.0f;
}

unsigned WaveshaperDisplay::GetAlgorithm() const
{
    Controller::EnumParam* p = m_pCanopy ? m_pCanopy->GetEnumController(ParamName(kAlgorithm)) : nullptr;
    return p ? p->GetValue() : 0;
}

void WaveshaperDisplay::SetCurveVisible(bool bVisible, unsigned uCurve)
{
    if (uCurve < 3)
        m_bShow[uCurve] = bVisible;
    Invalidate();
}

void WaveshaperDisplay::SetZoomQuadrant(int nQuadrant)
{
    m_nQuadrant = nQuadrant >= 0 && nQuadrant <= 4 ? nQuadrant : 0;
    Invalidate();
}

void WaveshaperDisplay::OnSelectionChanged()
{
    if (!m_pController)
        return;
    m_uSelectedSegment = m_pController->GetSelectedPoint();
    if (m_pOwner)
        m_pOwner->SelectSegment(m_uSelectedSegment);
    Invalidate();
}

void WaveshaperDisplay::SelectSegment(unsigned uSegment)
{
    if (m_pController)
        m_pController->SelectPoint(uSegment);
}

// --- Mapping --------------------------------------------------------------------------

float WaveshaperDisplay::ValueToPixelX(float x) const
{
    const Range& r = kQuadrants[m_nQuadrant];
    return (x - r.x0) / (r.x1 - r.x0) * kPlot + kInset;
}

float WaveshaperDisplay::ValueToPixelY(float y) const
{
    const Range& r = kQuadrants[m_nQuadrant];
    return (1.0f - (y - r.y0) / (r.y1 - r.y0)) * kPlot + kInset;
}

float WaveshaperDisplay::PixelToValueX(int px) const
{
    const Range& r = kQuadrants[m_nQuadrant];
    return Clamp(r.x0 + float(px - kInset) / kPlot * (r.x1 - r.x0), r.x0, r.x1);
}

float WaveshaperDisplay::PixelToValueY(int py) const
{
    const Range& r = kQuadrants[m_nQuadrant];
    return Clamp(r.y1 - float(py - kInset) / kPlot * (r.y1 - r.y0), r.y0, r.y1);
}

WaveshaperDisplay::Hit WaveshaperDisplay::HitTest(const Point& point) const
{
    Hit hit;
    const unsigned N = PointCount();
    if (N == 0)
        return hit;
    const DSP::Waveshaper::PiecewiseCurve& curve = m_pController->GetCurve();
    const float x = PixelToValueX(point.x), y = PixelToValueY(point.y);
    float fBest = 2.0f;
    auto consider = [&](float cx, float cy, bool bHandle, unsigned uIndex) {
        const float d = std::hypot(cx - x, cy - y);
        if (d < fBest) {
            fBest = d;
            hit.bHandle = bHandle;
            hit.uIndex = uIndex;
        }
    };
    consider(curve.GetPoint(0).x, curve.GetPoint(0).y, false, 0);
    for (unsigned k = 1; k < N; ++k) {
        consider(curve.GetPoint(k).x, curve.GetPoint(k).y, false, k);
        const std::pair<float, float> h = m_pController->GetSegmentHandle(k - 1);
        consider(h.first, h.second, true, k);
    }
    hit.bHit = fBest < 0.25f;
    return hit;
}

// --- Edits ----------------------------------------------------------------------------

void WaveshaperDisplay::MovePointTo(unsigned uIndex, float x, float y)
{
    if (m_pController && uIndex < PointCount())
        m_pController->MovePoint(uIndex, x, y);
}

void WaveshaperDisplay::ResetEndPoint(unsigned uIndex)
{
    if (uIndex == 0) {
        const float f = IsBipolar() ? -1.0f : 0.0f;
        MovePointTo(0, f, f);
    } else {
        MovePointTo(uIndex, 1.0f, 1.0f);
    }
    m_sigHistoryText(String("Reset point %1").Arg(uIndex + 1));
}

void WaveshaperDisplay::RemovePointAt(unsigned uIndex, const char* pFormat)
{
    const unsigned N = PointCount();
    if (uIndex == 0 || uIndex + 1 >= N)
        return;
    const DSP::Waveshaper::PiecewiseCurve::Point p = m_pController->GetCurve().GetPoint(uIndex);
    m_pController->RemovePoint(uIndex);
    m_sigHistoryText(String(pFormat).Arg(uIndex + 1).Arg(p.x, 2).Arg(p.y, 2));
}

void WaveshaperDisplay::SetTension(unsigned uSegment, float fTension)
{
    if (m_pController && uSegment >= 1 && uSegment < PointCount())
        m_pController->SetSegmentTension(uSegment - 1, fTension);
}

bool WaveshaperDisplay::Move(const Point& point, unsigned)
{
    const unsigned N = PointCount();
    if (m_bDragging) {
        if (!m_press.Leave(point))
            return true;
        const float x = PixelToValueX(point.x), y = PixelToValueY(point.y);
        if (m_bDragOnHandle && m_uDragIndex + 1 < N) {
            const DSP::Waveshaper::PiecewiseCurve& curve = m_pController->GetCurve();
            const float y0 = curve.GetPoint(m_uDragIndex).y, y1 = curve.GetPoint(m_uDragIndex + 1).y;
            const float t = y1 == y0 ? 0.0f : Clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
            m_pController->SetSegmentTension(m_uDragIndex, t);
        } else if (!m_bDragOnHandle) {
            MovePointTo(m_uDragIndex, x, y);
        }
    } else {
        const Hit hit = HitTest(point);
        m_bHovering = hit.bHit;
        if (hit.bHit) {
            m_bHoverOnHandle = hit.bHandle;
            m_uHoverIndex = hit.uIndex;
        }
    }
    Invalidate();
    return true;
}

bool WaveshaperDisplay::LeftDown(const Point& point, unsigned)
{
    if (!m_bShow[kUserCurve])
        return true;
    GetFrame()->SetMouseCapture(this);
    const Hit hit = HitTest(point);
    if (!hit.bHit)
        return true;
    const unsigned N = PointCount();
    if (Keyboard::IsAltDown()) {
        if (hit.bHandle) {
            SetTension(hit.uIndex, 0.5f);
            m_sigHistoryText(String("Reset curve %1").Arg(hit.uIndex));
        } else if (hit.uIndex > 0 && hit.uIndex + 1 < N) {
            RemovePointAt(hit.uIndex, "Remove point %1 at (%2,%3)");
        } else {
            ResetEndPoint(hit.uIndex);
        }
        return true;
    }
    m_bDragging = true;
    m_press.Press(point);
    m_bDragOnHandle = hit.bHandle;
    m_uDragIndex = hit.bHandle ? hit.uIndex - 1 : hit.uIndex;
    SelectSegment(hit.bHandle ? hit.uIndex : std::max(1u, std::min(hit.uIndex, N - 1)));
    Invalidate();
    return true;
}

bool WaveshaperDisplay::LeftUp(const Point&, unsigned)
{
    const unsigned N = PointCount();
    // A press that never left its point changed nothing (a point a double
    // click added has its own step).
    if (m_bDragging && m_press.HasLeft()) {
        if (m_bDragOnHandle && m_uDragIndex + 1 < N) {
            m_sigHistoryText(String("Set tension %1 to %2")
                                 .Arg(m_uDragIndex + 1)
                                 .Arg(m_pController->GetSegmentTension(m_uDragIndex), 2));
        } else if (!m_bDragOnHandle && m_uDragIndex < N) {
            const DSP::Waveshaper::PiecewiseCurve::Point p = m_pController->GetCurve().GetPoint(m_uDragIndex);
            m_sigHistoryText(String("Move point %1 to (%2,%3)").Arg(m_uDragIndex + 1).Arg(p.x, 2).Arg(p.y, 2));
        }
    }
    m_bDragging = false;
    m_press.Release();
    Invalidate();
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    return true;
}

bool WaveshaperDisplay::LeftDblClk(const Point& point, unsigned)
{
    if (PointCount() >= kStarPointCount && !m_bRandomColors) {
        AddStars();
        return true;
    }
    GetFrame()->SetMouseCapture(this);
    if (!m_bShow[kUserCurve] || !m_pController)
        return true;
    const float x = PixelToValueX(point.x), y = PixelToValueY(point.y);
    if (x < 0.0f && !IsBipolar())
        return true;
    const unsigned uIndex = m_pController->AddPoint(x, y);
    SelectSegment(uIndex);
    m_sigHistoryText(String("Add point %1 at (%2,%3)").Arg(uIndex + 1).Arg(x, 2).Arg(y, 2));
    m_bDragging = true;
    m_press.Press(point);
    m_bDragOnHandle = false;
    m_uDragIndex = uIndex;
    return true;
}

bool WaveshaperDisplay::RightDown(const Point& point, unsigned)
{
    if (!m_bHovering || !m_pController)
        return true;
    Frame* pFrame = GetFrame();
    OrvaneProperMenu* pMenu = dynamic_cast<OrvaneProperMenu*>(SharedContextMenu::Prepare(pFrame));
    if (!pMenu)
        return true;
    const unsigned N = PointCount();
    Controller::EnumParam* pShape = m_pController->GetSegmentShapeParam(std::max(1u, m_uSelectedSegment));
    unsigned uItems = 0;
    if (pShape) {
        const value_range<unsigned int> range = pShape->GetRange();
        for (unsigned v = range.m_min; v <= range.m_max; ++v, ++uItems)
            pMenu->AddItem(pShape->GetValueName(v))->connect([this, v] { OnMenuAction(int(v)); }, *this);
        if (uItems > 0)
            pMenu->SetSeparatorAfter(checked_value<unsigned>(uItems - 1));
    }
    const unsigned t = m_uHoverIndex;
    m_uMenuTarget = t;
    if (t > 0 && t + 1 < N)
        pMenu->AddItem(String("Remove"))->connect([this] { OnMenuAction(7); }, *this);
    if (t == 0 || (t + 1 == N && !m_bHoverOnHandle))
        pMenu->AddItem(String("Reset Point"))->connect([this] { OnMenuAction(9); }, *this);
    pMenu->AddItem(String("Reset Curve"))->connect([this] { OnMenuAction(8); }, *this);
    const int nWidth = pMenu->GetWidth();
    const int x = point.x + nWidth > GetWidth() ? GetWidth() - nWidth : point.x;
    const Point origin = GetOrigin();
    pMenu->SetRectInFrame(origin.x + x, origin.y + point.y, nWidth, pMenu->GetHeight());
    pMenu->SetOpeningPoint(checked_value<Point>(Point(point.x - x, 0)));
    pMenu->Show();
    return true;
}

void WaveshaperDisplay::OnMenuAction(int nAction)
{
    const unsigned N = PointCount();
    const unsigned t = m_uMenuTarget;
    // The curve may have changed since the menu opened.
    if (N < 2 || t >= N)
        return;
    if (nAction >= 0 && nAction <= 5) {
        Controller::EnumParam* pShape = m_pController->GetSegmentShapeParam(t == 0 ? 1 : t);
        if (!pShape)
            return;
        Controller::SetInEditBracket<unsigned int>(*pShape, unsigned(nAction));
        m_sigHistoryText(String("Set curve shape %1: %2").Arg(t + 1).Arg(pShape->GetValueName(unsigned(nAction))));
    } else if (nAction == 9) {
        ResetEndPoint(t);
    } else if (nAction == 8) {
        SetTension(t == 0 ? 1 : t, 0.5f);
        m_sigHistoryText(String("Reset curve %1").Arg(t));
    } else if (nAction == 7) {
        RemovePointAt(t == 0 ? 1 : std::min(t, N - 2), "Remove point %1 at (%2,%3)");
    }
}

void WaveshaperDisplay::RemoveSelectedPoint()
{
    RemovePointAt(m_uSelectedSegment, " Remove point %1 at (%2,%3)");
}

void WaveshaperDisplay::ClearCurve()
{
    m_bRandomColors = false;
    m_bStarMode = false;
    m_stars.clear();
    Controller::FloatParam* pTension = FindFloat(kTensionScale);
    Controller::FloatParam* pSmoothing = FindFloat(kSmoothing);
    if (m_pController && pTension && pSmoothing)
        m_pController->ResetCurve(*pTension, *pSmoothing);
    Invalidate();
}

void WaveshaperDisplay::ResetCurve()
{
    if (Controller::BoolParam* pLog = FindBool(kLogMode))
        Controller::SetInEditBracket<bool>(*pLog, false);
    Controller::FloatParam* pTension = FindFloat(kTensionScale);
    Controller::FloatParam* pSmoothing = FindFloat(kSmoothing);
    if (m_pController && pTension && pSmoothing)
        m_pController->SetUnipolarAndReset(*pTension, *pSmoothing);
    Invalidate();
}

bool IsMouseOutside(const Window& window)
{
    Frame* pFrame = window.GetFrame();
    if (!pFrame)
        return false;
    const Point mouse = pFrame->GetMousePosition();
    const Rect r = window.GetFrameRect();
    return mouse.x < r.left || mouse.x > r.right || mouse.y < r.top || mouse.y > r.bottom;
}

void WaveshaperDisplay::OnTick()
{
    if (m_bHovering && IsMouseOutside(*this)) {
        m_bHovering = false;
        m_uHoverIndex = 0;
        Invalidate();
    }
    if (m_bStarMode)
        Invalidate();
}

// --- Painting -------------------------------------------------------------------------

uint32_t WaveshaperDisplay::Color(uint32_t uFixed)
{
    if (!m_bRandomColors)
        return uFixed;
    const uint32_t r = m_generator.NextInt() & 0xFFu, g = m_generator.NextInt() & 0xFFu,
                   b = m_generator.NextInt() & 0xFFu;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

float WaveshaperDisplay::RandomWidth(float fFixed, unsigned uModulo)
{
    return m_bRandomColors ? float(m_generator.NextInt() % uModulo) : fFixed;
}

void WaveshaperDisplay::ApplyAlgorithm(std::vector<float>& vValues)
{
    if (m_pElement && m_uBand < 4 && m_uSlot < 2)
        m_pElement->ComputeTransferCurve(m_uBand, m_uSlot, vValues);
}

WaveshaperDisplay::CurveSettings WaveshaperDisplay::ReadCurveSettings() const
{
    CurveSettings settings;
    settings.fSmoothing = GetSmoothing();
    settings.bLog = IsLogMode();
    settings.bBipolar = IsBipolar();
    return settings;
}

void WaveshaperDisplay::SampleCurve(unsigned uCount, float x0, float x1, int nMode, unsigned uSegment,
                                    std::vector<float>& vX, std::vector<float>& vY)
{
    SampleCurve(uCount, x0, x1, nMode, uSegment, ReadCurveSettings(), vX, vY);
}

void WaveshaperDisplay::SampleCurve(unsigned uCount, float x0, float x1, int nMode, unsigned uSegment,
                                    const CurveSettings& settings, std::vector<float>& vX, std::vector<float>& vY)
{
    vX.assign(uCount, 0.0f);
    vY.assign(uCount, 0.0f);
    if (uCount == 0 || !m_pController)
        return;
    const float fSpan = std::max(x1 - x0, 0.0f);
    for (unsigned i = 0; i < uCount; ++i)
        vX[i] = vY[i] = x0 + (uCount > 1 ? float(i) / float(uCount - 1) : 0.0f) * fSpan;
    const float fSmoothing = settings.fSmoothing;
    const bool bLog = settings.bLog;
    const bool bBipolar = settings.bBipolar;
    const unsigned N = PointCount();
    const unsigned s = std::min(uSegment, N - 1);
    if (nMode == 2) {
        if (bLog)
            for (float& y : vY)
                y = DSP::Waveshaper::LogToLinear(y);
        ApplyAlgorithm(vY);
    }
    const DSP::Waveshaper::PiecewiseCurve& curve = m_pController->GetCurve();
    for (float& y : vY) {
        if (fSmoothing < 1.0f && s != 0) {
            if (bBipolar)
                y = curve.EvaluateSegment(s, y);
            else
                y = curve.EvaluateSegment(s, std::fabs(y)) * (y >= 0.0f ? 1.0f : -1.0f);
        } else {
            y = m_pController->GetDisplayValue(y);
        }
    }
    if (nMode == 2 && bLog)
        for (float& y : vY)
            y = DSP::Waveshaper::LinearToLog(y);
    for (unsigned i = 0; i < uCount; ++i) {
        vX[i] = ValueToPixelX(vX[i]) + 0.5f;
        vY[i] = ValueToPixelY(vY[i]) + 0.5f;
    }
}

void WaveshaperDisplay::Paint(DrawContext& dc)
{
    DrawGrid(dc, 8);
    DrawCurves(dc);
    DrawPoints(dc);
}

void WaveshaperDisplay::DrawGrid(DrawContext& dc, int nDivisions)
{
    const Rect whole(0, kSize - 2, 0, kSize - 2);
    if (m_bStarMode) {
        dc.FillRect(whole, 1, 0xFF000000u, 221);
        return;
    }
    if (m_bRandomColors) {
        dc.FillRect(whole, 1, Color(0), 255);
        nDivisions = int(m_generator.NextInt() % 30);
    }
    const uint8_t uAlpha = GetEffectiveAlpha();
    const uint32_t uGrid = Color(kGridColor);
    const bool bLog = IsLogMode();
    const int lo = kInset, hi = kInset + kPlot;
    auto cross = [&](int p) {
        dc.DrawLine(Point(lo, p), Point(hi, p), uGrid, false, uAlpha);
        dc.DrawLine(Point(p, lo), Point(p, hi), uGrid, false, uAlpha);
    };
    for (int i = 0; nDivisions > 0 && i <= nDivisions; ++i) {
        if (!bLog) {
            cross(int(i * (float(kPlot) / nDivisions) + kInset));
        } else if (m_nQuadrant == 0) {
            const float L = DSP::Waveshaper::LinearToLog(2.0f * i / nDivisions - 1.0f);
            cross(int((L + 1.0f) * 0.5f * kPlot + kInset));
        } else {
            const float L = DSP::Waveshaper::LinearToLog(float(i) / nDivisions);
            const int y = int(((m_nQuadrant == 1 || m_nQuadrant == 2) ? 1.0f - L : L) * kPlot + kInset);
            const int x = int(((m_nQuadrant == 2 || m_nQuadrant == 3) ? 1.0f - L : L) * kPlot + kInset);
            dc.DrawLine(Point(lo, y), Point(hi, y), uGrid, false, uAlpha);
            dc.DrawLine(Point(x, lo), Point(x, hi), uGrid, false, uAlpha);
        }
    }
    const uint32_t uAxis = Color(kAxisColor);
    if (m_nQuadrant == 0) {
        dc.DrawLine(Point(lo, 94), Point(hi, 94), uAxis, false, uAlpha);
        dc.DrawLine(Point(94, lo), Point(94, hi), uAxis, false, uAlpha);
        return;
    }
    const int yZero = (m_nQuadrant == 1 || m_nQuadrant == 2) ? hi : lo;
    const int xZero = (m_nQuadrant == 1 || m_nQuadrant == 4) ? lo : hi;
    dc.DrawLine(Point(lo, yZero), Point(hi, yZero), uAxis, false, uAlpha);
    dc.DrawLine(Point(xZero, lo), Point(xZero, hi), uAxis, false, uAlpha);
}

void WaveshaperDisplay::DrawCurves(DrawContext& dc)
{
    if (m_bStarMode || !m_pController)
        return;
    VectorRenderer renderer(String("Waveshaper Renderer"), &dc);
    std::vector<float> vX, vY;
    if (GetAlgorithm() != 0) {
        if (m_bShow[kAlgorithmCurve]) {
            const bool bLog = IsLogMode();
            std::vector<float> vU(kCurveSamples);
            for (unsigned i = 0; i < kCurveSamples; ++i)
                vU[i] = float(i) / kCurveSamples * 2.2f - 1.1f;
            std::vector<float> vIn(vU);
            if (bLog)
                for (float& f : vIn)
                    f = DSP::Waveshaper::LogToLinear(f);
            ApplyAlgorithm(vIn);
            vX.resize(kCurveSamples);
            vY.resize(kCurveSamples);
            for (unsigned i = 0; i < kCurveSamples; ++i) {
                vX[i] = ValueToPixelX(vU[i]) + 0.5f;
                vY[i] = ValueToPixelY(bLog ? DSP::Waveshaper::LinearToLog(vIn[i]) : vIn[i]) + 0.5f;
            }
            renderer.DrawPolyline(vX.data(), vY.data(), kCurveSamples, Color(kAlgorithmColor),
                                  RandomWidth(1.5f, 5), 0.9f);
        }
        if (m_bShow[kResultCurve]) {
            SampleCurve(kCurveSamples, -1.1f, 1.1f, 2, 0, vX, vY);
            renderer.DrawPolyline(vX.data(), vY.data(), kCurveSamples, Color(kResultColor), RandomWidth(1.5f, 5),
                                  0.9f);
        }
    }
    if (m_bShow[kUserCurve])
        DrawUserCurve(renderer);
}

void WaveshaperDisplay::DrawUserCurve(VectorRenderer& renderer)
{
    const DSP::Waveshaper::PiecewiseCurve& curve = m_pController->GetCurve();
    const unsigned N = curve.GetNumPoints();
    const unsigned t = std::max(1u, std::min(m_uHoverIndex, N - 1));
    const CurveSettings settings = ReadCurveSettings();
    // A segment narrower than a pixel column joins the run of such segments
    // before it when it goes on from the run's end in the run's colour and
    // width. A run is stroked as one path through the first, lowest, highest
    // and last of its samples in each column, which covers what its
    // segments cover: a curve of thousands of points has no more to draw
    // than its columns, where each segment stroked alone would cost its own.
    std::vector<float> vX, vY, vRunX, vRunY;
    uint32_t uRunColor = 0;
    float fRunWidth = 0.0f;
    unsigned uRunSegments = 0;
    const auto strokeRun = [&] {
        if (uRunSegments > 1)
            KeepColumnExtremes(vRunX, vRunY);
        if (uRunSegments > 0)
            renderer.DrawPolyline(vRunX.data(), vRunY.data(), unsigned(vRunX.size()), uRunColor, fRunWidth, 0.9f);
        vRunX.clear();
        vRunY.clear();
        uRunSegments = 0;
    };
    for (unsigned i = settings.bBipolar ? 0 : 1; i <= N; ++i) {
        const float x0 = i == 0 ? -1.1f : curve.GetPoint(i - 1).x;
        const float x1 = i == N ? 1.1f : curve.GetPoint(i).x;
        float w = RandomWidth((m_bHovering && i == t) ? 2.5f : 1.5f, 5);
        const uint32_t uColor = Color(i == m_uSelectedSegment ? kSelectedColor : kSegmentColor);
        if (settings.fSmoothing < 1.0f && x1 <= x0) {
            const float y0 = i == 0 ? 0.0f : curve.GetPoint(i - 1).y;
            const float y1 = i == N ? 0.0f : curve.GetPoint(i).y;
            vX = {ValueToPixelX(x0) + 0.5f, ValueToPixelX(x1) + 0.5f};
            vY = {ValueToPixelY(y0) + 0.5f, ValueToPixelY(y1) + 0.5f};
            w += 0.5f;
        } else {
            const unsigned uCount = unsigned(std::max(x1 - x0, 0.0f) / 2.2f * 189.0f * 25.0f + 2.0f);
            SampleCurve(uCount, x0, x1, 1, i, settings, vX, vY);
        }
        const bool bNarrow = vX.back() - vX.front() < 1.0f;
        const bool bGoesOn = uRunSegments > 0 && uColor == uRunColor && w == fRunWidth && vX.front() == vRunX.back() &&
                             vY.front() == vRunY.back();
        if (!bNarrow || !bGoesOn)
            strokeRun();
        if (!bNarrow) {
            renderer.DrawPolyline(vX.data(), vY.data(), unsigned(vX.size()), uColor, w, 0.9f);
            continue;
        }
        vRunX.insert(vRunX.end(), vX.begin() + (bGoesOn ? 1 : 0), vX.end());
        vRunY.insert(vRunY.end(), vY.begin() + (bGoesOn ? 1 : 0), vY.end());
        uRunColor = uColor;
        fRunWidth = w;
        ++uRunSegments;
    }
    strokeRun();
    if (!settings.bBipolar) {
        SampleCurve(kMirrorSamples, -1.1f, 0.0f, 1, 0, settings, vX, vY);
        renderer.DrawPolyline(vX.data(), vY.data(), kMirrorSamples, Color(kMirrorColor), RandomWidth(2.0f, 5), 0.9f);
    }
}

void WaveshaperDisplay::DrawPoints(DrawContext& dc)
{
    if (m_bStarMode) {
        DrawStars(dc);
        return;
    }
    if (!m_bShow[kUserCurve] || !m_pController)
        return;
    const DSP::Waveshaper::PiecewiseCurve& curve = m_pController->GetCurve();
    const unsigned N = curve.GetNumPoints();
    std::vector<Marker> vMarkers;
    vMarkers.reserve(2 * size_t(N));
    for (unsigned i = 0; i < N; ++i) {
        const bool bHovered = m_bHovering && !m_bHoverOnHandle && m_uHoverIndex == i;
        int nStyle;
        if (m_bDragging && !m_bDragOnHandle && i == m_uDragIndex)
            nStyle = 1;
        else if (i == m_uSelectedSegment || i + 1 == m_uSelectedSegment)
            nStyle = bHovered ? 4 : 2;
        else
            nStyle = bHovered ? 3 : 0;
        vMarkers.push_back(Marker{nStyle, curve.GetPoint(i).x, curve.GetPoint(i).y});
        if (i == 0)
            continue;
        const bool bHandleHovered = m_bHovering && m_bHoverOnHandle && m_uHoverIndex == i;
        if (m_bDragging && m_bDragOnHandle && i == m_uDragIndex + 1)
            nStyle = 6;
        else if (i == m_uSelectedSegment)
            nStyle = bHandleHovered ? 9 : 7;
        else
            nStyle = bHandleHovered ? 8 : 5;
        const std::pair<float, float> h = m_pController->GetSegmentHandle(i - 1);
        vMarkers.push_back(Marker{nStyle, h.first, h.second});
    }
    // Later markers lie over earlier ones: of the markers of one style whose
    // centres share a cell only the last is drawn, which covers the others
    // but for their edges. Cells of half a pixel keep the picture; a curve
    // whose markers scatter over more of them than the budget takes whole
    // pixels. So a curve of thousands of points draws no more markers than
    // the display has pixels, and one of a few points, apart from points on
    // top of each other, all of them.
    std::vector<bool> vDrawn;
    if (SelectMarkers(vMarkers, 2.0f, vDrawn) > kMarkerBudget)
        SelectMarkers(vMarkers, 1.0f, vDrawn);
    VectorRenderer renderer(String("Waveshaper Renderer"), &dc);
    for (size_t m = 0; m < vMarkers.size(); ++m) {
        if (vDrawn[m])
            DrawMarker(renderer, vMarkers[m].nStyle, vMarkers[m].x, vMarkers[m].y);
    }
}

size_t WaveshaperDisplay::SelectMarkers(const std::vector<Marker>& vMarkers, float fCellsPerPixel,
                                        std::vector<bool>& vDrawn) const
{
    // Markers wholly off the display are not drawn at all.
    const float fReach = 7.0f;
    const float fWidth = float(GetWidth()), fHeight = float(GetHeight());
    vDrawn.assign(vMarkers.size(), false);
    std::unordered_set<uint64_t> cells;
    cells.reserve(std::min<size_t>(vMarkers.size(), kMarkerBudget));
    for (size_t m = vMarkers.size(); m-- > 0;) {
        const Marker& marker = vMarkers[m];
        const float px = ValueToPixelX(marker.x) + 0.5f, py = ValueToPixelY(marker.y) + 0.5f;
        if (!(px > -fReach && px < fWidth + fReach && py > -fReach && py < fHeight + fReach))
            continue;
        const uint64_t uColumn = uint64_t(std::floor((px + fReach) * fCellsPerPixel));
        const uint64_t uRow = uint64_t(std::floor((py + fReach) * fCellsPerPixel));
        vDrawn[m] = cells.insert((uRow << 32) | (uColumn << 8) | uint64_t(marker.nStyle)).second;
    }
    return cells.size();
}

void WaveshaperDisplay::DrawMarker(VectorRenderer& renderer, int nStyle, float x, float y)
{
    struct Style {
        uint32_t uFill;
        uint32_t uOutline;
        float fWidth;
        float fRadius;
    };
    // A fill of 0 draws the ring alone.
    static const Style kStyles[10] = {
        {kMarkerColor, kOutlineColor, 1.0f, 3.5f},   {kDraggedColor, kOutlineColor, 1.0f, 3.5f},
        {kSelectedColor, kOutlineColor, 1.0f, 3.5f}, {kMarkerColor, kOutlineColor, 1.0f, 5.0f},
        {kSelectedColor, kOutlineColor, 1.0f, 5.0f}, {0, kMarkerColor, 1.0f, 5.0f},
        {0, kDraggedColor, 1.5f, 5.0f},              {0, kSelectedColor, 1.0f, 5.0f},
        {0, kMarkerColor, 2.0f, 5.0f},               {0, kSelectedColor, 2.0f, 5.0f},
    };
    const Style& style = kStyles[nStyle >= 0 && nStyle <= 9 ? nStyle : 0];
    const float px = ValueToPixelX(x) + 0.5f, py = ValueToPixelY(y) + 0.5f;
    const float fRadius = RandomWidth(style.fRadius, 10);
    if (style.uFill != 0)
        renderer.FillCircle(Color(style.uFill), px, py, fRadius);
    const uint32_t uOutline = style.uOutline == kOutlineColor ? kOutlineColor : Color(style.uOutline);
    renderer.DrawCircle(uOutline, px, py, RandomWidth(style.fWidth, 10), fRadius, 1.0f);
}

void WaveshaperDisplay::AddStars()
{
    const bool bWasOn = m_bStarMode;
    const unsigned uCount = bWasOn ? 1 : 50;
    for (unsigned i = 0; i < uCount; ++i) {
        const bool bRing = bWasOn && m_generator.NextInt() % 20 == 1;
        m_stars.push_back(Star{-2.0f, -2.0f, 0.0f, 0.0f, 1.0f, bRing});
    }
    m_bStarMode = true;
    if (m_stars.size() > 300) {
        m_stars.clear();
        m_bStarMode = false;
        m_bRandomColors = true;
    }
    Invalidate();
}

void WaveshaperDisplay::DrawStars(DrawContext& dc)
{
    VectorRenderer renderer(String("Waveshaper Star Renderer"), &dc);
    for (Star& star : m_stars) {
        const float r = std::sqrt(star.x * star.x + star.y * star.y) * 4.0f / star.fDepth;
        const float px = ValueToPixelX(star.x) + 0.5f, py = ValueToPixelY(star.y) + 0.5f;
        if (star.bRing) {
            renderer.DrawCircle(kSelectedColor, px, py, 1.4f * r / 3.5f, 1.4f * r, 1.0f);
        } else {
            renderer.FillCircle(kSelectedColor, px, py, r);
            renderer.DrawCircle(kOutlineColor, px, py, r / 3.5f, r, 1.0f);
        }
        const float nx = star.x + star.vx, ny = star.y + star.vy;
        if (nx < -1.0f || nx > 1.0f || ny < -1.0f || ny > 1.0f) {
            const unsigned g1 = m_generator.NextInt(), g2 = m_generator.NextInt(), g3 = m_generator.NextInt();
            const float fSpeed = Clamp(float(g1 % 10000) / 4000000.0f, 0.0001f, 0.0025f);
            const float fAngle = float(g2 % 1000) / 500.0f * (kTwoPi / 2.0f);
            star.fDepth = float(g3 % 1000) / 500.0f + 1.0f;
            star.vx = std::sin(fAngle) * fSpeed;
            star.vy = std::cos(fAngle) * fSpeed;
            star.x = star.y = 0.0f;
        } else {
            star.x = nx;
            star.y = ny;
            star.vx *= 1.2f;
            star.vy *= 1.2f;
        }
    }
}

} // namespace UI
