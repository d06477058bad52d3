/*
 * Pins down the byte layout of a saved element state and how loading, comparing and preference
 * storage treat it. A blob is the parameter values in name order, then a four-byte length, then
 * that many extra bytes; parameters kept in the preferences are left out and travel through a
 * ConfigFile instead. BlobElement gives a small known layout, and the helpers Float, Concat and
 * Save build expected blobs by hand to set against real ones. The preference tests run on a
 * fixture that swaps in a temporary folder for each test.
 */
#include "dsp/framework/ElementState.h"

#include "RecordingHost.h"
#include "TestElement.h"
#include "base/ConfigFile.h"
#include "platform/Preferences.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using DSP::ElementDispatcher;
using Bytes = std::vector<uint8_t>;

namespace {

// Gain (0.5) and Attack (10) floats and a Bypass (true) flag, optionally with
// Bypass kept in the preferences and with an extra state of its own.
class BlobElement : public ElementDispatcher {
public:
    BlobElement(DSP::ElementHost* pHost, bool bBypassInPreferences = false, Bytes extra = Bytes())
        : ElementDispatcher(pHost, "Blob", 1, 0, 0, 48000.0f), m_extra(std::move(extra))
    {
        // The indices follow Gain, Attack, Bypass while the names sort as Attack, Bypass, Gain, so
        // a blob written in index order would fail the layout test.
        RegisterFloatParam(0, "Gain", value_range<float>(0.0f, 1.0f), 0.5f, &m_fGain);
        RegisterFloatParam(1, "Attack", value_range<float>(0.0f, 100.0f), 10.0f, &m_fAttack);
        ParamRegistration bypass = RegisterBoolParam(2, "Bypass", true, &m_bBypass);
        // Moves the flag out of the blob while registration is still open; FinishParamRegistration
        // comes last.
        if (bBypassInPreferences)
            bypass.StoreInPreferences();
        FinishParamRegistration();
    }

    uint32_t GetExtraStateSize() const override { return static_cast<uint32_t>(m_extra.size()); }
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override
    {
        // A failed ASSERT returns from this function, so the copy below cannot run with a length
        // that differs from the bytes held.
        ASSERT_EQ(uLength, m_extra.size());
        std::memcpy(pBuffer, m_extra.data(), uLength);
    }
    // Accepts whatever length arrives and counts the call, which lets a test prove that a refused
    // blob never got this far.
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override
    {
        m_extra.assign(pBuffer, pBuffer + uLength);
        ++m_nExtraLoads;
    }

    // These initial values differ from the registered defaults, so reading 10 from m_fAttack shows
    // that registration wrote the default into it.
    float m_fGain = 0.0f;
    float m_fAttack = 0.0f;
    bool m_bBypass = false;
    Bytes m_extra;
    int m_nExtraLoads = 0;
};

// Copies the float's bytes as they lie in memory, so expected blobs use the byte order of the
// machine running the test.
Bytes Float(float f)
{
    Bytes bytes(4);
    std::memcpy(bytes.data(), &f, 4);
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kZeroLength = {0, 0, 0, 0};

Bytes Save(ElementDispatcher& element)
{
    // The buffer has to be exactly the reported size, since SaveElementState refuses both a larger
    // and a smaller one.
    Bytes blob(DSP::GetElementStateSize(element));
    EXPECT_TRUE(DSP::SaveElementState(element, blob.data(), static_cast<uint32_t>(blob.size())));
    return blob;
}

TEST(ElementState, BlobHoldsTheValuesInNameOrderThenTheExtraLength)
{
    RecordingHost host;
    BlobElement element(&host);
    // Attack 4 bytes, Bypass 1, Gain 4 and the length 4 make 13, with no padding after the flag.
    const Bytes expected = Concat({Float(10.0f), Bytes{1}, Float(0.5f), kZeroLength});
    EXPECT_EQ(DSP::GetElementStateSize(element), 13u);
    EXPECT_EQ(Save(element), expected);
    // Nothing has been set on the element yet, so its default state and its current state must be
    // the same bytes.
    Bytes defaults(13);
    EXPECT_TRUE(DSP::SaveElementDefaultState(element, defaults.data(), 13));
    EXPECT_EQ(defaults, expected);

    BlobElement kept(&host, true);
    EXPECT_EQ(Save(kept), Concat({Float(10.0f), Float(0.5f), kZeroLength}));

    // A false result does not mean an untouched buffer: the 13 valid bytes are written before the
    // size mismatch is reported.
    Bytes larger(14, 0xEE);
    EXPECT_FALSE(DSP::SaveElementState(element, larger.data(), 14));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), larger.begin())) << "filled, then refused";
    Bytes shorter(12);
    EXPECT_FALSE(DSP::SaveElementState(element, shorter.data(), 12));
}

