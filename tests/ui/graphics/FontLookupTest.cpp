/*
 * Follows the way from a font description to a file on disk. A styled name is built from the face
 * name and its flags and looked up in a name table or as a PostScript name; if it isn't found, the
 * lookup moves on to the fallback's styled name, the plain names and finally DejaVu Sans. The
 * table and the font folder are set through static calls and not on an object, so a test that
 * replaces one changes it for the lookups that come after.
 */
#include "ui/graphics/FontLookup.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using UI::FontDescription;
using UI::FontLookup;
using UI::SystemFont;

class FontLookupTest : public BundleFontsTest {};

// The size is fixed at 11 so that the tests can check that it reaches the result.
FontDescription Describe(const char* pName, const char* pFallback, bool bBold, bool bItalic, bool bCondensed = false)
{
    FontDescription d;
    d.m_faceName = pName;
    d.m_fallbackFaceName = pFallback;
    d.m_fPointSize = 11.0f;
    d.m_bBold = bBold;
    d.m_bItalic = bItalic;
    d.m_bCondensed = bCondensed;
    return d;
}

TEST(FontLookupNames, StyledNamesFollowThePlatformsPattern)
{
    // Arial puts MT at the end of its styled names, Courier and Helvetica say Oblique for italic,
    // and the other names here take a plain suffix. ArialNarrow gets no MT, so the rule goes by
    // the whole name and not by how it begins. Condensed comes before bold with nothing between
    // them.
    struct Case {
        const char* pName;
        bool bCondensed, bBold, bItalic;
        const char* pExpected;
    } const cases[] = {
        {"Arial", false, true, false, "Arial-BoldMT"},
        {"Arial", false, true, true, "Arial-BoldItalicMT"},
        {"Arial", false, false, true, "Arial-ItalicMT"},
        {"Courier", false, true, true, "Courier-BoldOblique"},
        {"Helvetica", false, false, true, "Helvetica-Oblique"},
        {"Verdana", false, false, true, "Verdana-Italic"},
        {"ArialNarrow", false, true, false, "ArialNarrow-Bold"},
        {"Tahoma", true, true, false, "Tahoma-CondensedBold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pExpected);
        EXPECT_EQ(FontLookup::MakeStyledName(c.pName, c.bCondensed, c.bBold, c.bItalic), String(c.pExpected));
    }
}

TEST_F(FontLookupTest, DescriptionsFindTheBundlesFaces)
{
    // A style that can't be met is given up before the lookup fails. Italic Verdana ends at the
    // regular DejaVu Sans, and bold NoSuchFace ends at the same regular file, so the last resort
    // doesn't keep the bold. LiberationSans-Bold is itself a PostScript name and is found without
    // any flag set.
    struct Case {
        FontDescription description;
        const char* pFile;
        const char* pPostScriptName;
    } const cases[] = {
        {Describe("Arial", "", false, false), "LiberationSans-Regular.ttf", "LiberationSans"},
        {Describe("Arial", "", true, false), "LiberationSans-Bold.ttf", "LiberationSans-Bold"},
        {Describe("Arial", "", true, true), "LiberationSans-BoldItalic.ttf", "LiberationSans-BoldItalic"},
        {Describe("Arial Narrow", "", true, false), "LiberationSansNarrow-Bold.ttf", "LiberationSansNarrow-Bold"},
        {Describe("Arial Narrow", "", false, true), "LiberationSansNarrow-Italic.ttf", "LiberationSansNarrow-Italic"},
        {Describe("Tahoma", "", true, false), "DejaVuSans-Bold.ttf", "DejaVuSans-Bold"},
        {Describe("Verdana", "", false, false), "DejaVuSans.ttf", "DejaVuSans"},
        // No italic of the DejaVu stand-ins: the fallback's italic comes first.
        {Describe("Arial Unicode MS", "Arial", false, true), "LiberationSans-Italic.ttf", "LiberationSans-Italic"},
        {Describe("Verdana", "", false, true), "DejaVuSans.ttf", "DejaVuSans"},
        // Condensed alone asks only for the plain name.
        {Describe("Arial", "", false, false, true), "LiberationSans-Regular.ttf", "LiberationSans"},
        {Describe("NoSuchFace", "Tahoma", false, false), "DejaVuSans.ttf", "DejaVuSans"},
        {Describe("LiberationSans-Bold", "", false, false), "LiberationSans-Bold.ttf", "LiberationSans-Bold"},
        // The last resort.
        {Describe("NoSuchFace", "", true, false), "DejaVuSans.ttf", "DejaVuSans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.m_faceName.CString());
        // A new result for each row, so nothing found for one row can pass for the answer to the
        // next.
        SystemFont font;
        ASSERT_TRUE(FontLookup::Lookup(c.description, font));
        EXPECT_EQ(font.m_file.GetName(), String(c.pFile));
        EXPECT_EQ(font.m_postScriptName, String(c.pPostScriptName));
        EXPECT_EQ(font.m_iFaceIndex, 0);
        EXPECT_EQ(font.m_fPointSize, 11.0f);
    }
}

TEST_F(FontLookupTest, AReplacedTableTakesEffect)
{
    // The new table takes the place of the old one and is not merged into it; the next two lookups
    // depend on that.
    FontLookup::SetNameTable({{"Arial", "DejaVuSans-Bold.ttf"}});
    SystemFont font;
    ASSERT_TRUE(FontLookup::Lookup(Describe("Arial", "", false, false), font));
    EXPECT_EQ(font.m_postScriptName, String("DejaVuSans-Bold"));
    // Bold Arial is no longer listed: the plain name answers.
    ASSERT_TRUE(FontLookup::Lookup(Describe("Arial", "", true, false), font));
    EXPECT_EQ(font.m_postScriptName, String("DejaVuSans-Bold"));
    // Neither listed nor a PostScript name: the last resort.
    ASSERT_TRUE(FontLookup::Lookup(Describe("Tahoma", "", false, false), font));
    EXPECT_EQ(font.m_postScriptName, String("DejaVuSans"));
}

TEST_F(FontLookupTest, ADescriptionsOwnFileIsMadeKnown)
{
    namespace fs = std::filesystem;
    // The process ID in the name keeps test processes that run at the same time out of each
    // other's folders.
    const fs::path folder = fs::temp_directory_path() / ("font-lookup-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // A face the bundle does not carry, from the same Debian package.
    const fs::path source = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
    // The source font belongs to the system and not to the bundle, so the test is skipped on
    // machines that don't have it.
    if (!fs::exists(source))
        GTEST_SKIP() << "fonts-liberation is not installed";
    const fs::path file = folder / "Extra.ttf";
    // Overwriting lets the test run over a copy that an earlier run left behind.
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    SystemFont font;
    // Shows that the name is unknown at first, so that finding it below can only be due to the
    // file in the description.
    EXPECT_FALSE(FontLookup::FindByName("LiberationSerif", font));
    FontDescription d = Describe("Liberation Serif", "", false, false);
    d.m_fontFile = FilePath(String(file.c_str()));
    ASSERT_TRUE(FontLookup::Lookup(d, font));
    // The full path is compared, since the file name alone would not show that the copy in the
    // temporary folder was used.
    EXPECT_EQ(font.m_file.ToString(), String(file.c_str()));
    EXPECT_EQ(font.m_postScriptName, String("LiberationSerif"));
    fs::remove_all(folder);
}

TEST_F(FontLookupTest, AnEmptyFolderFindsNothing)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("font-lookup-empty-" + std::to_string(getpid()));
    fs::create_directories(folder);
    FontLookup::SetFontFolder(FolderPath(String((folder.string() + "/").c_str())));
    SystemFont font;
    // The last resort is a file from the font folder too, so with an empty folder Lookup has
    // nothing left to offer and returns false.
    EXPECT_FALSE(FontLookup::Lookup(Describe("Arial", "", false, false), font));
    fs::remove_all(folder);
}

} // namespace
