// The preset manager over a real product instance and a preset folder of
// its own: the browser, the buttons, choosing and writing presets, and the
// framed window that holds it when detached.

#include "base/ConfigFile.h"
#include "base/ResourceManager.h"
#include "dsp/framework/DSPSetImpl.h"
#include "platform/RunLoop.h"
#include "plugin/Plugin.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "presets/PresetHub.h"
#include "product/dsp/PresetRequests.h"
#include "product/dsp/ScrallTransformBase.h"
#include "product/ui/presets/PresetDialog.h"
#include "product/ui/presets/PresetExplorerView.h"
#include "product/ui/presets/PresetFrame.h"
#include "product/ui/presets/PresetTestHome.h"
#include "product/ui/presets/PresetWindow.h"
#include "support/TestFifo.h"
#include "ui/core/Palette.h"
#include "ui/core/Text.h"
#include "ui/core/UITestSupport.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperRadioButton.h"
#include "ui/native/FileDialog.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// MoveFirstFloat passes this thread id to SetValue with each parameter it changes.
constexpr DSP::ElementThreadID kUI = 1;

// Reads through links. A file that cannot be opened gives an empty string, as the iterators meet
// the end at once, so two equal reads mean something only where the file is known to exist.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held, since ofstream truncates on opening. The temporary stream closes at
// the end of its statement, so a ReadText that follows sees the whole text.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The text without the value of one root attribute.
std::string Without(const std::string& text, const char* pAttribute)
{
    // The pattern takes the blank before the attribute too, so a file that never had the stamp
    // equals one that has just been given it. Only a value made of digits, or an empty one,
    // matches.
    return std::regex_replace(text, std::regex(std::string(" ") + pAttribute + "=\"[0-9]*\""), "");
}

// Most tests run in the same order: write files into the preset folder, call OpenWindow, Choose an
// entry, Apply, then look at the hub, the live parameters and the text on disk. The files come
// first so that the browser's first listing holds them. Choose, HasRow and FileRows use m_pWindow
// and so need the window to be open. Questions and name editors are answered from scripts, whose
// answers must be queued before the call that asks.
class PresetWindowTest : public UITest::FrameTest {
protected:
    PresetWindowTest() : m_home("product-ui-presetwindow"), m_pPlugin(&m_home.GetPlugin())
    {
        m_canvas.SetPalette(new UI::Palette);
        UI::MainWindowFontSet::Build(&m_canvas, 0);
        // The scripts are reached through Get() and outlive a fixture. Resetting them here and in
        // the destructor keeps an answer queued by one test from being taken by the next.
        UI::Native::AlertScript::Get().Reset();
        UI::Native::InlineEditorScript::Get().Reset();
    }
    ~PresetWindowTest() override
    {
        // The frame goes while m_home is still whole, because its windows hold a pointer to the
        // plug-in. The shared run loop and the scripts are reset after that, once no window is
        // left to use them.
        m_pFrame.reset();
        Platform::RunLoop::Main().Reset();
        UI::Native::AlertScript::Get().Reset();
        UI::Native::InlineEditorScript::Get().Reset();
    }

    fs::path Folder() const { return m_home.GetPresetFolder(); }
    // The hub and the browser name a file preset by its full path, so "Filters.xml" becomes the
    // preset folder's path, a slash and "Filters.xml". The built-in entries go by their bare
    // names, such as "<Default>".
    String PathText(const std::string& sName) const { return String((Folder() / sName).c_str()); }

    // Docked in its dialog and refreshed, as the editor shows it.
    UI::PresetWindow* OpenWindow()
    {
        // No test deletes the window or the dialog; both go with the frame.
        m_pWindow = new UI::PresetWindow(&GetFrame(), nullptr, m_pPlugin, 14, UI::Point(0, 0), nullptr);
        m_pDialog = new UI::Dialog::Preset(&GetFrame(), nullptr, m_pPlugin, 14, m_pWindow);
        m_pDialog->SetRect(209, 56, m_pDialog->GetWidth(), m_pDialog->GetHeight());
        m_pDialog->SetDocked(true);
        // The rows are there for the tests after this call. A window built without it has a
        // browser that is not scanned yet, which the test of the remembered folders relies on.
        m_pWindow->Refresh();
        return m_pWindow;
    }
    // Asked for anew at each use, because Initialize gives the plug-in a new hub and a reference
    // kept across it would point to the old one. The cast throws if the transform is of another
    // type; PresetTestHome installs the maker that provides the right one.
    Preset::PresetHub& Hub()
    {
        return dynamic_cast<DSP::ScrallTransformBase&>(*m_pPlugin->GetTransform()).GetPresetHub();
    }
    // As a click on the entry's row does it.
    void Choose(const String& path)
    {
        // AddSelectedFile adds to the selection, so it is cleared first to leave exactly one
        // entry. The new settings are to be read only after Apply.
        m_pWindow->GetBrowser()->ClearSelectedFiles();
        m_pWindow->GetBrowser()->AddSelectedFile(path);
        m_pWindow->onPresetChosen(path);
    }
    // Also fetched at each use, as the elements behind it can be replaced while a test runs.
    Preset::PresetDSPInterfaceBase& Interface() { return *m_pPlugin->GetDSPSet().GetPresetInterface(); }
    // Choosing and comparing finish in the main run loop, so the hub's current name and the
    // parameter values count only after this.
    void Apply() { Platform::RunLoop::Main().Pump(0); }

