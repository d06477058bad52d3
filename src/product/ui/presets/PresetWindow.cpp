/*
 * Lets the user choose, add, update, compare and delete presets, by keeping three things in step:
 * the browser's selected row, the hub's current preset name and the modified flag. Browser signals
 * and button clicks arrive in the handlers, which capture the live settings into the working
 * record where needed and then ask the hub to apply data. The hub answers through two signals:
 * changed settings set the modified flag, and an applied preset resyncs selection and buttons. The
 * order matters in most handlers: edits are captured before another preset replaces them, and the
 * flag is changed before an apply starts, since it is frozen while one is pending.
 */
#include "product/ui/presets/PresetWindow.h"

#include "base/Dir.h"
#include "base/Exception.h"
#include "base/File.h"
#include "dsp/framework/DSPSetImpl.h"
#include "params/BoolParamConfigFile.h"
#include "plugin/Plugin.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "presets/PresetHub.h"
#include "product/dsp/ScrallTransformBase.h"
#include "product/ui/presets/PresetExplorerView.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperRadioButton.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"
#include "ui/native/FileDialog.h"
#include "ui/native/MessageBox.h"
#include "ui/widgets/ButtonGroup.h"

#include <algorithm>

namespace UI {

namespace {

const char* const kReadOnlyAttribute = "ReadOnly";
const int kButtonWidth = 65, kWideButtonWidth = 85, kHelpButtonWidth = 20, kButtonHeight = 20;
// The editor's font slot of its face at 10 points.
const unsigned kSmallCaptionFont = 1;
const int kButtonSpacing = 5;
const int kQuestionKind = 3;

// Null when there is no plugin or its transform is of another class; callers then fall back to the
// hub given to the constructor.
DSP::ScrallTransformBase* ProductTransform(Plugin* pPlugin)
{
    return pPlugin ? dynamic_cast<DSP::ScrallTransformBase*>(pPlugin->GetTransform()) : nullptr;
}

Preset::PresetDSPInterfaceBase* PresetInterface(Plugin* pPlugin)
{
    return pPlugin ? pPlugin->GetDSPSet().GetPresetInterface() : nullptr;
}

// Only the exact attribute text "1" makes a file preset read-only. Built-in records are never
// writable, which keeps Delete and Update disabled for them.
bool IsWritable(const Preset::PresetFile& preset)
{
    return !preset.IsBuiltIn() && preset.GetAttribute(String(kReadOnlyAttribute)) != "1";
}

DIBits::Ptr Icon(const char* pName, const checked_value<uint32_t>& color)
{
    const DIBits::Ptr pImage = GetImageFromResource(String("UI/png/FileExplorer_%1.png").Arg(pName), 0.0f);
    if (!pImage)
        return pImage;
    // The tint goes on a clone, so the image handed out by the resource lookup keeps its own
    // colours.
    DIBits::Ptr pCopy = DIBits::Clone(*pImage);
    if (color.IsValid())
        DIBits::Tint(*pCopy, color.Get());
    return pCopy;
}

// The overwrite question of a file of another root name; "No" is the default.
bool AskOverwrite(const String& title, const String& message)
{
    return Native::Dialog::AskYesNo(nullptr, title, message, true, 0, kQuestionKind);
}

} // namespace

// The plugin must not be null, as its preferences and preset folder are read here. The hub
// argument is only a fallback for a plugin without a product transform.
PresetWindow::PresetWindow(Frame* pFrame, Window* pParent, Plugin* pPlugin, int nHelpTopic, const Point& position,
                           Preset::PresetHub* pHub)
    : Window(pFrame, pParent, "Preset"), m_pPlugin(pPlugin), m_pFallbackHub(pHub), m_nHelpTopic(nHelpTopic)
{
    // Made before the checkbox, which is handed the raw pointer to it.
    m_pShowAtStartup.reset(
        new Controller::BoolParamConfigFile(true, &m_pPlugin->GetPreferences(), "PresetShowAtStartup", true));
    SetLayoutMode(4);
    const checked_value<uint32_t> background = GetPaletteColor("DialogBackgroundColor");
    if (background.IsValid())
        SetColor(background.Get());
    const checked_value<uint32_t> foreground = GetPaletteColor("DialogForegroundColor");

    // Builds a record that has no file behind it. The built-in flag is what later tells the
    // handlers not to stamp, mark or overwrite it.
    auto makeBuiltIn = [this](const char* pName, const char* pComments) {
        auto pPreset = std::make_shared<Preset::PresetFile>(m_pPlugin);
        pPreset->SetBuiltIn(true);
        pPreset->ResetToDefaults();
        pPreset->SetName(String(pName));
        pPreset->SetAttribute(String("Comments"), String(pComments));
        return pPreset;
    };
    m_pWorkingPreset = makeBuiltIn(PresetExplorerView::kWorkingSettings, "Settings based on the last change that you made");
    m_pDefaultPreset = makeBuiltIn(PresetExplorerView::kDefault, "Factory default settings");

    // Every button is wired to its member function through the same lambda. The palette's
    // foreground is applied only if asked for and present, so Close, made with false, keeps the
    // button class's own colour.
    auto makeButton = [&](const char* pName, const char* pCaption, int nWidth, void (PresetWindow::*pHandler)(),
                          bool bForeground) {
        auto* pButton = new OrvaneDialogButton(pFrame, this, String(pName), String(pCaption));
        pButton->SetSize(nWidth, kButtonHeight);
        pButton->m_sigClicked.connect([this, pHandler] { (this->*pHandler)(); }, *this);
        if (bForeground && foreground.IsValid()) {
            pButton->SetColor(foreground.Get());
            pButton->m_color = foreground.Get();
        }
        return pButton;
    };
    m_pCloseButton = makeButton("Close Button", "Close", kButtonWidth, &PresetWindow::onClose, false);
    m_pAddButton = makeButton("Add Button", "Add", kButtonWidth, &PresetWindow::onAdd, true);
    m_pNewFolderButton = makeButton("New Folder Button", "New Folder", kButtonWidth, &PresetWindow::onNewFolder, true);
    m_pDeleteButton = makeButton("Delete Button", "Delete", kButtonWidth, &PresetWindow::onDelete, true);
    m_pUpdateButton = makeButton("Update Button", "Update", kButtonWidth, &PresetWindow::onUpdate, true);
    m_pCompareButton = makeButton("Compare Button", "Compare", kButtonWidth, &PresetWindow::onCompare, true);
    m_pAttachmentButton = makeButton("Attachment Button", m_bDocked ? "Undock" : "Dock", kWideButtonWidth,
                                     &PresetWindow::onAttachment, true);
    m_pShowAtStartupBox = new OrvaneProperCheckBox(pFrame, this, "Show At Startup CheckBox", "show at\nstartup",
                                                   m_pShowAtStartup.get(), OrvaneProperCheckBox::Options::FillImage());
    m_pShowAtStartupBox->SetLabelGap(5);
    m_pHelpButton = makeButton("Help Button", "?", kHelpButtonWidth, &PresetWindow::onHelp, true);
    m_pHelpButton->SetToolTip("Launch preset manager help");
    m_pChangeFolderButton =
        makeButton("Change Folder Button", "Change folder...", kWideButtonWidth, &PresetWindow::onChangeFolder, true);
    // The two longest captions take the smaller size of the editor's face,
    // so that they fit their buttons with room at the ends.
    m_pChangeFolderButton->m_nCaptionFont = kSmallCaptionFont;
    m_pNewFolderButton->m_nCaptionFont = kSmallCaptionFont;

    m_pWorkingPreset->GetData().m_categories = Preset::GetAllCategories();

    m_pSortLabel = new Text(pFrame, this, "Sort By Label", "Sort by:", checked_value<unsigned>(), 0,
                            checked_value<Point>(), foreground, checked_value<String>(), true);
    m_pSortGroup = new ButtonGroup(pFrame, this, "Sort Group", true);
    const char* const kSortNames[3][2] = {{"Alpha Sort Radio Button", "name"},
                                          {"Last Modified Sort Radio Button", "last modified"},
                                          {"Last Used Sort Radio Button", "last used"}};
    // The loop index is the radio's value, its group index and, through onSortChanged, the
    // browser's SortMode. The names above must therefore stay in enum order: "last used" sits at
    // 2, which is kSortByLastUsed.
    for (unsigned u = 0; u < 3; ++u) {
        auto* pRadio = new OrvaneProperRadioButton(pFrame, this, String(kSortNames[u][0]), String(kSortNames[u][1]),
                                                   nullptr, u, checked_value<uint32_t>());
        m_pSortGroup->AddButton(pRadio, checked_value<unsigned int>(u));
        m_vSortButtons.push_back(pRadio);
    }
    // Selected before the signal is connected, because the handler uses the browser, which is only
    // created further down.
    m_pSortGroup->SelectIndex(0);
    m_pSortGroup->m_sigSelected.connect([this](unsigned int uIndex) { onSortChanged(uIndex); }, *this);

    const checked_value<uint32_t> iconColor = GetPaletteColor("TouchscreenPrimaryColor");
    m_pBrowser = new PresetExplorerView(
        m_pPlugin, pFrame, this, "Preset FileExplorer", Preset::GetPresetFolder(*m_pPlugin),
        Icon("ArrowRight_Unselected", iconColor), Icon("ArrowRight_Selected", iconColor),
        Icon("ArrowDown_Unselected", iconColor), Icon("ArrowDown_Selected", iconColor),
        Icon("Folder_Unselected", iconColor), Icon("Folder_Selected", iconColor));
    m_pBrowser->m_sigFileSelected.connect([this](const String& path, bool) { onPresetChosen(path); }, *this);
    m_pBrowser->m_sigFolderSelectionChanged.connect([this] { onSelectionChanged(); }, *this);
    m_pBrowser->m_sigFileRenamed.connect(
        [this](const String& oldPath, const String& newPath) { onPresetMoved(oldPath, newPath); }, *this);
    m_pBrowser->m_sigFolderRenamed.connect(
        [this](const String& oldFolder, const String& newFolder) { onFolderMoved(oldFolder, newFolder); }, *this);
    m_pBrowser->m_sigScanned.connect([this] { onExplorerScanned(); }, *this);
    m_pBrowser->m_sigCurrentPresetChanged.connect([this] { onCurrentPresetChanged(); }, *this);
    // Windows does not allow these in file names. The slashes would also split the path, and the
    // angle brackets keep a renamed file from looking like the "<Default>" row.
    m_pBrowser->SetForbiddenNameCharacters({'/', '\\', ':', '*', '?', '"', '<', '>', '|'});

    SetRect(position.x, position.y, kDockedWidth, kDockedHeight);
    SetLayoutName("Layout_PresetDialog");
    // The layout gives the size; the owner gives the place.
    LoadLayoutFile();
    SetRect(position.x, position.y, GetWidth(), GetHeight());
    LayoutChildren();
    RebuildFocusChain();

    Preset::PresetHub* pCurrentHub = GetHub();
    // FindPreset gives null for an empty name or a file the hub can't deliver. The window then
    // falls back to "<Default>", changing only the selection and the hub's name; no settings are
    // applied here.
    if (pCurrentHub && !FindPreset(pCurrentHub->GetCurrentPresetName())) {
        m_pBrowser->ClearSelectedFiles();
        m_pBrowser->AddSelectedFile(String(PresetExplorerView::kDefault));
        pCurrentHub->SetCurrentPresetName(String(PresetExplorerView::kDefault));
    }
    ConnectHub();
    // The transform can swap its hub while this window lives, so the subscriptions have to be
    // renewed on the new one.
    if (DSP::ScrallTransformBase* pTransform = ProductTransform(m_pPlugin))
        m_hubReplaced = pTransform->PresetHubReplaced.connect([this] { ConnectHub(); }, *this);

    // While this flag is set, OnRectChanged skips LayoutChildren, which dereferences the controls
    // created above.
    m_bConstructing = false;
    SyncToCurrentPreset();
}

PresetWindow::~PresetWindow() = default;

// Asked afresh on each use and not cached, because the transform may replace its hub. The result
// can be null, so callers check it.
Preset::PresetHub* PresetWindow::GetHub() const
{
    if (DSP::ScrallTransformBase* pTransform = ProductTransform(m_pPlugin))
        return &pTransform->GetPresetHub();
    return m_pFallbackHub;
}

// Runs at construction and again after each hub replacement. Without a hub it returns early and
// leaves the stored connections as they are.
void PresetWindow::ConnectHub()
{
    Preset::PresetHub* pHub = GetHub();
    if (!pHub)
        return;
    m_settingsChanged = pHub->SettingsChanged.connect([this] { SetModified(true); }, *this);
    m_presetApplied = pHub->PresetApplied.connect([this] { SyncToCurrentPreset(); }, *this);
}

// SetModified relies on this to tell the user's edits from the changes that applying a preset
// causes.
bool PresetWindow::IsApplyPending() const
{
    if (DSP::ScrallTransformBase* pTransform = ProductTransform(m_pPlugin))
        return pTransform->IsPresetApplyPending();
    return m_pFallbackHub && m_pFallbackHub->IsApplying();
}

const Preset::PresetData& PresetWindow::GetWorkingState() const
{
    return m_pWorkingPreset->GetData();
}

// Called before a built-in record's data is used for an apply, in onPresetChosen and onCompare.
// Without a DSP interface the records stay as they are.
void PresetWindow::RebindBuiltIns()
{
    if (Preset::PresetDSPInterfaceBase* pInterface = PresetInterface(m_pPlugin)) {
        pInterface->Rebind(m_pWorkingPreset->GetData());
        pInterface->Rebind(m_pDefaultPreset->GetData());
    }
}

void PresetWindow::Paint(DrawContext& dc)
{
    if (!m_bDocked) {
        const checked_value<uint32_t> color = GetPaletteColor("TouchscreenPrimaryColor");
        if (color.IsValid()) {
            const int a = GetEffectiveAlpha();
            const int W = GetWidth();
            const int H = GetHeight();
            // Rect takes left, right, top, bottom. The border is very faint: an alpha of 255
            // leaves 25, and 230 or less leaves nothing.
            dc.FillRect(Rect(0, W - 1, 0, H - 1), 1, color.Get(), static_cast<uint8_t>(std::max(0, a - 230)));
            // The separator lies 9 pixels above the bottom button row, which starts at H - 28 when
            // undocked. Both lines are drawn before the base class paints, so its output lands on
            // top.
            dc.FillRect(Rect(0, W - 1, H - 37, H - 37), 1, color.Get(), static_cast<uint8_t>(a));
        }
    }
    Window::Paint(dc);
}

void PresetWindow::OnRectChanged()
{
    if (!m_bConstructing)
        LayoutChildren();
}

// Places everything from the current size and the docked flag, so it has to run again when either
// changes. Docked, the right and bottom edges move by one pixel and the top row needs more room.
void PresetWindow::LayoutChildren()
{
    const int W = GetWidth();
    const int H = GetHeight();
    const int D = m_bDocked ? 1 : 0;
    const int bottomY = H - 28 + D;
    const int rightX = W - 75 + D;
    const int left = m_bDocked ? 7 : 10;

    // At least 1, because the height below is divided by it.
    const int rowHeight = std::max(1, m_pBrowser->GetRowHeight());
    const int browserTop = m_bDocked ? 50 : 21;
    // Rounded down to whole rows so that no row is cut off at the bottom. Undocked with H = 400
    // and rows of 18, 332 / 18 gives 18 rows, hence 324 pixels.
    const int browserHeight = std::max(0, (m_bDocked ? H - 87 : H - 68) / rowHeight * rowHeight);
    m_pBrowser->SetRect(left, browserTop, std::max(0, m_bDocked ? W - 91 : W - 95), browserHeight);

    m_pCloseButton->SetRect(rightX, bottomY, kButtonWidth, kButtonHeight);
    // Ends 5 pixels left of Close: W - 100 + 20 is W - 80, and Close starts at W - 75. Both carry
    // the same docked shift, so the gap holds.
    m_pHelpButton->SetRect(W - 100 + D, bottomY, kHelpButtonWidth, kButtonHeight);
    m_pChangeFolderButton->SetRect(left, bottomY, kWideButtonWidth, kButtonHeight);
    // Also a gap of 5 after the folder button: 10 + 85 + 5 is 100 undocked, 7 + 85 + 5 is 97
    // docked.
    m_pAttachmentButton->SetRect(m_bDocked ? 97 : 100, bottomY, kWideButtonWidth, kButtonHeight);

    int y = browserTop;
    // Each button hangs below the one before it. New Folder has to come last, since the startup
    // checkbox is placed from its bottom edge.
    for (Window* pButton : {static_cast<Window*>(m_pAddButton), static_cast<Window*>(m_pDeleteButton),
                            static_cast<Window*>(m_pUpdateButton), static_cast<Window*>(m_pCompareButton),
                            static_cast<Window*>(m_pNewFolderButton)}) {
        pButton->SetRect(rightX, y, kButtonWidth, kButtonHeight);
        y = pButton->GetRect().bottom + kButtonSpacing;
    }
    m_pShowAtStartupBox->SetRect(rightX, m_pNewFolderButton->GetRect().bottom + 11, m_pShowAtStartupBox->GetWidth(),
                                 m_pShowAtStartupBox->GetHeight());

    m_pSortLabel->SetRect(left, m_bDocked ? 35 : 5, m_pSortLabel->GetWidth(), m_pSortLabel->GetHeight());
    int x = m_pSortLabel->GetRect().right + 10;
    // The radios keep their own widths, so each position follows from the right edge of the
    // previous one.
    for (OrvaneProperRadioButton* pRadio : m_vSortButtons) {
        pRadio->SetRect(x, m_bDocked ? 36 : 6, pRadio->GetWidth(), pRadio->GetHeight());
        x = pRadio->GetRect().right + 10;
    }
}

// The order of this list is the tab order: browser, right column from top to bottom, bottom row,
// then the sort radios. The Help button is not a stop.
void PresetWindow::GetFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_pBrowser);
    m_pBrowser->AppendFocusWindows(vWindows);
    for (Window* pWindow : {static_cast<Window*>(m_pAddButton), static_cast<Window*>(m_pDeleteButton),
                            static_cast<Window*>(m_pUpdateButton), static_cast<Window*>(m_pCompareButton),
                            static_cast<Window*>(m_pNewFolderButton), static_cast<Window*>(m_pShowAtStartupBox),
                            static_cast<Window*>(m_pChangeFolderButton), static_cast<Window*>(m_pAttachmentButton),
                            static_cast<Window*>(m_pCloseButton)})
        vWindows.push_back(pWindow);
    for (OrvaneProperRadioButton* pRadio : m_vSortButtons)
        vWindows.push_back(pRadio);
}

