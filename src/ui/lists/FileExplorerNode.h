#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace UI {

class FileExplorer;

// One visible line of the explorer (UI::FileExplorer::Row).
struct FileExplorerRow {
    bool m_bTopEntry = false;
    // The tree's top level and the top entries are level 1.
    uint32_t m_uDepth = 0;
    bool m_bFolder = false;
    bool m_bExpanded = false;
    // Folder name, file name (without extension when filtering) or top entry.
    String m_strName;
    // Folder path, full file path, or the top entry's name.
    String m_strPath;
    // For a folder: it had a sub-folder on disk when the rows were built.
    bool m_bHasChildren = true;
};

// One folder of the explorer's tree: its sub-folders (in natural order of
// their names), the files that pass the extension filter, and whether it is
// expanded. Path lookups compare the held path texts exactly. UI thread only.
class FileExplorerNode {
public:
    // Full path (folder path + "/" + name), then the name with its extension.
    typedef std::pair<String, String> FileEntry;

    FileExplorerNode(bool bRoot, FileExplorer* pExplorer, uint32_t uDepth, const std::vector<String>& vExtensions);
    virtual ~FileExplorerNode() = default;
    FileExplorerNode(const FileExplorerNode&) = default;
    FileExplorerNode(FileExplorerNode&&) = default;
    FileExplorerNode& operator=(const FileExplorerNode&) = default;
    FileExplorerNode& operator=(FileExplorerNode&&) = default;

    // Stores the path (runs of backslashes made one) and the name, then scans.
    void SetPath(const checked_value<String>& path, const String& name);
    // Rebuilds the subtree from disk; nothing without a path.
    void Scan();
    void ScanFiles();
    // Rescans the files of the node whose path is the folder (one trailing
    // "/" ignored), or of every node when it is unset; the tree stays.
    void RescanFiles(const checked_value<String>& folder);
    void BuildRows(std::vector<FileExplorerRow>& vRows, uint32_t uDepth) const;

    void GetExpandedFolders(std::vector<String>& vPaths) const;
    // Every node is expanded exactly when its path is listed; the root always.
    void SetExpandedFolders(const std::vector<String>& vPaths);
    // Expands the way to every listed file (see the model); true on a hit.
    bool ExpandToFiles(const std::vector<String>& vFiles);
    bool ToggleFolder(const String& path);
    bool SetFolderExpanded(const String& path, bool bExpand);
    // Sets the folder and everything below it, listing their paths.
    void SetSubtreeExpanded(const String& folder, bool bExpand, std::vector<String>& vPaths);
    void SortAllFiles();

    std::vector<FileExplorerNode> m_vSubFolders;
    std::vector<FileEntry> m_vFiles;
    bool m_bRoot;
    FileExplorer* m_pExplorer;
    uint32_t m_uDepth;
    std::vector<String> m_vExtensions;
    checked_value<String> m_path;
    String m_strName;
    bool m_bExpanded;

private:
    void SetExpandedFolders(const std::set<String>& paths);
    void SetSubtree(bool bExpand, std::vector<String>& vPaths);
    bool IsAccepted(const String& fullPath) const;
};

} // namespace UI
