#include "ui/designkit/HVAccessibleOrvaneScrubText.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/designkit/OrvaneThumbScrubText.h"

#include "ValueControlTestSupport.h"

#include "ui/core/Text.h"
#include "ui/native/AccessibleNode.h"
#include "ui/native/AccessibleValue.h"

#include <gtest/gtest.h>

using namespace ValueControlTest;

namespace {

namespace Name = UI::Native::AccessibleName;
using UI::Native::AccessibleNodePtr;
using UI::Native::AccessibleParent;
using UI::Native::AccessibleValue;

class ScrubTextAccessibilityTest : public DesignKitTest {
protected:
    ScrubTextAccessibilityTest() : m_param(5.0f, 0.0f, 10.0f) {}

    AccessibleNodePtr NodeOf(UI::Window& window)
    {
        HVAccessibleOrvaneScrubText::Register();
        return HVAccessibleNode::AccessibleNodeForUIWindow(&window, AccessibleParent::OfView(&GetFrame()));
    }

    CountingParam m_param;
};

// A scrub text takes the focus and the arrow keys: a client sees it as one
// value control, named, with its parameter's value and range, and its wheel
// with the unit inside is a single object.
TEST_F(ScrubTextAccessibilityTest, AScrubTextIsANamedValueControl)
{
    UI::OrvaneThumbScrubText::Settings settings;
    settings.label = "ATTACK";
    settings.unit = "ms";
    auto* pThumb = new UI::OrvaneThumbScrubText(&GetFrame(), &Root(), "Comp Attack ScrubText", &m_param, settings);
    auto* pPlain = new UI::OrvaneScrubText(&GetFrame(), &Root(), "Gain", &m_param);
    struct Case {
        UI::Window* pWindow;
        const char* pTitle;
    };
    for (const Case& c : {Case{pThumb, "Comp Attack"}, Case{pPlain, "Gain"}}) {
        SCOPED_TRACE(c.pTitle);
        c.pWindow->Show();
        const AccessibleNodePtr pNode = NodeOf(*c.pWindow);
        ASSERT_TRUE(pNode);
        EXPECT_FALSE(pNode->IsIgnored());
        EXPECT_EQ(pNode->GetAttributeValue(Name::kRole).GetText(), Name::kSliderRole);
        EXPECT_EQ(pNode->GetAttributeValue(Name::kDescription).GetText(), c.pTitle);
        m_param.SetFromElsewhere(2.5f);
        EXPECT_FLOAT_EQ(pNode->GetAttributeValue(Name::kValue).GetFloat(), 2.5f);
        EXPECT_FLOAT_EQ(pNode->GetAttributeValue(Name::kMinValue).GetFloat(), 0.0f);
        EXPECT_FLOAT_EQ(pNode->GetAttributeValue(Name::kMaxValue).GetFloat(), 10.0f);
        // A value set by the client is one edit of the parameter.
        m_param.m_nBegins = m_param.m_nEnds = m_param.m_nOutsideEdit = 0;
        pNode->SetAttributeValue(Name::kValue, AccessibleValue::Text("7.5"));
        EXPECT_FLOAT_EQ(m_param.GetValue(), 7.5f);
        EXPECT_EQ(m_param.m_nBegins, 1);
        EXPECT_EQ(m_param.m_nEnds, 1);
        EXPECT_EQ(m_param.m_nOutsideEdit, 0);
        pNode->PerformAction(Name::kIncrementAction);
        EXPECT_FLOAT_EQ(m_param.GetValue(), 7.6f);
    }
    // The unit inside the wheel is no object of its own.
    ASSERT_TRUE(pThumb->GetUnitText());
    EXPECT_EQ(NodeOf(*pThumb)->FindNodeForUIWindow(pThumb->GetUnitText()), nullptr);
    // Hidden, it is not seen; detached, it answers nothing.
    const AccessibleNodePtr pNode = NodeOf(*pPlain);
    pPlain->Hide();
    EXPECT_TRUE(pNode->IsIgnored());
    pNode->Detach();
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kValue).IsNone());
    pNode->PerformAction(Name::kIncrementAction);
    EXPECT_FLOAT_EQ(m_param.GetValue(), 7.6f);
}

} // namespace
