/*
 * Ties one float parameter to a slider, its labels and its readout, translating between the
 * parameter's value and the slider's whole-number positions. Slider moves, keys, the wheel, typed
 * text and paste all end in SetParamValue, and OnValueChanged brings handle, marker and readout
 * back in line with the parameter. The handle is moved from the value with the position connection
 * blocked, so that move does not return as an edit. The labels are windows of the group's parent,
 * so the group has to place, show and dim them itself. m_fPreviousValue carries the value from
 * before an edit, both to detect a change on release and to swap back to it. A group may exist
 * without a slider until InstallSlider supplies one.
 */
#include "ui/designkit/OrvaneProperSliderGroup.h"

#include "base/Clipboard.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/ControlValues.h"
#include "ui/designkit/OrvaneLabel.h"
#include "ui/designkit/OrvaneProperSlider.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/widgets/ValueScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace UI {

const char* const OrvaneProperSliderGroup::kLabelProperty = "Label";

namespace {

// An inverted range yields m_min, because the outer max wins. A NaN fails both comparisons and
// comes out as m_max, so it has to be caught before the call.
float Clamp(float fValue, value_range<float> range)
{
    return std::max(range.m_min, std::min(range.m_max, fValue));
}

// Characters of the nearest integer (halves away from zero) with its sign.
int IntegerChars(float fValue)
{
    // The sign counts as a character: -12.5 rounds to -13 and gives 3. The longest float has 39
    // digits, so 64 bytes hold it with its sign.
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", std::round(static_cast<double>(fValue)));
    return n > 0 ? n : 1;
}

} // namespace

OrvaneProperSliderGroup::OrvaneProperSliderGroup(Frame* pFrame, Window* pParent, const String& name,
                                                 const String& labelText, int nOrientation,
                                                 Controller::FloatParam* pParam, bool bNoSlider)
    : SliderGroup(pFrame, pParent, name, pParam), m_nOrientation(nOrientation)
{
    m_uClipboardFormat = Util::Clipboard::RegisterFormat(kSliderValueFormatName, kSliderValueFormat);

    // Created with an empty text; UpdateLabels fills it in from the label property once the rest
    // of the group exists.
    m_pLabel = new OrvaneLabel(pFrame, pParent, name + String(" Label"), String(), checked_value<unsigned>(), 4,
                               checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>("LabelTextColor"));
    m_pLabel->SetToolTipSource(this);
    // The property has to be added before its change signal can be looked up and connected below.
    AddProperty(kLabelProperty, labelText);
    m_connLabelProperty = FindProperty(kLabelProperty)->m_pSigChanged->connect([this]() { UpdateLabels(); });

    m_pUnitsLabel = new OrvaneLabel(pFrame, pParent, name + String(" Unit Label"), String(),
                                    checked_value<unsigned>(), 4, checked_value<Point>(), checked_value<uint32_t>(),
                                    checked_value<String>("LabelTextColor"));
    m_pUnitsLabel->SetToolTipSource(this);
    SetLayoutMode(1);
    m_pLabel->SetEnabled(true);
    m_pLabel->m_sigClicked.connect(
        [this]() {
            if (m_pSlider)
                GetFrame()->SetFocus(m_pSlider);
            m_sigLabelClicked();
        },
        *this);

    // With bNoSlider the group has labels and a parameter but no handle, so layout and readout
    // updates return early until InstallSlider is called.
    if (!bNoSlider) {
        m_pSlider = new OrvaneProperSlider(pFrame, this, name + String(" Slider"), nOrientation);
        ConnectSlider();
        if (nOrientation == 1)
            SetRect(GetRect().left, GetRect().top, 41, 100);
        else
            SetRect(GetRect().left, GetRect().top, 100, 21);
        UpdateReadout();
        SyncSliderToValue();
    }
    // Has to come before the offset below, which is taken from the width of the label that carries
    // the text.
    UpdateLabels();
    if (nOrientation != 1) {
        // Puts the label directly left of the group: a label 40 wide gets offset -40, so its right
        // edge meets the group's left edge.
        m_nLabelOffsetX = -m_pLabel->GetWidth();
        // Kept in the metric too, so that a layout file's other offset does
        // not take it back to 0.
        if (m_pSlider)
            SetMetric(0, m_nLabelOffsetX, false);
    }
    // Fetches the label colour and the flag that OnColorChanged tests, so neither depends on a
    // later palette change.
    OnPaletteChanged();
    Refresh();
}

OrvaneProperSliderGroup::~OrvaneProperSliderGroup() = default;

