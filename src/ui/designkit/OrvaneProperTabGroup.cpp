/*
 * Keeps a row of tabs and one enumeration parameter in step, with the parameter as the only store
 * of the selection. A click goes through Select into the parameter, and the value change comes
 * back through OnValueChanged to mark the tabs. Neither path marks a tab directly, so changes from
 * elsewhere look the same as clicks.
 */
#include "ui/designkit/OrvaneProperTabGroup.h"

#include "params/EnumParamMemory.h"
#include "params/Param.h"
#include "ui/designkit/OrvaneProperTab.h"

namespace UI {

namespace {

// Without a parameter of its owner's, the group makes one named after the
// tabs; it is the group's child object and goes with it.
Controller::EnumParam* OwnParamIfNone(Object* pOwner, const std::vector<OrvaneProperTab*>& vTabs,
                                      Controller::EnumParam* pParam)
{
    if (pParam)
        return pParam;
    std::vector<String> vNames;
    // A null tab still adds an empty name, so that parameter values and tab positions stay
    // aligned.
    for (OrvaneProperTab* pTab : vTabs)
        vNames.push_back(pTab ? pTab->GetCaption() : String());
    // 0 to n - 1 for n tabs; no tabs give an empty range, not a wrapped one.
    auto* pOwn = new Controller::EnumParamMemory(0, vNames);
    pOwner->AddChild(pOwn);
    return pOwn;
}

} // namespace

// Window is built before ParamView, so this can already take the made parameter as a child.
OrvaneProperTabGroup::OrvaneProperTabGroup(Frame* pFrame, Window* pParent, const String& name,
                                           const std::vector<OrvaneProperTab*>& vTabs, Controller::EnumParam* pParam)
    : Window(pFrame, pParent, name), ParamView<unsigned int>(this, OwnParamIfNone(this, vTabs, pParam)),
      m_vTabs(vTabs)
{
    if (pParent)
        pParent->AddChild(this);
    Refresh();
    // Each handler captures its own copy of the index; null entries get no connection.
    for (unsigned u = 0; u < m_vTabs.size(); ++u)
        if (OrvaneProperTab* pTab = m_vTabs[u])
            m_vConnections.emplace_back(pTab->m_sigClicked.connect([this, u]() { OnTabClicked(u); }));
}

OrvaneProperTabGroup::~OrvaneProperTabGroup()
{
    // Cuts the tabs off first, since their handlers hold this pointer and the tabs may outlive the
    // group.
    m_vConnections.clear();
    m_sigTabClicked.disconnect_all_slots();
    m_sigSelectionChanged.disconnect_all_slots();
}

void OrvaneProperTabGroup::OnValueChanged(unsigned int uValue)
{
    (void)uValue;
    UpdateTabs();
}

void OrvaneProperTabGroup::UpdateTabs()
{
    // Reads the parameter afresh; a value past the last tab leaves no tab selected.
    const unsigned uValue = GetSelectedIndex();
    for (unsigned u = 0; u < m_vTabs.size(); ++u)
        if (m_vTabs[u])
            m_vTabs[u]->SetSelected(u == uValue);
}

unsigned OrvaneProperTabGroup::GetSelectedIndex() const
{
    return Param() ? Param()->GetValue() : 0u;
}

OrvaneProperTab* OrvaneProperTabGroup::GetTab(unsigned uIndex) const
{
    return uIndex < m_vTabs.size() ? m_vTabs[uIndex] : nullptr;
}

void OrvaneProperTabGroup::Select(unsigned uIndex)
{
    Controller::EnumParam* pParam = Param();
    if (!pParam || uIndex >= m_vTabs.size() || pParam->GetValue() == uIndex)
        return;
    // The signal follows the edit, so listeners read the new index.
    Controller::SetInEditBracket<unsigned int>(*pParam, uIndex);
    m_sigSelectionChanged();
}

void OrvaneProperTabGroup::OnTabClicked(unsigned uIndex)
{
    Select(uIndex);
    // Sent even for a click on the current tab, and after any selection signal. The index is read
    // back from the parameter.
    m_sigTabClicked(GetSelectedIndex());
}

} // namespace UI