void PresetWindow::RebuildFocusChain()
{
    std::vector<Window*> vWindows;
    GetFocusWindows(vWindows);
    GetFrame()->SetTabOrder(vWindows);
}

// Maps a browser row to its record. The two built-in names are answered from this window without
// the hub; anything else is passed to the hub as a path. Null means an empty name, no hub or no
// record.
std::shared_ptr<Preset::PresetFile> PresetWindow::FindPreset(const String& name)
{
    if (name == PresetExplorerView::kWorkingSettings)
        return m_pWorkingPreset;
    if (name == PresetExplorerView::kDefault)
        return m_pDefaultPreset;
    Preset::PresetHub* pHub = GetHub();
    if (!pHub || name.IsEmpty())
        return std::shared_ptr<Preset::PresetFile>();
    std::shared_ptr<Preset::PresetFile> pPreset = pHub->GetPreset(name);
    // Attached on every lookup, so a file record obtained here can ask before it overwrites a file
    // of another root name.
    if (pPreset)
        pPreset->SetYesNoQuestion(&AskOverwrite);
    return pPreset;
}

// When several files are selected, the last one counts. Null also when nothing is selected.
std::shared_ptr<Preset::PresetFile> PresetWindow::GetSelectedPreset()
{
    const checked_value<String> selected = m_pBrowser->GetLastSelectedFile();
    return selected.IsValid() ? FindPreset(selected.Get()) : std::shared_ptr<Preset::PresetFile>();
}

