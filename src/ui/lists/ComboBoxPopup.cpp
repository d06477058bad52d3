/*
 * Turns clicks and keys in an open list into a choice, a moved highlight or a close. A choice is
 * emitted through m_sigItemChosen while the list is still open, and the close sequence follows,
 * handing the focus back to the combo box. Where the rows lie and which one is highlighted is
 * asked of virtual methods.
 */
#include "ui/lists/ComboBoxPopup.h"

#include "ui/core/Frame.h"
#include "ui/lists/ComboBox.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/HostWindow.h"

namespace UI {

namespace {

constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyEnter = 4096;

} // namespace

// The window sits in the popup host's Frame, not the combo box's, so the two have separate focus
// and coordinates.
ComboBoxPopup::ComboBoxPopup(Native::HostWindow* pHostWindow, ComboBox* pComboBox)
    : Window(pHostWindow->GetFrame(), nullptr, String("%1 Popup").Arg(pComboBox->GetName())),
      m_pHostWindow(pHostWindow), m_pComboBox(pComboBox)
{
}

ComboBoxPopup::~ComboBoxPopup() = default;

Native::AccessibleComboBoxControl* ComboBoxPopup::GetComboBox() const
{
    return m_pComboBox;
}

bool ComboBoxPopup::LeftDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    ChooseAt(point);
    return true;
}

void ComboBoxPopup::ChooseItem(unsigned int uIndex)
{
    m_sigItemChosen(uIndex);
}

void ComboBoxPopup::ChooseAt(const Point& point)
{
    const checked_value<unsigned> row = HitTest(point);
    if (row.m_bValid)
        m_sigItemChosen(row.m_val);
    // Checked after the emission, because a slot may already have closed the list. A point that
    // hits no row still closes it.
    if (m_bOpen)
        RunCloseSequence();
}

void ComboBoxPopup::Close()
{
    if (m_bOpen)
        RunCloseSequence();
}

void ComboBoxPopup::RunCloseSequence()
{
    OnClose();
    // Cleared before RequestClose, so that a Close call set off by the window losing the key
    // status finds nothing to do.
    m_bOpen = false;
    m_pHostWindow->RequestClose();
    // A slot of the box's change signals closed the list; the focus is left where that slot put
    // it.
    if (m_pComboBox->IsEmitting())
        return;
    if (Frame* pFrame = m_pComboBox->GetFrame()) {
        pFrame->SetFocus(m_pComboBox);
        pFrame->ActivateHostWindow();
    }
}

void ComboBoxPopup::AnnounceHighlight()
{
    Frame* pFrame = GetFrame();
    if (pFrame && pFrame->HasAccessibilityServer() && pFrame->GetFocus() == this)
        pFrame->GetAccessibilityServer()->OnFocusChanged(this);
}

bool ComboBoxPopup::KeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    (void)uModifiers;
    (void)bRepeat;
    switch (nKey) {
    case kKeyReturn:
    case kKeyEnter: {
        const checked_value<unsigned> row = GetHighlightedIndex();
        // Without a highlighted row, Enter only closes.
        if (row.m_bValid)
            m_sigItemChosen(row.m_val);
        RunCloseSequence();
        return true;
    }
    case kKeyEscape:
        RunCloseSequence();
        return true;
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown: {
        const unsigned n = m_pComboBox->GetItemCount();
        if (n == 0)
            return true;
        const bool bForward = nKey == kKeyRight || nKey == kKeyDown;
        const checked_value<unsigned> highlighted = GetHighlightedIndex();
        unsigned uNew = 0;
        // Wraps like the box's own arrows: with 4 rows, down from 3 gives 0 and up from 0 gives 3.
        // Without a highlight both directions start at row 0.
        if (highlighted.m_bValid)
            uNew = bForward ? (highlighted.m_val + 1) % n : (highlighted.m_val + n - 1) % n;
        if (highlighted.m_bValid && uNew == highlighted.m_val)
            return true;
        // The highlight is stored first, so the hook, the signal's slots and the screen reader all
        // find the new row.
        SetHighlightedIndex(checked_value<unsigned>(uNew));
        OnKeyHighlight(uNew);
        m_sigHighlightChanged();
        AnnounceHighlight();
        return true;
    }
    default:
        return false;
    }
}

} // namespace UI
