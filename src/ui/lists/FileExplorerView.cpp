/*
 * Paints the explorer's rows as a scrolling list and keeps the selection, the remembered expanded
 * folders and the scroll position. m_vRows is a flat snapshot of the tree, so a change to the tree
 * shows only after Refresh has rebuilt it. The scroll bar counts in pixels and m_nFirstRow in
 * whole rows: UpdateScrollBar converts one way, OnScrollBarMoved the other. Selection, highlight
 * and mark are held as path texts and not as row numbers, so they still fit after a rebuild.
 * Expanded folders pass from the configuration into a list, and from there into the nodes in a
 * separate step.
 */
#include "ui/lists/FileExplorerView.h"

#include "base/ConfigFile.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollBar.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace UI {

namespace {

const int kMouseWheel = 7;

uint32_t ColorOr(const checked_value<uint32_t>& color, uint32_t uDefault)
{
    return color.IsValid() ? color.Get() : uDefault;
}

bool Contains(const std::vector<String>& vList, const String& text)
{
    return std::find(vList.begin(), vList.end(), text) != vList.end();
}

} // namespace

FileExplorerView::FileExplorerView(Frame* pFrame, Window* pParent, const String& name, Util::ConfigFile* pConfig,
                                   const String& expandedFoldersKey, const FolderPath& ownerRoot,
                                   const DIBits::Ptr& pArrowRight, const DIBits::Ptr& pArrowRightSelected,
                                   const DIBits::Ptr& pArrowDown, const DIBits::Ptr& pArrowDownSelected,
                                   const DIBits::Ptr& pFolderSelected, const DIBits::Ptr& pFolder,
                                   bool bScrollBarOutside)
    : Window(pFrame, pParent, name),
      m_pConfig(pConfig),
      m_strExpandedFoldersKey(expandedFoldersKey),
      m_bScrollBarOutside(bScrollBarOutside),
      m_pArrowRight(pArrowRight),
      m_pArrowRightSelected(pArrowRightSelected),
      m_pArrowDown(pArrowDown),
      m_pArrowDownSelected(pArrowDownSelected),
      m_pFolderSelected(pFolderSelected),
      m_pFolder(pFolder)
{
    (void)ownerRoot;
    // From here on the model orders its files through this view's SortEntries.
    m_explorer.m_pView = this;
    // An outside bar becomes a sibling of the view, since it lies beyond the view's own rectangle.
    Window* pBarParent = bScrollBarOutside ? pParent : this;
    // The cast gives null when the hooks create some other kind of window; the other methods
    // therefore test m_pScrollBar before they use it.
    m_pScrollBar = dynamic_cast<ScrollBar*>(
        pFrame->GetCanvas()->GetCreationHooks().CreateScrollBar(pFrame, pBarParent, "Scroll Bar", 1));
    if (m_pScrollBar)
        m_scrollConnection =
            m_pScrollBar->m_sigPositionChanged.connect([this](int nPosition) { OnScrollBarMoved(nPosition); }, *this);
    // The size of this one arrow sets the indent per level and the space kept for expanders,
    // whichever arrow is drawn.
    if (m_pArrowDownSelected) {
        m_nExpanderWidth = m_pArrowDownSelected->m_nWidth;
        m_nExpanderHeight = m_pArrowDownSelected->m_nHeight;
    }
}

FileExplorerView::~FileExplorerView() = default;

String FileExplorerView::GetRootPath()
{
    return m_explorer.m_rootFolder.IsValid() ? m_explorer.m_rootFolder.Get().ToString() : String();
}

void FileExplorerView::SortEntries(std::vector<FileExplorer::FileEntry>& vFiles)
{
    std::stable_sort(vFiles.begin(), vFiles.end(), &FileExplorer::CompareFileEntries);
}

// After a scan of a new root only the root itself is expanded; remembered folders open again once
// ApplyExpandedFolders and Refresh are called.
void FileExplorerView::SetRootFolder(const String& folder)
{
    m_explorer.SetRootFolder(folder);
    m_nFirstRow = 0;
    Refresh();
}

