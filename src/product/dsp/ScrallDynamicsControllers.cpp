#include "product/dsp/ScrallDynamicsControllers.h"

#include "product/dsp/ScrallDynamics.h"

#include <optional>

namespace Controller {
namespace ScrallDynamics {

SidechainFilterController::SidechainFilterController(DSP::ScrallDynamics::ScrallDynamics* pElement,
                                                     FloatParam* pHighPassFreq, FloatParam* pHighPassQ,
                                                     FloatParam* pLowPassFreq, FloatParam* pLowPassQ)
    : m_pElement(pElement), m_params{pHighPassFreq, pHighPassQ, pLowPassFreq, pLowPassQ}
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
        // Only connections not blocked already are blocked (and freed) here;
        // the blocks end also when the element throws.
        std::optional<ConnectionBlock> blocks[kCount];
        for (int i = 0; i < kCount; ++i)
            if (m_connections[i].connected() && !m_connections[i].blocked())
                blocks[i].emplace(m_connections[i]);
        m_pElement->SetSidechainFilterParamsUI(
            checked_value<float>(value.m_fHighPassFreq), checked_value<float>(value.m_fHighPassQ),
            checked_value<float>(value.m_fLowPassFreq), checked_value<float>(value.m_fLowPassQ));
    }
    m_sigValueChanged(GetValue());
}

SidechainFilterParams SidechainFilterController::GetValue() const
{
    SidechainFilterParams v;
    float* fields[kCount] = {&v.m_fHighPassFreq, &v.m_fHighPassQ, &v.m_fLowPassFreq, &v.m_fLowPassQ};
    for (int i = 0; i < kCount; ++i)
        if (m_params[i] != nullptr)
            *fields[i] = m_params[i]->GetValue();
    return v;
}

void SidechainFilterController::BeginEdit()
{
    for (int i = 0; i < kCount; ++i)
        if (m_params[i] != nullptr)
            m_grabs[i] = GrabbedParamHandle<float>::Create(m_params[i]);
}

void SidechainFilterController::EndEdit()
{
    for (auto& pGrab : m_grabs)
        pGrab.reset();
}

ControllerSet::ControllerSet(DSP::ScrallDynamics::ScrallDynamics* pElement) : ElementDispatcherControllerSet(pElement)
{
    m_pSidechainFilter = std::make_shared<SidechainFilterController>(
        pElement, GetFloatController("Sidechain HPF"), GetFloatController("Sidechain HPF Q"),
        GetFloatController("Sidechain LPF"), GetFloatController("Sidechain LPF Q"));
}

// The composite goes first: it ends its edits on the controllers of the base.
ControllerSet::~ControllerSet() = default;

} // namespace ScrallDynamics
} // namespace Controller
