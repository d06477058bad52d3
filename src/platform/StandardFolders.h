#pragma once

#include <string>

// Where the system keeps temporary files, application data, documents and
// fonts. Every lookup answers a folder text ending in "/", or an empty text
// when the folder is not to be had.
namespace Platform {
namespace StandardFolders {

// $TMPDIR when set to an absolute path, else "/tmp/".
std::string GetTempFolder();

// $XDG_DATA_HOME when absolute, else $HOME/.local/share/; empty without HOME.
std::string GetUserDataFolder();

// "/usr/local/share/".
std::string GetLocalDataFolder();

// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Documents/;
// empty without HOME.
std::string GetDocumentsFolder();

// "/usr/local/share/fonts/".
std::string GetLocalFontFolder();
// "/usr/share/fonts/".
std::string GetSystemFontFolder();
// The user data folder followed by "fonts/"; empty when that folder is.
std::string GetUserFontFolder();

// $XDG_CONFIG_HOME when absolute, else $HOME/.config/; empty without HOME.
std::string GetUserConfigFolder();

} // namespace StandardFolders
} // namespace Platform
