/*
 * Builds and drives one threshold column, where two slider groups cover the same area as a level
 * meter and, if the caller gives one, a histogram. The constructor looks up the dynamics element
 * and its parameters, any of which may be null, and later methods test for that. Slider value and
 * focus signals lead to OnSliderActivity, which raises the touched group and updates the captions.
 * SetBand points the same widgets at another band, and Tick has to be called repeatedly to keep
 * meter, captions and histogram moving.
 */
#include "product/ui/dynamics/DynamicsThresholdGroup.h"

#include "dsp/framework/DSPSetImpl.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/dynamics/DynamicsControlTables.h"
#include "product/ui/dynamics/NimbrelHistogram.h"
#include "product/ui/dynamics/ThresholdMeter.h"
#include "product/ui/dynamics/ThresholdSlider.h"
#include "product/ui/dynamics/ThresholdSliderGroup.h"
#include "product/ui/editor/ModulePrefix.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/lists/DrawnMenu.h"

#include <algorithm>
#include <utility>

namespace UI {

namespace {

// Bit in the mouse flags that makes LeftDown hand a press to the slider group instead of its inner
// slider.
constexpr unsigned kShiftFlag = 0x10;

// Gives null when the window has no DSP set or one of another type, so callers test the result
// before use.
DSP::DSPSet* ProductSet(PluginWindow& window) { return dynamic_cast<DSP::DSPSet*>(window.GetDSPSet()); }

} // namespace

// The slider groups must exist before ConnectActivity, and the label and both groups before the
// final SetRect, because OnRectChanged returns early without them.
DynamicsThresholdGroup::DynamicsThresholdGroup(Frame* pFrame, Window* pParent, const String& name,
                                               const String& title, unsigned uBand,
                                               Controller::FloatParam* pCompThreshold,
                                               Controller::FloatParam* pGateThreshold, NimbrelHistogram* pHistogram,
                                               bool bNarrow, const SliderGroupRow& compRow,
                                               const SliderGroupRow& gateRow)
    : Window(pFrame, pParent, name), PluginWindow(this), m_pHistogram(pHistogram), m_uBand(uBand), m_bNarrow(bNarrow)
{
    DSP::DSPSet* pSet = ProductSet(*this);
    // A plain pointer that keeps nothing alive: the element has to outlive this column.
    m_pDynamics = pSet ? pSet->GetDynamics().get() : nullptr;
    // The compressor's thumb is at the left in both forms. The gate's joins it there only in the
    // narrow form, where the two can overlap and stacking order decides which is seen.
    m_pCompGroup = MakeSliderGroup(compRow, pCompThreshold, true);
    m_pGateGroup = MakeSliderGroup(gateRow, pGateThreshold, m_bNarrow);

    // Both bypass parameters are optional. Tick reads a missing one as not bypassed.
    if (pSet)
        if (std::shared_ptr<DSP::Element> pGlobal = pSet->FindElement(String("Global")))
            m_pGlobalBypass = pGlobal->GetBoolController(String("Global Bypass"));
    if (m_pDynamics) {
        m_pBypass = m_pDynamics->GetBoolController(String("Bypass"));
        m_pMeterMode = m_pDynamics->GetEnumController(String("Threshold Meter Mode"));
    }
    if (m_pMeterMode)
        m_pMeterMode->m_sigValueChanged.connect([this](const unsigned&) { OnMeterModeChanged(); }, *this);

    // Parented to pParent, not to this window, because the title lies above the column's own area.
    // It therefore needs the parent's coordinates and its own Show, Hide and opacity calls.
    m_pLabel = new Text(pFrame, pParent, String("Threshold Group %1 Label Text").Arg(name), title,
                        checked_value<unsigned>(10u), 4, checked_value<Point>(), checked_value<uint32_t>(),
                        checked_value<String>(), true);
    m_pCompGroup->SetLayoutMode(4);
    m_pGateGroup->SetLayoutMode(4);
    ConnectActivity();
    // In the wide form the groups must not take the wheel by themselves, since both cover the full
    // column. Wheel lifts the flag for the one half it picks.
    if (!m_bNarrow) {
        m_pCompGroup->m_bWheelDisabled = true;
        m_pGateGroup->m_bWheelDisabled = true;
    }
    if (m_pDynamics) {
        m_pMeter = new DynamicsThresholdMeter(pFrame, this, String("Level/Gain Reduction Meter"), m_pDynamics, m_uBand,
                                              m_bNarrow);
        m_pMeter->SetLayoutMode(4);
        m_pMeter->SendToBack(nullptr);
    }
    m_pCompLabel = new Text(pFrame, this, String("Comp Label"), String("Comp"), checked_value<unsigned>(1u), 1,
                            checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>("LabelTextColor"),
                            true);
    m_pGateLabel = new Text(pFrame, this, String("Gate Label"), String("Gate"), checked_value<unsigned>(1u), 1,
                            checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>("LabelTextColor"),
                            true);
    if (m_bNarrow) {
        m_pCompLabel->Hide();
        m_pGateLabel->Hide();
    }
    if (m_pHistogram) {
        m_pHistogram->SetLayoutMode(4);
        // Stacking matters here only for a histogram that is a child of this column; the caller
        // may have placed it under another parent.
        if (m_pHistogram->GetParent() == this)
            m_pHistogram->SendToBack(nullptr);
    }
    // Indices 0 and 1 are the ones OnMetricChanged maps back to the Y and X offsets, so the order
    // here must match.
    SetMetricName(0, String("Label Y Offset"), checked_value<int>(m_nLabelYOffset));
    SetMetricName(1, String("Label X Offset"), checked_value<int>(m_nLabelXOffset));
    SetLayoutMode(1);
    (m_uActiveSlider == 0 ? m_pCompGroup : m_pGateGroup)->BringToFront(nullptr);
    // Keeps the position and sets a starting size. Coming after the children are built, this is a
    // layout that can reach them.
    SetRect(GetRect().left, GetRect().top, 75, 150);
    OnPaletteChanged();
    OnMeterModeChanged();
}

DynamicsThresholdGroup::~DynamicsThresholdGroup()
{
    // The four handlers capture this without a tracking object, so they are cut while the members
    // they use are still intact.
    for (ScopedConnection* p : {&m_compValue, &m_compFocus, &m_gateValue, &m_gateFocus})
        p->disconnect();
}

// Creates one slider group from a table row. Fields the row leaves unset are skipped, so the
// group's own defaults for readout length, precision, label and tool tip stay in force.
ThresholdSliderGroup* DynamicsThresholdGroup::MakeSliderGroup(const SliderGroupRow& item,
                                                              Controller::FloatParam* pThreshold, bool bThumbAtLeft)
{
    ThresholdSliderGroup* pGroup =
        new ThresholdSliderGroup(GetFrame(), this, item.m_name, pThreshold, bThumbAtLeft, m_bNarrow);
    if (item.m_readoutLength.IsValid())
        pGroup->SetMaxReadoutChars(checked_value<int>(item.m_readoutLength.Get()));
    if (item.m_readoutDecimals.IsValid())
        pGroup->SetReadoutPrecision(item.m_readoutDecimals.Get());
    if (!item.m_labelText.IsEmpty())
        pGroup->SetLabelText(item.m_labelText);
    if (!item.m_toolTip.IsEmpty())
        pGroup->SetToolTip(item.m_toolTip);
    // The first argument of the undo format is the module prefix; the other two get a default
    // String, as the status label has no values to put there.
    pGroup->m_statusLabel = item.m_undoFormat.Arg(GetModulePrefix(kModuleDynamics)).Arg(String()).Arg(String());
    pGroup->m_statusUnit = item.m_units;
    return pGroup;
}

// Runs from the constructor and again from SetBand, after the groups have their new parameters,
// because the value connection is made to whichever parameter the group holds now.
void DynamicsThresholdGroup::ConnectActivity()
{
    auto connect = [this](ThresholdSliderGroup* pGroup, unsigned uWhich, ScopedConnection& value,
                          ScopedConnection& focus) {
        // Dropped first because a group without a parameter makes no new connection, and the old
        // band's parameter would otherwise go on raising this slider.
        value.disconnect();
        if (Controller::FloatParam* pParam = pGroup->GetParam())
            value =
                pParam->m_sigValueChanged.connect([this, uWhich](const float&) { OnSliderActivity(uWhich, false); });
        focus = pGroup->m_sigSliderFocusGained.connect([this, uWhich] { OnSliderActivity(uWhich, true); });
    };
    // 0 stands for the compressor and 1 for the gate, as in m_uActiveSlider.
    connect(m_pCompGroup, 0, m_compValue, m_compFocus);
    connect(m_pGateGroup, 1, m_gateValue, m_gateFocus);
}

// Raises the slider touched last. A value change passes false for bTakeFocus, so a parameter moved
// from elsewhere brings its slider to the front without pulling the keyboard focus along.
void DynamicsThresholdGroup::OnSliderActivity(unsigned uWhich, bool bTakeFocus)
{
    m_uActiveSlider = uWhich;
    ThresholdSliderGroup* pGroup = uWhich == 0 ? m_pCompGroup : m_pGateGroup;
    pGroup->BringToFront(nullptr);
    if (bTakeFocus)
        pGroup->Focus();
    if (GetFrame())
        GetFrame()->UpdateFocusIndicator(false);
    UpdateCaptions();
}

void DynamicsThresholdGroup::UpdateCaptions()
{
    // The wide column's captions lie at the foot of the thumbs' travel: a
    // thumb there would draw its value over its caption, so the caption
    // gives way until the thumb moves on.
    if (m_bNarrow)
        return;
    for (auto [pCaption, pGroup] : {std::pair(m_pCompLabel, m_pCompGroup), std::pair(m_pGateLabel, m_pGateGroup)}) {
        // The thumb's rows can be compared with the caption's because OnRectChanged puts both
        // groups at the column's (0, 0).
        const Rect thumb = pGroup->GetThumbRect();
        const Rect& caption = pCaption->GetRect();
        // Touching edges count as covered: a thumb at rows 120 to 130 hides a caption at 130 to
        // 142, while one at 115 to 129 leaves it visible.
        const bool bCovered = thumb.top <= caption.bottom && thumb.bottom >= caption.top;
        // The two flags are equal just when the caption is in the wrong state, covered and visible
        // or uncovered and hidden, so Show and Hide run on a change and not on each tick.
        if (bCovered == pCaption->IsVisible())
            bCovered ? pCaption->Hide() : pCaption->Show();
    }
}

void DynamicsThresholdGroup::SetHistogramSources()
{
    DSP::DSPSet* pSet = ProductSet(*this);
    if (!m_pHistogram || !pSet)
        return;
    // The single-band unit, band 4, has no entry of its own and reads entry 0.
    const uint32_t uEntry = m_uBand >= 4 ? 0u : m_uBand;
    m_pHistogram->SetElements(pSet->GetDynamicsInputHistogram(uEntry).get(),
                              pSet->GetDynamicsOutputHistogram(uEntry).get());
}

// Order matters: ConnectActivity reads the parameters set just before it, and SetHistogramSources
// reads m_uBand. The thresholds may be null, which leaves that slider without a value connection.
void DynamicsThresholdGroup::SetBand(unsigned uBand, Controller::FloatParam* pCompThreshold,
                                     Controller::FloatParam* pGateThreshold)
{
    m_uBand = uBand;
    m_pCompGroup->SetParam(pCompThreshold);
    m_pGateGroup->SetParam(pGateThreshold);
    ConnectActivity();
    if (m_pMeter)
        m_pMeter->SetBand(uBand);
    SetHistogramSources();
}

void DynamicsThresholdGroup::Tick()
{
    // Done ahead of the bypass test, so captions still follow the thumbs while the unit is
    // bypassed or processing is stopped.
    UpdateCaptions();
    if (m_pMeter)
        m_pMeter->Update();
    // Either bypass is enough to stop the histogram from refreshing.
    const bool bBypassed = (m_pBypass && m_pBypass->GetValue()) || (m_pGlobalBypass && m_pGlobalBypass->GetValue());
    Plugin* pPlugin = GetPlugin();
    if (bBypassed || !pPlugin || !pPlugin->IsProcessingActive())
        return;
    if (m_pMeter)
        m_pMeter->Update();
    if (m_pHistogram) {
        m_pHistogram->SetActive(true);
        m_pHistogram->Refresh();
    }
}

void DynamicsThresholdGroup::OnMeterModeChanged()
{
    // Value 0 selects the histogram. Without the mode parameter this is false, so the meter stays
    // active and the histogram is hidden.
    const bool bHistogram = m_pMeterMode && m_pMeterMode->GetValue() == 0;
    if (m_pHistogram)
        bHistogram ? m_pHistogram->Show() : m_pHistogram->Hide();
    if (m_pMeter)
        m_pMeter->SetInactive(bHistogram);
}

void DynamicsThresholdGroup::OnShow()
{
    if (m_pHistogram) {
        m_pHistogram->Show();
        m_pHistogram->ApplyBinCount();
    }
    m_pLabel->Show();
}

void DynamicsThresholdGroup::OnHide()
{
    if (m_pHistogram)
        m_pHistogram->Hide();
    m_pLabel->Hide();
}

void DynamicsThresholdGroup::OnEnable(bool bEnabled)
{
    m_pCompGroup->SetEnabled(bEnabled);
    m_pGateGroup->SetEnabled(bEnabled);
    if (m_pMeter)
        m_pMeter->SetEnabled(bEnabled);
    if (m_pHistogram)
        m_pHistogram->SetBarsVisible(bEnabled);
    // Dims the title to 135 of 255, about 53 percent, when disabled.
    m_pLabel->SetOpacity(bEnabled ? 255 : 135);
}

void DynamicsThresholdGroup::OnPaletteChanged()
{
    // The label is created after both slider groups, so a label that exists also vouches for the
    // groups used below.
    if (!m_pLabel)
        return;
    const uint32_t uLabel = GetPaletteColor("LabelTextColor").Get();
    // The palette value is split: colour goes in fully opaque and its top byte is applied as
    // alpha. For example 0x80FFFFFF becomes colour 0xFFFFFFFF with alpha 128.
    m_pLabel->SetColor(uLabel | 0xFF000000u);
    m_pLabel->SetAlpha(uint8_t(uLabel >> 24));
    const uint32_t uReadout = GetPaletteColor("SliderReadoutTextColor").Get();
    m_pCompGroup->SetReadoutColor(uReadout);
    m_pGateGroup->SetReadoutColor(uReadout);
}

void DynamicsThresholdGroup::OnMetricChanged(unsigned uIndex, int)
{
    int* pOffset = uIndex == 0 ? &m_nLabelYOffset : (uIndex == 1 ? &m_nLabelXOffset : nullptr);
    if (!pOffset)
        return;
    // An index past the metric count reads as 0.
    const int nValue = uIndex < GetMetricCount() ? GetMetric(uIndex) : 0;
    // Besides saving a layout, this ends the round if the SetMetric call below reports the same
    // value back.
    if (nValue == *pOffset)
        return;
    *pOffset = nValue;
    OnRectChanged();
    SetMetric(uIndex, nValue, false);
}

void DynamicsThresholdGroup::OnRectChanged()
{
    if (!m_pLabel || !m_pCompGroup || !m_pGateGroup)
        return;
    const int w = GetWidth(), h = GetHeight();
    const Rect& r = GetRect();
    // Centres the title over the column and rests its bottom edge on the column's top, both
    // shifted by the offsets. With left 200, width 75, a label 60 wide and no X offset, x is 200 +
    // 37 - 30 = 207.
    m_pLabel->SetRect(r.left + w / 2 + m_nLabelXOffset - m_pLabel->GetWidth() / 2,
                      r.top + m_nLabelYOffset - m_pLabel->GetHeight(), m_pLabel->GetWidth(), m_pLabel->GetHeight());
    // Both cover the whole column; each takes presses only on its thumb.
    m_pCompGroup->SetRect(0, 0, w, h - 4);
    m_pGateGroup->SetRect(0, 0, w, h - 4);
    if (m_pMeter)
        m_pMeter->SetRect(34, 7, m_pMeter->GetWidth(), h - 7);
    if (m_pHistogram) {
        // A child histogram is placed in the column's coordinates. One under another parent is
        // placed as a sibling, so the column's own position is added to reach the same spot.
        if (m_pHistogram->GetParent() == this)
            m_pHistogram->SetRect(34, 0, m_pHistogram->GetWidth(), h);
        else
            m_pHistogram->SetRect(r.left + 34, r.top, m_pHistogram->GetWidth(), h);
    }
}

bool DynamicsThresholdGroup::LeftDown(const Point& point, unsigned uFlags)
{
    // A press that neither slider took on its way here still goes to the
    // thumb under it, the compressor's first where the two overlap.
    for (ThresholdSliderGroup* pGroup : {m_pCompGroup, m_pGateGroup}) {
        const Rect thumb = pGroup->GetThumbRect();
        // Edges are inclusive, and the point needs no conversion because both groups start at (0,
        // 0).
        if (point.x >= thumb.left && point.x <= thumb.right && point.y >= thumb.top && point.y <= thumb.bottom) {
            // The slider leaves a Shift-click to its group's swap.
            if (uFlags & kShiftFlag)
                return pGroup->LeftDown(point, uFlags);
            pGroup->Focus();
            return pGroup->GetThemedSlider()->LeftDown(point, uFlags);
        }
    }
    return m_pMeter && point.x >= 0 && point.x < m_pMeter->GetWidth() && point.y >= 0 &&
           point.y < m_pMeter->GetHeight();
}

bool DynamicsThresholdGroup::RightDown(const Point& point, unsigned)
{
    Menu* pMenu = SharedContextMenu::Prepare(GetFrame());
    if (!pMenu)
        return true;
    // Drops the handlers of the previous popup, so that one choice does not raise the signal more
    // than once.
    m_menuConnections.clear();
    if (std::shared_ptr<Signal<>> pSignal = pMenu->AddItem(String("Dynamics Options")))
        m_menuConnections.emplace_back(pSignal->connect([this] { m_sigOptionsRequested(); }, *this));
    SharedContextMenu::ShowAt(pMenu, this, point);
    return true;
}

bool DynamicsThresholdGroup::Wheel(const Point& point, int nDelta, unsigned uFlags)
{
    const bool bInside = point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight();
    // Right of the middle goes to the gate, everything else, even a point outside, to the
    // compressor. At width 75 the split is 37.5, so x = 37 is the compressor and x = 38 the gate.
    ThresholdSliderGroup* pTarget = bInside && point.x > GetWidth() / 2.0f ? m_pGateGroup : m_pCompGroup;
    const bool bWasDisabled = pTarget->m_bWheelDisabled;
    pTarget->m_bWheelDisabled = false;
    const bool bHandled = pTarget->Wheel(point, nDelta, uFlags);
    // Puts back the former value instead of true, since the narrow form leaves the flag off.
    pTarget->m_bWheelDisabled = bWasDisabled;
    return bHandled;
}

} // namespace UI