    // Writes the record as a preset file with only the given categories on.
    void WritePreset(const std::string& sName, const Preset::PresetData& data,
                     const std::vector<std::string>& vEnabled)
    {
        WritePresetAt(Folder() / sName, data, vEnabled);
    }
    // The record is taken by value because its category switches are overwritten here; the caller
    // can write the same record again with other categories.
    void WritePresetAt(const fs::path& path, Preset::PresetData data, const std::vector<std::string>& vEnabled)
    {
        // Sets each switch both ways: a category that is on in the record but not listed goes off.
        // A misspelt name in the list turns nothing on and is not reported.
        for (auto& category : data.m_categories)
            category.second = std::find(vEnabled.begin(), vEnabled.end(), category.first.CString()) != vEnabled.end();
        Preset::PresetFile file(m_pPlugin);
        file.SaveAs(FilePath(String(path.c_str())), data, true);
    }
    // The first float parameter of the category whose range leaves room
    // beside its default; the value there is moved to the other end.
    Preset::PresetParamKey MoveFirstFloat(const char* pCategory)
    {
        // The capture is a local copy, but its m_param reaches the live parameter, so the SetValue
        // below changes the plug-in and a later capture shows it. The target depends on the
        // default and not on the current value, so a second call for the same category moves the
        // same parameter to the same value.
        Preset::PresetData current = Interface().CaptureCurrent();
        for (auto& entry : current.m_params) {
            auto* pParam = std::get_if<Preset::PresetParam<float>>(&entry.second);
            if (!pParam || pParam->m_strCategory != pCategory)
                continue;
            const value_range<float> range = pParam->m_param.GetRange();
            const float fDefault = pParam->m_param.GetDefault();
            // With a range of 0 to 1, a default of 1 moves to 0, while a default of 0 or 0.5 moves
            // to 1.
            const float fOther = fDefault == range.m_max ? range.m_min : range.m_max;
            // Equal only where the range is a single value; such a parameter cannot show a change,
            // so the search goes on.
            if (fOther == fDefault)
                continue;
            pParam->m_param.SetValue(kUI, fOther);
            return entry.first;
        }
        ADD_FAILURE() << "no float parameter in " << pCategory;
        return Preset::PresetParamKey();
    }
    // Captures again at each call, so it gives what the live elements hold now. The key must be
    // that of a float parameter, as MoveFirstFloat returns it, or std::get throws.
    float CurrentValue(const Preset::PresetParamKey& key)
    {
        const Preset::PresetData current = Interface().CaptureCurrent();
        return std::get<Preset::PresetParam<float>>(current.m_params.at(key)).m_value.Get();
    }
    // The value the factory record holds for the same key; the tests compare it with CurrentValue
    // to see whether a preset has reached the parameter.
    float DefaultValue(const Preset::PresetParamKey& key)
    {
        const Preset::PresetData defaults = Interface().CaptureDefaults();
        return std::get<Preset::PresetParam<float>>(defaults.m_params.at(key)).m_value.Get();
    }
    bool HasRow(const std::string& sName)
    {
        const std::vector<std::string> rows = FileRows();
        return std::find(rows.begin(), rows.end(), sName) != rows.end();
    }
    // Names as the browser shows them, from top to bottom and without the extension: "Good.xml" is
    // listed as "Good". The two built-in entries take the first two rows.
    std::vector<std::string> FileRows()
    {
        std::vector<std::string> rows;
        for (const UI::FileExplorer::Row& row : m_pWindow->GetBrowser()->GetRows())
            rows.push_back(row.m_strName.CString());
        return rows;
    }

    // Declared before m_pPlugin, since members are initialised in this order and the constructor
    // asks m_home for the plug-in.
    PresetTestHome m_home;
    Plugin* m_pPlugin;
    UI::PresetWindow* m_pWindow = nullptr;
    UI::Dialog::Preset* m_pDialog = nullptr;
};

TEST_F(PresetWindowTest, DockedTheChildrenTakeTheirPlacesInTheLockedDialog)
{
    UI::PresetWindow* pWindow = OpenWindow();
    // The arguments are left, right, top and bottom, with both ends inside the rectangle, so this
    // is 521 wide and 390 high.
    EXPECT_EQ(pWindow->GetRect(), UI::Rect(0, 520, 0, 389));
    struct Place {
        UI::Window* pWindow;
        int x, y, w, h;
    };
    // Given as position and size. The first five buttons of the right column are 20 high and start
    // 24 apart, which leaves 4 between neighbours.
    const Place kPlaces[] = {
        {pWindow->GetBrowser(), 7, 50, 430, 285},          {pWindow->GetAddButton(), 447, 50, 65, 20},
        {pWindow->GetDeleteButton(), 447, 74, 65, 20},     {pWindow->GetUpdateButton(), 447, 98, 65, 20},
        {pWindow->GetCompareButton(), 447, 122, 65, 20},   {pWindow->GetNewFolderButton(), 447, 146, 65, 20},
        {pWindow->GetCloseButton(), 447, 363, 65, 20},     {pWindow->GetHelpButton(), 422, 363, 20, 20},
        {pWindow->GetChangeFolderButton(), 7, 363, 85, 20}, {pWindow->GetDockButton(), 97, 363, 85, 20},
    };
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.pWindow->GetName().CString());
        // Turns the size into inclusive edges: Add at 447, 50 with 65 by 20 covers 447 to 511 and
        // 50 to 69.
        EXPECT_EQ(place.pWindow->GetRect(), UI::Rect(place.x, place.x + place.w - 1, place.y, place.y + place.h - 1));
    }
    EXPECT_EQ(pWindow->GetShowAtStartupCheckBox()->GetRect().top, 176);
    EXPECT_TRUE(pWindow->GetShowAtStartupCheckBox()->IsChecked()); // "PresetShowAtStartup" is on by default
    EXPECT_EQ(pWindow->GetSortLabel()->GetRect().left, 7);
    EXPECT_EQ(pWindow->GetSortLabel()->GetRect().top, 35);
    EXPECT_EQ(pWindow->GetSortButton(0)->GetRect().top, 36);
    EXPECT_EQ(pWindow->GetDockButton()->GetCaptionText(), String("Undock"));

    // The chain: browser, Add, Delete, Update, Compare, New Folder, the box,
    // Change folder, Undock, Close, the sort buttons; no help button.
    std::vector<UI::Window*> chain;
    pWindow->GetFocusWindows(chain);
    // Ten windows from the browser to Close, at 0 to 9, then the three sort buttons at 10 to 12.
    // The help button would make it 14.
    ASSERT_EQ(chain.size(), 13u);
    EXPECT_EQ(chain[0], static_cast<UI::Window*>(pWindow->GetBrowser()));
    EXPECT_EQ(chain[1], static_cast<UI::Window*>(pWindow->GetAddButton()));
    EXPECT_EQ(chain[9], static_cast<UI::Window*>(pWindow->GetCloseButton()));
    EXPECT_EQ(chain[12], static_cast<UI::Window*>(pWindow->GetSortButton(2)));
}

