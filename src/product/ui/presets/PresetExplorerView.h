#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/lists/FileExplorerView.h"

#include <map>
#include <memory>
#include <vector>

class Plugin;

namespace Exception {
class Base;
}

namespace Preset {
class PresetFile;
}

namespace UI {

// Tells the user that the preset of that name was not written, and why.
void ShowPresetNotSaved(const String& name, const Exception::Base& error);

// The tree of preset files in the preset manager: the ".xml" files and
// folders under the preset folder, with "<Working Settings>" and "<Default>"
// above them, a first scan deferred until the window is shown, new presets
// written from the working settings, and three sort orders (by name, by
// last modification, by last use). UI thread only.
class PresetExplorerView : public FileExplorerView {
public:
    enum SortMode { kSortByName = 0, kSortByLastModified = 1, kSortByLastUsed = 2 };
    static const char* const kWorkingSettings;
    static const char* const kDefault;
    static const char* const kExpandedFoldersKey;

    // The icons: collapsed-folder arrow plain and selected, expanded-folder
    // arrow plain and selected, folder plain and selected. The root folder
    // is made when missing.
    PresetExplorerView(Plugin* pPlugin, Frame* pFrame, Window* pParent, const String& name, const String& rootFolder,
                       const DIBits::Ptr& pArrowRight, const DIBits::Ptr& pArrowRightSelected,
                       const DIBits::Ptr& pArrowDown, const DIBits::Ptr& pArrowDownSelected,
                       const DIBits::Ptr& pFolder, const DIBits::Ptr& pFolderSelected);
    // Remembers the expanded folders in the preferences.
    ~PresetExplorerView() override;

    bool RightDown(const Point& point, unsigned uFlags) override;
    // Newest first for the date modes; ties, and the name mode, by the
    // lower-cased names, then by the names themselves.
    void SortEntries(std::vector<FileExplorer::FileEntry>& vFiles) override;
    // Appends nothing: the tree is one stop of the chain.
    virtual void AppendFocusWindows(std::vector<Window*>& vWindows);

    // Scans the root folder unless that was done since it was last set.
    void EnsureScanned();
    // Rescans and clears the selection.
    void SetRootFolder(const FolderPath& folder);
    // Writes the working settings as "New Preset" (numbered when taken) in
    // the target folder, selects it and lets the user rename it; answers
    // the written path, none when there is no working preset or the file
    // could not be written (the user has been told then).
    checked_value<FilePath> NewPreset(Plugin* pPlugin, const std::shared_ptr<Preset::PresetFile>& pWorking,
                                      const std::map<String, bool>& modules);
    void SetSortMode(int nMode);
    int GetSortMode() const { return m_nSortMode; }
    void SetCurrentPreset(const std::shared_ptr<Preset::PresetFile>& pPreset);
    const std::shared_ptr<Preset::PresetFile>& GetCurrentPreset() const { return m_pCurrentPreset; }
    // Null when the file can't be read.
    std::shared_ptr<Preset::PresetFile> LoadPresetFile(const String& path);
    // 1 expands every folder, 0 collapses them; other values do nothing.
    void SetAllFoldersExpanded(unsigned uMode);
    const String& GetRootFolderText() const { return m_strRootFolder; }
    bool IsScanned() const { return m_bScanned; }

    Signal<> m_sigScanned;
    Signal<> m_sigCurrentPresetChanged;

private:
    Plugin* m_pPlugin;
    bool m_bScanned = false;
    String m_strRootFolder;
    std::shared_ptr<Preset::PresetFile> m_pCurrentPreset;
    int m_nSortMode = kSortByName;
};

} // namespace UI
