/*
 * Checks the file explorer's tree and row list against real temporary folders: what a scan keeps,
 * how rows are ordered, and how expansion, rescans and new names behave. A test fills a TempTree,
 * calls SetRootFolder, which does the scan, and compares what BuildRows yields, cut down to
 * RowText by Rows. Some tests look into m_pRoot instead, where the row limit or closed folders
 * would hide what a scan stored. The tree does not follow the disk by itself: files added later
 * stay unseen until a rescan or a change of root.
 */
#include "ui/lists/FileExplorer.h"

#include "FileExplorerTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using ExplorerTest::TempTree;

// Leaves out the path and the expansion flags of a row, so that a whole list can be compared with
// one literal. Tests that need those fields read the rows themselves.
struct RowText {
    std::string sName;
    unsigned uDepth;
    bool bFolder;
    bool operator==(const RowText& other) const
    {
        return sName == other.sName && uDepth == other.uDepth && bFolder == other.bFolder;
    }
};

std::ostream& operator<<(std::ostream& out, const RowText& row)
{
    return out << "{" << row.sName << " " << row.uDepth << (row.bFolder ? " folder" : "") << "}";
}

std::vector<RowText> Rows(const UI::FileExplorer& explorer)
{
    std::vector<UI::FileExplorer::Row> vRows;
    explorer.BuildRows(vRows);
    std::vector<RowText> vTexts;
    for (const auto& row : vRows)
        vTexts.push_back({row.m_strName.CString(), row.m_uDepth, row.m_bFolder});
    return vTexts;
}

TEST(FileExplorerTest, ExampleRootInNaturalOrderFilteredByExactExtension)
{
    TempTree tree;
    for (const char* pName : {"b.xml", "A.xml", "Preset 10.xml", "Preset 2.xml", "readme.txt", "c.XML"})
        tree.File(pName);
    for (const char* pName : {"beta", "Alpha", "alpha 2"})
        tree.Folder(pName);
    UI::FileExplorer explorer;
    explorer.SetRootFolder(tree.Path() + "/");
    // Folders come before files, and in each group case is ignored and numbers count by value: 2
    // before 10. readme.txt and c.XML have no row, because the extension must match .xml with its
    // case.
    EXPECT_EQ((std::vector<RowText>{{"Alpha", 1, true},
                                    {"alpha 2", 1, true},
                                    {"beta", 1, true},
                                    {"A", 1, false},
                                    {"b", 1, false},
                                    {"Preset 2", 1, false},
                                    {"Preset 10", 1, false}}),
              Rows(explorer));
    std::vector<UI::FileExplorer::Row> vRows;
    explorer.BuildRows(vRows);
    // The root was given with a trailing slash, yet the row paths join with a single one. They
    // keep the extension that the shown name drops.
    EXPECT_EQ(tree.Path("Alpha"), vRows[0].m_strPath);
    EXPECT_FALSE(vRows[0].m_bExpanded);
    EXPECT_FALSE(vRows[0].m_bHasChildren);
    EXPECT_EQ(tree.Path("Preset 10.xml"), vRows[6].m_strPath);
    std::vector<String> vTop;
    explorer.GetTopFolders(vTop);
    EXPECT_EQ((std::vector<String>{"Alpha", "alpha 2", "beta"}), vTop);

    // Hidden names stay; a fifo is not a folder.
    tree.Folder(".hidden");
    tree.File(".x.xml");
    ASSERT_EQ(0, ::mkfifo((tree.Root() / "pipe").c_str(), 0600));
    UI::FileExplorer again;
    again.AddTopEntry("<Working Settings>", nullptr, nullptr);
    again.AddTopEntry("<Default>", nullptr, nullptr);
    again.SetRootFolder(tree.Path());
    const std::vector<RowText> vTexts = Rows(again);
    // Two top entries, four folders and five files, so the first file is row 6. Top entries keep
    // the order they were added in and survive the SetRootFolder call after them.
    ASSERT_EQ(11u, vTexts.size());
    EXPECT_EQ((RowText{"<Working Settings>", 1, false}), vTexts[0]);
    EXPECT_EQ((RowText{"<Default>", 1, false}), vTexts[1]);
    EXPECT_EQ((RowText{".hidden", 1, true}), vTexts[2]);
    EXPECT_EQ((RowText{".x", 1, false}), vTexts[6]);
}

TEST(FileExplorerTest, SameRootIsNotScannedAgainButOtherLetterCaseIs)
{
    TempTree tree;
    tree.File("Lib/one.xml");
    tree.File("lib/two.xml");
    UI::FileExplorer explorer;
    explorer.SetRootFolder(tree.Path("Lib"));
    // Written after the first scan. The trailing slash below still names the same root, so no scan
    // runs and this file stays unseen.
    tree.File("Lib/later.xml");
    explorer.SetRootFolder(tree.Path("Lib") + "/");
    EXPECT_EQ((std::vector<RowText>{{"one", 1, false}}), Rows(explorer));
    // Another folder on a case-sensitive file system.
    explorer.SetRootFolder(tree.Path("lib"));
    EXPECT_EQ((std::vector<RowText>{{"two", 1, false}}), Rows(explorer));
}

