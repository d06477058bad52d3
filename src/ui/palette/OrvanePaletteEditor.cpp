/*
 * Shows the canvas's palette as a list, lets the user edit it live, and keeps a custom version in
 * a configuration store. The entries are a name-sorted copy of the palette, and list row i stands
 * for entry i, which most handlers rely on. An edit changes the entry, its row and the canvas, and
 * then windows are told to re-read the palette. Loading goes the other way: store to canvas, then
 * canvas to entries. Load, save and clear take the store and its keys as arguments and need no
 * editor window.
 */
#include "ui/palette/OrvanePaletteEditor.h"

#include "base/ConfigFile.h"
#include "platform/Clipboard.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Palette.h"
#include "ui/designkit/OrvaneDialogWindow.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/native/DialogShell.h"
#include "ui/native/HostWindow.h"
#include "ui/core/NativePlatform.h"
#include "ui/native/PlatformSupport.h"
#include "ui/palette/ColorPicker.h"
#include "ui/palette/ColorText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace UI {

namespace {

// These prefixes are part of the stored names. Saving writes them, loading and clearing look for
// them, so changing one orphans entries already saved.
const String kColorPrefix("Color.");
const String kAlphaPrefix("Alpha.");
const String kBoolPrefix("Bool.");
const String kIntPrefix("Int.");

constexpr int kBusyCursor = 1;

// A C++ comment line itself, so the exported text can be pasted into source as it stands.
const char* const kRule = "\t//- -------------------------------------------------------------------------;\n";

String Key(const String& keyPrefix, const String& typePrefix, const String& name)
{
    // Key("P", "Color.", "Text") gives "P/Color.Text". The type prefix keeps a colour and an alpha
    // of the same name apart.
    return keyPrefix + "/" + typePrefix + name;
}

// The palette name of a stored name of the type, or nothing.
bool StripPrefix(const String& storedName, const String& typePrefix, String& name)
{
    // The name is written only on a match, so callers can try one prefix after another with the
    // same variable.
    if (!storedName.StartsWith(typePrefix))
        return false;
    name = storedName.Mid(typePrefix.Length());
    return true;
}

} // namespace

void OrvanePaletteEditor::LoadCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                            const String& keyPrefix)
{
    // Without the enable key the canvas stays untouched, even if stored entries exist.
    if (!store.GetBool(enableKey, false))
        return;
    const CursorChanger busy(Cursor(kBusyCursor, 0), Cursor(), true);
    std::vector<String> vNames;
    // Only stored names are visited: a palette entry without one keeps its present value. Windows
    // are not notified here; OnLoadClicked does that afterwards.
    store.GetSubKeys(vNames, keyPrefix);
    for (const String& storedName : vNames) {
        const String key = keyPrefix + "/" + storedName;
        String name;
        if (StripPrefix(storedName, kColorPrefix, name)) {
            const checked_value<uint32_t> color = ColorFromText(store.GetString(key, String()));
            // Text that is no colour is skipped and the present colour stays.
            if (color.IsValid())
                canvas.SetPaletteColor(name, color.Get());
        } else if (StripPrefix(storedName, kAlphaPrefix, name)) {
            // Out of range: the low 8 bits.
            canvas.SetPaletteAlpha(name, static_cast<uint8_t>(store.GetInt(key, 0) & 0xFF));
        } else if (StripPrefix(storedName, kBoolPrefix, name)) {
            canvas.SetPaletteFlag(name, checked_value<bool>(store.GetBool(key, false)));
        } else if (StripPrefix(storedName, kIntPrefix, name)) {
            // Stored as the bit pattern: 4294967295 is -1.
            canvas.SetPaletteMetric(name, checked_value<int>(static_cast<int32_t>(store.GetUInt(key, 0))));
        }
    }
}

