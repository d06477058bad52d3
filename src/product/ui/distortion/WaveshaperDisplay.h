#pragma once

#include "base/Lcg.h"
#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/PressPoint.h"
#include "ui/core/Window.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class EnumParam;
class FloatParam;
class WaveshaperController;
} // namespace Controller
namespace DSP {
namespace DistortionCanopy {
class DistortionCanopy;
}
namespace ScrallElements {
namespace Distortion {
class Distortion;
}
} // namespace ScrallElements
} // namespace DSP

namespace UI {

class SimpleTimer;
class VectorRenderer;
class WaveshaperPanel;

// [UI] The frame's mouse lies outside the window's frame rectangle (its
// bounds count as inside); false without a frame.
bool IsMouseOutside(const Window& window);

// The 190 x 190 editor of one band's and slot's waveshaper curve: points
// and tension handles dragged, added by double-click, reset or removed with
// Option or the context menu, over the algorithm's and the combined curves.
// Every finished edit leaves a description on m_sigHistoryText; the panel
// turns it into an undo step. Indexes kept between events are checked
// against the curve as it is then, since a load or undo may replace it.
// UI thread only.
class WaveshaperDisplay : public Window, public PluginWindow {
public:
    // Curve indexes of SetCurveVisible.
    enum Curve : unsigned { kAlgorithmCurve = 0, kUserCurve = 1, kResultCurve = 2 };

    // pSpare is kept and not used; pOwner hears of selection changes.
    WaveshaperDisplay(Frame* pFrame, Window* pParent, void* pSpare, WaveshaperPanel* pOwner, const String& name);
    ~WaveshaperDisplay() override;

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    void SetBand(bool bMultiband, unsigned uBand, unsigned uSlot);
    void SetCurveVisible(bool bVisible, unsigned uCurve);
    bool IsCurveVisible(unsigned uCurve) const { return uCurve < 3 && m_bShow[uCurve]; }
    void SetZoomQuadrant(int nQuadrant);
    int GetZoomQuadrant() const { return m_nQuadrant; }
    void RemoveSelectedPoint();
    void ClearCurve();
    void ResetCurve();
    void OnMenuAction(int nAction);
    void OnTick();

    Controller::WaveshaperController* GetController() const { return m_pController; }
    unsigned GetSelectedSegment() const { return m_uSelectedSegment; }
    bool IsStarMode() const { return m_bStarMode; }
    bool IsRandomColorMode() const { return m_bRandomColors; }
    size_t GetStarCount() const { return m_stars.size(); }

    // Value to pixel and back in the shown quadrant (plot from 5 to 184).
    float ValueToPixelX(float x) const;
    float ValueToPixelY(float y) const;
    float PixelToValueX(int px) const;
    float PixelToValueY(int py) const;

    // Pixel coordinates (0.5 added) of count samples of the user curve
    // (mode 1) or of the combined result (mode 2) from x0 to x1.
    void SampleCurve(unsigned uCount, float x0, float x1, int nMode, unsigned uSegment, std::vector<float>& vX,
                     std::vector<float>& vY);

    Signal<const String&> m_sigHistoryText;

private:
    struct Star {
        float x, y;
        float vx, vy;
        float fDepth;
        bool bRing;
    };
    // What the user curve's sampling reads of the band, once per paint.
    struct CurveSettings {
        float fSmoothing = 0.0f;
        bool bLog = false;
        bool bBipolar = false;
    };
    // One point's or handle's marker, in curve values.
    struct Marker {
        int nStyle;
        float x, y;
    };
    struct Hit {
        bool bHit = false;
        bool bHandle = false;
        // The point index, or k for the handle of segment k.
        unsigned uIndex = 0;
    };

    unsigned PointCount() const;
    Hit HitTest(const Point& point) const;
    String ParamName(const char* pPattern) const;
    Controller::FloatParam* FindFloat(const char* pPattern) const;
    Controller::BoolParam* FindBool(const char* pPattern) const;
    bool IsBipolar() const;
    bool IsLogMode() const;
    float GetSmoothing() const;
    unsigned GetAlgorithm() const;
    void OnSelectionChanged();
    void SelectSegment(unsigned uSegment);
    void MovePointTo(unsigned uIndex, float x, float y);
    void ResetEndPoint(unsigned uIndex);
    void RemovePointAt(unsigned uIndex, const char* pFormat);
    void SetTension(unsigned uSegment, float fTension);
    void AddStars();
    // Transfer of the band's algorithm for each input, in place.
    void ApplyAlgorithm(std::vector<float>& vValues);
    CurveSettings ReadCurveSettings() const;
    void SampleCurve(unsigned uCount, float x0, float x1, int nMode, unsigned uSegment, const CurveSettings& settings,
                     std::vector<float>& vX, std::vector<float>& vY);
    uint32_t Color(uint32_t uFixed);
    float RandomWidth(float fFixed, unsigned uModulo);

    void DrawGrid(DrawContext& dc, int nDivisions);
    void DrawCurves(DrawContext& dc);
    void DrawUserCurve(VectorRenderer& renderer);
    void DrawPoints(DrawContext& dc);
    // Marks the markers to draw, the last of each style in each cell of
    // 1 / fCellsPerPixel pixels; answers how many.
    size_t SelectMarkers(const std::vector<Marker>& vMarkers, float fCellsPerPixel, std::vector<bool>& vDrawn) const;
    void DrawMarker(VectorRenderer& renderer, int nStyle, float x, float y);
    void DrawStars(DrawContext& dc);

    std::vector<Star> m_stars;
    WaveshaperPanel* m_pOwner;
    DSP::DistortionCanopy::DistortionCanopy* m_pCanopy = nullptr;
    DSP::ScrallElements::Distortion::Distortion* m_pElement = nullptr;
    Controller::WaveshaperController* m_pController = nullptr;
    Controller::BoolParam* m_pBipolar = nullptr;
    void* m_pSpare;
    std::vector<ScopedConnection> m_connections;
    std::unique_ptr<SimpleTimer> m_pTimer;
    Util::Lcg m_generator;
    bool m_bDragging = false;
    bool m_bHovering = false;
    bool m_bDragOnHandle = false;
    bool m_bHoverOnHandle = false;
    PressPoint m_press;
    unsigned m_uDragIndex = 0;
    unsigned m_uSelectedSegment = 1;
    unsigned m_uHoverIndex = 0;
    unsigned m_uMenuTarget = 0;
    bool m_bShow[3] = {false, true, true};
    int m_nQuadrant = 0;
    bool m_bMultiband = true;
    unsigned m_uBand = 0;
    unsigned m_uSlot = 0;
    bool m_bStarMode = false;
    bool m_bRandomColors = false;
};

} // namespace UI
