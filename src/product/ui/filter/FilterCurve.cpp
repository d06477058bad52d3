/*
 * Edits the filter nodes of a PreFilter element as draggable points on a frequency and magnitude
 * plot. The node controllers hold the values: an edit writes to them, their change signal runs
 * RebuildPoints, and that recreates the point list from what is stored. An enabled node has one
 * point, followed directly by a second one for its target when it has a trigger type. A rebuild
 * replaces the point objects, so a point is identified by its node number and target flag, not by
 * its address. Finished edits go through CommitEdit, which sends a line of history text.
 */
#include "product/ui/filter/FilterCurve.h"

#include "base/Time.h"
#include "dsp/filters/FilterTypes.h"
#include "dsp/filters/PreFilter.h"
#include "dsp/filters/PreFilterControllerSet.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/ui/filter/FilterShapeMenu.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Text.h"
#include "ui/graphics/Images.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// A resonant type's Q and a biquad type's resonance whenever the curve
// writes a node's four values.
constexpr float kUnusedWidth = 0.2f;
// The handle works backwards: 50 pixels stand for the lowest Q or resonance and 10 pixels for the
// highest.
constexpr int kHandleLong = 50;
constexpr int kHandleShort = 10;
// Width of the strip at the left edge where the curve reacts to the mouse only on a point;
// LeftDown and the other mouse methods test it.
constexpr int kDeadZone = 25;

// Must stay in ascending order and in step with kNoteNames: RebuildNoteLabels places labels from
// left to right and drops one that would start too close to those already kept.
const float kNoteFrequencies[8] = {32.703f, 65.406f, 130.81f, 261.63f, 523.25f, 1046.5f, 2093.0f, 4186.0f};
const char* const kNoteNames[8] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
// The type a double-click gives each node.
const unsigned kAddedNodeTypes[FilterCurve::kNodeCount] = {3, 5, 5, 5, 5, 4};

// Sets a parameter inside an edit bracket of its own and ignores a null one, so callers need no
// test for a controller the element lacks.
template <typename T>
void WrappedSet(Controller::Param<T>* pParam, const T& value)
{
    if (pParam)
        Controller::SetInEditBracket(*pParam, value);
}

// The handle's place between its long (0) and short (1) end.
float HandleFraction(const OrvaneControlPoint& point)
{
    // A handle at 30 gives (30 - 50) / (10 - 50) = 0.5. Outside 10 to 50 the result leaves the
    // range 0 to 1, so callers clamp what they derive from it.
    return static_cast<float>(point.m_nXHandle - kHandleLong) / static_cast<float>(kHandleShort - kHandleLong);
}

// All four edges count as inside.
bool Contains(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

// An empty image is turned into null, so the constructor has a single test for a missing one.
DIBits::Ptr LoadCurveImage(const char* pName)
{
    const DIBits::Ptr pImage = GetImageFromResource(String("UI/png/%1.png").Arg(pName), 0.0f);
    return pImage && !pImage->IsEmpty() ? pImage : DIBits::Ptr();
}

} // namespace

String GetFilterShapeDisplayName(const String& tableName)
{
    // The order matters, as each replacement works on the result of the one before. "Vocal
    // Formant" is the start of "Vocal Formant (More)", so the longer text must go first; otherwise
    // it would end up as "Vocal 2 (More)".
    static const char* const kReplacements[6][2] = {
        {"TalkBox BP", "Vowel"},        {"Classic", "Clean"},
        {"H Shelf", "High Shelf"},      {"L Shelf", "Low Shelf"},
        {"Vocal Formant (More)", "Vocal 1"}, {"Vocal Formant", "Vocal 2"},
    };
    String name = tableName;
    for (const auto& replacement : kReplacements)
        name = name.Replace(String(replacement[0]), String(replacement[1]));
    return name;
}

// The bound keeps an unknown type number from reading past the type table; such a type gets an
// empty name.
String GetFilterTypeDisplayName(unsigned uType)
{
    if (uType >= DSP::FilterNode::kFilterTypeCount)
        return String();
    return GetFilterShapeDisplayName(String(DSP::FilterNode::kFilterTypes[uType].m_pName));
}

