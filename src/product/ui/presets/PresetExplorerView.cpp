/*
 * Shows the preset folder as a tree below two fixed entries, writes new presets into it and sorts
 * files by name or by times kept in the presets. The constructor does not read the tree:
 * EnsureScanned does so once on demand, and SetRootFolder clears its flag to make it run again.
 * Expanded folders are held both in the explorer's tree and in a remembered list, loaded in the
 * constructor and saved in the destructor, so code that opens or closes folders has to keep the
 * two in step.
 */
#include "product/ui/presets/PresetExplorerView.h"

#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/Exception.h"
#include "plugin/Plugin.h"
#include "presets/PresetFile.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/native/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace UI {

namespace {

const int kErrorKind = 1;

// Names a new preset tries when each is taken as it is written.
const unsigned kMaxNewPresetTries = 100;

// The view's row metrics: file, folder and highlighted-file font slots.
const int kFileFont = 14, kFolderFont = 14, kHighlightFont = 15;

String LowerAToZ(const String& text)
{
    return text.ToLower();
}

} // namespace

const char* const PresetExplorerView::kWorkingSettings = "<Working Settings>";
const char* const PresetExplorerView::kDefault = "<Default>";
const char* const PresetExplorerView::kExpandedFoldersKey = "FileExplorer/ExpandedFolders";

void ShowPresetNotSaved(const String& name, const Exception::Base& error)
{
    Native::Dialog::ShowMessage(nullptr, "Preset Not Saved",
                                String("The preset \"%1\" could not be written: %2").Arg(name).Arg(error.GetMessage()),
                                false, kErrorKind);
}

// The base gets an empty folder and the real root is only remembered, which puts the reading of
// the tree off until EnsureScanned. Without a plug-in the base gets no preferences.
PresetExplorerView::PresetExplorerView(Plugin* pPlugin, Frame* pFrame, Window* pParent, const String& name,
                                       const String& rootFolder, const DIBits::Ptr& pArrowRight,
                                       const DIBits::Ptr& pArrowRightSelected, const DIBits::Ptr& pArrowDown,
                                       const DIBits::Ptr& pArrowDownSelected, const DIBits::Ptr& pFolder,
                                       const DIBits::Ptr& pFolderSelected)
    : FileExplorerView(pFrame, pParent, name, pPlugin ? &pPlugin->GetPreferences() : nullptr,
                       String(kExpandedFoldersKey), FolderPath(), pArrowRight, pArrowRightSelected, pArrowDown,
                       pArrowDownSelected, pFolderSelected, pFolder, false),
      m_pPlugin(pPlugin),
      m_strRootFolder(rootFolder)
{
    m_explorer.m_bEditable = true;
    SetFonts(kFileFont, kFolderFont, kHighlightFont);
    // Passed on still wrapped, so a missing palette entry reaches SetColors as an invalid value
    // and not as some colour.
    const checked_value<uint32_t> color = pFrame->GetCanvas()->GetPaletteColor("TouchscreenPrimaryColor");
    SetColors(color, color, color, color, color);
    AddTopEntry(String(kWorkingSettings), DIBits::Ptr(), DIBits::Ptr());
    AddTopEntry(String(kDefault), DIBits::Ptr(), DIBits::Ptr());
    LoadExpandedFolders();
    try {
        Util::Dir::Create(FolderPath(m_strRootFolder), true);
    } catch (const Util::Exception::FileIO&) {
        // The tree stays empty.
    }
}

PresetExplorerView::~PresetExplorerView()
{
    SaveExpandedFolders();
}

void PresetExplorerView::AppendFocusWindows(std::vector<Window*>& vWindows)
{
    (void)vWindows;
}

void PresetExplorerView::EnsureScanned()
{
    if (m_bScanned)
        return;
    {
        // The inner scope ends the busy cursor before m_sigScanned goes out to its slots.
        CursorChanger busy(Cursor(1, 0), GetCursor(), true);
        FileExplorerView::SetRootFolder(m_strRootFolder);
        // Comes before the expanded folders are read back, so the folders opened for the selected
        // files join the remembered ones.
        m_explorer.ExpandToFiles(m_vSelectedFiles);
        // The remembered list and the tree agree afterwards.
        std::vector<String> vExpanded;
        m_explorer.GetExpandedFolders(vExpanded);
        AddExpandedFolders(vExpanded);
        ApplyExpandedFolders();
        CollectExpandedFolders();
        Refresh();
    }
    // Set before the signal, so a slot that calls EnsureScanned returns at once instead of
    // starting another scan.
    m_bScanned = true;
    m_sigScanned();
}

