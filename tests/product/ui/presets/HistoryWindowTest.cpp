// The undo history over a real product instance: steps, undo and redo load
// the state chunks they recorded, the depth trims the oldest steps, the
// store slots follow the steps, and the history outlives the window.

#include "base/ResourceManager.h"
#include "platform/RunLoop.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginFactory.h"
#include "presets/HistoryFile.h"
#include "presets/HistoryFileTestSupport.h"
#include "product/dsp/Transform.h"
#include "product/ui/presets/HistoryAdaptor.h"
#include "product/ui/presets/HistoryDialog.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/PresetDialog.h"
#include "product/ui/presets/PresetFrame.h"
#include "product/ui/presets/PresetWindow.h"
#include "ui/core/Text.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "product/ui/presets/PresetExplorerView.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "params/EnumParam.h"
#include "ui/core/Palette.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/UITestSupport.h"
#include "ui/lists/ListBox.h"
#include "ui/widgets/Button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Keeps the real button's click handling, which the tests drive with PerformClick, and leaves out
// only the painting.
class TestButton : public UI::Button {
public:
    TestButton(UI::Frame* pFrame, UI::Window* pParent, const String& name)
        : Button(pFrame, pParent, name, kMomentary)
    {
    }
    void Paint(UI::DrawContext&) override {}
};

// A real list box without painting, so selection, clicks and row texts behave as in the product.
// The colours serve only to fill the constructor.
class TestList : public UI::ListBox {
public:
    TestList(UI::Frame* pFrame, UI::Window* pParent)
        : ListBox(pFrame, pParent, "ListBox", 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0xFFC0C0C0u, nullptr, nullptr,
                  0xFF202020u, 0xFFFFFFFFu)
    {
    }
    void Paint(UI::DrawContext&) override {}
};

// Stands in for the product's adaptor so that a test can pick the depth by writing m_uDepthIndex,
// without going through a parameter. It also supplies the plain controls above.
class TestAdaptor : public UI::HistoryAdaptor {
public:
    UI::Window* CreateButton(UI::Frame* pFrame, UI::Window* pParent, const String& name, const String&) override
    {
        return new TestButton(pFrame, pParent, name);
    }
    UI::ListBox* CreateListBox(UI::Frame* pFrame, UI::Window* pParent) override
    {
        return new TestList(pFrame, pParent);
    }
    uint32_t GetDialogForegroundColor(UI::Palette*) override { return 0xFFFFFFFFu; }
    uint32_t GetDialogBackgroundColor(UI::Palette*) override { return 0x80000000u; }
    unsigned GetHistoryDepthIndex() override { return m_uDepthIndex; }
    unsigned GetHistoryDepthCount() override { return 4; }
    unsigned GetHistoryDepth(unsigned uIndex) override
    {
        // A depth of 0 means unlimited. The index has to be below GetHistoryDepthCount, as the
        // table is read without a check.
        static const unsigned kDepths[] = {0, 1, 3, 100};
        return kDepths[uIndex];
    }
    // The default picks a depth of 100, more steps than the tests that leave it alone ever add, so
    // nothing is trimmed in them.
    unsigned m_uDepthIndex = 3;
};

// Plays the host and answers 0 to whatever the plug-in asks.
int32_t WrapperCallback(int32_t, uint32_t, uint32_t, void*, void*)
{
    return 0;
}

// Gives the plug-in the product's own transform, and with it elements such as "Global" that the
// adaptor tests look up.
std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