// pElement must not be null, because its controllers are read at once, and its controller set must
// be the PreFilter one, because the cast is unchecked. Single controllers may be missing; they
// stay null and are tested where they are used.
FilterCurve::FilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                         MagScale* pFilterMagScale, MagScale* pSpectrumMagScale, DSP::PreFilter::PreFilter* pElement,
                         const String& prefix, Controller::BoolParam* pMetersEnabled)
    : OrvaneFilterCurve(pFrame, pParent, name, pFreqScale, pFilterMagScale, true, pMetersEnabled),
      PluginWindow(this),
      m_strPrefix(prefix),
      m_pElement(pElement),
      m_pSpectrumMagScale(pSpectrumMagScale)
{
    // Set and state element may both be missing. There is then no musical units parameter, and
    // RebuildNoteLabels makes no labels.
    if (DSP::DSPSetImpl* pSet = GetDSPSet())
        m_pSpectrumState = pSet->FindElement(String("Spectrum State")).get();

    auto& controllers = static_cast<Controller::PreFilter::ControllerSet&>(m_pElement->GetControllerSet());
    for (unsigned n = 0; n < kNodeCount; ++n) {
        m_nodeControllers[n] = controllers.GetFilterNodeController(n);
        // Nodes count from 0 in the code and from 1 in the parameter names, so node 0 reads
        // "Filter Freq: Filter 1".
        auto name = [n](const char* pPattern) { return String(pPattern).Arg(n + 1); };
        NodeParams& params = m_nodeParams[n];
        params.m_pFreq = m_pElement->GetFloatController(name("Filter Freq: Filter %1"));
        params.m_pGain = m_pElement->GetFloatController(name("Filter Gain: Filter %1"));
        params.m_pQ = m_pElement->GetFloatController(name("Filter Q: Filter %1"));
        params.m_pType = m_pElement->GetEnumController(name("Filter Type: Filter %1"));
        params.m_pEnabled = m_pElement->GetBoolController(name("Enabled: Filter %1"));
        params.m_pResonance = m_pElement->GetFloatController(name("Filter Resonance: Filter %1"));
        params.m_pTargetFreq = m_pElement->GetFloatController(name("Filter Target Freq: Filter %1"));
        params.m_pTargetGain = m_pElement->GetFloatController(name("Filter Target Gain: Filter %1"));
        params.m_pTargetQ = m_pElement->GetFloatController(name("Filter Target Q: Filter %1"));
        params.m_pTargetResonance = m_pElement->GetFloatController(name("Filter Target Resonance: Filter %1"));
        params.m_pTriggerType = m_pElement->GetEnumController(name("Trigger Type: Filter %1"));
        // The connection is kept for each node separately, so that OnPointDoubleClick can block
        // one node's signal while it writes several of its values.
        if (m_nodeControllers[n])
            m_nodeConnections[n] = m_nodeControllers[n]->m_sigValueChanged.connect(
                [this](const DSP::FilterNodeParams&) { RebuildPoints(); }, *this);
    }
    m_pAltSoloFreq = m_pElement->GetFloatController(String("Alt Solo Freq"));
    m_pAltSoloGain = m_pElement->GetFloatController(String("Alt Solo Gain"));
    m_pAltSoloQ = m_pElement->GetFloatController(String("Alt Solo Q"));
    m_pAltSoloActive = m_pElement->GetBoolController(String("Alt Solo Active"));
    m_pBypass = m_pElement->GetBoolController(String("Bypass"));

    m_offsets.assign(kNodeCount, PointOffset());

    // The product's point kit; the base's own stays where one is missing.
    const DIBits::Ptr pBorder = LoadCurveImage("ControlCurve_All_Selected_Border");
    const DIBits::Ptr pFill = LoadCurveImage("ControlCurve_All_Selected_Fill");
    const DIBits::Ptr pPointSelected = LoadCurveImage("ControlCurve_Point_Selected_Underlay");
    const DIBits::Ptr pPointUnselected = LoadCurveImage("ControlCurve_Point_Unselected_Underlay");
    const DIBits::Ptr pTargetSelected = LoadCurveImage("ControlCurve_Target_Selected_Underlay");
    const DIBits::Ptr pTargetUnselected = LoadCurveImage("ControlCurve_Target_Unselected_Underlay");
    // The images are taken as a set: if one is missing none is replaced, so a point never mixes
    // product and base artwork. The target points below follow the same rule.
    if (pBorder && pFill && pPointSelected && pPointUnselected) {
        m_imgSelectedBorder = m_imgUnselectedBorder = pBorder;
        m_imgSelectedFill = m_imgUnselectedFill = pFill;
        m_imgSelectedUnderlay = pPointSelected;
        m_imgUnselectedUnderlay = pPointUnselected;
    }
    if (pBorder && pFill && pTargetSelected && pTargetUnselected) {
        m_imgAltSelectedBorder = m_imgAltUnselectedBorder = pBorder;
        m_imgAltSelectedFill = m_imgAltUnselectedFill = pFill;
        m_imgAltSelectedUnderlay = pTargetSelected;
        m_imgAltUnselectedUnderlay = pTargetUnselected;
    }
    if (const DIBits::Ptr pDot = LoadCurveImage("ControlCurve_FracDot"))
        m_imgFracDot = pDot;
    SetNumberOverlays({Point(1, -12), Point(0, -12), Point(1, -12), Point(0, -12), Point(0, -12), Point(0, -12)});
    BringToFront(nullptr);

    // Made without a parent window, which is why ShowPointMenu adds the curve's origin when it
    // places the menu.
    m_pShapeMenu = new FilterShapeMenu(pFrame, nullptr, String("EQ Curve Shape Menu"));
    m_pShapeMenu->m_sigShapeChosen.connect([this](unsigned uType) { OnShapeChosen(uType); }, *this);

    // GetSampleRate answers 0 without a plug-in frame. Such a rate is not passed on, and the
    // shading box is placed directly instead.
    const float fRate = GetSampleRate();
    if (fRate > 0.0f)
        SetSampleRate(fRate);
    else
        PlaceShadingBox();

    if (m_pSpectrumState)
        m_pMusicalUnits = m_pSpectrumState->GetBoolController(String("Musical Units"));
    if (m_pMusicalUnits)
        m_pMusicalUnits->m_sigValueChanged.connect([this](const bool&) { RebuildNoteLabels(); }, *this);
    m_pFreqScale->m_sigChanged.connect([this] { RebuildNoteLabels(); }, *this);
    RebuildNoteLabels();

    m_sigAltSolo.connect([this](int) { OnAltSoloSignal(); }, *this);
    OrvaneFilterCurve::OnPaletteChanged();
    // Comes last, because it reads the node controllers and updates the response, for which the
    // sample rate and scales above must be in place.
    RebuildPoints();
}

// Labels, grabs and node connections are released while the curve is still whole. The labels are
// child windows that the curve has to delete itself, and a disconnected node can no longer call
// RebuildPoints during the rest of the destruction.
FilterCurve::~FilterCurve()
{
    m_noteLabels.clear();
    m_offsets.clear();
    m_freqGrabs.clear();
    m_gainGrabs.clear();
    m_qGrabs.clear();
    for (ScopedConnection& connection : m_nodeConnections)
        connection.disconnect();
}

// --- Points ------------------------------------------------------------------------------

Controller::FilterNodeController* FilterCurve::GetNodeController(unsigned uNode) const
{
    return uNode < kNodeCount ? m_nodeControllers[uNode] : nullptr;
}

// A node out of range or without a type parameter counts as type 0.
unsigned FilterCurve::GetNodeType(unsigned uNode) const
{
    const Controller::EnumParam* pType = uNode < kNodeCount ? m_nodeParams[uNode].m_pType : nullptr;
    return pType ? pType->GetValue() : 0u;
}