TEST(ElementState, SaveLoadSaveGivesIdenticalBytes)
{
    RecordingHost host;
    BlobElement source(&host, false, Bytes{1, 2, 3});
    // All three values differ from the defaults, so a parameter missed by save or load would show
    // in the target.
    source.SetFloatParam(1, 0, 0.125f);
    source.SetFloatParam(1, 1, 42.0f);
    source.SetBoolParam(1, 2, false);
    const Bytes blob = Save(source);

    BlobElement target(&host);
    // Same size as the source's extra state but all zeros, so the 1, 2, 3 found later must come
    // from the load.
    target.m_extra = Bytes(3);
    ASSERT_TRUE(DSP::LoadElementState(target, blob.data(), static_cast<uint32_t>(blob.size())));
    EXPECT_EQ(Save(target), blob);
    EXPECT_EQ(target.m_fAttack, 42.0f) << "idle host: applied to the processing side at once";
    EXPECT_EQ(target.m_extra, (Bytes{1, 2, 3}));
    EXPECT_FALSE(target.IsSuspended());

    // Every kind, with parameters kept elsewhere left out of the blob.
    TestElement all(&host, "All");
    all.SetFloatParam(1, TestElement::kGain, -7.5f);
    all.SetBoolParam(1, TestElement::kBypass, true);
    all.SetEnumParam(1, TestElement::kMode, 2);
    // The copy keeps its default of true below, which shows that this parameter was neither saved
    // nor reset by the load.
    all.SetBoolParam(1, TestElement::kHold, false);
    const Bytes allBlob = Save(all);
    EXPECT_EQ(allBlob.size(), 4u + 4u + 1u + 4u) << "Bypass, Gain, Mode and the extra length";
    TestElement copy(&host, "Copy");
    ASSERT_TRUE(DSP::LoadElementState(copy, allBlob.data(), static_cast<uint32_t>(allBlob.size())));
    EXPECT_EQ(Save(copy), allBlob);
    EXPECT_EQ(copy.m_uMode, 2u);
    EXPECT_TRUE(copy.GetBoolParam(1, TestElement::kHold)) << "not part of the blob";
}

TEST(ElementState, BlobsThatDoNotAddUpChangeNothing)
{
    RecordingHost host;
    // Each value differs from its default, so a loader that applied values while still reading
    // would be caught.
    const Bytes good = Concat({Float(20.0f), Bytes{0}, Float(0.25f), kZeroLength});
    const struct {
        const char* pCase;
        // The six-byte cut holds a complete Attack of 20, which must still not be applied. The
        // length 0xFFFFFFFF added to 13 wraps to 12 in 32 bits, so a check done that way would let
        // it through.
        Bytes blob;
    } kCases[] = {
        {"cut inside the values", Bytes(good.begin(), good.begin() + 6)},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"one byte long", Concat({good, Bytes{0}})},
        {"extra length beyond the end", Concat({Float(20.0f), Bytes{0}, Float(0.25f), Bytes{10, 0, 0, 0}, Bytes(6)})},
        {"extra length near 4 GiB", Concat({Float(20.0f), Bytes{0}, Float(0.25f), Bytes{0xFF, 0xFF, 0xFF, 0xFF}})},
        {"empty", Bytes()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pCase);
        BlobElement element(&host);
        EXPECT_FALSE(DSP::LoadElementState(element, c.blob.data(), static_cast<uint32_t>(c.blob.size())));
        EXPECT_EQ(element.m_fAttack, 10.0f);
        EXPECT_EQ(element.GetFloatParam(1, 1), 10.0f);
        EXPECT_TRUE(element.GetBoolParam(1, 2));
        EXPECT_EQ(element.m_nExtraLoads, 0);
        // A refused blob must not notify the host either. The host is shared by the cases, while
        // each case gets a new element.
        EXPECT_TRUE(host.m_events.empty());
    }
}

TEST(ElementState, CompareUsesTheToleranceAndIgnoresTheExtraBytes)
{
    RecordingHost host;
    BlobElement element(&host, false, Bytes{7, 7});
    const struct {
        const char* pCase;
        Bytes blob;
        // Three outcomes: equal, different, or no value at all when the blob's length does not fit
        // its contents. With a tolerance of 0.001, 10.0005 is off by 0.0005 and matches, while
        // 10.01 is off by 0.01 and does not. NaN counts as different.
        checked_value<bool> expected;
    } kCases[] = {
        {"within tolerance", Concat({Float(10.0005f), Bytes{1}, Float(0.5f), Bytes{2, 0, 0, 0}, Bytes{7, 7}}), true},
        {"extra bytes differ", Concat({Float(10.0f), Bytes{1}, Float(0.5f), Bytes{2, 0, 0, 0}, Bytes{0, 0}}), true},
        {"beyond tolerance", Concat({Float(10.01f), Bytes{1}, Float(0.5f), Bytes{2, 0, 0, 0}, Bytes{7, 7}}), false},
        {"flag differs", Concat({Float(10.0f), Bytes{0}, Float(0.5f), Bytes{2, 0, 0, 0}, Bytes{7, 7}}), false},
        {"NaN", Concat({Float(std::nanf("")), Bytes{1}, Float(0.5f), Bytes{2, 0, 0, 0}, Bytes{7, 7}}), false},
        {"one byte long", Concat({Float(10.0f), Bytes{1}, Float(0.5f), Bytes{2, 0, 0, 0}, Bytes{7, 7, 0}}),
         checked_value<bool>()},
        {"cut short", Float(10.0f), checked_value<bool>()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pCase);
        EXPECT_EQ(DSP::CompareElementState(element, c.blob.data(), static_cast<uint32_t>(c.blob.size()), 0.001f),
                  c.expected);
    }
}