// Replaces the whole working record with the live settings. It must run before another preset is
// applied, or the user's edits are lost; without an interface the previous capture stays.
void PresetWindow::CaptureWorkingState()
{
    if (Preset::PresetDSPInterfaceBase* pInterface = PresetInterface(m_pPlugin))
        m_pWorkingPreset->GetData() = pInterface->CaptureCurrent();
}

Point PresetWindow::GetPreferredSize() const
{
    return m_bDocked ? Point(kDockedWidth, kDockedHeight) : Point(kUndockedWidth, kUndockedHeight);
}

// Changes the flag, the browser's marker and the Update button together. A call during a pending
// apply is ignored, so a preset being loaded does not count as an edit.
void PresetWindow::SetModified(bool bModified)
{
    if (IsApplyPending() || bModified == m_bModified)
        return;
    m_bModified = bModified;
    // Must be a copy: the marker is reassigned below and then compared with this value.
    const checked_value<String> before = m_pBrowser->m_markedPath;
    const std::shared_ptr<Preset::PresetFile> pSelected = GetSelectedPreset();
    if (pSelected && !pSelected->IsBuiltIn()) {
        m_pBrowser->m_markedPath = bModified ? m_pBrowser->GetLastSelectedFile() : checked_value<String>();
        m_pUpdateButton->SetEnabled(bModified && IsWritable(*pSelected));
    } else {
        m_pBrowser->m_markedPath = checked_value<String>();
    }
    const checked_value<String>& after = m_pBrowser->m_markedPath;
    // The paths are compared only if both are valid: the first test has already caught the case
    // where just one is. An unchanged marker costs no repaint.
    if (before.IsValid() != after.IsValid() || (before.IsValid() && before.Get() != after.Get()))
        m_pBrowser->Invalidate();
}

