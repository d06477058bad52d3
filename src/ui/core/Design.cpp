/*
 * Runs a layout editor over a live frame: while active it takes the frame's mouse and key events,
 * keeps a selection of windows and paints handles and a rubber band on top. Update compares
 * ComputeActive with the stored state and, on a change, clears the editing state and makes or
 * destroys a separate readout window. UpdateReadout turns the current mode and selection into the
 * text shown there. The windows are held as plain pointers, so OnWindowRemoved has to be told of a
 * window before it is gone.
 */
#include "ui/core/Design.h"

#include "base/ConfigFile.h"
#include "base/PropertyTypeRegistry.h"
#include "ui/core/Box.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/NativePlatform.h"
#include "ui/core/Text.h"
#include "ui/core/Window.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>

namespace UI {

namespace {

const uint32_t kSelectionRed = 0xffff0000u;
const uint32_t kBandGrey = 0xffc8c8c8u;
const uint32_t kTrimBlue = 0xff0032c8u;

// Rect takes left, right, top, bottom, and its edges are inclusive: growing 0 to 9 by 1 gives -1
// to 10, twelve pixels.
Rect Grow(const Rect& rect, int nBy)
{
    return Rect(rect.left - nBy, rect.right + nBy, rect.top - nBy, rect.bottom + nBy);
}

// Sorts the corners so that a drag in any direction gives a proper rectangle: (30, 5) and (10, 20)
// become left 10, right 30, top 5, bottom 20.
Rect Normalized(const Point& a, const Point& b)
{
    return Rect(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y));
}

// A frame of one pixel and the eight 5 x 5 handle squares on it.
void PaintHandles(DrawContext& dc, const Rect& r, uint32_t uColor)
{
    dc.FillRect(r, 0, uColor, 255);
    // The + 1 makes this half the width, as the edges are inclusive: left 10 and right 19 give cx
    // 15 and a middle square from 13 to 17.
    const int cx = r.left + (r.right + 1 - r.left) / 2;
    const int cy = r.top + (r.bottom + 1 - r.top) / 2;
    const Rect squares[8] = {
        Rect(r.left, r.left + 4, r.top, r.top + 4),         Rect(r.right - 4, r.right, r.top, r.top + 4),
        Rect(r.left, r.left + 4, r.bottom - 4, r.bottom),   Rect(r.right - 4, r.right, r.bottom - 4, r.bottom),
        Rect(cx - 2, cx + 2, r.top, r.top + 4),             Rect(cx - 2, cx + 2, r.bottom - 4, r.bottom),
        Rect(r.left, r.left + 4, cy - 2, cy + 2),           Rect(r.right - 4, r.right, cy - 2, cy + 2),
    };
    for (const Rect& square : squares)
        dc.FillRect(square, 1, uColor, 255);
}

// The nearest window of which every listed window is a strict descendant,
// searched upwards from the first one's parent.
Window* CommonAncestor(const std::vector<Window*>& vWindows)
{
    // The list must not be empty, since front() is read. If one listed window contains another,
    // the result still lies above both, because a window is not its own strict descendant.
    for (Window* pCandidate = vWindows.front()->GetParent(); pCandidate; pCandidate = pCandidate->GetParent()) {
        bool bAll = true;
        for (Window* pWindow : vWindows)
            bAll = bAll && pWindow->IsDescendantOf(pCandidate, false);
        if (bAll)
            return pCandidate;
    }
    return nullptr;
}

} // namespace

// The preference is read once, here, and must be set before Update runs, because ComputeActive
// looks at it first.
Design::Design(Frame* pFrame) : m_pFrame(pFrame)
{
    m_bDisabled = !Util::ConfigFile("com.halvorn").GetBool("RuntimeDesignEnable", false);
    m_pMouseProxy = new Window(pFrame, nullptr, "Runtime Design Mouse Proxy Window");
    m_pMouseProxy->SetLayoutMode(4);
    m_pMouseProxy->Hide();
    Update();
}

Design::~Design()
{
    DestroyReadout();
}