// Call this once per group, with m_pSlider already set. It also connects the group's own
// m_sigEditRequest, so a second call would make one request open the editor twice.
void OrvaneProperSliderGroup::ConnectSlider()
{
    OrvaneProperSlider* s = m_pSlider;
    s->m_sigFocusGained.connect([this]() { m_sigSliderFocusGained(); }, *this);
    s->m_sigFocusLost.connect([this]() { m_sigSliderFocusLost(); }, *this);
    // This signal comes before the slider handles the press, so the value kept is the one from
    // before a click moves the handle. The release handler compares against it.
    s->m_sigLeftDown.connect([this]() { m_fPreviousValue = CurrentValue(); }, *this);
    // The connection is kept so that SyncSliderToValue can block it while it moves the handle
    // itself.
    m_connPosition = s->m_sigPositionChanged.connect(
        [this](uint32_t uPosition) {
            // An ordinary move makes the stored base stale; without one, FineStep starts from the
            // value of the drag's start position.
            m_fineBase = checked_value<float>();
            SetParamValue(ValueFromPosition(static_cast<int>(uPosition)));
        },
        *this);
    s->m_sigFineDrag.connect([this](uint32_t uStart, int nOffset) { FineStep(uStart, nOffset); }, *this);
    // Status text is sent once at the end of the gesture, and not at all when the drag ends on the
    // value it began with.
    s->m_sigReleased.connect(
        [this]() {
            if (CurrentValue() != m_fPreviousValue)
                SendStatusText();
        },
        *this);
    s->m_sigValueTextEntered.connect([this](const String& text) { SetValueFromText(text); }, *this);
    s->m_sigDoubleClicked.connect([this]() { ResetToDefault(); }, *this);
    s->m_sigResetRequested.connect([this]() { ResetToDefault(); }, *this);
    s->m_sigPressed.connect(
        [this]() {
            // Keeps the exact value, which may lie between two positions, as the start of a
            // possible fine drag. The Grab here is paired with the Ungrab when the gesture ends.
            m_fineBase = CurrentValue();
            Grab();
        },
        *this);
    s->m_sigGestureEnded.connect([this]() { Ungrab(); }, *this);
    s->m_sigKeyStep.connect(
        [this](bool bUp, const checked_value<uint32_t>& exponent, bool) { KeyStep(bUp, exponent); }, *this);
    s->m_sigKeyUp.connect([this]() { OnKeyReleased(); }, *this);
    s->m_sigLeftDownHandled.connect([this]() { m_sigSliderPressed(); }, *this);
    s->m_sigReadoutClicked.connect([this]() { m_sigReadoutClicked(); }, *this);
    m_sigEditRequest.connect([this]() { m_pSlider->OpenValueEditor(); }, *this);

    // These indices are the ones OnMetricChanged and OnRectChanged use, so all three places have
    // to change together.
    SetMetricName(0, "Label X Offset", checked_value<int>(m_nLabelOffsetX));
    SetMetricName(1, "Label Y Offset", checked_value<int>(m_nLabelOffsetY));
    SetMetricName(2, "Readout X Offset", checked_value<int>(s->GetReadoutXOffset()));
    SetMetricName(3, "Readout Y Offset", checked_value<int>(s->GetReadoutYOffset()));
    SetMetricName(4, "Units X Offset", checked_value<int>(m_nUnitsOffsetX));
    SetMetricName(5, "Units Y Offset", checked_value<int>(m_nUnitsOffsetY));
}

void OrvaneProperSliderGroup::InstallSlider(OrvaneProperSlider* pSlider)
{
    // The pointer comes first because ConnectSlider reads it. Layout comes before the sync because
    // the number of positions depends on the slider's length.
    m_pSlider = pSlider;
    ConnectSlider();
    OnRectChanged();
    UpdateReadout();
    SyncSliderToValue();
    UpdateLabelVisibility();
}

float OrvaneProperSliderGroup::CurrentValue() const
{
    return Param()->GetValue();
}

int OrvaneProperSliderGroup::MaxPosition() const
{
    // Follows the slider's length: 100 pixels give positions 0 to 75. A position kept across a
    // resize therefore stands for another value and has to be recomputed from the value.
    return m_pSlider ? static_cast<int>(m_pSlider->GetMaximum()) : 0;
}

// --- Labels -----------------------------------------------------------------

void OrvaneProperSliderGroup::SetLabelText(const String& text)
{
    // The value is written in place and the signal raised by hand, which runs UpdateLabels through
    // the connection made in the constructor.
    Util::PropertyHolder::PropertyValue* pProperty = FindProperty(kLabelProperty);
    pProperty->m_value = text;
    (*pProperty->m_pSigChanged)();
}

String OrvaneProperSliderGroup::GetLabelText()
{
    return GetProperty<String>(kLabelProperty).m_val;
}

String OrvaneProperSliderGroup::GetBoundParameterName()
{
    // Returns the whole label text, including the line feed of a two-line label.
    return GetLabelText();
}

// Splits the label at a line feed: "Gain\nLeft" is found at 4, giving "Gain" for the first label
// and, from index 5, "Left" for the second. The second label exists only while there is a line
// feed.
void OrvaneProperSliderGroup::UpdateLabels()
{
    const String text = GetLabelText();
    const checked_value<uint32_t> lineFeed = text.Find('\n');
    if (lineFeed.IsValid()) {
        m_pLabel->SetText(text.Left(lineFeed.Get()));
        if (!m_pSecondLabel) {
            m_pSecondLabel = new OrvaneLabel(GetFrame(), GetParent(), GetName() + String(" Second Label"), String(),
                                             m_pLabel->GetFontSlot(), 4, checked_value<Point>(),
                                             checked_value<uint32_t>(), checked_value<String>("LabelTextColor"));
            m_pSecondLabel->SetToolTipSource(this);
            m_pSecondLabel->SetColor(m_pLabel->GetColor());
            // The label belongs to the parent, so one created while the group is hidden would
            // otherwise show on its own.
            if (!IsVisible())
                m_pSecondLabel->Hide();
        }
        m_pSecondLabel->SetText(text.Mid(lineFeed.Get() + 1));
    } else {
        m_pLabel->SetText(text);
        delete m_pSecondLabel;
        // Other methods test this pointer to learn whether there is a second line, so it may not
        // be left pointing at the deleted label.
        m_pSecondLabel = nullptr;
    }
    // Label positions are computed from label widths and from whether a second line exists, and
    // both may have changed.
    OnRectChanged();
}

