#include "ui/designkit/HVAccessibleOrvaneProperTab.h"

#include "ui/designkit/OrvaneProperTab.h"

#include <cstdint>

namespace Name = UI::Native::AccessibleName;
using UI::Native::AccessibleNodePtr;
using UI::Native::AccessibleValue;

namespace {

UI::OrvaneProperTab* TabOf(UI::Window* pWindow)
{
    return dynamic_cast<UI::OrvaneProperTab*>(pWindow);
}

// Well-formed UTF-8: no stray continuation bytes, no cut or overlong
// sequences, nothing past U+10FFFF and no surrogates.
bool IsValidUTF8(const String& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.CString());
    const uint32_t uLength = text.Length();
    for (uint32_t u = 0; u < uLength;) {
        const unsigned char c = p[u];
        uint32_t uCount;
        uint32_t uCode;
        if (c < 0x80) {
            ++u;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            uCount = 1;
            uCode = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            uCount = 2;
            uCode = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            uCount = 3;
            uCode = c & 0x07u;
        } else {
            return false;
        }
        if (uLength - u <= uCount)
            return false;
        for (uint32_t i = 1; i <= uCount; ++i) {
            if ((p[u + i] & 0xC0u) != 0x80u)
                return false;
            uCode = (uCode << 6) | (p[u + i] & 0x3Fu);
        }
        const uint32_t uMinimum = uCount == 2 ? 0x800u : uCount == 3 ? 0x10000u : 0x80u;
        if (uCode < uMinimum || uCode > 0x10FFFFu || (uCode >= 0xD800u && uCode <= 0xDFFFu))
            return false;
        u += uCount + 1;
    }
    return true;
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
    if (attribute == Name::kTitle) {
        // A caption that is not UTF-8 reads as no title.
        const String caption = pTab ? pTab->GetCaption() : String();
        return AccessibleValue::Text(IsValidUTF8(caption) ? caption : String());
    }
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
