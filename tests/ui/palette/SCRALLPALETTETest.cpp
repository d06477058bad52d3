/*
 * Checks the factory contents of the product palette and how they behave under refill, copy and
 * use by a canvas. Values live in four tables, for colours, alphas, flags and integers, and a
 * lookup returns a checked value that is invalid when the table lacks the name. The tests read the
 * tables through their name lists, so an entry added or removed changes the counts expected here.
 * Fill restores factory entries on the product class, while a copy made as the base class keeps
 * what it was given.
 */
#include "ui/palette/SCRALLPALETTE.h"

#include "ui/core/Canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace {

// The names of one palette, table by table, so that two palettes can be compared.
struct TableNames {
    std::vector<String> vColors, vAlphas, vBools, vInts;
};

TableNames NamesOf(const UI::Palette& palette)
{
    TableNames names;
    palette.GetColorNames(names.vColors);
    palette.GetAlphaNames(names.vAlphas);
    palette.GetBoolNames(names.vBools);
    palette.GetIntNames(names.vInts);
    return names;
}

// The name has to be longer than the suffix, so an entry called just Color would not pass.
bool HasSuffix(const String& name, const char* pSuffix)
{
    const String suffix(pSuffix);
    return name.Length() > suffix.Length() && name.EndsWith(suffix);
}

TEST(SCRALLPALETTE, HoldsTheFactoryEntriesEachInTheTableItsSuffixNames)
{
    const UI::SCRALLPALETTE palette;
    EXPECT_TRUE(palette.IsFilled());
    const TableNames names = NamesOf(palette);
    // The four counts change with the factory table; the refill and canvas tests below repeat some
    // of them.
    EXPECT_EQ(names.vColors.size(), 153u);
    EXPECT_EQ(names.vAlphas.size(), 25u);
    EXPECT_EQ(names.vBools.size(), 2u);
    EXPECT_EQ(names.vInts.size(), 7u);
    // Holds references into names, which must live as long as this table.
    const struct {
        const std::vector<String>& vNames;
        const char* pSuffix;
    } tables[] = {{names.vColors, "Color"}, {names.vAlphas, "Alpha"}, {names.vBools, "Bool"}, {names.vInts, "Int"}};
    for (const auto& table : tables)
        for (const String& name : table.vNames)
            EXPECT_TRUE(HasSuffix(name, table.pSuffix)) << name.CString() << " in the " << table.pSuffix << " table";
}

TEST(SCRALLPALETTE, FactoryValuesIncludingZerosAreValid)
{
    const UI::SCRALLPALETTE palette;
    // Two of the colours are 0. They must come back as valid values, since zero is a colour and
    // not the mark of a missing entry.
    const struct {
        const char* pName;
        uint32_t uColor;
    } colors[] = {
        {"SliderHandleColor", 0xffc6c6c6},
        {"HistogramBackgroundColor", 0x00000000},
        {"ImpulseResponseIconBackgroundColor", 0x00000000},
        {"TouchscreenPrimaryColor", 0x24ffffff},
        {"CategoryHeaderFrameColor", 0xff18191a},
        {"ListBoxAlternateItemUnSelectedFillColor", 0xff505050},
        {"EditBoxNormalBackgroundColor", 0x5f7fd4ff},
    };
    for (const auto& entry : colors)
        EXPECT_EQ(palette.GetColor(entry.pName), checked_value<uint32_t>(entry.uColor)) << entry.pName;

    // A valid zero again, as with the two label offsets below.
    EXPECT_EQ(palette.GetAlpha("MiniSpectrumBandUnselectedFillBelowAlpha"), checked_value<uint8_t>(0));
    EXPECT_EQ(palette.GetAlpha("LabelTextEnabledAlpha"), checked_value<uint8_t>(217));
    EXPECT_EQ(palette.GetAlpha("PushButtonDisabledAlpha"), checked_value<uint8_t>(68));
    EXPECT_EQ(palette.GetBool("SliderAutoLabelColorBool"), checked_value<bool>(true));
    EXPECT_EQ(palette.GetBool("CheckBoxFillWhenCheckedBool"), checked_value<bool>(true));
    EXPECT_EQ(palette.GetInt("CheckBoxLabelXOffsetInt"), checked_value<int>(0));
    EXPECT_EQ(palette.GetInt("CheckBoxLabelYOffsetInt"), checked_value<int>(0));
    EXPECT_EQ(palette.GetInt("SliderHHandleWidthInt"), checked_value<int>(6));
    EXPECT_EQ(palette.GetInt("SliderVReadoutHeightInt"), checked_value<int>(12));

    // Only the table its suffix names holds an entry; other names hold none.
    EXPECT_FALSE(palette.GetAlpha("SliderColor").IsValid());
    // The second name differs in case from the usual spelling, so lookups must respect case.
    for (const char* pName : {"NoSuchColor", "slidercolor", ""}) {
        EXPECT_FALSE(palette.GetColor(pName).IsValid()) << pName;
        EXPECT_FALSE(palette.GetAlpha(pName).IsValid()) << pName;
        EXPECT_FALSE(palette.GetBool(pName).IsValid()) << pName;
        EXPECT_FALSE(palette.GetInt(pName).IsValid()) << pName;
    }
}

