#include "devtools/PropertyRowView.h"

#include "base/PropertyTypeRegistry.h"
#include "devtools/DesignPanelStyle.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/widgets/Edit.h"

#include <algorithm>

namespace UI {
namespace DesignPanel {

namespace {

class PropertyControllerImplBase : public PropertyController {
public:
    PropertyControllerImplBase(Util::PropertyHolder* pHolder, Util::PropertyTypeRegistry* pRegistry,
                               const Util::PropertyHolder::PropertyMap::value_type& property)
        : m_pRegistry(pRegistry), m_pHolder(pHolder), m_pProperty(&property)
    {
        String value;
        m_pRegistry->GetAsString(property, m_name, m_type, value);
        const Util::PropertyHolder::PropertyValue* pEntry = m_pHolder->FindProperty(m_name);
        if (pEntry && pEntry->m_pSigChanged) {
            m_connection = pEntry->m_pSigChanged->connect([this]() { NotifyValueChanged(); });
            m_bWatched = true;
        }
    }
    ~PropertyControllerImplBase() override { m_connection.disconnect(); }

    String GetValue() const override
    {
        String name, type, value;
        return IsAlive() && m_pRegistry->GetAsString(*m_pProperty, name, type, value) ? value : String("");
    }
    String GetPropertyName() const override { return m_name; }
    String GetPropertyType() const override { return m_type; }

protected:
    // The property's own signal goes with its window: a row left over from
    // a destroyed window then reads and writes nothing.
    bool IsAlive() const { return !m_bWatched || m_connection.connected(); }

    Util::PropertyTypeRegistry* m_pRegistry;
    Util::PropertyHolder* m_pHolder;
    const Util::PropertyHolder::PropertyMap::value_type* m_pProperty;
    String m_name;
    String m_type;
    Connection m_connection;
    bool m_bWatched = false;
};

class SerializablePropertyController : public PropertyControllerImplBase {
public:
    using PropertyControllerImplBase::PropertyControllerImplBase;
    void SetValue(const String& text) override
    {
        if (IsAlive())
            m_pRegistry->SetFromString(*m_pHolder, m_name, m_type, text);
    }
};

class NonSerializablePropertyController : public PropertyControllerImplBase {
public:
    using PropertyControllerImplBase::PropertyControllerImplBase;
    void SetValue(const String&) override {}
};

} // namespace

PropertyController* CreatePropertyController(Util::PropertyHolder* pHolder, Util::PropertyTypeRegistry* pRegistry,
                                             const Util::PropertyHolder::PropertyMap::value_type& property)
{
    const checked_value<int32_t>& mark = property.second.m_serialization;
    if (mark.IsValid() && mark.Get() == 0)
        return new SerializablePropertyController(pHolder, pRegistry, property);
    return new NonSerializablePropertyController(pHolder, pRegistry, property);
}

PropertyRowView::PropertyRowView(Frame* pFrame, Window* pParent, const String& name, const Style* pStyle,
                                 PropertyController* pController)
    : Window(pFrame, pParent, name), m_pStyle(pStyle), m_pController(pController)
{
    m_pLabel = m_pStyle->CreateLabel(pFrame, this, "Name");
    m_pEdit = m_pStyle->CreateEdit(pFrame, this, "Value");
    m_pController->m_sigValueChanged.connect([this](const String&) { RefreshValue(); }, *this);
    m_pEdit->m_sigEdited.connect([this]() { Commit(); }, *this);
    RefreshValue();
    m_pLabel->SetText(String("%1 (%2)").Arg(m_pController->GetPropertyName()).Arg(m_pController->GetPropertyType()));
    SetHeight(20);
}

PropertyRowView::~PropertyRowView() = default;

void PropertyRowView::RefreshValue()
{
    m_pEdit->SetText(m_pController->GetValue());
}

void PropertyRowView::Commit()
{
    Controller::SetInEditBracket<String>(*m_pController, m_pEdit->GetText());
}

void PropertyRowView::OnRectChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    const int e = (2 * W) / 3;
    m_pLabel->ReleaseWidthLock();
    m_pLabel->SetRect(10, 0, std::max(e - 20, 0), m_pLabel->GetHeight());
    m_pLabel->SetRect(10, H / 2 - m_pLabel->GetHeight() / 2, m_pLabel->GetWidth(), m_pLabel->GetHeight());
    m_pEdit->SetRect(m_pLabel->GetRect().right + 1, 0, W - e, H);
}

void PropertyRowView::Paint(DrawContext& dc)
{
    Window::Paint(dc);
    const uint8_t uAlpha = GetEffectiveAlpha();
    const int r = m_pLabel->GetRect().right;
    dc.DrawLine(Point(r, 0), Point(r, GetHeight() - 1), Style::GetLineColor(), false, uAlpha);
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, Style::GetLineColor(), uAlpha);
}

} // namespace DesignPanel
} // namespace UI
