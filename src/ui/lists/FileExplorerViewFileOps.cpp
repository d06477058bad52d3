/*
 * Renames, moves, creates and deletes entries on disk for the view, and keeps the remembered
 * selection and expanded folders in step. Each path is first compared with the root folder, as
 * text and with links resolved, and existing targets are put to the user or left alone. Renames go
 * through RenameEntry, whose FileIO exception the callers catch, treating that entry as not
 * renamed. After a change on disk the tree or its files are scanned again, so row numbers taken
 * before that no longer hold.
 */
#include "ui/lists/FileExplorerView.h"

#include "base/Dir.h"
#include "base/Exception.h"
#include "base/File.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollBar.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace UI {

namespace {

// Alert kind of the explorer's questions.
const int kQuestionKind = 3;

bool EntryExists(const String& path)
{
    return Util::File(FilePath(path)).Exists();
}

// Moves the entry; with bReplace an entry at the target is replaced, without
// it the move fails instead, also when another program made one meanwhile.
void RenameEntry(const String& source, const String& target, bool bReplace)
{
    const FilePath from(source);
    const FilePath to(target);
    if (bReplace) {
        Util::File(from).Rename(to);
        return;
    }
    int nResult = ::renameat2(AT_FDCWD, from.ToString().CString(), AT_FDCWD, to.ToString().CString(),
                              RENAME_NOREPLACE);
    // Saved at once, since later calls may overwrite errno. It only means something when nResult
    // is not 0.
    int nError = errno;
    // EINVAL also comes back when a folder is moved into itself. The plain rename below then fails
    // the same way, so that case still ends in the exception.
    if (nResult != 0 && (nError == EINVAL || nError == ENOSYS)) {
        // A file system without the no-replace rename: check, then move.
        if (EntryExists(target)) {
            // nResult is still -1 here, so the throw below reports the existing entry.
            nError = EEXIST;
        } else {
            nResult = std::rename(from.ToString().CString(), to.ToString().CString());
            nError = errno;
        }
    }
    if (nResult != 0)
        HV_THROW(Util::Exception::FileIO("Rename failed", from, Util::Exception::FileIO::kRenameError, nError));
}

// The physical folder, links resolved; empty when it can't be had.
std::string RealFolder(const String& folder)
{
    // realpath needs room for PATH_MAX bytes. It also fails when the folder doesn't exist, and the
    // empty result then makes IsUnder answer false.
    char buffer[PATH_MAX];
    const String text = FilePath(folder).ToString();
    if (!::realpath(text.IsEmpty() ? "/" : text.CString(), buffer))
        return std::string();
    return buffer;
}

// Compares whole path components by putting a slash after the root: with root "/a/b" the path
// "/a/b/c" matches "/a/b/", but "/a/bc" does not. The root "/" already ends in one, and a second
// would match nothing. An empty path or root is never a match.
bool IsUnder(const std::string& path, const std::string& root, bool bAllowEqual)
{
    if (path.empty() || root.empty())
        return false;
    if (path == root)
        return bAllowEqual;
    const std::string prefix = root == "/" ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

String FileExplorerView::FolderTextOf(const String& path)
{
    return FilePath(path).GetFolder().ToString();
}

// Both texts pass through FilePath so that they are compared in the same form. The text test comes
// first; only a folder that passes it is looked up on disk. Without a root folder nothing is
// inside.
bool FileExplorerView::IsRootOrInside(const String& folder) const
{
    if (!m_explorer.m_rootFolder.IsValid())
        return false;
    const String root = FilePath(m_explorer.m_rootFolder.Get().ToString()).ToString();
    const String text = FilePath(folder).ToString();
    if (!IsUnder(text.CString(), root.CString(), true))
        return false;
    // A linked folder inside the root may lead anywhere.
    return IsUnder(RealFolder(text), RealFolder(root), true);
}

// Resolves the folder holding the entry, not the entry itself, so a link lying in the root counts
// as inside wherever it points. The root itself is refused by the strict text comparison.
bool FileExplorerView::IsInsideRoot(const String& path) const
{
    if (!m_explorer.m_rootFolder.IsValid())
        return false;
    const String root = FilePath(m_explorer.m_rootFolder.Get().ToString()).ToString();
    const String text = FilePath(path).ToString();
    return IsUnder(text.CString(), root.CString(), false) && IsRootOrInside(FolderTextOf(path));
}

// An empty name passes here; RenameItem tests for that itself.
bool FileExplorerView::IsAcceptableName(const String& name) const
{
    const char* pText = name.CString();
    // strlen stops at the first NUL while Length counts past it: "ab", NUL, "c" gives 2 against 4.
    if (std::strlen(pText) != name.Length())
        return false;
    if (name == "." || name == ".." || name.Find('/').IsValid())
        return false;
    for (char c : m_vForbiddenNameChars) {
        if (c != '\0' && name.Find(c).IsValid())
            return false;
    }
    return true;
}

String FileExplorerView::RenameItem(unsigned uRow, bool bAsk)
{
    if (uRow >= m_vRows.size())
        return String();
    // Copied, because the old path is still needed after Refresh has rebuilt m_vRows.
    const FileExplorer::Row row = m_vRows[uRow];
    const String oldPath = row.m_strPath;
    const int W = GetWidth();
    const int R = m_nRowHeight;
    const int b = GetInnerScrollBarWidth();
    const Point& origin = GetOrigin();
    // With origin (100, 50), width 200, inner scroll bar 10, row height 19, first visible row 2
    // and row 5, the centre is x = 100 + 100 - 5 = 195 and y = 50 + 3 * 19 + 9 = 116. The editor
    // is then 190 wide, which leaves the scroll bar uncovered.
    const Point centre(origin.x + W / 2 - b / 2, origin.y + (static_cast<int>(uRow) - m_nFirstRow) * R + R / 2);
    String text = row.m_strName;
    if (!Native::RunInlineTextEditor(GetFrame(), centre, text, checked_value<int>(W - b), m_vForbiddenNameChars,
                                     false, 0))
        return oldPath;
    if (text == row.m_strName || text.IsEmpty() || !IsAcceptableName(text) || !IsInsideRoot(oldPath))
        return oldPath;

    const String extension =
        row.m_bFolder || m_explorer.m_vExtensions.empty() ? String() : m_explorer.m_vExtensions.front();
    // The folder text ends in a slash and no dot is added, so the extension must bring its own:
    // "/p/Bass.fx" with "Lead" typed and ".fx" listed first becomes "/p/Lead.fx".
    const String newPath = FolderTextOf(oldPath) + text + extension;
    // Never replace an entry unasked; when asked, ask whenever one exists
    // on disk, shown in a row or not.
    bool bReplace = false;
    if (EntryExists(newPath)) {
        if (!bAsk)
            return oldPath;
        if (!Native::Dialog::AskOkCancel(nullptr, "Overwrite?", String("Do you want to overwrite %1 ?").Arg(newPath),
                                         false, 0, kQuestionKind))
            return oldPath;
        bReplace = true;
    }
    try {
        RenameEntry(oldPath, newPath, bReplace);
    } catch (const Util::Exception::FileIO&) {
        return oldPath;
    }

    if (row.m_bFolder) {
        // The folder itself and what lies in it; a sibling whose name merely
        // begins the same way is another folder.
        for (String& folder : m_vExpandedFolders) {
            // The remembered paths must be rewritten before Rescan, which reopens folders by them.
            // Renaming "/p/A" to "/p/Z" turns "/p/A/B" into "/p/Z" plus "/B", the part from
            // position 4 on.
            if (folder == oldPath)
                folder = newPath;
            else if (folder.StartsWith(oldPath + "/"))
                folder = newPath + folder.Mid(oldPath.Length());
        }
        // A folder replaced by the rename may have been remembered too.
        KeepEachExpandedFolderOnce();
        m_sigFolderRenamed(oldPath, newPath);
        Rescan();
        return newPath;
    }
    AddSelectedFile(newPath);
    m_explorer.RescanFiles(checked_value<String>());
    Refresh();
    ScrollToSelection();
    m_sigFileRenamed(oldPath, newPath);
    return newPath;
}

String FileExplorerView::RenamePath(const String& path, bool bAsk)
{
    const checked_value<unsigned> row = FindRowByPath(path);
    return row.IsValid() ? RenameItem(row.Get(), bAsk) : path;
}

void FileExplorerView::NewFolderAndRename()
{
    const FolderPath target = GetTargetFolder();
    checked_value<String> created;
    if (IsRootOrInside(target.ToString()))
        created = m_explorer.NewFolder(target.ToString(), checked_value<String>());
    // Remembered before the scan, so that the target is open and the new folder can have a row.
    // The slash is stripped because remembered paths are compared without one.
    AddExpandedFolder(FileExplorer::StripTrailingSlash(target.ToString()));
    Rescan();
    if (!created.IsValid())
        return;
    const checked_value<unsigned> row = FindRowByPath(created.Get());
    if (!row.IsValid())
        return;
    ScrollToRow(static_cast<int>(row.Get()));
    // Without asking, a typed name that is already taken leaves the folder under the name it was
    // created with.
    RenameItem(row.Get(), false);
}

bool FileExplorerView::IsLastSelectedFileTopEntry() const
{
    return !m_vSelectedFiles.empty() && m_explorer.IsTopEntry(m_vSelectedFiles.back());
}

// Selected folders win over selected files, and the last one of either list decides. With nothing
// selected, or a top entry last, it is the root, or an empty path if there is none.
FolderPath FileExplorerView::GetTargetFolder() const
{
    if (!m_vSelectedFolders.empty())
        return FolderPath(m_vSelectedFolders.back());
    if (m_vSelectedFiles.empty() || IsLastSelectedFileTopEntry())
        return m_explorer.m_rootFolder.IsValid() ? m_explorer.m_rootFolder.Get() : FolderPath();
    return FilePath(m_vSelectedFiles.back()).GetFolder();
}

bool FileExplorerView::HasOperableSelection() const
{
    if (!m_vSelectedFolders.empty())
        return true;
    return std::any_of(m_vSelectedFiles.begin(), m_vSelectedFiles.end(),
                       [this](const String& file) { return !m_explorer.IsTopEntry(file); });
}

// Handles files first, then folders, gathering the new paths in separate lists while the selection
// is being walked. One entry that fails doesn't stop the rest.
void FileExplorerView::MoveItems(const String& destination)
{
    // Moves stay inside the root, and so does what they take.
    if (!IsRootOrInside(destination))
        return;
    const FolderPath D(destination);
    std::vector<String> vNewFiles;
    std::vector<String> vNewFolders;
    bool bMoved = false;

    for (const String& entry : m_vSelectedFiles) {
        const FilePath source(entry);
        const FilePath target = D + source.GetName();
        const String targetText = target.ToString();
        // Letter case counts: "a" and "A" are two files here.
        if (source.ToString() == targetText || !IsInsideRoot(entry))
            continue;
        bool bReplace = false;
        if (EntryExists(targetText)) {
            if (!Native::Dialog::AskYesNo(nullptr, "Replace file?",
                                          String("File %1 already exists. Replace?").Arg(targetText), false, 0,
                                          kQuestionKind)) {
                vNewFiles.push_back(targetText);
                continue;
            }
            bReplace = true;
        }
        try {
            RenameEntry(source.ToString(), targetText, bReplace);
        } catch (const Util::Exception::FileIO&) {
            continue;
        }
        vNewFiles.push_back(targetText);
        m_sigFileRenamed(source.ToString(), targetText);
        bMoved = true;
    }

    for (const String& entry : m_vSelectedFolders) {
        const String targetText = D.ToString() + FolderPath(entry).GetName();
        if (entry == targetText)
            continue;
        // With folder moves switched off the folder stays where it is and stays selected, while
        // files still move.
        if (!m_bMoveFolders) {
            vNewFolders.push_back(entry);
            continue;
        }
        if (!IsInsideRoot(entry))
            continue;
        bool bReplace = false;
        // Only a folder leads to the question. A plain file of that name makes the rename without
        // replacement fail, and the entry is skipped.
        if (Util::Dir::Exists(FolderPath(targetText))) {
            if (!Native::Dialog::AskYesNo(nullptr, "Replace folder?",
                                          String("Folder %1 already exists. Replace?").Arg(targetText), false, 0,
                                          kQuestionKind)) {
                vNewFolders.push_back(targetText);
                continue;
            }
            bReplace = true;
        }
        try {
            RenameEntry(entry, targetText, bReplace);
        } catch (const Util::Exception::FileIO&) {
            continue;
        }
        vNewFolders.push_back(targetText);
        bMoved = true;
    }

    // When nothing moved, the selection stays as it was and no scan is needed.
    if (!bMoved)
        return;
    m_vSelectedFiles = vNewFiles;
    m_vSelectedFolders = vNewFolders;
    Rescan();
}

void FileExplorerView::DeleteSelection()
{
    // Copied before the question, so what is deleted is the selection as it stood when the user
    // was asked.
    const std::vector<String> vFiles = m_vSelectedFiles;
    const std::vector<String> vFolders = m_vSelectedFolders;
    if (!Native::Dialog::AskYesNo(nullptr, "Delete selection?", "Are you sure you want to delete the selection?",
                                  false, 0, kQuestionKind))
        return;
    {
        // The inner block ends this object's life before Rescan runs.
        CursorChanger busy(Cursor(1, 0), GetCursor(), true);
        // Files go before folders, while the folders holding them still exist. If "/r/A" and then
        // "/r/A/B" are selected, the second is skipped once the first is gone, because its parent
        // no longer resolves.
        for (const std::vector<String>* pList : {&vFiles, &vFolders}) {
            for (const String& entry : *pList) {
                // Top entries and anything outside the root are not ours.
                if (IsInsideRoot(entry))
                    Util::File::Discard(entry);
            }
        }
    }
    Rescan();
}

} // namespace UI
