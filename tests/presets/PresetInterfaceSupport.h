/*
 * Supplies a small element set with its metadata and preset interface, so that preset code can be
 * tested without the product's own set. TestPresetSet owns the three parts and makes them anew in
 * BuildElements; the interface works on the set and the metadata through plain pointers. The
 * metadata decides what has a category, and each StateElement counts what is done to it, so a test
 * applies a record and then reads the counters. References obtained from the set go stale at the
 * next BuildElements and have to be fetched again.
 */
#pragma once

#include "base/Exception.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/FakeElementHost.h"
#include "dsp/framework/TestElement.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetMetadata.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// A test element that counts suspends and resumes and records whether its
// extra state was loaded while it was suspended. Its extra state is fixed at
// kFixedSize bytes (default 0, 1, 2, ...) or, when variable, whatever was
// loaded last (default: none).
class StateElement : public TestElement {
public:
    static constexpr uint32_t kFixedSize = 16;

    StateElement(DSP::ElementHost* pHost, const String& sName, bool bVariable)
        : TestElement(pHost, sName), m_bVariable(bVariable)
    {
        // The same pattern that SaveDefaultExtraState writes, so a new fixed element holds its
        // default state. A variable one starts empty.
        if (!m_bVariable)
            for (uint32_t i = 0; i < kFixedSize; ++i)
                m_state.push_back(static_cast<uint8_t>(i));
    }

    bool HasVariableStateSize() const override { return m_bVariable; }
    uint32_t GetExtraStateSize() const override { return static_cast<uint32_t>(m_state.size()); }
    uint32_t GetDefaultExtraStateSize() const override { return m_bVariable ? 0 : kFixedSize; }
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override
    {
        // The default is computed and not read from m_state, so it stays the same after other
        // state was loaded. A shorter buffer gets the first bytes, and a variable element writes
        // nothing.
        for (uint32_t i = 0; i < uLength && i < GetDefaultExtraStateSize(); ++i)
            pBuffer[i] = static_cast<uint8_t>(i);
    }
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override
    {
        // Copies no more than the smaller of the two sizes; the rest of a larger buffer is left as
        // it was.
        for (uint32_t i = 0; i < uLength && i < m_state.size(); ++i)
            pBuffer[i] = m_state[i];
    }
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override
    {
        // Counted and recorded before the throw, so a refused load shows in the counters while
        // m_state keeps its old bytes.
        ++m_uLoads;
        m_bLoadedWhileSuspended = IsSuspended();
        if (m_bThrowOnLoad)
            HV_THROW(Exception::Base(String("refused")));
        // A fixed element ignores a wrong length without an error: 8 bytes leave its 16 as they
        // were, though m_uLoads still goes up.
        if (m_bVariable || uLength == kFixedSize)
            m_state.assign(pBuffer, pBuffer + uLength);
    }

    std::vector<uint8_t> m_state;
    unsigned m_uSuspends = 0;
    unsigned m_uResumes = 0;
    unsigned m_uLoads = 0;
    // Describes the latest load only; an earlier one is overwritten.
    bool m_bLoadedWhileSuspended = false;
    bool m_bThrowOnLoad = false;

protected:
    void OnSuspend() override { ++m_uSuspends; }
    void OnResume() override { ++m_uResumes; }

private:
    bool m_bVariable;
};

// Metadata a test fills in directly.
class TestMetadata : public Preset::PresetMetadataBase {
public:
    const std::set<String>& GetCategories() const override { return m_categories; }
    checked_value<String> GetParamCategory(const String& sElementKey, const String& sParamName) const override
    {
        const auto it = m_params.find(std::make_pair(sElementKey, sParamName));
        // A default-built result stands for "no category". HasParam looks in the same map, so the
        // two agree.
        return it == m_params.end() ? checked_value<String>() : checked_value<String>(it->second);
    }
    bool HasParam(const String& sElementKey, const String& sParamName) const override
    {
        return m_params.count(std::make_pair(sElementKey, sParamName)) != 0;
    }
    checked_value<String> GetElementCategory(const String& sElementKey) const override
    {
        const auto it = m_elements.find(sElementKey);
        return it == m_elements.end() ? checked_value<String>() : checked_value<String>(it->second);
    }
    bool HasElement(const String& sElementKey) const override { return m_elements.count(sElementKey) != 0; }

