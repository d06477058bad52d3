// The box modeler panel on a real instance: the impulse list and name line,
// swaps and unloads, the mic buttons, the user's own files and the user
// library, with the alerts checked by their messages.
#include "PanelFixture.h"
#include "../../../support/PlantedLinks.h"

#include "dsp/boxmodeler/BoxModeler.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/ui/boxmodeler/BoxModelerPanel.h"
#include "ui/core/ScrollView.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/PushButton.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace {

using namespace PanelTest;

// Opens the editor and keeps plain pointers to the panel, the element behind it and the impulse
// library, none of which it owns. Tests act through the panel's handlers and then compare the
// element, the name line, the recorded steps, the alerts and the files on disk.
class BoxModelerPanelTest : public PanelFixture {
protected:
    BoxModelerPanelTest()
    {
        Open();
        // Open has to come first, as it provides the window. Panel 3 is the box modeler; were it
        // of another type, the cast would give null, which the first test asserts against.
        m_pPanel = dynamic_cast<UI::Panel::BoxModeler*>(m_pWindow->GetPanel(3));
        m_pElement = m_pSet->GetBoxModeler().get();
        m_pLibrary = m_pSet->GetBoxModelsLoader().get();
    }

    // Gives the position in the library's current list, so a result kept across a rescan may point
    // at another category. A missing name fails the test without ending it and gives the size of
    // the list, one past the last index.
    unsigned Category(const char* pName) const
    {
        const std::vector<String> names = m_pLibrary->GetCategoryNames();
        const auto it = std::find(names.begin(), names.end(), String(pName));
        EXPECT_NE(it, names.end()) << pName;
        return unsigned(it - names.begin());
    }
    unsigned Model(unsigned uCategory, const char* pName) const
    {
        const std::vector<String> names = m_pLibrary->GetModelNames(uCategory);
        const auto it = std::find(names.begin(), names.end(), String(pName));
        EXPECT_NE(it, names.end()) << pName;
        return unsigned(it - names.begin());
    }
    void Choose(const char* pCategory, const char* pModel)
    {
        // The category comes first because a model's index counts within its category.
        const unsigned uCategory = Category(pCategory);
        m_pPanel->OnCategoryChosen(uCategory);
        m_pPanel->OnModelChosen(Model(uCategory, pModel));
    }
    std::string Name() const { return m_pPanel->GetImpulseName()->GetText().CString(); }
    // "Load..." with the file the dialog answers.
    void LoadUserFile(const std::filesystem::path& path)
    {
        // The answer is queued before the handler runs, as the scripted dialog takes its path from
        // the queue. The alerts' buttons work the same way in the tests below.
        UI::Native::FileDialog::Script::Get().QueuePaths({String(path.c_str())});
        m_pPanel->OnLoadImpulse();
    }
    std::filesystem::path Library() const { return m_impulses / "Imported"; }
    std::vector<std::string> LibraryFiles() const
    {
        // The folder may not exist before the first import, which counts as empty. Directory order
        // is unspecified, so the names are sorted by bytes: "Cab 1.wav" comes before "Cab.wav",
        // since a space sorts before a dot.
        std::vector<std::string> names;
        if (std::filesystem::exists(Library()))
            for (const auto& entry : std::filesystem::directory_iterator(Library()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string LastAlert() const { return Alerts().empty() ? std::string() : Alerts().back().sMessage.CString(); }

    UI::Panel::BoxModeler* m_pPanel = nullptr;
    DSP::ScrallElements::BoxModeler::BoxModeler* m_pElement = nullptr;
    DSP::BoxModelsLoader::BoxModelsLoader* m_pLibrary = nullptr;
};

TEST_F(BoxModelerPanelTest, ChoosingAModelLoadsItNamesItAndRecordsTheStep)
{
    ASSERT_NE(m_pPanel, nullptr);
    EXPECT_EQ(m_pPanel->GetName(), String("Panel BoxModeler"));
    EXPECT_EQ(Name(), "<NONE>");
    EXPECT_EQ(m_pPanel->GetCategory(), 0u);
    EXPECT_EQ(m_pPanel->GetModelList()->GetItemText(0, Category("Factory")), String("Factory"));

    Choose("Factory", "Combo 1x12");
    EXPECT_EQ(Name(), "FACTORY - COMBO 1X12");
    EXPECT_EQ(LastStep(), "Convolve: Load 'Combo 1x12'");
    EXPECT_EQ(m_pElement->GetImpulsePath().GetBaseName(), String("Combo 1x12"));
    // A complete variant set: the mic buttons work, the current type lit.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(m_pPanel->GetPushButton(i)->IsEnabled()) << i;
    EXPECT_TRUE(m_pPanel->GetPushButton(0)->IsSelected());
    // Button 4 adds the impulse to the library. It is off for an impulse that is there already and
    // comes on once a user file is loaded.
    EXPECT_FALSE(m_pPanel->GetPushButton(4)->IsEnabled());
    EXPECT_FALSE(m_pPanel->GetTruncatedButton()->IsVisible());
    EXPECT_EQ(m_pPanel->GetImpulseName()->GetWidth(), 156);

    // Shift-clicks swap with the impulse before the last load: none, then back.
    const FilePath combo = m_pElement->GetImpulsePath();
    m_pPanel->OnListShiftClick();
    EXPECT_TRUE(m_pElement->GetImpulsePath().IsEmpty());
    EXPECT_EQ(LastStep(), "Convolve: Impulse None");
    m_pPanel->OnListShiftClick();
    EXPECT_EQ(m_pElement->GetImpulsePath(), combo);
    EXPECT_EQ(LastStep(), "Convolve: Load file 'Combo 1x12'");
    EXPECT_EQ(Name(), "FACTORY - COMBO 1X12");
    m_pPanel->OnListOptionClick();
    EXPECT_TRUE(m_pElement->GetImpulsePath().IsEmpty());
    EXPECT_EQ(Name(), "<NONE>");
}

// An impulse folder of hundreds of categories, one holding a thousand files:
// both lists show them all, each laid out as often as over the small
// library, not once per row.
TEST_F(BoxModelerPanelTest, AFolderOfManyImpulsesFillsEachListWithOneLayout)
{
    UI::CategoriesListBox& list = *m_pPanel->GetModelList();
    UI::ScrollView& categories = *list.GetCategoryList()->GetScrollView();
    UI::ScrollView& models = *list.GetItemList()->GetScrollView();
    // Gives the layouts caused by one fill as a difference of the running counter, so layouts from
    // opening the editor do not matter.
    const auto layoutsOf = [](UI::ScrollView& view, const std::function<void()>& fill) {
        const unsigned uBefore = view.GetLayoutCount();
        fill();
        return view.GetLayoutCount() - uBefore;
    };
    const auto rescan = [this] { m_pLibrary->RescanImpulseFolder(); };
    // Both reference counts are taken before the folders are created; the same two actions are
    // then repeated on the large library and must cost exactly as much.
    const unsigned uSmallRescan = layoutsOf(categories, rescan);
    const unsigned uSmallCategory = layoutsOf(models, [this] { m_pPanel->OnCategoryChosen(Category("Cabs")); });

    char name[32];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof(name), "Shelf %03d", i);
        std::filesystem::create_directories(m_impulses / name);
        // The stream creates an empty file and closes it at once. That is enough here, as the
        // files are listed by name and not loaded.
        std::ofstream(m_impulses / name / "Cab.wav");
    }
    std::filesystem::create_directories(m_impulses / "Wall");
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof(name), "Cab %04d.wav", i);
        std::ofstream(m_impulses / "Wall" / name);
    }
    EXPECT_EQ(uSmallRescan, layoutsOf(categories, rescan));
    const std::vector<String> vCategories = m_pLibrary->GetCategoryNames();
    // Fatal, unlike the checks in the loop, because the loop uses the library's indexes on the
    // list.
    ASSERT_EQ(vCategories.size(), size_t(list.GetCategoryList()->GetItemCount()));
    for (unsigned u = 0; u < vCategories.size(); ++u)
        EXPECT_EQ(vCategories[u], list.GetItemText(0, u)) << u;

    // Looked up only after the rescan, which is what brings the new folder into the list.
    const unsigned uWall = Category("Wall");
    EXPECT_EQ(uSmallCategory, layoutsOf(models, [&] { m_pPanel->OnCategoryChosen(uWall); }));
    const std::vector<String> vModels = m_pLibrary->GetModelNames(uWall);
    ASSERT_EQ(1000u, vModels.size());
    ASSERT_EQ(vModels.size(), size_t(list.GetItemList()->GetItemCount()));
    for (unsigned u = 0; u < vModels.size(); ++u)
        EXPECT_EQ(vModels[u], list.GetItemText(1, u)) << u;
    EXPECT_EQ(1, list.GetShownList());
}

