#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/BoolParam.h"
#include "ui/core/Point.h"
#include "ui/core/PressPoint.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

#include <memory>
#include <vector>

namespace UI {

class DrawContext;
class Text;

// One editable point of a control-point curve, in the curve's pixels.
class OrvaneControlPoint : private noncopyable {
public:
    OrvaneControlPoint() = default;
    virtual float GetHandleScale() { return 1.0f; }
    virtual ~OrvaneControlPoint() = default;

    bool HasXHandles() const { return m_nXHandleMin <= m_nXHandleMax; }
    bool HasYHandles() const { return m_nYHandleMin <= m_nYHandleMax; }

    Point m_ptPosition;
    int32_t m_nXHandleMin = 1;
    int32_t m_nXHandleMax = 0;
    int32_t m_nYHandleMin = 1;
    int32_t m_nYHandleMax = 0;
    int32_t m_nXHandle = 0;
    int32_t m_nYHandle = 0;
    bool m_bLockX = false;
    bool m_bLockY = false;
    bool m_bNoXHandle = false;
    bool m_bVisible = true;
    bool m_bAlternate = false;
    bool m_bSelected = false;
    checked_value<unsigned> m_uOverlayNumber;
};

// The editable curve the module editors derive from: an ordered list of
// points with a primary selection and a multi-selection, four readouts next
// to the primary point, and the themed drawing of points and handles. The
// subclass paints its background and curve, then calls DrawPoints. [UI].
class OrvaneControlCurve : public Window {
public:
    enum DragType { DragNone = 0, DragPoint, DragTopHandle, DragBottomHandle, DragLeftHandle, DragRightHandle };

    OrvaneControlCurve(Frame* pFrame, Window* pParent, const String& name, bool bCacheReadouts,
                       Controller::BoolParam* pMetersEnabled);
    ~OrvaneControlCurve() override;

    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool RightDblClk(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    // Arrow keys nudge the primary point; the release commits the nudge.
    bool KeyDown(int nKey, unsigned uFlags, bool bRepeat) override;
    bool KeyUp(int nKey, unsigned uFlags) override;

    virtual int GetTopMargin() { return 10; }
    virtual int GetBottomMargin() { return 10; }
    virtual int GetLeftMargin() { return 0; }
    virtual int GetRightMargin() { return 0; }
    virtual float GetHandleStep(unsigned uIndex, int nAxis);
    // An arrow key (37 to 40) moves the primary point, or the handle last
    // pressed, by a pixel, by ten with flag 0x10, and marks the curve dirty.
    virtual bool OnNudgeKey(int nKey, unsigned uFlags);
    // Commits a pending nudge through CommitEdit.
    virtual void CommitIfDirty();
    virtual void DrawPoints(DrawContext& dc);
    virtual void OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged, bool bYHandleChanged);
    virtual void OnPointDoubleClick() {}
    virtual void OnHandleDoubleClick(bool bYHandle) { (void)bYHandle; }
    virtual void OnSelectionChanged() {}
    virtual void OnDragStart(int nDragType) { (void)nDragType; }
    virtual void OnDragEnd(int nDragType) { (void)nDragType; }
    virtual void CommitEdit() = 0;
    virtual bool UsePalettePointColors() { return true; }
    virtual checked_value<Point> GetLinkedOffset(unsigned uIndex);

    Rect GetPlotRect();
    std::shared_ptr<OrvaneControlPoint> GetPoint(unsigned uIndex) const;
    unsigned GetPointCount() const { return static_cast<unsigned>(m_points.size()); }
    void InsertPoint(std::shared_ptr<OrvaneControlPoint> pPoint, checked_value<unsigned> position);
    void RemoveAllPoints(bool bResetHandleReadouts);
    void SetSelectedPoint(checked_value<unsigned> index, bool bResetHandleReadouts);
    Rect GetPointRect(unsigned uIndex) const;
    void SetReadoutText(unsigned n, const String& text);
    void SetConnection(checked_value<unsigned> from, checked_value<unsigned> to);
    void SetConnectionFraction(float fFraction);
    void SetNumberOverlays(const std::vector<Point>& vOffsets);
    void DrawCrosshair(DrawContext& dc);
    Text* GetReadout(unsigned n) const { return n < 4 ? m_readouts[n] : nullptr; }

