/*
 * Keeps a cover's visibility in step with one boolean parameter and a global option, and paints
 * the cover as a tinted picture or a plain fill. The constructor, SetParam, SetSuppressed and the
 * parameter's change signal all lead to UpdateVisibility, which reads every condition afresh. The
 * global option is read there but not listened to, so a change of it takes effect at the next such
 * call.
 */
#include "product/ui/distortion/InactiveOverlay.h"

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

#include <cmath>
#include <memory>

namespace UI {

namespace {

const uint32_t kOverlayColor = 0x63FFFFFFu;

} // namespace

InactiveOverlay::InactiveOverlay(Frame* pFrame, Window* pParent, const String& name, DSP::DSPSetImpl* pSet,
                                 Controller::BoolParam* pParam, const String& imageName)
    : Window(pFrame, pParent, name), m_pSet(pSet), m_pParam(nullptr)
{
    SetLayoutMode(1);
    // Not locked: the host panel's layout places and sizes it.
    SetRect(GetRect().left, GetRect().top, 100, 100);
    // The flag records that a picture was asked for, even if loading it fails; Paint then draws
    // nothing instead of the plain fill. The picture is cloned because tinting changes its pixels.
    if (!imageName.IsEmpty()) {
        m_bHasImage = true;
        const DIBits::Ptr pShared = GetImageFromResource(imageName, 0.0f);
        if (pShared && !pShared->IsEmpty()) {
            m_pImage = DIBits::Clone(*pShared);
            DIBits::Tint(*m_pImage, kOverlayColor);
        }
    }
    SetParam(pParam);
}

InactiveOverlay::~InactiveOverlay() = default;

void InactiveOverlay::SetParam(Controller::BoolParam* pParam)
{
    m_pParam = pParam;
    // Earlier parameters stay connected; they only make it look again.
    if (pParam)
        pParam->m_sigValueChanged.connect([this](const bool&) { UpdateVisibility(); }, *this);
    UpdateVisibility();
}

void InactiveOverlay::SetSuppressed(bool bSuppressed)
{
    m_bSuppressed = bSuppressed;
    UpdateVisibility();
}

void InactiveOverlay::UpdateVisibility()
{
    // Without "Global" or its option the covers count as not asked for.
    const std::shared_ptr<DSP::Element> pGlobal = m_pSet ? m_pSet->FindElement(String("Global")) : nullptr;
    Controller::BoolParam* pShow =
        pGlobal ? pGlobal->GetBoolController(String("Global Show Panel Inactive Overlay")) : nullptr;
    const bool bShow = pShow && pShow->GetValue();
    if (bShow && m_pParam && !m_pParam->GetValue() && !m_bSuppressed) {
        Show();
        BringToFront(nullptr);
    } else {
        Hide();
    }
}

void InactiveOverlay::Paint(DrawContext& dc)
{
    if (m_bHasImage) {
        if (m_pImage)
            dc.DrawBitmap(*m_pImage, Rect(0, m_pImage->m_nWidth - 1, 0, m_pImage->m_nHeight - 1), Point(0, 0),
                          static_cast<uint8_t>(kOverlayColor >> 24));
        return;
    }
    // Scales 63 by the window's effective alpha: 255 gives 63, and 128 gives 31.6, rounded to 32.
    const uint8_t uAlpha = static_cast<uint8_t>(std::lround(GetEffectiveAlpha() * 63.0 / 255.0));
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 1, kOverlayColor, uAlpha);
}

} // namespace UI