void FileExplorerView::RebuildRows()
{
    m_explorer.BuildRows(m_vRows);
}

// The rows come first, because the scroll range is worked out from their number.
void FileExplorerView::Refresh()
{
    RebuildRows();
    UpdateScrollBar();
    Invalidate();
}

void FileExplorerView::Rescan()
{
    CursorChanger busy(Cursor(1, 0), GetCursor(), true);
    // Scan is called on the node directly, past the model's methods that reset the count, so it
    // has to be done here; otherwise the previous scan's entries would shorten this one.
    m_explorer.m_uEntryCount = 0;
    m_explorer.m_pRoot->Scan();
    // The scan made new, collapsed nodes. Their state comes from m_vExpandedFolders, so a folder
    // that was open but never put in that list comes back closed.
    ApplyExpandedFolders();
    Refresh();
}

void FileExplorerView::GetTopFolders(std::vector<String>& vNames) const
{
    m_explorer.GetTopFolders(vNames);
}

void FileExplorerView::AddTopEntry(const String& name, const DIBits::Ptr& pSelectedIcon, const DIBits::Ptr& pIcon)
{
    m_explorer.AddTopEntry(name, pSelectedIcon, pIcon);
}

void FileExplorerView::SetColors(const checked_value<uint32_t>& text, const checked_value<uint32_t>& selectedText,
                                 const checked_value<uint32_t>& highlight, const checked_value<uint32_t>& selection,
                                 const checked_value<uint32_t>& border)
{
    m_textColor = text;
    m_selectedTextColor = selectedText;
    m_highlightColor = highlight;
    m_selectionColor = selection;
    m_borderColor = border;
}

void FileExplorerView::SetFonts(int nFileFont, int nFolderFont, int nHighlightFont)
{
    m_nFileFont = nFileFont;
    m_nFolderFont = nFolderFont;
    m_nHighlightFont = nHighlightFont;
}

void FileExplorerView::SetForbiddenNameCharacters(const std::vector<char>& vCharacters)
{
    m_vForbiddenNameChars = vCharacters;
}

int FileExplorerView::GetVisibleRowCount() const
{
    if (m_nRowHeight <= 0)
        return 0;
    // Rounds up so that a partly visible last row is painted too: a height of 100 with rows of 18
    // gives 117 / 18 = 6, five full rows and a piece of the sixth.
    return (GetHeight() + m_nRowHeight - 1) / m_nRowHeight;
}

// Finds only rows that were built; a path inside a collapsed folder answers unset.
checked_value<unsigned> FileExplorerView::FindRowByPath(const String& path) const
{
    for (size_t u = 0; u < m_vRows.size(); ++u) {
        if (m_vRows[u].m_strPath == path)
            return static_cast<unsigned>(u);
    }
    return checked_value<unsigned>();
}

int FileExplorerView::GetIndent(const FileExplorer::Row& row) const
{
    // Level 1 starts at the left edge. With an expander 9 wide, level 3 is indented by 2 * 11 =
    // 22. Depth 0 is handled apart because the unsigned subtraction would wrap.
    return static_cast<int>(row.m_uDepth > 0 ? row.m_uDepth - 1 : 0) * (m_nExpanderWidth + 2);
}

int FileExplorerView::GetInnerScrollBarWidth() const
{
    return m_pScrollBar && !m_bScrollBarOutside && m_pScrollBar->IsVisible() ? m_pScrollBar->GetWidth() : 0;
}

bool FileExplorerView::IsSelectedFile(const String& path) const
{
    return Contains(m_vSelectedFiles, path);
}

bool FileExplorerView::IsSelectedFolder(const String& path) const
{
    return Contains(m_vSelectedFolders, path);
}

