#include "ui/core/DialogBase.h"

#include "ui/core/Box.h"
#include "ui/core/BracketSet.h"
#include "ui/core/Canvas.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Frame.h"
#include "ui/core/Line.h"
#include "ui/core/TestAutomation.h"
#include "ui/core/Text.h"
#include "ui/core/WindowAnimator.h"

#include <algorithm>

namespace UI {
namespace Dialog {

namespace {

const checked_value<unsigned> kTag(1u);

// The fixed area inside which style 3 zooms from the mouse.
const int kZoomWidthLimit = 482;
const int kZoomHeightLimit = 345;

Rect Moved(const Rect& rect, int dy)
{
    return Rect(rect.left, rect.right, rect.top + dy, rect.bottom + dy);
}

Rect EmptyAt(const Point& point)
{
    return Rect(point.x, point.x - 1, point.y, point.y - 1);
}

Rect OneRow(const Rect& rect)
{
    return Rect(rect.left, rect.right, rect.top, rect.top);
}

Rect NoWidth(const Rect& rect)
{
    return Rect(rect.left, rect.left - 1, rect.top, rect.bottom);
}

} // namespace

Base::Base(Frame* pFrame, Window* pParent, const String& name, const String& caption, int nStyle, bool bModal,
           bool bNoCaption)
    : Window(pFrame, pParent, String("Dialog %1").Arg(name)),
      m_pBorderBox(new Box(pFrame, this, "Border Box", true, 4)),
      m_pTopBox(new Box(pFrame, this, "Top Box", false, 4)),
      m_pInteriorBox(new Box(pFrame, this, "Interior Box", false, 4)),
      m_pCaptionText(new Text(pFrame, this, "Caption Text", caption, 4)),
      m_pCaptionLine(new Line(pFrame, this, "Caption Line", 4)),
      m_strCaption(caption),
      m_iStyle(nStyle),
      m_bModal(bModal),
      m_bNoCaption(bNoCaption)
{
    if (m_bNoCaption || m_iStyle == 1 || m_iStyle == 2) {
        m_pCaptionText->Hide();
        m_pCaptionLine->Hide();
    }
    OnPaletteChanged();
    Hide();
    SetRect(50, 50, 300, 100);
    m_fadingWindows.push_back(this);
}

Base::~Base()
{
    // The text cache must not keep a dialog that goes while shown.
    if (m_bCacheText && m_eState != kHidden)
        GetFrame()->GetCanvas()->SetTextCaching(this, false);
}

void Base::RemoveFadingWindow(Window* pWindow)
{
    m_fadingWindows.erase(std::remove(m_fadingWindows.begin(), m_fadingWindows.end(), pWindow),
                          m_fadingWindows.end());
}

void Base::OnRectChanged()
{
    const int w = GetWidth();
    const int h = GetHeight();
    m_pBorderBox->SetRect(0, 0, w, h);
    switch (m_iStyle) {
    case 0:
        m_pTopBox->SetRect(1, 1, w - 2, 6);
        m_pInteriorBox->SetRect(1, 7, w - 2, h - 7);
        break;
    case 1:
        m_pTopBox->SetRect(1, h - 7, w - 2, 6);
        m_pInteriorBox->SetRect(1, 1, w - 2, h - 8);
        break;
    case 2:
    case 3:
    case 4:
        m_pTopBox->SetRect(0, 0, 0, 0);
        m_pInteriorBox->SetRect(1, 1, w - 2, h - 2);
        break;
    default:
        return;
    }
    m_pCaptionText->SetRect(13, 18, m_pCaptionText->GetWidth(), m_pCaptionText->GetHeight());
    m_pCaptionLine->SetRect(13, m_pCaptionText->GetRect().bottom + 1, w - 26, 1);
}

void Base::OnPaletteChanged()
{
    const checked_value<uint32_t> background = GetPaletteColor("DialogBackgroundColor");
    const checked_value<uint32_t> foreground = GetPaletteColor("DialogForegroundColor");
    const uint32_t uBackground = background.m_bValid ? background.m_val : 0xE1505050u;
    const uint32_t uForeground = foreground.m_bValid ? foreground.m_val : 0xFF919191u;
    const uint8_t uForegroundAlpha = static_cast<uint8_t>(uForeground >> 24);
    m_pBorderBox->SetColor(uForeground);
    m_pBorderBox->SetAlpha(uForegroundAlpha);
    m_pTopBox->SetColor(uForeground);
    m_pTopBox->SetAlpha(uForegroundAlpha);
    m_pInteriorBox->SetColor(uBackground);
    m_pInteriorBox->SetAlpha(static_cast<uint8_t>(uBackground >> 24));
    m_pCaptionText->SetColor(uForeground);
    m_pCaptionLine->SetColor(uForeground);
}

bool Base::OnDialogKeyDown(int nKey, unsigned, bool)
{
    if (nKey != 27)
        return false;
    Window* pFocus = GetFrame()->GetFocus();
    if (pFocus && pFocus->WantsEscapeKey())
        return false;
    OnCancel();
    return true;
}

void Base::CollectFading(Window* pWindow, std::vector<Window*>& vControls, std::vector<Window*>& vBrackets) const
{
    for (unsigned u = 0; u < pWindow->GetChildCount(); ++u) {
        if (Window* pChild = pWindow->GetChild(u))
            CollectFading(pChild, vControls, vBrackets);
    }
    if (pWindow == m_pCaptionText)
        return;
    if (dynamic_cast<BracketSet*>(pWindow))
        vBrackets.push_back(pWindow);
    else if (dynamic_cast<DialogFadingControl*>(pWindow))
        vControls.push_back(pWindow);
}

void Base::CollectFading(std::vector<Window*>& vControls, std::vector<Window*>& vBrackets) const
{
    for (Window* pRoot : m_fadingWindows) {
        if (pRoot)
            CollectFading(pRoot, vControls, vBrackets);
    }
}

void Base::OnOpened()
{
    m_eState = kVisible;
    m_firstAnimation = checked_value<unsigned>();
    if (!SetsInitialFocus())
        GetFrame()->FocusFirst();
    OnRectChanged();
    TestAutomation::SendEvent(m_strCaption, "FullyVisible");
}

void Base::Show()
{
    if (m_eState == kAppearing || m_eState == kVisible)
        return;
    Frame* pFrame = GetFrame();
    WindowAnimator& animator = pFrame->GetAnimator();
    if (m_eState == kDisappearing) {
        animator.CancelAnimationsWithTag(kTag);
        OnRectChanged();
    }
    m_eState = kAppearing;
    Window::Show();
    BringToFront(nullptr);
    pFrame->SetFocus(nullptr);
    pFrame->SetActiveDialog(this);
    OnBeforeShow();
    std::vector<Window*> vTabOrder;
    GetTabOrder(vTabOrder);
    pFrame->SetTabOrder(vTabOrder);

    if (m_iStyle == 4) {
        OnOpened();
    } else {
        const int h = GetHeight();
        Box* const boxes[3] = {m_pBorderBox, m_pTopBox, m_pInteriorBox};
        m_firstAnimation = checked_value<unsigned>();
        const auto animateBox = [&](Box* pBox, const Rect& from) {
            const unsigned uId = animator.AnimateRect(kTag, pBox, static_cast<int32_t>(m_uRectDuration), from,
                                                      pBox->GetRect());
            if (!m_firstAnimation.m_bValid)
                m_firstAnimation = uId;
        };
        if (m_iStyle == 3) {
            const Point mouse = pFrame->GetMousePosition();
            if (mouse.x >= 0 && mouse.x <= kZoomWidthLimit && mouse.y >= 0 && mouse.y <= kZoomHeightLimit)
                m_zoomOrigin = Point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y);
            else
                m_zoomOrigin = Point(GetWidth() / 2, GetHeight() / 2);
            for (Box* pBox : boxes)
                animateBox(pBox, EmptyAt(m_zoomOrigin.m_val));
        } else if (m_iStyle == 2) {
            animateBox(m_pBorderBox, OneRow(m_pBorderBox->GetRect()));
            animateBox(m_pInteriorBox, OneRow(m_pInteriorBox->GetRect()));
        } else {
            const int dy = m_iStyle == 1 ? -h : h;
            for (Box* pBox : boxes)
                animateBox(pBox, Moved(pBox->GetRect(), dy));
        }

        const int32_t nCaption = m_iStyle == 1 ? 0 : static_cast<int32_t>(m_uCaptionDuration);
        const unsigned uCaption = animator.AnimateAlphaAndText(kTag, m_pCaptionText, nCaption, uint8_t(0),
                                                               uint8_t(255), String(), m_strCaption,
                                                               m_firstAnimation);
        animator.AnimateRect(kTag, m_pCaptionLine, nCaption, NoWidth(m_pCaptionLine->GetRect()),
                             m_pCaptionLine->GetRect(), m_firstAnimation);
        for (Window* pRoot : m_fadingWindows) {
            for (unsigned u = 0; pRoot && u < pRoot->GetChildCount(); ++u) {
                if (BracketSet* pBrackets = dynamic_cast<BracketSet*>(pRoot->GetChild(u)))
                    pBrackets->AnimateBracketIn(kTag, static_cast<unsigned>(nCaption), m_firstAnimation);
            }
        }

        const checked_value<unsigned> after = uCaption != 0 ? checked_value<unsigned>(uCaption) : m_firstAnimation;
        OnShowAnimation(kTag, m_uFadeDuration, after);
        std::vector<Window*> vControls;
        std::vector<Window*> vBrackets;
        CollectFading(vControls, vBrackets);
        // The first control carries the end of the opening; without one the
        // dialog stays appearing until it is closed.
        bool bFirst = true;
        for (Window* pControl : vControls) {
            WindowAnimator::Completion completion;
            if (bFirst)
                completion = [this]() { OnOpened(); };
            bFirst = false;
            animator.FadeIn(kTag, pControl, static_cast<int32_t>(m_uFadeDuration), after, completion);
        }
        for (Window* pBrackets : vBrackets)
            static_cast<BracketSet*>(pBrackets)->FadeInCaption(kTag, m_uCaptionDuration, after);
    }

