#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace Meter {
namespace SpectrumMeter {
class NimbrelSpectrum;
struct NimbrelSpectrumMeterResult;
} // namespace SpectrumMeter
} // namespace Meter
} // namespace DSP

namespace UI {

class DrawContext;
class FreqScale;
class MagScale;

// The live spectrum behind the module panels' curves: the product's
// spectrum meter drawn over the owner's frequency and magnitude axes, as a
// curve, a filled curve, a stereo maximum, a mid curve in a side-width band,
// or bars per band, each with its own peak hold. Every view on the meter
// gets every batch of results and keeps its own copy. UI thread only.
class NimbrelSpectrumUI : public Window {
public:
    // Axes left null are made by the view; given ones stay the caller's.
    NimbrelSpectrumUI(Frame* pFrame, Window* pParent, const String& name,
                      DSP::Meter::SpectrumMeter::NimbrelSpectrum* pMeter, FreqScale* pFreqScale, float fSampleRate,
                      MagScale* pMagScale);
    ~NimbrelSpectrumUI() override;

    void SetSpectrumVisible(bool bVisible);
    void ResetPeakHold();
    void RedrawAll();
    // Re-chooses the channels for the display mode and lays out again.
    void OnAxisChanged();
    void UpdateLayout(bool bUpdateChannels);
    checked_value<int> FreqToPixel(float fHz, bool bClamp) const;
    checked_value<double> FreqToPixelExact(float fHz) const;
    float PixelToFreq(int nColumn, bool bClamp) const;
    float PixelToFreqExact(float fColumn, bool bClamp) const;
    void SetExternalSpectrum(bool bOn);
    void OnExternalSpectrum(unsigned uWindowSize, const std::vector<float>& values, unsigned uPointCount,
                            unsigned uSpectrumType, bool bUpdateLayout, bool bValuesInDb);
    void OnMeterResults(DSP::Meter::SpectrumMeter::NimbrelSpectrum* pMeter,
                        const std::vector<DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult*>& results);

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool Move(const Point& point, unsigned uFlags) override;

    // For the owner and for checks.
    uint32_t GetPointCount() const { return m_uPointCount; }
    uint32_t GetSpectrumType() const { return m_eSpectrumType; }
    const checked_value<unsigned>& GetMainChannel() const { return m_mainChannel; }
    const std::vector<int32_t>& GetBinColumns() const { return m_binColumns; }
    const std::vector<float>& GetMainValues() const { return m_mainValues; }
    FreqScale* GetFreqScale() const { return m_pFreqScale; }
    MagScale* GetMagScale() const { return m_pMagScale; }
    // The bars the last paint drew.
    unsigned GetDrawnBarCount() const { return m_uDrawnBars; }

