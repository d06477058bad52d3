/*
 * Runs a drop-down selector: it holds the item texts and the selected index, and opens and places
 * a list that lives in a native window of its own. A mouse press, a key or an accessibility press
 * leads to OpenPopup, which sizes the list, puts it below or above the box and gives it the focus.
 * A chosen row comes back through the popup's m_sigItemChosen to ChooseByUser, which stores it and
 * emits the change signals. While the opening press is held, the box keeps the mouse capture and
 * passes moves on in the list's coordinates, so a single press, drag and release can choose.
 */
#include "ui/lists/ComboBox.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/ScrollBar.h"
#include "ui/core/ScrollView.h"
#include "ui/core/Text.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/lists/ComboBoxPopup.h"
#include "ui/native/DisplayFitting.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
// Opens the list whatever OpensWithUpDownKeys and OpensWithSideKeys answer; Press relies on this.
constexpr int kKeyEnter = 4096;
// A drag into the list must go this far from the press before the release
// chooses.
constexpr float kReleaseChooseDistance = 3.0f;

Native::HostWindowStyle PopupStyle()
{
    Native::HostWindowStyle style;
    style.bBorderless = true;
    style.bPanel = false;
    style.bResizable = true;
    style.bMinimizable = true;
    style.bZoomable = true;
    style.bClosable = true;
    style.bReserved6 = false;
    style.bHideTitleButtons = false;
    return style;
}

} // namespace

ComboBox::ComboBox(Frame* pFrame, Window* pParent, const String& name, const String& labelText,
                   Window* pHorizontalBar, Window* pVerticalBar, const checked_value<uint32_t>& popupBorderColor,
                   int32_t nPopupMode)
    : Window(pFrame, pParent, name)
{
    if (!labelText.IsEmpty()) {
        m_pLabel = new Text(pFrame, pParent, String("%1 Label Text").Arg(name), labelText, checked_value<unsigned>(),
                            4, checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), true);
        m_pLabel->SetToolTipSource(this);
        // The empty slot is tied to the label, so the connection ends with it and GetLabel can
        // tell that m_pLabel no longer points to anything.
        m_labelAlive = m_sigLabelWatch.connect([] {}, *m_pLabel);
    }
    m_pPopupHostWindow.reset(
        Native::CreateHostWindow(pFrame->GetCanvas(), "ComboBox Popup Host Window", nullptr, nullptr));
    m_pPopupScrollView = new ScrollView(m_pPopupHostWindow->GetFrame(), nullptr, "Popup Scroll View",
                                        ScrollView::kFree, ScrollView::kNever, ScrollView::kWhenNeeded,
                                        pHorizontalBar, pVerticalBar, popupBorderColor);
    m_pPopupScrollView->SetSize(30, 30);
    if (nPopupMode != 1) {
        // The hook receives a box still under construction: virtual calls on it reach ComboBox's
        // own versions, not a subclass's.
        Window* pMade = pFrame->GetCanvas()->GetCreationHooks().CreateComboPopup(m_pPopupHostWindow.get(), this);
        // A window of another type cannot serve as the list, so it is deleted below and the box
        // stays without a popup until SetPopup.
        m_pPopup = dynamic_cast<ComboBoxPopup*>(pMade);
        if (m_pPopup)
            m_pPopupScrollView->AddContent(m_pPopupScrollView->GetContentCount(), m_pPopup, Point(0, 0), true);
        else
            delete pMade;
    }
    // Does nothing in mode 1, where no popup exists yet; SetPopup makes the connections then.
    ConnectPopup();
    SetRect(GetRect().left, GetRect().top, 100, 20);
}

ComboBox::~ComboBox()
{
    // The host window takes its Frame, the scroll view and the popup along.
    m_connEditorDestroying.disconnect();
    m_pPopupHostWindow.reset();
    m_pPopup = nullptr;
    // The label is a sibling and may outlive the box, so it must not keep a tooltip source that
    // points here. A source set by someone else is left alone.
    if (Text* pLabel = GetLabel())
        if (pLabel->GetToolTipSource() == this)
            pLabel->SetToolTipSource(nullptr);
}

Text* ComboBox::GetLabel() const
{
    return m_labelAlive.connected() ? m_pLabel : nullptr;
}

void ComboBox::SetPopup(ComboBoxPopup* pPopup)
{
    m_pPopup = pPopup;
    if (!m_pPopup)
        return;
    m_pPopupScrollView->AddContent(m_pPopupScrollView->GetContentCount(), m_pPopup, Point(0, 0), true);
    ConnectPopup();
}

