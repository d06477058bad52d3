// Presets over the product's real element set: a preset saved from
// non-default settings restores every carried state in a fresh instance,
// and every element's extra-state loader refuses bytes it can't read.
#include "dsp/framework/ElementState.h"
#include "plugin/Plugin.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetFileBase.h"
#include "presets/PresetHub.h"
#include "presets/PresetMetadata.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/PresetState.h"
#include "product/dsp/Scrall.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using Preset::PresetData;

// Parameters are set and read on this side throughout; no test here processes audio.
constexpr DSP::ElementThreadID kUI = 1;

// One instance: its plug-in, its element set, and the metadata and preset
// interface every build of the set makes.
struct Instance {
    Instance()
        : plugin(nullptr, nullptr, String(""), String("Scrall"), 0, 48000.0f, 1), set(plugin)
    {
        // The elements have to exist before the metadata and the interface are made over the set.
        set.BuildElements(1, 48000.0f);
        pMetadata = std::make_unique<Preset::PresetMetadata>(&set);
        pInterface = std::make_unique<Preset::PresetDSPSetInterface>(&set, pMetadata.get());
    }

    // Each member uses those above it by reference or bare pointer, so the order of declaration
    // matters: destruction runs backwards, from the interface to the plug-in.
    Plugin plugin;
    DSP::DSPSet set;
    std::unique_ptr<Preset::PresetMetadata> pMetadata;
    std::unique_ptr<Preset::PresetDSPSetInterface> pInterface;
};

// The transform's side of the hub over a real element set.
class SetHubHost : public Preset::PresetHubHost {
public:
    explicit SetHubHost(DSP::DSPSet& set) : m_set(set) {}
    DSP::DSPSetBase& GetPresetDSPSet() override { return m_set; }
    // No audio runs in these tests, so the host reports that it is idle and, below, that the
    // bypass is reached. That leaves the hub nothing to wait for.
    bool IsPresetHostProcessing() override { return false; }
    void SetPresetApplyPending(bool) override {}
    bool IsPresetBypassReached() const override { return true; }
    String GetCurrentPresetName() const override { return m_set.GetPresetState()->GetCurrentPresetName(); }
    void SetCurrentPresetName(const String& sName) override { m_set.GetPresetState()->SetCurrentPresetName(sName); }
    String GetModulePresetName(uint32_t uIndex) const override
    {
        return m_set.GetPresetState()->GetModulePresetName(uIndex);
    }
    // A module order is no parameter edit; the hub hears of it through this signal.
    Signal<>* GetModuleOrderChangedSignal() override { return &m_set.GetGlobal()->m_sigOrderChanged; }

private:
    DSP::DSPSet& m_set;
};

// The product's file format without the plug-in definition lookup.
class ProductFormatFile : public Preset::PresetFileBase {
public:
    explicit ProductFormatFile(Preset::PresetDSPInterfaceBase* pInterface) : m_pInterface(pInterface)
    {
        InitDefaults();
        m_bWriteDisabledCategories = false;
    }
    Preset::PresetDSPInterfaceBase* GetDSPInterface() override { return m_pInterface; }
    Preset::PresetMetadataBase* GetMetadata() override { return m_pInterface->GetMetadata(); }
    String GetRootElementName() override { return String("Scrall"); }
    int GetPluginVersion() override { return 2050; }
    int GetPluginBuild() override { return 322; }
    int GetPresetVersion() override { return 1; }
    bool IsCategoryRequired(const String& s) override { return s == "Global" || s == "Meters"; }
    // A file that gives no readable version arrives with m_bValid false and is refused, as is any
    // version but 1.
    bool IsPresetVersionValid(checked_value<unsigned int>& v) override { return v.m_bValid && v.m_val == 1; }
    // Accepts files up to the version this class reports as its own and refuses newer ones.
    bool IsPluginVersionValid(checked_value<unsigned int>& v) override { return v.m_bValid && v.m_val <= 2050; }
    Util::ConfigFile* GetConfigFile() override { return nullptr; }

private:
    Preset::PresetDSPInterfaceBase* m_pInterface;
};

