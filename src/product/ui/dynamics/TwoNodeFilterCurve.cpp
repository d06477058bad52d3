/*
 * Maps two draggable nodes to a four-value filter record and back. CreateNode places a node from
 * the record; an edit arrives in OnPointChanged, which turns pixels and handle length into
 * frequency and Q and hands the whole record to SetFilterValues. RebuildNodes makes the nodes anew
 * from the record, also after a resize. The curves come from the subclass's AddFilterResponse,
 * chosen by the node's kind. The spectrum child exists only after FinishConstruction, so methods
 * that can run earlier test for it.
 */
#include "product/ui/dynamics/TwoNodeFilterCurve.h"

#include "dsp/framework/DSPSetImpl.h"
#include "params/BoolParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "product/dsp/Analyser.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "product/ui/dynamics/CurvePointImages.h"
#include "product/ui/editor/DSPFrame.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/lists/DrawnMenu.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// 2.5 becomes 3 and -2.5 becomes -3, so rounding is the same on both sides of zero.
double RoundHalfAway(double d) { return d < 0 ? std::trunc(d - 0.5) : std::trunc(d + 0.5); }

} // namespace

TwoNodeFilterCurve::TwoNodeFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                                       MagScale* pSpectrumMagScale, MagScale* pFilterMagScale,
                                       value_range<float> qRange)
    : OrvaneFilterCurve(pFrame, pParent, name, pFreqScale, pFilterMagScale, true, nullptr),
      m_qRange(qRange),
      m_pSpectrumMagScale(pSpectrumMagScale)
{
    // A frame that is no DSPFrame leaves the spectrum and switch pointers null, which the later
    // code accepts.
    DSPFrame* pDSPFrame = dynamic_cast<DSPFrame*>(pFrame);
    Plugin* pPlugin = pDSPFrame ? pDSPFrame->GetPlugin() : nullptr;
    if (pPlugin) {
        DSP::DSPSetImpl& set = pPlugin->GetDSPSet();
        // Only raw pointers are kept from these lookups, so the plug-in's set must keep the
        // elements alive for as long as the curve uses them.
        m_pSpectrumElement =
            dynamic_cast<DSP::Meter::SpectrumMeter::NimbrelSpectrum*>(set.FindElement(String("Spectrum")).get());
        if (std::shared_ptr<DSP::Element> pState = set.FindElement(String("Spectrum State")))
            m_pMiniSpectrumEnable = pState->GetBoolController(String("Enable Mini Spectrum"));
        if (std::shared_ptr<DSP::Element> pGlobal = set.FindElement(String("Global")))
            m_pMetersEnable = pGlobal->GetBoolController(String("Global Enable Meters"));
        m_fSampleRate = pPlugin->GetSampleRate();
    }

    UseModuleCurvePointImages(*this);

    // One handler serves both switches and ignores the value it is given, since
    // UpdateSpectrumVisibility reads both again.
    for (Controller::BoolParam* pParam : {m_pMiniSpectrumEnable, m_pMetersEnable})
        if (pParam)
            pParam->m_sigValueChanged.connect([this](const bool&) { UpdateSpectrumVisibility(); }, *this);
    SetLayoutMode(1);
}

TwoNodeFilterCurve::~TwoNodeFilterCurve() = default;

// This cannot run in the base constructor: the nodes read m_filterParams, which the subclass has
// not filled by then, and the responses need its virtual methods.
void TwoNodeFilterCurve::FinishConstruction(const String& spectrumName)
{
    m_pSpectrum = new NimbrelSpectrumUI(GetFrame(), this, spectrumName, m_pSpectrumElement, m_pFreqScale,
                                        m_fSampleRate, m_pSpectrumMagScale);
    // The lowest layer: the filter curve paints its other children in order
    // before the responses.
    m_pSpectrum->BringToFront(GetReadout(3));
    // High-pass first, low-pass second, as in RebuildNodes; the kept selection index relies on
    // this order.
    for (int nKind = 0; nKind < 2; ++nKind)
        InsertPoint(CreateNode(nKind), checked_value<unsigned>());
    // The nodes above were placed for the old size; the resize reaches OnRectChanged, which
    // rebuilds them for the new one.
    SetRect(GetRect().left, GetRect().top, GetWidth(), 100);
    SetRect(GetRect().left, GetRect().top, 625, GetHeight());
    // The colours can be set only now, because OnPaletteChanged does nothing without a spectrum.
    OnPaletteChanged();
}

int TwoNodeFilterCurve::QToHandle(float fQ, value_range<float> qRange)
{
    if (qRange.m_min == qRange.m_max)
        return kHandleMax;
    // The handle shrinks as Q grows. For a range of 0.5 to 10.5, a Q of 3 gives 50 - 40 * 2.5 / 10
    // = 40, and HandleToQ(40) returns 3. A Q of 3.1 gives 39.6, also rounds to 40 and comes back
    // as 3. An empty range has returned above, before the division.
    const double d = kHandleMax - double(kHandleMax - kHandleMin) * (fQ - qRange.m_min) / (qRange.m_max - qRange.m_min);
    return static_cast<int>(RoundHalfAway(d));
}

