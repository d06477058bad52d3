#include "product/ui/presets/PresetWindow.h"

#include "dsp/framework/DSPSetImpl.h"
#include "plugin/Plugin.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetHub.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperPushButton.h"

namespace UI {

namespace {

void SetCaption(PushButton* pButton, const char* pCaption)
{
    if (Util::PropertyHolder::PropertyValue* pProperty = pButton->FindProperty(PushButton::kCaptionTextProperty)) {
        pProperty->m_value = String(pCaption);
        (*pProperty->m_pSigChanged)();
    }
}

} // namespace

PresetWindow::PresetWindow(Frame* pFrame, Window* pParent, Plugin* pPlugin, int nHelpTopic, const Point& position,
                           Preset::PresetHub* pHub)
    : Window(pFrame, pParent, "PresetWindow"), m_pPlugin(pPlugin), m_pHub(pHub), m_nHelpTopic(nHelpTopic)
{
    m_pNameText = new Text(pFrame, this, "Preset Name Text", String(), 1);
    m_pDockButton = new OrvaneProperPushButton(pFrame, this, "Dock Button", "Dock");
    m_pDockButton->SetToolTip("Docks or undocks the preset manager");
    m_pDockButton->m_sigClicked.connect([this] { m_sigDockRequested(); }, *this);
    m_pCloseButton = new OrvaneProperPushButton(pFrame, this, "Close Button", "X");
    m_pCloseButton->SetToolTip("Closes the preset manager");
    m_pCloseButton->m_sigClicked.connect([this] { m_sigCloseRequested(); }, *this);
    if (m_pHub)
        m_pHub->CurrentPresetNameSynced.connect([this](String) { ShowName(); }, *this);
    SetRect(position.x, position.y, kUndockedWidth, kUndockedHeight);
    ShowName();
}

PresetWindow::~PresetWindow() = default;

void PresetWindow::OnRectChanged()
{
    const int w = GetWidth();
    m_pCloseButton->SetRect(w - 26, 6, 20, 18);
    m_pDockButton->SetRect(w - 94, 6, 62, 18);
    m_pNameText->SetRect(8, 6, std::max(0, w - 110), 18);
}

void PresetWindow::CaptureWorkingState()
{
    if (Preset::PresetDSPInterfaceBase* pInterface = m_pPlugin->GetDSPSet().GetPresetInterface())
        m_workingState = pInterface->CaptureCurrent();
}

Point PresetWindow::GetPreferredSize() const
{
    return m_bDocked ? Point(kDockedWidth, kDockedHeight) : Point(kUndockedWidth, kUndockedHeight);
}

void PresetWindow::Refresh()
{
    if (m_bDocked)
        CaptureWorkingState();
    ShowName();
    Show();
}

void PresetWindow::SetDocked(bool bDocked)
{
    m_bDocked = bDocked;
    if (bDocked)
        SetRect(GetRect().left, GetRect().top, kDockedWidth, kDockedHeight);
    SetCaption(m_pDockButton, bDocked ? "Undock" : "Dock");
}

void PresetWindow::SetModified(bool bModified)
{
    if (bModified == m_bModified || (m_pHub && m_pHub->IsApplying()))
        return;
    m_bModified = bModified;
    ShowName();
}

void PresetWindow::ShowName()
{
    String name = m_pHub ? m_pHub->GetCurrentPresetName() : String();
    if (m_bModified)
        name = name + " *";
    m_pNameText->SetText(name);
}

} // namespace UI
