/*
 * Draws a combo box with a main button and optional mini buttons that step the selection, and can
 * tie its list to an enum parameter. List indexes start at 0 and parameter values at the range's
 * minimum, so WriteParam adds the minimum and OnValueChanged takes it off. While bound,
 * SetSelection writes a valid index to the parameter and leaves the list's own selection to
 * OnValueChanged; unbound, it goes straight to the base class. OnRectChanged computes the button
 * rectangles that painting, mouse handling and the width methods share.
 */
#include "ui/designkit/OrvaneProperComboBox.h"

#include "params/Param.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollView.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/designkit/OrvaneProperComboBoxPopup.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Images.h"
#include "ui/native/HostWindow.h"

#include <algorithm>

namespace UI {

namespace {

bool Contains(const Rect& rect, const Point& point)
{
    // Right and bottom are the last column and row inside the rectangle, so all four edges count
    // as hits.
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

void DrawWhole(DrawContext& dc, const DIBits::Ptr& pImage, const Point& position, uint8_t uAlpha)
{
    if (pImage && !pImage->IsEmpty())
        dc.DrawBitmap(*pImage, Rect(0, pImage->m_nWidth - 1, 0, pImage->m_nHeight - 1), position, uAlpha);
}

void TintIfLoaded(const DIBits::Ptr& pImage, uint32_t uColor)
{
    if (pImage && !pImage->IsEmpty())
        DIBits::Tint(*pImage, uColor);
}

} // namespace

OrvaneProperComboBox::OrvaneProperComboBox(Frame* pFrame, Window* pParent, const String& name,
                                           const String& labelText, Controller::EnumParam* pParam)
    : ComboBox(pFrame, pParent, name, labelText, nullptr, nullptr, checked_value<uint32_t>(), 0),
      ParamView<unsigned int>(this, pParam), m_bBound(pParam != nullptr)
{
    m_pMiniUpArrow = GetImageFromResource("UI/png/OrvaneProperComboBox_MiniButton_UpArrow.png", 0.0f);
    m_pMiniDownArrow = GetImageFromResource("UI/png/OrvaneProperComboBox_MiniButton_DownArrow.png", 0.0f);
    m_pButtonArrow = GetImageFromResource("UI/png/OrvaneProperComboBox_Button_Arrow.png", 0.0f);
    // A popup that already exists is kept. It may be of another type, which is why the scroll
    // connection below depends on a cast.
    if (!GetPopup())
        SetPopup(new OrvaneProperComboBoxPopup(GetPopupHostWindow(), this));
    SetRect(GetRect().left, GetRect().top, 100, GetHeight());
    if (GetLabel())
        SetLabelSpacing(13);
    m_nMaxPopupHeight = ComboBox::GetMaxPopupHeight();
    if (m_bBound)
        Refresh();
    if (auto* pPopup = dynamic_cast<OrvaneProperComboBoxPopup*>(GetPopup()))
        m_connScrolled = GetPopupScrollView()->m_sigScrolled.connect(
            [pPopup](const Point& offset) { pPopup->TrackScrolledPointer(offset); });
    // Connected after Refresh, so that a change signalled during the first fill isn't written back
    // to the parameter or reported as status text.
    m_connSelection = m_sigChanged.connect([this]() { OnSelectionChanged(); });
    // This has to follow the image loading and the popup's creation: it tints the images and
    // reaches into the popup's scroll view.
    OnPaletteChanged();
}

OrvaneProperComboBox::~OrvaneProperComboBox() = default;

void OrvaneProperComboBox::OnRectChanged()
{
    const int w = GetWidth();
    const int h = GetHeight();
    // For a box of 100 x 20 the main button covers columns 89 to 98 and rows 1 to 16. The mini
    // buttons share columns 74 to 85, drawn in rows 2 to 8 and 11 to 17. Their hit areas are
    // taller, rows 0 to 9 and 11 to 19, so a click just beside the drawn button still counts.
    const int bh = std::min(16, h - 2);
    m_rcMainButton = Rect(w - 11, w - 2, 1, bh);
    m_rcMiniUp = Rect(w - 26, w - 15, 2, 8);
    m_rcMiniDown = Rect(w - 26, w - 15, h - 9, h - 3);
    m_rcMiniUpHit = Rect(w - 26, w - 15, 0, 9);
    m_rcMiniDownHit = Rect(w - 26, w - 15, h - 9, h - 1);
    // The base call comes last, so that anything it asks of this class, such as GetButtonRect,
    // already sees the new rectangles.
    ComboBox::OnRectChanged();
}

void OrvaneProperComboBox::OnPaletteChanged()
{
    m_clrText = GetPaletteColor("ComboBoxTextColor").m_val;
    m_clrLabelText = GetPaletteColor("ComboBoxLabelTextColor").m_val;
    m_clrOutline = GetPaletteColor("ComboBoxOutlineColor").m_val;
    m_clrFillColor = GetPaletteColor("ComboBoxFillColor").m_val;
    m_clrButtonMarking = GetPaletteColor("ComboBoxButtonMarkingColor").m_val;
    m_clrButtonOutline = GetPaletteColor("ComboBoxButtonOutlineColor").m_val;
    m_clrButtonFill = GetPaletteColor("ComboBoxButtonFillColor").m_val;
    m_uButtonPressedAlpha = GetPaletteAlpha("ComboBoxButtonPressedAlpha").m_val;
    m_uButtonUnpressedAlpha = GetPaletteAlpha("ComboBoxButtonUnpressedAlpha").m_val;
    // The cached images are shared: every box reads the same marking colour.
    TintIfLoaded(m_pMiniUpArrow, m_clrButtonMarking);
    TintIfLoaded(m_pMiniDownArrow, m_clrButtonMarking);
    TintIfLoaded(m_pButtonArrow, m_clrButtonMarking);
    if (Text* pLabel = GetLabel())
        pLabel->SetColor(m_clrLabelText);
    // The popup's scroll view is made without a frame colour; it draws none.
    GetPopupScrollView()->Invalidate();
}

void OrvaneProperComboBox::Paint(DrawContext& dc)
{
    const int w = GetWidth();
    const int h = GetHeight();
    const uint8_t uEffective = GetEffectiveAlpha();
    auto scaled = [uEffective](uint8_t uAlpha) { return ScaleOrvaneAlpha(uEffective, uAlpha); };
    const uint8_t uOutlineAlpha = scaled(OrvaneColorAlpha(m_clrOutline));
    // The field ends at column w - 15 and the main button's outline starts at w - 12; the two
    // columns between them aren't filled here.
    dc.FillRect(Rect(0, w - 15, 0, h - 1), 0, m_clrOutline, uOutlineAlpha);
    dc.FillRect(Rect(1, w - 16, 1, h - 2), 1, m_clrFillColor, scaled(OrvaneColorAlpha(m_clrFillColor)));
    const Rect& main = m_rcMainButton;
    dc.FillRect(Rect(main.left - 1, main.right + 1, main.top - 1, main.bottom + 1), 0, m_clrOutline, uOutlineAlpha);
    if (m_bMiniButtons) {
        // The entries refer to members of this box, which outlive the loop, so neither rectangles
        // nor image pointers are copied.
        const struct {
            const Rect& rect;
            bool bPressed;
            const DIBits::Ptr& pArrow;
        } minis[] = {{m_rcMiniUp, m_bMiniUpPressed, m_pMiniUpArrow}, {m_rcMiniDown, m_bMiniDownPressed, m_pMiniDownArrow}};
        for (const auto& mini : minis) {
            const uint8_t uAlpha = scaled(mini.bPressed ? m_uButtonPressedAlpha : m_uButtonUnpressedAlpha);
            dc.FillRect(mini.rect, 0, m_clrButtonOutline, uAlpha);
            dc.FillRect(mini.rect, 1, m_clrButtonFill, uAlpha);
            DrawWhole(dc, mini.pArrow, Point(mini.rect.left, mini.rect.top), uAlpha);
        }
    }
    const uint8_t uMainAlpha = scaled(m_bMainPressed ? m_uButtonPressedAlpha : m_uButtonUnpressedAlpha);
    dc.FillRect(main, 1, m_clrButtonFill, uMainAlpha);
    dc.FillRect(main, 0, m_clrButtonOutline, uMainAlpha);
    if (m_pButtonArrow && !m_pButtonArrow->IsEmpty()) {
        // Centres the arrow, one pixel low. In a 10 x 16 button at (89, 1), a 6 x 4 arrow lands at
        // x = 89 + 5 - 3 = 91 and y = 1 + 8 - 2 + 1 = 8.
        const Point position(main.left + main.GetWidth() / 2 - m_pButtonArrow->m_nWidth / 2,
                             main.top + main.GetHeight() / 2 - m_pButtonArrow->m_nHeight / 2 + 1);
        DrawWhole(dc, m_pButtonArrow, position, m_uButtonPressedAlpha);
    }
    if (IsEnabled() || !m_bBlankTextWhenDisabled) {
        Font* pFont = GetFrame()->GetCanvas()->GetFont(m_font, false);
        if (pFont) {
            // Long text is cut off just before the leftmost visible button. The clip rectangle
            // needs the context's origin added, unlike the drawing rectangles, and is intersected
            // with the current clip so that it can't widen it.
            const int nRight = (m_bMiniButtons ? m_rcMiniUp.left : main.left) - 1;
            const Rect saved = dc.GetClipRect();
            const Point origin = dc.GetOrigin();
            const Rect textArea(origin.x, origin.x + nRight, origin.y, origin.y + h - 1);
            dc.SetClipRect(Rect::Intersect(saved, textArea));
            dc.DrawTextInRect(*pFont, Rect(0, w - 1, 0, h - 1), Point(8, 0), GetText(), m_clrText, uEffective, 0, 1);
            // Restored before Window::Paint, which would otherwise be confined to the text area
            // too.
            dc.SetClipRect(saved);
        }
    }
    Window::Paint(dc);
    // The optional highlight is two nested rings, drawn last so that they lie over everything
    // else.
    if (m_outlineColor.m_bValid) {
        const uint8_t uAlpha = scaled(OrvaneColorAlpha(m_outlineColor.m_val));
        dc.FillRect(Rect(1, w - 2, 1, h - 2), 0, m_outlineColor.m_val, uAlpha);
        dc.FillRect(Rect(2, w - 3, 2, h - 3), 0, m_outlineColor.m_val, uAlpha);
    }
}

bool OrvaneProperComboBox::LeftDown(const Point& point, unsigned uFlags)
{
    // An empty list takes the click without capturing the mouse or emitting a signal.
    if (m_vItems.empty())
        return true;
    // LeftUp ignores a release unless this window holds the capture taken here.
    GetFrame()->SetMouseCapture(this);
    m_sigLeftDown();
    // Stepping needs a selection to start from; without one, a click here goes on to the base
    // class like any other. A mini button hit returns before ComboBox::LeftDown, and the step
    // itself waits for the release.
    if (m_bMiniButtons && HasValidSelection()) {
        if (Contains(m_rcMiniUpHit, point)) {
            m_bMiniUpPressed = true;
            Focus();
            Invalidate();
            return true;
        }
        if (Contains(m_rcMiniDownHit, point)) {
            m_bMiniDownPressed = true;
            Focus();
            Invalidate();
            return true;
        }
    }
    if (Contains(m_rcMainButton, point))
        m_bMainPressed = true;
    return ComboBox::LeftDown(point, uFlags);
}

bool OrvaneProperComboBox::LeftUp(const Point& point, unsigned uFlags)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    // The release must land in the same mini button as the press, so sliding off it cancels the
    // step.
    const bool bUp = m_bMiniUpPressed && Contains(m_rcMiniUpHit, point);
    const bool bDown = m_bMiniDownPressed && Contains(m_rcMiniDownHit, point);
    if ((bUp || bDown) && HasValidSelection()) {
        // Up adds 1 and down takes 1 off, swapped when m_bMiniReversed is set. The result is
        // clamped rather than wrapped: with 5 items and index 4 selected, a step of 1 gives 5,
        // which is cut back to 4.
        const int nStep = (bUp != m_bMiniReversed) ? 1 : -1;
        const int nLast = int(m_vItems.size()) - 1;
        const int nIndex = std::max(0, std::min(nLast, int(m_selection.m_val) + nStep));
        // Cleared before the choice is passed on, so that code run by it finds no button pressed.
        m_bMiniUpPressed = m_bMiniDownPressed = false;
        OnPopupItemChosen(unsigned(nIndex));
        GetFrame()->ReleaseMouseCapture();
        Invalidate();
        return true;
    }
    m_bMainPressed = m_bMiniUpPressed = m_bMiniDownPressed = false;
    Invalidate();
    ComboBoxPopup* pPopup = GetPopup();
    Frame* pPopupFrame = GetPopupHostWindow() ? GetPopupHostWindow()->GetFrame() : nullptr;
    // Lets the user press on the box, drag onto the popup and release over an item. The capture
    // sends that release here, so the point has to be carried over to the popup's own frame.
    if (pPopup && pPopupFrame && pPopupFrame->GetNativeView()) {
        // Through the screen into the popup's frame, then the popup.
        const Rect frameRect = GetFrameRect();
        const Point screen = GetFrame()->GetScreenPosition();
        const Point popupScreen = pPopupFrame->GetScreenPosition();
        // Example: a frame at screen (100, 100), the box at (10, 20) in it and the point (5, 30)
        // give screen (115, 150). With the popup's frame at (110, 140) that is (5, 10) inside it.
        const Point inPopupFrame(screen.x + frameRect.left + point.x - popupScreen.x,
                                 screen.y + frameRect.top + point.y - popupScreen.y);
        const Rect popupFrameRect = pPopupFrame->GetRect();
        if (inPopupFrame.x >= 0 && inPopupFrame.x < popupFrameRect.GetWidth() && inPopupFrame.y >= 0 &&
            inPopupFrame.y < popupFrameRect.GetHeight()) {
            const Rect popupRect = pPopup->GetFrameRect();
            const Point inPopup(inPopupFrame.x - popupRect.left, inPopupFrame.y - popupRect.top);
            // A release that misses the popup's hit test goes on to the base class, as does one
            // outside its frame.
            if (pPopup->HitTest(inPopup).m_bValid) {
                GetFrame()->ReleaseMouseCapture();
                pPopup->ChooseAt(inPopup);
                return true;
            }
        }
    }
    return ComboBox::LeftUp(point, uFlags);
}

bool OrvaneProperComboBox::RightDown(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    m_sigRightDown();
    return false;
}

void OrvaneProperComboBox::OnFocusGained()
{
    m_sigFocusGained();
}

void OrvaneProperComboBox::OnEnable(bool bEnabled)
{
    const uint8_t uOpacity = bEnabled ? 255 : kDisabledOpacity;
    SetOpacity(uOpacity);
    if (Text* pLabel = GetLabel())
        pLabel->SetOpacity(uOpacity);
    Invalidate();
}

void OrvaneProperComboBox::SetPressedState(bool bShow, bool bReversed)
{
    // These switch the mini buttons on or off and set their direction; the pressed flags stay as
    // they are.
    m_bMiniButtons = bShow;
    m_bMiniReversed = bReversed;
    Invalidate();
}

void OrvaneProperComboBox::SetSelection(const checked_value<unsigned>& selection)
{
    if (selection == m_selection)
        return;
    if (selection.m_bValid && selection.m_val >= m_vItems.size())
        return;
    if (!m_bBound) {
        ComboBox::SetSelection(selection);
        return;
    }
    // The parameter has no value that means no selection, so clearing changes the box alone and
    // leaves the parameter as it was.
    if (!selection.m_bValid) {
        m_selection = selection;
        NotifyAccessibleValueChanged();
        return;
    }
    WriteParam(selection.m_val);
}

void OrvaneProperComboBox::WriteParam(unsigned uIndex)
{
    Controller::EnumParam* pParam = Param();
    // With a range of 3 to 7, index 2 writes the value 5.
    if (pParam)
        Controller::SetInEditBracket<unsigned int>(*pParam, pParam->GetRange().m_min + uIndex);
}

void OrvaneProperComboBox::OnSelectionChanged()
{
    if (!m_selection.m_bValid)
        return;
    if (m_bBound)
        WriteParam(m_selection.m_val);
    // The index is compared with the list again because OnValueChanged checks a value against the
    // range's lower end only.
    if (!m_statusPrefix.IsEmpty() && m_selection.m_val < m_vItems.size())
        m_sigStatusText(String("%1: %2").Arg(m_statusPrefix).Arg(m_vItems[m_selection.m_val]));
}

void OrvaneProperComboBox::SetParam(Controller::EnumParam* pParam)
{
    // Set before the base call, because OnParamChanged and OnValueChanged return at once while the
    // box counts as unbound.
    m_bBound = pParam != nullptr;
    ParamView<unsigned int>::SetParam(pParam);
}

void OrvaneProperComboBox::OnParamChanged()
{
    Controller::EnumParam* pParam = Param();
    if (!m_bBound || !pParam)
        return;
    const value_range<unsigned int> range = pParam->GetRange();
    // A reversed range leaves the old items in place; the list is cleared only once the range is
    // known to hold a value.
    if (range.m_max < range.m_min)
        return;
    Clear();
    // The end is tested after the item is added. A condition of u <= m_max would hold for every u
    // if m_max were the largest unsigned value, and the loop would not end.
    for (unsigned int u = range.m_min;; ++u) {
        AddItem(pParam->GetValueName(u));
        if (u == range.m_max)
            break;
    }
}

void OrvaneProperComboBox::OnValueChanged(unsigned int uValue)
{
    Controller::EnumParam* pParam = Param();
    if (!m_bBound || !pParam)
        return;
    const value_range<unsigned int> range = pParam->GetRange();
    // The subtraction below is unsigned, so a value under the minimum would wrap round to a huge
    // index.
    if (range.m_max < range.m_min || uValue < range.m_min)
        return;
    ComboBox::SetSelection(checked_value<unsigned>(uValue - range.m_min));
}

int32_t OrvaneProperComboBox::GetWidthForText(const String& text)
{
    Font* pFont = GetFrame()->GetCanvas()->GetFont(m_font, false);
    const int nText = pFont ? pFont->GetStringWidth(text) : 0;
    // The main button's edges differ by 9, so a text of 40 pixels needs 40 + 9 + 17 = 66, plus the
    // mini buttons' share when they are shown.
    return nText + (m_rcMainButton.right - m_rcMainButton.left) + 17 + (m_bMiniButtons ? kMiniButtonWidth : 0);
}

int32_t OrvaneProperComboBox::GetWidthForSelectedItem()
{
    if (!HasValidSelection())
        return 100;
    return GetWidthForText(m_vItems[m_selection.m_val]);
}

int32_t OrvaneProperComboBox::GetWidthForLongestItem()
{
    if (m_vItems.empty())
        return 100;
    int32_t nWidest = 0;
    // The longest item is the widest in pixels in the current font, not the one with the most
    // characters.
    for (const String& item : m_vItems)
        nWidest = std::max(nWidest, GetWidthForText(item));
    return nWidest;
}

Rect OrvaneProperComboBox::GetButtonRect()
{
    // Covers the part to the left of the buttons, not a button: at a width of 100 it ends at
    // column 73 with mini buttons and at 88 without.
    return Rect(0, (m_bMiniButtons ? m_rcMiniUp.left : m_rcMainButton.left) - 1, 0, GetHeight() - 1);
}

} // namespace UI