    if (m_bCacheText)
        pFrame->GetCanvas()->SetTextCaching(this, true);
    OnShown();
    m_sigShown();
}

void Base::Close(bool bAnimate)
{
    if (m_eState == kHidden || m_eState == kDisappearing)
        return;
    Frame* pFrame = GetFrame();
    WindowAnimator& animator = pFrame->GetAnimator();
    if (m_eState == kAppearing) {
        animator.CancelAnimationsWithTag(kTag);
        Finish();
        return;
    }
    if (m_iStyle == 4 || !bAnimate) {
        Finish();
        return;
    }

    m_eState = kDisappearing;
    pFrame->SetFocus(nullptr);
    OnCloseAnimation(kTag, m_uFadeDuration, checked_value<unsigned>());
    std::vector<Window*> vControls;
    std::vector<Window*> vBrackets;
    CollectFading(vControls, vBrackets);
    m_firstAnimation = checked_value<unsigned>();
    for (Window* pControl : vControls) {
        const unsigned uId = animator.FadeOut(kTag, pControl, static_cast<int32_t>(m_uFadeDuration));
        if (!m_firstAnimation.m_bValid)
            m_firstAnimation = uId;
    }
    for (Window* pBrackets : vBrackets)
        static_cast<BracketSet*>(pBrackets)->FadeOutCaption(kTag, m_uCaptionDuration, checked_value<unsigned>());

    const int32_t nCaption = m_iStyle == 1 ? 0 : static_cast<int32_t>(m_uCaptionDuration);
    const unsigned uCaption = animator.FadeOut(kTag, m_pCaptionText, nCaption, m_firstAnimation);
    animator.AnimateRect(kTag, m_pCaptionLine, nCaption, m_pCaptionLine->GetRect(),
                         NoWidth(m_pCaptionLine->GetRect()), m_firstAnimation);
    for (Window* pRoot : m_fadingWindows) {
        for (unsigned u = 0; pRoot && u < pRoot->GetChildCount(); ++u) {
            if (BracketSet* pBrackets = dynamic_cast<BracketSet*>(pRoot->GetChild(u)))
                pBrackets->AnimateBracketOut(kTag, static_cast<unsigned>(nCaption), m_firstAnimation);
        }
    }

    const checked_value<unsigned> after = uCaption != 0 ? checked_value<unsigned>(uCaption) : m_firstAnimation;
    const int32_t nRect = static_cast<int32_t>(m_uRectDuration);
    const WindowAnimator::Completion finish = [this]() { Finish(); };
    if (m_iStyle == 3) {
        const Point origin = m_zoomOrigin.m_bValid ? m_zoomOrigin.m_val : Point(GetWidth() / 2, GetHeight() / 2);
        m_zoomOrigin = checked_value<Point>();
        animator.AnimateRect(kTag, m_pBorderBox, nRect, m_pBorderBox->GetRect(), EmptyAt(origin), after);
        animator.AnimateRect(kTag, m_pTopBox, nRect, m_pTopBox->GetRect(), EmptyAt(origin), after);
        animator.AnimateRect(kTag, m_pInteriorBox, nRect, m_pInteriorBox->GetRect(), EmptyAt(origin), after, finish);
    } else if (m_iStyle == 2) {
        animator.AnimateRect(kTag, m_pBorderBox, nRect, m_pBorderBox->GetRect(), OneRow(m_pBorderBox->GetRect()),
                             after);
        animator.AnimateRect(kTag, m_pInteriorBox, nRect, m_pInteriorBox->GetRect(),
                             OneRow(m_pInteriorBox->GetRect()), after, finish);
    } else {
        const int dy = m_iStyle == 1 ? -GetHeight() : GetHeight();
        animator.AnimateRect(kTag, m_pBorderBox, nRect, m_pBorderBox->GetRect(), Moved(m_pBorderBox->GetRect(), dy),
                             after);
        animator.AnimateRect(kTag, m_pTopBox, nRect, m_pTopBox->GetRect(), Moved(m_pTopBox->GetRect(), dy), after);
        animator.AnimateRect(kTag, m_pInteriorBox, nRect, m_pInteriorBox->GetRect(),
                             Moved(m_pInteriorBox->GetRect(), dy), after, finish);
    }
}

void Base::Finish()
{
    m_eState = kHidden;
    m_firstAnimation = checked_value<unsigned>();
    Window::Hide();
    OnHidden();
    m_sigHidden();
    if (m_bCacheText)
        GetFrame()->GetCanvas()->SetTextCaching(this, false);
    GetFrame()->OnDialogClosed(this);
    OnRectChanged();
    OnHideAnimation(kTag, m_uFadeDuration, checked_value<unsigned>());
    TestAutomation::SendEvent(m_strCaption, "FullyHidden");
}

} // namespace Dialog
} // namespace UI