TEST_F(PresetWindowTest, AFreshEditorSelectsDefaultAndTheBuiltInEntriesCannotBeDeletedOrUpdated)
{
    UI::PresetWindow* pWindow = OpenWindow();
    EXPECT_EQ(Hub().GetCurrentPresetName(), String("<Default>"));
    EXPECT_EQ(pWindow->GetBrowser()->GetLastSelectedFile().Get(), String("<Default>"));
    // The folder of a new home is empty, so only the built-in entries are listed.
    EXPECT_EQ(FileRows(), std::vector<std::string>({"<Working Settings>", "<Default>"}));
    for (const char* pEntry : {"<Working Settings>", "<Default>"}) {
        Choose(pEntry);
        Apply();
        // A modified state is what enables Update for an ordinary preset, so with it set the
        // button can be off only because of the entry chosen.
        pWindow->SetModified(true);
        EXPECT_FALSE(pWindow->GetDeleteButton()->IsEnabled()) << pEntry;
        EXPECT_FALSE(pWindow->GetUpdateButton()->IsEnabled()) << pEntry;
        pWindow->onUpdate(); // nothing to write
        // An update that succeeds clears the flag, so its still being set shows that onUpdate
        // wrote nothing.
        EXPECT_TRUE(pWindow->IsModified());
    }
}

TEST_F(PresetWindowTest, ChoosingAFilterOnlyPresetChangesOnlyTheFilters)
{
    // The file holds factory values and has only "Filter" on, so choosing it may reset the filters
    // and must leave everything else.
    WritePreset("Filters.xml", Interface().CaptureDefaults(), {"Filter"});
    UI::PresetWindow* pWindow = OpenWindow();
    // Both categories are moved away from their defaults first. Otherwise the filter would pass
    // without being set, and the distortion would look untouched even if it had been reset.
    const Preset::PresetParamKey filter = MoveFirstFloat("Filter");
    const Preset::PresetParamKey distortion = MoveFirstFloat("Distortion");
    const float fMovedDistortion = CurrentValue(distortion);
    pWindow->SetModified(true);
    Choose(PathText("Filters.xml"));
    Apply();
    EXPECT_EQ(CurrentValue(filter), DefaultValue(filter));
    EXPECT_EQ(CurrentValue(distortion), fMovedDistortion);
    EXPECT_FALSE(pWindow->IsModified());
    EXPECT_EQ(Hub().GetCurrentPresetName(), PathText("Filters.xml"));

    // "<Default>" takes every category back to the factory settings.
    Choose("<Default>");
    Apply();
    EXPECT_EQ(CurrentValue(distortion), DefaultValue(distortion));
}

TEST_F(PresetWindowTest, CompareSwitchesBetweenTheChangedSettingsAndTheSelectedPreset)
{
    // All eight categories are on, so the distortion value moved below belongs to what the preset
    // sets.
    WritePreset("Plain.xml", Interface().CaptureDefaults(), {"Global", "Meters", "Distortion", "BoxModeler", "Delay",
                                                               "Limiter", "Dynamics", "Filter"});
    UI::PresetWindow* pWindow = OpenWindow();
    Choose(PathText("Plain.xml"));
    Apply();
    // Moved after the preset is chosen, so the live settings differ from the selected preset and
    // Compare has two states to switch between.
    const Preset::PresetParamKey key = MoveFirstFloat("Distortion");
    const float fChanged = CurrentValue(key);
    pWindow->SetModified(true);

    // The first press shows the preset's own value and clears the modified flag; the changed
    // settings have to be kept aside meanwhile.
    pWindow->onCompare();
    Apply();
    EXPECT_EQ(CurrentValue(key), DefaultValue(key));
    EXPECT_FALSE(pWindow->IsModified());
    // The second press brings back both the changed value and the modified flag. The current
    // preset's name stays the same through both.
    pWindow->onCompare();
    Apply();
    EXPECT_EQ(CurrentValue(key), fChanged);
    EXPECT_TRUE(pWindow->IsModified());
    EXPECT_EQ(Hub().GetCurrentPresetName(), PathText("Plain.xml"));
}

TEST_F(PresetWindowTest, ChoosingOrRenamingWritesOnlyItsStampAndKeepsTheRestOfTheFile)
{
    // A file with an element no record carries and a disabled category
    // that holds parameters.
    WritePreset("Kept.xml", Interface().CaptureDefaults(), {"Global", "Distortion", "Filter"});
    std::string text = ReadText(Folder() / "Kept.xml");
    const std::string sFilter = "<Filter Enabled=\"1\"";
    ASSERT_NE(text.find(sFilter), std::string::npos);
    // Only the switch is changed, so the parameters of the category stay in the file. A save that
    // wrote the file anew from the record could lose them, or the unknown element added next.
    text.replace(text.find(sFilter), sFilter.size(), "<Filter Enabled=\"0\"");
    text.replace(text.find("<BoxModeler"), 0, "<Unknown Extra=\"x\" />\n    ");
    WriteText(Folder() / "Kept.xml", text);
    std::string readOnly = text;
    // Inserted just before an attribute of the root element, so it becomes one too. This mark is
    // part of the preset's text and has nothing to do with the file's permissions.
    readOnly.replace(readOnly.find("PresetVer"), 0, "ReadOnly=\"1\" ");
    WriteText(Folder() / "Locked.xml", readOnly);

    UI::PresetWindow* pWindow = OpenWindow();
    // The read-only preset gets its stamp as well. It comes last and so is still selected for the
    // button checks after the loop.
    for (const char* pName : {"Kept.xml", "Locked.xml"}) {
        SCOPED_TRACE(pName);
        const std::string sBefore = ReadText(Folder() / pName);
        Choose(PathText(pName));
        Apply();
        const std::string sAfter = ReadText(Folder() / pName);
        EXPECT_NE(sAfter.find("LastUsed="), std::string::npos);
        EXPECT_EQ(Without(sAfter, "LastUsed"), Without(sBefore, "LastUsed"));
    }
    EXPECT_FALSE(pWindow->GetDeleteButton()->IsEnabled()); // "Locked" is read-only
    pWindow->SetModified(true);
    EXPECT_FALSE(pWindow->GetUpdateButton()->IsEnabled());

    // Names with a refused character are not taken.
    for (const char* pTyped : {"A:B", "Why?"}) {
        // The refused name leaves the file where it was, and RenamePath returns the old path.
        UI::Native::InlineEditorScript::Get().QueueAccept(pTyped);
        EXPECT_EQ(pWindow->GetBrowser()->RenamePath(PathText("Kept.xml"), false), PathText("Kept.xml")) << pTyped;
    }
    // A rename in the browser: the moved file gets its LastModified only.
    const std::string sBefore = ReadText(Folder() / "Kept.xml");
    // Typed without an extension; the file keeps its ".xml".
    UI::Native::InlineEditorScript::Get().QueueAccept("Renamed");
    const String renamed = pWindow->GetBrowser()->RenamePath(PathText("Kept.xml"), false);
    EXPECT_EQ(renamed, PathText("Renamed.xml"));
    ASSERT_TRUE(fs::exists(Folder() / "Renamed.xml"));
    EXPECT_FALSE(fs::exists(Folder() / "Kept.xml"));
    const std::string sAfter = ReadText(Folder() / "Renamed.xml");
    // The text before the rename already had the LastUsed of the choice above. Only LastModified
    // is taken out here, so a rename that dropped or changed LastUsed would fail.
    EXPECT_EQ(Without(sAfter, "LastModified"), Without(sBefore, "LastModified"));
    EXPECT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 0u); // no overwrite question
}