// A value of the range that the file's 8 decimals carry exactly and that is
// at least 1e-5 away from the default; the default when there is none.
float NonDefault(float fMin, float fMax, float fDefault)
{
    // Tries fixed points of the range, rounded to two decimals. With a range of 0 to 0.01 and
    // default 0, 0.37 rounds to 0 and is skipped as the default, then 0.61 rounds to 0.01 and is
    // taken.
    for (double fraction : {0.37, 0.61, 0.23, 0.83, 0.5, 0.11, 0.93}) {
        const float fValue = static_cast<float>(std::round((fMin + (fMax - fMin) * fraction) * 100.0) / 100.0);
        // Rounding can leave a narrow range: between 0.123 and 0.124 every candidate becomes 0.12,
        // below the minimum, and the default is returned.
        if (fValue < fMin || fValue > fMax || std::fabs(fValue - fDefault) < 1e-5f)
            continue;
        // Writes the number as text with 8 decimals and reads it back; only an identical float
        // will do, since the states are later compared byte for byte.
        if (String::Number(fValue, 8).ToFloat() == checked_value<float>(fValue))
            return fValue;
    }
    return fDefault;
}

// Sets every carried parameter away from its default, in key order.
void MoveAwayFromDefaults(Instance& instance)
{
    // The captured defaults serve as the list of carried parameters. Each entry's m_param also
    // leads to the live parameter, so SetValue changes the instance and not just the copy.
    const PresetData defaults = instance.pInterface->CaptureDefaults();
    for (const auto& entry : defaults.m_params) {
        std::visit(
            [](const auto& param) {
                typedef std::decay_t<decltype(param.m_value.m_val)> T;
                // Floats take a value inside the range and flags are inverted. Other types go to
                // the end of the range that isn't the default: with 0 to 2, a default of 2 gives 0
                // and any other gives 2. A range of one value has to stay as it is.
                const auto range = param.m_param.GetRange();
                if constexpr (std::is_same_v<T, float>)
                    param.m_param.SetValue(kUI, NonDefault(range.m_min, range.m_max, param.m_param.GetDefault()));
                else if constexpr (std::is_same_v<T, bool>)
                    param.m_param.SetValue(kUI, !param.m_param.GetDefault());
                else if (range.m_max > range.m_min)
                    param.m_param.SetValue(kUI, param.m_param.GetDefault() == range.m_max ? range.m_min : range.m_max);
            },
            entry.second);
    }
    // The module order is extra state of the global element and not in the parameter map, so the
    // loop above can't move it.
    instance.set.GetGlobal()->SetFilterGraphIndices({6, 5, 4, 3, 2, 1, 0});
}

// Asks for the size first, then saves the whole state into a block of just that size. Two elements
// count as equal here when these bytes are.
std::vector<uint8_t> Blob(DSP::Element& element)
{
    std::vector<uint8_t> blob(DSP::GetElementStateSize(element));
    EXPECT_TRUE(DSP::SaveElementState(element, blob.data(), static_cast<uint32_t>(blob.size())));
    return blob;
}

class PresetRoundTripTest : public ::testing::Test {
protected:
    PresetRoundTripTest()
    {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and not a literal.
        char pattern[] = "/tmp/preset-roundtrip-XXXXXX";
        m_sFolder = mkdtemp(pattern);
    }
    ~PresetRoundTripTest() override
    {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code error;
        std::filesystem::remove_all(m_sFolder, error);
    }

    TemporaryPreferences m_preferences{"preset-roundtrip"};
    std::string m_sFolder;
};

