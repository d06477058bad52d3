#include "dsp/framework/ElementDispatcherControllerSet.h"

#include "dsp/framework/ElementDispatcher.h"

#include <map>
#include <variant>

namespace Controller {

void ElementDispatcherFloatController::SetValue(const float& fValue) { m_pImpl->SetValue(1, fValue); }
float ElementDispatcherFloatController::GetValue() const { return m_pImpl->GetValue(1); }
void ElementDispatcherFloatController::BeginEdit() { m_pImpl->BeginEdit(); }
void ElementDispatcherFloatController::EndEdit() { m_pImpl->EndEdit(); }
value_range<float> ElementDispatcherFloatController::GetRange() const { return m_pImpl->GetRange(); }
float ElementDispatcherFloatController::GetDefault() const { return m_pImpl->GetDefault(); }
String ElementDispatcherFloatController::GetUnits() const { return m_pImpl->GetInfo().GetUnits(); }
bool ElementDispatcherFloatController::IsMinusInfAtMinimum() const { return m_pImpl->GetInfo().IsMinusInfAtMinimum(); }

void ElementDispatcherBoolController::SetValue(const bool& bValue) { m_pImpl->SetValue(1, bValue); }
bool ElementDispatcherBoolController::GetValue() const { return m_pImpl->GetValue(1); }
void ElementDispatcherBoolController::BeginEdit() { m_pImpl->BeginEdit(); }
void ElementDispatcherBoolController::EndEdit() { m_pImpl->EndEdit(); }
value_range<bool> ElementDispatcherBoolController::GetRange() const { return m_pImpl->GetRange(); }
bool ElementDispatcherBoolController::GetDefault() const { return m_pImpl->GetDefault(); }

void ElementDispatcherEnumController::SetValue(const unsigned int& uValue) { m_pImpl->SetValue(1, uValue); }
unsigned int ElementDispatcherEnumController::GetValue() const { return m_pImpl->GetValue(1); }
void ElementDispatcherEnumController::BeginEdit() { m_pImpl->BeginEdit(); }
void ElementDispatcherEnumController::EndEdit() { m_pImpl->EndEdit(); }
value_range<unsigned int> ElementDispatcherEnumController::GetRange() const { return m_pImpl->GetRange(); }
unsigned int ElementDispatcherEnumController::GetDefault() const { return m_pImpl->GetDefault(); }
String ElementDispatcherEnumController::GetValueName(uint32_t uIndex) const { return m_pImpl->GetValueName(uIndex); }

struct ElementDispatcherControllerSet::State {
    using Entry = std::variant<std::shared_ptr<ElementDispatcherFloatController>,
                               std::shared_ptr<ElementDispatcherBoolController>,
                               std::shared_ptr<ElementDispatcherEnumController>>;

    explicit State(DSP::ElementDispatcher* pElement) : m_pElement(pElement) {}

    // Looks the name up, or makes the controller over the element's
    // implementation object and connects it to the parameter's UI signal.
    template <class TController, class TImpl, class TSignalGetter>
    TController* Find(const String& sName, TImpl* (DSP::ElementDispatcher::*pfnGetImpl)(const String&) const,
                      TSignalGetter getSignal)
    {
        // One search: a new controller goes in where the search ended.
        const auto it = m_controllers.lower_bound(sName);
        if (it != m_controllers.end() && !(sName < it->first)) {
            const auto* pController = std::get_if<std::shared_ptr<TController>>(&it->second);
            return pController != nullptr ? pController->get() : nullptr;
        }
        TImpl* pImpl = (m_pElement->*pfnGetImpl)(sName);
        if (pImpl == nullptr)
            return nullptr;
        auto pController = std::make_shared<TController>(pImpl);
        m_controllers.emplace_hint(it, sName, pController);
        if (auto pSignal = getSignal(m_pElement->GetParamDispatcher(), pImpl->GetIndex())) {
            TController* pRaw = pController.get();
            using Value = decltype(pRaw->GetValue());
            pSignal->connect([pRaw](const Value& value) { pRaw->m_sigValueChanged(value); }, *pRaw);
        }
        return pController.get();
    }

    DSP::ElementDispatcher* m_pElement;
    std::map<String, Entry> m_controllers;
};

ElementDispatcherControllerSet::ElementDispatcherControllerSet(DSP::ElementDispatcher* pElement)
    : m_pState(new State(pElement))
{
}

ElementDispatcherControllerSet::~ElementDispatcherControllerSet() = default;

FloatParam* ElementDispatcherControllerSet::GetFloatController(const String& sName)
{
    return m_pState->Find<ElementDispatcherFloatController>(
        sName, &DSP::ElementDispatcher::GetFloatParamImpl,
        [](DSP::ParamDispatcher& dispatcher, uint32_t uIndex) { return dispatcher.GetFloatSignal(uIndex); });
}

BoolParam* ElementDispatcherControllerSet::GetBoolController(const String& sName)
{
    return m_pState->Find<ElementDispatcherBoolController>(
        sName, &DSP::ElementDispatcher::GetBoolParamImpl,
        [](DSP::ParamDispatcher& dispatcher, uint32_t uIndex) { return dispatcher.GetBoolSignal(uIndex); });
}

EnumParam* ElementDispatcherControllerSet::GetEnumController(const String& sName)
{
    return m_pState->Find<ElementDispatcherEnumController>(
        sName, &DSP::ElementDispatcher::GetEnumParamImpl,
        [](DSP::ParamDispatcher& dispatcher, uint32_t uIndex) { return dispatcher.GetEnumSignal(uIndex); });
}

} // namespace Controller