TEST_F(PresetWindowTest, AddWritesNumberedNewPresetsIntoTheRootWhileDefaultIsSelected)
{
    UI::PresetWindow* pWindow = OpenWindow();
    pWindow->SetModified(true);
    // Add writes the file under a free name first and then opens the editor for that name. A
    // cancel ends only the renaming, and the file keeps the name "New Preset".
    UI::Native::InlineEditorScript::Get().QueueCancel();
    pWindow->onAdd();
    EXPECT_TRUE(fs::exists(Folder() / "New Preset.xml"));
    EXPECT_FALSE(pWindow->IsModified());
    // Add has selected the new preset, so the built-in entry is chosen again to repeat the case
    // from the same start.
    Choose("<Default>");
    Apply();
    UI::Native::InlineEditorScript::Get().QueueAccept("Mine");
    pWindow->onAdd();
    Apply();
    EXPECT_TRUE(fs::exists(Folder() / "Mine.xml"));
    // "New Preset" is taken, so the second preset would be number 2; after its renaming to "Mine"
    // nothing may be left under that name.
    EXPECT_FALSE(fs::exists(Folder() / "New Preset 2.xml"));
    EXPECT_EQ(Hub().GetCurrentPresetName(), PathText("Mine.xml"));
    EXPECT_EQ(pWindow->GetBrowser()->GetLastSelectedFile().Get(), PathText("Mine.xml"));
    UI::Native::InlineEditorScript::Get().QueueCancel();
    Choose("<Default>");
    pWindow->onAdd();
    // Number 2 is free because the preset before it was renamed, so the third Add takes it and
    // does not go on to 3.
    EXPECT_TRUE(fs::exists(Folder() / "New Preset 2.xml"));
    EXPECT_EQ(UI::Native::InlineEditorScript::Get().GetFailureCount(), 0u);
}

// A link at a new preset's name, to a file not there or to a user's file,
// takes the name: the new preset goes under the next one, and nothing is
// written through the link.
TEST_F(PresetWindowTest, AddNeverWritesThroughALinkAtTheNewName)
{
    fs::create_directories(Folder());
    std::ofstream(Folder() / "user.txt") << "the user's";
    // The link's target does not exist, so fs::exists, which follows links, answers false for this
    // name. Taking that as free would create "gone.xml" through the link.
    fs::create_symlink("gone.xml", Folder() / "New Preset.xml");
    fs::create_symlink("user.txt", Folder() / "New Preset 2.xml");
    UI::PresetWindow* pWindow = OpenWindow();
    UI::Native::InlineEditorScript::Get().QueueCancel();
    pWindow->onAdd();
    EXPECT_FALSE(fs::exists(Folder() / "gone.xml"));
    EXPECT_TRUE(fs::is_symlink(Folder() / "New Preset.xml"));
    EXPECT_TRUE(fs::is_symlink(Folder() / "New Preset 2.xml"));
    std::ifstream user(Folder() / "user.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(user), std::istreambuf_iterator<char>()), "the user's");
    // symlink_status does not follow links, so a regular file here means the preset itself was
    // written under the third name.
    EXPECT_EQ(fs::symlink_status(Folder() / "New Preset 3.xml").type(), fs::file_type::regular);
}

TEST_F(PresetWindowTest, AWriteThatFailsIsToldAndKeepsTheSettingsModified)
{
    WritePreset("Target.xml", Interface().CaptureDefaults(), {"Filter"});
    UI::PresetWindow* pWindow = OpenWindow();
    Choose(PathText("Target.xml"));
    Apply();
    MoveFirstFloat("Filter");
    pWindow->SetModified(true);
    ASSERT_TRUE(pWindow->GetUpdateButton()->IsEnabled());

    // Update: the file has become a folder.
    fs::remove(Folder() / "Target.xml");
    // A folder that holds something can neither be opened for writing nor be replaced by a file,
    // so the write fails whichever way it is done, and for root too.
    fs::create_directories(Folder() / "Target.xml" / "inside");
    UI::Native::AlertScript::Get().QueueButton("OK");
    pWindow->onUpdate();
    ASSERT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 1u);
    EXPECT_NE(UI::Native::AlertScript::Get().GetCalls()[0].sMessage.Find("could not be written").m_bValid,
              false);
    // The changes exist only in the live settings after the failure, so they must still count as
    // unsaved.
    EXPECT_TRUE(pWindow->IsModified());
    EXPECT_FALSE(Hub().IsApplyWaiting());

    // Add: the preset folder is a file now.
    Choose("<Default>");
    Apply();
    pWindow->SetModified(true);
    // With a plain file at the folder's path, nothing can be created below it.
    fs::remove_all(Folder());
    WriteText(Folder(), "not a folder");
    UI::Native::AlertScript::Get().QueueButton("OK");
    pWindow->onAdd();
    // The script was not reset since the update, so its one alert is counted with the one of this
    // Add.
    EXPECT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 2u);
    EXPECT_TRUE(pWindow->IsModified());
    // The failed preset must not become the selection, as there is no file behind it.
    EXPECT_EQ(pWindow->GetBrowser()->GetLastSelectedFile().Get(), String("<Default>"));
    EXPECT_EQ(UI::Native::InlineEditorScript::Get().GetCalls().size(), 0u); // no rename began
    EXPECT_EQ(ReadText(Folder()), "not a folder");
}