std::shared_ptr<EQPoint> FilterCurve::GetEQPoint(unsigned uIndex) const
{
    return std::dynamic_pointer_cast<EQPoint>(GetPoint(uIndex));
}

// Unset when no EQPoint is found at the index, so callers can compare nodes without a separate
// test.
checked_value<unsigned> FilterCurve::GetPointNode(unsigned uIndex) const
{
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(uIndex);
    return pPoint ? checked_value<unsigned>(pPoint->m_uNode) : checked_value<unsigned>();
}

bool FilterCurve::IsTargetPoint(unsigned uIndex) const
{
    const std::shared_ptr<OrvaneControlPoint> pPoint = GetPoint(uIndex);
    return pPoint && pPoint->m_bAlternate;
}

// Finds the node's own point rather than its target, since RebuildPoints puts the own point first
// and the search stops at the first match.
checked_value<unsigned> FilterCurve::FindNodePoint(unsigned uNode) const
{
    for (unsigned i = 0; i < GetPointCount(); ++i)
        if (GetPointNode(i) == checked_value<unsigned>(uNode))
            return i;
    return checked_value<unsigned>();
}

// Turns stored values into pixels; HandleQ and HandleResonance go the other way. The node must
// have a controller. For biquad types the handle follows the square root of Q, which gives low
// values more of the travel: Q 3.15 gives sqrt(2.95 / 11.8) = 0.5 and a handle of 50 - 0.5 * 40 =
// 30. The other types place their resonance linearly.
void FilterCurve::FillPoint(EQPoint& point, unsigned uNode, bool bTarget) const
{
    const DSP::FilterNodeParams params = m_nodeControllers[uNode]->GetValue();
    const float fFreq = bTarget ? params.m_fTargetFreq : params.m_fFreq;
    const float fGain = bTarget ? params.m_fTargetGain : params.m_fGain;
    const checked_value<int> x = FreqToPixel(fFreq, true);
    // A type that ignores gain sits on the 0 dB line and is locked vertically, whatever gain is
    // stored for it.
    const bool bNoGain = DSP::PreFilter::PreFilter::TypeIgnoresGain(params.m_uType);
    point.m_ptPosition = Point(x.IsValid() ? x.Get() : 0, MagToPixel(bNoGain ? 0.0f : fGain, false));
    float fHandle;
    if (DSP::PreFilter::PreFilter::IsBiquadFilterType(params.m_uType)) {
        const float fQ = bTarget ? params.m_fTargetQ : params.m_fQ;
        fHandle = std::sqrt(std::max(0.0f, fQ - 0.2f) / 11.8f);
    } else {
        fHandle = bTarget ? params.m_fTargetResonance : params.m_fResonance;
    }
    point.m_nXHandleMin = kHandleShort;
    point.m_nXHandleMax = kHandleLong;
    point.m_nXHandle = static_cast<int32_t>(kHandleLong + fHandle * (kHandleShort - kHandleLong));
    point.m_nYHandleMin = 1;
    point.m_nYHandleMax = 0;
    point.m_nYHandle = 0;
    point.m_bLockX = false;
    point.m_bLockY = bNoGain;
    point.m_bVisible = true;
    point.m_bAlternate = bTarget;
    point.m_bSelected = false;
    point.m_uOverlayNumber = uNode;
}

// Recreates the list in node order, a node's own point before its target; OnSelectionChanged and
// FindNodePoint depend on that order. The selection is remembered as node and target flag, because
// indices shift when nodes are switched: with nodes 1 and 3 enabled and no targets, enabling node
// 2 moves node 3 from index 1 to 2.
void FilterCurve::RebuildPoints()
{
    m_pElement->SyncUINodes();
    checked_value<unsigned> selectedNode;
    bool bSelectedTarget = false;
    if (m_uSelected.IsValid()) {
        selectedNode = GetPointNode(m_uSelected.Get());
        bSelectedTarget = IsTargetPoint(m_uSelected.Get());
    }
    std::vector<bool> coSelected(GetPointCount());
    for (unsigned i = 0; i < GetPointCount(); ++i)
        coSelected[i] = m_points[i]->m_bSelected;

    RemoveAllPoints(false);
    for (unsigned n = 0; n < kNodeCount; ++n) {
        if (!m_nodeControllers[n])
            continue;
        const DSP::FilterNodeParams params = m_nodeControllers[n]->GetValue();
        if (!params.m_bEnabled)
            continue;
        for (bool bTarget : {false, true}) {
            // Trigger type 0 has no target. The target is the second and last pass, so leaving the
            // loop skips nothing else.
            if (bTarget && params.m_uTriggerType == 0)
                break;
            auto pPoint = std::make_shared<EQPoint>(this, n);
            FillPoint(*pPoint, n, bTarget);
            m_points.push_back(pPoint);
        }
    }
    checked_value<unsigned> found;
    if (selectedNode.IsValid())
        for (unsigned i = 0; i < GetPointCount() && !found.IsValid(); ++i)
            if (GetPointNode(i) == selectedNode && IsTargetPoint(i) == bSelectedTarget)
                found = i;
    if (found.IsValid())
        SetSelectedPoint(found, false);
    else
        OrvaneFilterCurve::OnSelectionChanged();
    for (unsigned i = 0; i < coSelected.size() && i < GetPointCount(); ++i)
        if (coSelected[i])
            m_points[i]->m_bSelected = true;

    m_compositeColor = GetPaletteColor(String("FilterCurveCompositeColor")).Get();
    OrvaneFilterCurve::UpdateResponse();
}

float FilterCurve::HandleQ(const OrvaneControlPoint& point, unsigned uType) const
{
    if (!DSP::PreFilter::PreFilter::IsBiquadFilterType(uType))
        return kUnusedWidth;
    const float h = HandleFraction(point);
    return std::min(12.0f, std::max(0.2f, 0.2f + 11.8f * h * h));
}