void OrvaneProperSliderGroup::SetUnitsText(const String& text)
{
    m_pUnitsLabel->SetText(text);
    Invalidate();
}

void OrvaneProperSliderGroup::SetLabelFont(const checked_value<unsigned>& font)
{
    m_pLabel->SetFont(font);
    if (m_pSecondLabel)
        m_pSecondLabel->SetFont(font);
    OnRectChanged();
}

void OrvaneProperSliderGroup::SetUnitsOffset(int x, int y)
{
    if (x == m_nUnitsOffsetX && y == m_nUnitsOffsetY)
        return;
    m_nUnitsOffsetX = x;
    m_nUnitsOffsetY = y;
    OnRectChanged();
    // The metrics are written as well because OnMetricChanged reads both 4 and 5 when either one
    // changes; a stale metric would bring the old offset back.
    SetMetric(4, x, false);
    SetMetric(5, y, false);
}

// The labels and the readout are not children of the group, so hiding the group does not hide
// them; OnShow and OnHide both come here.
void OrvaneProperSliderGroup::UpdateLabelVisibility()
{
    const bool bShow = IsVisible();
    for (Window* pLabel : {static_cast<Window*>(m_pLabel), static_cast<Window*>(m_pSecondLabel),
                           static_cast<Window*>(m_pUnitsLabel)}) {
        if (!pLabel)
            continue;
        if (bShow)
            pLabel->Show();
        else
            pLabel->Hide();
    }
    if (!m_pSlider)
        return;
    if (bShow) {
        m_pSlider->Show();
        // m_bReadoutShown holds what the caller asked for and survives hiding, so a readout
        // switched off stays off when the group is shown again.
        m_pSlider->ShowReadout(m_bReadoutShown);
    } else {
        m_pSlider->Hide();
        m_pSlider->ShowReadout(false);
    }
}

void OrvaneProperSliderGroup::OnShow()
{
    UpdateLabelVisibility();
}

void OrvaneProperSliderGroup::OnHide()
{
    UpdateLabelVisibility();
}

// --- Layout -----------------------------------------------------------------

void OrvaneProperSliderGroup::OnRectChanged()
{
    // Without a slider the labels are not placed either; InstallSlider calls this again.
    if (!m_pSlider)
        return;
    const int W = GetWidth();
    const int H = GetHeight();
    const int L = GetRect().left;
    const int T = GetRect().top;
    const int R = GetRect().right;
    const int B = GetRect().bottom;
    // The slider is a child of the group and is placed from 0,0, while the labels below use the
    // parent's coordinates and so need L and T. Sizing it first gives the sync at the end the new
    // position range.
    m_pSlider->SetRect(0, 0, W, H);
    m_pSlider->SetReadoutXOffset(GetMetric(2));
    m_pSlider->SetReadoutYOffset(GetMetric(3));
    const int lw = m_pLabel->GetWidth();
    const int lh = m_pLabel->GetHeight();
    const int uw = m_pUnitsLabel->GetWidth();
    const int uh = m_pUnitsLabel->GetHeight();
    if (m_nOrientation != 1) {
        // Centres the label on the group's middle. With T 10, H 21, label height 14 and no offset,
        // the top is 10 + 10 - 7 = 13.
        int nLabelTop = T + H / 2 + m_nLabelOffsetY - lh / 2;
        // Makes room for the second line. In the same example the top moves up by 5 to 8, the
        // second label starts at 20, and the two overlap by 2 pixels, since line boxes carry some
        // empty height.
        if (m_pSecondLabel)
            nLabelTop -= lh / 2 - 2;
        const int nLabelLeft = L + m_nLabelOffsetX;
        m_pLabel->SetRect(nLabelLeft, nLabelTop, lw, lh);
        if (m_pSecondLabel) {
            const int sw = m_pSecondLabel->GetWidth();
            // Centred under the first label whatever their widths: 40 and 20 wide give an indent
            // of 10.
            m_pSecondLabel->SetRect(nLabelLeft + lw / 2 - sw / 2, T + H / 2 + m_nLabelOffsetY, sw,
                                    m_pSecondLabel->GetHeight());
        }
        m_pUnitsLabel->SetRect(R + 1 + m_nUnitsOffsetX, T + H / 2 + m_nUnitsOffsetY - uh / 2, uw, uh);
    } else {
        // In a vertical group the label hangs from the top edge, the units sit below the bottom
        // edge, and both are centred across the width.
        const int nLabelTop = T + m_nLabelOffsetY;
        m_pLabel->SetRect(L + W / 2 + m_nLabelOffsetX - lw / 2, nLabelTop, lw, lh);
        if (m_pSecondLabel) {
            const int sw = m_pSecondLabel->GetWidth();
            m_pSecondLabel->SetRect(L + W / 2 + m_nLabelOffsetX - sw / 2, m_pLabel->GetRect().bottom - 2, sw,
                                    m_pSecondLabel->GetHeight());
        }
        m_pUnitsLabel->SetRect(L + W / 2 + m_nUnitsOffsetX - uw / 2, B + 1 + m_nUnitsOffsetY, uw, uh);
    }
    // The same value falls on another position once the length changes, so handle and marker are
    // both worked out again from their values.
    SyncSliderToValue();
    PlaceMarker();
}

