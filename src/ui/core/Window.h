#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Path.h"
#include "base/PropertyHolder.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Cursor.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace TestAutomation {
class ReplyWriter;
class RequestReader;
} // namespace TestAutomation

namespace UI {

class DrawContext;
class Frame;

// The base of every window and control of the editor: a named node of the
// tree under one Frame, with its rectangle (parent coordinates), visibility,
// enabled and focus flags, colour, alpha and group opacity, cursor, tool-tip
// text, metrics and typed properties. Every change of state calls a change
// hook and then invalidates what changed on screen. A parent owns its
// children; a window without a parent is a top-level window of its Frame.
// UI thread only.
class Window : public Object, public Util::PropertyHolder {
public:
    Window(Frame* pFrame, Window* pParent, const String& name);
    ~Window() override;

    // Painting: the default paints the children in order, the last on top.
    virtual void Paint(DrawContext& dc);
    // Asks the Frame for the focus when this window's own flags allow it.
    virtual void Focus();
    // Frame coordinates; where the focus indicator goes.
    virtual Rect GetFocusRect();
    virtual int GetFocusIndicatorStyle() { return 0; }
    // A window that names another one passes the focus on to it.
    virtual Window* GetFocusTarget() { return nullptr; }
    virtual bool WantsArrowKeys() { return false; }
    virtual bool IsTextEntry() { return false; }
    // True keeps Escape for the control instead of cancelling its dialog.
    virtual bool WantsEscapeKey() { return false; }
    virtual String GetWindowType() { return String(); }
    virtual String GetBoundParameterName() { return String(); }
    virtual bool HasAccessibleChildren() { return true; }
    // After a value animation stored a new m_fAnimationValue.
    virtual void OnAnimationValueChanged() {}
    // Answers "Info" and "GetScreenPos"; false for any other request.
    virtual bool GetAutomationInfo(const String& request, TestAutomation::RequestReader& arguments,
                                   TestAutomation::ReplyWriter& reply);

    // Change hooks: called after the state changed, before invalidation.
    virtual void OnChildAdded(Window* pChild) { (void)pChild; }
    virtual void OnChildRemoved(Window* pChild) { (void)pChild; }
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnEnable(bool bEnabled) { (void)bEnabled; }
    // Where a window lays out its children.
    virtual void OnRectChanged() {}
    virtual void OnColorChanged(uint32_t uColor) { (void)uColor; }
    virtual void OnAlphaChanged(uint8_t uAlpha) { (void)uAlpha; }
    // Where a window reads its palette entries.
    virtual void OnPaletteChanged() {}
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual void OnFocusIndicatorChanged() {}
    virtual void OnTimer(unsigned uTimerId) { (void)uTimerId; }
    virtual void OnMetricChanged(unsigned uIndex, int nValue)
    {
        (void)uIndex;
        (void)nValue;
    }

    // Input, points in window coordinates; each answers whether it handled
    // the event, and an unhandled one bubbles on.
    virtual bool LeftDown(const Point& point, unsigned uFlags);
    virtual bool LeftUp(const Point& point, unsigned uFlags);
    // The default is LeftDown.
    virtual bool LeftDblClk(const Point& point, unsigned uFlags);
    virtual bool RightDown(const Point& point, unsigned uFlags);
    virtual bool RightUp(const Point& point, unsigned uFlags);
    // The default is RightDown.
    virtual bool RightDblClk(const Point& point, unsigned uFlags);
    virtual bool Move(const Point& point, unsigned uFlags);
    virtual bool Wheel(const Point& point, int nDelta, unsigned uFlags);
    virtual bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat);
    virtual bool KeyUp(int nKey, unsigned uModifiers);
    virtual bool Char(int8_t nCharacter, unsigned uModifiers, bool bRepeat);

    // Paints a child with the clip cut to this window and the child, and
    // the origin at the child's top-left.
    static void PaintChild(DrawContext& dc, Window* pChild);
    // Own visible flag set, meets the area in at least one pixel, and not
    // fully transparent.
    bool ShouldPaintChild(Window* pChild, const Rect& area) const;
    // The context's clip cut to this window's frame rectangle.
    Rect GetPaintRect(DrawContext& dc) const;

    // The parent's lookup by name follows: FindChild finds the window under
    // its new name and no longer under the old one.
    void SetName(const String& name);

