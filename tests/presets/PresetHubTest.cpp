// The preset hub over a small element set: the cache, the apply that waits
// for the transform's fade, the undo text, and the change notifications.
#include "presets/PresetHub.h"

#include "platform/Clock.h"
#include "plugin/Plugin.h"
#include "presets/PresetFile.h"
#include "presets/PresetInterfaceSupport.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Preset::PresetData;

// The thread ID under which the tests read parameters back from an element.
constexpr DSP::ElementThreadID kUI = 1;

int32_t IgnoreCall(int32_t, uint32_t, uint32_t, void*, void*) { return 0; }

// It carries no parameter values, so a value the tests see applied comes from the record handed to
// ApplyPreset and not from this file.
const char* const kMinimalPreset = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
                                   "<Scrall PresetVer=\"1\" PluginVer=\"2050\" PluginBuild=\"322\">\n"
                                   "<Global Enabled=\"1\" />\n<Meters Enabled=\"1\" />\n</Scrall>\n";

// The transform as the hub sees it.
class FakeHubHost : public Preset::PresetHubHost {
public:
    explicit FakeHubHost(DSP::DSPSetBase& set) : m_set(set) {}

    DSP::DSPSetBase& GetPresetDSPSet() override { return m_set; }
    bool IsPresetHostProcessing() override { return m_bProcessing; }
    void SetPresetApplyPending(bool bPending) override { m_bPending = bPending; }
    bool IsPresetBypassReached() const override { return m_bBypassed; }
    String GetCurrentPresetName() const override { return m_sCurrent; }
    void SetCurrentPresetName(const String& sName) override { m_sCurrent = sName; }
    // The index is not checked; m_moduleNames has room for 0 to 5.
    String GetModulePresetName(uint32_t uIndex) const override { return m_moduleNames[uIndex]; }
    Signal<>* GetModuleOrderChangedSignal() override { return m_pOrderChanged.get(); }

    DSP::DSPSetBase& m_set;
    // m_bProcessing and m_bBypassed are inputs that a test sets to steer the hub. m_bPending is
    // the hub's answer, written through SetPresetApplyPending.
    bool m_bProcessing = false;
    bool m_bPending = false;
    bool m_bBypassed = false;
    String m_sCurrent;
    String m_moduleNames[6];
    // Held by pointer so that a test can swap in another signal, as happens when the global
    // element is rebuilt.
    std::unique_ptr<Signal<>> m_pOrderChanged = std::make_unique<Signal<>>();
};

class PresetHubTest : public ::testing::Test {
protected:
    PresetHubTest()
        : m_preferences("preset-hub"),
          m_plugin(&IgnoreCall, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1),
          m_set(&m_pluginHost),
          m_host(m_set)
    {
        // The clock is made manual before the hub exists, so the hub's timing starts from the
        // fixed value and moves only with Tick.
        Platform::Clock::SetManual(1000000000ull);
        m_pHub = std::make_unique<Preset::PresetHub>(&m_plugin, &m_host, m_runLoop);
        // Both signals write to one list, so a test checks their order as well as their number.
        m_pHub->PresetApplied.connect([this]() { m_events.push_back("applied"); });
        m_pHub->SettingsChanged.connect([this]() { m_events.push_back("changed"); });
        m_pHub->UndoStepRequested.connect([this](const String& s) { m_undo.push_back(s.CString()); });
        m_sFolder = m_preferences.GetRoot();
    }
    ~PresetHubTest() override
    {
        // The hub goes first, while the lists its signals write to still exist. They are declared
        // after m_pHub and would otherwise be destroyed before it.
        m_pHub.reset();
        // The clock is shared by the whole process, so it has to be handed back or later tests
        // would run on a clock that stands still.
        Platform::Clock::UseSystem();
    }

    // Writing the same name again replaces the old text, which is how the tests change a file
    // behind the cache. The returned path text is what GetPreset caches under.
    String WritePreset(const std::string& sName, const char* pText = kMinimalPreset)
    {
        std::ofstream(m_sFolder + "/" + sName, std::ios::binary | std::ios::trunc) << pText;
        return String((m_sFolder + "/" + sName).c_str());
    }

    // One pass of the run loop after the clock moved on.
    void Tick(uint64_t uMs = Preset::PresetHub::kApplyPeriodMs)
    {
        // The clock counts nanoseconds, so 1 ms is 1000000. It has to move before the pump, or the
        // timer would not be due in this pass.
        Platform::Clock::Advance(uMs * 1000000ull);
        m_runLoop.Pump(0);
    }

