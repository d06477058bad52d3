#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <memory>
#include <utility>
#include <vector>

namespace UI {

class Design;
class PushButton;

// The family of one window of an edited Frame as a small diagram of push
// buttons: its parent on top, the window with its siblings in the middle
// and its children at the bottom, joined by lines. A click on a button
// selects that window in design mode. Rows fill leftwards from their centre,
// then rightwards; buttons that do not fit are hidden. The view rebuilds on
// every SetTarget and every resize. UI thread only.
class WindowTreeView : public Window {
public:
    WindowTreeView(Frame* pFrame, Window* pParent, const String& name, Design* pDesign);
    ~WindowTreeView() override;

    // The font slot of the buttons' captions; takes effect at the next
    // rebuild.
    void SetCaptionFont(unsigned uFont) { m_uCaptionFont = uFont; }
    // Null leaves the view as it is.
    void SetTarget(Window* pTarget);
    Window* GetTarget() const { return m_pTarget; }

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;

private:
    typedef std::pair<Window*, std::shared_ptr<PushButton>> Entry;

    std::vector<Window*> GetButtons() const;
    void Clear();
    void Rebuild();
    std::shared_ptr<PushButton> MakeButton(Window* pShown, const char* pSuffix);
    void Layout();
    // Places the buttons of one row after its centre button.
    static void PlaceRow(PushButton& centre, const std::vector<Entry>& vEntries, size_t uFirst, int nWidth,
                         bool bHideAfterHidden);

    Design* m_pDesign;
    unsigned m_uCaptionFont = 0;
    Window* m_pTarget = nullptr;
    // Connected, tracked by the target, while the target lives.
    Signal<> m_targetWatch;
    Connection m_targetAlive;
    std::shared_ptr<PushButton> m_pTargetButton;
    Window* m_pParentWindow = nullptr;
    std::shared_ptr<PushButton> m_pParentButton;
    std::vector<Entry> m_vSiblings;
    std::vector<Entry> m_vChildren;
};

} // namespace UI
