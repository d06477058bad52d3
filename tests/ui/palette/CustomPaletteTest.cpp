/*
 * Checks how palette colours are written as text and read back, how a custom palette moves between
 * a canvas and a configuration store, and how a palette is exported as source lines. Loading lays
 * stored entries over the palette already on the canvas and depends on an enable flag; saving
 * writes the whole palette and sets that flag, and clearing removes the entries and turns it off.
 * The export tests compare the full text, then parse it to rebuild an equal palette.
 */
#include "ui/palette/ColorText.h"
#include "ui/palette/OrvanePaletteEditor.h"
#include "ui/palette/SCRALLPALETTE.h"

#include "base/ConfigFile.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ColorText, WritesRgbAndTheAlphaOnlyBelowOpaque)
{
    // The number has its alpha in the top byte, while the text puts it last, after a dot:
    // 0x59ffffff becomes #FFFFFF.59. Alpha 0xFE is the highest that is still written.
    const struct {
        uint32_t uColor;
        bool bHash;
        const char* pText;
    } cases[] = {
        {0xffb17d0du, true, "#B17D0D"}, {0x59ffffffu, true, "#FFFFFF.59"}, {0x0dffffffu, false, "FFFFFF.0D"},
        {0xff000000u, true, "#000000"}, {0x00000000u, true, "#000000.00"}, {0xfe0a0b0cu, false, "0A0B0C.FE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pText);
        EXPECT_EQ(String(c.pText), UI::ColorToText(c.uColor, c.bHash));
        // Reading back must give the same number with or without the hash sign, and opaque where
        // no alpha was written.
        EXPECT_EQ(checked_value<uint32_t>(c.uColor), UI::ColorFromText(c.pText));
    }
}

TEST(ColorText, ReadsSixOrNineCharactersOfHexadecimalPairs)
{
    // A default checked_value holds no value; comparing with it is how the table expects a
    // refusal.
    const checked_value<uint32_t> invalid;
    const struct {
        const char* pText;
        // Outer blanks and one hash sign are dropped before the length counts. Of ##123456 seven
        // characters remain, so it is refused. +F+F+F has the right length, but a number parser
        // that accepts signs would read each pair as 15, so the digits themselves must be checked.
        checked_value<uint32_t> expected;
    } cases[] = {
        {"#B17D0D", 0xffb17d0du},
        {"b17d0d", 0xffb17d0du},
        {"  ffffff.59\t ", 0x59ffffffu},
        {"FFFFFFx59", 0x59ffffffu}, // the separator is not examined
        {"#FFF", invalid},
        {"", invalid},
        {"   ", invalid},
        {"#", invalid},
        {"#1234567", invalid},
        {"##123456", invalid},
        {"GG0000", invalid},
        {"FFFFFF.5G", invalid},
        {"12345", invalid},
        {"1234567890", invalid},
        // The digits only: no sign or blank inside a pair.
        {"+F+F+F", invalid},
        {"1 2 3 ", invalid},
        {"-1-1-1", invalid},
        {"123456.-1", invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pText);
        EXPECT_EQ(c.expected, UI::ColorFromText(c.pText));
    }
}

// The flag lives in the same folder as the entries. It therefore shows up among the stored names,
// and loading must not take it for an entry.
const char* const kEnableKey = "Palette/CustomPaletteEnable";
const char* const kPrefix = "Palette";

// Gives each test a store in temporary preferences and a canvas with the factory palette.
class CustomPaletteTest : public ::testing::Test {
protected:
    CustomPaletteTest()
        : m_preferences("scrall-palette"),
          m_pStore(std::make_unique<Util::ConfigFile>("com.scrall.PaletteTest")),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        m_canvas.SetPalette(new UI::SCRALLPALETTE());
    }

    // Names come back relative to the prefix, for example Color.MeterColor without the folder.
    std::vector<String> StoredNames() const
    {
        std::vector<String> v;
        m_pStore->GetSubKeys(v, kPrefix);
        return v;
    }

    void Load() { UI::OrvanePaletteEditor::LoadCustomPalette(m_canvas, *m_pStore, kEnableKey, kPrefix); }

    // Declared first, so the temporary preferences exist before the store opens and, as members
    // are destroyed in reverse order, outlast it.
    TemporaryPreferences m_preferences;
    std::unique_ptr<Util::ConfigFile> m_pStore;
    UI::Canvas m_canvas;
};