TEST_F(PresetRoundTripTest, ASavedPresetRestoresEveryCarriedStateInAFreshInstance)
{
    const FilePath path(String((m_sFolder + "/Everything.xml").c_str()));
    Instance source;
    MoveAwayFromDefaults(source);
    {
        const PresetData saved = source.pInterface->CaptureCurrent();
        // The settings really are away from the defaults, or the comparison
        // below proves nothing.
        std::vector<std::string> atDefault;
        // Collects every parameter whose captured value equals its default. This also catches
        // those for which NonDefault or a one-value range left no other choice.
        for (const auto& entry : saved.m_params)
            std::visit(
                [&](const auto& param) {
                    if (param.m_value.m_val == param.m_param.GetDefault())
                        atDefault.push_back(std::string(entry.first.first.CString()) + "." +
                                            entry.first.second.CString());
                },
                entry.second);
        EXPECT_TRUE(atDefault.empty()) << atDefault.size() << " of " << saved.m_params.size() << ", first "
                                       << (atDefault.empty() ? "" : atDefault.front());
        ProductFormatFile file(source.pInterface.get());
        file.SaveAs(path, saved, false);
    }

    // The target starts from defaults and shares nothing with the source but the file.
    Instance target;
    ProductFormatFile file(target.pInterface.get());
    file.Load(path);
    for (const auto& category : file.GetData().m_categories)
        EXPECT_TRUE(category.second) << category.first.CString();
    // The capture supplies the target's own parameters, and the category switches come from the
    // file. The file's values are then merged into this and applied, so what the target ends up
    // with has passed through the saved text.
    PresetData working = target.pInterface->CaptureCurrent();
    working.m_categories = file.GetData().m_categories;
    target.pInterface->Apply(file.MergeInto(working, Preset::MergeFilterSource));

    // What presets never carry: the editor's bookkeeping in "Global", the
    // preset names, and what the crossover adaptations learn.
    for (const char* pParam : {"Global Dirty Flag", "Global Last Visible Panel Index"}) {
        // Copied by hand, so that the global element can stay in the byte comparison below instead
        // of being left out as a whole.
        const DSP::ParamValue value = source.set.GetGlobal()->GetParamValue(kUI, String(pParam));
        target.set.GetGlobal()->SetParamValue(kUI, String(pParam), value);
    }
    const std::set<String> kNeverCarried = {String("Preset State"), String("Distortion Crossover Adaptation"),
                                            String("Dynamics Crossover Adaptation")};
    // Equal counts, together with the lookup by key below, mean that neither set has an element
    // the comparison would miss. A key absent from the target makes at() throw.
    ASSERT_EQ(source.set.GetElements().size(), target.set.GetElements().size());
    for (const auto& [sKey, pElement] : source.set.GetElements()) {
        if (kNeverCarried.count(sKey))
            continue;
        SCOPED_TRACE(sKey.CString());
        EXPECT_EQ(Blob(*pElement), Blob(*target.set.GetElements().at(sKey)));
    }
    // The vector is given its seven places before the call that fills them.
    std::vector<uint32_t> order(7);
    target.set.GetGlobal()->GetFilterGraphIndices(order);
    EXPECT_EQ(order, (std::vector<uint32_t>{6, 5, 4, 3, 2, 1, 0}));
}