TEST_F(PresetWindowTest, APresetIsWrittenAsItsFileAllowsThroughLinksAndAtAnyNameLength)
{
    // 251 letters and the 4 of ".xml" make 255, the longest file name common Linux file systems
    // take. A helper file named by adding to it could not be created.
    const std::string sLong = std::string(251, 'L') + ".xml";
    // Outside the preset folder, so a write through the link has to reach another folder.
    const fs::path target = m_home.GetHome() / "elsewhere" / "Target.xml";
    WritePreset("Locked.xml", Interface().CaptureDefaults(), {"Filter"});
    WritePreset(sLong, Interface().CaptureDefaults(), {"Filter"});
    WritePresetAt(target, Interface().CaptureDefaults(), {"Filter"});
    fs::create_symlink(target, Folder() / "Linked.xml");
    // Its user may not write it; in a folder that may be written, and by
    // its mode, which binds root too.
    fs::permissions(Folder() / "Locked.xml", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    UI::PresetWindow* pWindow = OpenWindow();

    // Chosen: the stamp is written where it may be, through the link.
    const std::string sLocked = ReadText(Folder() / "Locked.xml");
    for (const std::string& sName : {std::string("Locked.xml"), std::string("Linked.xml"), sLong}) {
        SCOPED_TRACE(sName.substr(0, 20));
        const std::string sBefore = ReadText(Folder() / sName);
        Choose(PathText(sName));
        Apply();
        EXPECT_EQ(Hub().GetCurrentPresetName(), PathText(sName));
        // Compares two truths, so it checks both directions: the text of "Locked.xml" must be
        // unchanged, and that of the other two must differ because of the new stamp.
        EXPECT_EQ(ReadText(Folder() / sName) == sBefore, sName == "Locked.xml");
    }
    EXPECT_TRUE(fs::is_symlink(Folder() / "Linked.xml"));
    EXPECT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 0u);

    // Updated: the locked file is told and kept; the others take the change.
    for (const std::string& sName : {std::string("Locked.xml"), std::string("Linked.xml"), sLong}) {
        SCOPED_TRACE(sName.substr(0, 20));
        // Clears the calls and any unused answer of the pass before, so the counts below belong to
        // this file alone.
        UI::Native::AlertScript::Get().Reset();
        Choose(PathText(sName));
        Apply();
        // Choosing the file has just put the filter back to its stored default, so the move is a
        // real change in each pass.
        MoveFirstFloat("Filter");
        pWindow->SetModified(true);
        ASSERT_TRUE(pWindow->GetUpdateButton()->IsEnabled());
        const std::string sBefore = ReadText(Folder() / sName);
        UI::Native::AlertScript::Get().QueueButton("OK");
        pWindow->onUpdate();
        const auto& calls = UI::Native::AlertScript::Get().GetCalls();
        if (sName == "Locked.xml") {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].sMessage.Find("The preset \"Locked\" could not be written: ").m_bValid, true)
                << calls[0].sMessage.CString();
            EXPECT_EQ(ReadText(Folder() / sName), sLocked);
            EXPECT_TRUE(pWindow->IsModified());
        } else {
            EXPECT_EQ(calls.size(), 0u);
            EXPECT_NE(ReadText(Folder() / sName), sBefore);
            EXPECT_FALSE(pWindow->IsModified());
        }
    }
    EXPECT_TRUE(fs::is_symlink(Folder() / "Linked.xml"));
    // The link still leads to its target, so the update changed the file behind it and did not put
    // a new file in the link's place.
    EXPECT_EQ(fs::read_symlink(Folder() / "Linked.xml"), target);
    std::vector<std::string> vNames;
    for (const auto& entry : fs::directory_iterator(Folder()))
        vNames.push_back(entry.path().filename().string());
    // The iterator's order is unspecified. In byte order the name of L's comes before "Linked",
    // and "Linked" before "Locked". The exact list also shows that saving left no helper file
    // behind.
    std::sort(vNames.begin(), vNames.end());
    EXPECT_EQ(vNames, (std::vector<std::string>{sLong, "Linked.xml", "Locked.xml"}));
}

TEST_F(PresetWindowTest, DeletingTheSelectedPresetSelectsTheWorkingSettings)
{
    WritePreset("Gone.xml", Interface().CaptureDefaults(), {"Filter"});
    UI::PresetWindow* pWindow = OpenWindow();
    Choose(PathText("Gone.xml"));
    Apply();
    // A refusal must change nothing, neither the file nor the current preset, so the same preset
    // can be deleted in the second half.
    UI::Native::AlertScript::Get().QueueButton("No");
    pWindow->onDelete();
    EXPECT_TRUE(fs::exists(Folder() / "Gone.xml"));
    EXPECT_EQ(Hub().GetCurrentPresetName(), PathText("Gone.xml"));
    UI::Native::AlertScript::Get().QueueButton("Yes");
    pWindow->onDelete();
    EXPECT_FALSE(fs::exists(Folder() / "Gone.xml"));
    // The live settings no longer have a preset behind them, so the selection goes to the working
    // settings and not to "<Default>", in the hub and in the browser alike.
    EXPECT_EQ(Hub().GetCurrentPresetName(), String("<Working Settings>"));
    EXPECT_EQ(pWindow->GetBrowser()->GetLastSelectedFile().Get(), String("<Working Settings>"));
}

TEST_F(PresetWindowTest, ChangeFolderTakesTheChosenFolderAndACancelChangesNothing)
{
    WritePreset("Here.xml", Interface().CaptureDefaults(), {"Filter"});
    fs::create_directories(m_home.GetHome() / "Other");
    WritePresetAt(m_home.GetHome() / "Other" / "There.xml", Interface().CaptureDefaults(), {"Filter"});
    UI::PresetWindow* pWindow = OpenWindow();
    UI::Native::FileDialog::Script::Get().QueueCancel();
    pWindow->onChangeFolder();
    // The folder is kept with a slash at its end, so the expected text adds one to the path.
    EXPECT_EQ(Preset::GetPresetFolder(*m_pPlugin), String(Folder().c_str()) + "/");
    EXPECT_TRUE(HasRow("Here"));

    UI::Native::FileDialog::Script::Get().QueuePaths({String((m_home.GetHome() / "Other").c_str()) + "/"});
    pWindow->onChangeFolder();
    EXPECT_EQ(Preset::GetPresetFolder(*m_pPlugin), String((m_home.GetHome() / "Other").c_str()) + "/");
    EXPECT_TRUE(HasRow("There"));
    // The old folder's row must be gone, which shows that the list was replaced and not added to.
    EXPECT_FALSE(HasRow("Here"));
}