class HistoryWindowTest : public UITest::FrameTest {
protected:
    // The earlier resource override is saved in the initialiser list, before the body replaces it.
    // The data folder and the transform maker are set before the plug-in is made, so that it
    // starts with both in place.
    HistoryWindowTest()
        : m_preferences("product-ui-presets"), m_previousResources(Util::ResourceManager::GetInstance().GetOverride())
    {
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        // The process id keeps test processes running side by side out of each other's history
        // files.
        m_dataRoot = std::filesystem::temp_directory_path() / ("product-ui-presets-" + std::to_string(getpid()));
        setenv("XDG_DATA_HOME", m_dataRoot.c_str(), 1);
        SetTransformMaker(&MakeProductTransform);
        m_pPlugin.reset(new Plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        // The plug-in takes the override from its settings: the layouts
        // come from the sources again.
        Util::ResourceManager::GetInstance().SetOverride(resources);
    }
    // The order matters. The frame goes first, because its history window writes its file on
    // closing and needs both the plug-in and the data folder for that. The folder is removed last,
    // after everything that could still write into it.
    ~HistoryWindowTest() override
    {
        m_pFrame.reset();
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
        Platform::RunLoop::Main().Reset();
        Util::ResourceManager::GetInstance().SetOverride(m_previousResources);
        std::filesystem::remove_all(m_dataRoot);
    }

    // The window has no parent and is given up with the frame, so a test closes it with
    // m_pFrame.reset(). Calling this again then opens a second window in a new frame, which reads
    // what the first one wrote.
    UI::HistoryWindow* MakeWindow()
    {
        auto* pWindow = new UI::HistoryWindow(&GetFrame(), nullptr, m_pPlugin.get(), &m_adaptor);
        pWindow->SetRect(0, 0, 300, 200);
        return pWindow;
    }
    // The UI side's value of the first element parameter (an on/off one),
    // which the state chunk carries.
    float Value()
    {
        float fValue = 0.0f;
        m_pPlugin->GetElementParamValue(1, 0, fValue);
        return fValue;
    }
    // On failure the ASSERT leaves only this helper. The calling test is marked as failed but runs
    // on.
    void SetValue(float fValue) { ASSERT_EQ(m_pPlugin->SetElementParamValue(1, 0, fValue), 0); }
    // Reads the texts from the list and not from the model, so the tests check what the user sees,
    // oldest step first.
    static std::vector<std::string> Rows(const UI::HistoryWindow& window)
    {
        std::vector<std::string> rows;
        for (unsigned i = 0; i < window.GetList()->GetItemCount(); ++i)
            rows.push_back(window.GetList()->GetItemText(i).CString());
        return rows;
    }
    // The history's cursor is the selected row of the list, so this expects a row to be selected.
    static unsigned Cursor(const UI::HistoryWindow& window) { return window.GetList()->GetSelection().Get(); }

    TemporaryPreferences m_preferences;
    Util::ResourceManager::OverrideSettings m_previousResources;
    std::filesystem::path m_dataRoot;
    TestAdaptor m_adaptor;
    std::unique_ptr<Plugin> m_pPlugin;
};

TEST_F(HistoryWindowTest, UndoAndRedoLoadTheRecordedStatesAndStopAtBothEnds)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    ASSERT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>"}));
    const float fInitial = Value();
    // The parameter is on/off, so 1 minus its value flips it whatever the initial state is.
    // Setting it adds no step; AddStep records the state as it is at that moment.
    SetValue(1.0f - fInitial);
    const float fFirst = Value();
    ASSERT_NE(fFirst, fInitial);
    pWindow->AddStep("Gain 1");
    // The recorded values are initial, flipped, initial. Every move between neighbours therefore
    // shows in Value(), but rows 0 and 2 look alike, which is why the cursor is checked too.
    SetValue(fInitial);
    const float fSecond = Value();
    pWindow->AddStep("Gain 2");
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>", "Gain 1", "Gain 2"}));
    EXPECT_EQ(Cursor(*pWindow), 2u);

    pWindow->Redo(); // already at the last step
    EXPECT_EQ(Cursor(*pWindow), 2u);
    pWindow->Undo();
    EXPECT_EQ(Value(), fFirst);
    pWindow->Undo();
    EXPECT_EQ(Value(), fInitial);
    EXPECT_EQ(Cursor(*pWindow), 0u);
    pWindow->Undo(); // at the first
    EXPECT_EQ(Cursor(*pWindow), 0u);
    EXPECT_EQ(Value(), fInitial);
    pWindow->Redo();
    EXPECT_EQ(Value(), fFirst);
    pWindow->Redo();
    EXPECT_EQ(Value(), fSecond);
    EXPECT_EQ(Rows(*pWindow).size(), 3u); // undo and redo never change the steps
}

TEST_F(HistoryWindowTest, AStepAfterUndoDropsTheRedoStepsAndTheSlotsPastTheCursor)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    pWindow->AddStep("one");
    pWindow->AddStep("two");
    pWindow->onStore(0); // holds "two"
    pWindow->Undo();
    pWindow->onStore(1); // holds "one"
    // The cursor is on row 1, so this drops row 2, "two", and puts "three" in its place.
    pWindow->AddStep("three");
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>", "one", "three"}));
    // Slot 0 pointed at row 2. Had it been kept, it would now recall "three", a step that was
    // never stored in it. Slot 1 points at row 1, which survived, and stays lit.
    EXPECT_FALSE(pWindow->GetModel().slots[0].IsValid());
    EXPECT_FALSE(pWindow->GetRecallButton(0)->IsEnabled());
    EXPECT_EQ(pWindow->GetRecallButton(0)->GetOpacity(), UI::HistoryWindow::kEmptySlotOpacity);
    ASSERT_TRUE(pWindow->GetModel().slots[1].IsValid());
    EXPECT_EQ(pWindow->GetModel().slots[1].Get(), 1u);
    EXPECT_TRUE(pWindow->GetRecallButton(1)->IsEnabled());
    EXPECT_EQ(pWindow->GetRecallButton(1)->GetOpacity(), 255);
}

