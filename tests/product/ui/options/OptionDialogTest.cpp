// The options dialog's contract: the remembered tab, the buttons and keys,
// the changed flag, and Cancel and Reset across pages.
#include "OptionsFixture.h"

#include "base/ByteStream.h"
#include "params/FloatParamMemory.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/widgets/WindowStack.h"

namespace OptionsTest {
namespace {

using UI::Dialog::Option;

// Works the options dialog by clicks and keys and checks the pages, parameters, preferences and
// signals it affects. The constructor builds the whole tree, so each test starts with a fresh
// dialog. Most tests open a page, change parameters from outside, press a button and let the fade
// settle before looking. The last test goes below the dialog and exercises the snapshot and reset
// logic of a page directly, with a small page and parameter defined here.
class OptionDialogTest : public OptionsFixture {
protected:
    OptionDialogTest() { Build(); }

    UI::Window* Button(const char* pName) { return m_pDialog->FindChild(String(pName)); }
};

TEST_F(OptionDialogTest, OpeningSelectsAndStoresTheTabAndAnUnsetOrUnknownTabKeepsIt)
{
    // The cases run in order and build on each other. Tab 2 is selected first, then an unset value
    // and 5, one past the last index, both leave it at 2. The closing 0 shows that a given zero is
    // not taken for unset.
    const struct {
        checked_value<unsigned> tab;
        unsigned uCurrent;
    } cases[] = {
        {checked_value<unsigned>(2u), 2}, {checked_value<unsigned>(), 2}, {checked_value<unsigned>(5u), 2},
        {checked_value<unsigned>(4u), 4}, {checked_value<unsigned>(0u), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uCurrent);
        m_pDialog->Open(c.tab);
        Settle();
        EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kVisible);
        EXPECT_EQ(m_pDialog->GetCurrentTab(), c.uCurrent);
        EXPECT_EQ(Preferences().GetInt(String("LastOptionTab"), -1), int32_t(c.uCurrent));
        // Closes without a fade, so the next case opens a hidden dialog.
        m_pDialog->Close(false);
    }
}

TEST_F(OptionDialogTest, TheStoredTabIsRestoredShownAndSelectedAndAnOutOfRangeOneGivesTheFirst)
{
    // Unlike Open, restoring does not keep the current tab for a bad value: 5 comes right after 4
    // and still gives 0, as does -1.
    for (const auto& c : {std::pair<int32_t, unsigned>{3, 3}, {4, 4}, {5, 0}, {-1, 0}, {1, 1}}) {
        SCOPED_TRACE(c.first);
        Preferences().SetInt(String("LastOptionTab"), c.first);
        m_pDialog->RestoreLastTab();
        EXPECT_EQ(m_pDialog->GetCurrentTab(), c.second);
        // Restoring selects the page but does not show the dialog.
        EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
        for (unsigned u = 0; u < Option::kTabCount; ++u) {
            EXPECT_EQ(Page(u)->IsVisible(), u == c.second) << u;
            EXPECT_EQ(m_pDialog->GetTabButton(u)->IsSelected(), u == c.second) << u;
        }
        // Restoring writes nothing back.
        EXPECT_EQ(Preferences().GetInt(String("LastOptionTab"), -7), c.first);
    }
}

TEST_F(OptionDialogTest, OkAndCancelCloseTheDialogThatTakesInputAgain)
{
    // The second pass reopens the dialog the first one closed, so its click also proves that a
    // closed dialog works again.
    for (const char* pButton : {"OK Button", "Cancel Button"}) {
        SCOPED_TRACE(pButton);
        OpenSettled(1);
        ASSERT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kVisible);
        ClickOn(Button(pButton));
        Settle();
        EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
        EXPECT_FALSE(m_pDialog->IsVisible());
    }
}

TEST_F(OptionDialogTest, CommandPageUpAndDownStepThroughThePagesAndWrap)
{
    OpenSettled(4);
    // 34 is Page Down and 33 Page Up, and 0x20 is the Command bit. From the last page, 4, down
    // wraps to 0, and up from 0 wraps back to 4.
    Key(34, 0x20);
    EXPECT_EQ(m_pDialog->GetCurrentTab(), 0u);
    EXPECT_TRUE(Page(0)->IsVisible());
    Key(33, 0x20);
    EXPECT_EQ(m_pDialog->GetCurrentTab(), 4u);
    // A further modifier bit beside Command does not stop the step: 4 goes to 3.
    Key(33, 0x20 | 0x10);
    EXPECT_EQ(m_pDialog->GetCurrentTab(), 3u);
    // Without Command the keys are not the dialog's.
    Key(34, 0);
    EXPECT_EQ(m_pDialog->GetCurrentTab(), 3u);
}

