#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/Rect.h"
#include "ui/graphics/DIBits.h"
#include "ui/lists/ComboBox.h"

#include <cstdint>

namespace Controller {
class EnumParam;
namespace PreFilter {
class ControllerSet;
}
} // namespace Controller

namespace UI {

class FilterShapeMenu;

// The drop-down field of one node's filter type: its display name and a
// small arrow button. A click opens the shape menu above the field, the
// arrow keys step through the types and Option-click restores the default.
// It has no items and no popup of the combo box: its own menu replaces it.
// UI thread only.
class FilterShapeSelector : public ComboBox {
public:
    FilterShapeSelector(Frame* pFrame, Window* pParent, const String& name,
                        Controller::PreFilter::ControllerSet* pControllers);
    ~FilterShapeSelector() override;

    void Paint(DrawContext& dc) override;
    String GetWindowType() override { return String("EQ Shape Selector"); }
    String GetBoundParameterName() override { return GetName(); }
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnColorChanged(uint32_t uColor) override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    // Unset unbinds; a node above 5 counts as none.
    void SetNode(checked_value<unsigned> node);
    void SetHideTextWhenDisabled(bool bHide) { m_bHideTextWhenDisabled = bHide; }
    const checked_value<unsigned>& GetNode() const { return m_node; }
    Controller::EnumParam* GetTypeParam() const { return m_pTypeParam; }
    FilterShapeMenu* GetMenu() const { return m_pMenu; }
    const Rect& GetDropdownRect() const { return m_dropdownRect; }

    // After the chosen type was written.
    Signal<unsigned> m_sigShapeChosen;

private:
    void OnMenuShapeChosen(unsigned uType);
    void PaintShapeName(DrawContext& dc);

    Controller::PreFilter::ControllerSet* m_pControllers;
    checked_value<unsigned> m_node;
    Controller::EnumParam* m_pTypeParam = nullptr;
    ScopedConnection m_typeConnection;
    bool m_bHideTextWhenDisabled = false;
    DIBits::Ptr m_pDropdownImage;
    Rect m_dropdownRect;
    uint32_t m_textColor = 0;
    uint32_t m_outlineColor = 0xFFFFFFFFu;
    uint32_t m_fillColor = 0;
    uint8_t m_uButtonAlpha = 0;
    FilterShapeMenu* m_pMenu;
};

} // namespace UI
