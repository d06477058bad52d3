/*
 * Builds the waveshaper page and its legend, and binds their controls to the curve of one band and
 * slot. The panel's constructor creates the controls unbound and ends in SetBand, which looks up
 * the controller and parameters, reconnects the signals and hands the same band to the display.
 * Parameter changes come back through Refresh, which repaints and updates the remove button, while
 * texts describing user edits are relayed to m_sigHistoryText. The legend stands apart from the
 * bands: its boxes talk only to the display.
 */
#include "product/ui/distortion/WaveshaperPanel.h"

#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/ui/distortion/DistortionParamNames.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/distortion/WaveshaperZoomControl.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

namespace {

// The placeholders are filled through ParamName from the band, slot and multiband flag the panel
// holds, so the names must be built again whenever those change.
const char* const kLogMode = "Band %1 Log Mode %2";
const char* const kTensionScale = "Band %1 Tension Scale %2";
const char* const kSmoothing = "Band %1 Smoothing %2";

Text* MakeLabel(Frame* pFrame, Window* pParent, const char* pName, const char* pText)
{
    Text* pLabel = new Text(pFrame, pParent, String(pName), String(pText), 4);
    pLabel->SetColor(0xFFFFFFFFu);
    return pLabel;
}

} // namespace

// --- Legend ---------------------------------------------------------------------------

WaveshaperLegendBox::WaveshaperLegendBox(Frame* pFrame, Window* pParent, const String& name,
                                         WaveshaperDisplay* pDisplay, unsigned uCurve)
    : Window(pFrame, pParent, name), m_colors{0xFF000000u}, m_pDisplay(pDisplay), m_uCurve(uCurve),
      m_bHidden(!(pDisplay && pDisplay->IsCurveVisible(uCurve)))
{
    SetTrackMouseMoves(true);
}

void WaveshaperLegendBox::Paint(DrawContext& dc)
{
    const uint8_t uAlpha = GetEffectiveAlpha();
    const int n = static_cast<int>(m_colors.size());
    // Stripes are whole pixels wide: one colour covers columns 0 to 11, two cover 0 to 5 and 6 to
    // 11. Five would be 2 pixels each and leave columns 10 and 11 unpainted. An empty list skips
    // the division and draws no stripe.
    const int w = n > 0 ? 12 / n : 0;
    for (int i = 0; i < n; ++i)
        dc.FillRect(Rect(i * w, (i + 1) * w - 1, 0, 11), 1, m_colors[size_t(i)], uAlpha);
    // The veil has a fixed alpha of 170, so the stripes still show through; it does not follow the
    // window's own alpha.
    if (m_bHidden)
        dc.FillRect(Rect(0, 11, 0, 11), 1, 0xFF000000u, 170);
    dc.FillRect(Rect(0, 11, 0, 11), 0, 0xFF000000u, uAlpha);
}

// The box keeps its own hidden flag, read from the display once in the constructor; a curve shown
// or hidden by another caller does not change it. Without a display the box starts hidden and a
// click flips only the veil.
bool WaveshaperLegendBox::LeftDown(const Point&, unsigned)
{
    const bool bWasHidden = m_bHidden;
    m_bHidden = !m_bHidden;
    // The old hidden state is the new visible state: a hidden curve (true) is passed on as visible
    // (true).
    if (m_pDisplay)
        m_pDisplay->SetCurveVisible(bWasHidden, m_uCurve);
    Invalidate();
    return true;
}

