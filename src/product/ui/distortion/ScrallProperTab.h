#pragma once

#include "base/CheckedValue.h"
#include "ui/designkit/OrvaneProperTab.h"

namespace UI {

// The module panels' tab: the design kit's plain-picture tab with one of the
// product's three pictures per state, tinted with the frame colours.
// [UI].
class ScrallProperTab : public OrvaneProperTab {
public:
    enum ProductStyle : int { kFrame = 0, kFill = 1, kFilter = 2 };

    // A style above 2 is the frame one. The caption sits at nCaptionXOffset
    // + 7, centred in the height.
    ScrallProperTab(Frame* pFrame, Window* pParent, const String& name, const String& caption, int nStyle,
                    int nCaptionXOffset, bool bMirrored, const checked_value<unsigned>& captionFont);
    ~ScrallProperTab() override;

    void OnPaletteChanged() override;
    void UpdateCaptionColor() override;

    int GetProductStyle() const { return m_nProductStyle; }

private:
    int m_nProductStyle;
};

} // namespace UI