TEST_F(BoxModelerPanelTest, NameLineShowsMissingFilesIncompleteSetsAndTruncation)
{
    // A path the library does not hold, as a preset may set it.
    m_pElement->SetCustomImpulse(false);
    m_pElement->PostLoadImpulse(FilePath(String((m_dataRoot / "nowhere" / "x.wav").c_str())));
    EXPECT_EQ(Name(), "Missing: x.wav");
    EXPECT_EQ(m_pPanel->GetImpulseName()->GetColor(), m_pPanel->GetPaletteColor(String("ErrorColor")).m_val);
    EXPECT_EQ(m_pPanel->GetImpulseName()->GetToolTip(), String("Missing: x.wav"));
    EXPECT_FALSE(m_pPanel->GetPushButton(4)->IsEnabled());

    // A set lacking its ribbon file: no mic button can be used.
    Choose("Cabs", "Half-dynamic");
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_FALSE(m_pPanel->GetPushButton(i)->IsEnabled()) << i;
        EXPECT_FALSE(m_pPanel->GetPushButton(i)->IsSelected()) << i;
    }
    EXPECT_EQ(m_pPanel->GetImpulseName()->GetColor(), m_pPanel->GetPaletteColor(String("TextColor")).m_val);

    // An impulse cut to the maximum length narrows the line for the warning.
    WriteWav(m_impulses / "Cabs" / "Long.wav", 30000);
    // The new file can be chosen by name only after a rescan. The limit of 8000 is set before the
    // file is loaded, so that loading it runs into the limit.
    m_pLibrary->RescanImpulseFolder();
    Controller::SetInEditBracket<float>(*m_pElement->GetFloatController(String("Max Impulse Length")), 8000.0f);
    Choose("Cabs", "Long");
    ASSERT_TRUE(m_pElement->IsImpulseAtMaxLength());
    EXPECT_TRUE(m_pPanel->GetTruncatedButton()->IsVisible());
    // The warning button takes 20 from the line, 156 - 136, and gives them back with the next
    // impulse that fits.
    EXPECT_EQ(m_pPanel->GetImpulseName()->GetWidth(), 136);
    Choose("Cabs", "Half-dynamic");
    EXPECT_FALSE(m_pPanel->GetTruncatedButton()->IsVisible());
    EXPECT_EQ(m_pPanel->GetImpulseName()->GetWidth(), 156);
}

