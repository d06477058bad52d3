#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/widgets/Slider.h"

#include <cstdint>
#include <vector>

namespace UI {

// The design kit's slider: a 23-pixel handle on a two-rail groove with a
// readout beside or below it. The readout window lives in the slider's
// parent (the group's parent inside a slider group), but the slider places,
// shows and enables it. Positions run 0..length - 25. UI thread only.
class OrvaneProperSlider : public Slider {
public:
    OrvaneProperSlider(Frame* pFrame, Window* pParent, const String& name, int nOrientation);
    ~OrvaneProperSlider() override;

    void SetReadoutXOffset(int nOffset);
    void SetReadoutYOffset(int nOffset);
    int GetReadoutXOffset() const { return m_nReadoutOffsetX; }
    int GetReadoutYOffset() const { return m_nReadoutOffsetY; }
    void ShowReadout(bool bShow);
    bool IsReadoutVisible() const;

    // Drags snap to the nearest detent; key steps walk them (the group).
    void SetDetents(const std::vector<uint32_t>& vDetents) { m_vDetents = vDetents; }
    const std::vector<uint32_t>& GetDetents() const { return m_vDetents; }

    void Paint(DrawContext& dc) override;
    void OnShow() override;
    void OnHide() override;
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    void UpdateRange() override;
    Rect GetTrackRect() override;
    void GetThumbGrabMargins(int& nBefore, int& nAfter) override;
    Rect GetHorizontalReadoutRect() override;
    Rect GetVerticalReadoutRect() override;
    void GetValueEditorGeometry(int& nWidth, Point& centre) override;
    int GetPositionFromPoint(const Point& point, bool bClamp) override;
    void LayoutVerticalReadout() override;
    void LayoutHorizontalReadout() override;
    void LayoutReadout() override;

    // Every left press on the track, before it is handled.
    Signal<> m_sigLeftDown;
    // After the slider handled such a press.
    Signal<> m_sigLeftDownHandled;
    Signal<> m_sigReadoutClicked;

    // Written by the slider group, which invalidates afterwards.
    uint32_t m_uMarkerColor = 0;
    int m_nMarkerPosition = 0;
    bool m_bMarkerShown = false;
    bool m_bGrooveGap = true;
    bool m_bOutline = false;
    bool m_bCenterMarks = false;
    // The groove is filled from this position to the handle while set.
    int m_nOriginPosition = 0;
    bool m_bOriginFill = false;

private:
    // The slider's press handling at point, between m_sigLeftDown and (when
    // it took the press) m_sigLeftDownHandled; a drag it starts keeps
    // grabbed (the point the pointer is at) on the position.
    bool PressAt(const Point& point, const Point& grabbed, unsigned uFlags);
    Point ReadoutCentre();
    void PaintHorizontal(DrawContext& dc);
    void PaintVertical(DrawContext& dc);

    int m_nReadoutOffsetX = 0;
    int m_nReadoutOffsetY = 0;
    uint32_t m_uActiveColor = 0;
    uint32_t m_uPassiveColor = 0;
    uint32_t m_uHandleColor = 0;
    std::vector<uint32_t> m_vDetents;
    // The base keeps these to itself; the fine drag measures from them.
    int m_nGrabOffset = 0;
    uint32_t m_uDragStart = 0;
    // While set, the track answers the length the position range is made from.
    bool m_bSizingRange = false;
};

} // namespace UI
