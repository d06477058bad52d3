/*
 * Shows and edits the two shelves of the distortion post filter as a low and a high control point
 * over a live spectrum. SetBand picks the controller for a mode, band and slot, and most other
 * methods do nothing until that has succeeded. UpdatePoints builds the points from the
 * controller's values; a drag goes the other way through OnPointChanged, which turns pixels into
 * limited values and writes them through the canopy. The controllers' change signals call
 * UpdatePoints again, so the points follow changes made elsewhere too. Readouts and history text
 * take their numbers from the controller, not from the pixels.
 */
#include "product/ui/distortion/DistortionFilterCurve.h"

#include "dsp/distortion/DistortionControllerSet.h"
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/PostFilterController.h"
#include "dsp/framework/ParamValue.h"
#include "params/BoolParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "product/ui/distortion/DistortionParamNames.h"
#include "product/ui/editor/DSPFrame.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/graphics/Images.h"
#include "ui/lists/DrawnMenu.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace UI {

namespace {

const DSP::ElementThreadID kUIThread = 1;
// The horizontal handle's length in pixels stands for Q, and the scale is reversed: the longest
// handle is the lowest Q.
const int kHandleMin = 10;
const int kHandleMax = 50;
const float kQMin = 0.1f;
const float kQMax = 1.0f;

const char* const kLowCutoff = "Band %1 Postfilter Low Cutoff %2";
const char* const kLowQ = "Band %1 Postfilter Low Q %2";
const char* const kLowGain = "Band %1 Postfilter Low Gain %2";
const char* const kHighCutoff = "Band %1 Postfilter High Cutoff %2";
const char* const kHighQ = "Band %1 Postfilter High Q %2";
const char* const kHighGain = "Band %1 Postfilter High Gain %2";

int RoundHalfAway(float f) { return static_cast<int>(f < 0.0f ? f - 0.5f : f + 0.5f); }

DIBits::Ptr Load(const char* pName) { return GetImageFromResource(String(pName), 0.0f); }

} // namespace

DistortionFilterCurve::DistortionFilterCurve(Frame* pFrame, Window* pParent, const String& name,
                                             FreqScale* pFreqScale, MagScale* pMagScale, MagScale* pSpectrumMagScale,
                                             DSP::DistortionCanopy::DistortionCanopy* pCanopy)
    : OrvaneFilterCurve(pFrame, pParent, name, pFreqScale, pMagScale, true, nullptr), PluginWindow(this),
      m_pCanopy(pCanopy)
{
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet());
    // Border and fill are the same for selected and unselected points; only the underlays loaded
    // below tell the two apart.
    m_imgSelectedBorder = m_imgUnselectedBorder = Load("UI/png/ControlCurve_All_Selected_Border.png");
    m_imgSelectedFill = m_imgUnselectedFill = Load("UI/png/ControlCurve_All_Selected_Fill.png");
    m_imgSelectedUnderlay = Load("UI/png/ControlCurve_Point_Selected_Underlay.png");
    m_imgUnselectedUnderlay = Load("UI/png/ControlCurve_Point_Unselected_Underlay.png");
    m_imgAltSelectedBorder = m_imgAltUnselectedBorder = m_imgSelectedBorder;
    m_imgAltSelectedFill = m_imgAltUnselectedFill = m_imgSelectedFill;
    m_imgAltSelectedUnderlay = Load("UI/png/ControlCurve_Target_Selected_Underlay.png");
    m_imgAltUnselectedUnderlay = Load("UI/png/ControlCurve_Target_Unselected_Underlay.png");
    m_imgFracDot = Load("UI/png/ControlCurve_FracDot.png");

    if (DSPFrame* pDSPFrame = GetPluginContext()) {
        m_pEnableMiniSpectrum = pDSPFrame->GetBoolParam(String("Spectrum State"), String("Enable Mini Spectrum"));
        m_pEnableMeters = pDSPFrame->GetBoolParam(String("Global"), String("Global Enable Meters"));
    }
    // Either parameter may be null, when there is no plugin frame or it does not have that name,
    // and is then left out.
    for (Controller::BoolParam* p : {m_pEnableMiniSpectrum, m_pEnableMeters})
        if (p)
            p->m_sigValueChanged.connect([this](const bool&) { UpdateSpectrumVisibility(); }, *this);
    if (m_pCanopy) {
        // Listens to every post filter controller of both elements, not just the one on show, so
        // SetBand never has to reconnect. A signal from a hidden band does little harm, since
        // UpdatePoints reads the bound controller only.
        for (DSP::ScrallElements::Distortion::Distortion* pElement :
             {m_pCanopy->GetMultibandElement(), m_pCanopy->GetSingleBandElement()}) {
            auto* pControllers = pElement ? dynamic_cast<Controller::Distortion::ControllerSet*>(
                                                &pElement->GetControllerSet())
                                          : nullptr;
            // The test for pControllers sits in the loop condition, so an element that is missing
            // or has another kind of controller set is skipped whole.
            for (unsigned uBand = 0; pControllers && uBand < 4; ++uBand)
                for (unsigned uSlot = 0; uSlot < 2; ++uSlot)
                    if (Controller::PostFilterController* p = pControllers->GetPostFilterController(uBand, uSlot))
                        p->m_sigValueChanged.connect([this](const Controller::PostFilterParams&) { UpdatePoints(); },
                                                     *this);
        }
    }
    SetToolTip(String("Distortion Post Filter"));
    // Without a canopy the scale still needs a rate, and 44100 serves as the fallback.
    const float fRate = m_pCanopy ? m_pCanopy->GetSampleRate() : 44100.0f;
    SetSampleRate(fRate);
    SetLayoutMode(1);
    m_pSpectrum = new NimbrelSpectrumUI(pFrame, this, String("DistortionFilterCurve Spectrum"),
                                        pSet ? pSet->GetSpectrum().get() : nullptr, pFreqScale, fRate,
                                        pSpectrumMagScale);
    m_pSpectrum->BringToFront(GetReadout(3));
    SetTrackMouseMoves(true);
    // Has to follow the creation of m_pSpectrum, because OnPaletteChanged returns at once without
    // one.
    DistortionFilterCurve::OnPaletteChanged();
    UpdateSpectrumVisibility();
    UpdatePoints();
}

