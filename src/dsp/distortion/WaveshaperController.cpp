/*
 * Edits the transfer curve held by the shaping element and keeps the lookup table, the processing
 * side and listeners in step with it. The controller works on references to the element's curve,
 * bipolar flag and table, so a change here is a change there. Edits of points, tension and shape
 * raise one internal signal, whose handler rebuilds the table, posts the state and then tells
 * listeners. Switching the bipolar flag mirrors or halves the curve and reaches that handler
 * through the flag parameter's own signal. The resets block these handlers during their many small
 * edits and raise the signals once at the end.
 */
#include "dsp/distortion/WaveshaperController.h"

#include "dsp/distortion/TransferTable.h"
#include "dsp/distortion/Waveshaper.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace DSP {
namespace Waveshaper {

// Returns the index of the first point at x = 0, adding one if there is none. The new point takes
// the curve's own value there, evaluated before the insertion, so the curve still passes through
// the same height at zero.
uint32_t EnsurePointAtZero(PiecewiseCurve& curve)
{
    const uint32_t n = curve.GetNumPoints();
    for (uint32_t i = 0; i < n; ++i)
        if (curve.GetPoint(i).x == 0.0f)
            return i;
    return curve.AddPoint({0.0f, curve.Evaluate(0.0f)});
}

} // namespace Waveshaper
} // namespace DSP

namespace Controller {

using DSP::Waveshaper::CurveValue;
using DSP::Waveshaper::PiecewiseCurve;

namespace {

// The shape parameter's own numbering of the segment kinds.
enum ShapeValue : unsigned int { kLinear, kTension, kSquare, kTriangle, kSine, kStairs, kNumShapes };

const char* const kShapeNames[kNumShapes] = {"Linear", "Tension", "Square", "Triangle", "Sine", "Stairs"};

unsigned int ShapeOfTag(uint32_t uTag)
{
    switch (uTag) {
    case DSP::Waveshaper::kTensionSpline: return kTension;
    case DSP::Waveshaper::kSquareWave: return kSquare;
    case DSP::Waveshaper::kTriangleWave: return kTriangle;
    case DSP::Waveshaper::kSineWave: return kSine;
    case DSP::Waveshaper::kStairCurve: return kStairs;
    default: return kLinear;
    }
}

// Inverse of ShapeOfTag: builds a segment of the given kind around an existing tension and offset,
// so a change of kind keeps both. A number outside the list gives a linear segment.
CurveValue MakeShape(unsigned int uShape, float fTension, float fOffset)
{
    switch (uShape) {
    case kTension: return CurveValue(DSP::Waveshaper::TensionSpline(fTension, fOffset));
    case kSquare: return CurveValue(DSP::Waveshaper::SquareWave(fTension, fOffset));
    case kTriangle: return CurveValue(DSP::Waveshaper::TriangleWave(fTension, fOffset));
    case kSine: return CurveValue(DSP::Waveshaper::SineWave(fTension, fOffset));
    case kStairs: return CurveValue(DSP::Waveshaper::StairCurve(fTension, fOffset));
    default: return CurveValue(DSP::Waveshaper::LinearCurve(fTension, fOffset));
    }
}

// Blocks a connection for the life of the guard when it is connected and
// not blocked already; remembers whether it did.
class BlockIfActive {
public:
    explicit BlockIfActive(const Connection& connection)
    {
        if (connection.connected() && !connection.blocked())
            m_block.emplace(connection);
    }
    // False again after Release, so callers that want to raise the signal afterwards must read it
    // first.
    bool WasActive() const { return m_block.has_value(); }
    void Release() { m_block.reset(); }

private:
    std::optional<ConnectionBlock> m_block;
};

} // namespace

// The bipolar switch: reads and writes the element's flag and mirrors the
// curve between its symmetric and bipolar forms.
class WaveshaperController::BipolarController : public BoolParam {
public:
    BipolarController(WaveshaperController& owner, bool& bFlag, bool bDefault)
        : m_owner(owner), m_bFlag(bFlag), m_bDefault(bDefault)
    {
    }

    // The flag is not written here: the owner changes flag and curve together and then raises this
    // parameter's signal.
    void SetValue(const bool& bValue) override { m_owner.SetBipolar(bValue); }
    bool GetValue() const override { return m_bFlag; }
    bool GetDefault() const override { return m_bDefault; }

private:
    WaveshaperController& m_owner;
    bool& m_bFlag;
    bool m_bDefault;
};

// The shape of one segment of the curve.
class WaveshaperController::CurveShapeController : public EnumParam {
public:
    // Bound to a segment number, not to a particular segment: after a point is removed, the same
    // parameter describes whichever segment has moved into that number.
    CurveShapeController(PiecewiseCurve& curve, uint32_t uSegment) : m_curve(curve), m_uSegment(uSegment) {}