TEST(ElementState, NaNInABlobLeavesTheParameterAsItWas)
{
    RecordingHost host;
    BlobElement element(&host);
    const Bytes blob = Concat({Float(std::nanf("")), Bytes{1}, Float(0.75f), kZeroLength});
    // The load succeeds as a whole: only the NaN is skipped, so Attack stays at 10 while Gain from
    // the same blob becomes 0.75.
    EXPECT_TRUE(DSP::LoadElementState(element, blob.data(), static_cast<uint32_t>(blob.size())));
    EXPECT_EQ(element.GetFloatParam(1, 1), 10.0f);
    EXPECT_EQ(element.GetFloatParam(1, 0), 0.75f);
}

TEST(ElementState, PreferenceKeys)
{
    EXPECT_EQ(DSP::GetElementParamPreferenceKey("Global", "Float", "Output Gain"), "Params.Global.Float.Output Gain");
    // A slash in a name becomes a hyphen in the key, while spaces stay as they are.
    EXPECT_EQ(DSP::GetElementParamPreferenceKey("Global", "Bool", "Mix L/R"), "Params.Global.Bool.Mix L-R");
    EXPECT_EQ(DSP::GetElementParamPreferenceKey("Dynamics", "Enum", "Type"), "Params.Dynamics.Enum.Type");
    // A backslash is replaced too, and in the first part of the key as well as in the name; the
    // percent sign is left alone.
    EXPECT_EQ(DSP::GetElementParamPreferenceKey("A\\B", "Enum", "50%1 / x"), "Params.A-B.Enum.50%1 - x");
}

// Points the process-wide preferences at a fresh temporary folder.
class ElementPreferences : public ::testing::Test {
protected:
    void SetUp() override { m_prefs.emplace("element-prefs"); }
    void TearDown() override { m_prefs.reset(); }

    // Optional so that the folder is made in SetUp and gone in TearDown, not tied to the life of
    // the fixture object.
    std::optional<TemporaryPreferences> m_prefs;
};

const char kDomain[] = "com.example.elementprefs";

TEST_F(ElementPreferences, KeptParametersSurviveARestartOfTheStore)
{
    RecordingHost host;
    {
        TestElement element(&host, "Global");
        element.SetBoolParam(1, TestElement::kHold, false);
        element.SetFloatParam(1, TestElement::kGain, 6.0f);
        Util::ConfigFile store(kDomain);
        DSP::SaveElementParamsToPreferences("Global", element, store);
        // The fallbacks are chosen to tell stored from missing: false against a fallback of true
        // means the key exists, and getting 123 back means Gain has no key.
        EXPECT_FALSE(store.GetBool("Params.Global.Bool.Meter Hold", true));
        EXPECT_EQ(store.GetFloat("Params.Global.Float.Gain", 123.0f), 123.0f) << "state parameters stay out";
    }
    // Stands for the restart. The block above has closed, so its store and element are gone before
    // the shared preferences are reset.
    Platform::Preferences::ResetSharedForTesting();

    TestElement element(&host, "Global");
    // A new element starts at true, so the false read after the load can only have come from the
    // store.
    ASSERT_TRUE(element.GetBoolParam(1, TestElement::kHold));
    Util::ConfigFile store(kDomain);
    DSP::LoadElementParamsFromPreferences("Global", element, store);
    EXPECT_FALSE(element.GetBoolParam(1, TestElement::kHold));
    EXPECT_FALSE(element.m_bHold);
    // Gain was 6 when the first element was saved; it reads 0 here because it was never written to
    // the store.
    EXPECT_EQ(element.GetFloatParam(1, TestElement::kGain), 0.0f);
}

TEST_F(ElementPreferences, MissingKeysGiveTheDefault)
{
    RecordingHost host;
    TestElement element(&host, "Fresh");
    // Moves the value off its default first. Without this, a load that ignored missing keys would
    // pass as well.
    element.SetBoolParam(1, TestElement::kHold, false);
    Util::ConfigFile store(kDomain);
    DSP::LoadElementParamsFromPreferences("Fresh", element, store);
    EXPECT_TRUE(element.GetBoolParam(1, TestElement::kHold));
}

} // namespace