void OrvaneProperSliderGroup::OnMetricChanged(unsigned uIndex, int)
{
    if (!m_pSlider)
        return;
    if (uIndex == 0 || uIndex == 1) {
        const int x = GetMetric(0);
        const int y = GetMetric(1);
        // Either index leads to both offsets being read, so this test spares a second layout when
        // the fields already match.
        if (x == m_nLabelOffsetX && y == m_nLabelOffsetY)
            return;
        m_nLabelOffsetX = x;
        m_nLabelOffsetY = y;
        OnRectChanged();
        SetMetric(0, x, false);
        SetMetric(1, y, false);
    } else if (uIndex == 2 || uIndex == 3) {
        m_pSlider->SetReadoutXOffset(GetMetric(2));
        m_pSlider->SetReadoutYOffset(GetMetric(3));
    } else if (uIndex == 4 || uIndex == 5) {
        const int x = GetMetric(4);
        const int y = GetMetric(5);
        if (x == m_nUnitsOffsetX && y == m_nUnitsOffsetY)
            return;
        m_nUnitsOffsetX = x;
        m_nUnitsOffsetY = y;
        OnRectChanged();
        SetMetric(4, x, false);
        SetMetric(5, y, false);
    }
}

// --- Appearance -------------------------------------------------------------

void OrvaneProperSliderGroup::OnPaletteChanged()
{
    m_uLabelColor = GetPaletteColor("LabelTextColor").Get();
    m_bAutoLabelColor = GetPaletteFlag("SliderAutoLabelColorBool").Get();
    // The palette colour replaces whatever OnColorChanged gave the labels earlier, even while
    // m_bAutoLabelColor is set.
    m_pLabel->SetColor(m_uLabelColor);
    if (m_pSecondLabel)
        m_pSecondLabel->SetColor(m_uLabelColor);
}

void OrvaneProperSliderGroup::OnColorChanged(uint32_t uColor)
{
    // The slider takes the group's colour regardless; the labels follow it only when the palette
    // asks for that.
    if (m_bAutoLabelColor) {
        m_pLabel->SetColor(uColor);
        if (m_pSecondLabel)
            m_pSecondLabel->SetColor(uColor);
    }
    if (m_pSlider)
        m_pSlider->SetColor(uColor);
}

void OrvaneProperSliderGroup::OnAlphaChanged(uint8_t uAlpha)
{
    m_pLabel->SetAlpha(uAlpha);
    if (m_pSecondLabel)
        m_pSecondLabel->SetAlpha(uAlpha);
    if (m_pSlider)
        m_pSlider->SetAlpha(uAlpha);
}

void OrvaneProperSliderGroup::OnEnable(bool bEnabled)
{
    // The labels lie outside the group's window, so the group's own opacity below does not reach
    // them and they are dimmed separately.
    for (OrvaneLabel* pLabel : {m_pLabel, m_pSecondLabel}) {
        if (!pLabel)
            continue;
        pLabel->SetEnabled(bEnabled);
        pLabel->SetOpacity(bEnabled ? 255 : 90);
    }
    if (m_pSlider)
        m_pSlider->SetEnabled(bEnabled);
    SetOpacity(bEnabled ? 255 : 50);
}

void OrvaneProperSliderGroup::SetSliderGrooveGap(bool bOn)
{
    if (!m_pSlider)
        return;
    m_pSlider->m_bGrooveGap = bOn;
    m_pSlider->Invalidate();
}

void OrvaneProperSliderGroup::SetSliderOutline(bool bOn)
{
    if (!m_pSlider)
        return;
    m_pSlider->m_bOutline = bOn;
    m_pSlider->Invalidate();
}

void OrvaneProperSliderGroup::SetSliderCenterMarks(bool bOn)
{
    if (!m_pSlider)
        return;
    m_pSlider->m_bCenterMarks = bOn;
    m_pSlider->Invalidate();
}

void OrvaneProperSliderGroup::SetMarkerColor(uint32_t uColor)
{
    if (!m_pSlider)
        return;
    m_pSlider->m_uMarkerColor = uColor;
    m_pSlider->Invalidate();
}

void OrvaneProperSliderGroup::SetMarkerValue(const checked_value<float>& value)
{
    if (value == m_markerValue)
        return;
    // Kept as a value and not as a position, so PlaceMarker can find its place again after a
    // resize or a change of scale.
    m_markerValue = value;
    PlaceMarker();
}

void OrvaneProperSliderGroup::SetReadoutColor(uint32_t uColor)
{
    if (m_pSlider)
        m_pSlider->SetReadoutColor(uColor);
    // The units text is read together with the number, so it takes the readout's colour and not
    // the label's.
    m_pUnitsLabel->SetColor(uColor);
}

void OrvaneProperSliderGroup::ShowReadout(bool bShow)
{
    m_bReadoutShown = bShow;
    // The request is remembered in any case, but a hidden group must not bring up a readout that
    // lives in its parent.
    if (m_pSlider)
        m_pSlider->ShowReadout(bShow && IsVisible());
}

Slider* OrvaneProperSliderGroup::GetSlider()
{
    return m_pSlider;
}

Window* OrvaneProperSliderGroup::GetFocusTarget()
{
    return m_pSlider;
}

// --- Values -------------------------------------------------------------------

