/*
 * Converts between preset XML and the in-memory record m_data. Load parses a file, checks its
 * versions and root name, and sends it down the current or the legacy path; both fill entries that
 * m_data already holds. InitDefaults must therefore have captured the record first: categories,
 * parameters and extra bytes the record doesn't know are passed over. Writing goes the other way:
 * Write takes over the given record, builds a whole new document from it and saves that. Outside
 * verbose mode the writer leaves out unlinked parameters at their default, so reading counts on a
 * record that starts from defaults.
 */
#include "presets/PresetFileBase.h"

#include "base/TextCodec.h"

#include "base/Base64.h"
#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/Exception.h"
#include "dsp/framework/Element.h"
#include "presets/XmlFile.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

namespace Preset {

namespace {

// Both readers and WriteDocument loop over this list, so a name added here is read, kept in
// m_attributes and written without further code.
const char* const kAttributeNames[] = {"ReadOnly", "Comments", "LastUsed", "LastModified"};

String GetAttr(const TiXmlElement& element, const char* pName)
{
    // TinyXML returns null for a missing attribute; the callers can't tell it from one that is
    // present but empty.
    const char* pValue = element.Attribute(pName);
    return String(pValue ? pValue : "");
}

// Leading blanks, an optional sign, then the digits up to the first other
// character; no digits read as 0. Saturates instead of overflowing.
int LenientInt(const String& sText)
{
    const char* p = sText.CString();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // The cap is applied after each digit, so value can't overflow however long the text is.
        // It sits one above INT_MAX to let INT_MIN through: "-9999999999" gives -2147483648, while
        // "9999999999" is cut to 2147483647 below. "12abc" gives 12.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (bNegative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The first child node of that name must be an element; null when there is none.
TiXmlElement* FirstNamedElement(TiXmlNode& parent, const char* pName, const char* pMessage)
{
    // TinyXML matches any node whose value is pName, text and comments included, hence the
    // conversion check. Only this first node is checked; the callers step on with
    // NextSiblingElement, which passes over nodes that aren't elements.
    TiXmlNode* pNode = parent.FirstChild(pName);
    if (!pNode)
        return nullptr;
    TiXmlElement* pElement = pNode->ToElement();
    if (!pElement)
        HV_THROW(Exception::Parse(String(pMessage)));
    return pElement;
}

String Float6(float fValue) { return String::Number(fValue, 6); }
String Float8(float fValue) { return String::Number(fValue, 8); }
// These two spellings are the ones ReadCheckBoxes and SetParamText accept for a flag, so writer
// and readers have to change together.
const char* Flag(bool bValue) { return bValue ? "1" : "0"; }

// Text that is not UTF-8 (a name read from an older file, say) is taken as
// Mac Roman: written raw, it made a file the reader refuses.
void SetAttr(TiXmlElement& element, const char* pName, const String& sValue)
{
    const char* pText = sValue.CString();
    const size_t uLength = std::strlen(pText);
    std::u32string codePoints;
    // The decoding serves only as a validity test; the code points themselves aren't used.
    if (Util::TextCodec::DecodeUTF8(pText, uLength, codePoints)) {
        element.SetAttribute(pName, pText);
        return;
    }
    std::string sUTF8;
    // Each byte is one Mac Roman character: 0x8E becomes U+00E9, which is stored as the two bytes
    // C3 A9. Without the unsigned cast, bytes above 127 would be negative where char is signed.
    for (size_t i = 0; i < uLength; ++i)
        Util::TextCodec::EncodeUTF8(Util::TextCodec::MacRomanToUnicode(static_cast<unsigned char>(pText[i])), sUTF8);
    element.SetAttribute(pName, sUTF8.c_str());
}

// Seconds since 1970 cut to 32 bits, which lasts until 2106. GetLastUsed and GetLastModified parse
// the text back.
String NowText() { return String::Number(static_cast<unsigned int>(static_cast<uint32_t>(std::time(nullptr)))); }

} // namespace

// InitDefaults isn't called here: virtual calls made in this constructor don't reach a derived
// class's overrides. The derived constructor has to call it.
PresetFileBase::PresetFileBase() = default;
PresetFileBase::~PresetFileBase() = default;

const DSP::ElementMap& PresetFileBase::GetElements()
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const DSP::ElementMap kNone;
    PresetDSPInterfaceBase* pInterface = GetDSPInterface();
    return pInterface ? pInterface->GetElements() : kNone;
}

void PresetFileBase::InitDefaults()
{
    // Without an interface both m_data and m_bVerbose keep what they had.
    PresetDSPInterfaceBase* pInterface = GetDSPInterface();
    if (!pInterface)
        return;
    Util::ConfigFile* pConfig = GetConfigFile();
    m_bVerbose = pConfig && pConfig->GetBool(String("VerbosePreset"), false);
    m_data = pInterface->CaptureDefaults();
}

// Replaces the record alone: path, names, attributes and the verbose flag stay as they are.
void PresetFileBase::ResetToDefaults()
{
    if (PresetDSPInterfaceBase* pInterface = GetDSPInterface())
        m_data = pInterface->CaptureDefaults();
}

PresetData PresetFileBase::MergeInto(const PresetData& record, const MergeFilter& filter)
{
    // Merging works on a copy, so the caller's record is left as it was. Without an interface the
    // result is simply that copy.
    PresetData merged(record);
    if (PresetDSPInterfaceBase* pInterface = GetDSPInterface())
        pInterface->Merge(m_data, merged, filter);
    return merged;
}

String PresetFileBase::GetCategoryName(unsigned int) { return String(); }
// By default a document must contain every category of the record; a derived class overrides this
// to let some be absent.
bool PresetFileBase::IsCategoryRequired(const String&) { return true; }
bool PresetFileBase::IsLegacyCategoryRequired(const String&) { return true; }
void PresetFileBase::WriteRootAttributes(TiXmlElement&) {}
void PresetFileBase::OnLegacyListsRead(TiXmlElement&, unsigned int) {}
void PresetFileBase::OnLegacyDocumentRead(unsigned int) {}
// Load passes m_strRootName itself, so with this default any root name is accepted there. A class
// that wants a check has to override it.
bool PresetFileBase::IsRootElementNameValid(const String& sRootName) { return sRootName == m_strRootName; }
String PresetFileBase::GetLegacyRootElementName() { return String(""); }
unsigned int PresetFileBase::GetLegacyPresetVersion() { return 0; }
unsigned int PresetFileBase::GetLegacyPluginVersion() { return 0; }

String PresetFileBase::GetAttribute(const String& sName) const
{
    // Looked up with find because operator[] would add an entry, which a const method can't do.
    auto it = m_attributes.find(sName);
    return it == m_attributes.end() ? String("") : it->second;
}

void PresetFileBase::SetAttribute(const String& sName, const String& sValue) { m_attributes[sName] = sValue; }

void PresetFileBase::TouchLastUsed() { m_attributes[String("LastUsed")] = NowText(); }
void PresetFileBase::TouchLastModified() { m_attributes[String("LastModified")] = NowText(); }

uint64_t PresetFileBase::GetLastUsed() const
{
    checked_value<uint64_t> value = GetAttribute(String("LastUsed")).ToUInt64(10);
    // Text that doesn't parse as a decimal number counts as 0.
    return value.m_bValid ? value.m_val : 0;
}

uint64_t PresetFileBase::GetLastModified() const
{
    checked_value<uint64_t> value = GetAttribute(String("LastModified")).ToUInt64(10);
    return value.m_bValid ? value.m_val : 0;
}

// --- Reading -----------------------------------------------------------------

void PresetFileBase::Load(const FilePath& path)
{
    // Path and name are set before anything is parsed, so they name the new file even when the
    // load throws, and Reload then tries that same file again.
    m_path = path;
    m_strName = path.GetBaseName();

    TiXmlDocument document;
    LoadXmlDocument(document, path);

    TiXmlElement* pRoot = document.RootElement();
    if (!pRoot)
        HV_THROW(Exception::Parse(String("Missing root element.")));
    m_strRootName = String(pRoot->Value());

    String sXMLVersion("");
    // The XML declaration is a child of the document, not of the root element, so the top-level
    // nodes are searched. If there were several, the last would count.
    for (TiXmlNode* pNode = document.FirstChild(); pNode; pNode = pNode->NextSibling()) {
        if (const TiXmlDeclaration* pDeclaration = pNode->ToDeclaration())
            sXMLVersion = String(pDeclaration->Version());
    }

    // Parsed now but judged further down, because what counts as valid is up to the derived class.
    checked_value<unsigned int> presetVersion = GetAttr(*pRoot, "PresetVer").ToUInt(10);
    checked_value<unsigned int> pluginVersion = GetAttr(*pRoot, "PluginVer").ToUInt(10);

    if (sXMLVersion != "1.0") {
        // Joined rather than substituted: the declared text may hold placeholders.
        String sMessage("Invalid xml version, ");
        sMessage.Append(sXMLVersion);
        sMessage.Append(String(". Expected 1.0."));
        HV_THROW(Exception::Parse(sMessage));
    }

    // The current format is tried first. Only a file that fails one of the three checks is
    // compared with the legacy root name, and what is left gets the message of its first failed
    // check: with a good preset version but a refused plug-in version, the error names the plug-in
    // version even if the root name is wrong too.
    if (IsPresetVersionValid(presetVersion) && IsPluginVersionValid(pluginVersion) &&
        IsRootElementNameValid(m_strRootName)) {
        ReadDocument(*pRoot);
    } else if (m_strRootName == GetLegacyRootElementName()) {
        ReadLegacyDocument(presetVersion.m_val, pluginVersion.m_val, *pRoot);
        // Set only once the legacy read has come through without throwing. From then on Save
        // returns without writing, so the legacy file isn't replaced by one in the current format.
        m_bReadThroughLegacy = true;
    } else if (!IsPresetVersionValid(presetVersion)) {
        HV_THROW(Exception::Parse(String("Invalid params version, %1").Arg(presetVersion.m_val)));
    } else if (!IsPluginVersionValid(pluginVersion)) {
        HV_THROW(Exception::Parse(String("Invalid plugin version, %1").Arg(pluginVersion.m_val)));
    } else if (!IsRootElementNameValid(m_strRootName)) {
        HV_THROW(Exception::Parse(String("Invalid preset file type, %1").Arg(m_strRootName)));
    } else {
        HV_THROW(Exception::Parse(String("Invalid preset file.")));
    }
}

void PresetFileBase::Reload() { Load(m_path); }

void PresetFileBase::ReadDocument(TiXmlElement& root)
{
    // All four names are assigned, including those the root lacks, so no stamp or comment of an
    // earlier file remains.
    for (const char* pName : kAttributeNames)
        m_attributes[String(pName)] = GetAttr(root, pName);
    ReadSliders(root);
    ReadCheckBoxes(root);
    // The version argument is used only on the legacy path, so 0 does no harm here.
    ReadCategories(root, false, 0);
}

void PresetFileBase::ReadLegacyDocument(unsigned int uPresetVersion, unsigned int uPluginVersion, TiXmlElement& root)
{
    // Both version checks come before the first change to the attributes or the record.
    if (uPresetVersion != GetLegacyPresetVersion())
        HV_THROW(Exception::Parse(String("Invalid params version, %1").Arg(uPresetVersion)));
    // Compares whole thousands only: against a legacy version of 2100, a file of 2999 passes (2
    // and 2) and one of 3000 is refused (3 and 2).
    if (uPluginVersion / 1000 != GetLegacyPluginVersion() / 1000)
        HV_THROW(Exception::Parse(String("Invalid plugin version, %1").Arg(uPluginVersion)));
    for (const char* pName : kAttributeNames)
        m_attributes[String(pName)] = GetAttr(root, pName);
    ReadSliders(root);
    ReadCheckBoxes(root);
    // Runs between the lists and the categories, so an override sees the sliders and check boxes
    // that were read before any parameter is set.
    OnLegacyListsRead(root, uPluginVersion);
    ReadCategories(root, true, uPluginVersion);
    OnLegacyDocumentRead(uPluginVersion);
}

// By default a legacy category is read just like a current one and the version is ignored. An
// override can translate old IDs or values instead.
void PresetFileBase::ReadLegacyParams(TiXmlElement& category, unsigned int) { ReadParams(category); }
void PresetFileBase::ReadLegacyExtraBytes(TiXmlElement& category, unsigned int) { ReadExtraBytes(category); }

void PresetFileBase::ReadSliders(TiXmlElement& root)
{
    TiXmlElement* pSliders = FirstNamedElement(root, "Sliders", "Sliders was not a valid XML element.");
    if (!pSliders)
        return;
    TiXmlElement* pSlider = FirstNamedElement(*pSliders, "Slider", "Slider was not a valid XML element.");
    for (; pSlider; pSlider = pSlider->NextSiblingElement("Slider")) {
        PresetSlider slider;
        slider.m_strName = GetAttr(*pSlider, "Name");
        // Lenient parsing: text without digits becomes ID 0 and isn't refused. Only a negative
        // number is an error.
        int nID = LenientInt(GetAttr(*pSlider, "SliderID"));
        if (nID < 0)
            HV_THROW(Exception::Parse(String("Invalid slider ID.")));
        String sMin = GetAttr(*pSlider, "Min");
        String sMax = GetAttr(*pSlider, "Max");
        String sDefault = GetAttr(*pSlider, "Default");
        String sValue = GetAttr(*pSlider, "Value");
        // The cast turns a negative number into a huge one, so the single test below covers both
        // ends: -1 becomes 4294967295 and is refused.
        unsigned int uScale = static_cast<unsigned int>(LenientInt(GetAttr(*pSlider, "Scale")));
        if (uScale > 3)
            HV_THROW(Exception::Parse(String("Invalid scale type.")));
        // Unlike the integer fields, the four floats are strict: text that doesn't parse stops the
        // load.
        checked_value<float> fMin = sMin.ToFloat();
        if (!fMin.m_bValid)
            HV_THROW(Exception::Value(String("Invalid min.")));
        checked_value<float> fMax = sMax.ToFloat();
        if (!fMax.m_bValid)
            HV_THROW(Exception::Value(String("Invalid max.")));
        checked_value<float> fDefault = sDefault.ToFloat();
        if (!fDefault.m_bValid)
            HV_THROW(Exception::Value(String("Invalid default.")));
        checked_value<float> fValue = sValue.ToFloat();
        if (!fValue.m_bValid)
            HV_THROW(Exception::Value(String("Invalid value.")));
        slider.m_id = static_cast<uint32_t>(nID);
        slider.m_scale = uScale;
        slider.m_min = fMin.m_val;
        slider.m_max = fMax.m_val;
        slider.m_default = fDefault.m_val;
        slider.m_value = fValue.m_val;
        // Starts equal to the value read, so a slider nobody moves is written back with the same
        // value.
        slider.m_currentValue = fValue.m_val;
        slider.m_bBiDirectional = LenientInt(GetAttr(*pSlider, "BiDirectional")) != 0;
        // Added only after every field has passed, so the record never gets a half-read slider.
        // Those added before an error stay in it.
        m_data.m_sliders.push_back(slider);
    }
}

void PresetFileBase::ReadCheckBoxes(TiXmlElement& root)
{
    TiXmlElement* pBoxes = FirstNamedElement(root, "CheckBoxes", "CheckBoxes was not a valid XML element.");
    if (!pBoxes)
        return;
    TiXmlElement* pBox = FirstNamedElement(*pBoxes, "CheckBox", "Checkbox was not a valid XML element.");
    for (; pBox; pBox = pBox->NextSiblingElement("CheckBox")) {
        PresetCheckBox box;
        box.m_strName = GetAttr(*pBox, "Name");
        int nID = LenientInt(GetAttr(*pBox, "CheckboxID"));
        if (nID < 0)
            HV_THROW(Exception::Parse(String("Invalid checkbox ID.")));
        String sValue = GetAttr(*pBox, "Value");
        // Any text other than exactly "0" or "1" stops the load, whereas SetParamText ignores such
        // text for a flag parameter.
        if (sValue == "0")
            box.m_bValue = false;
        else if (sValue == "1")
            box.m_bValue = true;
        else
            HV_THROW(Exception::Value(String("Invalid boolean value.")));
        box.m_id = static_cast<uint32_t>(nID);
        box.m_bCurrentValue = box.m_bValue;
        m_data.m_checkBoxes.push_back(box);
    }
}

void PresetFileBase::ReadCategories(TiXmlElement& root, bool bLegacy, unsigned int uPluginVersion)
{
    // The record's categories drive the loop, not the document's, so an element with an unknown
    // category name is never visited.
    for (auto& category : m_data.m_categories) {
        // Cleared first, so that an optional category the document lacks ends up disabled instead
        // of keeping its earlier state.
        category.second = false;
        TiXmlNode* pNode = root.FirstChild(category.first.CString());
        if (!pNode) {
            bool bRequired = bLegacy ? IsLegacyCategoryRequired(category.first) : IsCategoryRequired(category.first);
            if (bRequired) {
                String sMessage("Missing category: ");
                sMessage.Append(category.first);
                HV_THROW(Exception::Parse(sMessage));
            }
            continue;
        }
        TiXmlElement* pElement = pNode->ToElement();
        if (!pElement)
            HV_THROW(Exception::Parse(String("Category was not a valid XML element.")));
        // Only the exact text "1" enables a category. The contents of a disabled one are still
        // read, so its values are in the record if it is enabled later.
        category.second = GetAttr(*pElement, "Enabled") == "1";
        if (bLegacy) {
            ReadLegacyParams(*pElement, uPluginVersion);
            ReadLegacyExtraBytes(*pElement, uPluginVersion);
        } else {
            ReadParams(*pElement);
            ReadExtraBytes(*pElement);
        }
    }
}

void PresetFileBase::ReadParams(TiXmlElement& category)
{
    TiXmlElement* pParam = FirstNamedElement(category, "Param", "Parameter was not a valid XML element.");
    // Entries are matched by their two IDs alone; the category element they stand in isn't
    // compared with the one in the record. When a pair occurs twice, the later usable value wins.
    for (; pParam; pParam = pParam->NextSiblingElement("Param"))
        SetParamText(GetAttr(*pParam, "ElementID"), GetAttr(*pParam, "ParamID"), GetAttr(*pParam, "Value"));
}

void PresetFileBase::SetParamText(const String& sElementID, const String& sParamID, const String& sText)
{
    // A pair the record doesn't hold is dropped silently, so a document may carry parameters this
    // build lacks.
    auto it = m_data.m_params.find(PresetParamKey(sElementID, sParamID));
    if (it == m_data.m_params.end())
        return;
    // The kind held by the record decides how the text is parsed; the document has no say in it.
    if (auto* pFloat = std::get_if<PresetParam<float>>(&it->second)) {
        checked_value<float> value = sText.ToFloat();
        // Unreadable text leaves both the old value and its links untouched.
        if (!value.m_bValid)
            return;
        // Stored as read, without a range check; WriteParams limits the value when it writes.
        pFloat->m_value = value;
        pFloat->ClearLinks();
    } else if (auto* pFlag = std::get_if<PresetParam<bool>>(&it->second)) {
        if (sText == "0")
            pFlag->m_value = checked_value<bool>(false);
        else if (sText == "1")
            pFlag->m_value = checked_value<bool>(true);
        else
            return;
        pFlag->ClearLinks();
    } else if (auto* pEnum = std::get_if<PresetParam<unsigned int>>(&it->second)) {
        checked_value<unsigned int> value = sText.ToUInt(10);
        // Bad text for an enumeration ends the load, while a bad float or flag is just passed
        // over.
        if (!value.m_bValid)
            HV_THROW(Exception::Value(String("Invalid uint value.")));
        pEnum->m_value = value;
        pEnum->ClearLinks();
    }
}

void PresetFileBase::ReadExtraBytes(TiXmlElement& category)
{
    TiXmlElement* pExtra = FirstNamedElement(category, "ExtraBytes", "Extra bytes was not a valid XML element.");
    for (; pExtra; pExtra = pExtra->NextSiblingElement("ExtraBytes")) {
        String sData = GetAttr(*pExtra, "Data");
        auto it = m_data.m_extraBytes.find(GetAttr(*pExtra, "ElementID"));
        if (it == m_data.m_extraBytes.end())
            continue;
        // Only the bytes come from the document. The element pointer and the category stay as the
        // record had them.
        Base64::Decode(sData, it->second.m_bytes);
    }
}

// --- Writing -----------------------------------------------------------------

void PresetFileBase::Save(bool bTouchModified)
{
    if (m_bReadThroughLegacy)
        return;
    // Passes m_data itself, which Write recognises by its address. The call is virtual, so a
    // derived SaveAs runs.
    SaveAs(m_path, m_data, bTouchModified);
}

void PresetFileBase::SaveAs(const FilePath& path, const PresetData& data, bool bTouchModified)
{
    Write(path, data, bTouchModified, Platform::OutputFile::Placing::kReplace);
}

void PresetFileBase::SaveAsNew(const FilePath& path, const PresetData& data, bool bTouchModified)
{
    // Differs from SaveAs only in the placing it asks for, and doesn't pass through a derived
    // SaveAs.
    Write(path, data, bTouchModified, Platform::OutputFile::Placing::kNewName);
}

void PresetFileBase::Write(const FilePath& path, const PresetData& data, bool bTouchModified,
                           Platform::OutputFile::Placing placing)
{
    // The given record becomes this object's own, before anything reaches the disk; if the write
    // then throws, record, path and name have already changed. The test spares copying m_data onto
    // itself when Save calls.
    if (&data != &m_data)
        m_data = data;
    m_path = path;
    m_strName = path.GetBaseName();
    // Must come before WriteDocument, which takes the stamp from m_attributes.
    if (bTouchModified)
        TouchLastModified();

    TiXmlDocument document;
    // The whole document is built in memory before the folder or the file is touched.
    WriteDocument(document, m_data);

    const FolderPath folder = path.GetFolder();
    if (!Util::Dir::Exists(folder))
        Util::Dir::Create(folder, true);
    SaveXmlDocument(document, path, placing);
}

void PresetFileBase::StoreLastUsed()
{
    // The stamp has to be in m_attributes first, because StoreStamp copies it from there.
    TouchLastUsed();
    StoreStamp("LastUsed");
}

void PresetFileBase::StoreLastModified()
{
    TouchLastModified();
    StoreStamp("LastModified");
}

void PresetFileBase::StoreStamp(const char* pAttribute)
{
    TiXmlDocument document;
    // Reads the file again and changes one attribute in it instead of writing m_data, so unsaved
    // edits in the record don't reach the disk and the file keeps its root name and versions.
    LoadXmlDocument(document, m_path);
    TiXmlElement* pRoot = document.RootElement();
    if (!pRoot)
        HV_THROW(Exception::Parse(String("Missing root element.")));
    SetAttr(*pRoot, pAttribute, GetAttribute(String(pAttribute)));
    SaveXmlDocument(document, m_path);
}

void PresetFileBase::WriteDocument(TiXmlDocument& document, const PresetData& data)
{
    // LinkEndChild hands ownership to the parent node, so nothing here is deleted by hand. Nodes
    // are linked right after they are created, so the document frees them if a later step throws.
    // Load refuses any version other than the "1.0" given here.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", "yes"));
    // Takes the current root name, not m_strRootName, so a file read under an older name is
    // written under the current one.
    TiXmlElement* pRoot = new TiXmlElement(GetRootElementName().CString());
    document.LinkEndChild(pRoot);

    SetAttr(*pRoot, "PresetVer", String::Number(GetPresetVersion()));
    SetAttr(*pRoot, "PluginVer", String::Number(GetPluginVersion()));
    SetAttr(*pRoot, "PluginBuild", String::Number(GetPluginBuild()));
    WriteRootAttributes(*pRoot);
    for (const char* pName : kAttributeNames) {
        String sValue = GetAttribute(String(pName));
        if (!sValue.IsEmpty())
            SetAttr(*pRoot, pName, sValue);
    }

    if (!data.m_sliders.empty()) {
        TiXmlElement* pSliders = new TiXmlElement("Sliders");
        pRoot->LinkEndChild(pSliders);
        WriteSliders(*pSliders, data);
    }
    if (!data.m_checkBoxes.empty()) {
        TiXmlElement* pBoxes = new TiXmlElement("CheckBoxes");
        pRoot->LinkEndChild(pBoxes);
        WriteCheckBoxes(*pBoxes, data);
    }

    // Lets the two writers below find an element by category name. The pointers belong to the
    // document and are valid only while it lives.
    std::map<String, TiXmlElement*> categories;
    for (const auto& category : data.m_categories) {
        // Disabled categories get an element too; without it the reader would report a required
        // one as missing.
        TiXmlElement* pCategory = new TiXmlElement(category.first.CString());
        pRoot->LinkEndChild(pCategory);
        pCategory->SetAttribute("Enabled", Flag(category.second));
        categories[category.first] = pCategory;
    }
    WriteParams(categories, data);
    WriteExtraBytes(categories, data);
}

void PresetFileBase::WriteSliders(TiXmlElement& sliders, const PresetData& data)
{
    for (const PresetSlider& slider : data.m_sliders) {
        TiXmlElement* pSlider = new TiXmlElement("Slider");
        sliders.LinkEndChild(pSlider);
        SetAttr(*pSlider, "Name", slider.m_strName);
        // The cast loses nothing for an ID read from a document, since the reader refuses negative
        // ones and so stays within int.
        SetAttr(*pSlider, "SliderID", String::Number(static_cast<int>(slider.m_id)));
        SetAttr(*pSlider, "Min", Float6(slider.m_min));
        SetAttr(*pSlider, "Max", Float6(slider.m_max));
        SetAttr(*pSlider, "Default", Float6(slider.m_default));
        SetAttr(*pSlider, "Value", Float6(slider.m_currentValue));
        SetAttr(*pSlider, "Scale", String::Number(static_cast<int>(slider.m_scale)));
        SetAttr(*pSlider, "BiDirectional", String::Number(slider.m_bBiDirectional ? 1 : 0));
    }
}

void PresetFileBase::WriteCheckBoxes(TiXmlElement& checkBoxes, const PresetData& data)
{
    for (const PresetCheckBox& box : data.m_checkBoxes) {
        TiXmlElement* pBox = new TiXmlElement("CheckBox");
        checkBoxes.LinkEndChild(pBox);
        SetAttr(*pBox, "Name", box.m_strName);
        SetAttr(*pBox, "CheckboxID", String::Number(static_cast<int>(box.m_id)));
        pBox->SetAttribute("Value", Flag(box.m_bCurrentValue));
    }
}

void PresetFileBase::WriteParams(std::map<String, TiXmlElement*>& categories, const PresetData& data)
{
    for (const auto& entry : data.m_params) {
        const PresetParamKey& key = entry.first;
        const PresetParamValue& value = entry.second;

        // The explicit return type makes the lambda give a reference into the entry instead of a
        // copy of the string.
        const String& sCategory = std::visit([](const auto& param) -> const String& { return param.m_strCategory; }, value);
        if (sCategory.IsEmpty())
            continue;
        // A linked parameter is written even at its default, because leaving it out would lose the
        // link as well.
        bool bLinked = std::visit(
            [](const auto& param) { return param.m_sliderID.m_bValid || param.m_checkBoxID.m_bValid; }, value);
        if (!m_bVerbose && !bLinked) {
            bool bAtDefault = false;
            // Floats count as equal within 0.00001: with a default of 0.5, a value of 0.500005 is
            // left out and 0.5001 is written. Flags and enumerations must match exactly.
            if (auto* pFloat = std::get_if<PresetParam<float>>(&value))
                bAtDefault = std::fabs(pFloat->m_value.m_val - pFloat->m_param.GetDefault()) < 1e-5f;
            else if (auto* pFlag = std::get_if<PresetParam<bool>>(&value))
                bAtDefault = pFlag->m_value.m_val == pFlag->m_param.GetDefault();
            else if (auto* pEnum = std::get_if<PresetParam<unsigned int>>(&value))
                bAtDefault = pEnum->m_value.m_val == pEnum->m_param.GetDefault();
            if (bAtDefault)
                continue;
        }
        auto itCategory = categories.find(sCategory);
        if (itCategory == categories.end())
            continue;
        TiXmlElement& category = *itCategory->second;
        // Reads back the attribute WriteDocument has just set. Being linked doesn't help here:
        // parameters of a disabled category are left out unless verbose mode or
        // m_bWriteDisabledCategories is on.
        if (!m_bVerbose && !m_bWriteDisabledCategories && GetAttr(category, "Enabled") == "0")
            continue;

        // Created only after all the tests above, so a skipped parameter leaves no empty element
        // behind.
        TiXmlElement* pParam = new TiXmlElement("Param");
        category.LinkEndChild(pParam);
        SetAttr(*pParam, "ElementID", key.first);
        SetAttr(*pParam, "ParamID", key.second);

        if (auto* pFloat = std::get_if<PresetParam<float>>(&value)) {
            const value_range<float> range = pFloat->m_param.GetRange();
            // These extras are there for a person reading the file; ReadParams uses only the two
            // IDs and the value.
            if (m_bVerbose) {
                SetAttr(*pParam, "Units", pFloat->m_param.GetInfo().GetUnits());
                SetAttr(*pParam, "Min", Float6(range.m_min));
                SetAttr(*pParam, "Max", Float6(range.m_max));
            }
            // Limited in a local copy, so the record keeps its own value: with a range of 0 to 1,
            // a stored 1.2 is written as 1. Start and End are written as they stand.
            float fValue = pFloat->m_value.m_val;
            if (fValue < range.m_min)
                fValue = range.m_min;
            else if (fValue > range.m_max)
                fValue = range.m_max;
            if (pFloat->m_sliderID.m_bValid) {
                SetAttr(*pParam, "SliderID", String::Number(static_cast<int>(pFloat->m_sliderID.m_val)));
                SetAttr(*pParam, "Start", Float8(pFloat->m_start.m_val));
                SetAttr(*pParam, "End", Float8(pFloat->m_end.m_val));
                SetAttr(*pParam, "Scale", String::Number(static_cast<int>(pFloat->m_scale.m_val)));
            }
            SetAttr(*pParam, "Value", Float8(fValue));
        } else if (auto* pFlag = std::get_if<PresetParam<bool>>(&value)) {
            if (pFlag->m_checkBoxID.m_bValid) {
                SetAttr(*pParam, "CheckboxID", String::Number(static_cast<int>(pFlag->m_checkBoxID.m_val)));
                pParam->SetAttribute("Invert", Flag(pFlag->m_bInvert));
            }
            pParam->SetAttribute("Value", Flag(pFlag->m_value.m_val));
        } else if (auto* pEnum = std::get_if<PresetParam<unsigned int>>(&value)) {
            const value_range<unsigned int> range = pEnum->m_param.GetRange();
            if (m_bVerbose) {
                SetAttr(*pParam, "Min", String::Number(range.m_min));
                SetAttr(*pParam, "Max", String::Number(range.m_max));
            }
            // Limited like the floats: with a range of 0 to 3, a stored 7 is written as 3.
            unsigned int uValue = pEnum->m_value.m_val;
            if (uValue < range.m_min)
                uValue = range.m_min;
            else if (uValue > range.m_max)
                uValue = range.m_max;
            SetAttr(*pParam, "Value", String::Number(uValue));
        }
    }
}

void PresetFileBase::WriteExtraBytes(std::map<String, TiXmlElement*>& categories, const PresetData& data)
{
    for (const auto& entry : data.m_extraBytes) {
        const PresetExtraBytes& extra = entry.second;
        if (extra.m_bytes.empty() || extra.m_strCategory.IsEmpty())
            continue;
        // With no element to ask for its default state, the bytes are written without a
        // comparison.
        if (extra.m_pElement) {
            const uint32_t uSize = extra.m_pElement->GetDefaultExtraStateSize();
            // Only states of equal length can be compared; one whose size differs from the
            // default's is written.
            if (uSize != 0 && extra.m_bytes.size() == uSize) {
                std::vector<uint8_t> defaults(uSize, 0);
                extra.m_pElement->SaveDefaultExtraState(defaults.data(), uSize);
                // A default state is left out even in verbose mode, unlike a default parameter. In
                // turn, a disabled category doesn't hold back its extra bytes.
                if (defaults == extra.m_bytes)
                    continue;
            }
        }
        // An entry whose category has no element is left out; the later
        // entries are still written.
        auto itCategory = categories.find(extra.m_strCategory);
        if (itCategory == categories.end())
            continue;
        TiXmlElement* pExtra = new TiXmlElement("ExtraBytes");
        itCategory->second->LinkEndChild(pExtra);
        SetAttr(*pExtra, "ElementID", entry.first);
        SetAttr(*pExtra, "Data", Base64::Encode(extra.m_bytes));
    }
}

} // namespace Preset
