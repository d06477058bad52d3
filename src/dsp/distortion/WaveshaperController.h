#pragma once

#include "base/Signal.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace DSP {
namespace Waveshaper {

class TransferTable;
class Waveshaper;

// [UI] The index of the first point at x = 0 (-0 included); when there is
// none, the point (0, curve(0)) is inserted and its index returned.
uint32_t EnsurePointAtZero(PiecewiseCurve& curve);

} // namespace Waveshaper
} // namespace DSP

namespace Controller {

// The edit model of one waveshaper curve, bound to its element's UI-side
// curve, bipolar flag and table. Every edit changes the UI side only, then
// rebuilds the table and has the element post curve, flag and table to the
// processing side. UI thread only.
class WaveshaperController {
public:
    // [UI] None of the referenced objects is owned; all outlive the controller.
    WaveshaperController(DSP::Waveshaper::Waveshaper& element, bool& bBipolar, bool bBipolarDefault,
                         DSP::Waveshaper::PiecewiseCurve& curve, DSP::Waveshaper::TransferTable& table);
    ~WaveshaperController();
    WaveshaperController(const WaveshaperController&) = delete;
    WaveshaperController& operator=(const WaveshaperController&) = delete;

    // [UI]
    BoolParam& GetBipolarParam();
    const DSP::Waveshaper::PiecewiseCurve& GetCurve() const;
    uint32_t GetSelectedPoint() const;
    // [UI] Held to 1 ... points - 1; always emits m_sigSelectionChanged.
    void SelectPoint(uint32_t uIndex);

    // [UI] Inserts in x order and gives the new left part of the split
    // segment the shape of the right part; returns the index (at least 1).
    uint32_t AddPoint(float x, float y);
    // [UI] x is kept between the neighbours; the end points keep their x.
    void MovePoint(uint32_t uIndex, float x, float y);
    // [UI] Nothing for the end points (or an index beyond them).
    void RemovePoint(uint32_t uIndex);
    // [UI] The shape of segment k (1 ... points - 1), made on first request;
    // null for 0 and beyond the last point.
    EnumParam* GetSegmentShapeParam(uint32_t uSegment);
    // Tension of the segment between points s and s + 1, limited to 0 ... 1.
    // [UI]
    void SetSegmentTension(uint32_t uSegment, float fTension);
    float GetSegmentTension(uint32_t uSegment) const;
    // [UI] The tension handle of the segment between points s and s + 1.
    std::pair<float, float> GetSegmentHandle(uint32_t uSegment) const;
    // [UI] The table's reading at x, mirrored for a symmetric curve.
    float GetDisplayValue(float x) const;

    // [UI] Back to the default curve of the current polarity, with the two
    // parameters (tension scale, smoothing) at their defaults; one rebuild and
    // post at the end instead of one per step.
    void ResetCurve(FloatParam& first, FloatParam& second);
    // [UI] Symmetric first, then ResetCurve.
    void SetUnipolarAndReset(FloatParam& first, FloatParam& second);

    // What the editor draws has changed.
    Signal<> m_sigChanged;
    // The selected point has (or may have) changed.
    Signal<> m_sigSelectionChanged;

private:
    class BipolarController;
    class CurveShapeController;
    struct Private;

    void OnCurveChanged();
    void OnBipolarChanged();
    void SetBipolar(bool bBipolar);
    // Sets a point's position held between its existing neighbours.
    void SetPointWithin(uint32_t uIndex, float x, float y);

    std::unique_ptr<Private> m_pPrivate;
};

} // namespace Controller