// A null preset stands for a folder, an unreadable file or no selection; Delete then depends on
// what the browser can operate on, and there is nothing to update.
void PresetWindow::UpdateButtons(const std::shared_ptr<Preset::PresetFile>& pPreset)
{
    if (pPreset) {
        m_pDeleteButton->SetEnabled(IsWritable(*pPreset));
        m_pUpdateButton->SetEnabled(IsWritable(*pPreset) && m_bModified);
    } else {
        m_pDeleteButton->SetEnabled(m_pBrowser->HasOperableSelection());
        m_pUpdateButton->SetEnabled(false);
    }
}

// No selection does not count as a difference, so SyncToCurrentPreset then keeps the modified
// flag.
bool PresetWindow::SelectionDiffersFrom(const String& path) const
{
    const checked_value<String> selected = m_pBrowser->GetLastSelectedFile();
    return selected.IsValid() && selected.Get() != path;
}

// Makes the browser follow the hub. Only a file preset moves the selection; with a built-in or
// missing one the rows stay as they are and only the buttons are refreshed.
void PresetWindow::SyncToCurrentPreset()
{
    Preset::PresetHub* pHub = GetHub();
    const std::shared_ptr<Preset::PresetFile> pCurrent =
        pHub ? FindPreset(pHub->GetCurrentPresetName()) : std::shared_ptr<Preset::PresetFile>();
    UpdateButtons(pCurrent);
    if (pCurrent && !pCurrent->IsBuiltIn()) {
        const String path = pCurrent->GetPath().ToString();
        // The edits belonged to the row that is about to lose the selection, so the flag does not
        // carry over. If the same row is selected again, it stays.
        if (SelectionDiffersFrom(path))
            SetModified(false);
        m_pBrowser->ClearSelectedFiles();
        m_pBrowser->ClearSelectedFolders();
        m_pBrowser->AddSelectedFile(path);
    }
    std::vector<String> vFolders;
    m_pBrowser->GetTopFolders(vFolders);
    // Off as soon as the count reaches kMaxTopFolders, since that many is already the limit.
    m_pNewFolderButton->SetEnabled(vFolders.size() < kMaxTopFolders);
}