void OrvaneProperSliderGroup::SetValueType(int nType)
{
    if (nType == m_nValueType)
        return;
    m_nValueType = nType;
    OnValueTypeChanged();
    // The parameter keeps its value; only the position that stands for it moves under the new
    // scale.
    SyncSliderToValue();
    PlaceMarker();
}

void OrvaneProperSliderGroup::SetScaleParameter(float fPercent)
{
    if (fPercent == m_fScaleParameter)
        return;
    m_fScaleParameter = fPercent;
    SyncSliderToValue();
    PlaceMarker();
}

void OrvaneProperSliderGroup::SetMinimumValueText(const checked_value<float>& value, const String& text)
{
    // OnParamChanged overwrites both fields, so a value set here lasts until its next call.
    m_minimumValue = value;
    m_minimumText = text;
}

// Special values own the end positions and are tested before the scale, so they may lie outside
// the parameter's range. Other positions go through the scale, are clamped and, with
// m_bIntegerValues, rounded; several neighbouring positions can then give one value.
float OrvaneProperSliderGroup::ValueFromPosition(int nPosition)
{
    const int P = MaxPosition();
    if (m_minimumValue.IsValid() && nPosition == 0)
        return m_minimumValue.Get();
    if (m_maximumValue.IsValid() && nPosition >= P)
        return m_maximumValue.Get();
    const value_range<float> range = Param()->GetRange();
    // An inverted range has nothing to map, so its minimum stands for the positions the special
    // values have not taken.
    if (range.m_max < range.m_min)
        return range.m_min;
    float fValue = ScaleMap::PixelToValue(static_cast<unsigned>(std::max(0, m_nValueType)), nPosition,
                                          ScaleMap::PixelRange(0, P), range, m_fScaleParameter);
    fValue = Clamp(fValue, range);
    if (m_bIntegerValues)
        fValue = std::round(fValue);
    return fValue;
}

int OrvaneProperSliderGroup::PositionFromValue(float fValue)
{
    const int P = MaxPosition();
    // The match is exact, and it comes before the scale because a special value outside the range
    // has no place on it.
    if (m_minimumValue.IsValid() && fValue == m_minimumValue.Get())
        return 0;
    if (m_maximumValue.IsValid() && fValue == m_maximumValue.Get())
        return P;
    const int nPosition = ScaleMap::ValueToPixel(static_cast<unsigned>(std::max(0, m_nValueType)),
                                                 ScaleMap::PixelRange(0, P), Param()->GetRange(), fValue,
                                                 m_fScaleParameter);
    return std::max(0, std::min(nPosition, P));
}

// The one place where the group writes its parameter. m_sigValueEdited thus follows an actual
// change made through the group, and setting the current value again opens no edit bracket.
void OrvaneProperSliderGroup::SetParamValue(float fValue)
{
    // A NaN would be stored as given and never equal anything again.
    if (std::isnan(fValue) || fValue == CurrentValue())
        return;
    Controller::SetInEditBracket<float>(*Param(), fValue);
    m_sigValueEdited();
}

void OrvaneProperSliderGroup::SetValue(float fValue)
{
    // Goes through the text path, so the rules for typed entry apply here too: in a ratio group,
    // -2 is taken as 0.5.
    SetValueFromText(String("%1").Arg(fValue));
}

void OrvaneProperSliderGroup::SetValueFromText(const String& text)
{
    // Both sides are trimmed and lower-cased, so " -INF" matches a minimum text of "-Inf".
    String s = text.Trimmed().ToLower();
    for (int nEnd = 0; nEnd < 2; ++nEnd) {
        const checked_value<float>& special = nEnd == 0 ? m_minimumValue : m_maximumValue;
        const String& specialText = nEnd == 0 ? m_minimumText : m_maximumText;
        if (special.IsValid() && !specialText.IsEmpty() && s == specialText.Trimmed().ToLower()) {
            m_fPreviousValue = CurrentValue();
            SetParamValue(special.Get());
            SendStatusText();
            return;
        }
    }
    bool bBracketed = false;
    // Reads back the form UpdateReadout writes for ratios below 1: "(2)" is unwrapped to 2 and
    // becomes 0.5 below. A length of 3 ensures there is something between the brackets.
    if (IsRatio() && s.Length() >= 3 && s.StartsWith("(") && s.EndsWith(")")) {
        s = s.Mid(1, checked_value<uint32_t>(s.Length() - 2));
        bBracketed = true;
    }
    const checked_value<float> parsed = s.ToFloat();
    if (!parsed.IsValid() || std::isnan(parsed.Get()))
        return;
    float x = parsed.Get();
    const value_range<float> range = Param()->GetRange();
    // In a ratio group -4 means 1/4, so 0.25; this test comes first, so "(-4)" gives the same.
    // "(0)" stays 0 to avoid dividing by zero. When the range ends at 0 from below, such as -60 to
    // 0, a typed 6 is taken as -6.
    if (IsRatio() && x < 0.0f)
        x = 1.0f / std::fabs(x);
    else if (bBracketed)
        x = x == 0.0f ? 0.0f : 1.0f / x;
    else if (x > 0.0f && range.m_max == 0.0f && range.m_min < 0.0f)
        x = -x;
    m_fPreviousValue = CurrentValue();
    // A special value may lie outside the range, and clamping would turn it into an ordinary end
    // value.
    const bool bSpecial = (m_minimumValue.IsValid() && x == m_minimumValue.Get()) ||
                          (m_maximumValue.IsValid() && x == m_maximumValue.Get());
    if (!bSpecial)
        x = Clamp(x, range);
    SetParamValue(x);
    SendStatusText();
}

