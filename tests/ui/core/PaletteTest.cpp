/*
 * Exercises UI::Palette, which keeps separate tables by name for colours, alpha values, flags and
 * integers. A lookup returns a checked_value, whose validity tells a missing name from a stored 0
 * or false; setting a flag or integer takes the same type, and an invalid value erases the entry.
 * The last test goes through a Canvas to see that reinstalling its own palette loses nothing.
 */
#include "ui/core/Palette.h"

#include "ui/core/Canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Starts from a new vector each time, because GetColorNames appends to what it is given.
std::vector<String> ColorNames(const UI::Palette& palette)
{
    std::vector<String> vNames;
    palette.GetColorNames(vNames);
    return vNames;
}

TEST(Palette, TablesAreIndependentAndNamesCaseSensitive)
{
    UI::Palette palette;
    palette.SetColor("TextColor", 0xff102030);
    EXPECT_EQ(palette.GetColor("TextColor"), checked_value<uint32_t>(0xff102030));
    // Differs only in case, and so counts as another name.
    EXPECT_FALSE(palette.GetColor("textcolor").IsValid());
    EXPECT_FALSE(palette.GetAlpha("TextColor").IsValid());
    EXPECT_FALSE(palette.GetBool("TextColor").IsValid());
    EXPECT_FALSE(palette.GetInt("TextColor").IsValid());
    // A miss reads as 0 (false) besides being invalid.
    EXPECT_EQ(palette.GetInt("TextColor").m_val, 0);
    EXPECT_EQ(palette.GetBool("TextColor").m_val, false);

    // The same name in every table, each with its own value.
    palette.SetAlpha("TextColor", 0);
    palette.SetBool("TextColor", checked_value<bool>(false));
    palette.SetInt("TextColor", checked_value<int>(-7));
    EXPECT_EQ(palette.GetColor("TextColor"), checked_value<uint32_t>(0xff102030));
    // The stored 0 is valid and so differs from the miss above, though both read as 0; the same
    // holds for the flag set to false.
    EXPECT_EQ(palette.GetAlpha("TextColor"), checked_value<uint8_t>(0));
    EXPECT_EQ(palette.GetBool("TextColor"), checked_value<bool>(false));
    EXPECT_EQ(palette.GetInt("TextColor"), checked_value<int>(-7));
}

TEST(Palette, SettingAgainOverwritesAndNamesComeInByteOrder)
{
    UI::Palette palette;
    EXPECT_TRUE(ColorNames(palette).empty());
    palette.SetColor("b", 1);
    palette.SetColor("B", 2);
    palette.SetColor("a", 3);
    palette.SetColor("b", 4);
    palette.SetColor(String(), 5);
    palette.SetColor("", 6); // the same key as the null String
    // Names compare by byte, so the empty one comes first and "B" (0x42) stands before "a" (0x61).
    // "b" was set twice but is listed once, with its last value.
    EXPECT_EQ(ColorNames(palette), (std::vector<String>{"", "B", "a", "b"}));
    EXPECT_EQ(palette.GetColor("b"), checked_value<uint32_t>(4));
    EXPECT_EQ(palette.GetColor(String()), checked_value<uint32_t>(6));

    // Appended after what the caller's vector holds.
    std::vector<String> vNames{"Kept"};
    palette.GetColorNames(vNames);
    EXPECT_EQ(vNames, (std::vector<String>{"Kept", "", "B", "a", "b"}));
    // An empty palette adds no names and does not clear the vector either, so the five entries
    // stay.
    UI::Palette().GetColorNames(vNames);
    EXPECT_EQ(vNames.size(), 5u);
}

TEST(Palette, InvalidFlagOrMetricErasesThePresentNameOnly)
{
    UI::Palette palette;
    palette.SetBool("OnBool", checked_value<bool>(true));
    palette.SetInt("WidthInt", checked_value<int>(6));

    // Erasing a name that is absent must neither create an entry nor touch the others.
    palette.SetBool("MissingBool", checked_value<bool>());
    palette.SetInt("MissingInt", checked_value<int>());
    std::vector<String> vBools, vInts;
    palette.GetBoolNames(vBools);
    palette.GetIntNames(vInts);
    EXPECT_EQ(vBools, std::vector<String>{"OnBool"});
    EXPECT_EQ(vInts, std::vector<String>{"WidthInt"});

    palette.SetBool("OnBool", checked_value<bool>());
    palette.SetInt("WidthInt", checked_value<int>());
    EXPECT_FALSE(palette.GetBool("OnBool").IsValid());
    EXPECT_FALSE(palette.GetInt("WidthInt").IsValid());
    // The listing calls append, so without clearing the old names would still be there and hide
    // the erasure.
    vBools.clear();
    vInts.clear();
    palette.GetBoolNames(vBools);
    palette.GetIntNames(vInts);
    EXPECT_TRUE(vBools.empty());
    EXPECT_TRUE(vInts.empty());
}

TEST(Palette, CopyTakesEveryTableAndStaysSeparate)
{
    UI::Palette source;
    EXPECT_FALSE(source.IsFilled());
    source.Fill(); // the base sets nothing and does not count as filled
    EXPECT_TRUE(ColorNames(source).empty());
    EXPECT_FALSE(source.IsFilled());

    source.SetColor("BackColor", 0x00000000);
    source.SetAlpha("BackAlpha", 128);
    source.SetBool("BackBool", checked_value<bool>(true));
    source.SetInt("BackInt", checked_value<int>(-1));
    UI::Palette copy(source);
    EXPECT_FALSE(copy.IsFilled());
    // A colour of 0 has to arrive as a valid entry, not as a missing one.
    EXPECT_EQ(copy.GetColor("BackColor"), checked_value<uint32_t>(0x00000000));
    EXPECT_EQ(copy.GetAlpha("BackAlpha"), checked_value<uint8_t>(128));
    EXPECT_EQ(copy.GetBool("BackBool"), checked_value<bool>(true));
    EXPECT_EQ(copy.GetInt("BackInt"), checked_value<int>(-1));

    // One entry is overwritten and another erased in the copy; if the tables were shared, either
    // change would show in the source.
    copy.SetColor("BackColor", 0xffffffff);
    copy.SetInt("BackInt", checked_value<int>());
    EXPECT_EQ(source.GetColor("BackColor"), checked_value<uint32_t>(0x00000000));
    EXPECT_EQ(source.GetInt("BackInt"), checked_value<int>(-1));
}

TEST(Palette, CanvasKeepsItsPaletteWhenTheSameOneIsInstalledAgain)
{
    UI::Canvas canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings());
    ASSERT_NE(canvas.GetPalette(), nullptr);
    canvas.SetPaletteColor("BackColor", 0xff010203);
    // The argument is the palette the canvas already holds. Dropping it before taking it over, or
    // filling a new one in its place, would lose the colour set by hand above.
    canvas.SetPalette(canvas.GetPalette());
    EXPECT_EQ(canvas.GetPaletteColor("BackColor"), checked_value<uint32_t>(0xff010203));
}

} // namespace