WaveshaperLegend::WaveshaperLegend(Frame* pFrame, Window* pParent, const String& name, WaveshaperDisplay* pDisplay)
    : Window(pFrame, pParent, name)
{
    MakeLabel(pFrame, this, "Scrall Label", "Base");
    MakeLabel(pFrame, this, "Curve Label", "Your curve");
    MakeLabel(pFrame, this, "Combined Label", "Result");
    // The position in this table is the curve index given to the display, so the order must stay
    // that of WaveshaperDisplay::Curve: algorithm, user, result.
    const struct {
        const char* pName;
        const char* pToolTip;
        uint32_t uColor;
    } boxes[3] = {
        {"Scrall Box", "Show/hide the selected distortion type", 0xFF780000u},
        {"Curve Box", "Show/hide the defined waveshape", 0xFF18191Au},
        {"Combined Box", "Show/hide the resulting waveshape curve", 0xFF4F579Fu},
    };
    for (unsigned u = 0; u < 3; ++u) {
        m_boxes[u] = new WaveshaperLegendBox(pFrame, this, String(boxes[u].pName), pDisplay, u);
        m_boxes[u]->SetToolTip(String(boxes[u].pToolTip));
        m_boxes[u]->m_colors[0] = boxes[u].uColor;
    }
    // The user curve's box gets a second colour and so shows two stripes of 6 pixels.
    m_boxes[1]->m_colors.push_back(0xFFA16D0Du);
    // The colours were written straight into the public vector, which repaints nothing by itself.
    for (WaveshaperLegendBox* pBox : m_boxes)
        pBox->Invalidate();
    // The layout is loaded after the labels and boxes exist, because it places them.
    SetLayoutName(String("Layout_WaveshaperLegend"));
    LoadLayoutFile();
}

// --- Panel ----------------------------------------------------------------------------

WaveshaperPanel::WaveshaperPanel(Frame* pFrame, Window* pParent, HistoryWindow* pHistory, const String& name)
    : Window(pFrame, pParent, name), PluginWindow(this), m_pHistory(pHistory)
{
    m_pRemove = new OrvaneProperPushButton(pFrame, this, String("Remove Curve PushButton"), String("Remove"));
    m_pRemove->SetToolTip(String("Remove the selected curve from the waveshaper."));
    m_pClear = new OrvaneProperPushButton(pFrame, this, String("Clear PushButton"), String("Clear All"));
    m_pClear->SetToolTip(String("Clear all added points from the waveshaper"));
    m_pBipolar = new OrvaneProperOnOffButton(pFrame, this, String("Bipolar OnOffButton"), String("Bipolar"), nullptr);
    m_pBipolar->SetToolTip(String("Set whether the function is unipolar (0 to 1) or bipolar (-1 to 1)"));
    m_pLog = new OrvaneProperOnOffButton(pFrame, this, String("Log Scale OnOffButton"), String("Log mode"), nullptr);
    m_pLog->SetToolTip(String("Set whether the scale of the plot is linear or logarithmic"));
    m_pShape = new OrvaneProperComboBox(pFrame, this, String("Curve Shape ComboBox"), String(), nullptr);
    m_pTension = new OrvaneProperSliderGroup(pFrame, this, String("Tension Scale Slider"), String(), 1, nullptr);
    m_pTension->SetToolTip(String("Adjusts all tension points in the current waveshape"));
    m_pSmoothing = new OrvaneProperSliderGroup(pFrame, this, String("Smoothing Slider"), String(), 0, nullptr);
    m_pSmoothing->SetToolTip(String("Adjusts the smoothing of all points in the current waveshape"));
    // The display must exist before the legend and the zoom control: both take its pointer and
    // read its state in their constructors, the visible curves and the zoom quadrant.
    m_pDisplay = new WaveshaperDisplay(pFrame, this, pHistory, this, String("Waveshaper Display"));
    m_pDisplay->SetToolTip(String("Double-click to add points | Click and drag to adjust"));
    m_pLegend = new WaveshaperLegend(pFrame, this, String("Waveshaper Legend"), m_pDisplay);
    m_pZoom = new WaveshaperZoomControl(pFrame, this, String("Waveshaper Zoom Control"), m_pDisplay);
    m_pZoom->SetToolTip(String("Show all or a single quadrant of the waveshaper display"));
    m_pZoomLabel = MakeLabel(pFrame, this, "Zoom Label", "Zoom");

    const checked_value<uint32_t> onFill = GetPaletteColor(String("ButtonOnFillColor"));
    m_pRemove->m_pressedFillColor = onFill;
    m_pClear->m_pressedFillColor = onFill;
    m_pBipolar->m_onFillColor = onFill;
    m_pLog->m_onFillColor = onFill;

    m_pTension->SetMarkerValue(checked_value<float>(0.0f));
    m_pTension->m_step = checked_value<float>(5.0f);
    m_pTension->ShowReadout(false);
    m_pTension->SetSliderGrooveGap(false);
    m_pTension->SetSliderOutline(true);
    m_pTension->SetSliderCenterMarks(true);
    m_pSmoothing->m_step = checked_value<float>(2.5f);
    m_pSmoothing->ShowReadout(false);
    m_pSmoothing->SetSliderGrooveGap(false);
    m_pSmoothing->SetSliderOutline(true);

    m_pBipolar->m_statusPrefix = String("Bipolar");
    m_pLog->m_statusPrefix = String("Log Mode");
    m_pTension->m_statusLabel = String("Tension Scale");
    m_pTension->m_statusUnit = String();
    m_pSmoothing->m_statusLabel = String("Smoothing");
    m_pSmoothing->m_statusUnit = String("%");

    // The switches, sliders and display already supply finished texts, which pass through
    // unchanged. The shape box is handled apart, since its text also needs the number of the
    // selected point.
    auto forward = [this](const String& text) { m_sigHistoryText(text); };
    m_pBipolar->m_sigStatusText.connect(forward, *this);
    m_pLog->m_sigStatusText.connect(forward, *this);
    m_pTension->m_sigStatusText.connect(forward, *this);
    m_pSmoothing->m_sigStatusText.connect(forward, *this);
    m_pDisplay->m_sigHistoryText.connect(forward, *this);
    m_pShape->m_sigIndexChanged.connect([this](unsigned uIndex) { OnCurveShapeChosen(uIndex); }, *this);
    m_pRemove->m_sigClicked.connect([this] { m_pDisplay->RemoveSelectedPoint(); }, *this);
    // Clearing emits its own text here. The remove handler above emits none, so a description of a
    // removal can only arrive through the display's forwarded signal.
    m_pClear->m_sigClicked.connect(
        [this] {
            m_pDisplay->ClearCurve();
            m_sigHistoryText(String("Waveshaper Clear All"));
            Invalidate();
        },
        *this);
    // This has to come last: SetBand uses the switches, shape box, sliders and display without
    // null checks.
    SetBand(true, 0, 0);
}

