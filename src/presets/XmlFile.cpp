#include "presets/XmlFile.h"

#include "base/Exception.h"
#include "base/File.h"
#include "base/XmlParse.h"
#include "presets/ReplaceFile.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace Preset {

void LoadXmlDocument(TiXmlDocument& document, const FilePath& path)
{
    // The file layer refuses, without waiting on it, whatever is no regular
    // file; that fails as a missing file does.
    Util::File file(path);
    try {
        file.Open(Util::File::kOpenRead);
    } catch (const Util::Exception::FileIO&) {
        HV_THROW(Util::Exception::FileIO(String("Failed to open file"), 0));
    }
    std::vector<unsigned char> vBytes;
    try {
        vBytes = file.ReadRemaining(kMaxXmlFileSize);
        file.Close();
    } catch (const Util::Exception::FileIO& e) {
        HV_THROW(Util::Exception::FileIO(e.GetMessage(), 0));
    }
    // Line ends as TinyXML's own file loading leaves them: CR LF and a lone
    // CR become LF.
    std::string text;
    text.reserve(vBytes.size());
    for (size_t u = 0; u < vBytes.size(); ++u) {
        if (vBytes[u] != '\r') {
            text += static_cast<char>(vBytes[u]);
            continue;
        }
        text += '\n';
        if (u + 1 < vBytes.size() && vBytes[u + 1] == '\n')
            ++u;
    }
    std::string sError;
    if (!Util::ParseXml(document, text.c_str(), sError))
        HV_THROW(Util::Exception::FileIO(String(sError.c_str()), 0));
}

void SaveXmlDocument(const TiXmlDocument& document, const FilePath& path, Platform::OutputFile::Placing placing)
{
    ReplaceFile(path, [&document](std::FILE* pFile) { return document.SaveFile(pFile); }, placing);
}

} // namespace Preset
