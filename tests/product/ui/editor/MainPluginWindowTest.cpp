// The editor root over a real product instance, headless: the native state
// across roots, the key stages, opacity, the automation answer, the pulse,
// and the core's opening, refresh and rebuild paths.
#include "EditorFixture.h"

#include "devtools/AutomationRequests.h"
#include "platform/RunLoop.h"

#include "ui/native/HostWindow.h"

#include <thread>

namespace {

using namespace EditorTest;
using UI::Native::HeadlessBackend;
using UI::Native::RawKey;

// The window belongs to the shared native state and not to the root, so identity is checked three
// ways: host pointer, view id and number of views.
TEST_F(EditorFixture, ASecondRootOnTheSameNativeStateKeepsItsHostWindow)
{
    TestRoot& first = OpenRoot();
    UI::Native::HostWindow* pHost = first.GetHostWindow();
    const UI::Native::ViewId view = ViewOf(first);
    const size_t nViews = m_pBackend->GetViews().size();
    // A second owner, as a host keeping the state between two editors would be.
    std::shared_ptr<UI::MainPluginWindowNativeState> pKept = m_pState;
    m_pRoot.reset();
    // The kept state holds the window while no root exists.
    ASSERT_NE(m_pBackend->GetView(view), nullptr);

    TestRoot& second = OpenRoot();
    EXPECT_EQ(second.GetHostWindow(), pHost);
    EXPECT_EQ(ViewOf(second), view);
    EXPECT_EQ(m_pBackend->GetViews().size(), nViews);
    // The window is the old one but must now point at the new root's frame; the first frame is
    // gone.
    EXPECT_EQ(pHost->GetFrame(), static_cast<UI::Frame*>(second.GetFrame()));
    // The second root still builds its own frame once, although it found a window ready.
    EXPECT_EQ(second.m_nBuilds, 1);

    // The last owner closes the window.
    m_pRoot.reset();
    // Two owners are left after the root, pKept and m_pState. The view may vanish only when both
    // have let go.
    pKept.reset();
    m_pState.reset();
    EXPECT_EQ(m_pBackend->GetView(view), nullptr);
}

// A focused window that takes every key when told to.
class KeyWindow : public UI::Window {
public:
    // The null parent puts the window directly under the frame.
    KeyWindow(UI::Frame* pFrame, bool bTakes) : Window(pFrame, nullptr, String("Key Window")), m_bTakes(bTakes) {}
    bool KeyDown(int, unsigned, bool) override
    {
        // Counted even when the key is refused, so that "seen" and "taken" can be told apart.
        ++m_nKeys;
        return m_bTakes;
    }
    int m_nKeys = 0;
    bool m_bTakes;
};

TEST_F(EditorFixture, KeysReachTheRootBeforeAndAfterTheFrame)
{
    // Each row gives the stages the root saw, the keys the focused window saw and the keys handed
    // on to the host. In the first row one key passes stage 0, the frame, stage 1 and then the
    // host, hence {0, 1}, 1 and 1.
    const struct {
        const char* pName;
        bool bPassThrough;
        bool bFrameTakes;
        std::vector<int> vStages;
        int nFrameKeys;
        unsigned uPassedOn;
    } cases[] = {
        {"unhandled: stage 0 and 1, then the host", false, false, {0, 1}, 1, 1},
        {"pass-through: neither the frame nor stage 1", true, false, {0}, 0, 1},
        {"taken by the frame: no stage 1", false, true, {0}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        TestRoot& root = OpenRoot();
        root.m_bPassThrough = c.bPassThrough;
        KeyWindow* pWindow = new KeyWindow(root.GetFrame(), c.bFrameTakes);
        // Without the focus the key would not be routed to this window and its count would stay at
        // 0.
        root.GetFrame()->SetFocus(pWindow);
        const UI::Native::ViewId view = ViewOf(root);
        RawKey key;
        key.view = view;
        key.uCharacter = 'q';
        m_pBackend->InjectKey(key);
        m_pBackend->DispatchPendingEvents();
        EXPECT_EQ(root.m_vStages, c.vStages);
        EXPECT_EQ(pWindow->m_nKeys, c.nFrameKeys);
        EXPECT_EQ(m_pBackend->GetView(view)->uKeysPassedOn, c.uPassedOn);
        // Root and state both go, so the next case gets a new window whose uKeysPassedOn starts
        // from zero. Keeping the state would carry the old count along.
        m_pRoot.reset();
        m_pState.reset();
    }
}

// The kept value is the percentage of 255, rounded: 10% is 25.5 and gives 26, 50% is 127.5 and
// gives 128. The shown value has a floor, so 10% appears as 51, a fifth of 255. Percentages
// outside the range mean opaque.
TEST_F(EditorFixture, OpacityRoundsAndFallsBackToOpaque)
{
    TestRoot& root = OpenRoot();
    const struct {
        float fPercent;
        uint8_t uKept;
        uint8_t uShown;
    } cases[] = {{10.0f, 26, 51}, {100.0f, 255, 255}, {50.0f, 128, 128}, {-5.0f, 255, 255}, {250.0f, 255, 255}};
    // One root serves all rows in order, so -5 arriving after 50 has to set 255 again and not
    // leave 128 in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fPercent);
        root.SetWindowOpacity(c.fPercent);
        EXPECT_EQ(root.GetOpacity(), c.uKept);
        EXPECT_EQ(m_pBackend->GetView(ViewOf(root))->uOpacity, c.uShown);
    }
}

TEST_F(EditorFixture, AnEmbeddedEditorKeepsTheHostsWindowOpaque)
{
    // An invented handle: it only has to be non-null for the root to open as a child view.
    void* pParent = reinterpret_cast<void*>(uintptr_t(0x400001));
    TestRoot root(m_pCanvas.get(), pParent, UI::Point(0, 0), m_pPlugin.get(), m_pState);
    root.Open();
    ASSERT_EQ(m_pBackend->GetView(ViewOf(root))->options.kind, UI::Native::ViewKind::kChild);
    // The same 10% shows as 51 on a window of the editor's own; inside a host's window the view
    // stays at 255.
    root.SetWindowOpacity(10.0f);
    EXPECT_EQ(m_pBackend->GetView(ViewOf(root))->uOpacity, 255);
}

TEST_F(EditorFixture, OpacityStaysAloneOnRTASAndAudioSuiteHosts)
{
    for (uint32_t uFormat : {3u, 4u}) {
        SCOPED_TRACE(uFormat);
        Plugin plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), uFormat, 48000.0f, 1);
        plugin.Initialize();
        // Each format starts with an empty state, so its root gets a new window and no opacity
        // from the round before.
        std::shared_ptr<UI::MainPluginWindowNativeState> pState;
        {
            // The inner block ends the root while its state and its plug-in still exist.
            TestRoot root(m_pCanvas.get(), nullptr, UI::Point(0, 0), &plugin, pState);
            root.Open();
            root.SetWindowOpacity(10.0f);
            // Here the kept value does not move either, so the request is dropped as a whole and
            // not merely hidden from the view.
            EXPECT_EQ(root.GetOpacity(), 255);
            EXPECT_EQ(m_pBackend->GetView(ViewOf(root))->uOpacity, 255);
        }
    }
}