WaveshaperPanel::~WaveshaperPanel() = default;

String WaveshaperPanel::ParamName(const char* pPattern) const
{
    return MakeBandParamName(pPattern, m_uBand, m_uSlot, m_bMultiband);
}

// Rebinds the whole page. If the DSP set, canopy or element is absent, the controls are bound to
// null instead of keeping the previous band's parameters.
void WaveshaperPanel::SetBand(bool bMultiband, unsigned uBand, unsigned uSlot)
{
    // Stored before any lookup, because ParamName reads these members.
    m_bMultiband = bMultiband;
    m_uBand = uBand;
    m_uSlot = uSlot;
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    DSP::DistortionCanopy::DistortionCanopy* pCanopy = pSet ? pSet->GetDistortion().get() : nullptr;
    DSP::ScrallElements::Distortion::Distortion* pElement =
        pCanopy ? (bMultiband ? pCanopy->GetMultibandElement() : pCanopy->GetSingleBandElement()) : nullptr;
    // Drops the previous band's connections first; otherwise its changes would go on refreshing
    // this page and each call would add another set.
    m_connections.clear();
    // Only bands 0 to 3 and slots 0 and 1 have a waveshaper here; any other index leaves the
    // controller null. The log, tension and smoothing parameters are looked up by name on the
    // canopy and do not depend on this check.
    m_pController = pElement && uBand < 4 && uSlot < 2 ? &pElement->GetWaveshaper(uBand, uSlot).GetController()
                                                       : nullptr;
    auto refresh = [this] { Refresh(); };
    // Only controller changes and the bipolar switch raise m_sigCurveChanged; log mode, tension
    // scale and smoothing just refresh the page.
    auto changed = [this] { m_sigCurveChanged(); };
    Controller::BoolParam* pBipolar = m_pController ? &m_pController->GetBipolarParam() : nullptr;
    if (m_pController)
        m_connections.emplace_back(m_pController->m_sigChanged.connect(refresh));
    m_pBipolar->SetParam(pBipolar);
    if (pBipolar)
        m_connections.emplace_back(pBipolar->m_sigValueChanged.connect([this](const bool&) { Refresh(); }));
    Controller::BoolParam* pLog = pCanopy ? pCanopy->GetBoolController(ParamName(kLogMode)) : nullptr;
    m_pLog->SetParam(pLog);
    if (pLog)
        m_connections.emplace_back(pLog->m_sigValueChanged.connect([this](const bool&) { Refresh(); }));
    // Point 1 ends the first segment, so a newly bound band starts with that segment's shape in
    // the box.
    m_pShape->SetParam(m_pController ? m_pController->GetSegmentShapeParam(1) : nullptr);
    for (const auto& slider : {std::make_pair(m_pTension, kTensionScale), std::make_pair(m_pSmoothing, kSmoothing)}) {
        Controller::FloatParam* p = pCanopy ? pCanopy->GetFloatController(ParamName(slider.second)) : nullptr;
        slider.first->SetParam(p);
        if (p)
            m_connections.emplace_back(p->m_sigValueChanged.connect([this](const float&) { Refresh(); }));
    }
    if (m_pController)
        m_connections.emplace_back(m_pController->m_sigChanged.connect(changed));
    if (pBipolar)
        m_connections.emplace_back(pBipolar->m_sigValueChanged.connect([this](const bool&) { m_sigCurveChanged(); }));
    // The display reports selection changes back to its owner, so it is switched after
    // m_pController is in place; SelectSegment would otherwise read the old band's controller.
    m_pDisplay->SetBand(bMultiband, uBand, uSlot);
    Refresh();
}