TEST_F(HistoryWindowTest, TheDepthTrimsTheOldestStepsAndShiftsTheSlots)
{
    // The expected number counts the initial state as well: one entry plus five steps makes 6 when
    // nothing is trimmed.
    struct Case {
        unsigned uDepthIndex;
        size_t nEntriesAfterFiveSteps;
    };
    // Unlimited, a depth of 1 (trims nothing), 3, and an index outside the choices.
    for (const Case& c : {Case{0, 6}, Case{1, 6}, Case{2, 3}, Case{9, 6}}) {
        m_adaptor.m_uDepthIndex = c.uDepthIndex;
        UI::HistoryWindow* pWindow = MakeWindow();
        // The window of the previous round left its history in the file, and this one has loaded
        // it. Clearing brings every case back to the single initial entry.
        pWindow->onClear();
        pWindow->onStore(0); // the initial state
        pWindow->AddStep("1");
        pWindow->onStore(1);
        // At a depth of 3, step "3" pushes out the initial state with slot 0 and moves slot 1 from
        // row 1 to row 0. Step "4" then pushes out row "1" and slot 1 with it, and "5" leaves "3",
        // "4", "5".
        for (const char* pText : {"2", "3", "4", "5"})
            pWindow->AddStep(pText);
        EXPECT_EQ(pWindow->GetModel().entries.size(), c.nEntriesAfterFiveSteps) << c.uDepthIndex;
        EXPECT_EQ(Rows(*pWindow).back(), "5");
        EXPECT_EQ(Cursor(*pWindow), c.nEntriesAfterFiveSteps - 1);
        if (c.nEntriesAfterFiveSteps == 3) {
            // "<Initial State>" and "1" fell away with their slots.
            EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"3", "4", "5"}));
            EXPECT_FALSE(pWindow->GetModel().slots[0].IsValid());
            EXPECT_FALSE(pWindow->GetModel().slots[1].IsValid());
            EXPECT_FALSE(pWindow->GetRecallButton(1)->IsEnabled());
        } else {
            // Nothing was trimmed, so the slot still names the row it was stored from.
            EXPECT_EQ(pWindow->GetModel().slots[1].Get(), 1u);
        }
        // Closes this round's window, which writes its file, before the next round changes the
        // depth index.
        m_pFrame.reset();
    }
}

// A file written at "Unlimited" (or by another program) opens at the depth:
// its newest steps, the cursor on the last, the slots on the steps they held.
TEST_F(HistoryWindowTest, AStoredHistoryDeeperThanTheDepthOpensWithItsNewestSteps)
{
    m_adaptor.m_uDepthIndex = 0;
    UI::HistoryWindow* pWindow = MakeWindow();
    pWindow->AddStep("1");
    // Slot 0 takes row 1 and slot 1, further down, takes row 3. One will fall to the trimming and
    // the other will survive it.
    pWindow->onStore(0);
    pWindow->AddStep("2");
    pWindow->AddStep("3");
    pWindow->onStore(1);
    pWindow->AddStep("4");
    m_pFrame.reset(); // five steps written

    // Five entries against a depth of 3 means the two oldest are dropped on opening. Slot 0 named
    // row 1 and is emptied; slot 1 moves from row 3 to row 1 and still means "3".
    m_adaptor.m_uDepthIndex = 2; // 3 steps
    pWindow = MakeWindow();
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"2", "3", "4"}));
    EXPECT_EQ(Cursor(*pWindow), 2u);
    EXPECT_FALSE(pWindow->GetModel().slots[0].IsValid());
    EXPECT_FALSE(pWindow->GetRecallButton(0)->IsEnabled());
    ASSERT_TRUE(pWindow->GetModel().slots[1].IsValid());
    EXPECT_EQ(pWindow->GetModel().slots[1].Get(), 1u);
    EXPECT_TRUE(pWindow->GetRecallButton(1)->IsEnabled());
    // The next step stays within the depth.
    pWindow->AddStep("5");
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"3", "4", "5"}));
    // Adding "5" dropped one more row, so the slot moves down again, from 1 to 0, and still names
    // "3".
    EXPECT_EQ(pWindow->GetModel().slots[1].Get(), 0u);
}

TEST_F(HistoryWindowTest, RecallLoadsTheStoredStepAndKeepsTheLaterOnesAsRedo)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    const float fInitial = Value();
    pWindow->onRecall(2); // empty: nothing
    EXPECT_EQ(Cursor(*pWindow), 0u);
    pWindow->onStore(2);
    SetValue(1.0f - fInitial);
    pWindow->AddStep("changed");
    // Clicked and not called, so the connection from the button to its slot number is tested as
    // well.
    dynamic_cast<UI::Button*>(pWindow->GetRecallButton(2))->PerformClick();
    EXPECT_EQ(Value(), fInitial);
    EXPECT_EQ(Cursor(*pWindow), 0u);
    EXPECT_EQ(Rows(*pWindow).size(), 2u);
    // The recall moved the cursor to row 0 without removing row 1, so there is still a step to
    // redo.
    pWindow->Redo();
    EXPECT_EQ(Value(), 1.0f - fInitial);
}