TEST_F(CustomPaletteTest, DisabledStoreChangesNothing)
{
    m_pStore->SetString("Palette/Color.MeterColor", "#112233");
    m_pStore->SetInt("Palette/Alpha.Extra", 7);
    // The first pass has no flag at all, the second an explicit false; both must leave the factory
    // colour and add no entry.
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n == 0 ? "absent" : "false");
        if (n == 1)
            m_pStore->SetBool(kEnableKey, false);
        Load();
        EXPECT_EQ(checked_value<uint32_t>(0xffb17d0du), m_canvas.GetPaletteColor("MeterColor"));
        EXPECT_FALSE(m_canvas.GetPaletteAlpha("Extra").IsValid());
    }
}

TEST_F(CustomPaletteTest, LoadAppliesEachTypeAndSkipsWhatDoesNotParse)
{
    // Proves that the metric exists beforehand, so this case replaces an entry, while NewColor,
    // NewAlpha and NewBool add some.
    const checked_value<int> handleWidth = m_canvas.GetPaletteMetric("SliderHHandleWidthInt");
    ASSERT_TRUE(handleWidth.IsValid());
    const checked_value<uint32_t> textColor = m_canvas.GetPaletteColor("TextColor");
    m_pStore->SetBool(kEnableKey, true);
    m_pStore->SetUInt("Palette/Int.SliderHHandleWidthInt", 4294967295u);
    m_pStore->SetString("Palette/Color.MeterColor", " 112233.80 ");
    m_pStore->SetString("Palette/Color.NewColor", "#0A0B0C");
    m_pStore->SetString("Palette/Color.TextColor", "#12345"); // skipped
    m_pStore->SetInt("Palette/Alpha.NewAlpha", 300);          // low 8 bits
    m_pStore->SetBool("Palette/Bool.NewBool", true);
    // Neither type prefixes (they compare case-sensitively) nor other folders.
    m_pStore->SetString("Palette/color.OtherColor", "#FFFFFF");
    m_pStore->SetString("Other/Color.OtherColor", "#FFFFFF");
    Load();
    // Integers are stored as unsigned 32-bit numbers, so 4294967295 comes back as -1.
    EXPECT_EQ(checked_value<int>(-1), m_canvas.GetPaletteMetric("SliderHHandleWidthInt"));
    EXPECT_EQ(checked_value<uint32_t>(0x80112233u), m_canvas.GetPaletteColor("MeterColor"));
    EXPECT_EQ(checked_value<uint32_t>(0xff0a0b0cu), m_canvas.GetPaletteColor("NewColor"));
    // Five digits are no colour. The entry keeps its former value, and the entries around it still
    // load.
    EXPECT_EQ(textColor, m_canvas.GetPaletteColor("TextColor"));
    // 300 - 256 = 44.
    EXPECT_EQ(checked_value<uint8_t>(44), m_canvas.GetPaletteAlpha("NewAlpha"));
    EXPECT_EQ(checked_value<bool>(true), m_canvas.GetPaletteFlag("NewBool"));
    // Both rejected keys use this one name, so a single check covers the wrong case and the wrong
    // folder.
    EXPECT_FALSE(m_canvas.GetPaletteColor("OtherColor").IsValid());
    EXPECT_FALSE(m_canvas.GetPaletteColor("CustomPaletteEnable").IsValid());
}