TEST_F(PresetWindowTest, NewFolderIsOffAtTwentyFolders)
{
    // One short of the limit, so the button is still on. The preset folder itself does not count
    // among the twenty.
    for (int i = 1; i <= 19; ++i)
        fs::create_directories(Folder() / ("Folder " + std::to_string(i)));
    UI::PresetWindow* pWindow = OpenWindow();
    EXPECT_TRUE(pWindow->GetNewFolderButton()->IsEnabled());
    // The cancel refuses only the renaming; the folder has been created and stays "New Folder",
    // the twentieth.
    UI::Native::InlineEditorScript::Get().QueueCancel();
    pWindow->onNewFolder();
    EXPECT_TRUE(fs::exists(Folder() / "New Folder"));
    EXPECT_FALSE(pWindow->GetNewFolderButton()->IsEnabled());
}

TEST_F(PresetWindowTest, SortingByLastUseAndByNameWithTiesInByteOrder)
{
    Preset::PresetData data = Interface().CaptureDefaults();
    for (const char* pName : {"beta.xml", "Alpha.xml", "alpha.xml", "Used.xml", "Later.xml"})
        WritePreset(pName, data, {"Filter"});
    for (const auto& [pName, pStamp] : {std::pair("Used.xml", "100"), std::pair("Later.xml", "200")}) {
        std::string text = ReadText(Folder() / pName);
        // The stamp goes in as a root attribute. "Later" gets 200 and "Used" 100, so the order by
        // use is the reverse of the order by creation and cannot come from the latter.
        text.replace(text.find("PresetVer"), 0, std::string("LastUsed=\"") + pStamp + "\" ");
        WriteText(Folder() / pName, text);
    }
    OpenWindow();
    const std::vector<std::string> kTop = {"<Working Settings>", "<Default>"};
    auto withTop = [&](std::vector<std::string> v) {
        v.insert(v.begin(), kTop.begin(), kTop.end());
        return v;
    };
    // Case is ignored first, which puts "Later" between "beta" and "Used". "Alpha" and "alpha" are
    // then equal, and the byte order decides: 'A' is 65 and 'a' is 97.
    EXPECT_EQ(FileRows(), withTop({"Alpha", "alpha", "beta", "Later", "Used"}));
    m_pWindow->GetSortButton(2)->PerformClick();
    EXPECT_EQ(m_pWindow->GetBrowser()->GetSortMode(), UI::PresetExplorerView::kSortByLastUsed);
    // The newest stamp comes first. The three presets without a stamp follow in the order by name,
    // and the built-in entries stay on top in either mode.
    EXPECT_EQ(FileRows(), withTop({"Later", "Used", "Alpha", "alpha", "beta"}));
}

TEST_F(PresetWindowTest, ACorruptPresetFileIsRefusedCleanly)
{
    WritePreset("Good.xml", Interface().CaptureDefaults(), {"Filter"});
    const std::string sGood = ReadText(Folder() / "Good.xml");
    // Half of a good file starts as a preset should but ends before its elements are closed; the
    // empty file has nothing to read at all.
    WriteText(Folder() / "Broken.xml", sGood.substr(0, sGood.size() / 2));
    WriteText(Folder() / "Empty.xml", "");
    UI::PresetWindow* pWindow = OpenWindow();
    for (const char* pName : {"Broken.xml", "Empty.xml"}) {
        SCOPED_TRACE(pName);
        const std::string sBefore = ReadText(Folder() / pName);
        Choose(PathText(pName));
        Apply();
        // The entry selected when the window opened stays current, as a refused file must not take
        // its place. No apply may be left waiting either, or it could still run later.
        EXPECT_EQ(Hub().GetCurrentPresetName(), String("<Default>"));
        EXPECT_FALSE(Hub().IsApplyWaiting());
        // The LastUsed stamp is for presets that were read, so a refused file keeps every byte.
        EXPECT_EQ(ReadText(Folder() / pName), sBefore);
        // A broken file can still be deleted from the manager.
        EXPECT_TRUE(pWindow->GetDeleteButton()->IsEnabled());
    }
    // Sorted by date, unreadable files come last, by name.
    pWindow->GetSortButton(1)->PerformClick();
    EXPECT_EQ(FileRows(), std::vector<std::string>({"<Working Settings>", "<Default>", "Good", "Broken", "Empty"}));
}

TEST_F(PresetWindowTest, ATooDeepFileOrNoRegularFileIsRefusedAsAnyUnreadablePreset)
{
    WritePreset("Good.xml", Interface().CaptureDefaults(), {"Filter"});
    std::string sDeep = ReadText(Folder() / "Good.xml");
    const size_t uGlobal = sDeep.find("<Global");
    ASSERT_NE(uGlobal, std::string::npos);
    std::string sNest;
    // Opens 100000 elements and closes none. A reader that called itself for each level would need
    // as many nested calls.
    for (int n = 0; n < 100000; ++n)
        sNest += "<a>";
    sDeep.insert(uGlobal, sNest);
    WriteText(Folder() / "Deep.xml", sDeep);
    // Opening a FIFO for reading normally blocks until a writer comes. The check after OpenWindow
    // covers the listing of the folder, and the one in the loop covers the choice.
    TestFifo fifo((Folder() / "Fifo.xml").string());
    // The name is in the folder, but its target does not exist, so the entry can be listed and not
    // opened.
    fs::create_symlink(Folder() / "Gone.xml", Folder() / "Dangling.xml");

    UI::PresetWindow* pWindow = OpenWindow();
    EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
    for (const char* pName : {"Deep.xml", "Fifo.xml", "Dangling.xml"}) {
        SCOPED_TRACE(pName);
        Choose(PathText(pName));
        Apply();
        EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
        EXPECT_EQ(Hub().GetCurrentPresetName(), String("<Default>"));
        EXPECT_FALSE(Hub().IsApplyWaiting());
        EXPECT_FALSE(pWindow->GetUpdateButton()->IsEnabled());
    }
    EXPECT_EQ(ReadText(Folder() / "Deep.xml"), sDeep);
    EXPECT_TRUE(fs::is_fifo(Folder() / "Fifo.xml"));
    EXPECT_TRUE(fs::is_symlink(Folder() / "Dangling.xml"));
    // A refused choice is silent; the alerts belong to writes that fail.
    EXPECT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 0u);
}

