#pragma once

#include "dsp/framework/Element.h"
#include "params/KeyValueCoding.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Controller {
class PersistentParamsHolder;
}

namespace Preset {
class PresetMetadataBase;
class PresetDSPInterfaceBase;
} // namespace Preset

namespace DSP {

// The elements of one plug-in instance by name. The map's key order (byte-wise
// name order) is the order of the state chunk, the UI pump and the command
// drain at the start of every processing call.
typedef std::map<String, std::shared_ptr<Element>> ElementMap;

// What the plug-in core sees of an element set.
class DSPSetBase : public Controller::KeyValueCoding {
public:
    virtual ~DSPSetBase() = default;

    // [UI] Creates the elements and puts them into the map by name.
    virtual void BuildElements() = 0;
    // [UI] Every element's command pump, in key order.
    virtual void PumpUICommands() = 0;
    // [UI] Every element's refresh from the processing side, in key order.
    virtual void UpdateUIFromProcessing() = 0;
    // [UI] Null unless the product's set has them.
    virtual Preset::PresetMetadataBase* GetPresetMetadata() = 0;
    virtual Preset::PresetDSPInterfaceBase* GetPresetInterface() = 0;
    // [any] The element of exactly that name, or empty.
    virtual std::shared_ptr<Element> FindElement(const String& sName) const = 0;
    // [any] The elements, for iteration. Changed only while the set is built.
    virtual const ElementMap& GetElements() const = 0;
};

// The framework part of the product's element set: the element map and a
// registry of persistent parameter proxies, one per element parameter under
// "<element>.<parameter>", through which the editor binds its controls by key
// path; the proxies stay when an element is replaced and are bound to the new
// element's controllers. The registry is filled when a key is first asked for
// or an element is first replaced, and kept up to date from then on: most
// instances never open their editor, and the proxies and the controllers
// behind them are most of a set's objects.
// UI thread only, except that the processing call walks the map to drain the
// elements' commands.
class DSPSetImpl : public DSPSetBase {
public:
    // [UI] The host is handed to every element the product's builder makes.
    explicit DSPSetImpl(ElementHost* pHost);
    // [UI] Lets the elements go, then the registry.
    ~DSPSetImpl() override;
    DSPSetImpl(const DSPSetImpl&) = delete;
    DSPSetImpl& operator=(const DSPSetImpl&) = delete;

    // [UI] The proxy registered under exactly that key (a path is one key
    // too: "Delay.Mix"), or empty.
    boost::any ValueForKey(const String& sKey) override;
    boost::any ValueForKeyPath(const String& sPath) override;

    void PumpUICommands() override;
    void UpdateUIFromProcessing() override;
    Preset::PresetMetadataBase* GetPresetMetadata() override;
    Preset::PresetDSPInterfaceBase* GetPresetInterface() override;
    std::shared_ptr<Element> FindElement(const String& sName) const override;
    const ElementMap& GetElements() const override;

    // [UI] Registers every parameter of the element under "<name>.<parameter>",
    // bound to the element's controller of that name and kind.
    void RegisterElementParams(const String& sName, const std::shared_ptr<Element>& pElement);
    // [UI] Lets the proxies of the element's parameters go of its controllers;
    // nothing for an empty pointer.
    void UnbindElementParams(const String& sName, const std::shared_ptr<Element>& pElement);

    // [UI]
    ElementHost* GetHost() const { return m_pHost; }

protected:
    // [UI] For the builder: changed only while the set is built.
    ElementMap& GetElementMap() { return m_elements; }

private:
    void RegisterParams(const String& sName, Element& element, bool bBind);
    void RegisterPendingParams();

    ElementHost* m_pHost;
    std::unique_ptr<Controller::PersistentParamsHolder> m_pRegistry;
    // Elements registered before the registry was filled, in order.
    std::vector<std::pair<String, std::weak_ptr<Element>>> m_pendingRegistrations;
    bool m_bRegistryFilled = false;
    ElementMap m_elements;
};

} // namespace DSP
