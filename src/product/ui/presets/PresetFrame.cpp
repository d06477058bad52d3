#include "product/ui/presets/PresetFrame.h"

namespace UI {

PresetFrame::PresetFrame(Frame* pFrame, Window* pParent, const String& name, Window* pChild, bool bGlare)
    : Window(pFrame, pParent, name), m_pChild(pChild), m_bGlare(bGlare)
{
}

PresetFrame::~PresetFrame() = default;

void PresetFrame::OnRectChanged()
{
    if (m_pChild && m_pChild->GetParent() == this)
        m_pChild->SetRect(0, 0, GetWidth(), GetHeight());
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
