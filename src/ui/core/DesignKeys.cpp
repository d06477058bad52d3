// The layout editor's keys: nudging, aligning, spacing, metrics and
// properties, walking and searching the window tree, creating and deleting
// windows, renaming push buttons, layout files and screenshots.

#include "base/PropertyTypeRegistry.h"
#include "base/ResourceManager.h"
#include "ui/core/Canvas.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Cursor.h"
#include "ui/core/Design.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Window.h"
#include "ui/core/WindowFactory.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"
#include "ui/native/Screenshot.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace UI {

namespace {

// Turns key presses into commands on the selection, mode changes or readout messages. ExecuteKey
// is the way in and decides by precedence: arrows with a selection, the outline switch, the second
// key of an align or space command, text entry, and last RunCommandKey. Modes live in Design's
// fields between presses, so one key can arm what a later one completes, and ResetCommandState
// ends them. Commands answer whether they wrote to the readout; if not, ExecuteKey refreshes the
// status line. Some commands ask for text in a modal editor, after which windows remembered from
// before may be gone.
const uint32_t kControlFlag = 0x08;
const uint32_t kShiftFlag = 0x10;
const uint32_t kCommandFlag = 0x20;

const int kKeyBackspace = 8;
const int kKeyTab = 9;
const int kKeyEscape = 27;
const int kKeySpace = 32;
const int kKeyLeft = 37;
const int kKeyUp = 38;
const int kKeyRight = 39;
const int kKeyDown = 40;
const int kKeyDelete = 46;
const int kKeyF2 = 113;
const int kKeyF8 = 119;
const int kKeyBackslash = 220;
const int kKeyEnter = 4096;

const char* const kMustSelectTwo = "Must select 2 or more objects";

// The windows of the Frame depth first: each top-level window followed by
// its descendants.
void CollectWindows(Window* pWindow, std::vector<Window*>& vOut)
{
    // A parent is stored before its children and they follow in child order, which is the order in
    // which FindWindowByName steps through the tree.
    vOut.push_back(pWindow);
    for (unsigned u = 0; u < pWindow->GetChildCount(); ++u) {
        // A child slot may be null, so it is tested before the recursion, which uses its argument
        // at once.
        if (Window* pChild = pWindow->GetChild(u))
            CollectWindows(pChild, vOut);
    }
}

char AsciiLower(char c)
{
    // Only A to Z change, independent of the locale: 'Q' becomes 'q', while digits and non-ASCII
    // bytes come back as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The search's characters occur in the name in order, ASCII case ignored.
bool MatchesInOrder(const String& name, const String& search)
{
    // Both strings are walked once, with no going back. Searching "okbtn" in "OkCancelBtn" takes O
    // and k, skips "Cancel", then takes B, t and n. "btnok" fails there, because no o is left
    // after the n.
    const char* pName = name.CString();
    for (const char* pSearch = search.CString(); *pSearch; ++pSearch) {
        while (*pName && AsciiLower(*pName) != AsciiLower(*pSearch))
            ++pName;
        if (!*pName)
            return false;
        // The matched character is used up, so a doubled letter in the search needs two of them in
        // the name.
        ++pName;
    }
    // An empty search gets here without a comparison and so matches any name.
    return true;
}

// The resource override folder, where layouts are looked up first; empty
// while none is set.
FolderPath LayoutSaveFolder()
{
    const Util::ResourceManager::OverrideSettings settings = Util::ResourceManager::GetInstance().GetOverride();
    return settings.m_bEnabled ? settings.m_folder : FolderPath();
}

} // namespace

void Design::ExecuteKey(int nKind, int nKey, uint32_t uFlags, bool bRepeat)
{
    // Releases and character events do nothing here; text entry is built from the codes of key
    // presses in TypeIntoTextEntry.
    if (nKind != 0)
        return;
    // Pressed alone, these keys return before the refresh at the end, so a message in the readout
    // stays while the user reaches for a combination.
    if (nKey == 16 || nKey == 17 || nKey == 18)
        return;
    // The arrows come before the repeat filter, so holding one keeps nudging, and before the
    // pending modes, so windows can be moved while an align or space command waits for its second
    // key. Without a selection an arrow falls through to the code below.
    const bool bArrow = nKey >= kKeyLeft && nKey <= kKeyDown;
    if (bArrow && !m_vSelection.empty()) {
        ArrowKey(nKey, uFlags);
        return;
    }
    if (nKey == kKeyBackslash) {
        m_bShowSelection = !m_bShowSelection;
        InvalidateFrame();
        return;
    }
    // From here on a held key acts once, so a toggle does not flicker and a window is not created
    // twice. Tab and F may repeat, to walk on through siblings and search hits.
    if (bRepeat && nKey != kKeyTab && nKey != 'F')
        return;
    bool bMessage = false;
    // The second key goes to the command named by m_cSubKey and is not looked up as a command of
    // its own: after A, the key L aligns left. Any key the command does not know, Escape included,
    // ends it with a message.
    if (m_bAwaitingSubKey) {
        // With fewer than two windows the command waits on.
        if (m_vSelection.size() >= 2)
            bMessage = (m_cSubKey == 'a' || m_cSubKey == 'A') ? AlignKey(nKey) : SpaceKey(nKey);
    } else if (m_bCreating || m_bEditing) {
        if (nKey == kKeyEscape)
            ResetCommandState();
        else if (nKey == kKeyEnter)
            ConfirmTextEntry();
        else
            TypeIntoTextEntry(nKey, (uFlags & kShiftFlag) != 0);
    } else {
        bMessage = RunCommandKey(nKey, uFlags);
    }
    // UpdateReadout would overwrite the text a command has just left, so it runs only when there
    // is none.
    if (!bMessage)
        UpdateReadout();
}

// Runs one command key outside the pending modes. The result is true when the readout already
// holds a message that ExecuteKey must leave alone. Shift and Command come from the event's flags,
// while Option is asked of the keyboard.
bool Design::RunCommandKey(int nKey, uint32_t uFlags)
{
    const bool bShift = (uFlags & kShiftFlag) != 0;
    const bool bCommand = (uFlags & kCommandFlag) != 0;
    switch (nKey) {
    case 'A':
        if (m_vSelection.size() < 2) {
            SetReadoutText(kMustSelectTwo);
            return true;
        }
        // The letter's case carries the variant to the next key press: 'a' aligns to the smallest
        // value and 'A' to the largest.
        m_cSubKey = bShift ? 'A' : 'a';
        m_bAwaitingSubKey = true;
        return false;
    case 'S':
        // S has two uses: with Option it arms the spacing command, with Shift alone it saves a
        // layout, and otherwise it does nothing.
        if (Keyboard::IsAltDown()) {
            if (m_vSelection.size() < 2) {
                SetReadoutText(kMustSelectTwo);
                return true;
            }
            // 's' hands out the pixels left over by the division among the gaps, 'S' keeps the
            // gaps equal; see SpaceKey.
            m_cSubKey = bShift ? 'S' : 's';
            m_bAwaitingSubKey = true;
            return false;
        }
        if (bShift) {
            SaveLayout();
            return true;
        }
        return false;
    case 'B':
        ResetCommandState();
        m_cCreate = 'B';
        m_bCreating = true;
        return false;
    case kKeyF2:
        // The cast gives null for other kinds of window, and the key then leaves any state as it
        // was. Only the first window of the selection is renamed.
        if (!m_vSelection.empty() && dynamic_cast<DesignPushButtonControl*>(m_vSelection.front())) {
            ResetCommandState();
            m_cEdit = 'B';
            m_bEditing = true;
            // The entry starts from the present texts, so pressing Enter twice without typing
            // writes the same name and caption back. They are filled in after the reset, which
            // ends the earlier mode.
            m_nameText = m_vSelection.front()->GetName();
            m_captionText = m_vSelection.front()->GetCaptionText();
        }
        return false;
    case 'M':
        StepMetric(bShift);
        return false;
    case 'O':
        StepProperty(bShift);
        return false;
    case 'I':
        EditProperty();
        return false;
    case kKeyTab:
    case 'N':
        SelectSibling(bShift);
        return false;
    case 'C':
        if (m_vSelection.empty()) {
            if (m_pFrame->GetTopLevelWindowCount() > 0)
                ChangeSelection(std::vector<Window*>(1, m_pFrame->GetTopLevelWindow(0)));
        } else if (Window* pChild = m_vSelection.front()->GetChild(0)) {
            // The argument is a new vector, not a reference into m_vSelection, so changing the
            // selection cannot alter it on the way.
            ChangeSelection(std::vector<Window*>(1, pChild));
        }
        return false;
    case 'P':
        if (!m_vSelection.empty() && m_vSelection.front()->GetParent())
            ChangeSelection(std::vector<Window*>(1, m_vSelection.front()->GetParent()));
        return false;
    case 'D':
        if (bCommand)
            ChangeSelection(std::vector<Window*>());
        return false;
    case kKeyDelete:
        DeleteCreatedWindows();
        return false;
    case '1': {
        // The toggle is per window: with one listed and one unlisted window selected, the two swap
        // states. FindSelectableWindowAt passes over listed windows and whatever lies inside them,
        // so to toggle one back it has to be selected another way, such as by N, by a search or
        // from the window menu.
        for (Window* pWindow : m_vSelection) {
            const auto it = std::find(m_vNoSelect.begin(), m_vNoSelect.end(), pWindow);
            if (it != m_vNoSelect.end())
                m_vNoSelect.erase(it);
            else
                m_vNoSelect.push_back(pWindow);
        }
        // The selection is cleared first and the message set afterwards, so the message is what
        // remains in the readout.
        ChangeSelection(std::vector<Window*>());
        SetReadoutText("Toggled no-select state for selected windows");
        return true;
    }
    case 'F':
        // F asks for a name and searches forward, Shift turns the direction round, and Control
        // skips the question and goes on with the last search.
        FindWindowByName(!(uFlags & kShiftFlag), !(uFlags & kControlFlag));
        return false;
    case 'U':
        CreateChildWindow();
        return false;
    case 'L':
        if (bCommand) {
            LoadLayout();
            return true;
        }
        return false;
    case 'G':
        if (bCommand) {
            SaveDialogLayout();
            return true;
        }
        return false;
    case kKeyF8:
        return ScreenshotKey(uFlags);
    default:
        return false;
    }
}

// Applies one arrow press to the first case that fits: the chosen metric, the trim rectangle, or
// the windows themselves. ExecuteKey calls it only with a selection.
void Design::ArrowKey(int nKey, uint32_t uFlags)
{
    const int nStep = (uFlags & kShiftFlag) ? 10 : 1;
    int dx = 0, dy = 0;
    if (nKey == kKeyLeft)
        dx = -nStep;
    else if (nKey == kKeyUp)
        dy = -nStep;
    else if (nKey == kKeyRight)
        dx = nStep;
    else
        dy = nStep;
    // Control means resizing and takes precedence over metric mode, so a window can be resized
    // without leaving that mode.
    const bool bControl = (uFlags & kControlFlag) != 0;
    // The outlines are invalidated before and after the change, since the old and the new places
    // both need repainting.
    InvalidateSelectionOutlines();
    if (m_bMetricMode && !bControl) {
        // Up and right raise the metric, left and down lower it, although up is a negative step
        // for positions.
        const int nChange = (nKey == kKeyUp || nKey == kKeyRight) ? nStep : -nStep;
        for (Window* pWindow : m_vSelection) {
            // The index was chosen from the metrics of the first window; others in the selection
            // may have fewer and are then left alone.
            if (m_uMetricIndex < pWindow->GetMetricCount())
                pWindow->SetMetric(m_uMetricIndex, pWindow->GetMetric(m_uMetricIndex) + nChange, true);
        }
    } else if (m_bTrimMode && !m_bEntireFrame) {
        // With Command only the right and bottom sides move, which resizes. Otherwise all four
        // sides shift and the size stays. ClipTrimRect is applied to either result.
        if (uFlags & kCommandFlag)
            m_trimRect = Rect(m_trimRect.left, m_trimRect.right + dx, m_trimRect.top, m_trimRect.bottom + dy);
        else
            m_trimRect = Rect(m_trimRect.left + dx, m_trimRect.right + dx, m_trimRect.top + dy, m_trimRect.bottom + dy);
        ClipTrimRect();
        InvalidateFrame();
        return;
    } else {
        for (Window* pWindow : m_vSelection) {
            const Rect& r = pWindow->GetRect();
            // With Control the top left corner stays and the bottom right one moves: left 10 and
            // right 59 with the Right key give right 60, a width of 51, because both sides belong
            // to the rectangle. The handle tells the clamping which kind of change it is.
            if (bControl)
                SetWindowRectClamped(pWindow, Point(r.left, r.top), Point(r.right + dx, r.bottom + dy), kBottomRight);
            else
                SetWindowRectClamped(pWindow, Point(r.left + dx, r.top + dy), Point(r.right + dx, r.bottom + dy),
                                     kMove);
        }
    }
    InvalidateSelectionOutlines();
    UpdateReadout();
}

// Carries out the second key of an align command in two passes: find the reference value over the
// selection, then give it to each window. It answers true in every case, as even an unknown key
// leaves a message.
bool Design::AlignKey(int nKey)
{
    // Read before ResetCommandState, which ends the pending command and its letter with it.
    const bool bMaximum = m_cSubKey == 'A';
    ResetCommandState();
    const char* pMessage = nullptr;
    std::function<int(Window*)> value;
    switch (nKey) {
    case 'L':
        // Positions are compared in Frame coordinates, because the selected windows may have
        // different parents.
        value = [](Window* p) { return p->GetFrameRect().left; };
        pMessage = "Aligned left";
        break;
    case 'R':
        value = [](Window* p) { return p->GetFrameRect().right; };
        pMessage = "Aligned right";
        break;
    case 'T':
        value = [](Window* p) { return p->GetFrameRect().top; };
        pMessage = "Aligned top";
        break;
    case 'B':
        value = [](Window* p) { return p->GetFrameRect().bottom; };
        pMessage = "Aligned bottom";
        break;
    case 'W':
        value = [](Window* p) { return p->GetWidth(); };
        pMessage = "Set widths";
        break;
    case 'H':
        value = [](Window* p) { return p->GetHeight(); };
        pMessage = "Set heights";
        break;
    default:
        SetReadoutText("Unknown key");
        return true;
    }
    // The start value loses against the first window. For lefts of 10, 40 and 25, 'a' gives 10 and
    // 'A' gives 40. The pass has to finish before any window moves, or later windows would be
    // measured against a moving target.
    int nReference = bMaximum ? INT_MIN : INT_MAX;
    for (Window* pWindow : m_vSelection)
        nReference = bMaximum ? std::max(nReference, value(pWindow)) : std::min(nReference, value(pWindow));
    for (Window* pWindow : m_vSelection) {
        InvalidateOutline(pWindow);
        // Read inside the loop, not in the first pass: if an ancestor was moved just before, this
        // window may have moved along with it.
        const Rect f = pWindow->GetFrameRect();
        const int w = pWindow->GetWidth(), h = pWindow->GetHeight();
        const Rect& r = pWindow->GetRect();
        switch (nKey) {
        case 'L':
            pWindow->SetRectInFrame(nReference, f.top, w, h);
            break;
        case 'R':
            // The right side is the last column inside the window, hence w - 1: a reference of 199
            // and a width of 50 give a left of 150, which covers 150 to 199. The bottom case works
            // the same way.
            pWindow->SetRectInFrame(nReference - (w - 1), f.top, w, h);
            break;
        case 'T':
            pWindow->SetRectInFrame(f.left, nReference, w, h);
            break;
        case 'B':
            pWindow->SetRectInFrame(f.left, nReference - (h - 1), w, h);
            break;
        case 'W':
            // Only the size changes here, so the position is passed back in the parent's own
            // coordinates.
            pWindow->SetRect(r.left, r.top, nReference, h);
            break;
        default:
            pWindow->SetRect(r.left, r.top, w, nReference);
            break;
        }
        InvalidateOutline(pWindow);
    }
    SetReadoutText(pMessage);
    return true;
}

// Spreads the selected windows between the outermost two edges, along one axis. Needs two or more
// windows, which ExecuteKey checks before the call; with one, the division by nGaps would be by
// zero.
bool Design::SpaceKey(int nKey)
{
    const bool bDistribute = m_cSubKey == 's';
    ResetCommandState();
    if (nKey != 'H' && nKey != 'V') {
        SetReadoutText("Unknown key");
        return true;
    }
    const bool bHorizontal = nKey == 'H';
    const auto start = [bHorizontal](Window* p) { return bHorizontal ? p->GetFrameRect().left : p->GetFrameRect().top; };
    const auto size = [bHorizontal](Window* p) { return bHorizontal ? p->GetWidth() : p->GetHeight(); };
    std::vector<Window*> vOrder = m_vSelection;
    int nStart = INT_MAX, nEnd = INT_MIN, nSum = 0;
    for (Window* pWindow : vOrder) {
        nStart = std::min(nStart, start(pWindow));
        // nEnd is one past the last pixel, so nEnd - nStart is a plain length. The largest end
        // counts, which need not belong to the window that starts last.
        nEnd = std::max(nEnd, start(pWindow) + size(pWindow));
        nSum += size(pWindow);
    }
    const int nFree = (nEnd - nStart) - nSum;
    // Windows are placed by their present position and not in the order of selection; those with
    // equal starts keep their selection order.
    std::stable_sort(vOrder.begin(), vOrder.end(), [&start](Window* a, Window* b) { return start(a) < start(b); });
    const int nGaps = static_cast<int>(vOrder.size()) - 1;
    // Three windows of width 20 at 0, 30 and 81 span 101 pixels, of which 41 are free: two gaps of
    // 20 and one pixel over. 's' puts that pixel in the first gap and places them at 0, 41 and 81;
    // 'S' drops it and places them at 0, 40 and 80.
    const int nGap = nFree / nGaps;
    int nWider = bDistribute ? (nFree < 0 ? -nFree : nFree) % nGaps : 0;
    int nAt = nStart;
    for (Window* pWindow : vOrder) {
        InvalidateOutline(pWindow);
        const Rect f = pWindow->GetFrameRect();
        if (bHorizontal)
            pWindow->SetRectInFrame(nAt, f.top, pWindow->GetWidth(), pWindow->GetHeight());
        else
            pWindow->SetRectInFrame(f.left, nAt, pWindow->GetWidth(), pWindow->GetHeight());
        InvalidateOutline(pWindow);
        nAt += size(pWindow) + nGap;
        if (nWider > 0) {
            ++nAt;
            --nWider;
        }
    }
    // No message is left on success, so ExecuteKey refreshes the status line.
    return false;
}

// Steps metric mode through the metrics of the first selected window, with "off" as one more stop
// in the circle. With three metrics, M gives 0, 1, 2 and off; backward it gives 2, 1, 0 and off.
void Design::StepMetric(bool bBackward)
{
    if (m_vSelection.empty())
        return;
    const unsigned uCount = m_vSelection.front()->GetMetricCount();
    if (uCount == 0) {
        m_bMetricMode = false;
        m_uMetricIndex = 0;
        return;
    }
    if (!m_bMetricMode) {
        m_bMetricMode = true;
        m_uMetricIndex = bBackward ? uCount - 1 : 0;
    } else if (bBackward ? m_uMetricIndex == 0 : m_uMetricIndex + 1 >= uCount) {
        m_bMetricMode = false;
        m_uMetricIndex = 0;
    } else {
        m_uMetricIndex = bBackward ? m_uMetricIndex - 1 : m_uMetricIndex + 1;
    }
}

// Steps through the properties of a single selected window. Unlike the metrics these wrap round
// without an "off" stop, and what is remembered is the name, not an iterator, so it survives
// changes to the property set.
void Design::StepProperty(bool bBackward)
{
    if (m_vSelection.size() != 1)
        return;
    Window* pWindow = m_vSelection.front();
    const auto& properties = pWindow->GetProperties();
    if (properties.empty()) {
        m_bPropertyMode = false;
        m_pPropertyHolder = nullptr;
        return;
    }
    auto it = properties.find(m_propertyName);
    // Starts again at the first property, whatever the direction, when the mode is off, the window
    // is another one or the remembered name is no longer there.
    if (!m_bPropertyMode || m_pPropertyHolder != pWindow || it == properties.end()) {
        it = properties.begin();
    } else if (bBackward) {
        // std::prev must not be applied to begin(), so the first property wraps to the last one
        // explicitly.
        it = it == properties.begin() ? std::prev(properties.end()) : std::prev(it);
    } else {
        ++it;
        if (it == properties.end())
            it = properties.begin();
    }
    m_bPropertyMode = true;
    m_pPropertyHolder = pWindow;
    m_propertyName = it->first;
}

// Opens the inline editor near the lower left of the Frame, at y 550 in one 600 high. The text is
// passed in as the starting value and holds the answer on true; callers drop their command on
// false.
bool Design::AskText(String& text) const
{
    return RunInlineEditor(m_pFrame, Point(100, m_pFrame->GetSize().y - 50), text, checked_value<int>(200),
                           std::vector<char>(), false, 0);
}

void Design::EditProperty()
{
    if (!m_bPropertyMode || !m_pPropertyHolder)
        return;
    String text;
    // The holder is tested again after the editor closes, because its modal loop can let the
    // window go. For the same reason the property is looked up only afterwards.
    if (!AskText(text) || !m_pPropertyHolder)
        return;
    Util::PropertyTypeRegistry& types = m_pFrame->GetCanvas()->GetPropertyTypes();
    const auto& properties = m_pPropertyHolder->GetProperties();
    const auto it = properties.find(m_propertyName);
    String name, type, value;
    // GetAsString is called to learn the name and type that SetFromString needs; the current value
    // is not used.
    if (it != properties.end() && types.GetAsString(*it, name, type, value))
        types.SetFromString(*m_pPropertyHolder, name, type, text);
}

void Design::TypeIntoTextEntry(int nKey, bool bShift)
{
    // One routine serves both stages; Enter switches from name to caption in ConfirmTextEntry.
    String& text = m_bCaptionStage ? m_captionText : m_nameText;
    if (nKey == kKeyBackspace) {
        if (!text.IsEmpty())
            text = text.Left(text.Length() - 1);
    } else if ((nKey >= 'A' && nKey <= 'Z') || (nKey >= '0' && nKey <= '9') || nKey == kKeySpace) {
        // The codes of letters equal their ASCII capitals, so key 65 gives 'a' and with Shift 'A'.
        // Digits and the space are the same with or without Shift, and other keys add nothing.
        const char c = bShift ? static_cast<char>(nKey) : AsciiLower(static_cast<char>(nKey));
        text = text + String(&c, 1);
    }
}

void Design::ConfirmTextEntry()
{
    // The first Enter only moves on from the name to the caption. In an edit, the second applies
    // both.
    if (!m_bCaptionStage) {
        m_bCaptionStage = true;
        return;
    }
    // The create entry keeps its texts until Escape.
    if (!m_bEditing)
        return;
    // The selection is examined again, since it may have changed since F2 was pressed.
    if (!m_vSelection.empty() && dynamic_cast<DesignPushButtonControl*>(m_vSelection.front())) {
        Window* pButton = m_vSelection.front();
        pButton->SetName(m_nameText);
        pButton->SetCaptionText(m_captionText);
    }
    ResetCommandState();
}

// Moves the selection to the neighbour of its first window, dropping the others. Without a
// selection it starts at the first top-level window.
void Design::SelectSibling(bool bBackward)
{
    if (m_vSelection.empty()) {
        if (m_pFrame->GetTopLevelWindowCount() > 0)
            ChangeSelection(std::vector<Window*>(1, m_pFrame->GetTopLevelWindow(0)));
        return;
    }
    Window* pFirst = m_vSelection.front();
    std::vector<Window*> vSiblings;
    if (Window* pParent = pFirst->GetParent()) {
        for (unsigned u = 0; u < pParent->GetChildCount(); ++u)
            if (Window* pChild = pParent->GetChild(u))
                vSiblings.push_back(pChild);
    } else {
        for (uint32_t u = 0; u < m_pFrame->GetTopLevelWindowCount(); ++u)
            vSiblings.push_back(m_pFrame->GetTopLevelWindow(u));
    }
    const auto it = std::find(vSiblings.begin(), vSiblings.end(), pFirst);
    if (it == vSiblings.end())
        return;
    const size_t n = vSiblings.size();
    const size_t k = static_cast<size_t>(it - vSiblings.begin());
    // Adding n before subtracting keeps the unsigned index from going below zero: of three
    // siblings, stepping back from 0 gives (0 + 2) % 3 = 2, and stepping on from 2 gives 0. An
    // only child selects itself.
    ChangeSelection(std::vector<Window*>(1, vSiblings[bBackward ? (k + n - 1) % n : (k + 1) % n]));
}

void Design::DeleteCreatedWindows()
{
    InvalidateSelectionOutlines();
    // The selection is edited in place: destroying a window drops it and
    // its descendants from it (OnWindowRemoved), so a window that went with
    // an ancestor is no longer found and is passed over.
    const std::vector<Window*> vOld = m_vSelection;
    for (Window* pWindow : vOld) {
        // The search must come before the GetLayoutMode call: a pointer that is no longer in the
        // selection may belong to a destroyed window. Mode 5 is what CreateChildWindow sets, so
        // windows not marked that way stay.
        const auto it = std::find(m_vSelection.begin(), m_vSelection.end(), pWindow);
        if (it == m_vSelection.end() || pWindow->GetLayoutMode() != 5)
            continue;
        *it = pWindow->GetParent();
        delete pWindow;
    }
    // Parents took the places of deleted windows, so two deleted siblings leave their parent twice
    // and a top-level window leaves null. Both are sorted out here, and m_vSelection is replaced
    // before ChangeSelection gets to work with it.
    std::vector<Window*> vNew;
    for (Window* pWindow : m_vSelection) {
        if (pWindow && std::find(vNew.begin(), vNew.end(), pWindow) == vNew.end())
            vNew.push_back(pWindow);
    }
    m_vSelection = vNew;
    ChangeSelection(vNew);
}

// Selects the next window whose name matches, going round the whole Frame once from the first
// selected window, or from the first window when none is selected. Without a match the selection
// stays.
void Design::FindWindowByName(bool bForward, bool bAsk)
{
    if (bAsk) {
        String text = m_lastSearch;
        if (!AskText(text))
            return;
        // Spaces are dropped because each search character has to occur in the name: "ok button"
        // also finds "OkButton".
        m_lastSearch = text.Replace(" ", "");
    }
    std::vector<Window*> vAll;
    for (uint32_t u = 0; u < m_pFrame->GetTopLevelWindowCount(); ++u)
        CollectWindows(m_pFrame->GetTopLevelWindow(u), vAll);
    const size_t n = vAll.size();
    if (n == 0)
        return;
    size_t uStart = 0;
    if (!m_vSelection.empty()) {
        const auto it = std::find(vAll.begin(), vAll.end(), m_vSelection.front());
        if (it != vAll.end())
            uStart = static_cast<size_t>(it - vAll.begin());
    }
    for (size_t k = 1; k <= n; ++k) {
        // With five windows and a start of 1, backward tries 0, 4, 3, 2 and 1. k % n keeps the
        // unsigned difference from going below zero, and at k = n both directions come back to the
        // start, so the current window is tried last.
        Window* pCandidate = vAll[bForward ? (uStart + k) % n : (uStart + n - k % n) % n];
        if (MatchesInOrder(pCandidate->GetName(), m_lastSearch)) {
            ChangeSelection(std::vector<Window*>(1, pCandidate));
            return;
        }
    }
}

void Design::ShowError(const String& message) const
{
    Native::Dialog::ShowMessage(m_pFrame->GetNativeView(), "Error", message, false, 1);
}

void Design::CreateChildWindow()
{
    if (m_vSelection.size() != 1)
        return;
    Window* pParent = m_vSelection.front();
    String typeName, name;
    if (!AskText(typeName) || !AskText(name))
        return;
    // The inline editor runs a modal loop, in which the window may go.
    if (m_vSelection.size() != 1 || m_vSelection.front() != pParent)
        return;
    // Checked before the factory runs, so that an existing name is reported and nothing is
    // created.
    if (pParent->FindChild(name)) {
        ShowError(String("Child window %1 already exists, cannot create it.").Arg(name));
        return;
    }
    Window* pChild = m_pFrame->GetCanvas()->GetWindowFactory().Create(typeName, m_pFrame, pParent, name);
    if (!pChild) {
        ShowError(String("Could not create a child window of type %1").Arg(typeName));
        return;
    }
    // The mark that lets DeleteCreatedWindows remove this window later.
    pChild->SetLayoutMode(5);
    ChangeSelection(std::vector<Window*>(1, pChild));
}

void Design::SaveLayout()
{
    Window* pTarget = m_vSelection.empty() ? m_pFrame->GetClientWindow() : m_vSelection.front();
    // Climbs to the nearest window that has a layout name, so a selected button saves the layout
    // it lies in. If none has one, pTarget ends up null and the Frame saves its own layout below.
    while (pTarget && pTarget->GetLayoutName().IsEmpty())
        pTarget = pTarget->GetParent();
    const FolderPath folder = LayoutSaveFolder();
    if (folder.IsEmpty()) {
        SetReadoutText("SaveLayout failed: no resource folder");
        return;
    }
    CursorChanger wait(Cursor(1, 0), Cursor(), true);
    if (pTarget) {
        const bool bFull = pTarget->GetLayoutMode() == 2 || m_pFrame->GetActiveDialog() != nullptr;
        SetReadoutText(pTarget->SaveLayoutFile(folder, bFull)
                           ? String("Saved layout to %1.layout").Arg(pTarget->GetLayoutName())
                           : String("SaveLayout failed"));
    } else {
        SetReadoutText(m_pFrame->SaveLayoutFile(folder)
                           ? String("Saved layout to %1.layout").Arg(m_pFrame->m_LayoutName)
                           : String("SaveLayout failed"));
    }
}

// Always acts on the client window, whatever is selected, unlike SaveLayout.
void Design::LoadLayout()
{
    Window* pClient = m_pFrame->GetClientWindow();
    if (!pClient) {
        SetReadoutText("No top-level window");
        return;
    }
    SetReadoutText(pClient->LoadLayoutFile() ? String("Loaded layout from %1.layout").Arg(pClient->GetLayoutName())
                                             : String("LoadLayout failed"));
}

void Design::SaveDialogLayout()
{
    Dialog::Base* pDialog = m_pFrame->GetActiveDialog();
    if (!pDialog) {
        SetReadoutText("No active dialog");
        return;
    }
    const FolderPath folder = LayoutSaveFolder();
    if (folder.IsEmpty()) {
        SetReadoutText("SaveLayout failed: no resource folder");
        return;
    }
    SetReadoutText(pDialog->SaveLayoutFile(folder, false) ? "Saved active dialog layout" : "SaveLayout failed");
}

bool Design::ScreenshotKey(uint32_t uFlags)
{
    // The modifiers of the key's own event: by the time it is handled the
    // user may have let go of them.
    const bool bShift = (uFlags & kShiftFlag) != 0;
    const bool bControl = (uFlags & kControlFlag) != 0;
    const bool bOption = Keyboard::IsAltDown();
    // Each action needs its modifier alone; the bare key and combinations do nothing. Leaving trim
    // mode keeps the rectangle and the entire-frame flag, so entering it again finds them as they
    // were.
    if (bOption && !bShift && !bControl) {
        m_bTrimMode = !m_bTrimMode;
        InvalidateFrame();
        return false;
    }
    if (bControl && !bShift && !bOption) {
        Native::SaveFrameScreenshotToClipboard(m_pFrame);
        SetReadoutText("Saved screenshot to clipboard");
        return true;
    }
    if (bShift && !bControl && !bOption) {
        Native::SaveFrameScreenshotToFile(m_pFrame);
        SetReadoutText("Saved screenshot to file");
        return true;
    }
    return false;
}

} // namespace UI