float TwoNodeFilterCurve::HandleToQ(int nHandle, value_range<float> qRange)
{
    return qRange.m_min +
           (qRange.m_max - qRange.m_min) * float(nHandle - kHandleMax) / float(kHandleMin - kHandleMax);
}

std::shared_ptr<TwoNodeFilterPoint> TwoNodeFilterCurve::CreateNode(int nKind) const
{
    const FilterValues values = GetFilterValues();
    const float fFreq = values[nKind == 0 ? kHighPassFreq : kLowPassFreq];
    const float fQ = values[nKind == 0 ? kHighPassQ : kLowPassQ];
    std::shared_ptr<TwoNodeFilterPoint> pNode = std::make_shared<TwoNodeFilterPoint>(nKind);
    const checked_value<int> x = FreqToPixel(fFreq, true);
    // A frequency that has no pixel on the scale goes to x = 0. The node sits on the 0 dB row and
    // m_bLockY holds it there, so only its x carries a value.
    pNode->m_ptPosition = Point(x.IsValid() ? x.Get() : 0, static_cast<int>(RoundHalfAway(MagToPixelF(0.0f, false))));
    pNode->m_nXHandleMin = kHandleMin;
    pNode->m_nXHandleMax = kHandleMax;
    pNode->m_nXHandle = QToHandle(fQ, m_qRange);
    pNode->m_bLockY = true;
    return pNode;
}

int TwoNodeFilterCurve::GetSelectedKind() const
{
    if (!m_uSelected.IsValid())
        return -1;
    std::shared_ptr<TwoNodeFilterPoint> pNode =
        std::dynamic_pointer_cast<TwoNodeFilterPoint>(GetPoint(m_uSelected.Get()));
    return pNode ? pNode->m_nKind : -1;
}

void TwoNodeFilterCurve::RebuildNodes()
{
    // Copied before the points go, since removing them may change m_uSelected. Without nodes the
    // copy is dropped, as no index would be left to select.
    checked_value<unsigned> selected = m_uSelected;
    RemoveAllPoints(false);
    if (HasNodes()) {
        InsertPoint(CreateNode(0), checked_value<unsigned>());
        InsertPoint(CreateNode(1), checked_value<unsigned>());
    } else {
        selected = checked_value<unsigned>();
    }
    if (!selected.IsValid())
        OrvaneFilterCurve::OnSelectionChanged();
    else
        SetSelectedPoint(selected, false);
    UpdateResponse();
}

void TwoNodeFilterCurve::OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged, bool bYHandleChanged)
{
    std::shared_ptr<TwoNodeFilterPoint> pNode = std::dynamic_pointer_cast<TwoNodeFilterPoint>(GetPoint(uIndex));
    if (!pNode)
        return;
    const int nKind = pNode->m_nKind;
    float fFreq;
    // The outermost pixels take the exact ends of the scale instead of a converted value; in a
    // curve 625 wide that is x = 0 and x = 624. The result is then held to 20 to 20000 Hz.
    if (pNode->m_ptPosition.x <= 0)
        fFreq = GetFreqRange().m_min;
    else if (pNode->m_ptPosition.x >= GetWidth() - 1)
        fFreq = GetFreqRange().m_max;
    else
        fFreq = PixelToFreq(pNode->m_ptPosition.x, false);
    const float fQ = HandleToQ(pNode->m_nXHandle, m_qRange);
    fFreq = std::min(std::max(fFreq, kMinFreq), kMaxFreq);

    // Starting from the current record carries the other filter's two values through unchanged.
    FilterValues values = GetFilterValues();
    values[nKind == 0 ? kHighPassFreq : kLowPassFreq] = fFreq;
    values[nKind == 0 ? kHighPassQ : kLowPassQ] = std::min(std::max(fQ, m_qRange.m_min), m_qRange.m_max);
    // A moved node is put back on the 0 dB row and on the pixel of the limited frequency: dragged
    // to 10 Hz, it returns to 20 Hz. This must come before SetFilterValues, after which pNode may
    // no longer be the curve's node.
    if (bPointMoved) {
        pNode->m_ptPosition.y = MagToPixel(0.0f, false);
        const checked_value<int> x = FreqToPixel(fFreq, true);
        if (x.IsValid())
            pNode->m_ptPosition.x = x.Get();
    }
    SetFilterValues(values);
    // The rebuild above may have replaced the node; the index stays.
    OrvaneFilterCurve::OnPointChanged(uIndex, bPointMoved, bXHandleChanged, bYHandleChanged);
}

void TwoNodeFilterCurve::ResetToDefaults()
{
    // Both filters are reset, whichever node was double-clicked.
    SetFilterValues(GetFilterDefaults());
    CommitEdit();
}

void TwoNodeFilterCurve::GetPointResponse(unsigned uIndex, std::vector<float>& vResponse)
{
    // The node's kind picks the filter, not its index.
    std::shared_ptr<TwoNodeFilterPoint> pNode = std::dynamic_pointer_cast<TwoNodeFilterPoint>(GetPoint(uIndex));
    if (pNode)
        AddFilterResponse(pNode->m_nKind, vResponse);
}

