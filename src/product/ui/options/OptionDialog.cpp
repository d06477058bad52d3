#include "product/ui/options/OptionDialog.h"

#include "base/ConfigFile.h"
#include "ui/designkit/OrvaneProperPushButton.h"

namespace UI {
namespace Dialog {

namespace {

const char* const kLastOptionTabKey = "LastOptionTab";

} // namespace

Option::Option(Frame* pFrame, Window* pParent)
    : Base(pFrame, pParent, String("Option"), String(), 0, true, false), PluginWindow(this)
{
    m_pCloseButton = new OrvaneProperPushButton(pFrame, this, String("Close Button"), String("Close"));
    // A child of the dialog, whose controls fade with it: it ends the opening.
    m_pCloseButton->m_sigClicked.connect([this] { Close(true); }, *this);
}

Option::~Option() = default;

void Option::Open(const checked_value<unsigned>& tab)
{
    if (tab.m_bValid && tab.m_val < kTabCount)
        SelectTab(tab.m_val);
    Show();
}

void Option::RestoreLastTab()
{
    Util::ConfigFile* pSettings = GetSettings();
    const int32_t iStored = pSettings ? pSettings->GetInt(String(kLastOptionTabKey), 0) : 0;
    const unsigned uStored = static_cast<unsigned>(iStored);
    m_uCurrentTab = uStored < kTabCount ? uStored : kTabGeneral;
}

void Option::SelectTab(unsigned uTab)
{
    if (uTab >= kTabCount || uTab == m_uCurrentTab)
        return;
    m_uCurrentTab = uTab;
    if (Util::ConfigFile* pSettings = GetSettings())
        pSettings->SetInt(String(kLastOptionTabKey), static_cast<int32_t>(uTab));
}

} // namespace Dialog
} // namespace UI
