#pragma once

#include "base/File.h"
#include "base/Path.h"

#include <cstdint>
#include <vector>

// Folder operations and the special folders. No state, no locks. Creation and
// the time operations throw Util::Exception::FileIO; every query answers false,
// nothing or a fallback folder instead.
namespace Util {
namespace Dir {

// Font domains of GetFontFolder.
enum : int16_t {
    kLocalDomain = -32765,
    kSystemDomain = -32766,
    kUserDomain = -32763,
};

// False for an empty path and for a file in the folder's place.
bool Exists(const FolderPath& folder);
// Permission bits 0755; with bRecursive every missing level first. Nothing
// happens when the folder exists.
void Create(const FolderPath& folder, bool bRecursive);
void SetTime(const FolderPath& folder, const File::Times& times);
File::Times GetTime(const FolderPath& folder);

// The names of the regular files (every entry with bIncludeAll) of the folder
// that match the pattern, sorted byte-wise. The pattern holds at most one
// "*" that counts (empty: every name; none: a prefix); matching ignores ASCII
// case. Unless bAppend, the vector is emptied first.
void ListFiles(const FolderPath& folder, std::vector<String>& vNames, const String& pattern, bool bAppend,
               bool bIncludeAll);
void ListFiles(const String& folder, std::vector<String>& vNames, const String& pattern, bool bAppend,
               bool bIncludeAll);
// The same for every entry that is not a regular file.
void ListFolders(const FolderPath& folder, std::vector<String>& vNames, const String& pattern, bool bAppend);
void ListFolders(const String& folder, std::vector<String>& vNames, const String& pattern, bool bAppend);

// The folder of the bundle that holds the running code (bBundleItself) or the
// folder that holds that bundle; "~" when the code's file is not known.
String GetBundleFolder(bool bBundleItself);
// $TMPDIR, else /tmp.
FolderPath GetTempFolder();
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share; never a
// machine-wide folder.
FolderPath GetUserAppSupportFolder();
// /usr/local/share.
FolderPath GetLocalAppSupportFolder();
// The user's documents folder; empty when it can't be had.
FolderPath GetDocumentsFolder();
// Local, system and user font folders, in that order; always three.
std::vector<FolderPath> GetFontFolders();
// The font folder of the domain, or the fallback.
FolderPath GetFontFolder(int16_t nDomain, const FolderPath& fallback);

} // namespace Dir
} // namespace Util