    void SetValue(const unsigned int& uValue) override
    {
        // Setting the current shape again is dropped, so it causes no table rebuild and no post to
        // the processing side.
        if (uValue >= kNumShapes || !Exists() || uValue == GetValue())
            return;
        const CurveValue current = m_curve.GetCurve(m_uSegment);
        m_curve.SetCurve(m_uSegment, MakeShape(uValue, current.GetTension(), current.GetTensionOffset()));
        m_sigValueChanged(uValue);
    }
    unsigned int GetValue() const override
    {
        return Exists() ? ShapeOfTag(m_curve.GetCurve(m_uSegment).GetTag()) : kLinear;
    }
    value_range<unsigned int> GetRange() const override { return value_range<unsigned int>(0, kNumShapes - 1); }
    unsigned int GetDefault() const override { return kTension; }
    String GetValueName(uint32_t uIndex) const override
    {
        return String(uIndex < kNumShapes ? kShapeNames[uIndex] : "Unknown");
    }

private:
    // A parameter may outlive its segment when points are removed.
    bool Exists() const { return m_uSegment < m_curve.GetNumPoints(); }

    PiecewiseCurve& m_curve;
    uint32_t m_uSegment;
};

// The two connections are declared last and so are destroyed first, which detaches the handlers
// before the signals and parameters they hang on go away.
struct WaveshaperController::Private {
    Private(DSP::Waveshaper::Waveshaper& element, bool& bBipolar, PiecewiseCurve& curve,
            DSP::Waveshaper::TransferTable& table)
        : m_element(element), m_bBipolar(bBipolar), m_curve(curve), m_table(table)
    {
    }