// A handle at 20 gives (20 - 50) / (10 - 50) = 0.75. A point whose handle has no travel answers 0.
float FilterCurve::HandleResonance(const OrvaneControlPoint& point, unsigned uType) const
{
    if (DSP::PreFilter::PreFilter::IsBiquadFilterType(uType))
        return kUnusedWidth;
    if (point.m_nXHandleMin == point.m_nXHandleMax)
        return 0.0f;
    return std::min(1.0f, std::max(0.0f, HandleFraction(point)));
}

// Writes a dragged point back to its node: pixels become values, the values are limited, what did
// not move gets its stored value back, and the controller receives all four at once. The point is
// held by a shared pointer, because the write can trigger RebuildPoints, which drops it from the
// list while this method is still running.
void FilterCurve::OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged, bool bYHandleChanged)
{
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(uIndex);
    if (!pPoint)
        return;
    const unsigned uNode = pPoint->m_uNode;
    const unsigned uType = GetNodeType(uNode);
    const value_range<float> visible = GetFreqRange();
    float fFreq;
    // At or beyond an edge the exact visible limit is taken, so a drag to the border reaches the
    // end of the scale in spite of pixel rounding.
    if (pPoint->m_ptPosition.x <= 0)
        fFreq = visible.m_min;
    else if (pPoint->m_ptPosition.x >= GetRect().right - GetRect().left)
        fFreq = visible.m_max;
    else
        fFreq = PixelToFreq(pPoint->m_ptPosition.x, false);
    // A view wider than 20 Hz to 20 kHz must not carry a node beyond these limits, so the clamp
    // follows the lookup in the visible range.
    fFreq = std::min(20000.0f, std::max(20.0f, fFreq));
    float fGain = std::min(30.0f, std::max(-30.0f, PixelToMag(pPoint->m_ptPosition.y, false)));
    float fQ = HandleQ(*pPoint, uType);
    float fResonance = HandleResonance(*pPoint, uType);
    // What the drag left where it was keeps its exact value: a coordinate
    // still where the stored value puts it, the handles when none moved.
    const DSP::FilterNodeParams now = m_nodeControllers[uNode]->GetValue();
    const bool bTarget = pPoint->m_bAlternate;
    const float fNowFreq = bTarget ? now.m_fTargetFreq : now.m_fFreq;
    const float fNowGain = bTarget ? now.m_fTargetGain : now.m_fGain;
    const checked_value<int> nowX = FreqToPixel(fNowFreq, true);
    // Without this, a purely vertical drag would replace the stored frequency with the one its
    // whole pixel stands for. The gain is treated alike for horizontal drags.
    if (nowX.IsValid() && nowX.Get() == pPoint->m_ptPosition.x)
        fFreq = fNowFreq;
    if (MagToPixel(fNowGain, false) == pPoint->m_ptPosition.y)
        fGain = fNowGain;
    // The handle moves in whole pixels: a Q of 1.0 is shown at 39, which reads back as about 1.09.
    // Taking the Q from the handle on every move of the point would therefore alter it.
    if (!bXHandleChanged && !bYHandleChanged) {
        fQ = bTarget ? now.m_fTargetQ : now.m_fQ;
        fResonance = bTarget ? now.m_fTargetResonance : now.m_fResonance;
    }
    const checked_value<int> x = FreqToPixel(fFreq, true);
    // Placed again from the limited values, so a point dragged above 30 dB goes back to the limit.
    pPoint->m_ptPosition = Point(x.IsValid() ? x.Get() : pPoint->m_ptPosition.x, MagToPixel(fGain, false));
    if (pPoint->m_bAlternate)
        m_nodeControllers[uNode]->SetTargetPoint(fFreq, fGain, fQ, fResonance);
    else
        m_nodeControllers[uNode]->SetPoint(fFreq, fGain, fQ, fResonance);
    OrvaneFilterCurve::OnPointChanged(uIndex, bPointMoved, bXHandleChanged, bYHandleChanged);
}

// --- Drags and commits --------------------------------------------------------------------

void FilterCurve::GrabPointParams(unsigned uIndex, int nDragType)
{
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(uIndex);
    if (!pPoint)
        return;
    const NodeParams& params = m_nodeParams[pPoint->m_uNode];
    const bool bTarget = pPoint->m_bAlternate;
    // Null parameters are left out. A handle stays in its vector, and the parameter grabbed, until
    // OnDragEnd clears the vector.
    auto grab = [](std::vector<Grab>& vGrabs, Controller::FloatParam* pParam) {
        if (pParam)
            vGrabs.push_back(Controller::GrabbedParamHandle<float>::Create(pParam));
    };
    // Dragging either side handle grabs the Q, dragging the point itself grabs frequency and gain.
    // Other drag types grab nothing here.
    if (nDragType == DragLeftHandle || nDragType == DragRightHandle) {
        grab(m_qGrabs, bTarget ? params.m_pTargetQ : params.m_pQ);
    } else if (nDragType == DragPoint) {
        grab(m_freqGrabs, bTarget ? params.m_pTargetFreq : params.m_pFreq);
        grab(m_gainGrabs, bTarget ? params.m_pTargetGain : params.m_pGain);
    }
}

// Prepares a drag of the selected point together with those selected alongside it. With the
// dragged point at (100, 50), a companion at (130, 40) is stored as the offset (30, -10), which
// GetLinkedOffset hands out during the drag.
void FilterCurve::OnDragStart(int nDragType)
{
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= GetPointCount())
        return;
    const unsigned uDragged = m_uSelected.Get();
    // Sized to the points, not to the nodes: disabled nodes have no point and triggered ones have
    // two.
    m_offsets.assign(GetPointCount(), PointOffset());
    const Point at = m_points[uDragged]->m_ptPosition;
    for (unsigned i = 0; i < GetPointCount(); ++i)
        if (i != uDragged && m_points[i]->m_bSelected)
            m_offsets[i] = PointOffset{m_points[i]->m_ptPosition.x - at.x, m_points[i]->m_ptPosition.y - at.y, true};
    GrabPointParams(uDragged, nDragType);
    for (unsigned i = 0; i < GetPointCount(); ++i)
        if (m_offsets[i].bValid)
            GrabPointParams(i, nDragType);
}