TEST(FileExplorerTest, FoldersGoDownNineLevels)
{
    TempTree tree;
    std::string sPath;
    for (int n = 1; n <= 10; ++n) {
        sPath += (n > 1 ? "/L" : "L") + std::to_string(n);
        tree.File(sPath + "/f" + std::to_string(n) + ".xml");
    }
    UI::FileExplorer explorer;
    explorer.SetRootFolder(tree.Path());
    std::vector<String> vAll;
    std::string sLevel;
    for (int n = 1; n <= 10; ++n) {
        sLevel += (n > 1 ? "/L" : "L") + std::to_string(n);
        vAll.push_back(tree.Path(sLevel));
    }
    explorer.m_pRoot->SetExpandedFolders(vAll);
    const std::vector<RowText> vTexts = Rows(explorer);
    // Nine folders with one file each; the ninth shows its file, no folder.
    ASSERT_EQ(18u, vTexts.size());
    // Subfolders are listed before the files of the same folder, so L1 to L9 fill rows 0 to 8 and
    // the files follow from the inside out, f9 in row 9 to f1 in row 17. A file is one level
    // deeper than its folder, hence depth 10.
    EXPECT_EQ((RowText{"L9", 9, true}), vTexts[8]);
    EXPECT_EQ((RowText{"f9", 10, false}), vTexts[9]);
    EXPECT_EQ((RowText{"f1", 2, false}), vTexts[17]);
}

TEST(FileExplorerTest, AScanTakes9999EntriesInListingOrder)
{
    TempTree tree;
    std::vector<std::string> vNames;
    for (int n = 0; n < 12000; ++n) {
        vNames.push_back("p" + std::to_string(n) + ".xml");
        std::ofstream(tree.Root() / vNames.back());
    }
    UI::FileExplorer explorer;
    explorer.SetRootFolder(tree.Path());
    // The scan is expected to take entries by name in byte order, where p10.xml comes before
    // p2.xml, so the first 9999 sorted names are the ones kept. Natural order would give another
    // set.
    std::sort(vNames.begin(), vNames.end());
    ASSERT_EQ(9999u, explorer.m_pRoot->m_vFiles.size());
    for (size_t u = 0; u < 9999u; ++u)
        ASSERT_EQ(String(vNames[u].c_str()), explorer.m_pRoot->m_vFiles[u].second) << u;
    // One folder's files go into the rows together, past the row limit.
    std::vector<UI::FileExplorer::Row> vRows;
    explorer.BuildRows(vRows);
    EXPECT_EQ(9999u, vRows.size());

    TempTree folders;
    for (int n = 0; n < 12000; ++n)
        std::filesystem::create_directory(folders.Root() / ("d" + std::to_string(n)));
    folders.File("f.xml");
    UI::FileExplorer many;
    many.SetRootFolder(folders.Path());
    // Folders use up the same allowance as files: the 12000 names starting with d sort before
    // f.xml, so the scan ends before reaching it.
    EXPECT_EQ(9999u, many.m_pRoot->m_vSubFolders.size());
    EXPECT_TRUE(many.m_pRoot->m_vFiles.empty());
    many.BuildRows(vRows);
    // Between folders the row limit does act, and the list stops at 3001. vRows still held 9999
    // rows from above, so this also shows that BuildRows replaces what it is given.
    EXPECT_EQ(3001u, vRows.size());
}