// Flattens each answer to "key=value" in one list, so a single comparison covers keys, values and
// order.
class Reply : public UI::MainPluginWindow::AutomationReply {
public:
    // The key comes last here and in SetText, but first in SetFloat.
    void SetUnsigned(uint32_t uValue, const char* pKey) override { m_v.push_back(std::string(pKey) + "=" + std::to_string(uValue)); }
    void SetText(const char* pValue, const char* pKey) override { m_v.push_back(std::string(pKey) + "=" + pValue); }
    void SetFloat(const char* pKey, double dValue) override { m_v.push_back(std::string(pKey) + "=" + std::to_string(dValue)); }
    std::vector<std::string> m_v;
};

TEST_F(EditorFixture, GetPluginInfoAnswersSixKeysInOrderAndOnlyWhenSpelledExactly)
{
    TestRoot& root = OpenRoot();
    const PluginDefinition& definition = *m_pPlugin->GetDefinition();
    Reply reply;
    ASSERT_TRUE(root.HandleAutomationRequest(String("GetPluginInfo"), reply));
    // The 1.5 is what WrapperCallback writes for operation 15. The floats go through
    // std::to_string on both sides, so they compare as "1.500000" and "0.000000".
    const std::vector<std::string> vExpected = {
        "BuildNumber=" + std::to_string(definition.GetBuildNumber()),
        std::string("FullName=") + definition.GetFullName().CString(),
        std::string("ShortName=") + definition.GetShortName().CString(),
        "VersionNumber=" + std::to_string(definition.GetVersionNumber()),
        "DSP seconds=" + std::to_string(1.5),
        "UI seconds=" + std::to_string(0.0),
    };
    EXPECT_EQ(reply.m_v, vExpected);

    // A fresh reply shows that a refused request has written nothing, not even a first key.
    Reply untouched;
    EXPECT_FALSE(root.HandleAutomationRequest(String("getplugininfo"), untouched));
    EXPECT_TRUE(untouched.m_v.empty());
}