// Unset for the dragged point itself and for points not selected with it, so those are not carried
// along.
checked_value<Point> FilterCurve::GetLinkedOffset(unsigned uIndex)
{
    if (uIndex >= m_offsets.size() || !m_offsets[uIndex].bValid)
        return checked_value<Point>();
    return Point(m_offsets[uIndex].dx, m_offsets[uIndex].dy);
}

// Resets the offsets, so GetLinkedOffset links nothing after the drag, and releases the handles of
// this drag type. The cases must match those in GrabPointParams, or a grab would outlive its drag.
void FilterCurve::OnDragEnd(int nDragType)
{
    for (PointOffset& offset : m_offsets)
        offset = PointOffset();
    if (nDragType == DragLeftHandle || nDragType == DragRightHandle) {
        m_qGrabs.clear();
    } else if (nDragType == DragPoint) {
        m_freqGrabs.clear();
        m_gainGrabs.clear();
    }
}

// Reports the state of the selected point as history text and changes no parameter. Callers write
// their values first; without a selected point nothing is sent.
void FilterCurve::CommitEdit()
{
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= GetPointCount())
        return;
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(m_uSelected.Get());
    if (!pPoint)
        return;
    const unsigned uNode = pPoint->m_uNode;
    const bool bTarget = pPoint->m_bAlternate;
    const DSP::FilterNodeParams params = m_nodeControllers[uNode]->GetValue();
    const float fValue1 = bTarget ? params.m_fTargetFreq : params.m_fFreq;
    const float fValue2 = bTarget ? params.m_fTargetGain : params.m_fGain;
    const float fValue3 = DSP::PreFilter::PreFilter::IsBiquadFilterType(params.m_uType)
                              ? HandleQ(*pPoint, params.m_uType)
                              : HandleResonance(*pPoint, params.m_uType);
    const String text = (m_strPrefix + String(" Node %1%2: [%2 / %3 / %4 / %5]"))
                            .Arg(uNode + 1)
                            .Arg(String(bTarget ? " Target" : ""))
                            .Arg(fValue1, 0)
                            .Arg(fValue2, 1)
                            .Arg(fValue3, 2)
                            .Arg(GetFilterTypeDisplayName(params.m_uType));
    m_sigHistoryText(text);
}

// Links a node's point with its target when either of them is selected. The two are neighbours in
// the list, so a selected target at 3 connects 2 to 3, and selecting the point at 2 gives the same
// pair. Any other selection passes two unset ends.
void FilterCurve::OnSelectionChanged()
{
    OrvaneFilterCurve::OnSelectionChanged();
    checked_value<unsigned> from, to;
    if (m_uSelected.IsValid()) {
        const unsigned b = m_uSelected.Get();
        if (IsTargetPoint(b) && b > 0) {
            from = b - 1;
            to = b;
        } else if (!IsTargetPoint(b) && b + 1 < GetPointCount() && IsTargetPoint(b + 1)) {
            from = b;
            to = b + 1;
        }
    }
    SetConnection(from, to);
    // Makes the next Paint set the fraction again, as the cached one belonged to the previous
    // connection.
    m_cachedModulation = checked_value<float>();
}

// --- Painting and responses ---------------------------------------------------------------

void FilterCurve::Paint(DrawContext& dc)
{
    // The modulation is fetched at paint time, and only for a selected node whose trigger type is
    // not 0. The cache limits calls to SetConnectionFraction to those paints where the fraction
    // has changed.
    if (m_uSelected.IsValid()) {
        const checked_value<unsigned> node = GetPointNode(m_uSelected.Get());
        if (node.IsValid() && m_nodeParams[node.Get()].m_pTriggerType &&
            m_nodeParams[node.Get()].m_pTriggerType->GetValue() != 0) {
            const float fFraction = m_pElement->GetModulationFrac(node.Get());
            if (!m_cachedModulation.IsValid() || m_cachedModulation.Get() != fFraction) {
                m_cachedModulation = fFraction;
                SetConnectionFraction(fFraction);
            }
        }
    }
    OrvaneFilterCurve::Paint(dc);
}

// Combines the enabled nodes at their own settings; the false argument leaves the target settings
// out, so targets do not affect this curve.
void FilterCurve::GetCompositeResponse(std::vector<float>& vResponse)
{
    for (unsigned n = 0; n < kNodeCount; ++n)
        if (m_nodeParams[n].m_pEnabled && m_nodeParams[n].m_pEnabled->GetValue())
            AddTransferFunctionResponse(m_pElement->GetNodeTransferFunction(n, false), vResponse);
}

// A target point gets the response its node would have at the target settings, as the alternate
// flag is passed on.
void FilterCurve::GetPointResponse(unsigned uIndex, std::vector<float>& vResponse)
{
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(uIndex);
    if (pPoint)
        AddTransferFunctionResponse(m_pElement->GetNodeTransferFunction(pPoint->m_uNode, pPoint->m_bAlternate),
                                    vResponse);
}

checked_value<float> FilterCurve::GetMaxFreq()
{
    if (!m_uSelected.IsValid())
        return checked_value<float>();
    const checked_value<unsigned> node = GetPointNode(m_uSelected.Get());
    return node.IsValid() ? m_pElement->GetNodeMaxFrequency(node.Get()) : checked_value<float>();
}