    Signal<Point, unsigned> m_sigMouseMoved;
    uint32_t m_curveColors[8];

private:
    // A hold applied to a slot (a column, or the start or the end), and a
    // read of a slot's row after so many of them.
    struct HoldStep {
        int32_t m_iSlot;
        double m_dRow;
    };
    struct HoldRead {
        int32_t m_iSlot;
        uint32_t m_uAfterSteps;
    };
    // A column's range line of the dense part.
    struct Line {
        int m_nColumn, m_nMin, m_nMax;
        bool operator==(const Line& other) const
        {
            return m_nColumn == other.m_nColumn && m_nMin == other.m_nMin && m_nMax == other.m_nMax;
        }
    };
    // The curve through the values: its points, the held row each point
    // reads (-1: none), the holds the points apply, and the range lines.
    struct Trace {
        bool m_bValid = false;
        std::vector<float> x, y;
        std::vector<int32_t> heldReads;
        std::vector<HoldStep> holds;
        std::vector<HoldRead> reads;
        std::vector<Line> lines;
    };
    // What a paint's picture follows besides the peak hold: the values and
    // layout (counted), the settings and colours the drawing reads, and
    // where the axes put three probe points.
    struct Drawn {
        uint64_t m_uContent = 0;
        unsigned m_settings[5] = {};
        bool m_flags[3] = {};
        uint32_t m_alphas[2] = {};
        uint32_t m_colours[8] = {};
        int m_size[2] = {};
        double m_axes[3] = {};
        bool operator==(const Drawn& other) const;
    };
    Drawn GetDrawn() const;
    // What the cached trace was made from.
    struct TraceKey {
        Drawn m_drawn;
        uint64_t m_uDeliveries = 0;
        const std::vector<float>* m_pValues = nullptr;
        bool m_bMinMax = false;
    };
    unsigned GetDisplayMode() const;
    unsigned GetEnum(const char* pName) const;
    bool GetBool(const char* pName) const;
    void UseMainChannel(unsigned uChannel);
    void BuildColumnMaps();
    void ApplyHold(int32_t& iHeld, uint32_t& uTimer, double dRow, uint32_t uElapsed) const;
    double CurveRow(float fValue) const;
    void DrawSpectrum(DrawContext& dc);
    void ComputeTrace(const std::vector<float>& values, bool bMinMax, Trace& trace) const;
    // The trace of these values, made once per delivery however many
    // rectangles paint it.
    const Trace& CurrentTrace(const std::vector<float>& values, bool bMinMax);
    // Applies the trace's holds and answers the held rows of its points.
    void ApplyHolds(const Trace& trace, uint32_t uElapsed, std::vector<float>& vHeldY);
    // Applies the holds, then unless bHoldsOnly draws the range lines, the
    // curve and the held curve.
    void DrawTrace(DrawContext& dc, const Trace& trace, uint32_t uElapsed, bool bHoldsOnly);
    // A delivery's repaint: where the curve moved when it is a plain curve
    // drawn whole before, else all of it.
    void InvalidateValues();
    // Invalidates the columns where the two traces differ; false when their
    // points do not pair up.
    bool InvalidateMoves(const Trace& shown, const Trace& next);
    void DrawCurve(DrawContext& dc, const std::vector<float>& values, uint32_t uElapsed, bool bFilled);
    void DrawStereoWidth(DrawContext& dc, uint32_t uElapsed);
    void DrawBandBars(DrawContext& dc, unsigned uColourSet, uint32_t uElapsed);
    double BandFrequency(unsigned uEdge) const;

    uint32_t m_uLastPaintMs = 0;
    // Counts the changes of the values and the layout.
    uint64_t m_uContent = 1;
    // What the last paint of the whole view drew; m_uContent 0: nothing
    // known (a part was painted since).
    Drawn m_painted;
    // Deliveries repainted where the curve moved; the trace they make and
    // the one on screen (valid when the last paint drew a curve).
    uint64_t m_uDeliveries = 0;
    Trace m_trace;
    TraceKey m_traceKey;
    uint64_t m_uTraceSerial = 0;
    Trace m_shown;
    uint64_t m_uShownSerial = 0;
    bool m_bShownValid = false;
    uint32_t m_uPointCount = 0;
    bool m_bExternal = false;
    DSP::Meter::SpectrumMeter::NimbrelSpectrum* m_pMeter;
    float m_fSampleRate;
    bool m_bShowSpectrum = true;
    bool m_bSideChannelAdded = false;
    bool m_bRightChannelAdded = false;
    uint32_t m_uActiveAlpha = 0, m_uBackgroundAlpha = 0;
    FreqScale* m_pFreqScale = nullptr;
    MagScale* m_pMagScale = nullptr;
    std::unique_ptr<FreqScale> m_pOwnFreqScale;
    std::unique_ptr<MagScale> m_pOwnMagScale;
    int32_t m_startHoldRow = 0, m_endHoldRow = 0;
    uint32_t m_startHoldTimer = 0, m_endHoldTimer = 0;
    std::vector<int32_t> m_binColumns;
    std::vector<uint32_t> m_columnBinCounts;
    std::vector<float> m_mainValues, m_secondValues, m_maxValues;
    std::vector<int32_t> m_holdRows;
    std::vector<uint32_t> m_holdTimers;
    uint32_t m_eSpectrumType = 0;
    uint32_t m_uHoldTimeMs = 0;
    checked_value<unsigned> m_mainChannel;
    uint32_t m_uIdleDeliveries = 0;
    bool m_bValuesInDb = false;
    unsigned m_uDrawnBars = 0;
};

} // namespace UI