TEST_F(OptionDialogTest, TabsAreTheirCaptionPlusThirtyWideAndOverlapBySevenAndAClickSelects)
{
    for (unsigned u = 0; u < Option::kTabCount; ++u) {
        UI::OrvaneProperTab* pTab = m_pDialog->GetTabButton(u);
        // Measured with the frame's own canvas, so the test holds for whatever font is in use. A
        // first caption 50 pixels wide gives a tab from 0 to 80, and the second tab then starts at
        // 73.
        const int nCaption =
            UI::Text::MeasureText(m_pFrame->GetCanvas(), Page(u)->GetCaption(), checked_value<unsigned>(0u)).x;
        EXPECT_EQ(pTab->GetWidth(), nCaption + Option::kTabPadding) << u;
        EXPECT_EQ(pTab->GetRect().left, u == 0 ? 0 : m_pDialog->GetTabButton(u - 1)->GetRect().right - 7) << u;
    }
    OpenSettled(0);
    ClickOn(m_pDialog->GetTabButton(3));
    EXPECT_EQ(m_pDialog->GetCurrentTab(), 3u);
    EXPECT_TRUE(m_pDialog->GetTabButton(3)->IsSelected());
    EXPECT_FALSE(m_pDialog->GetTabButton(0)->IsSelected());
}

TEST_F(OptionDialogTest, OkEmitsOnceAfterAnyBoundChangeEvenOneMadeWhileClosedAndNeverWithout)
{
    int nChanged = 0;
    m_pDialog->m_optionsChanged.connect([&nChanged] { ++nChanged; });
    Controller::BoolParam* pMeters = Bool("Global", "Global Enable Meters");

    OpenSettled(0);
    ClickOn(Button("OK Button"));
    Settle();
    EXPECT_EQ(nChanged, 0);

    OpenSettled(0);
    // Switched there and back, so the value ends as it began. OK still signals, because the flag
    // records that a change happened and does not compare values.
    pMeters->SetValue(!pMeters->GetValue());
    pMeters->SetValue(!pMeters->GetValue());
    ClickOn(Button("OK Button"));
    Settle();
    EXPECT_EQ(nChanged, 1);

    // Made elsewhere while the dialog was closed.
    Controller::FloatParam* pLength = Float("Box Modeler", "Max Impulse Length");
    pLength->SetValue(100000.0f);
    // Opened on a page other than the one holding this parameter: the flag belongs to the whole
    // dialog, and opening does not clear it.
    OpenSettled(2);
    ClickOn(Button("OK Button"));
    Settle();
    EXPECT_EQ(nChanged, 2);

    // Cancel forgets the change.
    OpenSettled(2);
    pLength->SetValue(120000.0f);
    ClickOn(Button("Cancel Button"));
    Settle();
    // Opened again without any change. The count staying at 2 shows that Cancel dropped the flag,
    // not merely that it did not signal itself.
    OpenSettled(2);
    ClickOn(Button("OK Button"));
    Settle();
    EXPECT_EQ(nChanged, 2);
}

TEST_F(OptionDialogTest, CancelRestoresEveryPageWhileResetSetsOnlyTheCurrentOne)
{
    Controller::FloatParam* pFps = Float("Global", "Global FPS");
    Controller::EnumParam* pWindow = Enum("Spectrum", "Spectrum Window Type");
    Controller::FloatParam* pGain = Float("Gain", "Bypass Gain");
    Controller::FloatParam* pLength = Float("Box Modeler", "Max Impulse Length");
    // Set before opening, these values are what Cancel has to bring back. They differ from the
    // defaults, so a restore cannot be mistaken for a reset.
    pFps->SetValue(50.0f);
    pWindow->SetValue(1);
    pGain->SetValue(-6.0f);
    pLength->SetValue(100000.0f);

    OpenSettled(4);
    pFps->SetValue(10.0f);
    pWindow->SetValue(3);
    pGain->SetValue(4.0f);
    // Reset on the Convolve page: its own parameter only.
    ClickOn(Button("Reset Button"));
    // 44100 is the default of the page in front. The edits belonging to the other pages, 10 and 4,
    // survive, and Reset leaves the dialog open.
    EXPECT_EQ(pLength->GetValue(), 44100.0f);
    EXPECT_EQ(pFps->GetValue(), 10.0f);
    EXPECT_EQ(pGain->GetValue(), 4.0f);
    EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kVisible);

    // Escape acts as Cancel. It also undoes the Reset, taking the length from 44100 back to
    // 100000, so Reset must not replace the values saved at opening.
    Key(27, 0);
    Settle();
    EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
    EXPECT_EQ(pFps->GetValue(), 50.0f);
    EXPECT_EQ(pWindow->GetValue(), 1u);
    EXPECT_EQ(pGain->GetValue(), -6.0f);
    EXPECT_EQ(pLength->GetValue(), 100000.0f);
}

TEST_F(OptionDialogTest, HelpAsksForTheTopicOfThePageInFront)
{
    std::vector<unsigned> vTopics;
    m_pDialog->m_sigHelpRequested.connect([&vTopics](unsigned uTopic) { vTopics.push_back(uTopic); });
    for (unsigned uTab : {0u, 1u, 2u, 3u, 4u}) {
        OpenSettled(uTab);
        ClickOn(Button("Help Button"));
    }
    // Each topic is the page's index plus 6. The host tools continue the numbering from 11.
    EXPECT_EQ(vTopics, (std::vector<unsigned>{6, 7, 8, 9, 10}));
}