// Being disabled or suppressed beats everything, m_bForceEnable included. Forcing only stands in
// for Caps Lock: the canvas must still allow design mode, and the frame needs a host and a native
// view.
bool Design::ComputeActive() const
{
    if (m_bDisabled || m_bSuppressed)
        return false;
    bool bCandidate = Native::IsCapsLockOn() || m_bForceEnable;
    Canvas* pCanvas = m_pFrame->GetCanvas();
    if (!pCanvas->m_bDesignModeAllowed)
        bCandidate = false;
    Native::HostWindow* pHost = m_pFrame->GetHostWindow();
    if (!pHost || !m_pFrame->GetNativeView())
        return false;
    // A view inside the wrapper's window counts as shown; a hidden own
    // window does not.
    if (pHost->HasOwnWindow() && !pHost->IsShown())
        return false;
    if (pHost == pCanvas->GetToolTipHostWindow())
        return false;
    return bCandidate;
}

// PaintOverlay calls this first, so a change of Caps Lock is noticed at the next paint at the
// latest. The reset below runs on entering as well as on leaving, so no selection or half-done
// drag carries over.
void Design::Update()
{
    const bool bActive = ComputeActive();
    if (bActive == m_bActive)
        return;
    m_bActive = bActive;
    if (m_bBandValid)
        m_pFrame->Invalidate(Grow(RubberBandRect(), 1), false);
    m_bBandValid = false;
    m_pBandContainer = nullptr;
    m_vSelection.clear();
    m_bMetricMode = false;
    m_uMetricIndex = 0;
    m_bPropertyMode = false;
    m_pPropertyHolder = nullptr;
    m_bDragging = false;
    m_nHandle = kMove;
    m_vDragStart.clear();
    ResetCommandState();
    if (m_bActive) {
        CreateReadout();
    } else {
        // On leaving, the pointer shape and the mouse capture are given back too, or the frame
        // would keep the proxy as its capture window.
        DestroyReadout();
        Cursor::SetArrow();
        ReleaseProxyCapture();
    }
    InvalidateFrame();
}

void Design::CreateReadout()
{
    Canvas* pCanvas = m_pFrame->GetCanvas();
    const bool bAllowed = pCanvas->m_bDesignModeAllowed;
    // While this flag is off, ComputeActive is false for all frames of the canvas. That covers the
    // readout's own frame until it is marked as suppressed below; then the earlier value is put
    // back, whichever it was.
    pCanvas->m_bDesignModeAllowed = false;
    DestroyReadout();
    m_pReadoutHost.reset(Native::CreateHostWindow(pCanvas, "Runtime Design Host Window", nullptr, nullptr));
    m_pReadoutHost->SetAccessible(false);
    Native::HostWindowStyle style;
    style.bBorderless = true;
    style.bPanel = false;
    style.bResizable = true;
    style.bMinimizable = true;
    style.bZoomable = true;
    style.bClosable = true;
    style.bReserved6 = false;
    style.bHideTitleButtons = false;
    m_pReadoutHost->Create(nullptr, nullptr, "Dynamic Layout", Rect(1, 1, 1, 1), false, false, style, true);
    Frame* pReadoutFrame = m_pReadoutHost->GetFrame();
    pReadoutFrame->SetPaintingEnabled(true);
    pReadoutFrame->SetDesignModeSuppressed(true);
    pCanvas->m_bDesignModeAllowed = bAllowed;

    const Point screen = m_pFrame->GetScreenPosition();
    const Rect outer = m_pReadoutHost->GetScreenRect();
    // Places the readout directly below the frame: a frame at (100, 200) that is 300 high puts it
    // at (100, 500). The size is only provisional, as UpdateReadout at the end fits it to the
    // text.
    m_pReadoutHost->SetRect(screen.x, screen.y + m_pFrame->GetSize().y, std::max(outer.GetWidth(), 1),
                            std::max(outer.GetHeight(), 1));
    m_pReadoutHost->Show(false);

    m_pReadoutBox = new Box(pReadoutFrame, nullptr, "Runtime Design Readout Background Box", false, 4,
                            checked_value<uint32_t>(0xffffffffu));
    m_pReadoutText = new Text(pReadoutFrame, nullptr, "Runtime Design Readout Text", String(), 4);
    m_pReadoutText->SetColor(0xff000000u);
    UpdateReadout();
}