void OrvanePaletteEditor::SaveCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                            const String& keyPrefix)
{
    const CursorChanger busy(Cursor(kBusyCursor, 0), Cursor(), true);
    // LoadCustomPalette reads nothing unless this is set. What follows writes each named entry,
    // changed or not, but removes no stored name that the palette lacks.
    store.SetBool(enableKey, true);
    std::vector<String> vNames;
    vNames.clear();
    canvas.GetPaletteColorNames(vNames);
    for (const String& name : vNames)
        store.SetString(Key(keyPrefix, kColorPrefix, name), ColorToText(canvas.GetPaletteColor(name).Get(), true));
    // The getters append, so colour names left in here would be stored again as alphas.
    vNames.clear();
    vNames.clear();
    canvas.GetPaletteAlphaNames(vNames);
    for (const String& name : vNames)
        store.SetInt(Key(keyPrefix, kAlphaPrefix, name), canvas.GetPaletteAlpha(name).Get());
    vNames.clear();
    vNames.clear();
    canvas.GetPaletteFlagNames(vNames);
    for (const String& name : vNames)
        store.SetBool(Key(keyPrefix, kBoolPrefix, name), canvas.GetPaletteFlag(name).Get());
    vNames.clear();
    vNames.clear();
    canvas.GetPaletteMetricNames(vNames);
    for (const String& name : vNames)
        store.SetUInt(Key(keyPrefix, kIntPrefix, name), static_cast<uint32_t>(canvas.GetPaletteMetric(name).Get()));
    // On disk now: a crash of the host later must not lose what the user
    // saved.
    store.Synchronize();
}

void OrvanePaletteEditor::ClearCustomPalette(Util::ConfigFile& store, const String& enableKey,
                                             const String& keyPrefix)
{
    // Only the store is changed; the canvas keeps its palette until ResetEntries or a load alters
    // it.
    store.SetBool(enableKey, false);
    std::vector<String> vNames;
    store.GetSubKeys(vNames, keyPrefix);
    // The names were collected beforehand, so removing entries cannot disturb the enumeration.
    for (const String& storedName : vNames) {
        String name;
        // Keys under the same prefix that carry none of the four type prefixes are left in place.
        if (StripPrefix(storedName, kColorPrefix, name) || StripPrefix(storedName, kAlphaPrefix, name) ||
            StripPrefix(storedName, kBoolPrefix, name) || StripPrefix(storedName, kIntPrefix, name))
            store.Remove(keyPrefix + "/" + storedName);
    }
    store.Synchronize();
}

String OrvanePaletteEditor::GetExportText(const Palette& palette)
{
    const checked_value<uint32_t> width(2);
    String text = String(kRule) + "\t//\tBegin pasted code from palette editor\n" + kRule;
    // Names are joined on, not substituted: a "%" in one must stay as it is.
    std::vector<String> vNames;

    text.Append("\t// Colors\n");
    palette.GetColorNames(vNames);
    for (const String& name : vNames) {
        const uint32_t uColor = palette.GetColor(name).Get();
        // Red, green and blue go out in hexadecimal and alpha in decimal: 0x80B17D0D becomes
        // MakePixel(0xB1,0x7D,0x0D,128).
        text.Append("\tSetColor( \"" + name +
                    String("\", MakePixel(0x%1,0x%2,0x%3,%4) );\n")
                        .Arg((uColor >> 16) & 0xFFu, 16, width)
                        .Arg((uColor >> 8) & 0xFFu, 16, width)
                        .Arg(uColor & 0xFFu, 16, width)
                        .Arg(uColor >> 24));
    }
    text.Append("\t\n");

    text.Append("\t// Alphas\n");
    // Needed between the kinds, or the colour names would be looked up again as alphas.
    vNames.clear();
    palette.GetAlphaNames(vNames);
    for (const String& name : vNames)
        text.Append("\tSetAlpha( \"" + name + String("\", %1 );\n").Arg(unsigned(palette.GetAlpha(name).Get())));
    text.Append("\t\n");

    text.Append("\t// Bools\n");
    vNames.clear();
    palette.GetBoolNames(vNames);
    for (const String& name : vNames)
        text.Append("\tSetBool( \"" + name + (palette.GetBool(name).Get() ? "\", true );\n" : "\", false );\n"));
    text.Append("\t\n");

    text.Append("\t// Ints\n");
    vNames.clear();
    palette.GetIntNames(vNames);
    for (const String& name : vNames)
        text.Append("\tSetInt( \"" + name + String("\", %1 );\n").Arg(palette.GetInt(name).Get()));
    text.Append("\t\n");

    text.Append(String(kRule) + "\t//\tEnd pasted code from palette editor\n" + kRule);
    return text;
}

// --- The editor window ------------------------------------------------------------

