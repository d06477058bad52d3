/*
 * Keeps a bool parameter, a box and a separate label window in step. Clicks on the box or the
 * label end in SetChecked, which edits the parameter, and OnValueChanged refreshes colour, pulse
 * and box. UpdateLayout works out the sizes and then has OnRectChanged place the label beside the
 * box. For the pulse, UpdatePulse joins or leaves the timer, OnPulse notes whether the alpha is in
 * its low or high half, and UpdateLabelColour turns that into the label's colour.
 */
#include "ui/widgets/CheckBox.h"

#include "ui/core/Frame.h"
#include "ui/core/MultiText.h"
#include "ui/native/PlatformSupport.h"

namespace UI {

namespace {

const char* const kLabelProperty = "Label";

} // namespace

CheckBox::CheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label,
                   Controller::BoolParam* pParam, bool bNoResetOnAltClick)
    : Button(pFrame, pParent, name, kMomentary), ParamView<bool>(this, pParam)
{
    // The property has to exist before the next line dereferences what FindProperty returns, and
    // before GetLabelText supplies the label's first text.
    AddProperty(kLabelProperty, label);
    m_connLabelProperty = FindProperty(kLabelProperty)->m_pSigChanged->connect([this]() { OnLabelChanged(); });

    // A sibling, so that layout files see it under its own name.
    m_pLabel = new MultiText(pFrame, pParent, String("CheckBox %1 Label Text").Arg(name), GetLabelText(),
                             checked_value<unsigned>(0u), true, 1, 1, checked_value<uint32_t>(), false);
    m_pLabel->SetLineSpacing(-3);
    m_pLabel->SetLayoutMode(4);
    m_pLabel->SizeToLines(checked_value<unsigned>());
    SetRect(GetRect().left, GetRect().top, 100, 10);
    // A new text is disabled; the label takes clicks.
    m_pLabel->SetEnabled(true);

    m_pLabel->m_sigClicked.connect([this]() { OnLabelClicked(); }, *this);
    m_pLabel->m_sigDoubleClicked.connect([this]() { OnLabelClicked(); }, *this);
    // The box is a momentary button, so this runs on a release inside it or on an activation key
    // press.
    m_sigClicked.connect([this]() { OnClicked(); });
    // Without this connection an Alt press on the box does nothing more, because Button::LeftDown
    // has already consumed it without a click.
    if (!bNoResetOnAltClick)
        m_sigAltClicked.connect([this]() { ResetToDefault(); });
    Refresh();
}

CheckBox::~CheckBox()
{
    // The timer knows this object as a client, so it has to be taken off before it goes.
    // m_pPulseTimer must therefore still point to the timer that was joined.
    if (m_bPulseJoined && m_pPulseTimer)
        m_pPulseTimer->RemoveClient(this);
}

bool CheckBox::IsChecked() const
{
    return Param()->GetValue();
}

void CheckBox::SetChecked(bool bChecked)
{
    // An unchanged value returns before the edit bracket, so it opens no edit and emits no signal.
    if (IsChecked() == bChecked)
        return;
    Controller::SetInEditBracket<bool>(*Param(), bChecked);
    m_sigChecked();
}

void CheckBox::ResetToDefault()
{
    // The value is compared before and after, so resetting a box already at its default does not
    // count as a user change.
    const bool bBefore = IsChecked();
    SetChecked(Param()->GetDefault());
    if (IsChecked() != bBefore)
        OnUserToggled();
}

void CheckBox::OnClicked()
{
    SetChecked(!IsChecked());
    Invalidate();
    OnUserToggled();
}

void CheckBox::OnLabelClicked()
{
    // Label clicks do not pass through Button::LeftDown, so Alt and the focus are handled here as
    // well.
    if (Native::IsAltDown()) {
        ResetToDefault();
        return;
    }
    if (m_bFocusOnClick)
        GetFrame()->SetFocus(this);
    SetChecked(!IsChecked());
    Invalidate();
    OnUserToggled();
}

String CheckBox::GetLabelText() const
{
    const checked_value<String> label = GetProperty<String>(kLabelProperty);
    return label.m_bValid ? label.m_val : String();
}

void CheckBox::OnLabelChanged()
{
    if (!m_pLabel)
        return;
    m_pLabel->SetText(GetLabelText());
    UpdateLayout();
}

void CheckBox::UpdateLayout()
{
    if (!m_pLabel)
        return;
    // The label is measured first because the width of the box is derived from it below.
    m_pLabel->SizeToLineWidth(checked_value<unsigned>());
    m_pLabel->SizeToLines(checked_value<unsigned>());
    const int h = GetHeight();
    // The box is a square with the window's height as its side. With height 20, gap 4 and a label
    // 60 wide the window becomes 84 by 20; with no text it is 20 by 20.
    if (GetLabelText().IsEmpty())
        SetSize(h, h);
    else
        SetSize(h + m_nLabelGap + m_pLabel->GetWidth(), h);
    // Called directly so that a new offset or label height moves the label even when the window's
    // size stays the same.
    OnRectChanged();
}