void Design::DestroyReadout()
{
    // The pointers are cleared and the host is moved to a local before Destroy, so a
    // SetReadoutText call arriving meanwhile finds no readout and returns.
    m_pReadoutBox = nullptr;
    m_pReadoutText = nullptr;
    if (m_pReadoutHost) {
        std::unique_ptr<Native::HostWindow> pHost(std::move(m_pReadoutHost));
        pHost->Destroy();
    }
}

String Design::GetReadoutText() const
{
    return m_pReadoutText ? m_pReadoutText->GetText() : String();
}

// Returns true for each event while active, whether or not it hit something, so the frame's own
// windows do not get it. The change callback runs whenever a selection exists afterwards, even if
// nothing moved.
bool Design::OnMouseEvent(int nKind, const Point& point, uint32_t uFlags, int)
{
    if (!m_bActive)
        return false;
    ProcessMouse(nKind, point, uFlags);
    if (!m_vSelection.empty())
        m_designChanged();
    return true;
}

bool Design::OnKeyEvent(int nKind, int nKey, int, uint32_t uFlags, bool bRepeat)
{
    if (!m_bActive)
        return false;
    // Option+Space and Option+F4 stay the window system's.
    if ((nKey == 32 || nKey == 115) && Keyboard::IsAltDown())
        return false;
    ExecuteKey(nKind, nKey, uFlags, bRepeat);
    if (!m_vSelection.empty())
        m_designChanged();
    return true;
}

void Design::PaintOverlay(DrawContext& dc)
{
    Update();
    if (!m_bActive)
        return;
    // Trim mode replaces the selection handles and the band. With the entire frame chosen there is
    // no rectangle to show, so nothing is painted.
    if (!m_bTrimMode) {
        if (m_bShowSelection) {
            for (Window* pWindow : m_vSelection)
                PaintHandles(dc, Grow(pWindow->GetFrameRect(), 1), kSelectionRed);
        }
        if (m_bBandValid)
            dc.FillRect(RubberBandRect(), 0, kBandGrey, 255);
    } else if (!m_bEntireFrame) {
        PaintHandles(dc, m_trimRect, kTrimBlue);
    }
}

// A null window clears the selection, because ChangeSelection drops null entries; the change
// callback runs either way.
void Design::SelectWindow(Window* pWindow)
{
    ChangeSelection(std::vector<Window*>(1, pWindow));
    m_designChanged();
}

Rect Design::GetScreenshotRect() const
{
    if (!m_bEntireFrame)
        return m_trimRect;
    // Inclusive edges: a frame of 800 x 600 gives right 799 and bottom 599.
    return Rect(0, m_pFrame->GetSize().x - 1, 0, m_pFrame->GetSize().y - 1);
}

