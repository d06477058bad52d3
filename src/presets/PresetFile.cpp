/*
 * Supplies the plug-in side of preset handling: the shared reader and writer ask here for
 * versions, category names, the configuration and the DSP interface, and the answers come from the
 * plug-in given to the constructor. That plug-in is held as a plain pointer, so it must outlive
 * this object. Saving adds a gate: an existing target whose root element is not kRootName is
 * written only after the question callback has returned true, and then control passes to the base
 * class.
 */
#include "presets/PresetFile.h"

#include "base/ConfigFile.h"
#include "base/Exception.h"
#include "base/File.h"
#include "dsp/framework/DSPSetImpl.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "presets/XmlFile.h"

#include <tinyxml.h>

namespace Preset {

const char* const PresetFile::kRootName = "Scrall";
const char* const PresetFile::kOlderRootName = "ScrallDistortion";

PresetFile::PresetFile(Plugin* pPlugin) : m_pPlugin(pPlugin)
{
    m_bVerbose = GetConfigFile()->GetBool(String("VerbosePreset"), false);
    // Called here and not in the base constructor because it needs this class's GetDSPInterface
    // and GetConfigFile, which in turn need m_pPlugin.
    InitDefaults();
    m_bWriteDisabledCategories = false;
}

PresetFile::~PresetFile() = default;

PresetDSPInterfaceBase* PresetFile::GetDSPInterface() { return m_pPlugin->GetDSPSet().GetPresetInterface(); }
PresetMetadataBase* PresetFile::GetMetadata() { return m_pPlugin->GetDSPSet().GetPresetMetadata(); }

bool PresetFile::AskOverwrite(const String& sRootName, const String& sName)
{
    if (!m_askYesNo)
        return false;
    // Joined, not substituted: either text may hold placeholders.
    String sMessage("Are you sure you want to overwrite the ");
    sMessage.Append(sRootName);
    sMessage.Append(String(" preset "));
    sMessage.Append(sName);
    return m_askYesNo(String("Overwrite File?"), sMessage);
}

void PresetFile::Save(bool bTouchModified)
{
    if (m_bReadThroughLegacy)
        return;
    // The base SaveAs, not ours: the question was answered already.
    if (m_strRootName == kRootName || AskOverwrite(m_strRootName, m_strName))
        PresetFileBase::SaveAs(m_path, m_data, bTouchModified);
}

void PresetFile::SaveAs(const FilePath& path, const PresetData& data, bool bTouchModified)
{
    if (!Util::File(path).Exists()) {
        PresetFileBase::SaveAs(path, data, bTouchModified);
        return;
    }
    TiXmlDocument existing;
    LoadXmlDocument(existing, path);
    const TiXmlElement* pRoot = existing.RootElement();
    if (!pRoot)
        HV_THROW(Exception::Parse(String("Missing root element.")));
    // The name comes from the file on disk, since path may point to another file than the one last
    // loaded.
    const String sRootName(pRoot->Value());
    if (sRootName == kRootName || AskOverwrite(sRootName, path.GetBaseName()))
        PresetFileBase::SaveAs(path, data, bTouchModified);
}

String PresetFile::GetRootElementName() { return String(kRootName); }
int PresetFile::GetPluginVersion() { return m_pPlugin->GetDefinition()->GetVersionNumber(); }
int PresetFile::GetPluginBuild() { return m_pPlugin->GetDefinition()->GetBuildNumber(); }
int PresetFile::GetPresetVersion() { return m_pPlugin->GetDefinition()->GetStateFormatVersion(); }

String PresetFile::GetCategoryName(unsigned int uModuleKind)
{
    // Kind 2 gives "Distortion"; 5 and above give "Unknown". The bound below has to grow with this
    // table.
    static const char* const kNames[] = {"Global", "Meters", "Distortion", "Box Modeler", "Delay"};
    return String(uModuleKind < 5 ? kNames[uModuleKind] : "Unknown");
}

bool PresetFile::IsCategoryRequired(const String& sCategory)
{
    return sCategory == "Global" || sCategory == "Meters";
}

bool PresetFile::IsPresetVersionValid(checked_value<unsigned int>& version)
{
    // Widened to 64 bits so that a huge unsigned version can't match a negative int: 4294967295
    // stays apart from -1.
    return version.m_bValid && static_cast<int64_t>(version.m_val) == GetPresetVersion();
}

bool PresetFile::IsPluginVersionValid(checked_value<unsigned int>& version)
{
    // Files of the same or an older plug-in version pass; a newer one is refused.
    return version.m_bValid && static_cast<int64_t>(version.m_val) <= GetPluginVersion();
}

bool PresetFile::IsRootElementNameValid(const String& sRootName)
{
    return sRootName == kRootName || sRootName == kOlderRootName;
}

Util::ConfigFile* PresetFile::GetConfigFile() { return &m_pPlugin->GetPreferences(); }

bool PresetFile::HasCurrentRootName() const { return m_strRootName == kRootName; }

} // namespace Preset
