/*
 * Drives the explorer view with mouse presses, keys and scripted dialog answers over a real
 * temporary folder, then checks rows, selection, log and disk. TestView turns the view's signals
 * and its expansion hook into short entries in the fixture's log; Take hands them out and empties
 * it, so an expectation covers only what happened since. Most files are laid out first, and Make
 * then builds the view and scans them. Answers for the inline editor and the alerts are queued in
 * shared script objects before the call that uses them. The last test stands apart and checks
 * generated images.
 */
#include "ui/lists/FileExplorerView.h"

#include "FileExplorerTestSupport.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/core/ScrollBar.h"
#include "ui/core/UITestSupport.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using ExplorerTest::TempTree;
using UI::Point;
using UI::Rect;

typedef std::vector<std::string> Log;

// A bar with no arrows and nothing painted, so its whole area is track and the tests depend only
// on the numbers the view sets: range, page size, position and rectangle.
class TestBar : public UI::ScrollBar {
public:
    using UI::ScrollBar::ScrollBar;
    Rect GetDecrementArrowRect() override { return Rect(); }
    Rect GetIncrementArrowRect() override { return Rect(); }
    // Rect takes left, right, top and bottom with both ends included, hence the minus one, while
    // SetRect takes x, y, width and height.
    Rect GetTrackRect() override { return Rect(0, GetWidth() - 1, 0, GetHeight() - 1); }
    int GetMinThumbLength() override { return 5; }
    void Paint(UI::DrawContext&) override {}
};

UI::Window* MakeBar(UI::Frame* pFrame, UI::Window* pParent, const String& name, int nOrientation)
{
    TestBar* pBar = new TestBar(pFrame, pParent, name, nOrientation);
    pBar->SetRect(0, 0, 10, 100);
    return pBar;
}

// Lets a test hold and release Option by setting a flag around a click.
class AltPlatform : public UITest::FakePlatform {
public:
    bool IsAltDown() override { return m_bAlt; }
    bool m_bAlt = false;
};

// Logs its expansion hook.
class TestView : public UI::FileExplorerView {
public:
    // The handlers write through a reference to the fixture's log, which therefore has to outlive
    // the view. A file entry ends in "top" for a top entry; the flag of a folder signal is
    // ignored.
    TestView(UI::Frame* pFrame, Log& log)
        : UI::FileExplorerView(pFrame, nullptr, "Explorer", nullptr, "FileExplorer/ExpandedFolders", FolderPath(),
                               Image(11, 11), Image(11, 11), Image(11, 11), Image(11, 11), Image(12, 10),
                               Image(12, 10), false),
          m_log(log)
    {
        m_sigFileSelected.connect(
            [this](const String& path, bool bTop) { Add("file " + Name(path) + (bTop ? " top" : "")); });
        m_sigFolderSelected.connect([this](const String& path, bool) { Add("folder " + Name(path)); });
        m_sigFolderSelectionChanged.connect([this] { Add("changed"); });
        m_sigFileRenamed.connect(
            [this](const String& from, const String& to) { Add("renamed " + Name(from) + " " + Name(to)); });
        m_sigFolderRenamed.connect(
            [this](const String& from, const String& to) { Add("folder renamed " + Name(from) + " " + Name(to)); });
    }
    void OnFolderExpansionChanged(const FolderPath& folder, bool bExpanded) override
    {
        Add("expansion " + Name(FilePath(folder.ToString()).ToString()) + (bExpanded ? " on" : " off"));
    }
    static UI::DIBits::Ptr Image(int nWidth, int nHeight)
    {
        return UI::DIBits::Create(Point(nWidth, nHeight), checked_value<uint32_t>(0xffffffff));
    }
    // The path relative to the root, for short logs.
    std::string Name(const String& path)
    {
        // Relies on the root path ending in a slash, so that the rest starts with the name itself:
        // f0.xml, not /f0.xml. Text that does not begin with the root, such as a top entry's name,
        // is passed through whole.
        const std::string sRoot = GetRootPath().CString();
        const std::string sPath = path.CString();
        return sPath.compare(0, sRoot.size(), sRoot) == 0 ? sPath.substr(sRoot.size()) : sPath;
    }
    void Add(const std::string& s) { m_log.push_back(s); }
    // Answers -1 for a path without a row. RowPoint neither checks for that nor allows for
    // scrolling: row 2 gives y = 2 * 19 + 9 = 47, while -1 gives -10, above the view. Use it only
    // for existing rows while row 0 is at the top.
    int Row(const std::string& sRelative)
    {
        const checked_value<unsigned> row = FindRowByPath((GetRootPath() + sRelative.c_str()));
        return row.IsValid() ? static_cast<int>(row.Get()) : -1;
    }
    // A point in the middle of the row's text.
    Point RowPoint(const std::string& sRelative) { return Point(100, Row(sRelative) * GetRowHeight() + 9); }