// The modes are tested in order of precedence: trimming, a command waiting for its second key,
// naming a new or edited control, and last the plain selection.
void Design::UpdateReadout()
{
    String text;
    if (m_bTrimMode) {
        if (m_bEntireFrame)
            text = "ScreenShot trim mode: [entire frame]";
        else
            text = String("ScreenShot trim mode: [%1,%2 %3x%4]")
                       .Arg(m_trimRect.left)
                       .Arg(m_trimRect.top)
                       .Arg(m_trimRect.GetWidth())
                       .Arg(m_trimRect.GetHeight());
    } else if (m_bAwaitingSubKey) {
        if (m_cSubKey == 'a' || m_cSubKey == 'A')
            text = "Align (L)eft, (R)ight, (T)op, (B)ottom, (W)idth, (H)eight?";
        else
            text = "Space (H)orizontally, (V)ertically?";
    } else if (m_bCreating || m_bEditing) {
        const char c = m_bCreating ? m_cCreate : m_cEdit;
        // For other kinds the readout keeps its previous text.
        if (c != 'B')
            return;
        text = m_bCaptionStage ? "Enter Button caption: " + m_captionText : "Enter Button name: " + m_nameText;
    } else if (m_vSelection.empty()) {
        text = "no objects selected";
    } else {
        String suffix;
        Window* pFirst = m_vSelection.front();
        // The metric shown is the first window's, also when several are selected. The index is in
        // range because ChangeSelection ends metric mode when it no longer fits.
        if (m_bMetricMode) {
            suffix = String(" [%1 %2]").Arg(pFirst->GetMetricName(m_uMetricIndex)).Arg(pFirst->GetMetric(m_uMetricIndex));
        } else if (m_bPropertyMode && m_vSelection.size() == 1 && m_pPropertyHolder == pFirst) {
            const auto& properties = pFirst->GetProperties();
            const auto it = properties.find(m_propertyName);
            String name, type, value;
            // A property that is gone or cannot be put into text leaves the suffix empty; the name
            // and rectangle still appear.
            if (it != properties.end() &&
                m_pFrame->GetCanvas()->GetPropertyTypes().GetAsString(*it, name, type, value))
                suffix = String(" Property \"%1\" (%2): \"%3\"").Arg(name).Arg(type).Arg(value);
        }
        if (m_vSelection.size() == 1) {
            const Rect& r = pFirst->GetRect();
            text = String("Name: %1: [%2,%3 %4x%5]")
                       .Arg(pFirst->GetName())
                       .Arg(r.left)
                       .Arg(r.top)
                       .Arg(r.GetWidth())
                       .Arg(r.GetHeight()) +
                   suffix;
        } else {
            // Frame rectangles are used because the windows may have different parents. The union
            // is then shown relative to the common ancestor: a left edge of 120 under an ancestor
            // with origin 100 reads as 20.
            Rect all = m_vSelection.front()->GetFrameRect();
            for (Window* pWindow : m_vSelection)
                all = Rect::Union(all, pWindow->GetFrameRect());
            Point origin;
            if (Window* pAncestor = CommonAncestor(m_vSelection))
                origin = pAncestor->GetOrigin();
            text = String("%1 objects [%2,%3 %4x%5]")
                       .Arg(static_cast<unsigned>(m_vSelection.size()))
                       .Arg(all.left - origin.x)
                       .Arg(all.top - origin.y)
                       .Arg(all.GetWidth())
                       .Arg(all.GetHeight()) +
                   suffix;
        }
    }
    SetReadoutText(text);
}

void Design::SetReadoutText(const String& text)
{
    if (!m_pReadoutHost || !m_pReadoutHost->GetNativeView() || !m_pReadoutBox || !m_pReadoutText)
        return;
    // The text is set before it is measured, since the host and box are sized from it. Text of 200
    // x 16 gives a content area of 210 x 26, which leaves five pixels on each side.
    m_pReadoutText->SetText(text);
    const int w = m_pReadoutText->GetWidth();
    const int h = m_pReadoutText->GetHeight();
    const Rect outer = Native::FrameRectForContentRect(Rect(0, w + 9, 0, h + 9), false, m_pReadoutHost->GetStyle(),
                                                       "Dynamic Layout");
    const Point position = m_pReadoutHost->GetPosition();
    m_pReadoutHost->SetRect(position.x, position.y, outer.GetWidth(), outer.GetHeight());
    m_pReadoutBox->SetRect(0, 0, w + 10, h + 10);
    m_pReadoutText->SetRect(5, 5, w, h);
}

// Drops a half-typed command with its name and caption; the selection and the metric and property
// modes stay.
void Design::ResetCommandState()
{
    m_cSubKey = 0;
    m_bAwaitingSubKey = false;
    m_cCreate = 0;
    m_bCreating = false;
    m_cEdit = 0;
    m_bEditing = false;
    m_nameText = String();
    m_captionText = String();
    m_bCaptionStage = false;
}

