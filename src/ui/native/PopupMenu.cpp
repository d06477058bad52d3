/*
 * Keeps a menu's items and turns a click into either a chosen id or a dispatch to the owning menu
 * bar. AddItem gives items their tags and links submenus to their parent, TrackAt hands the menu
 * to the current tracker, and the tracker reports back through OnItemClicked. In a stand-alone
 * popup the result travels in m_chosenId, which a click sets and TrackAt reads once the tracker
 * returns. With an owner, adding or clearing items makes the owner number its items again.
 */
#include "ui/native/PopupMenu.h"

#include "ui/core/KeyCodes.h"
#include "ui/native/Menu.h"
#include "ui/native/PopupMenuTracking.h"

namespace UI {
namespace Native {

namespace {

// The lowercase UTF-8 text of a key's menu character; empty for none.
String KeyEquivalentFor(uint32_t uKey)
{
    if (uKey == 46) // Delete: the forward-delete character
        return String(U"\u007F");
    if (uKey == 8) // the key that deletes backwards
        return String(U"\u0008");
    uint16_t uCharacter = Keyboard::KeyCodeToCharacter(uKey);
    if (uCharacter == 0)
        return String();
    // Only A to Z are folded: 'S' (83) becomes 's' (115), while digits and other characters pass
    // unchanged.
    if (uCharacter >= 'A' && uCharacter <= 'Z')
        uCharacter = static_cast<uint16_t>(uCharacter - 'A' + 'a');
    const char32_t text[2] = {uCharacter, 0};
    return String(text);
}

} // namespace

PopupMenu::PopupMenu() = default;

PopupMenu::~PopupMenu() = default;

String PopupMenu::StripAddedMarkers(const String& text)
{
    // One doubled marker anywhere selects the first rule for the whole text: "Cut && Paste"
    // becomes "Cut & Paste", while "&Open" becomes "Open".
    if (text.Find("&&").IsValid())
        return text.Replace(String("&&"), String("&"));
    return text.Replace(String("&"), String(""));
}

void PopupMenu::SetItemText(uint32_t uIndex, const String& text)
{
    if (uIndex >= m_items.size())
        return;
    m_items[uIndex].m_sText = text.Replace(String("&"), String(""));
}

void PopupMenu::SetItemEnabled(uint32_t uIndex, bool bEnabled)
{
    if (uIndex < m_items.size())
        m_items[uIndex].m_bEnabled = bEnabled;
}

void PopupMenu::SetItemChecked(uint32_t uIndex, bool bChecked)
{
    if (uIndex < m_items.size())
        m_items[uIndex].m_bChecked = bChecked;
}

void PopupMenu::SetItemShortcut(uint32_t uIndex, bool bControl, bool bShift, bool bOption, bool bCommand,
                                uint16_t uKey, const std::shared_ptr<void>& pOwner)
{
    if (uIndex >= m_items.size())
        return;
    ItemInfo& item = m_items[uIndex];
    item.m_bShortcutControl = bControl;
    item.m_bShortcutShift = bShift;
    item.m_bShortcutOption = bOption;
    item.m_bShortcutCommand = bCommand;
    item.m_uShortcutKey = uKey;
    item.m_bHasShortcut = true;
    item.m_pShortcutOwner = pOwner;
    ApplyShortcut(item);
}

void PopupMenu::ClearItemShortcut(uint32_t uIndex)
{
    if (uIndex >= m_items.size())
        return;
    ItemInfo& item = m_items[uIndex];
    item.m_bShortcutControl = item.m_bShortcutShift = item.m_bShortcutOption = item.m_bShortcutCommand = false;
    item.m_uShortcutKey = 0;
    item.m_bHasShortcut = false;
    item.m_pShortcutOwner.reset();
    ApplyShortcut(item);
}

// Rebuilds what the menu shows from the shortcut fields, starting from nothing, so it also
// replaces the key AddItem derived from its own arguments. Control with Shift gives 0x08 | 0x10 =
// 0x18.
void PopupMenu::ApplyShortcut(ItemInfo& item)
{
    item.m_sKeyEquivalent = String();
    item.m_uKeyEquivalentModifiers = 0;
    // A key without a character leaves the item with no shown key and no modifiers, though
    // m_bHasShortcut stays set.
    if (!item.m_bHasShortcut || Keyboard::KeyCodeToCharacter(item.m_uShortcutKey) == 0)
        return;
    item.m_sKeyEquivalent = KeyEquivalentFor(item.m_uShortcutKey);
    item.m_uKeyEquivalentModifiers = (item.m_bShortcutOption ? kOption : 0) | (item.m_bShortcutShift ? kShift : 0) |
                                     (item.m_bShortcutControl ? kControl : 0) |
                                     (item.m_bShortcutCommand ? kCommand : 0);
}

void PopupMenu::RemoveAllItems()
{
    m_items.clear();
    if (m_pOwner)
        m_pOwner->NumberAllItems();
}

checked_value<unsigned> PopupMenu::TrackAt(void* pNativeView, const Point& screenPoint)
{
    // A dismissal sets nothing, so without this reset it would return the id chosen in an earlier
    // call.
    m_chosenId = checked_value<unsigned>();
    GetPopupMenuTracker().Track(*this, pNativeView, screenPoint);
    return m_chosenId;
}

std::shared_ptr<Signal<void>> PopupMenu::AddItem(bool bSeparator, const String& text, bool bChecked,
                                                 uint32_t uModifiers, uint32_t uKey,
                                                 const std::shared_ptr<PopupMenu>& pSubmenu,
                                                 const checked_value<unsigned>& value,
                                                 const checked_value<unsigned>& id)
{
    ItemInfo item;
    item.m_pSignal = std::make_shared<Signal<void>>();
    std::shared_ptr<Signal<void>> pResult;
    if (bSeparator) {
        item.m_bSeparator = true;
    } else {
        // An unset id takes the position the item is about to get: the third item gets id 2 and
        // tag 3. Separators count as positions too, though they keep tag 0.
        const unsigned uId = id.IsValid() ? id.Get() : static_cast<unsigned>(m_items.size());
        item.m_uTag = uId + 1;
        item.m_sText = StripAddedMarkers(text);
        item.m_uModifiers = uModifiers;
        item.m_uKey = uKey;
        item.m_pSubmenu = pSubmenu;
        item.m_value = value;
        item.m_bChecked = bChecked;
        if (pSubmenu) {
            // A plain pointer that keeps nothing alive: the parent must outlive any click in the
            // submenu. The owner is copied as it is at this moment.
            pSubmenu->m_pParent = this;
            pSubmenu->m_pOwner = m_pOwner;
        }
        if (uKey != 0 && Keyboard::KeyCodeToCharacter(uKey) != 0) {
            item.m_sKeyEquivalent = KeyEquivalentFor(uKey);
            item.m_uKeyEquivalentModifiers = uModifiers & (kControl | kShift | kCommand | kOption);
        }
        // The caller shares the signal with the stored item, so handlers connected after the copy
        // below are still reached.
        pResult = item.m_pSignal;
    }
    m_items.push_back(item);
    if (m_pOwner)
        m_pOwner->NumberAllItems();
    return pResult;
}

uint32_t PopupMenu::GetItemTag(uint32_t uIndex) const
{
    return uIndex < m_items.size() ? m_items[uIndex].m_uTag : 0;
}

const PopupMenu::ItemInfo* PopupMenu::GetItem(uint32_t uIndex) const
{
    // The pointer goes into the vector, so it holds only until AddItem or RemoveAllItems next
    // changes the items.
    return uIndex < m_items.size() ? &m_items[uIndex] : nullptr;
}

bool PopupMenu::IsItemClickable(uint32_t uIndex) const
{
    if (uIndex >= m_items.size())
        return false;
    const ItemInfo& item = m_items[uIndex];
    if (item.m_bSeparator || !item.m_bEnabled)
        return false;
    return !(m_pOwner && IsModalPanelUp());
}

void PopupMenu::OnItemClicked(uint32_t uIndex)
{
    if (!IsItemClickable(uIndex) || m_items[uIndex].m_pSubmenu)
        return;
    const uint32_t uTag = m_items[uIndex].m_uTag;
    if (m_pOwner)
        m_pOwner->Invoke(uTag);
    else
        SetChosenUpTheChain(uTag - 1);
}

void PopupMenu::SetChosenUpTheChain(unsigned uId)
{
    // TrackAt reads the choice from the menu it was called on, so a click in a submenu has to
    // reach each ancestor.
    for (PopupMenu* pMenu = this; pMenu; pMenu = pMenu->m_pParent)
        pMenu->m_chosenId = checked_value<unsigned>(uId);
}

} // namespace Native
} // namespace UI
