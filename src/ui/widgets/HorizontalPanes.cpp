#include "ui/widgets/HorizontalPanes.h"

#include "ui/core/Splitter.h"

#include <cmath>

namespace UI {

HorizontalPanes::HorizontalPanes(Frame* pFrame, Window* pParent, const String& name, Splitter* pDivider,
                                 Window* pLeft, Window* pRight)
    : Window(pFrame, pParent, name), m_pDivider(pDivider), m_pLeft(pLeft), m_pRight(pRight)
{
    m_pDivider->SetParent(this, pFrame);
    m_pLeft->SetParent(this, pFrame);
    m_pRight->SetParent(this, pFrame);
    m_pDivider->BringToFront(nullptr);
    m_pDivider->m_sigMoved.connect([this](Splitter*, int32_t nPosition) { OnDividerMoved(nPosition); }, *this);
}

int HorizontalPanes::SplitColumn() const
{
    const float f = m_fSplit * static_cast<float>(GetWidth());
    return static_cast<int>(f < 0.0f ? f - 0.5f : f + 0.5f);
}

void HorizontalPanes::PlacePanes(int c)
{
    const int h = GetHeight();
    m_pLeft->SetRect(0, 0, c, h);
    m_pRight->SetRect(c, 0, GetWidth() - 1 - c, h);
}

void HorizontalPanes::SetSplit(float fSplit)
{
    if (!(fSplit >= 0.0f && fSplit <= 1.0f))
        return;
    m_fSplit = fSplit;
    m_sigSplitChanged(m_fSplit);
    OnRectChanged();
}

void HorizontalPanes::OnRectChanged()
{
    const int c = SplitColumn();
    m_pDivider->SetRect(c, 0, m_pDivider->GetWidth(), GetHeight());
    PlacePanes(c);
}

void HorizontalPanes::OnDividerMoved(int32_t nPosition)
{
    const int w = GetWidth();
    if (w == 0)
        return;
    const int p = nPosition < 0 ? 0 : nPosition > w ? w : nPosition;
    const Rect& divider = m_pDivider->GetRect();
    m_pDivider->SetRect(p, divider.top, m_pDivider->GetWidth(), m_pDivider->GetHeight());
    m_fSplit = static_cast<float>(p) / static_cast<float>(w);
    m_sigSplitChanged(m_fSplit);
    PlacePanes(SplitColumn());
}

} // namespace UI