DistortionFilterCurve::~DistortionFilterCurve() = default;

// A straight line from Q 0.1 at 50 pixels to Q 1.0 at 10, so Q 0.55 gives 30. The result is a
// whole number of pixels and one pixel covers 0.0225 of Q, so a round trip is not exact: 0.5 gives
// 32, which reads back as 0.505.
int DistortionFilterCurve::QToHandle(float fQ)
{
    return RoundHalfAway(kHandleMax - (kHandleMax - kHandleMin) * (fQ - kQMin) / (kQMax - kQMin));
}

// The reverse of QToHandle: 30 pixels give 0.1 + 0.9 * 20 / 40 = 0.55. A length outside 10 to 50
// gives a Q outside the range, which OnPointChanged limits.
float DistortionFilterCurve::HandleToQ(int nHandle)
{
    return kQMin + (kQMax - kQMin) * float(nHandle - kHandleMax) / float(kHandleMin - kHandleMax);
}

// The name depends on the mode, band and slot of the last SetBand call, so the writes go to the
// same place as the controller it bound.
String DistortionFilterCurve::ParamName(const char* pPattern) const
{
    return MakeBandParamName(pPattern, m_uBand, m_uSlot, m_bMultiband);
}

void DistortionFilterCurve::WriteParam(const char* pPattern, float fValue)
{
    // A name the canopy does not have is ignored there.
    if (m_pCanopy)
        m_pCanopy->SetParamValue(kUIThread, ParamName(pPattern), DSP::ParamValue(fValue));
}

void DistortionFilterCurve::SetBand(bool bMultiband, unsigned uBand, unsigned uSlot)
{
    // Unbinds first, so every way out below that finds no controller leaves the curve unbound and
    // the editing methods refuse to act.
    m_bBound = false;
    m_pController = nullptr;
    if (!m_pCanopy)
        return;
    m_bMultiband = bMultiband;
    m_uBand = uBand;
    m_uSlot = uSlot;
    DSP::ScrallElements::Distortion::Distortion* pElement =
        bMultiband ? m_pCanopy->GetMultibandElement() : m_pCanopy->GetSingleBandElement();
    auto* pControllers =
        pElement ? dynamic_cast<Controller::Distortion::ControllerSet*>(&pElement->GetControllerSet()) : nullptr;
    // The single-band element is always asked for band 0, whatever band the caller passes along.
    m_pController = pControllers ? pControllers->GetPostFilterController(bMultiband ? uBand : 0, uSlot) : nullptr;
    m_bBound = m_pController != nullptr;
    UpdatePoints();
}