TEST_F(BoxModelerPanelTest, AnUnreadableImpulseIsRefusedWithNothingChanged)
{
    Choose("Factory", "Combo 1x12");
    const FilePath combo = m_pElement->GetImpulsePath();
    const size_t uSteps = Steps().size();
    // Truncated and garbled files of the own format.
    const std::filesystem::path bad = m_user / "bad.scrallbox";
    // The first string is built with an explicit length of 3 and the second holds 64 equal bytes.
    // Both go through the same file, whose temporary stream is closed before the panel reads it.
    for (const std::string& bytes : {std::string("\x58\xb7\x6f", 3), std::string(64, '\x7f')}) {
        SCOPED_TRACE(bytes.size());
        std::ofstream(bad, std::ios::binary) << bytes;
        const size_t uAlerts = Alerts().size();
        LoadUserFile(bad);
        ASSERT_EQ(Alerts().size(), uAlerts + 1);
        EXPECT_EQ(Alerts().back().nKind, 1);
        EXPECT_EQ(m_pElement->GetImpulsePath(), combo);
        EXPECT_FALSE(m_pElement->IsCustomImpulse());
        EXPECT_EQ(Steps().size(), uSteps);
        EXPECT_EQ(Name(), "FACTORY - COMBO 1X12");
        // The failed load must not become a swap target either: the previous path is still the
        // empty one from before the first choice.
        EXPECT_TRUE(m_pPanel->GetPreviousImpulsePath().IsEmpty());
    }
}