namespace {

constexpr int kCrosshairCursor = 11;

struct ButtonSpec {
    const char* pName;
    const char* pCaption;
    const char* pToolTip;
};

// The order must match ppButtons in the editor's constructor, which pairs the two by index. Two
// buttons share the caption "Reset" and differ only in name.
const ButtonSpec kButtons[7] = {
    {"Color Set PushButton", "Set...", "Shows a dialog for setting selected palette entries"},
    {"Color Reset PushButton", "Reset", "Resets selected palette entries to their default colors"},
    {"Color Find PushButton", "Find",
     "Click on this button and drag over the screen, to select palette entries matching the color under the cursor"},
    {"Color Grab PushButton", "Grab",
     "Click on this button and drag over the screen, to set selected palette entries to the color under the cursor"},
    {"Reset PushButton", "Reset", "Resets all colors to their default values and clears any saved palette entries"},
    {"Save PushButton", "Save",
     "Saves all palette entries, they will be automatically loaded at startup time in the future"},
    {"Load PushButton", "Load", "Reverts to currently saved palette entries"},
};

uint32_t Opaque(uint32_t uColor)
{
    // Forces the alpha to 255 so that comparisons look at the colour channels alone: 0x80B17D0D
    // and 0xFFB17D0D count as equal.
    return uColor | 0xFF000000u;
}

// Three units per wheel step, rounded half away from zero; a turn that is
// no number is no step, and huge turns stop at a million units.
int WheelStep(float fSteps)
{
    if (!std::isfinite(fSteps))
        return 0;
    // Limited before the cast, which is undefined for a double beyond int. Half a wheel step gives
    // 1.5 and so 2, minus half gives -2, and 0.1 gives 0.
    const double f = std::max(-1.0e6, std::min(1.0e6, 3.0 * double(fSteps)));
    return int(f >= 0.0 ? f + 0.5 : f - 0.5);
}

} // namespace

