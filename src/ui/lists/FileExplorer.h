#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/String.h"
#include "ui/graphics/DIBits.h"
#include "ui/lists/FileExplorerNode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class FileExplorerView;

// The folder tree behind the file explorer view: one root folder scanned
// into nodes, files filtered by extension (".xml"), natural ordering, the
// rows of the visible part, and names for new folders and files. It draws
// nothing and emits nothing; the view calls it and repaints. Scans read the
// disk synchronously and stop after 9999 entries or 9 levels below the root.
// UI thread only.
class FileExplorer {
public:
    typedef FileExplorerRow Row;
    typedef FileExplorerNode::FileEntry FileEntry;

    // A line above the tree; the name is also the row's path.
    struct TopEntry {
        String m_strName;
        DIBits::Ptr m_pSelectedIcon;
        DIBits::Ptr m_pIcon;
    };

    // A scan takes entries while the count stays below this.
    static constexpr uint32_t kMaxEntries = 10000;
    // Rows stop growing once more than this many are built.
    static constexpr size_t kMaxRows = 3000;

    FileExplorer();
    virtual ~FileExplorer();
    FileExplorer(const FileExplorer&) = delete;
    FileExplorer& operator=(const FileExplorer&) = delete;

    // Scans the folder unless it already is the root (one trailing "/"
    // ignored; the normalised texts compared with case, as the file system
    // does).
    void SetRootFolder(const String& folder);
    void BuildRows(std::vector<Row>& vRows) const;
    void RescanFiles(const checked_value<String>& folder);
    void GetExpandedFolders(std::vector<String>& vPaths) const;
    bool ExpandToFiles(const std::vector<String>& vFiles);
    bool SetFolderExpanded(const String& path, bool bExpand);
    void SetSubtreeExpanded(const String& folder, bool bExpand, std::vector<String>& vPaths);
    // The names of the root's sub-folders.
    void GetTopFolders(std::vector<String>& vNames) const;
    void SortAllFiles();
    // Through the view's sort order when there is a view.
    void SortFiles(std::vector<FileEntry>& vFiles) const;
    void AddTopEntry(const String& name, const DIBits::Ptr& pSelectedIcon, const DIBits::Ptr& pIcon);
    bool FindTopEntry(const String& name, DIBits::Ptr& pSelectedIcon, DIBits::Ptr& pIcon) const;
    bool IsTopEntry(const String& name) const;

    // Creates "New Folder" (or the name), numbered when taken, in the parent;
    // answers its path without a trailing "/", unset when nothing was made.
    checked_value<String> NewFolder(const String& parent, const checked_value<String>& name);
    // The base name, else with " 2" to " 999"; the plain name when all are
    // taken (a file of the name does not count).
    FolderPath MakeUniqueFolderPath(const FolderPath& parent, const String& baseName) const;
    // The first name with the first filter extension at which nothing
    // exists: the base name, then " 2", " 3" and on without a limit.
    FilePath MakeUniqueFilePath(const FolderPath& folder, const String& baseName) const;

    static String StripTrailingSlash(const String& text);
    static String RemoveExtension(const String& name);
    static bool CompareFileEntries(const FileEntry& a, const FileEntry& b);
    // Digit runs compare by value, other runs byte-wise as signed bytes.
    static bool NaturalLess(const String& a, const String& b);

    FileExplorerView* m_pView = nullptr;
    checked_value<FolderPath> m_rootFolder;
    std::unique_ptr<FileExplorerNode> m_pRoot;
    std::vector<TopEntry> m_vTopEntries;
    std::vector<String> m_vExtensions;
    // The view renames in place and moves by drag only when set.
    bool m_bEditable = false;
    uint32_t m_uEntryCount = 0;
    uint32_t m_uMaxDepth = 8;
};

} // namespace UI