    // Every parameter of a TestElement, "Meter Hold" and "Scratch" included.
    void FileAllParams(const char* pElement, const char* pCategory)
    {
        // Filing an element again overwrites its earlier category.
        for (const char* pParam : {"Gain", "Bypass", "Mode", "Meter Hold", "Scratch"})
            m_params[std::make_pair(String(pElement), String(pParam))] = String(pCategory);
    }

    std::set<String> m_categories;
    std::map<std::pair<String, String>, String> m_params;
    std::map<String, String> m_elements;
};

// A small element set: "Box" (variable extra state, "BoxModeler"), "Delay"
// (16 bytes, "Delay"), "Global" (no extra state, "Global"), "Loose" (nothing
// filed). Every BuildElements replaces all elements, metadata and interface,
// as the product's rebuild does for most of its elements.
class TestPresetSet : public DSP::DSPSetImpl {
public:
    // Within a constructor the call reaches this class's BuildElements, so an override in a
    // derived class would not run here.
    explicit TestPresetSet(DSP::ElementHost* pHost) : DSPSetImpl(pHost) { BuildElements(); }

    void BuildElements() override
    {
        // Assigning to an existing key replaces the element. The old one lives on only while
        // somebody else holds a pointer to it.
        DSP::ElementMap& elements = GetElementMap();
        elements[String("Box")] = std::make_shared<StateElement>(GetHost(), String("Box"), true);
        elements[String("Delay")] = std::make_shared<StateElement>(GetHost(), String("Delay"), false);
        elements[String("Global")] = std::make_shared<StateElement>(GetHost(), String("Global"), false);
        elements[String("Loose")] = std::make_shared<StateElement>(GetHost(), String("Loose"), false);
        // "Global" has no extra state here.
        Element("Global").m_state.clear();

        auto pMetadata = std::make_unique<TestMetadata>();
        // "Filter" is listed although nothing is filed under it, which gives the tests an empty
        // category.
        for (const char* pCategory : {"BoxModeler", "Delay", "Filter", "Global"})
            pMetadata->m_categories.insert(String(pCategory));
        pMetadata->FileAllParams("Box", "BoxModeler");
        pMetadata->FileAllParams("Delay", "Delay");
        pMetadata->FileAllParams("Global", "Global");
        pMetadata->m_elements[String("Box")] = String("BoxModeler");
        pMetadata->m_elements[String("Delay")] = String("Delay");
        pMetadata->m_elements[String("Global")] = String("Global");
        // The interface is replaced before the metadata, so the old interface is destroyed while
        // the metadata it points to still exists. The pointer passed here stays valid, because the
        // move below hands over ownership and leaves the object where it is.
        m_pInterface = std::make_unique<Preset::PresetDSPSetInterface>(this, pMetadata.get());
        m_pMetadata = std::move(pMetadata);
    }

    Preset::PresetMetadataBase* GetPresetMetadata() override { return m_pMetadata.get(); }
    Preset::PresetDSPInterfaceBase* GetPresetInterface() override { return m_pInterface.get(); }
    TestMetadata& Metadata() { return *m_pMetadata; }
    Preset::PresetDSPInterfaceBase& Interface() { return *m_pInterface; }

    StateElement& Element(const char* pKey)
    {
        // The cast holds because BuildElements puts nothing but StateElements into the map. An
        // unknown key throws.
        return static_cast<StateElement&>(*GetElements().at(String(pKey)));
    }

private:
    // Declared before the interface and so destroyed after it, since the interface points to the
    // metadata.
    std::unique_ptr<TestMetadata> m_pMetadata;
    std::unique_ptr<Preset::PresetDSPSetInterface> m_pInterface;
};

template <typename T>
Preset::PresetParam<T>& EntryOf(Preset::PresetData& data, const char* pElement, const char* pParam)
{
    // T must be the type the parameter is stored with, such as float for "Gain"; another type
    // throws, and so does a missing entry. The result refers into data, so writing to it changes
    // the record.
    return std::get<Preset::PresetParam<T>>(data.m_params.at(Preset::PresetParamKey(String(pElement), String(pParam))));
}