    DSP::Waveshaper::Waveshaper& m_element;
    bool& m_bBipolar;
    PiecewiseCurve& m_curve;
    DSP::Waveshaper::TransferTable& m_table;
    std::unique_ptr<BipolarController> m_pBipolar;
    std::vector<std::shared_ptr<CurveShapeController>> m_vShapes;
    // Index of a point, kept at 1 or above: the first point is never the selected one.
    uint32_t m_uSelected = 1;
    Signal<> m_sigCurveEdited;
    ScopedConnection m_curveConnection;
    ScopedConnection m_bipolarConnection;
};

WaveshaperController::WaveshaperController(DSP::Waveshaper::Waveshaper& element, bool& bBipolar,
                                           bool bBipolarDefault, PiecewiseCurve& curve,
                                           DSP::Waveshaper::TransferTable& table)
    : m_pPrivate(new Private(element, bBipolar, curve, table))
{
    // The parameter must exist before its signal can be connected below.
    m_pPrivate->m_pBipolar.reset(new BipolarController(*this, bBipolar, bBipolarDefault));
    m_pPrivate->m_curveConnection = m_pPrivate->m_sigCurveEdited.connect([this] { OnCurveChanged(); });
    m_pPrivate->m_bipolarConnection =
        m_pPrivate->m_pBipolar->m_sigValueChanged.connect([this](const bool&) { OnBipolarChanged(); });
}

WaveshaperController::~WaveshaperController() = default;

BoolParam& WaveshaperController::GetBipolarParam() { return *m_pPrivate->m_pBipolar; }

const PiecewiseCurve& WaveshaperController::GetCurve() const { return m_pPrivate->m_curve; }

uint32_t WaveshaperController::GetSelectedPoint() const { return m_pPrivate->m_uSelected; }

void WaveshaperController::SelectPoint(uint32_t uIndex)
{
    const uint32_t uLast = m_pPrivate->m_curve.GetNumPoints() - 1;
    m_pPrivate->m_uSelected = std::clamp<uint32_t>(uIndex, 1, uLast);
    m_sigSelectionChanged();
}

// The order matters: the post sends a copy of the table, so the rebuild comes first, and listeners
// that then ask for display values read the new table.
void WaveshaperController::OnCurveChanged()
{
    m_pPrivate->m_table.Rebuild(m_pPrivate->m_curve, m_pPrivate->m_bBipolar);
    m_pPrivate->m_element.PostExtraParams();
    m_sigChanged();
}

void WaveshaperController::OnBipolarChanged()
{
    OnCurveChanged();
    m_sigSelectionChanged();
}

// A segment's curve is stored with its right end point, so splitting a segment leaves the old
// curve on point i + 1. Its shape, tension and offset are copied to point i so that both halves
// look alike. Returns the new point's index, but at least 1.
uint32_t WaveshaperController::AddPoint(float x, float y)
{
    PiecewiseCurve& curve = m_pPrivate->m_curve;
    uint32_t i = curve.AddPoint({x, y});
    if (i == 0)
        i = 1;
    // Beyond the last point there is no right part to copy.
    if (i + 1 < curve.GetNumPoints()) {
        const CurveValue right = curve.GetCurve(i + 1);
        curve.SetCurve(i, MakeShape(ShapeOfTag(right.GetTag()), right.GetTension(), right.GetTensionOffset()));
    }
    m_pPrivate->m_sigCurveEdited();
    return i;
}

// The end points move only vertically. An inner point is held between its neighbours, which keeps
// the points sorted by x: between neighbours at 0.2 and 0.6, a request for 0.9 lands on 0.6.
void WaveshaperController::MovePoint(uint32_t uIndex, float x, float y)
{
    PiecewiseCurve& curve = m_pPrivate->m_curve;
    const uint32_t n = curve.GetNumPoints();
    if (uIndex >= n)
        return;
    if (uIndex == 0) {
        x = curve.GetPoint(0).x;
    } else {
        if (uIndex == n - 1)
            x = curve.GetPoint(uIndex).x;
        x = std::max(x, curve.GetPoint(uIndex - 1).x);
    }
    if (uIndex + 1 < n)
        x = std::min(x, curve.GetPoint(uIndex + 1).x);
    curve.SetPoint(uIndex, {x, y});
    m_pPrivate->m_sigCurveEdited();
}

// The first and last points cannot be removed, so a curve with two points stays as it is.
void WaveshaperController::RemovePoint(uint32_t uIndex)
{
    PiecewiseCurve& curve = m_pPrivate->m_curve;
    if (uIndex == 0 || uIndex + 1 >= curve.GetNumPoints())
        return;
    curve.RemovePoint(uIndex);
    const uint32_t n = curve.GetNumPoints();
    if (m_pPrivate->m_uSelected > n - 1) {
        m_pPrivate->m_uSelected = std::max<uint32_t>(n - 1, 1);
        m_sigSelectionChanged();
    }
    // These segments now hold other curves.
    const uint32_t uEnd = std::min<uint32_t>(static_cast<uint32_t>(m_pPrivate->m_vShapes.size()), n);
    // With 5 points and parameters for segments 1 to 4, removing point 2 signals parameters 2 and
    // 3; number 4 has no segment left and stays silent.
    for (uint32_t k = uIndex; k < uEnd; ++k)
        if (const std::shared_ptr<CurveShapeController>& pShape = m_pPrivate->m_vShapes[k])
            pShape->m_sigValueChanged(pShape->GetValue());
    m_pPrivate->m_sigCurveEdited();
}

// Segments are numbered here by their right end point, from 1. Parameters are created on first
// request, along with those for lower numbers, and stay owned by the controller; null means there
// is no such segment.
EnumParam* WaveshaperController::GetSegmentShapeParam(uint32_t uSegment)
{
    if (uSegment == 0 || uSegment >= m_pPrivate->m_curve.GetNumPoints())
        return nullptr;
    std::vector<std::shared_ptr<CurveShapeController>>& vShapes = m_pPrivate->m_vShapes;
    while (vShapes.size() <= uSegment) {
        const uint32_t k = static_cast<uint32_t>(vShapes.size());
        if (k == 0) {
            // Slot 0 stays empty so that the vector index equals the segment number.
            vShapes.emplace_back();
            continue;
        }
        auto pShape = std::make_shared<CurveShapeController>(m_pPrivate->m_curve, k);
        // Tracked by the controller's own signals, so a parameter kept
        // elsewhere stops reaching a controller that has gone.
        pShape->m_sigValueChanged.connect([this](const unsigned int&) { m_sigChanged(); }, m_sigChanged);
        Signal<>& sigEdited = m_pPrivate->m_sigCurveEdited;
        pShape->m_sigValueChanged.connect([&sigEdited](const unsigned int&) { sigEdited(); }, sigEdited);
        vShapes.push_back(std::move(pShape));
    }
    return vShapes[uSegment].get();
}

// Segments are numbered here by their left end point, from 0, unlike in GetSegmentShapeParam:
// tension segment 0 is shape segment 1. NaN is refused up front because clamp would let it
// through.
void WaveshaperController::SetSegmentTension(uint32_t uSegment, float fTension)
{
    PiecewiseCurve& curve = m_pPrivate->m_curve;
    if (uSegment + 1 >= curve.GetNumPoints() || std::isnan(fTension))
        return;
    CurveValue segment = curve.GetCurve(uSegment + 1);
    segment.SetTension(std::clamp(fTension, 0.0f, 1.0f));
    curve.SetCurve(uSegment + 1, segment);
    m_pPrivate->m_sigCurveEdited();
}

float WaveshaperController::GetSegmentTension(uint32_t uSegment) const
{
    const PiecewiseCurve& curve = m_pPrivate->m_curve;
    if (uSegment + 1 >= curve.GetNumPoints())
        return 0.0f;
    return curve.GetCurve(uSegment + 1).GetTension();
}

// The handle sits midway in x and at the tension's fraction of the rise: from (0, 0) to (1, 1)
// with tension 0.25 it is at (0.5, 0.25).
std::pair<float, float> WaveshaperController::GetSegmentHandle(uint32_t uSegment) const
{
    const PiecewiseCurve& curve = m_pPrivate->m_curve;
    if (uSegment + 1 >= curve.GetNumPoints())
        return {0.0f, 0.0f};
    const PiecewiseCurve::Point& a = curve.GetPoint(uSegment);
    const PiecewiseCurve::Point& b = curve.GetPoint(uSegment + 1);
    return {(a.x + b.x) * 0.5f, a.y + (b.y - a.y) * curve.GetCurve(uSegment + 1).GetTension()};
}

float WaveshaperController::GetDisplayValue(float x) const
{
    const DSP::Waveshaper::TransferTable& table = m_pPrivate->m_table;
    if (m_pPrivate->m_pBipolar->GetValue())
        return table.Lookup(x);
    // The unipolar table is read by magnitude and the sign put back, so -0.5 shows the negated
    // value of 0.5.
    return (x >= 0.0f ? 1.0f : -1.0f) * table.Lookup(std::fabs(x));
}

void WaveshaperController::SetBipolar(bool bBipolar)
{
    bool& bFlag = m_pPrivate->m_bBipolar;
    if (bBipolar == bFlag)
        return;
    bFlag = bBipolar;
    PiecewiseCurve& curve = m_pPrivate->m_curve;
    // Counted before a zero point may be added, so the selection shift below includes that point.
    const uint32_t p = curve.GetNumPoints();
    const uint32_t z = DSP::Waveshaper::EnsurePointAtZero(curve);
    if (bBipolar) {
        // Drops the points left of zero, since the mirrored half replaces them; at least two
        // points stay.
        for (uint32_t r = 0; r < z && curve.GetNumPoints() > 2; ++r)
            curve.RemovePoint(0);
        const uint32_t m = curve.GetNumPoints();
        for (uint32_t d = 0; d < m; ++d) {
            // Each earlier pass inserted one point to the left, so original point d now sits at
            // index 2d.
            const PiecewiseCurve::Point point = curve.GetPoint(2 * d);
            CurveValue c = curve.GetCurve(d == 0 ? 1 : 2 * d);
            const uint32_t j = curve.AddPoint({-point.x, -point.y});
            if (d == 0)
                c.SetTension(0.5f);
            else if (c.MirrorsTension())
                c.SetTension(1.0f - c.GetTension());
            curve.SetCurve(j + 1, c);
        }
        // Two zero points of value 0 need no segment between them.
        if (m < curve.GetNumPoints() && curve.GetPoint(m).y == 0.0f && curve.GetNumPoints() > 2)
            curve.RemovePoint(m);
    } else {
        // Of two points at zero the right one is kept, as it starts the positive half.
        if (z + 1 < curve.GetNumPoints() && curve.GetPoint(z).x == 0.0f && curve.GetPoint(z + 1).x == 0.0f)
            curve.RemovePoint(z);
        for (uint32_t r = 0; r < z && curve.GetNumPoints() > 2; ++r)
            curve.RemovePoint(0);
    }
    const int64_t iLast = int64_t(curve.GetNumPoints()) - 1;
    // Moves the selection by the change in point count, so it follows the same point on the
    // positive side: going from (0, 0), (1, 1) to three points turns 1 into 2. Signed arithmetic,
    // because the count can also shrink.
    const int64_t iSelected = int64_t(m_pPrivate->m_uSelected) + int64_t(curve.GetNumPoints()) - int64_t(p);
    m_pPrivate->m_uSelected = static_cast<uint32_t>(std::clamp<int64_t>(iSelected, 1, iLast));
    m_pPrivate->m_pBipolar->m_sigValueChanged(bFlag);
}

// Like MovePoint, but the end points may move in x too, up to their neighbour. The index must be
// valid.
void WaveshaperController::SetPointWithin(uint32_t uIndex, float x, float y)
{
    PiecewiseCurve& curve = m_pPrivate->m_curve;
    const uint32_t n = curve.GetNumPoints();
    if (uIndex > 0)
        x = std::max(x, curve.GetPoint(uIndex - 1).x);
    if (uIndex + 1 < n)
        x = std::min(x, curve.GetPoint(uIndex + 1).x);
    curve.SetPoint(uIndex, {x, y});
    m_pPrivate->m_sigCurveEdited();
}

// Restores both given parameters and a straight-through set of points: heights 0 and 1 when
// unipolar, or -1, 0 and 1 when bipolar, with default shapes and tension 0.5. The bipolar flag
// itself is kept.
void WaveshaperController::ResetCurve(FloatParam& first, FloatParam& second)
{
    Private& d = *m_pPrivate;
    BlockIfActive curveBlock(d.m_curveConnection);
    BlockIfActive bipolarBlock(d.m_bipolarConnection);

    SetInEditBracket<float>(first, first.GetDefault());
    SetInEditBracket<float>(second, second.GetDefault());

    PiecewiseCurve& curve = d.m_curve;
    const uint32_t b = d.m_pBipolar->GetValue() ? 1 : 0;
    // Point 1 is always an inner point while more than two remain, so each pass removes one and
    // the loop ends.
    while (curve.GetNumPoints() > b + 2)
        RemovePoint(1);
    d.m_uSelected = std::min(curve.GetNumPoints() - 1, b + 1);
    m_sigSelectionChanged();

    if (EnumParam* pShape = GetSegmentShapeParam(1))
        SetInEditBracket<unsigned int>(*pShape, pShape->GetDefault());

    if (b == 1) {
        // Must come before segment 2 is requested, which does not exist with only two points.
        if (curve.GetNumPoints() <= 2)
            AddPoint(1.0f, 1.0f);
        if (EnumParam* pShape = GetSegmentShapeParam(2))
            SetInEditBracket<unsigned int>(*pShape, pShape->GetDefault());
        const uint32_t n = curve.GetNumPoints();
        SetPointWithin(0, curve.GetPoint(0).x, -1.0f);
        SetPointWithin(1, n == 2 ? curve.GetPoint(1).x : 0.0f, 0.0f);
        SetPointWithin(2, n == 3 ? curve.GetPoint(2).x : 1.0f, 1.0f);
        SetSegmentTension(0, 0.5f);
        SetSegmentTension(1, 0.5f);
    } else {
        const uint32_t n = curve.GetNumPoints();
        SetPointWithin(0, curve.GetPoint(0).x, 0.0f);
        SetPointWithin(1, n == 2 ? curve.GetPoint(1).x : 1.0f, 1.0f);
        SetSegmentTension(0, 0.5f);
    }

    d.m_uSelected = std::min(curve.GetNumPoints() - 1, b + 1);
    m_sigSelectionChanged();

    // Both handlers are unblocked before either signal is raised, or the final rebuild would not
    // run. A handler that was already blocked by a caller is left for that caller to trigger.
    const bool bCurveWasActive = curveBlock.WasActive();
    const bool bBipolarWasActive = bipolarBlock.WasActive();
    curveBlock.Release();
    bipolarBlock.Release();
    if (bCurveWasActive)
        d.m_sigCurveEdited();
    if (bBipolarWasActive)
        d.m_pBipolar->m_sigValueChanged(d.m_pBipolar->GetValue());
}

void WaveshaperController::SetUnipolarAndReset(FloatParam& first, FloatParam& second)
{
    Private& d = *m_pPrivate;
    // Held across both steps: ResetCurve finds the connection blocked and leaves its signal alone,
    // so the handler runs once, after the curve is complete.
    BlockIfActive bipolarBlock(d.m_bipolarConnection);
    SetInEditBracket<bool>(*d.m_pBipolar, false);
    ResetCurve(first, second);
    const bool bWasActive = bipolarBlock.WasActive();
    bipolarBlock.Release();
    if (bWasActive)
        d.m_pBipolar->m_sigValueChanged(d.m_pBipolar->GetValue());
}

} // namespace Controller
