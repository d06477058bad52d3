#pragma once

#include "ui/native/AccessibleNode.h"

// The accessibility node of a design-kit tab: a radio button titled with
// the caption, whose value is the selected flag and whose press clicks the
// tab. The node factory asks its maker before the framework's own kinds.
class HVAccessibleOrvaneProperTab : public HVAccessibleNode {
public:
    using HVAccessibleNode::HVAccessibleNode;

    // A node for a design-kit tab (or a subclass), none for other windows.
    static UI::Native::AccessibleNodePtr AccessibleNodeForUIWindow(UI::Window* pWindow,
                                                                   const UI::Native::AccessibleParent& parent);
    // Registers the maker with the node factory; again changes nothing.
    static void Register();

    const char* GetClassName() const override { return "HVAccessibleOrvaneProperTab"; }
    // Only while the tab is hidden: its caption child does not count.
    bool IsIgnored() override;
    std::vector<String> GetAttributeNames() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    std::vector<String> GetActionNames() override;
    // Any action clicks the tab.
    void PerformAction(const String& action) override;
};
