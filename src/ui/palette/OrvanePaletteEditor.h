#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace UI {

class Canvas;
class OrvaneColorPicker;
class OrvaneDialogWindow;
class OrvaneProperCheckBox;
class OrvaneProperListBox;
class OrvaneProperPushButton;
class Palette;

namespace Native {
namespace Dialog {
class Shell;
}
} // namespace Native

// The developer's palette editor: lists every entry of the running
// editor's palette and changes entries live (colours from a colour picker
// in a modal shell or from any screen pixel, alphas, flags and integers with
// the row wheel), broadcasting each change to every window of the Canvas.
// Its storage side: custom palette entries kept in the preferences under a
// key prefix ("Color.", "Alpha.", "Bool." and "Int." plus the palette name),
// applied over the product palette while the enable key is true, and the
// palette as source lines for pasting into a palette's Fill. The static
// storage operations do not tell the windows; whoever loads broadcasts the
// change. UI thread only.
class OrvanePaletteEditor : public Window {
public:
    enum Kind : int32_t { kColor = 0, kAlpha = 1, kFlag = 2, kInteger = 3 };
    enum PickMode : int32_t { kPickNone = 0, kPickFind = 1, kPickGrab = 2 };

    // One palette entry; only the value of its kind is valid.
    struct Entry {
        int32_t m_nKind = kColor;
        String m_name;
        checked_value<uint32_t> m_color;
        checked_value<uint8_t> m_alpha;
        checked_value<bool> m_flag;
        checked_value<int> m_integer;
    };

    // The store is not owned and may be null (then Save, Load and Reset
    // leave the preferences alone). The reference palette is copied from
    // the Canvas now: every reset returns to it.
    OrvanePaletteEditor(Frame* pFrame, Window* pParent, Util::ConfigFile* pStore, const String& enableKey,
                        const String& keyPrefix);
    ~OrvanePaletteEditor() override;

    void OnRectChanged() override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    // Button reactions.
    void OnSetClicked();
    void OnResetSelectedClicked() { ResetEntries(true); }
    void OnFindPressed() { BeginScreenPick(kPickFind); }
    void OnGrabPressed() { BeginScreenPick(kPickGrab); }
    void OnResetAllClicked();
    void OnSaveClicked();
    void OnLoadClicked();
    // Only with Control, Shift and Option held.
    void ExportToClipboard();

    void SelectSimilar();
    void OnItemWheel(unsigned int uIndex, float fSteps);
    // Red, green and blue of the colour to every selected colour entry,
    // each keeping its own alpha.
    void ApplyColorToSelection(unsigned int uColor);
    void RebuildList();
    void ResetEntries(bool bOnlySelected);
    void BroadcastPaletteChanged();

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    int32_t GetScreenPickMode() const { return m_nScreenPickMode; }
    OrvaneProperListBox* GetListBox() const { return m_pListBox; }
    OrvaneProperCheckBox* GetAutoSelectCheckBox() const { return m_pAutoSelect; }
    OrvaneColorPicker* GetColorPicker() const { return m_pColorPicker; }
    Native::Dialog::Shell* GetShell() const { return m_pShell.get(); }

    // Applies the stored entries to the Canvas's palette when the enable key
    // is true; names the palette lacks are added, entries without a stored
    // value are kept. Colour texts that do not parse are skipped.
    static void LoadCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                  const String& keyPrefix);
    // Stores every entry of the Canvas's palette and sets the enable key.
    static void SaveCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                  const String& keyPrefix);
    // Clears the enable key and removes the stored entries; other keys under
    // the prefix stay.
    static void ClearCustomPalette(Util::ConfigFile& store, const String& enableKey, const String& keyPrefix);
    // The palette as SetColor, SetAlpha, SetBool and SetInt lines between a
    // begin and an end block, each table in key order.
    static String GetExportText(const Palette& palette);

private:
    void BeginScreenPick(int32_t nMode);
    void FindScreenColor(const Point& screenPoint);
    // Writes an entry's value to the Canvas's palette and its list item.
    void ShowEntry(unsigned uIndex);
    bool ListMatchesEntries() const;
    Canvas& GetCanvasRef() const;

    Util::ConfigFile* m_pStore;
    String m_enableKey;
    String m_keyPrefix;
    std::unique_ptr<Palette> m_pReferencePalette;
    OrvaneDialogWindow* m_pDialogWindow = nullptr;
    OrvaneProperListBox* m_pListBox = nullptr;
    OrvaneProperPushButton* m_pSetButton = nullptr;
    OrvaneProperPushButton* m_pColorResetButton = nullptr;
    OrvaneProperPushButton* m_pFindButton = nullptr;
    OrvaneProperPushButton* m_pGrabButton = nullptr;
    OrvaneProperPushButton* m_pResetButton = nullptr;
    OrvaneProperPushButton* m_pSaveButton = nullptr;
    OrvaneProperPushButton* m_pLoadButton = nullptr;
    OrvaneProperCheckBox* m_pAutoSelect = nullptr;
    // Lives in the "ColorPicker Frame", which the shell's host window owns:
    // both end with the shell, which ends with the editor.
    OrvaneColorPicker* m_pColorPicker = nullptr;
    std::unique_ptr<Native::Dialog::Shell> m_pShell;
    std::vector<Entry> m_entries;
    int32_t m_nScreenPickMode = kPickNone;
};

} // namespace UI