// Wires both ways a list ends: a chosen row goes to OnPopupItemChosen, and the popup window losing
// the key status closes the list. Both connections are tied to the popup, so neither slot runs
// after it has gone.
void ComboBox::ConnectPopup()
{
    if (!m_pPopup)
        return;
    m_pPopupHostWindow->GetFrame()->SetPaintingEnabled(true);
    m_pPopup->m_sigItemChosen.connect([this](unsigned uIndex) { OnPopupItemChosen(uIndex); }, *m_pPopup);
    ComboBoxPopup* pPopup = m_pPopup;
    m_pPopupHostWindow->m_sigResignedKey.connect([pPopup] { pPopup->Close(); }, *pPopup);
}

void ComboBox::SetItems(const std::vector<String>& vItems)
{
    m_vItems = vItems;
    // The old index referred to the old list. The reset emits no change signal.
    m_selection = checked_value<unsigned>();
    NotifyAccessibleValueChanged();
    Invalidate();
}

// Appending moves no existing index, so the selection stays as it is.
void ComboBox::AddItem(const String& text, const checked_value<float>& id)
{
    (void)id;
    m_vItems.push_back(text);
    NotifyAccessibleValueChanged();
}

void ComboBox::Clear()
{
    m_vItems.clear();
    m_selection = checked_value<unsigned>();
    m_strNoSelectionText = String();
    NotifyAccessibleValueChanged();
    Invalidate();
}

void ComboBox::SetSelection(const checked_value<unsigned>& selection)
{
    if (selection == m_selection)
        return;
    // An invalid value passes this check and clears the selection; only a valid index must lie
    // within the items.
    if (selection.m_bValid && selection.m_val >= m_vItems.size())
        return;
    m_selection = selection;
    NotifyAccessibleValueChanged();
    Invalidate();
}

String ComboBox::GetText() const
{
    // m_vItems is open to subclasses, so the index is checked again before use.
    if (m_selection.m_bValid && m_selection.m_val < m_vItems.size())
        return m_vItems[m_selection.m_val];
    return m_strNoSelectionText;
}

void ComboBox::SetNoSelectionText(const String& text)
{
    if (text == m_strNoSelectionText)
        return;
    m_strNoSelectionText = text;
    // With an item selected this text is not on display, so nothing needs repainting.
    if (!m_selection.m_bValid)
        Invalidate();
}

String ComboBox::GetLabelText() const
{
    Text* pLabel = GetLabel();
    return pLabel ? pLabel->GetText() : String();
}

int32_t ComboBox::GetLabelWidth() const
{
    Text* pLabel = GetLabel();
    return pLabel ? pLabel->GetWidth() : 0;
}

void ComboBox::SetLabelSpacing(int32_t nSpacing)
{
    m_iLabelSpacing = nSpacing;
    OnRectChanged();
}

checked_value<int> ComboBox::GetPopupScrollBarWidth() const
{
    ScrollBar* pBar = m_pPopupScrollView->GetVerticalBar();
    if (pBar && pBar->IsVisible())
        return checked_value<int>(pBar->GetWidth());
    return checked_value<int>();
}

// The label is no child of the box, so it has to be shown and hidden along with it by hand.
void ComboBox::OnShow()
{
    if (Text* pLabel = GetLabel())
        if (!pLabel->IsVisible())
            pLabel->Show();
}

void ComboBox::OnHide()
{
    if (Text* pLabel = GetLabel())
        if (pLabel->IsVisible())
            pLabel->Hide();
}

// Puts the label left of the box and centres it vertically, rounding half pixels down the screen.
// With the box at left 200, top 10 and height 20, a label of 40 by 15 and spacing 3, x = 200 - 3 -
// 40 = 157 and y = 10 + (21 - 15) / 2 = 13.
void ComboBox::OnRectChanged()
{
    Text* pLabel = GetLabel();
    if (!pLabel)
        return;
    const Rect& rect = GetRect();
    const int x = rect.left - m_iLabelSpacing - pLabel->GetWidth();
    const int y = rect.top + (rect.GetHeight() + 1 - pLabel->GetHeight()) / 2;
    if (x != pLabel->GetRect().left || y != pLabel->GetRect().top)
        pLabel->SetRect(x, y, pLabel->GetWidth(), pLabel->GetHeight());
}

// Emits even when the item was already selected, since SetSelection then just returns. The flag
// stops a slot from starting a second round, and the popup reads it through IsEmitting to decide
// whether to take the focus back.
void ComboBox::ChooseByUser(unsigned uIndex)
{
    if (m_bEmitting)
        return;
    SetSelection(checked_value<unsigned>(uIndex));
    m_bEmitting = true;
    m_sigChanged();
    m_sigIndexChanged(uIndex);
    m_sigAfterChange();
    m_bEmitting = false;
}