// Builds the point for kind 0, the low shelf, or kind 1, the high shelf. m_pController must not be
// null; UpdatePoints checks it before calling.
std::shared_ptr<OrvaneControlPoint> DistortionFilterCurve::MakePoint(int nKind)
{
    const Controller::PostFilterParams values = m_pController->GetValue();
    const float fCutoff = nKind == 0 ? values.m_fLowCutoff : values.m_fHighCutoff;
    const float fQ = nKind == 0 ? values.m_fLowQ : values.m_fHighQ;
    const float fGain = nKind == 0 ? values.m_fLowGain : values.m_fHighGain;
    auto pPoint = std::make_shared<DistortionFilterPoint>();
    pPoint->m_nKind = nKind;
    const checked_value<int> x = FreqToPixel(fCutoff, true);
    // A frequency the scale cannot place puts the point at the left edge.
    pPoint->m_ptPosition = Point(x.m_bValid ? x.m_val : 0, RoundHalfAway(MagToPixelF(fGain, false)));
    pPoint->m_nXHandleMin = kHandleMin;
    pPoint->m_nXHandleMax = kHandleMax;
    pPoint->m_nXHandle = QToHandle(fQ);
    // The minimum lies above the maximum, which leaves the vertical handle no range. Q is carried
    // by the horizontal handle alone.
    pPoint->m_nYHandleMin = 1;
    pPoint->m_nYHandleMax = 0;
    pPoint->m_nYHandle = 0;
    return pPoint;
}

void DistortionFilterCurve::UpdatePoints()
{
    if (!m_bBound || !m_pController)
        return;
    // Copied before the points are removed, so the selection can be put back by index afterwards.
    // That works because the low point always goes in before the high one.
    const checked_value<unsigned> selected = m_uSelected;
    RemoveAllPoints(false);
    InsertPoint(MakePoint(0), checked_value<unsigned>());
    InsertPoint(MakePoint(1), checked_value<unsigned>());
    if (!selected.m_bValid)
        OrvaneFilterCurve::OnSelectionChanged();
    else
        SetSelectedPoint(selected, false);
    // Comes last, so the response is worked out from the new points.
    UpdateResponse();
}

// The outermost columns return the exact ends of the range instead of a converted value. In a
// window 400 wide, x of 0 or less gives the minimum and x of 399 or more the maximum.
float DistortionFilterCurve::PixelToFrequency(int x) const
{
    const value_range<float> range = GetFreqRange();
    if (x <= 0)
        return range.m_min;
    if (x >= GetWidth() - 1)
        return range.m_max;
    return PixelToFreq(x, false);
}

// Gives 0 for the low point, 1 for the high one and -1 if nothing usable is selected. Callers must
// treat a negative result as no selection.
int DistortionFilterCurve::SelectedKind() const
{
    const std::shared_ptr<OrvaneControlPoint> p = m_uSelected.m_bValid ? GetPoint(m_uSelected.m_val) : nullptr;
    const DistortionFilterPoint* pPoint = dynamic_cast<const DistortionFilterPoint*>(p.get());
    return pPoint ? pPoint->m_nKind : -1;
}

