/*
 * Shows one choice of an enumeration as a radio button with a text label to its right. The choice
 * is wrapped in a boolean flag that ParamView binds; clicks and SetChecked write to that flag, and
 * its change signal leads back to OnParamValueChanged, which repaints and tells the listeners. The
 * checked state is not stored here but read from the parameter each time.
 */
#include "ui/widgets/RadioButton.h"

#include "params/EnumToBool.h"
#include "ui/core/Text.h"

namespace UI {

namespace {

// The flag over the enumeration, owned by the button as a child object.
Controller::BoolParam* AdoptChoiceFlag(Object* pOwner, Controller::EnumParam* pEnum, unsigned uIndex)
{
    // With null, ParamView binds its private default flag, so the button works without an
    // enumeration.
    if (!pEnum)
        return nullptr;
    auto* pFlag = new Controller::EnumToBool(pEnum, uIndex, checked_value<unsigned int>());
    pOwner->AddChild(pFlag);
    return pFlag;
}

} // namespace

// The Button base must be built before ParamView, because the flag is added to it as a child while
// ParamView's arguments are evaluated.
RadioButton::RadioButton(Frame* pFrame, Window* pParent, const String& name, Controller::EnumParam* pEnum,
                         unsigned uIndex)
    : Button(pFrame, pParent, name, kMomentary),
      ParamView<bool>(this, AdoptChoiceFlag(static_cast<Button*>(this), pEnum, uIndex))
{
    Initialize();
}

RadioButton::~RadioButton() = default;

void RadioButton::Initialize()
{
    SetLayoutMode(1);
    m_pLabel = new Text(GetFrame(), GetParent(), String("RadioButton %1 Label Text").Arg(GetName()), String(),
                        checked_value<unsigned>(), 4, checked_value<Point>(), checked_value<uint32_t>(),
                        checked_value<String>(), true);
    m_sigClicked.connect([this]() { OnClicked(); });
    // Stays with the parameter bound now; later bindings do not move it.
    m_connParamValue = Param()->m_sigValueChanged.connect([this](const bool&) { OnParamValueChanged(); });
    Invalidate();
    m_sigValueChanged();
}

bool RadioButton::IsChecked() const
{
    return Param()->GetValue();
}

void RadioButton::SetChecked(bool bChecked)
{
    if (IsChecked() == bChecked)
        return;
    Controller::SetInEditBracket<bool>(*Param(), bChecked);
}

void RadioButton::OnClicked()
{
    // A click on a checked button does nothing, so a click never clears the choice. m_sigChecked
    // comes from clicks alone; SetChecked does not emit it.
    if (Param()->GetValue())
        return;
    Controller::SetInEditBracket<bool>(*Param(), true);
    m_sigChecked();
}

void RadioButton::OnParamValueChanged()
{
    Invalidate();
    m_sigValueChanged();
}

String RadioButton::GetLabelText() const
{
    return m_pLabel ? m_pLabel->GetText() : String();
}

void RadioButton::SetLabelText(const String& text)
{
    if (m_pLabel)
        m_pLabel->SetText(text);
    UpdateLayout();
}

void RadioButton::UpdateLayout()
{
    // Called directly because a new label offset moves the label without changing the button's
    // size.
    OnRectChanged();
    const int h = GetHeight();
    // The mark takes a square as wide as the button is high. Height 16, gap 4 and a label of 50
    // give a width of 70, with the label starting at 20.
    SetSize(m_nLabelGap + h + (m_pLabel ? m_pLabel->GetWidth() : 0), h);
}

void RadioButton::SetLabelOffset(int32_t nOffset)
{
    m_nLabelOffset = nOffset;
    UpdateLayout();
}

void RadioButton::OnRectChanged()
{
    if (!m_pLabel)
        return;
    const int H = GetHeight();
    const int h = m_pLabel->GetHeight();
    // With top 30, H 16, h 13 and no offset, y is 30 + 8 - 6 + 1 = 33.
    const int y = GetRect().top + H / 2 - h / 2 + m_nLabelOffset + 1;
    const int x = GetRect().left + H + m_nLabelGap;
    m_pLabel->SetRect(x, y, m_pLabel->GetWidth(), h);
}

void RadioButton::OnShow()
{
    if (m_pLabel)
        m_pLabel->Show();
}

void RadioButton::OnHide()
{
    if (m_pLabel)
        m_pLabel->Hide();
}

void RadioButton::OnEnable(bool bEnabled)
{
    Button::OnEnable(bEnabled);
    if (m_pLabel)
        m_pLabel->SetOpacity(bEnabled ? 255 : GetDisabledOpacity());
}

void RadioButton::OnAlphaChanged(uint8_t uAlpha)
{
    (void)uAlpha;
    if (m_pLabel)
        m_pLabel->SetAlpha(GetAlpha());
}

} // namespace UI