void Design::SetWindowRectClamped(Window* pWindow, Point p1, Point p2, int nHandle)
{
    // When the corners have crossed, the dragged edge stops at the fixed one, leaving one pixel.
    // Pulling the left edge to 50 with the right at 40 sets p1.x to 40; with other handles p2.x
    // gives way.
    if (p2.x < p1.x) {
        if (nHandle == kTopLeft || nHandle == kLeft || nHandle == kBottomLeft)
            p1.x = p2.x;
        else
            p2.x = p1.x;
    }
    if (p2.y < p1.y) {
        if (nHandle == kTopLeft || nHandle == kTopRight || nHandle == kTop)
            p1.y = p2.y;
        else
            p2.y = p1.y;
    }
    const int w = p2.x + 1 - p1.x;
    const int h = p2.y + 1 - p1.y;
    const bool bOption = Keyboard::IsAltDown();
    Window* pParent = pWindow->GetParent();
    int W = m_pFrame->GetSize().x;
    int H = m_pFrame->GetSize().y;
    Point minimum;
    if (pParent && !bOption) {
        W = pParent->GetWidth();
        H = pParent->GetHeight();
    }
    // The parent's origin negated is the frame's top left corner in the parent's coordinates. With
    // an origin of (100, 50), holding Option allows positions down to (-100, -50); without it the
    // limit is (0, 0).
    if (pParent)
        minimum = Point(-pParent->GetOrigin().x, -pParent->GetOrigin().y);
    if (!bOption)
        minimum = Point(std::max(minimum.x, 0), std::max(minimum.y, 0));
    int x, y, nWidth, nHeight;
    if (nHandle == kMove) {
        // A move keeps the size and shifts the window back inside: in a parent 200 wide, a window
        // 50 wide dropped at 180 lands at 150. The inner max keeps the upper bound at 1 or more,
        // as std::clamp needs ordered bounds.
        nWidth = std::clamp(w, 1, std::max(W, 1));
        nHeight = std::clamp(h, 1, std::max(H, 1));
        x = p1.x >= minimum.x ? std::min(p1.x, W - nWidth) : minimum.x;
        y = p1.y >= minimum.y ? std::min(p1.y, H - nHeight) : minimum.y;
    } else {
        // A resize keeps the position and cuts the size instead: 50 wide at 180 in a parent of 200
        // becomes 20 wide.
        x = std::max(std::min(p1.x, W - 1), minimum.x);
        y = std::max(std::min(p1.y, H - 1), minimum.y);
        nWidth = w < 1 ? 1 : std::min(w, W - x);
        nHeight = h < 1 ? 1 : std::min(h, H - y);
    }
    pWindow->SetRect(x, y, nWidth, nHeight);
}

// Corners are tested before edges because their areas overlap. The strips are five pixels deep
// like the painted squares, but an edge answers along its whole length. On a window so small that
// strips overlap, left is taken before right and top before bottom. Anything else, points outside
// r included, gives kMove.
int Design::HitTestHandle(const Point& p, const Rect& r, bool bWidthLocked, bool bHeightLocked)
{
    const bool bLeft = r.left <= p.x && p.x <= r.left + 4;
    const bool bRight = r.right - 4 <= p.x && p.x <= r.right;
    const bool bTop = r.top <= p.y && p.y <= r.top + 4;
    const bool bBottom = r.bottom - 4 <= p.y && p.y <= r.bottom;
    // Corners go only when both directions are locked; with one lock they still answer.
    const bool bCorners = !(bWidthLocked && bHeightLocked);
    if (bCorners && bLeft && bTop)
        return kTopLeft;
    if (bCorners && bLeft && bBottom)
        return kBottomLeft;
    if (bCorners && bRight && bBottom)
        return kBottomRight;
    if (bCorners && bRight && bTop)
        return kTopRight;
    const bool bAlongY = r.top <= p.y && p.y <= r.bottom + 1;
    const bool bAlongX = r.left <= p.x && p.x <= r.right + 1;
    if (!bWidthLocked && bLeft && bAlongY)
        return kLeft;
    if (!bWidthLocked && bRight && bAlongY)
        return kRight;
    if (!bHeightLocked && bTop && bAlongX)
        return kTop;
    if (!bHeightLocked && bBottom && bAlongX)
        return kBottom;
    return kMove;
}