TEST_F(BoxModelerPanelTest, MicButtonsEditTheTypeAndFollowAutomation)
{
    Choose("Factory", "Combo 1x12");
    Controller::EnumParam* pMic = m_pElement->GetEnumController(String("Mic Type"));
    // Counts the host gestures in the shared log, which is cleared before each of the two edits
    // that are compared.
    auto gestures = [] {
        return std::count(EditorTest::Log().begin(), EditorTest::Log().end(), std::string("host gesture"));
    };
    EditorTest::Log().clear();
    // One bracketed edit serves as the measure, so the test does not fix how many log lines an
    // edit makes. It also moves the type to 2, so that the click on button 1 is a real change.
    Controller::SetInEditBracket<unsigned>(*pMic, 2u);
    const auto nOneEdit = gestures();
    const size_t uSteps = Steps().size();
    EditorTest::Log().clear();
    m_pPanel->GetPushButton(1)->PerformClick();
    EXPECT_EQ(pMic->GetValue(), 1u);
    EXPECT_EQ(LastStep(), "Convolve: Mic Type: Condenser");
    EXPECT_EQ(gestures(), nOneEdit);
    // Set without an edit bracket, as automation does: the buttons have to follow, but no step may
    // be recorded, so the click remains the only one added.
    pMic->SetValue(2);
    EXPECT_TRUE(m_pPanel->GetPushButton(2)->IsSelected());
    EXPECT_FALSE(m_pPanel->GetPushButton(1)->IsSelected());
    EXPECT_EQ(Steps().size(), uSteps + 1);
}

TEST_F(BoxModelerPanelTest, ResetMenuAndLayout)
{
    Choose("Factory", "Combo 1x12");
    m_pPanel->GetSliderGroup(0)->SetParamValue(-3.0f);
    m_pPanel->ResetModule();
    Controller::FloatParam* pGain = m_pElement->GetFloatController(String("Output Gain"));
    EXPECT_EQ(pGain->GetValue(), pGain->GetDefault());
    EXPECT_TRUE(m_pElement->GetImpulsePath().IsEmpty());
    EXPECT_EQ(Name(), "<NONE>");
    EXPECT_EQ(LastStep(), "Convolve: Module Reset");

    UI::Menu* pMenu = UI::SharedContextMenu::Prepare(m_pPanel->GetFrame());
    ASSERT_NE(pMenu, nullptr);
    m_pPanel->FillContextMenu(pMenu);
    ASSERT_EQ(pMenu->GetItems().size(), 2u);
    EXPECT_EQ(pMenu->GetItems()[0].m_pText->GetText(), String("Convolve Options"));
    EXPECT_EQ(pMenu->GetItems()[1].m_pText->GetText(), String("Spectrum Options"));
    // The menu is shared, so the entries are taken out again and do not remain for its next user.
    pMenu->Clear();
}

// --- The user's own files and the user library -----------------------------------------------

TEST_F(BoxModelerPanelTest, AddingCopiesTheUserFileAndNumbersOrReplacesAName)
{
    LoadUserFile(m_user / "Cab.wav");
    EXPECT_TRUE(m_pElement->IsCustomImpulse());
    EXPECT_EQ(Name(), "FILE - CAB");
    EXPECT_EQ(LastStep(), "Convolve: Load user file 'Cab'");
    ASSERT_TRUE(m_pPanel->GetPushButton(4)->IsEnabled());

    const size_t uSteps = Steps().size();
    UI::Native::AlertScript::Get().QueueButton(String("Yes"));
    m_pPanel->OnAddToLibrary();
    EXPECT_EQ(LibraryFiles(), std::vector<std::string>{"Cab.wav"});
    EXPECT_EQ(ReadBytes(Library() / "Cab.wav"), ReadBytes(m_user / "Cab.wav"));
    // Adding records two steps: the user file is unloaded, then the library's copy is loaded under
    // the step that names it. From then on the impulse no longer counts as a user file.
    const std::vector<std::string> steps = Steps();
    ASSERT_EQ(steps.size(), uSteps + 2);
    EXPECT_EQ(steps[uSteps], "Convolve: Load '<None>'");
    EXPECT_EQ(steps[uSteps + 1], "Convolve: Add 'Cab' to library");
    EXPECT_FALSE(m_pElement->IsCustomImpulse());
    EXPECT_EQ(Name(), "IMPORTED - CAB");
    EXPECT_TRUE(m_pPanel->GetDeleteButton()->IsVisible());

    // The same name again: Cancel leaves everything, No keeps both.
    LoadUserFile(m_user / "Cab.wav");
    UI::Native::AlertScript::Get().QueueButton(String("Cancel"));
    const size_t uBefore = Steps().size();
    m_pPanel->OnAddToLibrary();
    EXPECT_EQ(LibraryFiles(), std::vector<std::string>{"Cab.wav"});
    EXPECT_EQ(Steps().size(), uBefore);
    EXPECT_EQ(LastAlert(),
              "Do you want to overwrite 'Cab.wav' in the impulse library?\n\nPress No to keep both files.");
    // Cancel left the user file loaded, so it can be added again without another trip through the
    // dialog.
    UI::Native::AlertScript::Get().QueueButton(String("No"));
    m_pPanel->OnAddToLibrary();
    EXPECT_EQ(LibraryFiles(), (std::vector<std::string>{"Cab 1.wav", "Cab.wav"}));
    EXPECT_EQ(LastStep(), "Convolve: Add 'Cab 1' to library");

    // A file without extension is numbered with a bare dot.
    WriteWav(m_user / "Cab", 700);
    LoadUserFile(m_user / "Cab");
    UI::Native::AlertScript::Get().QueueButton(String("Yes"));
    m_pPanel->OnAddToLibrary();
    LoadUserFile(m_user / "Cab");
    UI::Native::AlertScript::Get().QueueButton(String("No"));
    m_pPanel->OnAddToLibrary();
    // The number goes between stem and extension, and the dot is written even when the extension
    // is empty: "Cab" becomes "Cab 1.". "Cab" and "Cab.wav" are different names, so the first
    // adding of "Cab" needs no number.
    EXPECT_EQ(LibraryFiles(), (std::vector<std::string>{"Cab", "Cab 1.", "Cab 1.wav", "Cab.wav"}));
}

