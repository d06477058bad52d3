/*
 * Joins four float parameters into one value: a change of one of them re-reads all four and emits
 * the combined signal, while SetValue mutes that forwarding and emits once itself. The parameter,
 * connection and grab arrays share one index order, which SetValue and GetValue repeat by hand:
 * low cutoff, low Q, high cutoff, high Q. A non-empty grab marks an open edit.
 */
#include "dsp/delay/PostFilterController.h"

#include <optional>

namespace Controller {
namespace Delay {

PostFilterController::PostFilterController(DSP::ScrallElements::Delay::Delay* pElement, FloatParam* pLowCutoff,
                                           FloatParam* pLowQ, FloatParam* pHighCutoff, FloatParam* pHighQ)
    : m_pElement(pElement), m_params{pLowCutoff, pLowQ, pHighCutoff, pHighQ}
{
    for (int i = 0; i < kCount; ++i)
        m_connections[i] = m_params[i]->m_sigValueChanged.connect(
            [this](const float&) { m_sigValueChanged(GetValue()); }, *this);
}

PostFilterController::~PostFilterController()
{
    // Edits end before the connections go, as the parameters still live.
    for (auto& pGrab : m_grabs)
        pGrab.reset();
    for (auto& connection : m_connections)
        connection.disconnect();
}

void PostFilterController::SetValue(const PostFilterParams& value)
{
    {
        // Only the connections not blocked already are blocked (and freed) here.
        std::optional<ConnectionBlock> blocks[kCount];
        // Unblocked, the first set would already emit a mix of one new field and three old ones. A
        // connection blocked by a caller is left out, so it stays blocked after this scope.
        for (int i = 0; i < kCount; ++i)
            if (!m_connections[i].blocked())
                blocks[i].emplace(m_connections[i]);
        const float fields[kCount] = {value.m_fLowCutoff, value.m_fLowQ, value.m_fHighCutoff, value.m_fHighQ};
        for (int i = 0; i < kCount; ++i)
            SetInEditBracket<float>(*m_params[i], fields[i]);
    }
    m_sigValueChanged(GetValue());
}

PostFilterParams PostFilterController::GetValue() const
{
    PostFilterParams v;
    v.m_fLowCutoff = m_params[0]->GetValue();
    v.m_fLowQ = m_params[1]->GetValue();
    v.m_fHighCutoff = m_params[2]->GetValue();
    v.m_fHighQ = m_params[3]->GetValue();
    return v;
}

void PostFilterController::BeginEdit()
{
    for (int i = 0; i < kCount; ++i)
        if (!m_grabs[i])
            m_grabs[i] = GrabbedParamHandle<float>::Create(m_params[i]);
}

void PostFilterController::EndEdit()
{
    for (auto& pGrab : m_grabs)
        pGrab.reset();
}

} // namespace Delay
} // namespace Controller