void PresetWindow::MarkSelectedUsed()
{
    const std::shared_ptr<Preset::PresetFile> pSelected = GetSelectedPreset();
    if (!pSelected || pSelected->IsBuiltIn())
        return;
    // With edits pending, or for a file of another root name, only the touch is made and no store
    // follows.
    if (m_bModified || pSelected->GetRootName() != Preset::PresetFile::kRootName) {
        pSelected->TouchLastUsed();
        return;
    }
    // Only the stamp is written: the file keeps what the record does not carry.
    try {
        // A failed write is swallowed: a preset that can't be stamped has still been chosen and
        // applied.
        pSelected->StoreLastUsed();
    } catch (const Exception::Base&) {
    }
}

// Edits are captured first, then the hub learns the new selection, the flag is cleared and the
// preset is applied. The path may also be one of the built-in names.
void PresetWindow::onPresetChosen(const String& path)
{
    // Only real edits are captured. Without this test, browsing through presets would overwrite
    // the working record with each preset just heard.
    if (m_bModified)
        CaptureWorkingState();
    RebindBuiltIns();
    const std::shared_ptr<Preset::PresetFile> pPreset = FindPreset(path);
    Preset::PresetHub* pHub = GetHub();
    // Called even if the record is null, so the hub follows the click on an unreadable file too.
    if (pHub)
        pHub->SelectPreset(path, pPreset);
    // Comes before ApplyPreset, because SetModified does nothing while an apply is pending.
    SetModified(false);
    if (pPreset && pHub) {
        // The merge goes onto a copy that takes over the preset's category map, so the working
        // record keeps the captured edits and can be returned to.
        Preset::PresetData copy = m_pWorkingPreset->GetData();
        copy.m_categories = pPreset->GetData().m_categories;
        pHub->ApplyPreset(pPreset, pPreset->MergeInto(copy, Preset::MergeFilterSource));
    }
    MarkSelectedUsed();
    // A file row's click is no selection change for the browser; an
    // unreadable file must still be deletable.
    UpdateButtons(pPreset);
}

