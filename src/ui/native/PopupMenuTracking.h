#pragma once

#include "ui/core/Point.h"
#include "ui/native/PopupMenu.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace UI {
namespace Native {

// The installed tracker, else the window system's: the script queue below
// in headless runs, the framework's drawn menu on X11.
PopupMenuTracker& GetPopupMenuTracker();

// Headless popup menus: each TrackAt takes the next scripted answer, a path
// of item indexes (into the menu, then into the submenus on the way) or a
// dismissal, and records the call. An empty queue dismisses the menu and
// counts a failure. UI thread only.
class PopupMenuScript : public PopupMenuTracker {
public:
    struct Call {
        void* pNativeView = nullptr;
        Point screenPoint;
        std::vector<String> vTexts; // the menu's item texts, "" for separators
        bool bAnswered = false;
    };

    static PopupMenuScript& Get();

    // Clicks the item at the path; an empty path dismisses.
    void QueuePick(const std::vector<uint32_t>& vPath) { m_answers.push_back(vPath); }
    void QueueDismiss() { m_answers.push_back(std::vector<uint32_t>()); }

    const std::vector<Call>& GetCalls() const { return m_vCalls; }
    unsigned GetFailureCount() const { return m_uFailures; }
    size_t GetPendingCount() const { return m_answers.size(); }
    // Forgets answers, calls and failures.
    void Reset();

    void Track(PopupMenu& menu, void* pNativeView, const Point& screenPoint) override;

private:
    std::deque<std::vector<uint32_t>> m_answers;
    std::vector<Call> m_vCalls;
    unsigned m_uFailures = 0;
};

} // namespace Native
} // namespace UI