// Links planted in the library at the names the copy's temporary file might
// take are never written through, and the library's file is a file of its
// own with the user's bytes, made new or replaced.
TEST_F(BoxModelerPanelTest, AddingNeverWritesThroughALinkPlantedInTheLibrary)
{
    std::filesystem::create_directories(Library());
    const PlantedLinks planted(Library().string(), ".Cab.wav", "part", {".Cab.wav.part"});
    ASSERT_GT(planted.GetCount(), 100u);
    // The first round creates the library's file, the second finds it there and replaces it, so
    // both ways of writing meet the planted links.
    for (const char* pWhen : {"a new file", "over the old file"}) {
        SCOPED_TRACE(pWhen);
        LoadUserFile(m_user / "Cab.wav");
        UI::Native::AlertScript::Get().QueueButton(String("Yes"));
        m_pPanel->OnAddToLibrary();
        EXPECT_EQ(planted.FindWrittenThrough(), "");
        // symlink_status looks at the entry itself; status would follow a link and report a
        // regular file behind it.
        EXPECT_EQ(std::filesystem::symlink_status(Library() / "Cab.wav").type(), std::filesystem::file_type::regular);
        EXPECT_EQ(ReadBytes(Library() / "Cab.wav"), ReadBytes(m_user / "Cab.wav"));
    }
}

TEST_F(BoxModelerPanelTest, ReplacingALibraryFileWithItselfKeepsItsBytes)
{
    std::filesystem::create_directories(Library());
    std::filesystem::copy_file(m_user / "Cab.wav", Library() / "Cab.wav");
    const std::vector<char> bytes = ReadBytes(Library() / "Cab.wav");
    // Source and target are the same file here. A copy that emptied the target before reading the
    // source would lose the impulse.
    LoadUserFile(Library() / "Cab.wav");
    UI::Native::AlertScript::Get().QueueButton(String("Yes"));
    m_pPanel->OnAddToLibrary();
    EXPECT_EQ(ReadBytes(Library() / "Cab.wav"), bytes);
    EXPECT_EQ(LibraryFiles(), std::vector<std::string>{"Cab.wav"});
}

TEST_F(BoxModelerPanelTest, ACopyFailingPartWayLeavesLibraryAndElementAsTheyWere)
{
    std::filesystem::create_directories(Library());
    WriteWav(Library() / "Cab.wav", 100);
    const std::vector<char> old = ReadBytes(Library() / "Cab.wav");
    LoadUserFile(m_user / "Cab.wav");
    const FilePath loaded = m_pElement->GetImpulsePath();
    const size_t uSteps = Steps().size();
    unsigned uBlocks = 0;
    // Throws from the hook once the first block is written, so the copy fails with data already on
    // disk and not at opening. The count of 1 afterwards shows that nothing was written further or
    // tried again.
    m_pPanel->m_fnCopyBlockWritten = [&uBlocks] {
        if (++uBlocks == 1)
            throw std::runtime_error("disk full");
    };
    UI::Native::AlertScript::Get().QueueButton(String("Yes"));
    m_pPanel->OnAddToLibrary();
    EXPECT_EQ(uBlocks, 1u);
    // The old file is the single entry, so the unfinished copy has left no temporary file behind.
    EXPECT_EQ(LibraryFiles(), std::vector<std::string>{"Cab.wav"});
    EXPECT_EQ(ReadBytes(Library() / "Cab.wav"), old);
    EXPECT_EQ(LastAlert(), std::string("Unable to write impulse file ") + (Library() / "Cab.wav").string() +
                               ".\nPlease make sure you have permission\nto write to that directory.");
    EXPECT_EQ(m_pElement->GetImpulsePath(), loaded);
    EXPECT_TRUE(m_pElement->IsCustomImpulse());
    EXPECT_EQ(Steps().size(), uSteps);
}

