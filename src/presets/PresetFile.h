#pragma once

#include "presets/PresetFileBase.h"

#include <functional>

class Plugin;

namespace Preset {

// The product's preset file: tied to one plug-in instance, versions from its
// definition, root element "Scrall" (files with the older root name
// "ScrallDistortion" are read too), and a confirmation question before a file
// of another root name is overwritten. Held by shared pointer. UI thread only.
class PresetFile : public PresetFileBase {
public:
    // Answers a Yes/No question (title, message); "No" is the default.
    typedef std::function<bool(const String& sTitle, const String& sMessage)> YesNoQuestion;

    static const char* const kRootName;
    static const char* const kOlderRootName;

    // [UI] Reads the "VerbosePreset" setting; never writes parameters of a
    // disabled category outside verbose mode.
    explicit PresetFile(Plugin* pPlugin);
    ~PresetFile() override;

    PresetDSPInterfaceBase* GetDSPInterface() override;
    PresetMetadataBase* GetMetadata() override;
    // Over a file of another root name only after "Yes"; without a question
    // to ask, nothing is written.
    void Save(bool bTouchModified) override;
    // Over an existing file of another root name only after "Yes". Throws
    // Util::Exception::FileIO when the existing file can't be read as XML or
    // the write fails, Preset::Exception::Parse "Missing root element." when
    // it has no root; nothing is written then.
    void SaveAs(const FilePath& path, const PresetData& data, bool bTouchModified) override;
    String GetRootElementName() override;
    int GetPluginVersion() override;
    int GetPluginBuild() override;
    int GetPresetVersion() override;
    String GetCategoryName(unsigned int uModuleKind) override;
    bool IsCategoryRequired(const String& sCategory) override;
    bool IsPresetVersionValid(checked_value<unsigned int>& version) override;
    bool IsPluginVersionValid(checked_value<unsigned int>& version) override;
    bool IsRootElementNameValid(const String& sRootName) override;
    Util::ConfigFile* GetConfigFile() override;

    // [UI] The file last read had the current root name.
    bool HasCurrentRootName() const;
    // [UI] How the overwrite question is asked; none: it can't be, and the
    // answer is "No".
    void SetYesNoQuestion(YesNoQuestion question) { m_askYesNo = std::move(question); }

private:
    bool AskOverwrite(const String& sRootName, const String& sName);

    Plugin* m_pPlugin;
    YesNoQuestion m_askYesNo;
};

} // namespace Preset
