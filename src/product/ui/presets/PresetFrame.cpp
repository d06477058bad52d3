/*
 * Keeps a child window it does not own placed inside the border whenever the frame's rectangle
 * changes, but only while that child is parented here: a frame of 300 x 200 gives it 204 x 142.
 */
#include "product/ui/presets/PresetFrame.h"

#include <algorithm>

namespace UI {

PresetFrame::PresetFrame(Frame* pFrame, Window* pParent, const String& name, Window* pChild, bool bGlare)
    : ScrallFrame(pFrame, pParent, name, bGlare, 0), m_pChild(pChild)
{
}

PresetFrame::~PresetFrame() = default;

void PresetFrame::OnRectChanged()
{
    ScrallFrame::OnRectChanged();
    if (m_pChild && m_pChild->GetParent() == this)
        m_pChild->SetRect(kChildLeft, kChildTop, std::max(0, GetWidth() - kChildMarginX),
                          std::max(0, GetHeight() - kChildMarginY));
}

void PresetFrame::SetActive(bool bActive)
{
    m_bActive = bActive;
    if (bActive && m_pChild) {
        m_pChild->BringToFront(nullptr);
        m_pChild->Show();
    }
}

} // namespace UI