TEST(SCRALLPALETTE, TheReadoutTextOffsetIsTheOnlyNegativeMetric)
{
    const UI::SCRALLPALETTE palette;
    const TableNames names = NamesOf(palette);
    std::vector<String> vNegative;
    for (const String& name : names.vInts)
        if (palette.GetInt(name).Get() < 0)
            vNegative.push_back(name);
    // Compares the whole list, so a second negative integer fails the test as well as a missing
    // one.
    EXPECT_EQ(vNegative, std::vector<String>{"SliderHReadoutTextOffsetInt"});
    EXPECT_EQ(palette.GetInt("SliderHReadoutTextOffsetInt"), checked_value<int>(-1));
}

TEST(SCRALLPALETTE, FillRestoresFactoryValuesAndKeepsOtherNames)
{
    UI::SCRALLPALETTE palette;
    palette.SetColor("SliderHandleColor", 0xff000000);
    // Stores an invalid value over a factory entry; Fill has to bring the 6 back.
    palette.SetInt("SliderHHandleWidthInt", checked_value<int>());
    palette.SetColor("CustomColor", 0xff123456);
    palette.Fill();
    EXPECT_EQ(palette.GetColor("SliderHandleColor"), checked_value<uint32_t>(0xffc6c6c6));
    EXPECT_EQ(palette.GetInt("SliderHHandleWidthInt"), checked_value<int>(6));
    EXPECT_EQ(palette.GetColor("CustomColor"), checked_value<uint32_t>(0xff123456));
    // 153 factory colours and the custom one: Fill neither drops the extra name nor doubles those
    // it restores.
    EXPECT_EQ(NamesOf(palette).vColors.size(), 154u);
}

TEST(SCRALLPALETTE, CopyIsAPlainFilledPaletteWhoseFillChangesNothing)
{
    UI::SCRALLPALETTE product;
    product.SetColor("SliderHandleColor", 0xff010203); // a custom entry over the factory one
    const UI::Palette& source = product;
    // Copying through a reference to the base makes a plain Palette, without the product's own
    // Fill.
    std::unique_ptr<UI::Palette> pCopy(new UI::Palette(source));
    EXPECT_EQ(typeid(*pCopy), typeid(UI::Palette));
    // The filled state is copied along with the tables.
    EXPECT_TRUE(pCopy->IsFilled());
    const TableNames sourceNames = NamesOf(product);
    const TableNames copyNames = NamesOf(*pCopy);
    // Whole lists are compared, so the order of the names has to match too.
    EXPECT_EQ(copyNames.vColors, sourceNames.vColors);
    EXPECT_EQ(copyNames.vAlphas, sourceNames.vAlphas);
    EXPECT_EQ(copyNames.vBools, sourceNames.vBools);
    EXPECT_EQ(copyNames.vInts, sourceNames.vInts);
    for (const String& name : sourceNames.vColors)
        EXPECT_EQ(pCopy->GetColor(name), product.GetColor(name)) << name.CString();
    for (const String& name : sourceNames.vAlphas)
        EXPECT_EQ(pCopy->GetAlpha(name), product.GetAlpha(name)) << name.CString();

    pCopy->SetAlpha("LabelTextEnabledAlpha", 1);
    // On the plain palette this restores nothing: the custom colour and the alpha of 1 both stay,
    // where the product's Fill would bring back c6c6c6 and 217.
    pCopy->Fill();
    EXPECT_EQ(pCopy->GetColor("SliderHandleColor"), checked_value<uint32_t>(0xff010203));
    EXPECT_EQ(pCopy->GetAlpha("LabelTextEnabledAlpha"), checked_value<uint8_t>(1));
}

TEST(SCRALLPALETTE, TheCanvasOwnsTheInstalledPaletteAndAnswersFromIt)
{
    UI::Canvas canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings());
    // Ownership passes to the canvas, so the palette is not deleted here.
    canvas.SetPalette(new UI::SCRALLPALETTE);
    EXPECT_EQ(canvas.GetPaletteColor("SliderHandleColor"), checked_value<uint32_t>(0xffc6c6c6));
    EXPECT_EQ(canvas.GetPaletteFlag("SliderAutoLabelColorBool"), checked_value<bool>(true));
    EXPECT_EQ(canvas.GetPaletteMetric("SliderHReadoutTextOffsetInt"), checked_value<int>(-1));
    std::vector<String> vFlags, vMetrics;
    canvas.GetPaletteFlagNames(vFlags);
    canvas.GetPaletteMetricNames(vMetrics);
    // The name lists also come from the installed palette, with the same counts as when it is read
    // directly.
    EXPECT_EQ(vFlags.size(), 2u);
    EXPECT_EQ(vMetrics.size(), 7u);
    // Replacing deletes the product palette through the base.
    canvas.SetPalette(new UI::Palette);
    EXPECT_FALSE(canvas.GetPaletteColor("SliderHandleColor").IsValid());
}

} // namespace