    // Tree.
    Window* GetParent() const { return m_pParent; }
    Frame* GetFrame() const { return m_pFrame; }
    unsigned GetChildCount() const { return static_cast<unsigned>(m_children.size()); }
    Window* GetChild(unsigned uIndex) const { return uIndex < m_children.size() ? m_children[uIndex] : nullptr; }
    // Direct children only; the first child added under the name.
    Window* FindChild(const String& name) const;
    bool HasChild(const Window* pWindow) const;
    // Walking up from pWindow's parent reaches this window.
    bool IsAncestorOf(const Window* pWindow, bool bIncludeSelf) const;
    // Walking up from this window's parent reaches pWindow.
    bool IsDescendantOf(const Window* pWindow, bool bIncludeSelf) const;
    // Moves the window under another parent, to the top level (null), or
    // into another Frame; it keeps its rectangle.
    void SetParent(Window* pNewParent, Frame* pNewFrame);
    // Directly above the sibling, or topmost without one.
    void BringToFront(Window* pSibling);
    // Directly below the sibling, or bottom without one.
    void SendToBack(Window* pSibling);

    // Geometry. A locked width or height stays when SetRect asks for another.
    void SetRect(int x, int y, int nWidth, int nHeight);
    void SetRectInFrame(int x, int y, int nWidth, int nHeight);
    // Set the size and lock it; calling again unlocks, sets and locks.
    void SetWidth(int nWidth);
    void SetHeight(int nHeight);
    void SetSize(int nWidth, int nHeight);
    bool IsWidthLocked() const { return m_bWidthLocked; }
    // The width follows SetRect again.
    void ReleaseWidthLock() { m_bWidthLocked = false; }
    bool IsHeightLocked() const { return m_bHeightLocked; }
    const Rect& GetRect() const { return m_rect; }
    int GetWidth() const { return m_rect.GetWidth(); }
    int GetHeight() const { return m_rect.GetHeight(); }
    const Point& GetOrigin() const { return m_origin; }
    Rect GetFrameRect() const;
    // The frame rectangle cut to every ancestor's.
    Rect GetVisibleRectInFrame() const;

    // Metrics.
    void SetMetric(unsigned uIndex, int nValue, bool bNotify);
    void SetMetricName(unsigned uIndex, const String& name, const checked_value<int>& value);
    int GetMetric(unsigned uIndex) const { return uIndex < m_metrics.size() ? m_metrics[uIndex] : 0; }
    String GetMetricName(unsigned uIndex) const
    {
        return uIndex < m_metricNames.size() ? m_metricNames[uIndex] : String();
    }
    unsigned GetMetricCount() const { return static_cast<unsigned>(m_metrics.size()); }

