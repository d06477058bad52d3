/*
 * Holds one root folder as a tree of nodes and turns it into a flat list of rows; the walks
 * through the tree happen in FileExplorerNode. A new root resets the shared entry count, scans the
 * disk through the root node and is then remembered, and row building later reads the nodes which
 * that scan left. Scans call back into SortFiles to order the files they found. Expansion calls
 * change only the nodes, so a caller has to build the rows again to see their effect. The rest
 * finds free names for new folders and files.
 */
#include "ui/lists/FileExplorer.h"

#include "base/Dir.h"
#include "base/Exception.h"
#include "ui/lists/FileExplorerView.h"

#include <algorithm>
#include <limits>

#include <sys/stat.h>

namespace UI {

namespace {

// ASCII digits and the Latin-1 number bytes (superscripts, fractions).
bool IsDigitByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == 0xB2 || c == 0xB3 || c == 0xB9 || c == 0xBC || c == 0xBD || c == 0xBE;
}

// Anything at the name takes it, a link to nothing too.
bool EntryExists(const FilePath& path)
{
    struct stat info;
    return ::lstat(path.ToString().CString(), &info) == 0;
}

} // namespace

FileExplorer::FileExplorer() : m_vExtensions{String(".xml")}
{
    // Made in the body because m_pRoot is declared before m_vExtensions: in the initialiser list
    // it would read the extensions before they are constructed. The node copies the list, so a
    // later change to m_vExtensions does not reach nodes that already exist. It has no path yet,
    // so nothing is scanned here.
    m_pRoot.reset(new FileExplorerNode(true, this, 0, m_vExtensions));
}

FileExplorer::~FileExplorer() = default;

void FileExplorer::SetRootFolder(const String& folder)
{
    const String text = StripTrailingSlash(folder);
    const FolderPath path(text);
    // Linux file systems tell letter cases apart, so "a" and "A" are two roots.
    if (m_rootFolder.IsValid() && m_rootFolder.Get().ToString() == path.ToString())
        return;
    // The nodes add to this count while they scan; a count left from the previous root would end
    // the new scan early.
    m_uEntryCount = 0;
    m_pRoot->SetPath(text, path.GetName());
    m_rootFolder = path;
}

void FileExplorer::BuildRows(std::vector<Row>& vRows) const
{
    vRows.clear();
    for (const TopEntry& entry : m_vTopEntries) {
        Row row;
        row.m_bTopEntry = true;
        row.m_uDepth = 1;
        row.m_strName = entry.m_strName;
        row.m_strPath = entry.m_strName;
        vRows.push_back(row);
    }
    // The root gets depth 0 and adds no row for itself, so its direct children land on level 1,
    // beside the top entries.
    m_pRoot->BuildRows(vRows, 0);
}

void FileExplorer::RescanFiles(const checked_value<String>& folder)
{
    // Rescanned files are counted as well, so without this reset repeated rescans would add up
    // until the limit cut the lists short.
    m_uEntryCount = 0;
    m_pRoot->RescanFiles(folder);
}

void FileExplorer::GetExpandedFolders(std::vector<String>& vPaths) const
{
    vPaths.clear();
    m_pRoot->GetExpandedFolders(vPaths);
}

bool FileExplorer::ExpandToFiles(const std::vector<String>& vFiles)
{
    return m_pRoot->ExpandToFiles(vFiles);
}

bool FileExplorer::SetFolderExpanded(const String& path, bool bExpand)
{
    return m_pRoot->SetFolderExpanded(path, bExpand);
}

// Paths are appended to vPaths, which is not cleared first as it is in GetExpandedFolders.
void FileExplorer::SetSubtreeExpanded(const String& folder, bool bExpand, std::vector<String>& vPaths)
{
    m_pRoot->SetSubtreeExpanded(folder, bExpand, vPaths);
}

void FileExplorer::GetTopFolders(std::vector<String>& vNames) const
{
    vNames.clear();
    for (const FileExplorerNode& node : m_pRoot->m_vSubFolders)
        vNames.push_back(node.m_strName);
}

void FileExplorer::SortAllFiles()
{
    m_pRoot->SortAllFiles();
}

void FileExplorer::SortFiles(std::vector<FileEntry>& vFiles) const
{
    if (m_pView)
        m_pView->SortEntries(vFiles);
    else
        std::stable_sort(vFiles.begin(), vFiles.end(), &CompareFileEntries);
}

void FileExplorer::AddTopEntry(const String& name, const DIBits::Ptr& pSelectedIcon, const DIBits::Ptr& pIcon)
{
    m_vTopEntries.push_back(TopEntry{name, pSelectedIcon, pIcon});
}

bool FileExplorer::FindTopEntry(const String& name, DIBits::Ptr& pSelectedIcon, DIBits::Ptr& pIcon) const
{
    for (const TopEntry& entry : m_vTopEntries) {
        if (entry.m_strName == name) {
            pSelectedIcon = entry.m_pSelectedIcon;
            pIcon = entry.m_pIcon;
            return true;
        }
    }
    // A miss clears both, so a caller that reuses its variables does not keep the icons of an
    // earlier name.
    pSelectedIcon.reset();
    pIcon.reset();
    return false;
}

bool FileExplorer::IsTopEntry(const String& name) const
{
    return std::any_of(m_vTopEntries.begin(), m_vTopEntries.end(),
                       [&name](const TopEntry& entry) { return entry.m_strName == name; });
}

