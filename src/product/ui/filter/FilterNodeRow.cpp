/*
 * Builds one row of filter node controls (a toggle button, a shape selector and four value fields
 * with unit labels) and lays it out from a list of metrics. The constructor creates the controls
 * but sets no positions; ApplyMetrics then places them relative to the button, so the button's own
 * position must be settled first. AlignFocusFrames measures the placed rectangles and therefore
 * belongs after every layout change. Fields and labels share one index, which lets the remaining
 * methods treat them as pairs.
 */
#include "product/ui/filter/FilterNodeRow.h"

#include "product/ui/filter/FilterShapeSelector.h"
#include "ui/designkit/OrvaneLabel.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneScrubText.h"

#include <cmath>

namespace UI {

namespace {

// Indexed like the fields and labels, so the order must stay gain, frequency, Q, resonance.
const char* const kUnitTexts[FilterNodeRow::kFieldCount] = {"dB", "Hz", "Q", "Rez"};
constexpr int kRightAligned = 2;

void ShowEnabled(Window* pWindow, bool bOn)
{
    pWindow->SetEnabled(bOn);
    if (bOn)
        pWindow->Show();
    else
        pWindow->Hide();
}

} // namespace


FilterNodeRow::FilterNodeRow(Frame* pFrame, Window* pParent, Controller::PreFilter::ControllerSet* pControllers,
                             const String& buttonName, const String& buttonCaption, const String& selectorName,
                             const std::array<const char*, kFieldCount>& fieldNames,
                             const std::array<const char*, kFieldCount>& labelNames,
                             const std::array<const char*, kFieldCount>& fieldTips, unsigned uNumber)
{
    // Zero means an unnumbered row: the names are used as they stand. Any other number is
    // substituted into each name through Arg.
    auto numbered = [uNumber](const String& name) { return uNumber ? name.Arg(uNumber) : name; };
    m_pButton = new OrvaneProperPushButton(pFrame, pParent, numbered(buttonName), buttonCaption);
    m_pButton->m_nMode = Button::kToggle;
    m_pButton->m_pressedFillColor = pParent->GetPaletteColor(String("ButtonOnFillColor"));
    m_pSelector = new FilterShapeSelector(pFrame, pParent, numbered(selectorName), pControllers);
    m_pSelector->SetToolTip(String("Choose the filter type of the current band"));
    // Creation order: each field, then its unit label; gain, frequency, Q, resonance.
    for (unsigned f = 0; f < kFieldCount; ++f) {
        OrvaneScrubText* pField = new OrvaneScrubText(pFrame, pParent, numbered(String(fieldNames[f])), nullptr);
        pField->SetToolTip(String(fieldTips[f]));
        pField->m_alignment = kRightAligned;
        pField->SetLayoutMode(1);
        // Frequency gets automatic precision, Q and resonance the compact form; gain keeps the
        // field's default.
        if (f == kFreq)
            pField->SetAutoPrecision(true, 1.0f, 0.0f);
        else if (f != kGain)
            pField->SetCompactPrecision(true);
        m_fields[f] = pField;
        m_labels[f] = new OrvaneLabel(pFrame, pParent, numbered(String(labelNames[f])), String(kUnitTexts[f]),
                                      checked_value<unsigned>(), 1, checked_value<Point>(), checked_value<uint32_t>(),
                                      checked_value<String>(String("LabelTextColor")));
    }
}

// Entry 0 is the selector's offset and entry 1 its width; entries 2 to 9 are offsets for field and
// label pairs. With the button's left edge at 40, an entry of 120 puts its control at x = 160. A
// missing or unset entry leaves that control's geometry as it was, so a short list is acceptable.
void FilterNodeRow::ApplyMetrics(const std::vector<checked_value<int>>& vMetrics) const
{
    const int x0 = m_pButton->GetRect().left;
    auto place = [&](unsigned uMetric, Window* pWindow) {
        if (uMetric < vMetrics.size() && vMetrics[uMetric].IsValid())
            pWindow->SetRect(x0 + vMetrics[uMetric].Get(), pWindow->GetRect().top, pWindow->GetWidth(),
                             pWindow->GetHeight());
    };
    place(0, m_pSelector);
    // This is a width, not an offset, so x0 is not added; the left edge set just above is kept.
    if (vMetrics.size() > 1 && vMetrics[1].IsValid())
        m_pSelector->SetRect(m_pSelector->GetRect().left, m_pSelector->GetRect().top, vMetrics[1].Get(),
                             m_pSelector->GetHeight());
    place(2, m_fields[kFreq]);
    place(3, m_labels[kFreq]);
    place(4, m_fields[kGain]);
    place(5, m_labels[kGain]);
    place(6, m_fields[kQ]);
    place(7, m_labels[kQ]);
    place(8, m_fields[kRez]);
    place(9, m_labels[kRez]);
}

// Q and resonance are alternatives: exactly one pair is shown and enabled, the other hidden and
// disabled.
void FilterNodeRow::ShowWidthField(bool bResonance) const
{
    ShowEnabled(m_fields[kQ], !bResonance);
    ShowEnabled(m_labels[kQ], !bResonance);
    ShowEnabled(m_fields[kRez], bResonance);
    ShowEnabled(m_labels[kRez], bResonance);
}

void FilterNodeRow::AlignFocusFrames() const
{
    // Stretches the focus frame over the unit label: a field starting at 100 whose label ends at
    // 170 gets a width of 70.
    for (unsigned f = 0; f < kFieldCount; ++f)
        m_fields[f]->m_focusWidth = m_labels[f]->GetRect().right - m_fields[f]->GetRect().left;
}

// Frequency comes before gain here, unlike the index order. Q and resonance are both appended,
// whichever is currently shown.
void FilterNodeRow::AppendFocusOrder(std::vector<Window*>& vWindows) const
{
    for (Window* pWindow : {static_cast<Window*>(m_pButton), static_cast<Window*>(m_pSelector),
                            static_cast<Window*>(m_fields[kFreq]), static_cast<Window*>(m_fields[kGain]),
                            static_cast<Window*>(m_fields[kQ]), static_cast<Window*>(m_fields[kRez])})
        vWindows.push_back(pWindow);
}

// Maps a control of the other row to its counterpart in this one, for example its Q field to this
// Q field. Unit labels and foreign windows give null.
Window* FilterNodeRow::SameKind(const FilterNodeRow& other, const Window* pWindow) const
{
    if (pWindow == other.m_pButton)
        return m_pButton;
    if (pWindow == other.m_pSelector)
        return m_pSelector;
    for (unsigned f = 0; f < kFieldCount; ++f)
        if (pWindow == other.m_fields[f])
            return m_fields[f];
    return nullptr;
}

uint8_t GetLabelOpacity(const Window& window, bool bEnabled)
{
    const uint8_t a = window.GetPaletteAlpha(String(bEnabled ? "LabelTextEnabledAlpha" : "LabelTextDisabledAlpha")).Get();
    // Scales the palette alpha by the window's effective alpha, rounding to nearest: 128 and 128
    // give 64.25, hence 64. Dividing by 255.0 keeps the fraction for the rounding.
    return static_cast<uint8_t>(std::lround(window.GetEffectiveAlpha() * a / 255.0));
}

} // namespace UI
