/*
 * Draws and edits the delay's post filter as two nodes on a frequency curve, the low cut as node 0
 * and the high cut as node 1. Edits travel from the base curve through SetFilterValues into the
 * post filter controller, whose change signal then rebuilds the nodes, so changes made elsewhere
 * reach the curve by the same route. Undo text goes out separately through CommitEdit. Without a
 * delay element or its controller the curve can still be built, but edits and resets do nothing.
 */
#include "product/ui/boxmodeler/DelayFilterCurve.h"

#include "dsp/delay/Delay.h"
#include "dsp/delay/DelayControllerSet.h"
#include "dsp/delay/PostFilterController.h"
#include "params/FloatParam.h"

namespace UI {

namespace {

// The order fixes which slot of m_filterParams each parameter lands in. "Low" means the high-pass
// side and "High" the low-pass side.
const char* const kFilterParamNames[4] = {"Low Cutoff", "Low Q", "High Cutoff", "High Q"};

} // namespace

DelayFilterCurve::DelayFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                                   MagScale* pSpectrumMagScale, MagScale* pFilterMagScale,
                                   DSP::ScrallElements::Delay::Delay* pDelay)
    : TwoNodeFilterCurve(pFrame, pParent, name, pFreqScale, pSpectrumMagScale, pFilterMagScale,
                         value_range<float>(kMinQ, kMaxQ)),
      m_pDelay(pDelay)
{
    if (m_pDelay) {
        for (int i = 0; i < 4; ++i)
            m_filterParams[i] = m_pDelay->GetFloatController(String(kFilterParamNames[i]));
        // m_pFilterController stays null when the set is of another type, so later uses test it
        // first.
        if (auto* pSet = dynamic_cast<Controller::Delay::ControllerSet*>(&m_pDelay->GetControllerSet()))
            m_pFilterController = pSet->GetPostFilterController();
    }
    if (m_pFilterController)
        m_pFilterController->m_sigValueChanged.connect(
            [this](const Controller::Delay::PostFilterParams&) { RebuildNodes(); }, *this);
    // Passes the base's selection signal on without its value; listeners ask GetSelectedNode
    // instead.
    m_sigSelectionChanged.connect([this](const checked_value<unsigned>&) { SelectionChanged(); }, *this);
    SetToolTip(String("Delay Post Filter"));
    SetLayoutMode(1);
    FinishConstruction(String("DelayFilterCurve Spectrum"));
    UpdateSpectrumVisibility();
    RebuildNodes();
}

DelayFilterCurve::~DelayFilterCurve() = default;

void DelayFilterCurve::SetFilterValues(const FilterValues& values)
{
    if (!m_pFilterController)
        return;
    // All four values go out as one record in one edit bracket, even when a single one changed.
    Controller::Delay::PostFilterParams record;
    record.m_fLowCutoff = values[kHighPassFreq];
    record.m_fLowQ = values[kHighPassQ];
    record.m_fHighCutoff = values[kLowPassFreq];
    record.m_fHighQ = values[kLowPassQ];
    Controller::SetInEditBracket<Controller::Delay::PostFilterParams>(*m_pFilterController, record);
}

void DelayFilterCurve::AddFilterResponse(int nKind, std::vector<float>& vResponse)
{
    if (!m_pDelay)
        return;
    // Kind 0 takes the low cut sections and any other kind the high cut ones. Each section
    // supplies six coefficients and is applied to vResponse in turn.
    for (const DSP::BiquadCoefficients& section :
         nKind == 0 ? m_pDelay->GetLowCutBiquads() : m_pDelay->GetHighCutBiquads())
        AddBiquadResponse(section.GetData(), 6, vResponse);
}

void DelayFilterCurve::ResetFilters(bool bSkipUndo, bool bBoth)
{
    if (!m_pFilterController)
        return;
    // Starting from the current values keeps the other filter as it is when only one is reset.
    // With no node selected and bBoth false, the same values are written back.
    FilterValues values = GetFilterValues();
    const FilterValues defaults = GetFilterDefaults();
    const int nKind = GetSelectedKind();
    if (bBoth) {
        values = defaults;
    } else if (nKind >= 0) {
        const size_t uFreq = nKind == 0 ? kHighPassFreq : kLowPassFreq;
        const size_t uQ = nKind == 0 ? kHighPassQ : kLowPassQ;
        values[uFreq] = defaults[uFreq];
        values[uQ] = defaults[uQ];
    }
    SetFilterValues(values);
    // CommitEdit reads the values again, so it has to follow the write for the text to show the
    // defaults.
    if (!bSkipUndo)
        CommitEdit();
}

void DelayFilterCurve::SetActiveResponseColor(uint32_t uColor)
{
    m_activeColor = uColor;
    Invalidate();
}

void DelayFilterCurve::CommitEdit()
{
    const int nKind = GetSelectedKind();
    if (nKind < 0)
        return;
    const FilterValues values = GetFilterValues();
    const float fFreq = values[nKind == 0 ? kHighPassFreq : kLowPassFreq];
    const float fQ = values[nKind == 0 ? kHighPassQ : kLowPassQ];
    HistoryText(String("Delay: Filter %1: Freq %2, Q %3").Arg(nKind == 0 ? "HPF" : "LPF").Arg(fFreq, 1).Arg(fQ, 2));
}

} // namespace UI