// The first match wins and counts as a user's choice, signals included.
bool ComboBox::SelectItemContaining(const String& text)
{
    for (unsigned u = 0; u < m_vItems.size(); ++u) {
        if (!m_vItems[u].Find(text.CString(), 0, false).m_bValid)
            continue;
        ChooseByUser(u);
        return true;
    }
    return false;
}

void ComboBox::Press()
{
    if (!m_pPopup || !m_pPopup->IsOpen())
        KeyDown(kKeyEnter, 0, false);
}

void ComboBox::OnPopupItemChosen(unsigned uIndex)
{
    ChooseByUser(uIndex);
}

bool ComboBox::LeftDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    // The focus moves here before any early return, so even an Alt click or a press on an empty
    // box takes it.
    GetFrame()->SetFocus(this);
    if (Keyboard::IsAltDown()) {
        m_sigAltClicked();
        return true;
    }
    if (!m_pPopup)
        return true;
    if (m_pPopup->IsOpen()) {
        m_pPopup->Close();
        return true;
    }
    // The press that took the key status from the open list closed it:
    // it must not open the list again.
    if (m_pPopupHostWindow->IsClosing())
        return true;
    if (!m_vItems.empty())
        OpenPopup(point, true);
    return true;
}

void ComboBox::OpenPopup(const Point& point, bool bWithMouse)
{
    if (m_vItems.empty() || !m_pPopup)
        return;
    Frame* pFrame = GetFrame();
    const Point size = m_pPopup->GetPreferredSize();
    m_pPopup->SetSize(size.x, size.y);
    // Only the scroll view is capped; the popup keeps its full height and scrolls. A list 360 high
    // shows 150 of it with the base limit.
    m_pPopupScrollView->SetSize(size.x, std::min(size.y, GetMaxPopupHeight()));

    const Point screen = pFrame->GetScreenPosition();
    const Point offset = m_pPopup->GetPopupOffset();
    const int nLeft = screen.x + GetOrigin().x + offset.x;
    const int nTop = screen.y + GetOrigin().y + offset.y;
    // Rect takes left, right, top, bottom with inclusive ends, hence the - 1.
    Rect rect(nLeft, nLeft + m_pPopupScrollView->GetWidth() - 1, nTop, nTop + m_pPopupScrollView->GetHeight() - 1);
    // Flips the list above the box when it would run off the display's bottom. For a box at screen
    // top 700, height 20, and an offset of 20, a list 150 high spans 720 to 869; on a display
    // ending at 799 it moves up by 20 + 150 to 550 to 699, ending just above the box.
    if (rect.bottom > Native::GetDisplayRectForRect(rect).bottom) {
        const int dy = GetHeight() + rect.GetHeight();
        rect.top -= dy;
        rect.bottom -= dy;
    }
    rect = Native::FitRectToScreen(rect);

    m_pPopupScrollView->SetContentSize(size);
    // The highlight starts on the current selection and must be set before AnnounceHighlight and
    // ScrollToHighlighted below use it.
    m_pPopup->SetHighlightedIndex(m_selection);
    m_pPopup->SetOpen(true);

    Native::HostWindow* pHost = m_pPopupHostWindow.get();
    // The native window is created only when there is none; otherwise the existing one is moved to
    // the new place.
    if (!pHost->GetNativeView()) {
        pHost->SetParentWindow(pFrame->GetNativeView());
        pHost->Create(nullptr, nullptr, String("%1 Popup").Arg(GetName()), rect, false, true, PopupStyle(), true);
        Native::MakePopup(pHost);
    } else {
        pHost->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
    }
    Frame* pPopupFrame = pHost->GetFrame();
    pPopupFrame->ActivateHostWindow();
    // AnnounceHighlight stays silent unless the popup has the focus, so this comes first.
    pPopupFrame->SetFocus(m_pPopup);
    // The Frame kept its focus from the last time the list was open.
    m_pPopup->AnnounceHighlight();
    m_pPopup->ScrollToHighlighted();
    pHost->Activate(true, true);

    // The editor's host window is looked up at each opening, and the old connection is dropped
    // first. The list must close when that window is destroyed.
    m_connEditorDestroying.disconnect();
    if (Native::HostWindow* pEditorHost = pFrame->GetHostWindow()) {
        ComboBoxPopup* pPopup = m_pPopup;
        m_connEditorDestroying =
            pEditorHost->m_sigDestroying.connect([pPopup](Native::HostWindow*) { pPopup->Close(); }, *pPopup);
    }

    if (bWithMouse) {
        // With the capture, the box goes on receiving Move and LeftUp while the button is held,
        // even over the list's window.
        pFrame->SetMouseCapture(this);
        m_pressPoint = checked_value<Point>(point);
    } else {
        m_pressPoint = checked_value<Point>();
    }
    // A plain click thus leaves the list open: its release chooses nothing until Move has seen a
    // real drag.
    m_bReleaseChooses = false;
    Invalidate();
}