checked_value<String> FileExplorer::NewFolder(const String& parent, const checked_value<String>& name)
{
    const String baseName = name.IsValid() ? name.Get() : String("New Folder");
    // The search looks at folders only and gives up after 999, so its answer can still be a name
    // in use; the check below catches that.
    const FolderPath folder = MakeUniqueFolderPath(FolderPath(parent), baseName);
    // Creating an existing folder succeeds quietly here; an existing entry
    // must not be reported as new (its caller would rename it).
    if (EntryExists(FilePath(folder.ToString())))
        return checked_value<String>();
    try {
        Util::Dir::Create(folder, false);
    } catch (const Util::Exception::FileIO&) {
        return checked_value<String>();
    }
    return StripTrailingSlash(folder.ToString());
}

FolderPath FileExplorer::MakeUniqueFolderPath(const FolderPath& parent, const String& baseName) const
{
    // No separator is put in between, so the parent's text has to end with one.
    const String prefix = parent.ToString() + baseName;
    if (!Util::Dir::Exists(FolderPath(prefix)))
        return FolderPath(prefix);
    // The plain name counts as the first, so with "New Folder" and "New Folder 2" present the
    // answer is "New Folder 3".
    for (unsigned u = 2; u <= 999; ++u) {
        const FolderPath candidate(prefix + String(" %1").Arg(u));
        if (!Util::Dir::Exists(candidate))
            return candidate;
    }
    return FolderPath(prefix);
}

FilePath FileExplorer::MakeUniqueFilePath(const FolderPath& folder, const String& baseName) const
{
    const String prefix = folder.ToString() + baseName;
    const String extension = m_vExtensions.empty() ? String() : m_vExtensions.front();
    const FilePath plain(prefix + extension);
    if (!EntryExists(plain))
        return plain;
    // Its caller writes a new file there, so the answer is never taken.
    for (unsigned u = 2; u < std::numeric_limits<unsigned>::max(); ++u) {
        // The number goes before the extension: when "Map.xml" is taken, "Map 2.xml" is tried
        // next.
        const FilePath candidate(prefix + String(" %1").Arg(u) + extension);
        if (!EntryExists(candidate))
            return candidate;
    }
    return FilePath();
}

String FileExplorer::StripTrailingSlash(const String& text)
{
    return text.EndsWith("/") ? text.Left(text.Length() - 1) : text;
}

String FileExplorer::RemoveExtension(const String& name)
{
    const std::string text = name.CString();
    // Only the last dot counts: "a.b.xml" becomes "a.b", and ".xml" becomes an empty name.
    const size_t uDot = text.rfind('.');
    return uDot == std::string::npos ? name : name.Left(static_cast<uint32_t>(uDot));
}

bool FileExplorer::CompareFileEntries(const FileEntry& a, const FileEntry& b)
{
    // Names that differ only in case compare as equal here, and the stable sort then leaves them
    // in the order they had.
    return NaturalLess(FilePath(a.first).GetName().ToLower(), FilePath(b.first).GetName().ToLower());
}

// Cuts both texts into runs of digits and runs of other bytes and compares them pair by pair; the
// first unequal pair decides. For "file2" and "file10" the runs "file" are equal, then "2" has
// fewer digits than "10", so "file2" comes first.
bool FileExplorer::NaturalLess(const String& a, const String& b)
{
    const char* pA = a.CString();
    const char* pB = b.CString();
    const size_t nA = a.Length();
    const size_t nB = b.Length();
    size_t i = 0;
    size_t j = 0;
    // Reads p[k] before it tests k against n, so k must lie inside the text; the check at the top
    // of the loop ensures that.
    auto runEnd = [](const char* p, size_t n, size_t k) {
        const bool bDigit = IsDigitByte(static_cast<unsigned char>(p[k]));
        while (k < n && IsDigitByte(static_cast<unsigned char>(p[k])) == bDigit)
            ++k;
        return k;
    };
    for (;;) {
        // When both texts end together the answer is false, since a sort needs an ordering in
        // which nothing is less than itself.
        if (i >= nA || j >= nB)
            return i >= nA && j < nB;
        const bool bDigitA = IsDigitByte(static_cast<unsigned char>(pA[i]));
        const bool bDigitB = IsDigitByte(static_cast<unsigned char>(pB[j]));
        // This can differ only at the first character, because equal runs leave both texts at the
        // same kind of run. Digits go first: "7up" sorts before "up".
        if (bDigitA != bDigitB)
            return bDigitA;
        const size_t eA = runEnd(pA, nA, i);
        const size_t eB = runEnd(pB, nB, j);
        if (bDigitA) {
            size_t zA = i;
            size_t zB = j;
            while (zA < eA && pA[zA] == '0')
                ++zA;
            while (zB < eB && pB[zB] == '0')
                ++zB;
            // Without leading zeros, more digits mean a larger value. The digits are never
            // converted to an integer, so a run of any length cannot overflow.
            if (eA - zA != eB - zB)
                return eA - zA < eB - zB;
            for (size_t k = 0; k < eA - zA; ++k) {
                if (pA[zA + k] != pB[zB + k])
                    return static_cast<signed char>(pA[zA + k]) < static_cast<signed char>(pB[zB + k]);
            }
            // Equal values: fewer leading zeros first.
            if (eA - i != eB - j)
                return eA - i < eB - j;
        } else {
            const size_t nRun = std::min(eA - i, eB - j);
            for (size_t k = 0; k < nRun; ++k) {
                if (pA[i + k] != pB[j + k])
                    return static_cast<signed char>(pA[i + k]) < static_cast<signed char>(pB[j + k]);
            }
            if (eA - i != eB - j)
                return eA - i < eB - j;
        }
        i = eA;
        j = eB;
    }
}

} // namespace UI
