#pragma once

#include <string>

// Moving files and folders to the user's trash, the freedesktop.org way:
// the item goes to Trash/files/, and a Trash/info/NAME.trashinfo records
// where it came from and when, so a file manager can restore it.
namespace Platform {

// Moves the file, folder or symbolic link at the absolute path to the trash
// of the user's data folder, or, when it lives on another file system, to
// that file system's own trash. Returns whether it was moved; on failure
// nothing is left behind in the trash.
bool MoveToTrash(const std::string& path);

} // namespace Platform