void FileExplorerView::Paint(DrawContext& dc)
{
    const int nAlpha = GetEffectiveAlpha();
    // Row fills are fainter than text and icons: 255 becomes 125, and from 130 downwards the fill
    // is fully transparent. The clamp keeps a negative value from wrapping in the cast to a byte.
    const uint8_t uFillAlpha = static_cast<uint8_t>(std::max(0, nAlpha - 130));
    const uint8_t uAlpha = static_cast<uint8_t>(nAlpha);
    const int W = GetWidth();
    const int H = GetHeight();
    const int R = m_nRowHeight;
    const int B = GetInnerScrollBarWidth();
    const uint32_t uText = ColorOr(m_textColor, 0xffffffff);
    const uint32_t uSelectedText = ColorOr(m_selectedTextColor, 0xffffffff);
    const uint32_t uSelection = ColorOr(m_selectionColor, 0xff00ff00);
    const uint32_t uHighlight = ColorOr(m_highlightColor, 0xff008800);
    const uint32_t uBorder = ColorOr(m_borderColor, 0xff00ff00);
    Canvas* pCanvas = GetFrame()->GetCanvas();

    // Ends at the last row that is at least partly visible, or at the end of the list if that
    // comes sooner.
    const size_t uEnd = std::min(m_vRows.size(), static_cast<size_t>(std::max(0, m_nFirstRow + GetVisibleRowCount())));
    for (size_t i = static_cast<size_t>(std::max(0, m_nFirstRow)); i < uEnd; ++i) {
        const FileExplorer::Row& row = m_vRows[i];
        const int nTop = (static_cast<int>(i) - m_nFirstRow) * R;
        // Rect bounds are inclusive, hence the "- 1" on both far edges; an inner scroll bar takes
        // its width off the right one.
        const Rect rowRect(0, W - 1 - B, nTop, nTop + R - 1);
        const bool bSelectedFile = IsSelectedFile(row.m_strPath);
        const bool bHighlighted = m_highlightedPath.IsValid() && m_highlightedPath.Get() == row.m_strPath;
        if (row.m_bFolder && IsSelectedFolder(row.m_strPath))
            dc.FillRect(rowRect, 1, uSelection, uFillAlpha);
        // For a file the selection replaces the highlight, while a selected folder under the
        // highlight gets both fills.
        if (bSelectedFile)
            dc.FillRect(rowRect, 1, uSelection, uFillAlpha);
        else if (bHighlighted)
            dc.FillRect(rowRect, 1, uHighlight, uFillAlpha);
        // The row being dragged is never marked as its own drop target.
        if (m_bDragging && m_dropTargetRow.IsValid() && m_dropTargetRow.Get() == i &&
            !(m_dragSourceRow.IsValid() && m_dragSourceRow.Get() == i))
            dc.FillRect(rowRect, 0, uHighlight, uFillAlpha);

        const int nIndent = GetIndent(row);
        int nTextX = nIndent + 3;
        if (row.m_bFolder) {
            const DIBits::Ptr& pExpander = row.m_bExpanded ? m_pArrowDown : m_pArrowRight;
            const int nExpanderWidth = pExpander ? pExpander->m_nWidth : 0;
            if (pExpander && !(m_bExpandersOnlyWithChildren && !row.m_bHasChildren))
                dc.DrawBitmap(*pExpander, Rect(0, pExpander->m_nWidth - 1, 0, pExpander->m_nHeight - 1),
                              Point(nIndent + 4, nTop + (R - pExpander->m_nHeight) / 2), uAlpha);
            if (m_bShowFolderIcons && m_pFolder)
                dc.DrawBitmap(*m_pFolder, Rect(0, m_pFolder->m_nWidth - 1, 0, m_pFolder->m_nHeight - 1),
                              Point(nIndent + nExpanderWidth + 5, nTop + (R - m_pFolder->m_nHeight) / 2), uAlpha);
            // Space for the expander is kept even when none is drawn, so names on one level line
            // up. The folder icon gets the same width: at indent 0 with an expander 9 wide, the
            // text starts at 16, or at 25 with icons.
            nTextX = nIndent + m_nExpanderWidth + 7 + (m_bShowFolderIcons ? m_nExpanderWidth : 0);
        } else if (row.m_bTopEntry) {
            DIBits::Ptr pSelectedIcon;
            DIBits::Ptr pIcon;
            m_explorer.FindTopEntry(row.m_strName, pSelectedIcon, pIcon);
            // Both icons are required; with one missing, nothing is drawn and the name stays at
            // the left of the row.
            if (pSelectedIcon && pIcon) {
                const DIBits& icon = bSelectedFile ? *pSelectedIcon : *pIcon;
                dc.DrawBitmap(icon, Rect(0, icon.m_nWidth - 1, 0, icon.m_nHeight - 1),
                              Point(nIndent + 5, nTop + 4), uAlpha);
                nTextX += icon.m_nWidth + 5;
            }
        } else if (m_pFileIcon && m_pFileIconSelected) {
            const DIBits& icon = bSelectedFile ? *m_pFileIconSelected : *m_pFileIcon;
            dc.DrawBitmap(icon, Rect(0, icon.m_nWidth - 1, 0, icon.m_nHeight - 1), Point(nIndent + 5, nTop + 3),
                          uAlpha);
            // Advances by the selected icon's width in either state, so the name does not shift
            // when the file is selected.
            nTextX += m_pFileIconSelected->m_nWidth + 5;
        }

        // A folder keeps its own font under the highlight; only other rows change to the highlight
        // font.
        const int nFont = row.m_bFolder ? m_nFolderFont : (bHighlighted ? m_nHighlightFont : m_nFileFont);
        if (Font* pFont = pCanvas->GetFont(checked_value<unsigned>(static_cast<unsigned>(nFont)), false)) {
            const bool bMarked = m_markedPath.IsValid() && m_markedPath.Get() == row.m_strPath;
            const String text = bMarked ? String("*") + row.m_strName : row.m_strName;
            // Centres the text in the row: with the top at 36, a row height of 18 and a font
            // height of 12 it starts at 36 + 9 - 6 = 39, before the offset.
            const int nTextY = nTop + R / 2 - pFont->GetHeight() / 2 + m_nTextOffsetY;
            dc.DrawText(*pFont, Point(nTextX, nTextY), text, bSelectedFile ? uSelectedText : uText, uAlpha);
        }
    }

    // Drawn after the rows so that their fills cannot cover it, one rectangle for each pixel of
    // width, each a pixel further in.
    for (int n = 0; n < m_nBorderWidth; ++n)
        dc.FillRect(Rect(n, W - 1 - n, n, H - 1 - n), 0, uBorder, uAlpha);
    Window::Paint(dc);
}

