#include "ui/lists/FileExplorerView.h"

#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"

#include <algorithm>

namespace UI {

namespace {

const unsigned kControlFlag = 0x08;
const unsigned kShiftFlag = 0x10;

enum : int {
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
};

} // namespace

checked_value<unsigned> FileExplorerView::RowAt(const Point& point) const
{
    const int R = m_nRowHeight;
    if (R <= 0 || point.x < 0 || point.x > GetWidth() - 1 || point.y < 0)
        return checked_value<unsigned>();
    const int k = point.y / R;
    if (k >= GetVisibleRowCount())
        return checked_value<unsigned>();
    const int64_t nRow = int64_t(m_nFirstRow) + k;
    if (nRow < 0 || nRow >= static_cast<int64_t>(m_vRows.size()))
        return checked_value<unsigned>();
    return static_cast<unsigned>(nRow);
}

checked_value<unsigned> FileExplorerView::ExpanderAt(const Point& point) const
{
    const checked_value<unsigned> row = RowAt(point);
    if (!row.IsValid() || !m_vRows[row.Get()].m_bFolder)
        return checked_value<unsigned>();
    const int nIndent = GetIndent(m_vRows[row.Get()]);
    if (point.x < nIndent || point.x > nIndent + m_nExpanderWidth + 1)
        return checked_value<unsigned>();
    return row;
}

checked_value<unsigned> FileExplorerView::FindCurrentRow() const
{
    for (size_t u = 0; u < m_vRows.size(); ++u) {
        const String& path = m_vRows[u].m_strPath;
        if ((!m_vSelectedFiles.empty() && path == m_vSelectedFiles.back()) ||
            (!m_vSelectedFolders.empty() && path == m_vSelectedFolders.back()))
            return static_cast<unsigned>(u);
    }
    return checked_value<unsigned>();
}

void FileExplorerView::ExtendFileSelection()
{
    checked_value<size_t> lowest;
    size_t uHighest = 0;
    for (size_t u = 0; u < m_vRows.size(); ++u) {
        if (IsSelectedFile(m_vRows[u].m_strPath)) {
            if (!lowest.IsValid())
                lowest = u;
            uHighest = u;
        }
    }
    if (!lowest.IsValid())
        return;
    for (size_t u = lowest.Get(); u <= uHighest; ++u) {
        if (!m_vRows[u].m_bFolder)
            AddSelectedFile(m_vRows[u].m_strPath);
    }
}

void FileExplorerView::UpdateDropTarget(const Point& point)
{
    if (!m_bDragging)
        return;
    m_dropTargetRow = RowAt(point);
    Invalidate();
}

bool FileExplorerView::LeftDown(const Point& point, unsigned uFlags)
{
    GetFrame()->SetMouseCapture(this);
    const bool bExtend = (uFlags & (kShiftFlag | kControlFlag)) != 0;
    const checked_value<unsigned> expander = ExpanderAt(point);
    if (expander.IsValid()) {
        const FileExplorer::Row row = m_vRows[expander.Get()];
        const bool bWasExpanded = row.m_bExpanded;
        std::vector<String> vChanged;
        if (Keyboard::IsAltDown()) {
            m_explorer.m_pRoot->SetSubtreeExpanded(row.m_strPath, !bWasExpanded, vChanged);
        } else {
            m_explorer.m_pRoot->ToggleFolder(row.m_strPath);
            vChanged.push_back(row.m_strPath);
        }
        Refresh();
        for (const String& path : vChanged)
            OnFolderExpansionChanged(FolderPath(path), !bWasExpanded);
        if (bWasExpanded)
            RemoveExpandedFolders(vChanged);
        else
            AddExpandedFolders(vChanged);
    } else if (const checked_value<unsigned> hit = RowAt(point); hit.IsValid()) {
        if (m_explorer.m_bEditable) {
            m_bDragging = true;
            m_dragSourceRow = hit;
            UpdateDropTarget(point);
        }
        const FileExplorer::Row row = m_vRows[hit.Get()];
        if (row.m_bFolder) {
            if (!IsSelectedFolder(row.m_strPath) && !bExtend) {
                m_vSelectedFiles.clear();
                m_vSelectedFolders.clear();
            }
            AddSelectedFolder(row.m_strPath);
            Invalidate();
            m_sigFolderSelectionChanged();
        } else if (row.m_bTopEntry) {
            m_vSelectedFiles.clear();
            m_vSelectedFolders.clear();
            AddSelectedFile(row.m_strName);
            m_sigFileSelected(row.m_strName, true);
        } else {
            const bool bShift = (uFlags & kShiftFlag) != 0;
            if (IsSelectedFile(row.m_strPath)) {
                if (bShift)
                    ExtendFileSelection();
            } else {
                if (!bExtend) {
                    m_vSelectedFiles.clear();
                    m_vSelectedFolders.clear();
                }
                AddSelectedFile(row.m_strPath);
                if (bShift)
                    ExtendFileSelection();
            }
            m_sigFileSelected(row.m_strPath, false);
            Invalidate();
        }
    }
    GetFrame()->SetFocus(this);
    return true;
}

bool FileExplorerView::Move(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    UpdateDropTarget(point);
    return true;
}

bool FileExplorerView::LeftUp(const Point& point, unsigned uFlags)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    GetFrame()->ReleaseMouseCapture();
    if (m_explorer.m_bEditable && !ExpanderAt(point).IsValid()) {
        const checked_value<unsigned> hit = RowAt(point);
        if (hit.IsValid()) {
            const FileExplorer::Row row = m_vRows[hit.Get()];
            const bool bModified = (uFlags & (kShiftFlag | kControlFlag)) != 0;
            if (!bModified && m_dropTargetRow.IsValid() && m_dragSourceRow.IsValid() &&
                m_dropTargetRow == m_dragSourceRow) {
                // A click without a drag keeps only this file.
                if (!row.m_bFolder)
                    m_vSelectedFiles.assign(1, row.m_strPath);
            } else if (m_bDragging && m_dropTargetRow.IsValid() &&
                       (!m_dragSourceRow.IsValid() || m_dragSourceRow != m_dropTargetRow)) {
                String destination;
                if (row.m_bTopEntry)
                    destination = FileExplorer::StripTrailingSlash(GetRootPath());
                else if (row.m_bFolder)
                    destination = row.m_strPath;
                else
                    destination = FolderTextOf(row.m_strPath);
                MoveItems(destination);
            }
        }
    }
    m_bDragging = false;
    m_dropTargetRow = checked_value<unsigned>();
    Invalidate();
    return true;
}

