// The three host-tool dialogs of the General page over a real plug-in: the
// captured block sizes, the delay state and the host's musical context.
#include "OptionsFixture.h"

#include "base/Clipboard.h"
#include "plugin/Plugin.h"
#include "product/ui/options/BufferSizeDialog.h"
#include "product/ui/options/DelayCompensationDialog.h"
#include "product/ui/options/HostSyncViewer.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperListBox.h"

#include <cstring>
// Last: Xlib's macros clash with the headers above.
#include "support/XClipboardSession.h"

namespace OptionsTest {
namespace {

namespace Ctx = HookMusicalContext;

// Drives the dialogs through clicks and reads the results back from their widgets, the plug-in and
// the preferences. Audio goes in through Process, and Tick then runs one idle pass so that a
// dialog picks up what the plug-in recorded. OpenFromGeneralPage takes the user's route to a
// dialog, while Tool fetches a dialog by its window name without showing it. The order matters
// throughout: process, tick, then look.
class HostToolDialogsTest : public OptionsFixture {
protected:
    HostToolDialogsTest() {}
    void SetUp() override { Build(); }

    template <typename T>
    T* Tool(const char* pName)
    {
        // Gives null both when no window has the name and when the window is of another type, so
        // one ASSERT_NE covers both.
        return dynamic_cast<T*>(m_pFrame->FindTopLevelWindow(String(pName)));
    }

    void Process(uint32_t uFrames, void* pContext = nullptr)
    {
        // Silence is enough here, since the tests look at block lengths and the context, not at
        // sound. The buffers live only for this one call.
        std::vector<float> left(uFrames, 0.0f), right(uFrames, 0.0f);
        float* channels[2] = {left.data(), right.data()};
        m_pPlugin->onProcessInPlace(uFrames, channels, pContext, false, false, 0, nullptr, nullptr);
    }

    void Tick()
    {
        // 20 ms in nanoseconds, then a single idle pass. That is short enough to catch a dialog in
        // the middle of its fade, which Settle would run past.
        Platform::Clock::Advance(20000000ull);
        m_pFrame->OnIdle();
    }