OrvanePaletteEditor::OrvanePaletteEditor(Frame* pFrame, Window* pParent, Util::ConfigFile* pStore,
                                         const String& enableKey, const String& keyPrefix)
    : Window(pFrame, pParent, "OrvanePaletteEditor"), m_pStore(pStore), m_enableKey(enableKey), m_keyPrefix(keyPrefix)
{
    Canvas& canvas = GetCanvasRef();
    // A copy of its own, taken before any edit. Both reset buttons return to these values, that
    // is, to what the canvas held when the editor was made; a canvas without a palette gives an
    // empty reference.
    m_pReferencePalette.reset(canvas.GetPalette() ? new Palette(*canvas.GetPalette()) : new Palette);

    m_pDialogWindow = new OrvaneDialogWindow(pFrame, this, "OrvanePaletteEditor Dialog Window", 30, false, false,
                                             checked_value<int>());

    m_pListBox = new OrvaneProperListBox(pFrame, this, "Color ListBox", true, checked_value<uint32_t>(),
                                         checked_value<uint32_t>(), checked_value<uint32_t>(),
                                         checked_value<uint32_t>(), 0);
    m_pListBox->m_bMultiSelect = true;
    m_pListBox->SetRowWheelEnabled(true);
    m_pListBox->m_sigSelectionChanged.connect([this](const checked_value<unsigned>&) { SelectSimilar(); }, *this);
    m_pListBox->m_sigRowWheel.connect([this](unsigned uIndex, float fSteps) { OnItemWheel(uIndex, fSteps); },
                                      *this);

    // Same order as kButtons. The members are set through their addresses, so the connections
    // below must come after the loop.
    OrvaneProperPushButton** const ppButtons[7] = {&m_pSetButton,   &m_pColorResetButton, &m_pFindButton,
                                                   &m_pGrabButton,  &m_pResetButton,      &m_pSaveButton,
                                                   &m_pLoadButton};
    for (size_t i = 0; i < 7; ++i) {
        *ppButtons[i] = new OrvaneProperPushButton(pFrame, this, kButtons[i].pName, kButtons[i].pCaption);
        (*ppButtons[i])->SetToolTip(kButtons[i].pToolTip);
    }
    m_pSetButton->m_sigClicked.connect([this]() { OnSetClicked(); }, *this);
    m_pColorResetButton->m_sigClicked.connect([this]() { OnResetSelectedClicked(); }, *this);
    m_pFindButton->m_sigClicked.connect([this]() { OnFindPressed(); }, *this);
    m_pGrabButton->m_sigClicked.connect([this]() { OnGrabPressed(); }, *this);
    m_pResetButton->m_sigClicked.connect([this]() { OnResetAllClicked(); }, *this);
    m_pSaveButton->m_sigClicked.connect([this]() { OnSaveClicked(); }, *this);
    m_pLoadButton->m_sigClicked.connect([this]() { OnLoadClicked(); }, *this);
    // The drag after the press belongs to the editor.
    m_pFindButton->m_nMode = Button::kImmediate;
    m_pGrabButton->m_nMode = Button::kImmediate;
    m_pSaveButton->m_bRightClickEnabled = true;
    // ExportToClipboard checks the modifier keys itself, so a plain right click does nothing.
    m_pSaveButton->m_sigRightClicked.connect([this]() { ExportToClipboard(); }, *this);

    m_pAutoSelect = new OrvaneProperCheckBox(pFrame, this, "Auto-Select Similar CheckBox", "Auto-select similar items",
                                             nullptr, OrvaneProperCheckBox::Options());
    m_pAutoSelect->SetToolTip(
        "When checked, automatically selects palette entries with the colors matching the current selection");
    m_pAutoSelect->SetChecked(true);
    // Ticking the box extends the current selection at once; SelectSimilar returns early when it
    // is unticked.
    if (Controller::BoolParam* pParam = m_pAutoSelect->GetParam())
        pParam->m_sigValueChanged.connect([this](const bool&) { SelectSimilar(); }, *this);

    // Rect includes both ends, so 0 to 409 by 0 to 299 is the picker's 410 by 300. The shell's
    // rectangle below has the same size and must follow if the picker grows.
    Frame* pPickerFrame =
        new Frame(&canvas, nullptr, nullptr, Point(), "ColorPicker Frame", Rect(0, 409, 0, 299));
    m_pColorPicker = new OrvaneColorPicker(pPickerFrame, nullptr, "ColorPicker");
    pPickerFrame->SetClientWindow(m_pColorPicker);
    pPickerFrame->SetPaintingEnabled(true);
    // Listens to all colour changes, not just the user's, so the selection follows the picker live
    // and also takes a colour set through SetColor.
    m_pColorPicker->m_sigColorChanged.connect([this](unsigned int uColor) { ApplyColorToSelection(uColor); }, *this);

    // The shell's host window takes the picker's frame.
    m_pShell.reset(new Native::Dialog::Shell(pPickerFrame, nullptr, "OrvanePaletteEditor Shell", "Select Color",
                                             Native::HostWindowStyle(), Rect(200, 609, 150, 449), true));
    Native::Dialog::Shell* pShell = m_pShell.get();
    // The two buttons end the dialog by different calls; OnSetClicked acts on the result of
    // RunModal.
    m_pColorPicker->m_sigAccepted.connect([pShell]() { pShell->OnCloseRequested(); }, *pShell);
    m_pColorPicker->m_sigRejected.connect([pShell]() { pShell->OnClosed(); }, *pShell);

    // Comes last because it fills the list box and reads the canvas.
    RebuildList();
}

OrvanePaletteEditor::~OrvanePaletteEditor()
{
    // The capture is given back only if a pick is running and this window still holds it;
    // otherwise the frame would go on pointing at a destroyed window.
    if (m_nScreenPickMode != kPickNone && GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    // The shell's host window owns the picker's frame: both go here, before
    // the editor's own windows.
    m_pColorPicker = nullptr;
    m_pShell.reset();
}

Canvas& OrvanePaletteEditor::GetCanvasRef() const
{
    return *GetFrame()->GetCanvas();
}

bool OrvanePaletteEditor::ListMatchesEntries() const
{
    // Rows and entries are tied by index alone. RebuildList replaces the entries before the rows,
    // so a list signal arriving in between could otherwise reach the wrong entry or run past the
    // end.
    return m_entries.size() == size_t(m_pListBox->GetItemCount());
}

void OrvanePaletteEditor::OnRectChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    m_pDialogWindow->SetRect(0, 0, W, H);
    // SetRect takes left, top, width and height, unlike the Rect constructor. The rows below are
    // placed from this rectangle, so it has to be set first.
    m_pListBox->SetRect(48, 29, W - 96, H - 129);
    const int nButtonTop = m_pListBox->GetRect().bottom + 6;
    m_pSetButton->SetRect(m_pListBox->GetRect().left, nButtonTop, 50, 16);
    OrvaneProperPushButton* pPrevious = m_pSetButton;
    for (OrvaneProperPushButton* pButton : {m_pColorResetButton, m_pFindButton, m_pGrabButton}) {
        // Each button copies the size of the one before it, so the Set button's 50 by 16 governs
        // the whole row.
        pButton->SetRect(pPrevious->GetRect().right + 6, nButtonTop, pPrevious->GetWidth(), pPrevious->GetHeight());
        pPrevious = pButton;
    }
    m_pAutoSelect->SetRect(m_pListBox->GetRect().left, m_pSetButton->GetRect().bottom + 11, m_pAutoSelect->GetWidth(),
                           m_pAutoSelect->GetHeight());
    // Laid out from right to left. At a width of 500, Load starts at 362 and ends level with the
    // list's right edge at 452; Save then starts at 267 and Reset at 172, each 5 pixels from its
    // neighbour.
    m_pLoadButton->SetRect(W - 138, H - 43, 90, 18);
    m_pSaveButton->SetRect(m_pLoadButton->GetRect().left - 95, H - 43, 90, 18);
    m_pResetButton->SetRect(m_pSaveButton->GetRect().left - 95, H - 43, 90, 18);
}

