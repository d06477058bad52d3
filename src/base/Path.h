#pragma once

#include "base/String.h"

class FolderPath;

// The name of a file: one text, made absolute when it is set ("~" from HOME,
// relative texts from the working folder) and otherwise held as given.
// Separators ("/" or "\"), doubled separators, "." and ".." are sorted out
// only when the path is read out or compared. A plain value for any thread.
class FilePath {
public:
    FilePath() = default;
    FilePath(const char* pText);
    FilePath(const String& sText);
    FilePath& operator=(const String& sText);

    // The normalised text without a trailing "/"; empty for an empty path
    // and for the root.
    String ToString() const;
    bool IsEmpty() const { return m_sPath.IsEmpty(); }
    bool IsRoot() const;

    // The last component of the held text, its part before the last "." and
    // the part after it.
    String GetName() const;
    String GetBaseName() const;
    String GetExtension() const;
    // The folder that holds this path; the root's folder is the root.
    FolderPath GetFolder() const;

    // Case-insensitive (ASCII) comparison of the normalised texts; the file
    // system is not asked.
    bool operator==(const FilePath& other) const;
    bool operator!=(const FilePath& other) const { return !(*this == other); }

    // False for an empty text; otherwise whether it does not start with a
    // separator.
    static bool IsRelative(const String& sText);
    static String MakeAbsolute(const String& sText);
    // Resolves the text into "/"-separated components with ".." applied;
    // the result always ends in "/".
    static String Normalize(const String& sText);

private:
    String m_sPath;
};

// The name of a folder: held like a FilePath, its text always ends in a
// separator unless empty.
class FolderPath {
public:
    FolderPath() = default;
    FolderPath(const char* pText);
    FolderPath(const String& sText);

    // The normalised text, always ending in "/" ("/" for an empty path).
    String ToString() const;
    bool IsEmpty() const { return m_sPath.IsEmpty(); }
    bool IsRoot() const;

    // The folder's own name and the folder that holds it; both empty for an
    // empty or root path.
    String GetName() const;
    FolderPath GetParent() const;

    // The file of that name inside this folder.
    FilePath operator+(const String& sName) const;

    bool operator==(const FolderPath& other) const;
    bool operator!=(const FolderPath& other) const { return !(*this == other); }

private:
    String m_sPath;
};

// The root of the source tree this library was compiled from (the folder
// that holds src/). Lets developer builds read files straight from the
// sources.
FolderPath GetSourceRootFolder();
