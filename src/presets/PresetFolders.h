#pragma once

#include "base/String.h"

class Plugin;

namespace Util {
class ConfigFile;
}

namespace Preset {

// [UI] The folder the preset browser is rooted at: the stored "PresetFolder"
// when that folder exists (normalised, ending in "/"), otherwise the default
// folder text in the user's Documents folder (without a final "/"). Creates
// nothing.
String GetPresetFolder(const Util::ConfigFile& preferences);
String GetPresetFolder(Plugin& plugin);

// [UI] Stores the folder text unchanged under "PresetFolder".
void SetPresetFolder(Util::ConfigFile& preferences, const String& sFolder);
void SetPresetFolder(Plugin& plugin, const String& sFolder);

} // namespace Preset