// Extra bytes from a file reach the loaders with any length; a fixed-size
// state ignores every other length, and nothing reads past the block.
TEST_F(PresetRoundTripTest, EveryExtraStateLoaderRefusesWhatItCannotRead)
{
    Instance instance;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20261227u);
    for (const auto& [sKey, pElement] : instance.set.GetElements()) {
        SCOPED_TRACE(sKey.CString());
        const uint32_t uOwn = pElement->GetExtraStateSize();
        // Besides these lengths, the element's own size minus and plus one is tried, the nearest
        // misses. 65537 doesn't fit in 16 bits and would turn into 1 if a loader cut it down.
        std::vector<uint32_t> lengths = {0, 1, 3, 4, 7, 79, 81, 1623, 1625, 4096, 65537};
        if (uOwn > 1)
            lengths.push_back(uOwn - 1);
        lengths.push_back(uOwn + 1);
        for (uint32_t uLength : lengths) {
            // A fixed-size state may accept its own length, so that case is left to the end of the
            // loop. A state of variable size gets it here as well.
            if (uLength == uOwn && !pElement->HasVariableStateSize())
                continue;
            SCOPED_TRACE(uLength);
            const std::vector<uint8_t> before = Blob(*pElement);
            // The block is exactly as long as the length passed on, so a read beyond it leaves the
            // allocation, where a memory checker can see it.
            std::vector<uint8_t> bytes(uLength);
            for (uint8_t& byte : bytes)
                byte = static_cast<uint8_t>(random());
            // Length 0 comes with a null pointer, which a loader must not follow. States of
            // variable size may take random bytes as content, so for them only the return from the
            // call is tested.
            pElement->LoadExtraState(uLength ? bytes.data() : nullptr, uLength);
            if (!pElement->HasVariableStateSize()) {
                EXPECT_EQ(Blob(*pElement), before);
            }
        }
        // Random bytes of the element's own size: whatever it makes of them,
        // it still saves a consistent state.
        if (uOwn != 0) {
            std::vector<uint8_t> bytes(uOwn);
            for (uint8_t& byte : bytes)
                byte = static_cast<uint8_t>(random());
            pElement->LoadExtraState(bytes.data(), uOwn);
            const std::vector<uint8_t> blob = Blob(*pElement);
            // What the element saves after taking in random bytes must be something it can load
            // again.
            EXPECT_TRUE(DSP::LoadElementState(*pElement, blob.data(), static_cast<uint32_t>(blob.size())));
        }
    }
}

// The hub hears of the edits that presets carry, and of a new module order,
// but not of the editor's bookkeeping.
class ProductSetWithMetadata : public DSP::DSPSet {
public:
    using DSP::DSPSet::DSPSet;
    // The metadata is made from a set that is already built, so the set can't receive it on
    // construction. The pointer is null until the test fills it in.
    Preset::PresetMetadataBase* GetPresetMetadata() override { return m_pMetadata; }
    Preset::PresetMetadataBase* m_pMetadata = nullptr;
};

TEST_F(PresetRoundTripTest, TheHubMarksOnlyCarriedChangesOfTheProductSet)
{
    Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 0, 48000.0f, 1);
    ProductSetWithMetadata set(plugin);
    set.BuildElements(1, 48000.0f);
    Preset::PresetMetadata metadata(&set);
    // Filled in before the hub is created, so that the hub finds the metadata whenever it asks the
    // set for it.
    set.m_pMetadata = &metadata;
    SetHubHost host(set);
    Preset::PresetHub hub(&plugin, &host);
    unsigned uChanged = 0;
    hub.SettingsChanged.connect([&uChanged]() { ++uChanged; });

    struct Case {
        const char* pElement;
        const char* pParam;
        unsigned uChanges;
    };
    // Only the first entry is a setting that presets carry; the other three must leave the count
    // at 0.
    const Case kCases[] = {{"Delay", "Wet Gain", 1},
                           {"Global", "Global Dirty Flag", 0},
                           {"Global", "Global Last Visible Panel Index", 0},
                           {"Preset State", "Anything", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pElement) + "." + c.pParam);
        uChanged = 0;
        // The edit is reported by hand and no value changes, so the count depends only on how the
        // hub judges the element and the name.
        hub.OnParameterEdited(set.GetElements().at(String(c.pElement)).get(), String(c.pParam));
        EXPECT_EQ(uChanged, c.uChanges);
    }
    uChanged = 0;
    // Nothing is reported by hand this time: the change has to travel from the global element's
    // signal through the host to the hub, and count exactly once.
    set.GetGlobal()->SetFilterGraphIndices({1, 0, 2, 3, 4, 5, 6});
    EXPECT_EQ(uChanged, 1u);

    // The name is stored before the listener is connected, so the single entry expected below
    // comes from the sync call and not from this write.
    set.GetPresetState()->SetCurrentPresetName(String("<Default>"));
    std::vector<std::string> synced;
    hub.CurrentPresetNameSynced.connect([&synced](const String& s) { synced.push_back(s.CString()); });
    hub.SyncFromPresetState();
    EXPECT_EQ(synced, std::vector<std::string>{"<Default>"});
}

} // namespace