    Signal<> m_sigBackgroundPressed;
    Signal<> m_sigRightPressed;
    Signal<checked_value<unsigned>> m_sigSelectionChanged;
    Signal<checked_value<int>> m_sigSelectedXChanged;
    Signal<Point, unsigned> m_sigYHandleDragStarted;
    Signal<Point> m_sigYHandleDragEnded;

    checked_value<unsigned> m_uSelected;
    checked_value<unsigned> m_uConnectionFrom;
    checked_value<unsigned> m_uConnectionTo;
    checked_value<float> m_fConnectionFraction;
    bool m_bMarqueeEnabled = true;
    std::vector<std::shared_ptr<OrvaneControlPoint>> m_points;

    DIBits::Ptr m_imgSelectedBorder, m_imgSelectedFill, m_imgSelectedUnderlay;
    DIBits::Ptr m_imgUnselectedBorder, m_imgUnselectedFill, m_imgUnselectedUnderlay;
    DIBits::Ptr m_imgAltSelectedBorder, m_imgAltSelectedFill, m_imgAltSelectedUnderlay;
    DIBits::Ptr m_imgAltUnselectedBorder, m_imgAltUnselectedFill, m_imgAltUnselectedUnderlay;
    uint8_t m_alphaSelectedBorder = 0, m_alphaSelectedFill = 0, m_alphaSelectedUnderlay = 0;
    uint8_t m_alphaUnselectedBorder = 0, m_alphaUnselectedFill = 0, m_alphaUnselectedUnderlay = 0;
    uint8_t m_alphaSelectedOverlay = 0, m_alphaUnselectedOverlay = 0;
    DIBits::Ptr m_imgHandleTop, m_imgHandleBottom, m_imgHandleLeft, m_imgHandleRight;
    DIBits::Ptr m_imgAltHandleTop, m_imgAltHandleBottom, m_imgAltHandleLeft, m_imgAltHandleRight;
    DIBits::Ptr m_imgFracDot;
    std::vector<DIBits::Ptr> m_overlayImages;
    std::vector<Point> m_overlayOffsets;

    Controller::BoolParam* m_pMetersEnabled;
    Text* m_readouts[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_nCrosshairWidth = 1;
    uint32_t m_guideColor = 0, m_connectionColor = 0, m_readoutColor = 0;
    uint8_t m_alphaGuide = 0, m_alphaConnection = 0, m_alphaHandle = 0;

    DragType m_dragType = DragNone;
    checked_value<Point> m_grabOffset;
    checked_value<Point> m_refPoint;
    PressPoint m_press;
    bool m_bAxisVertical = false;
    bool m_bAxisChosen = false;
    checked_value<Point> m_marqueeAnchor;
    bool m_readoutActive[4] = {true, true, false, false};
    // The running drag changed the point or a handle; only then does its
    // release commit.
    bool m_bPointMoved = false;
    // What the arrow keys move: the point, or the handle pressed last.
    DragType m_nudgeTarget = DragPoint;
    bool m_bNudgeDirty = false;

    // What of the primary point lies under the point, with the grab offset
    // from the area's reference point.
    DragType HitTestSelectedPoint(const Point& point, Point* pGrabOffset = nullptr) const;

protected:
    // Moves the co-selected points with the primary. A subclass may rebuild
    // the list on any point change, so this answers the primary as it is
    // afterwards (null when it went away); hold no point across the call.
    std::shared_ptr<OrvaneControlPoint> MoveOtherSelectedPoints(DragType kind, int dx, int dy);
    void UpdateCursor();
    void SetReadoutActive(unsigned n, bool bActive);
    void PlaceReadout(unsigned n);
    // The primary point's x in the parent, or unset.
    checked_value<int> GetSelectedXInParent() const;
    // round(effective alpha * a / 255), as the palette's alphas are scaled.
    uint8_t ScaleAlpha(uint8_t uAlpha) const;
};

// A missing image counts as 0 x 0.
inline int ImageWidth(const DIBits::Ptr& p) { return p && !p->IsEmpty() ? p->m_nWidth : 0; }
inline int ImageHeight(const DIBits::Ptr& p) { return p && !p->IsEmpty() ? p->m_nHeight : 0; }

}  // namespace UI
