/*
 * Checks one row of the property list: how it divides its width, what its label says, and how text
 * passes between its edit field and the property. The row works through a controller created for
 * the window's "Size" property, and edits are simulated by setting the text and raising the edited
 * signal.
 */
#include "ui/core/UITestSupport.h"

#include "base/PropertyTypeRegistry.h"
#include "devtools/DesignPanelStyle.h"
#include "devtools/PropertyRowView.h"
#include "ui/core/Text.h"
#include "ui/widgets/Edit.h"

#include <memory>
#include <string>

namespace {

using UI::DesignPanel::PropertyRowView;
using UI::Rect;
using UI::Window;

// A window with an "Int" property "Size" and the row that shows it.
class PropertyRowViewTest : public UITest::FrameTest {
protected:
    PropertyRowViewTest() : m_style(&m_canvas)
    {
        m_pTarget = new Window(&GetFrame(), nullptr, "Target");
        m_pTarget->AddProperty<int32_t>("Size", 5);
    }

    // Builds the controller from the property as it is now, so a test changes the property's type
    // data or serialization first. The row gets the controller as a child, and the caller deletes
    // the row.
    PropertyRowView* MakeRow()
    {
        UI::DesignPanel::PropertyController* pController = UI::DesignPanel::CreatePropertyController(
            m_pTarget, &m_canvas.GetPropertyTypes(), *m_pTarget->GetProperties().find("Size"));
        PropertyRowView* pRow = new PropertyRowView(&GetFrame(), nullptr, "Property View 0", &m_style, pController);
        pRow->AddChild(pController);
        return pRow;
    }
    void Type(PropertyRowView& row, const char* pText)
    {
        row.GetValueEdit()->SetText(pText);
        row.GetValueEdit()->m_sigEdited();
    }
    std::string Value(const PropertyRowView& row) { return row.GetValueEdit()->GetText().CString(); }

    // The rows point to this style. They are deleted within the test bodies, before the fixture's
    // members go.
    UI::DesignPanel::Style m_style;
    Window* m_pTarget;
};

TEST_F(PropertyRowViewTest, ARowSplitsTwoThirdsForTheNameAndOneThirdForTheValue)
{
    PropertyRowView* pRow = MakeRow();
    pRow->SetRect(0, 0, 300, 20);
    // Of 300 pixels, the label takes 180 (10 to 189) and the value 100 (190 to 289), which leaves
    // ten free at either end.
    EXPECT_EQ(pRow->GetLabel()->GetRect().left, 10);
    EXPECT_EQ(pRow->GetLabel()->GetRect().right, 189);
    EXPECT_EQ(pRow->GetValueEdit()->GetRect(), Rect(190, 289, 0, 19));
    EXPECT_EQ(std::string(pRow->GetLabel()->GetText().CString()), "Size (Int)");
    delete pRow;
}

TEST_F(PropertyRowViewTest, OnlyAPropertySetFromTextIsEditableAndChangesShowAtOnce)
{
    std::unique_ptr<PropertyRowView> pReadOnly(MakeRow());
    EXPECT_EQ(Value(*pReadOnly), "5");
    Type(*pReadOnly, "12");
    EXPECT_EQ(m_pTarget->GetProperty<int32_t>("Size").Get(), 5);
    // The refused text stays in the field although the property is still 5.
    EXPECT_EQ(Value(*pReadOnly), "12");

    ASSERT_TRUE(m_canvas.GetPropertyTypes().SetFromString(*m_pTarget, "Size", "Int", "7"));
    // The change shows in the rows already made.
    EXPECT_EQ(Value(*pReadOnly), "7");
    std::unique_ptr<PropertyRowView> pEditable(MakeRow());
    Type(*pEditable, "12");
    EXPECT_EQ(m_pTarget->GetProperty<int32_t>("Size").Get(), 12);
    // Text that is no number leaves the property at 12, and the field keeps what was typed.
    Type(*pEditable, "twelve");
    EXPECT_EQ(m_pTarget->GetProperty<int32_t>("Size").Get(), 12);
    EXPECT_EQ(Value(*pEditable), "twelve");
}

TEST_F(PropertyRowViewTest, APropertyWithoutTextFormShowsEmptyNameAndType)
{
    m_pTarget->FindProperty("Size")->m_serialization = 1;
    std::unique_ptr<PropertyRowView> pRow(MakeRow());
    EXPECT_EQ(std::string(pRow->GetLabel()->GetText().CString()), " ()");
    EXPECT_EQ(Value(*pRow), "");
}

} // namespace