    using UI::FileExplorerView::m_bDragging;
    Log& m_log;
};

class FileExplorerViewTest : public UITest::FrameTest {
protected:
    FileExplorerViewTest() { UI::Native::SetPlatformSupport(&m_alt); }
    // The order matters. The script objects outlive the test, so answers left in a queue must go.
    // The frame is torn down while m_alt is still installed and the log and tree still exist. The
    // platform pointer is set back last, since m_alt is a member and is gone soon after this body
    // ends.
    ~FileExplorerViewTest() override
    {
        UI::Native::InlineEditorScript::Get().Reset();
        UI::Native::AlertScript::Get().Reset();
        m_pFrame.reset();
        UI::Native::SetPlatformSupport(&m_platform);
    }

    // The hook is set before the view exists, so the scroll bar it makes is a TestBar.
    // SetRootFolder scans at once, so files should be laid out before this call; ones added later
    // have no row until a rescan. The default height of 100 holds five whole rows of 19 pixels and
    // 5 pixels of a sixth.
    TestView* Make(int nHeight = 100)
    {
        m_canvas.GetCreationHooks().m_pCreateScrollBar = &MakeBar;
        TestView* pView = new TestView(&GetFrame(), m_log);
        pView->SetRect(0, 0, 200, nHeight);
        pView->SetRootFolder(m_tree.Path());
        return pView;
    }
    Log Take()
    {
        Log v;
        v.swap(m_log);
        return v;
    }
    String P(const std::string& sRelative) const { return m_tree.Path(sRelative); }
    void Click(TestView* pView, const std::string& sRelative, unsigned uFlags = 0)
    {
        // Worked out once, before the press: the press may change the rows, and a second lookup
        // could then give another place for the release.
        const Point point = pView->RowPoint(sRelative);
        pView->LeftDown(point, uFlags);
        pView->LeftUp(point, uFlags);
    }

    AltPlatform m_alt;
    TempTree m_tree;
    Log m_log;
};

TEST_F(FileExplorerViewTest, RowsScrollAndPageDown)
{
    for (int n = 0; n < 10; ++n)
        m_tree.File("f" + std::to_string(n) + ".xml");
    TestView* pView = Make();
    ASSERT_EQ(10u, pView->GetRows().size());
    EXPECT_EQ(6, pView->GetVisibleRowCount());
    UI::ScrollBar* pBar = pView->GetScrollBar();
    ASSERT_TRUE(pBar);
    EXPECT_EQ(0, pBar->GetMin());
    // The sixth row is cut off but counts as visible, so the range is (10 - 6) * 19 = 76.
    EXPECT_EQ(76, pBar->GetMax());
    EXPECT_EQ(100, pBar->GetPageSize());
    EXPECT_TRUE(pBar->IsVisible());
    EXPECT_EQ(Rect(190, 199, 0, 99), pBar->GetRect());

    // Nothing selected: any key selects the first row; Page Down moves by 5.
    EXPECT_TRUE(pView->KeyDown(35, 0, false));
    EXPECT_EQ((Log{"file f0.xml", "changed"}), Take());
    EXPECT_TRUE(pView->KeyDown(34, 0, false));
    EXPECT_EQ((Log{"file f5.xml", "changed"}), Take());
    EXPECT_EQ((std::vector<String>{P("f5.xml")}), pView->m_vSelectedFiles);
    // Five whole rows fit in 100 pixels: row 5 scrolls in by one.
    EXPECT_EQ(1, pView->GetFirstVisibleRow());
    EXPECT_TRUE(pView->KeyDown(34, 0, false));
    EXPECT_EQ(P("f9.xml"), pView->GetLastSelectedFile().Get());
    // Row 5 plus 5 would be past the end, so the last row, 9, is taken. With five whole rows it
    // needs first row 9 - 4 = 5. The bar would stand at 5 * 19 = 95 and is held at its maximum of
    // 76.
    EXPECT_EQ(5, pView->GetFirstVisibleRow());
    EXPECT_EQ(76, pBar->GetPosition());
    Take();
    // At the end: handled, nothing moves.
    EXPECT_TRUE(pView->KeyDown(34, 0, false));
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(pView->KeyDown(65, 0, false));

    // The scroll bar moves the rows.
    pBar->m_sigPositionChanged(38);
    EXPECT_EQ(2, pView->GetFirstVisibleRow());

    for (int n = 5; n < 10; ++n)
        std::filesystem::remove(m_tree.Root() / ("f" + std::to_string(n) + ".xml"));
    pView->Rescan();
    // Five rows need 95 pixels and fit into 100, so the old scroll offset is dropped, the bar
    // hides, and ScrollToRow has nothing to do.
    EXPECT_EQ(5u, pView->GetRows().size());
    EXPECT_EQ(0, pView->GetFirstVisibleRow());
    EXPECT_FALSE(pBar->IsVisible());
    pView->ScrollToRow(4);
    EXPECT_EQ(0, pView->GetFirstVisibleRow());
}

