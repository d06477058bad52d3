#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"
#include "ui/lists/FileExplorer.h"
#include "ui/native/AccessibleControls.h"

#include <cstdint>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace UI {

class ScrollBar;

// One folder tree of the disk as rows: folders with an expander and an icon,
// their files below them, optional top entries above the tree. Keeps the
// user's selection, scrolls with a vertical scroll bar, and renames, moves,
// deletes and creates entries on disk, never outside its root folder. The
// preset browser derives from it. UI thread only.
class FileExplorerView : public Window, public DialogFadingControl, public Native::AccessibleFileExplorerControl {
public:
    // The six images, none null; the size of pArrowDownSelected gives the
    // expander's. The folder argument is the owner's and not used here.
    FileExplorerView(Frame* pFrame, Window* pParent, const String& name, Util::ConfigFile* pConfig,
                     const String& expandedFoldersKey, const FolderPath& ownerRoot, const DIBits::Ptr& pArrowRight,
                     const DIBits::Ptr& pArrowRightSelected, const DIBits::Ptr& pArrowDown,
                     const DIBits::Ptr& pArrowDownSelected, const DIBits::Ptr& pFolderSelected,
                     const DIBits::Ptr& pFolder, bool bScrollBarOutside);
    ~FileExplorerView() override;

    // --- Window ---------------------------------------------------------------
    void Paint(DrawContext& dc) override;
    bool HasAccessibleChildren() override { return false; }
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    // --- Own virtual operations -------------------------------------------------
    // The root folder's text, ending in "/".
    virtual String GetRootPath();
    // Sorts one folder's files; by default the natural order of the
    // lower-cased names.
    virtual void SortEntries(std::vector<FileExplorer::FileEntry>& vFiles);
    // A new folder in the target folder, then its rename in place.
    virtual void NewFolderAndRename();
    // After the scroll bar moved the rows.
    virtual void OnScrolled() {}
    // For each folder an expander click opened or closed.
    virtual void OnFolderExpansionChanged(const FolderPath& folder, bool bExpanded)
    {
        (void)folder;
        (void)bExpanded;
    }

    // --- Tree and rows ----------------------------------------------------------
    void SetRootFolder(const String& folder);
    // Rows from the model, scroll bar, repaint.
    void Refresh();
    // The whole tree from disk again, keeping the remembered expanded folders.
    void Rescan();
    void GetTopFolders(std::vector<String>& vNames) const;
    void AddTopEntry(const String& name, const DIBits::Ptr& pSelectedIcon, const DIBits::Ptr& pIcon);
    // Text, selected text, highlight, selection, border; unset means default.
    void SetColors(const checked_value<uint32_t>& text, const checked_value<uint32_t>& selectedText,
                   const checked_value<uint32_t>& highlight, const checked_value<uint32_t>& selection,
                   const checked_value<uint32_t>& border);
    void SetFonts(int nFileFont, int nFolderFont, int nHighlightFont);
    // Characters refused in typed names, besides "/" and NUL.
    void SetForbiddenNameCharacters(const std::vector<char>& vCharacters);
    const std::vector<FileExplorer::Row>& GetRows() const { return m_vRows; }
    int GetFirstVisibleRow() const { return m_nFirstRow; }
    int GetVisibleRowCount() const;
    int GetRowHeight() const { return m_nRowHeight; }
    checked_value<unsigned> FindRowByPath(const String& path) const;
    ScrollBar* GetScrollBar() const { return m_pScrollBar; }
    FileExplorer& GetExplorer() { return m_explorer; }

    // --- Scrolling --------------------------------------------------------------
    void UpdateScrollBar();
    void ScrollToRow(int nRow);
    void ScrollToPath(const String& path);
    void ScrollToSelection();

    // --- Selection and expanded folders ------------------------------------------
    void AddSelectedFile(const String& path);
    void AddSelectedFolder(const String& path);
    void ClearSelectedFiles() { m_vSelectedFiles.clear(); }
    void ClearSelectedFolders() { m_vSelectedFolders.clear(); }
    bool HasSelectedFolders() const { return !m_vSelectedFolders.empty(); }
    checked_value<String> GetLastSelectedFile() const;
    // The first row holding the last selected file or folder.
    checked_value<unsigned> FindCurrentRow() const;
    // Every file and top-entry row between the first and last selected file.
    void ExtendFileSelection();
    void UpdateDropTarget(const Point& point);
    // The remembered expanded folders hold each path once, in the order they
    // were first remembered: a path already there is not appended again.
    void AddExpandedFolder(const String& path);
    // Appends the paths not yet remembered, in one pass however long the list.
    void AddExpandedFolders(const std::vector<String>& vPaths);
    void RemoveExpandedFolder(const String& path);
    // Removes every occurrence of each path, in one pass over the list.
    void RemoveExpandedFolders(const std::vector<String>& vPaths);
    void CollectExpandedFolders();
    void ApplyExpandedFolders();
    // The list stored under the view's key, each path once in its first
    // place, however often the stored text repeats it; nothing without a store.
    void LoadExpandedFolders();
    void SaveExpandedFolders();

