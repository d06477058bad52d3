#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/Window.h"

#include <vector>

namespace UI {

class OnOffButton;

// The six large buttons that pick the shown module panel, lit like a radio
// group: a click on an unlit button lights it and announces its index; a
// click on the lit one keeps it lit and announces nothing. The layout file
// places the set and its buttons.
class NavButtonSet : public Window {
public:
    static constexpr unsigned kButtonCount = 6;
    static constexpr int kButtonSize = 50;
    static const char* const kTags[kButtonCount];

    NavButtonSet(Frame* pFrame, Window* pParent);
    ~NavButtonSet() override;

    // Invalid lights none and announces nothing; 6 or more does nothing.
    void Select(const checked_value<unsigned>& index);
    void OnButtonClicked(unsigned uIndex);

    const checked_value<unsigned>& GetSelection() const { return m_selection; }
    OnOffButton* GetButton(unsigned uIndex) const { return m_vButtons[uIndex]; }

    Signal<unsigned> m_sigSelectionChanged;

private:
    std::vector<OnOffButton*> m_vButtons;
    checked_value<unsigned> m_selection;
};

} // namespace UI
