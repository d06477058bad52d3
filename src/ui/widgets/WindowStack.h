#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

#include <map>

namespace UI {

// Pages on top of each other, each under an index and sized to fill the
// stack, one shown at a time. A window made with the stack as its parent
// becomes a page above the highest index by itself; a page leaves when it
// is destroyed or moved away.
class WindowStack : public Window, public Native::AccessibleWindowStackControl {
public:
    WindowStack(Frame* pFrame, Window* pParent, const String& name);

    // An unset index is one above the highest in use (0 when empty). An
    // index another page holds leaves the window a plain child. The first
    // page is shown, later ones hidden.
    void AddWindow(Window* pWindow, const checked_value<unsigned>& index = checked_value<unsigned>());
    Window* GetWindow(unsigned uIndex) const;
    // Hides every other page; an index no page has hides them all.
    void ShowIndex(unsigned uIndex);
    // The first page in index order whose own visible flag is set.
    checked_value<unsigned> GetShownIndex() const;
    Window* GetShownWindow() const;

    void OnChildAdded(Window* pChild) override;
    void OnChildRemoved(Window* pChild) override;
    void OnRectChanged() override;

    Signal<unsigned> m_sigIndexShown;
    // The page shown, or null.
    Signal<Window*> m_sigWindowShown;

private:
    void RemoveEntry(Window* pWindow);

    std::map<unsigned, Window*> m_windows;
    bool m_bAdding = false;
};

} // namespace UI
