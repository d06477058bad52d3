/*
 * Builds the sixteen font slots of a canvas for a chosen face index and checks what lands in them,
 * then uses one slot to size a text label. The fixture sets the font name table and the bundled
 * font folder first, because the fonts are found through that static state. The tests then read
 * the slots back and compare descriptions, object addresses or measured text widths. One test
 * swaps the name table to force the fallback faces, so the table is put back both there and when
 * the fixture goes away.
 */
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/designkit/OrvaneLabel.h"

#include "ui/core/UITestSupport.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class FontSetTest : public UITest::FrameTest {
protected:
    FontSetTest()
    {
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
    }
    // The name table is static and outlives the fixture, so a reduced table left by a test that
    // stopped early would otherwise reach the tests after it.
    ~FontSetTest() override { UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable()); }

    // The tests read a null result as an empty slot, which is how they check the end of the set
    // and a refused build.
    UI::Font* Slot(unsigned uSlot) { return m_canvas.GetFont(checked_value<unsigned>(uSlot), true); }
};

TEST_F(FontSetTest, SlotsTakeTheFaceSizeAndStyleOfTheirRow)
{
    // Index 2 chooses Arial Narrow. The rows below show which slots follow that choice and which
    // stay with Arial, such as 9 and 11.
    ASSERT_TRUE(UI::MainWindowFontSet::Build(&m_canvas, 2));
    struct Row {
        unsigned uSlot;
        const char* pFace;
        const char* pFallback;
        float fSize;
        uint32_t uSmoothing;
        bool bAutohint, bBold, bItalic, bUnderline;
    };
    // Slots 14 and 15 name a Unicode face first and carry the face to use without it in the
    // fallback column: the chosen face for 14, Arial for 15.
    const Row rows[] = {
        {0, "Arial Narrow", "", 11, 1, false, false, false, false},
        {3, "Arial Narrow", "", 7, 1, true, false, false, false},
        {8, "Arial Narrow", "", 35, 1, false, false, false, false},
        {9, "Arial", "", 11, 1, false, false, true, false},
        {11, "Arial", "", 14, 1, false, true, false, false},
        {12, "Arial Narrow", "", 11, 0, false, false, false, true},
        {13, "Arial Narrow", "", 12, 1, false, false, false, false},
        {14, "Arial Unicode MS", "Arial Narrow", 11, 1, false, false, false, false},
        {15, "Arial Unicode MS", "Arial", 11, 1, false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.uSlot);
        UI::Font* pFont = Slot(row.uSlot);
        ASSERT_NE(pFont, nullptr);
        const UI::FontDescription& d = pFont->GetDescription();
        EXPECT_EQ(d.m_faceName, String(row.pFace));
        EXPECT_EQ(d.m_fallbackFaceName, String(row.pFallback));
        // Exact comparison of floats works here because the sizes are small whole numbers, which a
        // float holds exactly.
        EXPECT_EQ(d.m_fPointSize, row.fSize);
        EXPECT_EQ(d.m_uAntialias, 1u);
        EXPECT_EQ(d.m_uSmoothing, row.uSmoothing);
        EXPECT_EQ(d.m_uSystemRenderer, 0u);
        EXPECT_EQ(d.m_bAutohint, row.bAutohint);
        EXPECT_EQ(d.m_bBold, row.bBold);
        EXPECT_EQ(d.m_bItalic, row.bItalic);
        EXPECT_EQ(d.m_bUnderline, row.bUnderline);
        EXPECT_FALSE(d.m_bCondensed);
    }
    // Slot 15 is the last one filled and 16 the first left empty, so the two checks together fix
    // the size of the set.
    EXPECT_NE(Slot(15), nullptr);
    EXPECT_EQ(Slot(16), nullptr);
}

