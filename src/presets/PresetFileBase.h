#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/String.h"
#include "platform/OutputFile.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetData.h"

#include <cstdint>
#include <map>

class TiXmlDocument;
class TiXmlElement;

namespace Util {
class ConfigFile;
}

namespace Preset {

class PresetMetadataBase;

// One preset file, or a built-in preset without a file: its path, the record
// the file is read into and written from, and the root element's bookkeeping
// texts. The document is XML: a root with version attributes, optional
// slider and check-box lists, and one element per category holding "Param"
// and "ExtraBytes" elements. What is product-specific comes through the
// virtual operations. UI thread only; one thread at a time.
class PresetFileBase {
public:
    PresetFileBase();
    virtual ~PresetFileBase();
    PresetFileBase(const PresetFileBase&) = delete;
    PresetFileBase& operator=(const PresetFileBase&) = delete;

    virtual PresetDSPInterfaceBase* GetDSPInterface() = 0;
    virtual PresetMetadataBase* GetMetadata() = 0;

    // Reads the file into the record. The path and name are set first, so
    // they hold even when the read fails; a failed read leaves what was read
    // so far. Throws Util::Exception::FileIO, Preset::Exception::Parse or
    // Preset::Exception::Value.
    virtual void Load(const FilePath& path);
    virtual void Reload();
    // Writes the record to the file's path; nothing after a legacy read.
    virtual void Save(bool bTouchModified);
    // Takes the record, path and name, then writes through a temporary file
    // in the target folder renamed over the path, so a failure leaves the old
    // file. Throws Util::Exception::FileIO when anything fails.
    virtual void SaveAs(const FilePath& path, const PresetData& data, bool bTouchModified);
    // The same for a new file under a name that must be free: FileIO with
    // EEXIST when anything stands there (a link too), however late it came.
    void SaveAsNew(const FilePath& path, const PresetData& data, bool bTouchModified);

    virtual String GetRootElementName() = 0;
    virtual int GetPluginVersion() = 0;
    virtual int GetPluginBuild() = 0;
    virtual int GetPresetVersion() = 0;
    virtual String GetCategoryName(unsigned int uModuleKind);
    virtual bool IsCategoryRequired(const String& sCategory);
    virtual bool IsLegacyCategoryRequired(const String& sCategory);

    virtual void WriteDocument(TiXmlDocument& document, const PresetData& data);
    virtual void WriteRootAttributes(TiXmlElement& root);
    virtual void ReadDocument(TiXmlElement& root);
    virtual void ReadLegacyDocument(unsigned int uPresetVersion, unsigned int uPluginVersion, TiXmlElement& root);
    virtual void ReadLegacyParams(TiXmlElement& category, unsigned int uPluginVersion);
    virtual void ReadLegacyExtraBytes(TiXmlElement& category, unsigned int uPluginVersion);
    virtual void OnLegacyListsRead(TiXmlElement& root, unsigned int uPluginVersion);
    virtual void OnLegacyDocumentRead(unsigned int uPluginVersion);
    virtual bool IsPresetVersionValid(checked_value<unsigned int>& version) = 0;
    virtual bool IsPluginVersionValid(checked_value<unsigned int>& version) = 0;
    virtual bool IsRootElementNameValid(const String& sRootName);
    virtual String GetLegacyRootElementName();
    virtual unsigned int GetLegacyPresetVersion();
    virtual unsigned int GetLegacyPluginVersion();
    virtual Util::ConfigFile* GetConfigFile() = 0;
    // The elements of the DSP interface; none without one.
    virtual const DSP::ElementMap& GetElements();

    // With a DSP interface: "VerbosePreset" from the settings and the default
    // record. Without one, nothing.
    void InitDefaults();
    // The default record; nothing without a DSP interface.
    void ResetToDefaults();
    // A copy of the record with this file's record merged into it (the copy
    // unchanged without a DSP interface).
    PresetData MergeInto(const PresetData& record, const MergeFilter& filter);

    // Sets only the root's "LastUsed" in the file to now and keeps the rest
    // of the file as it is, through a temporary file and rename. Throws
    // Util::Exception::FileIO or Preset::Exception::Parse.
    void StoreLastUsed();
    // The same for "LastModified": a moved file keeps everything else.
    void StoreLastModified();

    // Stamps "LastUsed" or "LastModified" with the current time.
    void TouchLastUsed();
    void TouchLastModified();
    // The stamp in seconds since 1970; 0 when missing or not a number.
    uint64_t GetLastUsed() const;
    uint64_t GetLastModified() const;

    const FilePath& GetPath() const { return m_path; }
    const String& GetName() const { return m_strName; }
    // The name a built-in preset shows; a file takes its own from its path.
    void SetName(const String& sName) { m_strName = sName; }
    const String& GetRootName() const { return m_strRootName; }
    PresetData& GetData() { return m_data; }
    const PresetData& GetData() const { return m_data; }
    // "ReadOnly", "Comments", "LastUsed", "LastModified"; empty when unset.
    String GetAttribute(const String& sName) const;
    void SetAttribute(const String& sName, const String& sValue);
    bool IsVerbose() const { return m_bVerbose; }
    void SetVerbose(bool bVerbose) { m_bVerbose = bVerbose; }
    bool IsBuiltIn() const { return m_bBuiltIn; }
    void SetBuiltIn(bool bBuiltIn) { m_bBuiltIn = bBuiltIn; }
    bool IsReadThroughLegacy() const { return m_bReadThroughLegacy; }
    void SetReadThroughLegacy(bool bLegacy) { m_bReadThroughLegacy = bLegacy; }

protected:
    void Write(const FilePath& path, const PresetData& data, bool bTouchModified,
               Platform::OutputFile::Placing placing);
    void StoreStamp(const char* pAttribute);
    void ReadSliders(TiXmlElement& root);
    void ReadCheckBoxes(TiXmlElement& root);
    void ReadCategories(TiXmlElement& root, bool bLegacy, unsigned int uPluginVersion);
    void ReadParams(TiXmlElement& category);
    void ReadExtraBytes(TiXmlElement& category);
    void SetParamText(const String& sElementID, const String& sParamID, const String& sText);

    void WriteSliders(TiXmlElement& sliders, const PresetData& data);
    void WriteCheckBoxes(TiXmlElement& checkBoxes, const PresetData& data);
    void WriteParams(std::map<String, TiXmlElement*>& categories, const PresetData& data);
    void WriteExtraBytes(std::map<String, TiXmlElement*>& categories, const PresetData& data);

    String m_strRootName;
    FilePath m_path;
    String m_strName;
    PresetData m_data;
    std::map<String, String> m_attributes;
    bool m_bVerbose = false;
    bool m_bBuiltIn = false;
    bool m_bReadThroughLegacy = false;
    bool m_bWriteDisabledCategories = true;
};

} // namespace Preset