void PresetWindow::onSelectionChanged()
{
    UpdateButtons(GetSelectedPreset());
}

// The selection can be older than the rows: the constructor sets it before the deferred first
// scan. The current preset and the scroll position are therefore settled once a scan is done.
void PresetWindow::onExplorerScanned()
{
    m_pBrowser->SetCurrentPreset(GetSelectedPreset());
    m_pBrowser->ScrollToSelection();
}

void PresetWindow::onCurrentPresetChanged()
{
    RebuildFocusChain();
}

// Both paths are dropped from the hub: the old one no longer names this file, and the new one may
// still have a record from before. The lookup that follows gets the preset under its new path.
void PresetWindow::StampMoved(const String& oldPath, const String& newPath)
{
    Preset::PresetHub* pHub = GetHub();
    if (!pHub)
        return;
    pHub->ForgetPreset(oldPath);
    pHub->ForgetPreset(newPath);
    const std::shared_ptr<Preset::PresetFile> pPreset = pHub->GetPreset(newPath);
    if (!pPreset)
        return;
    try {
        // The rename has already happened, so a stamp that can't be written is passed over
        // silently.
        pPreset->StoreLastModified();
    } catch (const Exception::Base&) {
    }
}

void PresetWindow::onPresetMoved(const String& oldPath, const String& newPath)
{
    StampMoved(oldPath, newPath);
}

