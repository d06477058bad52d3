/*
 * Keeps the elements by name and publishes their parameters as proxies in a registry under dotted
 * keys. Elements registered early wait in a pending list; the first key lookup or unbinding fills
 * the registry from it, and later registrations go straight in. To replace an element, its proxies
 * are first unbound, and the new element is then registered under the same name.
 */
#include "dsp/framework/DSPSetImpl.h"

#include "params/ControllerSet.h"
#include "params/PersistentParamsHolder.h"

namespace DSP {

namespace {

// Registers one proxy for each parameter it visits. With the name "Delay", the parameter "Mix"
// gets the key "Delay.Mix". When not binding, it passes a null controller under the same key and
// does not ask the element for one.
class RegisteringVisitor : public Element::ParamVisitor {
public:
    RegisteringVisitor(Controller::PersistentParamsHolder& registry, const String& sElementName, Element& element,
                       bool bBind)
        : m_registry(registry), m_sPrefix(sElementName + String(".")), m_element(element), m_bBind(bBind)
    {
    }

    void VisitFloat(const String& sName, const ElementParam<float>&) override
    {
        m_registry.RegisterFloatParam(m_sPrefix + sName, m_bBind ? m_element.GetFloatController(sName) : nullptr);
    }
    void VisitBool(const String& sName, const ElementParam<bool>&) override
    {
        m_registry.RegisterBoolParam(m_sPrefix + sName, m_bBind ? m_element.GetBoolController(sName) : nullptr);
    }
    void VisitEnum(const String& sName, const ElementParamEnum&) override
    {
        m_registry.RegisterEnumParam(m_sPrefix + sName, m_bBind ? m_element.GetEnumController(sName) : nullptr);
    }

private:
    Controller::PersistentParamsHolder& m_registry;
    String m_sPrefix;
    Element& m_element;
    bool m_bBind;
};

} // namespace

DSPSetImpl::DSPSetImpl(ElementHost* pHost) : m_pHost(pHost), m_pRegistry(new Controller::PersistentParamsHolder) {}

DSPSetImpl::~DSPSetImpl()
{
    // Elements that only this map still holds are destroyed here, while the registry and its
    // proxies still exist.
    m_elements.clear();
    m_pRegistry.reset();
}

boost::any DSPSetImpl::ValueForKey(const String& sKey)
{
    RegisterPendingParams();
    return m_pRegistry->ValueForKey(sKey);
}

boost::any DSPSetImpl::ValueForKeyPath(const String& sPath)
{
    RegisterPendingParams();
    return m_pRegistry->ValueForKeyPath(sPath);
}

void DSPSetImpl::PumpUICommands()
{
    for (const auto& entry : m_elements)
        entry.second->PumpUICommands();
}

void DSPSetImpl::UpdateUIFromProcessing()
{
    for (const auto& entry : m_elements)
        entry.second->UpdateUIFromProcessing();
}

Preset::PresetMetadataBase* DSPSetImpl::GetPresetMetadata() { return nullptr; }

Preset::PresetDSPInterfaceBase* DSPSetImpl::GetPresetInterface() { return nullptr; }

std::shared_ptr<Element> DSPSetImpl::FindElement(const String& sName) const
{
    auto it = m_elements.find(sName);
    // The caller gets a share in the ownership, so the element stays alive even if the map lets it
    // go.
    return it != m_elements.end() ? it->second : std::shared_ptr<Element>();
}

const ElementMap& DSPSetImpl::GetElements() const { return m_elements; }

void DSPSetImpl::RegisterElementParams(const String& sName, const std::shared_ptr<Element>& pElement)
{
    if (!pElement)
        return;
    // Once the registry is filled nothing drains the pending list again, so a late element has to
    // be bound at once.
    if (m_bRegistryFilled)
        RegisterParams(sName, *pElement, true);
    else
        m_pendingRegistrations.emplace_back(sName, pElement);
}

void DSPSetImpl::UnbindElementParams(const String& sName, const std::shared_ptr<Element>& pElement)
{
    if (!pElement)
        return;
    // The element's proxies must exist to keep their key and kind for the next element.
    RegisterPendingParams();
    RegisterParams(sName, *pElement, false);
}

void DSPSetImpl::RegisterPendingParams()
{
    if (m_bRegistryFilled)
        return;
    // The flag is set before the walk, so a registration arriving during it is bound directly and
    // does not land in the list already taken.
    m_bRegistryFilled = true;
    std::vector<std::pair<String, std::weak_ptr<Element>>> pending;
    pending.swap(m_pendingRegistrations);
    // The list holds weak pointers and keeps no element alive: one that has gone is skipped, and a
    // living one is held while its parameters are visited.
    for (const auto& entry : pending)
        if (const std::shared_ptr<Element> pElement = entry.second.lock())
            RegisterParams(entry.first, *pElement, true);
}

// Binding and unbinding share this walk, so both reach the same keys as long as the element visits
// the same parameters.
void DSPSetImpl::RegisterParams(const String& sName, Element& element, bool bBind)
{
    RegisteringVisitor visitor(*m_pRegistry, sName, element, bBind);
    element.VisitParams(visitor);
}

} // namespace DSP