void CheckBox::OnRectChanged()
{
    if (!m_pLabel)
        return;
    const int h = GetHeight();
    const int lh = m_pLabel->GetHeight();
    // Centres the label on the box and adds one pixel: top 100, height 20, label height 14 and no
    // offset give 100 + 10 - 7 + 1 = 104.
    const int y = GetRect().top + h / 2 - lh / 2 + m_nLabelYOffset + 1;
    const int x = GetRect().left + h + m_nLabelGap + m_nLabelXOffset;
    m_pLabel->SetRect(x, y, m_pLabel->GetWidth(), lh);
    BringToFront(m_pLabel);
}

Rect CheckBox::GetFocusRect()
{
    const Point& origin = GetOrigin();
    Rect rect(origin.x, origin.x + GetWidth() - 1, origin.y, origin.y + GetHeight() - 1);
    // With two or more lines the vertical extent comes from the label, two pixels in from each
    // end: a label at y 40 and 30 high gives 42 to 67.
    if (m_pLabel && m_pLabel->GetLines().size() >= 2) {
        rect.top = m_pLabel->GetOrigin().y + 2;
        rect.bottom = m_pLabel->GetOrigin().y + m_pLabel->GetHeight() - 3;
    }
    return rect;
}

void CheckBox::OnShow()
{
    // The label is not a child of the box, so showing, hiding and enabling have to be passed on to
    // it.
    if (m_pLabel)
        m_pLabel->Show();
}

void CheckBox::OnHide()
{
    if (m_pLabel)
        m_pLabel->Hide();
}

void CheckBox::OnEnable(bool bEnabled)
{
    if (m_pLabel)
        m_pLabel->SetEnabled(bEnabled);
    UpdateLabelColour();
    Button::OnEnable(bEnabled);
}

void CheckBox::OnColorChanged(uint32_t uColor)
{
    (void)uColor;
    UpdateLabelColour();
}

void CheckBox::OnAlphaChanged(uint8_t uAlpha)
{
    (void)uAlpha;
    if (m_pLabel)
        m_pLabel->SetAlpha(GetAlpha());
}

void CheckBox::OnValueChanged(bool bValue)
{
    (void)bValue;
    // Done before the pulse because UpdatePulse is skipped without a timer, and the label still
    // needs its new colour.
    UpdateLabelColour();
    if (m_pPulseTimer)
        UpdatePulse();
    Invalidate();
}

void CheckBox::SetLabelXOffset(int32_t nOffset)
{
    m_nLabelXOffset = nOffset;
    UpdateLayout();
}

void CheckBox::SetLabelYOffset(int32_t nOffset)
{
    m_nLabelYOffset = nOffset;
    UpdateLayout();
}

void CheckBox::SetLabelGap(int32_t nGap)
{
    m_nLabelGap = nGap;
    UpdateLayout();
}

void CheckBox::SetFillWhenChecked(bool bFill, const checked_value<uint32_t>& colour)
{
    m_bFillWhenChecked = bFill;
    // An invalid colour keeps the one set earlier.
    if (colour.m_bValid)
        m_clrFillWhenChecked = colour;
}

void CheckBox::UpdateLabelColour()
{
    if (!m_bLabelFollowsState || !m_pLabel)
        return;
    // While joined to the timer, the low half shows the checked colour and the high half the
    // normal one. Otherwise the pulse colour is made invalid, which leaves a steady checked colour
    // below.
    if (m_clrChecked.m_bValid && m_bPulseJoined)
        m_clrPulse = m_bPulseLow ? m_clrChecked.m_val : GetColor();
    else
        m_clrPulse = checked_value<uint32_t>();
    uint32_t uColour = GetColor();
    // A disabled or unchecked box falls back to its normal colour, even if a pulse colour is set.
    if (IsChecked() && IsEnabled() && m_clrChecked.m_bValid)
        uColour = m_clrPulse.m_bValid ? m_clrPulse.m_val : m_clrChecked.m_val;
    m_pLabel->SetColor(uColour);
}

void CheckBox::UpdatePulse()
{
    if (!m_pPulseTimer)
        return;
    const bool bShould = IsChecked() && m_clrChecked.m_bValid && IsVisibleUpTo(nullptr);
    if (!m_bPulseJoined && bShould) {
        // Joined before GetAlpha asks for this client's alpha, so the first colour matches the
        // timer's current half.
        m_pPulseTimer->AddClient(this, true);
        m_bPulseLow = m_pPulseTimer->GetAlpha(this) < 128;
        m_bPulseJoined = true;
    } else if (m_bPulseJoined && !bShould) {
        m_pPulseTimer->RemoveClient(this);
        // Both flags are cleared before UpdateLabelColour runs, so it drops the pulse colour.
        m_bPulseLow = false;
        m_bPulseJoined = false;
    }
    UpdateLabelColour();
    OnPulseStateChanged();
    Invalidate();
}

void CheckBox::OnPulse(int32_t nPhase, uint8_t uAlpha)
{
    if (nPhase == 0)
        return;
    const bool bLow = uAlpha < 128;
    // Only crossing 128 causes a repaint: going from 200 to 150 changes nothing, going from 150 to
    // 120 does.
    if (m_bPulseJoined && bLow == m_bPulseLow)
        return;
    m_bPulseLow = bLow;
    m_bPulseJoined = true;
    UpdateLabelColour();
    OnPulseStateChanged();
    Invalidate();
}

} // namespace UI
