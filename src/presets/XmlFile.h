#pragma once

#include "base/Path.h"

class TiXmlDocument;

namespace Preset {

// Loads a document from the file; Util::Exception::FileIO with the XML
// library's description (kind "unexpected error", errno 0) when the file
// can't be opened or is no regular file, is empty or is not XML, and with
// the nesting's when it nests too deeply to be parsed.
void LoadXmlDocument(TiXmlDocument& document, const FilePath& path);

// Prints the document with its declaration through a temporary file renamed
// over the path; Util::Exception::FileIO when that fails.
void SaveXmlDocument(const TiXmlDocument& document, const FilePath& path);

} // namespace Preset
