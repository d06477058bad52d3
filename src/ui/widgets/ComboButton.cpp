#include "ui/widgets/ComboButton.h"

#include "params/EnumParam.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

namespace UI {

const char* const ComboButton::kCycleLeftImage = "UI/png/OrvaneButtonOverlay_CycleLeft.png";
const char* const ComboButton::kCycleRightImage = "UI/png/OrvaneButtonOverlay_CycleRight.png";

namespace {

DIBits::Ptr PrivateCopy(const char* pName)
{
    const DIBits::Ptr pShared = GetImageFromResource(pName, 0.0f);
    return pShared ? DIBits::Clone(*pShared) : DIBits::Ptr();
}

} // namespace

ComboButton::ComboButton(Frame* pFrame, Window* pParent, const String& name, Controller::EnumParam* pParam)
    : PushButton(pFrame, pParent, name, checked_value<String>(), checked_value<String>()), m_pParam(pParam)
{
    SetRect(GetRect().left, GetRect().top, 62, 16);
    m_bRightClickEnabled = pParam != nullptr;
    m_sigClicked.connect([this]() { Step(true); });
    m_sigRightClicked.connect([this]() { Step(false); });
    m_sigAltClicked.connect([this]() { ResetToDefault(); });
    if (pParam)
        m_connValue = pParam->m_sigValueChanged.connect([this](const unsigned int&) { UpdateCaption(); });
    UpdateCaption();
}

ComboButton::~ComboButton() = default;

void ComboButton::Paint(DrawContext& dc)
{
    PushButton::Paint(dc);
    DrawCycleOverlays(dc);
}

String ComboButton::GetBoundParameterName()
{
    return m_pLabel ? GetLabelText() : String();
}

void ComboButton::OnPaletteChanged()
{
    PushButton::OnPaletteChanged();
    if (m_pCycleLeftImage)
        DIBits::Tint(*m_pCycleLeftImage, m_clrCaption);
    if (m_pCycleRightImage)
        DIBits::Tint(*m_pCycleRightImage, m_clrCaption);
}

String ComboButton::GetValueText()
{
    return m_pParam ? m_pParam->GetValueName(m_pParam->GetValue()) : String();
}

void ComboButton::ShowCycleOverlays(bool bShow)
{
    m_pCycleLeftImage = bShow ? PrivateCopy(kCycleLeftImage) : DIBits::Ptr();
    m_pCycleRightImage = bShow ? PrivateCopy(kCycleRightImage) : DIBits::Ptr();
    OnPaletteChanged();
}

void ComboButton::DrawCycleOverlays(DrawContext& dc)
{
    const uint8_t uAlpha = IsEnabled() ? GetEffectiveAlpha() : 68;
    const int W = GetWidth();
    const int H = GetHeight();
    if (m_pCycleLeftImage && !m_pCycleLeftImage->IsEmpty()) {
        const DIBits& left = *m_pCycleLeftImage;
        dc.DrawBitmap(left, Rect(0, left.m_nWidth - 1, 0, left.m_nHeight - 1), Point(2, (H - left.m_nHeight) / 2),
                      uAlpha);
    }
    if (m_pCycleRightImage && !m_pCycleRightImage->IsEmpty()) {
        const DIBits& right = *m_pCycleRightImage;
        dc.DrawBitmap(right, Rect(0, right.m_nWidth - 1, 0, right.m_nHeight - 1),
                      Point(W - right.m_nWidth - 2, (H - right.m_nHeight) / 2), uAlpha);
    }
}

void ComboButton::SetValue(unsigned int uValue)
{
    const unsigned int uBefore = m_pParam->GetValue();
    Controller::SetInEditBracket<unsigned int>(*m_pParam, uValue);
    if (m_pParam->GetValue() == uBefore)
        return;
    m_sigValueChosen();
    OnReleased();
}

void ComboButton::Step(bool bForward)
{
    if (!m_pParam)
        return;
    const value_range<unsigned int> range = m_pParam->GetRange();
    const unsigned int uCurrent = m_pParam->GetValue();
    unsigned int uNext;
    if (bForward) {
        // Written so that the largest value wraps instead of overflowing.
        uNext = uCurrent >= range.m_max ? range.m_min : uCurrent + 1;
    } else if (uCurrent == 0) {
        uNext = range.m_max;
    } else {
        uNext = uCurrent - 1;
        if (uNext < range.m_min)
            uNext = range.m_max;
    }
    SetValue(uNext);
}

void ComboButton::ResetToDefault()
{
    if (!m_pParam)
        return;
    SetValue(m_pParam->GetDefault());
}

void ComboButton::UpdateCaption()
{
    if (!m_pParam)
        return;
    SetCaptionText(m_pParam->GetValueName(m_pParam->GetValue()));
}

} // namespace UI
