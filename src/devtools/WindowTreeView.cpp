/*
 * Shows a window's relatives as push buttons that are thrown away and made anew at each rebuild.
 * SetTarget and OnRectChanged lead to Rebuild, which clears the old buttons, makes one for each
 * relative, and has Layout place them. Paint then draws the lines and faces from the resulting
 * rectangles and visibility. The windows shown belong to the edited Frame, so the view holds plain
 * pointers to them and relies on tracked connections to learn of their end.
 */
#include "devtools/WindowTreeView.h"

#include "ui/core/Design.h"
#include "ui/graphics/DrawContext.h"
#include "ui/widgets/PushButton.h"

namespace UI {

namespace {

const uint32_t kBlack = 0xFF000000u;
// A plain push button draws only its caption, white by default: on the
// panel's white ground the buttons get a face, a frame and black captions.
const uint32_t kButtonFace = 0xFFFFFFFFu;
const uint32_t kButtonFrame = 0xFF666666u;
const int kGap = 3;

Point Centre(const Window& window)
{
    const Rect& r = window.GetRect();
    return Point(r.left + window.GetWidth() / 2, r.top + window.GetHeight() / 2);
}

} // namespace

WindowTreeView::WindowTreeView(Frame* pFrame, Window* pParent, const String& name, Design* pDesign)
    : Window(pFrame, pParent, name), m_pDesign(pDesign)
{
}

WindowTreeView::~WindowTreeView()
{
    Clear();
}

void WindowTreeView::SetTarget(Window* pTarget)
{
    if (!pTarget)
        return;
    m_pTarget = pTarget;
    m_targetAlive.disconnect();
    // The slot is empty on purpose: only whether it is still connected matters. The old watch is
    // cut first, so m_targetAlive speaks for the new target alone.
    m_targetAlive = m_targetWatch.connect([]() {}, *pTarget);
    Rebuild();
}

void WindowTreeView::OnRectChanged()
{
    // The target may have been destroyed since: the watch ended with it.
    if (m_pTarget && !m_targetAlive.connected()) {
        m_pTarget = nullptr;
        Clear();
    }
    if (m_pTarget)
        Rebuild();
}

void WindowTreeView::Clear()
{
    m_pTargetButton.reset();
    m_pParentButton.reset();
    m_pParentWindow = nullptr;
    m_vSiblings.clear();
    m_vChildren.clear();
}

std::shared_ptr<PushButton> WindowTreeView::MakeButton(Window* pShown, const char* pSuffix)
{
    std::shared_ptr<PushButton> pButton(
        new PushButton(GetFrame(), this, pShown->GetName() + pSuffix, pShown->GetName(), checked_value<String>()));
    pButton->m_clrCaption = kBlack;
    pButton->m_nCaptionFont = m_uCaptionFont;
    // The slot captures the design and the shown window, not the view. The design must outlive the
    // buttons.
    Design* pDesign = m_pDesign;
    // Tracked by the shown window too: its destruction ends the connection.
    pButton->m_sigClicked.connect([pDesign, pShown]() { pDesign->SelectWindow(pShown); }, *pShown);
    return pButton;
}

void WindowTreeView::Rebuild()
{
    // Both callers have checked that the target is set. The old buttons go first, so none keeps a
    // rectangle or hidden state from the last layout.
    Clear();
    Window* pTarget = m_pTarget;
    m_pTargetButton = MakeButton(pTarget, " target button");
    m_pParentWindow = pTarget->GetParent();
    if (m_pParentWindow) {
        m_pParentButton = MakeButton(m_pParentWindow, " selection button");
        // The target is one of its parent's children, so it gets a button in this row as well as
        // the centre one; the suffixes keep their names apart.
        for (unsigned u = 0; u < m_pParentWindow->GetChildCount(); ++u) {
            Window* pSibling = m_pParentWindow->GetChild(u);
            if (pSibling)
                m_vSiblings.emplace_back(pSibling, MakeButton(pSibling, " selection button"));
        }
    }
    for (unsigned u = 0; u < pTarget->GetChildCount(); ++u) {
        if (Window* pChild = pTarget->GetChild(u))
            m_vChildren.emplace_back(pChild, MakeButton(pChild, " selection button"));
    }
    Layout();
    Invalidate();
}

void WindowTreeView::PlaceRow(PushButton& centre, const std::vector<Entry>& vEntries, size_t uFirst, int nWidth,
                              bool bHideAfterHidden)
{
    const Rect c = centre.GetRect();
    const PushButton* pPrevious = nullptr;
    bool bHidden = false;
    // Each button is placed against the one before it, whose left edge tells which side is being
    // filled. With the centre's left at 80 and widths of 30, the first goes to 47 and the second
    // to 14. The third would start at -19, so it moves to the right of the centre.
    for (size_t k = uFirst; k < vEntries.size(); ++k) {
        PushButton& button = *vEntries[k].second;
        const int w = button.GetWidth();
        bool bHide = false;
        bool bPlace = true;
        int x = 0;
        if (!pPrevious) {
            x = c.left - w - kGap;
        } else {
            const Rect p = pPrevious->GetRect();
            if (p.left < c.left) {
                x = p.left - w - kGap;
                if (x < 0)
                    x = c.right + kGap;
                else if (x == 0)
                    bHide = true;
            } else if (p.left > c.left) {
                x = p.right + kGap;
                // On the right, a button that would reach the view's width is hidden instead of
                // placed.
                bHide = p.right + w + kGap >= nWidth;
            } else {
                bHide = true;
            }
            bPlace = !bHide;
        }
        if (bPlace)
            button.SetRect(x, c.top, w, button.GetHeight());
        // With bHideAfterHidden, one hidden button hides all that follow, even those with room.
        // Nothing shows them again, as Layout runs only on buttons just made by Rebuild.
        if (bHide || (bHideAfterHidden && bHidden)) {
            button.Hide();
            bHidden = true;
        }
        pPrevious = &button;
    }
}

void WindowTreeView::Layout()
{
    if (!m_pTargetButton)
        return;
    const int W = GetWidth();
    const int H = GetHeight();
    if (m_pParentButton)
        m_pParentButton->SetRect(W / 2 - m_pParentButton->GetWidth() / 2, H / 4, m_pParentButton->GetWidth(),
                                 m_pParentButton->GetHeight());
    // The rows start at a quarter, a half and three quarters of the height: 50, 100 and 150 for
    // 200. Multiplying before dividing loses less to rounding: for 102 the last row starts at 76,
    // not 75.
    m_pTargetButton->SetRect(W / 2 - m_pTargetButton->GetWidth() / 2, 2 * H / 4, m_pTargetButton->GetWidth(),
                             m_pTargetButton->GetHeight());
    // The target button is not in the list, so its row starts at entry 0. The children have no
    // separate centre: the first child takes that place and the row goes on from entry 1.
    PlaceRow(*m_pTargetButton, m_vSiblings, 0, W, false);
    if (!m_vChildren.empty()) {
        PushButton& first = *m_vChildren.front().second;
        first.SetRect(W / 2 - first.GetWidth() / 2, 3 * H / 4, first.GetWidth(), first.GetHeight());
        PlaceRow(first, m_vChildren, 1, W, true);
    }
}

void WindowTreeView::Paint(DrawContext& dc)
{
    // Rect takes left, right, top and bottom, with the last pixel included, hence the -1.
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, kBlack, 255);
    if (m_pParentButton) {
        const Point top = Centre(*m_pParentButton);
        for (const Entry& entry : m_vSiblings) {
            if (entry.second->IsVisible())
                dc.DrawLine(top, Centre(*entry.second), kBlack, true, 255);
        }
        // A parent button exists only together with a target button, which Rebuild makes first, so
        // no check is needed here.
        dc.DrawLine(top, Centre(*m_pTargetButton), kBlack, true, 255);
    }
    if (m_pTargetButton) {
        const Point middle = Centre(*m_pTargetButton);
        for (const Entry& entry : m_vChildren) {
            if (entry.second->IsVisible())
                dc.DrawLine(middle, Centre(*entry.second), kBlack, true, 255);
        }
    }
    // Lines run from centre to centre, so the faces are filled after them to cover the ends. The
    // base paint comes last; earlier, the faces would cover what it draws.
    for (Window* pButton : GetButtons()) {
        if (!pButton->IsVisible())
            continue;
        const Rect& r = pButton->GetRect();
        dc.FillRect(r, 1, kButtonFace, 255);
        dc.FillRect(r, 0, kButtonFrame, 255);
    }
    Window::Paint(dc);
}

std::vector<Window*> WindowTreeView::GetButtons() const
{
    // The pointers are borrowed and end with the next Clear. The parent and target buttons may be
    // absent, while row entries always hold a button.
    std::vector<Window*> vButtons;
    for (const std::shared_ptr<PushButton>* p : {&m_pParentButton, &m_pTargetButton})
        if (*p)
            vButtons.push_back(p->get());
    for (const std::vector<Entry>* pRow : {&m_vSiblings, &m_vChildren})
        for (const Entry& entry : *pRow)
            vButtons.push_back(entry.second.get());
    return vButtons;
}

} // namespace UI