bool FileExplorerView::LeftDblClk(const Point& point, unsigned uFlags)
{
    if (ExpanderAt(point).IsValid())
        return LeftDown(point, uFlags);
    const checked_value<unsigned> hit = RowAt(point);
    if (!hit.IsValid())
        return true;
    const FileExplorer::Row row = m_vRows[hit.Get()];
    if (row.m_bFolder) {
        m_explorer.m_pRoot->ToggleFolder(row.m_strPath);
        Refresh();
    } else if (!row.m_bTopEntry && m_explorer.m_bEditable) {
        RenameItem(hit.Get(), false);
    }
    return true;
}

bool FileExplorerView::KeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    (void)uModifiers;
    (void)bRepeat;
    if (m_vRows.empty())
        return false;
    const checked_value<unsigned> current = FindCurrentRow();
    const int N = static_cast<int>(m_vRows.size());
    if (current.IsValid() && m_vRows[current.Get()].m_bFolder) {
        const FileExplorer::Row& row = m_vRows[current.Get()];
        if (nKey == kKeyLeft || nKey == kKeyRight) {
            if ((nKey == kKeyLeft) == row.m_bExpanded) {
                m_explorer.m_pRoot->ToggleFolder(row.m_strPath);
                Refresh();
            }
            return true;
        }
    }
    if (nKey < kKeyPageUp || nKey > kKeyDown)
        return false;
    const int nPage = m_nRowHeight > 0 ? GetHeight() / m_nRowHeight : 0;
    int nTarget = 0;
    if (current.IsValid()) {
        const int c = static_cast<int>(current.Get());
        switch (nKey) {
        case kKeyPageUp: nTarget = c - nPage; break;
        case kKeyPageDown: nTarget = c + nPage; break;
        case kKeyEnd: nTarget = N - 1; break;
        case kKeyHome: nTarget = 0; break;
        case kKeyLeft:
        case kKeyUp: nTarget = c - 1; break;
        default: nTarget = c + 1; break;
        }
    }
    nTarget = std::max(0, std::min(nTarget, N - 1));
    if (current.IsValid() && nTarget == static_cast<int>(current.Get()))
        return true;
    const FileExplorer::Row row = m_vRows[static_cast<size_t>(nTarget)];
    m_vSelectedFiles.clear();
    m_vSelectedFolders.clear();
    if (row.m_bFolder)
        AddSelectedFolder(row.m_strPath);
    else
        AddSelectedFile(row.m_strPath);
    ScrollToSelection();
    if (row.m_bFolder)
        m_sigFolderSelected(row.m_strPath, row.m_bTopEntry);
    else
        m_sigFileSelected(row.m_strPath, row.m_bTopEntry);
    m_sigFolderSelectionChanged();
    Invalidate();
    GetFrame()->SetFocus(this);
    return true;
}

} // namespace UI
