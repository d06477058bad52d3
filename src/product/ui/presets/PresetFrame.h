#pragma once

#include "ui/core/Window.h"

namespace UI {

// The window that fills the preset tool window's frame and holds the preset
// window while the preset manager is detached from the editor.
class PresetFrame : public Window {
public:
    PresetFrame(Frame* pFrame, Window* pParent, const String& name, Window* pChild, bool bGlare);
    ~PresetFrame() override;

    // The child fills the frame.
    void OnRectChanged() override;
    // True brings the child to the front and shows it.
    void SetActive(bool bActive);
    bool IsActive() const { return m_bActive; }
    bool HasGlare() const { return m_bGlare; }
    Window* GetChild() const { return m_pChild; }

private:
    Window* m_pChild;
    bool m_bGlare;
    bool m_bActive = false;
};

} // namespace UI
