#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/GrabbedParamHandle.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/curves/OrvaneFilterCurve.h"

#include <array>
#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class EnumParam;
class FilterNodeController;
class FloatParam;
} // namespace Controller
namespace DSP {
class Element;
namespace PreFilter {
class PreFilter;
}
} // namespace DSP

namespace UI {

class FilterCurve;
class FilterShapeMenu;
class Text;

// The name a filter type shows: the table's name with the product's wording.
String GetFilterShapeDisplayName(const String& tableName);
// The display name of type uType of the filter-type table; empty above 22.
String GetFilterTypeDisplayName(unsigned uType);

// One point of the filter curve: a node's own settings or its target.
class EQPoint : public OrvaneFilterPoint {
public:
    EQPoint(FilterCurve* pCurve, unsigned uNode) : m_pCurve(pCurve), m_uNode(uNode) {}
    ~EQPoint() override = default;

    FilterCurve* m_pCurve;
    unsigned m_uNode;
};

// The response editor of one filter module: the six nodes of the filter
// element as points (and their modulation targets) over frequency and
// level, the summed and the selected response, the audition band and the
// note labels. Every edit goes through the node controllers; the curve
// keeps no node values and rebuilds its points on every node change. The
// undo text of a committed edit goes out on m_sigHistoryText. UI thread only.
class FilterCurve : public OrvaneFilterCurve, public PluginWindow {
public:
    static constexpr unsigned kNodeCount = 6;

    FilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale, MagScale* pFilterMagScale,
                MagScale* pSpectrumMagScale, DSP::PreFilter::PreFilter* pElement, const String& prefix,
                Controller::BoolParam* pMetersEnabled);
    ~FilterCurve() override;

    // Window.
    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    // Control curve.
    int GetTopMargin() override { return 0; }
    int GetBottomMargin() override { return 0; }
    int GetLeftMargin() override { return OrvaneFilterCurve::GetLeftMargin(); }
    int GetRightMargin() override { return OrvaneFilterCurve::GetRightMargin(); }
    float GetHandleStep(unsigned, int) override { return 1.0f; }
    // Option with Up or Down steps the node's type.
    bool OnNudgeKey(int nKey, unsigned uFlags) override;
    void OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged, bool bYHandleChanged) override;
    void OnPointDoubleClick() override;
    void OnHandleDoubleClick(bool bYHandle) override;
    void OnSelectionChanged() override;
    void OnDragStart(int nDragType) override;
    void OnDragEnd(int nDragType) override;
    void CommitEdit() override;
    checked_value<Point> GetLinkedOffset(unsigned uIndex) override;

    // Filter curve.
    void UpdateResponse() override { RebuildPoints(); }
    checked_value<float> GetMaxFreq() override;
    void GetAltSoloResponse(std::vector<float>& vResponse) override;
    void SetAltSolo(int nActive, checked_value<float> freq, checked_value<float> gain) override;
    bool IsAltSoloEnabled() override { return true; }
    float GetAltSoloFreq() override;
    float GetAltSoloQ() override;
    void SetAltSoloQ(float fQ) override;
    value_range<float> GetAltSoloQRange() override { return value_range<float>(1.2f, 100.0f); }
    void GetPointResponse(unsigned uIndex, std::vector<float>& vResponse) override;
    void GetCompositeResponse(std::vector<float>& vResponse) override;
    String FormatXReadout(unsigned uIndex) override;
    String FormatYReadout(unsigned uIndex) override;
    void FormatHandleReadout() override;

    // The points from the node parameters, keeping the selection by node
    // and kind.
    void RebuildPoints();
    void RebuildNoteLabels();
    // Node 0 to 5 of a point; invalid for an index past the list.
    checked_value<unsigned> GetPointNode(unsigned uIndex) const;
    // The first point of the node, or invalid.
    checked_value<unsigned> FindNodePoint(unsigned uNode) const;
    std::shared_ptr<EQPoint> GetEQPoint(unsigned uIndex) const;
    Controller::FilterNodeController* GetNodeController(unsigned uNode) const;
    // Places and shows the shape menu for a right press at the point.
    void ShowPointMenu(const Point& click);
    void OnShapeChosen(unsigned uType);
    FilterShapeMenu* GetShapeMenu() const { return m_pShapeMenu; }
    unsigned GetNoteLabelCount() const { return static_cast<unsigned>(m_noteLabels.size()); }
    Text* GetNoteLabel(unsigned uIndex) const;

    Signal<const String&> m_sigHistoryText;

private:
    struct NodeParams {
        Controller::FloatParam* m_pFreq = nullptr;
        Controller::FloatParam* m_pGain = nullptr;
        Controller::FloatParam* m_pQ = nullptr;
        Controller::EnumParam* m_pType = nullptr;
        Controller::BoolParam* m_pEnabled = nullptr;
        Controller::FloatParam* m_pResonance = nullptr;
        Controller::FloatParam* m_pTargetFreq = nullptr;
        Controller::FloatParam* m_pTargetGain = nullptr;
        Controller::FloatParam* m_pTargetQ = nullptr;
        Controller::FloatParam* m_pTargetResonance = nullptr;
        Controller::EnumParam* m_pTriggerType = nullptr;
    };
    struct PointOffset {
        int32_t dx = 0;
        int32_t dy = 0;
        bool bValid = false;
    };
    struct NoteLabel {
        String m_strText;
        int32_t m_nPixel = 0;
        std::shared_ptr<Text> m_pLabel;
    };
    typedef Controller::GrabbedParamHandle<float>::Ptr Grab;

    void FillPoint(EQPoint& point, unsigned uNode, bool bTarget) const;
    bool IsTargetPoint(unsigned uIndex) const;
    bool HitsAnyPoint(const Point& point) const;
    unsigned GetNodeType(unsigned uNode) const;
    // Q or resonance as the point's X handle gives it, by the node's type.
    float HandleQ(const OrvaneControlPoint& point, unsigned uType) const;
    float HandleResonance(const OrvaneControlPoint& point, unsigned uType) const;
    void OnAltSoloSignal();
    void GrabPointParams(unsigned uIndex, int nDragType);
    // Node and target flag of the selected and co-selected points, while
    // a point is selected.
    std::vector<std::pair<unsigned, bool>> SelectedNodeKinds() const;

    String m_strPrefix;
    DSP::PreFilter::PreFilter* m_pElement;
    DSP::Element* m_pSpectrumState = nullptr;
    std::array<Controller::FilterNodeController*, kNodeCount> m_nodeControllers = {};
    std::array<NodeParams, kNodeCount> m_nodeParams;
    std::array<ScopedConnection, kNodeCount> m_nodeConnections;
    std::vector<Grab> m_freqGrabs, m_gainGrabs, m_qGrabs;
    MagScale* m_pSpectrumMagScale;
    checked_value<Point> m_cachedSize;
    std::vector<PointOffset> m_offsets;
    FilterShapeMenu* m_pShapeMenu = nullptr;
    std::vector<NoteLabel> m_noteLabels;
    checked_value<unsigned> m_rightClicked;
    checked_value<uint64_t> m_lastAltSoloChange;
    checked_value<float> m_cachedModulation;
    Controller::FloatParam* m_pAltSoloFreq = nullptr;
    Controller::FloatParam* m_pAltSoloGain = nullptr;
    Controller::FloatParam* m_pAltSoloQ = nullptr;
    Controller::BoolParam* m_pAltSoloActive = nullptr;
    Controller::BoolParam* m_pBypass = nullptr;
    Controller::BoolParam* m_pMusicalUnits = nullptr;
};

} // namespace UI