void OrvanePaletteEditor::RebuildList()
{
    const Canvas& canvas = GetCanvasRef();
    m_entries.clear();
    std::vector<String> vNames;
    // The name getters append.
    const auto add = [this, &vNames](int32_t nKind, auto fill) {
        // fill sets only the value belonging to nKind. Other methods test m_color.m_bValid to
        // recognise colours, so it must stay unset for the remaining kinds.
        for (const String& name : vNames) {
            Entry entry;
            entry.m_nKind = nKind;
            entry.m_name = name;
            fill(entry);
            m_entries.push_back(entry);
        }
    };
    vNames.clear();
    canvas.GetPaletteColorNames(vNames);
    add(kColor, [&canvas](Entry& e) { e.m_color = canvas.GetPaletteColor(e.m_name); });
    vNames.clear();
    canvas.GetPaletteAlphaNames(vNames);
    add(kAlpha, [&canvas](Entry& e) { e.m_alpha = canvas.GetPaletteAlpha(e.m_name); });
    vNames.clear();
    canvas.GetPaletteFlagNames(vNames);
    add(kFlag, [&canvas](Entry& e) { e.m_flag = canvas.GetPaletteFlag(e.m_name); });
    vNames.clear();
    canvas.GetPaletteMetricNames(vNames);
    add(kInteger, [&canvas](Entry& e) { e.m_integer = canvas.GetPaletteMetric(e.m_name); });
    // Must happen before the rows are made, since the index ties them together. Entries of
    // different kinds with the same name compare equal, and their relative order is not fixed.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.m_name < b.m_name; });

    // All rows in one fill: rows added one by one would each lay out those
    // before them.
    std::vector<String> vTexts;
    vTexts.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        vTexts.push_back(entry.m_name);
    m_pListBox->SetItems(vTexts);
    for (unsigned u = 0; u < m_entries.size(); ++u) {
        const Entry& entry = m_entries[u];
        // Colours show as a swatch and the rest as a number, with a flag as 1 or 0.
        switch (entry.m_nKind) {
        case kColor:
            m_pListBox->SetItemSwatchColor(u, entry.m_color);
            break;
        case kAlpha:
            m_pListBox->SetItemNumber(u, checked_value<int>(int(entry.m_alpha.m_val)));
            break;
        case kFlag:
            m_pListBox->SetItemNumber(u, checked_value<int>(entry.m_flag.m_val ? 1 : 0));
            break;
        default:
            m_pListBox->SetItemNumber(u, entry.m_integer);
            break;
        }
    }
}

void OrvanePaletteEditor::BroadcastPaletteChanged()
{
    // A copy: a window may come or go while it re-reads its keys.
    const std::vector<Frame*> vFrames = GetCanvasRef().GetFrames();
    // The window count is read again on each pass, as a window may close while it is being
    // notified.
    for (Frame* pFrame : vFrames)
        for (uint32_t u = 0; u < pFrame->GetTopLevelWindowCount(); ++u)
            if (Window* pWindow = pFrame->GetTopLevelWindow(u))
                pWindow->NotifyPaletteChanged(true);
}

