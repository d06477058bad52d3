#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Signal.h"

#include <map>
#include <vector>

namespace UI {

class Button;
class Frame;
class Window;

// Ties buttons together under indexes: optionally mutually exclusive, their
// clicks forwarded as one index-carrying signal. A plain Object, a child of
// its parent window when given one. It does not own its members, which live
// as long as it does. Radio buttons, on/off buttons and other buttons are
// each switched through their own setter.
class ButtonGroup : public Object {
public:
    // The Frame is not used.
    ButtonGroup(Frame* pFrame, Window* pParent, const String& name, bool bExclusive);
    ~ButtonGroup() override;

    // After a member was added.
    virtual void OnButtonAdded(Button* pButton, unsigned int uIndex);

    // An invalid index takes the largest plus one (0 when empty); a taken
    // index leaves the group and the button alone.
    void AddButton(Button* pButton, const checked_value<unsigned int>& index);
    Button* GetButton(unsigned int uIndex) const;
    void SelectIndex(unsigned int uIndex);
    // Emits nothing. Exclusive: exactly that member on (null: none);
    // otherwise only that member is switched on.
    void Select(Button* pButton);
    // The smallest index whose member is on.
    checked_value<unsigned int> GetSelectedIndex() const;
    void SetEnabled(bool bEnabled);
    void GetButtons(std::vector<Button*>& vButtons) const;
    bool IsExclusive() const { return m_bExclusive; }

    Signal<unsigned int> m_sigSelected;
    Signal<unsigned int> m_sigRightClicked;

private:
    static bool IsOn(Button* pButton);
    static void SwitchMember(Button* pButton, bool bOn);
    void OnClicked(unsigned int uIndex, bool bEmit);
    void OnRadio(unsigned int uIndex, bool bEmit);

    std::map<unsigned int, Button*> m_mapButtons;
    bool m_bExclusive;
};

} // namespace UI