TEST_F(EditorFixture, PulseRunsAtMostEvery33MsAndNotWhileARebuildWaits)
{
    // The clock counts nanoseconds and stands at 5 s before the editor opens, so from here time
    // moves only through Advance.
    Platform::Clock::SetManual(uint64_t(5) * 1000000000ull);
    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    TestRoot* pRoot = MadeRoots().back();
    pRoot->PulseTick();
    EXPECT_EQ(pRoot->m_nPulses, 1);
    // 32 ms after the first pulse is too early. One more millisecond makes exactly 33, which
    // counts as due; the refused tick in between must not have restarted the interval.
    Platform::Clock::Advance(32000000ull);
    pRoot->PulseTick();
    EXPECT_EQ(pRoot->m_nPulses, 1);
    Platform::Clock::Advance(1000000ull);
    pRoot->PulseTick();
    EXPECT_EQ(pRoot->m_nPulses, 2);

    // A rebuild off the UI thread leaves the root open until the idle step.
    Pump();
    const UI::Native::ViewId view = ViewOf(*pRoot);
    // The thread is joined at once, so nothing runs in parallel. What matters is that the call
    // comes from a thread other than the UI's, which makes the core postpone the rebuild.
    std::thread other([this] { m_pPlugin->SetSampleRateAndChannelConfig(0, 1, 96000.0f); });
    other.join();
    ASSERT_TRUE(m_pPlugin->IsEditorReopenPending());
    // 100 ms is far past the interval, so only the waiting rebuild can hold this pulse back.
    Platform::Clock::Advance(100000000ull);
    pRoot->PulseTick();
    EXPECT_EQ(pRoot->m_nPulses, 2);

    m_pPlugin->IdleStep();
    EXPECT_FALSE(m_pPlugin->IsEditorReopenPending());
    // The idle step has replaced the root, so pRoot must not be used from here on; its entry
    // merely remains in the list.
    ASSERT_EQ(MadeRoots().size(), 2u);
    TestRoot* pNew = MadeRoots().back();
    EXPECT_EQ(static_cast<TestRoot*>(m_pPlugin->GetMainWindow()), pNew);
    // The rebuild made a new root but kept the native window, so the view id is the same.
    EXPECT_EQ(ViewOf(*pNew), view);
    EXPECT_EQ(pNew->GetFrame()->GetPlugin()->GetSampleRate(), 96000.0f);
    // The counter is the new root's own and starts at zero; with no rebuild waiting, the tick goes
    // through again.
    pNew->PulseTick();
    EXPECT_EQ(pNew->m_nPulses, 1);
}

