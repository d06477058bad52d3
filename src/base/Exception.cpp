/*
 * Builds the texts and fields of the exception classes. The GetDescription overrides start with
 * the base description and append their own lines, so message and throw site come first. HV_THROW
 * fills in the site through RecordThrowSite once the object is built, since the constructors don't
 * receive it.
 */
#include "base/Exception.h"

#include "base/File.h"

#include <cstring>

namespace Exception {

// Built by concatenation rather than placeholders: a message or a file name
// that holds "%2" must come out as it is.
String Base::GetDescription() const {
    return String("Base:\n\t") + m_sMessage + "\n\t" + m_sSourceFile + " (" + String::Number(m_nLine) +
           "): Thrown, GetLastError(): " + String::Number(0) + "\n";
}

// An object that didn't pass through here keeps both line and code at -1.
void Base::RecordThrowSite(const char* pSourceFile, int32_t nLine) {
    m_sSourceFile = String(SourcePathBelowSrc(pSourceFile));
    m_nLine = nLine;
    m_nCode = 0;
}

const char* SourcePathBelowSrc(const char* pPath) {
    if (!pPath) return "";
    const char* pBelow = nullptr;
    // Keeps the last match, so "/src/app/src/base/File.cpp" gives "base/File.cpp". Stepping on by
    // one character, not five, also finds matches that share a slash, as in "/src/src/".
    for (const char* p = std::strstr(pPath, "/src/"); p; p = std::strstr(p + 1, "/src/")) pBelow = p + 5;
    if (pBelow) return pBelow;
    // A relative build path has no slash before its leading "src/", so the search above misses it.
    if (std::strncmp(pPath, "src/", 4) == 0) return pPath + 4;
    return pPath;
}

String InvalidHistoryFile::GetDescription() const { return Base::GetDescription() + "\nInvalidHistoryFile\n"; }

}  // namespace Exception

namespace Util {
namespace Exception {

FileIO::FileIO(const String& sMessage, int32_t nErrorNumber)
    : Base(sMessage), m_nKind(kUnexpectedError), m_nErrorNumber(nErrorNumber) {}

FileIO::FileIO(const String& sMessage, const FolderPath& folder, int32_t nKind)
    : Base(sMessage), m_FolderPath(folder), m_nKind(nKind), m_nErrorNumber(0) {}

FileIO::FileIO(const String& sMessage, const FilePath& file, int32_t nKind, int32_t nErrorNumber)
    : Base(sMessage), m_FilePath(file), m_nKind(nKind), m_nErrorNumber(nErrorNumber) {}

// The path is copied out of the File, so the exception doesn't need the File afterwards.
FileIO::FileIO(const String& sMessage, const Util::File& file, int32_t nKind, int32_t nErrorNumber)
    : Base(sMessage), m_FilePath(file.GetPath()), m_nKind(nKind), m_nErrorNumber(nErrorNumber) {}

const char* FileIO::KindText(int32_t nKind) {
    static const char* const kTexts[] = {"File not found", "Open error",   "Read error",   "Write error",
                                         "Close error",    "Remove error", "Rename error", "Unexpected error"};
    // Guards the array index: the enum values are the positions in kTexts, so both must change
    // together.
    if (nKind < 0 || nKind > kUnexpectedError) return " Unknown error";
    return kTexts[nKind];
}

String FileIO::GetDescription() const {
    // The folder wins when it is set; each constructor fills at most one of the two paths.
    const String sPath = m_FolderPath.IsEmpty() ? m_FilePath.ToString() : m_FolderPath.ToString();
    return Base::GetDescription() + "\nFileIO:\n" + sPath + ": " + KindText(m_nKind);
}

String DataStreamIO::GetDescription() const { return Base::GetDescription() + "\nDataStreamIO\n"; }

XMLReader::XMLReader(const String& sMessage, const void*)
    : Base(String("xml parse error: %1 at %2:%3").Arg(sMessage)) {}

String TabDelimitedValuesParse::GetDescription() const {
    return Base::GetDescription() + "\nTabDelimitedValuesParse\n";
}

}  // namespace Exception
}  // namespace Util

namespace Audio {
namespace Decode {
namespace Exception {

String BadFormat::GetDescription() const {
    return Base::GetDescription() + "\nBadFormat: '" + m_strFormat + "'\n";
}

// Leaves out the base description, so the throw site doesn't appear here.
String BadFormat::GetSummary() const { return String("Bad format: '") + m_strFormat + "'\n" + GetMessage(); }

}  // namespace Exception
}  // namespace Decode
}  // namespace Audio