    // Clicks a General-page button, which shows its dialog.
    void OpenFromGeneralPage(const char* pButton)
    {
        // The page must be in front and settled before its button can take the click, and the
        // second Settle lets the dialog finish appearing.
        OpenSettled(UI::Dialog::Option::kTabGeneral);
        ClickOn(Page(0)->FindChild(String(pButton)));
        Settle();
    }
};

TEST_F(HostToolDialogsTest, TheBufferViewerListsNineteenCapturedSizesAndCopiesThemAsLines)
{
    OpenFromGeneralPage("Buffer Size Dialog Button");
    auto* pDialog = Tool<UI::Dialog::BufferSize>("Dialog BufferSize");
    ASSERT_NE(pDialog, nullptr);
    // Opening it took the frame's one active dialog from the options dialog.
    EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
    EXPECT_EQ(pDialog->GetState(), UI::Dialog::Base::kVisible);

    ClickOn(pDialog->GetButton(0));
    EXPECT_EQ(pDialog->GetButton(0)->GetCaptionText(), String("Stop"));
    // Six blocks more than the list holds, so exactly 19 rows also shows that the surplus is
    // dropped.
    for (int i = 0; i < 25; ++i)
        Process(512);
    // The rows come from the dialog's refresh, not from the processing call, so the list is read
    // only after a tick.
    Tick();
    ASSERT_EQ(pDialog->GetList()->GetItemCount(), 19u);
    for (unsigned u = 0; u < 19; ++u)
        EXPECT_EQ(pDialog->GetList()->GetItemText(u), String("512"));

    // Clearing empties the list at once, without a tick, and leaves the capture running: the next
    // three blocks are recorded with no new click on Start.
    ClickOn(pDialog->GetButton(1));
    EXPECT_EQ(pDialog->GetList()->GetItemCount(), 0u);
    for (uint32_t uFrames : {512u, 512u, 256u})
        Process(uFrames);
    Tick();
    ClickOn(pDialog->GetButton(2));
    const String text = Util::Clipboard::GetText(nullptr, 1000);
    EXPECT_EQ(text, String("512\r\n512\r\n256\r\n"));
    // Three rows of three digits plus CR and LF make 3 * 5 = 15 characters, so the last row ends
    // in a line break too and nothing follows it.
    EXPECT_EQ(text.Length(), 15u);

    // Closing stops the capture; the rows stay.
    ClickOn(pDialog->GetCloseButton());
    Settle();
    EXPECT_FALSE(m_pPlugin->IsBlockSizeLogOn());
    // This block arrives while the capture is off. Were it still recorded, the reopened list would
    // show a fourth row.
    Process(64);
    pDialog->Show();
    Settle();
    EXPECT_EQ(pDialog->GetButton(0)->GetCaptionText(), String("Start"));
    EXPECT_EQ(pDialog->GetList()->GetItemCount(), 3u);
}

TEST_F(HostToolDialogsTest, TheBufferViewersCopyIsWhatAnotherProgramPastes)
{
    // The session has to run before anything is copied. Where no X server can be started the test
    // is skipped, not failed.
    XClipboardSession desktop;
    std::string sReason;
    if (!desktop.Start(sReason))
        GTEST_SKIP() << "no virtual X server: " << sReason;
    OpenFromGeneralPage("Buffer Size Dialog Button");
    auto* pDialog = Tool<UI::Dialog::BufferSize>("Dialog BufferSize");
    ASSERT_NE(pDialog, nullptr);
    ClickOn(pDialog->GetButton(0));
    // Sizes of different digit counts, so the pasted text shows the order, oldest first, and that
    // rows are not padded.
    for (uint32_t uFrames : {512u, 64u, 4096u})
        Process(uFrames);
    Tick();
    ClickOn(pDialog->GetButton(2));
    std::string sPasted;
    EXPECT_EQ(desktop.XclipOut(sPasted), 0);
    EXPECT_EQ(sPasted, "512\r\n64\r\n4096\r\n");
}

TEST_F(HostToolDialogsTest, ReopeningWhileClosingKeepsCapturingWithOneTimer)
{
    OpenFromGeneralPage("Buffer Size Dialog Button");
    auto* pDialog = Tool<UI::Dialog::BufferSize>("Dialog BufferSize");
    ClickOn(pDialog->GetButton(0));
    // A fading close: one tick later the dialog is still disappearing, and Show has to turn that
    // around. If the end of the abandoned close still ran during Settle, it would stop the capture
    // and the timer checked below.
    pDialog->Close(true);
    Tick();
    ASSERT_EQ(pDialog->GetState(), UI::Dialog::Base::kDisappearing);
    pDialog->Show();
    Settle();
    EXPECT_TRUE(m_pPlugin->IsBlockSizeLogOn());
    EXPECT_TRUE(pDialog->HasRefreshTimer());
    // The one timer refreshes: a block shows at the next tick.
    Process(8192);
    Tick();
    // One block gives one row, as nothing was processed earlier in this test.
    ASSERT_EQ(pDialog->GetList()->GetItemCount(), 1u);
    EXPECT_EQ(pDialog->GetList()->GetItemText(0), String("8192"));
    // Closing without the fade removes the timer at once, so no tick is needed before the check.
    pDialog->Close(false);
    EXPECT_FALSE(pDialog->HasRefreshTimer());
}

TEST_F(HostToolDialogsTest, TheDelayDialogSwitchesCompensationAndFreezesTheReportedDelay)
{
    OpenFromGeneralPage("Delay Compensation Dialog Button");
    auto* pDialog = Tool<UI::Dialog::DelayCompensation>("Dialog DelayCompensation");
    ASSERT_NE(pDialog, nullptr);
    auto* pCheck = Find<UI::OrvaneProperCheckBox>(pDialog, "Delay Compensation Enable CheckBox");
    auto* pFreeze = Find<UI::OrvaneDialogButton>(pDialog, "Freeze Button");
    auto* pUnfreeze = Find<UI::OrvaneDialogButton>(pDialog, "Unfreeze Button");
    auto* pLabel = Find<UI::Text>(pDialog, "System Delay Label Text");
    auto* pReadout = Find<UI::Text>(pDialog, "System Delay Readout Text");
    ASSERT_TRUE(pCheck->IsChecked());
    EXPECT_TRUE(pFreeze->IsEnabled());
    EXPECT_FALSE(pUnfreeze->IsEnabled());
    Tick();
    // The expected text is built from the plug-in's own delay, so the test does not depend on its
    // size. Milliseconds are samples * 1000 / 48000 with one decimal: 480 samples would read 10.0
    // ms.
    EXPECT_EQ(pReadout->GetText(),
              String("%1 samples (%2 ms)")
                  .Arg(m_pPlugin->GetTotalSystemDelay())
                  .Arg(float(m_pPlugin->GetTotalSystemDelay()) * 1000.0f / 48000.0f, 1));

    // Switching off takes effect within the click: both buttons go dead, the two texts dim from
    // 255 to 120, and the host is told a latency of 0.
    ClickOn(pCheck);
    EXPECT_FALSE(m_pPlugin->IsDelayCompensationEnabled());
    EXPECT_FALSE(pFreeze->IsEnabled());
    EXPECT_FALSE(pUnfreeze->IsEnabled());
    EXPECT_EQ(pLabel->GetOpacity(), 120);
    EXPECT_EQ(pReadout->GetOpacity(), 120);
    EXPECT_EQ(m_pPlugin->GetReportedLatency(1), 0);

    ClickOn(pCheck);
    EXPECT_EQ(pLabel->GetOpacity(), 255);
    // Read before the click on Freeze, because this is the value that freezing has to store.
    const int32_t iReported = m_pPlugin->GetReportedLatency(1);
    ClickOn(pFreeze);
    // The fallback -7 differs from the stored -1 that means nothing is frozen, so a missing entry
    // cannot pass for either state.
    EXPECT_EQ(Preferences().GetInt(String("FrozenSystemDelay"), -7), iReported);
    EXPECT_FALSE(pFreeze->IsEnabled());
    EXPECT_TRUE(pUnfreeze->IsEnabled());
    ClickOn(pUnfreeze);
    EXPECT_EQ(Preferences().GetInt(String("FrozenSystemDelay"), -7), -1);
    EXPECT_TRUE(pFreeze->IsEnabled());
}

TEST_F(HostToolDialogsTest, TheDelayReadoutShowsSamplesAndMillisecondsOfTheFrozenDelay)
{
    // SetUp has already built everything at the fixture's own format. That tree has to go before
    // the format changes and Build runs again.
    m_pRoot.reset();
    UseHostFormat(2, 44100.0f);
    Build();
    // 2048 * 1000 / 44100 = 46.44, shown as 46.4. A readout that assumed 48000 Hz would say 42.7,
    // so this catches a fixed rate.
    m_pPlugin->SetFrozenSystemDelay(checked_value<uint32_t>(2048u));
    OpenFromGeneralPage("Delay Compensation Dialog Button");
    auto* pDialog = Tool<UI::Dialog::DelayCompensation>("Dialog DelayCompensation");
    Tick();
    EXPECT_EQ(Find<UI::Text>(pDialog, "System Delay Readout Text")->GetText(), String("2048 samples (46.4 ms)"));
}

// Builds the raw context record a host would pass: all bytes zero, then tempo 120, a 3/4
// signature, the transport state and the position copied to their byte offsets. The position's
// flag is set and the loop fields stay zero, so the viewer has to treat looping as missing. The
// caller must keep the vector alive while Process uses its data.
std::vector<uint8_t> Context(double dPosition, uint32_t uTransport)
{
    std::vector<uint8_t> record(Ctx::kSize, 0);
    const double dTempo = 120.0;
    const int32_t iOne = 1, iFour = 4, iThree = 3;
    std::memcpy(record.data() + Ctx::kTempo, &dTempo, 8);
    std::memcpy(record.data() + Ctx::kTransportState, &uTransport, 4);
    std::memcpy(record.data() + Ctx::kNumerator, &iThree, 4);
    std::memcpy(record.data() + Ctx::kDenominator, &iFour, 4);
    std::memcpy(record.data() + Ctx::kPosition, &dPosition, 8);
    std::memcpy(record.data() + Ctx::kPositionGiven, &iOne, 4);
    return record;
}

TEST_F(HostToolDialogsTest, TheHostSyncViewerShowsTheLastCallsContextAndDimsWhatIsMissing)
{
    OpenFromGeneralPage("Host Sync Viewer Dialog Button");
    auto* pDialog = Tool<UI::Dialog::HostSyncViewer>("Dialog HostSyncViewer");
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetCloseButton()->GetRect().left, 106);
    EXPECT_EQ(pDialog->GetCloseButton()->GetRect().top, 236);
    EXPECT_EQ(pDialog->GetHelpButton()->GetRect().left, 160);
    // Each row 3 pixels below the bottom of the one above, the last clear of
    // the buttons.
    EXPECT_EQ(pDialog->GetRow(0)->GetWidth(), 160);
    EXPECT_EQ(pDialog->GetRow(11)->GetWidth(), 160);
    EXPECT_EQ(pDialog->GetRow(1)->GetRect().top, pDialog->GetRow(0)->GetRect().bottom + 3);
    // 236 is the top of the Close button checked above, so the twelfth row ends before the buttons
    // begin.
    EXPECT_LT(pDialog->GetRow(11)->GetRect().bottom, 236);