    // Visibility, enabling, focus.
    void Show();
    void Hide();
    bool IsVisible() const { return m_bVisible; }
    // This window and every ancestor below pStop (null: the top level).
    bool IsVisibleUpTo(const Window* pStop) const;
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return m_bEnabled; }
    bool IsEnabledUpTo(const Window* pStop) const;
    // What the window's accessible node reads as its value (a position, a
    // parameter, a choice) changed, however it was made: a root that
    // exports the window tells its clients.
    void NotifyAccessibleValueChanged();
    // Only the Frame calls it, when it moves the focus.
    void SetFocused(bool bFocused);
    bool IsFocused() const { return m_bFocused; }
    // The Frame drops the focus of a window leaving it without telling the
    // window: the flags of the window and its ancestors are cleared, no hook
    // runs and nothing is invalidated.
    void ClearFocusState();
    bool HasFocusWithin() const { return m_bFocusWithin; }
    void SetTrackMouseMoves(bool bTrack) { m_bTrackMouseMoves = bTrack; }
    bool IsTrackingMouseMoves() const { return m_bTrackMouseMoves; }
    void SetToolTip(const String& text) { m_strToolTip = text; }
    const String& GetToolTip() const { return m_strToolTip; }
    void SetToolTipSource(Window* pSource) { m_pToolTipSource = pSource; }
    Window* GetToolTipSource() const { return m_pToolTipSource; }
    void SetDeleteWithParent(bool bDelete) { m_bDeleteWithParent = bDelete; }
    bool GetDeleteWithParent() const { return m_bDeleteWithParent; }
    bool IsDestroying() const { return m_bDestroying; }

    // Appearance. Colours always carry alpha 0xFF; transparency lives in the
    // alpha values only.
    void SetColor(uint32_t uColor);
    uint32_t GetColor() const { return m_color; }
    void SetAlpha(uint8_t uAlpha);
    uint8_t GetAlpha() const { return m_uAlpha; }
    // Applies to the window and everything under it.
    void SetOpacity(uint8_t uOpacity);
    uint8_t GetOpacity() const { return m_uOpacity; }
    uint8_t GetGroupAlpha() const { return m_uGroupAlpha; }
    // What the window paints with; 0 means it is not painted.
    uint8_t GetEffectiveAlpha() const { return m_uEffectiveAlpha; }
    // Children first (depth first) when recursive; then OnPaletteChanged.
    void NotifyPaletteChanged(bool bRecursive);
    checked_value<uint32_t> GetPaletteColor(const String& key) const;
    // Colour and alpha from the palette entry the key names; a missing key
    // or entry leaves both as they are.
    void ApplyPaletteColor(const checked_value<String>& key);
    checked_value<uint8_t> GetPaletteAlpha(const String& key) const;
    checked_value<bool> GetPaletteFlag(const String& key) const;
    checked_value<int> GetPaletteMetric(const String& key) const;
    // Sets the "Caption Text" property when the window declares one.
    void SetCaptionText(const String& text);
    // The "Caption Text" property; empty without one.
    String GetCaptionText() const;

    // An invalid rectangle means the whole window. Without force nothing
    // happens while this window or an ancestor is hidden.
    void Invalidate(const checked_value<Rect>& rect = checked_value<Rect>(), bool bFrameCoordinates = false,
                    bool bForce = false);

    // Cursor: a copy, the default arrow when none is set.
    Cursor GetCursor() const;
    void SetCursor(const Cursor& cursor, bool bForce);
    void ResetCursor();
    bool HasOwnCursor() const { return m_bHasCursor; }

    int GetLayoutMode() const { return m_iLayoutMode; }
    void SetLayoutMode(int iMode) { m_iLayoutMode = iMode; }
    const String& GetLayoutName() const { return m_strLayoutName; }
    void SetLayoutName(const String& name) { m_strLayoutName = name; }
    const Rect& GetLayoutRect() const { return m_layoutRect; }
    void SetLayoutRect(const Rect& rect) { m_layoutRect = rect; }
    // The window's own layout file, named by its layout name; a name that
    // starts with "$winonly$" (any case) is read without the marker and
    // never written. Saving writes below the folder (the resource override
    // folder), never relative to the working directory: false without one.
    bool LoadLayoutFile();
    bool SaveLayoutFile(const FolderPath& folder, bool bIncludeOwnGeometry);

    // Emitted by the Canvas just before it shows this window's tool-tip.
    Signal<Window*> m_sigToolTipRequest;
    // Driven by value animations.
    float m_fAnimationValue = 0.0f;

protected:
    // For widget constructors.
    int m_iLayoutMode = 0;

private:
    void RecomputeOrigins();
    void RecomputeAlphas(uint8_t uInherited);
    void SetFrameOfSubtree(Frame* pFrame);
    void AttachTo(Window* pParent);
    void DetachFromParent();
    void ApplyCursor(const Cursor& cursor, bool bForce);

    Frame* m_pFrame;
    Window* m_pParent;
    bool m_bDeleteWithParent = true;
    std::vector<int> m_metrics;
    std::vector<String> m_metricNames;
    String m_strLayoutName;
    std::vector<Window*> m_children;
    std::map<String, Window*> m_childrenByName;
    bool m_bDestroying = false;
    bool m_bWidthLocked = false;
    bool m_bHeightLocked = false;
    Rect m_rect{0, 0, 0, 0};
    Rect m_layoutRect{0, 0, 0, 0};
    Point m_origin;
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bFocused = false;
    bool m_bFocusWithin = false;
    bool m_bTrackMouseMoves = false;
    uint32_t m_color;
    uint8_t m_uAlpha = 255;
    uint8_t m_uOpacity = 255;
    uint8_t m_uGroupAlpha = 255;
    uint8_t m_uEffectiveAlpha = 255;
    std::unique_ptr<Cursor> m_pCursor;
    bool m_bHasCursor = false;
    Window* m_pToolTipSource = nullptr;
    String m_strToolTip;
};

} // namespace UI