TEST_F(FileExplorerViewTest, SelectionFillFollowsTheWindowAlpha)
{
    m_tree.File("a.xml");
    m_tree.File("b.xml");
    TestView* pView = Make();
    pView->AddSelectedFile(P("a.xml"));
    struct Case {
        uint8_t uAlpha;
        uint32_t uGreen;
    };
    // The expected green is alpha - 130, held at zero: 255 gives 125, 200 gives 70, and both 130
    // and 100 give 0.
    for (const Case& c : {Case{255, 125}, Case{200, 70}, Case{130, 0}, Case{100, 0}}) {
        pView->SetAlpha(c.uAlpha);
        UI::MemoryDrawContext dc("Explorer");
        dc.Resize(Point(200, 100));
        dc.SetClipRect(Rect(0, 199, 0, 99));
        pView->Paint(dc);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        // Column 190 lies to the right of the short names. y = 9 is the middle of the selected
        // first row, and y = 28 = 19 + 9 that of the second, which must stay black. The stride
        // counts pixels here, not bytes.
        const uint32_t uSelected = pBits->m_pBits[size_t(9) * size_t(pBits->m_nStride) + 190];
        const uint32_t uOther = pBits->m_pBits[size_t(28) * size_t(pBits->m_nStride) + 190];
        EXPECT_NEAR(double(c.uGreen), double((uSelected >> 8) & 0xff), 1.0) << int(c.uAlpha);
        EXPECT_EQ(0u, uSelected & 0xff00ffu) << int(c.uAlpha);
        EXPECT_EQ(0u, uOther & 0xffffffu) << int(c.uAlpha);
    }
}

TEST_F(FileExplorerViewTest, RenameInPlace)
{
    m_tree.File("Preset 1.xml");
    m_tree.File("Other.xml");
    TestView* pView = Make();
    pView->SetForbiddenNameCharacters({':', '*'});
    UI::Native::InlineEditorScript& editor = UI::Native::InlineEditorScript::Get();
    editor.QueueAccept("Lead");
    // Asked for before the rename, because the row is looked up by its old path. Other.xml sorts
    // first, so this is row 1 and the editor's centre is at y = 28.
    const int nRow = pView->Row("Preset 1.xml");
    EXPECT_EQ(P("Lead.xml"), pView->RenameItem(static_cast<unsigned>(nRow), true));
    EXPECT_TRUE(m_tree.Exists("Lead.xml"));
    EXPECT_FALSE(m_tree.Exists("Preset 1.xml"));
    EXPECT_EQ((Log{"renamed Preset 1.xml Lead.xml"}), Take());
    EXPECT_EQ((std::vector<String>{P("Lead.xml")}), pView->m_vSelectedFiles);
    ASSERT_EQ(1u, editor.GetCalls().size());
    EXPECT_EQ(Point(100, nRow * 19 + 9), editor.GetCalls()[0].centre);
    EXPECT_EQ(String("Preset 1"), editor.GetCalls()[0].sText);
    EXPECT_EQ(String(""), pView->RenameItem(99, false));

    // Cancelled, unchanged, empty, and names that would leave the folder or
    // hold a refused character: nothing happens.
    editor.QueueCancel();
    for (const char* pText : {"Lead", "", "a/b", "../Escaped", ".", "..", "x:y", "*"})
        editor.QueueAccept(pText);
    // Nine passes use up one cancel and eight texts. The old path comes back each time, which is
    // how RenamePath tells its caller that nothing was renamed.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(P("Lead.xml"), pView->RenamePath(P("Lead.xml"), true)) << n;
    EXPECT_EQ(0u, editor.GetFailureCount());
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(m_tree.Root()), {}));
    EXPECT_FALSE(std::filesystem::exists(m_tree.Root().parent_path() / "Escaped.xml"));
    EXPECT_EQ(P("x"), pView->RenamePath(P("x"), true));
}