// Status text and reset signal go out even when the parameter already had its default.
void OrvaneProperSliderGroup::ResetToDefault()
{
    SetParamValue(Param()->GetDefault());
    SendStatusText();
    m_sigResetToDefault(this);
}

// Moves by a decimal step finer than one position. If the two middle positions differ by 0.25, the
// logarithm is about -0.6, its floor -1, and the step 10^-2; an offset of 3 then adds 0.03.
// nOffset is applied to the fixed base of the drag, so repeated calls do not add up.
void OrvaneProperSliderGroup::FineStep(uint32_t uStart, int nOffset)
{
    const int nHalf = MaxPosition() / 2;
    const float d = ValueFromPosition(nHalf + 1) - ValueFromPosition(nHalf);
    const double dLog = std::fabs(d) < 1e-36f ? -1e35 : std::log10(static_cast<double>(d));
    const double u = std::pow(10.0, std::floor(dLog) - 1.0);
    // From the exact value, so a drag that has not moved keeps it.
    const float fBase = m_fineBase.IsValid() ? m_fineBase.Get() : ValueFromPosition(static_cast<int>(uStart));
    const double dValue = double(fBase) + double(nOffset) * u;
    SetParamValue(Clamp(NarrowToFloat(dValue), Param()->GetRange()));
}

// A result that falls on an end position becomes that end's special value, so keys and wheel can
// reach it although no sum would land on it exactly.
float OrvaneProperSliderGroup::SpecialOrClamped(float fValue)
{
    if (m_minimumValue.IsValid() && PositionFromValue(fValue) == 0)
        return m_minimumValue.Get();
    if (m_maximumValue.IsValid() && PositionFromValue(fValue) >= MaxPosition())
        return m_maximumValue.Get();
    return Clamp(fValue, Param()->GetRange());
}

// Chooses the target in a fixed order: leaving a special end, then the next detent, then the range
// end when no exponent is given, then a decimal step. A step that would go past a special end
// returns before any edit is opened.
void OrvaneProperSliderGroup::KeyStep(bool bUp, const checked_value<uint32_t>& exponent)
{
    if (!m_pSlider)
        return;
    const value_range<float> range = Param()->GetRange();
    const float v = CurrentValue();
    const int nPosition = static_cast<int>(m_pSlider->GetPosition());
    const int P = MaxPosition();
    checked_value<float> result;
    bool bDone = false;
    if (nPosition == 0 && m_minimumValue.IsValid()) {
        if (!bUp)
            return;
        // The special value may be far off the scale, so the step leads to the neighbouring
        // position and is not added to the current value.
        result = exponent.IsValid() ? ValueFromPosition(1) : range.m_max;
        bDone = true;
    } else if (nPosition == P && m_maximumValue.IsValid()) {
        if (bUp)
            return;
        result = exponent.IsValid() ? ValueFromPosition(P - 1) : range.m_min;
        bDone = true;
    }
    if (!bDone && !m_pSlider->GetDetents().empty()) {
        // Works on a sorted copy without duplicates, so the next index is the next higher detent
        // and a repeated one cannot hold the handle in place.
        std::vector<uint32_t> vDetents = m_pSlider->GetDetents();
        std::sort(vDetents.begin(), vDetents.end());
        vDetents.erase(std::unique(vDetents.begin(), vDetents.end()), vDetents.end());
        const auto it = std::find(vDetents.begin(), vDetents.end(), static_cast<uint32_t>(nPosition));
        size_t uIndex = it == vDetents.end() ? 0 : size_t(it - vDetents.begin());
        if (bUp)
            uIndex = std::min(uIndex + 1, vDetents.size() - 1);
        else if (uIndex > 0)
            --uIndex;
        result = ValueFromPosition(static_cast<int>(vDetents[uIndex]));
    } else if (!bDone && !exponent.IsValid()) {
        result = bUp ? range.m_max : range.m_min;
    } else if (!bDone) {
        const double dExponent = double(exponent.Get());
        // With m_step 0.5 and exponent 2 the step is 10 * 0.5 = 5. Without m_step, 2 decimals and
        // exponent 1 give 10^-1 = 0.1.
        double t = m_step.IsValid() ? std::pow(10.0, dExponent - 1.0) * double(m_step.Get())
                                    : std::pow(10.0, dExponent - double(m_nDecimals));
        if (!bUp)
            t = -t;
        if (IsRatio()) {
            // Ratios below 1 are laid out as a mirror of those above it: 0.5 becomes 0, 1 stays 1
            // and 2 stays 2. Adding 0.5 to 0.5 thus gives 0 + 0.5, which maps back to 1 / 1.5, so
            // a readout of (2) goes to (1.5).
            const double w = v >= 1.0f ? double(v) : 2.0 - 1.0 / double(v);
            const double f = w + t;
            result = NarrowToFloat(f >= 1.0 ? f : 1.0 / (2.0 - f));
        } else {
            result = NarrowToFloat(double(v) + t);
        }
    }
    SetParamValue(SpecialOrClamped(result.Get()));
    // Key repeat brings many steps; the first one takes the Grab and OnKeyReleased gives it back,
    // so the pair stays balanced.
    if (!m_bKeyEdit) {
        m_bKeyEdit = true;
        Grab();
    }
}

