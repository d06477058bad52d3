#pragma once

#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

namespace UI {

class Font;

// A single-line label in the Canvas's first font, drawn at the window's
// top-left in its colour (the Frame's text colour unless one is set). Made
// as large as its text.
class Text : public Window, public DialogFadingControl, public Native::AccessibleTextControl {
public:
    Text(Frame* pFrame, Window* pParent, const String& name, const String& text, int nLayoutMode);

    // An equal text changes nothing; otherwise re-measured and repainted.
    void SetText(const String& text);
    const String& GetText() const override { return m_text; }
    // The measured width of the current text.
    int GetTextWidth() const { return m_nTextWidth; }

    void Paint(DrawContext& dc) override;
    bool HasAccessibleChildren() override { return m_bAccessibleChildren; }
    void SetAccessibleChildren(bool bHas) { m_bAccessibleChildren = bHas; }

private:
    Font* GetFont() const;
    int Measure() const;

    String m_text;
    int m_nTextWidth = 0;
    bool m_bAccessibleChildren = false;
};

} // namespace UI