    // --- File operations ----------------------------------------------------------
    // Renames the row's entry through the inline editor; answers the new path,
    // the old one when nothing was renamed, "" for a row past the end. A typed
    // name holding "/", NUL or a forbidden character, or "." or "..", is
    // refused like a cancel. An existing entry is replaced only when bAsk is
    // set and the user agrees.
    String RenameItem(unsigned uRow, bool bAsk);
    String RenamePath(const String& path, bool bAsk);
    FolderPath GetTargetFolder() const;
    bool IsLastSelectedFileTopEntry() const;
    bool HasOperableSelection() const;
    // Moves the selection into the folder, which must lie in the root.
    void MoveItems(const String& destination);
    // Moves the selection to the trash after a question.
    void DeleteSelection();

    // The owner reads these and sets the marked path directly.
    Signal<const String&, bool> m_sigFileSelected;
    Signal<const String&, bool> m_sigFolderSelected;
    Signal<> m_sigFolderSelectionChanged;
    Signal<const String&, const String&> m_sigFileRenamed;
    Signal<const String&, const String&> m_sigFolderRenamed;

    checked_value<String> m_highlightedPath;
    checked_value<String> m_markedPath;
    bool m_bMoveFolders = true;
    std::vector<String> m_vSelectedFiles;
    std::vector<String> m_vSelectedFolders;
    std::vector<String> m_vExpandedFolders;

protected:
    void OnScrollBarMoved(int nPosition);
    // Geometry and hit tests, in the view's coordinates.
    int GetIndent(const FileExplorer::Row& row) const;
    int GetInnerScrollBarWidth() const;
    checked_value<unsigned> RowAt(const Point& point) const;
    checked_value<unsigned> ExpanderAt(const Point& point) const;
    void RebuildRows();
    // The text of the folder holding the path, ending in "/".
    static String FolderTextOf(const String& path);
    // Whether an entry at the path lies strictly inside the root folder, on
    // disk as well as by its text.
    bool IsInsideRoot(const String& path) const;
    // Whether the folder is the root or lies inside it.
    bool IsRootOrInside(const String& folder) const;
    bool IsAcceptableName(const String& name) const;
    bool IsSelectedFile(const String& path) const;
    bool IsSelectedFolder(const String& path) const;
    // Drops every later repeat of a remembered path.
    void KeepEachExpandedFolderOnce();

    FileExplorer m_explorer;
    std::vector<FileExplorer::Row> m_vRows;
    Util::ConfigFile* m_pConfig;
    String m_strExpandedFoldersKey;
    bool m_bScrollBarOutside;
    bool m_bDragging = false;
    checked_value<unsigned> m_dragSourceRow;
    checked_value<unsigned> m_dropTargetRow;
    int m_nFileFont = 0;
    int m_nFolderFont = 0;
    int m_nHighlightFont = 0;
    checked_value<uint32_t> m_textColor;
    checked_value<uint32_t> m_selectedTextColor;
    checked_value<uint32_t> m_selectionColor;
    checked_value<uint32_t> m_highlightColor;
    checked_value<uint32_t> m_borderColor;
    std::vector<char> m_vForbiddenNameChars;
    int m_nRowHeight = 19;
    ScrollBar* m_pScrollBar = nullptr;
    int m_nFirstRow = 0;
    int m_nBorderWidth = 1;
    DIBits::Ptr m_pArrowRight;
    DIBits::Ptr m_pArrowRightSelected;
    DIBits::Ptr m_pArrowDown;
    DIBits::Ptr m_pArrowDownSelected;
    DIBits::Ptr m_pFolderSelected;
    DIBits::Ptr m_pFolder;
    DIBits::Ptr m_pFileIcon;
    DIBits::Ptr m_pFileIconSelected;
    bool m_bShowFolderIcons = true;
    bool m_bExpandersOnlyWithChildren = false;
    int m_nExpanderWidth = 11;
    int m_nExpanderHeight = 11;
    int m_nTextOffsetY = 0;

private:
    ScopedConnection m_scrollConnection;
};

} // namespace UI
