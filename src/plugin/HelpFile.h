#pragma once

#include "base/CheckedValue.h"
#include "base/HelpPages.h"
#include "base/Path.h"
#include "base/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PluginDefinition;

namespace Util {
class ConfigFile;
}

// How an instance finds its help file, picks its UI language and places its
// per-user data folder. The instance's own operations forward here; the
// parts that read nothing of the system are separate so that they can be
// checked with any inputs. Everything here is [UI].
namespace PluginHelp {

// Shows a message box with a title and a text over the open editor.
typedef std::function<void(const String& sTitle, const String& sText)> MessageFunction;

// The two-letter code: sLangPreference (the "Lang" preference) when set,
// else the first preferred language when it is exactly one of en, de, es,
// fr, it, ja, else "en". A code the product has no texts for gives "en".
String ChooseLanguageCode(const String& sLangPreference, const std::vector<std::string>& vPreferredLanguages);
// The same with "Lang" of the store and the user's preferred languages.
String GetLanguageCode(const Util::ConfigFile& preferences);

// "<user data folder><maker>/<short name>/", made with every missing level
// when it does not exist; a folder that cannot be made is answered anyway.
FolderPath GetDataFolder(const String& sMakerName, const String& sShortName);
FolderPath GetDataFolder(const PluginDefinition& definition);

// The override when set; else the help path with every "%LANGUAGE" replaced
// by the code, answered as it is after a leading "%FULLPATH%" (every such
// marker removed), or inside "<system data folder>/<maker>/" otherwise.
// Empty when the help path is.
FilePath GetHelpFilePath(const String& sOverride, const String& sHelpPath, const String& sLanguageCode,
                         const String& sMakerName);
FilePath GetHelpFilePath(const PluginDefinition& definition, const String& sLanguageCode);

// Opens the help file in the browser, at the topic's page when the topic is
// in the table, and answers true. When the file is missing: with an editor
// view, shows "Help Not Found" through showMessage; answers false.
bool OpenHelp(const FilePath& helpFile, const String& sProductName, void* pEditorView, checked_value<int> topic,
              uint32_t uCount, const Util::HelpContextEntry* pTopics, const MessageFunction& showMessage);

} // namespace PluginHelp