    // Differs from the defaults in one value, so reading the gain back shows whether a record was
    // applied and which one. The tests use 5, -2 and the like because the default gain is 0.
    PresetData RecordWithDelayGain(float fGain)
    {
        PresetData record = m_set.Interface().CaptureDefaults();
        EntryOf<float>(record, "Delay", "Gain").m_value = checked_value<float>(fGain);
        return record;
    }
    float DelayGain() { return m_set.Element("Delay").GetFloatParam(kUI, TestElement::kGain); }

    TemporaryPreferences m_preferences;
    Plugin m_plugin;
    FakeElementHost m_pluginHost;
    TestPresetSet m_set;
    FakeHubHost m_host;
    Platform::RunLoop m_runLoop;
    std::unique_ptr<Preset::PresetHub> m_pHub;
    std::vector<std::string> m_events;
    std::vector<std::string> m_undo;
    std::string m_sFolder;
};

TEST_F(PresetHubTest, GetPresetReadsEachPathOnceUntilForgotten)
{
    const String sPath = WritePreset("One.xml");
    std::shared_ptr<Preset::PresetFile> pFirst = m_pHub->GetPreset(sPath);
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(pFirst->GetName(), "One");

    // Changed on disk: still the cached one.
    WritePreset("One.xml", "not xml");
    // The same pointer, not merely an equal preset.
    EXPECT_EQ(m_pHub->GetPreset(sPath), pFirst);
    // Another text for the same file is another entry.
    const String sOtherText((m_sFolder + "/./One.xml").c_str());
    // The file on disk is broken by now, so the failure proves that this spelling of the path was
    // read from disk and not found in the cache.
    EXPECT_FALSE(m_pHub->GetPreset(sOtherText));

    m_pHub->ForgetPreset(sPath);
    EXPECT_FALSE(m_pHub->GetPreset(sPath));
    // Forgetting a path that was not cached does nothing.
    m_pHub->ForgetPreset(String("/never/cached"));
}

TEST_F(PresetHubTest, AFileThatFailsToReadIsReadAgainOnEveryCall)
{
    String sReason;
    EXPECT_FALSE(m_pHub->GetPreset(String((m_sFolder + "/Missing.xml").c_str()), &sReason));
    EXPECT_EQ(sReason, "There is no file at this path.");
    const String sPath = WritePreset("Broken.xml", "<Scrall PresetVer=\"7\" PluginVer=\"2050\"/>");
    // sReason still holds the text of the missing file, so the checks below show that this call
    // replaced it with another one.
    EXPECT_FALSE(m_pHub->GetPreset(sPath, &sReason));
    EXPECT_FALSE(sReason.IsEmpty());
    EXPECT_NE(sReason, "There is no file at this path.");
    // The reason is optional and can be left out.
    EXPECT_FALSE(m_pHub->GetPreset(sPath));
    WritePreset("Broken.xml");
    // No ForgetPreset is needed after the repair, because a failure leaves nothing in the cache.
    EXPECT_TRUE(m_pHub->GetPreset(sPath));
}

TEST_F(PresetHubTest, WithTheHostIdleTheRecordIsAppliedAtTheNextPass)
{
    // Without a preset the request is dropped: nothing is pending and nothing waits.
    m_pHub->ApplyPreset(nullptr, RecordWithDelayGain(3.0f));
    EXPECT_FALSE(m_host.m_bPending);
    EXPECT_FALSE(m_pHub->IsApplyWaiting());

    const auto pPreset = m_pHub->GetPreset(WritePreset("Idle.xml"));
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(5.0f));
    // The flag is raised within the call, even with the host idle, while the values change only
    // when the run loop gets its turn.
    EXPECT_TRUE(m_host.m_bPending);
    EXPECT_TRUE(m_pHub->IsApplying());
    EXPECT_EQ(DelayGain(), 0.0f);
    EXPECT_TRUE(m_events.empty());

    m_runLoop.Pump(0); // no time passes: the posted first tick
    EXPECT_EQ(DelayGain(), 5.0f);
    EXPECT_FALSE(m_host.m_bPending);
    EXPECT_FALSE(m_pHub->IsApplying());
    EXPECT_FALSE(m_pHub->IsApplyWaiting());
    EXPECT_EQ(m_events, std::vector<std::string>{"applied"});
    EXPECT_TRUE(m_undo.empty()); // never selected

    // Two more periods go by to show that the apply does not repeat.
    Tick();
    Tick();
    EXPECT_EQ(m_events.size(), 1u);
}