void PresetExplorerView::SetRootFolder(const FolderPath& folder)
{
    // EnsureScanned would return without reading the new root if the flag were still set.
    m_bScanned = false;
    m_strRootFolder = FileExplorer::StripTrailingSlash(folder.ToString());
    EnsureScanned();
    ClearSelectedFiles();
    ClearSelectedFolders();
}

checked_value<FilePath> PresetExplorerView::NewPreset(Plugin* pPlugin,
                                                      const std::shared_ptr<Preset::PresetFile>& pWorking,
                                                      const std::map<String, bool>& modules)
{
    if (!pWorking || !pPlugin)
        return checked_value<FilePath>();
    const FolderPath folder = GetTargetFolder();
    // The new file must lie where the tree can show it.
    if (!IsRootOrInside(folder.ToString()))
        return checked_value<FilePath>();

    Preset::PresetFile file(pPlugin);
    // Works on a copy, so the module map goes into the new file and not into the working preset.
    Preset::PresetData data = pWorking->GetData();
    data.m_categories = modules;
    file.TouchLastModified();
    // The name is taken only while free: one that something takes between
    // the choice and the write (a file, a planted link) moves on to the next.
    FilePath path;
    // The path stays empty until a write succeeds, which ends the loop; the failures that allow no
    // further try return from inside it.
    for (unsigned uTry = 0; path.IsEmpty(); ++uTry) {
        const FilePath candidate = m_explorer.MakeUniqueFilePath(folder, String("New Preset"));
        try {
            file.SaveAsNew(candidate, data, true);
            path = candidate;
        } catch (const Util::Exception::FileIO& error) {
            // Only a name already taken is worth another try. The count starts at 0, so with uTry
            // at 99 the test 99 + 1 >= 100 makes the hundredth try the last, and its error is
            // shown.
            if (error.GetErrorNumber() != EEXIST || uTry + 1 >= kMaxNewPresetTries) {
                ShowPresetNotSaved(candidate.GetBaseName(), error);
                return checked_value<FilePath>();
            }
        } catch (const Exception::Base& error) {
            // Another name would not help here. This handler has to stay second: FileIO is an
            // Exception::Base too and would lose its retries if this one came first.
            ShowPresetNotSaved(candidate.GetBaseName(), error);
            return checked_value<FilePath>();
        }
    }

    const String pathText = path.ToString();
    ClearSelectedFiles();
    ClearSelectedFolders();
    AddSelectedFile(pathText);
    const String folderText = FileExplorer::StripTrailingSlash(folder.ToString());
    // Opened in the tree and added to the remembered list, so the two stay in step.
    m_explorer.SetFolderExpanded(folderText, true);
    AddExpandedFolder(folderText);
    // Only the target folder is read again, which brings the new file into the tree before the
    // view scrolls to it.
    m_explorer.RescanFiles(checked_value<String>(folderText));
    Refresh();
    ScrollToSelection();

    // The file is already on disk under its first name. The path that comes back may differ, so
    // the selection and the folder's files are brought up to date again below.
    const String chosen = RenamePath(pathText, false);
    ClearSelectedFiles();
    AddSelectedFile(chosen);
    m_sigFileSelected(chosen, false);
    m_explorer.RescanFiles(checked_value<String>(folderText));
    Refresh();
    ScrollToSelection();
    return checked_value<FilePath>(path);
}

void PresetExplorerView::SetSortMode(int nMode)
{
    CursorChanger busy(Cursor(1, 0), GetCursor(), true);
    // SortEntries reads the mode, so it has to be set before the sort is asked for.
    m_nSortMode = nMode;
    m_explorer.SortAllFiles();
    Refresh();
}

