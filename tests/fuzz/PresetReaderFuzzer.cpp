// Feeds arbitrary files to the preset reader and writes back what it read.
// An odd first byte wraps the rest in a declaration and a current root, so
// that most inputs reach the lists and categories. Reading may refuse with
// its own exceptions only.
#include "base/Exception.h"
#include "presets/PresetFileBase.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// A preset with nothing behind it: the DSP interface, the metadata and the config file are all
// null, so what is read can only land in m_data, which the constructor fills with a few known
// entries.
class FuzzPresetFile : public Preset::PresetFileBase {
public:
    FuzzPresetFile()
    {
        for (const char* pCategory : {"Global", "Meters", "Delay"})
            m_data.m_categories[String(pCategory)] = true;
        Preset::PresetParam<float> level;
        level.m_strCategory = String("Global");
        // The category stands twice, in the key and in m_strCategory, and both must name one of
        // the categories registered above.
        m_data.m_params[Preset::PresetParamKey(String("Global"), String("Level"))] = level;
        Preset::PresetParam<bool> hold;
        hold.m_strCategory = String("Meters");
        m_data.m_params[Preset::PresetParamKey(String("Meters"), String("Hold"))] = hold;
        Preset::PresetParam<unsigned int> mode;
        mode.m_strCategory = String("Delay");
        m_data.m_params[Preset::PresetParamKey(String("Delay"), String("Mode"))] = mode;
        Preset::PresetExtraBytes extra;
        extra.m_strCategory = String("Delay");
        extra.m_bytes.assign(16, 0);
        m_data.m_extraBytes[String("Delay")] = extra;
        m_bVerbose = true;
    }
    Preset::PresetDSPInterfaceBase* GetDSPInterface() override { return nullptr; }
    Preset::PresetMetadataBase* GetMetadata() override { return nullptr; }
    String GetRootElementName() override { return String("Scrall"); }
    int GetPluginVersion() override { return 2050; }
    int GetPluginBuild() override { return 322; }
    int GetPresetVersion() override { return 1; }
    bool IsCategoryRequired(const String& sName) override { return sName == "Global"; }
    bool IsPresetVersionValid(checked_value<unsigned int>& v) override { return v.m_bValid && v.m_val == 1; }
    // The wrapper's PresetVer="1" and PluginVer="2050" just pass these two checks. A plugin
    // version of 2051 is refused, and so is a value that is not valid at all.
    bool IsPluginVersionValid(checked_value<unsigned int>& v) override { return v.m_bValid && v.m_val <= 2050; }
    bool IsRootElementNameValid(const String& sName) override { return sName == "Scrall"; }
    Util::ConfigFile* GetConfigFile() override { return nullptr; }
};

const std::string& InputPath()
{
    // The process id keeps fuzzers that run side by side from overwriting each other's input file.
    static const std::string sPath = "/tmp/fuzz_preset_reader." + std::to_string(getpid()) + ".xml";
    return sPath;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // The first byte is read as the selector and uSize - 1 is computed below, so an empty input
    // has to stop here.
    if (uSize == 0)
        return 0;
    std::string sText;
    // Opens the root that the second test of the same bit closes again. The input "1<a/>" starts
    // with 0x31, which is odd, so <a/> ends up inside Scrall; "0<a/>" is written as a bare <a/>.
    if (pData[0] & 1)
        sText = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<Scrall PresetVer=\"1\" PluginVer=\"2050\">";
    sText.append(reinterpret_cast<const char*>(pData + 1), uSize - 1);
    if (pData[0] & 1)
        sText += "</Scrall>";

    std::FILE* pFile = std::fopen(InputPath().c_str(), "wb");
    if (!pFile)
        return 0;
    std::fwrite(sText.data(), 1, sText.size(), pFile);
    std::fclose(pFile);

    // Built anew for each input, so values loaded from one file cannot show up in the next.
    FuzzPresetFile preset;
    bool bRead = false;
    try {
        preset.Load(FilePath(String(InputPath().c_str())));
        // Reached only when Load returns. The three listed exceptions count as a refusal and skip
        // the write-back, while any other type leaves this function and ends the run.
        bRead = true;
    } catch (const Util::Exception::FileIO&) {
    } catch (const Preset::Exception::Parse&) {
    } catch (const Preset::Exception::Value&) {
    }
    if (bRead) {
        // What was read must print and parse again.
        TiXmlDocument document;
        preset.WriteDocument(document, preset.GetData());
        TiXmlPrinter printer;
        document.Accept(&printer);
        TiXmlDocument again;
        again.Parse(printer.CStr());
        // Only well-formed output is demanded here; the values are not compared with those that
        // were read.
        if (again.Error())
            std::abort();
    }
    // Runs after a refused file as well. An abort above skips it, which leaves the failing file in
    // place.
    std::remove(InputPath().c_str());
    return 0;
}