TEST_F(HistoryWindowTest, AChosenRowBecomesTheCursorAndLoadsItsState)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    const float fInitial = Value();
    SetValue(1.0f - fInitial);
    pWindow->AddStep("changed");
    // A click on the row alone must load the state; no other method of the window is called.
    pWindow->GetList()->ClickItem(0);
    EXPECT_EQ(Value(), fInitial);
    EXPECT_EQ(Cursor(*pWindow), 0u);
}

TEST_F(HistoryWindowTest, TheHistoryOutlivesTheWindowUntilCleared)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    pWindow->AddStep("kept");
    pWindow->onStore(3);
    m_pFrame.reset(); // the window writes the file
    // The new window starts from the file alone: both rows, the cursor on the last one and slot 3
    // lit.
    pWindow = MakeWindow();
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>", "kept"}));
    EXPECT_EQ(Cursor(*pWindow), 1u);
    EXPECT_TRUE(pWindow->GetRecallButton(3)->IsEnabled());

    // Clear leaves one entry holding the initial state, and the slots have to go with the steps
    // they named.
    dynamic_cast<UI::Button*>(pWindow->GetClearButton())->PerformClick();
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>"}));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_FALSE(pWindow->GetRecallButton(i)->IsEnabled()) << i;
}

TEST_F(HistoryWindowTest, StoreWithoutASelectionLightsTheButtonAndRecallsNothing)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    const float fInitial = Value();
    // An empty list has no selection, so the store below has no row to take. The button lights up
    // all the same, but its slot names no step.
    pWindow->GetList()->Clear();
    pWindow->onStore(0);
    EXPECT_TRUE(pWindow->GetRecallButton(0)->IsEnabled());
    EXPECT_EQ(pWindow->GetRecallButton(0)->GetOpacity(), 255);
    // The value is moved away from the initial one first; otherwise a recall that wrongly loaded
    // the initial state would go unseen.
    SetValue(1.0f - fInitial);
    pWindow->onRecall(0);
    EXPECT_EQ(Value(), 1.0f - fInitial);
}

TEST_F(HistoryWindowTest, AStateThePluginRefusesLeavesTheCursorOnTheRowItReflects)
{
    // A stored history whose middle entry is of another state size.
    const uint32_t uSize = m_pPlugin->GetStateSize();
    UI::HistoryModel model;
    for (const char* pText : {"<Initial State>", "foreign", "last"}) {
        UI::HistoryEntry entry;
        // The buffer must have its full size before SaveState writes uSize bytes into it.
        entry.state.assign(uSize, 0);
        ASSERT_TRUE(m_pPlugin->SaveState(uSize, entry.state.data()));
        entry.description = pText;
        model.entries.push_back(entry);
    }
    // Four bytes too many make this a state the plug-in will not load. The entry is otherwise
    // ordinary, and the file keeps its length, as the check after opening confirms.
    model.entries[1].state.resize(uSize + 4);
    model.slots[0] = checked_value<unsigned>(1u);
    HistoryFile::PluginStateSource source(*m_pPlugin);
    // Saved before the window is made, since the window reads the file while it is constructed.
    HistoryFile::Save(source, model);

    UI::HistoryWindow* pWindow = MakeWindow();
    ASSERT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>", "foreign", "last"}));
    ASSERT_EQ(pWindow->GetModel().entries[1].state.size(), uSize + 4);
    const float fValue = Value();
    // Undo aims at row 1, is refused, and must leave the cursor on row 2. If it stayed on row 1
    // the list would show a state that the plug-in does not have.
    pWindow->Undo();
    EXPECT_EQ(Cursor(*pWindow), 2u);
    // A click moves the list's own selection first, so here the window has to put it back. The
    // recall of slot 0 reaches the same row by a third route.
    pWindow->GetList()->ClickItem(1);
    EXPECT_EQ(Cursor(*pWindow), 2u);
    pWindow->onRecall(0);
    EXPECT_EQ(Cursor(*pWindow), 2u);
    EXPECT_EQ(Value(), fValue);
    // A readable row still loads, and the cursor then stays there.
    pWindow->GetList()->ClickItem(0);
    EXPECT_EQ(Cursor(*pWindow), 0u);
    // From row 0 the next step is again the refused one, so the cursor stays where the last load
    // succeeded.
    pWindow->Redo();
    EXPECT_EQ(Cursor(*pWindow), 0u);
}