void OrvanePaletteEditor::ApplyColorToSelection(unsigned int uColor)
{
    Canvas& canvas = GetCanvasRef();
    // The smaller count keeps the index valid in both the entries and the rows.
    const unsigned uCount = std::min(unsigned(m_entries.size()), m_pListBox->GetItemCount());
    for (unsigned u = 0; u < uCount; ++u) {
        Entry& entry = m_entries[u];
        if (!m_pListBox->IsItemSelected(u) || !entry.m_color.m_bValid)
            continue;
        // Only the colour channels are replaced: an entry of 0x80112233 given 0xFFB17D0D becomes
        // 0x80B17D0D.
        entry.m_color.m_val = (entry.m_color.m_val & 0xFF000000u) | (uColor & 0x00FFFFFFu);
        m_pListBox->SetItemSwatchColor(u, entry.m_color);
        canvas.SetPaletteColor(entry.m_name, entry.m_color.m_val);
    }
    // Sent once after the loop, so windows see the whole selection changed, and also when no entry
    // was.
    BroadcastPaletteChanged();
}

void OrvanePaletteEditor::OnSetClicked()
{
    checked_value<uint32_t> first;
    const unsigned uCount = std::min(unsigned(m_entries.size()), m_pListBox->GetItemCount());
    // Stops at the first selected colour in list order, which becomes the picker's starting
    // colour. Selected alphas, flags and integers are passed over.
    for (unsigned u = 0; u < uCount && !first.m_bValid; ++u)
        if (m_pListBox->IsItemSelected(u) && m_entries[u].m_color.m_bValid)
            first = m_entries[u].m_color;
    // Nothing to edit, or the dialog is already open: it must not be run a second time inside
    // itself.
    if (!first.m_bValid || !m_pColorPicker || m_pShell->IsRunning())
        return;
    // A change this causes in the picker is announced, and so reaches the whole selection before
    // the dialog runs.
    m_pColorPicker->SetColor(first.m_val);
    // The selection has followed the picker while the dialog ran, so a true result needs no
    // further step. A false one applies the starting colour again.
    if (!m_pShell->RunModal(nullptr))
        ApplyColorToSelection(first.m_val);
}

void OrvanePaletteEditor::SelectSimilar()
{
    if (!m_pAutoSelect->IsChecked() || !ListMatchesEntries())
        return;
    // The colours are collected before any row is selected. Rows added below carry a colour
    // already in the set, so a further pass would find nothing new.
    std::set<uint32_t> colors;
    for (unsigned u = 0; u < m_entries.size(); ++u)
        if (m_pListBox->IsItemSelected(u) && m_entries[u].m_color.m_bValid)
            colors.insert(Opaque(m_entries[u].m_color.m_val));
    for (unsigned u = 0; u < m_entries.size(); ++u)
        if (m_entries[u].m_color.m_bValid && colors.count(Opaque(m_entries[u].m_color.m_val)))
            m_pListBox->SetItemSelected(u, true);
}

void OrvanePaletteEditor::OnItemWheel(unsigned int uIndex, float fSteps)
{
    // Acts on the row under the wheel, whether or not it is selected.
    if (!ListMatchesEntries() || uIndex >= m_entries.size())
        return;
    Canvas& canvas = GetCanvasRef();
    Entry& entry = m_entries[uIndex];
    const int nStep = WheelStep(fSteps);
    // The step is at most a million either way, so the sum cannot overflow. An alpha of 250 with a
    // step of 6 stops at 255.
    const auto clampByte = [nStep](int nValue) { return uint8_t(std::max(0, std::min(255, nValue + nStep))); };
    switch (entry.m_nKind) {
    case kColor: {
        const uint32_t uOld = entry.m_color.m_val;
        // The wheel changes only a colour's alpha: 0x80B17D0D and a step of 3 give 0x83B17D0D.
        entry.m_color = checked_value<uint32_t>(uint32_t(clampByte(int(uOld >> 24))) << 24 | (uOld & 0x00FFFFFFu));
        canvas.SetPaletteColor(entry.m_name, entry.m_color.m_val);
        m_pListBox->SetItemSwatchColor(uIndex, entry.m_color);
        break;
    }
    case kAlpha:
        entry.m_alpha = checked_value<uint8_t>(clampByte(int(entry.m_alpha.m_val)));
        canvas.SetPaletteAlpha(entry.m_name, entry.m_alpha.m_val);
        m_pListBox->SetItemNumber(uIndex, checked_value<int>(int(entry.m_alpha.m_val)));
        break;
    case kFlag:
        // Uses the sign of the raw turn, not nStep, so a turn too small to round to a step still
        // switches the flag. Zero or a NaN fails both tests and keeps the value.
        if (fSteps > 0.0f)
            entry.m_flag = checked_value<bool>(true);
        else if (fSteps < 0.0f)
            entry.m_flag = checked_value<bool>(false);
        else
            entry.m_flag = checked_value<bool>(entry.m_flag.m_val);
        canvas.SetPaletteFlag(entry.m_name, entry.m_flag);
        m_pListBox->SetItemNumber(uIndex, checked_value<int>(entry.m_flag.m_val ? 1 : 0));
        break;
    default: {
        // No limits but the integer's own range.
        const int64_t nSum = int64_t(entry.m_integer.m_val) + nStep;
        // The sum is made in 64 bits and then limited, so 2147483647 plus 3 stays 2147483647
        // instead of overflowing.
        entry.m_integer = checked_value<int>(int(std::max<int64_t>(std::numeric_limits<int>::min(),
                                                                   std::min<int64_t>(std::numeric_limits<int>::max(), nSum))));
        canvas.SetPaletteMetric(entry.m_name, entry.m_integer);
        m_pListBox->SetItemNumber(uIndex, entry.m_integer);
        break;
    }
    }
    BroadcastPaletteChanged();
}

