#pragma once

#include "product/ui/presets/HistoryAdaptor.h"

namespace DSP {
class Element;
}

namespace UI {

// The product's history hooks: design-kit buttons and list, the dialog
// colours of the palette, and the depth chosen by "Global History Depth".
class ScrallHistoryAdaptor : public HistoryAdaptor {
public:
    static constexpr unsigned kDepthCount = 4;

    // The global settings element; may be null (the default depth then).
    explicit ScrallHistoryAdaptor(DSP::Element* pGlobal) : m_pGlobal(pGlobal) {}

    Window* CreateButton(Frame* pFrame, Window* pParent, const String& name, const String& caption) override;
    ListBox* CreateListBox(Frame* pFrame, Window* pParent) override;
    uint32_t GetDialogForegroundColor(Palette* pPalette) override;
    uint32_t GetDialogBackgroundColor(Palette* pPalette) override;
    unsigned GetHistoryDepthIndex() override;
    unsigned GetHistoryDepthCount() override { return kDepthCount; }
    // 50, 100, 500, then 0 for "Unlimited" and for any other index.
    unsigned GetHistoryDepth(unsigned uIndex) override;

private:
    DSP::Element* m_pGlobal;
};

} // namespace UI
