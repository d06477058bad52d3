/*
 * Feeds a two-node filter display with the sidechain filter's values and lays the crossover's
 * cutoffs over it as lines. Parameter changes arrive through signals connected in the constructor
 * and lead to RebuildNodes or to the two line methods. Edits go the other way: SetFilterValues
 * writes the controller, whose change signal rebuilds the nodes, and CommitEdit reports the result
 * as history text. Either DSP element may be null; the parameters fetched from it then stay null,
 * and the methods test for that.
 */
#include "product/ui/dynamics/DynamicsFilterCurve.h"

#include "dsp/filters/CrossOver.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/dsp/ScrallDynamicsControllers.h"
#include "product/ui/editor/ModulePrefix.h"
#include "ui/core/Line.h"

#include <algorithm>

namespace UI {

namespace {

const char* const kFilterParamNames[4] = {"Sidechain HPF", "Sidechain HPF Q", "Sidechain LPF", "Sidechain LPF Q"};

} // namespace

DynamicsFilterCurve::DynamicsFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                                         MagScale* pSpectrumMagScale, MagScale* pFilterMagScale,
                                         DSP::CrossOver::CrossOver* pCrossover,
                                         DSP::ScrallDynamics::ScrallDynamics* pDynamics)
    : TwoNodeFilterCurve(pFrame, pParent, name, pFreqScale, pSpectrumMagScale, pFilterMagScale,
                         value_range<float>(kMinQ, kMaxQ)),
      m_pDynamics(pDynamics)
{
    if (pCrossover) {
        for (unsigned i = 0; i < 3; ++i)
            m_cutoffs[i] = pCrossover->GetFloatController(String("Cutoff %1").Arg(i + 1));
        m_pBandCount = pCrossover->GetEnumController(String("Number of Bands"));
    }
    if (m_pDynamics) {
        m_pSidechainFilterEnable = m_pDynamics->GetBoolController(String("Enable Sidechain Filter"));
        for (int i = 0; i < 4; ++i)
            m_filterParams[i] = m_pDynamics->GetFloatController(String(kFilterParamNames[i]));
        // The controller that takes all four values at once comes from this module's own set
        // class. If the cast fails, the pointer stays null and SetFilterValues does nothing.
        if (auto* pSet = dynamic_cast<Controller::ScrallDynamics::ControllerSet*>(&m_pDynamics->GetControllerSet()))
            m_pFilterController = pSet->GetSidechainFilterController();
    }

    if (m_pFilterController)
        m_pFilterController->m_sigValueChanged.connect(
            [this](const Controller::ScrallDynamics::SidechainFilterParams&) { RebuildNodes(); }, *this);
    for (Controller::FloatParam* pCutoff : m_cutoffs)
        if (pCutoff)
            pCutoff->m_sigValueChanged.connect([this](const float&) { PlaceCutoffLines(); }, *this);
    if (m_pBandCount)
        m_pBandCount->m_sigValueChanged.connect(
            [this](const unsigned&) {
                // Place before show: PlaceCutoffLines skips lines that the band count hides, so a
                // returning line would otherwise appear at its old cutoff.
                PlaceCutoffLines();
                ShowCutoffLines();
            },
            *this);
    if (m_pSidechainFilterEnable)
        m_pSidechainFilterEnable->m_sigValueChanged.connect([this](const bool&) { RebuildNodes(); }, *this);

    SetToolTip(String("Detection Filter"));
    for (unsigned i = 0; i < 3; ++i) {
        m_cutoffLines[i] = new Line(pFrame, this, String("Dynamics Filter Curve Cutoff Line %1").Arg(i), 4,
                                    checked_value<Rect>(), checked_value<uint32_t>(0xFFFFFFFFu));
        m_cutoffLines[i]->SetAlpha(20);
    }
    FinishConstruction(String("DynamicsFilterCurve Spectrum"));
    PlaceCutoffLines();
    ShowCutoffLines();
    UpdateSpectrumVisibility();
    // Built last, when the parameters are fetched and virtual calls reach this class's overrides;
    // neither holds while the base constructor runs.
    RebuildNodes();
}

DynamicsFilterCurve::~DynamicsFilterCurve() = default;

// Clamped to 1..4, so that the count less one stays within the three-element arrays: 0 gives 1 and
// 7 gives 4. Without the parameter there is one band and hence no line.
unsigned DynamicsFilterCurve::GetBandCount() const
{
    return m_pBandCount ? std::min(4u, std::max(1u, m_pBandCount->GetValue())) : 1u;
}

void DynamicsFilterCurve::PlaceCutoffLines()
{
    const unsigned n = GetBandCount();
    for (unsigned i = 0; i + 1 < n; ++i) {
        if (!m_cutoffs[i])
            continue;
        const checked_value<int> x = FreqToPixel(m_cutoffs[i]->GetValue(), true);
        // A cutoff that has no pixel on the scale falls back to column 0.
        m_cutoffLines[i]->SetRect(x.IsValid() ? x.Get() : 0, 1, 1, GetHeight() - 2);
    }
}

void DynamicsFilterCurve::ShowCutoffLines()
{
    const unsigned n = GetBandCount();
    for (unsigned i = 0; i < 3; ++i) {
        if (i + 1 < n)
            m_cutoffLines[i]->Show();
        else
            m_cutoffLines[i]->Hide();
    }
}

bool DynamicsFilterCurve::HasNodes() const
{
    return m_pSidechainFilterEnable && m_pSidechainFilterEnable->GetValue();
}

void DynamicsFilterCurve::SetFilterValues(const FilterValues& values)
{
    if (!m_pFilterController)
        return;
    // One record in one edit bracket keeps cutoff and Q of both filters together, instead of four
    // separate parameter edits.
    Controller::ScrallDynamics::SidechainFilterParams record;
    record.m_fHighPassFreq = values[kHighPassFreq];
    record.m_fHighPassQ = values[kHighPassQ];
    record.m_fLowPassFreq = values[kLowPassFreq];
    record.m_fLowPassQ = values[kLowPassQ];
    Controller::SetInEditBracket<Controller::ScrallDynamics::SidechainFilterParams>(*m_pFilterController, record);
}

void DynamicsFilterCurve::AddFilterResponse(int nKind, std::vector<float>& vResponse)
{
    if (!m_pDynamics)
        return;
    // Kind 0 is the high-pass and any other kind the low-pass. The curve is drawn from the
    // element's own coefficients, not from a second design made here.
    const std::vector<double>& design =
        nKind == 0 ? m_pDynamics->GetSidechainHighPassDesign() : m_pDynamics->GetSidechainLowPassDesign();
    AddBiquadResponse(design.data(), design.size(), vResponse);
}

void DynamicsFilterCurve::CommitEdit()
{
    // A negative kind means that no node is selected, and then nothing is reported. No parameter
    // is written here.
    const int nKind = GetSelectedKind();
    if (nKind < 0)
        return;
    const FilterValues values = GetFilterValues();
    const float fFreq = values[nKind == 0 ? kHighPassFreq : kLowPassFreq];
    const float fQ = values[nKind == 0 ? kHighPassQ : kLowPassQ];
    HistoryText(GetModulePrefix(kModuleDynamics) +
                String(" Sidechain %1: Freq %2, Q %3").Arg(nKind == 0 ? "HP" : "LP").Arg(fFreq).Arg(fQ));
}

} // namespace UI