void OrvanePaletteEditor::BeginScreenPick(int32_t nMode)
{
    // One pick at a time, and never while some window, this one included, holds the capture.
    if (m_nScreenPickMode != kPickNone || GetFrame()->GetCaptureWindow() != nullptr)
        return;
    m_nScreenPickMode = nMode;
    // Sends the moves and the release to the editor instead of the pressed button, also outside
    // the window. No sample is taken yet; the first comes with the first move.
    GetFrame()->SetMouseCapture(this);
    SetCursor(Cursor(kCrosshairCursor, 0), true);
}

bool OrvanePaletteEditor::Move(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    if (m_nScreenPickMode == kPickNone)
        return false;
    // The pixel wanted may lie outside the editor, so the position is read in screen coordinates
    // instead of taken from the point.
    const Point screen = Native::GetMouseScreenPosition();
    // Grabbing rewrites the selected colours on each move, not just on release. The sample's alpha
    // does not matter, as ApplyColorToSelection drops it.
    if (m_nScreenPickMode == kPickGrab)
        ApplyColorToSelection(Native::GetScreenPixelColor(screen));
    else
        FindScreenColor(screen);
    return true;
}

void OrvanePaletteEditor::FindScreenColor(const Point& screen)
{
    // The pixel under the cursor comes first and its eight neighbours serve only as fallbacks, so
    // an exact hit wins over a nearby one.
    static const int kOffsets[9][2] = {{0, 0},  {-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                       {0, 1}, {1, -1},  {1, 0},  {1, 1}};
    const unsigned uCount = std::min(unsigned(m_entries.size()), m_pListBox->GetItemCount());
    checked_value<unsigned> firstMatch;
    for (const auto& offset : kOffsets) {
        const uint32_t uSample = Opaque(Native::GetScreenPixelColor(Point(screen.x + offset[0], screen.y + offset[1])));
        for (unsigned u = 0; u < uCount; ++u) {
            const bool bMatch = m_entries[u].m_color.m_bValid && Opaque(m_entries[u].m_color.m_val) == uSample;
            // Rows that do not match are deselected as well. Each sample thus replaces the
            // selection of the one before, and if none of the nine matches, no row stays selected
            // by this loop.
            m_pListBox->SetItemSelected(u, bMatch);
            if (bMatch && !firstMatch.m_bValid)
                firstMatch = checked_value<unsigned>(u);
        }
        // Checked only after a full pass over the rows, so that all entries of the matching colour
        // are selected, not just the first.
        if (firstMatch.m_bValid)
            break;
    }
    // Without a match the list goes back to its first row.
    m_pListBox->ScrollToItem(checked_value<unsigned int>(firstMatch.m_bValid ? firstMatch.m_val : 0u));
}

bool OrvanePaletteEditor::LeftUp(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    if (m_nScreenPickMode == kPickNone)
        return false;
    // The pick is marked as ended before the capture is released, so a move arriving meanwhile
    // samples nothing more.
    m_nScreenPickMode = kPickNone;
    GetFrame()->ReleaseMouseCapture();
    SetCursor(Cursor(), true);
    return true;
}

void OrvanePaletteEditor::ShowEntry(unsigned uIndex)
{
    // Copies an entry to its row and the canvas without notifying windows; ResetEntries does that
    // once for the whole batch. The index must be valid, as it is not checked here.
    Canvas& canvas = GetCanvasRef();
    const Entry& entry = m_entries[uIndex];
    switch (entry.m_nKind) {
    case kColor:
        m_pListBox->SetItemSwatchColor(uIndex, entry.m_color);
        // The canvas gets 0 for an unset colour, while the swatch is handed the unset value
        // itself.
        canvas.SetPaletteColor(entry.m_name, entry.m_color.m_bValid ? entry.m_color.m_val : 0u);
        break;
    case kAlpha:
        m_pListBox->SetItemNumber(uIndex, checked_value<int>(int(entry.m_alpha.m_val)));
        canvas.SetPaletteAlpha(entry.m_name, entry.m_alpha.m_bValid ? entry.m_alpha.m_val : uint8_t(0));
        break;
    case kFlag:
        m_pListBox->SetItemNumber(uIndex, checked_value<int>(entry.m_flag.m_val ? 1 : 0));
        canvas.SetPaletteFlag(entry.m_name, entry.m_flag);
        break;
    default:
        m_pListBox->SetItemNumber(uIndex, entry.m_integer);
        canvas.SetPaletteMetric(entry.m_name, entry.m_integer);
        break;
    }
}

void OrvanePaletteEditor::ResetEntries(bool bOnlySelected)
{
    const unsigned uCount = std::min(unsigned(m_entries.size()), m_pListBox->GetItemCount());
    for (unsigned u = 0; u < uCount; ++u) {
        // Both reset buttons end up here and differ only in this test. Unlike
        // ApplyColorToSelection, it covers entries of each kind.
        if (bOnlySelected && !m_pListBox->IsItemSelected(u))
            continue;
        Entry& entry = m_entries[u];
        switch (entry.m_nKind) {
        case kColor:
            // Brings back the reference alpha along with the colour, so wheel changes are undone
            // too.
            entry.m_color = m_pReferencePalette->GetColor(entry.m_name);
            break;
        case kAlpha:
            entry.m_alpha = m_pReferencePalette->GetAlpha(entry.m_name);
            break;
        case kFlag:
            entry.m_flag = m_pReferencePalette->GetBool(entry.m_name);
            break;
        default:
            entry.m_integer = m_pReferencePalette->GetInt(entry.m_name);
            break;
        }
        ShowEntry(u);
    }
    BroadcastPaletteChanged();
}

void OrvanePaletteEditor::OnResetAllClicked()
{
    const CursorChanger busy(Cursor(kBusyCursor, 0), Cursor(), true);
    // Resets the live palette even without a store. With one, the saved entries and the enable key
    // are cleared too, so a later load changes nothing.
    ResetEntries(false);
    if (m_pStore)
        ClearCustomPalette(*m_pStore, m_enableKey, m_keyPrefix);
}

void OrvanePaletteEditor::OnSaveClicked()
{
    // Saves what the canvas holds, which edits have already reached. Without a store the button
    // does nothing.
    if (m_pStore)
        SaveCustomPalette(GetCanvasRef(), *m_pStore, m_enableKey, m_keyPrefix);
}

void OrvanePaletteEditor::OnLoadClicked()
{
    if (m_pStore)
        LoadCustomPalette(GetCanvasRef(), *m_pStore, m_enableKey, m_keyPrefix);
    // Has to follow the load, since it reads the canvas. Entries without a stored value keep their
    // present one, so an unsaved edit to such an entry survives.
    RebuildList();
    BroadcastPaletteChanged();
}

void OrvanePaletteEditor::ExportToClipboard()
{
    // Needs Ctrl, Shift and Alt together; otherwise the clipboard keeps its content.
    if (!Keyboard::IsControlDown() || !Keyboard::IsShiftDown() || !Keyboard::IsAltDown())
        return;
    const Palette* pPalette = GetCanvasRef().GetPalette();
    if (!pPalette)
        return;
    const String text = GetExportText(*pPalette);
    // Points into text, which therefore has to live until the bytes are copied out below. The
    // length leaves out the terminating zero, so it does not reach the clipboard data.
    const char* pText = text.CString();
    const size_t uLength = std::char_traits<char>::length(pText);
    Platform::Clipboard::SetContent(
        {{Platform::Clipboard::kTextType, Platform::Clipboard::Bytes(pText, pText + uLength)}});
}


} // namespace UI
