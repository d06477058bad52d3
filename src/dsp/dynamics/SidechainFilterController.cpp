/*
 * Turns four float parameters into one record that is read, written and announced as a whole. A
 * change of one parameter reaches listeners through the connections made in the constructor;
 * SetValue blocks those, applies the four values in one call and then emits once itself. BeginEdit
 * and EndEdit hold and release handles on the same parameters.
 */
#include "dsp/dynamics/SidechainFilterController.h"

#include "dsp/dynamics/DynamicsCanopy.h"

#include <optional>
#include <utility>

namespace Controller {
namespace DynamicsCanopy {

// The lambda keeps the bare pointer, so pCanopy must stay alive for as long as SetValue can be
// called.
SidechainFilterController::SidechainFilterController(DSP::DynamicsCanopy::DynamicsCanopy* pCanopy,
                                                     FloatParam* pHighPassFreq, FloatParam* pHighPassQ,
                                                     FloatParam* pLowPassFreq, FloatParam* pLowPassQ)
    : SidechainFilterController([pCanopy](auto... values) { pCanopy->SetSidechainFilterParamsUI(values...); },
                                pHighPassFreq, pHighPassQ, pLowPassFreq, pLowPassQ)
{
}

SidechainFilterController::SidechainFilterController(ApplyFunction apply, FloatParam* pHighPassFreq,
                                                     FloatParam* pHighPassQ, FloatParam* pLowPassFreq,
                                                     FloatParam* pLowPassQ)
    : m_apply(std::move(apply)), m_params{pHighPassFreq, pHighPassQ, pLowPassFreq, pLowPassQ}
{
    for (int i = 0; i < kCount; ++i)
        if (m_params[i] != nullptr)
            m_connections[i] = m_params[i]->m_sigValueChanged.connect(
                [this](const float&) { m_sigValueChanged(GetValue()); }, *this);
}

SidechainFilterController::~SidechainFilterController()
{
    // Edits end before the connections go, while the parameters still live.
    for (auto& pGrab : m_grabs)
        pGrab.reset();
    for (auto& connection : m_connections)
        connection.disconnect();
}

void SidechainFilterController::SetValue(const SidechainFilterParams& value)
{
    {
        // Only the connections not blocked already are blocked (and freed)
        // here; the blocks end also when the element throws.
        std::optional<ConnectionBlock> blocks[kCount];
        // Without the blocks, a call that changes all four parameters could announce several
        // half-updated records before the final one.
        for (int i = 0; i < kCount; ++i)
            if (m_connections[i].connected() && !m_connections[i].blocked())
                blocks[i].emplace(m_connections[i]);
        m_apply(checked_value<float>(value.m_fHighPassFreq), checked_value<float>(value.m_fHighPassQ),
                checked_value<float>(value.m_fLowPassFreq), checked_value<float>(value.m_fLowPassQ));
    }
    m_sigValueChanged(GetValue());
}

SidechainFilterParams SidechainFilterController::GetValue() const
{
    SidechainFilterParams v;
    // Same order as m_params in the constructor, since the index alone pairs them. A null
    // parameter leaves its field at 0.
    float* fields[kCount] = {&v.m_fHighPassFreq, &v.m_fHighPassQ, &v.m_fLowPassFreq, &v.m_fLowPassQ};
    for (int i = 0; i < kCount; ++i)
        if (m_params[i] != nullptr)
            *fields[i] = m_params[i]->GetValue();
    return v;
}

void SidechainFilterController::BeginEdit()
{
    // On a second BeginEdit the new handle is created before the assignment drops the old one.
    for (int i = 0; i < kCount; ++i)
        if (m_params[i] != nullptr)
            m_grabs[i] = GrabbedParamHandle<float>::Create(m_params[i]);
}

void SidechainFilterController::EndEdit()
{
    for (auto& pGrab : m_grabs)
        pGrab.reset();
}

} // namespace DynamicsCanopy
} // namespace Controller
