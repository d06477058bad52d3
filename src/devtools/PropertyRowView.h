#pragma once

#include "base/PropertyHolder.h"
#include "base/String.h"
#include "params/Param.h"
#include "ui/core/Window.h"

namespace Util {
class PropertyTypeRegistry;
}

namespace UI {

class Edit;
class Text;

namespace DesignPanel {

class Style;

// One window property as a text parameter: its value is the property's
// text through the Canvas's type registry. Every change of the property,
// wherever it comes from, is announced again. UI thread only.
class PropertyController : public Controller::Param<String> {
public:
    // Captured when made; empty for a property without a text form.
    virtual String GetPropertyName() const = 0;
    virtual String GetPropertyType() const = 0;
};

// Editable when the property was set from text (mark 0); read-only, every
// set ignored, otherwise. The holder and the entry must outlive it.
PropertyController* CreatePropertyController(Util::PropertyHolder* pHolder, Util::PropertyTypeRegistry* pRegistry,
                                             const Util::PropertyHolder::PropertyMap::value_type& property);

// A row of the design panel's property list: "name (type)" on the left
// two thirds, the value in an edit on the right third; a typed value is
// set through the controller, which the row adopts. UI thread only.
class PropertyRowView : public Window {
public:
    PropertyRowView(Frame* pFrame, Window* pParent, const String& name, const Style* pStyle,
                    PropertyController* pController);
    ~PropertyRowView() override;

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;

    Text* GetLabel() const { return m_pLabel; }
    Edit* GetValueEdit() const { return m_pEdit; }

private:
    void RefreshValue();
    void Commit();

    const Style* m_pStyle;
    PropertyController* m_pController;
    Text* m_pLabel;
    Edit* m_pEdit;
};

} // namespace DesignPanel
} // namespace UI
