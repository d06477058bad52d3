/*
 * Assembles the options dialog and runs it from opening to OK or Cancel. The constructor hands
 * each page to AddTab, which gives tab, stack entry and page the same index, and then listens to
 * every parameter the pages report, so that a single flag records changes. RestoreLastTab and
 * SelectTab bring a page forward; showing the dialog takes the snapshots and Cancel writes them
 * back. Reset, help and the opening and closing animations concern the page in front, while
 * snapshots and hiding go to all pages.
 */
#include "product/ui/options/OptionDialog.h"

#include "base/ConfigFile.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "product/ui/options/ConvolveTab.h"
#include "product/ui/options/GeneralTab.h"
#include "product/ui/options/IOPanelTab.h"
#include "product/ui/options/ModulesTab.h"
#include "product/ui/options/AnalyserTab.h"
#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/core/Line.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/widgets/WindowStack.h"

#include <variant>

namespace UI {
namespace Dialog {

namespace {

const char* const kLastOptionTabKey = "LastOptionTab";
const int kPageWidth = 585;
const int kPageHeight = 300;
const int kCommandFlag = 0x20;
const int kKeyPageUp = 33;
const int kKeyPageDown = 34;

} // namespace

// The order of construction matters: the tab parent and the stack must exist before AddTab, and
// all pages must be in place before their parameters are connected and the layout is loaded.
Option::Option(Frame* pFrame, Window* pParent)
    : Base(pFrame, pParent, String("Option"), String(), 0, false, false), PluginWindow(this),
      m_pPlugin(GetPlugin())
{
    m_pOkButton = new OrvaneDialogButton(pFrame, this, String("OK Button"), String("OK"));
    m_pCancelButton = new OrvaneDialogButton(pFrame, this, String("Cancel Button"), String("Cancel"));
    m_pResetButton = new OrvaneDialogButton(pFrame, this, String("Reset Button"), String("Reset"));
    m_pHelpButton = new OrvaneDialogButton(pFrame, this, String("Help Button"), String("?"));
    m_pOkButton->m_sigClicked.connect([this] { OnOK(); }, *this);
    m_pCancelButton->m_sigClicked.connect([this] { OnCancel(); }, *this);
    m_pResetButton->m_sigClicked.connect([this] { OnResetButton(); }, *this);
    m_pHelpButton->m_sigClicked.connect([this] { OnHelpButton(); }, *this);
    m_pResetButton->SetToolTip(String("Reset all the options in this section"));
    m_pHelpButton->SetToolTip(String("Launch options menu help"));

    // Stays empty when there is no plug-in, and the text window is created all the same.
    String version;
    if (m_pPlugin)
        version = String("%1 %2").Arg(m_pPlugin->GetDefinition()->GetShortName()).Arg(m_pPlugin->GetVersionString(false));
    m_pVersionText = new Text(pFrame, this, String("Version Text"), version, 1);
    const checked_value<uint32_t> labelColor = GetPaletteColor(String("LabelTextColor"));
    // Without a palette entry the text keeps the colour it was created with.
    if (labelColor.m_bValid)
        m_pVersionText->SetColor(labelColor.m_val);
    m_pVersionText->SetEnabled(true);

    m_pTabParent = new Window(pFrame, this, String("Tab Parent"));
    // Only the corner matters here; AddTab keeps it and recomputes the size with each tab.
    m_pTabParent->SetRect(13, 15, m_pTabParent->GetWidth(), m_pTabParent->GetHeight());
    m_pTabParent->SetLayoutMode(4);

    m_pStack = new WindowStack(pFrame, this, String("Option Tab Stack"));

    const uint32_t uForeground = GetPaletteColor(String("DialogForegroundColor")).m_val;
    const uint32_t uBackground = GetPaletteColor(String("DialogBackgroundColor")).m_val;
    // Any of these frame parts may be null, so each is tested before it is coloured.
    for (Window* pPart : std::initializer_list<Window*>{m_pBorderBox, m_pTopBox, m_pCaptionText, m_pCaptionLine})
        if (pPart)
            pPart->SetColor(uForeground);
    if (m_pInteriorBox) {
        m_pInteriorBox->SetColor(uBackground);
        // The top byte of the colour is its alpha, set separately: 0xC0202020 would give 0xC0, or
        // 192.
        m_pInteriorBox->SetAlpha(static_cast<uint8_t>(uBackground >> 24));
    }

    // The order of these calls sets the indexes and must match TabIndex. The index is also what
    // the preferences store, so a page inserted in the middle would make an old stored value open
    // a different page.
    AddTab(new OptionTab::General(pFrame, m_pStack));
    AddTab(new OptionTab::Spectrum(pFrame, m_pStack));
    OptionTab::IOPanel* pIOPage = new OptionTab::IOPanel(pFrame, m_pStack);
    AddTab(pIOPage);
    pIOPage->m_meterDisplayTypeChanged.connect([this](unsigned uType) { m_sigDisplayTypeChanged(uType); }, *this);
    AddTab(new OptionTab::Modules(pFrame, m_pStack));
    AddTab(new OptionTab::Convolve(pFrame, m_pStack));

    // Any bound change, made here or anywhere else, makes the next OK report.
    for (OptionTab::Base* pPage : m_vPages) {
        for (const OptionTab::Base::BoundParam& bound : pPage->GetBoundParams()) {
            // The entries are pointers to different parameter types whose signals carry different
            // value types; the generic lambdas cover them all and ignore the value. Connecting
            // after the pages are built keeps their set-up from counting as a change.
            std::visit(
                [this](auto* pParam) {
                    pParam->m_sigValueChanged.connect([this](const auto&) { m_bChanged = true; }, *this);
                },
                bound);
        }
    }

    SetLayoutName(String("Layout_OptionDialog"));
    LoadLayoutFile();
}

Option::~Option() = default;

// Adds a page at the next free index, taken before the vectors grow, so that m_vTabs, m_vPages and
// the stack agree on it. The tab's click handler captures that number, so pages cannot be
// reordered later.
void Option::AddTab(OptionTab::Base* pPage)
{
    const unsigned uIndex = static_cast<unsigned>(m_vPages.size());
    pPage->SetSize(kPageWidth, kPageHeight);

    const String& caption = pPage->GetCaption();
    OrvaneProperTab* pTab = new OrvaneProperTab(GetFrame(), m_pTabParent, String("%1 Tab").Arg(caption), caption,
                                                OrvaneProperTab::kStyleSmall, 0, false, checked_value<unsigned>());
    // For a first caption measuring 40, the tab is 70 wide and starts at 0; the next one starts at
    // 70 - 7 = 63.
    const int nWidth = Text::MeasureText(GetFrame()->GetCanvas(), caption, checked_value<unsigned>(0u)).x + kTabPadding;
    const int x = m_vTabs.empty() ? 0 : m_vTabs.back()->GetRect().right - kTabOverlap;
    pTab->SetWidth(nWidth);
    pTab->SetRect(x, 0, nWidth, pTab->GetHeight());
    m_pTabParent->SetRect(m_pTabParent->GetRect().left, m_pTabParent->GetRect().top, pTab->GetRect().right + 5,
                          pTab->GetHeight());
    pTab->m_sigClicked.connect([this, uIndex] { SelectTab(uIndex); }, *this);

    m_vTabs.push_back(pTab);
    m_pStack->AddWindow(pPage, checked_value<unsigned>(uIndex));
    m_vPages.push_back(pPage);
    pPage->m_helpRequested.connect([this](unsigned uTopic) { m_sigHelpRequested(uTopic); }, *this);
    // The dialog opens the brackets of its own children only.
    AddFadingWindow(pPage);
    // Run after each addition; during construction the current index is still 0, so the first tab
    // is the one marked.
    for (unsigned u = 0; u < m_vTabs.size(); ++u)
        m_vTabs[u]->SetSelected(u == m_uCurrentTab);
}

// Choosing the tab first means the right page is in front when the showing begins and
// OnShowAnimation forwards to it.
void Option::Open(const checked_value<unsigned>& tab)
{
    if (tab.m_bValid)
        SelectTab(tab.m_val);
    Show();
}

// Calls ShowCurrentTab even if the index does not change, whereas SelectTab returns early for the
// current tab. A new dialog therefore gets its first page through here.
void Option::RestoreLastTab()
{
    // The stack is created after these buttons and OnRectChanged spreads it over the whole dialog,
    // so they are raised above it.
    m_pCancelButton->BringToFront(nullptr);
    m_pResetButton->BringToFront(nullptr);
    m_pHelpButton->BringToFront(nullptr);
    Util::ConfigFile* pSettings = GetSettings();
    const int32_t iStored = pSettings ? pSettings->GetInt(String(kLastOptionTabKey), 0) : 0;
    // The cast lets one comparison reject both ends: a stored -1 becomes a huge unsigned number
    // and falls back to the first tab, as 5 does with five pages, while 3 is accepted.
    const unsigned uStored = static_cast<unsigned>(iStored);
    m_uCurrentTab = uStored < GetTabCount() ? uStored : kTabGeneral;
    ShowCurrentTab();
}

void Option::SelectTab(unsigned uTab)
{
    if (uTab >= GetTabCount() || uTab == m_uCurrentTab)
        return;
    // Must be updated first, as both ShowCurrentTab and GetTabOrder read it.
    m_uCurrentTab = uTab;
    ShowCurrentTab();
    std::vector<Window*> vTabOrder;
    GetTabOrder(vTabOrder);
    GetFrame()->SetTabOrder(vTabOrder);
    if (Util::ConfigFile* pSettings = GetSettings())
        pSettings->SetInt(String(kLastOptionTabKey), static_cast<int32_t>(uTab));
}

void Option::ShowCurrentTab()
{
    m_pStack->ShowIndex(m_uCurrentTab);
    for (unsigned u = 0; u < m_vTabs.size(); ++u)
        m_vTabs[u]->SetSelected(u == m_uCurrentTab);
}

void Option::GetTabOrder(std::vector<Window*>& vTabOrder)
{
    // Guards the index into m_vPages below.
    if (m_vPages.empty())
        return;
    vTabOrder.push_back(m_pOkButton);
    vTabOrder.push_back(m_pCancelButton);
    vTabOrder.insert(vTabOrder.end(), m_vTabs.begin(), m_vTabs.end());
    m_vPages[m_uCurrentTab]->CollectFocusWindows(vTabOrder);
    vTabOrder.push_back(m_pHelpButton);
    vTabOrder.push_back(m_pResetButton);
}

// Holding the keys down keeps stepping, since bRepeat is not looked at. Other keys go to the base
// class.
bool Option::OnDialogKeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    const unsigned uCount = GetTabCount();
    if ((uModifiers & kCommandFlag) && uCount != 0 && (nKey == kKeyPageUp || nKey == kKeyPageDown)) {
        // Adding the count before subtracting avoids unsigned underflow: with five pages, Page Up
        // on page 0 gives (0 + 5 - 1) % 5 = 4, and Page Down on page 4 gives 0. The test for a
        // zero count keeps the modulo valid.
        SelectTab(nKey == kKeyPageDown ? (m_uCurrentTab + 1) % uCount : (m_uCurrentTab + uCount - 1) % uCount);
        return true;
    }
    return Base::OnDialogKeyDown(nKey, uModifiers, bRepeat);
}

// Nothing is written here because the values are already live. The flag also records changes made
// while the dialog was closed, so OK may report even if the user touched nothing.
void Option::OnOK()
{
    Close(true);
    if (m_pPlugin)
        m_pPlugin->PostEditorRefresh();
    if (m_bChanged)
        m_optionsChanged();
    m_bChanged = false;
}

void Option::OnCancel()
{
    for (OptionTab::Base* pPage : m_vPages)
        pPage->RestoreSnapshot();
    Close(true);
    if (m_pPlugin)
        m_pPlugin->PostEditorRefresh();
    // Cleared last: restoring the snapshots changes bound values and so sets the flag again, which
    // would make the next OK report a change that was cancelled.
    m_bChanged = false;
}

// Takes no new snapshot, so Cancel can still undo a reset.
void Option::OnResetButton()
{
    if (!m_vPages.empty())
        m_vPages[m_uCurrentTab]->ResetToDefaults();
    if (m_pPlugin)
        m_pPlugin->PostEditorRefresh();
}

void Option::OnHelpButton()
{
    if (!m_vPages.empty())
        m_sigHelpRequested(m_vPages[m_uCurrentTab]->GetHelpTopic());
}

// Taken at each showing rather than in the constructor, so Cancel returns to the values of this
// opening. All pages are covered because the user may edit several before closing.
void Option::OnShown()
{
    for (OptionTab::Base* pPage : m_vPages)
        pPage->TakeSnapshot();
}

// The pages are children of the stack, not of the dialog, so the animation has to be passed on to
// them; only the page in front takes part.
void Option::OnShowAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                             const checked_value<unsigned>& after)
{
    if (!m_vPages.empty())
        m_vPages[m_uCurrentTab]->OnDialogOpening(tag, uDuration, after);
}

void Option::OnCloseAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                              const checked_value<unsigned>& after)
{
    if (!m_vPages.empty())
        m_vPages[m_uCurrentTab]->OnDialogClosing(tag, uDuration, after);
}

// Goes to every page, unlike the two above, since the user may have switched tabs while the dialog
// was open.
void Option::OnHideAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                             const checked_value<unsigned>& after)
{
    for (OptionTab::Base* pPage : m_vPages)
        pPage->OnDialogHidden(tag, uDuration, after);
}

void Option::OnRectChanged()
{
    // Null until the constructor creates the stack; an earlier size change runs only the base
    // part.
    if (m_pStack) {
        m_pStack->SetRect(0, 0, GetWidth(), GetHeight());
        // The stack puts its pages at its corner: each keeps the place its
        // own layout gives it, below the tabs.
        for (OptionTab::Base* pPage : m_vPages) {
            const Rect& place = pPage->GetLayoutRect();
            // A page without a layout rectangle stays where the stack put it. The others take only
            // their position from the layout, as the size is fixed.
            if (place.GetWidth() > 0)
                pPage->SetRect(place.left, place.top, kPageWidth, kPageHeight);
        }
    }
    Base::OnRectChanged();
}

} // namespace Dialog
} // namespace UI
