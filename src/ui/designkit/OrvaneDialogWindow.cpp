/*
 * Creates the parts of a dialog container and places them at every size change. The constructor
 * makes the ripples, the frame and the requested strips; OnRectChanged then derives their
 * rectangles from the window's size and the public width and height members. Order matters there:
 * the top and bottom ripples read the side ripples' rectangles, and the header and footer read the
 * frame's.
 */
#include "ui/designkit/OrvaneDialogWindow.h"

#include "ui/designkit/OrvaneDialogFooter.h"
#include "ui/designkit/OrvaneDialogFrame.h"
#include "ui/designkit/OrvaneDialogHeader.h"
#include "ui/designkit/OrvaneRipple.h"

namespace UI {

OrvaneDialogWindow::OrvaneDialogWindow(Frame* pFrame, Window* pParent, const String& name, int nSideWidth,
                                       bool bHeader, bool bFooter, const checked_value<int>& edgeHeight)
    : Window(pFrame, pParent, name), m_nSideRippleWidth{nSideWidth, nSideWidth},
      m_nEdgeRippleHeight{edgeHeight.m_bValid ? edgeHeight.m_val : 7, edgeHeight.m_bValid ? edgeHeight.m_val : 7}
{
    m_iLayoutMode = 4;
    const char* const pNames[4] = {"Left Ripple", "Right Ripple", "Top Ripple", "Bottom Ripple"};
    for (unsigned u = 0; u < 4; ++u)
        m_ripples[u] = new OrvaneRipple(pFrame, this, pNames[u], Point(0, 0), 0.0f);
    m_pDialogFrame = new OrvaneDialogFrame(pFrame, this, "Dialog Frame");
    if (bHeader)
        m_pHeader = new OrvaneDialogHeader(pFrame, this, "Dialog Header");
    if (bFooter)
        m_pFooter = new OrvaneDialogFooter(pFrame, this, "Dialog Footer");
}

OrvaneDialogWindow::~OrvaneDialogWindow()
{
    delete m_pFooter;
    delete m_pHeader;
}

void OrvaneDialogWindow::OnRectChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    // A new value in the public width and height members shows at the next change of size, because
    // an unchanged size ends here.
    if (m_lastSize.m_bValid && m_lastSize.m_val == Point(W, H))
        return;
    m_lastSize = checked_value<Point>(Point(W, H));
    const int lw = m_nSideRippleWidth[0];
    const int rw = m_nSideRippleWidth[1];
    const int th = m_nEdgeRippleHeight[0];
    const int bh = m_nEdgeRippleHeight[1];
    OrvaneRipple* pLeft = m_ripples[kLeftRipple];
    OrvaneRipple* pRight = m_ripples[kRightRipple];
    OrvaneRipple* pTop = m_ripples[kTopRipple];
    OrvaneRipple* pBottom = m_ripples[kBottomRipple];
    pLeft->SetRect(0, 0, lw + 2, H);
    pRight->SetRect(W - rw - 2, 0, rw + 2, H);
    // Right edges are inclusive: with lw = 5 the left ripple covers columns 0 to 6, so the top one
    // starts at 7 and ends just before the right one.
    const int nTopLeft = pLeft->GetRect().right + 1;
    pTop->SetRect(nTopLeft, 0, pRight->GetRect().left - nTopLeft, th + 2);
    pBottom->SetRect(pTop->GetRect().left, H - bh - 2, pTop->GetWidth(), bh + 2);
    for (OrvaneRipple* pRipple : {pRight, pTop, pBottom})
        pRipple->SetTileOffset(pRipple->GetRect().left - pLeft->GetRect().left,
                               pRipple->GetRect().top - pLeft->GetRect().top);
    // The ripples are 2 pixels thicker than their nominal widths, so the frame overlaps each of
    // them by 2.
    m_pDialogFrame->SetRect(lw, th, W - lw - rw, H - th - bh);
    const Rect& frame = m_pDialogFrame->GetRect();
    if (m_pHeader)
        m_pHeader->SetRect(frame.left + 7, frame.top + 7, frame.GetWidth() - 14, m_nHeaderHeight);
    // The footer's last row is frame.bottom - 7, which leaves 7 rows below it, the same margin as
    // above the header.
    if (m_pFooter)
        m_pFooter->SetRect(frame.left + 7, frame.bottom - m_nFooterHeight - 6, frame.GetWidth() - 14,
                           m_nFooterHeight);
}

} // namespace UI
