/*
 * Works out the UI language, the per-user data folder and the help file, and opens the help. The
 * overloads that take preferences or a definition only collect inputs and forward to the ones that
 * take plain values. The language code chosen here is meant to be passed on to GetHelpFilePath,
 * whose path then goes to OpenHelp. Only OpenHelp checks that the help file exists.
 */
#include "plugin/HelpFile.h"

#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/SystemInfo.h"
#include "platform/PreferredLanguages.h"
#include "plugin/PluginDefinition.h"

namespace PluginHelp {

namespace {

// The languages the system list is mapped to, in the order they are tried.
const char* const kSystemLanguages[] = {"en", "de", "es", "fr", "it", "ja"};
const int kUnknownLanguageIndex = 7;

} // namespace

String ChooseLanguageCode(const String& sLangPreference, const std::vector<std::string>& vPreferredLanguages)
{
    String sCode = sLangPreference;
    if (sCode.IsEmpty()) {
        sCode = String("en");
        if (!vPreferredLanguages.empty()) {
            for (const char* pLanguage : kSystemLanguages) {
                // Only the first preferred language counts, and it must match in full: "de" gives
                // "de", while "de-AT", or "pt" followed by "de", stays at "en".
                if (vPreferredLanguages.front() == pLanguage) {
                    sCode = String(pLanguage);
                    break;
                }
            }
        }
    }
    // Applies to a code from the preference as well, which has not been compared with
    // kSystemLanguages.
    if (Util::System::GetLanguageIndex(sCode) == kUnknownLanguageIndex)
        return String("en");
    return sCode;
}

String GetLanguageCode(const Util::ConfigFile& preferences)
{
    return ChooseLanguageCode(preferences.GetString(String("Lang"), String("")), Platform::GetPreferredLanguages());
}

FolderPath GetDataFolder(const String& sMakerName, const String& sShortName)
{
    // No separator is added before the maker's name, so the folder's text has to end with one.
    String sText = Util::Dir::GetUserAppSupportFolder().ToString();
    sText.Append(sMakerName);
    sText.Append('/');
    sText.Append(sShortName);
    sText.Append('/');
    const FolderPath folder(sText);
    try {
        if (!Util::Dir::Exists(folder))
            Util::Dir::Create(folder, true);
    } catch (const Util::Exception::FileIO&) {
        // Writes into the folder report their own failure.
    }
    return folder;
}

FolderPath GetDataFolder(const PluginDefinition& definition)
{
    return GetDataFolder(definition.GetMakerName(), definition.GetShortName());
}

FilePath GetHelpFilePath(const String& sOverride, const String& sHelpPath, const String& sLanguageCode,
                         const String& sMakerName)
{
    // The override is used as it stands; a "%LANGUAGE" or "%FULLPATH%" in it is not replaced.
    if (!sOverride.IsEmpty())
        return FilePath(sOverride);
    // Replaced directly rather than through a "%1" placeholder: that would
    // fill only the first of several markers, and trip over a "%" in the path.
    const String sPath = sHelpPath.Replace(String("%LANGUAGE"), sLanguageCode);
    // Tested before the folder is put in front, as an empty help path would otherwise give the
    // maker's folder instead of an empty path.
    if (sPath.IsEmpty())
        return FilePath();
    // With the code "de", "%FULLPATH%/doc/%LANGUAGE.html" becomes "/doc/de.html", without the
    // system data folder.
    if (sPath.StartsWith(String("%FULLPATH%")))
        return FilePath(sPath.Replace(String("%FULLPATH%"), String("")));
    String sFolder = Util::Dir::GetLocalAppSupportFolder().ToString();
    sFolder.Append(sMakerName);
    return FolderPath(sFolder) + sPath;
}

FilePath GetHelpFilePath(const PluginDefinition& definition, const String& sLanguageCode)
{
    return GetHelpFilePath(definition.GetHelpPathOverride(), definition.GetHelpPath(), sLanguageCode,
                           definition.GetMakerName());
}

bool OpenHelp(const FilePath& helpFile, const String& sProductName, void* pEditorView, checked_value<int> topic,
              uint32_t uCount, const Util::HelpContextEntry* pTopics, const MessageFunction& showMessage)
{
    if (!helpFile.IsEmpty() && Util::File(helpFile).Exists()) {
        Util::OpenHelpPage(pEditorView, helpFile, topic, uCount, pTopics);
        return true;
    }
    if (pEditorView && showMessage) {
        // Put together piece by piece: a "%" in the path must stay as it is.
        String sText("The help file (");
        sText.Append(helpFile.ToString());
        sText.Append(String(") was not found. Please reinstall "));
        sText.Append(sProductName);
        sText.Append(String(" in order to access its help file."));
        showMessage(String("Help Not Found"), sText);
    }
    return false;
}

} // namespace PluginHelp