// A stored history that names slots A and B and then turns out no history
// of ours: the window opens on a fresh history with no slot lit, a recall
// after three steps stays where it is, the file is kept aside, and the one
// written at close names no slot.
TEST_F(HistoryWindowTest, ARefusedHistoryOpensWithNoSlotsAndIsKeptAside)
{
    const std::string sPath = HistoryFile::GetPath(*m_pPlugin).ToString().CString();
    Bytes file;
    // The header carries the right magic, format version and state size, so the file is not turned
    // away for these and the reader goes on to the entry and the slots.
    file.U32(HistoryFile::kMagic).U32(m_pPlugin->GetDefinition()->GetStateFormatVersion()).U32(m_pPlugin->GetStateSize());
    file.OldEntry(m_pPlugin->GetStateSize(), 0, "<Initial State>").Slot(0, 2).Slot(1, 1).U32(5);
    std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char*>(file.v.data()), std::streamsize(file.v.size()));

    UI::HistoryWindow* pWindow = MakeWindow();
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>"}));
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_FALSE(pWindow->GetRecallButton(i)->IsEnabled()) << i;
        EXPECT_EQ(pWindow->GetRecallButton(i)->GetOpacity(), UI::HistoryWindow::kEmptySlotOpacity) << i;
    }
    // These steps create rows 1 to 3, so rows 2 and 1, which the refused file gave to slots 0 and
    // 1, now exist. A slot left over from that file would move the cursor away from row 3 on
    // recall.
    for (const char* pText : {"1", "2", "3"})
        pWindow->AddStep(pText);
    pWindow->onRecall(0);
    pWindow->onRecall(1);
    EXPECT_EQ(Cursor(*pWindow), 3u);
    EXPECT_FALSE(std::filesystem::exists(sPath));
    // The file set aside has its full length, so it was kept whole and not cut at the point where
    // reading stopped.
    EXPECT_EQ(std::filesystem::file_size(sPath + ".corrupt"), file.v.size());

    m_pFrame.reset(); // writes the fresh history
    // Read back from disk: the initial state and three steps, with four empty slots. The file set
    // aside must also be unchanged by this second write.
    UI::HistoryModel model;
    HistoryFile::Load(*m_pPlugin, model);
    EXPECT_EQ(model.entries.size(), 4u);
    EXPECT_EQ(model.slots, std::vector<checked_value<unsigned>>(4));
    EXPECT_EQ(std::filesystem::file_size(sPath + ".corrupt"), file.v.size());
}

// A refused history that cannot be set aside, every name for it taken: the
// window works on a fresh history, and neither Clear nor the close touch
// the file.
TEST_F(HistoryWindowTest, ARefusedHistoryThatCannotBeKeptAsideIsLeftAsItWas)
{
    const std::string sPath = HistoryFile::GetPath(*m_pPlugin).ToString().CString();
    // Takes ".corrupt" and ".corrupt.1" to ".corrupt.99", a hundred names in all. Each file holds
    // its own number, so an overwritten one could be told by its content.
    for (int i = 0; i < 100; ++i)
        std::ofstream(sPath + ".corrupt" + (i == 0 ? std::string() : "." + std::to_string(i))) << i;
    Bytes file;
    file.U32(HistoryFile::kMagic).U32(m_pPlugin->GetDefinition()->GetStateFormatVersion()).U32(m_pPlugin->GetStateSize());
    file.OldEntry(m_pPlugin->GetStateSize(), 0, "<Initial State>").Slot(0, 0).U32(5);
    std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char*>(file.v.data()), std::streamsize(file.v.size()));

    UI::HistoryWindow* pWindow = MakeWindow();
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>"}));
    pWindow->AddStep("1");
    // Clear and the close below are the moments at which the history on disk could be replaced.
    // The window itself keeps working in memory, as the rows show.
    pWindow->onClear();
    pWindow->AddStep("2");
    EXPECT_EQ(Rows(*pWindow), std::vector<std::string>({"<Initial State>", "2"}));
    m_pFrame.reset();
    std::ifstream in(sPath, std::ios::binary);
    // Compared byte by byte, since a rewritten file could happen to have the same length.
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), file.v);
    // The last name still holds the two characters "99", so it was not reused for the refused
    // history.
    EXPECT_EQ(std::filesystem::file_size(sPath + ".corrupt.99"), 2u);
}