// A modal session (a file dialog, an alert) waits in a nested loop, and its
// caller, a window of the editor, goes on once it returns: the rebuilt
// editor comes after the loop, not under it.
TEST_F(EditorFixture, ARebuildOffTheUIThreadWaitsForAModalLoopToEnd)
{
    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    Pump();
    std::thread other([this] { m_pPlugin->SetSampleRateAndChannelConfig(0, 1, 96000.0f); });
    other.join();
    ASSERT_TRUE(m_pPlugin->IsEditorReopenPending());
    // Captured by reference in the posted function, which is fine because RunUntil returns before
    // these locals end.
    bool bEnd = false;
    size_t uRootsInTheLoop = 0;
    Platform::RunLoop::Main().Post([&] {
        // As the idle timer fires inside the loop.
        m_pPlugin->IdleStep();
        // Noted inside the loop and checked after it: 1 means that only the original root existed
        // at that moment.
        uRootsInTheLoop = MadeRoots().size();
        bEnd = true;
    });
    Platform::RunLoop::Main().RunUntil(bEnd);
    EXPECT_EQ(uRootsInTheLoop, 1u);
    EXPECT_TRUE(m_pPlugin->IsEditorReopenPending());
    // The same call that did nothing inside the loop now carries out the rebuild, so the request
    // was postponed and not lost.
    m_pPlugin->IdleStep();
    EXPECT_FALSE(m_pPlugin->IsEditorReopenPending());
    EXPECT_EQ(MadeRoots().size(), 2u);
}

TEST_F(EditorFixture, ARebuildOnTheUIThreadMakesTheNextRootInTheSameWindow)
{
    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    const UI::Native::ViewId view = ViewOf(*MadeRoots().back());
    // Neither IdleStep nor Pump follows: called on the UI thread, the change has to rebuild the
    // editor before it returns.
    m_pPlugin->SetSampleRateAndChannelConfig(0, 1, 88200.0f);
    EXPECT_FALSE(m_pPlugin->IsEditorReopenPending());
    ASSERT_EQ(MadeRoots().size(), 2u);
    TestRoot* pNew = MadeRoots().back();
    EXPECT_EQ(static_cast<TestRoot*>(m_pPlugin->GetMainWindow()), pNew);
    EXPECT_EQ(ViewOf(*pNew), view);
    EXPECT_EQ(pNew->GetFrame()->GetSampleRate(), 88200.0f);
    EXPECT_TRUE(m_pPlugin->IsEditorOpen());
}

TEST_F(EditorFixture, TheCoreOpensAndClosesItsRootsInOrder)
{
    EXPECT_FALSE(m_pPlugin->IsEditorOpen());
    // The 7 is the host window tag, read back from the root below.
    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 7, true, false));
    EXPECT_TRUE(m_pPlugin->IsEditorOpen());
    TestRoot* pRoot = MadeRoots().back();
    // Opening builds the frame once and refreshes it once; later refreshes are counted from this
    // 1.
    EXPECT_EQ(pRoot->m_nBuilds, 1);
    EXPECT_EQ(pRoot->m_nRefreshes, 1);
    EXPECT_FALSE(pRoot->IsOpening());
    EXPECT_EQ(pRoot->GetHostWindowTag(), 7);
    EXPECT_EQ(m_pPlugin->GetEditorView(), pRoot->GetNativeView());
    // A second opening is refused while an editor is open, and the first root stays in place.
    EXPECT_FALSE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    const UI::Native::ViewId view = ViewOf(*pRoot);

    // A loaded state tells the root, then the refresh event reaches it.
    std::vector<uint8_t> vState(m_pPlugin->GetStateSize());
    // The plug-in loads the state it has just saved, which gives valid data without a fixed sample
    // in the test.
    ASSERT_TRUE(m_pPlugin->SaveState(uint32_t(vState.size()), vState.data()));
    ASSERT_TRUE(m_pPlugin->LoadState(uint32_t(vState.size()), vState.data()));
    // The whole log is compared, so loading a state must not send the host a gesture either.
    EXPECT_EQ(Log(), std::vector<std::string>{"root state loaded"});
    EXPECT_TRUE(m_pPlugin->IsEditorRefreshPending());
    Pump();
    EXPECT_FALSE(m_pPlugin->IsEditorRefreshPending());
    // Only pumping delivers the event posted by TestEditor, which takes the count from 1 to 2.
    EXPECT_EQ(pRoot->m_nRefreshes, 2);

    m_pPlugin->CloseEditor(true);
    EXPECT_FALSE(m_pPlugin->IsEditorOpen());
    EXPECT_EQ(m_pPlugin->GetMainWindow(), nullptr);
    // Unlike a rebuild, this close gives up the native window together with the root.
    EXPECT_EQ(m_pBackend->GetView(view), nullptr);
    // With no editor open the call has to do nothing, and the next opening must still succeed.
    m_pPlugin->CloseEditor(true);

    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    EXPECT_EQ(MadeRoots().size(), 2u);
}

