/*
 * Presents six float parameters and a switch as one struct value with one change signal. A change
 * of a single parameter reaches OnParamChanged through its connection and goes out as the whole
 * struct; SetValue silences those connections, writes the seven values and emits once itself.
 * BeginEdit and EndEdit hold a grab handle per parameter, which brackets a drag. The shelf getters
 * compute coefficients afresh from the current values. The slots of m_floats are addressed by
 * number, so the order set in the constructor binds the other methods.
 */
#include "dsp/distortion/PostFilterController.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <optional>

namespace Controller {

PostFilterController::PostFilterController(FloatParam* pLowCutoff, FloatParam* pLowQ, FloatParam* pLowGain,
                                           FloatParam* pHighCutoff, FloatParam* pHighQ, FloatParam* pHighGain,
                                           BoolParam* pEnabled)
    : m_floats{pLowCutoff, pLowQ, pLowGain, pHighCutoff, pHighQ, pHighGain}, m_pEnabled(pEnabled)
{
    for (int i = 0; i < kFloatCount; ++i)
        m_floatConnections[i] =
            m_floats[i]->m_sigValueChanged.connect([this](const float&) { OnParamChanged(); }, *this);
    m_enabledConnection = m_pEnabled->m_sigValueChanged.connect([this](const bool&) { OnParamChanged(); }, *this);
}

PostFilterController::~PostFilterController()
{
    // Edits end while the connections and the parameters are still there.
    EndEdit();
    for (auto& connection : m_floatConnections)
        connection.disconnect();
    m_enabledConnection.disconnect();
}

// Reads all seven back rather than using the signal's argument, so listeners get a complete
// struct.
void PostFilterController::OnParamChanged() { m_sigValueChanged(GetValue()); }

void PostFilterController::SetValue(const PostFilterParams& value)
{
    {
        // Only the connections not blocked already are blocked (and freed) here.
        std::optional<ConnectionBlock> floatBlocks[kFloatCount];
        std::optional<ConnectionBlock> enabledBlock;
        for (int i = 0; i < kFloatCount; ++i)
            if (!m_floatConnections[i].blocked())
                floatBlocks[i].emplace(m_floatConnections[i]);
        if (!m_enabledConnection.blocked())
            enabledBlock.emplace(m_enabledConnection);
        // Same order as m_floats: cutoff, Q, gain for the low shelf, then for the high one.
        const float fields[kFloatCount] = {value.m_fLowCutoff,  value.m_fLowQ,  value.m_fLowGain,
                                           value.m_fHighCutoff, value.m_fHighQ, value.m_fHighGain};
        for (int i = 0; i < kFloatCount; ++i)
            SetInEditBracket<float>(*m_floats[i], fields[i]);
        SetInEditBracket<bool>(*m_pEnabled, value.m_bEnabled);
    }
    // Emitted after the blocks' scope has closed, so a parameter changed by a listener is reported
    // again.
    m_sigValueChanged(GetValue());
}

PostFilterParams PostFilterController::GetValue() const
{
    PostFilterParams v;
    v.m_fLowCutoff = m_floats[0]->GetValue();
    v.m_fLowQ = m_floats[1]->GetValue();
    v.m_fLowGain = m_floats[2]->GetValue();
    v.m_fHighCutoff = m_floats[3]->GetValue();
    v.m_fHighQ = m_floats[4]->GetValue();
    v.m_fHighGain = m_floats[5]->GetValue();
    v.m_bEnabled = m_pEnabled->GetValue();
    return v;
}

void PostFilterController::BeginEdit()
{
    // A null test per handle keeps a grab from an earlier BeginEdit instead of replacing it.
    for (int i = 0; i < kFloatCount; ++i)
        if (!m_floatGrabs[i])
            m_floatGrabs[i] = GrabbedParamHandle<float>::Create(m_floats[i]);
    if (!m_enabledGrab)
        m_enabledGrab = GrabbedParamHandle<bool>::Create(m_pEnabled);
}

void PostFilterController::EndEdit()
{
    for (auto& pGrab : m_floatGrabs)
        pGrab.reset();
    m_enabledGrab.reset();
}

std::array<double, 6> PostFilterController::GetLowShelfCoefficients(float fSampleRate) const
{
    DSP::BiquadCoefficients design;
    // The design takes gain before Q, hence slots 0, 2, 1; the high shelf uses 3, 5, 4 likewise.
    design.SetLowShelf(fSampleRate, m_floats[0]->GetValue(), m_floats[2]->GetValue(), m_floats[1]->GetValue());
    std::array<double, 6> result;
    for (int i = 0; i < 6; ++i)
        result[size_t(i)] = design[i];
    return result;
}

std::array<double, 6> PostFilterController::GetHighShelfCoefficients(float fSampleRate) const
{
    DSP::BiquadCoefficients design;
    design.SetHighShelf(fSampleRate, m_floats[3]->GetValue(), m_floats[5]->GetValue(), m_floats[4]->GetValue());
    std::array<double, 6> result;
    for (int i = 0; i < 6; ++i)
        result[size_t(i)] = design[i];
    return result;
}

} // namespace Controller
