/*
 * Reads one folder's sub-folders and files from disk and repeats this in child nodes that are held
 * by value, so a node owns its whole subtree. Scans share the entry count in the explorer, which
 * the caller resets beforehand and which stops the recursion at the limit. Expansion is a flag on
 * each node; the methods that set, list or look it up walk the tree depth first and leave the disk
 * alone. BuildRows flattens the expanded part into rows, parents before children and sub-folders
 * before files.
 */
#include "ui/lists/FileExplorerNode.h"

#include "base/Dir.h"
#include "base/File.h"
#include "base/Path.h"
#include "ui/lists/FileExplorer.h"

#include <algorithm>

namespace UI {

namespace {

// The listing counts fifos and devices among the non-files; the tree shows
// real folders only (links followed).
void ListSubFolders(const String& path, std::vector<String>& vNames)
{
    Util::Dir::ListFolders(path, vNames, String(), false);
    vNames.erase(std::remove_if(vNames.begin(), vNames.end(),
                                [&path](const String& name) {
                                    return !Util::Dir::Exists(FolderPath(path + "/" + name));
                                }),
                 vNames.end());
}

} // namespace

FileExplorerNode::FileExplorerNode(bool bRoot, FileExplorer* pExplorer, uint32_t uDepth,
                                   const std::vector<String>& vExtensions)
    : m_bRoot(bRoot), m_pExplorer(pExplorer), m_uDepth(uDepth), m_vExtensions(vExtensions), m_bExpanded(bRoot)
{
}

void FileExplorerNode::SetPath(const checked_value<String>& path, const String& name)
{
    m_path = path;
    if (m_path.IsValid()) {
        String text = m_path.Get();
        // One replacement can leave a new pair behind in a longer run of backslashes, so this
        // repeats until no pair is found.
        while (text.Find("\\\\").IsValid())
            text = text.Replace(String("\\\\"), String("\\"));
        m_path = text;
    }
    m_strName = name;
    Scan();
}

// The old sub-folder nodes are destroyed and the new ones start collapsed, so pointers to them
// become invalid and their expansion is lost; a caller that wants it back applies its remembered
// list afterwards.
void FileExplorerNode::Scan()
{
    if (!m_path.IsValid())
        return;
    // With the maximum at 8 and the root at depth 0, a node at depth 8 still creates children;
    // those are at depth 9, skip this block and take only their files.
    if (m_uDepth <= m_pExplorer->m_uMaxDepth) {
        m_vSubFolders.clear();
        std::vector<String> vNames;
        ListSubFolders(m_path.Get(), vNames);
        // Folder names are compared as they are, while file names are lower-cased first: the
        // folder "B" comes before "a", the file "a" before "B".
        std::stable_sort(vNames.begin(), vNames.end(), &FileExplorer::NaturalLess);
        for (const String& name : vNames) {
            // The entry that brings the count to 10000 is refused, so 9999 are taken. The count is
            // shared and stays at the limit, so each parent also stops at its next sub-folder or
            // file when the recursion returns to it.
            if (++m_pExplorer->m_uEntryCount >= FileExplorer::kMaxEntries) {
                // The scan is over: this node takes no files either.
                m_vFiles.clear();
                return;
            }
            // The node is put in its place before it scans. A later emplace_back may move it,
            // which is harmless because nodes keep no pointers to their parent or to each other.
            m_vSubFolders.emplace_back(false, m_pExplorer, m_uDepth + 1, m_vExtensions);
            m_vSubFolders.back().SetPath(String("%1%2%3").Arg(m_path.Get()).Arg("/").Arg(name), name);
        }
    }
    ScanFiles();
}

bool FileExplorerNode::IsAccepted(const String& fullPath) const
{
    if (m_vExtensions.empty())
        return true;
    // The filter entries include their dot, so one is put in front of the extension before the
    // exact comparison.
    const String dotted = String(".") + FilePath(fullPath).GetExtension();
    return std::find(m_vExtensions.begin(), m_vExtensions.end(), dotted) != m_vExtensions.end();
}

void FileExplorerNode::ScanFiles()
{
    m_vFiles.clear();
    if (!m_path.IsValid())
        return;
    std::vector<String> vNames;
    Util::Dir::ListFiles(m_path.Get(), vNames, String(), false, false);
    // Each listed name counts towards the limit, including those the filter then rejects.
    for (const String& name : vNames) {
        // Past the limit the entries taken so far stay in listing order.
        if (++m_pExplorer->m_uEntryCount >= FileExplorer::kMaxEntries)
            return;
        const String fullPath = m_path.Get() + "/" + name;
        if (IsAccepted(fullPath))
            m_vFiles.emplace_back(fullPath, name);
    }
    m_pExplorer->SortFiles(m_vFiles);
}

void FileExplorerNode::RescanFiles(const checked_value<String>& folder)
{
    if (!m_path.IsValid())
        return;
    if (!folder.IsValid() || FileExplorer::StripTrailingSlash(folder.Get()) == m_path.Get())
        ScanFiles();
    // The walk goes on after a match too. Only file lists are renewed, so a folder created on disk
    // meanwhile gets no node until the next Scan.
    for (FileExplorerNode& node : m_vSubFolders)
        node.RescanFiles(folder);
}

void FileExplorerNode::BuildRows(std::vector<FileExplorerRow>& vRows, uint32_t uDepth) const
{
    // Tested once per node and not in the file loop below, so the files of a single folder can
    // carry the list past the limit.
    if (vRows.size() > FileExplorer::kMaxRows)
        return;
    if (!m_bRoot) {
        // Asks the disk and not m_vSubFolders, so a folder at the depth limit, which has no child
        // nodes, still reports its sub-folders. The price is a directory listing for each folder
        // row on every build.
        std::vector<String> vNames;
        if (m_path.IsValid())
            ListSubFolders(m_path.Get(), vNames);
        FileExplorerRow row;
        row.m_uDepth = uDepth;
        row.m_bFolder = true;
        row.m_bExpanded = m_bExpanded;
        row.m_strName = m_strName;
        row.m_strPath = m_path.IsValid() ? m_path.Get() : String();
        row.m_bHasChildren = !vNames.empty();
        vRows.push_back(row);
    }
    if (!m_bExpanded)
        return;
    for (const FileExplorerNode& node : m_vSubFolders)
        node.BuildRows(vRows, uDepth + 1);
    for (const FileEntry& file : m_vFiles) {
        FileExplorerRow row;
        row.m_uDepth = uDepth + 1;
        // Only the shown name loses its extension; the path keeps it, because selection and
        // lookups work with the path.
        row.m_strName = m_vExtensions.empty() ? file.second : FileExplorer::RemoveExtension(file.second);
        row.m_strPath = file.first;
        vRows.push_back(row);
    }
}

void FileExplorerNode::GetExpandedFolders(std::vector<String>& vPaths) const
{
    // An expanded folder inside a collapsed one is listed too, so its state survives while its
    // parent is closed.
    if (m_bExpanded && m_path.IsValid())
        vPaths.push_back(m_path.Get());
    for (const FileExplorerNode& node : m_vSubFolders)
        node.GetExpandedFolders(vPaths);
}

void FileExplorerNode::SetExpandedFolders(const std::vector<String>& vPaths)
{
    // The remembered list may be long: each node looks itself up, not
    // through the whole list.
    SetExpandedFolders(std::set<String>(vPaths.begin(), vPaths.end()));
}

void FileExplorerNode::SetExpandedFolders(const std::set<String>& paths)
{
    m_bExpanded = m_bRoot || (m_path.IsValid() && paths.count(m_path.Get()) != 0);
    for (FileExplorerNode& node : m_vSubFolders)
        node.SetExpandedFolders(paths);
}

bool FileExplorerNode::ExpandToFiles(const std::vector<String>& vFiles)
{
    bool bHit = false;
    // The call stands before "|| bHit" on purpose: the other way round, the first hit would skip
    // the remaining sub-folders and leave their flags unset.
    for (FileExplorerNode& node : m_vSubFolders)
        bHit = node.ExpandToFiles(vFiles) || bHit;
    if (!bHit) {
        for (const FileEntry& file : m_vFiles) {
            if (std::find(vFiles.begin(), vFiles.end(), file.first) != vFiles.end()) {
                bHit = true;
                break;
            }
        }
    }
    // A folder with sub-folders ends up expanded even without a hit; a folder without any opens
    // only when it holds one of the files itself.
    m_bExpanded = bHit || !m_vSubFolders.empty();
    return bHit;
}

bool FileExplorerNode::ToggleFolder(const String& path)
{
    if (m_path.IsValid() && m_path.Get() == path) {
        m_bExpanded = !m_bExpanded;
        return true;
    }
    for (FileExplorerNode& node : m_vSubFolders) {
        if (node.ToggleFolder(path))
            return true;
    }
    return false;
}

// Answers false when no node holds exactly this path, for instance when it carries a trailing "/".
// A collapsed parent does not hide the folder from this search.
bool FileExplorerNode::SetFolderExpanded(const String& path, bool bExpand)
{
    if (m_path.IsValid() && m_path.Get() == path) {
        m_bExpanded = bExpand;
        return true;
    }
    for (FileExplorerNode& node : m_vSubFolders) {
        if (node.SetFolderExpanded(path, bExpand))
            return true;
    }
    return false;
}

void FileExplorerNode::SetSubtree(bool bExpand, std::vector<String>& vPaths)
{
    // The root has no row that could open it again, so it stays expanded even when its subtree is
    // collapsed.
    m_bExpanded = bExpand || m_bRoot;
    vPaths.push_back(m_path.IsValid() ? m_path.Get() : String());
    for (FileExplorerNode& node : m_vSubFolders) {
        if (node.m_path.IsValid())
            node.SetSubtree(bExpand, vPaths);
    }
}

void FileExplorerNode::SetSubtreeExpanded(const String& folder, bool bExpand, std::vector<String>& vPaths)
{
    // Normalised texts compared with case: the file system tells "a" from "A".
    if (m_path.IsValid() && FilePath(m_path.Get()).ToString() == FilePath(folder).ToString()) {
        m_bExpanded = bExpand || m_bRoot;
        // The folder is listed with the caller's text, those below it with their own held paths.
        // Pass the path as a row gives it, so that later exact lookups match.
        vPaths.push_back(folder);
        for (FileExplorerNode& node : m_vSubFolders) {
            if (node.m_path.IsValid())
                node.SetSubtree(bExpand, vPaths);
        }
        return;
    }
    for (FileExplorerNode& node : m_vSubFolders) {
        // A match appends at least one path, so a longer list is the sign that the folder was
        // found and the search can end.
        const size_t uBefore = vPaths.size();
        node.SetSubtreeExpanded(folder, bExpand, vPaths);
        if (vPaths.size() != uBefore)
            return;
    }
}

// Reorders the lists in memory without reading the disk; rows that were already built keep the old
// order.
void FileExplorerNode::SortAllFiles()
{
    m_pExplorer->SortFiles(m_vFiles);
    for (FileExplorerNode& node : m_vSubFolders)
        node.SortAllFiles();
}

} // namespace UI
