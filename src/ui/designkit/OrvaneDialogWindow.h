#pragma once

#include "base/CheckedValue.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <array>

namespace UI {

class OrvaneDialogFooter;
class OrvaneDialogFrame;
class OrvaneDialogHeader;
class OrvaneRipple;

// The themed container of a floating dialog: four ripple strips as its
// border, the dialog frame inside them and optionally a header and a
// footer strip, laid out again at every size change. Placed by code.
class OrvaneDialogWindow : public Window {
public:
    enum RippleIndex { kLeftRipple, kRightRipple, kTopRipple, kBottomRipple };

    // An unset edge height is 7.
    OrvaneDialogWindow(Frame* pFrame, Window* pParent, const String& name, int nSideWidth, bool bHeader, bool bFooter,
                       const checked_value<int>& edgeHeight);
    ~OrvaneDialogWindow() override;

    void OnRectChanged() override;

    OrvaneDialogFrame* GetDialogFrame() const { return m_pDialogFrame; }
    OrvaneRipple* GetRipple(RippleIndex index) const { return m_ripples[index]; }
    OrvaneDialogHeader* GetHeader() const { return m_pHeader; }
    OrvaneDialogFooter* GetFooter() const { return m_pFooter; }

    std::array<int, 2> m_nSideRippleWidth;
    std::array<int, 2> m_nEdgeRippleHeight;
    int m_nHeaderHeight = 20;
    int m_nFooterHeight = 20;

private:
    OrvaneDialogFrame* m_pDialogFrame = nullptr;
    std::array<OrvaneRipple*, 4> m_ripples{};
    OrvaneDialogHeader* m_pHeader = nullptr;
    OrvaneDialogFooter* m_pFooter = nullptr;
    checked_value<Point> m_lastSize;
};

} // namespace UI