void FileExplorerView::UpdateScrollBar()
{
    // The pixels by which the rows exceed the view: 30 rows of 18 with 6 visible give 540 - 108 =
    // 432, which is first row 24. The product is formed in 64 bits because a long list could
    // overflow an int, and it is capped before it goes to the bar.
    const int64_t M = int64_t(m_nRowHeight) * int64_t(m_vRows.size()) - int64_t(m_nRowHeight) * GetVisibleRowCount();
    // Everything fits, so the list returns to the top; otherwise it could stay scrolled after
    // folders were collapsed, with the bar hidden.
    if (M < 0)
        m_nFirstRow = 0;
    if (!m_pScrollBar)
        return;
    const int nMax = static_cast<int>(std::min<int64_t>(M, INT32_MAX));
    m_pScrollBar->SetRange(std::make_pair(0, nMax), m_pScrollBar->GetPosition(), m_pScrollBar->GetPageSize());
    m_pScrollBar->SetRange(std::make_pair(0, nMax), m_nFirstRow * m_nRowHeight, m_pScrollBar->GetPageSize());
    if (M >= 0)
        m_pScrollBar->Show();
    else
        m_pScrollBar->Hide();
}

void FileExplorerView::OnScrollBarMoved(int nPosition)
{
    // Guards the division below.
    if (m_nRowHeight <= 0)
        return;
    // The list moves by whole rows: position 45 with rows of 18 gives first row 2. The rows
    // themselves are unchanged, so a repaint is enough.
    m_nFirstRow = static_cast<int>(std::floor(double(nPosition) / m_nRowHeight));
    Invalidate();
    OnScrolled();
}