void OrvaneProperSliderGroup::OnKeyReleased()
{
    // A key released without a step before it took no Grab, so there is nothing to undo.
    if (!m_bKeyEdit)
        return;
    m_bKeyEdit = false;
    SendStatusText();
    Ungrab();
}

// --- Following the parameter ----------------------------------------------------

void OrvaneProperSliderGroup::SyncSliderToValue()
{
    if (!m_pSlider)
        return;
    const int q = PositionFromValue(CurrentValue());
    // Compares values, not positions, so the handle stays where it was dropped if that spot
    // already means the value. With whole numbers 0 to 3 on a linear scale of 0 to 75, position 30
    // gives 1, and so does 25; the handle is not pulled back to 25.
    if (ValueFromPosition(static_cast<int>(m_pSlider->GetPosition())) == ValueFromPosition(q))
        return;
    // Unblocked, the move would write the position's rounded value over the exact one and drop
    // m_fineBase in the middle of a fine drag.
    ConnectionBlock block(m_connPosition);
    m_pSlider->SetPosition(static_cast<uint32_t>(q));
}

void OrvaneProperSliderGroup::PlaceMarker()
{
    if (!m_pSlider)
        return;
    if (m_markerValue.IsValid()) {
        // A marker value turns on the fill from its position to the handle; clearing the value
        // turns the fill off.
        m_pSlider->m_nOriginPosition = PositionFromValue(m_markerValue.Get());
        m_pSlider->m_bOriginFill = true;
    } else {
        m_pSlider->m_nOriginPosition = 0;
        m_pSlider->m_bOriginFill = false;
    }
    m_pSlider->Invalidate();
}

void OrvaneProperSliderGroup::OnParamChanged()
{
    // The minimum is made a special end with its own text, so both the readout and typed entry
    // know "-Inf". The maximum end is left as it is.
    if (Param()->IsMinusInfAtMinimum()) {
        m_minimumValue = Param()->GetRange().m_min;
        m_minimumText = "-Inf";
    } else {
        m_minimumValue = checked_value<float>();
        m_minimumText = String();
    }
}

void OrvaneProperSliderGroup::OnValueChanged(float)
{
    if (!m_pSlider)
        return;
    // The argument is not needed, because the three calls read the parameter again.
    SyncSliderToValue();
    PlaceMarker();
    UpdateReadout();
}

// --- Texts --------------------------------------------------------------------

void OrvaneProperSliderGroup::SetReadoutPrecision(int nDecimals)
{
    // The decimals also set the size of key and wheel steps while m_step is invalid.
    m_nDecimals = nDecimals;
    UpdateReadout();
}

void OrvaneProperSliderGroup::SetMaxAutoDecimals(int nDecimals)
{
    if (nDecimals == m_nMaxAutoDecimals)
        return;
    m_nMaxAutoDecimals = nDecimals;
    UpdateReadout();
}

void OrvaneProperSliderGroup::SetMaxReadoutChars(const checked_value<int>& chars)
{
    if (chars == m_maxReadoutChars)
        return;
    m_maxReadoutChars = chars;
    UpdateReadout();
}

void OrvaneProperSliderGroup::SetReadoutText(const String& text)
{
    if (text == m_readoutText)
        return;
    m_readoutText = text;
    UpdateReadout();
}

void OrvaneProperSliderGroup::UpdateReadout()
{
    if (!m_pSlider)
        return;
    const float v = CurrentValue();
    // A fixed text goes before everything else, then the texts of the special ends, then the
    // formatted number. Setting the fixed text to empty brings the value back.
    if (!m_readoutText.IsEmpty()) {
        m_pSlider->SetReadoutText(m_readoutText);
        return;
    }
    if (m_minimumValue.IsValid() && v == m_minimumValue.Get() && !m_minimumText.IsEmpty()) {
        m_pSlider->SetReadoutText(m_minimumText);
        return;
    }
    if (m_maximumValue.IsValid() && v == m_maximumValue.Get() && !m_maximumText.IsEmpty()) {
        m_pSlider->SetReadoutText(m_maximumText);
        return;
    }
    // For a type or precision outside these limits the readout keeps its last text.
    if (m_nDecimals > 25 || m_nValueType < 0 || m_nValueType > 6)
        return;
    String text;
    if (!IsRatio()) {
        int n = m_nDecimals;
        // The limit covers sign and whole digits but not the decimal point: with 5 allowed, -12.34
        // uses 3 and leaves at most 2 decimals. A long whole part can make n negative, hence the
        // max below.
        if (m_maxReadoutChars.IsValid())
            n = std::min(n, m_maxReadoutChars.Get() - IntegerChars(v));
        text = String("%1").Arg(v, std::max(0, n));
    } else {
        const int n = std::max(0, m_nDecimals);
        // A ratio below 1 is shown as its reciprocal in brackets: 0.25 with one decimal reads
        // (4.0).
        text = v >= 1.0f ? String("%1").Arg(v, n) : String("(%1)").Arg(1.0f / v, n);
    }
    // A small negative such as -0.04 rounds to this at one decimal, and the sign would mean
    // nothing.
    if (text == String("-0.0"))
        text = "0.0";
    if (m_bPlusSign && v > 0.0f)
        text = String("+") + text;
    m_pSlider->SetReadoutText(text);
}