TEST_F(EditorFixture, HostRequestsReachTheOpenRootFromTheUISideOnly)
{
    const uint32_t uTaken = uint32_t(TestRoot::kTakenRequest);
    // No root is open yet, so the code that TestRoot would take is unsupported.
    EXPECT_EQ(m_pPlugin->HostProperty(1, uTaken, 0, 0), Entry::kResultUnsupported);
    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    EXPECT_EQ(m_pPlugin->HostProperty(1, uTaken, 0, 0), Entry::kResultOK);
    // The same code with 0 as first argument never gets to the root, although it is open.
    EXPECT_EQ(m_pPlugin->HostProperty(0, uTaken, 0, 0), Entry::kResultUnsupported);
    EXPECT_EQ(m_pPlugin->HostProperty(1, uTaken + 1, 0, 0), Entry::kResultUnsupported);
}

TEST_F(EditorFixture, ActivationChangesReachTheOpenRootOnTheUIThread)
{
    m_pPlugin->SetActive(1, true, false);
    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    Pump();
    // Drops whatever the call before opening, or the opening itself, has logged, so that the
    // comparisons below start empty.
    Log().clear();
    m_pPlugin->SetActive(1, true, false);
    m_pPlugin->SetActive(1, true, true);
    // From the processing side: delivered by the UI thread's run loop.
    std::thread processing([this] { m_pPlugin->SetActive(0, false, false); });
    processing.join();
    // The third change is still missing after the join: it was queued and not delivered on the
    // processing thread.
    EXPECT_EQ(Log(), (std::vector<std::string>{"activation on", "activation on flag"}));
    Pump();
    EXPECT_EQ(Log(), (std::vector<std::string>{"activation on", "activation on flag", "activation off"}));
}

TEST_F(EditorFixture, AUserChangeReachesTheRootBeforeTheHost)
{
    ASSERT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
    // The first parameter the host automates.
    DSP::Element* pElement = nullptr;
    String sParam;
    for (const auto& entry : m_pPlugin->GetDSPSet().GetElements()) {
        for (const auto& param : entry.second->GetParams()) {
            // Once an element is found, the null check stops later matches from replacing it; the
            // loops themselves run to the end.
            if (!pElement && m_pPlugin->GetParamSet().FindParamIndex(entry.second.get(), param.first).m_bValid) {
                pElement = entry.second.get();
                sParam = param.first;
            }
        }
    }
    // Without an automated parameter the test could prove nothing, so it stops here.
    ASSERT_NE(pElement, nullptr);
    Log().clear();
    m_pPlugin->ParamValueChanged(pElement, sParam);
    EXPECT_EQ(Log(), (std::vector<std::string>{std::string("root change ") + sParam.CString(), "host gesture"}));
}

TEST_F(EditorFixture, ClosingAnyRootEmptiesTheAutomationSlot)
{
    TestRoot& first = OpenRoot();
    EXPECT_EQ(TestAutomation::GetRegisteredMainWindow(), static_cast<TestAutomation::MainWindowTarget*>(&first));
    std::shared_ptr<UI::MainPluginWindowNativeState> pOtherState;
    // This root is built but never opened, so the slot is taken by construction alone. Its
    // separate state gives it a native state of its own.
    std::unique_ptr<TestRoot> pSecond(
        new TestRoot(m_pCanvas.get(), nullptr, UI::Point(0, 0), m_pPlugin.get(), pOtherState));
    EXPECT_EQ(TestAutomation::GetRegisteredMainWindow(), static_cast<TestAutomation::MainWindowTarget*>(pSecond.get()));
    // Closing the first, while the second holds the slot, leaves no root.
    m_pRoot.reset();
    // The slot is emptied without asking who holds it: pSecond is still alive, yet it is no longer
    // registered.
    EXPECT_EQ(TestAutomation::GetRegisteredMainWindow(), nullptr);
}

} // namespace
