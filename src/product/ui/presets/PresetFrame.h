#pragma once

#include "product/ui/presets/ScrallFrame.h"

namespace UI {

// The framed window that fills the preset tool window's frame and holds the
// preset window inside its border while the preset manager is detached from
// the editor. The child is not owned. UI thread only.
class PresetFrame : public ScrallFrame {
public:
    static constexpr int kChildLeft = 48, kChildTop = 29;
    static constexpr int kChildMarginX = 96, kChildMarginY = 58;

    PresetFrame(Frame* pFrame, Window* pParent, const String& name, Window* pChild, bool bGlare);
    ~PresetFrame() override;

    // The child at (48, 29), the frame's size less 96 x 58, never negative.
    void OnRectChanged() override;
    // True brings the child to the front and shows it.
    void SetActive(bool bActive);
    bool IsActive() const { return m_bActive; }
    Window* GetChild() const { return m_pChild; }

private:
    Window* m_pChild;
    bool m_bActive = false;
};

} // namespace UI