TEST_F(HistoryWindowTest, ADepthOfFiftyThroughTheProductAdaptorTrimsTheOldestStep)
{
    std::shared_ptr<DSP::Element> pElement = m_pPlugin->GetDSPSet().FindElement("Global");
    ASSERT_NE(pElement, nullptr);
    UI::ScrallHistoryAdaptor adaptor(pElement.get());
    Controller::EnumParam* pDepth = pElement->GetEnumController("Global History Depth");
    ASSERT_NE(pDepth, nullptr);
    pDepth->SetValue(0); // "50"
    auto* pWindow = new UI::HistoryWindow(&GetFrame(), nullptr, m_pPlugin.get(), &adaptor);
    pWindow->onClear();
    // The initial state and 49 steps fill the depth of 50 exactly, with nothing trimmed yet. "step
    // 5" is row 5 when slot 1 takes it.
    for (unsigned i = 1; i < 50; ++i) {
        pWindow->AddStep(String("step %1").Arg(i));
        if (i == 5)
            pWindow->onStore(1);
    }
    // Selecting row 0 makes onStore take the initial state, the entry that is about to fall away.
    pWindow->GetList()->SelectItem(0, false);
    pWindow->onStore(0);
    // The cursor goes back to the last row before the next step; from row 0 that step would drop
    // the other 49 as redo steps instead of trimming the oldest.
    pWindow->GetList()->SelectItem(49, false);
    ASSERT_EQ(pWindow->GetModel().entries.size(), 50u);
    pWindow->AddStep("one more");
    EXPECT_EQ(pWindow->GetModel().entries.size(), 50u);
    EXPECT_EQ(Rows(*pWindow).front(), "step 1");
    EXPECT_FALSE(pWindow->GetModel().slots[0].IsValid());
    ASSERT_TRUE(pWindow->GetModel().slots[1].IsValid());
    // One row fell away at the front, so the slot moves from 5 to 4 and still names "step 5".
    EXPECT_EQ(pWindow->GetModel().slots[1].Get(), 4u);
    // The adaptor is a local of this test while the frame lives on in the fixture, so the window
    // has to go before the adaptor does.
    delete pWindow;
}

TEST_F(HistoryWindowTest, LayoutAndFocusOrder)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    pWindow->SetRect(0, 0, 300, 200);
    // Rect lists left, right, top, bottom with both edges included, whereas SetRect takes a
    // position and a size. In a width of 300 the last column is 299, and the list ends five short
    // of it at 294.
    EXPECT_EQ(pWindow->GetList()->GetRect(), UI::Rect(5, 294, 35, 152));
    EXPECT_EQ(pWindow->GetClearButton()->GetRect(), UI::Rect(198, 243, 177, 194));
    EXPECT_EQ(pWindow->GetRecallButton(1)->GetRect(), UI::Rect(32, 53, 158, 177));
    EXPECT_EQ(pWindow->GetStoreButton(3)->GetRect(), UI::Rect(86, 107, 183, 194));
    std::vector<UI::Window*> focus;
    pWindow->GetFocusWindows(focus);
    // The list, a recall and a store button for each of the four slots, and Clear: 1 + 8 + 1.
    ASSERT_EQ(focus.size(), 10u);
    EXPECT_EQ(focus[0], pWindow->GetList());
    EXPECT_EQ(focus[1], pWindow->GetRecallButton(0));
    EXPECT_EQ(focus[2], pWindow->GetStoreButton(0));
    EXPECT_EQ(focus[9], pWindow->GetClearButton());
    EXPECT_EQ(pWindow->GetClearButton()->GetName(), String("Clear Button"));
    // The number in the names is the slot index counted from 0, so index 2 is "Preset 2 Button".
    EXPECT_EQ(pWindow->GetRecallButton(2)->GetName(), String("Preset 2 Button"));
    EXPECT_EQ(pWindow->GetStoreButton(2)->GetName(), String("Set 2 Button"));
}

} // namespace