void DistortionFilterCurve::OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged,
                                           bool bYHandleChanged)
{
    if (!m_bBound || !m_pController)
        return;
    // The shared pointer keeps this point alive to the end of the method. The writes below can
    // lead to UpdatePoints, which removes all points and builds new ones.
    const std::shared_ptr<OrvaneControlPoint> p = GetPoint(uIndex);
    const DistortionFilterPoint* pPoint = dynamic_cast<const DistortionFilterPoint*>(p.get());
    if (!pPoint)
        return;
    const float fFreq = PixelToFrequency(p->m_ptPosition.x);
    // Limits the values to what is written: gain to 30 dB either way, Q to 0.1 to 1.0 and cutoff
    // to 20 to 20000 Hz.
    const float fGain = std::min(30.0f, std::max(-30.0f, PixelToMag(p->m_ptPosition.y, false)));
    const float fQ = std::min(kQMax, std::max(kQMin, HandleToQ(p->m_nXHandle)));
    const float fCutoff = std::min(20000.0f, std::max(20.0f, fFreq));
    if (bPointMoved) {
        const checked_value<int> x = FreqToPixel(fFreq, true);
        // Puts the point back where its limited gain belongs, so one dragged above the +30 dB row
        // returns to that row.
        p->m_ptPosition = Point(x.m_bValid ? x.m_val : p->m_ptPosition.x, MagToPixel(fGain, false));
    }
    // A local copy, so the changes a write sets off cannot alter the values still waiting to be
    // written.
    Controller::PostFilterParams values = m_pController->GetValue();
    if (pPoint->m_nKind == 0) {
        values.m_fLowCutoff = fCutoff;
        values.m_fLowQ = fQ;
        values.m_fLowGain = fGain;
    } else {
        values.m_fHighCutoff = fCutoff;
        values.m_fHighQ = fQ;
        values.m_fHighGain = fGain;
    }
    // All six are written on each change; the shelf that was not touched gets back the values just
    // read.
    const std::pair<const char*, float> writes[6] = {
        {kLowCutoff, values.m_fLowCutoff},   {kLowQ, values.m_fLowQ},   {kLowGain, values.m_fLowGain},
        {kHighCutoff, values.m_fHighCutoff}, {kHighQ, values.m_fHighQ}, {kHighGain, values.m_fHighGain},
    };
    for (const auto& write : writes)
        WriteParam(write.first, write.second);
    OrvaneFilterCurve::OnPointChanged(uIndex, bPointMoved, bXHandleChanged, bYHandleChanged);
}

// Writes no parameters, as OnPointChanged has done that already; it only sends out a history text
// for the selected shelf.
void DistortionFilterCurve::CommitEdit()
{
    const int nKind = SelectedKind();
    if (nKind < 0 || !m_pController)
        return;
    const Controller::PostFilterParams values = m_pController->GetValue();
    m_sigHistoryText(String("Filter %2: Freq %3, Q %4")
                         .Arg(nKind == 0 ? "Low" : "High")
                         .Arg(nKind == 0 ? values.m_fLowCutoff : values.m_fHighCutoff, 2)
                         .Arg(nKind == 0 ? values.m_fLowQ : values.m_fHighQ, 2));
}

void DistortionFilterCurve::ResetSelectedPoint(bool bCommit)
{
    const int nKind = SelectedKind();
    if (nKind < 0 || !m_pCanopy)
        return;
    // Both choices are arrays of the same type and size, as the conditional needs, and the loop
    // keeps the temporary array alive until it ends. The kind was read before the first write, so
    // points rebuilt meanwhile do not change which shelf is reset.
    for (const char* pPattern : nKind == 0 ? std::array<const char*, 3>{kLowCutoff, kLowQ, kLowGain}
                                           : std::array<const char*, 3>{kHighCutoff, kHighQ, kHighGain}) {
        if (Controller::FloatParam* p = m_pCanopy->GetFloatController(ParamName(pPattern)))
            WriteParam(pPattern, p->GetDefault());
    }
    if (bCommit)
        CommitEdit();
}

void DistortionFilterCurve::OnPointDoubleClick()
{
    ResetSelectedPoint(true);
}

// Adds the curve of one shelf to vResponse, or leaves it as it is if the point or the controller
// is missing.
void DistortionFilterCurve::GetPointResponse(unsigned uIndex, std::vector<float>& vResponse)
{
    const std::shared_ptr<OrvaneControlPoint> p = GetPoint(uIndex);
    const DistortionFilterPoint* pPoint = dynamic_cast<const DistortionFilterPoint*>(p.get());
    if (!pPoint || !m_pController || !m_pCanopy)
        return;
    const float fRate = m_pCanopy->GetSampleRate();
    const std::array<double, 6> c = pPoint->m_nKind == 0 ? m_pController->GetLowShelfCoefficients(fRate)
                                                         : m_pController->GetHighShelfCoefficients(fRate);
    AddBiquadResponse(c.data(), c.size(), vResponse);
}

void DistortionFilterCurve::GetCompositeResponse(std::vector<float>& vResponse)
{
    if (!m_pController || !m_pCanopy)
        return;
    // The coefficients are worked out for the canopy's current rate on each call, so a new rate
    // takes effect with the next response.
    const float fRate = m_pCanopy->GetSampleRate();
    const std::array<double, 6> low = m_pController->GetLowShelfCoefficients(fRate);
    const std::array<double, 6> high = m_pController->GetHighShelfCoefficients(fRate);
    // Both shelves are added into the same vector, so the result is their combined curve.
    AddBiquadResponse(low.data(), low.size(), vResponse);
    AddBiquadResponse(high.data(), high.size(), vResponse);
}