    // Before the first processing call.
    Tick();
    // A missing value leaves the bare label at opacity 120. The transport row differs: it says
    // Unknown and stays at full opacity.
    EXPECT_EQ(pDialog->GetRow(0)->GetText(), String("Tempo:"));
    EXPECT_EQ(pDialog->GetRow(0)->GetOpacity(), 120);
    EXPECT_EQ(pDialog->GetRow(1)->GetText(), String("Transport state: Unknown"));
    EXPECT_EQ(pDialog->GetRow(1)->GetOpacity(), 255);

    // Positions round to the nearest sample with halves away from zero. 1023.5 gives 1024, and
    // -2.5 gives -3 where truncation or rounding halves to even would give -2. A transport state
    // of 7 has no name and reads Unknown.
    const struct {
        double dPosition;
        uint32_t uTransport;
        const char* pPosition;
        const char* pTransport;
    } cases[] = {{1023.5, 2, "Position (samples): 1024", "Transport state: Playing"},
                 {-2.5, 7, "Position (samples): -3", "Transport state: Unknown"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> record = Context(c.dPosition, c.uTransport);
        Process(512, record.data());
        Tick();
        EXPECT_EQ(pDialog->GetRow(10)->GetText(), String(c.pPosition));
        EXPECT_EQ(pDialog->GetRow(1)->GetText(), String(c.pTransport));
        EXPECT_EQ(pDialog->GetRow(0)->GetText(), String("Tempo: %1").Arg(120.0, 3));
        EXPECT_EQ(pDialog->GetRow(0)->GetOpacity(), 255);
        EXPECT_EQ(pDialog->GetRow(2)->GetText(), String("Time signature: 3/4"));
        // Still dimmed although a context has arrived: rows are judged one by one by what the
        // record gives.
        EXPECT_EQ(pDialog->GetRow(7)->GetText(), String("Looping:"));
        EXPECT_EQ(pDialog->GetRow(7)->GetOpacity(), 120);
    }
}

TEST_F(HostToolDialogsTest, EachToolAsksForItsOwnHelpTopicThroughTheOptionsDialog)
{
    std::vector<unsigned> vTopics;
    // Connected to the options dialog, not to the tools, so a topic is seen only if the tool
    // passes its request on.
    m_pDialog->m_sigHelpRequested.connect([&vTopics](unsigned uTopic) { vTopics.push_back(uTopic); });
    for (const char* pName : {"Dialog DelayCompensation", "Dialog BufferSize", "Dialog HostSyncViewer"}) {
        auto* pTool = Tool<UI::Dialog::HostTool>(pName);
        ASSERT_NE(pTool, nullptr) << pName;
        pTool->Show();
        Settle();
        ClickOn(pTool->GetHelpButton());
        // Closed without a fade, so the tool is gone before the next one is shown.
        pTool->Close(false);
    }
    // The order follows the names in the loop: delay 11, buffer sizes 12, host sync 13.
    EXPECT_EQ(vTopics, (std::vector<unsigned>{11, 12, 13}));
}

TEST_F(HostToolDialogsTest, AToolOpenedFromTheGeneralPageKeepsTheOptionsChangesForTheNextOk)
{
    int nChanged = 0;
    m_pDialog->m_optionsChanged.connect([&nChanged] { ++nChanged; });
    Controller::FloatParam* pFps = Float("Global", "Global FPS");
    OpenSettled(UI::Dialog::Option::kTabGeneral);
    // Changed while the options dialog is open, so the dialog now has a change to announce.
    pFps->SetValue(45.0f);
    ClickOn(Page(0)->FindChild(String("Buffer Size Dialog Button")));
    Settle();
    // Hiding in favour of a tool is not a Cancel: the dialog goes away but the value stays at 45.
    EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
    EXPECT_EQ(pFps->GetValue(), 45.0f);
    OpenSettled(UI::Dialog::Option::kTabGeneral);
    ClickOn(m_pDialog->FindChild(String("OK Button")));
    // Nothing was changed after reopening, so this one signal comes from the change made before
    // the tool was opened. The hide and the second opening must not clear the flag.
    EXPECT_EQ(nChanged, 1);
    EXPECT_EQ(pFps->GetValue(), 45.0f);
}

} // namespace
} // namespace OptionsTest