// Moves the list just far enough to show the whole row and does nothing when it is already in
// view. In a view 100 high with rows of 18, first row 0 shows rows 0 to 4 in full; asking for row
// 7 moves the first row to 3.
void FileExplorerView::ScrollToRow(int nRow)
{
    if (!m_pScrollBar || !m_pScrollBar->HasRange() || m_nRowHeight <= 0)
        return;
    int nFirst = m_nFirstRow;
    // Rounds down, unlike GetVisibleRowCount, so that a row cut off at the bottom counts as not
    // visible.
    const int nLast = nFirst + GetHeight() / m_nRowHeight - 1;
    // The view is lower than one row, so no row could be shown in full.
    if (nLast < nFirst)
        return;
    if (nRow < nFirst)
        nFirst = nRow;
    else if (nRow > nLast)
        nFirst += nRow - nLast;
    else
        return;
    const int nCount = static_cast<int>(m_vRows.size());
    // Keeps the first row inside the list; for an empty list the inner result is -1 and the outer
    // maximum makes it 0.
    m_nFirstRow = std::max(0, std::min(nFirst, nCount - 1));
    // Also moves the scroll bar, whose position is derived from m_nFirstRow.
    Refresh();
}

// Does nothing for a path without a row, so folders on the way must be expanded and the rows
// rebuilt beforehand.
void FileExplorerView::ScrollToPath(const String& path)
{
    const checked_value<unsigned> row = FindRowByPath(path);
    if (row.IsValid())
        ScrollToRow(static_cast<int>(row.Get()));
}

// Follows the file added last; the folders matter only when no file is selected.
void FileExplorerView::ScrollToSelection()
{
    String target;
    if (!m_vSelectedFiles.empty())
        target = m_vSelectedFiles.back();
    else if (!m_vSelectedFolders.empty())
        target = m_vSelectedFolders.back();
    else
        return;
    ScrollToPath(target);
}

void FileExplorerView::OnRectChanged()
{
    if (m_pScrollBar) {
        const int H = GetHeight();
        m_pScrollBar->SetHeight(H);
        // The page size is the view's height in pixels, the same unit as the range.
        m_pScrollBar->SetRange(std::make_pair(m_pScrollBar->GetMin(), m_pScrollBar->GetMax()),
                               m_pScrollBar->GetPosition(), H);
        if (m_bScrollBarOutside) {
            const Point& origin = GetOrigin();
            // An outside bar is placed in frame coordinates, 3 pixels right of the view; an inner
            // one is placed relative to the view, against its right edge.
            m_pScrollBar->SetRectInFrame(origin.x + GetWidth() + 3, origin.y, m_pScrollBar->GetWidth(), H);
        } else {
            m_pScrollBar->SetRect(GetWidth() - m_pScrollBar->GetWidth(), 0, m_pScrollBar->GetWidth(), H);
        }
    }
    // The number of visible rows depends on the height, so the range has to be worked out again
    // after a resize.
    UpdateScrollBar();
}

bool FileExplorerView::Wheel(const Point& point, int nDelta, unsigned uFlags)
{
    if (!m_pScrollBar)
        return false;
    const Point& origin = GetOrigin();
    const Point& barOrigin = m_pScrollBar->GetOrigin();
    // Goes from view to frame coordinates and then to the bar's. With the view at (200, 50) and
    // the bar at (503, 50), the point (10, 20) becomes (-293, 20), so it may lie outside the bar.
    const Point barPoint(point.x + origin.x - barOrigin.x, point.y + origin.y - barOrigin.y);
    return GetFrame()->SendMouseEventToWindow(kMouseWheel, m_pScrollBar, barPoint, uFlags, nDelta);
}

