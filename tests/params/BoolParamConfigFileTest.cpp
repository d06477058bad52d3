/*
 * Checks that a flag in memory and its key in the preferences store agree at the right moments,
 * across changes, destruction and a restart. The fixture gives each test its own temporary
 * preferences, and a test then puts a ConfigFile on them and a BoolParamConfigFile on top. The
 * last constructor argument decides the timing: true stores each change at once, false waits until
 * the flag is destroyed. Where a stored value is expected, the lookup passes the opposite default,
 * so a missing key cannot pass for a stored one.
 */
#include "params/BoolParamConfigFile.h"

#include "base/ConfigFile.h"
#include "platform/Preferences.h"

#include "params/RecordingParams.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace Controller;
using Platform::Preferences;
using Util::ConfigFile;

namespace {

const char kDomain[] = "com.example.paramstest";

// Points the process-wide preferences at a fresh temporary folder.
class BoolParamConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_prefs.emplace("params-config-test"); }
    void TearDown() override { m_prefs.reset(); }

    static void Restart() { TemporaryPreferences::Restart(); }

    // Optional, so that the folder's lifetime runs from SetUp to TearDown and not with the fixture
    // object.
    std::optional<TemporaryPreferences> m_prefs;
};

}  // namespace

TEST_F(BoolParamConfigFileTest, SurvivesARestartOfTheStore) {
    {
        ConfigFile store(kDomain);
        BoolParamConfigFile flag(true, &store, "Preset/ShowAtStartup", true);
        EXPECT_TRUE(flag.GetValue());
        flag.SetValue(false);
    }
    // The flag and its store have gone out of scope by now, so the false read below has to come
    // from what was kept outside them.
    Restart();
    ConfigFile store(kDomain);
    EXPECT_FALSE(store.GetBool("Preset/ShowAtStartup", true));
    BoolParamConfigFile flag(true, &store, "Preset/ShowAtStartup", true);
    EXPECT_FALSE(flag.GetValue());
}

TEST_F(BoolParamConfigFileTest, WithoutWriteThroughTheFlagIsWrittenWhenItGoes) {
    ConfigFile store(kDomain);
    // Held by pointer so that the test can choose the moment of destruction, which is when the
    // value gets written.
    auto pFlag = std::make_unique<BoolParamConfigFile>(true, &store, "Overview", false);
    // A missing key: the default, and nothing written at construction.
    EXPECT_TRUE(pFlag->GetValue());
    EXPECT_FALSE(store.GetBool("Overview", false));
    pFlag->SetValue(false);
    pFlag->SetValue(true);
    // The flag is true by now, yet the lookup still falls back to false, so the last change has
    // not reached the store.
    EXPECT_FALSE(store.GetBool("Overview", false));
    pFlag.reset();
    EXPECT_TRUE(store.GetBool("Overview", false));
}

TEST_F(BoolParamConfigFileTest, WriteThroughStoresEveryChangeAndAStoredValueAtOnce) {
    ConfigFile store(kDomain);
    store.SetBool("Gain Mode", true);
    std::vector<bool> vSeen;
    {
        // The stored true wins over the default of false given here.
        BoolParamConfigFile flag(false, &store, "Gain Mode", true);
        EXPECT_TRUE(flag.GetValue());
        flag.m_sigValueChanged.connect([&](const bool& b) { vSeen.push_back(b); });
        flag.SetValue(false);
        EXPECT_FALSE(store.GetBool("Gain Mode", true));
        flag.SetValue(true);
        EXPECT_TRUE(store.GetBool("Gain Mode", false));
    }
    EXPECT_EQ(vSeen, (std::vector<bool>{false, true}));
}

TEST_F(BoolParamConfigFileTest, NullStoreIsAPlainFlag) {
    // Write-through is requested with no store to write to; the flag must then simply keep its
    // value in memory.
    BoolParamConfigFile flag(true, nullptr, "Unused", true);
    EXPECT_TRUE(flag.GetValue());
    flag.SetValue(false);
    EXPECT_FALSE(flag.GetValue());
}
