#pragma once

#include <string>

#include <sys/types.h>

namespace Platform {

// [any] Makes every missing level of an absolute folder path with the mode
// (less the umask); true when the path then names a folder, also through a
// link.
bool MakeFolders(const std::string& folder, mode_t mode);

} // namespace Platform