TEST_F(PresetWindowTest, ExpandAllFoldersIsRememberedAndTheMenuStaysInsideTheFrame)
{
    fs::create_directories(Folder() / "One" / "Two");
    // Two levels down, so its row appears only when both folders are open.
    WritePreset("One/Two/Deep.xml", Interface().CaptureDefaults(), {"Filter"});
    UI::PresetWindow* pWindow = OpenWindow();
    UI::PresetExplorerView* pBrowser = pWindow->GetBrowser();
    // Without the frame's shared menu the click is not handled.
    EXPECT_FALSE(pBrowser->RightDown(UI::Point(5, 5), 0));

    auto* pMenu = new UI::OrvaneProperMenu(&GetFrame(), nullptr, "Shared Context Menu");
    GetFrame().SetContextMenu(pMenu);
    // Near the browser's right edge a menu opened at the pointer is likeliest to run past the
    // frame. The right edge of a rectangle is inclusive, so the last column allowed is the width
    // minus 1.
    EXPECT_TRUE(pBrowser->RightDown(UI::Point(pBrowser->GetWidth() - 2, 5), 0));
    EXPECT_LE(pMenu->GetRect().right, GetFrame().GetSize().x - 1);
    EXPECT_GE(pMenu->GetRect().left, 0);

    pBrowser->SetAllFoldersExpanded(1);
    EXPECT_TRUE(HasRow("Deep"));
    // The window and its browser are gone after this, so pBrowser must not be used below. The
    // plug-in belongs to m_home and still holds the preferences.
    m_pFrame.reset(); // the view writes its folders as it goes
    const String remembered = m_pPlugin->GetPreferences().GetString("FileExplorer/ExpandedFolders", String());
    EXPECT_TRUE(remembered.Find("One/Two").m_bValid) << remembered.CString();
}

// Every press of "Expand All Folders" lists every folder again; the
// remembered list, stored with the preferences, keeps each once.
TEST_F(PresetWindowTest, TheRememberedFoldersHoldEachFolderOnce)
{
    for (const char* pFolder : {"One/Two", "One/Three", "Four"})
        fs::create_directories(Folder() / pFolder);
    const String one = PathText("One"), four = PathText("Four");
    // A stored list that earlier versions let grow reads each folder once,
    // in its first place.
    m_pPlugin->GetPreferences().SetString("FileExplorer/ExpandedFolders",
                                          String::Join("|", {four, one, four, one, four}));
    // Built directly and without Refresh, because the stored list is read on construction and must
    // be checked before a scan can change it. The preference therefore has to be set before this
    // line.
    m_pWindow = new UI::PresetWindow(&GetFrame(), nullptr, m_pPlugin, 14, UI::Point(0, 0), nullptr);
    UI::PresetExplorerView* pBrowser = m_pWindow->GetBrowser();
    ASSERT_FALSE(pBrowser->IsScanned());
    EXPECT_EQ((std::vector<String>{four, one}), pBrowser->m_vExpandedFolders);

    pBrowser->EnsureScanned();
    for (int n = 0; n < 10; ++n)
        pBrowser->SetAllFoldersExpanded(1);
    std::vector<String> vSorted = pBrowser->m_vExpandedFolders;
    std::sort(vSorted.begin(), vSorted.end());
    // Sorting brings equal paths together, so finding no equal neighbours means that no folder is
    // in the list twice.
    EXPECT_EQ(std::adjacent_find(vSorted.begin(), vSorted.end()), vSorted.end());
    // The root and its four folders.
    EXPECT_EQ(pBrowser->m_vExpandedFolders.size(), 5u);
    // Collapsing empties the whole list, the root's entry included.
    pBrowser->SetAllFoldersExpanded(0);
    EXPECT_TRUE(pBrowser->m_vExpandedFolders.empty());
}

TEST_F(PresetWindowTest, APresetChosenAfterARebuildReachesTheNewElements)
{
    WritePreset("Dist.xml", Interface().CaptureDefaults(), {"Distortion"});
    UI::PresetWindow* pWindow = OpenWindow();

    // A new hub with the window open.
    m_pPlugin->Initialize();
    // Moved only after the new hub is in place, so the open window must reach the hub and elements
    // in use now for the value to come back.
    Preset::PresetParamKey key = MoveFirstFloat("Distortion");
    Choose(PathText("Dist.xml"));
    Apply();
    EXPECT_EQ(CurrentValue(key), DefaultValue(key));
    EXPECT_EQ(Hub().GetCurrentPresetName(), PathText("Dist.xml"));

    // A prepare replaces the elements the built-in records refer to.
    m_pPlugin->Reprepare();
    // Both categories are moved again on the elements the prepare has put in, so the built-in
    // record has to find these and not the ones it was made with.
    key = MoveFirstFloat("Distortion");
    const Preset::PresetParamKey filter = MoveFirstFloat("Filter");
    // Not modified: choosing takes the working record as it was captured.
    pWindow->SetModified(false);
    Choose("<Default>");
    Apply();
    EXPECT_EQ(CurrentValue(filter), DefaultValue(filter));
    // "<Default>" has reset the distortion too, so it is moved once more to give the file
    // something to change.
    key = MoveFirstFloat("Distortion");
    Choose(PathText("Dist.xml"));
    Apply();
    EXPECT_EQ(CurrentValue(key), DefaultValue(key));
}