Point ComboBox::ToScreenPoint(const Point& point) const
{
    const Point screen = GetFrame()->GetScreenPosition();
    return Point(screen.x + GetOrigin().x + point.x, screen.y + GetOrigin().y + point.y);
}

// Goes through screen coordinates because box and list sit in different Frames. With the box at
// screen (100, 200), point (10, 30) is (110, 230) on screen; for a popup Frame at (100, 220) and a
// popup origin of (0, -40) it becomes (10, 50).
Point ComboBox::ToPopupPoint(const Point& point) const
{
    const Point onScreen = ToScreenPoint(point);
    const Point popupScreen = m_pPopupHostWindow->GetFrame()->GetScreenPosition();
    return Point(onScreen.x - popupScreen.x - m_pPopup->GetOrigin().x,
                 onScreen.y - popupScreen.y - m_pPopup->GetOrigin().y);
}

bool ComboBox::Move(const Point& point, unsigned uFlags)
{
    // A list opened by key has no press point, so drag tracking applies only to mouse openings.
    if (GetFrame()->GetCaptureWindow() != this || !m_pPopup || !m_pPopup->IsOpen() || !m_pressPoint.m_bValid)
        return false;
    const Point q = ToPopupPoint(point);
    const Point onScreen = ToScreenPoint(point);
    const Rect hostRect = m_pPopupHostWindow->GetScreenRect();
    // The popup can be taller than its window, so rows scrolled out of sight must be ruled out by
    // the window's screen rectangle first. Such a move counts as handled but leaves the list
    // untouched.
    if (onScreen.x < hostRect.left || onScreen.x > hostRect.right || onScreen.y < hostRect.top ||
        onScreen.y > hostRect.bottom)
        return true;
    if (q.x >= 0 && q.x <= m_pPopup->GetWidth() - 1 && q.y >= 0 && q.y <= m_pPopup->GetHeight() - 1) {
        const float dx = float(point.x - m_pressPoint.m_val.x);
        const float dy = float(point.y - m_pressPoint.m_val.y);
        // A drag of (3, 0) is enough; (2, 2) is about 2.83 and is not. Once set, the flag holds
        // until the release, even if the pointer returns.
        if (std::sqrt(dx * dx + dy * dy) >= kReleaseChooseDistance)
            m_bReleaseChooses = true;
    }
    return m_pPopup->Move(q, uFlags);
}

bool ComboBox::LeftUp(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    // ChooseAt also closes the list, even when the release hits no row.
    if (m_bReleaseChooses && m_pPopup && m_pPopup->IsOpen())
        m_pPopup->ChooseAt(ToPopupPoint(point));
    m_pressPoint = checked_value<Point>();
    m_bReleaseChooses = false;
    GetFrame()->ReleaseMouseCapture();
    Invalidate();
    return true;
}

bool ComboBox::KeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    (void)uModifiers;
    (void)bRepeat;
    const bool bUpDown = nKey == kKeyUp || nKey == kKeyDown;
    const bool bSide = nKey == kKeyLeft || nKey == kKeyRight;
    if (nKey == kKeyEnter || (bUpDown && OpensWithUpDownKeys()) || (bSide && OpensWithSideKeys())) {
        if (!m_vItems.empty()) {
            const Point mouse = GetFrame()->GetMousePosition();
            // The mouse position goes unused here, because without the mouse OpenPopup stores no
            // press point.
            OpenPopup(Point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y), false);
        }
        return true;
    }
    if (!bUpDown && !bSide)
        return false;
    // Arrow keys that do not open the list step through the items directly, each step counting as
    // a user's choice.
    const unsigned n = GetItemCount();
    if (n == 0)
        return true;
    const bool bForward = nKey == kKeyRight || nKey == kKeyDown;
    unsigned uNew = 0;
    if (m_selection.m_bValid) {
        const unsigned s = m_selection.m_val;
        // Wraps at both ends: with 5 items, forward from 4 gives 0, and back from 0 gives (0 + 5 -
        // 1) % 5 = 4. Adding n first keeps the unsigned value from dropping below zero. Without a
        // selection, either direction takes item 0.
        uNew = bForward ? (s + 1) % n : (s + n - 1) % n;
        // With a single item the step leads back to itself, and no signals go out.
        if (uNew == s)
            return true;
    }
    ChooseByUser(uNew);
    return true;
}

} // namespace UI
