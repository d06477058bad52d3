// Reading preset documents: every refusal with its message, and what a
// document that is read changes in the record.
#include "PresetTestSupport.h"

#include "base/Exception.h"
#include "base/StringTestHooks.h"
#include "../support/TestFifo.h"

#include <string>
#include <unistd.h>

namespace {

// Kept apart from kRootOpen so that a case can leave out or change either one while the rest of
// the document stays good.
const char* const kDeclaration = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n";
// Holds the one PresetVer that TestPresetFile accepts and the highest PluginVer it accepts, 2050.
const char* const kRootOpen = "<Scrall PresetVer=\"1\" PluginVer=\"2050\" PluginBuild=\"322\">\n";

// Closes the root that kRootOpen opens, so the body has to be balanced XML unless the case is
// about bad nesting.
std::string Document(const std::string& sBody)
{
    return std::string(kDeclaration) + kRootOpen + sBody + "</Scrall>\n";
}

std::string Repeat(const std::string& s, size_t uCount)
{
    std::string out;
    for (size_t u = 0; u < uCount; ++u)
        out += s;
    return out;
}

// Adds the category that TestPresetFile requires by default. Without it a document could be
// refused with "Missing category: Global" instead of for the fault in the body.
std::string WithGlobal(const std::string& sBody) { return Document("<Global Enabled=\"1\" />\n" + sBody); }

// An attribute left out of the string is left out of the document. "bad min" gives neither
// SliderID nor Scale and still gets as far as the min check, while "bad value" gives no Value and
// is refused for that.
std::string Slider(const std::string& sAttributes)
{
    return WithGlobal("<Sliders><Slider " + sAttributes + " /></Sliders>\n");
}

// Nothing in this slider is refused, so in the case that puts a comment in front of it the comment
// is the only possible cause.
const std::string kGoodSlider = "Name=\"S\" SliderID=\"0\" Min=\"0\" Max=\"1\" Default=\"0\" Value=\"0.5\" Scale=\"1\"";

// One value for each exception type that ExpectRefused catches, so that a right message thrown as
// the wrong type still fails.
enum class Kind { FileIO, Parse, Value };

// The text is an owned std::string because most cases are built from temporaries that are gone
// once the table is initialized.
struct ErrorCase {
    const char* pName;
    std::string sText;
    Kind kind;
    const char* pMessage; // null: not checked (the XML library's words)
};

class PresetReaderTest : public PresetFixture {
protected:
    // Loads the text and reports what was thrown: the kind and the message.
    void ExpectRefused(const ErrorCase& c)
    {
        // All cases run through the same lines, so without the trace a failure would not tell
        // which case it belongs to.
        SCOPED_TRACE(c.pName);
        // A new object for each case keeps one failed read from affecting the next. It is declared
        // outside the try block because its path and name are checked after the exception.
        auto pFile = Reader();
        const FilePath path = WriteText("case.xml", c.sText);
        try {
            pFile->Load(path);
            // A non-fatal failure, so the checks below and the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const Util::Exception::FileIO& e) {
            // Each handler compares the expected kind with its own, and a mismatch prints the
            // message that was really thrown. An exception of any other type leaves this helper
            // uncaught.
            EXPECT_EQ(c.kind, Kind::FileIO) << e.GetMessage().CString();
            // Text that the XML library can't parse and text nested too deeply both come as this
            // one kind; only the message tells them apart.
            EXPECT_EQ(e.GetKind(), Util::Exception::FileIO::kUnexpectedError);
            if (c.pMessage) {
                EXPECT_STREQ(e.GetMessage().CString(), c.pMessage);
            }
        } catch (const Preset::Exception::Parse& e) {
            EXPECT_EQ(c.kind, Kind::Parse) << e.GetMessage().CString();
            if (c.pMessage) {
                EXPECT_STREQ(e.GetMessage().CString(), c.pMessage);
            }
        } catch (const Preset::Exception::Value& e) {
            EXPECT_EQ(c.kind, Kind::Value) << e.GetMessage().CString();
            if (c.pMessage) {
                EXPECT_STREQ(e.GetMessage().CString(), c.pMessage);
            }
        }
        // The path and name are set even when the read fails.
        EXPECT_EQ(pFile->GetPath(), path);
        // The name is the file name without folder and extension: "case.xml" gives "case".
        EXPECT_STREQ(pFile->GetName().CString(), "case");
    }

