/*
 * Gives the preset tests a record filled with defaults, a preset file object to read and write it,
 * and a temporary folder to do so in. The fixture owns two test elements, and Defaults() walks
 * their parameters to build the record. Reader() puts such a record into a TestPresetFile, because
 * loading fills entries that exist already and doesn't create them. Records point at the fixture's
 * elements without owning them, so they must not outlive the test.
 */
#pragma once

#include "base/Path.h"
#include "dsp/framework/FakeElementHost.h"
#include "dsp/framework/TestElement.h"
#include "presets/PresetData.h"
#include "presets/PresetFileBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// A test element with a fixed 16-byte extra state; its default is 0..15.
class ExtraStateElement : public TestElement {
public:
    static constexpr uint32_t kSize = 16;
    explicit ExtraStateElement(DSP::ElementHost* pHost, const String& sName) : TestElement(pHost, sName)
    {
        // The live state starts equal to what SaveDefaultExtraState writes, so a new element
        // counts as being at its default.
        for (uint32_t i = 0; i < kSize; ++i)
            m_state[i] = static_cast<uint8_t>(i);
    }
    uint32_t GetExtraStateSize() const override { return kSize; }
    // Writes no more than the shorter of the two lengths. A longer buffer keeps its tail as it
    // was.
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override
    {
        for (uint32_t i = 0; i < uLength && i < kSize; ++i)
            pBuffer[i] = static_cast<uint8_t>(i);
    }
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override
    {
        for (uint32_t i = 0; i < uLength && i < kSize; ++i)
            pBuffer[i] = m_state[i];
    }
    // A block of any other length is ignored as a whole, so three bytes leave all sixteen
    // unchanged.
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override
    {
        if (uLength == kSize)
            std::copy(pBuffer, pBuffer + kSize, m_state);
    }
    uint8_t m_state[kSize];
};

// A preset file with the product's versions and root names, whose required
// categories a test chooses.
class TestPresetFile : public Preset::PresetFileBase {
public:
    // Looked up at each call of IsCategoryRequired, so a change before loading takes effect.
    std::set<String> m_required{String("Global")};

    // Null, like the metadata and the config file: the tests work on the record and the file
    // alone.
    Preset::PresetDSPInterfaceBase* GetDSPInterface() override { return nullptr; }
    Preset::PresetMetadataBase* GetMetadata() override { return nullptr; }
    String GetRootElementName() override { return String("Scrall"); }
    // Written as PluginVer on saving, and equal to the upper limit in IsPluginVersionValid, so a
    // file written here can be read back.
    int GetPluginVersion() override { return 2050; }
    int GetPluginBuild() override { return 322; }
    int GetPresetVersion() override { return 1; }
    bool IsCategoryRequired(const String& sCategory) override { return m_required.count(sCategory) != 0; }
    bool IsPresetVersionValid(checked_value<unsigned int>& version) override
    {
        // A version that is missing or unreadable arrives with m_bValid false and has to be
        // refused before its number is looked at.
        return version.m_bValid && version.m_val == 1;
    }
    bool IsPluginVersionValid(checked_value<unsigned int>& version) override
    {
        // Every older version passes: 1050 and 2050 are accepted, 2051 is not.
        return version.m_bValid && version.m_val <= 2050;
    }
    bool IsRootElementNameValid(const String& sName) override
    {
        // Two root names can be read, but GetRootElementName gives only "Scrall" for writing.
        return sName == "Scrall" || sName == "ScrallDistortion";
    }
    Util::ConfigFile* GetConfigFile() override { return nullptr; }
    void SetWriteDisabledCategories(bool bWrite) { m_bWriteDisabledCategories = bWrite; }
};

// Two elements: "Delay" (filed under "Delay", with extra state) and "Global"
// (filed under "Global"), and a third category "Filter" without entries.
class PresetFixture : public ::testing::Test {
protected:
    PresetFixture()
        : m_delay(&m_host, String("Delay")), m_global(&m_host, String("Global"))
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a string
        // literal. GoogleTest builds a new fixture for each test, so each one gets its own folder.
        char pattern[] = "/tmp/presets-test-XXXXXX";
        m_sFolder = mkdtemp(pattern);
    }
    ~PresetFixture() override
    {
        std::error_code error;
        // The overload with an error code doesn't throw, which matters inside a destructor.
        std::filesystem::remove_all(m_sFolder, error);
    }

    // Every state parameter at its default, every category enabled.
    Preset::PresetData Defaults()
    {
        Preset::PresetData data;
        for (const char* pCategory : {"Delay", "Global", "Filter"})
            data.m_categories[String(pCategory)] = true;
        AddEntries(data, m_delay, "Delay", "Delay");
        AddEntries(data, m_global, "Global", "Global");
        Preset::PresetExtraBytes extra;
        extra.m_pElement = &m_delay;
        extra.m_strCategory = String("Delay");
        // Sized before the call below, which writes straight into the vector's memory.
        extra.m_bytes.resize(ExtraStateElement::kSize);
        m_delay.SaveDefaultExtraState(extra.m_bytes.data(), ExtraStateElement::kSize);
        data.m_extraBytes[String("Delay")] = extra;
        return data;
    }

    static void AddEntries(Preset::PresetData& data, DSP::Element& element, const char* pKey, const char* pCategory)
    {
        for (const auto& param : element.GetParams()) {
            std::visit(
                [&](const auto& handle) {
                    // Parameters with a non-zero persistence get no entry in the record.
                    if (handle.GetInfo().GetPersistence() != 0)
                        return;
                    // The entry's type follows from the type of the default, so a float parameter
                    // gives a PresetParam<float>. Entry<T> has to name the same type.
                    Preset::PresetParam<std::decay_t<decltype(handle.GetDefault())>> entry;
                    entry.m_value = handle.GetDefault();
                    entry.m_strCategory = String(pCategory);
                    entry.m_param = handle;
                    data.m_params.emplace(Preset::PresetParamKey(String(pKey), param.first), entry);
                },
                param.second);
        }
    }

    template <typename T>
    static Preset::PresetParam<T>& Entry(Preset::PresetData& data, const char* pElement, const char* pParam)
    {
        // Throws both for an unknown key and for the wrong T, so a mistyped name can't quietly add
        // an entry. The reference points into the record and must be fetched again after the
        // record is assigned anew.
        return std::get<Preset::PresetParam<T>>(data.m_params.at(Preset::PresetParamKey(String(pElement), String(pParam))));
    }

    FilePath Path(const std::string& sName) const { return FilePath(String((m_sFolder + "/" + sName).c_str())); }

    FilePath WriteText(const std::string& sName, const std::string& sText) const
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned. Binary mode keeps line ends as given, and an existing file
        // is replaced.
        std::ofstream(m_sFolder + "/" + sName, std::ios::binary) << sText;
        return Path(sName);
    }

    static std::string ReadText(const FilePath& path)
    {
        // A file that can't be opened gives an empty string, not an error.
        std::ifstream in(path.ToString().CString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A file object holding the defaults, ready to read.
    std::unique_ptr<TestPresetFile> Reader()
    {
        auto pFile = std::make_unique<TestPresetFile>();
        pFile->GetData() = Defaults();
        return pFile;
    }

    // Declared before the elements because they take its address: it is built before them and
    // destroyed after them.
    FakeElementHost m_host;
    ExtraStateElement m_delay;
    TestElement m_global;
    std::string m_sFolder;
};