void OrvaneProperSliderGroup::SendStatusText()
{
    if (m_statusLabel.IsEmpty())
        return;
    // Takes the readout's own text when it is visible, so the message agrees with the screen,
    // special texts included. Without it, the plain value is formatted.
    const String value = m_pSlider && m_pSlider->IsReadoutVisible()
                             ? m_pSlider->GetReadoutText()
                             : String("%1").Arg(CurrentValue(), std::max(0, m_nDecimals));
    m_sigStatusText(String("%1: %2%3").Arg(m_statusLabel).Arg(value).Arg(m_statusUnit));
}

// --- Mouse ----------------------------------------------------------------------

bool OrvaneProperSliderGroup::LeftDown(const Point&, unsigned uFlags)
{
    // Without this flag the press just records the value and returns false as not handled.
    if (!(uFlags & 0x10)) {
        m_fPreviousValue = CurrentValue();
        return false;
    }
    const float fBefore = CurrentValue();
    // Swaps the current and the previous value: at 3 with 7 remembered, the parameter goes to 7
    // and 3 is remembered, so the same press again goes back.
    SetParamValue(m_fPreviousValue);
    m_fPreviousValue = fBefore;
    if (CurrentValue() != fBefore)
        SendStatusText();
    return true;
}

bool OrvaneProperSliderGroup::Wheel(const Point&, int nDelta, unsigned uFlags)
{
    if (m_bWheelDisabled)
        return false;
    const bool bCommand = (uFlags & 0x20) != 0;
    // A standard wheel notch is 120, so r counts notches and may be a fraction on finer wheels.
    double r = double(nDelta) / 120.0;
    if (bCommand)
        r /= 10.0;
    // Without m_step, 2 decimals give 10^-1, so a notch moves 0.1, or 0.01 with the command flag.
    const double s = m_step.IsValid() ? double(m_step.Get()) : std::pow(10.0, double(1 - std::max(0, m_nDecimals)));
    double g = r * s;
    if (uFlags & 0x10)
        g *= 10.0;
    const float v = CurrentValue();
    double f = v;
    const int P = MaxPosition();
    // In pixel stepping f and g count positions, not values. With the command flag, f stays a
    // value and g is scaled by the width of one position at the handle, measured downwards at the
    // top end, where no higher position exists.
    if (m_bPixelStepping && m_pSlider) {
        const int h = PositionFromValue(v);
        if (bCommand)
            g *= h + 1 > P ? double(v) - double(ValueFromPosition(h - 1)) : double(ValueFromPosition(h + 1)) - v;
        else
            f = h;
    }
    double x = f + g;
    if (IsRatio() && x <= 1.0)
        x = 1.0 / (1.0 / f - g);
    if (m_bPixelStepping && m_pSlider && !bCommand) {
        // Fractions of a position are cut off, and the result is held within 0 to P before it is
        // turned back into a value.
        const double dPosition = std::max(0.0, std::trunc(x));
        x = ValueFromPosition(static_cast<int>(std::min(dPosition, double(P))));
    }
    const float fBefore = CurrentValue();
    SetParamValue(SpecialOrClamped(NarrowToFloat(x)));
    if (CurrentValue() != fBefore)
        SendStatusText();
    // The wheel counts as used even when the value was already at its limit.
    return true;
}

bool OrvaneProperSliderGroup::RightDown(const Point& point, unsigned)
{
    // Takes the press without opening a menu while some window holds the mouse, for example during
    // a drag.
    if (GetFrame()->GetCaptureWindow())
        return true;
    if (!m_pSlider || !m_pSlider->HitTest(point))
        return false;
    Menu* pMenu = SharedContextMenu::Prepare(GetFrame());
    if (!pMenu)
        return false;
    pMenu->AddItem("Copy")->connect([this]() { OnMenuCommand(0); }, *this);
    // Paste is offered only if the clipboard has something usable when the menu opens; the command
    // checks again, since the content may change before the click.
    const bool bPaste = CanPasteFloatValue(GetFrame()->GetNativeView(), m_uClipboardFormat);
    if (bPaste)
        pMenu->AddItem("Paste")->connect([this]() { OnMenuCommand(1); }, *this);
    pMenu->AddItem("Edit")->connect([this]() { OnMenuCommand(2); }, *this);
    SharedContextMenu::ShowAt(pMenu, this, point);
    return true;
}

void OrvaneProperSliderGroup::OnMenuCommand(int nCommand)
{
    void* pView = GetFrame()->GetNativeView();
    if (nCommand == 0) {
        // Copies the parameter's value itself, not the rounded readout text.
        const float v = CurrentValue();
        CopyFloatValue(pView, m_uClipboardFormat, v);
    } else if (nCommand == 1) {
        const checked_value<float> pasted = ReadPastedFloatValue(pView, m_uClipboardFormat);
        if (!pasted.m_bValid)
            return;
        const float fValue = pasted.m_val;
        // Another program's bytes may be anything; only a number is a value.
        if (!std::isfinite(fValue))
            return;
        // Remembered as with typed entry, so the swap in LeftDown can take a paste back.
        m_fPreviousValue = CurrentValue();
        SetParamValue(Clamp(fValue, Param()->GetRange()));
        SendStatusText();
    } else if (nCommand == 2) {
        // The menu is closed before the request goes out, so the value editor does not open
        // underneath it.
        if (Menu* pMenu = dynamic_cast<Menu*>(GetFrame()->GetContextMenu()))
            pMenu->Close();
        m_sigEditRequest();
    }
}

} // namespace UI
