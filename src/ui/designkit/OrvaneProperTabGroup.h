#pragma once

#include "base/Signal.h"
#include "params/EnumParam.h"
#include "ui/core/Window.h"
#include "ui/widgets/ParamView.h"

#include <vector>

namespace UI {

class OrvaneProperTab;

// Ties a row of tabs to one enumeration: clicking tab i sets the parameter
// to i, and any change of the parameter selects exactly the matching tab.
// Without a parameter it makes one of its own from the tabs' captions. It
// lives as a child object of its parent; the tabs stay their makers'.
class OrvaneProperTabGroup : public Window, public ParamView<unsigned int> {
public:
    OrvaneProperTabGroup(Frame* pFrame, Window* pParent, const String& name, const std::vector<OrvaneProperTab*>& vTabs,
                         Controller::EnumParam* pParam);
    ~OrvaneProperTabGroup() override;

    void OnValueChanged(unsigned int uValue) override;
    virtual void UpdateTabs();

    // An index past the tabs, or the current one, changes nothing.
    void Select(unsigned uIndex);
    unsigned GetSelectedIndex() const;
    OrvaneProperTab* GetTab(unsigned uIndex) const;

    Signal<unsigned> m_sigTabClicked;
    Signal<> m_sigSelectionChanged;

private:
    void OnTabClicked(unsigned uIndex);

    std::vector<OrvaneProperTab*> m_vTabs;
    std::vector<ScopedConnection> m_vConnections;
};

} // namespace UI