// What Save wrote survives a restart and comes back over a fresh factory
// palette; Clear then leaves only the disabled flag of those keys.
TEST_F(CustomPaletteTest, SaveThenLoadThenClear)
{
    m_canvas.SetPaletteColor("MeterColor", 0x40010203u);
    m_canvas.SetPaletteMetric("SliderHReadoutTextOffsetInt", checked_value<int>(-7));
    m_canvas.SetPaletteFlag("AddedBool", checked_value<bool>(true));
    m_pStore->SetString("Palette/Unrelated", "kept");
    UI::OrvanePaletteEditor::SaveCustomPalette(m_canvas, *m_pStore, kEnableKey, kPrefix);
    EXPECT_EQ(String("#010203.40"), m_pStore->GetString("Palette/Color.MeterColor", String()));
    // -7 is stored as 4294967296 - 7.
    EXPECT_EQ(4294967289u, m_pStore->GetUInt("Palette/Int.SliderHReadoutTextOffsetInt", 0));

    std::vector<String> vColors, vAlphas, vBools, vInts;
    m_canvas.GetPaletteColorNames(vColors);
    m_canvas.GetPaletteAlphaNames(vAlphas);
    m_canvas.GetPaletteFlagNames(vBools);
    m_canvas.GetPaletteMetricNames(vInts);
    // Every entry, the enable flag and the unrelated key.
    EXPECT_EQ(vColors.size() + vAlphas.size() + vBools.size() + vInts.size() + 2, StoredNames().size());

    // The old store object is gone before the restart and a new one opens after it, so the values
    // read below must come from what was saved.
    m_pStore.reset();
    TemporaryPreferences::Restart();
    m_pStore = std::make_unique<Util::ConfigFile>("com.scrall.PaletteTest");
    // Puts the factory values back, so that the saved ones can reappear through Load alone.
    m_canvas.SetPalette(new UI::SCRALLPALETTE());
    EXPECT_TRUE(m_pStore->GetBool(kEnableKey, false));
    Load();
    EXPECT_EQ(checked_value<uint32_t>(0x40010203u), m_canvas.GetPaletteColor("MeterColor"));
    EXPECT_EQ(checked_value<int>(-7), m_canvas.GetPaletteMetric("SliderHReadoutTextOffsetInt"));
    EXPECT_EQ(checked_value<bool>(true), m_canvas.GetPaletteFlag("AddedBool"));

    UI::OrvanePaletteEditor::ClearCustomPalette(*m_pStore, kEnableKey, kPrefix);
    EXPECT_EQ((std::vector<String>{"CustomPaletteEnable", "Unrelated"}), StoredNames());
    // The default here is the opposite of the expected value, so a missing flag would fail the
    // check.
    EXPECT_FALSE(m_pStore->GetBool(kEnableKey, true));
    // A second restart shows that the removals are saved too and the old entries do not return.
    m_pStore.reset();
    TemporaryPreferences::Restart();
    m_pStore = std::make_unique<Util::ConfigFile>("com.scrall.PaletteTest");
    EXPECT_EQ((std::vector<String>{"CustomPaletteEnable", "Unrelated"}), StoredNames());
}

const std::string kBegin = "\t//- -------------------------------------------------------------------------;\n"
                           "\t//\tBegin pasted code from palette editor\n"
                           "\t//- -------------------------------------------------------------------------;\n";
const std::string kEnd = "\t//- -------------------------------------------------------------------------;\n"
                         "\t//\tEnd pasted code from palette editor\n"
                         "\t//- -------------------------------------------------------------------------;\n";

TEST(PaletteExport, EmptyPaletteKeepsTheBlocksAndHeadings)
{
    // The rule: a tab, two slashes, a hyphen, a blank, 73 hyphens, a semicolon.
    EXPECT_EQ("\t//- " + std::string(73, '-') + ";\n", kBegin.substr(0, kBegin.find('\n') + 1));
    const UI::Palette empty;
    // An empty section still has its heading and the line with a single tab that ends it.
    EXPECT_EQ(kBegin + "\t// Colors\n\t\n\t// Alphas\n\t\n\t// Bools\n\t\n\t// Ints\n\t\n" + kEnd,
              std::string(UI::OrvanePaletteEditor::GetExportText(empty).CString()));
}

