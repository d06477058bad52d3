/*
 * Gathers buttons under indexes, forwards their clicks as one signal and, when exclusive, switches
 * the other members off. AddButton connects each member's signals to OnClicked or OnRadio, which
 * switch the members first and emit afterwards. Select and SelectIndex switch members directly.
 * The map holds plain pointers in ascending index order, which decides both the next free index
 * and which member GetSelectedIndex finds first.
 */
#include "ui/widgets/ButtonGroup.h"

#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/PushButton.h"
#include "ui/widgets/RadioButton.h"

namespace UI {

ButtonGroup::ButtonGroup(Frame* pFrame, Window* pParent, const String& name, bool bExclusive)
    : Object(name), m_bExclusive(bExclusive)
{
    (void)pFrame;
    if (pParent)
        pParent->AddChild(this);
}

ButtonGroup::~ButtonGroup() = default;

void ButtonGroup::OnButtonAdded(Button* pButton, unsigned int uIndex)
{
    (void)pButton;
    (void)uIndex;
}

void ButtonGroup::AddButton(Button* pButton, const checked_value<unsigned int>& index)
{
    if (!pButton)
        return;
    unsigned int uIndex = 0;
    if (index.m_bValid)
        uIndex = index.m_val;
    else if (!m_mapButtons.empty())
        uIndex = m_mapButtons.rbegin()->first + 1;
    // Tested before anything is connected, so a refused button keeps its mode and gets no slots.
    if (m_mapButtons.count(uIndex) != 0)
        return;
    // Tracked by the group; a button takes its signals along when it goes.
    if (auto* pRadio = dynamic_cast<RadioButton*>(pButton)) {
        // A value change only runs the exclusive switching; m_sigChecked is what leads to
        // m_sigSelected.
        pRadio->m_sigValueChanged.connect([this, uIndex]() { OnRadio(uIndex, false); }, *this);
        pRadio->m_sigChecked.connect([this, uIndex]() { OnRadio(uIndex, true); }, *this);
    } else {
        // An on/off button is momentary because its on state is kept apart from the selected state
        // and set through SetOn. Other buttons latch, so pressing the selected one again neither
        // clicks nor raises it.
        pButton->m_nMode = dynamic_cast<OnOffButton*>(pButton) ? Button::kMomentary : Button::kLatching;
        pButton->m_sigClicked.connect([this, uIndex]() { OnClicked(uIndex, true); }, *this);
        pButton->m_sigRightClicked.connect([this, uIndex]() { m_sigRightClicked(uIndex); }, *this);
    }
    // Stored before the hook runs, so an override can already find the button with GetButton.
    m_mapButtons.emplace(uIndex, pButton);
    OnButtonAdded(pButton, uIndex);
}

Button* ButtonGroup::GetButton(unsigned int uIndex) const
{
    const auto it = m_mapButtons.find(uIndex);
    return it != m_mapButtons.end() ? it->second : nullptr;
}

bool ButtonGroup::IsOn(Button* pButton)
{
    if (auto* pRadio = dynamic_cast<RadioButton*>(pButton))
        return pRadio->IsChecked();
    if (auto* pOnOff = dynamic_cast<OnOffButton*>(pButton))
        return pOnOff->IsOn();
    return pButton->IsSelected();
}

void ButtonGroup::SwitchMember(Button* pButton, bool bOn)
{
    if (auto* pRadio = dynamic_cast<RadioButton*>(pButton))
        pRadio->SetChecked(bOn);
    else if (auto* pOnOff = dynamic_cast<OnOffButton*>(pButton))
        pOnOff->SetOn(bOn);
    else
        pButton->SetSelected(bOn);
}

void ButtonGroup::OnClicked(unsigned int uIndex, bool bEmit)
{
    if (m_bExclusive) {
        // The group may go from a slot of the emission: walk a copy.
        const std::map<unsigned int, Button*> members = m_mapButtons;
        for (const auto& member : members) {
            if (member.first != uIndex)
                SwitchMember(member.second, false);
        }
        // A null result is harmless, as dynamic_cast of null gives null. A radio button needs no
        // switching here, since OnRadio passes it on only when it is already checked.
        Button* pClicked = GetButton(uIndex);
        if (auto* pOnOff = dynamic_cast<OnOffButton*>(pClicked))
            pOnOff->SetOn(true);
        else if (dynamic_cast<PushButton*>(pClicked))
            pClicked->SetSelected(true);
    }
    // Emitted last, so slots find the members already switched.
    if (bEmit)
        m_sigSelected(uIndex);
}

void ButtonGroup::OnRadio(unsigned int uIndex, bool bEmit)
{
    auto* pRadio = dynamic_cast<RadioButton*>(GetButton(uIndex));
    // A change to unchecked ends here; otherwise switching a radio button off would start another
    // exclusive pass in favour of the one just left.
    if (pRadio && pRadio->IsChecked())
        OnClicked(uIndex, bEmit);
}

void ButtonGroup::SelectIndex(unsigned int uIndex)
{
    // An unknown index becomes null, which switches every member of an exclusive group off and
    // changes nothing in another group.
    Select(GetButton(uIndex));
}

void ButtonGroup::Select(Button* pButton)
{
    for (const auto& member : m_mapButtons) {
        if (m_bExclusive)
            SwitchMember(member.second, member.second == pButton);
        else if (member.second == pButton)
            SwitchMember(member.second, true);
    }
}

checked_value<unsigned int> ButtonGroup::GetSelectedIndex() const
{
    for (const auto& member : m_mapButtons) {
        if (IsOn(member.second))
            return member.first;
    }
    return checked_value<unsigned int>();
}

void ButtonGroup::SetEnabled(bool bEnabled)
{
    for (const auto& member : m_mapButtons)
        member.second->SetEnabled(bEnabled);
}

void ButtonGroup::GetButtons(std::vector<Button*>& vButtons) const
{
    // Appends in index order and leaves what the vector already holds.
    for (const auto& member : m_mapButtons)
        vButtons.push_back(member.second);
}

} // namespace UI