String FilterCurve::FormatXReadout(unsigned uIndex)
{
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(uIndex);
    if (!pPoint)
        return String();
    const NodeParams& params = m_nodeParams[pPoint->m_uNode];
    // The readout comes from the parameter rather than from the point's position, so it does not
    // show pixel rounding.
    Controller::FloatParam* pFreq = pPoint->m_bAlternate ? params.m_pTargetFreq : params.m_pFreq;
    return pFreq ? String("%1 Hz").Arg(pFreq->GetValue(), 0) : String();
}

String FilterCurve::FormatYReadout(unsigned uIndex)
{
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(uIndex);
    if (!pPoint)
        return String();
    const NodeParams& params = m_nodeParams[pPoint->m_uNode];
    Controller::FloatParam* pGain = pPoint->m_bAlternate ? params.m_pTargetGain : params.m_pGain;
    return pGain ? String("%1 dB").Arg(pGain->GetValue(), 1) : String();
}

void FilterCurve::FormatHandleReadout()
{
    if (!m_uSelected.IsValid())
        return;
    const std::shared_ptr<EQPoint> pPoint = GetEQPoint(m_uSelected.Get());
    if (!pPoint)
        return;
    const NodeParams& params = m_nodeParams[pPoint->m_uNode];
    const bool bTarget = pPoint->m_bAlternate;
    // Types 0 to 5 show their Q, higher ones their resonance.
    const bool bResonance = GetNodeType(pPoint->m_uNode) > 5;
    Controller::FloatParam* pValue = bResonance ? (bTarget ? params.m_pTargetResonance : params.m_pResonance)
                                                : (bTarget ? params.m_pTargetQ : params.m_pQ);
    if (!pValue)
        return;
    const float fValue = pValue->GetValue();
    // Two decimals up to 1 and one above it: 0.25 reads "Q: 0.25" and 3.5 reads "Q: 3.5".
    SetReadoutText(2, String(bResonance ? "Rez: %1" : "Q: %1").Arg(fValue, fValue <= 1.0f ? 2 : 1));
}

// --- Audition -------------------------------------------------------------------------------

void FilterCurve::SetAltSolo(int nActive, checked_value<float> freq, checked_value<float> gain)
{
    // The flag is written as false while the element is bypassed, even if nActive asks for an
    // audition. An unset frequency or gain leaves that parameter as it was.
    WrappedSet<bool>(m_pAltSoloActive, nActive != 0 && !(m_pBypass && m_pBypass->GetValue()));
    if (freq.IsValid())
        WrappedSet<float>(m_pAltSoloFreq, freq.Get());
    if (gain.IsValid())
        WrappedSet<float>(m_pAltSoloGain, gain.Get());
}

float FilterCurve::GetAltSoloFreq()
{
    return m_pAltSoloFreq ? m_pAltSoloFreq->GetValue() : 0.0f;
}

float FilterCurve::GetAltSoloQ()
{
    return m_pAltSoloQ ? m_pAltSoloQ->GetValue() : 0.0f;
}

void FilterCurve::SetAltSoloQ(float fQ)
{
    WrappedSet<float>(m_pAltSoloQ, fQ);
}

// Computes a band-pass at the audition's frequency and Q, applies the audition gain to a copy of
// its coefficients and adds the result to the response.
void FilterCurve::GetAltSoloResponse(std::vector<float>& vResponse)
{
    DSP::BiquadCoefficients section;
    section.SetBandPass(GetSampleRate(), GetAltSoloFreq(), GetAltSoloQ());
    const float fGain = m_pAltSoloGain ? m_pAltSoloGain->GetValue() : 0.0f;
    // 0.115129255 is ln(10) / 20, so -6 dB gives a factor of about 0.501. Gains below -400 dB
    // count as silence.
    const double a = fGain < -400.0f ? 0.0 : std::exp(fGain * 0.115129255);
    double coefficients[6];
    std::copy(section.GetData(), section.GetData() + 6, coefficients);
    // Only the first three coefficients are scaled; a factor on all six would cancel out of the
    // filter's ratio and leave the gain unchanged.
    for (int i = 0; i < 3; ++i)
        coefficients[i] *= a;
    AddBiquadResponse(coefficients, 6, vResponse);
}

// LeftDblClk compares this time with its own to tell whether the audition has just changed.
void FilterCurve::OnAltSoloSignal()
{
    m_lastAltSoloChange = Util::Time::GetMilliseconds();
}

// --- Note labels ------------------------------------------------------------------------------

Text* FilterCurve::GetNoteLabel(unsigned uIndex) const
{
    return uIndex < m_noteLabels.size() ? m_noteLabels[uIndex].m_pLabel.get() : nullptr;
}

// Starts from an empty list each time, so switching the musical units off removes the labels and a
// changed frequency scale places them anew.
void FilterCurve::RebuildNoteLabels()
{
    m_noteLabels.clear();
    if (!m_pMusicalUnits || !m_pMusicalUnits->GetValue())
        return;
    const value_range<float> visible = GetFreqRange();
    const uint32_t uColor = GetPaletteColor(String("MeterColor")).Get();
    for (unsigned i = 0; i < 8; ++i) {
        const float f = kNoteFrequencies[i];
        if (f < visible.m_min || f > visible.m_max)
            continue;
        const checked_value<int> x = FreqToPixel(f, false);
        if (!x.IsValid())
            continue;
        auto pLabel = std::shared_ptr<Text>(new Text(GetFrame(), this, String("Note Label %1").Arg(i),
                                                     String("%1").Arg(String(kNoteNames[i])), 4));
        // The shared pointer owns the label; if the parent deleted it as well, it would be freed
        // twice.
        pLabel->SetDeleteWithParent(false);
        pLabel->SetCacheRendering(true);
        pLabel->SetColor(uColor);
        pLabel->SetOpacity(129);
        const int nWidth = pLabel->GetWidth(), nHeight = pLabel->GetHeight();
        // Centred on the note's pixel: at 200, a label 14 wide starts at 193.
        pLabel->SetRect(x.Get() - nWidth / 2, GetRect().bottom - 32 - nHeight, nWidth, nHeight);
        pLabel->BringToFront(nullptr);
        bool bCrowded = false;
        // With a label kept at 100 that is 14 wide, a note at 113 is dropped and one at 114 stays.
        // A dropped label is deleted at the end of the pass, when its shared pointer goes.
        for (const NoteLabel& kept : m_noteLabels)
            if (x.Get() < kept.m_nPixel + kept.m_pLabel->GetWidth())
                bCrowded = true;
        if (!bCrowded)
            m_noteLabels.push_back(NoteLabel{String(kNoteNames[i]), x.Get(), pLabel});
    }
}