TEST_F(OptionDialogTest, TheDialogAndItsPagesSitWhereTheirLayoutsPutThem)
{
    OpenSettled(0);
    const UI::Rect dialog = m_pDialog->GetFrameRect();
    EXPECT_EQ(dialog.left, 102);
    EXPECT_EQ(dialog.top, 80);
    EXPECT_EQ(m_pDialog->GetWidth(), 611);
    EXPECT_EQ(m_pDialog->GetHeight(), 380);
    // Frame coordinates: 102 + 13 = 115 across and 80 + 15 = 95 down. GetRect is relative to the
    // parent instead, which is why the pages below start at 13, in line with the first tab.
    EXPECT_EQ(m_pDialog->GetTabButton(0)->GetFrameRect().left, 115);
    EXPECT_EQ(m_pDialog->GetTabButton(0)->GetFrameRect().top, 95);
    for (unsigned u = 0; u < Option::kTabCount; ++u) {
        EXPECT_EQ(Page(u)->GetRect().left, 13) << u;
        EXPECT_EQ(Page(u)->GetRect().top, 38) << u;
        EXPECT_EQ(Page(u)->GetWidth(), 585) << u;
        EXPECT_EQ(Page(u)->GetHeight(), 300) << u;
    }
    auto* pVersion = Find<UI::Text>(m_pDialog, "Version Text");
    ASSERT_NE(pVersion, nullptr);
    EXPECT_EQ(pVersion->GetText(), String("Scrall2 ") + m_pPlugin->GetVersionString(false));
}

// A page of one parameter that counts its edit brackets.
class CountingFloat : public Controller::FloatParamMemory {
public:
    // Default 1 within 0 to 10. The test uses 2 and 5, so a reset is told apart from a restore by
    // value.
    CountingFloat() : FloatParamMemory(String(), 1.0f, value_range<float>(0.0f, 10.0f)) {}
    // Neither override calls the base or touches m_bEditInProgress, so the test decides by itself
    // when an edit counts as open.
    void BeginEdit() override { ++m_nBegins; }
    void EndEdit() override { ++m_nEnds; }
    int m_nBegins = 0;
    int m_nEnds = 0;
};

// The smallest page the base class accepts: it hands over one parameter and counts the hooks the
// base calls after a restore and a reset. It does not own the parameter, which must outlive it.
class OnePage : public UI::Dialog::OptionTab::Base {
public:
    OnePage(UI::Frame* pFrame, CountingFloat* pParam)
        : Base(pFrame, nullptr, String("One"), 99, 0, 0, 0, 0), m_pParam(pParam)
    {
    }
    void CollectFocusWindows(std::vector<UI::Window*>&) override {}
    std::vector<BoundParam> GetBoundParams() override { return {BoundParam(m_pParam)}; }
    void OnSnapshotRestored(Util::DataStream&) override { ++m_nRestored; }
    void OnReset() override { ++m_nResets; }
    CountingFloat* m_pParam;
    int m_nRestored = 0;
    int m_nResets = 0;
};

TEST_F(OptionDialogTest, APageRestoresOnlyAfterASnapshotAndJoinsAnEditThatIsOpen)
{
    CountingFloat param;
    OnePage* pPage = new OnePage(m_pFrame, &param);
    param.SetValue(2.0f);
    // With no snapshot taken yet this must do nothing, not even call the hook. Otherwise Cancel
    // could write values that were never saved.
    pPage->RestoreSnapshot();
    EXPECT_EQ(param.GetValue(), 2.0f);
    EXPECT_EQ(pPage->m_nRestored, 0);

    pPage->TakeSnapshot();
    param.SetValue(5.0f);
    pPage->RestoreSnapshot();
    EXPECT_EQ(param.GetValue(), 2.0f);
    // One restore opens and closes exactly one edit.
    EXPECT_EQ(param.m_nBegins, 1);
    EXPECT_EQ(param.m_nEnds, 1);

    // A slider still held: the value is set inside the user's edit.
    param.SetValue(5.0f);
    param.m_bEditInProgress = true;
    // The restore sets 2 and the reset then 1, so the value shows that the reset ran last. With an
    // edit already open neither call may begin or end one, as ending it would cut off the user's
    // drag.
    pPage->RestoreSnapshot();
    pPage->ResetToDefaults();
    EXPECT_EQ(param.GetValue(), 1.0f);
    EXPECT_EQ(param.m_nBegins, 1);
    EXPECT_EQ(param.m_nEnds, 1);
    EXPECT_TRUE(param.m_bEditInProgress);
    // Counts the restores made after the snapshot; the early one without a snapshot adds nothing.
    EXPECT_EQ(pPage->m_nRestored, 2);
    EXPECT_EQ(pPage->m_nResets, 1);
    // A second restore gives the same values again.
    param.m_bEditInProgress = false;
    // Restoring does not use the snapshot up, and the reset in between did not alter it: the value
    // goes from 1 back to 2.
    pPage->RestoreSnapshot();
    EXPECT_EQ(param.GetValue(), 2.0f);
    // Deleted while the parameter it points to still exists.
    delete pPage;
}

} // namespace
} // namespace OptionsTest