bool FileExplorerView::RightDown(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    return true;
}

// Adding a path again does not move it to the end, so GetLastSelectedFile answers the newest path
// that was not yet selected when added.
void FileExplorerView::AddSelectedFile(const String& path)
{
    if (!IsSelectedFile(path))
        m_vSelectedFiles.push_back(path);
}

void FileExplorerView::AddSelectedFolder(const String& path)
{
    if (!IsSelectedFolder(path))
        m_vSelectedFolders.push_back(path);
}

checked_value<String> FileExplorerView::GetLastSelectedFile() const
{
    return m_vSelectedFiles.empty() ? checked_value<String>() : checked_value<String>(m_vSelectedFiles.back());
}

void FileExplorerView::AddExpandedFolder(const String& path)
{
    if (!Contains(m_vExpandedFolders, path))
        m_vExpandedFolders.push_back(path);
}

void FileExplorerView::AddExpandedFolders(const std::vector<String>& vPaths)
{
    // The set replaces a search through the whole list for each path and also drops repeats within
    // vPaths; the list itself keeps its order.
    std::set<String> remembered(m_vExpandedFolders.begin(), m_vExpandedFolders.end());
    for (const String& path : vPaths) {
        if (remembered.insert(path).second)
            m_vExpandedFolders.push_back(path);
    }
}

void FileExplorerView::RemoveExpandedFolder(const String& path)
{
    m_vExpandedFolders.erase(std::remove(m_vExpandedFolders.begin(), m_vExpandedFolders.end(), path),
                             m_vExpandedFolders.end());
}

void FileExplorerView::RemoveExpandedFolders(const std::vector<String>& vPaths)
{
    const std::set<String> removed(vPaths.begin(), vPaths.end());
    m_vExpandedFolders.erase(std::remove_if(m_vExpandedFolders.begin(), m_vExpandedFolders.end(),
                                            [&removed](const String& path) { return removed.count(path) != 0; }),
                             m_vExpandedFolders.end());
}

void FileExplorerView::KeepEachExpandedFolderOnce()
{
    // Captured by reference, so copies of the predicate made by the algorithm share one set; the
    // first occurrence of a path stays.
    std::set<String> seen;
    m_vExpandedFolders.erase(std::remove_if(m_vExpandedFolders.begin(), m_vExpandedFolders.end(),
                                            [&seen](const String& path) { return !seen.insert(path).second; }),
                             m_vExpandedFolders.end());
}

// Replaces the list instead of adding to it: remembered folders that are not expanded in the
// present tree are dropped, and the root's path is included.
void FileExplorerView::CollectExpandedFolders()
{
    m_explorer.GetExpandedFolders(m_vExpandedFolders);
}

// Changes only the flags of the nodes; Refresh has to follow before the change is seen.
void FileExplorerView::ApplyExpandedFolders()
{
    m_explorer.m_pRoot->SetExpandedFolders(m_vExpandedFolders);
}

// Fills only the list, so ApplyExpandedFolders must be called to open the folders. With no stored
// text the present list is kept.
void FileExplorerView::LoadExpandedFolders()
{
    if (!m_pConfig)
        return;
    const String remembered = m_pConfig->GetString(m_strExpandedFoldersKey, String());
    if (remembered.IsEmpty())
        return;
    // Earlier versions appended a folder at every expansion.
    m_vExpandedFolders = remembered.Split('|');
    KeepEachExpandedFolderOnce();
}

// The separator has to stay the same as the one LoadExpandedFolders splits on.
void FileExplorerView::SaveExpandedFolders()
{
    if (m_pConfig)
        m_pConfig->SetString(m_strExpandedFoldersKey, String::Join("|", m_vExpandedFolders));
}

} // namespace UI