// Treats a renamed folder as a move of each preset in it: from "A" to "B", a file "x.xml" is
// handled as "A/x.xml" becoming "B/x.xml".
void PresetWindow::onFolderMoved(const String& oldFolder, const String& newFolder)
{
    std::vector<String> vNames;
    try {
        // Lists the new folder because the old name is already gone from disk. If listing fails,
        // nothing is stamped.
        Util::Dir::ListFiles(newFolder, vNames, "*.xml", false, false);
    } catch (const Exception::Base&) {
        return;
    }
    for (const String& name : vNames)
        StampMoved(oldFolder + "/" + name, newFolder + "/" + name);
}

void PresetWindow::onAdd()
{
    // NewPreset writes the working record, so the live settings have to be in it first.
    CaptureWorkingState();
    const checked_value<FilePath> path = m_pBrowser->NewPreset(m_pPlugin, m_pWorkingPreset, Preset::GetAllCategories());
    if (!path.IsValid())
        return;
    const checked_value<String> selected = m_pBrowser->GetLastSelectedFile();
    // The hub only gets the name and no apply, because the settings in force are the ones just
    // written. It is set before the resync below, which would otherwise select the previous preset
    // again.
    if (Preset::PresetHub* pHub = GetHub(); pHub && selected.IsValid())
        pHub->SetCurrentPresetName(selected.Get());
    SetModified(false);
    m_pBrowser->Invalidate();
    SyncToCurrentPreset();
}

void PresetWindow::onUpdate()
{
    if (!m_bModified)
        return;
    CaptureWorkingState();
    const std::shared_ptr<Preset::PresetFile> pSelected = GetSelectedPreset();
    if (!pSelected || !IsWritable(*pSelected))
        return;
    // A copy, because the map is opened to all categories for the merge, and the assignment of the
    // merged data then replaces it. Putting the copy back lets the preset keep its own choice of
    // categories.
    const std::map<String, bool> kept = pSelected->GetData().m_categories;
    pSelected->GetData().m_categories = Preset::GetAllCategories();
    pSelected->GetData() = m_pWorkingPreset->MergeInto(pSelected->GetData(), Preset::MergeFilterSource);
    pSelected->GetData().m_categories = kept;
    pSelected->TouchLastModified();
    pSelected->SetReadThroughLegacy(false);
    try {
        pSelected->Save(true);
    } catch (const Exception::Base& error) {
        // The record in memory no longer matches its file.
        if (Preset::PresetHub* pHub = GetHub())
            pHub->ForgetPreset(pSelected->GetPath().ToString());
        ShowPresetNotSaved(pSelected->GetName(), error);
        // Leaves before the flag is cleared, so the edits still count as unsaved and Update can be
        // tried again.
        return;
    }
    SetModified(false);
    if (Preset::PresetHub* pHub = GetHub())
        pHub->ApplyPreset(pSelected, pSelected->GetData());
}

// Switches between the edits and the stored preset, with the modified flag telling which side is
// active. After an edit, the first click captures it and applies the selected preset; the second
// applies the captured settings and marks them as modified again.
void PresetWindow::onCompare()
{
    Preset::PresetHub* pHub = GetHub();
    RebindBuiltIns();
    if (m_bModified) {
        CaptureWorkingState();
        const std::shared_ptr<Preset::PresetFile> pSelected = GetSelectedPreset();
        // Nothing to compare with; the edits are captured, but the flag and the sound stay as they
        // are.
        if (!pSelected)
            return;
        SetModified(false);
        if (pHub)
            pHub->ApplyPreset(pSelected, pSelected->GetData());
        return;
    }
    // Set before the apply for the same reason as above: during one the call would be ignored.
    SetModified(true);
    if (pHub)
        pHub->ApplyPreset(m_pWorkingPreset, m_pWorkingPreset->GetData());
}