TEST_F(PresetHubTest, WhileProcessingTheApplyWaitsForTheBypassedState)
{
    const auto pPreset = m_pHub->GetPreset(WritePreset("Busy.xml"));
    m_host.m_bProcessing = true;
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(5.0f));
    // Four periods pass and the record is still held back: while the host is processing, elapsed
    // time alone does not let it through.
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(DelayGain(), 0.0f);
    EXPECT_TRUE(m_host.m_bPending);

    // A second request while waiting replaces the first: applied alone, once.
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(-2.0f));
    // The host is still processing here, so reaching the bypassed state is enough to release the
    // record.
    m_host.m_bBypassed = true;
    Tick();
    EXPECT_EQ(DelayGain(), -2.0f);
    EXPECT_FALSE(m_host.m_bPending);
    Tick();
    EXPECT_EQ(m_events, std::vector<std::string>{"applied"});
}

TEST_F(PresetHubTest, ASelectedPresetRecordsOneUndoStep)
{
    const auto pPreset = m_pHub->GetPreset(WritePreset("Warm Room.xml"));
    unsigned uSelected = 0;
    m_pHub->PresetSelected.connect([&uSelected]() { ++uSelected; });
    // A null preset selects nothing: no signal is sent and the current name stays empty, although
    // a name was passed.
    m_pHub->SelectPreset(String("Warm Room"), nullptr);
    EXPECT_EQ(uSelected, 0u);
    EXPECT_TRUE(m_host.m_sCurrent.IsEmpty());

    m_pHub->SelectPreset(pPreset->GetPath().ToString(), pPreset);
    EXPECT_EQ(uSelected, 1u);
    // The current name is the full path text that was passed in, while the undo text further down
    // uses the short name.
    EXPECT_EQ(m_pHub->GetCurrentPresetName(), pPreset->GetPath().ToString());
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(1.0f));
    m_runLoop.Pump(0);
    // The selection is used up by the first apply. This second one, with no new selection, adds no
    // undo step.
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(2.0f));
    m_runLoop.Pump(0);
    EXPECT_EQ(m_undo, std::vector<std::string>{"Loaded preset: Warm Room"});
}

TEST_F(PresetHubTest, ADiscardedRequestClearsThePendingFlag)
{
    const auto pPreset = m_pHub->GetPreset(WritePreset("Gone.xml"));
    m_host.m_bProcessing = true;
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(5.0f));
    ASSERT_TRUE(m_host.m_bPending);
    // Destroying the hub withdraws the waiting request. If the flag stayed set, the host would go
    // on holding back for a record that no longer exists.
    m_pHub.reset();
    EXPECT_FALSE(m_host.m_bPending);
    // Neither the posted tick nor the timer reach the destroyed hub.
    m_host.m_bProcessing = false;
    // The host is idle again, so a tick that was left behind would apply the record and move the
    // gain to 5.
    Tick();
    EXPECT_EQ(DelayGain(), 0.0f);
}

TEST_F(PresetHubTest, ARebuildDropsTheCacheAndRebindsTheWaitingRecord)
{
    const String sPath = WritePreset("Rebuilt.xml");
    const auto pPreset = m_pHub->GetPreset(sPath);
    m_host.m_bProcessing = true;
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(5.0f));
    Tick();

    // This reference keeps the old element alive after BuildElements has replaced it in the map,
    // so its gain can be read at the end.
    std::shared_ptr<DSP::Element> pOld = m_set.GetElements().at(String("Delay"));
    m_set.BuildElements();
    // The hub has to be told after the elements are replaced, so that the waiting record is bound
    // to the new ones.
    m_pHub->OnElementSetRebuilt();
    // pPreset is still held here, so its address cannot be reused and a different pointer really
    // means a new object.
    EXPECT_NE(m_pHub->GetPreset(sPath), pPreset);
    EXPECT_TRUE(m_pHub->IsApplyWaiting());

    m_host.m_bProcessing = false;
    Tick();
    EXPECT_EQ(DelayGain(), 5.0f);
    // The old element keeps its default gain: the record went to the new element alone.
    EXPECT_EQ(static_cast<StateElement&>(*pOld).GetFloatParam(kUI, TestElement::kGain), 0.0f);
    EXPECT_FALSE(m_host.m_bPending);
}

