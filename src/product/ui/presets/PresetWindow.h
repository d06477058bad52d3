#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "presets/PresetData.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <memory>
#include <vector>

class Plugin;

namespace Controller {
class BoolParamConfigFile;
}

namespace Preset {
class PresetFile;
class PresetHub;
} // namespace Preset

namespace UI {

class ButtonGroup;
class OrvaneDialogButton;
class OrvaneProperCheckBox;
class OrvaneProperRadioButton;
class PresetExplorerView;
class Text;

// The preset manager's content: the preset browser with its two built-in
// entries, the action buttons (Add, Delete, Update, Compare, New Folder), a
// show-at-startup check box, the sort choice and a bottom row with Change
// folder, Dock/Undock, help and Close. Choosing an entry applies it through
// the plug-in's preset hub, which it asks the transform for at each use (a
// new hub comes with every initialization). It keeps two records without a
// file: the working settings and the factory defaults. It only asks its
// owner to dock, close or show help. UI thread only.
class PresetWindow : public Window {
public:
    static constexpr int kDockedWidth = 471, kDockedHeight = 301;
    static constexpr int kUndockedWidth = 722, kUndockedHeight = 311;
    // With this many folders directly in the preset folder, New Folder is off.
    static constexpr size_t kMaxTopFolders = 20;

    // The hub is the fallback for a plug-in without the product's transform.
    PresetWindow(Frame* pFrame, Window* pParent, Plugin* pPlugin, int nHelpTopic, const Point& position,
                 Preset::PresetHub* pHub);
    ~PresetWindow() override;

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    // The browser, Add, Delete, Update, Compare, New Folder, the check box,
    // Change folder, Dock/Undock, Close, then the sort buttons.
    virtual void GetFocusWindows(std::vector<Window*>& vWindows);
    virtual void onExplorerScanned();
    // Captures while docked, lays out otherwise.
    virtual void Reactivate();

    // Copies the element set's current settings into the working record.
    void CaptureWorkingState();
    Point GetPreferredSize() const;
    // Scans the preset folder the first time; captures when docked, shows
    // and lays out when not; selects the current preset.
    void Refresh();
    // Docked: 471 x 301 and "Undock"; undocking leaves the size to the frame.
    void SetDocked(bool bDocked);
    bool IsDocked() const { return m_bDocked; }
    // Acts only on a change, and not while the hub applies a preset.
    void SetModified(bool bModified);
    bool IsModified() const { return m_bModified; }
    void LayoutChildren();
    void SyncToCurrentPreset();

    // "<Working Settings>", "<Default>" or a preset file of the hub; null
    // when the file is missing or unreadable.
    std::shared_ptr<Preset::PresetFile> FindPreset(const String& name);
    std::shared_ptr<Preset::PresetFile> GetSelectedPreset();
    // The hub the transform holds now.
    Preset::PresetHub* GetHub() const;

    const Preset::PresetData& GetWorkingState() const;
    const std::shared_ptr<Preset::PresetFile>& GetWorkingPreset() const { return m_pWorkingPreset; }
    const std::shared_ptr<Preset::PresetFile>& GetDefaultPreset() const { return m_pDefaultPreset; }
    PresetExplorerView* GetBrowser() const { return m_pBrowser; }
    OrvaneDialogButton* GetDockButton() const { return m_pAttachmentButton; }
    OrvaneDialogButton* GetCloseButton() const { return m_pCloseButton; }
    OrvaneDialogButton* GetAddButton() const { return m_pAddButton; }
    OrvaneDialogButton* GetNewFolderButton() const { return m_pNewFolderButton; }
    OrvaneDialogButton* GetDeleteButton() const { return m_pDeleteButton; }
    OrvaneDialogButton* GetUpdateButton() const { return m_pUpdateButton; }
    OrvaneDialogButton* GetCompareButton() const { return m_pCompareButton; }
    OrvaneDialogButton* GetHelpButton() const { return m_pHelpButton; }
    OrvaneDialogButton* GetChangeFolderButton() const { return m_pChangeFolderButton; }
    OrvaneProperCheckBox* GetShowAtStartupCheckBox() const { return m_pShowAtStartupBox; }
    Text* GetSortLabel() const { return m_pSortLabel; }
    OrvaneProperRadioButton* GetSortButton(unsigned uIndex) const { return m_vSortButtons[uIndex]; }

    void onPresetChosen(const String& path);
    void onSelectionChanged();
    void onCurrentPresetChanged();
    void onPresetMoved(const String& oldPath, const String& newPath);
    void onFolderMoved(const String& oldFolder, const String& newFolder);
    void onAdd();
    void onNewFolder();
    void onDelete();
    void onUpdate();
    void onCompare();
    void onChangeFolder();
    void onSortChanged(unsigned uIndex);
    void onAttachment();
    void onHelp();
    void onClose();

    Signal<String> m_sigUndoText;
    Signal<> m_sigDockRequested;
    Signal<> m_sigCloseRequested;
    Signal<int> m_sigHelpRequested;

private:
    void ConnectHub();
    bool IsApplyPending() const;
    // The built-in records refer to the elements of the build they were
    // made in; a prepare replaces most of them.
    void RebindBuiltIns();
    void UpdateButtons(const std::shared_ptr<Preset::PresetFile>& pPreset);
    void MarkSelectedUsed();
    void RebuildFocusChain();
    // Writes only the moved file's "LastModified"; a file that can't be read
    // or written stays as it is.
    void StampMoved(const String& oldPath, const String& newPath);
    bool SelectionDiffersFrom(const String& path) const;

    Plugin* m_pPlugin;
    Preset::PresetHub* m_pFallbackHub;
    bool m_bConstructing = true;
    std::shared_ptr<Preset::PresetFile> m_pWorkingPreset;
    std::shared_ptr<Preset::PresetFile> m_pDefaultPreset;
    int m_nHelpTopic;
    PresetExplorerView* m_pBrowser = nullptr;
    OrvaneDialogButton* m_pCloseButton = nullptr;
    OrvaneDialogButton* m_pAddButton = nullptr;
    OrvaneDialogButton* m_pNewFolderButton = nullptr;
    OrvaneDialogButton* m_pDeleteButton = nullptr;
    OrvaneDialogButton* m_pUpdateButton = nullptr;
    OrvaneDialogButton* m_pCompareButton = nullptr;
    OrvaneDialogButton* m_pAttachmentButton = nullptr;
    OrvaneProperCheckBox* m_pShowAtStartupBox = nullptr;
    OrvaneDialogButton* m_pHelpButton = nullptr;
    OrvaneDialogButton* m_pChangeFolderButton = nullptr;
    Text* m_pSortLabel = nullptr;
    ButtonGroup* m_pSortGroup = nullptr;
    std::vector<OrvaneProperRadioButton*> m_vSortButtons;
    bool m_bDocked = true;
    bool m_bModified = false;
    std::unique_ptr<Controller::BoolParamConfigFile> m_pShowAtStartup;
    ScopedConnection m_settingsChanged;
    ScopedConnection m_presetApplied;
    ScopedConnection m_hubReplaced;
};

} // namespace UI
