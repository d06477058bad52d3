#include "ui/designkit/HVAccessibleOrvaneScrubText.h"

#include "ui/designkit/OrvaneScrubText.h"

namespace Name = UI::Native::AccessibleName;
using UI::Native::AccessibleNodePtr;
using UI::Native::AccessibleValue;

HVAccessibleOrvaneScrubText::HVAccessibleOrvaneScrubText(UI::OrvaneScrubText* pText,
                                                         const UI::Native::AccessibleParent& parent)
    : HVAccessibleSliderGroup(pText, parent), m_control(pText)
{
}

AccessibleNodePtr HVAccessibleOrvaneScrubText::AccessibleNodeForUIWindow(UI::Window* pWindow,
                                                                         const UI::Native::AccessibleParent& parent)
{
    auto* pText = dynamic_cast<UI::OrvaneScrubText*>(pWindow);
    if (!pText)
        return AccessibleNodePtr();
    return std::make_shared<HVAccessibleOrvaneScrubText>(pText, parent);
}

void HVAccessibleOrvaneScrubText::Register()
{
    UI::Native::RegisterAccessibleNodeMaker(&HVAccessibleOrvaneScrubText::AccessibleNodeForUIWindow);
}

UI::Native::AccessibleSliderGroupControl* HVAccessibleOrvaneScrubText::GetSliderGroupControl()
{
    // Detached, the node never reaches the window again.
    return GetUIWindow() ? &m_control : nullptr;
}

bool HVAccessibleOrvaneScrubText::IsIgnored()
{
    UI::Window* pWindow = GetUIWindow();
    return !pWindow || !pWindow->IsVisible();
}

AccessibleValue HVAccessibleOrvaneScrubText::GetAttributeValue(const String& attribute)
{
    if (attribute == Name::kDescription)
        return AccessibleValue::Text(GetUIWindow() ? m_control.GetLabel() : String(""));
    return HVAccessibleSliderGroup::GetAttributeValue(attribute);
}

void HVAccessibleOrvaneScrubText::SetAttributeValue(const String& attribute, const AccessibleValue& value)
{
    if (attribute != Name::kValue) {
        HVAccessibleSliderGroup::SetAttributeValue(attribute, value);
        return;
    }
    const AccessibleNodePtr pKeep = Self();
    if (!GetUIWindow() || value.GetKind() != AccessibleValue::Kind::Text)
        return;
    const checked_value<float> number = value.GetText().ToFloat();
    if (number.IsValid())
        m_control.SetValue(number.Get());
}

String HVAccessibleOrvaneScrubText::Control::GetLabel() const
{
    static const String kSuffix(" ScrubText");
    const String& name = m_pText->GetName();
    if (!name.EndsWith(kSuffix, false))
        return name;
    return name.Left(name.Length() - kSuffix.Length());
}

Controller::Param<float>* HVAccessibleOrvaneScrubText::Control::GetParam() const
{
    return m_pText->GetParam();
}

void HVAccessibleOrvaneScrubText::Control::SetValue(float fValue)
{
    m_pText->SetParamValue(fValue);
}