String DistortionFilterCurve::FormatXReadout(unsigned uIndex)
{
    const std::shared_ptr<OrvaneControlPoint> p = GetPoint(uIndex);
    const DistortionFilterPoint* pPoint = dynamic_cast<const DistortionFilterPoint*>(p.get());
    if (!m_bBound || !m_pController || !pPoint)
        return String();
    const Controller::PostFilterParams values = m_pController->GetValue();
    // Taken from the controller, so the text shows the real cutoff and not one rounded to a pixel
    // column.
    return FormatFrequency(pPoint->m_nKind == 0 ? values.m_fLowCutoff : values.m_fHighCutoff);
}

// Ignores the index and describes the selected point, unlike FormatXReadout, which goes by the
// index.
String DistortionFilterCurve::FormatYReadout(unsigned)
{
    const int nKind = SelectedKind();
    if (!m_bBound || !m_pController || nKind < 0)
        return String();
    const Controller::PostFilterParams values = m_pController->GetValue();
    return String("%1 dB").Arg(nKind == 0 ? values.m_fLowGain : values.m_fHighGain, 1);
}

void DistortionFilterCurve::FormatHandleReadout()
{
    const int nKind = SelectedKind();
    if (!m_bBound || !m_pController || nKind < 0)
        return;
    const Controller::PostFilterParams values = m_pController->GetValue();
    const float fQ = nKind == 0 ? values.m_fLowQ : values.m_fHighQ;
    // Passes a precision of 3 for a Q below 1, such as 0.55, and 2 at the top value of 1.0.
    SetReadoutText(2, String("Slope: %1").Arg(fQ, fQ < 1.0f ? 3 : 2));
}

bool DistortionFilterCurve::RightDown(const Point& point, unsigned)
{
    Menu* pMenu = SharedContextMenu::Prepare(GetFrame());
    if (!pMenu)
        return true;
    pMenu->AddItem(String("Spectrum Options"))->connect([this] { m_sigSpectrumOptionsRequested(); }, *this);
    const int nMenuWidth = pMenu->GetWidth();
    // Moves the menu left when it would cross the right edge. In a window 400 wide with a menu of
    // 150, a click at 300 places it at 250 and the opening point 50 into the menu; a click at 100
    // leaves it at 100 with an opening point of 0.
    const int nLeft = point.x + nMenuWidth < GetWidth() ? point.x : GetWidth() - nMenuWidth;
    const Point origin = GetOrigin();
    pMenu->SetRectInFrame(origin.x + nLeft, origin.y + point.y, nMenuWidth, pMenu->GetHeight());
    pMenu->SetOpeningPoint(checked_value<Point>(Point(point.x - nLeft, 0)));
    pMenu->Show();
    return true;
}

// The spectrum shows only with both the meters and the mini spectrum enabled, and a missing
// parameter counts as off. While the curve itself is hidden, the spectrum is left as it is.
void DistortionFilterCurve::UpdateSpectrumVisibility()
{
    if (!IsVisible() || !m_pSpectrum)
        return;
    const bool bMeters = m_pEnableMeters && m_pEnableMeters->GetValue();
    const bool bMini = m_pEnableMiniSpectrum && m_pEnableMiniSpectrum->GetValue();
    if (bMeters && bMini)
        m_pSpectrum->Show();
    else
        m_pSpectrum->Hide();
}

void DistortionFilterCurve::OnRectChanged()
{
    OrvaneFilterCurve::OnRectChanged();
    if (m_pSpectrum && GetWidth() >= 2)
        m_pSpectrum->SetRect(0, 0, GetWidth(), GetHeight());
    // Points are stored in pixels, so a new size means placing them again from the controller's
    // values.
    UpdatePoints();
}

void DistortionFilterCurve::OnPaletteChanged()
{
    // The spectrum may not exist yet when the palette is applied.
    if (!m_pSpectrum)
        return;
    const uint32_t uColor = GetPaletteColor(String("PrimarySpectrumColor")).m_val;
    for (uint32_t& c : m_pSpectrum->m_curveColors)
        c = uColor;
}

} // namespace UI