namespace {

TEST(ScrallHistoryAdaptorTest, DepthsOfTheFourChoicesAndBeyond)
{
    UI::ScrallHistoryAdaptor adaptor(nullptr);
    EXPECT_EQ(adaptor.GetHistoryDepthCount(), 4u);
    // Index 3 is the unlimited choice, given as 0, and an index past the choices gives 0 too.
    const unsigned kExpected[] = {50, 100, 500, 0, 0, 0};
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(adaptor.GetHistoryDepth(i), kExpected[i]) << i;
    EXPECT_EQ(adaptor.GetHistoryDepthIndex(), 1u); // "100" without a global element
}

TEST_F(HistoryWindowTest, TheAdaptorReadsTheGlobalDepthAndColoursTheDialog)
{
    // The shared pointer is held for the whole test because the adaptor is given only the bare
    // pointer.
    std::shared_ptr<DSP::Element> pElement = m_pPlugin->GetDSPSet().FindElement("Global");
    DSP::Element* pGlobal = pElement.get();
    ASSERT_NE(pGlobal, nullptr);
    UI::ScrallHistoryAdaptor adaptor(pGlobal);
    Controller::EnumParam* pDepth = pGlobal->GetEnumController("Global History Depth");
    ASSERT_NE(pDepth, nullptr);
    pDepth->SetValue(3);
    EXPECT_EQ(adaptor.GetHistoryDepthIndex(), 3u);

    m_canvas.SetPalette(new UI::Palette);
    // The two colours differ in their alpha as well, so the checks also show that it comes through
    // unchanged.
    m_canvas.SetPaletteColor("DialogForegroundColor", 0xFF112233u);
    m_canvas.SetPaletteColor("DialogBackgroundColor", 0x80445566u);
    EXPECT_EQ(adaptor.GetDialogForegroundColor(m_canvas.GetPalette()), 0xFF112233u);
    EXPECT_EQ(adaptor.GetDialogBackgroundColor(m_canvas.GetPalette()), 0x80445566u);
}

TEST_F(HistoryWindowTest, TheDialogCoversItsAreaWithTheHistoryAndClosesFromItsButton)
{
    // Time moves only when the test advances it, so the closing animation below runs in fixed
    // steps.
    UITest::ManualClock clock(1000);
    UI::HistoryWindow* pWindow = MakeWindow();
    auto* pDialog = new UI::Dialog::History(&GetFrame(), nullptr, pWindow, &m_adaptor);
    pWindow->SetParent(pDialog, &GetFrame());
    pDialog->SetRect(10, 10, 180, 150);
    EXPECT_EQ(pWindow->GetRect(), UI::Rect(0, 179, 0, 149));
    // The list keeps its margins to the window's edges: its bottom is 47 above the last row both
    // here, 149 - 102, and at a height of 200, 199 - 152.
    EXPECT_EQ(pWindow->GetList()->GetRect(), UI::Rect(5, 174, 35, 102));
    std::vector<UI::Window*> order;
    pDialog->GetTabOrder(order);
    // The same ten windows as in the history window alone, so the dialog's Close button is not
    // among them.
    EXPECT_EQ(order.size(), 10u);

    // Without a history window the dialog still has its Close button and
    // adds nothing to the focus order.
    auto* pEmpty = new UI::Dialog::History(&GetFrame(), nullptr, nullptr, &m_adaptor);
    pEmpty->SetRect(0, 0, 100, 80);
    order.clear();
    pEmpty->GetTabOrder(order);
    EXPECT_TRUE(order.empty());
    ASSERT_NE(pEmpty->GetCloseButton(), nullptr);
    pEmpty->Show();
    EXPECT_NE(pEmpty->GetState(), UI::Dialog::Base::kHidden);
    pEmpty->OnShown();
    dynamic_cast<UI::Button*>(pEmpty->GetCloseButton())->PerformClick();
    // Closing is animated, so the state is polled. Fifty steps of 20 ms allow one second and keep
    // the test from hanging if the dialog never hides.
    for (int i = 0; i < 50 && pEmpty->GetState() != UI::Dialog::Base::kHidden; ++i) {
        clock.Advance(20);
        GetFrame().OnIdle();
    }
    EXPECT_EQ(pEmpty->GetState(), UI::Dialog::Base::kHidden);
}

} // namespace

