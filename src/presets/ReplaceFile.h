#pragma once

#include "base/Path.h"
#include "platform/OutputFile.h"

#include <cstdio>
#include <functional>

namespace Preset {

// Writes a file through Platform::OutputFile, so a failure at any point
// leaves the old file as it was. Through a symbolic link the file it names
// is replaced, or made when it is not there, and the link stays. The writer
// returns false when it could not write everything. Throws
// Util::Exception::FileIO (kind "unexpected error") when anything fails,
// also when the old file may not be written by its user (by its mode as
// well, which binds root too) or a link leads into a folder that is not
// there; the temporary file is removed then. With kNewName the path must be
// free, and stays so until the file takes it (FileIO with EEXIST else).
// [any]
void ReplaceFile(const FilePath& path, const std::function<bool(std::FILE*)>& writer,
                 Platform::OutputFile::Placing placing = Platform::OutputFile::Placing::kReplace);

// The same for a block of bytes.
void ReplaceFile(const FilePath& path, const void* pData, size_t uCount);

} // namespace Preset
