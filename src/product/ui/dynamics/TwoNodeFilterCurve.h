#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/curves/OrvaneFilterCurve.h"

#include <array>
#include <memory>
#include <vector>

namespace DSP {
namespace Meter {
namespace SpectrumMeter {
class NimbrelSpectrum;
} // namespace SpectrumMeter
} // namespace Meter
} // namespace DSP

namespace UI {

class NimbrelSpectrumUI;

// A node of a two-filter curve: 0 the high-pass, 1 the low-pass.
class TwoNodeFilterPoint : public OrvaneFilterPoint {
public:
    explicit TwoNodeFilterPoint(int nKind) : m_nKind(nKind) {}
    int m_nKind;
};

// The editable response of a high-pass and a low-pass filter that a module
// keeps as one four-value record: each node's x is its cutoff, the
// half-length of its horizontal handle its Q, and every edit writes the
// whole record at once. The module's live spectrum is drawn beneath.
// Subclasses give the record, the filters' responses and the undo text, and
// end their constructor with FinishConstruction. UI thread only.
class TwoNodeFilterCurve : public OrvaneFilterCurve {
public:
    enum { kHighPassFreq = 0, kHighPassQ, kLowPassFreq, kLowPassQ };
    typedef std::array<float, 4> FilterValues;

    static constexpr int kHandleMin = 10;
    static constexpr int kHandleMax = 50;
    static constexpr float kMinFreq = 20.0f;
    static constexpr float kMaxFreq = 20000.0f;

    // The Q range holds for both filters. The frame's plug-in gives the
    // spectrum, the meter switches and the sample rate; without one the
    // curve shows no spectrum.
    TwoNodeFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                       MagScale* pSpectrumMagScale, MagScale* pFilterMagScale, value_range<float> qRange);
    ~TwoNodeFilterCurve() override;

    // Handle half-length of a Q and back, on the 41-step handle grid.
    static int QToHandle(float fQ, value_range<float> qRange);
    static float HandleToQ(int nHandle, value_range<float> qRange);

    void SetSpectrumVisible(bool bVisible);
    // Recreates the nodes from the record, keeping the selected index.
    void RebuildNodes();
    void UpdateSpectrumVisibility();
    // The record's defaults, as one edit, then the undo text.
    void ResetToDefaults();
    NimbrelSpectrumUI* GetSpectrum() const { return m_pSpectrum; }

    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    void OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged, bool bYHandleChanged) override;
    void OnPointDoubleClick() override { ResetToDefaults(); }
    void GetPointResponse(unsigned uIndex, std::vector<float>& vResponse) override;
    void GetCompositeResponse(std::vector<float>& vResponse) override;
    String FormatXReadout(unsigned uIndex) override;
    String FormatYReadout(unsigned uIndex) override;
    void FormatHandleReadout() override;

    // An undo description of a finished edit.
    Signal<const String&> HistoryText;
    Signal<> SpectrumOptionsRequested;

protected:
    // Spectrum view, nodes, default size, colours and the first rebuild;
    // the subclass's record must be readable by then.
    void FinishConstruction(const String& spectrumName);

    // The four filter parameters' values and defaults (0 for a missing one).
    FilterValues GetFilterValues() const;
    FilterValues GetFilterDefaults() const;
    // Sets all four as one edit.
    virtual void SetFilterValues(const FilterValues& values) = 0;
    // Adds a filter's response in dB: 0 high-pass, 1 low-pass.
    virtual void AddFilterResponse(int nKind, std::vector<float>& vResponse) = 0;
    // Without nodes nothing is drawn or edited.
    virtual bool HasNodes() const { return true; }
    // The kind of the selected node, -1 without one.
    int GetSelectedKind() const;

    // High-pass frequency and Q, low-pass frequency and Q, set by the subclass.
    Controller::FloatParam* m_filterParams[4] = {nullptr, nullptr, nullptr, nullptr};
    value_range<float> m_qRange;
    DSP::Meter::SpectrumMeter::NimbrelSpectrum* m_pSpectrumElement = nullptr;
    Controller::BoolParam* m_pMiniSpectrumEnable = nullptr;
    Controller::BoolParam* m_pMetersEnable = nullptr;

private:
    std::shared_ptr<TwoNodeFilterPoint> CreateNode(int nKind) const;
    void ShowContextMenu(const Point& point);

    MagScale* m_pSpectrumMagScale;
    NimbrelSpectrumUI* m_pSpectrum = nullptr;
    std::vector<ScopedConnection> m_menuConnections;
};

} // namespace UI
