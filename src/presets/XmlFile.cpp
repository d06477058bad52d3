#include "presets/XmlFile.h"

#include "base/Exception.h"
#include "presets/ReplaceFile.h"

#include <tinyxml.h>

#include <sys/stat.h>

namespace Preset {

void LoadXmlDocument(TiXmlDocument& document, const FilePath& path)
{
    // A folder opens like a file but has no readable length.
    struct stat info;
    if (stat(path.ToString().CString(), &info) == 0 && !S_ISREG(info.st_mode))
        HV_THROW(Util::Exception::FileIO(String("Failed to open file"), 0));
    if (!document.LoadFile(path.ToString().CString()))
        HV_THROW(Util::Exception::FileIO(String(document.ErrorDesc() ? document.ErrorDesc() : ""), 0));
}

void SaveXmlDocument(const TiXmlDocument& document, const FilePath& path)
{
    ReplaceFile(path, [&document](std::FILE* pFile) { return document.SaveFile(pFile); });
}

} // namespace Preset