    // Nothing is caught here, so a document that is refused by mistake ends the calling test with
    // the exception.
    std::unique_ptr<TestPresetFile> Read(const std::string& sText)
    {
        auto pFile = Reader();
        pFile->Load(WriteText("read.xml", sText));
        return pFile;
    }
};

TEST_F(PresetReaderTest, EveryRefusalHasItsMessage)
{
    // A comment whose text equals the name looked for is taken as the match when it comes first,
    // and is then refused for not being an element. Between two sliders it does no harm, as
    // ListsAndAttributesAreRead shows.
    const std::string kSliderComment = WithGlobal("<Sliders><!--Slider--><Slider " + kGoodSlider + " /></Sliders>");
    // Several cases hold two faults at once, and the expected message fixes which check runs
    // first. Scale 4 with Min "x" gives the scale message, so scale comes before min; Min "x" with
    // Max "y" gives the min message, so min comes before max. Version 7 on the root "Other" is
    // refused for the version. A missing version is reported as 0, and a Scale of -1 becomes a
    // very large unsigned number, so it fails the same upper limit as 4.
    const ErrorCase cases[] = {
        {"empty file", "", Kind::FileIO, nullptr},
        {"not XML", "<Scrall <<", Kind::FileIO, nullptr},
        {"declaration only", kDeclaration, Kind::Parse, "Missing root element."},
        {"xml version 1.1", "<?xml version=\"1.1\" standalone=\"yes\" ?>\n" + std::string(kRootOpen) +
                                 "<Global Enabled=\"1\" /></Scrall>",
         Kind::Parse, "Invalid xml version, 1.1. Expected 1.0."},
        {"no declaration", std::string(kRootOpen) + "<Global Enabled=\"1\" /></Scrall>", Kind::Parse,
         "Invalid xml version, . Expected 1.0."},
        {"no PresetVer", std::string(kDeclaration) + "<Scrall PluginVer=\"2050\"><Global Enabled=\"1\" /></Scrall>",
         Kind::Parse, "Invalid params version, 0"},
        {"PresetVer 2", std::string(kDeclaration) + "<Scrall PresetVer=\"2\" PluginVer=\"2050\" />", Kind::Parse,
         "Invalid params version, 2"},
        {"PluginVer 2051", std::string(kDeclaration) + "<Scrall PresetVer=\"1\" PluginVer=\"2051\" />", Kind::Parse,
         "Invalid plugin version, 2051"},
        {"no PluginVer", std::string(kDeclaration) + "<Scrall PresetVer=\"1\" />", Kind::Parse,
         "Invalid plugin version, 0"},
        {"params version tested before the root name",
         std::string(kDeclaration) + "<Other PresetVer=\"7\" PluginVer=\"2050\" />", Kind::Parse,
         "Invalid params version, 7"},
        {"foreign root", std::string(kDeclaration) + "<Other PresetVer=\"1\" PluginVer=\"2050\" />", Kind::Parse,
         "Invalid preset file type, Other"},
        {"Sliders a comment", WithGlobal("<!--Sliders--><Sliders />"), Kind::Parse,
         "Sliders was not a valid XML element."},
        {"first Slider a comment", kSliderComment, Kind::Parse, "Slider was not a valid XML element."},
        {"slider ID -1", Slider("Name=\"S\" SliderID=\"-1\" Min=\"0\" Max=\"1\" Default=\"0\" Value=\"0\" Scale=\"0\""),
         Kind::Parse, "Invalid slider ID."},
        {"scale tested before min", Slider("SliderID=\"0\" Min=\"x\" Max=\"1\" Default=\"0\" Value=\"0\" Scale=\"4\""),
         Kind::Parse, "Invalid scale type."},
        {"scale -1 compared unsigned", Slider("Min=\"0\" Max=\"1\" Default=\"0\" Value=\"0\" Scale=\"-1\""),
         Kind::Parse, "Invalid scale type."},
        {"bad min", Slider("Min=\"x\" Max=\"y\" Default=\"0\" Value=\"0\""), Kind::Value, "Invalid min."},
        {"bad max", Slider("Min=\"0\" Max=\"y\" Default=\"z\" Value=\"0\""), Kind::Value, "Invalid max."},
        {"bad default", Slider("Min=\"0\" Max=\"1\" Default=\"z\" Value=\"w\""), Kind::Value, "Invalid default."},
        {"bad value", Slider("Min=\"0\" Max=\"1\" Default=\"0\""), Kind::Value, "Invalid value."},
        {"CheckBoxes a comment", WithGlobal("<!--CheckBoxes--><CheckBoxes />"), Kind::Parse,
         "CheckBoxes was not a valid XML element."},
        {"first CheckBox a comment", WithGlobal("<CheckBoxes><!--CheckBox--></CheckBoxes>"), Kind::Parse,
         "Checkbox was not a valid XML element."},
        {"checkbox ID -3", WithGlobal("<CheckBoxes><CheckBox CheckboxID=\"-3\" Value=\"1\" /></CheckBoxes>"),
         Kind::Parse, "Invalid checkbox ID."},
        {"checkbox value true", WithGlobal("<CheckBoxes><CheckBox CheckboxID=\"1\" Value=\"true\" /></CheckBoxes>"),
         Kind::Value, "Invalid boolean value."},
        {"category a comment", Document("<!--Global--><Global Enabled=\"1\" />"), Kind::Parse,
         "Category was not a valid XML element."},
        {"required category missing", Document("<Delay Enabled=\"1\" />"), Kind::Parse, "Missing category: Global"},
        {"first Param a comment", Document("<Global Enabled=\"1\"><!--Param--></Global>"), Kind::Parse,
         "Parameter was not a valid XML element."},
        {"enumeration value letters",
         Document("<Global Enabled=\"1\"><Param ElementID=\"Global\" ParamID=\"Mode\" Value=\"two\" /></Global>"),
         Kind::Value, "Invalid uint value."},
        {"first ExtraBytes a comment", WithGlobal("<Delay Enabled=\"1\"><!--ExtraBytes--></Delay>"), Kind::Parse,
         "Extra bytes was not a valid XML element."},
        {"nested 100,000 levels deep", WithGlobal(Repeat("<a>", 100000) + Repeat("</a>", 100000)), Kind::FileIO,
         "Elements nested deeper than 256 levels"},
    };
    // The deepest case nests 100,000 elements against a limit of 256, so it also shows that the
    // reader answers with a message and doesn't run out of stack.
    for (const ErrorCase& c : cases)
        ExpectRefused(c);

    // What is no regular file reads as missing, without waiting on it.
    TestFifo fifo(m_sFolder + "/fifo.xml");
    // Fatal on failure: without the link, "dangling.xml" would be just another absent file and the
    // case would prove nothing new.
    ASSERT_EQ(symlink((m_sFolder + "/absent.xml").c_str(), (m_sFolder + "/dangling.xml").c_str()), 0);
    auto pFile = Reader();
    // Four different things: a name that doesn't exist, the test folder itself, a FIFO, and a link
    // whose target is absent.
    for (const FilePath& path : {Path("absent.xml"), FilePath(String(m_sFolder.c_str())), Path("fifo.xml"),
                                 Path("dangling.xml")}) {
        SCOPED_TRACE(path.ToString().CString());
        try {
            pFile->Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const Util::Exception::FileIO& e) {
            // All four give the same message, so a caller can't tell a folder or a FIFO from a
            // file that isn't there.
            EXPECT_STREQ(e.GetMessage().CString(), "Failed to open file");
        }
        // Opening a FIFO for reading normally blocks until a writer opens it, so a reader that
        // opened the path without care would hang here.
        EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
    }
}

TEST_F(PresetReaderTest, LineEndsReadAsLineFeeds)
{
    // A CR LF pair gives one line feed, not two, and a lone CR gives one as well. The breaks stay
    // line feeds inside the attribute value and don't turn into spaces.
    auto pFile = Read(std::string(kDeclaration) +
                      "<Scrall PresetVer=\"1\" PluginVer=\"2050\" Comments=\"a\r\nb\rc\">\r\n<Global Enabled=\"1\" />\r\n"
                      "</Scrall>\r\n");
    EXPECT_STREQ(pFile->GetAttribute(String("Comments")).CString(), "a\nb\nc");
}

// Hooks that answer differently the second time they are asked.
class FickleFile : public TestPresetFile {
public:
    int m_nAsked = 0;
    // The first call counts to 1 and answers false, the second counts to 2 and answers true. The
    // document is refused on the first answer, but asking again no longer finds the version at
    // fault, so only the fallback message is left.
    bool IsPresetVersionValid(checked_value<unsigned int>&) override { return ++m_nAsked > 1; }
};

TEST_F(PresetReaderTest, HooksThatChangeTheirAnswerGiveTheGeneralRefusal)
{
    // Used without defaults in its record, because the refusal comes before the record's content
    // matters.
    FickleFile file;
    try {
        file.Load(WriteText("fickle.xml", WithGlobal("")));
        ADD_FAILURE() << "loaded";
    } catch (const Preset::Exception::Parse& e) {
        EXPECT_STREQ(e.GetMessage().CString(), "Invalid preset file.");
    }
}

// The document fits only through these hooks: the inherited checks accept neither the root "Old"
// nor PresetVer 5.
class LegacyFile : public TestPresetFile {
public:
    String GetLegacyRootElementName() override { return String("Old"); }
    unsigned int GetLegacyPresetVersion() override { return 5; }
    // Compared by thousands: 1999 is accepted beside 1200, while 2000 is refused although the
    // ordinary check takes anything up to 2050.
    unsigned int GetLegacyPluginVersion() override { return 1200; }
    bool IsLegacyCategoryRequired(const String& sCategory) override { return sCategory == "Global"; }
};

TEST_F(PresetReaderTest, LegacyDocumentsAreCheckedByMajorVersionAndNeverSavedOver)
{
    struct Case {
        const char* pRoot;
        // Null marks the case that has to load.
        const char* pMessage;
    } cases[] = {
        {"<Old PresetVer=\"4\" PluginVer=\"1200\">", "Invalid params version, 4"},
        {"<Old PresetVer=\"5\" PluginVer=\"2000\">", "Invalid plugin version, 2000"},
        {"<Old PresetVer=\"5\" PluginVer=\"1999\">", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pRoot);
        LegacyFile file;
        // This object doesn't come from Reader(), so it needs the defaults here: a value is read
        // into an entry that exists already, and the lookup of "Gain" below would throw without
        // one.
        file.GetData() = Defaults();
        // The end tag is fixed, so each pRoot has to open an "Old" element.
        const FilePath path = WriteText("old.xml", std::string(kDeclaration) + c.pRoot +
                                                       "<Global Enabled=\"1\"><Param ElementID=\"Global\" "
                                                       "ParamID=\"Gain\" Value=\"3\" /></Global></Old>");
        if (c.pMessage) {
            try {
                file.Load(path);
                ADD_FAILURE() << "loaded";
            } catch (const Preset::Exception::Parse& e) {
                EXPECT_STREQ(e.GetMessage().CString(), c.pMessage);
            }
            // A refused document leaves nothing to compare, so the checks below are for the
            // accepted case alone.
            continue;
        }
        file.Load(path);
        EXPECT_TRUE(file.IsReadThroughLegacy());
        EXPECT_FLOAT_EQ(Entry<float>(file.GetData(), "Global", "Gain").m_value.m_val, 3.0f);
        const std::string sBefore = ReadText(path);
        // The save returns without an exception and leaves the file byte for byte as it was. An
        // ordinary save would show, since it writes the root "Scrall" with a PluginBuild that this
        // text lacks.
        file.Save(false);
        EXPECT_EQ(ReadText(path), sBefore);
    }
}

TEST_F(PresetReaderTest, ListsAndAttributesAreRead)
{
    // The separator is set to a point on purpose while the first slider's Min is written "0,25":
    // reading has to take both forms whatever the user's setting is.
    const char chSaved = StringTestHooks::SetUserDecimalSeparator('.');
    auto pFile = Read(Document(
        "<Sliders>"
        "<Slider Name=\"Drive\" Min=\"0,25\" Max=\"2.5\" Default=\"1\" Value=\"1.5\" Scale=\"3\" BiDirectional=\"7\" />"
        "<!--Slider-->"
        "<Slider Name=\"Tone\" SliderID=\" 12abc\" Min=\"-1\" Max=\"1\" Default=\"0\" Value=\"0\" />"
        "</Sliders>"
        "<CheckBoxes><CheckBox Name=\"On\" CheckboxID=\"2\" Value=\"1\" /></CheckBoxes>"
        "<Global Enabled=\"1\" />"));
    // Restored before the first ASSERT, which leaves the function on failure and would otherwise
    // carry the changed separator into later tests.
    StringTestHooks::SetUserDecimalSeparator(chSaved);

    const Preset::PresetData& data = pFile->GetData();
    // Fatal, because the lines below index both sliders. The comment between them is passed over
    // and not counted.
    ASSERT_EQ(data.m_sliders.size(), 2u);
    EXPECT_STREQ(data.m_sliders[0].m_strName.CString(), "Drive");
    EXPECT_EQ(data.m_sliders[0].m_id, 0u); // missing reads 0
    EXPECT_FLOAT_EQ(data.m_sliders[0].m_min, 0.25f);
    EXPECT_FLOAT_EQ(data.m_sliders[0].m_value, 1.5f);
    // The document has one Value for a slider; reading puts it into both the stored and the
    // current value.
    EXPECT_FLOAT_EQ(data.m_sliders[0].m_currentValue, 1.5f);
    // The highest scale used in these tests: 3 is accepted here and 4 is refused in the table of
    // refusals.
    EXPECT_EQ(data.m_sliders[0].m_scale, 3u);
    // "7" counts as true here, and a missing attribute counts as false, as the second slider
    // shows.
    EXPECT_TRUE(data.m_sliders[0].m_bBiDirectional);
    // " 12abc" reads as 12: the leading blank is skipped and reading stops at the first character
    // that is no digit.
    EXPECT_EQ(data.m_sliders[1].m_id, 12u);
    EXPECT_FALSE(data.m_sliders[1].m_bBiDirectional);
    ASSERT_EQ(data.m_checkBoxes.size(), 1u);
    EXPECT_EQ(data.m_checkBoxes[0].m_id, 2u);
    EXPECT_TRUE(data.m_checkBoxes[0].m_bValue);
    EXPECT_TRUE(data.m_checkBoxes[0].m_bCurrentValue);
    // Asking for an attribute the root didn't have gives an empty string, not an error.
    EXPECT_STREQ(pFile->GetAttribute(String("Comments")).CString(), "");
}

TEST_F(PresetReaderTest, LastUsedAndLastModifiedReadAsSeconds)
{
    // PluginVer 1050 is older than the current 2050 and is read by the ordinary path.
    auto pFile = Read(std::string(kDeclaration) +
                      "<Scrall PresetVer=\"1\" PluginVer=\"1050\" LastUsed=\"1300000000\" LastModified=\"soon\" "
                      "ReadOnly=\"1\" Comments=\"warm &amp; loud\"><Global Enabled=\"1\" /></Scrall>");
    EXPECT_EQ(pFile->GetLastUsed(), 1300000000u);
    // "soon" is no number, so the stamp reads as 0 and the document is still accepted.
    EXPECT_EQ(pFile->GetLastModified(), 0u);
    EXPECT_STREQ(pFile->GetAttribute(String("ReadOnly")).CString(), "1");
    EXPECT_STREQ(pFile->GetAttribute(String("Comments")).CString(), "warm & loud");
}

TEST_F(PresetReaderTest, CategoriesParamsAndExtraBytes)
{
    auto pFile = Reader();
    // These links and the spare flag are put in before reading, so the checks below can tell
    // "cleared by the load" from "never set".
    Entry<float>(pFile->GetData(), "Delay", "Gain").m_sliderID = checked_value<unsigned int>(4);
    Entry<float>(pFile->GetData(), "Delay", "Gain").m_bSpare = true;
    Entry<bool>(pFile->GetData(), "Global", "Bypass").m_checkBoxID = checked_value<unsigned int>(1);
    // Mixes good entries with ones that have to be passed over without refusing the document: an
    // unknown parameter, values that don't parse, extra bytes for an unknown element, and a second
    // "Global".
    pFile->Load(WriteText(
        "p.xml",
        Document("<Delay Enabled=\"true\">"
                 "<Param ElementID=\"Delay\" ParamID=\"Gain\" Min=\"5\" SliderID=\"3\" Value=\"-3.5\" />"
                 "<Param ElementID=\"Delay\" ParamID=\"Gain\" Value=\"-4.25\" />"
                 "<Param ElementID=\"Delay\" ParamID=\"Nothing\" Value=\"1\" />"
                 "<Param ElementID=\"Delay\" ParamID=\"Bypass\" Value=\"true\" />"
                 "<Param ElementID=\"Delay\" ParamID=\"Mode\" Value=\" +2 \" />"
                 "<Param ElementID=\"Delay\" ParamID=\"Meter Hold\" Value=\"0\" />"
                 "<ExtraBytes ElementID=\"Delay\" Data=\"AQID\" />"
                 "<ExtraBytes ElementID=\"Nowhere\" Data=\"AQID\" />"
                 "</Delay>"
                 "<Global Enabled=\"1\"><Param ElementID=\"Global\" ParamID=\"Bypass\" Value=\"1\" />"
                 "<Param ElementID=\"Global\" ParamID=\"Gain\" Value=\"abc\" /></Global>"
                 "<Global Enabled=\"0\"><Param ElementID=\"Global\" ParamID=\"Gain\" Value=\"9\" /></Global>")));
    const Preset::PresetData& data = pFile->GetData();
    // Disabled by "true", yet the category's parameters are still read, as the gain below shows.
    EXPECT_FALSE(data.m_categories.at(String("Delay"))); // only "1" enables
    // The second "Global" says Enabled="0"; the first one counts.
    EXPECT_TRUE(data.m_categories.at(String("Global")));
    EXPECT_FALSE(data.m_categories.at(String("Filter"))); // absent and optional

    auto& gain = Entry<float>(pFile->GetData(), "Delay", "Gain");
    EXPECT_FLOAT_EQ(gain.m_value.m_val, -4.25f); // the later one wins
    EXPECT_FALSE(gain.m_sliderID.m_bValid);     // links are dropped, never read
    EXPECT_FALSE(gain.m_bSpare);
    EXPECT_STREQ(gain.m_strCategory.CString(), "Delay");
    // A parameter passes over a boolean it can't read, whereas a CheckBox with the value "true"
    // refuses the whole document.
    EXPECT_FALSE(Entry<bool>(pFile->GetData(), "Delay", "Bypass").m_value.m_val); // "true" is ignored
    // " +2 " reads as 2: blanks around the number and a plus sign are allowed.
    EXPECT_EQ(Entry<unsigned int>(pFile->GetData(), "Delay", "Mode").m_value.m_val, 2u);
    // The record had no entry under this key, and reading adds none.
    EXPECT_EQ(data.m_params.count(Preset::PresetParamKey(String("Delay"), String("Meter Hold"))), 0u);

    auto& bypass = Entry<bool>(pFile->GetData(), "Global", "Bypass");
    EXPECT_TRUE(bypass.m_value.m_val);
    EXPECT_FALSE(bypass.m_checkBoxID.m_bValid);
    // Not a number: unchanged; the second "Global" element is never read.
    EXPECT_FLOAT_EQ(Entry<float>(pFile->GetData(), "Global", "Gain").m_value.m_val, 0.0f);

    // The vector takes the length of the data, so three bytes replace the sixteen defaults and
    // nothing is padded.
    EXPECT_EQ(data.m_extraBytes.at(String("Delay")).m_bytes, (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