// The target exists on disk though no row shows it: unasked the rename is
// refused; asked, the user decides.
TEST_F(FileExplorerViewTest, RenameNeverReplacesUnasked)
{
    m_tree.File("A.xml", "a");
    TestView* pView = Make();
    // Written after Make has scanned, so the view has no row for it and only a look at the disk
    // can find the clash.
    m_tree.File("B.xml", "b");
    UI::Native::InlineEditorScript& editor = UI::Native::InlineEditorScript::Get();
    UI::Native::AlertScript& alerts = UI::Native::AlertScript::Get();
    editor.QueueAccept("B");
    // With false the rename gives up on a clash without an alert. With true, below, it asks, and
    // Cancel leaves both files as they were.
    EXPECT_EQ(P("A.xml"), pView->RenamePath(P("A.xml"), false));
    EXPECT_TRUE(alerts.GetCalls().empty());
    editor.QueueAccept("B");
    alerts.QueueButton("Cancel");
    EXPECT_EQ(P("A.xml"), pView->RenamePath(P("A.xml"), true));
    ASSERT_EQ(1u, alerts.GetCalls().size());
    EXPECT_EQ(String("Do you want to overwrite %1 ?").Arg(P("B.xml")), alerts.GetCalls()[0].sMessage);
    EXPECT_EQ("b", m_tree.Read("B.xml"));
    editor.QueueAccept("B");
    alerts.QueueButton("OK");
    EXPECT_EQ(P("B.xml"), pView->RenamePath(P("A.xml"), true));
    EXPECT_EQ("a", m_tree.Read("B.xml"));
    EXPECT_FALSE(m_tree.Exists("A.xml"));
    EXPECT_EQ((Log{"renamed A.xml B.xml"}), Take());
}

TEST_F(FileExplorerViewTest, FolderRenameCarriesTheExpandedFolders)
{
    m_tree.File("X/Sub/s.xml");
    TestView* pView = Make();
    // Xylophone has no folder on disk. It is listed because its path starts with the text of X
    // without lying in X.
    pView->m_vExpandedFolders = {P("X"), P("X/Sub"), P("Xylophone")};
    UI::Native::InlineEditorScript::Get().QueueAccept("Y");
    EXPECT_EQ(P("Y"), pView->RenamePath(P("X"), false));
    // Only the folder and what lies in it: a sibling sharing the prefix stays.
    EXPECT_EQ((std::vector<String>{P("Y"), P("Y/Sub"), P("Xylophone")}), pView->m_vExpandedFolders);
    EXPECT_EQ((Log{"folder renamed X Y"}), Take());
    EXPECT_TRUE(m_tree.Exists("Y/Sub/s.xml"));
    EXPECT_EQ(0, pView->Row("Y"));
    EXPECT_EQ(1, pView->Row("Y/Sub"));
}

TEST_F(FileExplorerViewTest, DropOfThreeFilesWithOneNo)
{
    m_tree.File("a.xml");
    m_tree.File("b.xml", "new b");
    m_tree.File("c.xml");
    m_tree.File("Dest/b.xml", "old b");
    TestView* pView = Make();
    pView->GetExplorer().m_bEditable = true;
    for (const char* pName : {"a.xml", "b.xml", "c.xml"})
        pView->AddSelectedFile(P(pName));
    UI::Native::AlertScript& alerts = UI::Native::AlertScript::Get();
    // Answers the one question that arises, for b.xml, which is in Dest already; a.xml and c.xml
    // move without asking.
    alerts.QueueButton("No");
    // A press on a selected file keeps the selection; the drag ends on Dest.
    pView->LeftDown(pView->RowPoint("a.xml"), 0);
    EXPECT_TRUE(pView->m_bDragging);
    EXPECT_EQ(3u, pView->m_vSelectedFiles.size());
    pView->Move(pView->RowPoint("Dest"), 0);
    pView->LeftUp(pView->RowPoint("Dest"), 0);
    ASSERT_EQ(1u, alerts.GetCalls().size());
    EXPECT_EQ(String("File %1 already exists. Replace?").Arg(P("Dest/b.xml")), alerts.GetCalls()[0].sMessage);
    EXPECT_EQ((Log{"file a.xml", "renamed a.xml Dest/a.xml", "renamed c.xml Dest/c.xml"}), Take());
    // The selection points into Dest for all three, also for the refused b.xml, where it now names
    // the old file that was there before.
    EXPECT_EQ((std::vector<String>{P("Dest/a.xml"), P("Dest/b.xml"), P("Dest/c.xml")}), pView->m_vSelectedFiles);
    EXPECT_EQ("old b", m_tree.Read("Dest/b.xml"));
    EXPECT_EQ("new b", m_tree.Read("b.xml"));
    EXPECT_FALSE(pView->m_bDragging);

    // A drop on a row of the files' own folder moves nothing.
    const std::vector<String> vBefore = pView->m_vSelectedFiles;
    pView->MoveItems(P("Dest"));
    EXPECT_EQ(vBefore, pView->m_vSelectedFiles);
    // A drop on a top entry moves into the root.
    pView->AddTopEntry("<Default>", nullptr, nullptr);
    // This changes the explorer's tree directly, so Refresh follows to bring the view's rows up to
    // date before RowPoint looks for Dest/a.xml.
    pView->GetExplorer().SetFolderExpanded(P("Dest"), true);
    pView->Refresh();
    pView->m_vSelectedFiles = {P("Dest/a.xml")};
    pView->LeftDown(pView->RowPoint("Dest/a.xml"), 0);
    pView->Move(Point(100, 9), 0);
    pView->LeftUp(Point(100, 9), 0);
    EXPECT_TRUE(m_tree.Exists("a.xml"));
    EXPECT_EQ((std::vector<String>{P("a.xml")}), pView->m_vSelectedFiles);
}