void WaveshaperPanel::Reset()
{
    m_pDisplay->ResetCurve();
    m_sigHistoryText(String("Waveshaper Reset"));
    Invalidate();
}

void WaveshaperPanel::SelectSegment(unsigned uPoint)
{
    Controller::EnumParam* pShape = m_pController ? m_pController->GetSegmentShapeParam(uPoint) : nullptr;
    m_pShape->SetParam(pShape);
    // Emptied before the test, so that the old segment is let go even when the new point has no
    // shape parameter. It is held apart from m_connections because it changes with the selection,
    // not only with the band.
    m_shapeConnection = ScopedConnection();
    if (pShape)
        m_shapeConnection = pShape->m_sigValueChanged.connect([this](const unsigned int&) { Refresh(); });
    Refresh();
}

// The index is ignored and the shape's name is read from the box. Points count from 0 but are
// shown from 1: selected point 2 gives "Set curve shape 3: " and the name.
void WaveshaperPanel::OnCurveShapeChosen(unsigned)
{
    const unsigned uPoint = m_pController ? m_pController->GetSelectedPoint() : 0;
    m_sigHistoryText(String("Set curve shape %1: %2").Arg(uPoint + 1).Arg(m_pShape->GetText()));
}

// Appends in this fixed order and keeps what the caller's list already holds.
void WaveshaperPanel::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    for (Window* pWindow : std::initializer_list<Window*>{m_pTension, m_pSmoothing, m_pClear, m_pRemove, m_pShape,
                                                          m_pBipolar, m_pLog})
        vWindows.push_back(pWindow);
}

void WaveshaperPanel::Refresh()
{
    m_pDisplay->Invalidate();
    const unsigned uSelected = m_pController ? m_pController->GetSelectedPoint() : 0;
    const unsigned uPoints = m_pController ? m_pController->GetCurve().GetNumPoints() : 0;
    // Only inner points can be removed: with 4 points, 1 and 2 enable the button, 0 and 3 do not.
    // Adding 1 on the left, rather than subtracting on the right, keeps the unsigned test right
    // for 0 points, as when there is no controller.
    m_pRemove->SetEnabled(uSelected != 0 && uSelected + 1 < uPoints);
    Invalidate();
}

} // namespace UI