// --- Mouse ------------------------------------------------------------------------------------

bool FilterCurve::HitsAnyPoint(const Point& point) const
{
    for (unsigned i = 0; i < GetPointCount(); ++i)
        if (Contains(GetPointRect(i), point))
            return true;
    return false;
}

bool FilterCurve::LeftDown(const Point& point, unsigned uFlags)
{
    // False leaves a press in the strip to others; a point that lies there can still be grabbed.
    if (!HitsAnyPoint(point) && point.x <= kDeadZone)
        return false;
    return OrvaneFilterCurve::LeftDown(point, uFlags);
}

bool FilterCurve::Wheel(const Point& point, int nDelta, unsigned uFlags)
{
    if (!HitsAnyPoint(point) && point.x <= kDeadZone)
        return false;
    return OrvaneFilterCurve::Wheel(point, nDelta, uFlags);
}

bool FilterCurve::LeftUp(const Point& point, unsigned uFlags)
{
    // A release in the strip still belongs to the curve when the gesture began elsewhere: a
    // captured drag or an open marquee has to see its end, even with no point under the mouse.
    const bool bCaptured = GetFrame() && GetFrame()->GetCaptureWindow() == this;
    if (bCaptured || HitsAnyPoint(point) || m_marqueeAnchor.IsValid() || point.x > kDeadZone)
        return OrvaneFilterCurve::LeftUp(point, uFlags);
    return false;
}

bool FilterCurve::Move(const Point& point, unsigned uFlags)
{
    // Without a selection the strip sets its own cursor, and the move goes on only over a point.
    // With a selection every move is passed on, so a drag can cross the strip.
    if (point.x <= kDeadZone && !m_uSelected.IsValid()) {
        SetCursor(Cursor(2, 0), false);
        if (!HitsAnyPoint(point))
            return false;
    }
    return OrvaneFilterCurve::Move(point, uFlags);
}

void FilterCurve::OnRectChanged()
{
    OrvaneFilterCurve::OnRectChanged();
    const Point size(GetWidth(), GetHeight());
    // A window that was moved but not resized keeps its points and labels, whose positions are
    // relative to the window.
    if (m_cachedSize.IsValid() && m_cachedSize.Get() == size)
        return;
    m_cachedSize = size;
    RebuildPoints();
    RebuildNoteLabels();
}

// --- Commands ---------------------------------------------------------------------------------

bool FilterCurve::LeftDblClk(const Point& point, unsigned uFlags)
{
    // Has three outcomes: the strip refuses the click, a hit on a point goes to the base, and
    // anywhere else a node is switched on and moved to the mouse.
    const bool bSelected = m_uSelected.IsValid() && m_uSelected.Get() < GetPointCount();
    // In the strip the double-click counts only on the point that is already selected.
    if (point.x < kDeadZone + 1)
        if (!bSelected || !Contains(GetPointRect(m_uSelected.Get()), point))
            return false;
    if (bSelected && HitTestSelectedPoint(point) != DragNone)
        return OrvaneFilterCurve::LeftDblClk(point, uFlags);
    if (!bSelected && HitsAnyPoint(point))
        return OrvaneFilterCurve::LeftDblClk(point, uFlags);

    // A double-click right after an audition adopts its width.
    const bool bAdoptQ = m_lastAltSoloChange.IsValid() &&
                         static_cast<uint32_t>(Util::Time::GetMilliseconds() - m_lastAltSoloChange.Get()) < 100u;
    const float fFreq = PixelToFreq(point.x, false);
    const checked_value<double> target = m_pFreqScale->FreqToPixelExact(0, fFreq);
    unsigned uNode = 0;
    double dBest = 0.0;
    // Picks the node nearest to the mouse, measured in pixels on the frequency scale instead of
    // Hz. With nodes at pixels 100 and 160, a click at 140 takes the second, 20 away against 40.
    // On a tie the lower node stays. Nodes already enabled take part too, so one of them may be
    // moved instead of a new one appearing.
    for (unsigned n = 0; n < kNodeCount; ++n) {
        if (!m_nodeParams[n].m_pFreq)
            continue;
        const checked_value<double> p = m_pFreqScale->FreqToPixelExact(0, m_nodeParams[n].m_pFreq->GetValue());
        const double d = target.IsValid() && p.IsValid() ? std::fabs(target.Get() - p.Get()) : 0.0;
        if (n == 0 || d < dBest) {
            dBest = d;
            uNode = n;
        }
    }
    const float fGain = PixelToMag(point.y, false);
    // The audition's Q is limited to what a node's handle can show. Without an audition change in
    // the last 100 milliseconds the node starts at the lowest Q.
    const float fQ = bAdoptQ ? std::min(12.0f, std::max(0.2f, GetAltSoloQ())) : 0.2f;
    WrappedSet<bool>(m_nodeParams[uNode].m_pEnabled, true);
    WrappedSet<unsigned>(m_nodeParams[uNode].m_pType, kAddedNodeTypes[uNode]);
    m_nodeControllers[uNode]->SetPoint(fFreq, fGain, fQ, 0.2f);

    // Looked up after the writes, because they can rebuild the list and shift the indices.
    const checked_value<unsigned> found = FindNodePoint(uNode);
    if (found.IsValid()) {
        SetSelectedPoint(found, true);
        m_sigSelectionChanged(m_uSelected);
    } else if (GetPointCount() == 0) {
        auto pPoint = std::make_shared<EQPoint>(this, uNode);
        FillPoint(*pPoint, uNode, false);
        InsertPoint(pPoint, checked_value<unsigned>());
        SetSelectedPoint(0u, true);
    }
    CommitEdit();
    // Calls the base version, so the second press also acts as an ordinary one without another
    // strip test.
    OrvaneFilterCurve::LeftDown(point, uFlags);
    return true;
}