void Design::OnWindowRemoved(Window* pWindow, bool bWithDescendants)
{
    // The descendant test is made on the stored entries, so they must still be alive and linked to
    // their parents when this is called. Null entries are not asked for their parents.
    const auto going = [pWindow, bWithDescendants](const Window* pEntry) {
        return pEntry == pWindow || (bWithDescendants && pEntry && pEntry->IsDescendantOf(pWindow, false));
    };
    const size_t uSelected = m_vSelection.size();
    m_vSelection.erase(std::remove_if(m_vSelection.begin(), m_vSelection.end(), going), m_vSelection.end());
    if (m_vSelection.size() != uSelected) {
        // The drag's start rectangles no longer match the selection.
        m_vDragStart.clear();
        m_bDragging = false;
    }
    m_vNoSelect.erase(std::remove_if(m_vNoSelect.begin(), m_vNoSelect.end(), going), m_vNoSelect.end());
    m_vMenuWindows.erase(std::remove_if(m_vMenuWindows.begin(), m_vMenuWindows.end(), going), m_vMenuWindows.end());
    // Property mode goes with its holder, as the readout compares that pointer with the selected
    // window.
    if (going(m_pPropertyHolder)) {
        m_pPropertyHolder = nullptr;
        m_bPropertyMode = false;
    }
    if (going(m_pBandContainer))
        m_pBandContainer = nullptr;
    if (pWindow == m_pMouseProxy)
        m_pMouseProxy = nullptr;
}

// Old and new outlines are both invalidated, so the former handles get erased. The result is built
// in a separate vector, which lets a caller pass m_vSelection itself. Duplicates are kept.
void Design::ChangeSelection(const std::vector<Window*>& vNew)
{
    for (Window* pWindow : m_vSelection)
        InvalidateOutline(pWindow);
    // Every reader of the selection takes its windows as real ones.
    std::vector<Window*> vWindows;
    for (Window* pWindow : vNew) {
        if (pWindow) {
            InvalidateOutline(pWindow);
            vWindows.push_back(pWindow);
        }
    }
    m_vSelection = std::move(vWindows);
    // Metric mode survives if the new first window has that metric too: index 2 fits a window with
    // three metrics, index 3 ends the mode. Property mode always ends.
    if (m_bMetricMode && (m_vSelection.empty() || m_uMetricIndex >= m_vSelection.front()->GetMetricCount())) {
        m_bMetricMode = false;
        m_uMetricIndex = 0;
    }
    m_bPropertyMode = false;
    m_pPropertyHolder = nullptr;
}

void Design::InvalidateOutline(Window* pWindow)
{
    // Handles are painted on a rectangle grown by 1, so a margin of 3 covers them with room to
    // spare.
    m_pFrame->Invalidate(Grow(pWindow->GetFrameRect(), 3), false);
}

void Design::InvalidateSelectionOutlines()
{
    for (Window* pWindow : m_vSelection)
        InvalidateOutline(pWindow);
}

void Design::InvalidateFrame()
{
    m_pFrame->Invalidate(Rect(0, m_pFrame->GetSize().x - 1, 0, m_pFrame->GetSize().y - 1), false);
}

bool Design::IsSelected(const Window* pWindow) const
{
    return std::find(m_vSelection.begin(), m_vSelection.end(), pWindow) != m_vSelection.end();
}

Rect Design::RubberBandRect() const
{
    return Normalized(m_bandAnchor, m_bandCurrent);
}

void Design::ClipTrimRect()
{
    // Keeps the trim rectangle within the frame, whose last pixel is at size - 1.
    m_trimRect = Rect::Intersect(m_trimRect, Rect(0, m_pFrame->GetSize().x - 1, 0, m_pFrame->GetSize().y - 1));
}

bool Design::IsProxyCapturing() const
{
    // The null test matters: without it, a removed proxy would compare equal to a frame that has
    // no capture window.
    return m_pMouseProxy && m_pFrame->GetCaptureWindow() == m_pMouseProxy;
}

void Design::ReleaseProxyCapture()
{
    // A capture held by another window is left alone.
    if (IsProxyCapturing())
        m_pFrame->ReleaseMouseCapture();
}

} // namespace UI