void TwoNodeFilterCurve::GetCompositeResponse(std::vector<float>& vResponse)
{
    if (!HasNodes())
        return;
    // Responses are in dB, so adding them gives the two filters in series: -3 dB and -6 dB make -9
    // dB.
    AddFilterResponse(0, vResponse);
    AddFilterResponse(1, vResponse);
}

String TwoNodeFilterCurve::FormatXReadout(unsigned uIndex)
{
    std::shared_ptr<TwoNodeFilterPoint> pNode = std::dynamic_pointer_cast<TwoNodeFilterPoint>(GetPoint(uIndex));
    if (!pNode)
        return String();
    // Read from the record, not from the node's pixel, so the text is not rounded to the pixel
    // grid.
    return FormatFrequency(GetFilterValues()[pNode->m_nKind == 0 ? kHighPassFreq : kLowPassFreq]);
}

String TwoNodeFilterCurve::FormatYReadout(unsigned) { return String(); }

void TwoNodeFilterCurve::FormatHandleReadout()
{
    // With no node selected, the readout keeps its text.
    const int nKind = GetSelectedKind();
    if (nKind < 0)
        return;
    const float fQ = GetFilterValues()[nKind == 0 ? kHighPassQ : kLowPassQ];
    SetReadoutText(2, String("Q: %1").Arg(fQ, fQ >= 1.0f ? 2 : 3));
}

void TwoNodeFilterCurve::SetSpectrumVisible(bool bVisible)
{
    if (m_pSpectrum)
        m_pSpectrum->SetSpectrumVisible(bVisible);
}

void TwoNodeFilterCurve::UpdateSpectrumVisibility()
{
    // A switch changed while the curve is hidden has no effect here, so this must be called again
    // once the curve is visible.
    if (!m_pSpectrum || !IsVisible())
        return;
    // Both switches must be on; a missing one counts as on.
    const bool bShow = (!m_pMetersEnable || m_pMetersEnable->GetValue()) &&
                       (!m_pMiniSpectrumEnable || m_pMiniSpectrumEnable->GetValue());
    if (bShow)
        m_pSpectrum->Show();
    else
        m_pSpectrum->Hide();
}

void TwoNodeFilterCurve::OnRectChanged()
{
    OrvaneFilterCurve::OnRectChanged();
    // Node positions are pixels of the current width, so they are remade from the record after
    // each resize. Until there is a spectrum and a width of at least 2, only the base's work is
    // done.
    if (GetWidth() < 2 || !m_pSpectrum)
        return;
    m_pSpectrum->SetRect(0, 0, GetWidth(), GetHeight());
    RebuildNodes();
}

void TwoNodeFilterCurve::OnPaletteChanged()
{
    if (!m_pSpectrum)
        return;
    const uint32_t uColor = GetPaletteColor("PrimarySpectrumColor").Get();
    std::fill(std::begin(m_pSpectrum->m_curveColors), std::end(m_pSpectrum->m_curveColors), uColor);
}

bool TwoNodeFilterCurve::RightDown(const Point& point, unsigned)
{
    ShowContextMenu(point);
    return true;
}

void TwoNodeFilterCurve::ShowContextMenu(const Point& point)
{
    Menu* pMenu = SharedContextMenu::Prepare(GetFrame());
    if (!pMenu)
        return;
    // The menu is shared, so the connections of the previous opening are dropped before new ones
    // are made.
    m_menuConnections.clear();
    if (std::shared_ptr<Signal<>> pSignal = pMenu->AddItem(String("Spectrum Options")))
        m_menuConnections.emplace_back(pSignal->connect([this] { SpectrumOptionsRequested(); }, *this));
    int nRelX = point.x;
    int nShift = 0;
    // A menu that would reach the right edge is moved left, and the opening point shifts by as
    // much to stay under the pointer. In a curve 625 wide, a menu 120 wide opened at x = 600 goes
    // to 505 with a shift of 95.
    if (nRelX + pMenu->GetWidth() >= GetWidth()) {
        nShift = nRelX - (GetWidth() - pMenu->GetWidth());
        nRelX = GetWidth() - pMenu->GetWidth();
    }
    pMenu->SetOpeningPoint(checked_value<Point>(Point(nShift, 0)));
    pMenu->SetRectInFrame(GetOrigin().x + nRelX, GetOrigin().y + point.y, pMenu->GetWidth(), pMenu->GetHeight());
    pMenu->Show();
}

TwoNodeFilterCurve::FilterValues TwoNodeFilterCurve::GetFilterValues() const
{
    FilterValues values{};
    // m_filterParams follows the order of the kHighPassFreq enum, so one index serves both arrays.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = m_filterParams[i] ? m_filterParams[i]->GetValue() : 0.0f;
    return values;
}

TwoNodeFilterCurve::FilterValues TwoNodeFilterCurve::GetFilterDefaults() const
{
    FilterValues values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = m_filterParams[i] ? m_filterParams[i]->GetDefault() : 0.0f;
    return values;
}

} // namespace UI