bool FilterCurve::OnNudgeKey(int nKey, unsigned uFlags)
{
    if ((nKey != 38 && nKey != 40) || !Keyboard::IsAltDown())
        return OrvaneFilterCurve::OnNudgeKey(nKey, uFlags);
    // The key counts as handled even without a selection, so Alt with these keys never falls
    // through to a nudge.
    if (!m_uSelected.IsValid())
        return true;
    const checked_value<unsigned> node = GetPointNode(m_uSelected.Get());
    if (!node.IsValid())
        return true;
    // Option steps through the six plain types only.
    const unsigned uType = GetNodeType(node.Get());
    // Adding 5 modulo 6 is one step back without going below zero: type 0 becomes 5. A type above
    // 5 drops into the plain range, so 7 becomes 2 with key 38 and 0 with key 40.
    WrappedSet<unsigned>(m_nodeParams[node.Get()].m_pType, nKey == 38 ? (uType + 1) % 6 : (uType + 5) % 6);
    CommitEdit();
    return true;
}

bool FilterCurve::RightDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    m_rightClicked = checked_value<unsigned>();
    for (unsigned i = 0; i < GetPointCount() && !m_rightClicked.IsValid(); ++i)
        if (Contains(GetPointRect(i), point))
            m_rightClicked = i;
    if (!m_rightClicked.IsValid())
        return false;
    // The clicked point is selected before the menu opens, because OnShapeChosen ends in
    // CommitEdit, which describes the selected point.
    if (m_uSelected != m_rightClicked) {
        SetSelectedPoint(m_rightClicked, true);
        m_sigSelectionChanged(m_uSelected);
    }
    ShowPointMenu(point);
    return true;
}

// In a curve 400 wide, a menu 120 wide opened at x = 300 would reach 420, so it starts at 280 and
// the opening point becomes 20, where the mouse is. The top always stays at the click, which
// leaves the vertical opening point at 0.
void FilterCurve::ShowPointMenu(const Point& click)
{
    const int nWidth = m_pShapeMenu->GetTotalWidth();
    const int nLeft = click.x + nWidth < GetWidth() ? click.x : GetWidth() - nWidth;
    const int nTop = click.y;
    const Point origin = GetOrigin();
    m_pShapeMenu->SetRect(origin.x + nLeft, origin.y + nTop, m_pShapeMenu->GetWidth(), m_pShapeMenu->GetHeight());
    m_pShapeMenu->SetOpeningPoint(Point(click.x - nLeft, click.y - nTop));
    const checked_value<unsigned> node =
        m_rightClicked.IsValid() ? GetPointNode(m_rightClicked.Get()) : checked_value<unsigned>();
    m_pShapeMenu->Show(node.IsValid() ? checked_value<unsigned>(GetNodeType(node.Get())) : checked_value<unsigned>());
}

void FilterCurve::OnShapeChosen(unsigned uType)
{
    if (m_rightClicked.IsValid()) {
        const checked_value<unsigned> node = GetPointNode(m_rightClicked.Get());
        if (node.IsValid())
            WrappedSet<unsigned>(m_nodeParams[node.Get()].m_pType, uType);
    }
    CommitEdit();
}

// Callers test m_uSelected first, since it is read here without a check. The result holds nodes
// and target flags instead of indices, so it stays usable when a parameter write rebuilds the
// points.
std::vector<std::pair<unsigned, bool>> FilterCurve::SelectedNodeKinds() const
{
    std::vector<std::pair<unsigned, bool>> vKinds;
    for (unsigned i = 0; i < GetPointCount(); ++i)
        if (i == m_uSelected.Get() || m_points[i]->m_bSelected)
            if (const std::shared_ptr<EQPoint> pPoint = GetEQPoint(i))
                vKinds.emplace_back(pPoint->m_uNode, pPoint->m_bAlternate);
    return vKinds;
}

// Returns the four values of each selected point to their defaults. A node selected with both its
// own point and its target is listed twice, once for each set of values.
void FilterCurve::OnPointDoubleClick()
{
    if (!m_uSelected.IsValid())
        return;
    for (const auto& reset : SelectedNodeKinds()) {
        const NodeParams& params = m_nodeParams[reset.first];
        // Holds back this node's change signal during the four writes, which could otherwise
        // rebuild the points each time. The RebuildPoints after the loop makes up for it.
        ConnectionBlock block(m_nodeConnections[reset.first]);
        const bool bTarget = reset.second;
        for (Controller::FloatParam* pParam :
             {bTarget ? params.m_pTargetFreq : params.m_pFreq, bTarget ? params.m_pTargetGain : params.m_pGain,
              bTarget ? params.m_pTargetQ : params.m_pQ, bTarget ? params.m_pTargetResonance : params.m_pResonance})
            if (pParam)
                WrappedSet<float>(pParam, pParam->GetDefault());
    }
    // Must precede CommitEdit, which takes the Q or resonance from the point's handle and would
    // otherwise report the old one.
    RebuildPoints();
    CommitEdit();
}

void FilterCurve::OnHandleDoubleClick(bool bYHandle)
{
    if (bYHandle || !m_uSelected.IsValid())
        return;
    for (const auto& reset : SelectedNodeKinds()) {
        const NodeParams& params = m_nodeParams[reset.first];
        // 0.2 is the lowest Q, which FillPoint shows as the longest handle, 50 pixels.
        WrappedSet<float>(reset.second ? params.m_pTargetQ : params.m_pQ, 0.2f);
    }
    RebuildPoints();
    CommitEdit();
}

} // namespace UI