void PresetExplorerView::SortEntries(std::vector<FileExplorer::FileEntry>& vFiles)
{
    // A mode outside the known range leaves the files in the order they came.
    if (m_nSortMode < kSortByName || m_nSortMode > kSortByLastUsed)
        return;
    struct Keyed {
        uint64_t key;
        String lower;
        FileExplorer::FileEntry entry;
    };
    // Keys are worked out once per file before the sort; loading presets inside the comparison
    // would read the same files many times over.
    std::vector<Keyed> vKeyed;
    vKeyed.reserve(vFiles.size());
    {
        // The busy cursor is asked for only when the sort has to open the presets.
        CursorChanger busy(Cursor(1, 0), GetCursor(), m_nSortMode != kSortByName);
        for (const FileExplorer::FileEntry& entry : vFiles) {
            // Sorting by name leaves each key at 0, so the names alone decide. A preset that
            // cannot be loaded also keeps 0 and lands behind those with a time.
            uint64_t key = 0;
            if (m_nSortMode != kSortByName) {
                if (const std::shared_ptr<Preset::PresetFile> pFile = LoadPresetFile(entry.first))
                    key = m_nSortMode == kSortByLastModified ? pFile->GetLastModified() : pFile->GetLastUsed();
            }
            vKeyed.push_back(Keyed{key, LowerAToZ(entry.second), entry});
        }
    }
    // Names equal but for case fall back to their bytes, so the order is
    // the same on every run.
    std::sort(vKeyed.begin(), vKeyed.end(), [](const Keyed& a, const Keyed& b) {
        // Larger times come first: keys 100, 0 and 200 end up as 200, 100, 0.
        if (a.key != b.key)
            return a.key > b.key;
        if (a.lower != b.lower)
            return a.lower < b.lower;
        return a.entry.second < b.entry.second;
    });
    for (size_t u = 0; u < vFiles.size(); ++u)
        vFiles[u] = vKeyed[u].entry;
}

void PresetExplorerView::SetCurrentPreset(const std::shared_ptr<Preset::PresetFile>& pPreset)
{
    // Stored before the signal, so its slots already find the new preset.
    m_pCurrentPreset = pPreset;
    m_sigCurrentPresetChanged();
}

std::shared_ptr<Preset::PresetFile> PresetExplorerView::LoadPresetFile(const String& path)
{
    if (!m_pPlugin)
        return std::shared_ptr<Preset::PresetFile>();
    auto pFile = std::make_shared<Preset::PresetFile>(m_pPlugin);
    try {
        pFile->Load(FilePath(path));
    } catch (const Exception::Base&) {
        // A file that fails to load gives null instead of an exception, so one bad file does not
        // stop a whole sort.
        return std::shared_ptr<Preset::PresetFile>();
    }
    return pFile;
}

bool PresetExplorerView::RightDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    Frame* pFrame = GetFrame();
    OrvaneProperMenu* pMenu = dynamic_cast<OrvaneProperMenu*>(pFrame->GetContextMenu());
    if (!pMenu)
        return false;
    // The menu belongs to the frame, so entries from an earlier opening have to go first.
    pMenu->Clear();
    pMenu->AddItem("Expand All Folders")->connect([this] { SetAllFoldersExpanded(1); }, *this);
    pMenu->AddItem("Collapse All Folders")->connect([this] { SetAllFoldersExpanded(0); }, *this);
    // Has to come after the items and before the width and height are read for the placement
    // below.
    pMenu->UpdateSize();
    const Point& origin = GetOrigin();
    const Point click(origin.x + point.x, origin.y + point.y);
    const Point& frameSize = pFrame->GetSize();
    // Moves the menu back only as far as it needs to fit: in a frame 500 wide, a menu 120 wide
    // clicked at 450 opens at 380. The outer max keeps a menu larger than the frame at 0.
    const int x = std::max(0, std::min(click.x, frameSize.x - pMenu->GetWidth()));
    const int y = std::max(0, std::min(click.y, frameSize.y - pMenu->GetHeight()));
    // The click relative to the menu's corner: 450 - 380 = 70 in that case, and 0 when the menu
    // did not have to move.
    pMenu->SetOpeningPoint(checked_value<Point>(Point(click.x - x, click.y - y)));
    pMenu->SetRectInFrame(x, y, pMenu->GetWidth(), pMenu->GetHeight());
    pMenu->Show();
    return true;
}

void PresetExplorerView::SetAllFoldersExpanded(unsigned uMode)
{
    // Only 0, collapse, and 1, expand, are accepted.
    if (uMode > 1)
        return;
    const bool bExpand = uMode == 1;
    String root = m_strRootFolder;
    // Takes off repeated slashes too, so "/a//" becomes "/a".
    while (root.EndsWith("/"))
        root = root.Left(root.Length() - 1);
    std::vector<String> vPaths;
    // The paths returned in vPaths drive both the notifications and the change to the remembered
    // list.
    m_explorer.SetSubtreeExpanded(root, bExpand, vPaths);
    Refresh();
    for (const String& path : vPaths)
        OnFolderExpansionChanged(FolderPath(path), bExpand);
    if (bExpand)
        AddExpandedFolders(vPaths);
    else
        RemoveExpandedFolders(vPaths);
}

} // namespace UI
