#pragma once

#include "base/Path.h"

#include <cstdio>
#include <functional>

namespace Preset {

// Writes a file through a temporary file in the target's folder and renames
// it over the target, so a failure at any point leaves the old file as it
// was. The writer returns false when it could not write everything. Throws
// Util::Exception::FileIO (kind "unexpected error") when anything fails;
// the temporary file is removed then. [any]
void ReplaceFile(const FilePath& path, const std::function<bool(std::FILE*)>& writer);

// The same for a block of bytes.
void ReplaceFile(const FilePath& path, const void* pData, size_t uCount);

} // namespace Preset
