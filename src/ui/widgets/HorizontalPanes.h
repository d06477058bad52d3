#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

class Splitter;

// Two panes side by side with a draggable divider between them; the
// division is kept as a fraction of the width, so it survives resizing.
class HorizontalPanes : public Window {
public:
    // The three windows move under the container; the divider on top.
    HorizontalPanes(Frame* pFrame, Window* pParent, const String& name, Splitter* pDivider, Window* pLeft,
                    Window* pRight);

    // 0 to 1; anything else (NaN too) is ignored. Announced and laid out
    // even when unchanged.
    void SetSplit(float fSplit);
    float GetSplit() const { return m_fSplit; }
    // The divider's new left edge in the container's coordinates.
    void OnDividerMoved(int32_t nPosition);

    void OnRectChanged() override;

    Signal<float> m_sigSplitChanged;

private:
    int SplitColumn() const;
    void PlacePanes(int c);

    Splitter* m_pDivider;
    Window* m_pLeft;
    Window* m_pRight;
    float m_fSplit = 0.5f;
};

} // namespace UI
