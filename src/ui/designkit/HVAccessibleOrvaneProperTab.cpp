#include "ui/designkit/HVAccessibleOrvaneProperTab.h"

#include "ui/designkit/OrvaneProperTab.h"

namespace Name = UI::Native::AccessibleName;
using UI::Native::AccessibleNodePtr;
using UI::Native::AccessibleValue;

namespace {

UI::OrvaneProperTab* TabOf(UI::Window* pWindow)
{
    return dynamic_cast<UI::OrvaneProperTab*>(pWindow);
}

} // namespace

AccessibleNodePtr HVAccessibleOrvaneProperTab::AccessibleNodeForUIWindow(UI::Window* pWindow,
                                                                         const UI::Native::AccessibleParent& parent)
{
    if (!TabOf(pWindow))
        return AccessibleNodePtr();
    return std::make_shared<HVAccessibleOrvaneProperTab>(pWindow, parent);
}

void HVAccessibleOrvaneProperTab::Register()
{
    UI::Native::RegisterAccessibleNodeMaker(&HVAccessibleOrvaneProperTab::AccessibleNodeForUIWindow);
}

bool HVAccessibleOrvaneProperTab::IsIgnored()
{
    UI::Window* pWindow = GetUIWindow();
    return !pWindow || !pWindow->IsVisible();
}

std::vector<String> HVAccessibleOrvaneProperTab::GetAttributeNames()
{
    std::vector<String> vNames = HVAccessibleNode::GetAttributeNames();
    vNames.push_back(Name::kEnabled);
    vNames.push_back(Name::kTitle);
    vNames.push_back(Name::kValue);
    return vNames;
}

AccessibleValue HVAccessibleOrvaneProperTab::GetAttributeValue(const String& attribute)
{
    UI::OrvaneProperTab* pTab = TabOf(GetUIWindow());
    if (attribute == Name::kRole)
        return AccessibleValue::Text(Name::kRadioButtonRole);
    if (attribute == Name::kRoleDescription)
        return AccessibleValue::Text(Name::GetRoleDescription(Name::kRadioButtonRole));
    if (attribute == Name::kTitle)
        return pTab ? AccessibleValue::Text(pTab->GetCaption()) : AccessibleValue::Text(String());
    if (attribute == Name::kValue)
        return pTab ? AccessibleValue::Bool(pTab->IsSelected()) : AccessibleValue();
    return HVAccessibleNode::GetAttributeValue(attribute);
}

std::vector<String> HVAccessibleOrvaneProperTab::GetActionNames()
{
    return {Name::kPressAction};
}

void HVAccessibleOrvaneProperTab::PerformAction(const String& action)
{
    (void)action;
    // The click may change the tree: keep this node alive through it.
    const AccessibleNodePtr pKeep = Self();
    if (UI::OrvaneProperTab* pTab = TabOf(GetUIWindow()))
        pTab->Click();
}