TEST_F(BoxModelerPanelTest, DeletingMovesTheFileToTheTrashOrSaysItCouldNot)
{
    LoadUserFile(m_user / "Cab.wav");
    UI::Native::AlertScript::Get().QueueButton(String("Yes"));
    m_pPanel->OnAddToLibrary();
    ASSERT_EQ(LibraryFiles(), std::vector<std::string>{"Cab.wav"});
    // Kept from before the failing attempt, to show that the panel stays in the same category.
    const unsigned uImported = Category("Imported");

    // Removed behind the panel's back: the move fails, nothing changes.
    std::filesystem::rename(Library() / "Cab.wav", m_user / "away.wav");
    const FilePath loaded = m_pElement->GetImpulsePath();
    UI::Native::AlertScript::Get().QueueButton(String("Yes"));
    m_pPanel->OnDeleteImpulse();
    // rfind with position 0 can match at the start only, so this tests for a prefix; the rest of
    // the message may vary.
    EXPECT_EQ(LastAlert().rfind("Unable to move impulse file", 0), 0u) << LastAlert();
    EXPECT_EQ(m_pElement->GetImpulsePath(), loaded);
    EXPECT_EQ(m_pPanel->GetCategory(), uImported);
    EXPECT_EQ(m_pPanel->GetModelList()->GetItemText(1, 0), String("Cab"));

    // Back in place: the question names it, and "Yes" trashes it.
    std::filesystem::rename(m_user / "away.wav", Library() / "Cab.wav");
    UI::Native::AlertScript::Get().QueueButton(String("Yes"));
    m_pPanel->OnDeleteImpulse();
    // The question is still the last alert, since a successful delete adds none after it; the
    // failed attempt above ended with an error alert instead.
    EXPECT_EQ(Alerts().back().sMessage,
              String("Do you want to Delete file\n'%1'\nfrom the imported impulse library?\nThis action cannot be "
                     "undone.\nPresets and Sessions referencing removed impulses will revert to 'none'.\n(The "
                     "removed file will be kept in the Trash.)")
                  .Arg(loaded.ToString()));
    EXPECT_TRUE(LibraryFiles().empty());
    EXPECT_TRUE(m_pElement->GetImpulsePath().IsEmpty());
    EXPECT_EQ(m_pPanel->GetCategory(), 0u);
    EXPECT_EQ(LastStep(), "Convolve: Load '<None>'");
}

TEST_F(BoxModelerPanelTest, EveryLayoutEntryFindsItsWindow)
{
    for (const char* pFile : {"Layout_BoxModelerPanel", "Layout_DelayPanel"}) {
        SCOPED_TRACE(pFile);
        UI::Window* pPanel = m_pWindow->GetPanel(std::string(pFile) == "Layout_DelayPanel" ? 5 : 3);
        std::ifstream in(std::string(SCRALL_RESOURCES_DIR) + "/UI/Layout/" + pFile + ".layout");
        ASSERT_TRUE(in.good());
        std::string line;
        // The stack holds the window whose children are being read, with the panel at the bottom.
        // The file is read line by line, so this relies on one element per line.
        std::vector<UI::Window*> parents{pPanel};
        while (std::getline(in, line)) {
            const size_t uName = line.find("Name=\"");
            if (line.find("</Child>") != std::string::npos) {
                parents.pop_back();
                continue;
            }
            if (uName == std::string::npos)
                continue;
            // 6 is the length of Name=" with its quote; the name runs from there up to the next
            // quote.
            const size_t uStart = uName + 6;
            const std::string name = line.substr(uStart, line.find('"', uStart) - uStart);
            UI::Window* pWindow = parents.back()->FindChild(String(name.c_str()));
            EXPECT_NE(pWindow, nullptr) << name;
            // An element that does not close itself opens a level, which its </Child> line takes
            // off again. A window that was not found is replaced by its parent, so the pops stay
            // balanced and the search goes on without a null pointer.
            if (line.find("/>") == std::string::npos)
                parents.push_back(pWindow ? pWindow : parents.back());
        }
    }
}

} // namespace
