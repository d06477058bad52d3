#pragma once

#include "ui/core/DialogBase.h"

#include <vector>

namespace UI {

class HistoryAdaptor;
class HistoryWindow;

namespace Dialog {

// The in-frame dialog "History" that shows the undo history window over its
// whole area, with a Close button in its bottom-right corner.
class History : public Base {
public:
    static constexpr int kCloseWidth = 46, kCloseHeight = 18;

    // The history window may be null; neither it nor the adaptor is owned.
    History(Frame* pFrame, Window* pParent, HistoryWindow* pHistory, HistoryAdaptor* pAdaptor);
    ~History() override;

    void OnRectChanged() override;
    void GetTabOrder(std::vector<Window*>& vTabOrder) override;
    void OnShown() override;

    Window* GetCloseButton() const { return m_pCloseButton; }

private:
    HistoryWindow* m_pHistory;
    Window* m_pCloseButton = nullptr;
};

} // namespace Dialog
} // namespace UI