TEST_F(FileExplorerViewTest, DeleteMovesTheSelectionToTheTrash)
{
    TempTree data;
    const char* pOld = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the text getenv points to may change with setenv. The variable puts
    // the trash into a temporary folder, which keeps the test's files out of the user's own.
    const std::string sOld = pOld ? pOld : "";
    ::setenv("XDG_DATA_HOME", data.Root().c_str(), 1);
    m_tree.File("gone.xml");
    m_tree.File("Folder/inside.xml");
    m_tree.File("kept.xml");
    TestView* pView = Make();
    pView->AddSelectedFile(P("gone.xml"));
    pView->AddSelectedFolder(P("Folder"));
    UI::Native::AlertScript& alerts = UI::Native::AlertScript::Get();
    alerts.QueueButton("No");
    pView->DeleteSelection();
    // No leaves the files in place and keeps the selection, so the second call asks about the same
    // items without selecting them again.
    EXPECT_TRUE(m_tree.Exists("gone.xml"));
    alerts.QueueButton("Yes");
    pView->DeleteSelection();
    ASSERT_EQ(2u, alerts.GetCalls().size());
    EXPECT_EQ(String("Are you sure you want to delete the selection?"), alerts.GetCalls()[1].sMessage);
    EXPECT_FALSE(m_tree.Exists("gone.xml"));
    EXPECT_FALSE(m_tree.Exists("Folder"));
    EXPECT_TRUE(data.Exists("Trash/files/gone.xml"));
    EXPECT_TRUE(data.Exists("Trash/files/Folder/inside.xml"));
    EXPECT_EQ(1u, pView->GetRows().size());
    EXPECT_EQ(1u, pView->m_vSelectedFiles.size());
    if (pOld)
        ::setenv("XDG_DATA_HOME", sOld.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FileExplorerViewTest, NewFolderThenNewFolder2)
{
    m_tree.File("f.xml");
    TestView* pView = Make();
    UI::Native::InlineEditorScript& editor = UI::Native::InlineEditorScript::Get();
    editor.QueueCancel();
    pView->NewFolderAndRename();
    EXPECT_TRUE(m_tree.Exists("New Folder"));
    editor.QueueCancel();
    pView->NewFolderAndRename();
    // The second folder lands beside the first, not in it: a folder just made does not become the
    // selected one that the next is put into.
    EXPECT_TRUE(m_tree.Exists("New Folder 2"));
    ASSERT_EQ(2u, editor.GetCalls().size());
    EXPECT_EQ(String("New Folder"), editor.GetCalls()[0].sText);
    EXPECT_EQ(String("New Folder 2"), editor.GetCalls()[1].sText);
    EXPECT_EQ(Point(100, pView->Row("New Folder 2") * 19 + 9), editor.GetCalls()[1].centre);
    // Inside a selected folder, renamed at once.
    pView->AddSelectedFolder(P("New Folder"));
    editor.QueueAccept("Drums");
    // New Folder is a free name inside the selected folder, so the folder is made there under that
    // name and then renamed, which gives the single log entry. The two cancelled renames left
    // none.
    pView->NewFolderAndRename();
    EXPECT_TRUE(m_tree.Exists("New Folder/Drums"));
    EXPECT_EQ((Log{"folder renamed New Folder/New Folder New Folder/Drums"}), Take());
}

TEST_F(FileExplorerViewTest, ShiftRangesAndClicksWithoutDrag)
{
    m_tree.File("F/in.xml");
    m_tree.Folder("G");
    for (const char* pName : {"a.xml", "b.xml", "c.xml", "d.xml"})
        m_tree.File(pName);
    // Eight rows take 8 * 19 = 152 pixels, so nothing scrolls in a height of 200 and RowPoint
    // stays right.
    TestView* pView = Make(200);
    pView->AddTopEntry("<Default>", nullptr, nullptr);
    pView->Refresh();
    pView->GetExplorer().SetFolderExpanded(P("F"), true);
    pView->Refresh();
    // Rows: <Default>, F, F/in, G, a, b, c, d.
    Click(pView, "a.xml");
    Click(pView, "F/in.xml", 0x10);
    // The range runs from row 4 up to row 2. G lies between and is skipped, as a range takes files
    // only.
    EXPECT_EQ((std::vector<String>{P("a.xml"), P("F/in.xml")}), pView->m_vSelectedFiles);
    Click(pView, "c.xml", 0x10);
    // The clicked file is added first, then the missing ones of the range in row order. Files
    // already selected keep their place and are not added twice.
    EXPECT_EQ((std::vector<String>{P("a.xml"), P("F/in.xml"), P("c.xml"), P("b.xml")}), pView->m_vSelectedFiles);
    EXPECT_TRUE(pView->m_vSelectedFolders.empty());
    // A top entry selects only itself, with its flag.
    Take();
    pView->LeftDown(Point(100, 9), 0);
    pView->LeftUp(Point(100, 9), 0);
    EXPECT_EQ((std::vector<String>{"<Default>"}), pView->m_vSelectedFiles);
    EXPECT_EQ((Log{"file <Default> top"}), Take());
    Click(pView, "d.xml");
    Click(pView, "F/in.xml", 0x10);
    EXPECT_EQ((std::vector<String>{P("d.xml"), P("F/in.xml"), P("a.xml"), P("b.xml"), P("c.xml")}),
              pView->m_vSelectedFiles);

    // Folders: Shift adds and keeps the files; without it both lists go.
    Click(pView, "F", 0x10);
    EXPECT_EQ(5u, pView->m_vSelectedFiles.size());
    EXPECT_EQ((std::vector<String>{P("F")}), pView->m_vSelectedFolders);

    // Not editable: a click on a selected file keeps the selection.
    Click(pView, "a.xml");
    EXPECT_EQ(5u, pView->m_vSelectedFiles.size());
    // Editable: the release on the pressed row keeps only that file.
    pView->GetExplorer().m_bEditable = true;
    // The press has to keep all five, as it could start a drag of them; only a release on the same
    // row shows that it was a click.
    pView->LeftDown(pView->RowPoint("a.xml"), 0);
    EXPECT_EQ(5u, pView->m_vSelectedFiles.size());
    pView->LeftUp(pView->RowPoint("a.xml"), 0);
    EXPECT_EQ((std::vector<String>{P("a.xml")}), pView->m_vSelectedFiles);
    EXPECT_EQ((std::vector<String>{P("F")}), pView->m_vSelectedFolders);
    // A release without the capture is not the view's.
    EXPECT_FALSE(pView->LeftUp(pView->RowPoint("a.xml"), 0));
    Take();
    // F is selected already, so this click keeps both lists; G is not, so the next one replaces
    // them. These clicks signal only the change, whereas selecting a folder by key signals the
    // folder as well.
    Click(pView, "F");
    EXPECT_EQ((std::vector<String>{P("a.xml")}), pView->m_vSelectedFiles);
    Click(pView, "G");
    EXPECT_TRUE(pView->m_vSelectedFiles.empty());
    EXPECT_EQ((std::vector<String>{P("G")}), pView->m_vSelectedFolders);
    EXPECT_EQ((Log{"changed", "changed"}), Take());
}

// The remembered folders are stored with the preferences: an expansion of
// a folder already remembered adds nothing, a replacing rename keeps one.
TEST_F(FileExplorerViewTest, TheExpandedFoldersAreRememberedOnce)
{
    m_tree.File("F/G/H/h.xml");
    m_tree.File("X/x.xml");
    m_tree.Folder("Y");
    TestView* pView = Make();
    // Remembered beforehand, so F/G stays first in the list. Opening the subtree appends just F
    // and F/G/H, and the nine further passes add nothing.
    pView->m_vExpandedFolders = {P("F/G")};
    ASSERT_EQ(0, pView->Row("F"));
    for (int n = 0; n < 10; ++n) {
        // Option on the expander opens the subtree; a double click on the
        // name closes F again and leaves the list as it was.
        m_alt.m_bAlt = true;
        pView->LeftDown(Point(5, 9), 0);
        pView->LeftUp(Point(5, 9), 0);
        m_alt.m_bAlt = false;
        pView->LeftDblClk(pView->RowPoint("F"), 0);
        pView->LeftUp(pView->RowPoint("F"), 0);
    }
    EXPECT_EQ((std::vector<String>{P("F/G"), P("F"), P("F/G/H")}), pView->m_vExpandedFolders);
    // Opened once more, then closed with Option: all three are forgotten.
    for (int n = 0; n < 2; ++n) {
        m_alt.m_bAlt = true;
        pView->LeftDown(Point(5, 9), 0);
        pView->LeftUp(Point(5, 9), 0);
        m_alt.m_bAlt = false;
    }
    EXPECT_TRUE(pView->m_vExpandedFolders.empty());

    // Renaming X to Y would turn this list into Y twice, so the doubled path has to go.
    pView->m_vExpandedFolders = {P("X"), P("Y")};
    UI::Native::InlineEditorScript::Get().QueueAccept("Y");
    UI::Native::AlertScript::Get().QueueButton("OK");
    EXPECT_EQ(P("Y"), pView->RenamePath(P("X"), true));
    EXPECT_TRUE(m_tree.Exists("Y/x.xml"));
    EXPECT_EQ((std::vector<String>{P("Y")}), pView->m_vExpandedFolders);
}

TEST_F(FileExplorerViewTest, ExpandersKeysAndOptionClicks)
{
    m_tree.File("F/G/H/h.xml");
    m_tree.File("F/f.xml");
    m_tree.Folder("K");
    TestView* pView = Make();
    ASSERT_EQ(0, pView->Row("F"));
    // Option on the expander: the folder and all below it, parent first.
    m_alt.m_bAlt = true;
    pView->LeftDown(Point(5, 9), 0);
    pView->LeftUp(Point(5, 9), 0);
    m_alt.m_bAlt = false;
    EXPECT_EQ((Log{"expansion F on", "expansion F/G on", "expansion F/G/H on"}), Take());
    EXPECT_EQ((std::vector<String>{P("F"), P("F/G"), P("F/G/H")}), pView->m_vExpandedFolders);
    EXPECT_TRUE(pView->m_vSelectedFolders.empty());
    EXPECT_EQ(6u, pView->GetRows().size());
    // A plain click closes F alone; a double click toggles twice.
    pView->LeftDown(Point(5, 9), 0);
    pView->LeftUp(Point(5, 9), 0);
    EXPECT_EQ((Log{"expansion F off"}), Take());
    // G and H keep their own open state under the closed F, so opening F again brings all six rows
    // back.
    EXPECT_EQ((std::vector<String>{P("F/G"), P("F/G/H")}), pView->m_vExpandedFolders);
    pView->LeftDown(Point(5, 9), 0);
    pView->LeftUp(Point(5, 9), 0);
    // The second press of a double click arrives as LeftDblClk instead of LeftDown, so the
    // expander has to react to both.
    pView->LeftDblClk(Point(5, 9), 0);
    pView->LeftUp(Point(5, 9), 0);
    EXPECT_EQ((Log{"expansion F on", "expansion F off"}), Take());
    EXPECT_EQ(2u, pView->GetRows().size());

    // Keys on a folder: Left on a collapsed one and Right on an expanded
    // one change nothing; the other way round they toggle it.
    EXPECT_TRUE(pView->KeyDown(40, 0, false));
    EXPECT_EQ((Log{"folder F", "changed"}), Take());
    EXPECT_TRUE(pView->KeyDown(37, 0, false));
    EXPECT_EQ(2u, pView->GetRows().size());
    EXPECT_TRUE(pView->KeyDown(39, 0, false));
    EXPECT_EQ(6u, pView->GetRows().size());
    EXPECT_TRUE(pView->KeyDown(39, 0, false));
    EXPECT_EQ(6u, pView->GetRows().size());
    EXPECT_FALSE(pView->KeyDown(13, 0, false));
    // Keys open and close folders without calling the expansion hook, and the selection did not
    // move either, so there is nothing to log.
    EXPECT_TRUE(Take().empty());
    // Keyboard expansion is not remembered.
    EXPECT_EQ((std::vector<String>{P("F/G"), P("F/G/H")}), pView->m_vExpandedFolders);
    EXPECT_TRUE(pView->KeyDown(35, 0, false));
    EXPECT_EQ((Log{"folder K", "changed"}), Take());
    EXPECT_TRUE(pView->KeyDown(38, 0, false));
    EXPECT_EQ((Log{"file F/f.xml", "changed"}), Take());
    // On a file Left acts like Up and goes to the row above, which lies in another folder here.
    EXPECT_TRUE(pView->KeyDown(37, 0, false));
    EXPECT_EQ((Log{"file F/G/H/h.xml", "changed"}), Take());
}

// Nothing outside the root changes: not through a linked folder inside it,
// a destination or a selection outside it.
TEST_F(FileExplorerViewTest, NothingOutsideTheRootChanges)
{
    TempTree outside;
    outside.File("victim.xml", "keep");
    outside.Folder("Place");
    m_tree.File("mine.xml");
    // By its path Link is inside the root, but it leads outside, so a check of the path text alone
    // would let changes through.
    std::filesystem::create_directory_symlink(outside.Root(), m_tree.Root() / "Link");
    TestView* pView = Make();
    pView->GetExplorer().SetFolderExpanded(P("Link"), true);
    pView->Refresh();
    // The row must exist, else the refusals below could come from a missing row and prove nothing.
    ASSERT_GE(pView->Row("Link/victim.xml"), 0);

    UI::Native::InlineEditorScript& editor = UI::Native::InlineEditorScript::Get();
    editor.QueueAccept("renamed");
    EXPECT_EQ(P("Link/victim.xml"), pView->RenamePath(P("Link/victim.xml"), true));
    editor.QueueAccept("renamed");
    EXPECT_EQ(P("Link/Place"), pView->RenamePath(P("Link/Place"), true));

    pView->m_vSelectedFiles = {P("mine.xml")};
    // The three destinations are outside in different ways: by their path, through the link and
    // through the step to the parent.
    pView->MoveItems(outside.Path());
    pView->MoveItems(P("Link/Place"));
    pView->MoveItems(P(".."));
    EXPECT_TRUE(m_tree.Exists("mine.xml"));
    pView->m_vSelectedFiles = {outside.Path("victim.xml"), P("Link/victim.xml")};
    pView->m_vSelectedFolders = {outside.Path("Place")};
    m_tree.Folder("Dest");
    pView->MoveItems(P("Dest"));

    pView->m_vSelectedFiles.clear();
    pView->m_vSelectedFolders = {outside.Path("Place")};
    editor.QueueAccept("made");
    pView->NewFolderAndRename();
    pView->m_vSelectedFolders = {P("Link/Place")};
    pView->NewFolderAndRename();

    // The user agrees to the delete, so only the view's own check can keep the files.
    UI::Native::AlertScript::Get().QueueButton("Yes");
    pView->m_vSelectedFiles = {P("Link/victim.xml")};
    pView->m_vSelectedFolders = {outside.Path("Place")};
    pView->DeleteSelection();

    EXPECT_EQ("keep", outside.Read("victim.xml"));
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(outside.Root()), {}));
    EXPECT_TRUE(std::filesystem::is_empty(outside.Root() / "Place"));
    EXPECT_TRUE(Take().empty());
}

