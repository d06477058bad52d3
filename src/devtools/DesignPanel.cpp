#include "devtools/DesignPanel.h"

#include "base/PropertyTypeRegistry.h"
#include "devtools/DesignPanelControls.h"
#include "devtools/DesignPanelStyle.h"
#include "devtools/PropertyRowView.h"
#include "devtools/WindowTreeView.h"
#include "params/BoolParamConfigFile.h"
#include "ui/core/Box.h"
#include "ui/core/Canvas.h"
#include "ui/core/Design.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollView.h"
#include "ui/core/Text.h"
#include "ui/core/WindowFactory.h"
#include "ui/native/HostWindow.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"
#include "ui/widgets/HorizontalPanes.h"

namespace UI {
namespace DesignPanel {

namespace {

const float kDefaultSplit = 0.618f;
const int32_t kForceInterval = 33;

} // namespace

LeftPane::LeftPane(Frame* pFrame, Window* pParent, const String& name, Design* pDesign, const Style* pStyle)
    : Window(pFrame, pParent, name), m_pDesign(pDesign)
{
    m_pComboBox = new ComboBox(pFrame, this, "New Window ComboBox", pStyle, "New Window: ");
    std::vector<String> vItems(1, String("Select type..."));
    for (const String& type : pFrame->GetCanvas()->GetWindowFactory().GetTypeNames())
        vItems.push_back(type);
    m_pComboBox->SetItems(vItems);
    m_pComboBox->m_sigChanged.connect([this]() { OnTypeChosen(); }, *this);
    m_pDesign->m_designChanged.connect([this]() { OnSelectionChanged(); }, *this);
    m_pTreeView = new WindowTreeView(pFrame, this, "Design window tree", pDesign);
    m_pTreeView->SetCaptionFont(pStyle->GetSmallFont());
    m_pComboBox->SetEnabled(m_pDesign->GetSelection().size() == 1);
    if (!m_pDesign->GetSelection().empty())
        m_pTreeView->SetTarget(m_pDesign->GetSelection().front());
}

void LeftPane::OnSelectionChanged()
{
    const std::vector<Window*>& vSelection = m_pDesign->GetSelection();
    m_pComboBox->SetEnabled(vSelection.size() == 1);
    if (!vSelection.empty())
        m_pTreeView->SetTarget(vSelection.front());
}

void LeftPane::OnRectChanged()
{
    const int nLabel = m_pComboBox->GetLabel() ? m_pComboBox->GetLabelWidth() : 0;
    m_pComboBox->SetRect(nLabel + m_pComboBox->GetLabelSpacing() + 5, 0, m_pComboBox->GetWidth(),
                         m_pComboBox->GetHeight());
    const int h = m_pComboBox->GetHeight();
    m_pTreeView->SetRect(0, m_pComboBox->GetRect().bottom + 3, GetWidth() - 1, GetHeight() - h - 3);
}

void LeftPane::OnTypeChosen()
{
    const checked_value<unsigned> chosen = m_pComboBox->GetSelection();
    const std::vector<String> vItems = m_pComboBox->GetItems();
    if (!chosen.IsValid() || chosen.Get() == 0 || chosen.Get() >= vItems.size() ||
        m_pDesign->GetSelection().size() != 1)
        return;
    Window* pTarget = m_pDesign->GetSelection().front();
    const String type = vItems[chosen.Get()];
    const Rect box = m_pComboBox->GetFrameRect();
    String name;
    if (!Native::RunInlineTextEditor(GetFrame(), Point(box.left + box.GetWidth() / 2, box.top + box.GetHeight() / 2),
                                     name, m_pComboBox->GetWidth(), std::vector<char>(), false, 2))
        return;
    // The editor runs a modal loop, in which the window may go.
    if (m_pDesign->GetSelection().size() != 1 || m_pDesign->GetSelection().front() != pTarget)
        return;
    if (pTarget->FindChild(name)) {
        Native::Dialog::ShowMessage(GetFrame()->GetNativeView(), "Error",
                                    String("Child window %1 already exists, cannot create it.").Arg(name), false, 1);
        return;
    }
    Window* pMade =
        GetFrame()->GetCanvas()->GetWindowFactory().Create(type, pTarget->GetFrame(), pTarget, name);
    pTarget->Invalidate();
    if (!pMade) {
        Native::Dialog::ShowMessage(GetFrame()->GetNativeView(), "Error",
                                    String("Could not create a child window of type %1").Arg(type), false, 1);
        return;
    }
    pMade->SetLayoutMode(5);
    m_pDesign->SelectWindow(pMade);
}

DesignPanel::DesignPanel(Frame* pFrame, Window* pParent, const String& name, Design* pDesign,
                         Util::ConfigFile* pSettings)
    : Window(pFrame, pParent, name),
      m_pDesign(pDesign),
      m_pStyle(new Style(pFrame->GetCanvas())),
      m_splitterPosition(pSettings, "DesignPanel/PropertiesSplitterPos", kDefaultSplit)
{
    m_pForceEnable = new Controller::BoolParamConfigFile(true, pSettings, "DesignPanel/ForceDesignEnable", false);
    AddChild(m_pForceEnable);
    m_pCheckBox = new CheckBox(pFrame, this, "DesignPanel Force Enable CheckBox", "Force Design Enable",
                               m_pForceEnable, m_pStyle.get());
    // Wide enough for its label, so that the layout's right margin holds
    // the whole of it.
    m_pCheckBox->UpdateLayout();
    m_pTitle = m_pStyle->CreateTitle(pFrame, this, "Target window name text");
    m_pLeftPane = new LeftPane(pFrame, this, "DesignPanel Left Pane", pDesign, m_pStyle.get());
    m_pList = new ScrollView(pFrame, this, "DesignPanel Properties List", 1, 1, 1, nullptr, nullptr,
                             checked_value<uint32_t>());
    Splitter* pSplitter =
        new Splitter(pFrame, this, "Properties Splitter", kOrientationHorizontal, m_pStyle.get());
    m_pPanes = new HorizontalPanes(pFrame, this, "Properties Split", pSplitter, m_pLeftPane, m_pList);
    const float fStored = m_splitterPosition.Get();
    if (fStored >= 0.0f && fStored <= 1.0f)
        m_pPanes->SetSplit(fStored);
    m_pPanes->m_sigSplitChanged.connect([this](float fSplit) { m_splitterPosition.Set(fSplit); }, *this);
    HorizontalPanes* pPanes = m_pPanes;
    pSplitter->m_sigDoubleClicked.connect([pPanes]() { pPanes->SetSplit(kDefaultSplit); }, *this);
    m_pBackground = new Box(pFrame, this, "Background Box", false, 0, Style::GetBackgroundColor());
    m_pDesign->m_designChanged.connect([this]() { RebuildRows(); }, *this);
    RebuildRows();
    m_pForceEnable->m_sigValueChanged.connect([this](const bool&) { UpdateForce(); }, *this);
    m_uTimer = pFrame->AddTimer(this, kForceInterval, false);
    Layout();
}

DesignPanel::~DesignPanel()
{
    GetFrame()->RemoveTimer(m_uTimer);
}

void DesignPanel::OnRectChanged()
{
    Layout();
}

void DesignPanel::OnTimer(unsigned uTimerId)
{
    if (uTimerId != m_uTimer)
        return;
    // The window whose rows are shown went since the last rebuild.
    if (m_pList->GetContentCount() > 0 && !m_rowsAlive.connected())
        RebuildRows();
    UpdateForce();
}

void DesignPanel::Layout()
{
    const int W = GetWidth();
    const int H = GetHeight();
    m_pBackground->SetRect(0, 0, W, H);
    m_pBackground->SendToBack(nullptr);
    m_pTitle->SetRect(5, 5, m_pTitle->GetWidth(), m_pTitle->GetHeight());
    m_pCheckBox->SetRect(GetRect().right - m_pCheckBox->GetWidth() - 24, 5, m_pCheckBox->GetWidth(),
                         m_pCheckBox->GetHeight());
    m_pPanes->SetRect(0, 50, W, H - 50);
}

void DesignPanel::RebuildRows()
{
    while (m_pList->GetContentCount() > 0)
        delete m_pList->GetContentWindow(m_pList->GetContentCount() - 1);
    m_rowsAlive.disconnect();
    const std::vector<Window*>& vSelection = m_pDesign->GetSelection();
    if (vSelection.empty() || !vSelection.front()) {
        m_pTitle->SetText(String(""));
        return;
    }
    Window* pWindow = vSelection.front();
    m_rowsAlive = m_rowsWatch.connect([]() {}, *pWindow);
    m_pTitle->SetText(pWindow->GetName());
    Util::PropertyTypeRegistry& types = GetFrame()->GetCanvas()->GetPropertyTypes();
    for (const auto& property : pWindow->GetProperties()) {
        PropertyController* pController = CreatePropertyController(pWindow, &types, property);
        const unsigned uIndex = m_pList->GetContentCount();
        PropertyRowView* pRow = new PropertyRowView(GetFrame(), m_pList, String("Property View %1").Arg(uIndex),
                                                    m_pStyle.get(), pController);
        pRow->AddChild(pController);
        m_pList->InsertContent(uIndex, pRow, checked_value<int>(), checked_value<int>());
    }
    Layout();
}

void DesignPanel::UpdateForce()
{
    Native::HostWindow* pHost = GetFrame()->GetHostWindow();
    const bool bShown = pHost && (pHost->HasOwnWindow() ? pHost->IsShown() : pHost->GetNativeView() != nullptr);
    m_pDesign->SetForceEnabled(m_pForceEnable->GetValue() && bShown);
    m_pDesign->Update();
}

} // namespace DesignPanel
} // namespace UI
