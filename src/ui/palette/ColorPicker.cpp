/*
 * Edits a colour as hue in degrees and saturation and lightness from 0 to 1, kept in m_hsl and
 * converted to and from RGB at the edges. The strip edits the component that m_nMode selects, the
 * field the other two. Input from the strip, the field or the text box ends up in m_hsl, from
 * where UpdateReadouts refreshes swatch, text and labels and AnnounceChange sends the signals. The
 * gradients report back through signals, so setting a colour also runs the handlers for user
 * input.
 */
#include "ui/palette/ColorPicker.h"

#include "ui/core/Box.h"
#include "ui/designkit/OrvaneEditBox.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperRadioButton.h"
#include "ui/palette/ColorPickerGradients.h"
#include "ui/palette/ColorText.h"
#include "ui/widgets/ButtonGroup.h"

#include <algorithm>
#include <cmath>

namespace UI {

ColorPicker::ColorPicker(Frame* pFrame, Window* pParent, const String& name) : Window(pFrame, pParent, name) {}

ColorPicker::~ColorPicker() = default;

namespace {

const char* const kModeNames[3] = {"Hue", "Saturation", "Brightness"};

double HueComponent(double p, double q, double t)
{
    // HSLToRGB passes a hue from 0 to 1 shifted by at most a third, so one wrap is enough: -0.25
    // becomes 0.75.
    if (t < 0.0)
        t += 1.0;
    if (t > 1.0)
        t -= 1.0;
    // The curve climbs from p to q over the first sixth, holds q up to a half, falls back until
    // two thirds and then stays at p. With p = 0 and q = 1, t = 1/12 gives 0.5.
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * 6.0 * (2.0 / 3.0 - t);
    return p;
}

uint32_t Channel(double f)
{
    // Clamping keeps each channel within its 8 bits, so the shifts in GetColor can't spill into
    // the next one. Halves round up: 127.5 becomes 128.
    return uint32_t(std::lround(std::min(255.0, std::max(0.0, f))));
}

} // namespace

OrvaneColorPicker::OrvaneColorPicker(Frame* pFrame, Window* pParent, const String& name)
    : ColorPicker(pFrame, pParent, name)
{
    m_pStrip = new OrvaneColorPickerGradient1D(pFrame, this, "ColorPicker Gradient 1D");
    m_pField = new OrvaneColorPickerGradient2D(pFrame, this, "ColorPicker Gradient 2D");
    m_pSwatch = new Box(pFrame, this, "ColorPicker Box", false, 4);

    m_pColorEdit = new OrvaneEditBox(pFrame, this, "Color Edit", String(""), 0, false);
    m_pColorEdit->m_sigEdited.connect([this]() { OnColorEdited(); }, *this);

    m_pAcceptButton = new OrvaneProperPushButton(pFrame, this, "Accept Button", "Accept");
    m_pAcceptButton->SetRect(325, 250, m_pAcceptButton->GetWidth(), m_pAcceptButton->GetHeight());
    m_pRejectButton = new OrvaneProperPushButton(pFrame, this, "Reject Button", "Cancel");
    m_pRejectButton->SetRect(325, 275, m_pRejectButton->GetWidth(), m_pRejectButton->GetHeight());
    m_pAcceptButton->m_sigClicked.connect([this]() { OnAccept(); }, *this);
    m_pRejectButton->m_sigClicked.connect([this]() { OnReject(); }, *this);

    m_pModeGroup = new ButtonGroup(pFrame, this, "HSB ButtonGroup", true);
    for (unsigned i = 0; i < 3; ++i) {
        auto* pButton = new OrvaneProperRadioButton(pFrame, this, String("%1 Button").Arg(kModeNames[i]), String(""),
                                                    nullptr, i, checked_value<uint32_t>());
        m_pModeGroup->AddButton(pButton, checked_value<unsigned int>(i));
        m_modeButtons.push_back(pButton);
    }
    // Selected before the signal is connected, so the initial selection does not call
    // OnModeSelected.
    m_pModeGroup->SelectIndex(unsigned(m_nMode));
    m_pModeGroup->m_sigSelected.connect([this](unsigned int uIndex) { OnModeSelected(uIndex); }, *this);

    // The order matters: each gradient follows the other before the picker
    // reads the new values.
    OrvaneColorPickerGradient1D* pStrip = m_pStrip;
    OrvaneColorPickerGradient2D* pField = m_pField;
    m_pStrip->m_sigValueChanged.connect([pField](bool, double v) { pField->SetFixedValue(v); }, *pField);
    m_pField->m_sigValuesChanged.connect([pStrip](bool, double a, double b) { pStrip->SetOtherValues(a, b); },
                                         *pStrip);
    m_pStrip->m_sigValueChanged.connect([this](bool bUser, double v) { OnStripValue(bUser, v); }, *this);
    m_pField->m_sigValuesChanged.connect([this](bool bUser, double a, double b) { OnFieldValues(bUser, a, b); },
                                         *this);

    SetSize(410, 300);
}

OrvaneColorPicker::~OrvaneColorPicker() = default;

uint32_t OrvaneColorPicker::GetColor() const
{
    const std::array<double, 3> rgb = HSLToRGB(m_hsl);
    // The alpha byte is always FF; an alpha given to SetColor is not kept.
    return 0xFF000000u | Channel(rgb[0]) << 16 | Channel(rgb[1]) << 8 | Channel(rgb[2]);
}

void OrvaneColorPicker::SetColor(unsigned int uColor)
{
    ApplyColor(uColor, false);
}

std::array<double, 3> OrvaneColorPicker::HSLToRGB(const HSL& hsl)
{
    const double s = hsl[kSaturation];
    const double l = hsl[kLightness];
    // q and p are the highest and lowest channel values. Pure green (hue 120, saturation 1,
    // lightness 0.5) gives q = 1 and p = 0, and the channels come out as 0, 255, 0.
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    double fHue = hsl[kHue];
    // Hue 360 is the same colour as 0. A single subtraction is enough for hues below 720.
    if (fHue >= 360.0)
        fHue -= 360.0;
    const double h = fHue / 360.0;
    std::array<double, 3> rgb{{HueComponent(p, q, h + 1.0 / 3.0), HueComponent(p, q, h),
                               HueComponent(p, q, h - 1.0 / 3.0)}};
    for (double& f : rgb)
        f = std::min(255.0, std::max(0.0, f * 255.0));
    return rgb;
}

OrvaneColorPicker::HSL OrvaneColorPicker::RGBToHSL(uint32_t uColor)
{
    const double r = double((uColor >> 16) & 0xFFu) / 255.0;
    const double g = double((uColor >> 8) & 0xFFu) / 255.0;
    const double b = double(uColor & 0xFFu) / 255.0;
    const double fMax = std::max(r, std::max(g, b));
    const double fMin = std::min(r, std::min(g, b));
    const double d = fMax - fMin;
    HSL hsl{{0.0, 0.0, (fMax + fMin) * 0.5}};
    // Greys have d = 0; returning with hue and saturation 0 avoids the divisions by zero below.
    if (fMax == fMin)
        return hsl;
    const double l = hsl[kLightness];
    if (fMax == r) {
        // Adding 360 keeps the hue from going negative when blue exceeds green: magenta 0xFF00FF
        // gives -60 + 360 = 300, while yellow 0xFFFF00 gives 420 and is wrapped to 60.
        hsl[kHue] = 60.0 * (g - b) / d + 360.0;
        while (hsl[kHue] >= 360.0)
            hsl[kHue] -= 360.0;
    } else if (fMax == g) {
        hsl[kHue] = 60.0 * (b - r) / d + 120.0;
    } else {
        hsl[kHue] = 60.0 * (r - g) / d + 240.0;
    }
    // Neither divisor can be zero, because black and white have already returned as greys.
    // 0xFF8080 has l of about 0.75 and d of about 0.5, which gives a saturation of 1.
    hsl[kSaturation] = l <= 0.5 ? d / (2.0 * l) : d / (2.0 - 2.0 * l);
    return hsl;
}

void OrvaneColorPicker::ApplyColor(uint32_t uColor, bool bUser)
{
    m_hsl = RGBToHSL(uColor);
    // Both gradients report their marker values back through the chain, so
    // the components end on the gradients' pixel steps.
    m_pStrip->SetValue(m_hsl[size_t(m_nMode)]);
    m_pField->SetMarker(m_pField->ValueToPoint(m_hsl[size_t(FieldXComponent(m_nMode))],
                                               m_hsl[size_t(FieldYComponent(m_nMode))]),
                        false);
    m_pField->Invalidate();
    // The readouts are not refreshed here but by OnStripValue and OnFieldValues when the gradients
    // report. Those announce too, so m_sigColorChanged can go out several times for one colour;
    // this last one carries the final value.
    AnnounceChange(bUser);
}

void OrvaneColorPicker::AnnounceChange(bool bUser)
{
    const uint32_t uColor = GetColor();
    m_sigColorChanged(uColor);
    if (bUser)
        m_sigUserColorChanged(uColor);
}

void OrvaneColorPicker::UpdateReadouts()
{
    const uint32_t uColor = GetColor();
    m_pSwatch->SetColor(uColor);
    m_pColorEdit->SetText(ColorToText(uColor, false));
    static const char* const kUnits[3] = {"\xC2\xB0", "%", "%"};
    for (size_t i = 0; i < m_modeButtons.size() && i < 3; ++i) {
        // Hue is already in degrees; the other two are fractions, so 0.5 is shown as 50.
        const double fShown = i == kHue ? m_hsl[i] : m_hsl[i] * 100.0;
        m_modeButtons[i]->SetLabelText(String("%1: %2%3")
                                           .Arg(String(kModeNames[i], 1))
                                           .Arg(fShown, 0, checked_value<char>('f'))
                                           .Arg(kUnits[i]));
    }
}

void OrvaneColorPicker::SetMode(int nMode)
{
    if (nMode == m_nMode || nMode < kHue || nMode > kLightness)
        return;
    // Set first, because the SetValue and SetMarker calls below report through OnStripValue and
    // OnFieldValues, which use m_nMode to pick the components they write.
    m_nMode = nMode;
    m_pStrip->m_nMode = nMode;
    m_pStrip->Invalidate();
    m_pStrip->SetValue(m_hsl[size_t(nMode)]);
    m_pField->m_nMode = nMode;
    m_pField->m_fFixed = m_hsl[size_t(nMode)];
    m_pField->Invalidate();
    m_pField->SetMarker(m_pField->ValueToPoint(m_hsl[size_t(FieldXComponent(nMode))],
                                               m_hsl[size_t(FieldYComponent(nMode))]),
                        false);
    m_pField->Invalidate();
}

void OrvaneColorPicker::OnColorEdited()
{
    // Text that is not a colour leaves m_hsl alone, and UpdateReadouts puts the present colour
    // back into the box.
    const checked_value<uint32_t> color = ColorFromText(m_pColorEdit->GetText());
    if (color.m_bValid)
        ApplyColor(color.m_val, true);
    else
        UpdateReadouts();
}

void OrvaneColorPicker::OnStripValue(bool bUser, double fValue)
{
    m_hsl[size_t(m_nMode)] = fValue;
    UpdateReadouts();
    AnnounceChange(bUser);
}

void OrvaneColorPicker::OnFieldValues(bool bUser, double fX, double fY)
{
    double& fXComponent = m_hsl[size_t(FieldXComponent(m_nMode))];
    double& fYComponent = m_hsl[size_t(FieldYComponent(m_nMode))];
    // An unchanged pair ends here without readouts or signals; OnStripValue has no such test.
    if (fXComponent == fX && fYComponent == fY)
        return;
    fXComponent = fX;
    fYComponent = fY;
    UpdateReadouts();
    AnnounceChange(bUser);
}

void OrvaneColorPicker::OnRectChanged()
{
    // At a height of 300 the side is 290: the strip covers columns 5 to 19, the field 24 to 313,
    // and the swatch starts at 318.
    const int nSide = GetHeight() - 10;
    m_pStrip->SetRect(5, 5, 15, nSide);
    m_pField->SetRect(m_pStrip->GetRect().right + 5, 5, nSide, nSide);
    m_pSwatch->SetRect(m_pField->GetRect().right + 5, 5, 60, 60);
    // The edit box locks its height to its text; the picker's row is 18.
    m_pColorEdit->SetRect(m_pSwatch->GetRect().left + 5, m_pSwatch->GetRect().bottom + 11, 50, 18);
    m_pColorEdit->SetSize(50, 18);
    int nTop = m_pColorEdit->GetRect().bottom + 6;
    for (OrvaneProperRadioButton* pButton : m_modeButtons) {
        pButton->SetRect(m_pColorEdit->GetRect().left, nTop, pButton->GetWidth(), pButton->GetHeight());
        nTop = pButton->GetRect().bottom + 2;
    }
}

} // namespace UI
