/*
 * Checks how the windows of a Frame are written to layout XML and read back. Each test gets its
 * own temporary folder: Save writes Test.layout into it, SavedText returns the raw text, and Load
 * parses XML held in memory without a file. The round-trip tests build windows, save them, change
 * them, and read the layout again to see what is restored. The others cover links, the size bound,
 * layout modes, input that does not match, and children created through the window factory.
 */
#include "UITestSupport.h"
#include "../../support/PlantedLinks.h"
#include "../../support/ResourceOverrideFolder.h"

#include "base/ResourceManager.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/DialogBase.h"
#include "ui/core/LayoutFile.h"
#include "ui/core/WindowFactory.h"

#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using UI::Rect;
using UI::Window;
using UITest::FrameTest;

// Stands for the push buttons and the other controls written in full.
class FullControl : public Window, public UI::LayoutFullControl {
public:
    using Window::Window;
};

class LayoutFileTest : public FrameTest {
protected:
    LayoutFileTest()
    {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/layout-test-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    // Recursive, because tests also leave subfolders and links in the folder.
    ~LayoutFileTest() override { std::system(("rm -rf " + m_folder).c_str()); }

    Window* Make(const char* pName, int nMode, Window* pParent = nullptr, const Rect& rect = Rect(0, 9, 0, 9))
    {
        Window* pWindow = new Window(&GetFrame(), pParent, pName);
        pWindow->SetLayoutMode(nMode);
        // Rect holds inclusive edges while SetRect takes position and size: the default Rect(0, 9,
        // 0, 9) becomes 10 by 10 at the origin.
        pWindow->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
        return pWindow;
    }
    FolderPath Folder() const { return FolderPath(String(m_folder.c_str())); }
    // Without a window the layout of the whole Frame is written; with one, the layout of that
    // window. bGeometry then puts the window's own rectangle on the root element.
    bool Save(Window* pWindow = nullptr, bool bGeometry = false)
    {
        return UI::LayoutFile::Write(Folder(), "Test.layout", &GetFrame(), pWindow, bGeometry);
    }
    std::string SavedText() const
    {
        std::ifstream file(m_folder + "/Test.layout");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Load(const std::string& text, Window* pWindow = nullptr)
    {
        return UI::LayoutFile::ReadFromText(text.data(), text.size(), &GetFrame(), pWindow);
    }

    std::string m_folder;
};

TEST_F(LayoutFileTest, TheExampleFrameWritesAndReadsBack)
{
    Window* pMain = Make("Main", 1, nullptr, Rect(0, 399, 0, 299));
    pMain->SetMetric(0, 5, false);
    pMain->SetMetric(1, 7, false);
    pMain->AddProperty("Gap", 3);
    pMain->AddProperty("Area", Rect(10, 109, 20, 69));
    ASSERT_TRUE(Save());

    TiXmlDocument document;
    // Either a non-null return or a clear error flag counts as parsed.
    ASSERT_TRUE(document.Parse(SavedText().c_str()) || !document.Error());
    // The declaration has to be the very first node; ToDeclaration gives null for any other kind.
    const TiXmlDeclaration* pDeclaration = document.FirstChild()->ToDeclaration();
    ASSERT_NE(pDeclaration, nullptr);
    EXPECT_STREQ(pDeclaration->Version(), "1.0");
    EXPECT_STREQ(pDeclaration->Standalone(), "yes");
    const TiXmlElement* pRoot = document.FirstChildElement();
    EXPECT_STREQ(pRoot->Value(), "HvCanvasLayout-1");
    const TiXmlElement* pChild = pRoot->FirstChildElement();
    ASSERT_NE(pChild, nullptr);
    EXPECT_STREQ(pChild->Value(), "Child");
    std::vector<std::pair<std::string, std::string>> vAttributes;
    for (const TiXmlAttribute* p = pChild->FirstAttribute(); p; p = p->Next())
        vAttributes.emplace_back(p->Name(), p->Value());
    // A vector of pairs fixes the order of the attributes as well as their values. Width is 399 -
    // 0 + 1 = 400.
    EXPECT_EQ(vAttributes, (std::vector<std::pair<std::string, std::string>>{
                               {"Name", "Main"}, {"X", "0"}, {"Y", "0"}, {"Width", "400"}, {"Height", "300"},
                               {"Metric0", "5"}, {"Metric1", "7"}}));
    // Area comes before Gap although Gap was added first. Its value is written as position and
    // size, so Rect(10, 109, 20, 69) becomes "10, 20, 100, 50".
    const TiXmlElement* pArea = pChild->FirstChildElement("Property");
    ASSERT_NE(pArea, nullptr);
    EXPECT_STREQ(pArea->Attribute("Name"), "Area");
    EXPECT_STREQ(pArea->Attribute("Type"), "Rect");
    EXPECT_STREQ(pArea->Attribute("Value"), "10, 20, 100, 50");
    const TiXmlElement* pGap = pArea->NextSiblingElement("Property");
    ASSERT_NE(pGap, nullptr);
    EXPECT_STREQ(pGap->Attribute("Name"), "Gap");
    EXPECT_STREQ(pGap->Attribute("Type"), "Int");
    EXPECT_STREQ(pGap->Attribute("Value"), "3");
    // No temporary file is left beside it.
    EXPECT_NE(access((m_folder + "/Test.layout").c_str(), F_OK), -1);
    // The shell counts the folder's entries, so a leftover under any name that ls lists would fail
    // this.
    EXPECT_EQ(std::system(("test $(ls " + m_folder + " | wc -l) -eq 1").c_str()), 0);

    // The rectangle, both metrics and Gap are changed, so that the values checked at the end can
    // only come from the file.
    pMain->SetRect(5, 5, 10, 10);
    pMain->SetMetric(0, 0, false);
    pMain->SetMetric(1, 0, false);
    *pMain->FindProperty("Gap") = Util::PropertyHolder::PropertyValue{boost::any(0), pMain->FindProperty("Gap")->m_pSigChanged, {}};
    // Up to the bound a file is read to its data's end, past it not at all.
    ASSERT_EQ(truncate((m_folder + "/Test.layout").c_str(), off_t(UI::LayoutFile::kMaxFileSize) + 1), 0);
    // A refused file must leave the window exactly as it was changed above.
    EXPECT_FALSE(UI::LayoutFile::Read(Folder(), "Test.layout", &GetFrame(), nullptr));
    EXPECT_EQ(pMain->GetRect(), Rect(5, 14, 5, 14));
    // truncate extends a shorter file with zero bytes. The XML is thus followed by padding up to
    // exactly the bound, and reading has to stop where the text ends.
    ASSERT_EQ(truncate((m_folder + "/Test.layout").c_str(), off_t(UI::LayoutFile::kMaxFileSize)), 0);
    ASSERT_TRUE(UI::LayoutFile::Read(Folder(), "Test.layout", &GetFrame(), nullptr));
    EXPECT_EQ(pMain->GetRect(), Rect(0, 399, 0, 299));
    EXPECT_EQ(pMain->GetLayoutRect(), Rect(0, 399, 0, 299));
    EXPECT_EQ(pMain->GetMetric(0), 5);
    EXPECT_EQ(pMain->GetMetric(1), 7);
    EXPECT_EQ(pMain->GetProperty<int>("Gap").m_val, 3);
}

// A layout among the resources, as the windows read theirs: from the
// override folder up to the bound, and past it not at all.
// A layout reached through a link is written where the link points, and
// the link stays.
TEST_F(LayoutFileTest, ALinkedLayoutIsWrittenWhereTheLinkPoints)
{
    Make("Main", 1, nullptr, Rect(0, 399, 0, 299));
    ASSERT_EQ(mkdir((m_folder + "/kept").c_str(), 0755), 0);
    // The target is relative, so it resolves from the link's own folder and not from the working
    // directory. Nothing exists there yet, and saving has to create it.
    ASSERT_EQ(symlink("kept/Test.layout", (m_folder + "/Test.layout").c_str()), 0);
    ASSERT_TRUE(Save());
    struct stat info;
    // lstat describes the link itself; stat would follow it and report a regular file.
    ASSERT_EQ(lstat((m_folder + "/Test.layout").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    std::ifstream file(m_folder + "/kept/Test.layout");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Main"), std::string::npos);
    // SavedText opens the file through the link, so equal text shows that both paths lead to the
    // same content.
    EXPECT_EQ(text.str(), SavedText());
}

// Links planted at the names a temporary file might take are never written
// through, and the layout stays a file of its own.
TEST_F(LayoutFileTest, LinksPlantedBesideTheLayoutAreNeverWrittenThrough)
{
    // The links have to be in place before Save, since it is Save's choice of a temporary name
    // that is tested.
    const PlantedLinks planted(m_folder, "Test.layout", "tmp", {"Test.layout.tmp"});
    // Guards the test itself: with few or no links planted, the check after saving would mean
    // little.
    ASSERT_GT(planted.GetCount(), 100u);
    ASSERT_TRUE(Save());
    EXPECT_EQ(planted.FindWrittenThrough(), "");
    struct stat info;
    // lstat again, so that a link left at the layout's name would show up as a link and fail.
    ASSERT_EQ(lstat((m_folder + "/Test.layout").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_NE(SavedText().find("<"), std::string::npos);
}

TEST_F(LayoutFileTest, ALayoutOverTheBoundIsRefusedAmongTheResourcesToo)
{
    Window* pMain = Make("Main", 1, nullptr, Rect(0, 399, 0, 299));
    ASSERT_TRUE(Save());
    pMain->SetRect(5, 5, 10, 10);
    ResourceOverrideFolder resources("layout-bound");
    const std::string sLoose = (resources.GetPath() / "Big.layout").string();
    // The order matters. The refused size runs first and must leave the rectangle at 5 to 14; the
    // accepted one then changes it to the saved value, after which a refusal could no longer be
    // told by this rectangle.
    for (const auto& [uSize, bRead] : {std::pair<off_t, bool>{off_t(UI::LayoutFile::kMaxFileSize) + 1, false},
                                       {off_t(UI::LayoutFile::kMaxFileSize), true}}) {
        SCOPED_TRACE(uSize);
        // Copied afresh in each round, because truncate changes the size of the copy.
        ASSERT_EQ(std::system(("cp " + m_folder + "/Test.layout " + sLoose).c_str()), 0);
        ASSERT_EQ(truncate(sLoose.c_str(), uSize), 0);
        EXPECT_EQ(UI::LayoutFile::Read(FolderPath(), "Big.layout", &GetFrame(), nullptr), bRead);
        EXPECT_EQ(pMain->GetRect(), bRead ? Rect(0, 399, 0, 299) : Rect(5, 14, 5, 14));
    }
}

TEST_F(LayoutFileTest, ModesAndClassesDecideWhatIsWritten)
{
    // Directly under the Frame, a mode 0 window is written with its geometry. Deeper down, a plain
    // mode 0 window appears only if something below it is written, and then as a bare element:
    // Holder is kept for Inner, while Empty and Grandchild vanish.
    Window* pTop = Make("Top", 0);
    Window* pEmpty = Make("Empty", 0, pTop);
    Make("Grandchild", 0, pEmpty);
    Window* pHolder = Make("Holder", 0, pTop);
    Make("Inner", 1, pHolder);
    // Written with geometry without any mode being set, because of its LayoutFullControl base;
    // mode 4 on the next one suppresses even that.
    Window* pButton = new FullControl(&GetFrame(), pTop, "Button");
    (void)pButton;
    Window* pHidden = new FullControl(&GetFrame(), pTop, "Skipped Button");
    pHidden->SetLayoutMode(4);
    // Mode 3 writes the geometry but no metrics: metric 0 is set here, yet the expected element
    // ends after Height.
    Make("Frozen", 3, pTop)->SetMetric(0, 1, false);
    // Mode 5 is what children made from NewChild elements carry. This plain Window, for which the
    // test registers no type name, is left out.
    Make("Unnamed", 5, pTop);
    Make("Ignored", 4);
    UI::Dialog::Base dialog(&GetFrame(), nullptr, "D", "Caption", 0, false, false);
    dialog.SetLayoutMode(1);
    ASSERT_TRUE(Save());
    const std::string text = SavedText();
    // Shows the whole saved text when one of the searches below fails.
    SCOPED_TRACE(text);
    EXPECT_NE(text.find("<Child Name=\"Top\" X=\"0\""), std::string::npos);
    EXPECT_EQ(text.find("Empty"), std::string::npos);
    EXPECT_EQ(text.find("Grandchild"), std::string::npos);
    EXPECT_NE(text.find("<Child Name=\"Holder\">"), std::string::npos);
    EXPECT_NE(text.find("<Child Name=\"Inner\" X="), std::string::npos);
    EXPECT_NE(text.find("<Child Name=\"Button\" X="), std::string::npos);
    EXPECT_EQ(text.find("Skipped"), std::string::npos);
    EXPECT_NE(text.find("<Child Name=\"Frozen\" X=\"0\" Y=\"0\" Width=\"10\" Height=\"10\" />"), std::string::npos);
    EXPECT_EQ(text.find("Unnamed"), std::string::npos);
    EXPECT_EQ(text.find("Ignored"), std::string::npos);
    EXPECT_EQ(text.find("Dialog"), std::string::npos);
}

TEST_F(LayoutFileTest, ReadingSkipsWhatDoesNotMatch)
{
    Window* pMain = Make("Main", 1);
    pMain->AddProperty("Gap", 1);
    // The root's name has to match exactly; otherwise the X for Main inside it would move the
    // window.
    EXPECT_FALSE(Load("<HvCanvasLayout-2><Child Name=\"Main\" X=\"50\" /></HvCanvasLayout-2>"));
    EXPECT_FALSE(Load("<HvCanvasLayout-1><Child"));
    EXPECT_FALSE(Load(""));
    // Nested too deeply to be parsed at all.
    std::string deep = "<HvCanvasLayout-1>";
    for (int n = 0; n < 100000; ++n)
        deep += "<Child Name=\"Main\">";
    EXPECT_FALSE(Load(deep));
    // None of the refused texts may have been applied in part, so the rectangle is still the one
    // from Make.
    EXPECT_EQ(pMain->GetRect(), Rect(0, 9, 0, 9));

    // Metric 1 missing ends the metrics; no X keeps the rectangle; the name
    // may be the element's text; a root property of the Frame form is skipped.
    EXPECT_TRUE(Load("<HvCanvasLayout-1><Property Name=\"Gap\" Type=\"Int\" Value=\"8\"/>"
                     "<Child Metric0=\"4\">Main<Property Name=\"Gap\" Type=\"Int\" Value=\"2\"/></Child>"
                     "<Child Name=\"Nobody\" X=\"1\"/><Other Name=\"Main\" X=\"7\"/></HvCanvasLayout-1>"));
    EXPECT_EQ(pMain->GetRect(), Rect(0, 9, 0, 9));
    // The value 2 comes from the child element; the 8 at the root was skipped. The unknown name
    // Nobody and the element Other are passed over without making the load fail.
    EXPECT_EQ(pMain->GetProperty<int>("Gap").m_val, 2);
    EXPECT_TRUE(Load("<HvCanvasLayout-1><Child Name=\"Main\" X=\" 3 \" Y=\"x\" Width=\"20\" Height=\"5\" "
                     "Metric0=\"4\" Metric2=\"6\"/></HvCanvasLayout-1>"));
    // Blanks around a number are accepted and text that is no number reads as 0, so X is 3 and Y
    // is 0. The right edge is 3 + 20 - 1 = 22 and the bottom edge 0 + 5 - 1 = 4.
    EXPECT_EQ(pMain->GetRect(), Rect(3, 22, 0, 4));
    EXPECT_EQ(pMain->GetMetric(0), 4);
    // Metric2 is not reached, because Metric1 is missing before it.
    EXPECT_EQ(pMain->GetMetricCount(), 1u);

    GetFrame().m_LayoutName = String();
    EXPECT_FALSE(GetFrame().LoadLayoutFile());
    EXPECT_FALSE(GetFrame().SaveLayoutFile(FolderPath("/tmp/")));
}

TEST_F(LayoutFileTest, NewChildrenAreMadeEachTimeAndWrittenWithTheirType)
{
    // The name given here is what the Type attribute is matched against, and what is written back
    // when the window is saved.
    m_canvas.GetWindowFactory().Register<FullControl>(
        "Made", [](UI::Frame* pFrame, Window* pParent, const String& name) {
            return new FullControl(pFrame, pParent, name);
        });
    Window* pMain = Make("Main", 1);
    const std::string text = "<HvCanvasLayout-1><NewChild Name=\"New\" Type=\"Made\" X=\"1\" Y=\"2\" Width=\"3\" "
                             "Height=\"4\"/><NewChild Name=\"Bad\" Type=\"Unknown\"/></HvCanvasLayout-1>";
    // With a window passed in, the new children are created under it instead of directly under the
    // Frame.
    EXPECT_TRUE(Load(text, pMain));
    EXPECT_TRUE(Load(text, pMain));
    // Each load creates New again without looking for an existing one. The unknown type creates
    // nothing and does not make the load fail, so two loads leave two children.
    ASSERT_EQ(pMain->GetChildCount(), 2u);
    // Reading sets mode 5 itself, which later makes Save write the window as NewChild with its
    // type.
    EXPECT_EQ(pMain->GetChild(1)->GetLayoutMode(), 5);
    // Position and size turn into inclusive edges: 1 + 3 - 1 = 3 and 2 + 4 - 1 = 5.
    EXPECT_EQ(pMain->GetChild(1)->GetRect(), Rect(1, 3, 2, 5));
    ASSERT_TRUE(Save(pMain, true));
    const std::string saved = SavedText();
    EXPECT_NE(saved.find("<HvCanvasLayout-1 X=\"0\" Y=\"0\" Width=\"10\" Height=\"10\">"), std::string::npos);
    EXPECT_NE(saved.find("<NewChild Name=\"New\" Type=\"Made\" X=\"1\""), std::string::npos);
}

} // namespace