TEST_F(FontSetTest, BuildingAgainReplacesEverySlot)
{
    // A font held here stays alive, so no new font can take its address.
    UI::FontDescription description;
    description.m_faceName = "Arial";
    const auto pHeld = std::make_shared<UI::Font>(&m_canvas, description);
    // Puts the same known font in the sixteen slots, so that a slot the build passes over still
    // shows its address.
    for (unsigned u = 0; u < 16; ++u)
        m_canvas.SetFont(u, pHeld);
    ASSERT_TRUE(UI::MainWindowFontSet::Build(&m_canvas, 0));
    std::set<UI::Font*> first;
    for (unsigned u = 0; u < 16; ++u) {
        SCOPED_TRACE(u);
        EXPECT_NE(Slot(u), pHeld.get());
        first.insert(Slot(u));
    }
    // The set drops duplicates, so sixteen entries mean that no two slots share a font object.
    EXPECT_EQ(first.size(), 16u);
    ASSERT_TRUE(UI::MainWindowFontSet::Build(&m_canvas, 3));
    for (unsigned u = 0; u < 16; ++u)
        EXPECT_NE(Slot(u), pHeld.get());
    // The first build used index 0 and this one index 3, so the new face name shows that the later
    // choice took effect.
    EXPECT_EQ(Slot(0)->GetDescription().m_faceName, String("Verdana"));
    EXPECT_EQ(Slot(16), nullptr);
}

TEST_F(FontSetTest, AFaceIndexPastTheTableIsRefused)
{
    // The tests build with indexes 0 to 3, which makes 4 the first one refused. The largest
    // unsigned value would become 0 if one were added to it before the range check.
    EXPECT_FALSE(UI::MainWindowFontSet::Build(&m_canvas, 4));
    EXPECT_FALSE(UI::MainWindowFontSet::Build(&m_canvas, 0xffffffffu));
    EXPECT_FALSE(UI::MainWindowFontSet::Build(nullptr, 0));
    // The fixture puts no font in the slot, so a null here means that the refused calls filled
    // nothing on the way.
    EXPECT_EQ(Slot(0), nullptr);
}

// Without "Arial Unicode MS" slot 14 draws in the chosen face and slot 15 in
// Arial italic: their texts measure as the slots of those faces do.
TEST_F(FontSetTest, TheUnicodeSlotsFallBackWhenTheirFaceIsMissing)
{
    const String sample("Wide Quartz 0123456789 Jumps");
    UI::FontLookup::NameTable table;
    // Copies the default table in its order without the entries that start with "ArialUnicode", so
    // only that face becomes impossible to find.
    for (const auto& entry : UI::FontLookup::GetDefaultNameTable())
        if (!entry.first.StartsWith("ArialUnicode"))
            table.push_back(entry);
    UI::FontLookup::SetNameTable(table);
    // The reduced table is already in place, so the fonts are both built and measured under it.
    ASSERT_TRUE(UI::MainWindowFontSet::Build(&m_canvas, 1));
    EXPECT_EQ(Slot(14)->MeasureString(sample), Slot(0)->MeasureString(sample));
    EXPECT_EQ(Slot(15)->MeasureString(sample), Slot(9)->MeasureString(sample));

    // With the full table the same slots find their own face, which measures
    // differently: the comparison above can fail.
    UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
    // Builds again so that the comparison uses fonts made under the full table and not those made
    // while the face was missing.
    ASSERT_TRUE(UI::MainWindowFontSet::Build(&m_canvas, 1));
    EXPECT_NE(Slot(14)->MeasureString(sample), Slot(0)->MeasureString(sample));
}

TEST_F(FontSetTest, ALabelSizesItselfToItsTextAndReportsClicks)
{
    ASSERT_TRUE(UI::MainWindowFontSet::Build(&m_canvas, 1));
    UI::OrvaneLabel label(&GetFrame(), nullptr, "Label", "Drive", checked_value<unsigned>(5), 4);
    UI::Font* pFont = Slot(5);
    // The width is exactly that of the text in slot 5, with no padding, and it has to follow when
    // the text changes below.
    EXPECT_EQ(label.GetWidth(), pFont->GetStringWidth("Drive"));
    EXPECT_EQ(label.GetHeight(), pFont->GetHeight());
    label.SetText("Drive Amount");
    EXPECT_EQ(label.GetWidth(), pFont->GetStringWidth("Drive Amount"));
    int nClicks = 0, nDouble = 0;
    label.m_sigClicked.connect([&] { ++nClicks; });
    label.m_sigDoubleClicked.connect([&] { ++nDouble; });
    EXPECT_TRUE(label.LeftDown(UI::Point(1, 1), 0x02));
    EXPECT_TRUE(label.LeftDblClk(UI::Point(1, 1), 0x02));
    // One press and one double click give one signal each, so a double click does not count as a
    // further single click.
    EXPECT_EQ(nClicks, 1);
    EXPECT_EQ(nDouble, 1);
}

} // namespace