void PresetWindow::onDelete()
{
    m_pBrowser->DeleteSelection();
    const std::shared_ptr<Preset::PresetFile> pSelected = GetSelectedPreset();
    // A selected file that is still on disk was not deleted, so selection and hub stay untouched.
    if (pSelected && !pSelected->IsBuiltIn() && Util::File(pSelected->GetPath()).Exists())
        return;
    Preset::PresetHub* pHub = GetHub();
    // The file is gone, so the hub must not go on serving its record.
    if (pSelected && pHub && !pSelected->IsBuiltIn())
        pHub->ForgetPreset(pSelected->GetPath().ToString());
    m_pBrowser->ClearSelectedFiles();
    m_pBrowser->ClearSelectedFolders();
    m_pBrowser->AddSelectedFile(String(PresetExplorerView::kWorkingSettings));
    // Only the name changes: the settings of the deleted preset stay in force as working settings,
    // without an apply.
    if (pHub)
        pHub->SetCurrentPresetName(String(PresetExplorerView::kWorkingSettings));
    SyncToCurrentPreset();
}

void PresetWindow::onNewFolder()
{
    m_pBrowser->NewFolderAndRename();
    // The resync counts the top folders again and turns the button off when the new one reaches
    // the limit.
    SyncToCurrentPreset();
}

void PresetWindow::onChangeFolder()
{
    const FolderPath chosen =
        Native::Dialog::ChooseFolder(FolderPath(m_pBrowser->GetRootFolderText()), "Choose a preset folder",
                                     GetFrame()->GetNativeView());
    // An empty path means that no folder was chosen; preference and browser stay unchanged.
    if (chosen.IsEmpty())
        return;
    // Stores the folder that the constructor asks for through GetPresetFolder, then the browser
    // rescans and drops its selection.
    Preset::SetPresetFolder(*m_pPlugin, chosen.ToString());
    m_pBrowser->SetRootFolder(chosen);
}

void PresetWindow::onSortChanged(unsigned uIndex)
{
    m_pBrowser->SetSortMode(int(uIndex));
}

// Does not touch the docked flag. It only emits the request; flag, caption and size change when
// SetDocked is called.
void PresetWindow::onAttachment()
{
    LayoutChildren();
    RebuildFocusChain();
    m_sigDockRequested();
}

void PresetWindow::onHelp()
{
    m_sigHelpRequested(m_nHelpTopic);
}

// Brings selection and rows up to date for the next showing, then asks the owner to close; the
// window does not hide itself.
void PresetWindow::onClose()
{
    SyncToCurrentPreset();
    m_pBrowser->Refresh();
    m_pBrowser->ScrollToSelection();
    m_sigCloseRequested();
}

void PresetWindow::SetDocked(bool bDocked)
{
    // Set before SetRect, because a resize lays out the children by this flag.
    m_bDocked = bDocked;
    if (bDocked)
        SetRect(GetRect().left, GetRect().top, kDockedWidth, kDockedHeight);
    m_pAttachmentButton->SetCaptionText(bDocked ? "Undock" : "Dock");
    // Needed even if the size did not change, as most offsets depend on the flag. Undocked, no
    // size is set here.
    LayoutChildren();
    SyncToCurrentPreset();
    RebuildFocusChain();
}

// Prepares the window for showing. The scan comes first, since the scroll bar and the scroll to
// the selection need the rows.
void PresetWindow::Refresh()
{
    m_pBrowser->EnsureScanned();
    if (m_bDocked) {
        CaptureWorkingState();
    } else {
        Show();
        LayoutChildren();
    }
    m_pBrowser->UpdateScrollBar();
    if (Preset::PresetHub* pHub = GetHub())
        m_pBrowser->AddSelectedFile(pHub->GetCurrentPresetName());
    m_pBrowser->ScrollToSelection();
    // Gives the list the keyboard at once, so the arrow keys need no click first.
    GetFrame()->SetFocus(m_pBrowser);
    SyncToCurrentPreset();
}

// The lighter counterpart of Refresh: no scan, no change of selection or focus, only a fresh
// capture or layout and the selected row back in view.
void PresetWindow::Reactivate()
{
    if (m_bDocked)
        CaptureWorkingState();
    else
        LayoutChildren();
    m_pBrowser->ScrollToSelection();
}

} // namespace UI