namespace {

TEST_F(HistoryWindowTest, TheHistoryDialogTakesItsLayout)
{
    UI::HistoryWindow* pWindow = MakeWindow();
    auto* pDialog = new UI::Dialog::History(&GetFrame(), nullptr, pWindow, &m_adaptor);
    pWindow->SetParent(pDialog, &GetFrame());
    // No SetRect is called here: the size comes from the layout in the resource folder that the
    // fixture sets, and the history window fills it.
    EXPECT_EQ(pDialog->GetWidth(), 240);
    EXPECT_EQ(pDialog->GetHeight(), 320);
    EXPECT_EQ(pWindow->GetRect(), UI::Rect(0, 239, 0, 319));
    EXPECT_EQ(pWindow->GetList()->GetRect(), UI::Rect(5, 234, 35, 272));
    EXPECT_EQ(pDialog->GetCloseButton()->GetRect(), UI::Rect(189, 234, 297, 314));
}

TEST_F(HistoryWindowTest, ThePresetWindowDocksIntoTheLockedDialogAndSignalsFromItsButtons)
{
    // Palette and fonts are installed before the preset window is made, so that they are there for
    // its constructor.
    m_canvas.SetPalette(new UI::Palette);
    UI::MainWindowFontSet::Build(&m_canvas, 0);
    auto* pPresets = new UI::PresetWindow(&GetFrame(), nullptr, m_pPlugin.get(), 7, UI::Point(3, 4), nullptr);
    // Made at (3, 4) with the docked size of 471 by 301, so the inclusive edges are 3 + 470 = 473
    // and 4 + 300 = 304.
    EXPECT_EQ(pPresets->GetRect(), UI::Rect(3, 473, 4, 304));
    EXPECT_TRUE(pPresets->IsDocked());
    EXPECT_EQ(pPresets->GetPreferredSize(), UI::Point(471, 301));
    EXPECT_EQ(pPresets->GetDockButton()->GetCaptionText(), String("Undock"));

    int nDock = 0, nClose = 0;
    pPresets->m_sigDockRequested.connect([&] { ++nDock; });
    pPresets->m_sigCloseRequested.connect([&] { ++nClose; });
    // The two buttons only send signals; docking and closing are left to whoever listens. The dock
    // state changes through SetDocked below.
    pPresets->GetDockButton()->PerformClick();
    pPresets->GetCloseButton()->PerformClick();
    EXPECT_EQ(nDock, 1);
    EXPECT_EQ(nClose, 1);

    pPresets->SetDocked(false);
    EXPECT_EQ(pPresets->GetPreferredSize(), UI::Point(722, 311));
    EXPECT_EQ(pPresets->GetRect(), UI::Rect(3, 473, 4, 304)); // undocking leaves the size to the frame
    EXPECT_EQ(pPresets->GetDockButton()->GetCaptionText(), String("Dock"));
    EXPECT_EQ(pPresets->GetDockButton()->GetRect().left, 100);
    pPresets->SetDocked(true);
    EXPECT_EQ(pPresets->GetDockButton()->GetCaptionText(), String("Undock"));

    auto* pDialog = new UI::Dialog::Preset(&GetFrame(), nullptr, m_pPlugin.get(), 7, pPresets);
    pDialog->SetRect(209, 56, 800, 800);
    // The 800 by 800 asked for is not taken. The dialog keeps its own 521 by 390 and uses only the
    // position.
    EXPECT_EQ(pDialog->GetRect(), UI::Rect(209, 729, 56, 445));
    pDialog->SetDocked(true);
    EXPECT_EQ(pPresets->GetParent(), pDialog);
    EXPECT_TRUE(pPresets->IsDocked());
    // Docking makes the preset window a child, so its rectangle is now relative to the dialog and
    // covers all of it.
    EXPECT_EQ(pPresets->GetRect(), UI::Rect(0, 520, 0, 389));
    // Its help is its own; the dialog does not ask again.
    std::vector<int> vHelp, vDialogHelp;
    pPresets->m_sigHelpRequested.connect([&](int nTopic) { vHelp.push_back(nTopic); });
    pDialog->m_sigHelpRequested.connect([&](int nTopic) { vDialogHelp.push_back(nTopic); });
    pPresets->GetHelpButton()->PerformClick();
    EXPECT_EQ(vHelp, std::vector<int>{7});
    EXPECT_TRUE(vDialogHelp.empty());

    // Docked, a refresh captures the working settings of every module.
    pPresets->Refresh();
    EXPECT_FALSE(pPresets->GetWorkingState().m_params.empty());
    EXPECT_TRUE(pPresets->IsVisible());

    // The dialog takes the preset window's focus chain.
    std::vector<UI::Window*> order;
    pDialog->GetTabOrder(order);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), static_cast<UI::Window*>(pPresets->GetBrowser()));

    // Close on the preset window closes the dialog with its animation.
    UITest::ManualClock clock(1000);
    pDialog->Show();
    // The dialog has to be fully visible before the close is tested, so the opening animation runs
    // out first, within a bounded number of steps.
    for (int i = 0; i < 50 && pDialog->GetState() != UI::Dialog::Base::kVisible; ++i) {
        clock.Advance(20);
        GetFrame().OnIdle();
    }
    pPresets->GetCloseButton()->PerformClick();
    // Disappearing and not yet hidden, since no time has passed after the click.
    EXPECT_EQ(pDialog->GetState(), UI::Dialog::Base::kDisappearing);
}

TEST_F(HistoryWindowTest, ThePresetFrameBringsItsChildForwardWhenActive)
{
    UI::Window* pRoot = new UI::Window(&GetFrame(), nullptr, "Root");
    auto* pChild = new UI::Window(&GetFrame(), pRoot, "Child");
    // Made after the child, so it lies in front of it until the frame is activated.
    auto* pOther = new UI::Window(&GetFrame(), pRoot, "Other");
    auto* pFrameWindow = new UI::PresetFrame(&GetFrame(), nullptr, "Preset Frame", pChild, true);
    pChild->Hide();
    pFrameWindow->SetActive(false);
    // Deactivating must not show a hidden child; only activating does.
    EXPECT_FALSE(pChild->IsVisible());
    pFrameWindow->SetActive(true);
    EXPECT_TRUE(pFrameWindow->IsActive());
    EXPECT_TRUE(pChild->IsVisible());
    // The last child is the front one, so the child has changed places with the window made after
    // it.
    EXPECT_EQ(pRoot->GetChild(pRoot->GetChildCount() - 1), pChild);
    (void)pOther;
}

} // namespace
