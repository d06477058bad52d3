/*
 * Keeps child windows as pages in a map ordered by index and switches which one is visible. Pages
 * enter through AddWindow, called directly or from OnChildAdded, and leave through OnChildRemoved.
 * While m_bAdding is set, both child callbacks leave the map alone.
 */
#include "ui/widgets/WindowStack.h"

namespace UI {

WindowStack::WindowStack(Frame* pFrame, Window* pParent, const String& name) : Window(pFrame, pParent, name) {}

void WindowStack::RemoveEntry(Window* pWindow)
{
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->second == pWindow) {
            m_windows.erase(it);
            return;
        }
    }
}

void WindowStack::AddWindow(Window* pWindow, const checked_value<unsigned>& index)
{
    if (!pWindow)
        return;
    // Raised before SetParent, so that a child callback arriving during that call doesn't add the
    // window a second time. The destructor lowers it on every return.
    struct Adding {
        bool& m_bFlag;
        explicit Adding(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
        ~Adding() { m_bFlag = false; }
    } adding(m_bAdding);

    if (pWindow->GetParent() != this)
        pWindow->SetParent(this, nullptr);
    // A page added again gives up its old index first: with pages 0, 1 and 2, adding page 2 again
    // without an index puts it back at 2.
    RemoveEntry(pWindow);
    unsigned uIndex = 0;
    if (index.m_bValid)
        uIndex = index.m_val;
    else if (!m_windows.empty())
        uIndex = m_windows.rbegin()->first + 1;
    if (m_windows.count(uIndex) != 0)
        return;
    if (m_windows.empty())
        pWindow->Show();
    else
        pWindow->Hide();
    m_windows[uIndex] = pWindow;
}

Window* WindowStack::GetWindow(unsigned uIndex) const
{
    const auto it = m_windows.find(uIndex);
    return it != m_windows.end() ? it->second : nullptr;
}

void WindowStack::ShowIndex(unsigned uIndex)
{
    Window* pShown = GetWindow(uIndex);
    for (const auto& entry : m_windows) {
        if (entry.second != pShown)
            entry.second->Hide();
    }
    // Only an index that has a page raises m_sigIndexShown; m_sigWindowShown follows in either
    // case, with null when everything was hidden.
    if (pShown) {
        pShown->Show();
        m_sigIndexShown(uIndex);
    }
    m_sigWindowShown(pShown);
}

checked_value<unsigned> WindowStack::GetShownIndex() const
{
    for (const auto& entry : m_windows) {
        if (entry.second->IsVisible())
            return entry.first;
    }
    return checked_value<unsigned>();
}

Window* WindowStack::GetShownWindow() const
{
    const checked_value<unsigned> index = GetShownIndex();
    return index.m_bValid ? GetWindow(index.m_val) : nullptr;
}

void WindowStack::OnChildAdded(Window* pChild)
{
    if (m_bAdding)
        return;
    pChild->SetRect(0, 0, GetWidth(), GetHeight());
    AddWindow(pChild, checked_value<unsigned>());
}

void WindowStack::OnChildRemoved(Window* pChild)
{
    if (!m_bAdding)
        RemoveEntry(pChild);
}

void WindowStack::OnRectChanged()
{
    for (const auto& entry : m_windows)
        entry.second->SetRect(0, 0, GetWidth(), GetHeight());
}

} // namespace UI