TEST(PaletteExport, LinesInKeyOrderThatRecreateThePalette)
{
    UI::Palette palette;
    // B is added before A to show that the output is sorted. The %1 in the name must come out as
    // it stands, even if the lines are built from numbered placeholders.
    palette.SetColor("B%1Color", 0x0d0a0b0cu);
    palette.SetColor("AColor", 0xffb17d0du);
    palette.SetAlpha("AAlpha", 0);
    palette.SetBool("ABool", true);
    palette.SetBool("BBool", false);
    // Written as a subtraction because 2147483648 does not fit in an int, so the lowest value has
    // no direct int literal.
    palette.SetInt("AInt", -2147483647 - 1);
    EXPECT_EQ(kBegin +
                  "\t// Colors\n"
                  "\tSetColor( \"AColor\", MakePixel(0xB1,0x7D,0x0D,255) );\n"
                  "\tSetColor( \"B%1Color\", MakePixel(0x0A,0x0B,0x0C,13) );\n"
                  "\t\n\t// Alphas\n"
                  "\tSetAlpha( \"AAlpha\", 0 );\n"
                  "\t\n\t// Bools\n"
                  "\tSetBool( \"ABool\", true );\n"
                  "\tSetBool( \"BBool\", false );\n"
                  "\t\n\t// Ints\n"
                  "\tSetInt( \"AInt\", -2147483648 );\n"
                  "\t\n" +
                  kEnd,
              std::string(UI::OrvanePaletteEditor::GetExportText(palette).CString()));
}

TEST(PaletteExport, FactoryPaletteLines)
{
    const UI::SCRALLPALETTE palette;
    const std::string text = UI::OrvanePaletteEditor::GetExportText(palette).CString();
    // The line breaks at both ends of the search text make it match a whole line and not a part of
    // one.
    EXPECT_NE(std::string::npos, text.find("\n\tSetColor( \"MeterColor\", MakePixel(0xB1,0x7D,0x0D,255) );\n"));
    EXPECT_NE(std::string::npos, text.find("\n\tSetInt( \"SliderHReadoutTextOffsetInt\", -1 );\n"));

    // Read back, every line gives the entry's value.
    UI::Palette readBack;
    std::istringstream lines(text);
    std::string line;
    size_t uCalls = 0;
    while (std::getline(lines, line)) {
        // Sized for the scan widths below: 127 characters and the final zero here, 7 and the zero
        // for the flag.
        char name[128];
        unsigned r, g, b, a;
        int n;
        char flag[8];
        // A pattern counts as matched when all its values are read. Headings, rules and blank
        // lines match none and are skipped. sscanf does not report a mismatch after the last
        // value, so the closing brackets are checked by the text comparison at the end.
        if (std::sscanf(line.c_str(), "\tSetColor( \"%127[^\"]\", MakePixel(0x%2X,0x%2X,0x%2X,%u) );", name, &r, &g,
                        &b, &a) == 5)
            readBack.SetColor(name, a << 24 | r << 16 | g << 8 | b);
        else if (std::sscanf(line.c_str(), "\tSetAlpha( \"%127[^\"]\", %u );", name, &a) == 2)
            readBack.SetAlpha(name, static_cast<uint8_t>(a));
        else if (std::sscanf(line.c_str(), "\tSetBool( \"%127[^\"]\", %7[a-z] );", name, flag) == 2)
            readBack.SetBool(name, checked_value<bool>(std::string(flag) == "true"));
        else if (std::sscanf(line.c_str(), "\tSetInt( \"%127[^\"]\", %d );", name, &n) == 2)
            readBack.SetInt(name, checked_value<int>(n));
        else
            continue;
        ++uCalls;
    }
    // The number of entries in the factory palette; it has to change with every entry added or
    // removed there.
    EXPECT_EQ(187u, uCalls);
    // Exporting the rebuilt palette must give the same text, which shows that no entry lost its
    // value, type or name on the way.
    EXPECT_EQ(text, std::string(UI::OrvanePaletteEditor::GetExportText(readBack).CString()));
}

} // namespace