TEST(FileExplorerTest, NaturalOrder)
{
    struct Case {
        const char* pA;
        const char* pB;
        bool bLess;
    };
    // Digit runs compare by value, 2x before 10, and on equal values fewer leading zeros come
    // first, x1 before x01. Other bytes compare with case, B before a; digits sort before letters,
    // and bytes above 0x7F before both. The start of a text comes before the longer text, and
    // equal texts are not less, as a sort needs.
    const Case cases[] = {
        {"Preset 2", "Preset 10", true}, {"Preset 10", "Preset 2", false}, {"x1", "x01", true},
        {"x01", "x1", false},            {"1abc", "abc", true},            {"abc", "1abc", false},
        {"B", "a", true},                {"a", "a", false},                {"", "a", true},
        {"a", "", false},                {"\xC3\xA9", "a", true},          {"a0", "a00", true},
        {"a\xB2", "a3", true},           {"ab", "abc", true},              {"abc", "ab1", false},
        {"007", "7", false},             {"12", "012", true},              {"2x", "10", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bLess, UI::FileExplorer::NaturalLess(c.pA, c.pB)) << c.pA << " < " << c.pB;
    // Files compare lower-cased: "a" before "B".
    EXPECT_TRUE(UI::FileExplorer::CompareFileEntries({"/x/a.xml", "a.xml"}, {"/x/B.xml", "B.xml"}));
}

TEST(FileExplorerTest, NewFoldersAreNumberedAndNeverAnExistingEntry)
{
    TempTree tree;
    tree.Folder("New Folder");
    tree.Folder("New Folder 2");
    UI::FileExplorer explorer;
    // An unset name stands for New Folder. That name and number 2 exist, so the first free number
    // is 3.
    EXPECT_EQ(checked_value<String>(tree.Path("New Folder 3")),
              explorer.NewFolder(tree.Path(), checked_value<String>()));
    std::filesystem::remove(tree.Root() / "New Folder");
    EXPECT_EQ(checked_value<String>(tree.Path("New Folder")), explorer.NewFolder(tree.Path() + "/", String("New Folder")));
    // A file of the name does not count as taken, and cannot be made over.
    tree.File("Taken");
    EXPECT_FALSE(explorer.NewFolder(tree.Path(), String("Taken")).IsValid());
    EXPECT_TRUE(std::filesystem::is_regular_file(tree.Root() / "Taken"));
    // All names taken: nothing is reported as new.
    for (int n = 2; n <= 999; ++n)
        tree.Folder("Full " + std::to_string(n));
    tree.Folder("Full");
    // Numbering ends at 999: with the plain name and 2 to 999 taken, the result is an invalid
    // value, not the path of an existing folder.
    EXPECT_FALSE(explorer.NewFolder(tree.Path(), String("Full")).IsValid());
}

TEST(FileExplorerTest, UniqueFilePathsNeverAnswerAnExistingEntry)
{
    TempTree tree;
    UI::FileExplorer explorer;
    const FolderPath folder(tree.Path());
    EXPECT_EQ(tree.Path("New Preset.xml"), explorer.MakeUniqueFilePath(folder, "New Preset").ToString());
    // Any entry counts, also a folder.
    tree.Folder("New Preset.xml");
    EXPECT_EQ(tree.Path("New Preset 2.xml"), explorer.MakeUniqueFilePath(folder, "New Preset").ToString());
    for (int n = 2; n <= 999; ++n)
        tree.File("New Preset " + std::to_string(n) + ".xml");
    // Here numbering goes on where NewFolder gives up: the plain name and 2 to 999 are taken, and
    // the answer is 1000.
    EXPECT_EQ(tree.Path("New Preset 1000.xml"), explorer.MakeUniqueFilePath(folder, "New Preset").ToString());
}

TEST(FileExplorerTest, ExpansionOperations)
{
    TempTree tree;
    tree.File("A/B/target.xml");
    tree.File("A/leaf/x.xml");
    tree.Folder("C/D");
    tree.Folder("E");
    UI::FileExplorer explorer;
    explorer.SetRootFolder(tree.Path());
    EXPECT_TRUE(explorer.ExpandToFiles({tree.Path("A/B/target.xml")}));
    std::vector<String> vExpanded;
    explorer.GetExpandedFolders(vExpanded);
    // The way to the file, and every folder holding folders; leaves collapse.
    EXPECT_EQ((std::vector<String>{tree.Path(), tree.Path("A"), tree.Path("A/B"), tree.Path("C")}), vExpanded);

    // Subtrees compare normalised texts with case.
    std::vector<String> vChanged;
    explorer.SetSubtreeExpanded(tree.Path("a"), true, vChanged);
    EXPECT_TRUE(vChanged.empty());
    explorer.SetSubtreeExpanded(tree.Path("C") + "/", false, vChanged);
    // The caller's text comes back as given, slash included. C/D is listed although it was closed
    // already, so the list names the folders touched, not only those whose state differs.
    EXPECT_EQ((std::vector<String>{tree.Path("C") + "/", tree.Path("C/D")}), vChanged);
    EXPECT_TRUE(explorer.SetFolderExpanded(tree.Path("E"), true));
    EXPECT_FALSE(explorer.SetFolderExpanded(tree.Path("e"), true));
    explorer.GetExpandedFolders(vExpanded);
    EXPECT_EQ((std::vector<String>{tree.Path(), tree.Path("A"), tree.Path("A/B"), tree.Path("E")}), vExpanded);

    // New files show after a file rescan; the folders stay as they were.
    tree.File("E/new.xml");
    tree.Folder("E/sub");
    explorer.RescanFiles(tree.Path("E") + "/");
    // Index 2 is E, after A and C.
    EXPECT_EQ(1u, explorer.m_pRoot->m_vSubFolders[2].m_vFiles.size());
    EXPECT_TRUE(explorer.m_pRoot->m_vSubFolders[2].m_vSubFolders.empty());
}

TEST(FileExplorerTest, TextHelpers)
{
    EXPECT_EQ(String("a/b"), UI::FileExplorer::StripTrailingSlash("a/b/"));
    EXPECT_EQ(String("a/b"), UI::FileExplorer::StripTrailingSlash("a/b"));
    EXPECT_EQ(String(""), UI::FileExplorer::StripTrailingSlash(""));
    EXPECT_EQ(String("x.y"), UI::FileExplorer::RemoveExtension("x.y.xml"));
    EXPECT_EQ(String("x"), UI::FileExplorer::RemoveExtension("x"));
    EXPECT_EQ(String(""), UI::FileExplorer::RemoveExtension(".xml"));
}

} // namespace
