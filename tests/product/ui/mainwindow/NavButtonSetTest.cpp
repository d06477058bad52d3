// The navigation buttons light like a radio group and announce only a
// change to a lit index.

#include "product/ui/mainwindow/NavButtonSet.h"

#include "support/ResourceOverrideFolder.h"
#include "ui/core/UITestSupport.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/OnOffButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a real set of navigation buttons inside a test frame and compares which buttons are lit
// with what the set announced. Make() builds the set, lays the buttons out in a row and records
// each announced index in m_vAnnounced, so it must run before Click() or Lit(), which go through
// m_pSet. The strip test builds its own set instead, because it needs the sizes the images give.
class NavButtonSetTest : public UITest::FrameTest {
protected:
    UI::NavButtonSet& Make()
    {
        m_pSet = new UI::NavButtonSet(&GetFrame(), nullptr);
        m_pSet->SetRect(0, 0, 200, 100);
        for (unsigned i = 0; i < UI::NavButtonSet::kButtonCount; ++i)
            m_pSet->GetButton(i)->SetRect(int(i) * 30, 0, 30, 30);
        // Connected after construction, so the list holds just what is announced from here on.
        m_pSet->m_sigSelectionChanged.connect([this](unsigned u) { m_vAnnounced.push_back(u); });
        return *m_pSet;
    }
    void Click(unsigned u) { m_pSet->GetButton(u)->PerformClick(); }
    std::vector<bool> Lit() const
    {
        std::vector<bool> v;
        for (unsigned i = 0; i < UI::NavButtonSet::kButtonCount; ++i)
            v.push_back(m_pSet->GetButton(i)->IsOn());
        return v;
    }

    UI::NavButtonSet* m_pSet = nullptr;
    std::vector<unsigned> m_vAnnounced;
};

TEST_F(NavButtonSetTest, ClicksLightOneButtonAndAnnounceOnlyChanges)
{
    UI::NavButtonSet& set = Make();
    EXPECT_EQ(set.GetButton(1)->GetName(), String("Nav Button SCRALL"));
    EXPECT_FALSE(set.GetSelection().IsValid());
    Click(2);
    EXPECT_EQ(Lit(), std::vector<bool>({false, false, true, false, false, false}));
    Click(4);
    EXPECT_EQ(Lit(), std::vector<bool>({false, false, false, false, true, false}));
    Click(4); // the lit one stays lit
    EXPECT_EQ(Lit(), std::vector<bool>({false, false, false, false, true, false}));
    EXPECT_EQ(m_vAnnounced, std::vector<unsigned>({2, 4}));
    EXPECT_EQ(GetFrame().GetFocus(), nullptr); // no focus on click
}

TEST_F(NavButtonSetTest, SelectFromCode)
{
    UI::NavButtonSet& set = Make();
    set.Select(checked_value<unsigned>(3u));
    set.Select(checked_value<unsigned>(3u)); // the same: nothing
    set.Select(checked_value<unsigned>(6u)); // out of range: nothing
    EXPECT_EQ(Lit(), std::vector<bool>({false, false, false, true, false, false}));
    set.Select(checked_value<unsigned>()); // none lit, nothing announced
    EXPECT_EQ(Lit(), std::vector<bool>(6, false));
    Click(3);
    EXPECT_EQ(Lit(), std::vector<bool>({false, false, false, true, false, false}));
    // Index 3 is announced twice because clearing the selection in between makes the click on 3 a
    // change again. The repeated 3, the index 6 and the clearing itself add nothing.
    EXPECT_EQ(m_vAnnounced, std::vector<unsigned>({3, 3}));
}

// The stride counts pixels, not bytes: with a stride of 50, the point 3, 3 is element 153. The
// alpha byte is forced to ff, so a comparison looks at the colour alone.
uint32_t PixelAt(const UI::DIBits& bits, int x, int y)
{
    return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)] | 0xff000000u;
}

// The generated strips: 50 x 50 states, the lit face from the third band
// and the unlit one from the first.
TEST_F(NavButtonSetTest, ButtonsShowTheirStripStates)
{
    ResourceOverrideFolder resources("nav-buttons");
    ASSERT_TRUE(resources.RunImageGenerator(SCRALL_IMAGEGEN));
    // Built after the generator has run, and without Make(), whose SetRect calls would overwrite
    // the 50 x 50 size checked below with 30 x 30.
    m_pSet = new UI::NavButtonSet(&GetFrame(), nullptr);
    for (unsigned i = 0; i < UI::NavButtonSet::kButtonCount; ++i) {
        UI::OnOffButton* pButton = m_pSet->GetButton(i);
        EXPECT_EQ(pButton->GetWidth(), 50) << i;
        EXPECT_EQ(pButton->GetHeight(), 50) << i;
    }
    m_pSet->Select(checked_value<unsigned>(1u));
    const UI::DIBits::Ptr pOn = m_pSet->GetButton(1)->GetImage();
    const UI::DIBits::Ptr pOff = m_pSet->GetButton(0)->GetImage();
    ASSERT_TRUE(pOn && pOff);
    EXPECT_EQ(pOn->GetSize(), UI::Point(50, 50));
    EXPECT_EQ(PixelAt(*pOn, 3, 3), 0xff563e24u);
    EXPECT_EQ(PixelAt(*pOff, 3, 3), 0xff2c2d32u);
}

} // namespace