TEST(FileExplorerImagesTest, GeneratedAtTheirSizes)
{
    ResourceOverrideFolder resources("scrall-explorer-images");
    ASSERT_TRUE(resources.RunImageGenerator(SCRALL_IMAGEGEN));
    struct Case {
        const char* pName;
        int nWidth;
        int nHeight;
        // The highest alpha in the image: 160 for the unselected form, 255 for the selected one.
        uint32_t uAlpha;
    };
    const Case cases[] = {
        {"UI/png/FileExplorer_ArrowRight_Unselected.png", 11, 11, 160},
        {"UI/png/FileExplorer_ArrowRight_Selected.png", 11, 11, 255},
        {"UI/png/FileExplorer_ArrowDown_Unselected.png", 11, 11, 160},
        {"UI/png/FileExplorer_ArrowDown_Selected.png", 11, 11, 255},
        {"UI/png/FileExplorer_Folder_Unselected.png", 12, 10, 160},
        {"UI/png/FileExplorer_Folder_Selected.png", 12, 10, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const UI::DIBits::Ptr pBits = UI::GetImageFromResource(c.pName, 0.0f);
        ASSERT_TRUE(pBits);
        EXPECT_EQ(c.nWidth, pBits->m_nWidth);
        EXPECT_EQ(c.nHeight, pBits->m_nHeight);
        // White where covered; the middle is fully covered.
        const uint32_t uCentre = pBits->m_pBits[size_t(5) * size_t(pBits->m_nStride) + 5];
        EXPECT_EQ(c.uAlpha, uCentre >> 24);
        uint32_t uMax = 0;
        for (int y = 0; y < c.nHeight; ++y) {
            for (int x = 0; x < c.nWidth; ++x) {
                const uint32_t u = pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)];
                uMax = std::max(uMax, u >> 24);
            }
        }
        EXPECT_EQ(c.uAlpha, uMax);
    }
    // Right points right: its left column covered, its right corner empty.
    const UI::DIBits::Ptr pRight = UI::GetImageFromResource(cases[1].pName, 0.0f);
    const UI::DIBits::Ptr pDown = UI::GetImageFromResource(cases[3].pName, 0.0f);
    EXPECT_EQ(0u, pRight->m_pBits[size_t(0) * size_t(pRight->m_nStride) + 10] >> 24);
    EXPECT_EQ(255u, pRight->m_pBits[size_t(5) * size_t(pRight->m_nStride) + 3] >> 24);
    // The down arrow is tested at mirrored places, with x and y changing roles: (10, 0) becomes
    // (0, 10), and (3, 5) becomes (5, 3).
    EXPECT_EQ(0u, pDown->m_pBits[size_t(10) * size_t(pDown->m_nStride) + 0] >> 24);
    EXPECT_EQ(255u, pDown->m_pBits[size_t(3) * size_t(pDown->m_nStride) + 5] >> 24);
}

} // namespace
