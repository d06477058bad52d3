#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/curves/OrvaneControlCurve.h"

#include <array>
#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class CheckedUintParamMemory;
class FloatParam;
class UintParamMemory;
} // namespace Controller

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
} // namespace ScrallDynamics
} // namespace DSP

namespace UI {

class Box;
class DynamicsBandParams;
class Text;

// A node of the transfer curve.
class DynamicsPoint : public OrvaneControlPoint {};

// The square input-to-output graph of the edited band: the element's static
// curve over a zoomable dB range, four nodes (the gate segment's end, the
// gate and compressor thresholds, the compressor segment's end) that drag
// the band's thresholds, ratios and gain, dB labels along two edges, and the
// area under the curve filled up to the band's live input level. UI thread
// only.
class DynamicsCurve : public OrvaneControlCurve, public PluginWindow {
public:
    static constexpr int kSize = 208;
    static constexpr unsigned kScaleCount = 5;

    // The labels go to the parent; the element, the band parameters and the
    // active band outlive the curve.
    DynamicsCurve(Frame* pFrame, Window* pParent, const String& name, unsigned uInitialScale,
                  DSP::ScrallDynamics::ScrallDynamics* pDynamics, DynamicsBandParams* pBandParams,
                  Controller::CheckedUintParamMemory* pActiveBand, const String& modulePrefix);
    ~DynamicsCurve() override;

    // The dB range shown at a meter scale, (lo, hi).
    static value_range<float> GetScaleRange(unsigned uScale);

    unsigned GetMeterScale() const;
    // Zooms in (up) or out by one step, within 0 to 4.
    void StepMeterScale(bool bUp);
    // Takes the band's latest input level and moves the fill.
    void UpdateLevelMarker();
    // Follows the band that the panel now edits.
    void BindBandControllers();
    // Nodes, segments and the curve from the band's parameters.
    void UpdateCurve();
    void SetLevelDisplayOn(bool bOn);

    const std::vector<float>& GetCurveY() const { return m_curveY; }
    int GetLevelColumn() const { return m_nLevelColumn; }
    const std::array<int, 4>& GetSegment(unsigned u) const { return m_segments[u]; }
    Text* GetXLabel(unsigned uScale, unsigned j) const { return m_xLabels[uScale][j]; }
    Text* GetYLabel(unsigned uScale, unsigned j) const { return m_yLabels[uScale][j]; }
    Controller::UintParamMemory& GetMeterScaleParam() { return *m_pMeterScale; }

    void Paint(DrawContext& dc) override;
    void OnShow() override;
    void OnHide() override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool RightDblClk(const Point& point, unsigned uFlags) override { return RightDown(point, uFlags); }
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    int GetTopMargin() override { return 0; }
    int GetBottomMargin() override { return 0; }
    void OnPointChanged(unsigned, bool, bool, bool) override { UpdateCurve(); }
    void OnPointDoubleClick() override;
    void OnSelectionChanged() override { SelectionChanged(); }
    void OnDragEnd(int nDragType) override;
    void CommitEdit() override {}

    // The node under a point: 1, 2, 3, 0 tried in turn.
    checked_value<unsigned> HitTestNode(const Point& point) const;
    bool HitTestSegment(const Point& point) const;

    Signal<const String&> HistoryText;
    // A right press, in curve coordinates.
    Signal<const Point&> ContextMenuRequested;
    Signal<> SelectionChanged;

private:
    void OnMeterScaleChanged();
    void UpdateHover(const Point& point);
    bool UnderDialog(const Point& point) const;
    void DragNode(unsigned uNode, const Point& point);
    void DragGain(const Point& point);
    float Value(unsigned uKind) const;
    void SetValue(unsigned uKind, float fValue);
    float XToLevel(int px) const;
    float YToLevel(int py) const;
    String BandName() const;

    String m_modulePrefix;
    bool m_bLevelDisplayOn = true;
    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics;
    DynamicsBandParams* m_pBandParams;
    uint32_t m_uLevelReader = 0;
    Text* m_xLabels[kScaleCount][5] = {};
    Text* m_yLabels[kScaleCount][5] = {};
    Box* m_jointBoxes[4] = {};
    std::array<std::array<int, 4>, 3> m_segments{};
    int m_nLevelColumn = 0;
    std::vector<float> m_curveY;
    uint32_t m_fillColor = 0;

    checked_value<unsigned> m_pressedNode;
    bool m_bDragActive = false;
    checked_value<Point> m_pointerOffset;
    checked_value<Point> m_pressPoint;
    PressPoint m_nodePress;
    checked_value<float> m_gainAtPress;

    // Comp Threshold, Comp Ratio, Gate Threshold, Gate Ratio, Gain.
    Controller::FloatParam* m_bandParams[5] = {};
    ScopedConnection m_bandConnections[5];
    Controller::BoolParam* m_pSoftKnee = nullptr;
    Controller::BoolParam* m_pMultiband = nullptr;
    Controller::CheckedUintParamMemory* m_pActiveBand;
    std::unique_ptr<Controller::UintParamMemory> m_pMeterScale;
};

} // namespace UI
