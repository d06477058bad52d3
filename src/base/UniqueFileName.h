#pragma once

#include "base/Path.h"

// A path in the folder of `path`, with its base name and extension, at which
// no file stands: the name itself, then numbered variants ("clip 2.tmp",
// "clip 3.tmp", ...) or, with bRandomSuffix, random hexadecimal ones. With
// bRemoveExisting a file in the way is removed instead when it can be. An empty
// path when none was found within nMaxTries attempts (at least one is made).
FilePath MakeUniqueFilePath(const FilePath& path, bool bRemoveExisting, int nMaxTries, bool bRandomSuffix);