TEST_F(PresetHubTest, OnlyEditsOfCarriedParametersMarkTheSettingsModified)
{
    struct Case {
        const char* pElement;
        const char* pParam;
        bool bSignals;
    };
    // The kinds of parameter come from TestMetadata::FileAllParams, which files even "Meter Hold"
    // and "Scratch". Having a category is therefore not enough to count as carried.
    const Case kCases[] = {
        {"Delay", "Gain", true},        // carried
        {"Delay", "Meter Hold", false}, // kept in the preferences
        {"Delay", "Scratch", false},    // kept nowhere
        {"Loose", "Gain", false},       // nothing filed
        {"Delay", "Unknown", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pElement) + "." + c.pParam);
        m_events.clear();
        m_pHub->OnParameterEdited(&m_set.Element(c.pElement), String(c.pParam));
        // A carried edit sends PresetApplied first and SettingsChanged second, and the order is
        // part of the check.
        const std::vector<std::string> expected =
            c.bSignals ? std::vector<std::string>{"applied", "changed"} : std::vector<std::string>();
        EXPECT_EQ(m_events, expected);
    }
    m_events.clear();
    // It has the name of a known element but is not in the set, so the hub must go by the object
    // and not by its name.
    StateElement stranger(&m_pluginHost, String("Delay"), false);
    m_pHub->OnParameterEdited(&stranger, String("Gain"));
    m_pHub->OnParameterEdited(nullptr, String("Gain"));
    EXPECT_TRUE(m_events.empty());

    // Nothing while a record is being applied.
    const auto pPreset = m_pHub->GetPreset(WritePreset("Edit.xml"));
    // The run loop is not pumped after this, so the record is still waiting. Edits are already
    // ignored from the request on.
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(1.0f));
    m_pHub->OnParameterEdited(&m_set.Element("Delay"), String("Gain"));
    EXPECT_TRUE(m_events.empty());
}

TEST_F(PresetHubTest, AModuleOrderChangeMarksTheSettingsModifiedOutsideAnApply)
{
    (*m_host.m_pOrderChanged)();
    // Unlike a parameter edit, a change of order sends no "applied".
    EXPECT_EQ(m_events, std::vector<std::string>{"changed"});

    const auto pPreset = m_pHub->GetPreset(WritePreset("Order.xml"));
    m_pHub->ApplyPreset(pPreset, RecordWithDelayGain(1.0f));
    (*m_host.m_pOrderChanged)();
    EXPECT_EQ(m_events.size(), 1u);
    // Lets the waiting apply finish; until then order changes are ignored and the check below
    // would fail.
    m_runLoop.Pump(0);

    // A rebuild connects to the signal of the current global element, once.
    m_events.clear();
    // This destroys the signal the hub was connected to, so the hub must let go of it without
    // calling into it.
    m_host.m_pOrderChanged = std::make_unique<Signal<>>();
    m_pHub->OnElementSetRebuilt();
    // The second call must replace the connection and not add one, or the signal would be reported
    // twice.
    m_pHub->OnElementSetRebuilt();
    (*m_host.m_pOrderChanged)();
    EXPECT_EQ(m_events, std::vector<std::string>{"changed"});
}

TEST_F(PresetHubTest, SyncAnnouncesOnlyTheNamesThatAreSet)
{
    std::vector<std::string> synced;
    m_pHub->CurrentPresetNameSynced.connect([&synced](const String& s) { synced.push_back(s.CString()); });
    m_pHub->ModulePresetNameSynced.connect([&synced](unsigned int u, const String& s) {
        synced.push_back(std::to_string(u) + ":" + s.CString());
    });
    m_pHub->SyncFromPresetState();
    EXPECT_TRUE(synced.empty());

    m_host.m_sCurrent = String("<Default>");
    // Slots 0 and 5 are the two ends of the range and the ones between stay empty. The current
    // name is announced first and then the modules by rising index.
    m_host.m_moduleNames[0] = String("Tape");
    m_host.m_moduleNames[5] = String("Echo");
    m_pHub->SyncFromPresetState();
    EXPECT_EQ(synced, (std::vector<std::string>{"<Default>", "0:Tape", "5:Echo"}));
}

TEST(PresetHubCategoriesTest, AllCategoriesAreTheEightNamesEnabled)
{
    const std::map<String, bool> categories = Preset::GetAllCategories();
    // With the size fixed at eight, finding each name below leaves no room for another entry.
    ASSERT_EQ(categories.size(), 8u);
    for (const char* pName : Preset::PresetMetadata::kCategoryNames)
        EXPECT_TRUE(categories.at(String(pName))) << pName;
}

} // namespace
