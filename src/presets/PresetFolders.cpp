/*
 * Finds the folder the preset browser starts in from a stored preference, with a default under the
 * user's Documents folder, and writes that preference. The Plugin overloads only pass on the
 * plug-in's preferences.
 */
#include "presets/PresetFolders.h"

#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/Path.h"
#include "plugin/Plugin.h"

namespace Preset {

namespace {

const char* const kPresetFolderKey = "PresetFolder";

String GetDefaultPresetFolder()
{
    // No separator follows the placeholder, so the one before the next folder name has to come
    // from the Documents text.
    return String("%USERDOCS%Halvorn/Scrall 2/Global Presets")
        .Replace(String("%USERDOCS%"), Util::Dir::GetDocumentsFolder().ToString());
}

} // namespace

String GetPresetFolder(const Util::ConfigFile& preferences)
{
    const String sDefault = GetDefaultPresetFolder();
    String sText = preferences.GetString(String(kPresetFolderKey), sDefault);
    // An empty text would otherwise name the root folder.
    if (sText.IsEmpty())
        sText = sDefault;
    if (sText.Right(1) != "\\")
        sText.Append('\\');
    const FolderPath folder(sText);
    if (Util::Dir::Exists(folder))
        return folder.ToString();
    // Returned whether or not the folder exists, so a caller can't take it as present.
    return sDefault;
}

String GetPresetFolder(Plugin& plugin) { return GetPresetFolder(plugin.GetPreferences()); }

void SetPresetFolder(Util::ConfigFile& preferences, const String& sFolder)
{
    preferences.SetString(String(kPresetFolderKey), sFolder);
}

void SetPresetFolder(Plugin& plugin, const String& sFolder) { SetPresetFolder(plugin.GetPreferences(), sFolder); }

} // namespace Preset
