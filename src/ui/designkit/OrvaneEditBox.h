#pragma once

#include "base/Signal.h"
#include "ui/widgets/Edit.h"

#include <cstdint>

namespace UI {

// The design kit's text field: the framework's edit drawn as a flat box
// with a palette background and border, in a normal or an alternate colour
// scheme. UI thread only.
class OrvaneEditBox : public Edit {
public:
    // Scheme 0 reads the normal keys, any other the alternate ones.
    OrvaneEditBox(Frame* pFrame, Window* pParent, const String& name, const String& text, int nColorScheme,
                  bool bMultiLine);
    ~OrvaneEditBox() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    checked_value<unsigned> GetCharIndexAt(const Point& point) override;

    Signal<> m_sigClicked;
    int m_nColorScheme;
    uint32_t m_borderColor = 0;
    uint32_t m_backgroundColor = 0;

private:
    bool m_bMultiLine;
};

} // namespace UI
