#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "params/BoolParamMemory.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Text;

// A one-row legend of coloured line swatches with labels, right-aligned in
// its width. Each item is backed by a bool parameter that turns it on or
// off; a click reports the item's index, and the owner decides. Disabled
// until the owner enables it. UI thread only.
class OrvaneLegend : public Window {
public:
    struct Item {
        Controller::BoolParam* m_pParam = nullptr;
        // One colour for the whole swatch, or two for its halves.
        std::vector<uint32_t> m_vColors;
        Text* m_pLabel = nullptr;
        int m_nSwatchLeft = 0;
        int m_nSwatchRight = -1;
        int m_nSwatchTop = 0;
        int m_nSwatchBottom = -1;
        float m_fFraction = 0.0f;
        bool m_bUseFraction = false;
    };

    OrvaneLegend(Frame* pFrame, Window* pParent, const String& name, bool bOnDialog);
    ~OrvaneLegend() override;

    void AddItem(uint32_t uColor, const String& label);
    // Ignored for an index past the items.
    void SetItemOn(unsigned uIndex, bool bOn);
    void Layout();

    std::vector<Item>& GetItems() { return m_vItems; }
    int GetMinimumWidth() const { return m_nMinimumWidth; }

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;

    Signal<unsigned> m_sigItemClicked;

private:
    bool m_bOnDialog;
    std::vector<std::shared_ptr<Controller::BoolParamMemory>> m_vParams;
    std::vector<Item> m_vItems;
    int m_nMinimumWidth = 0;
};

} // namespace UI
