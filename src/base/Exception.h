#pragma once

#include "base/Path.h"
#include "base/String.h"

#include <cstdint>
#include <type_traits>

// Errors inside the system: thrown by value with HV_THROW, which records the
// throwing source file and line, and caught by reference of their own class.
// An exception object belongs to the thread that throws and catches it.
namespace Exception {

class Base {
public:
    // The message is already formatted; the throw site is recorded by HV_THROW.
    explicit Base(const String& sMessage) : m_sMessage(sMessage) {}
    virtual ~Base() = default;

    // "Base:", the message and the throw site, one per line; subclasses
    // append lines of their own.
    virtual String GetDescription() const;

    const String& GetMessage() const { return m_sMessage; }
    const String& GetSourceFile() const { return m_sSourceFile; }
    int32_t GetLine() const { return m_nLine; }
    int32_t GetCode() const { return m_nCode; }

    // Records the throw site: the source path below src/ (as given by the
    // build), the line and code 0.
    void RecordThrowSite(const char* pSourceFile, int32_t nLine);

private:
    String m_sMessage;
    String m_sSourceFile;
    int32_t m_nLine = -1;
    int32_t m_nCode = -1;
};

// The part of a build path below its "src/" folder ("base/File.cpp"), or the
// whole path when it has none.
const char* SourcePathBelowSrc(const char* pPath);

template <typename E>
E WithThrowSite(E exception, const char* pSourceFile, int nLine) {
    static_assert(std::is_base_of_v<Base, E>, "HV_THROW throws Exception::Base and its subclasses only");
    exception.RecordThrowSite(pSourceFile, nLine);
    return exception;
}

// Raised by the undo history file reader for a file that is not one.
class InvalidHistoryFile : public Base {
public:
    using Base::Base;
    String GetDescription() const override;
};

}  // namespace Exception

// Throws the exception object by value with this file and line recorded.
#define HV_THROW(...) throw ::Exception::WithThrowSite((__VA_ARGS__), __FILE__, __LINE__)

namespace Util {
class File;

namespace Exception {

// A failed file or folder operation.
class FileIO : public ::Exception::Base {
public:
    enum Kind : int32_t {
        kFileNotFound = 0,
        kOpenError = 1,
        kReadError = 2,
        kWriteError = 3,
        kCloseError = 4,
        kRemoveError = 5,
        kRenameError = 6,
        kUnexpectedError = 7,
    };

    // An error without a path: kind "Unexpected error".
    FileIO(const String& sMessage, int32_t nErrorNumber);
    FileIO(const String& sMessage, const FolderPath& folder, int32_t nKind);
    FileIO(const String& sMessage, const FilePath& file, int32_t nKind, int32_t nErrorNumber);
    // The file's path, as the file operations report their failures.
    FileIO(const String& sMessage, const Util::File& file, int32_t nKind, int32_t nErrorNumber);

    // The base description, then "FileIO:" and the path with the kind's text.
    String GetDescription() const override;

    const FilePath& GetFilePath() const { return m_FilePath; }
    const FolderPath& GetFolderPath() const { return m_FolderPath; }
    int32_t GetKind() const { return m_nKind; }
    int32_t GetErrorNumber() const { return m_nErrorNumber; }

    // The text of a kind; " Unknown error" for a value outside the table.
    static const char* KindText(int32_t nKind);

private:
    FilePath m_FilePath;
    FolderPath m_FolderPath;
    int32_t m_nKind;
    int32_t m_nErrorNumber;
};

// A failed read or write of a data stream.
class DataStreamIO : public ::Exception::Base {
public:
    explicit DataStreamIO(const String& sMessage) : Base(sMessage) {}
    String GetDescription() const override;
};

// Part of the library's interface for XML readers; nothing throws it yet.
class XMLReader : public ::Exception::Base {
public:
    // The parser is not read; the message becomes "xml parse error: %1 at %2:%3".
    XMLReader(const String& sMessage, const void* pParser);
};

// A malformed tab-delimited table.
class TabDelimitedValuesParse : public ::Exception::Base {
public:
    using Base::Base;
    String GetDescription() const override;
};

}  // namespace Exception
}  // namespace Util

namespace Preset {
namespace Exception {

// A preset document whose structure is wrong.
class Parse : public ::Exception::Base {
public:
    using Base::Base;
};

// A preset value text that is wrong.
class Value : public ::Exception::Base {
public:
    using Base::Base;
};

}  // namespace Exception
}  // namespace Preset

namespace Audio {
namespace Decode {
namespace Exception {

// An audio file whose format or one of its items is malformed.
class BadFormat : public ::Exception::Base {
public:
    // sFormat names the malformed format or item.
    BadFormat(const String& sMessage, const String& sFormat) : Base(sMessage), m_strFormat(sFormat) {}

    // The base description, then "BadFormat: '<format>'".
    String GetDescription() const override;
    // "Bad format: '<format>'" and the message on the next line.
    String GetSummary() const;

    const String& GetFormat() const { return m_strFormat; }

private:
    String m_strFormat;
};

}  // namespace Exception
}  // namespace Decode
}  // namespace Audio
