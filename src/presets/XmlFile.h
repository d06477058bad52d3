#pragma once

#include "base/Path.h"
#include "platform/OutputFile.h"

#include <cstdint>

class TiXmlDocument;

namespace Preset {

// Far above the largest preset the plug-in writes (well under 1 MB with every
// parameter and extra state stored); a bigger file is no preset of ours.
constexpr uint32_t kMaxXmlFileSize = 16 * 1024 * 1024;

// Loads a document from the file; Util::Exception::FileIO with the XML
// library's description (kind "unexpected error", errno 0) when the file
// can't be opened or is no regular file, is empty or is not XML, with the
// file layer's when it can't be read or is larger than any preset (refused
// before it is read), and with the nesting's when it nests too deeply to be
// parsed.
void LoadXmlDocument(TiXmlDocument& document, const FilePath& path);

// Prints the document with its declaration through a temporary file renamed
// over the path (with kNewName: to a path that must be free);
// Util::Exception::FileIO when that fails.
void SaveXmlDocument(const TiXmlDocument& document, const FilePath& path,
                     Platform::OutputFile::Placing placing = Platform::OutputFile::Placing::kReplace);

} // namespace Preset
