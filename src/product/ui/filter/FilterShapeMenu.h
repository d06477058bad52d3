#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <array>

namespace UI {

class Menu;

// The two-level menu of filter shapes: seven families, each opening its
// shapes. This window draws nothing and anchors the drawn menus, which are
// top-level windows of the same frame, built on first use. UI thread only.
class FilterShapeMenu : public Window {
public:
    static constexpr unsigned kFamilyCount = 7;

    FilterShapeMenu(Frame* pFrame, Window* pParent, const String& name);
    ~FilterShapeMenu() override;

    void OnRectChanged() override;

    // Opens the menu with the type's family and item highlighted; an unset
    // type or one above 22 highlights nothing.
    void Show(checked_value<unsigned> type);
    void Close();
    void SetOpeningPoint(const checked_value<Point>& point);
    void SetMinimumWidth(int nWidth);
    void SetTextAlignment(int nAlignment);
    // The top menu with its widest (tallest) submenu chain.
    int GetTotalWidth();
    int GetTotalHeight();

    Menu* GetTopMenu() const { return m_pTopMenu; }
    Menu* GetFamilyMenu(unsigned uFamily) const { return uFamily < kFamilyCount ? m_families[uFamily] : nullptr; }

    Signal<unsigned> m_sigShapeChosen;
    Signal<> m_sigClosed;

private:
    void Build();
    void PlaceTopMenu();

    Menu* m_pTopMenu = nullptr;
    std::array<Menu*, kFamilyCount> m_families = {};
    checked_value<Point> m_openingPoint;
    int m_nMinimumWidth = 89;
    int m_nTextAlignment = 0;
};

} // namespace UI