TEST_F(PresetWindowTest, AClickedPresetLeavesTheStateTheHostsPresetRequestGives)
{
    Preset::PresetData data = Interface().CaptureDefaults();
    // Changes one value in the record only; the live parameter stays at its default until the
    // preset is applied. The preset thus differs from the factory settings, and a request that did
    // nothing would show.
    for (auto& entry : data.m_params) {
        auto* pParam = std::get_if<Preset::PresetParam<float>>(&entry.second);
        if (pParam && pParam->m_strCategory == "Filter") {
            pParam->m_value = checked_value<float>(pParam->m_param.GetRange().m_max);
            break;
        }
    }
    WritePreset("Bright Lead.xml", data, {"Global", "Meters", "Distortion", "BoxModeler", "Delay", "Limiter",
                                          "Dynamics", "Filter"});
    UI::PresetWindow* pWindow = OpenWindow();
    UI::PresetExplorerView* pBrowser = pWindow->GetBrowser();
    ASSERT_EQ(FileRows().at(2), "Bright Lead");
    // The middle of the third row, below the two built-in entries. With rows 16 high this gives
    // 40, inside 32 to 47.
    const int y = 2 * pBrowser->GetRowHeight() + pBrowser->GetRowHeight() / 2;
    // Sent through the frame to the browser, so the browser's own mouse handling picks the row;
    // Choose would pass it by.
    GetFrame().SendMouseEventToWindow(0, pBrowser, UI::Point(100, y), 0, 0);
    GetFrame().SendMouseEventToWindow(1, pBrowser, UI::Point(100, y), 0, 0);
    Apply();
    ASSERT_EQ(Hub().GetCurrentPresetName(), PathText("Bright Lead.xml"));
    const uint32_t uSize = m_pPlugin->GetStateSize();
    std::vector<uint8_t> chosen(uSize);
    ASSERT_TRUE(m_pPlugin->SaveState(uSize, chosen.data()));

    // A second instance takes the same file through the host's request.
    const std::unique_ptr<Plugin> pOther = m_home.MakeOtherPlugin();
    Plugin& other = *pOther;
    // Kept in a named string because the record stores only a pointer, which must stay valid
    // through the request. The message buffer is held the same way, with its size beside it.
    const std::string sPath = PathText("Bright Lead.xml").CString();
    char message[256] = {};
    DSP::PresetRequestRecord record{sPath.c_str(), message, sizeof message, 0};
    ASSERT_TRUE(other.EditorExtension(int32_t(DSP::PresetRequest::kApplyFile), &record)) << message;
    Apply();
    // The comparison below uses one size for both states, so a difference has to stop the test
    // here before it reads past the shorter one.
    ASSERT_EQ(other.GetStateSize(), uSize);
    std::vector<uint8_t> requested(uSize);
    ASSERT_TRUE(other.SaveState(uSize, requested.data()));

    // Element by element: each a 32-bit length and its bytes.
    size_t uOffset = 0;
    // Compares one element at a time so that a failure names the element. With a first length of
    // 12, bytes 0 to 15 are compared and the next element starts at 16. The condition makes sure
    // that the 4 bytes of a length are there to read.
    for (unsigned uElement = 0; uOffset + 4 <= uSize; ++uElement) {
        uint32_t uLength = 0;
        // Copied and not read through a pointer, since an element can start at any offset and the
        // length need not be aligned.
        std::memcpy(&uLength, chosen.data() + uOffset, 4);
        // A length that runs past the end stops the test before the comparison could leave the
        // buffers.
        ASSERT_LE(uOffset + 4 + uLength, uSize);
        EXPECT_TRUE(std::equal(chosen.begin() + long(uOffset), chosen.begin() + long(uOffset + 4 + uLength),
                               requested.begin() + long(uOffset)))
            << "element " << uElement;
        uOffset += 4 + uLength;
    }
}

TEST_F(PresetWindowTest, ThePresetFramePlacesItsChildInsideTheBorder)
{
    auto* pChild = new UI::Window(&GetFrame(), nullptr, "Child");
    auto* pFrameWindow = new UI::PresetFrame(&GetFrame(), nullptr, "Preset Frame", pChild, true);
    // The child was created under the frame itself, so it is handed to the border window, which
    // exists only now.
    pChild->SetParent(pFrameWindow, &GetFrame());
    EXPECT_EQ(pFrameWindow->GetWidth(), 250);
    pFrameWindow->SetRect(0, 0, 571, 390);
    // The border takes 48 on the left and right and 29 at the top and bottom: 571 less 96 leaves
    // 475, and 390 less 58 leaves 332.
    EXPECT_EQ(pChild->GetRect(), UI::Rect(48, 48 + 475 - 1, 29, 29 + 332 - 1));
    EXPECT_EQ(pFrameWindow->GetInterior(), UI::Rect(48, 48 + 570 - 96, 29, 29 + 389 - 58));

    const UI::DIBits::Ptr pEdge = pFrameWindow->GetTopEdge();
    ASSERT_TRUE(pEdge);
    EXPECT_EQ(pEdge->m_nWidth, 571 - 96);
    pFrameWindow->SetRect(0, 0, 571, 390);
    // Compares the pointers, not the pixels, so even an identical picture built again would fail.
    EXPECT_EQ(pFrameWindow->GetTopEdge(), pEdge); // the same size: nothing rebuilt
    pFrameWindow->SetRect(0, 0, 572, 390);
    EXPECT_NE(pFrameWindow->GetTopEdge(), pEdge);
    EXPECT_EQ(pFrameWindow->GetTopEdge()->m_nWidth, 572 - 96);

    // Smaller than its corners: corners only, and the child is never negative.
    pFrameWindow->SetRect(0, 0, 60, 40);
    EXPECT_FALSE(pFrameWindow->GetTopEdge());
    // 60 less 96 would be -36 and 40 less 58 would be -18; both stop at 0.
    EXPECT_EQ(pChild->GetWidth(), 0);
    EXPECT_EQ(pChild->GetHeight(), 0);
}

TEST_F(PresetWindowTest, TheGlareSitsAtItsCornersOverTheChildren)
{
    auto* pFrameWindow = new UI::PresetFrame(&GetFrame(), nullptr, "Preset Frame", nullptr, true);
    pFrameWindow->SetRect(0, 0, 300, 200);
    pFrameWindow->Show();
    UI::MemoryDrawContext dc("Glare");
    dc.Resize(UI::Point(300, 200));
    pFrameWindow->Paint(dc);
    const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
    // The index adds the column directly to row times stride, so the stride counts pixels and not
    // bytes. The mask keeps the lowest 8 bits of the pixel.
    auto blue = [&](int x, int y) { return pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xFFu; };
    // The glare is a white mask: its middle lifts the dark interior, and the
    // right-hand glare begins at x 237.
    EXPECT_GT(blue(237 + 10, 51 + 10), blue(150, 100));
    // One column left of the glare, in a row it covers, must look like the plain interior. This
    // fixes where it begins, while the check above only shows that it is there.
    EXPECT_EQ(blue(236, 61), blue(150, 100));
}

} // namespace
