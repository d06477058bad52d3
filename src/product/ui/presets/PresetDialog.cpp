/*
 * Holds a preset window that it does not own inside an in-frame dialog. SetDocked moves that
 * window in or lets it go, and while docked it follows the dialog's size. A close request from the
 * preset window closes the dialog, and OnHidden reports through m_sigClosed.
 */
#include "product/ui/presets/PresetDialog.h"

#include "product/ui/presets/PresetWindow.h"
#include "ui/core/Box.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Line.h"
#include "ui/core/Text.h"

namespace UI {
namespace Dialog {

Preset::Preset(Frame* pFrame, Window* pParent, Plugin*, int nHelpTopic, PresetWindow* pPresetWindow)
    : Base(pFrame, pParent, "Preset", "Preset Manager", 0, false, false), m_nHelpTopic(nHelpTopic), m_pPresetWindow(pPresetWindow)
{
    const checked_value<uint32_t> foreground = pFrame->GetCanvas()->GetPaletteColor("DialogForegroundColor");
    const checked_value<uint32_t> background = pFrame->GetCanvas()->GetPaletteColor("DialogBackgroundColor");
    if (foreground.IsValid()) {
        // The parts differ in type, so the casts give the braced list the single element type it
        // needs.
        for (Window* pPart : {static_cast<Window*>(m_pBorderBox), static_cast<Window*>(m_pTopBox),
                              static_cast<Window*>(m_pCaptionText), static_cast<Window*>(m_pCaptionLine)})
            pPart->SetColor(foreground.Get());
    }
    if (background.IsValid()) {
        m_pInteriorBox->SetColor(background.Get());
        // The top byte is the alpha: 0xC0102030 gives 192.
        m_pInteriorBox->SetAlpha(static_cast<uint8_t>(background.Get() >> 24));
    }
    SetSize(kWidth, kHeight);
    if (m_pPresetWindow) {
        m_pPresetWindow->m_sigCloseRequested.connect([this] { Close(true); }, *this);
        AddFadingWindow(m_pPresetWindow);
    }
}

// A preset window that already has another parent is left where it is.
Preset::~Preset()
{
    // The preset window is not ours: let it go before the tree is torn down.
    if (m_pPresetWindow && m_pPresetWindow->GetParent() == this)
        m_pPresetWindow->SetParent(nullptr, GetFrame());
}

void Preset::OnRectChanged()
{
    // While undocked, the preset window must not take on the dialog's size.
    if (m_bDocked && m_pPresetWindow)
        m_pPresetWindow->SetRect(0, 0, GetWidth(), GetHeight());
    Base::OnRectChanged();
}

void Preset::OnHidden()
{
    m_sigClosed();
}

void Preset::GetTabOrder(std::vector<Window*>& vTabOrder)
{
    if (m_pPresetWindow)
        m_pPresetWindow->GetFocusWindows(vTabOrder);
}

void Preset::SetDocked(bool bDocked)
{
    // Kept even without a preset window, so IsDocked reports the last request.
    m_bDocked = bDocked;
    if (!m_pPresetWindow)
        return;
    if (bDocked) {
        m_pPresetWindow->SetParent(this, GetFrame());
        // Docking does not change the dialog's own size, so OnRectChanged cannot be counted on to
        // fit the window.
        m_pPresetWindow->SetRect(0, 0, GetWidth(), GetHeight());
        m_pPresetWindow->Show();
    } else {
        RemoveFadingWindow(m_pPresetWindow);
    }
}

} // namespace Dialog
} // namespace UI
